#include "bars/namespace.h"

namespace tarnel::bars {

// The temporary items of the library: items popups make on the fly (the
// tool bar list, "&Customize...", a link's customizing entries, the MDI
// system menu's commands), freed once nothing shows them.
#pragma once

class TdxBarItem;

// Items made for a popup (the tool bar list, "&Customize...", the system
// menu's commands). They are freed by dxBarFreeTemporaryItems once no link
// of theirs is shown; the manager frees them with its other items. They
// are transient: neither they nor their links are written with a form.
void dxBarAddTemporaryItem(TdxBarItem* item);
// Frees, from the last to the first, every temporary item none of whose
// links has a control; items still shown stay.
void dxBarFreeTemporaryItems();
int dxBarTemporaryItemCount();
// An item going away leaves the list (its destructor calls this).
void dxBarForgetTemporaryItem(TdxBarItem* item);

}  // namespace tarnel::bars
