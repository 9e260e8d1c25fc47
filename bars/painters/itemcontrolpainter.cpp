// The standard, enhanced and flat item-control painters.
#include "bars/painters/itemcontrolpainter.h"

#include "platform/rtl/typinfo.h"

#include "bars/painters/bardrawing.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

#include <algorithm>
#include "bars/namespace.h"

namespace tarnel::bars {

// Paints the parts of a bar and its buttons on a canvas the caller supplies: frame, grip,
// separator, mark, button background, glyph and caption. The base painter has a raised 3D look
// that follows the system colours. The standard and enhanced painters give the grip another shape,
// while the flat one has its own frame, grip, separator and button background and mixes its
// colours from system ones. Methods that handle both bar directions tell them apart by the
// rectangle's shape, or by a flag when placing the grip. Pen and brush colours are left changed on
// the canvas, so each routine sets what it needs.
IMPLEMENT_CLASS(TdxBarItemControlPainter)
IMPLEMENT_CLASS(TdxBarItemControlStandardPainter)
IMPLEMENT_CLASS(TdxBarItemControlEnhancedPainter)
IMPLEMENT_CLASS(TdxBarItemControlFlatPainter)

namespace {
// LineTo leaves out its end pixel, so the two colours meet in a fixed way: the second stroke
// starts at the top right corner and also covers the bottom left one. Both of these corners
// therefore end in `bottomRight`, and the top left one in `topLeft`.
void PenFrame3D(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  canvas->Pen()->SetColor(topLeft);
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Top);
  canvas->LineTo(r.Right - 1, r.Top);
  canvas->Pen()->SetColor(bottomRight);
  canvas->LineTo(r.Right - 1, r.Bottom - 1);
  // Goes one pixel past the left edge, because the end pixel is not drawn; stopping at r.Left
  // would leave the bottom left corner in the first colour.
  canvas->LineTo(r.Left - 1, r.Bottom - 1);
}

void FillSolid(TCanvas* canvas, const TRect& r, TColor color) {
  // The style is set as well as the colour, since a clear brush left on the canvas would paint
  // nothing.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

} // namespace

TColor TdxBarItemControlPainterMeta::GetBarColor() const { return TdxBarQuickColorScope::Or(clBtnFace); }

void TdxBarItemControlPainterMeta::DrawBarBackground(TCanvas* canvas, const TRect& r) const {
  FillSolid(canvas, r, GetBarColor());
}

void TdxBarItemControlPainterMeta::DrawBarFrame(TCanvas* canvas, const TRect& r) const {
  PenFrame3D(canvas, r, clBtnHighlight, clBtnShadow);
}

void TdxBarItemControlPainterMeta::DrawBarBorder(TCanvas* canvas, const TRect& bar,
                                                 const TdxBarDockedInfo& info) const {
  // The frame comes first and the grip second; the grip's rectangle starts two pixels inside the
  // bar, clear of the frame's outer ring.
  DrawBarFrame(canvas, bar);
  DrawGrip(canvas, GetDockedGripRect(bar, info.Vertical));
}

TRect TdxBarItemControlPainterMeta::GetDockedGripRect(const TRect& bar, bool vertical) const {
  int grip = GetGripAreaSize();
  // On a vertical bar the grip lies across the top, otherwise down the left side. A horizontal bar
  // of 200 x 26 at the origin gives a grip from (2, 2) to (2 + grip, 24). The wide or tall shape
  // that results is what DrawGrip goes by.
  return vertical ? TRect{bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Top + 2 + grip}
                  : TRect{bar.Left + 2, bar.Top + 2, bar.Left + 2 + grip, bar.Bottom - 2};
}

void TdxBarItemControlPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // Two raised ridges across the start of the bar.
  if (r.Width() > r.Height()) {
    // Each ridge is three pixels thick: highlight, a middle row left as it was, and shadow. They
    // take offsets 1 to 3 and 4 to 6, so the area needs at least 7 pixels in this direction.
    for (int y : {r.Top + 1, r.Top + 4}) PenFrame3D(canvas, TRect{r.Left + 1, y, r.Right - 1, y + 3}, clBtnHighlight, clBtnShadow);
    return;
  }
  for (int x : {r.Left + 1, r.Left + 4}) PenFrame3D(canvas, TRect{x, r.Top + 1, x + 3, r.Bottom - 1}, clBtnHighlight, clBtnShadow);
}

void TdxBarItemControlPainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  // A wide rectangle means a horizontal line; a square one falls through to the vertical line
  // below. The shadow and highlight lines straddle the middle: at a height of 6 they are rows 2
  // and 3.
  if (r.Width() > r.Height()) {
    // Across a vertical bar: an etched line.
    int y = r.Top + r.Height() / 2 - 1;
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(r.Left + 1, y);
    canvas->LineTo(r.Right - 1, y);
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(r.Left + 1, y + 1);
    canvas->LineTo(r.Right - 1, y + 1);
    return;
  }
  int x = r.Left + r.Width() / 2 - 1;
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->MoveTo(x, r.Top + 1);
  canvas->LineTo(x, r.Bottom - 1);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(x + 1, r.Top + 1);
  canvas->LineTo(x + 1, r.Bottom - 1);
}

void TdxBarItemControlPainterMeta::DrawMark(TCanvas* canvas, const TRect& r, bool truncated) const {
  FillSolid(canvas, r, GetBarColor());
  canvas->Brush()->SetColor(clBtnText);
  if (r.Width() > r.Height()) {
    // The strip across the end of a vertical bar: the arrow points left.
    int x = r.Left + 5, y = r.Top + 3;
    // Three columns of 5, 3 and 1 pixels, each one pixel further left and centred on the same row,
    // make the arrow.
    for (int i = 0; i < 3; ++i) canvas->FillRect(TRect{x - i, y + i, x - i + 1, y + 5 - i});
    return;
  }
  // The quick-customizing arrow: a triangle five pixels wide near the bottom.
  int x = r.Left + 3, y = r.Bottom - 7;
  // Rows of 5, 3 and 1 pixels from the top down, so the tip points downwards.
  for (int i = 0; i < 3; ++i) canvas->FillRect(TRect{x + i, y + i, x + 5 - i, y + i + 1});
  if (!truncated) return;
  // Two chevrons, each two strokes of one pixel: the hidden items.
  canvas->Pen()->SetColor(clBtnText);
  int top = r.Top + 2;
  // For a = r.Left + 2 the first stroke goes two pixels right and two down, then back left. Its
  // end is given one pixel too far, as LineTo does not draw it, so the last pixel drawn is (a, top
  // + 4), straight below the start. The second stroke, one pixel to the right, thickens it.
  for (int a : {r.Left + 2, r.Left + 6}) {
    for (int d : {0, 1}) {
      canvas->MoveTo(a + d, top);
      canvas->LineTo(a + d + 2, top + 2);
      canvas->LineTo(a + d - 1, top + 5);
    }
  }
}

void TdxBarItemControlPainterMeta::DrawButtonBackground(TCanvas* canvas, const TRect& r,
                                                         TdxBarItemState state) const {
  // Normal and disabled buttons get this fill and nothing more; the other states add to it.
  FillSolid(canvas, r, GetBarColor());
  if (state == TdxBarItemState::Checked) {
    // Held down: the dithered pattern inside a sunken edge.
    if (HBRUSH dither = dxBarDitherBrush()) {
      RECT inside{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      HDC dc = canvas->Handle();
      // Brush patterns are anchored to the DC's origin, not to the shape filled. Moving the origin
      // to the button's corner makes the pattern start alike on every button.
      SetBrushOrgEx(dc, r.Left, r.Top, nullptr);
      FillRect(dc, &inside, dither);
    }
    PenFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
  } else if (state == TdxBarItemState::Hot) {
    PenFrame3D(canvas, r, clBtnHighlight, clBtnShadow);
  } else if (state == TdxBarItemState::Pressed) {
    PenFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
  }
}

void TdxBarItemControlStandardPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // Two raised strokes, each with one more highlight pixel at its bottom
  // left (top right across a vertical bar).
  if (r.Width() > r.Height()) {
    for (int y : {r.Top, r.Top + 3}) {
      PenFrame3D(canvas, TRect{r.Left, y, r.Right, y + 3}, clBtnHighlight, clBtnShadow);
      // PenFrame3D leaves this corner in shadow, so the pixel is put back to highlight after the
      // frame.
      canvas->SetPixels(r.Right - 1, y, clBtnHighlight);
    }
    return;
  }
  for (int x : {r.Left, r.Left + 3}) {
    PenFrame3D(canvas, TRect{x, r.Top, x + 3, r.Bottom}, clBtnHighlight, clBtnShadow);
    // Has to follow the frame, which paints the bottom left corner in shadow.
    canvas->SetPixels(x, r.Bottom - 1, clBtnHighlight);
  }
}

void TdxBarItemControlEnhancedPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // One stroke one pixel from the start, a pixel shorter at both ends.
  if (r.Width() > r.Height()) {
    // Takes rows 1 to 3 of the area, so one ridge stands where the standard grip has two.
    PenFrame3D(canvas, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 4}, clBtnHighlight, clBtnShadow);
    return;
  }
  PenFrame3D(canvas, TRect{r.Left + 1, r.Top + 1, r.Left + 4, r.Bottom - 1}, clBtnHighlight, clBtnShadow);
}

void TdxBarItemControlPainterMeta::DrawGlyph(TCanvas* canvas, const TRect& r, TCustomImageList* images, int index,
                                             TdxBarItemState state) const {
  if (!images || index < 0 || index >= images->Count()) return;
  // The image moves for both Pressed and Checked, whereas DrawCaption moves its text for Pressed
  // alone.
  int shift = state == TdxBarItemState::Pressed || state == TdxBarItemState::Checked ? GetPressedShift() : 0;
  // The image is centred at its own size, without stretching: 16 pixels in a width of 23 leave 7,
  // and 7 / 2 puts it 3 from the left. An image larger than the rectangle overhangs it, as nothing
  // is clipped here.
  int x = r.Left + (r.Width() - images->Width()) / 2 + shift;
  int y = r.Top + (r.Height() - images->Height()) / 2 + shift;
  images->Draw(canvas, x, y, index, state != TdxBarItemState::Disabled);
}

void TdxBarItemControlPainterMeta::DrawCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                                               TdxBarItemState state) const {
  if (caption.empty()) return;
  int shift = state == TdxBarItemState::Pressed ? GetPressedShift() : 0;
  // A clear brush lets the button background show between the letters; it is set back to solid
  // once the text is out.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(state == TdxBarItemState::Disabled ? clGrayText : clBtnText);
  TSize size = canvas->TextExtent(caption);
  // The text starts at the left edge and is centred in height. It is neither shortened nor clipped
  // here, so the caller must allow for its width.
  canvas->TextOut(r.Left + shift, r.Top + (r.Height() - size.cy) / 2 + shift, caption);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlEnhancedPainterMeta::DrawButtonBackground(TCanvas* canvas, const TRect& r,
                                                                 TdxBarItemState state) const {
  // Adds nothing to the standard look; a change to the enhanced buttons alone would start here.
  TdxBarItemControlStandardPainterMeta::DrawButtonBackground(canvas, r, state);
}

namespace {
// The nearest colour the screen shows.
TColor Nearest(TColor color) {
  // Works the same way as dxBarNearestColor, so a change to one probably belongs in the other too.
  HDC dc = GetDC(nullptr);
  COLORREF nearest = GetNearestColor(dc, ColorToRGB(color));
  ReleaseDC(nullptr, dc);
  return nearest == CLR_INVALID ? ColorToRGB(color) : static_cast<TColor>(nearest);
}
} // namespace

TColor TdxBarItemControlFlatPainterMeta::LightFaceColor() {
  TColor face = ColorToRGB(clBtnFace);
  // Moves a channel 16 percent of its distance to white, rounded down: 192 gives 192 + 63 * 16 /
  // 100 = 202, and 255 stays 255.
  auto raise = [](int c) { return static_cast<uint8_t>(c + (255 - c) * 16 / 100); };
  return Nearest(RGBToColor(raise(GetRValue(face)), raise(GetGValue(face)), raise(GetBValue(face))));
}

TColor TdxBarItemControlFlatPainterMeta::BlendColor(int pFace, int pHighlight, int pWindow) {
  TColor face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  // A pure black or white button face, as high-contrast colour schemes may have, skips the mixing
  // and gives the plain highlight colour.
  if (face == RGBToColor(0, 0, 0) || face == RGBToColor(255, 255, 255)) return highlight;
  auto mix = [&](uint8_t f, uint8_t h, uint8_t w) {
    // The weights are percentages, and each product is rounded down by itself: 200, 100 and 255 at
    // 50, 25 and 25 give 100 + 25 + 63 = 188. The clamp matters when weights are negative or add
    // up to more than 100, as the cast would wrap around.
    return static_cast<uint8_t>(std::clamp(f * pFace / 100 + h * pHighlight / 100 + w * pWindow / 100, 0, 255));
  };
  return Nearest(RGBToColor(mix(GetRValue(face), GetRValue(highlight), GetRValue(window)),
                            mix(GetGValue(face), GetGValue(highlight), GetGValue(window)),
                            mix(GetBValue(face), GetBValue(highlight), GetBValue(window))));
}

void TdxBarItemControlFlatPainterMeta::DrawBarFrame(TCanvas* canvas, const TRect& r) const {
  // A button-face ring, and the corners of the next ring in button face too.
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FrameRect(r);
  // Below 4 pixels the inner ring has no four separate corners: at a width of 3 the left and right
  // ones fall on the same column.
  if (r.Width() < 4 || r.Height() < 4) return;
  for (TPoint p : {TPoint{r.Left + 1, r.Top + 1}, TPoint{r.Right - 2, r.Top + 1}, TPoint{r.Left + 1, r.Bottom - 2},
                   TPoint{r.Right - 2, r.Bottom - 2}})
    canvas->SetPixels(p.X, p.Y, clBtnFace);
}

void TdxBarItemControlFlatPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  if (r.Width() > r.Height()) {
    // Across a vertical bar: columns instead of rows.
    int top = r.Top + 1;
    canvas->Brush()->SetColor(clBtnShadow);
    for (int x = r.Left + 3; x < r.Right - 3; x += 2) canvas->FillRect(TRect{x, top, x + 1, top + 3});
    return;
  }
  int left = r.Left + 1;
  // Dashes three pixels long on every second row, kept three rows clear of both ends. A height of
  // 20 gives rows 3 to 15, which is seven dashes; a height of 6 or less gives none.
  for (int y = r.Top + 3; y < r.Bottom - 3; y += 2) {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(TRect{left, y, left + 3, y + 1});
  }
}

void TdxBarItemControlFlatPainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  // The same margin sets the line in from the side and shortens it at both ends. A separator size
  // of 5 gives a margin of 2, which puts the one-pixel line in the middle.
  int margin = (GetSeparatorSize() - 1) / 2;
  canvas->Brush()->SetColor(clBtnShadow);
  if (r.Width() > r.Height()) {
    canvas->FillRect(TRect{r.Left + margin, r.Top + margin, r.Right - margin, r.Top + margin + 1});
    return;
  }
  canvas->FillRect(TRect{r.Left + margin, r.Top + margin, r.Left + margin + 1, r.Bottom - margin});
}

void TdxBarItemControlFlatPainterMeta::DrawButtonBackground(TCanvas* canvas, const TRect& r,
                                                             TdxBarItemState state) const {
  if (state == TdxBarItemState::Hot || state == TdxBarItemState::Pressed || state == TdxBarItemState::Checked) {
    FillSolid(canvas, r,
         state == TdxBarItemState::Hot       ? HotColor()
         : state == TdxBarItemState::Checked ? CheckedColor()
                                             : PressedColor());
    // Has to come after the fill, which covers the whole rectangle. Buttons in other states get
    // the bar colour and no frame.
    DrawSelectionFrame(canvas, r);
  } else {
    FillSolid(canvas, r, GetBarColor());
  }
}

}  // namespace tarnel::bars
