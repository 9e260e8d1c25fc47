// The start-up steps of the specialised editors, run after the editor
// library's steps.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// The steps of the specialised editors' rooms, in order.
std::vector<TModuleStep> EditorsExtModules();

}  // namespace tarnel::editors_ext
