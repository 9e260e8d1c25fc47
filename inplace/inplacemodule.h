// The in-place editors' step of the start-up table.
#pragma once

#include "platform/rtl/startup.h"

// The library's shared GDI objects and default controllers; runs after the
// bars' steps.
const TModuleStep& InplaceModule();
