// The connect form's tests start the whole platform, the data-access steps
// and the components' in-memory test back end.
#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/store/data.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::dataaccess;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> steps = PlatformModules();
  steps.insert(steps.end(), {DataAccessModule(), DAComponentsModule(), TestBackendModule()});
  return steps;
}
