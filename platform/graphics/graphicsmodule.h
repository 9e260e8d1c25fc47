// The graphics layer's step of the start-up table: the standard picture
// formats and the classes form resources create.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& GraphicsModule();
void InitializeGraphics();
void FinalizeGraphics();
