// The visible area of a clip of one rectangle, read once for a run of cells
// that leave the clip as it is, so that each cell's visibility is answered
// without a device call.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

// While one lives, TcxGridVisibleArea::Contains answers for rectangles of
// its canvas inside the clip's bounds, when the clip is one rectangle;
// anything else goes to the device. Runs nest (the inner one answers).
class TcxGridVisibleArea {
public:
  explicit TcxGridVisibleArea(lookandfeel::TcxCanvas* canvas);
  ~TcxGridVisibleArea();
  TcxGridVisibleArea(const TcxGridVisibleArea&) = delete;
  TcxGridVisibleArea& operator=(const TcxGridVisibleArea&) = delete;
  // Whether r, on `canvas`, is visible for certain without asking.
  static bool Contains(const lookandfeel::TcxCanvas* canvas, const TRect& r);

private:
  const lookandfeel::TcxCanvas* FCanvas;
  TRect FArea;
  bool FSimple = false;
  TcxGridVisibleArea* FOuter;
};

}  // namespace tarnel::grid
