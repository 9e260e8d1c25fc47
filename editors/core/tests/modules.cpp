// The editor tests start the platform, the look-and-feel steps and the
// editor library's steps.
#include "editors/core/editorsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : LookAndFeelModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  return modules;
}
