// The custom filter dialog's texts that a translation may replace; read
// them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(cxSFilterDialogCaption, "Custom Filter")
RESOURCESTRING(cxSFilterDialogRows, "Show rows where:")
RESOURCESTRING(cxSFilterDialogOperationOK, "OK")
RESOURCESTRING(cxSFilterDialogOperationCancel, "Cancel")
RESOURCESTRING(cxSFilterDialogUse, "Use")
RESOURCESTRING(cxSFilterDialogSingleCharacter, "to represent any single character")
RESOURCESTRING(cxSFilterDialogCharactersSeries, "to represent any series of characters")

}  // namespace tarnel::editors_ext
