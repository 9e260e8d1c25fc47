// The look-and-feel tests start the whole platform and the library's steps.
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::lookandfeel;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : LookAndFeelModules()) modules.push_back(step);
  return modules;
}
