// The namespace of the treelist library: its code sees the names of the
// libraries it stands on (inplace) unqualified, and those libraries' own.
#pragma once

#include "inplace/namespace.h"

namespace tarnel::inplace {}

namespace tarnel::treelist {
using namespace tarnel::inplace;
}  // namespace tarnel::treelist
