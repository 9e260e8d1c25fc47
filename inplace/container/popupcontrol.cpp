// Popup frames, shadows and the popup control base.
#include "inplace/container/popupcontrol.h"

#include "inplace/core/inplaceedit.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/inplace_internal.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

// Draws popup frames and shadows and runs the life of a popup window that belongs to an editor.
// The border width is the shared measure: WM_NCCALCSIZE reserves that much around the client area,
// and WM_NCPAINT draws the frame into it. Closing hides the window, gives the focus back and posts
// WM_DXPOPUPCLOSED to the editor; losing the focus leads to the same path. The popup flag and the
// owner edit must be set before the window is created, because CreateParams reads them then.
void dxRemovePendingMessage(HWND window, uint32_t msg) {
  MSG pending;
  if (PeekMessageW(&pending, window, msg, msg, PM_REMOVE) && pending.message == WM_QUIT)
    PostQuitMessage(static_cast<int>(pending.wParam));
}

// These widths must equal what the DrawEdge calls in dxDrawPopupFrame use up, or the frame would
// overlap the client area or leave a gap.
int dxPopupBorderWidth(TdxPopupBorder border) {
  switch (border) {
  case pbSingle: return 1;
  case pbFrame3D: return 4;
  case pbFlat: return 2;
  default: return 0;
  }
}

void dxDrawPopupFrame(HDC dc, TRect& r, TdxPopupBorder border, int shadowSize, bool shadow, bool grip) {
  TRect shadowRect;
  if (shadow) {
    // With a shadow of 2, a 40 by 30 rectangle leaves 0,0,38,28 for the frame, and the shadow's
    // rectangle becomes 2,2,40,30.
    r.Right -= shadowSize;
    r.Bottom -= shadowSize;
    shadowRect = r;
    OffsetRect(shadowRect, shadowSize, shadowSize);
  }
  RECT rc = ToRECT(r);
  switch (border) {
  case pbSingle: DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT | BF_MONO | BF_ADJUST); break;
  case pbFrame3D:
    // BF_ADJUST moves rc inwards after each call: 2 pixels for the raised edge and 1 for each of
    // the next two, 4 in all.
    DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
    DrawEdge(dc, &rc, BDR_SUNKENINNER, BF_RECT | BF_ADJUST | BF_FLAT);
    DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    break;
  case pbFlat: DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST); break;
  default: break;
  }
  r = inplace_detail::FromRECT(rc);
  if (shadow) dxDrawShadow(dc, shadowRect, shadowSize, dxShadowBrush());
  if (grip) {
    // Measured from the already shrunk r, so the square lies inside the border, where the scroll
    // bars end.
    RECT corner{r.Right - GetSystemMetrics(SM_CXVSCROLL), r.Bottom - GetSystemMetrics(SM_CYHSCROLL), r.Right,
                r.Bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void dxDrawPopupWindowFrame(HWND window, TdxPopupBorder border, bool grip, int shadowSize, bool shadow) {
  RECT w;
  GetWindowRect(window, &w);
  // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
  // 0,0.
  TRect r = Rect(0, 0, w.right - w.left, w.bottom - w.top);
  HDC dc = GetWindowDC(window);
  dxDrawPopupFrame(dc, r, border, shadowSize, shadow, grip);
  ReleaseDC(window, dc);
}

void dxSetPopupShadowRegion(HWND window, bool shadow, int shadowSize) {
  HRGN region = nullptr;
  if (shadow) {
    RECT w;
    GetWindowRect(window, &w);
    int width = w.right - w.left, height = w.bottom - w.top;
    // For a 100 by 80 window and a shadow of 2 this joins 0,0,98,78 with 2,2,100,80; the top-right
    // and bottom-left corners fall outside the window.
    region = CreateRectRgn(0, 0, width - shadowSize, height - shadowSize);
    HRGN moved = CreateRectRgn(shadowSize, shadowSize, width, height);
    CombineRgn(region, region, moved, RGN_OR);
    DeleteObject(moved);
  }
  // The system owns the region after this call, so it is not deleted here. A null region gives the
  // window its full rectangle back.
  SetWindowRgn(window, region, TRUE);
}

IMPLEMENT_CLASS(TdxInplacePopupControl)

TdxInplacePopupControl::TdxInplacePopupControl(TComponent* owner) : TCustomControl(owner) {}

void TdxInplacePopupControl::SetPopupBorder(TdxPopupBorder value) {
  if (value == FPopupBorder) return;
  FPopupBorder = value;
  // The border's width enters through the non-client size, so an existing window is rebuilt to
  // take it on.
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplacePopupControl::SetShadow(bool value) {
  if (value == FShadow) return;
  FShadow = value;
  if (HandleAllocated()) RecreateWnd();
}

HWND TdxInplacePopupControl::OwnerFormWindow() {
  if (!FOwnerEdit) return nullptr;
  TCustomForm* form = GetParentForm(FOwnerEdit);
  return form ? form->Handle() : nullptr;
}

void TdxInplacePopupControl::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (!FIsPopup) return;
  // A top-level window owned by the editor's form.
  params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  // For a WS_POPUP window this is the owner, which keeps the popup above the form.
  params.WndParent = OwnerFormWindow();
}

void TdxInplacePopupControl::ClosePopup(bool accept) {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    // Hidden before the focus moves: the WM_KILLFOCUS that follows then finds the window invisible
    // and does not close it a second time.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // When the user has switched to another program, the focus is not pulled back.
    if (Application && Application->Active() && FOwnerEdit && FOwnerEdit->HandleAllocated())
      ::SetFocus(FOwnerEdit->Handle());
  }
  if (FOwnerEdit && FOwnerEdit->HandleAllocated()) PostMessageW(FOwnerEdit->Handle(), WM_DXPOPUPCLOSED, 0, 0);
}

void TdxInplacePopupControl::ShowPopup() {
  ShowWindow(Handle(), SW_SHOW);
  if (HWND form = OwnerFormWindow()) SendMessageW(form, WM_NCACTIVATE, TRUE, 0);
}

void TdxInplacePopupControl::WndProc(TMessage& message) {
  if (!FIsPopup) {
    TCustomControl::WndProc(message);
    return;
  }
  switch (message.Msg) {
  case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
  case WM_ACTIVATE:
    if (LOWORD(message.WParam) == WA_INACTIVE) {
      HWND form = OwnerFormWindow();
      // The form drew its caption as active for the popup's sake; when the activation goes
      // elsewhere, it must be told to draw it inactive.
      if (form && reinterpret_cast<HWND>(message.LParam) != form) SendMessageW(form, WM_NCACTIVATE, FALSE, 0);
    }
    break;
  case WM_KILLFOCUS:
    // A popup that ClosePopup already hid has told its editor once.
    if (IsWindowVisible(Handle())) ClosePopup(false);
    if (FOwnerEdit) FOwnerEdit->DoKillFocus(message);
    break;
  case WM_NCCALCSIZE: {
    // The frame outside, the scroll bars inside it.
    auto* r = reinterpret_cast<RECT*>(message.LParam);
    const int w = dxPopupBorderWidth(FPopupBorder);
    // A 100 by 80 popup with a 3D frame and a shadow of 2 keeps 90 by 70, from which the inherited
    // handler then takes the scroll bars.
    InflateRect(r, -w, -w);
    if (FShadow) {
      r->right -= FShadowSize;
      r->bottom -= FShadowSize;
    }
    break;
  }
  case WM_NCPAINT:
    if (FDrawFrame) {
      LONG style = GetWindowLongW(Handle(), GWL_STYLE);
      // The inherited painting goes first, so that the frame and the scroll bar corner are drawn
      // over it.
      TCustomControl::WndProc(message);
      dxDrawPopupWindowFrame(Handle(), FPopupBorder, (style & WS_HSCROLL) && (style & WS_VSCROLL), FShadowSize,
                             FShadow);
      return;
    }
    break;
  case WM_SIZE:
    TCustomControl::WndProc(message);
    // The region is built from the window's size, so it has to be made anew after each change.
    dxSetPopupShadowRegion(Handle(), FShadow, FShadowSize);
    return;
  default: break;
  }
  TCustomControl::WndProc(message);
}

}  // namespace tarnel::inplace
