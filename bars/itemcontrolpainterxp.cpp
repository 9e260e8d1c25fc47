// The themed item-control painter's metrics and drawing.
#include "bars/itemcontrolpainterxp.h"

#include <algorithm>

#include "bars/itemcontrolpainter_internal.h"
#include "platform/rtl/typinfo.h"
#include "lookandfeel/thememanager.h"

using namespace dxbar_painter;
using namespace dxbar_theme;

IMPLEMENT_CLASS(TdxBarItemControlXPPainter)

namespace {

constexpr int ThemeSizeTrue = 1;

const TdxBarItemControlFlatPainterMeta* FlatPainter() { return &TdxBarItemControlFlatPainter::StaticClass(); }

// A part's true size on the screen; empty without a theme.
TSize PartSize(TdxThemeClassKind kind, int part, int state = 1) {
  TSize size;
  HTHEME theme = dxOpenTheme(kind);
  if (!theme) return size;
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
  long result = GetThemeBackgroundContentRect(theme, dc, part, state, bounds, content);
  ReleaseDC(nullptr, dc);
  if (result != 0) return {};
  return TRect{content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
}

void Draw(TCanvas* canvas, TdxThemeClassKind kind, int part, int state, const TRect& r) {
  if (HTHEME theme = dxOpenTheme(kind)) DrawThemeBackground(theme, canvas->Handle(), part, state, r);
}

} // namespace

// --- Metrics -------------------------------------------------------------------------------------

int TdxBarItemControlXPPainterMeta::GetGripWidth() const { return PartSize(tckRebar, RP_GRIPPER).cx; }

int TdxBarItemControlXPPainterMeta::GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const {
  return TdxBarItemControlPainterMeta::GetButtonArrowWidth(buttonArrowWidth, largeIcons) + 3;
}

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

TSize TdxBarItemControlXPPainterMeta::GetSizeGripSize() const { return PartSize(tckStatus, SP_GRIPPER, 0); }

int TdxBarItemControlXPPainterMeta::GetButtonHeightMargin() const {
  TRect m = ContentMargins(tckToolBar, TP_SPLITBUTTON);
  return m.Top + m.Bottom;
}

void TdxBarItemControlXPPainterMeta::ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const {
  if (down || pressed) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

void TdxBarItemControlXPPainterMeta::ShiftArrowWhenPressed(TRect& r, bool pressed) const {
  if (pressed) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

int TdxBarItemControlXPPainterMeta::GetMenuSeparatorHeight() const {
  return PartSize(tckToolBar, TP_SEPARATORVERT).cy;
}

TColor TdxBarItemControlXPPainterMeta::GetHighlightColor() const {
  HTHEME theme = dxOpenTheme(tckProgress);
  unsigned long color = 0;
  if (!theme || GetThemeColor(theme, PP_CHUNK, 0, TMT_FILLCOLOR, color) != 0)
    return TdxBarItemControlPainterMeta::GetHighlightColor();
  return static_cast<TColor>(color);
}

// --- Bars and docks -----------------------------------------------------------------------------

void TdxBarItemControlXPPainterMeta::DrawBarBackground(TCanvas* canvas, const TRect& r) const {
  Draw(canvas, tckStatus, SP_BACKGROUND, 0, r);
}

void TdxBarItemControlXPPainterMeta::DrawDockBackground(TCanvas* canvas, const TRect& r, TColor) const {
  Draw(canvas, tckRebar, RP_BACKGROUND, 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // `r` is the grip area; the gripper runs along the bar's thickness.
  bool horizontalBar = r.Height() >= r.Width();
  TRect grip = horizontalBar
                   ? TRect{r.Left + GetGripOffset(), r.Top, r.Left + GetGripOffset() + GetGripWidth(), r.Bottom}
                   : TRect{r.Left, r.Top + GetGripOffset(), r.Right, r.Top + GetGripOffset() + GetGripWidth()};
  Draw(canvas, tckRebar, horizontalBar ? RP_GRIPPER : RP_GRIPPERVERT, 1, grip);
}

void TdxBarItemControlXPPainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  DrawBarBackground(canvas, r);
  // A tall band separates items of a horizontal bar.
  Draw(canvas, tckToolBar, r.Height() >= r.Width() ? TP_SEPARATORVERT : TP_SEPARATOR, 1, r);
}

// --- Items ---------------------------------------------------------------------------------------

int TdxBarItemControlXPPainterMeta::ButtonState(const TdxBarItemDrawInfo& info) {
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
  if (info.InMenu() && (info.Selected || info.RarelyUsed) && !info.Down) {
    Fill(canvas, r, GetGlyphBoxColor(info, check));
    return;
  }
  if (info.InMenu() && info.Idle()) return;
  Draw(canvas, tckToolBar, info.OpensMenu ? TP_SPLITBUTTON : TP_BUTTON, ButtonState(info), r);
}

void TdxBarItemControlXPPainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  DrawBarBackground(canvas, r);
  Draw(canvas, tckToolBar, TP_BUTTON, std::clamp(state, 0, 2) + 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const {
  Draw(canvas, tckWindow, WP_SMALLCLOSEBUTTON, pressed ? 3 : hot ? 2 : 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind,
                                                   bool enabled, bool hot, bool pressed) const {
  DrawBarBackground(canvas, r);
  int part = kind == TdxBarMDIButton::Minimize  ? WP_MDIMINBUTTON
             : kind == TdxBarMDIButton::Restore ? WP_MDIRESTOREBUTTON
                                                : WP_MDICLOSEBUTTON;
  int state = !enabled ? 4 : hot && pressed ? 3 : hot ? 2 : 1;
  Draw(canvas, tckWindow, part, state, r);
}

void TdxBarItemControlXPPainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                         const TdxBarItemDrawInfo& info, bool dropped,
                                                         bool dropDownEnabled) const {
  int state = !info.Enabled || !dropDownEnabled ? TS_DISABLED
              : info.Pressed || dropped         ? TS_PRESSED
              : info.Selected                   ? TS_HOT
                                                : TS_NORMAL;
  if (info.InMenu()) {
    Draw(canvas, tckToolBar, TP_BUTTON, state, r);
    DrawArrowSized(canvas, r, false, info.Enabled && dropDownEnabled, info.Selected, 4);
    return;
  }
  Draw(canvas, tckToolBar, TP_SPLITBUTTONDROPDOWN, state, r);
}

TRect TdxBarItemControlXPPainterMeta::DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                      bool dropped, int buttonWidth) const {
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
  bool vertical = r.Height() > r.Width();
  Draw(canvas, tckProgress, vertical ? PP_BARVERT : PP_BAR, 0, r);
  TRect content = r;
  if (HTHEME theme = dxOpenTheme(tckProgress))
    GetThemeBackgroundContentRect(theme, canvas->Handle(), vertical ? PP_BARVERT : PP_BAR, 0, r, content);
  percent = std::clamp(percent, 0, 100);
  TRect done = content;
  if (vertical) done.Top = content.Bottom - MulDiv(content.Height(), percent, 100);
  else done.Right = content.Left + MulDiv(content.Width(), percent, 100);
  if (done.Width() <= 0 || done.Height() <= 0) return;
  if (solid) Fill(canvas, done, color);
  else Draw(canvas, tckProgress, vertical ? PP_CHUNKVERT : PP_CHUNK, 0, done);
}

void TdxBarItemControlXPPainterMeta::DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                    bool pressed, bool enabled) const {
  Fill(canvas, r, clWindow);
  Draw(canvas, tckToolBar, TP_BUTTON, pressed ? TS_PRESSED : TS_HOT, r);
  if (enabled) DrawCenteredText(canvas, r, caption, pressed ? 1 : 0, false);
}

void TdxBarItemControlXPPainterMeta::DrawSizeGripGlyph(TCanvas* canvas, const TRect& r) const {
  DrawBarBackground(canvas, r);
  TSize size = GetSizeGripSize();
  Draw(canvas, tckStatus, SP_GRIPPER, 0, TRect{r.Right - size.cx, r.Bottom - size.cy, r.Right, r.Bottom});
}

void TdxBarItemControlXPPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int) const {
  Fill(canvas, r, GetMenuColor());
  Draw(canvas, tckToolBar, TP_SEPARATORVERT, 1, r);
}

void TdxBarItemControlXPPainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, clBtnShadow);
  Frame(canvas, Inflated(r, -1, -1), GetMenuColor());
}

void TdxBarItemControlXPPainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const {
  Fill(canvas, r, GetMenuColor());
  Fill(canvas, Inflated(r, -2, -2), hot ? clActiveCaption : clInactiveCaption);
}

// --- As the flat look ----------------------------------------------------------------------------

void TdxBarItemControlXPPainterMeta::DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const {
  FlatPainter()->DrawCheckMark(canvas, x, y, scale, enabled);
}
void TdxBarItemControlXPPainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                    bool vertical) const {
  FlatPainter()->DrawMarkGlyphs(canvas, r, truncated, vertical);
}
void TdxBarItemControlXPPainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  FlatPainter()->DrawFloatingFrame(canvas, r);
}
TRect TdxBarItemControlXPPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  return FlatPainter()->GetMarkRect(client, vertical);
}

TRect TdxBarItemControlXPPainterMeta::GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const {
  return FlatPainter()->GetCaptionMarkRect(caption, closeButtonWidth);
}

void TdxBarItemControlXPPainterMeta::DrawCaptionMark(TCanvas* canvas, const TRect& r, int state,
                                                     bool showsClose) const {
  if (state == 1 || state == 2) Draw(canvas, tckToolBar, TP_BUTTON, state == 2 ? TS_PRESSED : TS_HOT, r);
  TdxBarItemControlPainterMeta::DrawCaptionMark(canvas, r, state, showsClose);
}
void TdxBarItemControlXPPainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  FlatPainter()->DrawDropDownBorder(canvas, r);
}
unsigned TdxBarItemControlXPPainterMeta::GetEditWindowStyle() const { return FlatPainter()->GetEditWindowStyle(); }
void TdxBarItemControlXPPainterMeta::InitEditWindow(HWND edit) const { FlatPainter()->InitEditWindow(edit); }
void TdxBarItemControlXPPainterMeta::SelectEditText(HWND edit, bool notify) const {
  FlatPainter()->SelectEditText(edit, notify);
}
