// The controller base and the drag-and-drop base.
#include "grid/site/gridcontroller.h"

#include <climits>

#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/hittest/gridhittest.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/controls/application.h"
#include "platform/controls/hintwindow.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Routes the mouse, cursor, drag, focus and paint events of one grid view to the item under the
// pointer, and owns the view's hint window. The view info turns a point into a hit test, and the
// cell that this names does the work. Drag-and-drop state and mouse capture live in the site, so
// the controller asks the site for them each time instead of keeping copies. Showing a hint also
// starts mouse tracking with the controller as listener, and hiding it stops both.
IMPLEMENT_CLASS(TcxCustomGridController)
IMPLEMENT_CLASS(TcxCustomGridDragAndDropObject)

void TcxCustomGridController::THintWindowDeleter::operator()(THintWindow* window) const { delete window; }

TcxCustomGridController::TcxCustomGridController(TcxCustomGridView* gridView) : TcxGridViewHandler(gridView) {}

TcxCustomGridController::~TcxCustomGridController() { HideHint(); }

void TcxCustomGridController::MouseLeave() { HideHint(); }

void TcxCustomGridController::AfterPaint() {
  if (IsDragAndDropActive()) GetDragAndDropObject()->AfterPaint();
}

void TcxCustomGridController::BeforePaint() {
  if (IsDragAndDropActive()) GetDragAndDropObject()->BeforePaint();
}

// A hit test that is not tied to a view counts as own, and so does nullptr, so callers test for
// null themselves. A hit that names another view, such as a nested detail, is refused.
bool TcxCustomGridController::IsOwnHitTest(TcxCustomGridHitTest* hitTest) {
  auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
  return !viewHitTest || viewHitTest->GridView == GridView();
}

bool TcxCustomGridController::IsDesignHitTest(TcxCustomGridHitTest* hitTest) {
  return hitTest && hitTest->DragAndDropObjectClass() != nullptr;
}

// BeforeFocusLost runs while the site still has its parent; only a view that is no longer visible
// is then detached.
void TcxCustomGridController::FocusLost() {
  BeforeFocusLost();
  GridView()->SetTabStop(false);
  if (!GridView()->IsVisible()) Site()->SetParent(nullptr);
}

void TcxCustomGridController::FocusGained() {
  GridView()->SetTabStop(true);
  ViewInfo()->UpdateSiteVisibility(true);
  TcxGridControl* grid = Control();
  TcxGridSite* site = Site();
  // Focus moves only when the grid control already reports it, so activating a view does not take
  // focus from another control. Focused is asked only once a handle exists.
  if (grid && grid->IsFocused() && site->CanFocusEx() && !(site->HandleAllocated() && site->Focused()))
    site->SetFocus();
  if (TcxCustomGridView* master = GridView()->GetMasterGridView()) master->Controller()->DetailFocused(GridView());
}

void TcxCustomGridController::ViewShown() { ViewInfo()->ViewShown(); }

TCursor TcxCustomGridController::GetCursor(int x, int y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
  if (!hitTest || !IsOwnHitTest(hitTest)) return crDefault;
  return hitTest->Cursor();
}

// The class is set on the site before the object is fetched from it. Every false return leaves the
// site's class untouched.
bool TcxCustomGridController::StartDragAndDrop(const TPoint& p) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(p);
  if (!hitTest || !IsOwnHitTest(hitTest)) return false;
  TClass cls = hitTest->DragAndDropObjectClass();
  if (!cls) return false;
  SetDragAndDropObjectClass(cls);
  if (TcxCustomGridDragAndDropObject* object = GetDragAndDropObject()) object->Init(p, hitTest);
  return true;
}

TClass TcxCustomGridController::GetHintWindowClass() { return &THintWindow::StaticClass(); }

void TcxCustomGridController::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the hit test, so the cell's handler already sees the value for this press.
  FIsDblClick = shift.Contains(ssDouble);
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
  if (hitTest && hitTest->ViewInfo && IsOwnHitTest(hitTest)) hitTest->ViewInfo->MouseDown(hitTest, button, shift);
}

void TcxCustomGridController::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
  // A capturing cell gets the move wherever the pointer is, so the hit test passed to it can be
  // null or belong to another view.
  if (TcxCustomGridCellViewInfo* capture = GetMouseCaptureCell())
    capture->MouseMove(hitTest, shift);
  else if (hitTest && hitTest->ViewInfo && IsOwnHitTest(hitTest))
    hitTest->ViewInfo->MouseMove(hitTest, shift);
}

void TcxCustomGridController::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
  if (TcxCustomGridCellViewInfo* capture = GetMouseCaptureCell())
    capture->MouseUp(hitTest, button, shift);
  else if (hitTest && hitTest->ViewInfo && IsOwnHitTest(hitTest))
    hitTest->ViewInfo->MouseUp(hitTest, button, shift);
}

TcxCustomGridDragAndDropObject* TcxCustomGridController::GetDragAndDropObject() {
  return dynamic_cast<TcxCustomGridDragAndDropObject*>(Site()->GetDragAndDropObject());
}

bool TcxCustomGridController::IsDragAndDropActive() { return Site()->DragAndDropPhase() == dndDragging; }

TcxCustomGridCellViewInfo* TcxCustomGridController::GetMouseCaptureCell() {
  return dynamic_cast<TcxCustomGridCellViewInfo*>(Site()->MouseCaptureObject());
}

void TcxCustomGridController::SetDragAndDropObjectClass(TClass value) { Site()->SetDragAndDropObjectClass(value); }
void TcxCustomGridController::DesignerModified() { cxSetDesignerModified(Site()); }
void TcxCustomGridController::UpdateScrollBars() { Site()->UpdateScrollBars(); }

void TcxCustomGridController::SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page,
                                               int position, bool allowShow, bool allowHide) {
  Site()->SetScrollBarInfo(kind, min, max, step, page, position, allowShow, allowHide);
}

void TcxCustomGridController::ShowHint(const TRect& area, const TRect& textBounds, TFont* font, bool isMultiLine,
                                       const std::string& text) {
  if (FHintWindow) {
    // Repeated calls for the same text and bounds leave the visible hint alone; a change of font
    // or area alone does not refresh it.
    if (FHintWindow->Active() && FHintText == text && FHintTextBounds == textBounds) return;
    cxStopMouseTracking(this);
  } else {
    TObject* object = GetHintWindowClass()->NewInstanceWith(nullptr);
    auto* window = dynamic_cast<THintWindow*>(object);
    // A hint class that does not yield a THintWindow is replaced by the plain one, so the window
    // is never null below.
    if (!window) {
      delete object;
      window = new THintWindow(nullptr);
    }
    FHintWindow.reset(window);
    FHintWindow->SetColor(Application->HintColor());
  }
  FHintTextBounds = textBounds;
  FHintText = text;
  if (font) FHintWindow->Canvas()->Font()->Assign(font);

  TRect r = FHintWindow->CalcHintRect(isMultiLine ? textBounds.Width() : INT_MAX, text, nullptr);
  // With border 1, a 106 by 15 rectangle shrinks here to 100 by 13, grows to 106 by 19 when
  // inflated by 3 on each side, and ends at 106 by 15 after the last 4 come off the bottom.
  r.Right -= 6;
  r.Bottom -= 2;
  TPoint origin = Site()->ClientToScreen(textBounds.TopLeft());
  OffsetRect(r, origin.X, origin.Y);
  // The border offset: how far the hint window's client origin lies from
  // its window origin.
  int border = 0;
  if (FHintWindow->HandleAllocated()) {
    RECT windowRect;
    ::GetWindowRect(FHintWindow->Handle(), &windowRect);
    POINT clientOrigin{0, 0};
    ::ClientToScreen(FHintWindow->Handle(), &clientOrigin);
    border = clientOrigin.x - windowRect.left;
  }
  InflateRect(r, border + 2, border + 2);
  TRect workArea = cxGetMonitorWorkArea(r.TopLeft());
  // Left and top shift the hint at full size, while right and bottom cut it. In a work area from 0
  // to 1920, -3..103 becomes 0..106, but 1900..2006 becomes 1900..1920. Shifting comes first so
  // that its result is cut too.
  if (r.Left < workArea.Left) OffsetRect(r, workArea.Left - r.Left, 0);
  if (r.Top < workArea.Top) OffsetRect(r, 0, workArea.Top - r.Top);
  if (r.Right > workArea.Right) r.Right = workArea.Right;
  if (r.Bottom > workArea.Bottom) r.Bottom = workArea.Bottom;
  r.Bottom -= 4;
  FHintWindow->ActivateHint(r, text);
  cxStartMouseTracking(Site(), area, this);
}

// Also runs when no hint was ever shown. The old bounds may stay, because ShowHint compares them
// only while a window exists.
void TcxCustomGridController::HideHint() {
  cxStopMouseTracking(this);
  FHintWindow.reset();
  FHintText.clear();
}

TcxCustomGridController* TcxCustomGridDragAndDropObject::Controller() const {
  // The cast is unchecked: the control must be a TcxGridSite, here and in the two getters below.
  return static_cast<TcxGridSite*>(Control())->Controller();
}

TcxCustomGridView* TcxCustomGridDragAndDropObject::GridView() const {
  return static_cast<TcxGridSite*>(Control())->GridView();
}

TcxCustomGridViewInfo* TcxCustomGridDragAndDropObject::ViewInfo() const {
  return static_cast<TcxGridSite*>(Control())->ViewInfo();
}

void TcxCustomGridDragAndDropObject::EndDragAndDropImpl(bool accepted) {
  TcxDragAndDropObject::EndDragAndDropImpl(accepted);
  // A cancelled drag does not mark the design as modified.
  if (accepted) cxSetDesignerModified(Control());
}

}  // namespace tarnel::grid
