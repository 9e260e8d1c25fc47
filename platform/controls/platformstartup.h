// Starting the whole platform: every layer's step in order, then the
// program's own modules.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

// The steps of the platform's layers above the runtime, bottom first.
std::vector<TModuleStep> PlatformModules();

// Runs the platform's steps, then `modules` (RunModules below). Raises
// EInvalidOperation when already started.
void Startup(const std::vector<TModuleStep>& modules = {});
