// The data-access tests start the layer's own step beside the platform.
#include "dataaccess/data.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestModules() { return {DataAccessModule()}; }
