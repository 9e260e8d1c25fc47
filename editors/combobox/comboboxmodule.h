// The combo box's start-up step.
#pragma once

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Registers the combo box for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsComboBoxModule();

}  // namespace tarnel::editors
