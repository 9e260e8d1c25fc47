// The start-up step of the memo.
#pragma once

#include "platform/rtl/startup.h"

// Registers the memo's properties in the registered edit properties and
// its classes for streaming.
const TModuleStep& EditorsMemoModule();
