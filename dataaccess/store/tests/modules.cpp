// The store's tests start the layers it stands on and its own step.
#include "dataaccess/store/data.h"
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::dataaccess;

std::vector<TModuleStep> TestProgramModules() { return {ClassesModule(), DbModule(), DataAccessModule()}; }
