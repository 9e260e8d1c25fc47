// The window controls' step of the start-up table.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& WindowControlsModule();
