// The progress bar's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the progress bar for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsExtProgressBarModule();

}  // namespace tarnel::editors_ext
