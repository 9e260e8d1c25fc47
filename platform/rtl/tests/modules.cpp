// The runtime's tests need only the runtime's own step.
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return {}; }
