// The item controls of sub-items and container items: a tool bar button or
// menu row that opens a nested menu at once on a click or a key, or after
// 400 ms when the mouse moves onto it inside a menu (and closes it 400 ms
// after the mouse moved on).
#pragma once

#include <string>

#include "bars/popups/barsubmenu.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TCustomdxBarSubItem;
class TdxBarControl;
class TCustomdxBarContainerItem;

class TdxBarSubItemControl : public TdxBarItemControl {
  DECLARE_CLASS(TdxBarSubItemControl, TdxBarItemControl)
public:
  TdxBarSubItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link);
  ~TdxBarSubItemControl() override;
  TCustomdxBarSubItem* SubItem() const;

  // Set when the mouse is pressed on the control; the next menu it opens
  // animates.
  bool OpenedByMouse = false;

  virtual TdxBarSubMenuControl* GetSubMenuControl() const;
  virtual TdxBarSubMenuControl* CreateSubMenu();
  bool OpensOnPress() const override { return true; }
  TCustomdxBarControl* GetChildMenuControl() const override { return GetSubMenuControl(); }
  bool CloseMenusOnClick() const override { return false; }
  // Double clicks reach it in the looks whose windows take them (not the
  // standard look, where the second click is a press) and never at design
  // time.
  bool WantsDoubleClick() const override;
  // On an open personalized menu: the menu shows all its rows.
  void DblClick() override;
  void ControlActivate(bool byMouse) override;
  void ControlInactivate(bool closing) override;
  void ControlClick(bool byMouse) override;
  bool WantsKey(uint16_t key) const override;
  void KeyDown(uint16_t key) override;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
  // The menu it opened closed: the control is inactive again and the
  // sub-item's OnCloseUp fires.
  void SubMenuClosed(TdxBarSubMenuControl* menu);

  // The control waiting for its delayed opening or closing (at most one in
  // the process), for tests.
  static TdxBarSubItemControl* PendingControl();

private:
  void StartTimer(bool opening);
  void CancelTimer();
  static void __stdcall TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  // The painter's measures of this control.
  TdxBarItemControlPainterMeta::TSubItemMetrics Metrics(TCanvas* canvas) const;
};

// A list or container item on a tool bar: a drop-down menu filled with the
// item's generated entries. (Menus expand container items in place.)
class TdxBarContainerItemControl : public TdxBarSubItemControl {
  DECLARE_CLASS(TdxBarContainerItemControl, TdxBarSubItemControl)
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  TdxBarSubMenuControl* CreateSubMenu() override;
  // In a menu that does not expand it (customizing), the caption in
  // parentheses: the row stands for entries made only when the menu shows.
  std::string GetCaption() const override;
  bool WantsDoubleClick() const override;
  // In a menu a plain row, never down or selected; on a bar a sub-item.
  void Paint(TCanvas* canvas) const override;

private:
  bool ShowsContent() const;
};

// The menu of a container item opened from a tool bar: its generated links
// go when it closes.
class TContainerItemSubMenuControl : public TdxBarSubMenuControl {
  DECLARE_CLASS(TContainerItemSubMenuControl, TdxBarSubMenuControl)
public:
  TContainerItemSubMenuControl(TdxBarItemLinks* links, TCustomdxBarContainerItem* item);
  ~TContainerItemSubMenuControl() override;
  TCustomdxBarContainerItem* ContainerItem() const { return FItem; }
  // Its entries exist only while it shows: they are never customized.
  bool IsCustomizing() const override { return false; }
  // Its own item going closes it (the item still whole) and it forgets the
  // item.
  void ContainerItemGone(TCustomdxBarContainerItem* item) override;

private:
  TCustomdxBarContainerItem* FItem;
};

// Drop-down mode of a tool bar: while a menu dropped from the bar is open,
// the selection moving onto another enabled sub-item closes it and drops
// that sub-item's menu (the main menu followed by the mouse).
void dxBarFollowDropDownMode(TdxBarControl* bar);

}  // namespace tarnel::bars
