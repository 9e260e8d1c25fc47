// The date editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the date editor and its properties class.
const TModuleStep& EditorsExtDateEditModule();

}  // namespace tarnel::editors_ext
