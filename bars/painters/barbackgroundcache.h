// Background pictures kept between paints by the windows that show them
// (dock sites, bar windows): a look whose background is a picture of the
// whole window (a gradient, a theme part) draws it once at the window's
// size and copies from it afterwards.
#pragma once

#include <functional>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

class TBitmap;
class TCanvas;

namespace tarnel::bars {

// Paints `r` of `canvas` through `cache`: a cache that is empty, or not of
// r's size (its window changed size without saying so), is first sized to
// `r`, filled with `ground` (what a part that leaves pixels alone shows)
// and drawn on by `draw` (given the cache's canvas and its whole area);
// then the picture is copied to `r`, within the canvas's clipping. Without
// a cache, or for an empty `r`, `draw` paints `r` of the canvas itself.
// The owner empties the cache (TBitmap::Assign(nullptr)) whenever what the
// picture shows may change.
void dxBarDrawThroughCache(TBitmap* cache, TCanvas* canvas, const TRect& r, TColor ground,
                           const std::function<void(TCanvas*, const TRect&)>& draw);

}  // namespace tarnel::bars
