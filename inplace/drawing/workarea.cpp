// Work areas and popup placement.
#include "inplace/drawing/workarea.h"

#include "inplace/inplace_internal.h"
#include "platform/win32.h"

TRect dxGetWorkArea(const TPoint& p) {
  RECT r{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  HMONITOR monitor = MonitorFromPoint(POINT{p.X, p.Y}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info)) r = info.rcWork;
  return inplace_detail::FromRECT(r);
}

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
