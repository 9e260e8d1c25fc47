// The controls' tests start the whole platform.
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return PlatformModules(); }
