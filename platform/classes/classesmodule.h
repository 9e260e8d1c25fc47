// The classes layer's step of the start-up table: the main thread's
// synchronisation queue.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& ClassesModule();
