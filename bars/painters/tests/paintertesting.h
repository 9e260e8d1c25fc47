// What the painter tests share: the item-control painters of each look, the
// colour their bitmaps start as, and a pixel reader.
#pragma once

#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"

using TPainter = const tarnel::bars::TdxBarItemControlPainterMeta*;

inline TPainter Standard() { return &tarnel::bars::TdxBarItemControlStandardPainter::StaticClass(); }
inline TPainter Enhanced() { return &tarnel::bars::TdxBarItemControlEnhancedPainter::StaticClass(); }
inline const tarnel::bars::TdxBarItemControlFlatPainterMeta* Flat() {
  return &tarnel::bars::TdxBarItemControlFlatPainter::StaticClass();
}
inline const tarnel::bars::TdxBarItemControlOffice11PainterMeta* Office11() {
  return &tarnel::bars::TdxBarItemControlOffice11Painter::StaticClass();
}
inline const tarnel::bars::TdxBarItemControlXPPainterMeta* XP() {
  return &tarnel::bars::TdxBarItemControlXPPainter::StaticClass();
}

// A background no painter uses (the highlight colour is often white).
inline constexpr TColor Ground = RGBToColor(10, 200, 30);

inline TColor At(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }
