// The start-up modules of the tree list's own programs (the gallery and the
// benchmark): the layers it stands on, then its own step.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

std::vector<TModuleStep> TreeListProgramModules();
