// The dataset framework's tests start the layers up to theirs.
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return {ClassesModule(), DbModule()}; }
