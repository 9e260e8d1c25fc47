// The filter control's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Gives each text an identifier and its built-in wording. The view looks a caption up again at
// each layout and measures it before setting its rectangle, so a longer translation widens the
// part instead of being cut off. An ampersand in a menu text marks the following letter as its
// access key.
RESOURCESTRING(cxSFilterErrorBuilding, "Can't build filter from source")
RESOURCESTRING(cxSFilterGroupCaption, "applies to the following conditions")
RESOURCESTRING(cxSFilterRootGroupCaption, "<root>")
RESOURCESTRING(cxSFilterBoolOperatorAnd, "AND")
RESOURCESTRING(cxSFilterBoolOperatorOr, "OR")
RESOURCESTRING(cxSFilterBoolOperatorNotAnd, "NOT AND")
RESOURCESTRING(cxSFilterBoolOperatorNotOr, "NOT OR")
RESOURCESTRING(cxSFilterRootButtonCaption, "Filter")
RESOURCESTRING(cxSFilterFooterAddCondition, "press the button to add a new condition")
RESOURCESTRING(cxSFilterAddCondition, "Add &Condition")
RESOURCESTRING(cxSFilterAddGroup, "Add &Group")
RESOURCESTRING(cxSFilterRemoveRow, "&Remove Row")
RESOURCESTRING(cxSFilterClearAll, "Clear &All")
RESOURCESTRING(cxSFilterControlNullString, "<empty>")

}  // namespace tarnel::editors_ext
