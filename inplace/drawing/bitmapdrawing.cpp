// Bitmap fills, dithering, masked glyphs, image lists and shadows.
#include "inplace/drawing/bitmapdrawing.h"

#include <algorithm>
#include <commctrl.h>

#include "inplace/inplace_internal.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::TMemoryImage;
using inplace_detail::ToRECT;

namespace {
HBRUSH gCheckerboardBrush = nullptr;

// Restores a device context's text and background colours.
class TColorsKeeper {
public:
  TColorsKeeper(HDC dc, COLORREF text, COLORREF back)
      : FDC(dc), FText(SetTextColor(dc, text)), FBack(SetBkColor(dc, back)) {}
  ~TColorsKeeper() {
    SetTextColor(FDC, FText);
    SetBkColor(FDC, FBack);
  }
  TColorsKeeper(const TColorsKeeper&) = delete;
  TColorsKeeper& operator=(const TColorsKeeper&) = delete;

private:
  HDC FDC;
  COLORREF FText, FBack;
};

// Replaces the pixels of `image` (at x, y, of the bitmap's size) that have
// the bitmap's transparent colour by `brush`. The mask is white there; with
// a black text and white background colour a white source bit selects the
// pattern and a black one keeps the destination (raster operation DSPDxax).
void PaintTransparentPixels(HDC image, int x, int y, HBRUSH brush, TBitmap* bitmap) {
  int w = bitmap->Width(), h = bitmap->Height();
  TMemoryImage mask(image, w, h, true);
  {
    HDC source = CreateCompatibleDC(image);
    HGDIOBJ old = SelectObject(source, bitmap->Handle());
    SetBkColor(source, ColorToRGB(bitmap->TransparentColor()));
    BitBlt(mask.DC(), 0, 0, w, h, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  TColorsKeeper colors(image, RGB(0, 0, 0), RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(image, brush);
  BitBlt(image, x, y, w, h, mask.DC(), 0, 0, 0xE20746);
  SelectObject(image, oldBrush);
}

void CopyBitmap(HDC dest, int x, int y, TBitmap* bitmap) {
  HDC source = CreateCompatibleDC(dest);
  HGDIOBJ old = SelectObject(source, bitmap->Handle());
  BitBlt(dest, x, y, bitmap->Width(), bitmap->Height(), source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}
} // namespace

HBRUSH dxCheckerboardBrush() { return gCheckerboardBrush; }

void dxCreateCheckerboardBrush() {
  if (gCheckerboardBrush) return;
  // Rows of a monochrome bitmap are word-aligned, the leftmost pixel in the
  // high bit of the first byte; a set bit is white. Black where row and
  // column parity agree.
  BYTE bits[16] = {};
  for (int row = 0; row < 8; ++row) bits[row * 2] = (row % 2 == 0) ? 0x55 : 0xAA;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  gCheckerboardBrush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
}

void dxDeleteCheckerboardBrush() {
  if (gCheckerboardBrush) DeleteObject(gCheckerboardBrush);
  gCheckerboardBrush = nullptr;
}

void dxEnsureBitmapSize(TBitmap* bitmap, int width, int height) {
  if (bitmap->Width() < width) bitmap->SetWidth(width);
  if (bitmap->Height() < height) bitmap->SetHeight(height);
}

void dxDitherRect(HDC dc, const TRect& r, TColor color) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  TMemoryImage image(dc, w, h);
  // The memory image starts at r's top-left: its brush origin is moved so
  // that both fills pick the same squares whatever the parity of r.Left + r.Top.
  SetBrushOrgEx(image.DC(), ((-r.Left) % 8 + 8) % 8, ((-r.Top) % 8 + 8) % 8, nullptr);
  SetTextColor(image.DC(), RGB(0, 0, 0));
  SetBkColor(image.DC(), RGB(255, 255, 255));
  RECT whole{0, 0, w, h};
  FillRect(image.DC(), &whole, gCheckerboardBrush);
  BitBlt(image.DC(), 0, 0, w, h, dc, r.Left, r.Top, SRCAND);
  {
    TColorsKeeper colors(dc, ColorToRGB(color), RGB(0, 0, 0));
    RECT rc = ToRECT(r);
    FillRect(dc, &rc, gCheckerboardBrush);
  }
  BitBlt(dc, r.Left, r.Top, w, h, image.DC(), 0, 0, SRCPAINT);
}

void dxFillBitmapMask(HDC dc, HBRUSH brush, const TRect& r, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  TMemoryImage copy(dc, bitmap->Width(), bitmap->Height());
  CopyBitmap(copy.DC(), 0, 0, bitmap);
  PaintTransparentPixels(copy.DC(), 0, 0, brush, bitmap);
  BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), copy.DC(), 0, 0, SRCCOPY);
}

void dxFillBitmapMaskAt(HDC dc, HBRUSH brush, const TRect& area, TBitmap* bitmap, const TRect& r) {
  int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  TMemoryImage image(dc, w, h);
  RECT whole{0, 0, w, h};
  FillRect(image.DC(), &whole, brush);
  if (bitmap && !bitmap->Empty()) {
    int x = r.Left - area.Left, y = r.Top - area.Top;
    CopyBitmap(image.DC(), x, y, bitmap);
    PaintTransparentPixels(image.DC(), x, y, brush, bitmap);
  }
  BitBlt(dc, area.Left, area.Top, w, h, image.DC(), 0, 0, SRCCOPY);
}

COLORREF dxColorToImageListColor(TColor color) {
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(color);
}

void dxDrawImage(HDC dc, int x, int y, TCustomImageList* imageList, int index) {
  if (!imageList || !imageList->HandleAllocated()) return;
  static constexpr UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = kStyles[imageList->DrawingStyle()];
  if (imageList->ImageType() == itMask) style |= ILD_MASK;
  ImageList_DrawEx(imageList->Handle(), index, dc, x, y, 0, 0, dxColorToImageListColor(imageList->BkColor()),
                   dxColorToImageListColor(imageList->BlendColor()), style);
}

void dxDrawShadow(HDC dc, const TRect& shadowRect, int shadowSize, HBRUSH brush) {
  if (shadowSize <= 0) return;
  RECT bottom{shadowRect.Left, shadowRect.Bottom - shadowSize, shadowRect.Right, shadowRect.Bottom};
  RECT right{shadowRect.Right - shadowSize, shadowRect.Top, shadowRect.Right, shadowRect.Bottom};
  FillRect(dc, &bottom, brush);
  FillRect(dc, &right, brush);
}

}  // namespace tarnel::inplace
