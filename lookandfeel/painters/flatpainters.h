// The flat painter (one-pixel 3-D edges) and the ultra-flat painter
// (single-colour frames, blend colours for hot and pressed buttons).
#pragma once

#include "lookandfeel/painters/painters.h"

namespace tarnel::lookandfeel {

// The flat painter draws its headers, footers, drop-down buttons and tabs
// as the standard painter does; its own are the one-pixel edges. Buttons
// do not track the mouse (the root's answer).
class TcxFlatLookAndFeelPainterMeta : public TcxBeveledLookAndFeelPainterMeta {
public:
  using TcxBeveledLookAndFeelPainterMeta::TcxBeveledLookAndFeelPainterMeta;
  int GetPainterStyle() const override;
  int GetBorderWidth() const override;
  void PaintBorder(TcxCanvas* canvas, const TRect& r) const override;
  // Depends on the state, so a layout measured for the default button is one pixel tighter on each
  // side than for the others.
  int GetButtonBorderWidth(TcxButtonState state) const override;
  void DrawButtonFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // Takes r out of the canvas's clip region on return; a caller that must draw there again has to
  // restore the clip.
  void DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const override;
  int GetExpandGlyphSize() const override;
  void DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // Draws nothing for empty bounds, a disabled thumb, or a part that is neither an arrow button,
  // the thumb nor a page area.
  void DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r, TcxScrollBarPart part,
                         TcxButtonState state) const override;
};

// Adds no behaviour of its own: the macro ties it to the meta class above, and callers draw
// through the class reference that StaticClass gives, without creating an instance.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS_META(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter, TcxFlatLookAndFeelPainterMeta)
};

// Derives straight from the root painter and not from the beveled one, so header, footer, tab and
// drop-down drawing that the flat painter inherits is overridden here.
class TcxUltraFlatLookAndFeelPainterMeta : public TcxCustomLookAndFeelPainterMeta {
public:
  using TcxCustomLookAndFeelPainterMeta::TcxCustomLookAndFeelPainterMeta;
  int GetPainterStyle() const override;
  int GetBorderWidth() const override;
  void PaintBorder(TcxCanvas* canvas, const TRect& r) const override;
  int GetButtonBorderWidth(TcxButtonState state) const override;
  TColor GetButtonFaceColor(TcxButtonState state) const override;
  // Gives back r itself when the button is too small to inset; the canvas is not used.
  TRect GetButtonFocusRect(TcxCanvas* canvas, const TRect& r) const override;
  TColor GetButtonGlyphColor(TcxButtonState state) const override;
  // Answers cxbsNormal for any state, so the state shows through the glyph's colour, not through a
  // different glyph state.
  TcxButtonState MapButtonGlyphState(TcxButtonState state) const override;
  int GetButtonTextIndent() const override;
  int GetButtonPressedShift() const override;
  // index counts from 0 and is compared with count - 1 to find the ends of the row, so both must
  // describe the same row.
  void DrawPlainButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, TColor borderColor, int index,
                       int count) const override;
  void DrawButtonFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  void DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const override;
  int GetExpandGlyphSize() const override;
  // Goes with the separate hot colours and frames of this painter; without tracking, buttons would
  // not be redrawn as hot.
  bool ButtonsHotTrack() const override;
  void DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  void DrawInsetHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxBorders neighbors,
                       TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                       TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const std::string& text,
                       TFont* font, TColor textColor, TColor bkColor,
                       const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
  // neighbors is ignored here. A caller that wants shared edges left out passes the result of
  // HeaderBorderSides as borders, and even then right and bottom are drawn.
  void DrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders neighbors, TcxBorders borders) const override;
  void DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const override;
  TcxBorders HeaderBorderSides(TcxBorders neighbors) const override;
  int GetHeaderBorderWidth() const override;
  TSize GetSortArrowSize() const override;
  // The same two sides that DrawFooterBorder paints; keep them in step.
  TcxBorders FooterBorderSides() const override;
  int GetFooterBorderWidth() const override;
  int GetFooterCellBorderWidth() const override;
  int GetFooterCellOffset() const override;
  void DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const override;
  void DrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const override;
  void DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, bool filterActive) const override;
  TSize GetFilterCloseGlyphSize() const override;
  // Paints one side per call as a filled rectangle, so r is the strip of that side, not the whole
  // tab.
  void PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side, TcxBorders borders,
                     bool vertical) const override;
  void PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders, bool vertical) const override;
  int GetTabFrameWidth(bool vertical) const override;
  void DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r, TcxScrollBarPart part,
                         TcxButtonState state) const override;
};

// The painter used for lfUltraFlat, which is also the kind in effect when nothing has been
// assigned.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS_META(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter, TcxUltraFlatLookAndFeelPainterMeta)
};

}  // namespace tarnel::lookandfeel
