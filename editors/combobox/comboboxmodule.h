// The combo box's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Registers the combo box for streaming and its properties class in the
// registered edit properties list.
const TModuleStep& EditorsComboBoxModule();
