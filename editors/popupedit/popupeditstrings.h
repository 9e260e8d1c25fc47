// The popup edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSPopupEditDescription, "PopupEdit|Represents an edit control with a dropdown list")
RESOURCESTRING(cxSEditPopupCircularReferencingError, "Circular referencing is not allowed")

}  // namespace tarnel::editors
