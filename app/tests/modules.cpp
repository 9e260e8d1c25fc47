// The wizard's tests start the whole platform and the window controls.
#include "controls/controlsmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  modules.push_back(WindowControlsModule());
  return modules;
}
