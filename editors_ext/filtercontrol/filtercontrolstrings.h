// The filter control's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(cxSFilterErrorBuilding, "Can't build filter from source")
RESOURCESTRING(cxSFilterGroupCaption, "applies to the following conditions")
RESOURCESTRING(cxSFilterRootGroupCaption, "<root>")
RESOURCESTRING(cxSFilterBoolOperatorAnd, "AND")
RESOURCESTRING(cxSFilterBoolOperatorOr, "OR")
RESOURCESTRING(cxSFilterBoolOperatorNotAnd, "NOT AND")
RESOURCESTRING(cxSFilterBoolOperatorNotOr, "NOT OR")
