// The navigator's button hints; read them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Defines one resource string for each navigator button, in the order of the button index from
// nbFirst to nbFilter. The second argument is the English text. None of the texts contains a '|',
// the character at which the view info cuts a hint, so each one shows in full.
RESOURCESTRING(cxNavigatorHint_First, "First record")
RESOURCESTRING(cxNavigatorHint_PriorPage, "Prior page")
RESOURCESTRING(cxNavigatorHint_Prior, "Prior record")
RESOURCESTRING(cxNavigatorHint_Next, "Next record")
RESOURCESTRING(cxNavigatorHint_NextPage, "Next page")
RESOURCESTRING(cxNavigatorHint_Last, "Last record")
RESOURCESTRING(cxNavigatorHint_Insert, "Insert record")
RESOURCESTRING(cxNavigatorHint_Delete, "Delete record")
RESOURCESTRING(cxNavigatorHint_Edit, "Edit record")
RESOURCESTRING(cxNavigatorHint_Post, "Post edit")
RESOURCESTRING(cxNavigatorHint_Cancel, "Cancel edit")
RESOURCESTRING(cxNavigatorHint_Refresh, "Refresh data")
RESOURCESTRING(cxNavigatorHint_SaveBookmark, "Save Bookmark")
RESOURCESTRING(cxNavigatorHint_GotoBookmark, "Goto Bookmark")
RESOURCESTRING(cxNavigatorHint_Filter, "Filter data")

}  // namespace tarnel::editors_ext
