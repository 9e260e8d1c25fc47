// The start-up step of the memo.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the memo's properties in the registered edit properties and
// its classes for streaming.
const TModuleStep& EditorsMemoModule();

}  // namespace tarnel::editors
