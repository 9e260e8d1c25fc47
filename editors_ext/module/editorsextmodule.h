// The start-up steps of the specialised editors, run after the editor
// library's steps.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

// The steps of the specialised editors' rooms, in order.
std::vector<TModuleStep> EditorsExtModules();
