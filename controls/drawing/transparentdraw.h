// Stretched drawing of bitmaps with one colour left out.
#pragma once

#include <cstdint>

#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TBitmap;

namespace tarnel::controls {

// The colour's RGB value marked palette-relative (0x02000000 added).
uint32_t PaletteRelativeColor(TColor color);

// Copies a source area stretched onto the destination, leaving out the
// source pixels of `maskColor` (an RGB value). `palette` may be null.
void TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY,
                           int srcWidth, int srcHeight, uint32_t maskColor, HPALETTE palette);

// Draws a bitmap part stretched, leaving out `transparentColor`: clNone
// draws it plainly, clDefault takes the bottom-left pixel's colour.
// Sizes below 1 take the whole bitmap.
void DrawBitmapTransparentStretched(TCanvas* canvas, TBitmap* bitmap, TColor transparentColor, int destX, int destY,
                                    int destWidth, int destHeight, int srcX, int srcY, int srcWidth, int srcHeight);
void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, int width, int height, const TRect& source,
                               TBitmap* bitmap, TColor transparentColor);

// Copies `sourceRect` of the bitmap to the canvas origin, leaving out the
// pixels of `transparentColor`.
void DrawTransparentPart(TCanvas* canvas, TBitmap* bitmap, const TRect& destRect, const TRect& sourceRect,
                         TColor transparentColor);

}  // namespace tarnel::controls
