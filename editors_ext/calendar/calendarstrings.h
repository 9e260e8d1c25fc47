// The calendar's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(cxSDatePopupToday, "Today")
RESOURCESTRING(cxSDatePopupClear, "Clear")

}  // namespace tarnel::editors_ext
