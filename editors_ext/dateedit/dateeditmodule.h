// The date editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Registers the date editor and its properties class.
const TModuleStep& EditorsExtDateEditModule();
