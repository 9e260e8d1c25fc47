// The themed item-control painter's metrics and drawing.
#include "bars/painters/itemcontrolpainterxp.h"

#include <algorithm>

#include "bars/painters/barbackgroundcache.h"
#include "bars/popups/dropdownhelpers.h"
#include "bars/painters/itemcontrolpainter_internal.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "lookandfeel/painters/thememanager.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;
using namespace dxbar_theme;

// Paints bars, docks, buttons, menus and edit parts from the visual-styles library and takes many
// metrics from the same parts, so sizes and pictures agree. Drawing methods mostly turn an item's
// flags into a theme state number and hand it to the Draw helper, which opens the theme class anew
// on each call and paints nothing without one. Size and colour queries likewise fall back to empty
// sizes or system colours. What has no themed form is forwarded to the flat painter, the standard
// painter or the base class. Nothing is kept between calls here; background caches and rectangles
// to update belong to the caller.
IMPLEMENT_CLASS(TdxBarItemControlXPPainter)

namespace {

constexpr int ThemeSizeTrue = 1;

// Forwarded calls run on the flat painter's own class object, so virtual calls made inside them
// reach the flat painter's overrides and not the ones in this class.
const TdxBarItemControlFlatPainterMeta* DeferredFlatPainter() { return &TdxBarItemControlFlatPainter::StaticClass(); }

// A part's true size on the screen; empty without a theme.
TSize PartSize(TdxThemeClassKind kind, int part, int state = 1) {
  TSize size;
  HTHEME theme = dxOpenTheme(kind);
  if (!theme) return size;
  // No window is at hand when metrics are asked for, so the screen's device context serves; it
  // must be released with the same null window.
  HDC dc = GetDC(nullptr);
  GetThemePartSize(theme, dc, part, state, nullptr, ThemeSizeTrue, size);
  ReleaseDC(nullptr, dc);
  return size;
}

// How far a part's content lies inside a 100 x 100 rectangle.
TRect ContentMargins(TdxThemeClassKind kind, int part, int state = 1) {
  HTHEME theme = dxOpenTheme(kind);
  if (!theme) return {};
  TRect bounds{0, 0, 100, 100}, content;
  HDC dc = GetDC(nullptr);
  // The 100 x 100 rectangle is only a yardstick: a content rectangle of 3, 3, 97, 97 comes back as
  // 3, 3, 3, 3. The result holds four border widths, not coordinates, so its Width and Height mean
  // nothing.
  long result = GetThemeBackgroundContentRect(theme, dc, part, state, bounds, content);
  ReleaseDC(nullptr, dc);
  // A nonzero result means failure, and the content rectangle can't be relied on; the margins then
  // count as zero.
  if (result != 0) return {};
  return TRect{content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
}

void Draw(TCanvas* canvas, TdxThemeClassKind kind, int part, int state, const TRect& r) {
  // Without a theme the area stays as it was, so a caller that needs a background has to fill it
  // first.
  if (HTHEME theme = dxOpenTheme(kind)) DrawThemeBackground(theme, canvas->Handle(), part, state, r);
}

const TdxBarItemControlStandardPainterMeta* StandardPainter() {
  return &TdxBarItemControlStandardPainter::StaticClass();
}

// A colour property of a part, or `fallback` when the theme has none.
TColor ThemeColor(HTHEME theme, int part, int state, int property, TColor fallback) {
  unsigned long color = 0;
  // The null test comes first so that the library is never asked with a null theme; a nonzero
  // result means the property could not be read.
  if (!theme || GetThemeColor(theme, part, state, property, color) != 0) return fallback;
  return static_cast<TColor>(color);
}

} // namespace

// --- Themed parts ----------------------------------------------------------------------------------

int dxBarThemedEditState(bool enabled, bool readOnly) {
  // Disabled wins over read-only: an edit that is both gets state 4.
  return !enabled ? ETS_DISABLED : readOnly ? ETS_READONLY : ETS_NORMAL;
}

TColor dxBarThemedEditFillColor(HTHEME theme, int state) {
  // Read-only edits leave here too, so they keep the window colour whatever the theme says.
  if (state != ETS_DISABLED) return clWindow;
  return ThemeColor(theme, EP_EDITTEXT, state, TMT_FILLCOLOR, clWindow);
}

TColor dxBarThemedEditTextColor(HTHEME theme, int state) {
  return ThemeColor(theme, EP_EDITTEXT, state, TMT_TEXTCOLOR, state == ETS_DISABLED ? clGrayText : clWindowText);
}

// Part 0 and state 0 ask for a colour of the class as a whole and not of one button.
TColor dxBarThemedToolbarColor() { return ThemeColor(dxOpenTheme(tckToolBar), 0, 0, TMT_FILLCOLOR, clBtnFace); }

TSize dxBarThemedCloseButtonSize() { return PartSize(tckWindow, WP_SMALLCLOSEBUTTON); }

void dxBarDrawThemedCloseButton(HDC dc, TRect& r, bool hot, int side, bool pressed) {
  TSize size = dxBarThemedCloseButtonSize();
  // The inset that centres the button also keeps it off the end of the strip. With a strip 20 high
  // and a button 13 high, d is 3, so the button starts 3 below the top and 3 from the chosen end.
  // A strip lower than the button gives 0, and the button then reaches below it.
  int d = size.cy < r.Height() ? (r.Height() - size.cy) / 2 : 0;
  int left = side == 1 || side == 3 ? r.Left + d : r.Right - d - size.cx;
  r = TRect{left, r.Top + d, left + size.cx, r.Top + d + size.cy};
  // The button face goes under the part because themed parts may have transparent pixels.
  // ColorToRGB is needed since a GDI brush takes a real colour, not a system colour constant.
  HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FillRect(dc, &rc, face);
  DeleteObject(face);
  if (HTHEME theme = dxOpenTheme(tckWindow))
    DrawThemeBackground(theme, dc, WP_SMALLCLOSEBUTTON, pressed ? 3 : hot ? 2 : 1, r);
}

TSize dxBarThemedSizeGripSize() {
  TSize size = PartSize(tckScrollBar, SBP_SIZEBOX);
  // The two extra pixels are the blank edge that dxBarDrawThemedSizeGrip leaves at the left and
  // top of its picture; without a theme the size is 2 x 2.
  return TSize{size.cx + 2, size.cy + 2};
}

void dxBarDrawThemedSizeGrip(HDC dc, TRect& r, int corner) {
  TSize size = dxBarThemedSizeGripSize();
  int w = size.cx + 1, h = size.cy;
  // Odd corners lie on the right and corners 2 and 3 at the bottom, so 0 to 3 run top-left,
  // top-right, bottom-left, bottom-right.
  bool right = corner == 1 || corner == 3, bottom = corner >= 2;
  int left = right ? r.Right - w : r.Left, top = bottom ? r.Bottom - h : r.Top;
  // The rectangle is handed back before the size test, so the caller gets the grip's place even
  // when nothing is drawn.
  r = TRect{left, top, left + w, top + h};
  if (w <= 0 || h <= 0) return;
  // The theme draws its grip for the bottom-right corner: draw it apart
  // and copy it mirrored towards the chosen corner.
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made compatible with `dc`, not with `memory`: a new memory context holds a
  // one-pixel monochrome bitmap, and a bitmap matched to it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
  RECT all{0, 0, w, h};
  FillRect(memory, &all, face);
  DeleteObject(face);
  if (HTHEME theme = dxOpenTheme(tckScrollBar)) DrawThemeBackground(theme, memory, SBP_SIZEBOX, 1, TRect{2, 2, w, h});
  // A negative extent makes StretchBlt mirror, and the start must then be the last pixel instead
  // of the first. For corner 0 and a grip of 20 x 19 at 0, 0 the copy starts at 19, 18 with
  // extents -20 and -19, which turns the picture's bottom-right corner to the top-left.
  StretchBlt(dc, right ? r.Left : r.Right - 1, bottom ? r.Top : r.Bottom - 1, right ? w : -w, bottom ? h : -h, memory, 0,
             0, w, h, SRCCOPY);
  // The old bitmap goes back first, because GDI can't delete a bitmap while it is selected into a
  // context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// --- Metrics -------------------------------------------------------------------------------------

int TdxBarItemControlXPPainterMeta::GetGripWidth() const { return PartSize(tckRebar, RP_GRIPPER).cx; }

int TdxBarItemControlXPPainterMeta::GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const {
  return TdxBarItemControlPainterMeta::GetButtonArrowWidth(buttonArrowWidth, largeIcons) + 3;
}

// The digit width passed in plays no part; the theme's own button decides the width.
int TdxBarItemControlXPPainterMeta::GetComboButtonWidth(int) const {
  return PartSize(tckComboBox, CP_DROPDOWNBUTTON).cx;
}

int TdxBarItemControlXPPainterMeta::GetEditHeightMargin() const {
  TRect m = ContentMargins(tckEdit, EP_EDITTEXT);
  return m.Left + m.Right + 5;
}

int TdxBarItemControlXPPainterMeta::GetSeparatorSize() const { return PartSize(tckToolBar, TP_SEPARATOR).cx; }

TSize TdxBarItemControlXPPainterMeta::GetCloseButtonSize() const {
  return PartSize(tckWindow, WP_SMALLCLOSEBUTTON);
}

// This is the status class's gripper, the one DrawSizeGripGlyph paints. Drop-down windows use the
// scroll bar's size box through dxBarThemedSizeGripSize, so the two sizes may differ.
TSize TdxBarItemControlXPPainterMeta::GetSizeGripSize() const { return PartSize(tckStatus, SP_GRIPPER, 0); }

int TdxBarItemControlXPPainterMeta::GetButtonHeightMargin() const {
  // The margins come from the split button part; GetButtonWidthMargin returns this same sum, so
  // buttons get equal room both ways.
  TRect m = ContentMargins(tckToolBar, TP_SPLITBUTTON);
  return m.Top + m.Bottom;
}

void TdxBarItemControlXPPainterMeta::ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const {
  // The caption moves without changing size, and an item both down and pressed still moves by one
  // pixel, not two.
  if (down || pressed) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

void TdxBarItemControlXPPainterMeta::ShiftArrowWhenPressed(TRect& r, bool pressed) const {
  if (pressed) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

int TdxBarItemControlXPPainterMeta::GetMenuSeparatorHeight() const {
  // DrawMenuSeparator paints this same part, so the two must change together.
  return PartSize(tckToolBar, TP_SEPARATORVERT).cy;
}

TColor TdxBarItemControlXPPainterMeta::GetHighlightColor() const {
  HTHEME theme = dxOpenTheme(tckProgress);
  unsigned long color = 0;
  // The base class is named explicitly; an unqualified call would come back to this override
  // without end.
  if (!theme || GetThemeColor(theme, PP_CHUNK, 0, TMT_FILLCOLOR, color) != 0)
    return TdxBarItemControlPainterMeta::GetHighlightColor();
  return static_cast<TColor>(color);
}

// --- Bars and docks -----------------------------------------------------------------------------

void TdxBarItemControlXPPainterMeta::DrawBarBackground(TCanvas* canvas, const TRect& r) const {
  Draw(canvas, tckStatus, SP_BACKGROUND, 0, r);
}

void TdxBarItemControlXPPainterMeta::DrawToolbarBackground(TCanvas* canvas, const TRect& r, TBitmap* cache) const {
  // The painting function must use the canvas and area it is given, not the outer `canvas` and
  // `r`, since the cache routine decides where the picture is drawn.
  dxBarDrawThroughCache(cache, canvas, r, GetToolbarColor(true),
                        [this](TCanvas* c, const TRect& area) { DrawBarBackground(c, area); });
}

void TdxBarItemControlXPPainterMeta::DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color, int,
                                                        TBitmap* cache) const {
  // The dock's colour goes only to the cache routine; the picture itself is the rebar background,
  // and the side is not used.
  dxBarDrawThroughCache(cache, canvas, r, color,
                        [this](TCanvas* c, const TRect& area) { Draw(c, tckRebar, RP_BACKGROUND, 1, area); });
}

void TdxBarItemControlXPPainterMeta::DrawDockRowEdges(TCanvas* canvas, const TRect& row, bool vertical) const {
  if (vertical) {
    // Both lines lie inside the row, one pixel thick: a row from 0 to 26 has them at 0 and 25.
    Fill(canvas, TRect{row.Left, row.Top, row.Left + 1, row.Bottom}, clBtnHighlight);
    Fill(canvas, TRect{row.Right - 1, row.Top, row.Right, row.Bottom}, clBtnShadow);
  } else {
    Fill(canvas, TRect{row.Left, row.Top, row.Right, row.Top + 1}, clBtnHighlight);
    Fill(canvas, TRect{row.Left, row.Bottom - 1, row.Right, row.Bottom}, clBtnShadow);
  }
}

void TdxBarItemControlXPPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // `r` is the grip area; the gripper runs along the bar's thickness.
  bool horizontalBar = r.Height() >= r.Width();
  // The orientation is read from the shape, and a square area counts as a horizontal bar. With a
  // gripper 5 wide, GetGripAreaSize gives 7; the gripper takes the first 5 pixels and the last 2
  // stay bare as a gap before the items.
  TRect grip = horizontalBar
                   ? TRect{r.Left + GetGripOffset(), r.Top, r.Left + GetGripOffset() + GetGripWidth(), r.Bottom}
                   : TRect{r.Left, r.Top + GetGripOffset(), r.Right, r.Top + GetGripOffset() + GetGripWidth()};
  Draw(canvas, tckRebar, horizontalBar ? RP_GRIPPER : RP_GRIPPERVERT, 1, grip);
}

void TdxBarItemControlXPPainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  // The bar's background goes down over the whole band first, because the separator part need not
  // cover all of it.
  DrawBarBackground(canvas, r);
  // A tall band separates items of a horizontal bar.
  Draw(canvas, tckToolBar, r.Height() >= r.Width() ? TP_SEPARATORVERT : TP_SEPARATOR, 1, r);
}

// --- Items ---------------------------------------------------------------------------------------

int TdxBarItemControlXPPainterMeta::ButtonState(const TdxBarItemDrawInfo& info) {
  // The first match wins, so the order of these tests is the rule: a checked item under the mouse
  // stays TS_CHECKED and doesn't turn hot, while pressing it does show.
  if (!info.Enabled) return TS_DISABLED;
  if (info.Pressed) return TS_PRESSED;
  if (info.Down) return TS_CHECKED;
  if (info.Selected) return TS_HOT;
  return TS_NORMAL;
}

void TdxBarItemControlXPPainterMeta::DrawButtonBackground(TCanvas* canvas, const TRect& r,
                                                          TdxBarItemState state) const {
  DrawBarBackground(canvas, r);
  Draw(canvas, tckToolBar, TP_BUTTON, ButtonState(TdxBarItemDrawInfo::FromState(state)), r);
}

void TdxBarItemControlXPPainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                    bool check) const {
  // A row that is down skips this branch even when selected, so its checked button still shows on
  // the highlighted row.
  if (info.InMenu() && (info.Selected || info.RarelyUsed) && !info.Down) {
    Fill(canvas, r, GetGlyphBoxColor(info, check));
    return;
  }
  // Idle glyphs in a menu get no frame at all, whereas on a bar they go on to the themed button in
  // its normal state.
  if (info.InMenu() && info.Idle()) return;
  Draw(canvas, tckToolBar, info.OpensMenu ? TP_SPLITBUTTON : TP_BUTTON, ButtonState(info), r);
}

void TdxBarItemControlXPPainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  DrawBarBackground(canvas, r);
  // Mark states 0, 1 and 2 become the normal, hot and pressed theme states 1, 2 and 3; the clamp
  // keeps other values within the button's states, so 5 is drawn as pressed.
  Draw(canvas, tckToolBar, TP_BUTTON, std::clamp(state, 0, 2) + 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const {
  // The part fills all of `r` and nothing is painted beneath it, unlike
  // dxBarDrawThemedCloseButton, which centres the button and fills its background itself.
  Draw(canvas, tckWindow, WP_SMALLCLOSEBUTTON, pressed ? 3 : hot ? 2 : 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind,
                                                   bool enabled, bool hot, bool pressed) const {
  DrawBarBackground(canvas, r);
  int part = kind == TdxBarMDIButton::Minimize  ? WP_MDIMINBUTTON
             : kind == TdxBarMDIButton::Restore ? WP_MDIRESTOREBUTTON
                                                : WP_MDICLOSEBUTTON;
  // Pressed counts only while the mouse is over the button: dragging off it with the button held
  // shows the normal state again.
  int state = !enabled ? 4 : hot && pressed ? 3 : hot ? 2 : 1;
  Draw(canvas, tckWindow, part, state, r);
}

void TdxBarItemControlXPPainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                         const TdxBarItemDrawInfo& info, bool dropped,
                                                         bool dropDownEnabled, TColor brush) const {
  // In a menu the state's colour goes under the themed part, as under the
  // rest of the row; a bar keeps its themed background showing round it.
  if (info.InMenu() && (dropped || info.Pressed || info.Selected))
    Fill(canvas, r, ArrowPartBrush(info, dropped, brush));
  // Either the item or its drop-down being disabled greys the arrow, and an open drop-down looks
  // pressed. Down is not consulted, so a checked item's arrow part doesn't take the checked state.
  int state = !info.Enabled || !dropDownEnabled ? TS_DISABLED
              : info.Pressed || dropped         ? TS_PRESSED
              : info.Selected                   ? TS_HOT
                                                : TS_NORMAL;
  // In a menu the part is a plain button with the arrow drawn over it; on a bar the split button's
  // drop-down part brings its own arrow.
  if (info.InMenu()) {
    Draw(canvas, tckToolBar, TP_BUTTON, state, r);
    DrawArrowSized(canvas, r, false, info.Enabled && dropDownEnabled, info.Selected, 4);
    return;
  }
  Draw(canvas, tckToolBar, TP_SPLITBUTTONDROPDOWN, state, r);
}

TRect TdxBarItemControlXPPainterMeta::DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                      bool dropped, int buttonWidth) const {
  // The button takes the right end of the box at full height: in a box 100 wide a width of 17
  // gives 83 to 100. The caller gets this rectangle back and can tell the button from the text.
  TRect button{r.Right - buttonWidth, r.Top, r.Right, r.Bottom};
  int state = !info.Enabled ? 4 : dropped ? 3 : info.Selected ? 2 : 1;
  Draw(canvas, tckComboBox, CP_DROPDOWNBUTTON, state, button);
  return button;
}

void TdxBarItemControlXPPainterMeta::DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected,
                                                    bool pressed, bool enabled) const {
  int state = !enabled ? 4 : pressed ? 3 : selected ? 2 : 1;
  Draw(canvas, tckSpin, up ? SPNP_UP : SPNP_DOWN, state, r);
}

void TdxBarItemControlXPPainterMeta::DrawProgress(TCanvas* canvas, const TRect& r, int percent, bool solid,
                                                  TColor color) const {
  // The direction comes from the shape alone, and a square bar fills from left to right.
  bool vertical = r.Height() > r.Width();
  Draw(canvas, tckProgress, vertical ? PP_BARVERT : PP_BAR, 0, r);
  // Starting from `r` lets the bar still fill its whole area in the solid style when there is no
  // theme to give an inner rectangle.
  TRect content = r;
  if (HTHEME theme = dxOpenTheme(tckProgress))
    GetThemeBackgroundContentRect(theme, canvas->Handle(), vertical ? PP_BARVERT : PP_BAR, 0, r, content);
  percent = std::clamp(percent, 0, 100);
  TRect done = content;
  // A vertical bar grows upwards, so its top moves: with content from 10 to 110, 25 percent puts
  // the top at 85. MulDiv rounds to the nearest pixel.
  if (vertical) done.Top = content.Bottom - MulDiv(content.Height(), percent, 100);
  else done.Right = content.Left + MulDiv(content.Width(), percent, 100);
  // Zero percent, or a bar too small to have an inside, ends with the empty bar only.
  if (done.Width() <= 0 || done.Height() <= 0) return;
  if (solid) Fill(canvas, done, color);
  else Draw(canvas, tckProgress, vertical ? PP_CHUNKVERT : PP_CHUNK, 0, done);
}

void TdxBarItemControlXPPainterMeta::DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                    bool pressed, bool enabled) const {
  Fill(canvas, r, clWindow);
  // An unpressed button takes the hot state because tool bar buttons usually show no border in the
  // normal one.
  Draw(canvas, tckToolBar, TP_BUTTON, pressed ? TS_PRESSED : TS_HOT, r);
  if (enabled) DrawCenteredText(canvas, r, caption, pressed ? 1 : 0, false);
}

void TdxBarItemControlXPPainterMeta::DrawSizeGripGlyph(TCanvas* canvas, const TRect& r) const {
  DrawBarBackground(canvas, r);
  TSize size = GetSizeGripSize();
  // The grip keeps its true size in the bottom-right corner; the background painted first covers
  // the rest of `r`.
  Draw(canvas, tckStatus, SP_GRIPPER, 0, TRect{r.Right - size.cx, r.Bottom - size.cy, r.Right, r.Bottom});
}

void TdxBarItemControlXPPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int) const {
  // The menu colour goes first over the full row; the glyph column is ignored, so the line runs
  // across it as well.
  Fill(canvas, r, GetMenuColor());
  Draw(canvas, tckToolBar, TP_SEPARATORVERT, 1, r);
}

TRect TdxBarItemControlXPPainterMeta::GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const {
  return MenuItemAreaInside(menu, sizing, 1, 1);
}

TSize TdxBarItemControlXPPainterMeta::CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom,
                                                   bool empty) const {
  // A bottom below 3 has no rows above it: a text row's room all the same.
  return MenuSizeAround(menu, widest, lastBottom, empty, lastBottom < 3, 4, 3);
}

void TdxBarItemControlXPPainterMeta::DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  // The ring is one pixel wide in client coordinates, just the margin that GetMenuItemArea keeps
  // free of rows.
  Frame(canvas, TRect{0, 0, menu.Client.cx, menu.Client.cy}, GetMenuColor());
}

void TdxBarItemControlXPPainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& window,
                                                   const TdxBarMenuInfo& menu) const {
  Frame(canvas, window, clBtnShadow);
  // The strip is painted after the frame, and only for menus that can be torn off. `window` is the
  // rectangle of the whole window, while DrawMenuBorder works from the client size.
  if (menu.Detachable) DrawMenuCaption(canvas, GetMenuDragStripRect(window, menu.CaptionHeight), menu.CaptionHot);
}

void TdxBarItemControlXPPainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const {
  Fill(canvas, r, GetMenuColor());
  TRect caption = r;
  DeflateMenuCaption(caption);
  Fill(canvas, caption, hot ? clActiveCaption : clInactiveCaption);
}

// --- As the flat look ----------------------------------------------------------------------------

void TdxBarItemControlXPPainterMeta::DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const {
  DeferredFlatPainter()->DrawCheckMark(canvas, x, y, scale, enabled);
}
void TdxBarItemControlXPPainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                    bool vertical) const {
  DeferredFlatPainter()->DrawMarkGlyphs(canvas, r, truncated, vertical);
}
void TdxBarItemControlXPPainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  DeferredFlatPainter()->DrawFloatingFrame(canvas, r);
}
TRect TdxBarItemControlXPPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  return DeferredFlatPainter()->GetMarkRect(client, vertical);
}

TRect TdxBarItemControlXPPainterMeta::GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const {
  return DeferredFlatPainter()->GetCaptionMarkRect(caption, closeButtonWidth);
}

void TdxBarItemControlXPPainterMeta::DrawCaptionMark(TCanvas* canvas, const TRect& r, int state,
                                                     bool showsClose) const {
  // Only state 1, hot, and state 2, pressed, get a button. It must come before the base class
  // draws the mark, or it would cover it.
  if (state == 1 || state == 2) Draw(canvas, tckToolBar, TP_BUTTON, state == 2 ? TS_PRESSED : TS_HOT, r);
  TdxBarItemControlPainterMeta::DrawCaptionMark(canvas, r, state, showsClose);
}
void TdxBarItemControlXPPainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  DeferredFlatPainter()->DrawDropDownBorder(canvas, r);
}
unsigned TdxBarItemControlXPPainterMeta::GetEditWindowStyle() const { return DeferredFlatPainter()->GetEditWindowStyle(); }
void TdxBarItemControlXPPainterMeta::InitEditWindow(HWND edit) const { DeferredFlatPainter()->InitEditWindow(edit); }
void TdxBarItemControlXPPainterMeta::SelectEditText(HWND edit, bool notify) const {
  DeferredFlatPainter()->SelectEditText(edit, notify);
}

void TdxBarItemControlXPPainterMeta::DrawLoweredFrame(TCanvas* canvas, TRect& r) const {
  // This frame comes from the standard painter, not the flat one; `r` is passed on by reference,
  // so a change made there reaches the caller.
  StandardPainter()->DrawLoweredFrame(canvas, r);
}

// --- Further metrics, menus and drop-down windows --------------------------------------------------

int TdxBarItemControlXPPainterMeta::GetPopupItemHeight() const {
  TRect margins = ContentMargins(tckProgress, PP_BAR, 0);
  // One chunk with the bar's own border above and below it: a chunk 10 high with margins of 3
  // gives 16.
  return PartSize(tckProgress, PP_CHUNK, 0).cy + margins.Top + margins.Bottom;
}

int TdxBarItemControlXPPainterMeta::GetDropDownGripHeight() const {
  // The larger need wins. A close button 13 high needs 17, and a size box 17 high becomes a grip
  // of 19 and needs 20, so the strip is 20 high. The 4 leaves the button two pixels above and
  // below when it is alone in the strip's height.
  return std::max(dxBarThemedCloseButtonSize().cy + 4, dxBarThemedSizeGripSize().cy + 1);
}

void TdxBarItemControlXPPainterMeta::DrawDropDownNonClient(HWND window, bool hasSizingStrip, uint8_t corner,
                                                           TRect& gripRect, TRect& closeButtonRect, bool closeHot,
                                                           bool closePressed) const {
  TdxDropDownStripStyle style;
  style.Height = GetDropDownGripHeight();
  style.DrawGrip = [](HDC dc, TRect& r, TdxCorner c) { dxBarDrawThemedSizeGrip(dc, r, c); };
  // The corner number serves as the button's side: 1 and 3 put the button at the left end, while
  // the grip drawn for those corners sits at the right, so the two keep to opposite ends.
  style.DrawCloseButton = [](HDC dc, TRect& r, bool hot, TdxCorner c, bool pressed) {
    dxBarDrawThemedCloseButton(dc, r, hot, c, pressed);
  };
  dxBarDrawDropDownNonClient(window, hasSizingStrip, true, corner, gripRect, closeButtonRect, closeHot, closePressed,
                             style);
}

// --- Glyph boxes and sub-items ---------------------------------------------------------------------

TColor TdxBarItemControlXPPainterMeta::GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const {
  if (info.InMenu() && info.Selected && check && !info.Down) return GetSelectedColor();
  return info.InMenu() ? GetMenuColor() : GetBarColor();
}

void TdxBarItemControlXPPainterMeta::DrawSubItem(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                 const TSubItemMetrics& m, const std::string& caption,
                                                 TCustomImageList* images, int index) const {
  // Only a hot or open item on a main menu takes the highlight below; menu rows, other bars and
  // idle items keep the base class's drawing.
  if (info.InMenu() || !m.MainMenu || info.Idle()) {
    TdxBarItemControlPainterMeta::DrawSubItem(canvas, r, info, m, caption, images, index);
    return;
  }
  Fill(canvas, r, clHighlight);
  bool vertical = info.Kind == 2;
  int textLeft = r.Left + GetSubItemTextIndent(m.FontHeight, m.MainMenu);
  // With the caption hidden the box is drawn even without a glyph, since otherwise the item would
  // show nothing but the highlight.
  if (m.HasGlyph || !m.ShowCaption) {
    // The glyph alone, over the highlight.
    TdxBarItemDrawInfo glyph = info;
    // The flags are cleared on a copy, so that ButtonState can't yield a hot, pressed or checked
    // button on top of the highlight; `info` stays whole for the caption.
    glyph.Selected = glyph.Pressed = glyph.Down = false;
    glyph.Backdrop = true;
    int box = vertical ? m.ButtonHeight : m.ButtonWidth;
    DrawGlyphBox(canvas, TRect{r.Left, r.Top, r.Left + box, r.Bottom}, glyph, images, index, nullptr);
    textLeft = r.Left + box;
  }
  if (!m.ShowCaption) return;
  // The caption keeps its place and takes the highlight's text colour.
  TdxBarItemDrawInfo text = info;
  // The direction was read from the original Kind into `vertical` above, so overwriting it in this
  // copy doesn't turn the text.
  text.Kind = 1;
  // An item whose menu is open may not be marked selected, yet its text has to suit the highlight.
  text.Selected = true;
  DrawCaptionEx(canvas, TRect{textLeft, r.Top, r.Right, r.Bottom}, caption, text, false, vertical, false);
}

// --- Edit items ------------------------------------------------------------------------------------

void TdxBarItemControlXPPainterMeta::DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const {
  int state = dxBarThemedEditState(info.Enabled, info.ReadOnly);
  HTHEME theme = dxOpenTheme(tckEdit);
  // One pixel in from each side is the inner box when there is no theme to say otherwise.
  TRect content = Inflated(r, -1, -1);
  if (theme) GetThemeBackgroundContentRect(theme, canvas->Handle(), EP_EDITTEXT, state, r, content);
  HDC dc = canvas->Handle();
  int saved = SaveDC(dc);
  // Cutting the inside out of the clip region lets only the ring be painted, so the box's content
  // is neither overdrawn nor made to flicker.
  ExcludeClipRect(dc, content.Left, content.Top, content.Right, content.Bottom);
  // A hot edit on a bar gets the item's ring in place of the themed border; in a menu the themed
  // border stays even when the row is selected.
  if (info.Selected && info.Enabled && !info.InMenu()) FrameItemBackground(canvas, r, GetBarColor());
  else if (theme) DrawThemeBackground(theme, dc, EP_EDITTEXT, state, r);
  // The clip must be lifted before returning, because the excluded area is the very box the caller
  // gets in `r` and the later text drawing would vanish there.
  RestoreDC(dc, saved);
  r = content;
}

void TdxBarItemControlXPPainterMeta::DrawEditBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const {
  Fill(canvas, r, dxBarThemedEditFillColor(dxOpenTheme(tckEdit), dxBarThemedEditState(info.Enabled, info.ReadOnly)));
}

void TdxBarItemControlXPPainterMeta::DrawEditText(TCanvas* canvas, const TRect& r, const std::string& text,
                                                  const TdxBarItemDrawInfo& info) const {
  int state = dxBarThemedEditState(info.Enabled, info.ReadOnly);
  HTHEME theme = dxOpenTheme(tckEdit);
  // The same colour rule as in DrawEditBox, so the box looks alike with and without text.
  Fill(canvas, r, dxBarThemedEditFillColor(theme, state));
  // The text box is inset by two pixels and the next call lowers its top by two more: in a box of
  // 100 x 20 the text runs from 2, 4 to 98, 18.
  TRect box = Inflated(r, -2, -2);
  AdjustListItemTextRect(box);
  // A clear brush keeps the text call from painting its own background; it is set back to solid
  // afterwards for whoever uses the canvas next.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(dxBarThemedEditTextColor(theme, state));
  // DT_NOPREFIX shows an ampersand in the user's text as it is; DrawEditCaption leaves the flag
  // out, so there it marks the access key.
  canvas->DrawText(text, box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlXPPainterMeta::DrawEditCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                     const TdxBarItemDrawInfo& info) const {
  // On a bar a hot edit item keeps its caption plain; only a menu row is highlighted across the
  // caption.
  bool selected = info.Selected && info.InMenu();
  // Filling comes before the test for an empty caption, so the caption's area is still cleared
  // when there is no text.
  Fill(canvas, r, selected ? GetSelectedColor() : info.InMenu() ? GetMenuColor() : GetBarColor());
  if (caption.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(!info.Enabled ? clGrayText : selected ? clHighlightText : clBtnText);
  TRect box{r.Left, r.Top, r.Right - 5, r.Bottom};
  canvas->DrawText(caption, box, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlXPPainterMeta::DrawEllipsisButton(TCanvas* canvas, const TRect& r, bool, bool pressed,
                                                        bool enabled) const {
  Fill(canvas, r, GetBarColor());
  TRect face = Inflated(r, -1, -1);
  Draw(canvas, tckToolBar, TP_BUTTON, pressed ? TS_PRESSED : TS_NORMAL, face);
  // Three dots, a seventh of the width each and apart, on the bottom third.
  int w = std::max(face.Width() / 7, 1);
  int y = face.Bottom - face.Height() / 3 - w;
  for (int i = 0; i < 3; ++i) {
    int x = face.Left + w + 2 * w * i;
    if (enabled) Fill(canvas, TRect{x, y, x + w, y + w}, clBtnText);
    else DrawDisabledDot(canvas, x, y);
  }
}

void TdxBarItemControlXPPainterMeta::DrawDockedMark(TCanvas* canvas, const TRect& r, bool truncated,
                                                    const TdxBarDockedInfo& info) const {
  TRect mark = r;
  // The two pixels come off the sides across the bar: a 12 x 24 mark on a horizontal bar shrinks
  // to 12 x 20, with its length along the bar unchanged. Outlined bars and main menus keep the
  // full mark.
  if (!info.Outlined && !info.MainMenu) mark = info.Vertical ? Inflated(r, -2, 0) : Inflated(r, 0, -2);
  TdxBarItemControlPainterMeta::DrawDockedMark(canvas, mark, truncated, info);
}

}  // namespace tarnel::bars
