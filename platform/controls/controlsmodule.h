// The controls' step of the start-up table: the application, the screen
// and the mouse objects, and the classes form resources create.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& ControlsModule();
void InitializeControls();
void FinalizeControls();
