// The specialised editors' tests start the platform, the look-and-feel, the
// editor library's steps and their own.
#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : LookAndFeelModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  return modules;
}
