// The window controls' tests start the platform and the controls' step.
#include "controls/controlsmodule.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestModules() { return {WindowControlsModule()}; }
