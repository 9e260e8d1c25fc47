// The start-up step of the grid views (after the editor steps).
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// The grid cursors, the level class for streaming, the registry of view
// kinds and the shared hit tests.
const TModuleStep& GridCoreModule();

std::vector<TModuleStep> GridModules();

}  // namespace tarnel::grid
