// The tree list's step of the start-up table, and the steps a program of
// the tree list starts.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// The tree list's shared images; runs after the in-place editors' step.
const TModuleStep& TreeListModule();
// The steps a program of the tree list starts after the platform's: the
// look-and-feel, bar and in-place editor steps it stands on, then its own.
std::vector<TModuleStep> TreeListProgramModules();

}  // namespace tarnel::treelist
