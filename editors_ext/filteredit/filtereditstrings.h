// The filter edit helpers' texts that a translation may replace; read them
// through cxGetResourceString. The operator words are the filter
// vocabulary's own (datacontroller/filteroperators.h).
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(cxSFilterControlInvalidValue, "Invalid value")

}  // namespace tarnel::editors_ext
