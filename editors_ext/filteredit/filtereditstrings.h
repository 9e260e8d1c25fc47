// The filter edit helpers' texts that a translation may replace; read them
// through cxGetResourceString. The operator words are the filter
// vocabulary's own (datacontroller/filteroperators.h).
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(cxSFilterControlInvalidValue, "Invalid value")
