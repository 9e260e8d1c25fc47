// The substitutes' tests need only the platform itself.
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return {}; }
