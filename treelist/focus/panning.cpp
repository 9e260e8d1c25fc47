// Middle-button panning: the move an offset asks for, our own panning
// cursors and pictures, and the modal loop that scrolls the tree list
// while the mouse is away from the origin.
#include "treelist/focus/panning.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/controls/screen.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Pans the tree list steadily in the direction in which the mouse is away from a fixed origin.
// dxPanningMove turns the offset into a direction and a speed from 1 to 12, or into no move near
// the centre. One arrow test shapes both the cursors registered with Screen and the round picture
// shown over the origin. OpenPanningWindow runs its own message loop: mouse moves update the
// current move, timer ticks turn it into line scrolls, and Esc, a mouse button or the loss of the
// capture ends it.
TdxPanningMove dxPanningMove(int dx, int dy, bool horizontal, bool vertical, int size) {
  const int half = size / 2;
  const bool outsideX = horizontal && std::abs(dx) > half;
  const bool outsideY = vertical && std::abs(dy) > half;
  if (!outsideX && !outsideY) return {};
  // The longer offset wins and a tie goes to the vertical; where only one direction can scroll,
  // that one is taken.
  const bool vert = !horizontal || (vertical && std::abs(dy) >= std::abs(dx));
  const int distance = vert ? std::abs(dy) : std::abs(dx);
  if (distance <= half) return {};
  TdxPanningMove move;
  // With size 28 the dead zone is 14: a distance of 15 gives speed 1, 40 gives 26 / 5 + 1 = 6, and
  // from 69 on it stays at 12.
  move.Speed = std::min(12, (distance - half) / 5 + 1);
  if (vert) move.Direction = dy < 0 ? TdxPanningDirection::Up : TdxPanningDirection::Down;
  else move.Direction = dx < 0 ? TdxPanningDirection::Left : TdxPanningDirection::Right;
  return move;
}

namespace {
constexpr int kPictureSize = 28;
constexpr int kCursorSize = 32;

// Whether (x, y) of a square of `size` lies on an arrow head pointing to
// `direction` near that edge, or on the centre dot.
bool OnArrow(int x, int y, int size, TdxPanningDirection direction) {
  const int c = size / 2;
  const int tip = 3;
  const int depth = 5;
  int along = 0, across = 0;
  switch (direction) {
  case TdxPanningDirection::Up: along = y - tip; across = x - c; break;
  case TdxPanningDirection::Down: along = size - 1 - tip - y; across = x - c; break;
  case TdxPanningDirection::Left: along = x - tip; across = y - c; break;
  case TdxPanningDirection::Right: along = size - 1 - tip - x; across = y - c; break;
  case TdxPanningDirection::None: return std::abs(x - c) <= 1 && std::abs(y - c) <= 1;
  }
  // The head starts 3 pixels from the edge and widens by one pixel on each side per row: for Up,
  // row 3 has 1 pixel and row 7 has 9.
  return along >= 0 && along < depth && std::abs(across) <= along;
}

bool OnAnyArrow(int x, int y, int size, bool horizontal, bool vertical) {
  using D = TdxPanningDirection;
  if (OnArrow(x, y, size, D::None)) return true;
  if (vertical && (OnArrow(x, y, size, D::Up) || OnArrow(x, y, size, D::Down))) return true;
  return horizontal && (OnArrow(x, y, size, D::Left) || OnArrow(x, y, size, D::Right));
}

// A cursor of 32 x 32: the arrows of `shape` in black with a white rim.
HCURSOR MakePanningCursor(bool horizontal, bool vertical, TdxPanningDirection only) {
  uint8_t andMask[kCursorSize * kCursorSize / 8];
  uint8_t xorMask[kCursorSize * kCursorSize / 8];
  // AND 1 with XOR 0 leaves the screen as it is, so the cursor starts fully transparent; AND 0
  // gives black, or white with XOR 1.
  std::fill(std::begin(andMask), std::end(andMask), 0xFF);
  std::fill(std::begin(xorMask), std::end(xorMask), 0x00);
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kCursorSize || y >= kCursorSize) return false;
    if (only != TdxPanningDirection::None)
      return OnArrow(x, y, kCursorSize, only) || OnArrow(x, y, kCursorSize, TdxPanningDirection::None);
    return OnAnyArrow(x, y, kCursorSize, horizontal, vertical);
  };
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x) {
      const bool black = inside(x, y);
      bool rim = false;
      for (int d = 0; d < 4 && !black; ++d) rim = rim || inside(x + (d == 0) - (d == 1), y + (d == 2) - (d == 3));
      if (!black && !rim) continue;
      // A row of 32 bits fills 4 bytes without padding, and the leftmost pixel is the top bit:
      // (10, 1) is bit 42, so byte 5 and mask 0x20.
      const int bit = y * kCursorSize + x;
      andMask[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
      if (rim) xorMask[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
    }
  return CreateCursor(GetModuleHandleW(nullptr), kCursorSize / 2, kCursorSize / 2, kCursorSize, kCursorSize, andMask,
                      xorMask);
}

int IdleCursor(bool horizontal, bool vertical) {
  if (horizontal && vertical) return crDxTlFullScroll;
  return horizontal ? crDxTlHorScroll : crDxTlVerScroll;
}

int MovingCursor(TdxPanningDirection direction, bool horizontal, bool vertical) {
  switch (direction) {
  case TdxPanningDirection::Up: return crDxTlUpScroll;
  case TdxPanningDirection::Down: return crDxTlDownScroll;
  case TdxPanningDirection::Left: return crDxTlLeftScroll;
  case TdxPanningDirection::Right: return crDxTlRightScroll;
  case TdxPanningDirection::None: break;
  }
  return IdleCursor(horizontal, vertical);
}
} // namespace

// The caller owns the returned bitmap.
TBitmap* dxCreatePanningBitmap(bool horizontal, bool vertical) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(kPictureSize, kPictureSize);
  const int c = kPictureSize / 2;
  for (int y = 0; y < kPictureSize; ++y)
    for (int x = 0; x < kPictureSize; ++x) {
      const int r2 = (x - c) * (x - c) + (y - c) * (y - c);
      TColor color = r2 <= c * c ? clWhite : clBtnFace;
      if (OnAnyArrow(x, y, kPictureSize, horizontal, vertical)) color = clBlack;
      bitmap->Canvas()->SetPixels(x, y, color);
    }
  return bitmap.release();
}

void dxRegisterPanningCursors() {
  using D = TdxPanningDirection;
  if (!Screen) return;
  Screen->SetCursors(crDxTlFullScroll, MakePanningCursor(true, true, D::None));
  Screen->SetCursors(crDxTlHorScroll, MakePanningCursor(true, false, D::None));
  Screen->SetCursors(crDxTlVerScroll, MakePanningCursor(false, true, D::None));
  Screen->SetCursors(crDxTlUpScroll, MakePanningCursor(false, false, D::Up));
  Screen->SetCursors(crDxTlRightScroll, MakePanningCursor(false, false, D::Right));
  Screen->SetCursors(crDxTlDownScroll, MakePanningCursor(false, false, D::Down));
  Screen->SetCursors(crDxTlLeftScroll, MakePanningCursor(false, false, D::Left));
}

void dxUnregisterPanningCursors() {
  if (!Screen) return;
  // The loop counts on the ids being consecutive, with left the lowest and full the highest.
  for (int id = crDxTlLeftScroll; id <= crDxTlFullScroll; ++id) Screen->SetCursors(id, nullptr);
}

// --- The panning loop ---------------------------------------------------------------------------

void TCustomdxTreeList::OpenPanningWindow(const TPoint& origin) {
  // The origin is in screen coordinates: the popup is placed at it, and mouse positions are
  // converted before they are compared with it.
  if (!HandleAllocated() || FState != tsNormal) return;
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  const bool horizontal = (style & WS_HSCROLL) != 0;
  const bool vertical = (style & WS_VSCROLL) != 0;
  std::unique_ptr<TBitmap> picture(dxCreatePanningBitmap(horizontal, vertical));
  const int size = picture->Width();

  // A window of the system's static class over the origin, round, shown
  // without taking the activation.
  HWND pan = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP, origin.X - size / 2,
                             origin.Y - size / 2, size + 1, size + 1, Handle(), nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  if (pan) {
    // The window takes over this region, so the frame below needs one of its own, which is deleted
    // after use.
    SetWindowRgn(pan, CreateEllipticRgn(0, 0, size + 1, size + 1), FALSE);
    ShowWindow(pan, SW_SHOWNOACTIVATE);
    HDC dc = GetWindowDC(pan);
    BitBlt(dc, 0, 0, size, size, picture->Canvas()->Handle(), 0, 0, SRCCOPY);
    HRGN frame = CreateEllipticRgn(0, 0, size + 1, size + 1);
    FrameRgn(dc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(frame);
    ReleaseDC(pan, dc);
    ValidateRect(pan, nullptr);
  }
  ::SetCursor(Screen ? Screen->Cursors(IdleCursor(horizontal, vertical)) : nullptr);
  SetWindowTimer(Handle(), kPanningTimerId, 20);
  SetCapture(Handle());
  // Runs on each way out, exceptions included. The capture is released only while the tree list
  // still holds it, as another window may have taken it.
  TScopeExit finish([this, pan]() noexcept {
    if (GetCapture() == Handle()) ReleaseCapture();
    KillWindowTimer(Handle(), kPanningTimerId);
    if (pan) DestroyWindow(pan);
  });

  TdxPanningMove move;
  TPoint last = origin;
  bool leftCentre = false;
  int ticks = 0;
  // The 20 ms timer keeps GetMessageW returning, so a lost capture is noticed even when the mouse
  // rests.
  while (GetCapture() == Handle()) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // This loop has taken WM_QUIT from the queue, so it is posted again for the outer message
      // loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    const UINT m = msg.message;
    if (m == WM_KEYDOWN || m == WM_KEYUP) {
      if (m == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      continue;
    }
    if (m == WM_TIMER) {
      // Only ticks of this timer with a move under way are counted. Speed 12 scrolls on each of
      // them, speed 1 on every 12th, about 240 ms apart.
      if (msg.hwnd == Handle() && msg.wParam == kPanningTimerId && move.Speed > 0 && ++ticks % (13 - move.Speed) == 0) {
        switch (move.Direction) {
        case TdxPanningDirection::Up: SendMessageW(Handle(), WM_VSCROLL, SB_LINEUP, 0); break;
        case TdxPanningDirection::Down: SendMessageW(Handle(), WM_VSCROLL, SB_LINEDOWN, 0); break;
        case TdxPanningDirection::Left: SendMessageW(Handle(), WM_HSCROLL, SB_LINELEFT, 0); break;
        case TdxPanningDirection::Right: SendMessageW(Handle(), WM_HSCROLL, SB_LINERIGHT, 0); break;
        case TdxPanningDirection::None: break;
        }
      }
      continue;
    }
    if (m == WM_MOUSEMOVE) {
      // The casts keep the sign of positions left of or above the window, which arrive under the
      // capture: 0xFFFB is -5, not 65531.
      POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      ::ClientToScreen(msg.hwnd, &p);
      if (p.x == last.X && p.y == last.Y) continue;
      last = TPoint(p.x, p.y);
      move = dxPanningMove(p.x - origin.X, p.y - origin.Y, horizontal, vertical, size);
      if (move.Direction != TdxPanningDirection::None) leftCentre = true;
      ::SetCursor(Screen ? Screen->Cursors(MovingCursor(move.Direction, horizontal, vertical)) : nullptr);
      continue;
    }
    if (m == WM_MBUTTONUP) {
      // Once the mouse has left the centre, the release ends a hold and drag; a release before
      // that keeps the panning on after a plain click.
      if (leftCentre) break;
      continue;
    }
    if (m == WM_PAINT && pan && msg.hwnd == pan) {
      ValidateRect(pan, nullptr);
      continue;
    }
    // Other mouse messages, presses and the wheel among them, end the panning and are dropped, so
    // the press that ends it does not also act on what lies under the mouse.
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tarnel::treelist
