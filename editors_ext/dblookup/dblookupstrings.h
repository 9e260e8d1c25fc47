// The dataset lookup editors' texts that a translation may replace; read
// them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryLookupComboBoxItem, "LookupComboBox|Represents a lookup combo box control")
RESOURCESTRING(scxSPropertyDefinedByLookup, "Property already defined by lookup field")

}  // namespace tarnel::editors_ext
