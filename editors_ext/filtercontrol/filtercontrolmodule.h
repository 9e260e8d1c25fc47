// The filter control's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Makes the brush the level lines are drawn with; the shut-down frees it
// and the cached operator texts.
const TModuleStep& EditorsExtFilterControlModule();
