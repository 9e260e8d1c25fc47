// The components' tests start the layers they stand on, the data-access
// steps and the in-memory test back end.
#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/store/data.h"
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::dataaccess;

std::vector<TModuleStep> TestProgramModules() {
  return {ClassesModule(), GraphicsModule(), DbModule(), DataAccessModule(), DAComponentsModule(),
          TestBackendModule()};
}
