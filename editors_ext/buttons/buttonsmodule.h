// The painted push button's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the button for streaming.
const TModuleStep& EditorsExtButtonsModule();

}  // namespace tarnel::editors_ext
