// The painted push button's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Registers the button for streaming.
const TModuleStep& EditorsExtButtonsModule();
