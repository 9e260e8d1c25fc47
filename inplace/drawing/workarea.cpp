// Work areas and popup placement.
#include "inplace/drawing/workarea.h"

#include "bars/painters/bardrawing.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

TRect dxGetWorkArea(const TPoint& p) { return dxBarGetWorkArea(p); }

void dxAdjustPopupPosition(TPoint& p, int width, int height, int editHeight) {
  dxAdjustPopupPositionIn(dxGetWorkArea(p), p, width, height, editHeight);
}

void dxAdjustPopupPositionIn(const TRect& workArea, TPoint& p, int width, int height, int editHeight) {
  if (p.X < workArea.Left) p.X = workArea.Left;
  if (p.X + width > workArea.Right) p.X = workArea.Right - width;
  // Measured against the area's bottom edge, so that a monitor below the
  // primary one (a work area not starting at 0) places popups the same way.
  if (p.Y + height > workArea.Bottom && workArea.Bottom - p.Y - editHeight < p.Y - workArea.Top)
    p.Y = p.Y - height - editHeight;
}

}  // namespace tarnel::inplace
