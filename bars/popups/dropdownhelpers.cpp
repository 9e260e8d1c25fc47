// Drop-down window strips, grips and close buttons, drawn with the system's
// frame controls.
#include "bars/popups/dropdownhelpers.h"

#include <algorithm>

#include "platform/graphics/colors.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

void FrameWith(HDC dc, const TRect& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  RECT rc = ToRECT(r);
  FrameRect(dc, &rc, brush);
  DeleteObject(brush);
}

void FillWith(HDC dc, const TRect& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  RECT rc = ToRECT(r);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

// Negative amounts grow the rectangle. Nothing stops the sides from crossing when it is smaller
// than twice the amount.
TRect Deflated(const TRect& r, int dx, int dy) { return TRect{r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy}; }

// Corners are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right. Both tests compare
// the whole value, so they need a plain 0 to 3, without the masking dxCornerToHitTest does.
bool RightCorner(TdxCorner corner) { return corner == 1 || corner == 3; }
bool BottomCorner(TdxCorner corner) { return corner == 2 || corner == 3; }

// The shared part of both close buttons once the edge is chosen.
void DrawCloseButton(HDC dc, TRect& r, TdxCorner corner, bool edgeRaised, bool drawEdge, bool pushed) {
  // The button sits at the strip's end away from the grip: for a right-hand corner it starts at
  // r.Left. r comes in as the strip and goes out as the button's smaller rectangle.
  int w = GetSystemMetrics(SM_CXSIZE), h = w + 1;
  if (RightCorner(corner)) r.Right = r.Left + w;
  else r.Left = r.Right - w;
  // Centred in the strip, one pixel lower for a bottom strip. With a strip from 0 to 20 and w =
  // 18, h is 19 and Top is 0, or 1 at the bottom.
  r.Top = (r.Top + r.Bottom - h) / 2 + (BottomCorner(corner) ? 1 : 0);
  r.Bottom = r.Top + h;
  TRect button = Deflated(r, 1, 2);
  if (drawEdge) {
    RECT rc = ToRECT(button);
    DrawEdge(dc, &rc, edgeRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  } else {
    FrameWith(dc, button, clBtnFace);
  }
  button = Deflated(button, 1, 1);
  FrameWith(dc, button, clBtnFace);
  // Clip to the inside so that the system's caption button leaves no edge.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn needs an existing region to fill and returns 1 only if the context had a clip
  // region.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  TRect inner = Deflated(button, 1, 1);
  IntersectClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  TRect glyph = Deflated(button, -1, -1);
  if (GetSystemMetrics(SM_CXSIZE) != 22) {
    glyph.Top += 1;
    glyph.Bottom += 1;
  }
  RECT rc = ToRECT(glyph);
  DrawFrameControl(dc, &rc, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT | (pushed ? DFCS_PUSHED : 0));
  // The caller may already have cut the grip out of the clip region, so that region must come
  // back. Null, which removes clipping, is right only when there was none.
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  r = button;
}
} // namespace

int dxGetDropDownGripHeight() {
  return std::max(GetSystemMetrics(SM_CYHSCROLL) + 3, GetSystemMetrics(SM_CYSIZE) + 1);
}

// The first test picks right over left, the second bottom over top. An owner with Left 100 and
// Bottom 20 and a drop-down with Right 180 and Bottom 120 give index 3, corner 3; a drop-down
// ending above the owner's bottom gives index 2, corner 1.
TdxCorner dxGetDropDownCorner(const TRect& ownerRect, const TRect& dropDownRect) {
  static constexpr TdxCorner corners[] = {0, 2, 1, 3};
  int index = 2 * (ownerRect.Left < dropDownRect.Right ? 1 : 0) + (ownerRect.Bottom < dropDownRect.Bottom ? 1 : 0);
  return corners[index];
}

int dxCornerToHitTest(TdxCorner corner) {
  static constexpr int codes[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  // The mask and the remainder keep the index within the table for any value: 131 becomes 3,
  // HTBOTTOMRIGHT.
  return codes[(corner & 0x7F) % 4];
}

void dxDrawDropDownCloseButton(HDC dc, TRect& r, bool hot, TdxCorner corner, bool pressed) {
  DrawCloseButton(dc, r, corner, !pressed, hot, pressed);
}

void dxBarDrawDropDownCloseButton(HDC dc, TRect& r, bool hot, TdxCorner corner, bool flat, bool pressed) {
  // A flat button gets neither the hot edge nor the pushed look.
  DrawCloseButton(dc, r, corner, !pressed, hot && !flat, pressed && !flat);
}

void dxDrawCornerSizeGrip(HDC dc, TRect& r, TdxCorner corner) {
  int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  bool right = RightCorner(corner), bottom = BottomCorner(corner);
  TRect grip{right ? r.Right - w : r.Left, bottom ? r.Bottom - h : r.Top, 0, 0};
  grip.Right = grip.Left + w;
  grip.Bottom = grip.Top + h;
  // Set before the early return below, so the caller gets the grip's rectangle even when no glyph
  // fits.
  r = grip;
  // Two-pixel strips along the grip's outer edges.
  TRect vertical = right ? TRect{grip.Right - 2, grip.Top, grip.Right, grip.Bottom}
                         : TRect{grip.Left, grip.Top, grip.Left + 2, grip.Bottom};
  TRect horizontal = bottom ? TRect{grip.Left, grip.Bottom - 2, grip.Right, grip.Bottom}
                            : TRect{grip.Left, grip.Top, grip.Right, grip.Top + 2};
  FillWith(dc, vertical, clBtnFace);
  FillWith(dc, horizontal, clBtnFace);
  int gw = w - 2, gh = h - 2;
  if (gw <= 0 || gh <= 0) return;
  // The system draws its grip for the bottom-right corner: draw it apart
  // and copy it mirrored towards the chosen corner.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, gw, gh);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, gw, gh};
  DrawFrameControl(memory, &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  int x = right ? grip.Left : grip.Left + 2, y = bottom ? grip.Top : grip.Top + 2;
  // A negative width or height mirrors the copy, which then starts at the far pixel. For a left
  // corner with grip.Left 0 and w 17, x is 2 and gw 15, so the copy runs from 16 back to 2, beside
  // the two-pixel strip.
  StretchBlt(dc, right ? x : x + gw - 1, bottom ? y : y + gh - 1, right ? gw : -gw, bottom ? gh : -gh, memory, 0, 0,
             gw, gh, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void dxBarDrawDropDownNonClient(HWND window, bool hasSizingStrip, bool flat, TdxCorner corner, TRect& gripRect,
                                TRect& closeButtonRect, bool closeButtonHot, bool closeButtonPressed) {
  dxBarDrawDropDownNonClient(window, hasSizingStrip, flat, corner, gripRect, closeButtonRect, closeButtonHot,
                             closeButtonPressed, TdxDropDownStripStyle{});
}

// Drawing uses window coordinates, as GetWindowDC has its origin at the window's corner, but
// gripRect and closeButtonRect are returned in screen coordinates. Both stay empty without a
// sizing strip.
void dxBarDrawDropDownNonClient(HWND window, bool hasSizingStrip, bool flat, TdxCorner corner, TRect& gripRect,
                                TRect& closeButtonRect, bool closeButtonHot, bool closeButtonPressed,
                                const TdxDropDownStripStyle& style) {
  RECT windowRect, clientRect;
  GetWindowRect(window, &windowRect);
  GetClientRect(window, &clientRect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The left border's width, used for all four sides.
  int frame = origin.x - windowRect.left;
  TRect whole{0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  HDC dc = GetWindowDC(window);
  TColor frameColor = flat ? clBtnShadow : clWindowFrame;
  FrameWith(dc, whole, frameColor);
  gripRect = TRect{};
  closeButtonRect = TRect{};
  if (hasSizingStrip) {
    TRect inside = Deflated(whole, frame, frame);
    int height = style.Height > 0 ? style.Height : dxGetDropDownGripHeight();
    bool bottom = BottomCorner(corner);
    TRect strip = bottom ? TRect{inside.Left, inside.Bottom - height, inside.Right, inside.Bottom}
                         : TRect{inside.Left, inside.Top, inside.Right, inside.Top + height};
    // The dividing line lies on the strip's side towards the client area, and the strip then
    // shrinks by that pixel.
    TRect line = bottom ? TRect{strip.Left, strip.Top, strip.Right, strip.Top + 1}
                        : TRect{strip.Left, strip.Bottom - 1, strip.Right, strip.Bottom};
    FillWith(dc, line, frameColor);
    if (bottom) strip.Top += 1;
    else strip.Bottom -= 1;
    auto toScreen = [&](TRect r) {
      return TRect{r.Left + windowRect.left, r.Top + windowRect.top, r.Right + windowRect.left,
                   r.Bottom + windowRect.top};
    };
    TRect grip = strip;
    if (style.DrawGrip) style.DrawGrip(dc, grip, corner);
    else dxDrawCornerSizeGrip(dc, grip, corner);
    // Grip and close button are drawn first and cut out of the clip region, so the strip's fill at
    // the end leaves those rectangles alone.
    ExcludeClipRect(dc, grip.Left, grip.Top, grip.Right, grip.Bottom);
    // The grip's hit area is two pixels wider than its picture, but kept inside the strip: a grip
    // from 182 to 199 in a strip ending at 199 gives 180 to 199.
    TRect hitGrip{std::max(grip.Left - 2, strip.Left), std::max(grip.Top - 2, strip.Top),
                  std::min(grip.Right + 2, strip.Right), std::min(grip.Bottom + 2, strip.Bottom)};
    gripRect = toScreen(hitGrip);
    TRect close = strip;
    // A held button stays highlighted when the mouse leaves it, but looks pushed only while the
    // mouse is over it.
    if (style.DrawCloseButton)
      style.DrawCloseButton(dc, close, closeButtonHot || closeButtonPressed, corner, closeButtonHot && closeButtonPressed);
    else
      dxBarDrawDropDownCloseButton(dc, close, closeButtonHot || closeButtonPressed, corner, flat,
                                   closeButtonHot && closeButtonPressed);
    ExcludeClipRect(dc, close.Left, close.Top, close.Right, close.Bottom);
    closeButtonRect = toScreen(close);
    FillWith(dc, strip, clBtnFace);
    // This style is the window's style bits and hides the parameter of the same name.
    LONG style = GetWindowLongW(window, GWL_STYLE);
    if (bottom && (style & WS_HSCROLL) && (style & WS_VSCROLL)) {
      int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
      // With both scroll bars shown, the square where they meet is filled too. strip.Top has moved
      // past the dividing line, so one is taken off to end the square just above that line.
      FillWith(dc, TRect{inside.Right - w, strip.Top - 1 - h, inside.Right, strip.Top - 1}, clBtnFace);
    }
  }
  ReleaseDC(window, dc);
}

}  // namespace tarnel::bars
