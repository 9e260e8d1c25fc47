// The popup window base.
#include "lookandfeel/popups/popupwindow.h"

#include "lookandfeel/classes/windowhelpers.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Sizes a popup form around its children, places it against an owner rectangle and hides it when
// activation is lost. Popup runs the steps in a fixed order, since the position depends on the
// size and the size on the border widths. FChildShift carries the children's border offset from
// one opening to the next, so it can be undone before measuring again. FActivatedFrom links the
// two activation handlers, which keep the previous window's caption looking active while the popup
// is in use.
IMPLEMENT_PUBLISHED_CLASS(TcxPopupWindow) {
  p.Property("Adjustable", &TcxPopupWindow::Adjustable, &TcxPopupWindow::SetAdjustable).Default(true);
  p.Message<&TcxPopupWindow::WMActivate>(WM_ACTIVATE);
  p.Message<&TcxPopupWindow::WMActivateApp>(WM_ACTIVATEAPP);
  p.Message<&TcxPopupWindow::CMVisibleChanged>(CM_VISIBLECHANGED);
}

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr, TCreateNew{}) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  FCxCanvas = std::make_unique<TcxCanvas>(Canvas());
}

TcxPopupWindow::~TcxPopupWindow() = default;

// Leaves FChildShift alone; callers must keep it in step with the offset the children really have.
void TcxPopupWindow::ShiftChildren(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
}

void TcxPopupWindow::SetPopupBorderStyle(TcxPopupFrameStyle value) {
  ShiftChildren(-FChildShift.X, -FChildShift.Y);
  // The shift must be zeroed, because CalculateSize undoes it first and would otherwise move the
  // children back twice.
  FChildShift = {};
  FPopupBorderStyle = value;
}

// The widths match what DrawFrame paints: one line for pfsSingle and pfsFlat, two nested edges for
// pfs3D. The side makes no difference here, but overrides may use it.
int TcxPopupWindow::GetFrameWidth(TcxBorder) {
  switch (FPopupBorderStyle) {
  case pfsSingle:
  case pfsFlat: return 1;
  case pfs3D: return 2;
  default: return 0;
  }
}

int TcxPopupWindow::GetBorderWidth(TcxBorder side) { return GetFrameWidth(side) + FBorderGap; }

int TcxPopupWindow::GetHorzBorderWidth() { return GetBorderWidth(bLeft) + GetBorderWidth(bRight); }

void TcxPopupWindow::InitPopup() {
  if (FOwnerControl) Font()->Assign(FOwnerControl->Font());
}

void TcxPopupWindow::CalculateSize() {
  if (!FAutoFitContents) return;
  // The children are measured where they were before the last shift, and
  // shifted once by the current borders: popping up again does not make
  // them drift.
  ShiftChildren(-FChildShift.X, -FChildShift.Y);
  int maxRight = 0;
  int maxBottom = 0;
  int dx = GetBorderWidth(bLeft);
  int dy = GetBorderWidth(bTop);
  for (int i = 0; i < ControlCount(); ++i) {
    TRect b = Controls(i)->BoundsRect();
    maxRight = std::max(maxRight, b.Right);
    maxBottom = std::max(maxBottom, b.Bottom);
  }
  ShiftChildren(dx, dy);
  FChildShift = {dx, dy};
  // Without children both extents stay 0 and the form keeps its size. With pfs3D, a gap of 1 and a
  // child ending at 120, 80, each border is 3 and the form becomes 126 by 86.
  if (maxRight != 0) SetWidth(dx + maxRight + GetBorderWidth(bRight));
  if (maxBottom != 0) SetHeight(dy + maxBottom + GetBorderWidth(bBottom));
}

void TcxPopupWindow::CalculatePosition(TPoint& p) {
  // Without an owner control the rectangle is taken as screen coordinates already.
  TRect o = FOwnerRect;
  if (FOwnerControl) {
    TPoint topLeft = FOwnerControl->ClientToScreen(o.TopLeft());
    TPoint bottomRight = FOwnerControl->ClientToScreen(o.BottomRight());
    o = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  }
  int w = Width();
  int h = Height();
  TcxPopupHorzPlacement horz = FHorzPlacement;
  TcxPopupVertPlacement vert = FVertPlacement;
  // The point where the popup meets the owner; it selects the monitor whose work area applies.
  TPoint attached = {o.Left, o.Bottom};
  // Runs once for the requested placement and again after a possible flip. The direction decides
  // whether the popup sits beside the owner or above or below it.
  auto place = [&] {
    if (horz == phpCenter) {
      p.X = (o.Left + o.Right - w) / 2;
      attached.X = (o.Left + o.Right) / 2;
    }
    if (vert == pvpCenter) {
      p.Y = (o.Top + o.Bottom - h) / 2;
      attached.Y = (o.Top + o.Bottom) / 2;
    }
    if (FPlacementDirection == pdrHorizontal) {
      if (horz == phpLeft) p.X = o.Left - w, attached.X = o.Left;
      if (horz == phpRight) p.X = o.Right, attached.X = o.Right;
      if (vert == pvpTop) p.Y = o.Top, attached.Y = o.Top;
      if (vert == pvpBottom) p.Y = o.Bottom - h, attached.Y = o.Bottom;
    } else {
      if (horz == phpLeft) p.X = o.Left, attached.X = o.Left;
      if (horz == phpRight) p.X = o.Right - w, attached.X = o.Right;
      if (vert == pvpTop) p.Y = o.Top - h, attached.Y = o.Top;
      if (vert == pvpBottom) p.Y = o.Bottom, attached.Y = o.Bottom;
    }
  };
  place();
  TRect work = cxGetMonitorWorkArea(attached);
  if (FPlacementDirection == pdrHorizontal) {
    bool moreRoomLeft = work.Right - o.Right < o.Left - work.Left;
    if (horz == phpRight && p.X + w > work.Right && moreRoomLeft)
      horz = phpLeft;
    else if (horz == phpLeft && p.X < work.Left && !moreRoomLeft)
      horz = phpRight;
  } else {
    // Flips only if the popup overflows and the other side has more room. With a work area of 0 to
    // 1040, an owner from 1000 to 1020 and height 200, the bottom would be 1220, so it moves up to
    // 800.
    bool moreRoomTop = work.Bottom - o.Bottom < o.Top - work.Top;
    if (vert == pvpBottom && p.Y + h > work.Bottom && moreRoomTop)
      vert = pvpTop;
    else if (vert == pvpTop && p.Y < work.Top && !moreRoomTop)
      vert = pvpBottom;
  }
  place();
  // Only the axis along the owner's edge, or a centred one, is pushed back into the work area; on
  // the other axis that could cover the owner. The left and top limits come last, so an oversized
  // popup keeps its top left corner visible.
  if (FPlacementDirection == pdrVertical || horz == phpCenter) {
    if (p.X + w > work.Right) p.X = work.Right - w;
    if (p.X < work.Left) p.X = work.Left;
  }
  if (FPlacementDirection == pdrHorizontal || vert == pvpCenter) {
    if (p.Y + h > work.Bottom) p.Y = work.Bottom - h;
    if (p.Y < work.Top) p.Y = work.Top;
  }
}

void TcxPopupWindow::Popup() {
  InitPopup();
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  SetLeft(p.X);
  SetTop(p.Y);
  Show();
}

void TcxPopupWindow::ClosePopup() { Hide(); }

void TcxPopupWindow::Paint() {
  // The form paints first so that the frame ends up on top.
  TForm::Paint();
  DrawFrame();
}

void TcxPopupWindow::DrawFrame() {
  TRect r = Rect(0, 0, Width(), Height());
  switch (FPopupBorderStyle) {
  case pfsSingle:
    FCxCanvas->FrameRect(r, FFrameColor);
    break;
  case pfsFlat:
    FCxCanvas->DrawEdge(r, false, false);
    break;
  case pfs3D:
    FCxCanvas->DrawEdge(r, false, true);
    InflateRect(r, -1, -1);
    FCxCanvas->DrawEdge(r, false, false);
    break;
  default:
    break;
  }
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  ClosePopup();
}

void TcxPopupWindow::WMActivate(TMessage& m) {
  DispatchFrom(&TForm::StaticClass(), m);
  if (LOWORD(m.WParam) != WA_INACTIVE) {
    // LParam is the window losing activation, or null if it belongs to another process.
    // WM_NCACTIVATE with TRUE makes it draw its caption as active although the popup has taken
    // over.
    FActivatedFrom = reinterpret_cast<HWND>(m.LParam);
    if (FActivatedFrom) SendMessageW(FActivatedFrom, WM_NCACTIVATE, TRUE, 0);
  }
}

void TcxPopupWindow::WMActivateApp(TMessage& m) {
  DispatchFrom(&TForm::StaticClass(), m);
  if (m.WParam == 0) {
    // WParam 0 means the application is being left, so the caption kept active by WMActivate is
    // now drawn inactive.
    if (FActivatedFrom) SendMessageW(FActivatedFrom, WM_NCACTIVATE, FALSE, 0);
    ClosePopup();
  }
}

void TcxPopupWindow::CMVisibleChanged(TMessage& m) {
  DispatchFrom(&TForm::StaticClass(), m);
  VisibleChanged();
}

}  // namespace tarnel::lookandfeel
