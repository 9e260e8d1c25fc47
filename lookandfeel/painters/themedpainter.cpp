// The themed painter.
#include "lookandfeel/painters/themedpainter.h"

#include "lookandfeel/painters/flatpainters.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Draws controls with the visual styles API, and hands over to an inherited painter where a theme
// class can't be opened. A typical operation asks the theme manager for the class handle, turns
// the button state into a theme state through the tables below, and paints through Background or
// DrawThemedText. The size methods measure the same theme parts, so layout and painting have to
// change together. Handles come from the manager at each call and are not kept here, because a
// theme change closes them.
IMPLEMENT_CLASS(TcxWinXPLookAndFeelPainter)

namespace {

// Theme property numbers read by the painter.
constexpr int TMT_FILLCOLOR_BUTTON = 204;
constexpr int TMT_TEXTCOLOR_BUTTON = 3803;
// Asks for a part's own size without stretching, which is why PartSize can pass no target
// rectangle.
constexpr int TS_TRUE = 1;

// Indexed directly by TcxButtonState, as are the two tables below and the one in CheckState. The
// entries follow the order of that enumeration and there is no range check, so a new state needs
// an entry in each. The leading 5 is the theme's look for a default push button.
const int ButtonStates[] = {5, 1, 2, 3, 4};
// Header items use only the normal, hot and pressed states 1 to 3, so the last entry returns to 1
// where the other tables have 4.
const int HeaderItemStates[] = {1, 1, 2, 3, 1};
// Shared by close buttons, drop-down buttons and tabs, whose first four theme states are numbered
// alike. There is no separate look for a default button, so the first two entries are both 1.
const int WindowComboTabStates[] = {1, 1, 2, 3, 4};

// The theme numbers the unchecked states 1 to 4 and the checked ones 5 to 8 in the same order. A
// hot box has state 2 when clear and 2 + 4 = 6 when checked. Check boxes and radio buttons both
// use this.
int CheckState(bool checked, TcxButtonState state) {
  static const int unchecked[] = {1, 1, 2, 3, 4};
  return unchecked[state] + (checked ? 4 : 0);
}

int ScrollThumbState(TcxButtonState state) {
  switch (state) {
  case cxbsHot: return 2;
  case cxbsPressed: return 3;
  case cxbsDisabled: return 4;
  // Normal and default buttons share the first state.
  default: return 1;
  }
}

// Used to measure margins when there is no real rectangle. It starts at zero, so the left and top
// of its content rectangle are the margins themselves.
const TRect ProbeRect = Rect(0, 0, 100, 100);

TRect ContentRect(HTHEME theme, int part, int state, const TRect& bounds) {
  // Starts as the full bounds, so if the call fills nothing in, the caller sees a part without
  // margins.
  TRect content = bounds;
  GetThemeBackgroundContentRect(theme, nullptr, part, state, bounds, content);
  return content;
}

TSize PartSize(HTHEME theme, int part, int state) {
  TSize size;
  GetThemePartSize(theme, nullptr, part, state, nullptr, TS_TRUE, size);
  return size;
}

// The theme draws straight into the device context, past the canvas object, so Changing and
// Changed tell the canvas about it. A clip limits what is painted without altering how the part is
// laid out in r, which the tab methods rely on.
void Background(TcxCanvas* canvas, HTHEME theme, int part, int state, const TRect& r, const TRect* clip = nullptr) {
  canvas->Canvas()->Changing();
  DrawThemeBackground(theme, canvas->GetHandle(), part, state, r, clip);
  canvas->Canvas()->Changed();
}

// DrawIndicatorCell calls the root's method on this object. The virtual calls made in there then
// reach the flat painter's overrides and not the themed ones.
const TcxFlatLookAndFeelPainterMeta& FlatPainter() { return TcxFlatLookAndFeelPainter::StaticClass(); }

} // namespace

int cxThemePartByButtonState(TcxButtonState state) { return ButtonStates[state]; }

bool TcxWinXPLookAndFeelPainterMeta::IsNativePainter() const { return true; }
int TcxWinXPLookAndFeelPainterMeta::GetPainterStyle() const { return cxpsNative; }

void TcxWinXPLookAndFeelPainterMeta::DrawScrollBarArrow(TcxCanvas* canvas, const TRect& r, bool pushButton,
                                                        TcxArrowDirection direction, TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckScrollBar)) {
    // Arrow states come in groups of four, one group for each direction, and this picks the place
    // within the group. A hot arrow whose direction has the value 1 gets 4 * 1 + 2 = 6. The
    // numeric order of TcxArrowDirection therefore matters.
    int offset = state == cxbsHot ? 2 : state == cxbsPressed ? 3 : state == cxbsDisabled ? 4 : 1;
    Background(canvas, theme, 1, 4 * direction + offset, r);
    return;
  }
  // Naming the class turns off virtual dispatch. An unqualified call would come back to this
  // method without end.
  TcxCustomLookAndFeelPainterMeta::DrawScrollBarArrow(canvas, r, pushButton, direction, state);
}

void TcxWinXPLookAndFeelPainterMeta::DrawPushButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    Background(canvas, theme, 1, cxThemePartByButtonState(state), r);
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawPushButton(canvas, r, state);
}

int TcxWinXPLookAndFeelPainterMeta::GetBorderWidth() const { return dxOpenTheme(tckListView) ? 1 : 2; }

void TcxWinXPLookAndFeelPainterMeta::PaintBorder(TcxCanvas* canvas, const TRect& r) const {
  if (HTHEME theme = dxOpenTheme(tckListView)) {
    HDC dc = canvas->GetHandle();
    // The exclusion below must not outlive this method, so the clip region is saved here and put
    // back after the drawing.
    int saved = SaveDC(dc);
    TRect inner = r;
    InflateRect(inner, -1, -1);
    // The theme part fills its whole rectangle. Cutting out the inside leaves a frame one pixel
    // wide: for a rectangle of 0, 0, 100, 50 the area from 1, 1 to 99, 49 keeps what was painted
    // there before.
    ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
    Background(canvas, theme, 5, 0, r);
    RestoreDC(dc, saved);
    return;
  }
  TcxStandardLookAndFeelPainterMeta::PaintBorder(canvas, r);
}

int TcxWinXPLookAndFeelPainterMeta::GetButtonBorderWidth(TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckButton))
    return ContentRect(theme, 1, cxThemePartByButtonState(state), ProbeRect).Left;
  return 2;
}

TColor TcxWinXPLookAndFeelPainterMeta::GetButtonFaceColor(TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    // Stays zero, which is black, if the theme doesn't supply the colour. The value has the same
    // byte order as a plain RGB TColor, so the cast is enough.
    unsigned long color = 0;
    GetThemeColor(theme, 1, cxThemePartByButtonState(state), TMT_FILLCOLOR_BUTTON, color);
    return static_cast<TColor>(color);
  }
  return clBtnFace;
}

TRect TcxWinXPLookAndFeelPainterMeta::GetButtonFocusRect(TcxCanvas* canvas, const TRect& r) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    TRect content;
    // Zero is S_OK. On any other result the inherited rectangle is used, so a theme that opens but
    // gives no content area still yields a focus rectangle. The canvas may be null here, in which
    // case the theme measures without a device context.
    if (GetThemeBackgroundContentRect(theme, canvas ? canvas->GetHandle() : nullptr, 1, 1, r, content) == 0)
      return content;
  }
  return TcxCustomLookAndFeelPainterMeta::GetButtonFocusRect(canvas, r);
}

TColor TcxWinXPLookAndFeelPainterMeta::GetButtonGlyphColor(TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    unsigned long color = 0;
    GetThemeColor(theme, 1, cxThemePartByButtonState(state), TMT_TEXTCOLOR_BUTTON, color);
    return static_cast<TColor>(color);
  }
  return TcxCustomLookAndFeelPainterMeta::GetButtonGlyphColor(state);
}

int TcxWinXPLookAndFeelPainterMeta::GetButtonTextIndent() const { return 2; }
int TcxWinXPLookAndFeelPainterMeta::GetButtonPressedShift() const { return 0; }

void TcxWinXPLookAndFeelPainterMeta::DrawCaptionButton(TcxCanvas* canvas, const TRect& r, TColor textColor,
                                                       TColor faceColor, bool drawFrame, TcxButtonState state,
                                                       const std::string& caption) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    // The same state serves background and text, so the theme can match the text colour to the
    // button's look. The colours and drawFrame passed in are used only by the fallback.
    int themeState = cxThemePartByButtonState(state);
    Background(canvas, theme, 1, themeState, r);
    if (!caption.empty()) {
      canvas->TextWidth("");  // the canvas font into the device context
      canvas->Canvas()->Changing();
      // DT_NOPREFIX is absent here, unlike in DrawThemedText, so an ampersand in the caption
      // underlines the letter after it instead of being drawn.
      DrawThemeText(theme, canvas->GetHandle(), 1, themeState, Utf8ToWide(caption),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, r);
      canvas->Canvas()->Changed();
    }
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawCaptionButton(canvas, r, textColor, faceColor, drawFrame, state, caption);
}

void TcxWinXPLookAndFeelPainterMeta::DrawExpandGlyph(TcxCanvas* canvas, const TRect& r, TColor color,
                                                     bool expanded) const {
  if (HTHEME theme = dxOpenTheme(tckTreeView)) {
    Background(canvas, theme, 2, expanded ? 2 : 1, r);
    // Keeps the glyph from being painted over when the caller fills the area around it afterwards.
    // The exclusion is left in force on return.
    canvas->ExcludeClipRect(r);
    return;
  }
  TcxStandardLookAndFeelPainterMeta::DrawExpandGlyph(canvas, r, color, expanded);
}

void TcxWinXPLookAndFeelPainterMeta::DrawExpandPlusMinus(TcxCanvas* canvas, const TRect& r, TColor color,
                                                         bool expanded) const {
  // The handle is only tested here, as DrawExpandGlyph opens the class itself. The theme's glyph
  // already includes its box, so one call draws both box and sign.
  if (dxOpenTheme(tckTreeView))
    DrawExpandGlyph(canvas, r, clDefault, expanded);
  else
    TcxCustomLookAndFeelPainterMeta::DrawExpandPlusMinus(canvas, r, color, expanded);
}

int TcxWinXPLookAndFeelPainterMeta::GetExpandGlyphSize() const {
  // Measures the collapsed glyph and uses its width alone, so both states are laid out as a square
  // of one size.
  if (HTHEME theme = dxOpenTheme(tckTreeView)) return PartSize(theme, 2, 1).cx;
  return 12;
}

int TcxWinXPLookAndFeelPainterMeta::GetExpandBoxSize() const {
  return dxOpenTheme(tckTreeView) ? GetExpandGlyphSize() : 9;
}

bool TcxWinXPLookAndFeelPainterMeta::ButtonsHotTrack() const { return true; }
int TcxWinXPLookAndFeelPainterMeta::GetCheckFrameWidth() const { return dxOpenTheme(tckButton) ? 0 : 2; }

void TcxWinXPLookAndFeelPainterMeta::DrawCheckMark(TcxCanvas* canvas, const TRect& r, TColor markColor, bool checked,
                                                   TcxButtonState state) const {
  // The theme part holds the box and the mark together, so an unchecked box must be painted too.
  // markColor has no effect here.
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    Background(canvas, theme, 3, CheckState(checked, state), r);
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawCheckMark(canvas, r, markColor, checked, state);
}

void TcxWinXPLookAndFeelPainterMeta::DrawCheckFrame(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const {
  // DrawCheckMark has the frame in its theme part, so a frame drawn here would double it.
  if (dxOpenTheme(tckButton)) return;
  TcxStandardLookAndFeelPainterMeta::DrawCheckFrame(canvas, r, state);
}

void TcxWinXPLookAndFeelPainterMeta::DrawRadioButton(TcxCanvas* canvas, int left, int top, TcxButtonState state,
                                                     bool checked, bool, TColor, bool) const {
  if (HTHEME theme = dxOpenTheme(tckButton)) {
    int themeState = CheckState(checked, state);
    // Callers give only a corner, so the theme decides how large the button is. The size is asked
    // for in the same state that is then drawn.
    TSize size = PartSize(theme, 2, themeState);
    Background(canvas, theme, 2, themeState, Bounds(left, top, size.cx, size.cy));
  }
}

void TcxWinXPLookAndFeelPainterMeta::DrawHeader(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                                TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                                TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                bool multiLine, bool showEndEllipsis, const std::string& text,
                                                TFont* font, TColor textColor, TColor bkColor,
                                                const TcxDrawBackgroundEvent& onDrawBackground) const {
  if (HTHEME theme = dxOpenTheme(tckHeader)) {
    int themeState = HeaderItemStates[state];
    Background(canvas, theme, 1, themeState, bounds);
    // The text rectangle is copied because a pressed header moves its text one pixel right and
    // down, while the background stays where it is.
    TRect textBounds = textRect;
    if (state == cxbsPressed) OffsetRect(textBounds, 1, 1);
    DrawThemedText(canvas, theme, 1, themeState, bounds, textBounds, alignmentHorz, alignmentVert, multiLine,
                   showEndEllipsis, text, font, textColor, bkColor);
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawHeader(canvas, bounds, textRect, neighbors, borders, state, alignmentHorz,
                                              alignmentVert, multiLine, showEndEllipsis, text, font, textColor,
                                              bkColor, onDrawBackground);
}

void TcxWinXPLookAndFeelPainterMeta::DrawHeaderSelection(TcxCanvas*, const TRect&) const {}

void TcxWinXPLookAndFeelPainterMeta::DrawSortArrow(TcxCanvas* canvas, const TRect& r, bool ascending) const {
  // Both sides of the arrow get the same shadow colour, which gives a flat outline instead of a
  // raised one.
  DrawSortArrowLines(canvas, r, ascending, clBtnShadow, clBtnShadow);
}

int TcxWinXPLookAndFeelPainterMeta::GetHeaderBorderWidth() const {
  if (HTHEME theme = dxOpenTheme(tckHeader)) {
    TRect content = ContentRect(theme, 1, 1, ProbeRect);
    // One width has to serve both directions, so the left and top margins are averaged, rounding
    // down: margins of 3 and 2 give 5 / 2 = 2.
    return (content.Left + content.Top) / 2;
  }
  return 1;
}

bool TcxWinXPLookAndFeelPainterMeta::HeaderCellsDrawnFirst() const { return false; }
bool TcxWinXPLookAndFeelPainterMeta::HeadersHotTrack() const { return true; }
TSize TcxWinXPLookAndFeelPainterMeta::GetSortArrowSize() const { return {7, 8}; }

void TcxWinXPLookAndFeelPainterMeta::DrawFooterCell(TcxCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                                                    TcxAlignmentVert alignmentVert, bool multiLine,
                                                    const std::string& text, TFont* font, TColor textColor,
                                                    TColor bkColor,
                                                    const TcxDrawBackgroundEvent& onDrawBackground) const {
  // Footer cells borrow the look of a track bar part. GetFooterCellBorderWidth measures the same
  // part and state, so change them together.
  if (HTHEME theme = dxOpenTheme(tckTrackBar)) {
    Background(canvas, theme, 1, 1, bounds);
    DrawThemedText(canvas, theme, 1, 1, bounds, GetTextBounds(bounds), alignmentHorz, alignmentVert, multiLine,
                   false, text, font, textColor, bkColor);
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawFooterCell(canvas, bounds, alignmentHorz, alignmentVert, multiLine, text,
                                                  font, textColor, bkColor, onDrawBackground);
}

int TcxWinXPLookAndFeelPainterMeta::GetFooterBorderWidth() const { return 1; }

int TcxWinXPLookAndFeelPainterMeta::GetFooterCellBorderWidth() const {
  if (HTHEME theme = dxOpenTheme(tckTrackBar)) return ContentRect(theme, 1, 1, ProbeRect).Left;
  return 1;
}

int TcxWinXPLookAndFeelPainterMeta::GetFooterCellOffset() const { return 1; }
bool TcxWinXPLookAndFeelPainterMeta::FooterCellsDrawnFirst() const { return false; }

void TcxWinXPLookAndFeelPainterMeta::DrawFooterBorder(TcxCanvas* canvas, const TRect& r) const {
  if (HTHEME theme = dxOpenTheme(tckEdit)) {
    canvas->Canvas()->Changing();
    // Draws a thin raised line on all four sides of r and leaves the inside alone.
    DrawThemeEdge(theme, canvas->GetHandle(), 0, 0, r, BDR_RAISEDINNER, BF_RECT);
    canvas->Canvas()->Changed();
    return;
  }
  TcxStandardLookAndFeelPainterMeta::DrawFooterBorder(canvas, r);
}

void TcxWinXPLookAndFeelPainterMeta::DrawCloseButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state) const {
  if (HTHEME theme = dxOpenTheme(tckWindow)) {
    Background(canvas, theme, 19, WindowComboTabStates[state], r);
    return;
  }
  TcxCustomLookAndFeelPainterMeta::DrawCloseButton(canvas, r, state);
}

void TcxWinXPLookAndFeelPainterMeta::DrawDropDownButton(TcxCanvas* canvas, const TRect& r, TcxButtonState state,
                                                        bool filterActive) const {
  if (HTHEME theme = dxOpenTheme(tckComboBox)) {
    Background(canvas, theme, 1, WindowComboTabStates[state], r);
    return;
  }
  TcxStandardLookAndFeelPainterMeta::DrawDropDownButton(canvas, r, state, filterActive);
}

TSize TcxWinXPLookAndFeelPainterMeta::GetFilterActivateGlyphSize() const {
  // State 5 is the first checked state, as CheckState gives for a normal checked box.
  if (HTHEME theme = dxOpenTheme(tckButton)) return PartSize(theme, 3, 5);
  return {13, 13};
}

TSize TcxWinXPLookAndFeelPainterMeta::GetFilterCloseGlyphSize() const {
  if (HTHEME theme = dxOpenTheme(tckWindow)) {
    TSize size = PartSize(theme, 19, 1);
    // Adds four pixels to each dimension, two on each side if the glyph is centred: a part of 13
    // by 13 gives 17 by 17. Part 19 is the one DrawCloseButton paints.
    return {size.cx + 4, size.cy + 4};
  }
  return {16, 14};
}

void TcxWinXPLookAndFeelPainterMeta::PaintTab(TcxCanvas* canvas, const TRect& r, TcxBorders borders,
                                              const std::string& caption, TcxButtonState state, bool vertical,
                                              TFont* font, TColor textColor, TColor bkColor) const {
  // Vertical tabs get no theme here and nothing is painted for them. Callers learn this beforehand
  // from PaintsTabs.
  HTHEME theme = vertical ? nullptr : dxOpenTheme(tckTab);
  if (!theme) return;
  // The item is the rectangle the theme lays out, and the clip is what may show. Moving them apart
  // hides single edges of the tab.
  TRect item = r;
  TRect clip = r;
  // A side without a border is pushed two pixels outside the clip. With r from 10 to 60 and no
  // left border, the item starts at 8 and its left edge is cut off at 10.
  if (!borders.Contains(bLeft)) item.Left -= 2;
  if (!borders.Contains(bRight)) item.Right += 2;
  // A pressed tab is one pixel taller than r, so its bottom edge falls outside the clip. For the
  // other states the last row of r is left unpainted, so what lies there stays visible.
  if (state == cxbsPressed)
    ++item.Bottom;
  else
    --clip.Bottom;
  int themeState = WindowComboTabStates[state];
  Background(canvas, theme, 1, themeState, item, &clip);
  // Together with the pixel added above, this centres the text in a rectangle that ends one pixel
  // above r, which lifts the caption of a pressed tab slightly.
  if (state == cxbsPressed) item.Bottom -= 2;
  DrawThemedText(canvas, theme, 1, themeState, item, item, taCenter, vaCenter, false, false, caption, font, textColor,
                 bkColor);
}

void TcxWinXPLookAndFeelPainterMeta::PaintTabFrame(TcxCanvas* canvas, const TRect& r, TcxBorder side,
                                                   TcxBorders borders, bool vertical) const {
  if (!vertical && dxOpenTheme(tckTab)) return;
  TcxStandardLookAndFeelPainterMeta::PaintTabFrame(canvas, r, side, borders, vertical);
}

void TcxWinXPLookAndFeelPainterMeta::PaintTabsBackground(TcxCanvas* canvas, const TRect& r, TcxBorders borders,
                                                         bool vertical) const {
  HTHEME theme = vertical ? nullptr : dxOpenTheme(tckTab);
  if (!theme) {
    TcxStandardLookAndFeelPainterMeta::PaintTabsBackground(canvas, r, borders, vertical);
    return;
  }
  TRect c = ContentRect(theme, 9, 0, r);
  // The right edge moves by the right margin less the left one: with r from 0 to 100 and content
  // from 2 to 96 it becomes 100 - 2 + 4 = 102. The ten extra pixels below push the pane's bottom
  // edge outside the clip r, so it doesn't show.
  TRect pane = Rect(r.Left, r.Top, r.Right + (r.Left - c.Left) + (r.Right - c.Right), r.Bottom + 10);
  Background(canvas, theme, 9, 0, pane, &r);
}

bool TcxWinXPLookAndFeelPainterMeta::PaintsTabs(bool vertical) const { return !vertical && dxOpenTheme(tckTab); }

int TcxWinXPLookAndFeelPainterMeta::GetTabAdjustment(bool vertical) const {
  return !vertical && dxOpenTheme(tckTab) ? 1 : 0;
}

int TcxWinXPLookAndFeelPainterMeta::GetTabFrameWidth(bool) const { return 1; }

void TcxWinXPLookAndFeelPainterMeta::DrawIndicatorCell(TcxCanvas* canvas, const TRect& r, TColor bkColor,
                                                       const TcxDrawBackgroundEvent& onDrawBackground,
                                                       TcxIndicatorKind kind) const {
  // The root's cell, drawn by the flat painter so that it gets the flat
  // header frame.
  FlatPainter().TcxCustomLookAndFeelPainterMeta::DrawIndicatorCell(canvas, r, bkColor, onDrawBackground, kind);
}

void TcxWinXPLookAndFeelPainterMeta::DrawScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& r,
                                                       TcxScrollBarPart part, TcxButtonState state) const {
  // Comes before the theme is opened, so an empty part costs nothing and the fallback never sees
  // it.
  if (IsRectEmpty(r)) return;
  HTHEME theme = dxOpenTheme(tckScrollBar);
  if (theme) {
    switch (part) {
    case sbpLineUp:
    case sbpLineDown:
      // Goes through the virtual method, so a descendant that changes the arrows changes them in
      // scroll bars as well.
      DrawScrollBarArrow(canvas, r, true, ScrollBarArrowDirection(horizontal, part), state);
      return;
    case sbpThumbnail:
      Background(canvas, theme, horizontal ? 2 : 3, ScrollThumbState(state), r);
      // The grip goes over the thumb in the same rectangle, so it must be drawn second. It has a
      // single look, hence state 0 whatever the button state is.
      Background(canvas, theme, horizontal ? 8 : 9, 0, r);
      return;
    case sbpPageUp:
      Background(canvas, theme, horizontal ? 4 : 6, ScrollThumbState(state), r);
      return;
    case sbpPageDown:
      Background(canvas, theme, horizontal ? 5 : 7, ScrollThumbState(state), r);
      return;
    // Parts without a case leave the switch and reach the standard painter below, the same way as
    // when there is no theme.
    default:
      break;
    }
  }
  TcxStandardLookAndFeelPainterMeta::DrawScrollBarPart(canvas, horizontal, r, part, state);
}

void TcxWinXPLookAndFeelPainterMeta::DrawThemedText(TcxCanvas* canvas, HTHEME theme, int part, int state,
                                                    const TRect&, const TRect& textRect, TAlignment alignmentHorz,
                                                    TcxAlignmentVert alignmentVert, bool multiLine,
                                                    bool showEndEllipsis, const std::string& text, TFont* font,
                                                    TColor textColor, TColor) const {
  // Returns before the font and colour are set, so an empty text leaves the canvas as it was.
  if (text.empty()) return;
  // A null font means the canvas keeps the one it has. The colour is set in either case, and
  // neither is put back afterwards.
  if (font) canvas->SetFont(font);
  canvas->GetFont()->SetColor(textColor);
  // Ampersands are drawn as they are, since these texts are data and not captions with shortcut
  // keys. DT_EDITCONTROL leaves out a last line that would be only partly visible.
  unsigned long flags = DT_NOPREFIX | DT_EDITCONTROL;
  // Left and top alignment have no branch because their flags are zero.
  if (alignmentHorz == taRightJustify) flags |= DT_RIGHT;
  if (alignmentHorz == taCenter) flags |= DT_CENTER;
  if (alignmentVert == vaBottom) flags |= DT_BOTTOM;
  if (alignmentVert == vaCenter) flags |= DT_VCENTER;
  // Windows honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so a multi-line
  // text starts at the top whatever alignmentVert says.
  flags |= multiLine ? DT_WORDBREAK : DT_SINGLELINE;
  if (showEndEllipsis) flags |= DT_END_ELLIPSIS;
  canvas->TextWidth("");  // the font and its colour into the device context
  canvas->Canvas()->Changing();
  DrawThemeText(theme, canvas->GetHandle(), part, state, Utf8ToWide(text), flags, 0, textRect);
  canvas->Canvas()->Changed();
}

}  // namespace tarnel::lookandfeel
