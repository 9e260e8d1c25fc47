// The start-up modules every test program of the in-place editors runs:
// the platform, the look-and-feel and bar steps the library stands on, then
// its own step.
#include "inplace/inplacemodule.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::inplace;

std::vector<TModuleStep> TestProgramModules() { return InplaceProgramModules(); }
