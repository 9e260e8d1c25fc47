// The wizard's tests start the platform and every library the wizard's
// program starts.
#include "app/wizardmodules.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using tarnel::app::WizardModules;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : WizardModules()) modules.push_back(step);
  return modules;
}
