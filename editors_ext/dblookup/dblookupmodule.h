// The start-up step of the dataset lookup editors.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the lookup combo box and its settings with their description.
const TModuleStep& EditorsExtDBLookupModule();

}  // namespace tarnel::editors_ext
