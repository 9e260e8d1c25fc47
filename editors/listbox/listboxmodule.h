// The list box's start-up step: its classes for form streaming.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

const TModuleStep& EditorsListBoxModule();

}  // namespace tarnel::editors
