// The quick-customization window a tool bar's mark opens: a small tool bar
// window of its own, framed by the painter, that shows the links the bar
// had no room for and the "&Add or Remove Buttons" sub-item.
#pragma once

#include <memory>

#include "bars/toolbars/barcontrol.h"
#include "bars/namespace.h"

class TTimer;

namespace tarnel::bars {

class TdxBar;
class TdxBarManager;
class TdxBarQuickSubItem;
class TdxBarShadow;

// One exists at a time, while its tool bar's mark is open (state 2); the
// mark going back to normal frees it. It shows the links of a hidden bar
// of its own (copies of the bar's links that did not fit, each counting
// its uses for the bar's link) and is never activated by a click. It is
// moved and sized only by its tool bar: its frame answers every hit test
// with HTBORDER.
class TdxBarQuickControl : public TdxBarControl {
  DECLARE_CLASS(TdxBarQuickControl, TdxBarControl)
public:
  ~TdxBarQuickControl() override;
  // Builds the window for `toolbar` (not shown yet). Temporary items no
  // window shows any more are freed first.
  static TdxBarQuickControl* Create(TdxBarManager* manager, TdxBarControl* toolbar);
  // The open window, or nullptr.
  static TdxBarQuickControl* Current();
  // Frees the window now, or, while it handles a message, hides it at once
  // and frees it when the message is done; its hidden bar goes with it.
  static void Free();

  // Sizes the window for its links and shows it beside the mark (screen
  // coordinates), inside the work area, without activating it.
  void ShowAt(const TRect& markScreenRect);
  // The mark moved (its bar was laid out anew): the window's owner
  // rectangle and its shadow follow.
  void MarkMoved(const TRect& markScreenRect);
  TdxBarControl* Toolbar() const { return FToolbar; }
  TdxBar* InternalBar() const { return FInternalBar; }
  TdxBarQuickSubItem* SubItem() const { return FSubItem; }
  const TRect& MarkScreenRect() const { return FMarkRect; }

  // Another bar window's selection moved: the window closes 200 ms later
  // when the manager's selection is then outside it (and its menus).
  void StartCloseTimer();
  // The close timer (null before its first start), for tests that fire it.
  static TTimer* CloseTimer();
  // The hit code the frame gave last.
  int QuickHitTest() const { return FQuickHitTest; }
  TdxBarShadow* Shadow() const { return FShadow.get(); }

  bool IsQuickCustomizeMenu() const override { return true; }
  // After the base: the tool bar's mark returns to normal, which frees this
  // window; a left button held over the mark does not open it again.
  void CloseAll() override;
  void RebuildLayout() override;
  // Its keys are a menu's: Up and Down walk, Right opens the sub-item's
  // list, Return runs, Escape closes.
  bool NavigationKey(uint16_t key, TShiftState shift) override;

protected:
  void CreateParams(TCreateParams& params) override;
  // Its items stand on its own colour.
  void Paint() override;
  void WndProc(TMessage& message) override;

private:
  friend void dxBarQuickControlBarDestroying(TdxBar* bar);
  TdxBarQuickControl(TdxBar* internalBar, TdxBarControl* toolbar);
  // Sizes the window for its links and puts it at the mark.
  void Place();
  void UpdateShadow();
  static void CloseTimerTick();

  TdxBarControl* FToolbar;
  TdxBar* FInternalBar;
  TdxBarQuickSubItem* FSubItem = nullptr;
  TRect FMarkRect;
  std::unique_ptr<TdxBarShadow> FShadow;
  int FQuickHitTest = HTNOWHERE;
  int FMessageDepth = 0;
  bool FFreePending = false;
  // The shadow follows a change made while the list was open.
  bool FShadowStale = false;
};

// A key while the quick window is open and no bar window is in menu mode:
// the window enters menu mode and is answered, else nullptr.
TCustomdxBarControl* dxBarQuickControlTakeKeys();
// A bar window is about to select `control` (not null): with a quick window
// open that is not that window, its close timer starts.
void dxBarQuickControlSelecting(TCustomdxBarControl* window, TdxBarItemControl* control);
// The mouse hook's part for the quick window: a button message outside the
// open, inactive window and its menus closes it, unless it falls on its
// tool bar's mark (and is not a right press); so does a move outside bar
// windows (over bars the close timer decides).
void dxBarQuickControlMouseMessage(unsigned message, HWND window, TPoint screen);
// A tool bar window or a bar goes: the quick window opened from it, or
// built on it, goes first.
void dxBarQuickControlToolbarDestroying(TdxBarControl* toolbar);
void dxBarQuickControlBarDestroying(TdxBar* bar);

}  // namespace tarnel::bars
