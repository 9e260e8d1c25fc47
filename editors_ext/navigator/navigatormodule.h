// The navigator's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Nothing at start-up (the default images are made on first use); frees
// them at shut-down.
const TModuleStep& EditorsExtNavigatorModule();
