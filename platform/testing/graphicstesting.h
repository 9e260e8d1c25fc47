// What the graphics tests share: GDI object counts, memory bitmaps in a
// colour, the box of pixels that differ from a background, and saving a
// bitmap to look at (set TARNEL_GRAPHICS_OUT to a folder).
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

// The process's live GDI objects.
int GdiObjectCount();

std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor fill, TPixelFormat format = pf32bit);

// The smallest rectangle holding every pixel whose colour is not
// `background`; empty when there is none.
TRect InkBounds(TBitmap& bitmap, TColor background);
// How many pixels have exactly `color`.
int CountPixels(TBitmap& bitmap, TColor color);
// How many pixels of `area` lie outside `kept` and are not `background`:
// what a control drew past the box it claims.
int InkOutside(TBitmap& bitmap, const TRect& area, const TRect& kept, TColor background);

// Writes <TARNEL_GRAPHICS_OUT>/<name>.bmp when that variable is set.
void SaveForLooking(TBitmap& bitmap, const std::string& name);
