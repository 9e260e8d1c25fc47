// Arrow glyphs and rotated fonts of the window-control family.
#pragma once

#include "controls/drawing/colorshading.h"
#include "platform/graphics/gdihandles.h"

class TCanvas;
class TFont;

namespace tarnel::controls {

// Kind 0: the classic black triangle; 1: the themed chevron.
void DrawDropArrow(TCanvas* canvas, const TRect& rect, int kind, bool enabled, bool pressed);
// Direction 0 up, 1 down, 2 left, 3 right.
void DrawDirectionArrow(TCanvas* canvas, const TRect& rect, int kind, bool enabled, bool pressed, int direction);
// The fill colour of themed arrows, probed from the themed drop-down button.
TColor ThemedGlyphColor();

// A logical font like `font`, turned by `angle` degrees (the caller deletes it).
HFONT CreateAngledFont(TFont* font, int angle);
bool IsTrueTypeFont(TFont* font);
// The font's text-metric height + 2, on the screen device context.
int FontLineHeight(TFont* font);

}  // namespace tarnel::controls
