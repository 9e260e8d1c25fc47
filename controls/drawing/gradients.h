// Two-colour gradients in ten directions, and covering an area with
// copies of a picture.
#pragma once

#include "controls/drawing/colorshading.h"
#include "platform/graphics/gdihandles.h"

class TCanvas;
class TGraphic;

namespace tarnel::controls {

// SmoothFactor 1..8 is the least width of a band of one colour.
void DrawGradient(TCanvas* canvas, const TRect& rect, TGradientDirection direction, TColor startColor,
                  TColor stopColor, int smoothFactor);
// Covers `rect` with copies of the graphic, row by row from the top left.
void TileBitmap(TCanvas* canvas, TGraphic* graphic, const TRect& rect);
// Doubles a filled block at (x, y) until it covers totalWidth x totalHeight.
void ReplicateBlock(HDC dc, int x, int y, int totalWidth, int totalHeight, int filledWidth, int filledHeight,
                    unsigned long rasterOp);

}  // namespace tarnel::controls
