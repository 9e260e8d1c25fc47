// The dataset lookup editors' texts that a translation may replace; read
// them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryLookupComboBoxItem, "LookupComboBox|Represents a lookup combo box control")
RESOURCESTRING(scxSPropertyDefinedByLookup, "Property already defined by lookup field")
