// The memo tests start the platform's layers, then the memo's step.
#include "memo/memo.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::memo;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> steps = PlatformModules();
  steps.push_back(MemoModule());
  return steps;
}
