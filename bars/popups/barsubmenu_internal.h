// What the sub-menu window's files share: the tests of placed rows and of
// who owns a menu's links, and the window's own timer ids.
#pragma once

#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace dxbar_submenu {

inline bool Placed(const TdxBarItemControl* c) {
  return c->Bounds().Right > c->Bounds().Left && c->Bounds().Bottom > c->Bounds().Top;
}

inline TdxBarPopupMenu* PopupMenuOf(const TdxBarItemLinks* links) {
  return dynamic_cast<TdxBarPopupMenu*>(links->OwnerComponent());
}
inline TCustomdxBarSubItem* SubItemOf(const TdxBarItemLinks* links) {
  return dynamic_cast<TCustomdxBarSubItem*>(links->OwnerComponent());
}

// The window timer that waits for the animation's last step to be joined.
constexpr unsigned AnimationCheckTimer = 4;

} // namespace dxbar_submenu

}  // namespace tarnel::bars
