// GDI routines the in-place editors and the tree list share for bitmaps,
// glyphs and fills: growing a scratch bitmap, the 50 % dither, glyphs drawn
// over a brush, image-list images and drop shadows.
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

class TBitmap;
class TCustomImageList;

namespace tarnel::inplace {

// The 8 by 8 checkerboard pattern brush: black where a pixel's column and
// row have the same parity, white elsewhere. Made by the library's start-up
// step and deleted by its shut-down; nullptr outside them.
HBRUSH dxCheckerboardBrush();
void dxCreateCheckerboardBrush();
void dxDeleteCheckerboardBrush();

// Grows the bitmap to at least width by height; never shrinks it.
void dxEnsureBitmapSize(TBitmap* bitmap, int width, int height);

// Paints every other pixel of `r` (those of the checkerboard's black
// squares, counted from the device context's origin) in `color`; the other
// half keeps its pixels. Needs the checkerboard brush.
void dxDitherRect(HDC dc, const TRect& r, TColor color);

// Copies the bitmap onto `dc` at r's top-left (r's width and height), with
// the pixels of the bitmap's transparent colour replaced by `brush`.
void dxFillBitmapMask(HDC dc, HBRUSH brush, const TRect& r, TBitmap* bitmap);
// Fills `area` with `brush` and puts the bitmap at `r` (in dc's
// coordinates, inside `area`), its transparent pixels showing the brush.
// Nothing outside `area` is touched.
void dxFillBitmapMaskAt(HDC dc, HBRUSH brush, const TRect& area, TBitmap* bitmap, const TRect& r);

// CLR_NONE for clNone, CLR_DEFAULT for clDefault, else the RGB value.
COLORREF dxColorToImageListColor(TColor color);
// Draws one image of the list in the list's drawing style and image type;
// nothing while the list has no handle.
void dxDrawImage(HDC dc, int x, int y, TCustomImageList* imageList, int index);

// Fills the last `shadowSize` rows (full width) and the last `shadowSize`
// columns (full height) of `shadowRect` with `brush`.
void dxDrawShadow(HDC dc, const TRect& shadowRect, int shadowSize, HBRUSH brush);

}  // namespace tarnel::inplace
