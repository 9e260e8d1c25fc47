// The radio group's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Measures the radio, makes the image cache and its colour receiver,
// registers the radio button and group for streaming and the group's
// properties in the registered edit properties list.
const TModuleStep& EditorsExtRadioGroupModule();

}  // namespace tarnel::editors_ext
