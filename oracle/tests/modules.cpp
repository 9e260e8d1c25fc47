// The Oracle tests start the data-access layer and the OCI client module.
#include "dataaccess/daconnection.h"
#include "dataaccess/data.h"
#include "oracle/ociclient.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestModules() { return {DataAccessModule(), DAComponentsModule(), OracleClientModule()}; }
