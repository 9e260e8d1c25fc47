// The spin editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the spin editor for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsSpinModule();

}  // namespace tarnel::editors
