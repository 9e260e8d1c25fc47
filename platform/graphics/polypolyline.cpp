// One GDI call for many polylines.
#include "platform/graphics/polypolyline.h"

#include <windows.h>

#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"

void PolyPolyline(TCanvas* canvas, const std::vector<TPoint>& points, const std::vector<int>& counts) {
  size_t total = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] < 2)
      throw EInvalidOperation("PolyPolyline: polyline " + std::to_string(i) + " has " + std::to_string(counts[i]) +
                              " points, at least 2 are needed");
    total += static_cast<size_t>(counts[i]);
  }
  if (total != points.size())
    throw EInvalidOperation("PolyPolyline: the counts add up to " + std::to_string(total) + " points, " +
                            std::to_string(points.size()) + " are given");
  if (counts.empty()) return;
  // The counts were checked positive: Win32 reads them as they are.
  static_assert(sizeof(int) == sizeof(DWORD));
  HDC dc = canvas->Handle();
  // The canvas deselects its pen whenever the pen changes, so whatever is
  // selected now can be put back as it was.
  HGDIOBJ oldPen = SelectObject(dc, canvas->Pen()->Handle());
  int oldMode = SetROP2(dc, R2_COPYPEN);
  ::PolyPolyline(dc, reinterpret_cast<const POINT*>(points.data()),
                  reinterpret_cast<const DWORD*>(counts.data()), static_cast<DWORD>(counts.size()));
  SetROP2(dc, oldMode);
  SelectObject(dc, oldPen);
}
