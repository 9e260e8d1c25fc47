// The drop-down editors' popup window: layout, placement, user resizing,
// the close button and the window region.
#include "editors/dropdown/editpopupwindow.h"

#include <algorithm>

#include "editors/dropdown/dropdownedit.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Lays out, places, paints and resizes the popup of a drop-down editor. The window's look fields
// are copied into one view info, the geometry functions fill in its rectangles, and painting, the
// client area, hit tests and the window region read them from there. CalculateSize has to run
// before CalculatePosition, which needs the final size and sets the grip corner that sizing
// resets. Key handling either closes the popup through the editor or forwards characters to the
// focused control. A sizing drag moves only a frame on the screen; the window takes the new bounds
// on release.
IMPLEMENT_PUBLISHED_CLASS(TcxCustomEditPopupWindow) {
  p.Message<&TcxCustomEditPopupWindow::CMPopupControlKey>(CM_POPUPCONTROLKEY);
  p.Message<&TcxCustomEditPopupWindow::CMMouseLeave>(CM_MOUSELEAVE);
}

namespace {

constexpr int kShadow = 3;

// Puts the editor in screen coordinates, the system the popup's own bounds use, so the two can be
// compared.
TRect ScreenBounds(TControl* control) {
  TPoint a = control->ClientToScreen({0, 0});
  return Bounds(a.X, a.Y, control->Width(), control->Height());
}

} // namespace

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TWinControl* ownerControl)
    : TcxCustomPopupWindow(ownerControl), FEditViewInfo(std::make_unique<TcxCustomEditPopupWindowViewInfo>()) {}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() = default;

// Null when the owner is not a drop-down editor; the methods below test for that and do without
// the editor.
TcxCustomDropDownEdit* TcxCustomEditPopupWindow::Edit() const {
  return dynamic_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

// The look fields can be changed without any notice, so they are copied before each calculation.
// CloseButtonState and SizeGripCorner are not copied: they live only in the view info and survive
// this call.
void TcxCustomEditPopupWindow::CopyToViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = FEditViewInfo.get();
  vi->Bounds = {0, 0, Width(), Height()};
  vi->BorderStyle = BorderStyle;
  vi->ClientEdge = ClientEdge;
  vi->CloseButton = CloseButton;
  vi->NativeStyle = NativeStyle;
  vi->Shadow = Shadow;
  vi->Sizeable = Sizeable;
  vi->SysPanelStyle = SysPanelStyle;
  vi->MinSysPanelHeight = MinSysPanelHeight;
  if (TcxCustomDropDownEdit* edit = Edit()) vi->Painter = edit->PopupControlsLookAndFeel()->GetPainter();
}

TRect TcxCustomEditPopupWindow::CalculateViewInfo() {
  CopyToViewInfo();
  cxCalculatePopupWindowViewInfo(FEditViewInfo.get());
  return FEditViewInfo->ClientRect;
}

TSize TcxCustomEditPopupWindow::GetBordersSize() {
  CopyToViewInfo();
  TRect extent = cxGetPopupWindowExtent(FEditViewInfo.get());
  // The extent holds one margin per side; margins of 2 left, 2 right, 3 top and 20 bottom give 4
  // by 23.
  return {extent.Left + extent.Right, extent.Top + extent.Bottom};
}

TSize TcxCustomEditPopupWindow::GetMinSize() {
  TSize size = GetBordersSize();
  if (Sizeable && SysPanelStyle) {
    // Reads the view info that GetBordersSize has just refreshed. For m = 20 the width grows by 16
    // + 18 + 10 = 44 with a close button and by 28 without one.
    int m = cxGetPopupSysPanelMinHeight(FEditViewInfo.get());
    int closeButton = CloseButton ? m - 4 : 0;
    size.cx += closeButton + (m - 2) + 10;
  }
  return size;
}

void TcxCustomEditPopupWindow::CalculateSize() {
  ResetSizeGripCorner();
  TcxCustomDropDownEdit* edit = Edit();
  TcxEditPopupSizeParams p;
  p.AutoSize = PopupAutoSize;
  p.Sizeable = Sizeable;
  p.PopupWidth = PopupWidth;
  p.PopupHeight = PopupHeight;
  p.MinWidth = MinWidth;
  p.MinHeight = MinHeight;
  p.EditorWidth = edit ? edit->Width() : 0;
  p.Borders = GetBordersSize();
  p.MinSize = GetMinSize();
  // The editor is asked for its content size only when the popup sizes itself.
  if (PopupAutoSize && edit) p.Content = edit->GetPopupContentSize();
  TSize size = cxCalculateEditPopupSize(p);
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TcxCustomEditPopupWindow::CalculatePosition(TPoint& p) {
  TcxCustomDropDownEdit* edit = Edit();
  if (!edit) {
    TcxCustomPopupWindow::CalculatePosition(p);
    return;
  }
  // The owner rectangle is the editor's own area: the placement and the
  // outside-click test both map it through the editor.
  SetOwnerRect({0, 0, edit->Width(), edit->Height()});
  SetPlacementDirection(pdrVertical);
  SetVertPlacement(pvpBottom);
  TAlignment alignment = edit->ActiveProperties()->PopupAlignment();
  SetHorzPlacement(alignment == taRightJustify ? phpRight : alignment == taCenter ? phpCenter : phpLeft);
  // The base class settles p first, since the grip corner depends on which side of the editor the
  // popup landed.
  TcxCustomPopupWindow::CalculatePosition(p);
  TRect editor = ScreenBounds(edit);
  TRect popup = Bounds(p.X, p.Y, Width(), Height());
  TRect work = cxGetMonitorWorkArea(editor.TopLeft());
  FEditViewInfo->SizeGripCorner = cxEditPopupSizeGripCorner(popup, editor, work, alignment);
  // A popup above the editor moves down by the shadow's depth, so that its body and not its shadow
  // strip meets the editor. A popup 100 high above an editor at 300 goes from 200 to 203, and its
  // body ends at 300.
  if (Shadow && !FEditViewInfo->GripAtBottom()) p.Y += kShadow;
}

// Both sizes go in as wishes and come out as what is allowed; false means the wish is refused and
// the caller keeps the old size.
bool TcxCustomEditPopupWindow::CanResize(int& newWidth, int& newHeight) {
  TSize min = GetMinSize();
  newWidth = std::max<int>(newWidth, min.cx);
  newHeight = std::max<int>(newHeight, min.cy);
  if (MinWidth > 0) newWidth = std::max(newWidth, MinWidth);
  if (MinHeight > 0) newHeight = std::max(newHeight, MinHeight);
  if (newWidth == Width() && newHeight == Height()) return true;
  TcxCustomDropDownEdit* edit = Edit();
  if (!edit) return true;
  TcxCustomDropDownEditProperties* properties = edit->ActiveProperties();
  if (!properties->UsesLookupData() || !properties->IsLookupListInPopup() || !edit->ILookupData()) return true;
  TSize borders = GetBordersSize();
  // The list knows only the client area, so the borders come off before it is asked and go back on
  // afterwards. With borders of 4, a wish of 200 by 103 is offered as 196 by 99; if the list
  // settles on 196 by 90, the result is 200 by 94.
  TSize client{newWidth - borders.cx, newHeight - borders.cy};
  if (!edit->ILookupData()->AdjustListSize(client)) return false;
  newWidth = std::max<int>(client.cx + borders.cx, min.cx);
  newHeight = std::max<int>(client.cy + borders.cy, min.cy);
  return true;
}

void TcxCustomEditPopupWindow::ForwardKeyChar(wchar_t ch) {
  // Joined before the focus is checked, so the pending half stays up to date even when no window
  // has the focus. A character outside the basic plane comes as two UTF-16 units, which is why the
  // result is a string sent unit by unit.
  const std::wstring typed = ForwardedCharacter(ch);
  HWND focus = GetFocus();
  if (!focus) return;
  for (wchar_t unit : typed) SendMessageW(focus, WM_CHAR, unit, 0);
}

std::wstring TcxCustomEditPopupWindow::ForwardedCharacter(wchar_t unit) {
  return JoinTypedUnit(FForwardedHighSurrogate, unit);
}

void TcxCustomEditPopupWindow::KeyPress(wchar_t& key) {
  if (FForwardedHighSurrogate && key != 0) {
    // The first half opened the popup and was forwarded; the second, typed
    // after the popup took the focus, came straight to the focused control
    // and would land there alone.
    if (IS_LOW_SURROGATE(key)) {
      ForwardKeyChar(key);
      // Zero marks the key as used, so the focused control does not insert the lone half.
      key = 0;
      return;
    }
    // Anything but a second half ends the pair, and the key is then handled normally.
    FForwardedHighSurrogate = 0;
  }
  TcxCustomPopupWindow::KeyPress(key);
}

void TcxCustomEditPopupWindow::DoShowing() {
  // A half left over from the previous showing would otherwise pair with the first character of
  // this one.
  FForwardedHighSurrogate = 0;
  TcxCustomPopupWindow::DoShowing();
}

void TcxCustomEditPopupWindow::CMPopupControlKey(TMessage& message) {
  if (IsVisiblePopup()) ForwardKeyChar(static_cast<wchar_t>(message.WParam));
}

// While the mouse is captured by a sizing drag or a press on the close button, the closing keys
// are left to the base class, so the popup cannot vanish in mid-drag. HandleAllocated is asked
// first because Handle would create the window.
void TcxCustomEditPopupWindow::KeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomDropDownEdit* edit = Edit();
  bool captured = HandleAllocated() && GetCapture() == Handle();
  if (edit && IsVisiblePopup() && !captured) {
    bool alt = shift.Contains(ssAlt);
    if (key == VK_ESCAPE && !alt) {
      key = 0;
      edit->CloseUp(false);
      return;
    }
    // Alt+Up, Alt+Down, F4 and Enter accept the choice. Alt+F4 and Alt+Enter are left out and go
    // on to the base class.
    if (((key == VK_UP || key == VK_DOWN) && alt) || ((key == VK_F4 || key == VK_RETURN) && !alt)) {
      key = 0;
      edit->CloseUp(true);
      return;
    }
  }
  TcxCustomPopupWindow::KeyDown(key, shift);
}

// --- Painting and region -------------------------------------------------------------------

void TcxCustomEditPopupWindow::Paint() {
  // Look fields may have changed since the last layout, so it is redone before drawing.
  CalculateViewInfo();
  cxDrawPopupWindow(CxCanvas(), FEditViewInfo.get());
}

// The incoming rectangle is ignored; aligned children get the area inside the frame and the system
// panel.
void TcxCustomEditPopupWindow::AdjustClientRect(TRect& rect) { rect = CalculateViewInfo(); }

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  CalculateViewInfo();
  UpdateRegion();
  if (HandleAllocated()) Invalidate();
}

void TcxCustomEditPopupWindow::UpdateRegion() { cxUpdatePopupWindowRegion(this); }

void cxUpdatePopupWindowRegion(TcxCustomEditPopupWindow* popup) {
  if (!popup->HandleAllocated()) return;
  TcxCustomEditPopupWindowViewInfo* vi = popup->EditViewInfo();
  int editorLeft = 0, editorRight = 0;
  if (TcxCustomDropDownEdit* edit = popup->Edit()) {
    TRect editor = ScreenBounds(edit);
    // The region is in window coordinates: an editor at 100 and a popup at 120 give a left edge of
    // -20.
    editorLeft = editor.Left - popup->Left();
    editorRight = editor.Right - popup->Left();
  }
  TcxEditPopupRegion shape = cxEditPopupWindowRegion({popup->Width(), popup->Height()},
                                                     popup->Shadow && !popup->NativeStyle, !vi->GripAtBottom(),
                                                     editorLeft, editorRight);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& r : shape.Include) {
    HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  // Exclusions come after all inclusions; cut out earlier, they could be filled again. CombineRgn
  // copies its sources, so each part is deleted right away.
  for (const TRect& r : shape.Exclude) {
    HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(region, region, part, RGN_DIFF);
    DeleteObject(part);
  }
  // The window owns the region from here.
  SetWindowRgn(popup->Handle(), region, TRUE);
}

// --- Mouse: sizing and the close button -----------------------------------------------------

TcxEditPopupHitTestParams TcxCustomEditPopupWindow::HitTestParams() {
  CalculateViewInfo();
  TcxEditPopupHitTestParams p;
  p.Window = {Width(), Height()};
  p.SizingRegion = FEditViewInfo->SizingRegionBounds;
  p.SizeGrip = FEditViewInfo->SizeGripSizingRect;
  p.Corner = FEditViewInfo->SizeGripCorner;
  p.BandWidth = FEditViewInfo->SizingOffset;
  return p;
}

// The mouse handlers use 3 for pressed with the pointer on the button, 2 for the pointer merely
// over it and 1 otherwise. Only the button's rectangle is repainted, and only on a real change.
void TcxCustomEditPopupWindow::SetCloseButtonState(int state) {
  if (FEditViewInfo->CloseButtonState == state) return;
  FEditViewInfo->CloseButtonState = state;
  if (HandleAllocated()) {
    RECT r{FEditViewInfo->CloseButtonRect.Left, FEditViewInfo->CloseButtonRect.Top,
           FEditViewInfo->CloseButtonRect.Right, FEditViewInfo->CloseButtonRect.Bottom};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

// DrawFocusRect inverts pixels, so drawing the same rectangle a second time erases it. Callers
// depend on that and track in FSizingFrameShown whether a frame is on the screen. The screen's own
// device context is used because the frame can reach beyond the window.
void TcxCustomEditPopupWindow::DrawSizingFrame(const TRect& rect) {
  TRect r = rect;
  if (Shadow) {
    r.Right -= kShadow;
    r.Bottom -= kShadow;
  }
  int frames = std::max(cxGetPopupBorderWidth(FEditViewInfo.get(), false), 2);
  HDC dc = GetDC(nullptr);
  for (int i = 0; i < frames; ++i) {
    RECT rc{r.Left + i, r.Top + i, r.Right - i, r.Bottom - i};
    DrawFocusRect(dc, &rc);
  }
  ReleaseDC(nullptr, dc);
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomPopupWindow::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  TPoint p{x, y};
  // Sizing edges are tested before the close button, so they win where the two overlap.
  uint8_t edges = Sizeable ? cxEditPopupSizingHitTest(HitTestParams(), p) : 0;
  if (edges) {
    FSizingEdges = edges;
    // The start point and bounds are kept in screen coordinates, and every later step is measured
    // from them.
    FSizingStart = ClientToScreen(p);
    FSizingStartBounds = BoundsRect();
    FSizingRect = FSizingStartBounds;
    SetMouseCapture(true);
    DrawSizingFrame(FSizingRect);
    FSizingFrameShown = true;
    return;
  }
  if (SysPanelStyle && CloseButton && PtInRect(FEditViewInfo->CloseButtonRect, p)) {
    FCloseButtonPressed = true;
    SetMouseCapture(true);
    SetCloseButtonState(3);
  }
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomPopupWindow::MouseMove(shift, x, y);
  TPoint p{x, y};
  if (FSizingEdges) {
    TPoint pos = ClientToScreen(p);
    // Computed from the starting bounds and the whole distance travelled, not from the last frame,
    // so sizes adjusted by CanResize do not add up to a drift.
    TRect r = cxEditPopupDragRect(FSizingStartBounds, FSizingEdges,
                                  {pos.X - FSizingStart.X, pos.Y - FSizingStart.Y});
    TRect grip;
    if (SysPanelStyle && !IsRectEmpty(FEditViewInfo->SizeGripSizingRect)) {
      grip = FEditViewInfo->SizeGripSizingRect;
      // The grip rectangle is relative to the window; the starting bounds carry it to the screen,
      // where pos is.
      OffsetRect(grip, FSizingStartBounds.Left, FSizingStartBounds.Top);
    }
    r = cxEditPopupHoldOutwardEdges(r, FSizingStartBounds, grip, pos);
    int w = r.Width(), h = r.Height();
    // A refused size leaves the last frame standing.
    if (!CanResize(w, h)) return;
    // The edges across from the moving ones stay where they were.
    if (FSizingEdges & cxSizeLeft)
      r.Left = r.Right - w;
    else
      r.Right = r.Left + w;
    // With the top edge moving, a bottom of 400 and an allowed height of 180 give a top of 220.
    if (FSizingEdges & cxSizeTop)
      r.Top = r.Bottom - h;
    else
      r.Bottom = r.Top + h;
    TcxCustomDropDownEdit* edit = Edit();
    if (edit) r = cxEditPopupLimitDragRect(r, FSizingEdges, ScreenBounds(edit), cxGetMonitorWorkArea(pos));
    if (r == FSizingRect) return;
    // The old frame is erased before FSizingRect changes, since erasing needs exactly the
    // rectangle that was drawn.
    if (FSizingFrameShown) DrawSizingFrame(FSizingRect);
    FSizingRect = r;
    DrawSizingFrame(FSizingRect);
    FSizingFrameShown = true;
    if (edit && r != BoundsRect()) edit->SetPopupResized(true);
    return;
  }
  SetCursor(Sizeable ? cxEditPopupSizingCursor(cxEditPopupSizingHitTest(HitTestParams(), p)) : crDefault);
  if (!SysPanelStyle || !CloseButton) return;
  bool over = PtInRect(FEditViewInfo->CloseButtonRect, p);
  // A pressed button looks released while the pointer is off it and pressed again on return.
  // Without a press here, a held left button began elsewhere, so no hover is shown.
  if (FCloseButtonPressed)
    SetCloseButtonState(over ? 3 : 1);
  else
    SetCloseButtonState(over && !shift.Contains(ssLeft) ? 2 : 1);
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomPopupWindow::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  if (FSizingEdges) {
    SetMouseCapture(false);
    // The frame goes before the window takes its new bounds; repainting under it would leave stray
    // inverted pixels.
    if (FSizingFrameShown) DrawSizingFrame(FSizingRect);
    FSizingFrameShown = false;
    FSizingEdges = 0;
    if (FSizingRect != BoundsRect()) {
      SetBoundsRect(FSizingRect);
      // The client rectangle is recalculated for the new size before the editor arranges the
      // contents in it.
      if (TcxCustomDropDownEdit* edit = Edit()) edit->PositionPopupWindowContents(CalculateViewInfo());
    }
    SetCursor(cxEditPopupSizingCursor(cxEditPopupSizingHitTest(HitTestParams(), {x, y})));
    return;
  }
  if (FCloseButtonPressed) {
    FCloseButtonPressed = false;
    SetMouseCapture(false);
    // Letting go off the button cancels the press.
    if (FEditViewInfo->CloseButtonState != 3) return;
    if (CloseQuery())
      if (TcxCustomDropDownEdit* edit = Edit()) edit->CloseUp(false);
    // Still visible means the close did not go through, for instance because CloseQuery refused,
    // so the button returns to its hover look.
    if (IsVisiblePopup()) SetCloseButtonState(2);
  }
}

void TcxCustomEditPopupWindow::CMMouseLeave(TMessage& message) {
  // This handler takes the message in place of the inherited one, which is therefore run
  // explicitly.
  DispatchFrom(&TcxCustomPopupWindow::StaticClass(), message);
  // During a press MouseMove keeps the button's state, because the captured mouse still reports
  // there.
  if (!FCloseButtonPressed) SetCloseButtonState(1);
}

}  // namespace tarnel::editors
