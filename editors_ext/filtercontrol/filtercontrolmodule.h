// The filter control's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Makes the brush the level lines are drawn with; the shut-down frees it
// and the cached operator texts.
const TModuleStep& EditorsExtFilterControlModule();

}  // namespace tarnel::editors_ext
