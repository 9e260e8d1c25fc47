// The in-place editors' step of the start-up table, and the steps a program of
// the editors starts.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The library's shared GDI objects and default controllers; runs after the
// bars' steps.
const TModuleStep& InplaceModule();
// The steps a program of the in-place editors starts: the platform's, the
// look-and-feel and bar steps the library stands on, then its own.
std::vector<TModuleStep> InplaceProgramModules();

}  // namespace tarnel::inplace
