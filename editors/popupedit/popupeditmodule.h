// The popup edit's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the popup edit for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsPopupEditModule();

}  // namespace tarnel::editors
