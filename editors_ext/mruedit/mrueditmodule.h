// The MRU edit's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Registers the MRU edit's properties class in the registered edit
// properties list.
const TModuleStep& EditorsExtMRUEditModule();
