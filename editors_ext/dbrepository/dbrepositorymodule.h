// The start-up steps of the dataset repository item and of the default
// editors per field type.
#pragma once

#include "platform/rtl/startup.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Registers the lookup combo box's repository item for streaming.
const TModuleStep& EditorsExtDBRepositoryItemsModule();
// Creates the default editors per field type (and the lookup item) in the
// default editor repository and registers them; the shut-down removes the
// registrations and frees the registry.
const TModuleStep& EditorsExtDBDefaultEditorsModule();

}  // namespace tarnel::editors_ext
