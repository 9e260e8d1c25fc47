// The texts of the text editors that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSEditValueOutOfBounds, "Value out of bounds")
RESOURCESTRING(cxSTextEditDescription, "TextEdit|Represents a single line text editor")
RESOURCESTRING(cxSMemoDescription, "Memo|Represents an edit control that allows editing memo data")

}  // namespace tarnel::editors
