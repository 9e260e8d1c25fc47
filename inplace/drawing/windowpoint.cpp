// Window-relative points.
#include "inplace/drawing/windowpoint.h"

bool dxScreenToWindow(HWND window, TPoint& p) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  p.X -= r.left;
  p.Y -= r.top;
  return true;
}
