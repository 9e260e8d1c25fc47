// The start-up step of the formats room.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Frees the global format controller at shut-down; it is made on first use.
const TModuleStep& EditorsFormatsModule();

}  // namespace tarnel::editors
