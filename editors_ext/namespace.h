// The namespace of the editors_ext library: its code sees the names of the
// libraries it stands on (editors) unqualified, and those libraries' own.
#pragma once

#include "editors/namespace.h"

namespace tarnel::editors {}

namespace tarnel::editors_ext {
using namespace tarnel::editors;
}  // namespace tarnel::editors_ext
