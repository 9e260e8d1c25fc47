// The currency editor's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryCurrencyItem, "CurrencyEdit|Represents an editor enabling editing currency data")

}  // namespace tarnel::editors_ext
