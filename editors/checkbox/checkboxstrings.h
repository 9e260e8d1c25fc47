// The check box's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSEditCheckBoxChecked, "True")
RESOURCESTRING(cxSEditCheckBoxGrayed, "")
RESOURCESTRING(cxSEditCheckBoxUnchecked, "False")
RESOURCESTRING(scxSEditRepositoryCheckBoxItem, "CheckBox|Represents a check box control that allows selecting an option")

}  // namespace tarnel::editors
