// The start-up steps the wizard's program runs after the platform's.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

// The memo's and the window controls' steps.
std::vector<TModuleStep> WizardModules();
