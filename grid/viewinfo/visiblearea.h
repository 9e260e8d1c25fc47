// The bounds of the clip, read once for a run of cells whose painting does
// nothing but paint (no custom drawing, no clip changes), so that whether a
// cell is painted is answered without a device call for each cell.
#pragma once

#include <optional>

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

// While one lives, TcxGridVisibleArea::Paints answers for rectangles of its
// canvas: one that touches the clip's bounds is painted, one outside them is
// not. Under a clip of one rectangle that is what the device answers; under
// a clip of several (the area below and beside a header row narrower than
// the control) a cell lying wholly in a hole is painted too, and the device
// clips all of it away: the pixels are the same, and the cells of such a run
// have nothing else to show. Runs nest (the inner one answers).
class TcxGridVisibleArea {
public:
  explicit TcxGridVisibleArea(lookandfeel::TcxCanvas* canvas);
  // A run whose caller read the clip's bounds just before.
  TcxGridVisibleArea(lookandfeel::TcxCanvas* canvas, const TRect& clipBounds);
  ~TcxGridVisibleArea();
  TcxGridVisibleArea(const TcxGridVisibleArea&) = delete;
  TcxGridVisibleArea& operator=(const TcxGridVisibleArea&) = delete;
  // Whether r, on `canvas`, is painted; nothing when no run on `canvas` can
  // tell (the device is asked then).
  static std::optional<bool> Paints(const lookandfeel::TcxCanvas* canvas, const TRect& r);

private:
  const lookandfeel::TcxCanvas* FCanvas;
  TRect FArea;
  bool FRead = false;  // the device gave the clip's bounds
  TcxGridVisibleArea* FOuter;
};

}  // namespace tarnel::grid
