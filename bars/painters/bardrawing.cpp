// Bar drawing and window routines.
#include "bars/painters/bardrawing.h"

#include <algorithm>

#include "bars/manager/barmanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include <utility>
#include <vector>
#include "platform/rtl/strings.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Helps bars draw and query through plain GDI calls: text and item names, colours, arrows,
// gradients, tiled or solid backgrounds, clip regions and window lookups. dxBarDrawArrow picks a
// size and hands over to dxBarDrawArrowOfSize, and dxBarFillBackground hands over to
// dxBarTileBitmap when it has a bitmap. The one piece of shared state is the dither brush, which
// is null until dxBarCreateDitherBrush has run. A saved clip region must go back through
// dxBarRestoreClipRegion, which also frees it.
std::string dxBarStripAccelChars(const std::string& text) {
  std::string s = text;
  // The positions walked are those of the original text but its last; a
  // "&" deleted lets the next character move in, which is then skipped.
  size_t positions = text.empty() ? 0 : text.size() - 1;
  // The second bound is needed because `s` shrinks while `positions` stays. With "&&File" the
  // first "&" goes at i = 0, the second moves into its place and is passed over, and "&File"
  // remains.
  for (size_t i = 0; i < positions && i < s.size(); ++i)
    if (s[i] == '&') s.erase(i, 1);
  return s;
}

void dxBarCheckEditWidth(int& width) { width = std::max(width, 20); }

TdxBarItemVisible dxBarVisibleToItemVisible(bool visible) { return visible ? ivAlways : ivNever; }

std::string dxBarGetUniqueItemName(const TdxBarManager* manager, TClass itemClass) {
  std::string base = itemClass->ClassName().substr(1);
  // Counting restarts at 1 on each call, so gaps are filled: with numbers 1 and 3 taken the result
  // ends in 2. Nothing reserves the name, and without a manager the number is 1.
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (!manager || !manager->FindItemByName(name)) return name;
  }
}

TColor dxBarNearestColor(TColor color) {
  HDC dc = GetDC(nullptr);
  COLORREF nearest = GetNearestColor(dc, ColorToRGB(color));
  ReleaseDC(nullptr, dc);
  return nearest == CLR_INVALID ? ColorToRGB(color) : static_cast<TColor>(nearest);
}

void dxBarDrawArrow(HDC dc, const TRect& r, bool down, bool enabled, bool selected, bool flat) {
  int s = down ? r.Width() - 8 : r.Height() - 6;
  // An odd `s` becomes exactly the arrow's base of 2n - 1 pixels: a down arrow in a width of 17
  // has s = 9, n = 4 + 1 = 5 and a base of 9. An even `s` of 8 gives n = 3 and a base of 5.
  int n = std::max((s - 1) / 2 + (s % 2 != 0 ? 1 : 0), 3);
  dxBarDrawArrowOfSize(dc, r, down, enabled, selected, flat, n);
}

void dxBarDrawArrowOfSize(HDC dc, const TRect& r, bool down, bool enabled, bool selected, bool flat, int n) {
  int sysColor = enabled ? (selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : COLOR_BTNSHADOW;
  COLORREF color = GetSysColor(sysColor);
  int x0, y0;
  POINT points[3];
  if (down) {
    // The base is 2n - 1 pixels, so the tip falls on a whole pixel. For n = 3 in a 17 x 10
    // rectangle at the origin the points are (6, 3), (10, 3) and (8, 5).
    x0 = (r.Left + r.Right - (2 * n - 1)) / 2;
    y0 = (r.Top + r.Bottom - n) / 2;
    points[0] = {x0, y0};
    points[1] = {x0 + 2 * n - 2, y0};
  } else {
    x0 = (r.Left + r.Right - n) / 2;
    y0 = (r.Top + r.Bottom - (2 * n - 1)) / 2;
    points[0] = {x0, y0};
    points[1] = {x0, y0 + 2 * n - 2};
  }
  points[2] = {x0 + n - 1, y0 + n - 1};
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(sysColor));
  Polygon(dc, points, 3);
  // The old objects go back first, since a pen still selected into a device context cannot be
  // deleted. The brush belongs to the system and is not deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (enabled || flat) return;
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  oldPen = SelectObject(dc, light);
  auto line = [dc](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  if (down) {
    // LineTo leaves out its end pixel. The two highlight lines run up beside the right slope, one
    // and two pixels out from it, which gives the etched edge.
    line(x0 + n, y0 + n - 1, x0 + 2 * n - 1, y0);
    line(x0 + n, y0 + n, x0 + 2 * n, y0);
  } else {
    line(x0 + n - 1, y0 + n, x0, y0 + 2 * n - 1);
    line(x0 + n, y0 + n, x0, y0 + 2 * n);
  }
  SelectObject(dc, oldPen);
  DeleteObject(light);
}

void dxBarFrameHighlight(HDC dc, const TRect& r) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void dxBarFillGradient(TCanvas* canvas, const TRect& r, TColor start, TColor end) {
  int height = r.Height();
  if (height <= 0 || r.Width() <= 0) return;  // nothing to fill, and no band to divide into
  TColor a = ColorToRGB(start), b = ColorToRGB(end);
  auto channel = [](int from, int to, int n) { return static_cast<uint8_t>(from + MulDiv(n, to - from, 255)); };
  int top = r.Top;
  for (int n = 0; n < 256; ++n) {
    int bottom = r.Top + MulDiv(n + 1, height, 256);
    // Heights below 256 make some bands empty. At 64 rows band 0 ends at 0.25, rounded to 0, and
    // is skipped; band 1 ends at 0.5, rounded to 1, and paints the first row. `top` stays put on a
    // skip, so no row is left out, and band 255 ends exactly at the bottom.
    if (bottom <= top) continue;
    canvas->Brush()->SetColor(RGBToColor(channel(GetRValue(a), GetRValue(b), n), channel(GetGValue(a), GetGValue(b), n),
                                         channel(GetBValue(a), GetBValue(b), n)));
    canvas->FillRect(TRect{r.Left, top, r.Right, bottom});
    top = bottom;
  }
}

void dxBarTileBitmap(HDC dc, const TRect& r, const TRect& origin, TBitmap* bitmap) {
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
  if (origin.Width() <= 0 || origin.Height() <= 0) return;
  int w = bitmap->Width(), h = bitmap->Height();
  // Floor division keeps negative origins on the same grid.
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  HDC source = bitmap->Canvas()->Handle();
  int saved = SaveDC(dc);
  // Tiles at the edges usually stick out of `r`, so the clip cuts them; RestoreDC then brings the
  // caller's own clip back.
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  // Rows and columns are numbered on a grid starting at 0 in origin's coordinates, then shifted to
  // `r`. With tiles 20 wide and origin.Left = 50 the first column is 2, drawn at r.Left - 10. The
  // loops span `origin`, so it must be at least as large as `r` to cover it.
  for (int row = floorDiv(origin.Top, h); row <= floorDiv(origin.Bottom - 1, h); ++row)
    for (int col = floorDiv(origin.Left, w); col <= floorDiv(origin.Right - 1, w); ++col)
      BitBlt(dc, w * col + r.Left - origin.Left, h * row + r.Top - origin.Top, w, h, source, 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

namespace {
// A memory DC with a bitmap selected, released with it.
struct TMemoryDC {
  // Must stay declared before Old: members are initialised in this order, and Old's initialiser
  // selects into DC.
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  TMemoryDC(HDC compatible, HBITMAP bitmap)
      : DC(CreateCompatibleDC(compatible)), Bitmap(bitmap), Old(SelectObject(DC, bitmap)) {}
  ~TMemoryDC() {
    // The bitmap has to leave the DC before it can be deleted. The struct owns the bitmap it was
    // given.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
};
} // namespace

void dxBarDrawSizeGrip(HDC dc, const TRect& r) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  TMemoryDC copy(dc, CreateCompatibleBitmap(dc, w, h));
  BitBlt(copy.DC, 0, 0, w, h, dc, r.Left, r.Top, SRCCOPY);
  TMemoryDC grip(dc, CreateCompatibleBitmap(dc, w, h));
  RECT rc{0, 0, w, h};
  DrawFrameControl(grip.DC, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The mask: set bits where the grip shows button face.
  TMemoryDC mask(dc, CreateBitmap(w, h, 1, 1, nullptr));
  // A colour to monochrome copy sets the bits whose source pixel equals the source DC's background
  // colour. This must be set before the mask is taken, and the loop below changes it afterwards.
  SetBkColor(grip.DC, ColorToRGB(clBtnFace));
  BitBlt(mask.DC, 0, 0, w, h, grip.DC, 0, 0, SRCCOPY);
  // Monochrome to colour: set bits white, clear bits black.
  for (HDC target : {copy.DC, grip.DC}) {
    SetBkColor(target, RGB(255, 255, 255));
    SetTextColor(target, RGB(0, 0, 0));
  }
  // The dots' places turn white in the copy, the background white in the
  // grip, and the grip is and-ed onto the copy.
  BitBlt(copy.DC, 0, 0, w, h, mask.DC, 0, 0, MERGEPAINT);
  BitBlt(grip.DC, 0, 0, w, h, mask.DC, 0, 0, SRCPAINT);
  // Where a dot lies the copy is white, so the and leaves the grip's pixel; elsewhere the grip is
  // white and the copied background stays.
  BitBlt(copy.DC, 0, 0, w, h, grip.DC, 0, 0, SRCAND);
  BitBlt(dc, r.Left, r.Top, w, h, copy.DC, 0, 0, SRCCOPY);
}

BITMAPINFO dxBarTopDownBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height is how a DIB header marks its first row as the top one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void dxBarFillBackground(HDC dc, const TRect& r, const TRect& origin, TBitmap* bitmap, TColor color, HBRUSH brush) {
  if (bitmap && !bitmap->Empty()) {
    dxBarTileBitmap(dc, r, origin, bitmap);
    return;
  }
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (brush) {
    FillRect(dc, &rc, brush);
    return;
  }
  HBRUSH solid = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &rc, solid);
  DeleteObject(solid);
}

namespace {
HBRUSH ditherBrush = nullptr;
}

HBRUSH dxBarDitherBrush() { return ditherBrush; }

void dxBarCreateDitherBrush() {
  dxBarDeleteDitherBrush();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one compatible
  // with it would lose the colours.
  HBITMAP pattern = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, pattern);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, (x % 2) == (y % 2) ? face : light);
  // The pattern has to be free of the DC before the brush is made from it and it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ditherBrush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
}

void dxBarDeleteDitherBrush() {
  if (ditherBrush) DeleteObject(ditherBrush);
  // Cleared so that a repeated call does not delete the handle twice, and so that dxBarDitherBrush
  // returns null rather than a dead handle.
  ditherBrush = nullptr;
}

void dxBarSaveClipRegion(HDC dc, HRGN& region, bool& existed) {
  // GetClipRgn fills a region that exists already, hence the empty one. It returns 1 when the DC
  // has a clip region and 0 when it has none.
  region = CreateRectRgn(0, 0, 0, 0);
  existed = GetClipRgn(dc, region) == 1;
}

void dxBarRestoreClipRegion(HDC dc, HRGN region, bool existed) {
  // SelectClipRgn works on a copy, so the region can be deleted right after. A null region removes
  // clipping, which is the state of a DC that had none.
  SelectClipRgn(dc, existed ? region : nullptr);
  DeleteObject(region);
}

bool dxBarIsParentWindow(HWND window, HWND ancestor) {
  if (!window || !ancestor) return false;
  // GetParent returns the owner for an owned popup window, so the walk passes through owners as
  // well as parents.
  for (HWND w = GetParent(window); w; w = GetParent(w))
    if (w == ancestor) return true;
  return false;
}

TRect dxBarGetWorkArea(TPoint p) {
  HMONITOR monitor = MonitorFromPoint(POINT{p.X, p.Y}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is filled in first.
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info))
    return TRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  RECT work{};
  // The fallback is the work area of the primary monitor, wherever the point lies.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return TRect{work.left, work.top, work.right, work.bottom};
}

}  // namespace tarnel::bars
