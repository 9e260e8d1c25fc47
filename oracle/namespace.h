// The namespace of the oracle library: its code sees the names of the
// libraries it stands on (dataaccess) unqualified, and those libraries' own.
#pragma once

namespace tarnel::dataaccess {}

namespace tarnel::oracle {
using namespace tarnel::dataaccess;
}  // namespace tarnel::oracle
