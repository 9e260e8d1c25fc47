// Shared layout facts and routines of the editors.
#include "editors/painting/editorparts.h"

#include <algorithm>
#include <memory>

#include "editors/painting/editpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Supplies small layout values and draws the size grip in whichever corner is asked for. The check
// box size lives in one function-local static that starts at 13 by 13; cxReadSystemCheckBoxSize
// overwrites it and cxGetSystemCheckBoxSize returns a copy, so the reading step has to run first
// for the system's size to be seen. The grip is either drawn line by line or prepared in a bitmap
// and mirrored onto the canvas.
TSize& SystemCheckBoxSize() {
  static TSize size{13, 13};
  return size;
}

constexpr int cxSystemCheckBoxesBitmap = 32759;  // the system's check box images
constexpr int cxScrollBarSizeBoxPart = 10;  // "ScrollBar": the size box
constexpr int cxSizeBoxRightAlign = 1;

} // namespace

TRect cxGetTextEditTextMargins(TAlignment alignment, bool isInplace) {
  int bottom = isInplace ? 1 : 3;
  return {1, 1, alignment == taRightJustify ? 2 : 1, bottom};
}

TRect cxGetMemoTextMargins(TAlignment alignment) {
  if (alignment == taRightJustify) return {0, 1, 2, 1};
  return {1, 1, 1, 1};
}

// "A&&B &File" gives "A&B File": the loop steps over the "&" and copies the next character without
// testing it, so the second "&" of a pair cannot start another pair.
std::string cxRemoveAccelChars(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      result += '_';
      break;
    }
    result += text[++i];  // the character after "&", "&" included
  }
  return result;
}

void cxDrawSizeGrip(TcxCanvas* canvas, const TRect& r, TcxEditCorner corner, bool transparent, bool native) {
  if (IsRectEmpty(r)) return;
  if (!transparent) cxFillColor(canvas, r, clBtnFace);
  HTHEME theme = native ? dxOpenTheme(tckScrollBar) : nullptr;
  // The scroll bar metrics are the fallback size, kept when there is no theme or the theme cannot
  // tell its part size.
  TSize grip{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  if (theme) {
    TSize part;
    if (GetThemePartSize(theme, canvas->GetHandle(), cxScrollBarSizeBoxPart, cxSizeBoxRightAlign, nullptr, 1, part) == 0)
      grip = {part.cx + 2, part.cy + 2};
  }
  bool right = corner == ecoTopRight || corner == ecoBottomRight;
  bool bottom = corner == ecoBottomLeft || corner == ecoBottomRight;
  if (!theme && transparent) {
    // Three groups of diagonal lines stepping toward the corner: a gap of
    // c lines, 2c lines of shadow, c lines of highlight.
    int c = std::max(1, (grip.cy - 2) / 12);
    // The smaller side bounds the diagonals, so they stay inside r even when it is not square.
    int size = std::min(r.Width(), r.Height());
    int step = 0;
    for (int group = 0; group < 3; ++group) {
      step += c;
      // With c = 1 a group takes 4 steps: one left blank, two of shadow, one of highlight. The
      // step < size test cuts the pattern short in a small rectangle.
      for (int k = 0; k < 3 * c && step < size; ++k, ++step) {
        TColor color = k < 2 * c ? clBtnShadow : clBtnHighlight;
        int d = size - 1 - step;  // distance of the line from the corner
        // Draws one diagonal pixel by pixel. For d = 2 the offsets from the corner are (0,2),
        // (1,1) and (2,0); right and bottom choose the direction in which they count.
        for (int t = 0; t <= d; ++t) {
          int x = right ? r.Right - 1 - t : r.Left + t;
          int y = bottom ? r.Bottom - 1 - (d - t) : r.Top + (d - t);
          cxFillColor(canvas, {x, y, x + 1, y + 1}, color);
        }
      }
    }
    return;
  }
  // Drawn for the bottom-right corner, then copied mirrored into place.
  TBitmap bitmap;
  bitmap.SetSize(grip.cx, grip.cy);
  HDC mem = bitmap.Canvas()->Handle();
  RECT all{0, 0, grip.cx, grip.cy};
  if (transparent) {
    int gx = right ? r.Right - grip.cx : r.Left, gy = bottom ? r.Bottom - grip.cy : r.Top;
    BitBlt(mem, 0, 0, grip.cx, grip.cy, canvas->GetHandle(), gx, gy, SRCCOPY);
  } else {
    FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
  }
  if (theme)
    DrawThemeBackground(theme, mem, cxScrollBarSizeBoxPart, cxSizeBoxRightAlign, {0, 0, grip.cx, grip.cy});
  else
    DrawFrameControl(mem, &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  int x = right ? r.Right - grip.cx : r.Left, y = bottom ? r.Bottom - grip.cy : r.Top;
  // A negative extent makes StretchBlt mirror that axis, so the copy then starts at the far pixel.
  // For a left corner at x = 0 with a width of 17 it starts at 16 and runs back to 0.
  int w = right ? grip.cx : -grip.cx, h = bottom ? grip.cy : -grip.cy;
  StretchBlt(canvas->GetHandle(), right ? x : x + grip.cx - 1, bottom ? y : y + grip.cy - 1, w, h, mem, 0, 0, grip.cx,
             grip.cy, SRCCOPY);
}

TSize cxGetSystemCheckBoxSize() { return SystemCheckBoxSize(); }

void cxReadSystemCheckBoxSize() {
  HBITMAP checks = LoadBitmapW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(cxSystemCheckBoxesBitmap)));
  // On failure the size already held stays in force.
  if (!checks) return;
  BITMAP info{};
  // The bitmap is a grid of 4 columns and 3 rows, so 52 by 39 pixels yields a 13 by 13 image.
  if (GetObjectW(checks, sizeof(info), &info)) SystemCheckBoxSize() = {info.bmWidth / 4, info.bmHeight / 3};
  DeleteObject(checks);
}

}  // namespace tarnel::editors
