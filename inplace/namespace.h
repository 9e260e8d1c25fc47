// The namespace of the inplace library: its code sees the names of the
// libraries it stands on (bars) unqualified, and those libraries' own.
#pragma once

#include "bars/namespace.h"

namespace tarnel::bars {}

namespace tarnel::inplace {
using namespace tarnel::bars;
}  // namespace tarnel::inplace
