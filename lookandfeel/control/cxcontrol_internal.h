// What the custom control's files and tests share beyond its header.
#pragma once

#include "lookandfeel/control/cxcontrol.h"

namespace tarnel::lookandfeel {

namespace lookandfeel_internal {

// Auto-scroll: the direction and speed (1 to 12) for the cursor at p with
// the anchor at `anchor`; inside the neutral square (a band across the
// screen for a missing bar) the direction is none and the speed 0. Leaving
// it sets `moved`.
void CalculateAutoScroll(const TPoint& anchor, const TPoint& p, int neutralWidth, bool hasHorizontal,
                         bool hasVertical, const TRect& screen, TcxDirection& direction, int& speed, bool& moved);

} // namespace lookandfeel_internal

}  // namespace tarnel::lookandfeel
