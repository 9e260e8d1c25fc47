// The start-up steps of the repository item classes and of the default
// editors per value type.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the repository item classes for streaming.
const TModuleStep& EditorsExtRepositoryItemsModule();
// Creates the default editors per value type in the default editor
// repository and registers them; the shut-down unregisters them and frees
// the registry (the items go with the repository).
const TModuleStep& EditorsExtDefaultEditorsModule();

}  // namespace tarnel::editors_ext
