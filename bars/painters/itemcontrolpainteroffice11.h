// The Office11 item-control painter: the flat layout in the Office11 colour
// scheme, with gradient bars, docks, marks and items, rounded outlines of
// docked bars blended into their dock, grip dots, two-tone separators,
// menus with a gradient glyph band, and framed floating bars. Bar managers
// using it hold a reference on the scheme (dxOffice11AddColorsRef) so its
// brushes exist.
#pragma once

#include "bars/painters/itemcontrolpainter.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemControlOffice11PainterMeta : public TdxBarItemControlFlatPainterMeta {
public:
  using TdxBarItemControlFlatPainterMeta::TdxBarItemControlFlatPainterMeta;
  // Grip dots in a column (`vertical`) or a row filling `r`, and the
  // extra distance of a docked bar's dots from its edge: the flat grip
  // offset plus this indent.
  virtual void DrawGripDots(TCanvas* canvas, const TRect& r, bool vertical) const;
  virtual int GetGripDotsIndent() const { return 2; }
  int GetGripOffset() const override { return 1 + GetGripDotsIndent(); }
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripWidth() + 2; }
  // A main menu keeps its border only across it: two pixels above and
  // below (left and right when vertical), where the dock shows.
  TRect GetBarBorderWidths(bool mainMenu, bool vertical) const override;
  // The painter draws the whole border itself.
  TRect GetDockedBorderRect(bool mainMenu, bool vertical) const override {
    return GetBarBorderWidths(mainMenu, vertical);
  }
  // Disabled glyphs tinted with the scheme's first toolbar colour; no
  // raising, no fading.
  TdxBarGlyphLooks GetGlyphLooks() const override;
  int GetFloatingFrameWidth() const override { return 3; }
  int GetFloatingFrameHeight() const override { return 3; }
  int GetComboButtonWidth(int) const override { return 13; }
  int GetMenuCaptionHeight(int h) const override { return h + 5; }
  // In a menu the caption starts after the glyph band.
  int GetEditCaptionWidth(int textWidth, int glyphColumn) const override {
    return GetEditTextWidth(textWidth) + (glyphColumn > 0 ? glyphColumn + 1 : 0);
  }
  bool HasGradientBackground() const override { return true; }
  bool HasFloatingBarShadow() const override { return false; }
  bool KeepsRarelyUsedBackground() const override { return true; }
  TColor GetBarColor() const override;
  // Button face for a main menu or a bar used as a status bar, else the
  // menu colour.
  TColor GetToolbarColor(bool mainMenuOrStatus) const override;
  TColor GetBackgroundColor() const override;
  // Items without a glyph start after a menu's glyph column.
  int GetMenuContentIndent(bool hasGlyph, int glyphColumn) const override { return hasGlyph ? 0 : glyphColumn; }
  TColor GetMenuColor() const override;
  TColor GetSelectedColor() const override;
  TColor GetCheckedColor() const override;
  TColor GetCheckedSelectedColor() const override;
  TColor GetQuickCustomizingColor() const override { return GetMenuColor(); }
  // The floating caption's band, its text and its mark glyph.
  TColor GetCaptionColor(bool) const override;
  TColor GetCaptionTextColor() const override;
  TColor GetCaptionGlyphColor(bool hot, bool pressed) const override;
  TColor GetBorderColor() const override;
  TColor GetMenuSeparatorColor() const override;
  TColor GetPanelHeaderColor() const override;
  TColor GetPopupColor() const override;
  // Colours of the scheme, not system colours: black text over the bar,
  // the hot colour (pressed while its list is open) when selected; grey
  // over button face when disabled.
  void GetTextColors(const TdxBarItemDrawInfo& info, TColor& text, TColor& back) const override;
  void GetEditColors(bool enabled, TColor& text, TColor& back) const override;
  void GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow, TColor& back) const override;
  // As the flat look, except that an idle box in a menu shows the menu.
  TColor GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const override;
  // One colour, never embossed: grey when disabled, the highlight text
  // colour when selected (unless plain), else the text colour.
  void DrawCaptionEx(TCanvas* canvas, const TRect& r, const std::string& caption, const TdxBarItemDrawInfo& info,
                     bool centered, bool vertical, bool plain) const override;
  void DrawArrowInRect(TCanvas* canvas, const TRect& r, bool down, bool enabled, bool selected) const override;
  void DrawArrowSized(TCanvas* canvas, const TRect& r, bool down, bool enabled, bool selected,
                      int size) const override;

  // Floating bars: top to bottom from the first toolbar colour to the second,
  // with no ring of their own inside the frame.
  void DrawBarBackground(TCanvas* canvas, const TRect& r) const override;
  // The quick-customization window is framed as a menu.
  void DrawQuickControlFrame(TCanvas* canvas, const TRect& window, const TRect& client) const override;
  void DrawBarFrame(TCanvas*, const TRect&) const override {}
  // Left to right from the first dock colour to the second; a dock at the
  // left is all the first colour, one at the right all the second.
  // The gradient runs over the whole site: kept in the cache.
  void DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color, int side,
                          TBitmap* cache = nullptr) const override;
  static void GetDockColors(int side, TColor& first, TColor& last);
  // A main menu or a bar without border lets its dock show through; an
  // outlined bar has a two-phase gradient across it, one pixel in from both
  // edges.
  void DrawDockedBarBackground(TCanvas* canvas, const TRect& r, const TRect& bar,
                               const TdxBarDockedInfo& info) const override;
  // The rounded outline of a docked bar: its corners blended between the
  // dock and the bar, a darker edge line along its bottom (right) side and,
  // with a mark, the mark's gradient running through the outline. A main
  // menu shows the dock in its border strips instead. Then the grip.
  void DrawBarBorder(TCanvas* canvas, const TRect& bar, const TdxBarDockedInfo& info) const override;
  void DrawDockedMark(TCanvas* canvas, const TRect& r, bool truncated, const TdxBarDockedInfo& info) const override;
  // Grip dots along the bar, three pixels short of both ends, `GetGripOffset`
  // from the start of the grip area.
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // A line in the first separator colour with the second one beside it,
  // shifted by a pixel, over the bar behind it.
  void DrawSeparator(TCanvas* canvas, const TRect& r) const override;
  // Hot: the hot gradient; pressed or checked: the pressed gradient; both
  // inside the selected frame.
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  // The frame operation fills the box too, before the image: idle boxes
  // leave the bar (or menu) behind them; no raised or faded glyphs.
  void DrawGlyphBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, TCustomImageList* images,
                    int index, TBitmap* glyph) const override;
  // Fills the box too: gradients for selected, pressed and down items on
  // bars, the owner-bar gradient for an item whose menu is open, frames as
  // the state asks.
  void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const override;
  // The first and last colour of an item's gradient for its state.
  static void GetItemColors(const TdxBarItemDrawInfo& info, TColor& first, TColor& last);
  // The mark of a floating or plain bar: a two-phase gradient in the mark
  // state's colours.
  void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const override;
  void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const override;
  // The customizing glyph and the chevrons, `indent` in from the right
  // (bottom) and lifted by `lift`.
  void DrawMarkGlyphsAt(TCanvas* canvas, const TRect& r, bool truncated, bool vertical, int indent, int lift) const;
  // Two frames in the first border colour, one in the second inside them
  // with its corners in the first.
  void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const override;
  void DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool showGlyph,
                      TCustomImageList* images, int index, TBitmap* glyph, const std::string& caption) const override;
  void DrawButtonArrowPart(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                           bool dropDownEnabled, TColor brush = clDefault) const override;
  TRect DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                        int buttonWidth) const override;
  void DrawEditCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                       const TdxBarItemDrawInfo& info) const override;
  void DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const override;
  void DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected, bool pressed) const override;
  // Joined items: an outline in the menu border colour; an item with the
  // owner look fills its gap with the owner bar's gradient colour at that
  // side (the second below or right of the item's middle, else the first).
  void DrawJoinedItemOutline(TCanvas* canvas, const TRect& item) const override;
  void FillJoinGap(TCanvas* canvas, const TRect& item, const TRect& gap, bool ownerLook) const override;
  // An outlined docked bar's mark counts over the outline too: one pixel
  // up, two right and one down (one left, one right and two down when the
  // bar is vertical).
  TRect GetMarkHotRect(const TRect& client, const TdxBarDockedInfo& info) const override;
  // The mark's colours run through the outline in the frame: a docked
  // bar's frame is repainted too.
  void InvalidateMark(TdxBarControl* bar) const override;
  // The flat caption with the scheme's caption colour in the row below it.
  void DrawFloatingCaption(TCanvas* canvas, const TRect& r, const std::string& caption, bool active, TColor strip,
                           int closeSide = 0) const override;
  int PrepareQuickCheckBox(TCanvas* canvas, const TRect& row, bool selected, TRect& check) const override;
  // The themed push button while themes are available, else the flat one.
  void DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption, bool pressed,
                      bool enabled) const override;
  // The themed status strip and grip while themes are available.
  void DrawStatusSizeGrip(TCanvas* canvas, const TRect& r) const override;
  void DrawStatusTopBorder(TCanvas* canvas, const TRect& r) const override;
  void DrawToolbarBackground(TCanvas* canvas, const TRect& r, TBitmap* cache = nullptr) const override;
  TSize GetSizeGripSize() const override;
  // The one-pixel frame of selected items in the selected-border colour.
  void DrawSelectionFrame(TCanvas* canvas, const TRect& r) const override;

  // --- Menus ---
  // A menu border frame; the drag strip in the menu colour around its
  // caption.
  void DrawMenuFrame(TCanvas* canvas, const TRect& window, const TdxBarMenuInfo& menu) const override;
  // The client area's ring in the menu colour; without a background
  // picture or a side band its left side continues the glyph band.
  void DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const override;
  void FillNonClientBorder(TCanvas* canvas, const TRect& r) const override;
  void DeflateMenuCaption(TRect& r) const override { r = TRect{r.Left + 2, r.Top + 4, r.Right - 2, r.Bottom - 4}; }
  void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const override;
  // The glyph band: a two-phase gradient left to right (darker while rarely
  // used items are painted); in the quick customizing list the glyphs'
  // column after it in the band's second colour; the rest in the menu
  // colour.
  void FillMenuBackground(TCanvas* canvas, const TRect& r, const TRect& band, bool rarelyUsed,
                          int quickTextSize = 0) const override;
  // The band is left as the menu painted it; the line in the first
  // separator colour starts after it.
  void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const override;
  // The drag strip of a detachable menu (`r`, the whole strip): a ring in
  // the menu colour, two rows of it on top; inside, the selected frame
  // around the hot colour while hot, else the second owner-bar colour; a
  // row of grip dots over its middle.
  void DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const override;
  // The expand button's height: the expand bitmap's height and a pixel
  // above and below it.
  int GetMenuMarkButtonHeight(int zeroHeight) const override;
  // The expand button's glyph: the scheme's recoloured expand bitmap,
  // centred across the button less a pixel all round, its background left
  // out.
  void DrawMenuExpandGlyph(TCanvas* canvas, const TRect& r) const override;
};
class TdxBarItemControlOffice11Painter : public TdxBarItemControlFlatPainter {
  DECLARE_CLASS_META(TdxBarItemControlOffice11Painter, TdxBarItemControlFlatPainter,
                     TdxBarItemControlOffice11PainterMeta)
};

}  // namespace tarnel::bars
