// The bars' steps of the start-up table.
#pragma once

#include "platform/rtl/startup.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Registrations, global lists and hidden windows of the bar manager and its
// items, run after the look-and-feel's steps.
const TModuleStep& BarsModule();
// The status bar's registrations.
const TModuleStep& StatusBarModule();

}  // namespace tarnel::bars
