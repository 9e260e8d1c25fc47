// The start-up step of the masked editor.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the masked editor's properties in the registered edit
// properties and its classes for streaming.
const TModuleStep& EditorsMaskEditModule();

}  // namespace tarnel::editors
