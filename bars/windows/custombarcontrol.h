// The window every bar window shares (tool bars and drop-down menus): the
// item controls of its links, the selected control, keyboard navigation,
// the mouse protocol, the chain of windows active in menu mode, and the
// text metrics item controls measure with.
#pragma once

#include <memory>
#include <vector>

#include "bars/painters/itemcontrolpainter.h"
#include "platform/controls/wincontrol.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;

// The message the item links post to a docked tool bar when its set of
// shown links changes outside a layout pass.
constexpr unsigned WM_DXBAR_REBUILDLAYOUT = 0x0400 + 1;

// A bar window owns no items: it shows the links of a bar or of a menu,
// one item control per shown link. Windows register as alive while they
// exist; every path that runs user code (a click, opening or closing a
// menu) checks IsAlive before it touches the window again.
class TCustomdxBarControl : public TCustomControl {
  DECLARE_CLASS(TCustomdxBarControl, TCustomControl)
public:
  explicit TCustomdxBarControl(TdxBarManager* manager);
  ~TCustomdxBarControl() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBarItemControlPainterClass Painter() const;
  bool IsFlatStyle() const;
  static bool IsAlive(const TCustomdxBarControl* control);
  // The number of bar windows alive (leak checks).
  static int AliveCount();

  // --- Links and item controls --------------------------------------------------------
  TdxBarItemLinks* ItemLinks() const { return FItemLinks; }
  // The links point back at the window while it shows them.
  void SetItemLinks(TdxBarItemLinks* value);
  // One control per shown link, in link order (item kinds without a
  // registered control are left out).
  virtual void CreateControls();
  virtual void DestroyControls();
  int ItemControlCount() const { return static_cast<int>(FItemControls.size()); }
  TdxBarItemControl* ItemControls(int index) const { return FItemControls[index].get(); }
  bool HasControl(const TdxBarItemControl* control) const;
  // A link that goes frees its control at once, so the window never holds
  // a control whose link is gone (its rebuild may wait for a lock).
  void FreeItemControl(TdxBarItemControl* control);
  // The placed control under a client point, or nullptr.
  virtual TdxBarItemControl* ItemAtPos(TPoint p) const;
  // Where a control lies in the window (empty when not placed).
  virtual TRect GetItemRect(const TdxBarItemControl* control) const;
  TRect GetItemScreenRect(const TdxBarItemControl* control) const;
  // 0 on a horizontal bar, 1 in a menu, 2 on a vertical bar.
  virtual int DrawMode() const { return 0; }
  bool IsMenuWindow() const { return DrawMode() == 1; }
  virtual bool IsVertical() const { return false; }
  // Lays the controls out again (links or their items changed).
  virtual void RebuildLayout() {}
  // Asks the window to redraw one control.
  virtual void DrawItem(TdxBarItemControl* control);

  // --- Text metrics --------------------------------------------------------------------
  // The height of "0" in the bar font plus 6; its fifth (at least 4); the
  // painter's edit height and combo button width for that font.
  virtual void CalcTextMetrics();
  int TextSize() const { return FTextSize; }
  // A menu window's painter may change its text size (CalcMenuMetrics).
  void SetTextSize(int value) { FTextSize = value; }
  int Spacing() const { return FSpacing; }
  int EditHeight() const { return FEditHeight; }
  int ComboButtonWidth() const { return FComboButtonWidth; }
  // The font the window draws its items with.
  virtual TFont* BarFont() const;

  // --- Selection ----------------------------------------------------------------------
  TdxBarItemControl* SelectedControl() const { return FSelectedControl; }
  // The raw change: repaints the two controls involved and sets the hint.
  virtual void SetSelectedControl(TdxBarItemControl* control);
  // Keyboard and programmatic selection.
  virtual void SelectControl(TdxBarItemControl* control);
  // Mouse hot tracking.
  virtual void SetHotControl(TdxBarItemControl* control);
  virtual void SelectedChanged(TdxBarItemControl* old);
  // The control the left button went down on, while it is held.
  TdxBarItemControl* PressedControl() const { return FPressedControl; }
  // Where the left button last went down (client coordinates).
  const TPoint& PressPoint() const { return FPressPoint; }
  // The first, last, next and previous controls that can be selected by
  // keyboard, cyclically; nullptr when none can.
  TdxBarItemControl* FirstSelectable() const;
  TdxBarItemControl* LastSelectable() const;
  TdxBarItemControl* NextSelectable(TdxBarItemControl* from, bool forward) const;
  // The control a key selects by its accelerator after `from`, as the
  // item links find it (TdxBarItemLinks::FindAccelTarget); `unique` when no
  // other control matches.
  TdxBarItemControl* FindAccel(uint16_t key, TShiftState shift, TdxBarItemControl* from, bool& unique) const;

  // --- Menu-mode chain ----------------------------------------------------------------
  bool Active() const { return FActive; }
  virtual void SetActive(bool value);
  // The head of the active chain, or nullptr.
  static TCustomdxBarControl* ActiveBarControl();
  // The window one level up (the window whose item opened this one).
  TCustomdxBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomdxBarControl* value) { FParentBar = value; }
  // The top of the chain: walking parent windows.
  TCustomdxBarControl* TopBar();
  // The menu window currently open from an item of this window.
  TCustomdxBarControl* ChildBar() const { return FChildBar; }
  void SetChildBar(TCustomdxBarControl* value) { FChildBar = value; }
  // The rectangle (screen) of the item that opened this window, and the
  // window that holds it.
  const TRect& OwnerRect() const { return FOwnerRect; }
  TCustomdxBarControl* OwnerControl() const { return FOwnerRect.Width() > 0 ? FOwnerControl : nullptr; }
  void SetOwner(const TRect& rect, TCustomdxBarControl* control) {
    FOwnerRect = rect;
    FOwnerControl = control;
  }
  // Leaves menu mode here and in every parent window.
  virtual void CloseAll();
  // Closes this window alone (and what it opened); menu windows do.
  virtual void CloseWindow() {}
  // The next release (and press on a tool bar) is ignored: set on the
  // owner window by a menu that closes for a click on its opener.
  bool SwallowClick() const { return FSwallowClick; }
  void SetSwallowClick(bool value) { FSwallowClick = value; }

  // --- Mark ---------------------------------------------------------------------------
  virtual bool HasMarkButton() const { return false; }
  // 0 normal, 1 hot, 2 open.
  int MarkState() const { return FMarkState; }
  virtual void SetMarkState(int value) { FMarkState = value; }

  virtual bool IsCustomizing() const;
  // Whether the window belongs to quick customization: the window a bar's
  // mark opens, or a menu of its "&Add or Remove Buttons" sub-item.
  virtual bool IsQuickCustomizeMenu() const;
  // Makes the window as translucent as its bar asks (floating windows).
  virtual void ApplyAlphaBlend() {}
  // Whether items are drawn over a background bitmap.
  virtual bool HasBackgroundBitmap() const { return false; }
  // The picture of the window's background that a look keeps between
  // paints (empty until such a look paints). Emptied when the window moves
  // or changes size and by the manager's RepaintAll.
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }
  void ResetBackgroundCache();
  // Whether the selected control takes the key itself, then handles it.
  bool KeyDownInControl(uint16_t key);
  // Handles one navigation key while in menu mode; true when it was used.
  virtual bool NavigationKey(uint16_t key, TShiftState shift);
  // The selected control, when it is a window item, opens for typing (the
  // window moved onto it by Tab).
  void ActivateWindowItem();

protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void CreateWnd() override;
  // The press and release on a control (after the window's own checks);
  // a tool bar adds its mark and drop-down parts.
  virtual void ControlPressed(TdxBarItemControl* control);
  virtual void ControlReleased(TdxBarItemControl* control, bool over);
  // The mouse left the window.
  virtual void MouseLeft();
  // A press beside every control: a tool bar leaves menu mode.
  virtual void PressedOutside() {}

private:
  friend class TPublisher<TCustomdxBarControl>;
  void CMMouseLeave(TMessage& m);
  void WMMouseActivate(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMRebuildLayout(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMWindowPosChanged(TMessage& m);

protected:
  std::vector<std::unique_ptr<TdxBarItemControl>> FItemControls;
  // Set while controls are being destroyed: no painting, no selection.
  bool FControlsBusy = false;
  // The client point of the last left-button press.
  TPoint FPressPoint;

private:
  TdxBarManager* FBarManager;
  TdxBarItemLinks* FItemLinks = nullptr;
  TdxBarItemControl* FSelectedControl = nullptr;
  TdxBarItemControl* FPressedControl = nullptr;
  TCustomdxBarControl* FParentBar = nullptr;
  TCustomdxBarControl* FChildBar = nullptr;
  TCustomdxBarControl* FOwnerControl = nullptr;
  TCustomdxBarControl* FPrevActive = nullptr;
  TRect FOwnerRect;
  bool FActive = false;
  bool FSwallowClick = false;
  int FMarkState = 0;
  int FTextSize = 0, FSpacing = 4, FEditHeight = 0, FComboButtonWidth = 0;
  TPoint FLastMousePoint{-1, -1};
  std::unique_ptr<TBitmap> FBackgroundCache;
};

}  // namespace tarnel::bars
