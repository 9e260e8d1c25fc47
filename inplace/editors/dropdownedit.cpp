// The drop-down editor: buttons and the popup protocol.
#include "inplace/editors/dropdownedit.h"

#include <windowsx.h>

#include "inplace/container/popupcontrol.h"
#include "inplace/drawing/windowpoint.h"
#include "inplace/drawing/workarea.h"
#include "inplace/inplace_internal.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Drives the buttons in the editor's frame and the protocol around its popup. A hit test picks the
// active button, a press makes it the pressed one and posts a request to drop down, and a release
// over it counts as a click. Painting and hit testing take their rectangles from the same
// calculation, fed by a view data snapshot of the editor's state. While a list is open the focus
// can stay in the editor, with WndProc passing the keys on to the list. DropDown and CloseUp do
// nothing at this level; descendants supply the real opening and closing.
IMPLEMENT_CLASS(TdxDropDownEditViewData)
IMPLEMENT_CLASS(TdxInplaceDropDownEdit)

using inplace_detail::FromRECT;

void dxFocusEditor(TdxInplaceEdit* editor) {
  if (!editor || editor->Focused() || !editor->CanFocus() || !editor->HandleAllocated() ||
      !IsWindowVisible(editor->Handle()))
    return;
  // Without an Application object this test is skipped and the focus is still set.
  if (Application && !Application->Active()) return;
  editor->SetFocus();
}

TdxInplaceDropDownEdit::TdxInplaceDropDownEdit(TComponent* owner) : TdxInplaceMaskEdit(owner) {}

TdxInplaceDropDownEdit::~TdxInplaceDropDownEdit() = default;

// --- Settings and state ------------------------------------------------------------------------------

TBitmap* TdxInplaceDropDownEdit::ButtonGlyph() {
  if (!FButtonGlyph) FButtonGlyph = std::make_unique<TBitmap>();
  return FButtonGlyph.get();
}

void TdxInplaceDropDownEdit::SetButtonGlyph(TBitmap* value) {
  if (!value || value->Empty()) {
    FButtonGlyph.reset();
  } else {
    // A copy of the pixels with an image of its own: a shared image stays
    // selected into the source's canvas and cannot be drawn from.
    TBitmap* glyph = ButtonGlyph();
    glyph->SetSize(value->Width(), value->Height());
    BitBlt(glyph->Canvas()->Handle(), 0, 0, value->Width(), value->Height(), value->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    // The transparent colour is a property of the bitmap, not of the pixels BitBlt copies, so it
    // is carried over separately.
    glyph->SetTransparentColor(value->TransparentColor());
  }
  // The glyph's width decides the button's width and so the room left for the text.
  LayoutChanged();
}

void TdxInplaceDropDownEdit::SetDroppedDown(bool value) {
  // The test is IsPopupActive and not FListVisible: a list that is shown but has neither the focus
  // nor the keys counts as closed, so false does nothing to it.
  if (value == IsPopupActive()) return;
  if (value) {
    // Posted, not called, so the popup opens after the current message, such as the button press,
    // has been dealt with. Without a window the request is dropped.
    if (HandleAllocated()) PostMessageW(Handle(), WM_DXDROPDOWN, 0, 0);
  } else {
    CloseUp(false);
  }
}

bool TdxInplaceDropDownEdit::IsPopupActive() {
  if (!FActiveList || !FActiveList->HandleAllocated()) return false;
  HWND list = FActiveList->Handle();
  // With key routing the focus may stay in the editor, so a visible list is enough; otherwise it
  // must hold the focus itself.
  return IsWindowVisible(list) && (GetFocus() == list || FRouteKeysToList);
}

TdxPopupBorder TdxInplaceDropDownEdit::GetPopupBorder() {
  if (FPopupBorder != pbDefault) return FPopupBorder;
  const TdxEditBorderStyle border = Style()->BorderStyle();
  if (TCustomdxContainer* container = GetContainer()) return container->GetEditPopupBorder(border);
  switch (border) {
  case xbsSingle:
  case xbs3D: return pbSingle;
  case xbsFlat: return pbFlat;
  default: return pbFrame3D;
  }
}

void TdxInplaceDropDownEdit::RepaintButtons() {
  // A WPARAM of 1 asks for the whole frame, which is where the buttons are painted. Sending makes
  // the new state show at once.
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TdxInplaceDropDownEdit::SetActiveButton(int index) {
  // Hit tests arrive with every mouse move; without this return each would repaint the frame.
  if (index == FActiveButton) return;
  FActiveButton = index;
  RepaintButtons();
}

void TdxInplaceDropDownEdit::ReleasePressedButton() {
  if (FPressedButton < 0) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, whose handler
  // calls this method again, and that call must return at the first test.
  FPressedButton = -1;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  RepaintButtons();
}

void TdxInplaceDropDownEdit::ListMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft || !FActiveList) return;
  CloseUp(PtInRect(FActiveList->GetClientRect(), TPoint{x, y}));
}

void TdxInplaceDropDownEdit::DoCloseUp(Variant& value, bool& accept) {
  if (OnCloseUp) OnCloseUp(this, value, accept);
}

void TdxInplaceDropDownEdit::DoEditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
  if (OnDropDown) OnDropDown(this);
}

// --- Buttons ------------------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceDropDownEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceMaskEdit::CreateViewData(fromData);
  if (auto* data = dynamic_cast<TdxDropDownEditViewData*>(viewData)) {
    // The snapshot borrows the glyph; the editor still owns it, so the snapshot must not be used
    // after SetButtonGlyph has freed it.
    data->ButtonGlyph = FButtonGlyph && !FButtonGlyph->Empty() ? FButtonGlyph.get() : nullptr;
    // Hidden buttons get a count of 0 in CalcButtons, so they take no width from the text and
    // cannot be hit.
    data->HideButtons = !IsHot() && Style()->ButtonTransparence() == ebtHideInactive;
    data->ActiveButton = FActiveButton;
    data->PressedButton = FPressedButton;
  }
  return viewData;
}

void TdxInplaceDropDownEdit::CalcButtons(TdxDropDownEditViewData* viewData) {
  viewData->Buttons = TdxEditButtonInfos{};
  viewData->ButtonCount = 0;
  if (viewData->HideButtons) return;
  viewData->ButtonCount = 1;
  TdxEditButtonInfo& b = viewData->Buttons[0];
  b.Index = 0;
  b.LeftAlignment = false;
  b.Kind = viewData->ButtonGlyph ? bkGlyph : bkDown;
  b.Glyph = viewData->ButtonGlyph;
  // Comes last because GetButtonWidth reads the Kind and Glyph set above.
  b.Width = GetButtonWidth(viewData, b);
}

int TdxInplaceDropDownEdit::GetButtonWidth(TdxDropDownEditViewData* viewData, const TdxEditButtonInfo& button) {
  const TdxEditButtonViewStyle style = viewData->ButtonStyle;
  const bool flatLike = style == btsFlat || style == btsSimple;
  // A glyph 16 pixels wide gives a button of 20 in bts3D, 19 in btsFlat or btsSimple and 18 in the
  // other styles. Without a usable glyph the width follows the system's vertical scroll bar.
  if (button.Kind == bkGlyph && button.Glyph && button.Glyph->Width() > 0)
    return button.Glyph->Width() + 2 + (style == bts3D ? 2 : flatLike ? 1 : 0);
  return GetSystemMetrics(SM_CXVSCROLL) - (flatLike ? 1 : 0);
}

void TdxInplaceDropDownEdit::CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) {
  TdxInplaceMaskEdit::CalcDrawInfo(viewData, calcSize, drawInfo);
  auto* data = dynamic_cast<TdxDropDownEditViewData*>(viewData);
  if (!data) return;
  CalcButtons(data);
  for (int i = 0; i < data->ButtonCount; ++i) {
    const TdxEditButtonInfo& b = data->Buttons[static_cast<size_t>(i)];
    // Each button narrows the client rectangle the inherited method has just set: with Right at
    // 100 and one right-aligned button of 17, the text ends at 83.
    if (b.LeftAlignment) drawInfo.ClientRect.Left += b.Width;
    else drawInfo.ClientRect.Right -= b.Width;
  }
}

void TdxInplaceDropDownEdit::DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData) {
  TdxInplaceMaskEdit::DrawBorder(dc, drawInfo, viewData);
  auto* data = dynamic_cast<TdxDropDownEditViewData*>(viewData);
  if (!data) return;
  std::array<TRect, dxMaxEditButtons> rects{};
  dxCalcEditButtonRects(drawInfo, data->Buttons, data->ButtonCount, rects);
  for (int i = data->ButtonCount - 1; i >= 0; --i) {
    // A pressed button is drawn pressed only while the mouse is over it; dragging away resets
    // ActiveButton and it comes up again.
    const bool hot = data->ActiveButton == i;
    dxDrawEditButton(dc, rects[static_cast<size_t>(i)], hot && data->PressedButton == i, data->ButtonsTransparent,
                     hot, data->Buttons[static_cast<size_t>(i)], data->ButtonStyle, data->Brush, data->Enabled);
  }
}

int TdxInplaceDropDownEdit::ButtonAt(const TPoint& windowPoint) {
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), false, drawInfo);
  // The cast is unchecked, so CreateViewData must yield a TdxDropDownEditViewData or a descendant
  // of it.
  auto* data = static_cast<TdxDropDownEditViewData*>(viewData.get());
  std::array<TRect, dxMaxEditButtons> rects{};
  dxCalcEditButtonRects(drawInfo, data->Buttons, data->ButtonCount, rects);
  for (int i = data->ButtonCount - 1; i >= 0; --i)
    if (PtInRect(rects[static_cast<size_t>(i)], windowPoint)) return i;
  return -1;
}

void TdxInplaceDropDownEdit::DoButtonDown(bool fromClientArea, int index) {
  // With the list open and fed by key routing, a second press closes it instead of opening it
  // again.
  if (FActiveList && FActiveList->HandleAllocated() && IsWindowVisible(FActiveList->Handle()) && FRouteKeysToList) {
    CloseUp(false);
    return;
  }
  if (FListVisible) return;
  // Takes FActiveButton and not `index`: a click in the text area passes index 0 while no button
  // is active, which opens the popup without showing a button as pressed.
  FPressedButton = FActiveButton;
  // With the capture, moves and the release arrive as client messages even outside the window, so
  // WM_MOUSEMOVE and WM_LBUTTONUP can finish a press that began in the frame.
  if (!fromClientArea && HandleAllocated()) SetCapture(Handle());
  RepaintButtons();
  if (index != -1) SetDroppedDown(true);
}

void TdxInplaceDropDownEdit::SetHot(bool value) {
  TdxInplaceMaskEdit::SetHot(value);
  if (!value) SetActiveButton(-1);
}

// --- Popup placement and the host ----------------------------------------------------------------------

void TdxInplaceDropDownEdit::SetPopupBounds(TControl* popup, bool widen) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  TRect r = FromRECT(window);
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), false, drawInfo);
  const int width = drawInfo.BorderRect.Width() + (viewData->Shadow ? 2 : 0);
  if (widen && popup->Width() < width) popup->SetWidth(width);
  r.Left += drawInfo.BorderRect.Left;
  r.Right = r.Left + width;
  const TdxEditBorderStyle border = viewData->BorderStyle;
  // These borders let the popup overlap the editor's bottom edge: with the window's bottom at 120
  // it starts at 119, or at 118 for a standalone editor without a border.
  if (border == xbsNone || border == xbsSingle) {
    InflateRect(r, 0, -1);
    if (!IsInplace() && border == xbsNone) InflateRect(r, 0, -1);
  }
  TPoint p{r.Left, r.Bottom};
  // For an editor from 100 to 300 and a popup 120 wide, centring gives 140 and right alignment
  // 180.
  if (FPopupAlignment == taCenter) p.X = (r.Left + r.Right) / 2 - popup->Width() / 2;
  if (FPopupAlignment == taRightJustify) p.X = r.Right - popup->Width();
  dxAdjustPopupPosition(p, popup->Width(), popup->Height(), r.Height());
  popup->SetBounds(p.X, p.Y, popup->Width(), popup->Height());
}

void TdxInplaceDropDownEdit::ShowPopupList(TWinControl* list) {
  // Placed while still hidden, so the list first appears at its final position and size.
  SetPopupBounds(list, true);
  SetWindowPos(list->Handle(), HWND_TOP, list->Left(), list->Top(), 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetListVisible(true);
  Invalidate();
}

void TdxInplaceDropDownEdit::HidePopupList(TWinControl* list) {
  // Ends a drag or selection still being tracked in whichever window holds the capture, before the
  // list disappears.
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  // Done while the list is still visible, so the focus goes to the editor and not to a window the
  // system picks when the focused one is hidden.
  dxFocusEditor(this);
  SetWindowPos(list->Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  SetListVisible(false);
  Invalidate();
}

void TdxInplaceDropDownEdit::DoEditShown() {
  TdxInplaceMaskEdit::DoEditShown();
  // The request is handled after the editor has finished showing; WndProc then checks that it has
  // not been hidden in the meantime.
  if (FImmediatePopup && HandleAllocated()) PostMessageW(Handle(), WM_DXDROPDOWN, 0, 0);
}

void TdxInplaceDropDownEdit::CloseEditPopup() {
  // Evaluated again after CloseUp, which may have hidden the list, dropped it or left it open.
  auto shown = [this] {
    return FListVisible && FActiveList && FActiveList->HandleAllocated() && IsWindowVisible(FActiveList->Handle());
  };
  if (!shown()) return;
  CloseUp(false);
  if (!shown()) return;
  if (auto* popup = dynamic_cast<TdxInplacePopupControl*>(FActiveList)) popup->ClosePopup(false);
}

void TdxInplaceDropDownEdit::HideEdit() {
  CloseEditPopup();
  // A list still shown is hidden, not closed: closing would destroy its
  // window under the control that owns it.
  if (FListVisible && FActiveList && FActiveList->HandleAllocated() && IsWindowVisible(FActiveList->Handle()))
    ShowWindow(FActiveList->Handle(), SW_HIDE);
  FListVisible = false;
  TdxInplaceMaskEdit::HideEdit();
}

void TdxInplaceDropDownEdit::ShowEditWindow() {
  // A flag left over from an earlier showing would make a button press do nothing and F4 close
  // instead of open.
  FListVisible = false;
  TdxInplaceMaskEdit::ShowEditWindow();
}

bool TdxInplaceDropDownEdit::IsEditFocused() {
  if (TdxInplaceMaskEdit::IsEditFocused()) return true;
  return FActiveList && FActiveList->HandleAllocated() && GetFocus() == FActiveList->Handle();
}

void TdxInplaceDropDownEdit::DoHostMouseDown(int x, int y) {
  TCustomdxContainer* container = GetContainer();
  if (!container || !HandleAllocated()) return;
  const TPoint screen = container->ClientToScreen(TPoint{x, y});
  // Must come before the hit test: while some window holds the capture and no button is pressed,
  // the WM_NCHITTEST handler reports no button, and the press below would find none active.
  ReleaseCapture();
  const LPARAM at = MAKELPARAM(screen.X, screen.Y);
  const LRESULT hit = SendMessageW(Handle(), WM_NCHITTEST, 0, at);
  SendMessageW(Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
}

void TdxInplaceDropDownEdit::DoHostMouseUp() {
  if (FImmediatePopupStyle && !FListVisible) DropDown();
}

// --- Keys and mouse ----------------------------------------------------------------------------------------

void TdxInplaceDropDownEdit::HandleDropDownKey(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt);
  // F4 counts only without Alt, which leaves Alt+F4 to close the window. Setting the key to 0
  // tells the caller it was used up.
  if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt)) {
    if (FListVisible) CloseUp(true);
    else DropDown();
    key = 0;
  } else if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && FListVisible) {
    const bool enter = key == VK_RETURN;
    CloseUp(enter);
    // The key's character must not reach the editor after the list is gone.
    if (enter && HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
    key = 0;
  }
}

void TdxInplaceDropDownEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // With routing on, WndProc has already offered these keys to HandleDropDownKey through
  // RouteKeyMessage.
  if (!FRouteKeysToList) {
    const bool alt = shift.Contains(ssAlt);
    if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt)) {
      DropDown();
      key = 0;
    }
  }
  TdxInplaceMaskEdit::KeyDown(key, shift);
}

void TdxInplaceDropDownEdit::MouseMove(TShiftState shift, int x, int y) {
  // With the mouse captured no hit test arrives by itself.
  if (FPressedButton >= 0 && HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    // The handler updates the active button, which lets a pressed button come up when the mouse
    // leaves it. It expects screen coordinates, hence GetCursorPos and not x and y.
    SendMessageW(Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  }
  TdxInplaceMaskEdit::MouseMove(shift, x, y);
}

bool TdxInplaceDropDownEdit::RouteKeyMessage(TMessage& message) {
  // WM_CHAR carries a character and not a virtual key: a typed "s" has the code 0x73, the same as
  // VK_F4, and would close the list.
  if (message.Msg != WM_CHAR) {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    HandleDropDownKey(key, KeyDataToShiftState(message.LParam));
    if (key == 0) return true;
    message.WParam = key;
  }
  if (!FListVisible || !FActiveList || !FActiveList->HandleAllocated()) return false;
  // Alt+F4 is reported as not handled, so the inherited handling still gets it.
  const bool sysF4 = message.Msg == WM_SYSKEYDOWN && message.WParam == VK_F4;
  HWND list = FActiveList->Handle();
  if (!FSearchStyle) {
    SendMessageW(list, message.Msg, message.WParam, message.LParam);
    return !sysF4;
  }
  if (message.Msg == WM_CHAR || message.WParam == VK_BACK || message.WParam == VK_DELETE) {
    // The editor changes its text first, so that SearchList looks for the text including this key.
    TdxInplaceMaskEdit::WndProc(message);
    SearchList(GetText());
    return true;
  }
  switch (message.WParam) {
  case VK_END:
  case VK_HOME:
  case VK_LEFT:
  case VK_RIGHT:
    // With an edit window these keys move the caret; without one they fall through and move in the
    // list.
    if (HasEditWindow()) {
      TdxInplaceMaskEdit::WndProc(message);
      break;
    }
    [[fallthrough]];
  case VK_PRIOR:
  case VK_NEXT:
  case VK_UP:
  case VK_DOWN: SendMessageW(list, message.Msg, message.WParam, message.LParam); break;
  // Other keys go nowhere while the list is open, yet the result below still marks them as
  // handled.
  default: break;
  }
  return !sysF4;
}

void TdxInplaceDropDownEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_DXDROPDOWN:
    // A request posted before the host hid the editor opens nothing.
    if (!GetContainer() || WindowShown()) DropDown();
    return;
  case WM_DXPOPUPCLOSED: FListVisible = false; return;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
  case WM_CHAR:
    // The open list would take Tab as one of its own keys, and the editor
    // would stay: Tab closes it as the editor's other ways out do (the
    // focus moving, a click elsewhere), keeping the value and not the item
    // the list highlights, then goes on as it does with the list closed.
    if (message.Msg == WM_KEYDOWN && message.WParam == VK_TAB && FListVisible && FRouteKeysToList) CloseUp(false);
    if (FRouteKeysToList && RouteKeyMessage(message)) return;
    break;
  case WM_NCHITTEST: {
    TdxInplaceMaskEdit::WndProc(message);
    if (ComponentState().Contains(csDesigning)) {
      FActiveButton = -1;
      return;
    }
    TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    dxScreenToWindow(Handle(), p);
    int hit = ButtonAt(p);
    // A capture without a pressed button belongs to some other drag, such as selecting text, and
    // must not light up a button.
    if (hit >= 0 && GetCapture() && FPressedButton < 0) hit = -1;
    if (hit >= 0) {
      // During a press only the pressed button can be active; moving onto another one leaves none
      // active.
      SetActiveButton(FPressedButton < 0 || FPressedButton == hit ? hit : -1);
      // HTBORDER makes the system report a press here as WM_NCLBUTTONDOWN, the message that works
      // the buttons.
      message.Result = HTBORDER;
    } else {
      SetActiveButton(-1);
    }
    return;
  }
  case WM_NCLBUTTONDOWN:
    TdxInplaceMaskEdit::WndProc(message);
    if (FActiveButton >= 0) {
      DoButtonDown(false, FActiveButton);
      if (!Focused() && CanFocus()) SetFocus();
    }
    return;
  case WM_NCLBUTTONDBLCLK:
    // The second press of a double click is then sent as an ordinary one, so quick clicks each
    // count.
    DefaultHandler(message);
    SendMessageW(Handle(), WM_NCLBUTTONDOWN, message.WParam, message.LParam);
    return;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (FImmediatePopupStyle) DoButtonDown(true, 0);
    break;
  case WM_LBUTTONUP:
    if (FPressedButton >= 0) {
      // Read before ReleasePressedButton resets FPressedButton. No active button means the mouse
      // was released elsewhere, which is no click.
      const int clicked = FActiveButton >= 0 ? FPressedButton : -1;
      ReleasePressedButton();
      if (clicked >= 0) DoButtonClick(clicked);
    }
    break;
  case WM_MOUSEMOVE:
    if ((FPressedButton >= 0 || (FImmediatePopupStyle && (message.WParam & MK_LBUTTON))) && FListVisible &&
        FActiveList && FActiveList->HandleAllocated()) {
      // Dragging from the button into the list selects in the list.
      HWND list = FActiveList->Handle();
      POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      ::ClientToScreen(Handle(), &p);
      ::ScreenToClient(list, &p);
      RECT client;
      ::GetClientRect(list, &client);
      if (::PtInRect(&client, p)) {
        // Gives up the capture before the list receives the simulated press, so the list can begin
        // its own tracking.
        ReleasePressedButton();
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        return;
      }
    }
    break;
  case WM_CANCELMODE:
  case WM_CAPTURECHANGED: ReleasePressedButton(); break;
  case WM_MOUSEWHEEL: {
    // The cast restores the sign: a high word of 0xFF88 is -120, a turn towards the user, which
    // scrolls an open list down or else steps the value by 1.
    const short delta = static_cast<short>(HIWORD(message.WParam));
    if (IsPopupActive()) SendMessageW(FActiveList->Handle(), WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    else StepValue(delta <= 0 ? 1 : -1, false);
    message.Result = 0;
    return;
  }
  case WM_GETDLGCODE:
    TdxInplaceMaskEdit::WndProc(message);
    // Keeps a dialog from taking keys such as Enter, Esc and the arrows before the editor sees
    // them.
    if (GetContainer() || IsPopupActive()) message.Result |= DLGC_WANTALLKEYS;
    return;
  case WM_KILLFOCUS: {
    TdxInplaceMaskEdit::WndProc(message);
    // The focus going to the popup itself does not close it.
    HWND gaining = reinterpret_cast<HWND>(message.WParam);
    // When another application takes the focus, `gaining` may be null, which also closes the
    // popup.
    if (!(FActiveList && FActiveList->HandleAllocated() && gaining == FActiveList->Handle())) CloseUp(false);
    return;
  }
  case CM_CANCELMODE: {
    TControl* sender = MessageObject<TControl>(message);
    if (sender != this && sender != FActiveList) CloseUp(false);
    break;
  }
  case CM_HINTSHOW: message.Result = IsPopupActive(); return;
  default: break;
  }
  TdxInplaceMaskEdit::WndProc(message);
}

}  // namespace tarnel::inplace
