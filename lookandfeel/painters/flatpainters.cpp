// The flat and ultra-flat painters.
#include "lookandfeel/painters/flatpainters.h"

#include "lookandfeel/canvas/blendcolors.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/graphicsobject.h"

namespace tarnel::lookandfeel {

// Paints borders, buttons, check boxes, expand glyphs and scroll bars in two styles and, for the
// ultra-flat style, headers, footers, tabs and drop-down buttons as well. The drawing methods
// store nothing in the painter: the result follows from the arguments, and what stays behind is on
// the canvas, such as the brush colour or a reduced clip region. The width getters and the drawing
// methods state the same frame thickness separately, so a change to one needs the matching change
// in the other. Scroll bar parts are sorted into buttons, which may carry an arrow, and tracks,
// and then passed to inherited helpers.
IMPLEMENT_CLASS(TcxFlatLookAndFeelPainter)
IMPLEMENT_CLASS(TcxUltraFlatLookAndFeelPainter)

namespace {

// Takes the rectangle by value, so the caller's copy keeps its size. Nothing is clamped: a width
// of 4 deflated by 3 ends with its right edge 2 pixels left of its left edge, which IsRectEmpty
// reports as empty.
TRect Deflated(TRect r, int d) {
  InflateRect(r, -d, -d);
  return r;
}

// Leaves the canvas brush solid and in this colour; the former brush is not restored.
void FillSolid(TcxCanvas* canvas, const TRect& r, TColor color) {
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  canvas->FillRect(r);
}

} // namespace

// --- Flat ---------------------------------------------------------------------------------------

int TcxFlatLookAndFeelPainterMeta::GetPainterStyle() const { return cxpsFlat; }
int TcxFlatLookAndFeelPainterMeta::GetBorderWidth() const { return 1; }

void TcxFlatLookAndFeelPainterMeta::PaintBorder(TcxCanvas* canvas, const TRect& r) const {
  // The colours come in the same order as for a pressed button and in the reverse order of a
  // normal one, so the border looks sunken.
  canvas->DrawBorders(r, clBtnShadow, clBtnHighlight, cxBordersAll);
}

// Must equal the thickness DrawButtonFrame paints: the default button has a black ring plus the
// 3-D edge, the other states just the edge.
int TcxFlatLookAndFeelPainterMeta::GetButtonBorderWidth(TcxButtonState state) const {
  return state == cxbsDefault ? 2 : 1;
}

void TcxFlatLookAndFeelPainterMeta::DrawButtonFrame(TcxCanvas* canvas, const TRect& bounds,
                                                    TcxButtonState state) const {
  TRect r = bounds;
  // Pressed is handled first and returns, so it never gets the black ring; swapping the two edge
  // colours is what makes the button look pushed in.
  if (state == cxbsPressed) {
    canvas->DrawBorders(r, clBtnShadow, clBtnHighlight, cxBordersAll);
    return;
  }
  if (state == cxbsDefault) {
    canvas->FrameRect(r, clBlack);
    // Moves the 3-D edge inside the black ring. For bounds 0,0,20,20 the ring lies on the outer
    // pixels and the edge is drawn on 1,1,19,19, two pixels in total.
    InflateRect(r, -1, -1);
  }
  canvas->DrawBorders(r, clBtnHighlight, clBtnShadow, cxBordersAll);
}

void TcxFlatLookAndFeelPainterMeta::DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color,
                                                    bool expanded) const {
  DrawCaptionButton(canvas, r, clDefault, color, true, cxbsNormal, "");
  DrawPlusMinusSign(canvas, Deflated(r, 1), clBtnText, expanded);
  // Has to come last: it keeps later drawing on this canvas off the finished glyph, and done
  // earlier it would clip away the glyph itself.
  canvas->ExcludeClipRect(r);
}

int TcxFlatLookAndFeelPainterMeta::GetExpandGlyphSize() const { return 11; }

void TcxFlatLookAndFeelPainterMeta::DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const {
  canvas->DrawBorders(r, clBtnShadow, clBtnHighlight, cxBordersAll);
  // A ring in the background colour just inside the edge, so the frame takes two pixels on each
  // side before the check area starts.
  canvas->FrameRect(Deflated(r, 1), GetCheckBackgroundColor(state));
}

void TcxFlatLookAndFeelPainterMeta::DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& bounds,
                                                      TcxScrollBarPart part, TcxButtonState state) const {
  if (IsRectEmpty(bounds)) return;
  // A disabled bar shows no thumb, while its arrow buttons are still drawn.
  if (part == sbpThumbnail && state == cxbsDisabled) return;
  // Buttons of this painter do not track the mouse, so a hot part is drawn as a normal one. The
  // change is to the local copy of the state and also holds for the arrow below.
  if (state == cxbsHot) state = cxbsNormal;
  switch (part) {
  case sbpLineUp:
  case sbpLineDown:
  case sbpThumbnail: {
    DrawCaptionButton(canvas, bounds, clDefault, clDefault, true, state, "");
    if (part == sbpThumbnail) break;
    // Keeps the arrow off the button's edge. The normal width of 1 is used whatever the state, so
    // a 16 by 16 button leaves 14 by 14 for the arrow and the arrow does not change size when
    // pressed.
    TRect r = Deflated(bounds, GetButtonBorderWidth(cxbsNormal));
    DrawButtonArrowGlyph(canvas, r, ScrollBarArrowDirection(horizontal, part), state);
    break;
  }
  case sbpPageUp:
  case sbpPageDown:
    DrawScrollBarTrack(canvas, bounds, state == cxbsPressed);
    break;
  default:
    break;
  }
}

// --- Ultra-flat ------------------------------------------------------------------------------------

int TcxUltraFlatLookAndFeelPainterMeta::GetPainterStyle() const { return cxpsUltraFlat; }
int TcxUltraFlatLookAndFeelPainterMeta::GetBorderWidth() const { return 1; }

void TcxUltraFlatLookAndFeelPainterMeta::PaintBorder(TcxCanvas* canvas, const TRect& r) const {
  canvas->FrameRect(r, clBtnShadow);
}

int TcxUltraFlatLookAndFeelPainterMeta::GetButtonBorderWidth(TcxButtonState state) const {
  // Two for the default button because DrawButtonFrame gives it two nested frames.
  return state == cxbsDefault ? 2 : 1;
}

TColor TcxUltraFlatLookAndFeelPainterMeta::GetButtonFaceColor(TcxButtonState state) const {
  // Hot and pressed are told apart by blended fill colours; the remaining states share the plain
  // button face.
  if (state == cxbsHot) return cxGetHotBlendColor();
  if (state == cxbsPressed) return cxGetPressedBlendColor();
  return clBtnFace;
}

TRect TcxUltraFlatLookAndFeelPainterMeta::GetButtonFocusRect(TcxCanvas*, const TRect& r) const {
  TRect result = Deflated(r, 3);
  // Three pixels go from each side, so a button 6 pixels wide or high has nothing left and the
  // whole rectangle is used instead. At 7 by 20 the result is still a 1 by 14 rectangle.
  return IsRectEmpty(result) ? r : result;
}

TColor TcxUltraFlatLookAndFeelPainterMeta::GetButtonGlyphColor(TcxButtonState state) const {
  // The pressed glyph changes colour to stand out on the pressed fill; other states take the
  // root's colour.
  if (state == cxbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainterMeta::GetButtonGlyphColor(state);
}

TcxButtonState TcxUltraFlatLookAndFeelPainterMeta::MapButtonGlyphState(TcxButtonState) const { return cxbsNormal; }
int TcxUltraFlatLookAndFeelPainterMeta::GetButtonTextIndent() const { return 2; }
// Content stays in place on a press, which is shown by colour alone.
int TcxUltraFlatLookAndFeelPainterMeta::GetButtonPressedShift() const { return 0; }

void TcxUltraFlatLookAndFeelPainterMeta::DrawPlainButton(TcxCanvas* canvas, const TRect& bounds,
                                                         TcxButtonState state, TColor borderColor, int index,
                                                         int count) const {
  TRect r = bounds;
  // The button is one of a row of count buttons. A pixel is left free above and below, and at the
  // two outer ends of the row, but not between neighbours. With three buttons and bounds
  // 0,0,20,10, the first becomes 1,1,20,9 and the middle one 0,1,20,9.
  ++r.Top;
  --r.Bottom;
  if (index == 0) ++r.Left;
  if (index == count - 1) --r.Right;
  // borderColor is used in this branch alone; the other states mark their sides with the highlight
  // colour.
  if (state == cxbsNormal || state == cxbsDisabled) {
    canvas->FrameRect(r, borderColor);
    InflateRect(r, -1, -1);
  } else {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(clHighlight);
    // One-pixel highlight columns go just on sides that touch another button. A middle button from
    // 0 to 20 gets columns at 0 and 19 and a face from 1 to 19; a single button gets none.
    if (index > 0) {
      canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
      ++r.Left;
    }
    if (index < count - 1) {
      canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
      --r.Right;
    }
  }
  FillSolid(canvas, r, GetButtonFaceColor(state));
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawButtonFrame(TcxCanvas* canvas, const TRect& r,
                                                         TcxButtonState state) const {
  switch (state) {
  case cxbsDefault:
    canvas->FrameRect(r, clWindowFrame);
    canvas->FrameRect(Deflated(r, 1), clWindowFrame);
    break;
  case cxbsNormal:
    canvas->FrameRect(r, clBtnText);
    break;
  default:
    canvas->FrameRect(r, clHighlight);
    break;
  }
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color,
                                                         bool expanded) const {
  canvas->FrameRect(r, clBtnShadow);
  TRect inner = Deflated(r, 1);
  // clDefault stands for the button face here and is replaced before it reaches the brush.
  FillSolid(canvas, inner, color == clDefault ? clBtnFace : color);
  DrawPlusMinusSign(canvas, inner, clBtnText, expanded);
  canvas->ExcludeClipRect(r);
}

int TcxUltraFlatLookAndFeelPainterMeta::GetExpandGlyphSize() const { return 11; }
bool TcxUltraFlatLookAndFeelPainterMeta::ButtonsHotTrack() const { return true; }

void TcxUltraFlatLookAndFeelPainterMeta::DrawCheckFrame(TcxCanvas* canvas, const TRect& r,
                                                        TcxButtonState state) const {
  canvas->FrameRect(r, clBtnText);
  canvas->FrameRect(Deflated(r, 1), GetCheckBackgroundColor(state));
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawInsetHeader(TcxCanvas* canvas, const TRect& bounds,
                                                         const TRect& textRect, TcxBorders neighbors,
                                                         TcxBorders borders, TcxButtonState,
                                                         TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                         bool multiLine, bool showEndEllipsis,
                                                         const std::string& text, TFont* font, TColor textColor,
                                                         TColor bkColor,
                                                         const TcxDrawBackgroundEvent& onDrawBackground) const {
  // The content goes first and the frame second, so that the frame stays on top. Both are inset by
  // one pixel, but from different rectangles: the text from textRect, the frame from bounds.
  DrawContentAndText(canvas, bounds, Deflated(textRect, 1), alignmentHorz, alignmentVert, multiLine, showEndEllipsis,
                     text, font, textColor, bkColor, onDrawBackground);
  DrawHeaderFrame(canvas, Deflated(bounds, 1), neighbors, borders);
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders,
                                                         TcxBorders borders) const {
  // Right and bottom are drawn whatever the caller asks, left and top on request: borders holding
  // just bLeft gives left, right and bottom.
  TcxBorders sides{bRight, bBottom};
  if (borders.Contains(bLeft)) sides += bLeft;
  if (borders.Contains(bTop)) sides += bTop;
  canvas->FrameRect(r, clBtnText, 1, sides);
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const {
  DrawSortArrowLines(canvas, r, ascending, clBtnShadow, clBtnShadow);
}

TcxBorders TcxUltraFlatLookAndFeelPainterMeta::HeaderBorderSides(TcxBorders neighbors) const {
  TcxBorders result = cxBordersAll;
  // A neighbour on the left or above already draws its right or bottom line, so this header drops
  // its own there and the shared line stays one pixel thick. With a neighbour on the left, top,
  // right and bottom remain.
  if (neighbors.Contains(bLeft)) result -= bLeft;
  if (neighbors.Contains(bTop)) result -= bTop;
  return result;
}

int TcxUltraFlatLookAndFeelPainterMeta::GetHeaderBorderWidth() const { return 1; }
TSize TcxUltraFlatLookAndFeelPainterMeta::GetSortArrowSize() const { return {7, 8}; }
TcxBorders TcxUltraFlatLookAndFeelPainterMeta::FooterBorderSides() const { return {bRight, bBottom}; }
int TcxUltraFlatLookAndFeelPainterMeta::GetFooterBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainterMeta::GetFooterCellBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainterMeta::GetFooterCellOffset() const { return 2; }

void TcxUltraFlatLookAndFeelPainterMeta::DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const {
  canvas->FrameRect(r, clBtnShadow, 1, {bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const {
  canvas->FrameRect(r, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainterMeta::DrawDropDownButton(TcxCanvas* canvas, const TRect& r,
                                                            TcxButtonState state, bool filterActive) const {
  canvas->FrameRect(r, state == cxbsNormal ? clBtnShadow : clHighlight);
  TRect inner = Deflated(r, 1);
  FillSolid(canvas, inner, GetButtonFaceColor(state));
  // An active filter wins over the state: the arrow is blue even while the button is pressed.
  FillArrowTriangle(canvas, inner, filterActive ? clBlue : GetButtonGlyphColor(state));
}

TSize TcxUltraFlatLookAndFeelPainterMeta::GetFilterCloseGlyphSize() const {
  TSize size = TcxCustomLookAndFeelPainterMeta::GetFilterCloseGlyphSize();
  return {size.cx, size.cy + 1};
}

void TcxUltraFlatLookAndFeelPainterMeta::PaintTabFrame(TcxCanvas* canvas, const TRect& bounds, TcxBorder side,
                                                       TcxBorders, bool vertical) const {
  TRect r = bounds;
  TColor color = clBtnShadow;
  // One side of a tab is darker than the rest: the bottom for vertical tabs, the right for
  // horizontal ones.
  if (vertical && side == bBottom) color = clBtnText;
  if (!vertical && side == bRight) {
    color = clBtnText;
    // Stops the dark right side one frame width short of the bottom, so a side 20 pixels high is
    // painted for 19 and the last row is left as it was.
    r.Bottom -= GetTabFrameWidth(vertical);
  }
  FillSolid(canvas, r, color);
}

void TcxUltraFlatLookAndFeelPainterMeta::PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders,
                                                             bool vertical) const {
  canvas->DrawBorders(r, clBtnShadow, clBtnShadow, borders, GetTabFrameWidth(vertical));
}

int TcxUltraFlatLookAndFeelPainterMeta::GetTabFrameWidth(bool) const { return 1; }

void TcxUltraFlatLookAndFeelPainterMeta::DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& bounds,
                                                           TcxScrollBarPart part, TcxButtonState state) const {
  if (IsRectEmpty(bounds)) return;
  if (part == sbpThumbnail && state == cxbsDisabled) return;
  switch (part) {
  case sbpLineUp:
  case sbpLineDown:
  case sbpThumbnail:
    DrawCaptionButton(canvas, bounds, clDefault, clDefault, true, state, "");
    // The arrow gets the full bounds, without the flat painter's inset, and the state goes on
    // unchanged, so hot parts look hot.
    if (part != sbpThumbnail) DrawButtonArrowGlyph(canvas, bounds, ScrollBarArrowDirection(horizontal, part), state);
    break;
  case sbpPageUp:
  case sbpPageDown:
    DrawScrollBarTrack(canvas, bounds, state == cxbsPressed);
    break;
  default:
    break;
  }
}

}  // namespace tarnel::lookandfeel
