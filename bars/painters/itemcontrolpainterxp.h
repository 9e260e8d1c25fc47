// The themed item-control painter: bars, docks, buttons, separators, grips,
// caption and child-window buttons, edit, combo, spin and progress parts
// drawn through the visual-styles library's tool bar, rebar, status, window,
// edit, combo box, scroll bar, spin and progress classes; metrics read from
// the same parts. The manager uses it for the themed style while themes are
// available. The themed edit, close-button and size-grip routines here
// serve the library's other windows too.
#pragma once

#include "bars/painters/itemcontrolpainter.h"
#include "lookandfeel/painters/thememanager.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// The visual-styles parts and states the painter draws.
namespace dxbar_theme {
constexpr int TP_BUTTON = 1, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4, TP_SEPARATOR = 5, TP_SEPARATORVERT = 6;
constexpr int RP_BACKGROUND = 0, RP_GRIPPER = 1, RP_GRIPPERVERT = 2;
constexpr int WP_MDIMINBUTTON = 16, WP_SMALLCLOSEBUTTON = 19, WP_MDICLOSEBUTTON = 20, WP_MDIRESTOREBUTTON = 22;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int EP_EDITTEXT = 1;
constexpr int SPNP_UP = 1, SPNP_DOWN = 2;
constexpr int SBP_SIZEBOX = 10;
constexpr int PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4;
constexpr int SP_BACKGROUND = 0, SP_GRIPPER = 3;
constexpr int TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5;
constexpr int ETS_NORMAL = 1, ETS_DISABLED = 4, ETS_READONLY = 6;
constexpr int TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803;
} // namespace dxbar_theme

// Themed parts shared by the bar library's windows.
// The edit part's state for an edit item: disabled 4, read-only 6, else 1.
int dxBarThemedEditState(bool enabled, bool readOnly);
// The window colour, except that a disabled edit takes the theme's fill
// colour of its part when the theme has one.
TColor dxBarThemedEditFillColor(HTHEME theme, int state);
// The theme's text colour of the edit part in the state; grey text when
// disabled, window text otherwise, when the theme has none.
TColor dxBarThemedEditTextColor(HTHEME theme, int state);
// The tool bar class's fill colour, button face without one.
TColor dxBarThemedToolbarColor();
// The window class's small close button, centred across `r` and `d`
// pixels from its left end for sides 1 and 3, else from its right end
// (d being the vertical inset); `r` becomes the button's rectangle.
TSize dxBarThemedCloseButtonSize();
void dxBarDrawThemedCloseButton(HDC dc, TRect& r, bool hot, int side, bool pressed);
// The scroll bar class's size box plus two pixels each way, drawn into
// the corner of `r` (0 top-left .. 3 bottom-right) pointing into it; `r`
// becomes the grip's rectangle.
TSize dxBarThemedSizeGripSize();
void dxBarDrawThemedSizeGrip(HDC dc, TRect& r, int corner);

class TdxBarItemControlXPPainterMeta : public TdxBarItemControlPainterMeta {
public:
  using TdxBarItemControlPainterMeta::TdxBarItemControlPainterMeta;
  // --- Metrics (from the theme's parts) ---
  int GetDownGlyphShift() const override { return 1; }
  // A pressed glyph that is down already stays where down put it.
  int GetPressedGlyphShift(bool down) const override { return down ? 0 : 1; }
  int GetLoweredFrameWidth() const override { return 1; }
  void DrawLoweredFrame(TCanvas* canvas, TRect& r) const override;
  int GetMenuCaptionHeight(int h) const override { return h + 4; }
  // The progress chunk's height and the bar's margins above and below it.
  int GetPopupItemHeight() const override;
  // Room for the themed close button and size grip.
  int GetDropDownGripHeight() const override;
  // The flat frame with the themed grip and close button.
  void DrawDropDownNonClient(HWND window, bool hasSizingStrip, uint8_t corner, TRect& gripRect,
                             TRect& closeButtonRect, bool closeHot, bool closePressed) const override;
  // Idle glyphs faded, selected ones not raised.
  TdxBarGlyphLooks GetGlyphLooks() const override { return {false, false, true, clNone}; }
  int GetGripOffset() const override { return 0; }
  int GetGripWidth() const override;
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripWidth() + 2; }
  int GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const override;
  int GetLargeButtonArrowWidth(int w) const override { return w + 3; }
  bool HasGradientBackground() const override { return true; }
  bool HasShadow(bool popup) const override { return popup; }
  int GetComboButtonWidth(int digitWidth) const override;
  int GetEditHeightMargin() const override;
  bool TracksCaptionButtons() const override { return true; }
  bool SupportsQuickCustomizing() const override { return true; }
  bool FillsCaption() const override { return true; }
  bool AlignsQuickPopupLeft() const override { return true; }
  bool DrawsFlatDropDown() const override { return true; }
  int GetSeparatorSize() const override;
  int GetSeparatorMargin() const override { return (GetSeparatorSize() - 1) / 2; }
  // The whole border shows the bar's background; the grip is the only
  // thing drawn on it.
  int GetDockedBorderWidth() const override { return 0; }
  TSize GetCloseButtonSize() const override;
  TSize GetSizeGripSize() const override;
  int GetButtonHeightMargin() const override;
  int GetButtonWidthMargin() const override { return GetButtonHeightMargin(); }
  int AdjustMenuGlyphColumn(int width) const override { return width + 1; }
  void ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const override;
  void ShiftArrowWhenPressed(TRect& r, bool pressed) const override;
  int ComboTextBorder() const override { return 0; }
  int GetEditTextWidth(int textWidth) const override { return textWidth + 11; }
  int GetMenuBottomMargin() const override { return 1; }
  int GetMenuSeparatorHeight() const override;
  int GetMenuOpenOffset() const override { return 1; }
  // The progress chunk's fill colour; the system highlight without one.
  TColor GetHighlightColor() const override;
  TColor GetCaptionColor(bool active) const override { return active ? clActiveCaption : clInactiveCaption; }
  TColor GetMenuColor() const override { return clMenu; }
  TColor GetSelectedColor() const override { return clHighlight; }
  TColor GetCheckedSelectedColor() const override { return clBtnFace; }
  // Bars take the tool bar class's colour.
  TColor GetBarColor() const override { return TdxBarQuickColorScope::Or(dxBarThemedToolbarColor()); }
  TColor GetBackgroundColor() const override { return dxBarThemedToolbarColor(); }
  TColor GetToolbarColor(bool) const override { return dxBarThemedToolbarColor(); }
  // The highlight behind a selected check box in a menu; the bar or menu
  // behind every other box.
  TColor GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const override;

  // --- Drawing ---
  // The status background on bars, the rebar background in docks.
  void DrawBarBackground(TCanvas* canvas, const TRect& r) const override;
  void DrawBarFrame(TCanvas*, const TRect&) const override {}
  // Both theme parts are pictures of the whole area: kept in the cache.
  void DrawToolbarBackground(TCanvas* canvas, const TRect& r, TBitmap* cache = nullptr) const override;
  void DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color, int side,
                          TBitmap* cache = nullptr) const override;
  // A highlight line along the row's leading edge, a shadow line along its
  // trailing edge.
  void DrawDockRowEdges(TCanvas* canvas, const TRect& row, bool vertical) const override;
  // The gripper part `GetGripOffset` into the grip area `r`, across the
  // whole of it.
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  void DrawSeparator(TCanvas* canvas, const TRect& r) const override;
  // A tool bar button in the state's theme state.
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  // Selected boxes in menus are filled plainly; other items get a tool bar
  // button (split button for a drop-down's main part) in the state: disabled,
  // else pressed, else checked, else hot, else normal.
  void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const override;
  static int ButtonState(const TdxBarItemDrawInfo& info);
  void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const override;
  void DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled, bool hot,
                     bool pressed) const override;
  void DrawButtonArrowPart(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                           bool dropDownEnabled, TColor brush = clDefault) const override;
  TRect DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                        int buttonWidth) const override;
  void DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected, bool pressed,
                      bool enabled) const override;
  void DrawProgress(TCanvas* canvas, const TRect& r, int percent, bool solid, TColor color) const override;
  void DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption, bool pressed,
                      bool enabled) const override;
  void DrawButtonSides(TCanvas*, TRect&, TColor) const override {}
  // A sub-item on a main menu whose menu is open (or that is hot) lights in
  // the system highlight instead of a themed button.
  void DrawSubItem(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, const TSubItemMetrics& m,
                   const std::string& caption, TCustomImageList* images, int index) const override;
  // Edit items: the themed edit part around the box (the item's background
  // ring when it is hot on a bar), the box in the theme's colours for the
  // edit state, the caption right-aligned five pixels before the box.
  void DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const override;
  void DrawEditBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const override;
  void DrawEditText(TCanvas* canvas, const TRect& r, const std::string& text,
                    const TdxBarItemDrawInfo& info) const override;
  void DrawEditCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                       const TdxBarItemDrawInfo& info) const override;
  // A themed button face with three dots along its bottom third.
  void DrawEllipsisButton(TCanvas* canvas, const TRect& r, bool selected, bool pressed, bool enabled) const override;
  // A bar without border narrows its mark by two pixels across the bar.
  void DrawDockedMark(TCanvas* canvas, const TRect& r, bool truncated, const TdxBarDockedInfo& info) const override;
  void DrawSizeGripGlyph(TCanvas* canvas, const TRect& r) const override;
  void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const override;
  // The menu window: rows one pixel inside the client area, a button
  // shadow frame, the client area framed in the menu colour.
  TRect GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const override;
  TSize CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom, bool empty) const override;
  void DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const override;
  void DeflateMenuCaption(TRect& r) const override { r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}; }
  void DrawMenuFrame(TCanvas* canvas, const TRect& window, const TdxBarMenuInfo& menu) const override;
  // The drag strip: a two-pixel ring in the menu colour around the caption
  // colour.
  void DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const override;
  // As the flat look.
  void DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const override;
  void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const override;
  void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const override;
  TRect GetMarkRect(const TRect& client, bool vertical) const override;
  // A floating bar's caption mark sits where the flat look puts it.
  TRect GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const override;
  // Over the filled caption: hot and open marks show the tool bar button
  // in the mark's state, then the triangle.
  void DrawCaptionMark(TCanvas* canvas, const TRect& r, int state, bool showsClose) const override;
  int GetDropDownBorderWidth() const override { return 2; }
  void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const override;
  unsigned GetEditWindowStyle() const override;
  void InitEditWindow(HWND edit) const override;
  void SelectEditText(HWND edit, bool notify) const override;
  void AdjustListItemTextRect(TRect& r) const override { r.Top += 2; }
  int GetCaptionTextStart(const TRect& caption) const override { return caption.Left + 2; }
};
class TdxBarItemControlXPPainter : public TdxBarItemControlPainter {
  DECLARE_CLASS_META(TdxBarItemControlXPPainter, TdxBarItemControlPainter, TdxBarItemControlXPPainterMeta)
};

}  // namespace tarnel::bars
