// The site window of a view.
#include "grid/site/gridsite.h"

#include "datacontroller/controller/datacontroller.h"
#include "editors/core/customedit.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/framework/customgridview.h"
#include "grid/hittest/gridhittest.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridcontroller.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridSite)

TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* viewInfo) : TcxControl(nullptr), FViewInfo(viewInfo) {
  // The style is read, extended and written back whole, so the flags set by the base class stay.
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  // Tab is not among these keys: WndProc adds it when the grid's own settings ask for it.
  SetKeys(TcxWantedKeys{wkArrows, wkChars});
  SetParentColor(false);
}

// The walk goes from last to first because SetParent(nullptr) takes the child out of the list.
// Going forward with two editors, removing number 0 would move the other into its place and the
// loop would miss it.
TcxGridSite::~TcxGridSite() {
  // A parent frees the controls placed on it, but an in-place editor
  // belongs to its edit list, which frees it: it only leaves.
  for (int i = ControlCount() - 1; i >= 0; --i)
    if (auto* edit = dynamic_cast<TcxCustomEdit*>(Controls(i)); edit && edit->IsInplace()) edit->SetParent(nullptr);
}

// The site stores only the view info and reaches the view and the controller through it on each
// call, so FViewInfo must stay valid as long as events can arrive.
TcxCustomGridView* TcxGridSite::GridView() const { return FViewInfo->GridView(); }
TcxCustomGridController* TcxGridSite::Controller() const { return GridView()->Controller(); }

// --- Parent, size and focus ---------------------------------------------------------------------------

void TcxGridSite::SetParent(TWinControl* value) {
  TWinControl* old = Parent();
  if (old != value) {
    TcxGridControl* grid = GridView()->GridControl();
    // Look and tab stop are set before the base call, so the site already has them when it joins
    // its new parent.
    if (value && grid) LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
    // Only a view on a top level can be reached by Tab; the site of a detail level is left out of
    // the tab order.
    if (value && GridView()->Level()) GridView()->SetTabStop(GridView()->Level()->IsTop());
    // The focus never stays in a hidden site.
    if (!value && old && grid && grid->FocusedView() == GridView() && HandleAllocated() && Focused() &&
        old->CanFocus())
      old->SetFocus();
  }
  // This comes last because the focus test above needs the site's window still in place under the
  // old parent.
  TcxControl::SetParent(value);
}

// Goes from this view up through its masters, and one refusal decides for the whole chain. For a
// detail two levels down, three views must agree.
bool TcxGridSite::CanHandleSizeChangeUpTheChain() {
  for (TcxCustomGridView* view = GridView(); view; view = view->GetMasterGridView())
    if (!view->ViewInfo()->CanHandleSizeChange()) return false;
  return true;
}

void TcxGridSite::BoundsChanged() {
  // The old size is read before the fields are overwritten, since the comparison below needs both.
  int oldWidth = FLastClientWidth, oldHeight = FLastClientHeight;
  TRect client = GetClientBounds();
  // Right and Bottom stand for width and height, which relies on client bounds that start at 0, 0.
  FLastClientWidth = client.Right;
  FLastClientHeight = client.Bottom;
  // The first real size is no resize: going from 0 x 0 to 300 x 200 gives false, then 300 x 180
  // gives true. A mere move leaves both values equal and gives false too.
  bool changed = (oldWidth != 0 || oldHeight != 0) && (oldWidth != FLastClientWidth || oldHeight != FLastClientHeight);
  if (changed) {
    // With the whole chain willing, the view resizes at once. Otherwise a message is posted, but
    // only during a scroll bar update and with a window to post to; in the remaining case the new
    // size is just remembered.
    if (CanHandleSizeChangeUpTheChain())
      GridView()->ResizeChanged(true, false);
    else if (FUpdatingScrollBars && HandleAllocated())
      ::PostMessageW(Handle(), WM_GRIDSITE_RESIZE, 0, 0);
  }
  TcxControl::BoundsChanged();
}

void TcxGridSite::DeferredResize() {
  MSG msg;
  // Takes the other waiting resize messages out of the queue. If one scroll bar update posted
  // three, the first one handled removes the other two and the view resizes once.
  while (::PeekMessageW(&msg, Handle(), WM_GRIDSITE_RESIZE, WM_GRIDSITE_RESIZE, PM_REMOVE)) {
  }
  GridView()->ResizeChanged(true, true);
}

// The mark is a window handle and not a flag: when the site gets a new window, the stored handle
// no longer matches and a new message can be posted.
void TcxGridSite::RefreshMouseLater() {
  // Asking where the mouse is and who holds it is a trip to the window
  // system each time; a scroll step is often followed by more before the
  // messages run, so the asking waits for the posted message.
  if (!HandleAllocated() || FMouseRefreshPosted == Handle()) return;
  // The mark is set only if posting worked, so after a failure the next call tries again.
  if (::PostMessageW(Handle(), WM_GRIDSITE_MOUSEREFRESH, 0, 0)) FMouseRefreshPosted = Handle();
}

void TcxGridSite::RefreshMouse() {
  // Cleared before the early return below, or a failed cursor query would block later requests for
  // this window.
  FMouseRefreshPosted = nullptr;
  // Only a mouse over the site or held by it cares; a move for a mouse
  // elsewhere only fills the queue.
  HWND handle = Handle();
  POINT p;
  if (!::GetCursorPos(&p)) return;
  ::ScreenToClient(handle, &p);
  RECT client;
  ::GetClientRect(handle, &client);
  // While the site holds the mouse, the point may lie outside the client area and be negative.
  // MAKELPARAM keeps the low 16 bits, which a reader must take as signed: -5 travels as 0xFFFB.
  if (::PtInRect(&client, p) || ::GetCapture() == handle)
    ::PostMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void TcxGridSite::SetFocus() {
  TcxGridControl* grid = GridView()->GridControl();
  // Only a different view is told that it loses the focus; focusing the current view's site again
  // skips this.
  if (grid && grid->FocusedView() && grid->FocusedView() != GridView())
    grid->FocusedView()->Controller()->BeforeFocusLost();
  TcxControl* self = this;
  AddFreeGuard(&self);
  auto guard = TScopeExit([&] {
    if (self) RemoveFreeGuard(&self);
  });
  if (self) TcxControl::SetFocus();
}

void TcxGridSite::FocusChanged() {
  TcxControl* self = this;
  // Focus handlers may free the site. The guard then clears `self`, which is why it is tested
  // after each call that can run them, and why the scope exit does not touch a freed site.
  AddFreeGuard(&self);
  auto guard = TScopeExit([&] {
    if (self) RemoveFreeGuard(&self);
  });
  TcxControl::FocusChanged();
  if (!self) return;
  TcxCustomGridView* view = GridView();
  // Only gaining the focus is reported to the view here; the grid's state below is updated for
  // gain and loss alike.
  if (HandleAllocated() && Focused()) view->SetFocused(true);
  if (!self) return;
  if (TcxGridControl* grid = view->GridControl()) grid->SetFocusedState(view->IsControlFocused());
}

// --- Messages, keys, mouse -------------------------------------------------------------------------------

void TcxGridSite::WndProc(TMessage& message) {
  // A record a handler looked up outlives the layouts its work causes.
  TcxGridRecordsHold hold;
  // The controller has no return value to stop a message with. To divert one it must change
  // `message`, which the tests below then read.
  Controller()->WndProc(message);
  if (message.Msg == WM_GRIDSITE_RESIZE) {
    DeferredResize();
    return;
  }
  if (message.Msg == WM_GRIDSITE_MOUSEREFRESH) {
    RefreshMouse();
    return;
  }
  // A real move does what the refresh would; and should the posted one
  // have been taken out of the queue by someone else, the next scroll
  // step posts again.
  if (message.Msg == WM_MOUSEMOVE) FMouseRefreshPosted = nullptr;
  if (message.Msg == WM_GETDLGCODE) {
    // The base class goes first because it fills in Result; the Tab bit is then added to its
    // answer. In the other order the bit could be overwritten.
    TcxControl::WndProc(message);
    // The grid asks for Tab (cells focused by Tab): the site takes it.
    TcxGridControl* grid = GridView()->GridControl();
    // Without this bit, dialog navigation would use Tab to move to the next control.
    if (grid && grid->Keys().Contains(wkTab)) message.Result |= DLGC_WANTTAB;
    return;
  }
  if (message.Msg == CN_KEYDOWN || message.Msg == CN_SYSKEYDOWN) {
    if (TcxGridControl* grid = GridView()->GridControl()) {
      // Cleared first, so that a nonzero value afterwards can only come from a receiver of the
      // notification that took the key.
      message.Result = 0;
      grid->SendNotifications(5, &message);
      // A key taken by a receiver ends here and reaches neither KeyDown nor the controller.
      if (message.Result != 0) return;
    }
  }
  TcxControl::WndProc(message);
}

void TcxGridSite::KeyDown(uint16_t& key, TShiftState shift) {
  // The base class runs first on the same `key`, so the controller sees whatever value it left.
  TcxControl::KeyDown(key, shift);
  Controller()->KeyDown(key, shift);
}

void TcxGridSite::KeyPress(wchar_t& key) {
  TcxControl::KeyPress(key);
  Controller()->KeyPress(key);
}

void TcxGridSite::KeyUp(uint16_t& key, TShiftState shift) {
  TcxControl::KeyUp(key, shift);
  Controller()->KeyUp(key, shift);
}

void TcxGridSite::BeforeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::BeforeMouseDown(button, shift, x, y);
  // The base call can cost the site its window; the press is then not passed on.
  if (HandleAllocated()) Controller()->MouseDown(button, shift, x, y);
}

void TcxGridSite::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  // The phase is read after the base call, so a move that starts a drag there no longer counts as
  // a plain move for the controller.
  if (DragAndDropPhase() != dndDragging) Controller()->MouseMove(shift, x, y);
}

void TcxGridSite::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // In a drag the base class handles the release before the controller, otherwise after it. The
  // phase is read once, so the order holds even if the release ends the drag.
  if (DragAndDropPhase() == dndDragging) {
    TcxControl::MouseUp(button, shift, x, y);
    Controller()->MouseUp(button, shift, x, y);
  } else {
    Controller()->MouseUp(button, shift, x, y);
    TcxControl::MouseUp(button, shift, x, y);
  }
  if (button == mbRight)
    if (TcxGridControl* grid = GridView()->GridControl()) grid->SendNotifications(3);
}

void TcxGridSite::DoExit() {
  Controller()->DoExit();
  TcxControl::DoExit();
}

bool TcxGridSite::CanDrag(int x, int y) { return TcxControl::CanDrag(x, y) && Controller()->CanDrag(x, y); }

void TcxGridSite::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  Controller()->CancelMouseOperations();
}

bool TcxGridSite::MayFocus() { return TcxControl::MayFocus() && Controller()->MayFocus(); }

bool TcxGridSite::GetDesignHitTest(int x, int y, TShiftState shift) {
  // A yes from the base class is enough. Otherwise the hit test under the pointer decides, and
  // only with the left button down.
  if (TcxControl::GetDesignHitTest(x, y, shift)) return true;
  return shift.Contains(ssLeft) && Controller()->IsDesignHitTest(FViewInfo->GetHitTest(x, y));
}

bool TcxGridSite::AllowMouseDownWithoutFocus() {
  TcxGridControl* grid = GridView()->GridControl();
  if (grid && grid->ActsFocused()) return true;
  return TcxControl::AllowMouseDownWithoutFocus();
}

TCursor TcxGridSite::GetCurrentCursor(int x, int y) {
  TCursor cursor = Controller()->GetCursor(x, y);
  return cursor == crDefault ? TcxControl::GetCurrentCursor(x, y) : cursor;
}

bool TcxGridSite::IsFocused() {
  TcxGridControl* grid = GridView()->GridControl();
  if (grid && grid->ActsFocused()) return true;
  return TcxControl::IsFocused() || Controller()->HasFocusedControls();
}

bool TcxGridSite::IsDesigning() const {
  TcxGridControl* grid = GridView()->GridControl();
  // The site is created without an owner, so the design state comes from the grid when there is
  // one.
  return grid ? grid->IsDesigning() : TcxControl::IsDesigning();
}

TcxMouseWheelScrollingKind TcxGridSite::GetMouseWheelScrollingKind() {
  return Controller()->GetMouseWheelScrollingKind();
}

bool TcxGridSite::CanHideScrollBar(TScrollBarKind kind) { return Controller()->CanHideScrollBar(kind); }

bool TcxGridSite::CanFocusOnScrollBarClick(TcxControlScrollBar* scrollBar) {
  TcxGridControl* grid = GridView()->GridControl();
  bool gridFocused = grid && grid->HandleAllocated() && grid->Focused();
  // When the grid's own window has the focus, a click on a scroll bar leaves it there.
  return TcxControl::CanFocusOnScrollBarClick(scrollBar) && !gridFocused;
}

// --- Scroll bars ------------------------------------------------------------------------------------------

void TcxGridSite::InitScrollBarsParameters() { Controller()->InitScrollBarsParameters(); }

void TcxGridSite::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  Controller()->Scroll(kind, code, position);
}

void TcxGridSite::UpdateScrollBars() {
  // The layout is unfinished at this point, so its scroll ranges cannot be used yet.
  if (FViewInfo->IsCalculating()) return;
  // The former value is put back, not false: an inner call restores true, and the flag drops only
  // when the outermost call returns. BoundsChanged relies on it to choose the posted resize.
  bool nested = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  auto done = TScopeExit([&] { FUpdatingScrollBars = nested; });
  TcxControl::UpdateScrollBars();
}

TRect TcxGridSite::GetHScrollBarBounds() {
  TRect r = TcxControl::GetHScrollBarBounds();
  // The view info changes the rectangle in place, starting from the base class's bounds.
  FViewInfo->AdjustHScrollBarBounds(r);
  return r;
}

// --- Drag and drop ------------------------------------------------------------------------------------------

void TcxGridSite::BeginDragAndDrop() {
  Controller()->BeginDragAndDrop();
  TcxControl::BeginDragAndDrop();
}

void TcxGridSite::DragAndDrop(const TPoint& p, bool& accepted) {
  TcxControl::DragAndDrop(p, accepted);
  Controller()->DragAndDrop(p, accepted);
}

void TcxGridSite::EndDragAndDrop(bool accepted) {
  // The controller finishes before the base class does, the reverse of the order in DragAndDrop.
  Controller()->EndDragAndDrop(accepted);
  TcxControl::EndDragAndDrop(accepted);
}

bool TcxGridSite::StartDragAndDrop(const TPoint& p) { return Controller()->StartDragAndDrop(p); }

void TcxGridSite::DoStartDrag(TDragObject*& dragObject) {
  // Runs before the base class has dealt with the drag object; StartDrag follows once it has.
  Controller()->BeforeStartDrag();
  TcxControl::DoStartDrag(dragObject);
  Controller()->StartDrag(dragObject);
}

void TcxGridSite::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  TcxControl::DragOver(source, x, y, state, accept);
  Controller()->DragOver(source, x, y, state, accept);
}

void TcxGridSite::DragDrop(TObject* source, int x, int y) {
  Controller()->DragDrop(source, x, y);
  TcxControl::DragDrop(source, x, y);
}

void TcxGridSite::DoEndDrag(TObject* target, int x, int y) {
  Controller()->EndDrag(target, x, y);
  TcxControl::DoEndDrag(target, x, y);
}

// --- Painting ---------------------------------------------------------------------------------------------

void TcxGridSite::Paint() {
  // Skips painting from a half-built layout, and for a parked site, which is out of sight.
  if (FViewInfo->IsCalculating() || IsParked()) return;
  GridView()->Painter()->Paint();
}

}  // namespace tarnel::grid
