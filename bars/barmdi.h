// Multiple documents: the frame's main-menu bar follows the active MDI
// child. The child's own main menu is merged into the frame's (always with
// AlwaysMerge, else while the child is maximised), and a maximised child's
// system menu is the first entry of the frame's main menu, drawn as the
// child's small icon and rebuilt from its real system menu at each opening.
#pragma once

#include <string>

#include "bars/baritem.h"
#include "bars/bartemporaryitems.h"
#include "bars/itemcontrol.h"
#include "platform/win32.h"

class TdxBarItemLinks;
class TdxBarManager;
class TdxBar;

// --- The system menu entry ---------------------------------------------------------------

// The first entry of the frame's main menu while the active child is
// maximised. Its links are the child's system menu, filled anew each time
// the entry opens; every command posts WM_SYSCOMMAND to the child.
class TSystemMenuSubItem : public TdxBarItem {
  DECLARE_CLASS(TSystemMenuSubItem, TdxBarItem)
public:
  explicit TSystemMenuSubItem(TComponent* owner);
  ~TSystemMenuSubItem() override;
  HWND MDIChild() const { return FMDIChild; }
  void SetMDIChild(HWND value) { FMDIChild = value; }
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  // Frees the temporary items no shown link uses any longer and fills the
  // links from the child's system menu.
  void Rebuild();
  // The click handler of every command entry: WM_SYSCOMMAND with the
  // entry's Tag (its command id) posted to the child.
  void CommandClick(TObject* sender);
  // Opening the entry rebuilds it; the entry itself runs no command.
  bool CanClick() const override { return false; }
  // A double click sends the system menu's default command (Close).
  void DblClick();

private:
  HWND FMDIChild = nullptr;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
};

// Shows the system menu entry: the child's small icon, never picked while
// customizing, opened by a press.
class TSystemMenuSubItemControl : public TdxBarItemControl {
  DECLARE_CLASS(TSystemMenuSubItemControl, TdxBarItemControl)
public:
  using TdxBarItemControl::TdxBarItemControl;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
  bool CanSelectByKeyboard() const override;
  bool WantsDoubleClick() const override { return true; }
  bool IsHitTestable() const { return false; }
  void ControlClick(bool byMouse) override;
  void DblClick();
};

// Fills the links of `item` from a Windows menu: commands become buttons
// (Tag = command id, checked ones down), sub-menus nested entries, a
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
