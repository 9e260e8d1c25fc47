// The window controls' step of the start-up table.
#pragma once

#include "platform/rtl/startup.h"

namespace tarnel::controls {

const TModuleStep& WindowControlsModule();

}  // namespace tarnel::controls
