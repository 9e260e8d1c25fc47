// Check box glyph sizes and cells.
#include "inplace/drawing/checkglyph.h"

#include "inplace/drawing/bitmapdrawing.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Keeps one shared check box size, 13 by 13 until the loader measures the system bitmap, and cuts
// single cells out of glyph strips to draw them over a brush.
TSize& CheckSize() {
  static TSize size{13, 13};
  return size;
}
} // namespace

TSize dxDefaultCheckSize() { return CheckSize(); }

void dxLoadCheckBoxSize() {
  HBITMAP boxes = LoadBitmapW(nullptr, MAKEINTRESOURCEW(32759 /* OBM_CHECKBOXES */));
  if (!boxes) return;
  BITMAP info{};
  // The bitmap is read as 4 columns by 3 rows: 52 by 39 pixels give 13 by 13.
  if (GetObjectW(boxes, sizeof(info), &info)) CheckSize() = TSize{info.bmWidth / 4, info.bmHeight / 3};
  DeleteObject(boxes);
}

bool dxCalcCheckGlyphSize(TBitmap* glyph, int glyphCount, int& width, int& height) {
  // The default goes in first, so a false return still leaves both results set.
  width = CheckSize().cx;
  height = CheckSize().cy;
  if (glyphCount <= 0 || !glyph || glyph->Empty()) return false;
  width = glyph->Width() / glyphCount;
  height = glyph->Height();
  return true;
}

void dxDrawCheckGlyph(HDC dc, HBRUSH brush, const TRect& r, int cell, TBitmap* glyph) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap picture;
  picture.SetSize(w, h);
  // Cells lie side by side: with w = 13, cell 2 starts at x = 26.
  BitBlt(picture.Canvas()->Handle(), 0, 0, w, h, glyph->Canvas()->Handle(), cell * w, 0, SRCCOPY);
  picture.SetTransparentColor(glyph->TransparentColor());
  dxFillBitmapMask(dc, brush, r, &picture);
}

}  // namespace tarnel::inplace
