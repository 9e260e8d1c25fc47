// The bar glyph routine: the image is taken as 32-bit pixels with their
// transparency, changed by the effects, stretched and composed with the
// cell's background off screen, then copied once.
#include "bars/painters/barglyph.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
int& ScreenDepthOverride() {
  static int bits = 0;
  return bits;
}

// A 32-bit top-down pixel surface selected into a memory DC; everything is
// released by the destructor, also when a step raises.
class TPixels {
public:
  TPixels(int width, int height) : FWidth(width), FHeight(height) {
    HDC screen = GetDC(nullptr);
    FDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<uint32_t*>(bits);
    if (FBitmap) FOld = SelectObject(FDC, FBitmap);
  }
  ~TPixels() {
    if (FOld) SelectObject(FDC, FOld);
    if (FBitmap) DeleteObject(FBitmap);
    if (FDC) DeleteDC(FDC);
  }
  TPixels(const TPixels&) = delete;
  TPixels& operator=(const TPixels&) = delete;
  bool Valid() const { return FBits != nullptr; }
  HDC DC() const { return FDC; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Bytes blue, green, red, unused.
  uint32_t& At(int x, int y) { return FBits[static_cast<size_t>(y) * FWidth + x]; }
  void Fill(TColor color) {
    GdiFlush();
    uint32_t rgb = ColorToRGB(color);
    uint32_t pixel = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    std::fill(FBits, FBits + static_cast<size_t>(FWidth) * FHeight, pixel);
  }
  // Lets a canvas draw on the surface for the duration of `draw`.
  template <class F>
  void Draw(F draw) {
    TCanvas canvas;
    canvas.SetHandle(FDC);
    draw(&canvas);
    canvas.SetHandle(nullptr);
    GdiFlush();
  }

private:
  int FWidth, FHeight;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

uint32_t PixelOf(TColor color) {
  uint32_t rgb = ColorToRGB(color);
  return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The image in its pixels and which of them show.
struct TImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  std::vector<bool> Opaque;
};

TImage ReadImage(TCustomImageList* images, int index, TBitmap* glyph) {
  TImage image;
  TSize size = dxBarGlyphImageSize(images, index, glyph);
  image.Width = size.cx;
  image.Height = size.cy;
  size_t count = static_cast<size_t>(size.cx) * size.cy;
  image.Pixels.resize(count);
  image.Opaque.resize(count);
  if (glyph && !glyph->Empty()) {
    TPixels copy(size.cx, size.cy);
    if (!copy.Valid()) return {};
    BitBlt(copy.DC(), 0, 0, size.cx, size.cy, glyph->Canvas()->Handle(), 0, 0, SRCCOPY);
    GdiFlush();
    // The colour of the bottom-left pixel is the bitmap's transparent one.
    uint32_t transparent = copy.At(0, size.cy - 1) & 0xFFFFFF;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        uint32_t p = copy.At(x, y) & 0xFFFFFF;
        image.Pixels[static_cast<size_t>(y) * size.cx + x] = p;
        image.Opaque[static_cast<size_t>(y) * size.cx + x] = p != transparent;
      }
    return image;
  }
  // A list image over two grounds: where the two differ the list's mask
  // lets the ground through. The list's own mask is more exact than the
  // colour of one pixel, which may belong to the image.
  TPixels onBlack(size.cx, size.cy), onWhite(size.cx, size.cy);
  if (!onBlack.Valid() || !onWhite.Valid()) return {};
  onBlack.Fill(RGBToColor(0, 0, 0));
  onWhite.Fill(RGBToColor(255, 255, 255));
  onBlack.Draw([&](TCanvas* c) { images->Draw(c, 0, 0, index, true); });
  onWhite.Draw([&](TCanvas* c) { images->Draw(c, 0, 0, index, true); });
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      uint32_t a = onBlack.At(x, y) & 0xFFFFFF, b = onWhite.At(x, y) & 0xFFFFFF;
      image.Pixels[static_cast<size_t>(y) * size.cx + x] = a;
      image.Opaque[static_cast<size_t>(y) * size.cx + x] = a == b;
    }
  return image;
}

uint8_t Byte(uint32_t p, int i) { return static_cast<uint8_t>(p >> (8 * i)); }
uint32_t Pack(int b0, int b1, int b2) {
  return static_cast<uint32_t>(b0) | static_cast<uint32_t>(b1) << 8 | static_cast<uint32_t>(b2) << 16;
}

void ApplyEffects(TImage& image, const TdxBarGlyphOptions& o) {
  uint32_t tint = PixelOf(o.TintColor == clNone ? clBtnFace : o.TintColor);
  bool fade = o.FadeAllowed && !o.Selected && !o.NoFade && !o.Grayed && dxBarScreenDepth() > 8;
  for (uint32_t& p : image.Pixels) {
    if (o.Tinted && !o.Enabled) {
      // The weights go to the bytes in their order: blue, green, red.
      int lum = (77 * Byte(p, 0) + 151 * Byte(p, 1) + 28 * Byte(p, 2)) >> 8;
      int g = (lum * 192 + 64 * 255) / 256;
      p = Pack((192 * Byte(tint, 0) + 64 * g) / 256, (192 * Byte(tint, 1) + 64 * g) / 256,
               (192 * Byte(tint, 2) + 64 * g) / 256);
    } else if (o.Grayed) {
      int mean = (Byte(p, 0) + Byte(p, 1) + Byte(p, 2)) / 3;
      p = Pack(mean, mean, mean);
    }
    if (fade) {
      auto up = [](int c) { return c + MulDiv(255 - c, 3, 10); };
      p = Pack(up(Byte(p, 0)), up(Byte(p, 1)), up(Byte(p, 2)));
    }
  }
}

// Puts the image's shown pixels, stretched to `size`, at `at` on the cell:
// each in its own colour, or all in `color` when one is given.
void Stamp(TPixels& cell, const TImage& image, TPoint at, TSize size, const std::vector<bool>& shown,
           const uint32_t* color) {
  if (size.cx <= 0 || size.cy <= 0) return;
  for (int y = 0; y < size.cy; ++y) {
    int ty = at.Y + y;
    if (ty < 0 || ty >= cell.Height()) continue;
    int sy = static_cast<int>(static_cast<int64_t>(y) * image.Height / size.cy);
    for (int x = 0; x < size.cx; ++x) {
      int tx = at.X + x;
      if (tx < 0 || tx >= cell.Width()) continue;
      size_t s = static_cast<size_t>(sy) * image.Width + static_cast<size_t>(x) * image.Width / size.cx;
      if (shown[s]) cell.At(tx, ty) = color ? *color : image.Pixels[s];
    }
  }
}
} // namespace

int dxBarScreenDepth() {
  if (ScreenDepthOverride() > 0) return ScreenDepthOverride();
  HDC dc = GetDC(nullptr);
  int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(nullptr, dc);
  return bits;
}

void dxBarSetScreenDepthForTesting(int bits) { ScreenDepthOverride() = bits; }

TSize dxBarGlyphImageSize(TCustomImageList* images, int index, TBitmap* glyph) {
  if (glyph && !glyph->Empty()) return {glyph->Width(), glyph->Height()};
  if (images && index >= 0 && index < images->Count()) return {images->Width(), images->Height()};
  return {0, 0};
}

void dxBarDrawGlyph(TCanvas* canvas, TColor background, const TRect& cell, const TdxBarGlyphOptions& o,
                    TCustomImageList* images, int index, TBitmap* glyph, const TRect& glyphRect) {
  TSize imageSize = dxBarGlyphImageSize(images, index, glyph);
  if (imageSize.cx <= 0 || imageSize.cy <= 0 || cell.Width() <= 0 || cell.Height() <= 0) return;
  TImage image = ReadImage(images, index, glyph);
  if (image.Pixels.empty()) return;
  TPixels off(cell.Width(), cell.Height());
  if (!off.Valid()) return;
  HDC dc = canvas->Handle();
  if (o.KeepBackground) {
    BitBlt(off.DC(), 0, 0, cell.Width(), cell.Height(), dc, cell.Left, cell.Top, SRCCOPY);
    GdiFlush();
  } else {
    off.Fill(background);
  }
  TPoint at{glyphRect.Left - cell.Left, glyphRect.Top - cell.Top};
  TSize size{glyphRect.Width(), glyphRect.Height()};
  if (o.Enabled || o.Tinted) {
    ApplyEffects(image, o);
    if (o.FadeAllowed && o.ShadowAllowed && o.Selected && !o.Down) {
      // Raised: the shadow where the glyph was, the glyph up and left.
      uint32_t shadow = PixelOf(clBtnShadow);
      Stamp(off, image, TPoint{at.X + 1, at.Y + 1}, size, image.Opaque, &shadow);
      at = TPoint{at.X - 1, at.Y - 1};
    }
    Stamp(off, image, at, size, image.Opaque, nullptr);
  } else {
    // Embossed: white pixels count as background, as do transparent ones.
    std::vector<bool> shape(image.Opaque.size());
    for (size_t i = 0; i < shape.size(); ++i) shape[i] = image.Opaque[i] && image.Pixels[i] != 0xFFFFFF;
    if (!o.FadeAllowed) {
      uint32_t light = PixelOf(clBtnHighlight);
      Stamp(off, image, TPoint{at.X + 1, at.Y + 1}, size, shape, &light);
    }
    uint32_t dark = PixelOf(clBtnShadow);
    Stamp(off, image, at, size, shape, &dark);
  }
  GdiFlush();
  BitBlt(dc, cell.Left, cell.Top, cell.Width(), cell.Height(), off.DC(), 0, 0, SRCCOPY);
}

}  // namespace tarnel::bars
