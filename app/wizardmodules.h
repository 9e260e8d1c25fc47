// The start-up steps the wizard's program runs after the platform's.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "app/namespace.h"

namespace tarnel::app {

// Data access and the Oracle layer, the memo and the window controls.
std::vector<TModuleStep> WizardModules();

}  // namespace tarnel::app
