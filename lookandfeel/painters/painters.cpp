// The painter contract's root behaviour and the standard painter.
#include "lookandfeel/painters/painters.h"

#include "lookandfeel/lookandfeel_internal.h"
#include "lookandfeel/painters/painterimages.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Supplies default behaviour for painters and builds the standard three-dimensional look on top of
// it. The root's larger methods are recipes: they call small hooks for frames, widths and colours,
// many of which do nothing or return zero here, and a derived painter fills those in. The beveled
// layer plugs in the one-pixel Standard... frames, and the standard painter adds two-pixel button,
// check and scroll-bar edges. The methods are const and pass their results through the canvas, so
// the brush, pen, font and clip region they leave behind matter to whatever draws next. Reported
// widths must agree with the frames drawn, because content rectangles are computed from them.
IMPLEMENT_ENUM_INFO(TcxButtonState, "cxbsDefault", "cxbsNormal", "cxbsHot", "cxbsPressed", "cxbsDisabled")
IMPLEMENT_ENUM_INFO(TcxAlignmentVert, "vaTop", "vaBottom", "vaCenter")

IMPLEMENT_CLASS(TcxCustomLookAndFeelPainter)
IMPLEMENT_CLASS(TcxStandardLookAndFeelPainter)

using lookandfeel_internal::cxMulDiv;

namespace {

// Works on a copy and leaves the caller's rectangle alone. A rectangle smaller than 2 * d comes
// back inverted, so callers with tiny bounds must check for that.
TRect Deflated(TRect r, int d) {
  InflateRect(r, -d, -d);
  return r;
}

// A one-pixel ring: one colour on the left and top, another on the right
// and bottom; the rectangle then moves one pixel inwards.
void Ring(TcxCanvas* canvas, TRect& r, TColor leftTop, TColor rightBottom, TcxBorders borders = cxBordersAll) {
  // The rectangle shrinks on all four sides even when borders leaves some of them undrawn, so
  // rings called one after another nest evenly.
  canvas->DrawBorders(r, leftTop, rightBottom, borders);
  InflateRect(r, -1, -1);
}

// The style is set first because text drawing switches the brush to bsClear. The brush stays solid
// and in this colour afterwards.
void FillSolid(TcxCanvas* canvas, const TRect& r, TColor color) {
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  canvas->FillRect(r);
}

TcxTextFlags TextFlags(TAlignment horz, TcxAlignmentVert vert, bool multiLine, bool endEllipsis) {
  // Both tables are indexed by enum value, so their order must follow the enums; for vert that is
  // top, bottom, centre.
  static const TcxTextFlags horzFlags[] = {cxtfAlignLeft, cxtfAlignRight, cxtfAlignHCenter};
  static const TcxTextFlags vertFlags[] = {cxtfAlignTop, cxtfAlignBottom, cxtfAlignVCenter};
  TcxTextFlags flags = horzFlags[horz] | vertFlags[vert];
  // Word break and single line exclude each other, so exactly one of them is set.
  flags |= multiLine ? cxtfWordBreak : cxtfSingleLine;
  if (endEllipsis) flags |= cxtfEndEllipsis;
  return flags;
}

} // namespace

// --- Root painter -----------------------------------------------------------------------------

bool TcxCustomLookAndFeelPainterMeta::IsNativePainter() const { return false; }

void TcxCustomLookAndFeelPainterMeta::FillArrowTriangle(TcxCanvas* canvas, const TRect& r, TColor color) const {
  // The base is about half the width and forced odd, so that it has a middle pixel for the tip. A
  // width of 15 gives base 7 and height 4; a width of 16 gives 8, raised to 9, and height 5.
  int b = r.Width() / 2;
  if (b % 2 == 0) ++b;
  int h = b / 2 + 1;
  int y0 = cxMulDiv(r.Top + r.Bottom - h, 1, 2);
  int x0 = (r.Left + r.Right - b) / 2;
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  canvas->GetPen()->SetColor(color);
  // Corner coordinates are inclusive, hence the - 1, because the pen draws the outline through
  // them. For x from 0 to 15 the base covers pixels 4 to 10 and the tip is at 7.
  canvas->Polygon({{x0, y0}, {x0 + b - 1, y0}, {(r.Left + r.Right) / 2, y0 + h - 1}});
}

void TcxCustomLookAndFeelPainterMeta::DrawContentAndText(TcxCanvas* canvas, const TRect& bounds,
                                                         const TRect& textRect, TAlignment alignmentHorz,
                                                         TcxAlignmentVert alignmentVert, bool multiLine,
                                                         bool showEndEllipsis, const std::string& text, TFont* font,
                                                         TColor textColor, TColor bkColor,
                                                         const TcxDrawBackgroundEvent& onDrawBackground) const {
  // A handler that returns true has painted the background itself, and the fill is skipped.
  // Without that, clNone leaves whatever is already on the canvas.
  if (!(onDrawBackground && onDrawBackground(canvas, bounds))) {
    if (bkColor != clNone) FillSolid(canvas, bounds, bkColor);
  }
  // Empty text ends here, before the canvas font is touched, so the font and text colour matter
  // just when there is something to write.
  if (text.empty()) return;
  // A clear brush keeps the text from painting its own background over the one just drawn. The
  // style is set back to solid at the end; the font and its colour stay changed.
  canvas->GetBrush()->SetStyle(bsClear);
  if (font) canvas->SetFont(font);
  canvas->GetFont()->SetColor(textColor);
  canvas->DrawText(text, textRect, TextFlags(alignmentHorz, alignmentVert, multiLine, showEndEllipsis), true);
  canvas->GetBrush()->SetStyle(bsSolid);
}

// Content and text rectangles both start from the footer cell border, and the text lies two pixels
// further in. With a border of 1, a 100 x 20 cell has its content at (1, 1, 99, 19) and its text
// at (3, 3, 97, 17).
TRect TcxCustomLookAndFeelPainterMeta::GetContentBounds(const TRect& bounds) const {
  return Deflated(bounds, GetFooterCellBorderWidth());
}

TRect TcxCustomLookAndFeelPainterMeta::GetTextBounds(const TRect& bounds) const {
  return Deflated(GetContentBounds(bounds), 2);
}

// Selects the group of radio images that DrawRadioButton uses, so a derived painter changes its
// radio look by returning another style.
int TcxCustomLookAndFeelPainterMeta::GetPainterStyle() const { return cxpsStandard; }

// These defaults are mostly system colour names, resolved when something is drawn, so they follow
// the user's colour scheme without being refreshed.
TColor TcxCustomLookAndFeelPainterMeta::DefaultContentColor() const { return clWindow; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultContentTextColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultFilterBoxColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultFilterBoxTextColor() const { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultAuxiliaryTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultFooterColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultFooterTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultGridLineColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultGroupColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultGroupTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultGroupByBoxColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultGroupByBoxTextColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultHeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultHeaderTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultAuxiliaryShadowColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultAuxiliaryFaceColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultInactiveColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultInactiveTextColor() const { return clBtnText; }
// A fixed colour, which does not change with the system scheme.
TColor TcxCustomLookAndFeelPainterMeta::DefaultPreviewTextColor() const { return clBlue; }
// Goes through DefaultGridLineColor, so a painter that overrides the grid line colour gets
// matching row separators.
TColor TcxCustomLookAndFeelPainterMeta::DefaultRowSeparatorColor() const { return DefaultGridLineColor(); }
TColor TcxCustomLookAndFeelPainterMeta::DefaultSelectionColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultSelectionTextColor() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultAuxiliaryBackgroundColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultTabColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultTabTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultTabsBackgroundColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainterMeta::DefaultDetailFrameColor() const { return clBtnText; }

void TcxCustomLookAndFeelPainterMeta::DrawArrow(TcxCanvas* canvas, const TRect& r, TcxArrowDirection direction,
                                                TColor color) const {
  // Passing true trims the area to a near square first, so the arrow keeps its proportions in a
  // long, narrow rectangle.
  std::vector<TPoint> points = CalculateArrowPoints(r, true, direction);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  // The pen gets the fill colour because Polygon outlines the shape with it, and the points count
  // on that outline being part of the arrow.
  canvas->GetPen()->SetColor(color);
  canvas->Polygon(points);
}

void TcxCustomLookAndFeelPainterMeta::DrawScrollBarArrow(TcxCanvas* canvas, const TRect& r, bool pushButton,
                                                         TcxArrowDirection direction, TcxButtonState state) const {
  // The full rectangle is used without squaring, so the arrow's base depends on the button's width
  // or height, according to its direction.
  std::vector<TPoint> points = CalculateArrowPoints(r, false, direction);
  // The background goes first, since either branch paints over the whole rectangle; the arrow is
  // drawn on top.
  if (pushButton)
    DrawPushButton(canvas, r, state);
  else
    FillSolid(canvas, r, GetButtonFaceColor(state));
  TColor color = GetButtonGlyphColor(state);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  canvas->GetPen()->SetColor(color);
  canvas->Polygon(points);
}

void TcxCustomLookAndFeelPainterMeta::DrawPushButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const {
  // The face covers the whole rectangle, border included, so the frame has to come second.
  FillSolid(canvas, r, GetButtonFaceColor(state));
  DrawButtonFrame(canvas, r, state);
}

void TcxCustomLookAndFeelPainterMeta::DrawButtonArrowGlyph(TcxCanvas* canvas, const TRect& r,
                                                           TcxArrowDirection direction, TcxButtonState state) const {
  TRect glyph = r;
  // Shifting the rectangle before the points are computed moves the arrow along with the pressed
  // button.
  if (state == cxbsPressed) OffsetRect(glyph, GetButtonPressedShift(), GetButtonPressedShift());
  std::vector<TPoint> points = CalculateArrowPoints(glyph, true, direction);
  auto polygon = [&](TColor color, int shift) {
    // The points are copied for each call, so one shift does not add to the previous one.
    std::vector<TPoint> moved = points;
    for (TPoint& p : moved) p = {p.X + shift, p.Y + shift};
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(color);
    canvas->GetPen()->SetColor(color);
    canvas->Polygon(moved);
  };
  if (state == cxbsDisabled) {
    // A disabled arrow looks engraved: the highlight copy lies one pixel down and right, and the
    // shadow copy is drawn over it. In the other order the highlight would cover the shadow.
    polygon(clBtnHighlight, 1);
    polygon(clBtnShadow, 0);
  } else {
    polygon(GetButtonGlyphColor(state), 0);
  }
}

// The root has no border and no bevel: widths are zero and the matching paint methods are empty. A
// painter that overrides one of such a pair has to override the other as well.
int TcxCustomLookAndFeelPainterMeta::GetBorderWidth() const { return 0; }
void TcxCustomLookAndFeelPainterMeta::PaintBorder(TcxCanvas*, const TRect&) const {}
int TcxCustomLookAndFeelPainterMeta::GetButtonBorderWidth(TcxButtonState) const { return 0; }
TColor TcxCustomLookAndFeelPainterMeta::GetButtonFaceColor(TcxButtonState) const { return clBtnFace; }

TRect TcxCustomLookAndFeelPainterMeta::GetButtonFocusRect(TcxCanvas*, const TRect& r) const {
  TRect result = Deflated(r, 4);
  // Small buttons fall back to the full rectangle. An 8 x 8 button shrunk by 4 on each side is
  // empty, so its focus rectangle is the button itself.
  return IsRectEmpty(result) ? r : result;
}

int TcxCustomLookAndFeelPainterMeta::GetButtonTextIndent() const { return 0; }
int TcxCustomLookAndFeelPainterMeta::GetButtonPressedShift() const { return 0; }

TColor TcxCustomLookAndFeelPainterMeta::GetButtonGlyphColor(TcxButtonState state) const {
  return state == cxbsDisabled ? clBtnShadow : clBtnText;
}

// Hook for DrawCloseButton: the state returned here decides whether the cross is shifted, while
// its colour still comes from the real state.
TcxButtonState TcxCustomLookAndFeelPainterMeta::MapButtonGlyphState(TcxButtonState state) const { return state; }

void TcxCustomLookAndFeelPainterMeta::DrawCaptionButton(TcxCanvas* canvas, const TRect& bounds, TColor textColor,
                                                        TColor faceColor, bool drawFrame, TcxButtonState state,
                                                        const std::string& caption) const {
  TRect r = bounds;
  // The frame is drawn first and the rectangle then shrunk by the border width for the same state,
  // so the face fill below stays inside it.
  if (drawFrame) {
    DrawButtonFrame(canvas, r, state);
    InflateRect(r, -GetButtonBorderWidth(state), -GetButtonBorderWidth(state));
  }
  // clDefault asks for the painter's own colour for this state; another value is used as it
  // stands.
  if (faceColor == clDefault) faceColor = GetButtonFaceColor(state);
  FillSolid(canvas, r, faceColor);
  if (textColor == clDefault) textColor = GetButtonGlyphColor(state);
  canvas->GetFont()->SetColor(textColor);
  canvas->GetBrush()->SetStyle(bsClear);
  // The face is already filled, so these changes move the caption and nothing else. An odd height
  // loses its last row, and a button under 18 pixels gets its top raised by one, which lifts the
  // centred text. A height of 17 becomes 16, then 17 again, starting one pixel higher.
  if (r.Height() % 2 != 0) --r.Bottom;
  if (r.Height() < 18) --r.Top;
  if (state == cxbsPressed) OffsetRect(r, GetButtonPressedShift(), GetButtonPressedShift());
  if (!caption.empty())
    canvas->DrawText(caption, r, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine | cxtfShowPrefix,
                     state != cxbsDisabled);
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainterMeta::DrawPlainButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state,
                                                      TColor, int, int) const {
  // The colour and the two integers are ignored here. An empty caption and clDefault twice leave
  // the frame and face for the state.
  DrawCaptionButton(canvas, r, clDefault, clDefault, true, state, "");
}

// Frame hook for DrawPushButton, DrawCaptionButton and DrawCloseButton; left empty, those buttons
// show their face without an edge.
void TcxCustomLookAndFeelPainterMeta::DrawButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
void TcxCustomLookAndFeelPainterMeta::DrawExpandGlyph(TcxCanvas*, const TRect&, TColor, bool) const {}

void TcxCustomLookAndFeelPainterMeta::DrawExpandPlusMinus(TcxCanvas* canvas, const TRect& r, TColor color,
                                                          bool expanded) const {
  canvas->FrameRect(r);
  // clDefault leaves the inside of the box as it is. The fill stays one pixel in so that it does
  // not cover the frame.
  if (color != clDefault) FillSolid(canvas, Deflated(r, 1), color);
  DrawPlusMinusSign(canvas, r, clBtnText, expanded);
}

int TcxCustomLookAndFeelPainterMeta::GetExpandGlyphSize() const { return 0; }
bool TcxCustomLookAndFeelPainterMeta::ButtonsHotTrack() const { return false; }
// An odd size gives the sign a centre pixel. DrawPlusMinusSign gets an arm of (9 - 4) / 2 = 2
// pixels from it, so the bars are 5 pixels long.
int TcxCustomLookAndFeelPainterMeta::GetExpandBoxSize() const { return 9; }
// DrawCheckBox moves in by this much before it fills the inside, so it has to match the thickness
// that DrawCheckFrame draws.
int TcxCustomLookAndFeelPainterMeta::GetCheckFrameWidth() const { return 2; }

TColor TcxCustomLookAndFeelPainterMeta::GetCheckBackgroundColor(TcxButtonState state) const {
  return state == cxbsPressed || state == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainterMeta::DrawCheckMark(TcxCanvas* canvas, const TRect& r, TColor markColor,
                                                    bool checked, TcxButtonState state) const {
  // The background is painted even when unchecked, which clears an earlier mark.
  FillSolid(canvas, r, GetCheckBackgroundColor(state));
  if (!checked) return;
  int w = r.Width() - 2;
  int h = r.Height() - 4;
  canvas->GetPen()->SetColor(markColor);
  // Three strokes, each one pixel lower, make the mark thick. In a 13 x 13 box the inner rectangle
  // is (2, 2, 11, 11), so w = 7 and h = 5. The first stroke runs from (3, 5) down to (5, 7) and up
  // towards (10, 2); LineTo leaves out its end point, so it stops at (9, 3).
  for (int k = 0; k < 3; ++k) {
    int cx = (r.Left + r.Right) / 2 - 1;
    int cy = (r.Top + r.Bottom + h) / 2 - 2 + k;
    canvas->MoveTo(cx - (w / 2 - 1), cy - h / 2);
    canvas->LineTo(cx, cy);
    canvas->LineTo(cx + w / 2 + 2, cy - h);
  }
}

void TcxCustomLookAndFeelPainterMeta::DrawCheckFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}

void TcxCustomLookAndFeelPainterMeta::DrawCheckBox(TcxCanvas* canvas, const TRect& r, bool checked,
                                                   TcxButtonState state) const {
  // The frame comes first; the mark then fills the rectangle inside it, which lies
  // GetCheckFrameWidth pixels in.
  DrawCheckFrame(canvas, r, state);
  TRect inner = Deflated(r, GetCheckFrameWidth());
  DrawCheckMark(canvas, inner, state == cxbsDisabled ? clGrayText : clBtnText, checked, state);
}

void TcxCustomLookAndFeelPainterMeta::DrawRadioButton(TcxCanvas* canvas, int left, int top, TcxButtonState state,
                                                      bool checked, bool focused, TColor bkColor,
                                                      bool highlightRing) const {
  TcxRadioButtonImageList* images = cxGetRadioButtonImageList();
  // Called before each draw because a system colour change may have emptied the cache; when it
  // holds images the call returns at once.
  images->BuildImages(highlightRing);
  // There are no images for the default state. Left unmapped, it would make state - 1 negative and
  // select the image before the right group.
  if (state == cxbsDefault) state = cxbsNormal;
  int style = GetPainterStyle();
  // Images exist for three styles, so a painter whose style lies outside that range borrows the
  // standard ones.
  if (style < cxpsFlat || style > cxpsUltraFlat) style = cxpsStandard;
  // Mirrors the loop order in BuildImages, so the two must change together. Unfocused, style 2,
  // checked and disabled (state 4) gives 0 + 16 + 4 + 3 = 23.
  int index = (focused ? 24 : 0) + style * 8 + (checked ? 4 : 0) + (state - 1);
  images->DrawImage(canvas, index, bkColor, left, top);
}

void TcxCustomLookAndFeelPainterMeta::DrawHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                                 TcxBorders neighbors, TcxBorders borders, TcxButtonState,
                                                 TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                 bool multiLine, bool showEndEllipsis, const std::string& text,
                                                 TFont* font, TColor textColor, TColor bkColor,
                                                 const TcxDrawBackgroundEvent& onDrawBackground) const {
  // The frame gets the full bounds, and the background fills just what GetHeaderContentBounds
  // leaves, so the edge lines survive. textRect comes from the caller and is not cut to the
  // content. The state is ignored here.
  DrawHeaderFrame(canvas, bounds, neighbors, borders);
  TRect content = GetHeaderContentBounds(bounds, borders);
  DrawContentAndText(canvas, content, textRect, alignmentHorz, alignmentVert, multiLine, showEndEllipsis, text, font,
                     textColor, bkColor, onDrawBackground);
}

void TcxCustomLookAndFeelPainterMeta::DrawInsetHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                                      TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                                      TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                      bool multiLine, bool showEndEllipsis, const std::string& text,
                                                      TFont* font, TColor textColor, TColor bkColor,
                                                      const TcxDrawBackgroundEvent& onDrawBackground) const {
  // The root makes no difference between inset and plain headers; a painter that wants one
  // overrides this method.
  DrawHeader(canvas, bounds, textRect, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
             showEndEllipsis, text, font, textColor, bkColor, onDrawBackground);
}

void TcxCustomLookAndFeelPainterMeta::DrawHeaderFrame(TcxCanvas*, const TRect&, TcxBorders, TcxBorders) const {}

void TcxCustomLookAndFeelPainterMeta::DrawHeaderSelection(TcxCanvas* canvas, const TRect& r) const {
  // Inverting the same rectangle a second time restores it, so selecting and deselecting use the
  // same call.
  canvas->InvertRect(r);
}

void TcxCustomLookAndFeelPainterMeta::DrawSortArrow(TcxCanvas*, const TRect&, bool) const {}
TcxBorders TcxCustomLookAndFeelPainterMeta::HeaderBorderSides(TcxBorders) const { return cxBordersAll; }
int TcxCustomLookAndFeelPainterMeta::GetHeaderBorderWidth() const { return 0; }

TRect TcxCustomLookAndFeelPainterMeta::GetHeaderContentBounds(const TRect& bounds, TcxBorders borders) const {
  TRect r = bounds;
  // Sides missing from borders keep their full extent. With a border of 1 and just left and top
  // present, (0, 0, 50, 20) becomes (1, 1, 50, 20).
  int w = GetHeaderBorderWidth();
  if (borders.Contains(bLeft)) r.Left += w;
  if (borders.Contains(bTop)) r.Top += w;
  if (borders.Contains(bRight)) r.Right -= w;
  if (borders.Contains(bBottom)) r.Bottom -= w;
  return r;
}

bool TcxCustomLookAndFeelPainterMeta::HeaderCellsDrawnFirst() const { return true; }

int TcxCustomLookAndFeelPainterMeta::CalcHeaderHeight(int fontHeight) const {
  // Both borders, the font height and 4 spare pixels: with a border of 1 and a font height of 13
  // the result is 2 + 13 + 4 = 19.
  return 2 * GetHeaderBorderWidth() + fontHeight + 4;
}

int TcxCustomLookAndFeelPainterMeta::CalcHeaderWidth(TcxCanvas* canvas, TcxBorders borders, TFont* font,
                                                     const std::string& caption) const {
  // The font has to be selected before measuring and remains on the canvas afterwards. Without
  // one, the canvas's current font is measured.
  if (font) canvas->SetFont(font);
  int result = canvas->TextWidth(caption) + 4;
  if (borders.Contains(bLeft)) result += GetHeaderBorderWidth();
  if (borders.Contains(bRight)) result += GetHeaderBorderWidth();
  return result;
}

bool TcxCustomLookAndFeelPainterMeta::HeadersHotTrack() const { return false; }
// The height follows the arrow itself while the width is fixed, so the beveled painters' 8 x 7
// arrow gets an area of 16 x 7.
TSize TcxCustomLookAndFeelPainterMeta::GetSortArrowAreaSize() const { return {16, GetSortArrowSize().cy}; }
TSize TcxCustomLookAndFeelPainterMeta::GetSortArrowSize() const { return {0, 0}; }

void TcxCustomLookAndFeelPainterMeta::DrawFooterCell(TcxCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                                                     TcxAlignmentVert alignmentVert, bool multiLine,
                                                     const std::string& text, TFont* font, TColor textColor,
                                                     TColor bkColor,
                                                     const TcxDrawBackgroundEvent& onDrawBackground) const {
  // Border first, then content inside it. Content and text rectangles depend on
  // GetFooterCellBorderWidth, so that value must equal the thickness drawn here. Footer text is
  // drawn without an end ellipsis.
  DrawFooterCellBorder(canvas, bounds);
  DrawContentAndText(canvas, GetContentBounds(bounds), GetTextBounds(bounds), alignmentHorz, alignmentVert, multiLine,
                     false, text, font, textColor, bkColor, onDrawBackground);
}

TcxBorders TcxCustomLookAndFeelPainterMeta::FooterBorderSides() const { return cxBordersAll; }
// Zero widths go with the empty footer border methods below; the beveled painters replace both.
int TcxCustomLookAndFeelPainterMeta::GetFooterBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainterMeta::GetFooterCellBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainterMeta::GetFooterCellOffset() const { return 0; }
bool TcxCustomLookAndFeelPainterMeta::FooterCellsDrawnFirst() const { return true; }
void TcxCustomLookAndFeelPainterMeta::DrawFooterBorder(TcxCanvas*, const TRect&) const {}
void TcxCustomLookAndFeelPainterMeta::DrawFooterCellBorder(TcxCanvas*, const TRect&) const {}

void TcxCustomLookAndFeelPainterMeta::DrawFilterActivateButton(TcxCanvas* canvas, const TRect& r, bool checked,
                                                               TcxButtonState state) const {
  TRect copy = r;
  DrawCheckBox(canvas, copy, checked, state);
}

void TcxCustomLookAndFeelPainterMeta::DrawCloseButton(TcxCanvas* canvas, const TRect& bounds,
                                                      TcxButtonState state) const {
  DrawButtonFrame(canvas, bounds, state);
  // The normal state's border width is used for each state, so the face and the cross keep their
  // place when the state changes. A pressed cross is moved by DrawCrossGlyph instead.
  TRect r = Deflated(bounds, GetButtonBorderWidth(cxbsNormal));
  FillSolid(canvas, r, GetButtonFaceColor(state));
  DrawCrossGlyph(canvas, r, MapButtonGlyphState(state), GetButtonGlyphColor(state));
}

void TcxCustomLookAndFeelPainterMeta::DrawDropDownButton(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
TSize TcxCustomLookAndFeelPainterMeta::GetFilterActivateGlyphSize() const { return {13, 13}; }
// Sets the size of the cross too: DrawCrossGlyph takes half of this width.
TSize TcxCustomLookAndFeelPainterMeta::GetFilterCloseGlyphSize() const { return {16, 14}; }
TSize TcxCustomLookAndFeelPainterMeta::GetFilterDropDownGlyphSize() const { return {15, 0}; }
int TcxCustomLookAndFeelPainterMeta::PopupBorderStyle() const { return 1; }

void TcxCustomLookAndFeelPainterMeta::PaintTab(TcxCanvas*, const TRect&, TcxBorders, const std::string&,
                                               TcxButtonState, bool, TFont*, TColor, TColor) const {}
void TcxCustomLookAndFeelPainterMeta::PaintTabFrame(TcxCanvas*, const TRect&, TcxBorder, TcxBorders, bool) const {}
void TcxCustomLookAndFeelPainterMeta::PaintTabsBackground(TcxCanvas*, const TRect&, TcxBorders, bool) const {}
// Goes with the empty tab methods: the root reports that it paints no tabs itself, and its
// adjustment and frame width are zero.
bool TcxCustomLookAndFeelPainterMeta::PaintsTabs(bool) const { return false; }
int TcxCustomLookAndFeelPainterMeta::GetTabAdjustment(bool) const { return 0; }
int TcxCustomLookAndFeelPainterMeta::GetTabFrameWidth(bool) const { return 0; }

void TcxCustomLookAndFeelPainterMeta::DrawIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                                                        const TcxDrawBackgroundEvent& onDrawBackground,
                                                        TcxIndicatorKind kind) const {
  // An indicator cell is a header without text. The empty string makes DrawContentAndText return
  // before it uses the font or the clNone text colour. The image follows, since the header's
  // background would otherwise cover it.
  DrawHeader(canvas, r, r, {}, HeaderBorderSides({bTop, bBottom}), cxbsNormal, taLeftJustify, vaTop, false, false,
             "", nullptr, clNone, bkColor, onDrawBackground);
  DrawRowIndicatorImage(canvas, r, kind);
}

void TcxCustomLookAndFeelPainterMeta::DrawInsetIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                                                             const TcxDrawBackgroundEvent& onDrawBackground,
                                                             TcxIndicatorKind kind) const {
  // Unlike DrawIndicatorCell this asks for all four borders outright and does not consult
  // HeaderBorderSides.
  DrawInsetHeader(canvas, r, r, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clNone,
                  bkColor, onDrawBackground);
  DrawRowIndicatorImage(canvas, r, kind);
}

bool TcxCustomLookAndFeelPainterMeta::IndicatorItemsDrawnFirst() const { return true; }

void TcxCustomLookAndFeelPainterMeta::DrawScrollBarPart(TcxCanvas*, bool, const TRect&, TcxScrollBarPart,
                                                        TcxButtonState) const {}

// --- Shared geometry --------------------------------------------------------------------------------

std::vector<TPoint> TcxCustomLookAndFeelPainterMeta::CalculateArrowPoints(const TRect& bounds, bool square,
                                                                          TcxArrowDirection direction) const {
  // The points are inclusive pixel corners, meant for a polygon whose pen and brush share a
  // colour. The work is done on a copy, since squaring changes the rectangle.
  TRect r = bounds;
  if (square) {
    // The longer side loses half the difference at each end. A 20 x 11 area has d = 9, so 4 pixels
    // go from the left and 4 from the right, leaving 12 x 11; an odd difference leaves one pixel
    // over.
    int d = r.Width() - r.Height();
    if (d > 0) {
      r.Left += d / 2;
      r.Right -= d / 2;
    } else {
      r.Top += (-d) / 2;
      r.Bottom -= (-d) / 2;
    }
  }
  auto oddBase = [](int length) {
    // Roughly half the length, raised to the next odd number so that the base has a middle pixel:
    // 15 gives 7, 12 gives 5, and 9 gives 4 and then 5.
    int b = (length - 1) / 2;
    return b % 2 == 0 ? b + 1 : b;
  };
  switch (direction) {
  case adUp:
  case adDown: {
    int b = oddBase(r.Width());
    // Height is half the base plus one, so the arrow narrows by one pixel on each side per row:
    // base 7 makes rows of 7, 5, 3 and 1.
    int h = b / 2 + 1;
    int y0 = cxMulDiv(r.Top + r.Bottom - h, 1, 2);
    int baseX = (r.Left + r.Right - b) / 2;
    // The - 1 keeps the tip over the middle of the base for even widths too. For x from 0 to 16
    // the base covers 4 to 10 and the tip is at 15 / 2 = 7.
    int apexX = (r.Left + r.Right - 1) / 2;
    if (direction == adUp) return {{apexX, y0}, {baseX, y0 + h - 1}, {baseX + b - 1, y0 + h - 1}};
    return {{baseX, y0}, {baseX + b - 1, y0}, {apexX, y0 + h - 1}};
  }
  case adLeft:
  case adRight:
  // Shares the sideways case, so the function returns points for a direction outside the four as
  // well, drawn as a right arrow.
  default: {
    // The same construction turned on its side. For 15 x 15 at the origin b = 7 and w = 4: the
    // base runs from y = 4 to 10, the tip is at y = 7, and x covers 5 to 8.
    int b = oddBase(r.Height());
    int w = b / 2 + 1;
    int y1 = cxMulDiv(r.Top + r.Bottom - b, 1, 2);
    int nearX = (r.Left + r.Right - w) / 2;
    int apexY = (r.Top + r.Bottom) / 2;
    if (direction == adLeft) return {{nearX, apexY}, {nearX + w - 1, y1}, {nearX + w - 1, y1 + b - 1}};
    return {{nearX, y1}, {nearX, y1 + b - 1}, {nearX + w - 1, apexY}};
  }
  }
}

void TcxCustomLookAndFeelPainterMeta::DrawCrossGlyph(TcxCanvas* canvas, const TRect& r, TcxButtonState state,
                                                     TColor color) const {
  // An odd size lets the two diagonals share a centre pixel. A glyph width of 16 gives 8, lowered
  // to 7.
  int s = GetFilterCloseGlyphSize().cx / 2;
  if (s % 2 == 0) --s;
  canvas->GetPen()->SetColor(color);
  // The second pass lies one pixel to the right, which makes the strokes two pixels wide.
  for (int k = 0; k < 2; ++k) {
    int x0 = (r.Left + r.Right - s) / 2 + k;
    int y0 = (r.Top + r.Bottom - s) / 2;
    if (state == cxbsPressed) {
      ++x0;
      ++y0;
    }
    canvas->MoveTo(x0, y0);
    // LineTo leaves out its end point, so the target is one step past the last pixel. With s = 7
    // both diagonals cover the 7 columns from x0 to x0 + 6.
    canvas->LineTo(x0 + s, y0 + s);
    canvas->MoveTo(x0, y0 + s - 1);
    canvas->LineTo(x0 + s, y0 - 1);
  }
}

void TcxCustomLookAndFeelPainterMeta::DrawPlusMinusSign(TcxCanvas* canvas, const TRect& r, TColor color,
                                                        bool expanded) const {
  int cx = (r.Left + r.Right) / 2;
  int cy = (r.Top + r.Bottom) / 2;
  // Arm length on each side of the centre. A 9-pixel box gives 2, so each bar is 5 pixels long and
  // leaves 2 pixels free at both ends.
  int a = (r.Width() - 4) / 2;
  FillSolid(canvas, Rect(cx - a, cy, cx + a + 1, cy + 1), color);
  // The upright bar turns the minus into a plus, so a collapsed node shows a plus.
  if (!expanded) FillSolid(canvas, Rect(cx, cy - a, cx + 1, cy + a + 1), color);
}

void TcxCustomLookAndFeelPainterMeta::DrawRowIndicatorImage(TcxCanvas* canvas, const TRect& r,
                                                            TcxIndicatorKind kind) const {
  TCustomImageList* images = cxIndicatorImages();
  // The list is null before cxInitializePainterImages and after cxFinalizePainterImages; the cell
  // then stays without an image.
  if (kind == ikNone || !images) return;
  images->Draw(canvas->Canvas(), (r.Left + r.Right - images->Width()) / 2, (r.Top + r.Bottom - images->Height()) / 2,
               kind - 1, true);
}

void TcxCustomLookAndFeelPainterMeta::DrawSortArrowLines(TcxCanvas* canvas, const TRect& r, bool ascending,
                                                         TColor lightColor, TColor darkColor) const {
  TSize size = GetSortArrowSize();
  int w = size.cx;
  int hgt = size.cy;
  // Rows are counted from the tip: s = 1 goes down from the top for ascending, and s = -1 goes up
  // from the bottom for descending.
  int s = ascending ? 1 : -1;
  bool even = w % 2 == 0;
  // An even width has no middle column, so the tip takes two pixels, cx and cx + 1, and each slope
  // starts at its own one.
  int cx = (r.Left + r.Right) / 2 - (even ? 1 : 0);
  int y = ascending ? (r.Top + r.Bottom - hgt) / 2 : (r.Top + r.Bottom + hgt) / 2 - 1;
  int h = w / 2;
  int h2 = even ? h - 1 : h;
  canvas->GetPen()->SetColor(lightColor);
  // The right slope is drawn twice, which thickens it. With size 8 x 7 in (0, 0, 16, 7),
  // ascending, the pen goes from (11, 5) to (8, 0), then to (11, 6) and along the base to (4, 6).
  canvas->MoveTo(cx + h, y + (hgt - 2) * s);
  canvas->LineTo(cx + h - h2, y);
  canvas->LineTo(cx + h, y + (hgt - 1) * s);
  // The base is the next line, so the moment of the colour change decides its shade: dark for a
  // descending arrow, whose base is on top, and light for an ascending one. The left slope is dark
  // in both cases.
  if (!ascending) canvas->GetPen()->SetColor(darkColor);
  canvas->LineTo(cx - h2, y + (hgt - 1) * s);
  if (ascending) canvas->GetPen()->SetColor(darkColor);
  canvas->LineTo(cx, y);
  // LineTo omits its end point. For an even width the target lies one row past the base, so the
  // stroke still reaches it: in the example above it aims at (4, 7) and ends in row 6.
  canvas->LineTo(cx - h2, y + (hgt - (w & 1)) * s);
}

TcxArrowDirection TcxCustomLookAndFeelPainterMeta::ScrollBarArrowDirection(bool horizontal,
                                                                           TcxScrollBarPart part) const {
  // Left and up stand for the line-up part; a part other than sbpLineUp gets the opposite arrow,
  // so callers should pass just the two line buttons.
  if (horizontal) return part == sbpLineUp ? adLeft : adRight;
  return part == sbpLineUp ? adUp : adDown;
}

// --- Frames of the standard look, shared with the painters that reuse them -------------------

void TcxCustomLookAndFeelPainterMeta::StandardDrawHeaderFrame(TcxCanvas* canvas, const TRect& r,
                                                              TcxBorders neighbors) const {
  canvas->DrawBorders(r, clBtnHighlight, clBtnShadow, cxBordersAll);
  // Where another header adjoins, the pixels next to the ends of the shared edge take the face
  // colour. The dividing line then stops short of the top and bottom lines, and a row of headers
  // reads as one strip.
  if (neighbors.Contains(bLeft)) {
    canvas->SetPixel(r.Left, r.Top + 1, clBtnFace);
    canvas->SetPixel(r.Left, r.Bottom - 2, clBtnFace);
  }
  if (neighbors.Contains(bRight)) {
    // Carries the top highlight through the corner, so the line runs on into the right-hand
    // neighbour.
    canvas->SetPixel(r.Right - 1, r.Top, clBtnHighlight);
    canvas->SetPixel(r.Right - 1, r.Top + 1, clBtnFace);
    canvas->SetPixel(r.Right - 1, r.Bottom - 2, clBtnFace);
  }
}

void TcxCustomLookAndFeelPainterMeta::StandardDrawDropDownButton(TcxCanvas* canvas, const TRect& bounds,
                                                                 TcxButtonState state, bool filterActive) const {
  TRect r = bounds;
  // Swapping the two colours turns the raised edge into a sunken one. The arrow itself does not
  // move when pressed.
  if (state == cxbsPressed)
    Ring(canvas, r, clBtnShadow, clBtnHighlight);
  else
    Ring(canvas, r, clBtnHighlight, clBtnShadow);
  FillSolid(canvas, r, clBtnFace);
  // Blue marks a column whose filter is active. The rectangle has already been shrunk by Ring, so
  // the arrow is sized to the inside of the button.
  FillArrowTriangle(canvas, r, filterActive ? clBlue : clBtnText);
}

void TcxCustomLookAndFeelPainterMeta::StandardPaintTabFrame(TcxCanvas* canvas, TRect r, TcxBorder side,
                                                            TcxBorders borders, bool vertical) const {
  // Paints one strip of a tab's frame per call, chosen by side. The rectangle is passed by value
  // and trimmed here so that strips meeting at a corner leave it rounded.
  TColor color = clBtnHighlight;
  if (!vertical) {
    if (side == bLeft || side == bRight) {
      // Leaves the two top rows to the top strip and its corner pixels, and the last row to the
      // bottom side.
      if (borders.Contains(bTop)) r.Top += 2;
      if (borders.Contains(bBottom)) r.Bottom -= 1;
    } else if (side == bTop) {
      ++r.Left;
      --r.Right;
      // Rounds both top corners: a strip from x = 0 to 20 is filled from 1 to 18, with single
      // pixels one row lower at 0 and 19. These positions rely on Left and Right having been moved
      // already.
      canvas->SetPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
      canvas->SetPixel(r.Right, r.Top + 1, clBtnHighlight);
    }
    if (side == bRight) color = clBtnShadow;
  } else {
    if (side == bLeft) {
      r.Top += borders.Contains(bTop) ? 2 : 1;
      r.Bottom -= borders.Contains(bBottom) ? 2 : 1;
      // The same rounding for tabs on their side, with the corner pixels one column further in.
      // Top and Bottom are already trimmed, so the pixels sit just beyond the two ends of the
      // strip.
      canvas->SetPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
      canvas->SetPixel(r.Left + 1, r.Bottom, clBtnHighlight);
    } else if (side == bTop || side == bBottom) {
      if (borders.Contains(bLeft)) ++r.Left;
    }
    // The edge away from the light is dark: the right one for upright tabs and the bottom one
    // here.
    if (side == bBottom) color = clBtnShadow;
  }
  FillSolid(canvas, r, color);
}

void TcxCustomLookAndFeelPainterMeta::StandardPaintTabsBackground(TcxCanvas* canvas, const TRect& r,
                                                                  TcxBorders borders) const {
  canvas->DrawBorders(r, clBtnHighlight, clBtnShadow, borders);
}

void TcxCustomLookAndFeelPainterMeta::StandardDrawFooterBorder(TcxCanvas* canvas, const TRect& r) const {
  // Light on the left and top makes the footer look raised, while StandardDrawFooterCellBorder
  // swaps the colours so that its cells look sunken.
  canvas->DrawBorders(r, clBtnHighlight, clBtnShadow, cxBordersAll);
}

void TcxCustomLookAndFeelPainterMeta::StandardDrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const {
  canvas->DrawBorders(r, clBtnShadow, clBtnHighlight, cxBordersAll);
}

// Paints the checkered track and leaves the canvas brush solid and without a bitmap on either
// path, so that later fills do not come out patterned.
void TcxCustomLookAndFeelPainterMeta::DrawScrollBarTrack(TcxCanvas* canvas, const TRect& r, bool pressed) const {
  // The pattern's own brush: setting the pattern on the canvas's brush
  // would copy the bitmap and make a brush at every track painted.
  if (TBrush* pattern = cxScrollBarPatternBrush(pressed ? 1 : 0)) {
    HDC dc = canvas->GetHandle();
    RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    // FillRect is called on the device context directly, past the canvas's own methods, so the
    // canvas is told about the change by hand.
    canvas->Canvas()->Changing();
    ::FillRect(dc, &rect, pattern->Handle());
    canvas->Canvas()->Changed();
    if (canvas->GetBrush()->Bitmap()) canvas->GetBrush()->SetBitmap(nullptr);
  } else {
    // Without a pattern brush the track is filled with whatever brush the canvas holds at the
    // moment.
    canvas->FillRect(r);
    canvas->GetBrush()->SetBitmap(nullptr);
  }
  canvas->GetBrush()->SetStyle(bsSolid);
}

// --- What the standard and flat painters share ----------------------------------------------------

int TcxBeveledLookAndFeelPainterMeta::GetButtonTextIndent() const { return 1; }
// One pixel down and right for captions and arrow glyphs while a button is pressed.
int TcxBeveledLookAndFeelPainterMeta::GetButtonPressedShift() const { return 1; }

void TcxBeveledLookAndFeelPainterMeta::DrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders neighbors,
                                                       TcxBorders) const {
  // The set of borders is ignored: the standard header frame draws all four sides and uses
  // neighbors for the joins.
  StandardDrawHeaderFrame(canvas, r, neighbors);
}

void TcxBeveledLookAndFeelPainterMeta::DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const {
  DrawSortArrowLines(canvas, r, ascending, clBtnHighlight, clBtnShadow);
}

// Has to equal the single line StandardDrawHeaderFrame draws, because GetHeaderContentBounds and
// CalcHeaderHeight reserve this much for it.
int TcxBeveledLookAndFeelPainterMeta::GetHeaderBorderWidth() const { return 1; }
// The even width selects the two-pixel tip in DrawSortArrowLines.
TSize TcxBeveledLookAndFeelPainterMeta::GetSortArrowSize() const { return {8, 7}; }
int TcxBeveledLookAndFeelPainterMeta::GetFooterBorderWidth() const { return 1; }
// Matches the single line of StandardDrawFooterCellBorder; GetContentBounds moves in by it so that
// the cell's fill does not cover the border.
int TcxBeveledLookAndFeelPainterMeta::GetFooterCellBorderWidth() const { return 1; }
int TcxBeveledLookAndFeelPainterMeta::GetFooterCellOffset() const { return 1; }

void TcxBeveledLookAndFeelPainterMeta::DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const {
  StandardDrawFooterBorder(canvas, r);
}

void TcxBeveledLookAndFeelPainterMeta::DrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const {
  StandardDrawFooterCellBorder(canvas, r);
}

void TcxBeveledLookAndFeelPainterMeta::DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state,
                                                          bool filterActive) const {
  StandardDrawDropDownButton(canvas, r, state, filterActive);
}

void TcxBeveledLookAndFeelPainterMeta::PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side,
                                                     TcxBorders borders, bool vertical) const {
  StandardPaintTabFrame(canvas, r, side, borders, vertical);
}

void TcxBeveledLookAndFeelPainterMeta::PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders,
                                                           bool) const {
  StandardPaintTabsBackground(canvas, r, borders);
}

int TcxBeveledLookAndFeelPainterMeta::GetTabFrameWidth(bool) const { return 1; }

// --- Standard painter ----------------------------------------------------------------------------------

int TcxStandardLookAndFeelPainterMeta::GetPainterStyle() const { return cxpsStandard; }
// Two rings are drawn by PaintBorder, one pixel each, so the two methods must change together.
int TcxStandardLookAndFeelPainterMeta::GetBorderWidth() const { return 2; }

void TcxStandardLookAndFeelPainterMeta::PaintBorder(TcxCanvas* canvas, const TRect& bounds) const {
  TRect r = bounds;
  // Dark on the left and top, light on the right and bottom: the area looks sunken. Ring moves r
  // inwards, so the second ring lands inside the first.
  Ring(canvas, r, clBtnShadow, clBtnHighlight);
  Ring(canvas, r, cl3DDkShadow, cl3DLight);
}

int TcxStandardLookAndFeelPainterMeta::GetButtonBorderWidth(TcxButtonState state) const {
  // The default button has a black frame around its two rings, hence one pixel more. A pressed
  // button has a black frame and one ring, which makes 2 again.
  return state == cxbsDefault ? 3 : 2;
}

void TcxStandardLookAndFeelPainterMeta::DrawButtonFrame(TcxCanvas* canvas, const TRect& bounds,
                                                        TcxButtonState state) const {
  TRect r = bounds;
  // A pressed button loses its light edges: one black line and one shadow ring, with no difference
  // between the sides.
  if (state == cxbsPressed) {
    canvas->FrameRect(r, clBlack);
    InflateRect(r, -1, -1);
    Ring(canvas, r, clBtnShadow, clBtnShadow);
    return;
  }
  if (state == cxbsDefault) {
    // The black line marks the default button and pushes the normal bevel one pixel inwards.
    canvas->FrameRect(r, clBlack);
    InflateRect(r, -1, -1);
  }
  Ring(canvas, r, clBtnHighlight, cl3DDkShadow);
  Ring(canvas, r, cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainterMeta::DrawExpandGlyph(TcxCanvas* canvas, const TRect& bounds, TColor color,
                                                        bool expanded) const {
  TRect r = bounds;
  Ring(canvas, r, clBtnHighlight, cl3DDkShadow);
  // A second dark line on the right and bottom alone. It is drawn without moving r, so face is cut
  // by one pixel on just those two sides.
  canvas->DrawBorders(r, clBtnShadow, clBtnShadow, {bRight, bBottom});
  TRect face = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  // The 12-pixel glyph shrinks to 10 after the ring and to a 9 x 9 face here. That odd size
  // centres the sign exactly.
  FillSolid(canvas, face, color == clDefault ? clBtnFace : color);
  DrawPlusMinusSign(canvas, face, clBtnText, expanded);
  // Takes the glyph out of the clip region so that a background painted later does not cover it.
  // This must be the last step, and it stays in force for the caller's further drawing.
  canvas->ExcludeClipRect(bounds);
}

int TcxStandardLookAndFeelPainterMeta::GetExpandGlyphSize() const { return 12; }

void TcxStandardLookAndFeelPainterMeta::DrawCheckFrame(TcxCanvas* canvas, const TRect& bounds,
                                                       TcxButtonState) const {
  TRect r = bounds;
  // Two sunken rings, which agrees with the 2 that GetCheckFrameWidth returns, so DrawCheckBox
  // fills right up to them.
  Ring(canvas, r, cl3DDkShadow, cl3DLight);
  Ring(canvas, r, clBtnShadow, clBtnHighlight);
}

void TcxStandardLookAndFeelPainterMeta::DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& bounds,
                                                          TcxScrollBarPart part, TcxButtonState state) const {
  if (IsRectEmpty(bounds)) return;
  // A disabled scroll bar has no thumb, so whatever is already there stays visible.
  if (part == sbpThumbnail && state == cxbsDisabled) return;
  // This painter has no separate hot look, so the branches below deal with normal, pressed and
  // disabled.
  if (state == cxbsHot) state = cxbsNormal;
  TRect r = bounds;
  // Takes its rectangle by reference because each ring shrinks it; callers get it back two pixels
  // smaller on each side.
  auto unpressedBorder = [&](TRect& rr) {
    Ring(canvas, rr, clBtnFace, cl3DDkShadow);
    Ring(canvas, rr, clBtnHighlight, clBtnShadow);
  };
  switch (part) {
  case sbpLineUp:
  case sbpLineDown: {
    bool pressed = state == cxbsPressed;
    // Moves the system-drawn arrow by one pixel while pressed. The border drawn afterwards goes
    // back to the original bounds.
    if (pressed) OffsetRect(r, 1, 1);
    UINT kind = horizontal ? (part == sbpLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                           : (part == sbpLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    if (state == cxbsDisabled) kind |= DFCS_INACTIVE;
    if (pressed) kind |= DFCS_FLAT;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    canvas->Canvas()->Changing();
    DrawFrameControl(canvas->GetHandle(), &rc, DFC_SCROLL, kind);
    canvas->Canvas()->Changed();
    // The system control brings its own edge, which the rings below cover. They need the unshifted
    // bounds, or a pressed button's border would move along with its arrow.
    r = bounds;
    if (pressed) {
      Ring(canvas, r, clBtnShadow, clBtnShadow);
      Ring(canvas, r, clBtnFace, clBtnFace);
    } else {
      unpressedBorder(r);
    }
    break;
  }
  case sbpThumbnail:
    unpressedBorder(r);
    // Starts from bounds, since r has already been shrunk by the two rings. The normal border
    // width of 2 matches them, so the fill meets the border without a gap.
    FillSolid(canvas, Deflated(bounds, GetButtonBorderWidth(cxbsNormal)), clBtnFace);
    break;
  case sbpPageUp:
  case sbpPageDown:
    // The track on either side of the thumb uses the darker pattern while it is held down.
    DrawScrollBarTrack(canvas, r, state == cxbsPressed);
    break;
  default:
    break;
  }
}

}  // namespace tarnel::lookandfeel
