// The start-up modules every test program of the tree list runs: those of
// the in-place editors it stands on, then its own step.
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"
#include "treelist/treelistmodule.h"

using namespace tarnel::treelist;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep& step : TreeListProgramModules()) modules.push_back(step);
  return modules;
}
