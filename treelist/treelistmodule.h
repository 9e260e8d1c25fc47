// The tree list's step of the start-up table.
#pragma once

#include "platform/rtl/startup.h"

// The tree list's shared images; runs after the in-place editors' step.
const TModuleStep& TreeListModule();
