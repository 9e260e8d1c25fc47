// The namespace of the memo library: its code sees the names of the
// libraries it stands on (dataaccess) unqualified, and those libraries' own.
#pragma once

namespace tarnel::dataaccess {}

namespace tarnel::memo {
using namespace tarnel::dataaccess;
}  // namespace tarnel::memo
