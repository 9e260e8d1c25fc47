// Each test program defines the modules it starts: the steps of the
// platform's layers it stands on, then its own. The runtime's step always
// runs first.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

std::vector<TModuleStep> TestProgramModules();
