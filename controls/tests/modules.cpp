// The window controls' tests start the whole platform and the controls' step.
#include "controls/controlsmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::controls;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  modules.push_back(WindowControlsModule());
  return modules;
}
