// The navigator's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Nothing at start-up (the default images are made on first use); frees
// them at shut-down.
const TModuleStep& EditorsExtNavigatorModule();

}  // namespace tarnel::editors_ext
