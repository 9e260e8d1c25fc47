// The painter that draws through the system's visual styles. Every
// operation opens the theme class it needs through the theme manager and
// does what the standard painter does when that class has no theme.
#pragma once

#include "lookandfeel/painters/painters.h"
#include "lookandfeel/painters/thememanager.h"

namespace tarnel::lookandfeel {

// The theme state of a push button in a button state.
int cxThemePartByButtonState(TcxButtonState state);

// Replaces the standard painter's drawing and measuring with that of the active theme, one
// override at a time. The methods are const and the class keeps no fields, so whether a theme is
// used is decided anew at each call and a theme switch needs no reset here. Sizes can change with
// the theme too, so a caller must not keep them across a switch. Several overrides work in pairs,
// one measuring what another paints, and a descendant that changes one of a pair has to change the
// other.
class TcxWinXPLookAndFeelPainterMeta : public TcxStandardLookAndFeelPainterMeta {
public:
  using TcxStandardLookAndFeelPainterMeta::TcxStandardLookAndFeelPainterMeta;
  // True even while no theme can be opened, so it tells which painter this is and not whether
  // themes are in use.
  bool IsNativePainter() const override;
  int GetPainterStyle() const override;
  void DrawScrollBarArrow(TcxCanvas* canvas, const TRect& r, bool pushButton, TcxArrowDirection direction,
                          TcxButtonState state) const override;
  void DrawPushButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // One pixel with a list view theme and two without. PaintBorder tests the same class, so the
  // width matches the frame it draws.
  int GetBorderWidth() const override;
  void PaintBorder(TcxCanvas* canvas, const TRect& r) const override;
  // The left margin of the themed button in the given state stands for all four sides, so a theme
  // with uneven margins is not reflected.
  int GetButtonBorderWidth(TcxButtonState state) const override;
  TColor GetButtonFaceColor(TcxButtonState state) const override;
  // Accepts a null canvas when a theme is open. The area is that of a normal button, whatever
  // state the button is in.
  TRect GetButtonFocusRect(TcxCanvas* canvas, const TRect& r) const override;
  TColor GetButtonGlyphColor(TcxButtonState state) const override;
  int GetButtonTextIndent() const override;
  // Zero, so the content stays in place while the button is down and only the theme's pressed
  // background shows the change.
  int GetButtonPressedShift() const override;
  void DrawCaptionButton(TcxCanvas* canvas, const TRect& r, TColor textColor, TColor faceColor, bool drawFrame,
                         TcxButtonState state, const std::string& caption) const override;
  void DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const override;
  // With a theme the given colour is dropped and clDefault is passed on to DrawExpandGlyph.
  void DrawExpandPlusMinus(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const override;
  int GetExpandGlyphSize() const override;
  int GetExpandBoxSize() const override;
  bool ButtonsHotTrack() const override;
  // Zero with a theme, since DrawCheckFrame then draws nothing and the mark takes up the whole
  // box.
  int GetCheckFrameWidth() const override;
  void DrawCheckMark(TcxCanvas* canvas, const TRect& r, TColor markColor, bool checked,
                     TcxButtonState state) const override;
  void DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // The last three parameters are ignored: the look depends on the state and on checked alone.
  void DrawRadioButton(TcxCanvas* canvas, int left, int top, TcxButtonState state, bool checked, bool focused,
                       TColor bkColor, bool highlightRing = false) const override;
  // With a theme the neighbours, the borders and onDrawBackground have no effect. The handler is
  // only passed on to the inherited drawing, so don't count on it being called.
  void DrawHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxBorders neighbors,
                  TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                  bool multiLine, bool showEndEllipsis, const std::string& text, TFont* font, TColor textColor,
                  TColor bkColor, const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
  // Does nothing, with or without a theme, so a selected header gets no extra marking from this
  // painter.
  void DrawHeaderSelection(TcxCanvas* canvas, const TRect& r) const override;
  void DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const override;
  int GetHeaderBorderWidth() const override;
  bool HeaderCellsDrawnFirst() const override;
  bool HeadersHotTrack() const override;
  TSize GetSortArrowSize() const override;
  void DrawFooterCell(TcxCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                      TcxAlignmentVert alignmentVert, bool multiLine, const std::string& text, TFont* font,
                      TColor textColor, TColor bkColor,
                      const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
  int GetFooterBorderWidth() const override;
  int GetFooterCellBorderWidth() const override;
  int GetFooterCellOffset() const override;
  bool FooterCellsDrawnFirst() const override;
  void DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const override;
  void DrawCloseButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // The filterActive flag matters only to the standard drawing. The themed button looks the same
  // either way.
  void DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, bool filterActive) const override;
  TSize GetFilterActivateGlyphSize() const override;
  TSize GetFilterCloseGlyphSize() const override;
  void PaintTab(TcxCanvas* canvas, const TRect& r, TcxBorders borders, const std::string& caption,
                TcxButtonState state, bool vertical, TFont* font, TColor textColor, TColor bkColor) const override;
  // Draws nothing for horizontal tabs with a theme, because PaintTab and PaintTabsBackground
  // already supply the edges.
  void PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side, TcxBorders borders,
                     bool vertical) const override;
  void PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders, bool vertical) const override;
  // True only for horizontal tabs while the tab theme can be opened. Ask this before PaintTab,
  // which has no fallback.
  bool PaintsTabs(bool vertical) const override;
  // One extra pixel under the same condition as PaintsTabs, and none otherwise.
  int GetTabAdjustment(bool vertical) const override;
  int GetTabFrameWidth(bool vertical) const override;
  void DrawIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                         const TcxDrawBackgroundEvent& onDrawBackground, TcxIndicatorKind kind) const override;
  void DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r, TcxScrollBarPart part,
                         TcxButtonState state) const override;

  // Text through the theme: nothing for an empty text; the canvas takes
  // the font and colour, the theme draws the text in textRect.
  virtual void DrawThemedText(TcxCanvas* canvas, HTHEME theme, int part, int state, const TRect& bounds,
                              const TRect& textRect, TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                              bool multiLine, bool showEndEllipsis, const std::string& text, TFont* font,
                              TColor textColor, TColor bkColor) const;
};

// Ties the class name to the methods above: StaticClass returns the meta object on which painting
// is called, so the painter is used through its class and not through instances. It adds no
// members of its own, and the matching IMPLEMENT_CLASS stands in the source file.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
  DECLARE_CLASS_META(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter, TcxWinXPLookAndFeelPainterMeta)
};

}  // namespace tarnel::lookandfeel
