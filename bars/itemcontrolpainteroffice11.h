// The Office11 item-control painter: the flat layout in the Office11 colour
// scheme, with gradient bars, docks, marks and items, grip dots, two-tone
// separators and framed floating bars. Bar managers using it hold a
// reference on the scheme (dxOffice11AddColorsRef) so its brushes exist.
#pragma once

#include "bars/itemcontrolpainter.h"

class TdxBarItemControlOffice11PainterMeta : public TdxBarItemControlFlatPainterMeta {
public:
  using TdxBarItemControlFlatPainterMeta::TdxBarItemControlFlatPainterMeta;
  // The flat grip offset plus the two-pixel dot indent.
  int GetGripOffset() const override { return 3; }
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
  bool HasGradientBackground() const override { return true; }
  bool KeepsRarelyUsedBackground() const override { return true; }
  TColor GetBarColor() const override;
  TColor GetToolbarColor(bool mainMenuOrStatus) const override;
  TColor GetMenuColor() const override;
  TColor GetSelectedColor() const override;
  TColor GetCheckedColor() const override;
  TColor GetCheckedSelectedColor() const override;
  TColor GetCaptionColor(bool) const override;
  TColor GetBorderColor() const override;
  TColor GetMenuSeparatorColor() const override;

  // Top to bottom from the first toolbar colour to the second.
  void DrawBarBackground(TCanvas* canvas, const TRect& r) const override;
  // Left to right from the first dock colour to the second.
  void DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color) const override;
  // Grip dots along the bar, three pixels short of both ends.
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // The border strips take the bar's gradient (the dock's colours show on
  // a main menu's), then the grip.
  void DrawBarBorder(TCanvas* canvas, const TRect& bar, const TdxBarDockedInfo& info) const override;
  // A line in the first separator colour with the second one beside it,
  // shifted by a pixel.
  void DrawSeparator(TCanvas* canvas, const TRect& r) const override;
  // Hot: the hot gradient; pressed or checked: the pressed gradient; both
  // inside the selected frame.
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  // Fills the box too: gradients for selected, pressed and down items,
  // frames as the state asks.
  void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const override;
  // The first and last colour of an item's gradient for its state.
  static void GetItemColors(const TdxBarItemDrawInfo& info, TColor& first, TColor& last);
  void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const override;
  void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const override;
  // Two frames in the first border colour, one in the second inside them
  // with its corners in the first.
  void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const override;
  void DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawMenuFrame(TCanvas* canvas, const TRect& r) const override;
  void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const override;
  void DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const override;
  void DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected, bool pressed) const override;
  void DrawSelectionFrameOffice11(TCanvas* canvas, const TRect& r) const;
};
class TdxBarItemControlOffice11Painter : public TdxBarItemControlFlatPainter {
  DECLARE_CLASS_META(TdxBarItemControlOffice11Painter, TdxBarItemControlFlatPainter,
                     TdxBarItemControlOffice11PainterMeta)
};
