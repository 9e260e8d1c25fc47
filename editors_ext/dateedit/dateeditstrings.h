// The date editor's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(cxSDateError, "Invalid Date")
RESOURCESTRING(scxSEditRepositoryDateItem, "DateEdit|Represents an edit control with a dropdown calendar")

}  // namespace tarnel::editors_ext
