// The combo box's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSComboBoxDescription, "ComboBox|Represents the combo box editor")

}  // namespace tarnel::editors
