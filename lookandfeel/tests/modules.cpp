// The look-and-feel tests start the library's steps beside the platform.
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestModules() { return LookAndFeelModules(); }
