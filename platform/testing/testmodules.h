// Each test program defines the modules it starts beside the platform.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

std::vector<TModuleStep> TestModules();
