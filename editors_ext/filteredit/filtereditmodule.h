// The filter edit helpers' start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Makes the filter edit controller and registers the helper of each editor
// family; the shut-down frees it.
const TModuleStep& EditorsExtFilterEditModule();

}  // namespace tarnel::editors_ext
