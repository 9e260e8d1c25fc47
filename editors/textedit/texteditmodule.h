// The start-up step of the text editor.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the text editor's properties in the registered edit
// properties and its classes for streaming.
const TModuleStep& EditorsTextEditModule();

}  // namespace tarnel::editors
