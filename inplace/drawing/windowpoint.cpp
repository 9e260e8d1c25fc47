// Window-relative points.
#include "inplace/drawing/windowpoint.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// A screen point (110, 60) over a window at (100, 50) becomes (10, 10); on failure it stays
// unchanged.
bool dxScreenToWindow(HWND window, TPoint& p) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  p.X -= r.left;
  p.Y -= r.top;
  return true;
}

}  // namespace tarnel::inplace
