// The image editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Loads the menu images, registers the image editor for streaming and its
// properties class in the registered edit properties list.
const TModuleStep& EditorsExtImageModule();

}  // namespace tarnel::editors_ext
