// The site: the window a view is shown in. It hands every window, key,
// mouse, focus, scroll and drag event to the view's controller and paints
// through the view's painter; a resize becomes the view's ResizeChanged,
// at once or, while the window recomputes its scroll bars, deferred to one
// posted message.
#pragma once

#include "lookandfeel/control/cxcontrol.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridController;
class TcxCustomGridView;
class TcxCustomGridViewInfo;

// Posted by a site to itself for a deferred resize.
constexpr uint32_t WM_GRIDSITE_RESIZE = 0x0400 + 1;
// Posted by a site to itself to give a still mouse a fresh move.
constexpr uint32_t WM_GRIDSITE_MOUSEREFRESH = 0x0400 + 2;
// Where a site waits out of sight while it must keep the focus.
constexpr int cxGridParkedLeft = 30000;

class TcxGridSite : public TcxControl {
  DECLARE_CLASS(TcxGridSite, TcxControl)
public:
  using CreateArgType = TcxCustomGridViewInfo;
  explicit TcxGridSite(TcxCustomGridViewInfo* viewInfo);
  ~TcxGridSite() override;

  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TcxCustomGridView* GridView() const;
  TcxCustomGridController* Controller() const;
  bool IsParked() const { return Left() == cxGridParkedLeft; }
  // Held while the site recomputes its scroll bars.
  bool UpdatingScrollBars() const { return FUpdatingScrollBars; }
  // The content moved under the mouse: once the messages waiting are
  // handled, a mouse over the site (or held by it) gets a fresh mouse move,
  // so hot tracking and the cursor follow. Any number of moves before that
  // come to one.
  void RefreshMouseLater();

  void SetParent(TWinControl* value) override;
  void SetFocus() override;
  void WndProc(TMessage& message) override;

  bool CanStartDragAt(int x, int y) override { return false; }
  void BeforeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool CanFocusOnScrollBarClick(TcxControlScrollBar* scrollBar) override;
  TCursor GetCurrentCursor(int x, int y) override;
  bool IsDesigning() const override;
  bool IsFocused() override;
  TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  TRect GetHScrollBarBounds() override;
  void InitScrollBarsParameters() override;
  bool CanHideScrollBar(TScrollBarKind kind) override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
  void UpdateScrollBars() override;
  bool AllowMouseDownWithoutFocus() override;
  void BoundsChanged() override;
  bool CanDrag(int x, int y) override;
  void CancelMouseOperations() override;
  void FocusChanged() override;
  bool GetDesignHitTest(int x, int y, TShiftState shift) override;
  bool MayFocus() override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& p, bool& accepted) override;
  void EndDragAndDrop(bool accepted) override;
  bool StartDragAndDrop(const TPoint& p) override;
  void DoStartDrag(TDragObject*& dragObject) override;
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
  void DragDrop(TObject* source, int x, int y) override;
  void DoEndDrag(TObject* target, int x, int y) override;

protected:
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;
  void RequestAlign() override {}

private:
  void DeferredResize();
  void RefreshMouse();
  bool CanHandleSizeChangeUpTheChain();

  TcxCustomGridViewInfo* FViewInfo;
  int FLastClientWidth = 0;
  int FLastClientHeight = 0;
  bool FUpdatingScrollBars = false;
  // The window a mouse refresh was posted to and not yet handled.
  HWND FMouseRefreshPosted = nullptr;
};

}  // namespace tarnel::grid
