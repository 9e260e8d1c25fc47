// Many separate polylines drawn with a canvas's pen in one GDI call, for
// painters that collect lines (a table's grid lines) and draw them at once.
#pragma once

#include <vector>

#include "platform/graphics/geometry.h"

class TCanvas;

// `counts` splits `points` into polylines of that many points each (at
// least 2). Each line leaves out its end point, as LineTo does. The
// canvas's pen draws in copy mode; the canvas's own state is left as it
// was. Raises EInvalidOperation when the counts do not match the points.
void PolyPolyline(TCanvas* canvas, const std::vector<TPoint>& points, const std::vector<int>& counts);
