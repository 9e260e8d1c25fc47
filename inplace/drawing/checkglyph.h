// The check box picture of the check editor and the tree list's check
// columns: the system glyph's size and cells of a glyph strip.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

// The size of one system check box glyph, measured by dxLoadCheckBoxSize
// (the library's start-up step) as a quarter of the width and a third of
// the height of the system's check box bitmap; 13 by 13 before that.
TSize dxDefaultCheckSize();
void dxLoadCheckBoxSize();

// The cell size of a glyph strip: its width divided by `glyphCount` and
// its height; true when the glyph is used (a non-empty bitmap and a
// positive count). Otherwise the default check size and false.
bool dxCalcCheckGlyphSize(TBitmap* glyph, int glyphCount, int& width, int& height);

// Copies cell `cell` (of r's width) of the glyph onto `dc` at r, its
// transparent pixels showing `brush`.
void dxDrawCheckGlyph(HDC dc, HBRUSH brush, const TRect& r, int cell, TBitmap* glyph);

}  // namespace tarnel::inplace
