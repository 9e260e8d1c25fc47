// The data controller's tests start the layers it stands on.
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return {ClassesModule(), DbModule()}; }
