// The look-and-feel painters: classes of class-level drawing operations,
// never instantiated. A caller holds a painter class reference
// (TcxCustomLookAndFeelPainterClass) and calls the operations on it; an
// operation that uses another calls it through the same class reference,
// so that a descendant's override takes effect inside inherited code.
// This file holds the contract with the root painter's behaviour, what the
// standard and flat painters share, and the standard painter; the flat,
// ultra-flat and themed painters live in their own files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/alignment.h"
#include "platform/rtl/object.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

// Declares the drawing and measuring operations that the views ask of a painter, together with the
// enums and style codes they exchange. The root metaclass gives behaviour for the whole contract,
// so a descendant overrides just what looks different. The painter metaclasses declare no data:
// canvas, rectangles, state, font and colours arrive as arguments with each call. Measuring calls
// such as border widths, content bounds and glyph sizes have to agree with the drawing calls they
// belong to, because layout is computed from one and pixels come from the other. A bevelled
// metaclass between the root and the standard painter holds shared overrides.
class TFont;

namespace tarnel::lookandfeel {

// Zero is cxbsDefault, not cxbsNormal, so a zero-initialised state asks for the default button's
// look. Code that wants a plain button has to set cxbsNormal explicitly.
enum TcxButtonState : uint8_t { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
DECLARE_ENUM_INFO(TcxButtonState)

enum TcxAlignmentVert : uint8_t { vaTop, vaBottom, vaCenter };
DECLARE_ENUM_INFO(TcxAlignmentVert)

enum TcxArrowDirection : uint8_t { adUp, adDown, adLeft, adRight };

// The parts of a scroll bar; other codes draw nothing.
enum TcxScrollBarPart : uint8_t { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };

// The same kinds serve the raised and the inset indicator cell and the shared image routine, so a
// new kind concerns all three. Zero is ikNone.
enum TcxIndicatorKind : uint8_t { ikNone, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow };

// GetPainterStyle codes; the first three equal the look-and-feel kinds.
constexpr int cxpsFlat = 0;
// Flat, not standard, has the code 0, so an int left at zero reads as the flat style.
constexpr int cxpsStandard = 1;
constexpr int cxpsUltraFlat = 2;
constexpr int cxpsNative = 3;

// Answers true when it painted the background of `bounds` itself.
using TcxDrawBackgroundEvent = std::function<bool(TcxCanvas* canvas, const TRect& bounds)>;

// The painter contract, with the root painter's behaviour.
class TcxCustomLookAndFeelPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;

  // Separate from GetPainterStyle, which has its own code for native, cxpsNative. A painter that
  // overrides one has to be checked against the other, or callers get two different answers.
  virtual bool IsNativePainter() const;
  virtual void FillArrowTriangle(TcxCanvas* canvas, const TRect& r, TColor color) const;
  // The background callback may be empty, as it is by default, and calling an empty std::function
  // throws, so it must be tested first. When it returns true the background is already there, and
  // a fill with bkColor would cover it. The default argument is chosen by the static type of the
  // class reference, so an override should repeat the same default.
  virtual void DrawContentAndText(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                  TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                  bool showEndEllipsis, const std::string& text, TFont* font, TColor textColor,
                                  TColor bkColor, const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
  // Returns a new rectangle and leaves the caller's untouched, as does GetTextBounds. Content and
  // text bounds are two separate virtuals, so changing one inset calls for a look at the other.
  virtual TRect GetContentBounds(const TRect& bounds) const;
  virtual TRect GetTextBounds(const TRect& bounds) const;
  virtual int GetPainterStyle() const;

  // Default colours of the views.
  virtual TColor DefaultContentColor() const;
  // A background colour and its text colour are separate virtuals here and in the pairs below.
  // Overriding one without the other can leave text that is hard to read. None of them receives a
  // button state, so state-dependent colours belong to the button operations instead.
  virtual TColor DefaultContentTextColor() const;
  virtual TColor DefaultFilterBoxColor() const;
  virtual TColor DefaultFilterBoxTextColor() const;
  virtual TColor DefaultAuxiliaryTextColor() const;
  virtual TColor DefaultFooterColor() const;
  virtual TColor DefaultFooterTextColor() const;
  virtual TColor DefaultGridLineColor() const;
  virtual TColor DefaultGroupColor() const;
  virtual TColor DefaultGroupTextColor() const;
  virtual TColor DefaultGroupByBoxColor() const;
  virtual TColor DefaultGroupByBoxTextColor() const;
  virtual TColor DefaultHeaderColor() const;
  virtual TColor DefaultHeaderTextColor() const;
  virtual TColor DefaultAuxiliaryShadowColor() const;
  virtual TColor DefaultAuxiliaryFaceColor() const;
  virtual TColor DefaultInactiveColor() const;
  virtual TColor DefaultInactiveTextColor() const;
  virtual TColor DefaultPreviewTextColor() const;
  virtual TColor DefaultRowSeparatorColor() const;
  virtual TColor DefaultSelectionColor() const;
  virtual TColor DefaultSelectionTextColor() const;
  virtual TColor DefaultAuxiliaryBackgroundColor() const;
  virtual TColor DefaultTabColor() const;
  virtual TColor DefaultTabTextColor() const;
  virtual TColor DefaultTabsBackgroundColor() const;
  // The frame of detail views in the grid.
  virtual TColor DefaultDetailFrameColor() const;

  // Arrows and buttons.
  virtual void DrawArrow(TcxCanvas* canvas, const TRect& r, TcxArrowDirection direction, TColor color) const;
  // Takes a state where DrawArrow takes a colour, so the choice of arrow colour is left to the
  // painter rather than to the caller.
  virtual void DrawScrollBarArrow(TcxCanvas* canvas, const TRect& r, bool pushButton, TcxArrowDirection direction,
                                  TcxButtonState state) const;
  virtual void DrawPushButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const;
  virtual void DrawButtonArrowGlyph(TcxCanvas* canvas, const TRect& r, TcxArrowDirection direction,
                                    TcxButtonState state) const;
  // Must match the thickness PaintBorder draws. If it were smaller, content laid out by it would
  // overlap the border; if larger, a gap would show. The standard painter overrides the two
  // together.
  virtual int GetBorderWidth() const;
  virtual void PaintBorder(TcxCanvas* canvas, const TRect& r) const;
  // The width may depend on the state, so ask with the same state that is then passed to
  // DrawButtonFrame.
  virtual int GetButtonBorderWidth(TcxButtonState state) const;
  virtual TColor GetButtonFaceColor(TcxButtonState state) const;
  virtual TRect GetButtonFocusRect(TcxCanvas* canvas, const TRect& r) const;
  virtual int GetButtonTextIndent() const;
  virtual int GetButtonPressedShift() const;
  virtual TColor GetButtonGlyphColor(TcxButtonState state) const;
  // Maps a state to a state rather than to a colour, so a painter can alter which look a glyph
  // takes without replacing the code that draws it.
  virtual TcxButtonState MapButtonGlyphState(TcxButtonState state) const;
  // Text and face colours come from the caller, unlike DrawPushButton, which has just the state to
  // go by.
  virtual void DrawCaptionButton(TcxCanvas* canvas, const TRect& r, TColor textColor, TColor faceColor,
                                 bool drawFrame, TcxButtonState state, const std::string& caption) const;
  // A button of a row of `count` adjacent buttons; index and border colour
  // matter to the ultra-flat painter only.
  virtual void DrawPlainButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, TColor borderColor,
                               int index, int count) const;
  virtual void DrawButtonFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const;

  // Expand buttons and check boxes.
  virtual void DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const;
  virtual void DrawExpandPlusMinus(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const;
  // One number serves for width and height, so the glyph is laid out as a square. The standard
  // painter overrides it along with DrawExpandGlyph, and the two have to stay in step.
  virtual int GetExpandGlyphSize() const;
  virtual bool ButtonsHotTrack() const;
  virtual int GetExpandBoxSize() const;
  // The standard painter replaces DrawCheckFrame but inherits this width, so the frame it draws
  // has to fit the root's value.
  virtual int GetCheckFrameWidth() const;
  virtual TColor GetCheckBackgroundColor(TcxButtonState state) const;
  virtual void DrawCheckMark(TcxCanvas* canvas, const TRect& r, TColor markColor, bool checked,
                             TcxButtonState state) const;
  virtual void DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const;
  virtual void DrawCheckBox(TcxCanvas* canvas, const TRect& r, bool checked, TcxButtonState state) const;
  // Takes a left and top corner instead of a rectangle, so the caller places the button but does
  // not choose its size.
  virtual void DrawRadioButton(TcxCanvas* canvas, int left, int top, TcxButtonState state, bool checked,
                               bool focused, TColor bkColor, bool highlightRing = false) const;

  // Headers.
  virtual void DrawHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxBorders neighbors,
                          TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                          TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                          const std::string& text, TFont* font, TColor textColor, TColor bkColor,
                          const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
  // Has the same parameter list as DrawHeader, so a caller can switch between the two without
  // changing its arguments.
  virtual void DrawInsetHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxBorders neighbors,
                               TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                               TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                               const std::string& text, TFont* font, TColor textColor, TColor bkColor,
                               const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
  // The two border sets have the same type and stand side by side, so swapped arguments still
  // compile. Neighbors comes first, as in DrawHeader.
  virtual void DrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders neighbors, TcxBorders borders) const;
  virtual void DrawHeaderSelection(TcxCanvas* canvas, const TRect& r) const;
  virtual void DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const;
  // Turns the set of neighbours into a set of border sides, the form in which the header drawing
  // and measuring calls take their borders argument.
  virtual TcxBorders HeaderBorderSides(TcxBorders neighbors) const;
  virtual int GetHeaderBorderWidth() const;
  // Needs the same borders that the header is drawn with, or the content area will not line up
  // with the frame. The bevelled painters override GetHeaderBorderWidth but inherit this method.
  virtual TRect GetHeaderContentBounds(const TRect& bounds, TcxBorders borders) const;
  virtual bool HeaderCellsDrawnFirst() const;
  // Works from a font height the caller has already measured, whereas CalcHeaderWidth receives the
  // canvas and font because it depends on the caption's own width.
  virtual int CalcHeaderHeight(int fontHeight) const;
  virtual int CalcHeaderWidth(TcxCanvas* canvas, TcxBorders borders, TFont* font, const std::string& caption) const;
  virtual bool HeadersHotTrack() const;
  // The area is distinct from the arrow inside it. The bevelled painters override GetSortArrowSize
  // and inherit the area, so a larger arrow there must still fit.
  virtual TSize GetSortArrowAreaSize() const;
  virtual TSize GetSortArrowSize() const;

  // Footers.
  virtual void DrawFooterCell(TcxCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                              TcxAlignmentVert alignmentVert, bool multiLine, const std::string& text, TFont* font,
                              TColor textColor, TColor bkColor,
                              const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
  // Takes no neighbours, unlike HeaderBorderSides, so the answer cannot vary with a footer's
  // position.
  virtual TcxBorders FooterBorderSides() const;
  virtual int GetFooterBorderWidth() const;
  virtual int GetFooterCellBorderWidth() const;
  virtual int GetFooterCellOffset() const;
  virtual bool FooterCellsDrawnFirst() const;
  virtual void DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const;
  virtual void DrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const;

  // Filter buttons.
  virtual void DrawFilterActivateButton(TcxCanvas* canvas, const TRect& r, bool checked, TcxButtonState state) const;
  virtual void DrawCloseButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const;
  // The filter flag is separate from the state, so a button can be hot or pressed and show an
  // active filter at the same time.
  virtual void DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, bool filterActive) const;
  virtual TSize GetFilterActivateGlyphSize() const;
  virtual TSize GetFilterCloseGlyphSize() const;
  virtual TSize GetFilterDropDownGlyphSize() const;
  // The frame of the popups the views open (a TcxPopupFrameStyle value).
  virtual int PopupBorderStyle() const;

  // Tabs.
  virtual void PaintTab(TcxCanvas* canvas, const TRect& r, TcxBorders borders, const std::string& caption,
                        TcxButtonState state, bool vertical, TFont* font, TColor textColor, TColor bkColor) const;
  // Side is a single border while borders is a set, so the two cannot stand in for each other.
  virtual void PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side, TcxBorders borders,
                             bool vertical) const;
  virtual void PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders, bool vertical) const;
  virtual bool PaintsTabs(bool vertical) const;
  virtual int GetTabAdjustment(bool vertical) const;
  virtual int GetTabFrameWidth(bool vertical) const;

  // Row indicators.
  virtual void DrawIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                                 const TcxDrawBackgroundEvent& onDrawBackground, TcxIndicatorKind kind) const;
  // The callback has no default here because a parameter without one follows it. Pass an empty
  // function when there is no handler.
  virtual void DrawInsetIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                                      const TcxDrawBackgroundEvent& onDrawBackground, TcxIndicatorKind kind) const;
  virtual bool IndicatorItemsDrawnFirst() const;

  // Scroll bars.
  virtual void DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r, TcxScrollBarPart part,
                                 TcxButtonState state) const;

  // --- Shared geometry, not overridden ---------------------------------------------
  std::vector<TPoint> CalculateArrowPoints(const TRect& r, bool square, TcxArrowDirection direction) const;
  // This and the other geometry helpers are not virtual. A descendant that redeclares one merely
  // hides it, and inherited code goes on calling the version here.
  void DrawCrossGlyph(TcxCanvas* canvas, const TRect& r, TcxButtonState state, TColor color) const;
  void DrawPlusMinusSign(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const;
  void DrawRowIndicatorImage(TcxCanvas* canvas, const TRect& r, TcxIndicatorKind kind) const;
  // Both colours are parameters, so painters with different palettes can share one arrow shape.
  void DrawSortArrowLines(TcxCanvas* canvas, const TRect& r, bool ascending, TColor lightColor,
                          TColor darkColor) const;
  // The part codes say line up and line down for both orientations, so a direction can be found
  // only from the orientation and the part together.
  TcxArrowDirection ScrollBarArrowDirection(bool horizontal, TcxScrollBarPart part) const;

protected:
  // The standard painter's frames, which the flat, ultra-flat and themed
  // painters reuse where they draw "as standard".
  void StandardDrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders neighbors) const;
  // Not virtual, so a painter that overrides DrawDropDownButton can still ask for the standard
  // look by name. Virtual operations called from within such a helper still resolve to the calling
  // painter.
  void StandardDrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, bool filterActive) const;
  // Takes the rectangle by value, which gives the method its own copy to adjust without affecting
  // the caller's.
  void StandardPaintTabFrame(TcxCanvas* canvas, TRect r, TcxBorder side, TcxBorders borders, bool vertical) const;
  // Has no orientation parameter, so horizontal and vertical tabs get the same background from the
  // same borders.
  void StandardPaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders) const;
  void StandardDrawFooterBorder(TcxCanvas* canvas, const TRect& r) const;
  void StandardDrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const;
  // Fills a scroll-bar track with its checkered pattern.
  void DrawScrollBarTrack(TcxCanvas* canvas, const TRect& r, bool pressed) const;
};
using TcxCustomLookAndFeelPainterClass = const TcxCustomLookAndFeelPainterMeta*;

// Carries the class identity, while the behaviour sits in the metaclass named in the macro. A new
// painter therefore needs two declarations: a metaclass with the overrides and a class that names
// it.
class TcxCustomLookAndFeelPainter : public TObject {
  DECLARE_CLASS_META(TcxCustomLookAndFeelPainter, TObject, TcxCustomLookAndFeelPainterMeta)
public:
  // Deleting this also deletes the implicit default constructor of descendants, so they cannot be
  // created by accident either.
  TcxCustomLookAndFeelPainter() = delete;
};

// What the standard and flat painters, the two that draw 3-D edges, draw
// alike: header and footer frames, drop-down buttons and tabs as standard,
// sort arrows of highlight and shadow lines, and their metrics. It shares
// code only: both painter classes still derive from the root painter.
class TcxBeveledLookAndFeelPainterMeta : public TcxCustomLookAndFeelPainterMeta {
public:
  using TcxCustomLookAndFeelPainterMeta::TcxCustomLookAndFeelPainterMeta;
  // Text indent and pressed shift affect where a button's caption lands, so a change here moves
  // captions in both the standard and the flat painter.
  int GetButtonTextIndent() const override;
  int GetButtonPressedShift() const override;
  // StandardDrawHeaderFrame accepts neighbours but no borders, so a borders set given here has no
  // way into that shared frame.
  void DrawHeaderFrame(TcxCanvas* canvas, const TRect& r, TcxBorders neighbors, TcxBorders borders) const override;
  void DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const override;
  // Header and footer widths in this class belong to the frames it draws. Change a frame and its
  // width together, for both painters that inherit them.
  int GetHeaderBorderWidth() const override;
  TSize GetSortArrowSize() const override;
  int GetFooterBorderWidth() const override;
  int GetFooterCellBorderWidth() const override;
  int GetFooterCellOffset() const override;
  void DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const override;
  void DrawFooterCellBorder(TcxCanvas* canvas, const TRect& r) const override;
  void DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state, bool filterActive) const override;
  void PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side, TcxBorders borders,
                     bool vertical) const override;
  void PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders, bool vertical) const override;
  int GetTabFrameWidth(bool vertical) const override;
};

// Adds what the standard painter does not share with the flat one: its style code, borders, button
// and check frames, expand glyph and scroll bar parts. Default colours and header text come from
// the root unchanged.
class TcxStandardLookAndFeelPainterMeta : public TcxBeveledLookAndFeelPainterMeta {
public:
  using TcxBeveledLookAndFeelPainterMeta::TcxBeveledLookAndFeelPainterMeta;
  int GetPainterStyle() const override;
  int GetBorderWidth() const override;
  void PaintBorder(TcxCanvas* canvas, const TRect& r) const override;
  int GetButtonBorderWidth(TcxButtonState state) const override;
  void DrawButtonFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  void DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color, bool expanded) const override;
  int GetExpandGlyphSize() const override;
  void DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const override;
  // Receives one part per call with that part's own rectangle and state, so the thumb can be
  // pressed while the arrows are drawn normal.
  void DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r, TcxScrollBarPart part,
                         TcxButtonState state) const override;
};

// Derives directly from the root painter class although its metaclass derives from the bevelled
// one. The class and metaclass hierarchies differ here, so a class-level ancestry test does not
// show the bevelled layer.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS_META(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter, TcxStandardLookAndFeelPainterMeta)
};

}  // namespace tarnel::lookandfeel
