// The Oracle tests start the layers below, the data-access steps and the
// OCI client module.
#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/components/orasession.h"
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

std::vector<TModuleStep> TestProgramModules() {
  return {ClassesModule(), GraphicsModule(), DbModule(), DataAccessModule(), DAComponentsModule(),
          OracleClientModule(), OracleComponentsModule()};
}
