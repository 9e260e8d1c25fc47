// The currency editor's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryCurrencyItem, "CurrencyEdit|Represents an editor enabling editing currency data")
