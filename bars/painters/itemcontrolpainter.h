// The item-control painters: classes of class-level drawing operations that
// draw bars and their item controls in one look (standard, enhanced, flat).
// A bar manager holds the painter class of its effective style; an operation
// that uses another calls it through the same class, so overrides reach
// inherited code.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TBitmap;
class TCanvas;
class TCustomImageList;

namespace tarnel::bars {

class TdxBarControl;

// How an item control is drawn at the moment.
// Checked: a button held down (Down) while the mouse is elsewhere.
enum class TdxBarItemState : uint8_t { Normal, Hot, Pressed, Disabled, Checked };

// What a menu tells the painter about a row of a personalized menu.
struct TdxBarMenuRowEdges {
  TRect Row;
  // Inside the menu's frame, right of its side strip, above its bottom
  // margin's end: what the gutters and the space below the rows belong to.
  TRect Area;
  // Height of the separator band right above the row (0 when none).
  int SeparatorAbove = 0;
  bool RarelyUsed = false;
  bool RunStart = false;
  // The first row under the top gutter; the last row before the free
  // space at the bottom.
  bool First = false, Last = false;
  // The menu has a side band left of Area.
  bool SideBand = false;
};

// A menu window's font metrics as its painter sets them: the item text
// size (the base keeps it), the width of the arrows of its rows, the
// expand button's height and the glyph size glyphs are scaled from.
struct TdxBarMenuMetrics {
  int TextSize = 0;
  int ArrowWidth = 0;
  int ExpandButtonHeight = 0;
  int NominalGlyphSize = 0;
};

// What a menu window tells the painters about itself; rectangles are in
// its client coordinates (the frame and the drag strip lie outside).
struct TdxBarMenuInfo {
  TSize Client;
  // The side band (the owner's BarSize) and the item text size.
  int BarSize = 0;
  int TextSize = 0;
  // A detachable menu's drag strip (its height as GetMenuCaptionHeight
  // gives it) and whether the mouse is over it.
  bool Detachable = false;
  int CaptionHeight = 0;
  bool CaptionHot = false;
  // The expand button of a personalized menu: its height and state
  // (0 normal, 1 hot).
  bool HasExpandButton = false;
  int ExpandButtonHeight = 0;
  int MarkState = 0;
  // The scroll buttons (empty without them); the row the down button
  // covers starts a run of rarely used rows (or of ordinary ones).
  TRect UpButton, DownButton;
  bool DownRowRunStart = false, DownRowRarelyUsed = false;
  // The bottom of the last row drawn (the item area's top without rows).
  int LastBottom = 0;
  // The menu shows a background picture (framed plainly by some looks).
  bool HasBackground = false;
};

// What an item control tells the painter about the item it draws.
struct TdxBarItemDrawInfo {
  bool Enabled = true;
  // The bar's selected item (hot by mouse or chosen by keyboard).
  bool Selected = false;
  // The left button held on it, or its click running.
  bool Pressed = false;
  // A button with Down set, or a drop-down whose menu is open.
  bool Down = false;
  bool RarelyUsed = false;
  // A drop-down button or sub-item whose menu is open: the menu joins it.
  bool OpensMenu = false;
  // That open menu's window and the window the item is drawn in (the
  // canvas holds its client area), so that the item's frame can open
  // toward the menu; none while unknown.
  HWND JoinedMenu = nullptr;
  HWND ItemWindow = nullptr;
  // When not empty, what a glyph box fills and frames instead of its own
  // rectangle (a drop-down button joined to its menu: the whole button);
  // the image keeps its place in the box.
  TRect OuterBox;
  // The image keeps its own colours when disabled (it comes from the
  // manager's list of disabled images).
  bool StateImage = false;
  // The bar tiles a background bitmap: idle items leave it showing.
  bool Backdrop = false;
  // An edit item whose text cannot be changed.
  bool ReadOnly = false;
  // 0 on a horizontal bar, 1 in a menu, 2 on a vertical bar.
  int Kind = 0;
  // The manager's LargeIcons (glyphs on bars drawn twice their size) and
  // StretchGlyphs (menu glyphs scaled with the row).
  bool LargeIcons = false;
  bool StretchGlyphs = false;
  // On the quick-customizing menu's own window (not its sub-menus): some
  // looks fill its items in solid colours.
  bool QuickCustomizing = false;
  bool InMenu() const { return Kind == 1; }
  bool Idle() const { return !Selected && !Pressed && !Down; }
  static TdxBarItemDrawInfo FromState(TdxBarItemState state);
};

// What a painter may need of a docked bar beyond its rectangle: its
// direction, whether it is outlined (a border, not a main menu), its mark,
// and where its dock lies (the dock's client rectangle in the bar's
// coordinates, and whether the dock is aligned left or right), so that a
// bar's edges can blend into the dock behind them.
// The open menu of the mark a bar draws now, in the drawing canvas's
// coordinates (empty while its menu is not open): a pressed mark joins it.
// The bar sets it for the time it draws its mark.
class TdxBarMarkMenuScope {
public:
  explicit TdxBarMarkMenuScope(const TRect& menu) : FSaved(Current()) { Current() = menu; }
  ~TdxBarMarkMenuScope() { Current() = FSaved; }
  TdxBarMarkMenuScope(const TdxBarMarkMenuScope&) = delete;
  TdxBarMarkMenuScope& operator=(const TdxBarMarkMenuScope&) = delete;
  static TRect& Current() {
    static TRect menu;
    return menu;
  }

private:
  TRect FSaved;
};

// While the quick-customization window paints its client area, its items
// stand on the window's own colour: the painters' bar colour is that colour.
class TdxBarQuickColorScope {
public:
  explicit TdxBarQuickColorScope(TColor color) : FSaved(Current()) { Current() = color; }
  ~TdxBarQuickColorScope() { Current() = FSaved; }
  TdxBarQuickColorScope(const TdxBarQuickColorScope&) = delete;
  TdxBarQuickColorScope& operator=(const TdxBarQuickColorScope&) = delete;
  // clNone outside the window's painting.
  static TColor& Current() {
    static TColor color = clNone;
    return color;
  }
  static TColor Or(TColor barColor) { return Current() == clNone ? barColor : Current(); }

private:
  TColor FSaved;
};

struct TdxBarDockedInfo {
  bool Vertical = false;
  bool MainMenu = false;
  bool Outlined = false;
  // The bar shows a background bitmap: the painters leave it alone.
  bool Backdrop = false;
  bool HasMark = false;
  int MarkState = 0;
  TRect Dock;
  // 0 top, bottom or none; 1 left; 2 right.
  int DockSide = 0;
  // Has the dock paint a rectangle of the canvas with its own background
  // (its picture, the manager's bar picture, or its painter's colours over
  // the colour given), so that it runs on under the bar; unset when the
  // bar has no dock.
  std::function<void(TCanvas*, const TRect&, TColor)> FillDock;
};

// The glyph looks a painter asks of the glyph routine: tinted disabled
// glyphs (in the tint colour), raised selected glyphs over a shadow, faded
// idle glyphs.
struct TdxBarGlyphLooks {
  bool Tinted = false;
  bool ShadowAllowed = false;
  bool FadeAllowed = false;
  TColor TintColor = clNone;
};

// The four edge kinds of DrawStyledBorder.
enum class TdxBarBorderKind : uint8_t { Flat, Raised, Sunken, Etched };
// The buttons of a merged child window.
enum class TdxBarMDIButton : uint8_t { Minimize, Restore, Close };

class TdxBarItemControlPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;

  // Button metrics around a glyph: a 16-pixel glyph makes a 23 x 22 button.
  virtual int GetButtonWidthMargin() const { return 7; }
  virtual int GetButtonHeightMargin() const { return 6; }
  // Width of the grip area at the start of a docked bar (none in the
  // base), and the room a group separator takes between two item controls.
  virtual int GetGripAreaSize() const { return 0; }
  virtual int GetSeparatorSize() const { return 6; }
  // Border of a docked bar window on each side.
  virtual int GetBarBorderSize() const { return 2; }
  // The border a docked bar with a border keeps on each side (left, top,
  // right, bottom): GetBarBorderSize all round in the base.
  virtual TRect GetBarBorderWidths(bool mainMenu, bool vertical) const {
    int b = GetBarBorderSize();
    return TRect{b, b, b, b};
  }
  // The outer part of that border which DrawBarBorder paints over (left,
  // top, right, bottom); the rest, up to the client area, shows the bar's
  // own background. GetDockedBorderWidth on every side in the base.
  virtual int GetDockedBorderWidth() const { return 1; }
  virtual TRect GetDockedBorderRect(bool mainMenu, bool vertical) const {
    int w = GetDockedBorderWidth();
    return TRect{w, w, w, w};
  }
  virtual TColor GetBarColor() const;
  // Whether docked bars offer the quick-customization mark at their end
  // (not in the base).
  virtual bool SupportsQuickCustomizing() const { return false; }
  // The mark's strip along a docked bar.
  static constexpr int MarkSize = 11;
  // The mark area at the end of a docked bar: its background and glyphs.
  virtual void DrawMark(TCanvas* canvas, const TRect& r, bool truncated) const;

  virtual void DrawBarBackground(TCanvas* canvas, const TRect& r) const;
  virtual void DrawBarFrame(TCanvas* canvas, const TRect& r) const;
  virtual void DrawGrip(TCanvas* canvas, const TRect& r) const;
  // A group separator across the bar in `r` (its width is GetSeparatorSize).
  virtual void DrawSeparator(TCanvas* canvas, const TRect& r) const;
  virtual void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const;
  // The glyph of image `index` centred in `r`, pressed glyphs shifted by
  // GetPressedShift; nothing when the list is missing or the index is out
  // of it.
  virtual void DrawGlyph(TCanvas* canvas, const TRect& r, TCustomImageList* images, int index,
                         TdxBarItemState state) const;
  virtual void DrawCaption(TCanvas* canvas, const TRect& r, const std::string& caption, TdxBarItemState state) const;
  virtual int GetPressedShift() const { return 1; }
  // None in the standard looks.
  virtual TdxBarGlyphLooks GetGlyphLooks() const { return {}; }

  // --- Metrics and answers of each look ---------------------------------------------------
  virtual int GetDownGlyphShift() const { return 0; }
  // How far a pressed glyph moves; `down` tells that it is down too.
  virtual int GetPressedGlyphShift(bool down) const { return 0; }
  virtual int GetLoweredFrameWidth() const { return 0; }
  // Caption indent of an item in a menu of text size `textSize` (0 on a bar).
  virtual int GetMenuCaptionIndent(int textSize, bool inMenu) const { return inMenu ? textSize + 1 : 0; }
  // The arrow part of a drop-down button: the manager's width, doubled for
  // large icons, an even product made odd.
  virtual int GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const;
  virtual int GetLargeButtonArrowWidth(int largeButtonArrowWidth) const { return largeButtonArrowWidth; }
  virtual int GetGripOffset() const { return 0; }
  virtual int GetGripWidth() const { return 3; }
  virtual int GetSeparatorMargin() const { return 2; }
  virtual int GetMenuSeparatorIndent() const { return 0; }
  virtual int GetMenuSeparatorHeight() const { return 10; }
  virtual int GetMenuTextOffset() const { return 1; }
  virtual int GetMenuBottomMargin() const { return 2; }
  virtual int GetMenuOpenOffset() const { return 3; }
  virtual int GetMenuCaptionHeight(int h) const { return h + 3; }
  virtual int GetNominalMenuGlyphSize() const { return 19; }
  virtual int GetExpandGlyphSize(int expandButtonHeight) const { return (expandButtonHeight - 6) / 2; }
  virtual int AdjustMenuGlyphColumn(int width) const { return width; }
  virtual int AdjustMenuButtonWidth(int width) const { return width; }
  virtual int GetEditHeightMargin() const { return 6; }
  int GetEditHeight(int textHeight) const { return textHeight + GetEditHeightMargin(); }
  virtual int GetEditTextWidth(int textWidth) const { return textWidth + 6; }
  // The caption part of an edit item; in a menu `glyphColumn` is the width
  // of its glyph column (0 elsewhere), which some looks keep clear.
  virtual int GetEditCaptionWidth(int textWidth, int glyphColumn) const { return GetEditTextWidth(textWidth); }
  virtual int GetComboButtonWidth(int digitWidth) const { return 2 * digitWidth - 1; }
  virtual int ComboTextBorder() const { return 1; }
  virtual int GetDropDownBorderWidth() const { return 0; }
  // From the bar font's Height (negative for character heights).
  virtual int GetSubItemTextIndent(int fontHeight, bool mainMenu) const;
  virtual int GetFloatingFrameWidth() const;
  virtual int GetFloatingFrameHeight() const;
  virtual int GetFloatingBorderSize() const { return 0; }
  virtual int GetCaptionTopBorder() const { return 0; }
  virtual int GetCaptionBottomBorder() const { return 0; }
  virtual int GetPanelHeaderIndent() const { return 0; }
  virtual bool IsMarkSmall(const TRect& r) const { return r.Height() < 17; }
  virtual bool ShowsDownAsSelected() const { return false; }
  virtual bool RedrawsAfterDropDown() const { return false; }
  virtual bool JoinsSubMenuToItem() const { return false; }
  virtual bool TracksCaptionButtons() const { return false; }
  virtual bool DrawsFlatDropDown() const { return false; }
  virtual bool AlignsQuickPopupLeft() const { return false; }
  virtual bool UsesSystemFrame() const { return false; }
  virtual bool UsesSystemCloseButton() const { return false; }
  virtual bool SpacesRarelyUsedRuns() const { return false; }
  virtual bool KeepsRarelyUsedBackground() const { return false; }
  virtual bool HasGradientBackground() const { return false; }
  // Whether a bar window gets a drop shadow: floating bars and menus (the
  // popup kinds) or docked bars.
  virtual bool HasShadow(bool popup) const { return false; }
  // Whether a floating tool bar gets one (some looks shadow menus only).
  virtual bool HasFloatingBarShadow() const { return HasShadow(true); }
  virtual bool KeepsSubItemTextOnPress() const { return false; }
  // Whether a floating bar's caption band is filled by FillCaption before
  // its text (else the band is the caption colour behind the text).
  virtual bool FillsCaption() const { return false; }
  virtual void FillCaption(TCanvas* canvas, const TRect& r, bool active) const;
  virtual TColor GetCaptionColor(bool active) const { return active ? clActiveCaption : clInactiveCaption; }
  virtual TColor GetCaptionTextColor() const { return clCaptionText; }
  virtual TColor GetCaptionGlyphColor(bool hot, bool pressed) const { return clCaptionText; }
  virtual TColor GetHighlightColor() const { return clHighlight; }
  virtual TColor GetPopupColor() const { return clBtnFace; }
  virtual int GetPopupItemHeight() const { return 12; }
  // Indent of an item's content inside a menu whose glyph column is
  // `glyphColumn` wide (0 elsewhere): none in the base.
  virtual int GetMenuContentIndent(bool hasGlyph, int glyphColumn) const { return 0; }
  // A small window caption's height from the system's non-client metrics;
  // a floating bar's caption takes it and a row below it (the strip the
  // caption draws), and its close button's square side is it.
  virtual int GetSmallCaptionHeight() const;
  virtual int GetCaptionHeight() const { return GetSmallCaptionHeight() + 1; }
  virtual TSize GetCloseButtonSize() const;

  // --- Colours (the painters fill with solid colours they pick per state) -------------
  // What bar controls are filled with where no bitmap applies: button
  // face in the base.
  virtual TColor GetBackgroundColor() const { return clBtnFace; }
  // Toolbars: button face for a main menu or a bar used as status bar,
  // else the bar controls' background.
  virtual TColor GetToolbarColor(bool mainMenuOrStatus) const { return GetBackgroundColor(); }
  // What ordinary (not rarely used) menu rows are drawn over: the menu's
  // own colour in the base.
  virtual TColor GetMenuItemColor() const { return GetMenuColor(); }
  virtual TColor GetMenuColor() const { return clBtnFace; }
  virtual TColor GetSelectedColor() const { return clHighlight; }
  virtual TColor GetCheckedColor() const { return clBtnHighlight; }
  virtual TColor GetCheckedSelectedColor() const { return clBtnFace; }
  // Text colour and background of an item for its state (edit and combo
  // items and captions).
  virtual void GetTextColors(const TdxBarItemDrawInfo& info, TColor& text, TColor& back) const;
  virtual void GetEditColors(bool enabled, TColor& text, TColor& back) const;
  // A caption's colours for the item's state: `text`, and `emboss`
  // (clNone unless the caption is embossed: drawn in it one pixel right and
  // down first); `plain` greys a disabled caption instead of embossing it.
  virtual void GetCaptionColors(const TdxBarItemDrawInfo& info, bool plain, TColor& text, TColor& emboss) const;
  // Behind an item's glyph for its state.
  virtual TColor GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const;
  // The content of a glyph box over its fill `back`: a check mark where
  // the item shows no image (only a down item in a menu gets one), else
  // the image centred and shifted for the down and pressed states.
  // The glyph box of an item whose face is `r`: along a horizontal bar as
  // wide as the manager's button (`button`), down a vertical bar as high;
  // kept in menus and when `keepSize`.
  TRect GetGlyphBoxRect(const TRect& r, const TdxBarItemDrawInfo& info, TSize button, bool keepSize) const;
  // An item's glyph: its box from GetGlyphBoxRect, drawn by DrawGlyphBox.
  virtual void DrawGlyph(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, TSize button,
                         bool keepSize, TCustomImageList* images, int index, TBitmap* glyph) const;
  virtual void DrawGlyphCheck(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const;
  virtual void DrawGlyphImage(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                              TCustomImageList* images, int index, TBitmap* glyph, TColor back) const;

  // --- Item drawing ------------------------------------------------------------------------
  // The frame of a glyph box for the item's state.
  virtual void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const;
  // A check mark at (x, y) in scale 1 or 2.
  virtual void DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const;
  // A whole glyph box: background, frame, then the image (from the list,
  // else the bitmap) or a check mark when the item has neither and is down.
  virtual void DrawGlyphBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                            TCustomImageList* images, int index, TBitmap* glyph) const;
  // An arrow fitted to the rectangle, or of `size` pixels' depth centred in it.
  virtual void DrawArrowInRect(TCanvas* canvas, const TRect& r, bool down, bool enabled, bool selected) const;
  virtual void DrawArrowSized(TCanvas* canvas, const TRect& r, bool down, bool enabled, bool selected,
                              int size) const;
  // A filled triangle pointing down, `width` wide (made odd) with its top
  // edge at (x, y).
  void DrawDownTriangle(TCanvas* canvas, int x, int y, int width, TColor color) const;
  // A caption with its accelerator underlined, left-aligned (or centred),
  // optionally turned for a vertical bar; disabled captions are embossed
  // (grey when `plain`).
  virtual void DrawCaptionEx(TCanvas* canvas, const TRect& r, const std::string& caption,
                             const TdxBarItemDrawInfo& info, bool centered, bool vertical, bool plain) const;
  // The frame of a Lowered button; `r` shrinks by GetLoweredFrameWidth.
  virtual void DrawLoweredFrame(TCanvas* canvas, TRect& r) const;
  // `width` rings of the kind; `r` shrinks by them.
  virtual void DrawStyledBorder(TCanvas* canvas, TRect& r, TdxBarBorderKind kind, int width) const;
  virtual void DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected, bool pressed) const;
  // The arrow part of a drop-down button. Dropped, pressed or selected it
  // is filled with `brush`, the item control's colour for its state
  // (GetColorAndBrush); clDefault works that colour out from `info` as a
  // button does (ArrowPartBrush).
  virtual void DrawButtonArrowPart(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                                   bool dropDownEnabled, TColor brush = clDefault) const;
  // The state fill of an arrow part: `brush` when given, else the text
  // colours' background of an item selected and, when pressed or dropped,
  // opening its menu.
  TColor ArrowPartBrush(const TdxBarItemDrawInfo& info, bool dropped, TColor brush) const;
  // A button row in a menu: glyph column, gap, selection and caption.
  virtual void DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool showGlyph,
                              TCustomImageList* images, int index, TBitmap* glyph, const std::string& caption) const;
  // A combo item's drop-down button at the right of `r`; returns its
  // rectangle.
  virtual TRect DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                                int buttonWidth) const;
  // An edit item: its frame (`r` shrinks), its box and its text.
  virtual void DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const;
  virtual void DrawEditBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const;
  virtual void DrawEditText(TCanvas* canvas, const TRect& r, const std::string& text,
                            const TdxBarItemDrawInfo& info) const;
  // The caption in front of an edit box, `width` wide.
  virtual void DrawEditCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                               const TdxBarItemDrawInfo& info) const;
  virtual void DrawEllipsisButton(TCanvas* canvas, const TRect& r, bool selected, bool pressed, bool enabled) const;
  // The edit window's style bits, its margins, selecting its text (with a
  // change notification first when asked, for the flat look).
  virtual unsigned GetEditWindowStyle() const;
  virtual void InitEditWindow(HWND edit) const {}
  virtual void SelectEditText(HWND edit, bool notify) const;
  // One line of a combo item's drop-down list.
  virtual void DrawComboListItem(TCanvas* canvas, const TRect& r, const std::string& text, bool selected) const;
  virtual void AdjustListItemTextRect(TRect& r) const {}
  // The non-client border of a combo item's drop-down list.
  virtual void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {}
  // Resizable drop-down windows: the strip's height, the client rectangle
  // left inside the strip (the strip's corner out), and the frame, grip
  // and close button, flat in the looks that draw flat drop-downs.
  virtual int GetDropDownGripHeight() const;
  void AdjustDropDownClientRect(TRect& client, const TRect& ownerRect, const TRect& windowRect,
                                uint8_t& corner) const;
  virtual void DrawDropDownNonClient(HWND window, bool hasSizingStrip, uint8_t corner, TRect& gripRect,
                             TRect& closeButtonRect, bool closeHot, bool closePressed) const;
  // How far a caption and an arrow move for a button's down and pressed
  // states.
  virtual void ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const {}
  virtual void ShiftArrowWhenPressed(TRect& r, bool pressed) const {}
  // The arrow colour and fill of a combo item's button for its state.
  virtual void GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow, TColor& back) const;
  // Where the mouse counts as over a docked bar's mark (client
  // coordinates): the mark itself in the base.
  virtual TRect GetMarkHotRect(const TRect& client, const TdxBarDockedInfo& info) const {
    return GetMarkRect(client, info.Vertical);
  }
  // Repaints a bar's mark for its new state: a docked bar's mark is
  // invalidated without erasing; a floating bar's caption mark is drawn at
  // once on the window's device context.
  virtual void InvalidateMark(TdxBarControl* bar) const;
  // The left edge of a floating bar's caption text.
  virtual int GetCaptionTextStart(const TRect& caption) const { return caption.Left + 2; }
  // Outlines of styled borders and menu separator lines.
  virtual TColor GetBorderColor() const { return clBtnShadow; }
  virtual TColor GetMenuSeparatorColor() const { return clBtnShadow; }
  // An item whose menu is open, framed so that the menu (`menu`, in the
  // item's coordinates) joins it: the touching edge is left open.
  virtual void DrawJoinedItemFrame(TCanvas* canvas, const TRect& item, const TRect& menu, bool ownerLook = true) const;

  // --- Small items ---------------------------------------------------------------------------
  // A ring or fill in the colour (the item's background).
  void FillItemBackground(TCanvas* canvas, const TRect& r, TColor color) const;
  void FrameItemBackground(TCanvas* canvas, const TRect& r, TColor color) const;
  // Text centred in button colours, moved by `offset` right and down.
  virtual void DrawCenteredText(TCanvas* canvas, const TRect& r, const std::string& text, int offset,
                                bool opaque) const;
  // One dot of a disabled ellipsis.
  virtual void DrawDisabledDot(TCanvas* canvas, int x, int y) const;
  virtual void DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption, bool pressed,
                              bool enabled) const;
  // One half of a spin button with its triangle.
  virtual void DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected, bool pressed,
                              bool enabled) const;
  // A progress bar, solid or in blocks, filled to `percent`.
  virtual void DrawProgress(TCanvas* canvas, const TRect& r, int percent, bool solid, TColor color) const;
  virtual TColor GetPanelHeaderColor() const { return clBtnShadow; }
  virtual void DrawPanelHeader(TCanvas* canvas, const TRect& r, const std::string& caption, bool selected) const;
  // Fills the one-pixel columns at both ends of a button and narrows it.
  virtual void DrawButtonSides(TCanvas* canvas, TRect& r, TColor color) const;

  // --- Sub-items and quick customizing --------------------------------------------------------
  // What a sub-item control reports for its size and drawing.
  struct TSubItemMetrics {
    int TextSize = 19;      // the window's item text height
    int ButtonWidth = 23, ButtonHeight = 22;
    int FontHeight = -11;   // the bar font's Height
    int CaptionWidth = 0;   // without accelerator marks
    bool HasGlyph = false, ShowCaption = true, MainMenu = false, Rotated = false;
  };
  virtual int GetSubItemHeight(const TSubItemMetrics& m, bool inMenu) const;
  virtual int GetSubItemWidth(const TSubItemMetrics& m, bool inMenu) const;
  // The sub-item: a menu row with its right arrow, or a glyph box, caption
  // and down arrow on a bar (none on a main menu).
  virtual void DrawSubItem(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, const TSubItemMetrics& m,
                           const std::string& caption, TCustomImageList* images, int index) const;
  // A quick-customizing row: the check box at its left (`check` out), the
  // left edge of the button part returned; the selection over both after.
  virtual int PrepareQuickCheckBox(TCanvas* canvas, const TRect& row, bool selected, TRect& check) const;
  virtual void DrawQuickCheckBoxSelection(TCanvas* canvas, const TRect& row, const TRect& check, bool selected) const {}
  virtual TColor GetQuickCustomizingColor() const { return GetToolbarColor(false); }
  // The quick-customization window a bar's mark opens: its client area,
  // and its frame (window coordinates, `client` the client area in them),
  // drawn over the floating frame. The base keeps the frame's outer edge
  // and runs the window's colour from there to the client area.
  virtual void DrawQuickControlBackground(TCanvas* canvas, const TRect& r) const;
  virtual void DrawQuickControlFrame(TCanvas* canvas, const TRect& window, const TRect& client) const;

  // --- Bars, marks, floating frames ---------------------------------------------------------
  // A dock site's background; `side` as TdxBarDockedInfo::DockSide. A look
  // whose background is a picture of the whole site keeps it in `cache`
  // (the site's own, emptied whenever the site changes) and copies from it
  // afterwards; `r` is then the site's whole client area. The base fills
  // with the colour and keeps nothing.
  virtual void DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color, int side,
                                  TBitmap* cache = nullptr) const;
  // The edges of one row of bars across a dock site (`row`, its whole
  // length); nothing in the base.
  virtual void DrawDockRowEdges(TCanvas* canvas, const TRect& row, bool vertical) const {}
  // The mark at the end of a docked bar in its state (0 idle, 1 hot, 2 open).
  virtual void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const;
  virtual void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const;
  virtual void DrawMarkChevron(TCanvas* canvas, const TRect& r, int a, bool vertical) const;
  void DrawMarkInState(TCanvas* canvas, const TRect& r, bool truncated, bool vertical, int state) const;
  // The mark's rectangle on a docked bar's client area.
  virtual TRect GetMarkRect(const TRect& client, bool vertical) const;
  // The frame of a floating bar (window coordinates), its caption band and
  // caption buttons.
  virtual void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const;
  // The caption in `r` (window coordinates, GetSmallCaptionHeight high):
  // the one-pixel row below it in `strip` (the bar's colour), then, with
  // `closeSide` taken off the right for the close button's square, the
  // band and the text two pixels in.
  virtual void DrawFloatingCaption(TCanvas* canvas, const TRect& r, const std::string& caption, bool active,
                                   TColor strip, int closeSide = 0) const;
  virtual void DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const;
  virtual void DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const;
  // The mark in a floating bar's caption (window coordinates) in its state
  // (0 idle, 1 hot, 2 open); `showsClose` when the close button follows.
  virtual void DrawCaptionMark(TCanvas* canvas, const TRect& r, int state, bool showsClose) const;
  // The mark's triangle, 7 pixels wide and 4 high, centred in `r` in the
  // caption glyph colour of the state.
  virtual void DrawCaptionMarkArrow(TCanvas* canvas, const TRect& r, int state) const;
  // Where a floating bar's caption shows the mark: empty in the base.
  virtual TRect GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const { return {}; }
  // One of the minimize, restore and close buttons of a merged child window.
  virtual void DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled, bool hot,
                             bool pressed) const;
  // The size grip's square of a bar used as a status bar: DrawSizeGripGlyph.
  virtual void DrawStatusSizeGrip(TCanvas* canvas, const TRect& r) const;
  // The square filled with the bar's background, then the grip's glyph.
  virtual void DrawSizeGripGlyph(TCanvas* canvas, const TRect& r) const;
  // A bar used as a status bar: the strip above its items and its grip.
  virtual int GetStatusTopBorder() const { return 2; }
  virtual void DrawStatusTopBorder(TCanvas* canvas, const TRect& r) const;
  // The background of a bar used as a status bar: its tool bar colour. A
  // look that draws a picture there keeps it in `cache` (the bar window's,
  // emptied whenever the window moves or changes size) and copies from it
  // afterwards.
  virtual void DrawToolbarBackground(TCanvas* canvas, const TRect& r, TBitmap* cache = nullptr) const;
  virtual TSize GetSizeGripSize() const;

  // --- Docked bars ---------------------------------------------------------------------------
  // The background of a docked bar in `r` (part of `bar`, the whole bar);
  // the base paints the bar's own background.
  // A bar showing a picture lets its dock paint (the dock's own picture
  // runs on under it).
  virtual void DrawDockedBarBackground(TCanvas* canvas, const TRect& r, const TRect& bar,
                                       const TdxBarDockedInfo& info) const;
  // The border and grip of a docked bar with a border, over its whole
  // rectangle: DrawBarFrame, then DrawGrip in GetDockedGripRect.
  virtual void DrawBarBorder(TCanvas* canvas, const TRect& bar, const TdxBarDockedInfo& info) const;
  // The grip area of a docked bar: two pixels in from the bar's edges,
  // GetGripAreaSize long at its start (left, or top of a vertical bar).
  TRect GetDockedGripRect(const TRect& bar, bool vertical) const;
  // The mark at the end of a docked bar.
  virtual void DrawDockedMark(TCanvas* canvas, const TRect& r, bool truncated, const TdxBarDockedInfo& info) const {
    DrawMarkInState(canvas, r, truncated, info.Vertical, info.MarkState);
  }

  // --- Menus -----------------------------------------------------------------------------------
  virtual void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const;
  // The background of a menu in `r`; `band` is the glyph column down the
  // menu's left side, and `rarelyUsed` tells that rarely used items are
  // being painted. `quickTextSize` is the menu's text size when it lists
  // the check rows of a bar's quick customizing (their glyphs stand in a
  // second column after the check column), else 0.
  virtual void FillMenuBackground(TCanvas* canvas, const TRect& r, const TRect& band, bool rarelyUsed,
                                  int quickTextSize = 0) const;
  // Rows shown only while a personalized menu is expanded: button face
  // lightened by 20 on each channel.
  static TColor RarelyUsedColor();
  // What a menu row is drawn over: the rarely used colour for such rows
  // (unless the look keeps the menu's), else the menu colour.
  TColor GetMenuRowColor(const TdxBarItemDrawInfo& info) const;
  // The expand button's height from the height of "0" in the menu font.
  virtual int GetMenuMarkButtonHeight(int zeroHeight) const;
  // A detachable menu's drag strip from the height of "Qq": half of it,
  // made odd, then the look's caption height.
  int GetMenuDragStripHeight(int qqHeight) const;
  // The expand button at the bottom of a personalized menu, hot while the
  // mouse is over it, with its double chevron.
  virtual void DrawMenuMarkButton(TCanvas* canvas, const TRect& r, bool hot) const;
  virtual void DrawMenuExpandGlyph(TCanvas* canvas, const TRect& r) const;
  // The drag strip of a detachable menu (`r`, the whole strip inside the
  // outer frame, window coordinates), hot while the mouse is over it.
  virtual void DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const;
  // The edges of runs of rarely used rows, drawn for every placed row
  // before the row itself.
  virtual void DrawRarelyUsedEdges(TCanvas* canvas, const TdxBarMenuRowEdges& edges) const {}

  // --- The menu window ---------------------------------------------------------------------------
  // From the height of "0" in the menu's font, with `m.TextSize` set to the
  // window's text size: the menu's text size, arrow width, expand button
  // height and nominal glyph size.
  virtual void CalcMenuMetrics(int zeroHeight, TdxBarMenuMetrics& m) const;
  // Where a menu's rows go (left, top, right) and the lowest bottom a row
  // may reach (Bottom; INT_MAX while the menu is measured).
  virtual TRect GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const;
  // A menu's size without its non-client part (the drag strip counted in)
  // from its widest row and the bottom of its last row (0 when empty).
  virtual TSize CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom, bool empty) const;
  // The scroll buttons, the area below the last row and the expand button.
  virtual void DrawMenu(TCanvas* canvas, const TdxBarMenuInfo& menu) const;
  // The inner border of the client area, in the window's background.
  virtual void DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const;
  // The up or down triangle of a scroll button (`button`), then the
  // triangle is left out of the clip region.
  virtual void DrawMenuScrollArrow(TCanvas* canvas, const TdxBarMenuInfo& menu, const TRect& button, bool up) const;
  // The drag caption inside a drag strip.
  virtual void DeflateMenuCaption(TRect& r) const { r = TRect{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3}; }
  // The non-client border of a popup bar inside its outer frame (nothing
  // when empty): the bar colour.
  virtual void FillNonClientBorder(TCanvas* canvas, const TRect& r) const;
  // The non-client part of a menu window (`window`, window coordinates):
  // its outer frame and, when detachable, the drag strip.
  virtual void DrawMenuFrame(TCanvas* canvas, const TRect& window, const TdxBarMenuInfo& menu) const;
  // The drag strip inside a menu window `window` (window coordinates).
  static TRect GetMenuDragStripRect(const TRect& window, int captionHeight) {
    return TRect{window.Left + 1, window.Top + 1, window.Right - 1, window.Top + 1 + captionHeight};
  }
  // The rows `border` pixels inside the client area across (and above its
  // bottom) from `top` down; a menu's size from its rows with `across`
  // pixels beside them and `below` under them (a text row too for the
  // expand button or when `textRow`), the drag strip counted in.
  static TRect MenuItemAreaInside(const TdxBarMenuInfo& menu, bool sizing, int border, int top);
  static TSize MenuSizeAround(const TdxBarMenuInfo& menu, int widest, int lastBottom, bool empty, bool textRow,
                              int across, int below);
  // A plain menu's frame around `r` at once (its outer frame and the inner
  // border of its client area), as pictures of menus show it.
  void DrawMenuWindow(TCanvas* canvas, const TRect& r) const;
};

// The root painter: the standard look (3-D raised when hot, sunken when pressed).
class TdxBarItemControlPainter : public TObject {
  DECLARE_CLASS_META(TdxBarItemControlPainter, TObject, TdxBarItemControlPainterMeta)
};
using TdxBarItemControlPainterClass = const TdxBarItemControlPainterMeta*;

class TdxBarItemControlStandardPainterMeta : public TdxBarItemControlPainterMeta {
public:
  using TdxBarItemControlPainterMeta::TdxBarItemControlPainterMeta;
  bool SupportsQuickCustomizing() const override { return false; }
  // Two raised strokes after a two-pixel offset: 2 + 3 + 3 + 1.
  int GetGripAreaSize() const override { return 9; }
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  int GetDownGlyphShift() const override { return 1; }
  int GetPressedGlyphShift(bool) const override { return 1; }
  int GetLoweredFrameWidth() const override { return 1; }
  int GetGripOffset() const override { return 2; }
  int GetMenuSeparatorIndent() const override { return 2; }
  int GetMenuTextOffset() const override { return 2; }
  int GetDropDownBorderWidth() const override { return 2; }
  int GetFloatingBorderSize() const override { return 4; }
  int GetCaptionTopBorder() const override { return 2; }
  int GetCaptionBottomBorder() const override { return 1; }
  bool IsMarkSmall(const TRect&) const override { return false; }
  bool UsesSystemFrame() const override { return true; }
  bool UsesSystemCloseButton() const override { return true; }
  bool SpacesRarelyUsedRuns() const override { return true; }
  // A line above the first row of a run (button shadow over rarely used
  // rows, button highlight over ordinary ones) across the gutters; the
  // gutters beside rarely used rows, and the space below the last one,
  // in their colour.
  void DrawRarelyUsedEdges(TCanvas* canvas, const TdxBarMenuRowEdges& edges) const override;
  // Down items: button face when selected too, else the dither pattern
  // (drawn by DrawGlyphBox); a selected check box in a menu: highlight.
  TColor GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const override;
  // Raised when selected, sunken when pressed or down.
  void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const override;
  void DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const override;
  void DrawLoweredFrame(TCanvas* canvas, TRect& r) const override;
  void DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected, bool pressed) const override;
  void DrawButtonArrowPart(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                           bool dropDownEnabled, TColor brush = clDefault) const override;
  // 11 x 9 in the top right corner (9 x 11 at the bottom of a vertical bar).
  TRect GetMarkRect(const TRect& client, bool vertical) const override;
  // 13 pixels wide at the start of a floating bar's caption.
  TRect GetCaptionMarkRect(const TRect& caption, int) const override {
    return TRect{caption.Left, caption.Top, caption.Left + 13, caption.Bottom};
  }
  void DrawMarkChevron(TCanvas* canvas, const TRect& r, int a, bool vertical) const override;
  void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const override;
  void DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled, bool hot,
                     bool pressed) const override;
  // A raised edge; margins of two pixels in the edit window.
  void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const override;
  void InitEditWindow(HWND edit) const override;
  // The dot one pixel right and down in highlight, then in shadow.
  void DrawDisabledDot(TCanvas* canvas, int x, int y) const override;
  // One pixel right and down when down, one more when pressed.
  void ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const override;
  void ShiftArrowWhenPressed(TRect& r, bool pressed) const override;
};
class TdxBarItemControlStandardPainter : public TdxBarItemControlPainter {
  DECLARE_CLASS_META(TdxBarItemControlStandardPainter, TdxBarItemControlPainter, TdxBarItemControlStandardPainterMeta)
};

// Thin one-pixel edges for hot and pressed buttons, etched separators.
class TdxBarItemControlEnhancedPainterMeta : public TdxBarItemControlStandardPainterMeta {
public:
  using TdxBarItemControlStandardPainterMeta::TdxBarItemControlStandardPainterMeta;
  bool SupportsQuickCustomizing() const override { return true; }
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // One slim grip stroke one pixel from the start.
  int GetGripAreaSize() const override { return 6; }
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  int GetGripOffset() const override { return 1; }
  int GetMenuSeparatorIndent() const override { return 12; }
  // The right 11 columns over the full height (bottom 11 rows when vertical).
  TRect GetMarkRect(const TRect& client, bool vertical) const override;
  // Raised when hot, sunken when open, else a frame in the bar colour.
  void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const override;
  // The quick-customizing triangle, then the chevrons when items are hidden.
  void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const override;
  void DrawMarkChevron(TCanvas* canvas, const TRect& r, int a, bool vertical) const override;
};
class TdxBarItemControlEnhancedPainter : public TdxBarItemControlStandardPainter {
  DECLARE_CLASS_META(TdxBarItemControlEnhancedPainter, TdxBarItemControlStandardPainter,
                     TdxBarItemControlEnhancedPainterMeta)
};

// Single-colour frames with blended fills for hot and pressed buttons,
// a flat bar without 3-D frame and a dotted grip.
class TdxBarItemControlFlatPainterMeta : public TdxBarItemControlPainterMeta {
public:
  using TdxBarItemControlPainterMeta::TdxBarItemControlPainterMeta;
  bool SupportsQuickCustomizing() const override { return true; }
  int GetLoweredFrameWidth() const override { return 1; }
  int GetMenuCaptionIndent(int textSize, bool inMenu) const override { return inMenu ? textSize + 3 : 0; }
  int GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const override;
  int GetLargeButtonArrowWidth(int w) const override { return w - 1; }
  int GetGripOffset() const override { return 1; }
  int GetMenuSeparatorIndent() const override { return 8; }
  int GetMenuSeparatorHeight() const override { return 5; }
  int GetMenuOpenOffset() const override { return 2; }
  int GetMenuCaptionHeight(int h) const override { return h + 1; }
  int GetNominalMenuGlyphSize() const override { return 20; }
  int GetExpandGlyphSize(int h) const override { return (h - 4) / 2; }
  int AdjustMenuGlyphColumn(int width) const override { return width + 2; }
  int AdjustMenuButtonWidth(int width) const override { return width + 9; }
  int GetEditHeightMargin() const override { return 7; }
  int GetEditTextWidth(int textWidth) const override { return textWidth + 11; }
  int GetDropDownBorderWidth() const override { return 2; }
  int GetSubItemTextIndent(int fontHeight, bool mainMenu) const override;
  int GetPanelHeaderIndent() const override { return 9; }
  bool ShowsDownAsSelected() const override { return true; }
  bool RedrawsAfterDropDown() const override { return true; }
  bool JoinsSubMenuToItem() const override { return true; }
  bool TracksCaptionButtons() const override { return true; }
  bool DrawsFlatDropDown() const override { return true; }
  bool AlignsQuickPopupLeft() const override { return true; }
  bool HasShadow(bool popup) const override { return popup; }
  TColor GetCaptionColor(bool) const override { return clInactiveCaption; }
  TColor GetCaptionGlyphColor(bool hot, bool pressed) const override {
    return hot || pressed ? clBtnText : clCaptionText;
  }
  TColor GetBackgroundColor() const override { return LightFaceColor(); }
  TColor GetToolbarColor(bool mainMenuOrStatus) const override {
    return mainMenuOrStatus ? clBtnFace : GetBackgroundColor();
  }
  TColor GetMenuColor() const override { return clWindow; }
  TColor GetSelectedColor() const override { return HotColor(); }
  TColor GetCheckedColor() const override { return CheckedColor(); }
  TColor GetCheckedSelectedColor() const override { return PressedColor(); }
  void GetTextColors(const TdxBarItemDrawInfo& info, TColor& text, TColor& back) const override;
  TColor GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const override;
  // A selection frame for down and selected items (outside menus).
  void DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool check) const override;
  // Selected glyphs raised over their shadow, idle ones faded.
  TdxBarGlyphLooks GetGlyphLooks() const override { return {false, true, true, clNone}; }
  void DrawGlyphBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, TCustomImageList* images,
                    int index, TBitmap* glyph) const override;
  void DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const override;
  void DrawLoweredFrame(TCanvas* canvas, TRect& r) const override;
  void DrawStyledBorder(TCanvas* canvas, TRect& r, TdxBarBorderKind kind, int width) const override;
  void DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected, bool pressed) const override;
  void DrawButtonArrowPart(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                           bool dropDownEnabled, TColor brush = clDefault) const override;
  void DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool showGlyph,
                      TCustomImageList* images, int index, TBitmap* glyph,
                      const std::string& caption) const override;
  TRect DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info, bool dropped,
                        int buttonWidth) const override;
  void DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const override;
  void DrawEditBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const override;
  TRect GetMarkRect(const TRect& client, bool vertical) const override;
  // The square at the caption's right end, left of the close button.
  TRect GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const override;
  // The caption band's colour in a column at its right when the close
  // button follows, the state's background, then the base arrow.
  void DrawCaptionMark(TCanvas* canvas, const TRect& r, int state, bool showsClose) const override;
  void DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const override;
  // A mark whose menu is open (docked, or in a floating bar's caption):
  // framed as a joined item, open toward the menu (TdxBarMarkMenuScope).
  virtual void DrawPressedMark(TCanvas* canvas, const TRect& r) const;
  // The enhanced look's triangle and chevrons.
  void DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated, bool vertical) const override;
  void DrawFloatingFrame(TCanvas* canvas, const TRect& r) const override;
  void DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const override;
  void DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled, bool hot,
                     bool pressed) const override;
  void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const override;
  // The menu window: text size one more, rows one pixel inside the client
  // area, a dark shadow frame, the client area framed in the menu colour.
  void CalcMenuMetrics(int zeroHeight, TdxBarMenuMetrics& m) const override;
  TRect GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const override;
  TSize CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom, bool empty) const override;
  void DrawMenu(TCanvas* canvas, const TdxBarMenuInfo& menu) const override;
  void DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const override;
  void DeflateMenuCaption(TRect& r) const override { r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}; }
  void DrawMenuFrame(TCanvas* canvas, const TRect& window, const TdxBarMenuInfo& menu) const override;
  // Two pixels less than the height of "0", made 2g + 4 for an odd glyph
  // size g; hot: a selection frame around the hot colour.
  int GetMenuMarkButtonHeight(int zeroHeight) const override;
  void DrawMenuMarkButton(TCanvas* canvas, const TRect& r, bool hot) const override;
  // Light face (hot: the selection frame around the hot colour) with a
  // striped grip 33 pixels wide in the middle.
  void DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const override;
  // A shadow frame with a window-coloured one inside.
  void DrawDropDownBorder(TCanvas* canvas, const TRect& r) const override;
  void GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow, TColor& back) const override;
  // The caption text ends at the mark, two pixels in.
  int GetCaptionTextStart(const TRect& caption) const override { return caption.Left + 2; }
  // DrawJoinedItemOutline around the item, leaving open the edge toward
  // the menu, which FillJoinGap fills.
  void DrawJoinedItemFrame(TCanvas* canvas, const TRect& item, const TRect& menu,
                           bool ownerLook = true) const override;
  // The same for the menu the item has open (`info`'s windows): its client
  // rectangle, or its window rectangle when the client area misses the
  // item; a plain outline while the menu cannot be found.
  void DrawJoinedItemFrame(TCanvas* canvas, const TRect& item, const TdxBarItemDrawInfo& info,
                           bool ownerLook = true) const;
  // Where `menu` lies in the client coordinates of `itemWindow`, by the
  // rule above; false when a window is missing.
  static bool GetJoinedMenuRect(HWND itemWindow, HWND menu, const TRect& item, TRect& r);
  // The outline of an item whose menu is open (and of an open mark): the
  // dark shadow colour.
  virtual void DrawJoinedItemOutline(TCanvas* canvas, const TRect& item) const;
  // The gap between an item and its open menu, `gap` on the item's edge:
  // the bar colour. `ownerLook` tells a sub-item or drop-down button from
  // a mark.
  virtual void FillJoinGap(TCanvas* canvas, const TRect& item, const TRect& gap, bool ownerLook) const;
  unsigned GetEditWindowStyle() const override;
  void InitEditWindow(HWND edit) const override;
  void SelectEditText(HWND edit, bool notify) const override;
  void AdjustListItemTextRect(TRect& r) const override { r.Top += 2; }
  void DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption, bool pressed,
                      bool enabled) const override;
  void DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected, bool pressed,
                      bool enabled) const override;
  void DrawPanelHeader(TCanvas* canvas, const TRect& r, const std::string& caption, bool selected) const override;
  int GetSubItemHeight(const TSubItemMetrics& m, bool inMenu) const override;
  int GetSubItemWidth(const TSubItemMetrics& m, bool inMenu) const override;
  int PrepareQuickCheckBox(TCanvas* canvas, const TRect& row, bool selected, TRect& check) const override;
  void DrawQuickCheckBoxSelection(TCanvas* canvas, const TRect& row, const TRect& check, bool selected) const override;
  TColor GetQuickCustomizingColor() const override { return clWindow; }
  // The one-pixel highlight frame of selected items.
  virtual void DrawSelectionFrame(TCanvas* canvas, const TRect& r) const;
  // Outlines: button shadow darkened to 80 percent.
  static TColor DarkShadowColor();
  int GetGripAreaSize() const override { return 6; }
  int GetSeparatorSize() const override { return 5; }
  TColor GetBarColor() const override { return TdxBarQuickColorScope::Or(LightFaceColor()); }
  void DrawBarFrame(TCanvas* canvas, const TRect& r) const override;
  // Three pixels thick, one in from the start, striped: every other row in
  // the button shadow colour.
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // One shadow-coloured line after a two-pixel margin.
  void DrawSeparator(TCanvas* canvas, const TRect& r) const override;
  // Hot and pressed buttons: a highlight frame around a blended fill.
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  int GetPressedShift() const override { return 0; }
  // Button face raised by 16 percent of its distance to white.
  static TColor LightFaceColor();
  // Blends of button face, highlight and window (weights in percent), or
  // the highlight itself when button face is pure black or white.
  static TColor BlendColor(int face, int highlight, int window);
  static TColor HotColor() { return BlendColor(-2, 30, 72); }
  static TColor PressedColor() { return BlendColor(14, 44, 40); }
  static TColor CheckedColor() { return BlendColor(11, 9, 73); }
};
class TdxBarItemControlFlatPainter : public TdxBarItemControlPainter {
  DECLARE_CLASS_META(TdxBarItemControlFlatPainter, TdxBarItemControlPainter,
                     TdxBarItemControlFlatPainterMeta)
};

}  // namespace tarnel::bars
