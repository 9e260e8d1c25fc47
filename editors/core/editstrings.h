// The texts of the editor family that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSEditInvalidRepositoryItem, "The repository item is not acceptable")
RESOURCESTRING(cxSEditValidateErrorText, "Invalid input value. Use escape key to abandon changes")

}  // namespace tarnel::editors
