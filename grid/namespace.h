// The namespace of the grid library: its code sees the names of the
// libraries it stands on (editors_ext) unqualified, and those libraries' own.
#pragma once

#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {}

namespace tarnel::grid {
using namespace tarnel::editors_ext;
}  // namespace tarnel::grid
