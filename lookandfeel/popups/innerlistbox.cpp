// The inner list box of containers.
#include "lookandfeel/popups/innerlistbox.h"

#include <algorithm>

#include "lookandfeel/containers/container.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Lets a container see the input of a native list box and lays two TcxScrollBar controls over its
// native scroll bars. After messages that can affect the native bars, WndProc calls
// UpdateScrollBars, which copies their place, range and position to the drawn ones. Scrolling runs
// the other way through BarScroll, which hands the request to the native procedure and reads back
// the position reached. The native list box thus stays the source of the scroll state. The
// container may be null and a bar may be destroyed early, so the handlers test both before use.
IMPLEMENT_CLASS(TcxCustomInnerListBox)

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* owner) : TCustomListBox(owner) {
  FCxCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The bars have no owner, so the destructor must delete them. The free notification lets
  // Notification clear the pointer if something else destroys a bar first.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    *bar = new TcxScrollBar(nullptr);
    (*bar)->SetSmallChange(1);
    (*bar)->SetVisible(false);
    (*bar)->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    (*bar)->FreeNotification(this);
    TcxScrollBar* self = *bar;
    self->OnScroll = [this, self](TObject*, TScrollCode code, int& position) { BarScroll(self, code, position); };
  }
  FVScrollBar->SetKind(sbVertical);
  SetBorderStyle(bsNone);
  FControlStyle += csDoubleClicks;
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // Dropping the free notification first keeps the delete from calling back into Notification. The
  // bars go before FLookAndFeel, which is the master of their own look and feel.
  for (TcxScrollBar* bar : {FHScrollBar, FVScrollBar})
    if (bar) {
      bar->RemoveFreeNotification(this);
      delete bar;
    }
  FHScrollBar = FVScrollBar = nullptr;
  FLookAndFeel.reset();
  FCxCanvas.reset();
}

void TcxCustomInnerListBox::Notification(TComponent* component, TOperation operation) {
  TCustomListBox::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FHScrollBar) FHScrollBar = nullptr;
  if (component == FVScrollBar) FVScrollBar = nullptr;
}

// --- Input forwarding -----------------------------------------------------------------------------

void TcxCustomInnerListBox::Click() {
  TCustomListBox::Click();
  // The list may have scrolled while handling the click, so the bar takes over the top index,
  // provided it fits the bar's current range.
  if (FVScrollBar && FVScrollBar->Visible() && HandleAllocated()) {
    int top = TopIndex();
    if (top >= FVScrollBar->Min() && top <= FVScrollBar->Max()) FVScrollBar->SetPosition(top);
  }
  if (FContainer) FContainer->Click();
}

void TcxCustomInnerListBox::DblClick() {
  TCustomListBox::DblClick();
  if (FContainer) FContainer->DblClick();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (FContainer && FContainer->DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  return TCustomListBox::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TcxCustomInnerListBox::KeyDown(uint16_t& key, TShiftState shift) {
  // The container gets the key first and can consume it by setting it to 0, which keeps it from
  // the list box.
  if (FContainer) FContainer->KeyDown(key, shift);
  if (key != 0) TCustomListBox::KeyDown(key, shift);
}

void TcxCustomInnerListBox::KeyPress(wchar_t& key) {
  // Tab reaches neither the container nor the list box. Enter is offered to the container but then
  // cleared before the list box would get it.
  if (key == L'\t') key = 0;
  if (FContainer && key != 0) FContainer->KeyPress(key);
  if (key == L'\r') key = 0;
  if (key != 0) TCustomListBox::KeyPress(key);
}

void TcxCustomInnerListBox::KeyUp(uint16_t& key, TShiftState shift) {
  if (key == VK_TAB) key = 0;
  if (FContainer) FContainer->KeyUp(key, shift);
  if (key != 0) TCustomListBox::KeyUp(key, shift);
}

void TcxCustomInnerListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListBox::MouseDown(button, shift, x, y);
  if (!FContainer) return;
  // The flag is up only during the forwarded call. The catch block lowers it as well, so a
  // throwing handler does not leave it set for later presses.
  FContainer->SetInnerMouseDownForwarding(true);
  try {
    // Adding Left and Top turns list box coordinates into those of its parent: with the list box
    // at 2, 2, a press at 10, 5 is forwarded as 12, 7.
    FContainer->MouseDown(button, shift, x + Left(), y + Top());
  } catch (...) {
    FContainer->SetInnerMouseDownForwarding(false);
    throw;
  }
  FContainer->SetInnerMouseDownForwarding(false);
}

void TcxCustomInnerListBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomListBox::MouseMove(shift, x, y);
  if (FContainer) FContainer->MouseMove(shift, x + Left(), y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListBox::MouseUp(button, shift, x, y);
  if (FContainer) FContainer->MouseUp(button, shift, x + Left(), y + Top());
}

void TcxCustomInnerListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    // With automatic dragging the press starts the container's drag and returns at once, so the
    // native list box does not act on it.
    if (FContainer && FContainer->DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning)) {
      FContainer->BeginDrag(false);
      return;
    }
    break;
  case WM_GETDLGCODE:
    TCustomListBox::WndProc(message);
    message.Result |= DLGC_WANTCHARS;
    // Tab is claimed as input unless Ctrl is held, which the high bit of GetKeyState tells. The
    // flags are added to the base result, so the base call has to come first.
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) message.Result |= DLGC_WANTTAB;
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: {
    TCustomListBox::WndProc(message);
    // WParam of WM_SETFOCUS is the window that lost the focus. If that is the container, the focus
    // only moved inwards and FocusChanged is not called.
    bool fromContainer = message.Msg == WM_SETFOCUS && FContainer && FContainer->HandleAllocated() &&
                         reinterpret_cast<HWND>(message.WParam) == FContainer->Handle();
    if (FContainer && !fromContainer && !cxIsDestroying(FContainer) && !cxIsDestroying(this))
      FContainer->FocusChanged();
    return;
  }
  case WM_NCCALCSIZE:
    TCustomListBox::WndProc(message);
    // The flag keeps a size calculation that arrives during UpdateScrollBars from starting it
    // again.
    if (!FCalculatingScrollBars) UpdateScrollBars();
    return;
  case WM_NCPAINT: {
    TCustomListBox::WndProc(message);
    TRect grip = GetSizeGripRect();
    if (cxCanGetScrollBarInfo() && !IsRectEmpty(grip)) {
      // The square between the two family bars would show the native
      // bars' corner.
      HDC dc = GetWindowDC(Handle());
      RECT rc{grip.Left, grip.Top, grip.Right, grip.Bottom};
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      ReleaseDC(Handle(), dc);
    }
    return;
  }
  default:
    break;
  }
  TCustomListBox::WndProc(message);
  if (message.Msg == WM_WINDOWPOSCHANGED) {
    TRect grip = GetSizeGripRect();
    if (!IsRectEmpty(grip)) {
      HRGN region = CreateRectRgn(grip.Left, grip.Top, grip.Right, grip.Bottom);
      SendMessageW(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
      DeleteObject(region);
    }
  }
  // Resizing, scrolling and changes to the items or selection can alter the native bars, so they
  // are read only after the native handling above.
  switch (message.Msg) {
  case WM_WINDOWPOSCHANGED:
  case WM_HSCROLL:
  case WM_VSCROLL:
  case WM_MOUSEWHEEL:
  case 0xB025:
  case LB_ADDSTRING:
  case LB_INSERTSTRING:
  case LB_DELETESTRING:
  case LB_RESETCONTENT:
  case LB_SETCURSEL:
  case LB_SETHORIZONTALEXTENT:
  case LB_SETTOPINDEX:
  case LB_SETCARETINDEX:
    UpdateScrollBars();
    break;
  default:
    break;
  }
}

// --- Scroll bars -------------------------------------------------------------------------------------

void TcxCustomInnerListBox::UpdateScrollBars() {
  if (cxIsDestroying(this) || FScrollBarLock > 0 || !cxCanGetScrollBarInfo() || !HandleAllocated()) return;
  FCalculatingScrollBars = true;
  try {
    if (FHScrollBar) UpdateBar(FHScrollBar, true);
    if (FVScrollBar) UpdateBar(FVScrollBar, false);
  } catch (...) {
    // Left set, the flag would block later refreshes from WM_NCCALCSIZE.
    FCalculatingScrollBars = false;
    throw;
  }
  FCalculatingScrollBars = false;
}

bool cxUpdateScrollBarFromNative(TcxScrollBar* bar, HWND nativeWindow, bool horizontal, TWinControl* host) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  // The first rgstate entry describes the bar as a whole, the others its parts, so it alone
  // decides whether the bar is shown and enabled.
  bool shown = host && cxGetScrollBarInfo(nativeWindow, horizontal ? OBJID_HSCROLL : OBJID_VSCROLL, &info) &&
               !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
  if (shown) {
    bar->SetEnabled(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && host->Enabled());
    TRect r = {info.rcScrollBar.left, info.rcScrollBar.top, info.rcScrollBar.right, info.rcScrollBar.bottom};
    RECT wr{};
    GetWindowRect(nativeWindow, &wr);
    TRect window = {wr.left, wr.top, wr.right, wr.bottom};
    TRect inside;
    // The reported rectangle is used only when it lies wholly inside the window, which is when the
    // intersection equals it.
    if (!IntersectRect(inside, r, window) || inside != r) {
      // Wine reports the bars of a child window as if it sat at its
      // top-level window's client origin; the bar is then placed from the
      // window rectangle, where the system lays it out.
      bool other = (GetWindowLongW(nativeWindow, GWL_STYLE) & (horizontal ? WS_VSCROLL : WS_HSCROLL)) != 0;
      int cx = GetSystemMetrics(SM_CXVSCROLL);
      int cy = GetSystemMetrics(SM_CYHSCROLL);
      // The corner is left free when the other bar exists: for a window of 100, 100, 300, 250 and
      // metrics of 17, the horizontal bar becomes 100, 233, 283, 250.
      if (horizontal)
        r = {window.Left, window.Bottom - cy, window.Right - (other ? cx : 0), window.Bottom};
      else
        r = {window.Right - cx, window.Top, window.Right, window.Bottom - (other ? cy : 0)};
    }
    TPoint topLeft = host->ScreenToClient(r.TopLeft());
    TPoint bottomRight = host->ScreenToClient(r.BottomRight());
    r = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    if (r.Left < 0 || r.Top < 0 || r.Width() > host->Width() || r.Height() > host->Height()) {
      shown = false;
    } else {
      bar->SetBoundsRect(r);
      bar->BringToFront();
    }
  }
  if (!shown) bar->SetBoundsRect(TRect{});
  bar->SetVisible(shown);
  if (!shown) return false;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  if (GetScrollInfo(nativeWindow, horizontal ? SB_HORZ : SB_VERT, &si)) {
    // Keeps the page within the maximum; the lower limit of 0 below covers a negative maximum, so
    // nMax -1 gives page 0.
    int page = std::min(static_cast<int>(si.nPage), si.nMax);
    // Taking the larger of nMin and nMax as upper limit keeps the range valid for std::clamp,
    // which needs ordered limits. With a range of 0 to 99, position 120 becomes 99.
    bar->SetScrollParams(si.nMin, std::max(si.nMin, si.nMax), std::clamp(si.nPos, si.nMin, std::max(si.nMin, si.nMax)),
                         std::max(0, page), true);
    bar->SetSmallChange(1);
  }
  return true;
}

void TcxCustomInnerListBox::UpdateBar(TcxScrollBar* bar, bool horizontal) {
  TWinControl* host = Parent();
  // The bars are siblings of the list box and follow it to a new parent. The lock makes
  // UpdateScrollBars return if changing the parent triggers it.
  if (host && bar->Parent() != host) {
    ++FScrollBarLock;
    bar->SetParent(host);
    --FScrollBarLock;
  }
  cxUpdateScrollBarFromNative(bar, Handle(), horizontal, host);
}

void TcxCustomInnerListBox::BarScroll(TcxScrollBar* bar, TScrollCode code, int& position) {
  if (!HandleAllocated()) return;
  bool horizontal = bar == FHScrollBar;
  // Calls the native procedure directly instead of going through WndProc, so this scroll message
  // does not itself trigger UpdateScrollBars. The code is passed as is and must match the SB_
  // request codes.
  CallWindowProcW(reinterpret_cast<WNDPROC>(DefWndProc()), Handle(), horizontal ? WM_HSCROLL : WM_VSCROLL,
                  MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar->HandleAllocated() ? bar->Handle() : nullptr));
  // The list may stop elsewhere than asked, so the caller gets the position actually reached.
  position = GetScrollPos(Handle(), horizontal ? SB_HORZ : SB_VERT);
}

TRect TcxCustomInnerListBox::GetSizeGripRect() {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible()) return {};
  // Takes the column of the vertical bar and the row of the horizontal one. Both are in the
  // parent's coordinates, hence the offset: column 283, row 233 and a list box at 100, 100 give
  // 183, 133.
  TRect r = Bounds(FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Width(), FHScrollBar->Height());
  OffsetRect(r, -Left(), -Top());
  return r;
}

}  // namespace tarnel::lookandfeel
