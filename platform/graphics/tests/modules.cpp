// The graphics layer's tests start the layers up to theirs.
#include "platform/classes/classesmodule.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() { return {ClassesModule(), GraphicsModule()}; }
