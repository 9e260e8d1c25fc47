// The Office11 item-control painter's colours and drawing.
#include "bars/itemcontrolpainteroffice11.h"

#include <algorithm>

#include "bars/itemcontrolpainter_internal.h"
#include "platform/rtl/typinfo.h"
#include "bars/statusbaroffice11.h"

using namespace dxbar_painter;

IMPLEMENT_CLASS(TdxBarItemControlOffice11Painter)

namespace {
HDC DC(TCanvas* canvas) { return canvas->Handle(); }
// Bars taller than wide run their gradients across (top to bottom on a
// horizontal bar); the rectangle of an item or a bar tells which it is.
bool AcrossIsVertical(const TRect& r) { return r.Width() >= r.Height(); }
} // namespace

TColor TdxBarItemControlOffice11PainterMeta::GetBarColor() const { return dxOffice11ToolbarsColor1; }
TColor TdxBarItemControlOffice11PainterMeta::GetToolbarColor(bool mainMenuOrStatus) const {
  return mainMenuOrStatus ? dxOffice11DockColor1 : dxOffice11ToolbarsColor1;
}
TColor TdxBarItemControlOffice11PainterMeta::GetMenuColor() const { return dxOffice11MenuColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetSelectedColor() const { return dxOffice11HotColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetCheckedColor() const { return dxOffice11CheckedColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetCheckedSelectedColor() const { return dxOffice11PressedColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetCaptionColor(bool) const { return dxOffice11FloatingBarCaptionColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetBorderColor() const { return dxOffice11MenuBorderColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetMenuSeparatorColor() const { return dxOffice11SeparatorColor1; }

void TdxBarItemControlOffice11PainterMeta::DrawSelectionFrameOffice11(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, dxOffice11SelectedBorderColor);
}

void TdxBarItemControlOffice11PainterMeta::DrawBarBackground(TCanvas* canvas, const TRect& r) const {
  dxOffice11FillGradientRect(DC(canvas), r, dxOffice11ToolbarsColor1, !AcrossIsVertical(r), dxOffice11ToolbarsColor2);
}

void TdxBarItemControlOffice11PainterMeta::DrawDockBackground(TCanvas* canvas, const TRect& r, TColor) const {
  dxOffice11FillGradientRect(DC(canvas), r, dxOffice11DockColor1, true, dxOffice11DockColor2);
}

void TdxBarItemControlOffice11PainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // `r` is the grip area at the bar's start; the dots sit after the indent.
  bool horizontalBar = r.Height() >= r.Width();
  int indent = GetGripOffset() - 1;
  TRect dots = horizontalBar ? TRect{r.Left + indent, r.Top + 3, r.Left + indent + GetGripWidth(), r.Bottom - 3}
                             : TRect{r.Left + 3, r.Top + indent, r.Right - 3, r.Top + indent + GetGripWidth()};
  dxOffice11DrawGripDots(DC(canvas), dots, horizontalBar);
}

void TdxBarItemControlOffice11PainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  DrawBarBackground(canvas, r);
  int margin = (GetSeparatorSize() - 1) / 2;
  if (r.Width() > r.Height()) {
    // Across a vertical bar: rows.
    int y = r.Top + margin;
    Fill(canvas, TRect{r.Left + 3, y, r.Right - 4, y + 1}, dxOffice11SeparatorColor1);
    Fill(canvas, TRect{r.Left + 4, y + 1, r.Right - 3, y + 2}, dxOffice11SeparatorColor2);
    return;
  }
  int x = r.Left + margin;
  Fill(canvas, TRect{x, r.Top + 3, x + 1, r.Bottom - 4}, dxOffice11SeparatorColor1);
  Fill(canvas, TRect{x + 1, r.Top + 4, x + 2, r.Bottom - 3}, dxOffice11SeparatorColor2);
}

void TdxBarItemControlOffice11PainterMeta::GetItemColors(const TdxBarItemDrawInfo& info, TColor& first,
                                                         TColor& last) {
  bool pressed = info.Pressed || info.Down;
  if (!pressed) {
    first = dxOffice11HotGradientColor1;
    last = dxOffice11HotGradientColor2;
  } else if (info.Selected) {
    // Pressed under the mouse: the pressed gradient turned over.
    first = dxOffice11PressedGradientColor2;
    last = dxOffice11PressedGradientColor1;
  } else {
    first = dxOffice11PressedGradientColor1;
    last = dxOffice11PressedGradientColor2;
  }
}

void TdxBarItemControlOffice11PainterMeta::DrawButtonBackground(TCanvas* canvas, const TRect& r,
                                                                TdxBarItemState state) const {
  TdxBarItemDrawInfo info = TdxBarItemDrawInfo::FromState(state);
  if (info.Idle()) {
    dxOffice11FillGradientRect(DC(canvas), r, dxOffice11ToolbarsColor1, false, dxOffice11ToolbarsColor2);
    return;
  }
  DrawGlyphFrame(canvas, r, info, false);
}

void TdxBarItemControlOffice11PainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r,
                                                          const TdxBarItemDrawInfo& info, bool check) const {
  if (info.InMenu() && info.Selected && check && !info.Down) {
    Fill(canvas, r, GetGlyphBoxColor(info, check));
    return;
  }
  // Gradients run across the bar: top to bottom unless the bar is vertical.
  bool leftToRight = info.Kind == 2;
  bool active = info.Down || ((info.Selected || info.Pressed) && !info.InMenu());
  bool joined = info.Down && info.OpensMenu;
  bool framed = joined || info.Down || (info.Selected && !info.InMenu());
  TRect inside = framed ? Inflated(r, -1, -1) : r;
  if (active) {
    TColor first, last;
    GetItemColors(info, first, last);
    dxOffice11FillGradientRect(DC(canvas), inside, first, leftToRight, last);
  } else if (!info.InMenu() && !info.Backdrop) {
    dxOffice11FillGradientRect(DC(canvas), r, dxOffice11ToolbarsColor1, leftToRight, dxOffice11ToolbarsColor2);
  }
  if (joined) Frame(canvas, r, dxOffice11MenuBorderColor);  // joined to its open menu
  else if (framed) DrawSelectionFrameOffice11(canvas, r);
}

void TdxBarItemControlOffice11PainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  state = std::clamp(state, 0, 2);
  dxOffice11FillTubeGradientRect(DC(canvas), r, dxOffice11BarMarkColors1[state], r.Width() > r.Height(),
                                 dxOffice11BarMarkColors2[state]);
}

void TdxBarItemControlOffice11PainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                          bool vertical) const {
  // The customizing glyph: a short line over a small triangle, drawn once a
  // pixel right and down in the light colour and then in place.
  constexpr int n = 2, k = 1;
  auto glyph = [&](int dx, TColor color) {
    if (!vertical) {
      int x = r.Right - n - 6 + dx, y = r.Bottom - k - 8 + dx;
      Fill(canvas, TRect{x, y, x + 5, y + 1}, color);
      for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + 3 + i, x + 5 - i, y + 4 + i}, color);
    } else {
      int x = r.Right - k - 8 + dx, y = r.Bottom - n - 6 + dx;
      Fill(canvas, TRect{x, y, x + 1, y + 5}, color);
      for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + 3 + i, y + i, x + 4 + i, y + 5 - i}, color);
    }
    if (!truncated) return;
    // Two chevrons four pixels apart, each two three-pixel strokes.
    for (int c = 0; c < 2; ++c) {
      if (!vertical) {
        int x = r.Right - n - 7 + 4 * c + dx, y = r.Top + 3 + dx;
        for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + i, x + i + 2, y + i + 1}, color);
        for (int i = 0; i < 2; ++i) Fill(canvas, TRect{x + 1 - i, y + 3 + i, x + 3 - i, y + 4 + i}, color);
      } else {
        int x = r.Left + 3 + dx, y = r.Bottom - n - 7 + 4 * c + dx;
        for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + i, x + i + 1, y + i + 2}, color);
        for (int i = 0; i < 2; ++i) Fill(canvas, TRect{x + 3 + i, y + 1 - i, x + 4 + i, y + 3 - i}, color);
      }
    }
  };
  glyph(1, dxOffice11MarkArrowColor2);
  glyph(0, dxOffice11MarkArrowColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, dxOffice11FloatingBarBorderColor1);
  TRect inside = Inflated(r, -1, -1);
  Frame(canvas, inside, dxOffice11FloatingBarBorderColor1);
  inside = Inflated(inside, -1, -1);
  Frame(canvas, inside, dxOffice11FloatingBarBorderColor2);
  if (inside.Width() < 2 || inside.Height() < 2) return;
  for (TPoint p : {TPoint{inside.Left, inside.Top}, TPoint{inside.Right - 1, inside.Top},
                   TPoint{inside.Left, inside.Bottom - 1}, TPoint{inside.Right - 1, inside.Bottom - 1}})
    canvas->SetPixels(p.X, p.Y, dxOffice11FloatingBarBorderColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot,
                                                                       bool pressed) const {
  if (!hot && !pressed) {
    Fill(canvas, r, dxOffice11FloatingBarCaptionColor);
    return;
  }
  DrawSelectionFrameOffice11(canvas, r);
  Fill(canvas, Inflated(r, -1, -1), pressed ? dxOffice11HotGradientColor2 : dxOffice11HotGradientColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, dxOffice11MenuBorderColor);
  Frame(canvas, Inflated(r, -1, -1), dxOffice11MenuColor);
}

void TdxBarItemControlOffice11PainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  DrawMenuFrame(canvas, r);
}

void TdxBarItemControlOffice11PainterMeta::DrawEditFrame(TCanvas* canvas, TRect& r,
                                                         const TdxBarItemDrawInfo& info) const {
  if (info.Selected) DrawSelectionFrameOffice11(canvas, r);
  else if (!info.Enabled) Frame(canvas, r, dxOffice11DisabledTextColors[0]);
  else if (info.InMenu()) Frame(canvas, r, dxOffice11OwnerBarColor);
  else Frame(canvas, r, GetBarColor());
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlOffice11PainterMeta::DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected,
                                                                bool pressed) const {
  if (selected) {
    DrawSelectionFrameOffice11(canvas, r);
    Fill(canvas, Inflated(r, -1, -1), pressed ? dxOffice11PressedColor : dxOffice11HotColor);
    return;
  }
  Frame(canvas, r, GetBarColor());
  Fill(canvas, Inflated(r, -1, -1), dxOffice11OwnerBarColor);
}

TdxBarGlyphLooks TdxBarItemControlOffice11PainterMeta::GetGlyphLooks() const {
  return {true, false, false, dxOffice11ToolbarsColor1};
}

TRect TdxBarItemControlOffice11PainterMeta::GetBarBorderWidths(bool mainMenu, bool vertical) const {
  if (!mainMenu) return TdxBarItemControlFlatPainterMeta::GetBarBorderWidths(mainMenu, vertical);
  return vertical ? TRect{2, 0, 2, 0} : TRect{0, 2, 0, 2};
}

void TdxBarItemControlOffice11PainterMeta::DrawBarBorder(TCanvas* canvas, const TRect& bar,
                                                         const TdxBarDockedInfo& info) const {
  if (!info.Backdrop) {
    TRect w = GetBarBorderWidths(info.MainMenu, info.Vertical);
    HDC dc = canvas->Handle();
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, bar.Left + w.Left, bar.Top + w.Top, bar.Right - w.Right, bar.Bottom - w.Bottom);
    if (info.MainMenu) DrawDockBackground(canvas, bar, clBtnFace);
    else DrawBarBackground(canvas, bar);
    RestoreDC(dc, saved);
  }
  DrawGrip(canvas, GetDockedGripRect(bar, info.Vertical));
}
