// The spin editor's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSEditNumericValueConvertError, "Could not convert to numeric value")
RESOURCESTRING(cxSSpinEditDescription, "SpinEdit|Represents a spin editor")

}  // namespace tarnel::editors
