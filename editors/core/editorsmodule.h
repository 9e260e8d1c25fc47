// The start-up steps of the editor library, in the order the program's
// start-up table runs them (after the look-and-feel steps).
#pragma once

#include <vector>

#include "platform/rtl/startup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// The editor core: the filter texts' lookup, the streamed classes, and at
// the end the default repository and the registered properties list.
const TModuleStep& EditorsCoreModule();
// The editor utilities: the system palette listener and the brush cache.
const TModuleStep& EditorsUtilitiesModule();

// All of the above in order, then the list box's classes, the text and
// memo editors' registrations, the check box's step, the formats' step and
// the mask editor's.
std::vector<TModuleStep> EditorsModules();

}  // namespace tarnel::editors
