// The table that maps each item class to the class of the control that
// shows its links on bars, in registration order. Listed entries are the
// item kinds offered to users; the others are internal items.
#pragma once

#include "platform/rtl/object.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBarItemControl;
class TdxBarItemLink;

using TdxBarItemControlFactory = TdxBarItemControl* (*)(TCustomdxBarControl* parent, TdxBarItemLink* link);

// Adds an entry and registers the item class for form streams.
void dxBarRegisterItem(TClass itemClass, TClass controlClass, TdxBarItemControlFactory create, bool listed);
// Removes the item class's entry and its stream registration.
void dxBarUnregisterItem(TClass itemClass);
// The control class for exactly this item class (no inheritance), or
// nullptr when it has no entry.
TClass dxBarGetItemControlClass(TClass itemClass);
// A new control for the link's item, or nullptr when its class has no entry.
TdxBarItemControl* dxBarCreateItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link);
// The listed entries only.
int dxBarGetItemClassCount();
// nullptr outside 0..count-1.
TClass dxBarGetItemClass(int index);
// Forgets every entry (shut-down).
void dxBarClearItemRegistry();

}  // namespace tarnel::bars
