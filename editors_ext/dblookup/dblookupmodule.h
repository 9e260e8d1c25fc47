// The start-up step of the dataset lookup editors.
#pragma once

#include "platform/rtl/startup.h"

// Registers the lookup combo box and its settings with their description.
const TModuleStep& EditorsExtDBLookupModule();
