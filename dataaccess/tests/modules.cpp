// The data-access tests start the layer's own steps beside the platform.
#include "dataaccess/daconnection.h"
#include "dataaccess/data.h"
#include "dataaccess/tests/testbackend.h"
#include "platform/testing/testmodules.h"

namespace {
const TModuleStep& TestBackendModule() {
  static const TModuleStep step{"test back end", &RegisterTestBackendClasses, nullptr};
  return step;
}
} // namespace

std::vector<TModuleStep> TestModules() { return {DataAccessModule(), DAComponentsModule(), TestBackendModule()}; }
