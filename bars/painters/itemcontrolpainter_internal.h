// Small drawing steps the item-control painter files share.
#pragma once

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace dxbar_painter {

// Right and Bottom are exclusive, so a strip from Right - 1 to Right is one pixel wide. The brush
// stays solid in this colour afterwards.
inline void Fill(TCanvas* canvas, const TRect& r, TColor color) {
  // Empty or inverted rectangles draw nothing, which lets FillRing pass zero-width sides.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// The outline is drawn with the brush, so the pen settings stay untouched.
inline void Frame(TCanvas* canvas, const TRect& r, TColor color) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(r);
}

// A one-pixel 3-D edge: the first colour on the top and left sides.
inline void Frame3D(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  // Stopping one pixel short leaves the top-right corner to bottomRight: for 0,0,10,6 this covers
  // x 0 to 8.
  Fill(canvas, TRect{r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
  Fill(canvas, TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
  Fill(canvas, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
  Fill(canvas, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
}

// Negative amounts shrink without clamping: width 4 with dx -3 becomes -2, which Fill and Frame
// skip.
inline TRect Inflated(const TRect& r, int dx, int dy) {
  return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

// The ring between `outer` and the `inner` rectangle inside it.
inline void FillRing(TCanvas* canvas, const TRect& outer, const TRect& inner, TColor color) {
  // Top and bottom take the full width and the sides only inner's height, so no pixel is filled
  // twice.
  Fill(canvas, TRect{outer.Left, outer.Top, outer.Right, inner.Top}, color);
  Fill(canvas, TRect{outer.Left, inner.Bottom, outer.Right, outer.Bottom}, color);
  Fill(canvas, TRect{outer.Left, inner.Top, inner.Left, inner.Bottom}, color);
  Fill(canvas, TRect{inner.Right, inner.Top, outer.Right, inner.Bottom}, color);
}

// The pen keeps these settings afterwards.
inline void Line(TCanvas* canvas, int x1, int y1, int x2, int y2, TColor color) {
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

} // namespace dxbar_painter

}  // namespace tarnel::bars
