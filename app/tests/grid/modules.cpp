// The tests of the grid over a query start the platform, the look-and-feel,
// editor and grid steps, and the data-access and Oracle steps.
#include "app/tests/grid/demoschema.h"
#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/module/gridmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : DemoSchemaModules()) modules.push_back(step);
  for (const TModuleStep& step : LookAndFeelModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  for (const TModuleStep& step : GridModules()) modules.push_back(step);
  return modules;
}
