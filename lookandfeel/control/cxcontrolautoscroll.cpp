// Middle-button auto-scroll of TcxControl: an anchor window at the press,
// a cursor showing the direction, and lines scrolled at a speed that grows
// with the distance from the anchor.
#include "lookandfeel/control/cxcontrol.h"

#include "lookandfeel/control/cxcontrol_internal.h"
#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

namespace lookandfeel_internal {

// Runs a modal message loop that turns the cursor's distance from a fixed anchor into line
// scrolling. AutoScroll keeps the anchor, direction, speed and moved flag as locals; a mouse move
// has CalculateAutoScroll update the last three, and a timer tick reads direction and speed to
// scroll. AutoScrollCursor maps the same direction to the cursor shown. The loop lasts while the
// control holds the mouse capture, and the timer and anchor window are released after it.
void CalculateAutoScroll(const TPoint& anchor, const TPoint& p, int neutralWidth, bool hasHorizontal,
                         bool hasVertical, const TRect& screen, TcxDirection& direction, int& speed, bool& moved) {
  TRect neutral = Rect(anchor.X - neutralWidth / 2, anchor.Y - neutralWidth / 2, anchor.X - neutralWidth / 2 + neutralWidth,
                       anchor.Y - neutralWidth / 2 + neutralWidth);
  if (!hasHorizontal) neutral.Left = screen.Left, neutral.Right = screen.Right;
  if (!hasVertical) neutral.Top = screen.Top, neutral.Bottom = screen.Bottom;
  if (PtInRect(neutral, p)) {
    direction = dirNone;
    speed = 0;
    return;
  }
  moved = true;
  int dx = p.X - anchor.X;
  int dy = p.Y - anchor.Y;
  // With both bars the longer axis wins and a tie goes to vertical: dx 30 with dy -30 gives dirUp.
  bool vertical = !hasHorizontal || (hasVertical && std::abs(dx) <= std::abs(dy));
  int distance;
  if (vertical) {
    direction = dy < 0 ? dirUp : dirDown;
    distance = std::abs(dy);
  } else {
    direction = dx < 0 ? dirLeft : dirRight;
    distance = std::abs(dx);
  }
  // One step per 5 pixels past the half width: with neutralWidth 28, a distance of 30 gives (30 -
  // 14) / 5 + 1 = 4, and the cap of 12 is reached at 69.
  speed = std::min(12, (distance - neutralWidth / 2) / 5 + 1);
  // A cursor that leaves the band sideways, past `screen`, can have a distance near 0 on the
  // chosen axis, which would give a speed below 1.
  if (speed < 1) speed = 1;
}

} // namespace lookandfeel_internal

namespace {

TCursor AutoScrollCursor(TcxDirection direction, bool h, bool v) {
  switch (direction) {
  case dirLeft: return crcxLeftScroll;
  case dirRight: return crcxRightScroll;
  case dirUp: return crcxUpScroll;
  case dirDown: return crcxDownScroll;
  default: return h && v ? crcxFullScroll : h ? crcxHorScroll : crcxVerScroll;
  }
}

} // namespace

void TcxControl::AutoScroll() {
  bool h = GetHScrollBarVisible();
  bool v = GetVScrollBarVisible();
  if ((!h && !v) || !HandleAllocated()) return;
  TPoint anchor = cxGetMousePos();
  TPoint last = anchor;
  bool moved = false;
  TcxDirection direction = dirNone;
  int speed = 1;
  unsigned ticks = 0;

  TBitmap bitmap;
  bitmap.LoadFromResourceName(nullptr, h && v ? "CX_FULLSCROLLBITMAP" : h ? "CX_HORSCROLLBITMAP" : "CX_VERSCROLLBITMAP");
  int w = bitmap.Width();
  int hgt = bitmap.Height();
  HWND anchorWindow = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, anchor.X - w / 2,
                                      anchor.Y - hgt / 2, w, hgt, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (anchorWindow) {
    // The window owns this region after the call, so it is not deleted here, unlike the frame
    // region below.
    SetWindowRgn(anchorWindow, CreateEllipticRgn(0, 0, w + 1, hgt + 1), FALSE);
    SetWindowPos(anchorWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    HDC dc = GetWindowDC(anchorWindow);
    BitBlt(dc, 0, 0, w, hgt, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
    HRGN frame = CreateEllipticRgn(0, 0, w + 1, hgt + 1);
    FrameRgn(dc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(frame);
    ReleaseDC(anchorWindow, dc);
  }
  Screen->SetCursor(AutoScrollCursor(direction, h, v));
  UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(Handle());
  TRect screen = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  TcxControl* self = this;
  AddFreeGuard(&self);
  MSG msg;
  // self is tested first because a dispatched message may free the control, and Handle() must not
  // be called after that.
  while (self && GetCapture() == Handle()) {
    int read = GetMessageW(&msg, nullptr, 0, 0);
    if (read == -1) break;
    if (read == 0) {
      // The quit message is posted again so that the outer message loop sees it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_PAINT && msg.hwnd == anchorWindow) {
      // The picture was drawn once, straight into the window; letting the static control paint
      // would wipe it.
      ValidateRect(anchorWindow, nullptr);
      continue;
    }
    bool isMouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    if (isMouse && msg.message != WM_MOUSEMOVE && msg.message != WM_MBUTTONUP) break;
    bool end = false;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
      end = true;
    } else if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      ++ticks;
      // At speed 12 each tick scrolls; at speed 1 each twelfth does, about 240 ms apart.
      if (ticks % static_cast<unsigned>(13 - speed) == 0) ScrollFromBar(direction);
      continue;
    } else if (msg.message == WM_MOUSEMOVE) {
      TPoint p = {msg.pt.x, msg.pt.y};
      if (p != last) {
        lookandfeel_internal::CalculateAutoScroll(anchor, p, w, h, v, screen, direction, speed, moved);
        Screen->SetCursor(AutoScrollCursor(direction, h, v));
        last = p;
      }
    } else if (msg.message == WM_MBUTTONUP) {
      // A release before the cursor has left the neutral area does not end the loop, so a plain
      // click keeps auto-scroll on.
      end = moved;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (end) break;
  }
  if (self) {
    RemoveFreeGuard(&self);
    if (GetCapture() == Handle()) ReleaseCapture();
  }
  KillTimer(nullptr, timer);
  if (anchorWindow) DestroyWindow(anchorWindow);
  Screen->SetCursor(crDefault);
}

}  // namespace tarnel::lookandfeel
