// The time editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the time editor and its properties class, and starts the
// listener that keeps the 12-hour masks in step with the locale.
const TModuleStep& EditorsExtTimeEditModule();

}  // namespace tarnel::editors_ext
