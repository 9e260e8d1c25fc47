// Multiple documents: the frame's main-menu bar follows the active MDI
// child. The child's own main menu is merged into the frame's (always with
// AlwaysMerge, else while the child is maximised), and a maximised child's
// system menu is the first entry of the frame's main menu, drawn as the
// child's small icon and rebuilt from its real system menu at each opening.
#pragma once

#include <string>

#include "bars/items/baritem.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemLinks;
class TdxBarManager;
class TdxBar;

// --- The system menu entry ---------------------------------------------------------------

// The first entry of the frame's main menu while the active child is
// maximised: a sub-item whose menu is the child's system menu, filled anew
// each time the entry opens; every command posts WM_SYSCOMMAND to the
// child. Temporary, never stored.
class TSystemMenuSubItem : public TCustomdxBarSubItem {
  DECLARE_CLASS(TSystemMenuSubItem, TCustomdxBarSubItem)
public:
  explicit TSystemMenuSubItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}
  HWND MDIChild() const { return FMDIChild; }
  void SetMDIChild(HWND value) { FMDIChild = value; }
  bool IsPersistent() const override { return false; }
  // Frees the temporary items no shown link uses any longer and fills the
  // links from the child's system menu.
  void Rebuild();
  // The click handler of every command entry: WM_SYSCOMMAND with the
  // entry's Tag (its command id) posted to the child.
  void CommandClick(TObject* sender);
  // A double click sends the system menu's default command (Close).
  void DblClick();

private:
  HWND FMDIChild = nullptr;
};

// Shows the system menu entry: the child's small icon, never picked while
// customizing. Opening it (a press, or Enter and Down in menu mode) reads
// the child's system menu first and shows it in a sub-menu window.
class TSystemMenuSubItemControl : public TdxBarSubItemControl {
  DECLARE_CLASS(TSystemMenuSubItemControl, TdxBarSubItemControl)
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
  bool CanSelectByKeyboard() const override;
  bool WantsDoubleClick() const override { return true; }
  bool IsHitTestable() const override { return false; }
  void ControlActivate(bool byMouse) override;
  // Closes the entry's chain and sends the child its default command.
  void DblClick() override;
};

// Fills the links of `item` from a Windows menu: commands become buttons
// (Tag = command id, checked ones down), sub-menus nested sub-items, a
// separator starts the next entry's group, text after a tab is the
// shortcut. The new items are temporary.
void dxBarFillFromMenu(TSystemMenuSubItem* item, HMENU menu);
// A 16 x 16 copy of the window's small icon (else its big icon), or
// nullptr; the caller destroys it.
HICON dxBarGetWindowSmallIcon(HWND window);

// --- Merging -----------------------------------------------------------------------------

// Merges (or unmerges) the main menu of `child`'s bar manager into the
// frame manager's main-menu bar, with the system menu entry following the
// child's maximised state. `systemMenuOnly` touches only that entry;
// `keepLocked` leaves the paint lock on after unmerging.
void dxBarMergeChildMenu(TdxBarManager* frame, HWND child, bool merge, bool systemMenuOnly, bool keepLocked);
// The owner form's recorded bounds take its window's real rectangle while
// bars show or hide, so the platform cannot move the frame meanwhile.
void dxBarFreezeOwnerBounds(TdxBarManager* manager, TRect& saved);
void dxBarThawOwnerBounds(TdxBarManager* manager, const TRect& saved);
// Every link setting of `source` (item, group, visibility, the user's
// caption, glyph, paint style, width, use count) onto `dest`.
void dxBarCopyLink(const TdxBarItemLink* source, TdxBarItemLink* dest);
// Whether the message of an MDI child changes what the frame's menu shows
// (activation, destruction); the hook passes those on to
// TdxBarManager::UpdateMDIChildMenu of the frame's manager.
bool dxBarIsMDIChildMenuMessage(UINT msg);
void dxBarMDIChildMessage(HWND child, UINT msg);

}  // namespace tarnel::bars
