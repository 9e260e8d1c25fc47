// The check box's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the check box for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsCheckBoxModule();

}  // namespace tarnel::editors
