// The MRU edit's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the MRU edit's properties class in the registered edit
// properties list.
const TModuleStep& EditorsExtMRUEditModule();

}  // namespace tarnel::editors_ext
