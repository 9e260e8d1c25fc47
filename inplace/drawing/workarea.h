// Where popups may go: the work area of the monitor at a point, and a
// popup's position moved onto it.
#pragma once

#include "platform/graphics/geometry.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The work area (the screen without the task bar) of the monitor nearest
// to `p`; the primary work area where the system has no monitor calls.
TRect dxGetWorkArea(const TPoint& p);

// Moves a popup of width by height whose top-left corner is `p`, opened
// below an editor `editHeight` pixels high, onto the work area at `p`: a
// left edge left of the area moves to the area's left, a right edge beyond
// it moves the popup left; a popup that overflows the area's bottom goes
// above the editor when there is more room above than below.
void dxAdjustPopupPosition(TPoint& p, int width, int height, int editHeight);
// The same against a given work area.
void dxAdjustPopupPositionIn(const TRect& workArea, TPoint& p, int width, int height, int editHeight);

}  // namespace tarnel::inplace
