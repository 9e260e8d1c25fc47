// Gradients, tiling and block replication.
#include "controls/drawing/gradients.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/win32.h"

namespace tarnel::controls {

namespace {
// The colours of n steps from `from` toward `to` in 16.16 fixed point,
// grouped into bands of at least `smooth` steps: a band keeps the colour
// it started with.
std::vector<TColor> BandedRamp(TColor from, TColor to, int n, int smooth) {
  std::vector<TColor> out(static_cast<size_t>(std::max(n, 0)));
  if (n <= 0) return out;
  int32_t ch[3] = {GetRValue(from) << 16, GetGValue(from) << 16, GetBValue(from) << 16};
  // The first entry is exactly `from`, and the last stays one increment short of `to`: black to
  // white in 20 steps ends at 242. The division truncates toward zero, so the channels never pass
  // `to` and always fit a byte.
  int32_t inc[3] = {((GetRValue(to) << 16) - ch[0]) / n, ((GetGValue(to) << 16) - ch[1]) / n,
                    ((GetBValue(to) << 16) - ch[2]) / n};
  auto colour = [&] { return RGBToColor(static_cast<uint8_t>(ch[0] >> 16), static_cast<uint8_t>(ch[1] >> 16),
                                        static_cast<uint8_t>(ch[2] >> 16)); };
  int i = 0;
  TColor current = colour();
  while (i < n) {
    TColor band = current;
    int count = 0;
    TColor stepped = band;
    do {
      out[static_cast<size_t>(i++)] = band;
      ++count;
      for (int k = 0; k < 3; ++k) ch[k] += inc[k];
      stepped = colour();
    } while (i < n && (stepped == band || count < smooth));
    current = stepped;
  }
  return out;
}

// A row of the 32-bit bitmap, asked for once a row: each ask flushes the
// device's pending drawing and reads the bitmap's layout again, which costs
// far more than the row's pixels.
uint32_t* Row(TBitmap& bmp, int y) { return static_cast<uint32_t*>(bmp.ScanLine(y)); }

// TColor keeps red in the low byte, while a 32-bit bitmap pixel keeps blue there, so the two are
// swapped.
uint32_t Pixel(TColor c) {
  return static_cast<uint32_t>(GetBValue(c)) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         (static_cast<uint32_t>(GetRValue(c)) << 16);
}

// Colour changing along one axis: index of the ramp for position p of length.
void FillStrip(TBitmap& bmp, bool vertical, bool centre, TColor start, TColor stop, int smooth) {
  int w = bmp.Width(), h = bmp.Height();
  // Here `vertical` means vertical stripes: the colour changes from left to right along the width.
  int length = vertical ? w : h;
  std::vector<TColor> along(static_cast<size_t>(length));
  if (!centre) {
    // The ramp is built from stop and read backwards. The last pixel is therefore exactly stop,
    // and a band cut short by the end of the ramp falls on the start side.
    std::vector<TColor> ramp = BandedRamp(stop, start, length, smooth);
    for (int p = 0; p < length; ++p) along[static_cast<size_t>(p)] = ramp[static_cast<size_t>(length - 1 - p)];
  } else {
    // The middle pixel belongs to the first half. With a length of 40, the first ramp has 21 steps
    // for pixels 0 to 20, and the second has 19 for pixels 21 to 39.
    int mid = length / 2;
    std::vector<TColor> first = BandedRamp(stop, start, mid + 1, smooth);
    for (int p = 0; p <= mid && p < length; ++p) along[static_cast<size_t>(p)] = first[static_cast<size_t>(mid - p)];
    // Built from start this time, so the last pixel is exactly start and the colours approach stop
    // toward the middle. For a length of 1 this ramp is empty and the loop below does not run.
    std::vector<TColor> second = BandedRamp(start, stop, length - mid - 1, smooth);
    for (int p = mid + 1; p < length; ++p) along[static_cast<size_t>(p)] = second[static_cast<size_t>(length - 1 - p)];
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* line = Row(bmp, y);
    for (int x = 0; x < w; ++x) line[x] = Pixel(along[static_cast<size_t>(vertical ? x : y)]);
  }
}

// The top-left quarter in L-shaped rings from the centre (stop) to the
// corner (start), mirrored into the other three quarters.
void FillBox(TBitmap& bmp, int xInset, int yInset, TColor start, TColor stop, int smooth) {
  int w = bmp.Width(), h = bmp.Height();
  int hw = (w - 1) >> 1, hh = (h - 1) >> 1;
  // From (x0, y0) inward the area is plain stop colour; larger insets enlarge that plateau. With a
  // width of 40 and an inset of 10, x0 is 9 and the plateau spans columns 9 to 30.
  int x0 = std::max(hw - xInset, 0), y0 = std::max(hh - yInset, 0);
  int n = std::max(x0, y0) + 1;
  std::vector<TColor> ramp = BandedRamp(stop, start, n, smooth);
  for (int y = 0; y < h; ++y) {
    uint32_t* line = Row(bmp, y);
    for (int x = 0; x < w; ++x) {
      // Mirrors the right and lower halves onto the top-left quarter.
      int qx = x <= hw ? x : std::max(0, w - 1 - x);
      int qy = y <= hh ? y : std::max(0, h - 1 - y);
      // Scales the distance from the plateau to the ramp, rounding up so that the first pixel
      // outside already leaves the stop colour. The outermost pixel yields n, which the clamp
      // below brings back to n - 1. An extent of 0 has no distance to scale and would divide by
      // zero.
      int sx = x0 > 0 ? ((x0 - std::min(qx, x0)) * n + x0 - 1) / x0 : 0;
      int sy = y0 > 0 ? ((y0 - std::min(qy, y0)) * n + y0 - 1) / y0 : 0;
      // Taking the larger of the two distances is what makes the rings rectangular.
      int s = std::min(std::max(sx, sy), n - 1);
      line[x] = Pixel(ramp[static_cast<size_t>(s)]);
    }
  }
}

void FillDiagonal(TBitmap& bmp, bool up, TColor start, TColor stop, int smooth) {
  int w = bmp.Width(), h = bmp.Height();
  // About one ramp step per pixel of the diagonal: 40 x 40 gives d = 56 and n = 57.
  int d = static_cast<int>(std::sqrt(double(w) * w + double(h) * h));
  int n = d + 1;
  std::vector<TColor> ramp = BandedRamp(start, stop, n, smooth);
  for (int y = 0; y < h; ++y) {
    uint32_t* line = Row(bmp, y);
    for (int x = 0; x < w; ++x) {
      // Both coordinates become fractions from 0 to 1 and are averaged, so the ramp runs from
      // corner to corner whatever the proportions. A side of one pixel counts as 0, which avoids
      // dividing by zero.
      double fx = w > 1 ? double(x) / (w - 1) : 0.0;
      double fy = h > 1 ? double(up ? h - 1 - y : y) / (h - 1) : 0.0;
      int k = std::min(n - 1, static_cast<int>((fx + fy) / 2 * (n - 1) + 0.5));
      line[x] = Pixel(ramp[static_cast<size_t>(k)]);
    }
  }
}
} // namespace

void DrawGradient(TCanvas* canvas, const TRect& rect, TGradientDirection direction, TColor startColor,
                  TColor stopColor, int smoothFactor) {
  int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // System colours must be resolved first, because the ramps work on the red, green and blue
  // bytes.
  TColor start = ColorToRGB(startColor), stop = ColorToRGB(stopColor);
  int smooth = std::clamp(smoothFactor, 1, 8);
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(w, h);
  switch (direction) {
    case gdDiagonalUp:
    case gdDiagonalDown:
      FillDiagonal(bmp, direction == gdDiagonalUp, start, start == stop ? start : stop, smooth);
      break;
    // The horizontal directions change colour from top to bottom, the vertical ones from left to
    // right.
    case gdHorizontalEnd: FillStrip(bmp, false, false, start, stop, smooth); break;
    case gdHorizontalCenter: FillStrip(bmp, false, true, start, stop, smooth); break;
    case gdVerticalEnd: FillStrip(bmp, true, false, start, stop, smooth); break;
    case gdVerticalCenter: FillStrip(bmp, true, true, start, stop, smooth); break;
    case gdHorizontalBox: FillBox(bmp, w >> 2, 0, start, stop, smooth); break;
    case gdVerticalBox: FillBox(bmp, 0, h >> 2, start, stop, smooth); break;
    case gdSquareBox: FillBox(bmp, 0, 0, start, stop, smooth); break;
    case gdBigSquareBox: FillBox(bmp, w >> 2, h >> 2, start, stop, smooth); break;
  }
  canvas->Draw(rect.Left, rect.Top, &bmp);
}

void TileBitmap(TCanvas* canvas, TGraphic* graphic, const TRect& rect) {
  // The loops advance by the graphic's width and height, so a graphic without a size must not
  // reach them.
  if (!graphic || graphic->Empty()) return;
  int gw = graphic->Width(), gh = graphic->Height();
  for (int y = rect.Top; y < rect.Bottom; y += gh)
    for (int x = rect.Left; x < rect.Right; x += gw) {
      int cw = std::min(gw, rect.Right - x), ch = std::min(gh, rect.Bottom - y);
      if (cw == gw && ch == gh) {
        canvas->Draw(x, y, graphic);
      } else {
        // A tile that would stick out is clipped to the remaining part: 10-pixel tiles over a
        // width of 25 leave 5 for the third. The clip is removed again so that it does not limit
        // the next tile.
        canvas->IntersectClipRect(TRect{x, y, x + cw, y + ch});
        canvas->Draw(x, y, graphic);
        canvas->SetClipRegion(nullptr);
      }
    }
}

void ReplicateBlock(HDC dc, int x, int y, int totalWidth, int totalHeight, int filledWidth, int filledHeight,
                    unsigned long rasterOp) {
  // An empty block would never grow, and the loop would not end.
  if (filledWidth <= 0 || filledHeight <= 0) return;
  while (filledHeight < totalHeight || filledWidth < totalWidth) {
    if (filledHeight < totalHeight) {
      // The source is never larger than the filled part, so source and target do not overlap, and
      // the last copy is cut to fit: a width of 8 grows to 16 and then 20.
      int copy = std::min(filledHeight, totalHeight - filledHeight);
      BitBlt(dc, x, y + filledHeight, filledWidth, copy, dc, x, y, rasterOp);
      filledHeight += copy;
    }
    // Uses the height as just enlarged, so the copy to the right takes the new rows along.
    if (filledWidth < totalWidth) {
      int copy = std::min(filledWidth, totalWidth - filledWidth);
      BitBlt(dc, x + filledWidth, y, copy, filledHeight, dc, x, y, rasterOp);
      filledWidth += copy;
    }
  }
}

}  // namespace tarnel::controls
