// The check box's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(cxSEditCheckBoxChecked, "True")
RESOURCESTRING(cxSEditCheckBoxGrayed, "")
RESOURCESTRING(cxSEditCheckBoxUnchecked, "False")
RESOURCESTRING(scxSEditRepositoryCheckBoxItem, "CheckBox|Represents a check box control that allows selecting an option")
