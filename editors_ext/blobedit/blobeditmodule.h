// The blob editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Loads the blob icons, registers the blob editor for streaming and its
// properties class in the registered edit properties list.
const TModuleStep& EditorsExtBlobEditModule();

}  // namespace tarnel::editors_ext
