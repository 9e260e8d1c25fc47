// The Office11 item-control painter's colours and drawing.
#include "bars/painters/itemcontrolpainteroffice11.h"

#include <algorithm>

#include "bars/painters/barbackgroundcache.h"
#include "bars/painters/itemcontrolpainter_internal.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;

// Paints bars, docks, items and menus from the shared dxOffice11 colour variables and bitmap, so
// those must be set up before anything here runs. A docked bar takes shape in steps that have to
// agree on geometry and colours: its background gradient, then the rounded outline and grip, then
// the mark at its end. Items pick a pair of gradient colours from their state and draw over
// whatever lies behind them; idle glyph boxes and captions leave that background showing, so the
// bar or menu must be painted first. Menus work the same way, with a glyph band at the left that
// separators and rows leave visible. Push buttons and the status bar parts go to the XP painter
// when themes are available and to the flat painter's code otherwise.
IMPLEMENT_CLASS(TdxBarItemControlOffice11Painter)

namespace {

HDC DC(TCanvas* canvas) { return canvas->Handle(); }

// The XP and flat painters are reached through their class objects, so the calls below need no
// painter instance.
const TdxBarItemControlXPPainterMeta* XPPainter() { return &TdxBarItemControlXPPainter::StaticClass(); }
const TdxBarItemControlFlatPainterMeta* FlatPainter() { return &TdxBarItemControlFlatPainter::StaticClass(); }

// Paints through a clip rectangle; the device context's clip comes back.
template <typename F>
void Clipped(TCanvas* canvas, const TRect& clip, F paint) {
  // An empty or inverted rectangle ends here, before the device context is touched, so callers may
  // pass pieces that shrink to nothing on a small bar.
  if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return;
  HDC dc = DC(canvas);
  // SaveDC keeps the whole state, not just the clip, so whatever `paint` selects into the device
  // context is undone too. IntersectClipRect can only narrow the present clip, which keeps
  // painting inside an update region or an outer Clipped.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  paint();
  RestoreDC(dc, saved);
}

// The blend for the soft pixels beside a rounded corner. The outline and DrawDockedMark both use
// it, so their pixels match where they meet.
TColor Middle(TColor a, TColor b) { return dxOffice11GetMiddleRGB(a, b, 50); }

// The outline of a docked bar, written once for a horizontal bar in
// coordinates along (u) and across (v) the bar; a vertical bar swaps them.
class TBarOutline {
public:
  // Nothing is drawn here: the constructor works out geometry and colours, so DrawDockedMark can
  // build an outline just to ask for g(). `info` is kept by reference and has to outlive the
  // object.
  TBarOutline(TCanvas* canvas, const TRect& bar, const TdxBarDockedInfo& info)
      : FCanvas(canvas), FInfo(info), FVertical(info.Vertical) {
    // The bar in along/across terms.
    L = FVertical ? bar.Top : bar.Left;
    // For a vertical bar {0, 10, 26, 200} the four become L = 10, T = 0, R = 200, B = 26: 190
    // pixels along and 26 across. R and B are one past the last pixel, as in TRect.
    T = FVertical ? bar.Left : bar.Top;
    R = FVertical ? bar.Bottom : bar.Right;
    B = FVertical ? bar.Right : bar.Bottom;
    // The same pair DrawDockBackground uses for this side, so that the dock pixels put back round
    // the bar merge with the dock itself.
    TdxBarItemControlOffice11PainterMeta::GetDockColors(info.DockSide, FDock1, FDock2);
    // In canvas coordinates, unlike L, T, R and B. It has to stay equal to the `across` rectangle
    // in DrawDockedBarBackground, or the colours from g() would no longer follow the background
    // they continue.
    FAcross = FVertical ? TRect{bar.Left + 1, bar.Top, bar.Right - 1, bar.Bottom}
                        : TRect{bar.Left, bar.Top + 1, bar.Right, bar.Bottom - 1};
  }

  // Later steps overwrite pixels of earlier ones, so the order counts: dock, bar background, edge
  // line, corners, the mark, the changes for a vertical bar and last the outermost corners.
  void Draw() {
    // L2 is the first column after the two-pixel grip indent and T1 the first row under the dock
    // row above the bar. A horizontal bar {0, 0, 100, 26} has L2 = 2 and T1 = 1.
    const int L2 = L + 2, T1 = T + 1;
    const TColor E0 = dxOffice11BarEdgeColors[0], E1 = dxOffice11BarEdgeColors[1];
    const bool mark = FInfo.HasMark;
    // The state indexes the mark colour tables, so a value outside 0 to 2 is pulled to the nearer
    // end instead of reading past them.
    const int state = std::clamp(FInfo.MarkState, 0, 2);
    const TColor M2 = dxOffice11BarMarkColors2[state], M3 = dxOffice11BarMarkColors3[state];
    // Where the bar's own lines stop: before the mark's twelve columns.
    const int end = mark ? R - 14 : R - 3;

    // The dock shows at the grip indent, above the bar and at two pixels
    // of the bottom-left corner.
    Dock(L, T, L2, B);
    Dock(L2, T, R, T + 1);
    DockPixel(L2, B - 2);
    DockPixel(L2 + 1, B - 1);
    // The bar's own background on the outline.
    for (int v = T1 + 2; v <= B - 4; ++v) Pixel(L2, v, g(v));
    // Span includes its last column. With R = 100 and no mark it runs from 4 to 97, leaving 98 and
    // 99 to the column loops and corners. With a mark it stops at 86: 87 takes the blended pixels
    // and the gradient starts at 88.
    Span(L2 + 2, end, T1, g(T1));
    Span(L2 + 2, end, B - 2, g(B - 2));
    if (!mark) {
      // The outer column starts one row lower than the inner one, which leaves its first row to
      // the corner blend below. With a mark both columns belong to the mark's gradient.
      for (int v = T1 + 1; v <= B - 3; ++v) Pixel(R - 2, v, g(v));
      for (int v = T1 + 2; v <= B - 3; ++v) Pixel(R - 1, v, g(v));
    }
    // The one edge line, along the bottom.
    Span(L2 + 2, end, B - 1, E0);
    // Rounded corners.
    const TColor dStart = d(L2), dEnd = d(R);
    // Each blend mixes the dock at that end of the bar with the bar's background or edge colour,
    // so the corner looks round on any dock colour. One dock sample per end serves all the corner
    // pixels there.
    Pixel(L2 + 1, T1, Middle(dStart, g(T1 + 1)));
    Pixel(L2, T1 + 1, Middle(dStart, g(T1 + 1)));
    Pixel(L2 + 1, B - 3, E1);
    Pixel(L2, B - 3, Middle(dStart, E1));
    Pixel(L2 + 1, B - 2, Middle(dStart, E1));
    if (!mark) {
      Pixel(R - 2, T1, Middle(dEnd, g(T1 + 1)));
      Pixel(R - 1, T1 + 1, Middle(dEnd, g(T1 + 1)));
      Pixel(R - 2, B - 2, E1);
      Pixel(R - 2, B - 1, Middle(E1, dEnd));
      Pixel(R - 1, B - 2, Middle(E1, dEnd));
    } else {
      // The mark's gradient runs through the outline beside it.
      TRect gradient = Rect(R - 12, T, R, B);
      // Each piece paints the whole gradient rectangle through a small clip. The colour then
      // depends on the place within the full mark and not within the piece, and joins the part
      // DrawDockedMark fills inside the outline.
      for (TRect piece : {Rect(R - 11, T1, R - 2, T1 + 1), Rect(R - 2, T1 + 2, R, B - 2), Rect(R - 11, B - 2, R - 1, B - 1),
                          Rect(R - 12, B - 1, R - 2, B)})
        Clipped(FCanvas, piece, [&] {
          dxOffice11FillTubeGradientRect(DC(FCanvas), gradient, dxOffice11BarMarkColors1[state], FVertical, M2);
        });
      // The mark's own corners come after the gradient pieces because they replace some of those
      // pixels. The ones at R - 13 lie just before the gradient and blend it into the bar.
      Pixel(R - 12, T1, M3);
      Pixel(R - 2, T1 + 1, M3);
      Pixel(R - 13, T1, Middle(M3, g(T1 + 1)));
      Pixel(R - 2, T1, Middle(M3, dEnd));
      Pixel(R - 1, T1 + 1, Middle(M3, dEnd));
      Pixel(R - 1, B - 2, Middle(M2, dEnd));
      Pixel(R - 2, B - 1, Middle(M2, dEnd));
      Pixel(R - 13, B - 2, E1);
      Pixel(R - 13, B - 1, Middle(M2, E1));
      Pixel(R - 12, B - 2, Middle(M2, E1));
    }
    if (FVertical) {
      // Down a vertical bar the corner where the top meets the edge line
      // sits one pixel further out, and the top row runs up to it.
      const int T2 = L2, L1 = T1;  // in along/across terms: T2 along, L1 across
      // Replaces pixels set for the horizontal shape, so it has to follow them. The background now
      // reaches B - 3, E1 moves from B - 3 to B - 2, and its two blends cover the pixels at B - 2
      // and B - 1 that were given to the dock at the start.
      Pixel(T2, B - 3, g(B - 3));
      Pixel(T2 + 1, B - 3, g(B - 3));
      Pixel(T2 + 1, B - 2, E1);
      Pixel(T2, B - 2, Middle(d(T2), E1));
      Pixel(T2 + 1, B - 1, Middle(d(T2), E1));
      Pixel(T2 + 1, L1, Middle(d(T2), g(L1)));
      Pixel(T2, L1 + 1, Middle(d(T2), g(L1)));
    }
    // The four outermost corner pixels show the dock.
    DockPixel(L2, T1);
    DockPixel(R - 1, T1);
    DockPixel(L2, B - 1);
    DockPixel(R - 1, B - 1);
  }

  // The bar's background across it at `v`, and the dock's at `u`.
  TColor g(int v) const {
    // `v` is a canvas coordinate, y on a horizontal bar and x on a vertical one. Just the bar's
    // extent across matters for the result, so an outline built from a partial bar gives the same
    // colour.
    return dxOffice11GetGradientColor(FAcross, v, dxOffice11ToolbarsColor1, FVertical, dxOffice11ToolbarsColor2);
  }
  TColor d(int u) const {
    // The dock runs its gradient left to right: down a vertical bar every
    // pixel lies over the same dock column.
    int x = FVertical ? T + 1 : u;
    // Sampled over the whole dock and not over the bar, so the colour follows the bar's position:
    // the same bar further right in the dock gets other corner colours when the two dock colours
    // differ.
    return dxOffice11GetGradientColor(FInfo.Dock, x, FDock1, true, FDock2);
  }

private:
  // The one place where along/across becomes canvas coordinates for rectangles: Rect(2, 0, 100, 1)
  // is {2, 0, 100, 1} on a horizontal bar and {0, 2, 1, 100} on a vertical one.
  TRect Rect(int u1, int v1, int u2, int v2) const {
    return FVertical ? TRect{v1, u1, v2, u2} : TRect{u1, v1, u2, v2};
  }
  void Pixel(int u, int v, TColor color) {
    if (FVertical) FCanvas->SetPixels(v, u, color);
    else FCanvas->SetPixels(u, v, color);
  }
  // Along the bar from u1 to u2, both included.
  void Span(int u1, int u2, int v, TColor color) { Fill(FCanvas, Rect(u1, v, u2 + 1, v + 1), color); }
  // Fills the entire dock rectangle and lets the clip pick the part. A gradient over the small
  // piece alone would start again at its first colour and show as a seam.
  void Dock(int u1, int v1, int u2, int v2) {
    Clipped(FCanvas, Rect(u1, v1, u2, v2),
            [&] { dxOffice11FillGradientRect(DC(FCanvas), FInfo.Dock, FDock1, true, FDock2); });
  }
  void DockPixel(int u, int v) { Dock(u, v, u + 1, v + 1); }

  TCanvas* FCanvas;
  // Refers to the caller's structure; the outlines made here live within the call that received
  // it.
  const TdxBarDockedInfo& FInfo;
  bool FVertical;
  // Along/across bounds of the bar, in canvas pixels; the end values R and B are exclusive.
  int L = 0, T = 0, R = 0, B = 0;
  // Set by GetDockColors in the constructor, before any dock pixel can be drawn.
  TColor FDock1 = clNone, FDock2 = clNone;
  TRect FAcross;
};

} // namespace

// --- Colours -------------------------------------------------------------------------------------

TColor TdxBarItemControlOffice11PainterMeta::GetBarColor() const {
  return TdxBarQuickColorScope::Or(dxOffice11ToolbarsColor1);
}
TColor TdxBarItemControlOffice11PainterMeta::GetBackgroundColor() const { return dxOffice11MenuColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetToolbarColor(bool mainMenuOrStatus) const {
  return mainMenuOrStatus ? clBtnFace : GetBackgroundColor();
}
TColor TdxBarItemControlOffice11PainterMeta::GetMenuColor() const { return dxOffice11MenuColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetSelectedColor() const { return dxOffice11HotColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetCheckedColor() const { return dxOffice11CheckedColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetCheckedSelectedColor() const { return dxOffice11PressedColor; }
// The flag makes no difference in this look, so floating captions keep one band colour, and
// DrawCaptionButtonBackground can ask for it with a fixed argument.
TColor TdxBarItemControlOffice11PainterMeta::GetCaptionColor(bool) const {
  return dxOffice11FloatingBarCaptionBandColor;
}
TColor TdxBarItemControlOffice11PainterMeta::GetCaptionTextColor() const { return dxOffice11BarTextColors[0]; }
// Pressed goes before hot, since a pressed button is usually also under the mouse. An idle glyph
// has the same colour as the caption text.
TColor TdxBarItemControlOffice11PainterMeta::GetCaptionGlyphColor(bool hot, bool pressed) const {
  return dxOffice11BarTextColors[pressed ? 2 : hot ? 1 : 0];
}
TColor TdxBarItemControlOffice11PainterMeta::GetBorderColor() const { return dxOffice11MenuBorderColor; }
TColor TdxBarItemControlOffice11PainterMeta::GetMenuSeparatorColor() const { return dxOffice11SeparatorColor1; }
TColor TdxBarItemControlOffice11PainterMeta::GetPanelHeaderColor() const { return dxOffice11DockColors[1]; }
TColor TdxBarItemControlOffice11PainterMeta::GetPopupColor() const { return dxOffice11DockColors[0]; }

void TdxBarItemControlOffice11PainterMeta::GetTextColors(const TdxBarItemDrawInfo& info, TColor& text,
                                                         TColor& back) const {
  // Disabled is settled first, so a disabled item under the mouse keeps the grey pair whatever its
  // other flags say.
  if (!info.Enabled) {
    text = dxOffice11DisabledTextColors[0];
    back = clBtnFace;
    return;
  }
  text = dxOffice11TextColor;
  // OpensMenu matters here just for a selected item; an unselected one gets the bar colour even
  // with its menu open. GetComboButtonColors builds on this and changes that case.
  back = !info.Selected ? GetBarColor() : info.OpensMenu ? dxOffice11PressedColor : dxOffice11HotColor;
}

void TdxBarItemControlOffice11PainterMeta::GetEditColors(bool enabled, TColor& text, TColor& back) const {
  text = enabled ? dxOffice11TextColor : dxOffice11DisabledTextColors[0];
  back = enabled ? clWindow : clBtnFace;
}

void TdxBarItemControlOffice11PainterMeta::GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow,
                                                                TColor& back) const {
  // The text colour stays as set here and just the back colour is replaced. An enabled button ends
  // up with the bar colour when idle, the hot colour when selected, dropped or not, and the
  // pressed colour when dropped but not selected.
  GetTextColors(info, arrow, back);
  if (!info.Enabled) return;
  // A dropped list counts as selected; OpensMenu carries "dropped" here.
  if (info.Selected) back = dxOffice11HotColor;
  else if (info.OpensMenu) back = dxOffice11PressedColor;
}

TColor TdxBarItemControlOffice11PainterMeta::GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const {
  // The quick-customizing items are solid, so GetItemColors returns two equal colours and the
  // first one stands for both.
  if (info.QuickCustomizing && !info.Idle()) {
    TColor first, last;
    GetItemColors(info, first, last);
    return first;
  }
  // The tests run from the most specific state down. Selected and Down gives the pressed colour,
  // or the bar control colour with an open menu; Selected alone gives hot; Down alone gives
  // checked. Testing Selected first would hide the pressed look.
  if (info.Selected && (info.Pressed || info.Down))
    return info.Down && info.OpensMenu ? dxOffice11BarControlColor1 : dxOffice11PressedColor;
  if (info.Selected) return dxOffice11HotColor;
  if (info.Down) return dxOffice11CheckedColor;
  return info.InMenu() ? GetBackgroundColor() : GetBarColor();
}

void TdxBarItemControlOffice11PainterMeta::DrawCaptionEx(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                         const TdxBarItemDrawInfo& info, bool centered, bool vertical,
                                                         bool plain) const {
  // The drawing below is a single horizontal line of text, so a vertical caption is left to the
  // base painter.
  if (vertical) {
    TdxBarItemControlPainterMeta::DrawCaptionEx(canvas, r, caption, info, centered, vertical, plain);
    return;
  }
  if (caption.empty() || r.Width() <= 0 || r.Height() <= 0) return;
  // `plain` keeps the normal text colour on a selected item. DrawMenuButton relies on it, so
  // selected menu rows do not switch to the highlight text colour.
  TColor color = !info.Enabled                 ? dxOffice11DisabledTextColors[0]
                 : info.Selected && !plain     ? dxOffice11HighlightTextColor
                                               : dxOffice11TextColor;
  // Without a clear brush the text would paint a box over the gradient behind it. The brush goes
  // back to solid at the end for the fills that follow.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(color);
  TRect box = r;
  canvas->DrawText(caption, box, DT_SINGLELINE | DT_VCENTER | (centered ? DT_CENTER : DT_LEFT));
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlOffice11PainterMeta::DrawArrowInRect(TCanvas* canvas, const TRect& r, bool down, bool enabled,
                                                           bool) const {
  dxOffice11DrawArrow(DC(canvas), r, down, enabled);
}

// The unnamed flag is ignored: a selected item's arrow looks like an idle one's, and just
// `enabled` changes it.
void TdxBarItemControlOffice11PainterMeta::DrawArrowSized(TCanvas* canvas, const TRect& r, bool down, bool enabled,
                                                          bool, int size) const {
  dxOffice11DrawArrowSized(DC(canvas), r, down, enabled, size);
}

void TdxBarItemControlOffice11PainterMeta::DrawSelectionFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, dxOffice11SelectedBorderColor);
}

// --- Docks and bars ------------------------------------------------------------------------------

void TdxBarItemControlOffice11PainterMeta::GetDockColors(int side, TColor& first, TColor& last) {
  // Side 1 gets the first dock colour twice and side 2 the second colour twice, so both are solid.
  // Any other side runs from the first to the second. All dock painting here takes its colours
  // from this, which keeps bars and docks in step.
  first = side == 2 ? dxOffice11DockColor2 : dxOffice11DockColor1;
  last = side == 1 ? dxOffice11DockColor1 : dxOffice11DockColor2;
}

// The gradient runs top to bottom over `r` itself, so `r` has to be the whole bar: a part of it
// would get the full range of colours.
void TdxBarItemControlOffice11PainterMeta::DrawBarBackground(TCanvas* canvas, const TRect& r) const {
  dxOffice11FillGradientRect(DC(canvas), r, dxOffice11ToolbarsColor1, false, dxOffice11ToolbarsColor2);
}

void TdxBarItemControlOffice11PainterMeta::DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color,
                                                              int side, TBitmap* cache) const {
  TColor first, last;
  GetDockColors(side, first, last);
  // The lambda may be handed another canvas and area than the caller's, so it paints with `c` and
  // `area` and leaves `canvas` and `r` alone.
  dxBarDrawThroughCache(cache, canvas, r, color, [&](TCanvas* c, const TRect& area) {
    dxOffice11FillGradientRect(DC(c), area, first, true, last);
  });
}

void TdxBarItemControlOffice11PainterMeta::DrawDockedBarBackground(TCanvas* canvas, const TRect& r, const TRect& bar,
                                                                   const TdxBarDockedInfo& info) const {
  // A plain bar, and a bar showing a picture, let the dock paint.
  if ((info.Backdrop || info.MainMenu || !info.Outlined) && info.FillDock) {
    // The dock's own painter goes first when there is one. A backdrop or plain bar without it
    // falls through to the gradients below.
    info.FillDock(canvas, r, GetBarColor());
    return;
  }
  // `r` may be just the part to repaint. The gradients are laid out over the whole dock or bar and
  // merely clipped to `r`, so a partial repaint matches the pixels around it.
  Clipped(canvas, r, [&] {
    if (info.MainMenu || !info.Outlined) {
      TColor first, last;
      GetDockColors(info.DockSide, first, last);
      // Laid over the dock's rectangle, so that a plain bar cannot be told from the dock beside
      // it.
      dxOffice11FillGradientRect(DC(canvas), info.Dock, first, true, last);
      return;
    }
    // One pixel short at both sides across the bar. TBarOutline samples its colours from this same
    // rectangle, so the two have to change together.
    TRect across = info.Vertical ? TRect{bar.Left + 1, bar.Top, bar.Right - 1, bar.Bottom}
                                 : TRect{bar.Left, bar.Top + 1, bar.Right, bar.Bottom - 1};
    dxOffice11FillTubeGradientRect(DC(canvas), across, dxOffice11ToolbarsColor1, info.Vertical,
                                   dxOffice11ToolbarsColor2);
  });
}

TRect TdxBarItemControlOffice11PainterMeta::GetBarBorderWidths(bool mainMenu, bool vertical) const {
  if (!mainMenu) return TdxBarItemControlFlatPainterMeta::GetBarBorderWidths(mainMenu, vertical);
  // Two pixels on the two long sides and none at the ends. DrawBarBorder paints strips of exactly
  // this width, so a change here has to be made there as well.
  return vertical ? TRect{2, 0, 2, 0} : TRect{0, 2, 0, 2};
}

void TdxBarItemControlOffice11PainterMeta::DrawBarBorder(TCanvas* canvas, const TRect& bar,
                                                         const TdxBarDockedInfo& info) const {
  if (info.Backdrop) {
    // The picture runs on under the border; only the grip goes over it.
  } else if (info.MainMenu) {
    // The border strips across the menu show the dock.
    TRect first = info.Vertical ? TRect{bar.Left, bar.Top, bar.Left + 2, bar.Bottom}
                                : TRect{bar.Left, bar.Top, bar.Right, bar.Top + 2};
    TRect last = info.Vertical ? TRect{bar.Right - 2, bar.Top, bar.Right, bar.Bottom}
                               : TRect{bar.Left, bar.Bottom - 2, bar.Right, bar.Bottom};
    for (const TRect& strip : {first, last}) {
      // The change is made on a copy, as `info` belongs to the caller. The main menu branch then
      // paints the dock's gradient, or calls FillDock, clipped to this one strip.
      TdxBarDockedInfo plain = info;
      plain.Outlined = false;
      DrawDockedBarBackground(canvas, strip, bar, plain);
    }
  } else if (bar.Width() < 16 || bar.Height() < 8) {
    // Too small for the rounded outline: the bar's background to its edge.
    DrawDockedBarBackground(canvas, bar, bar, info);
  } else {
    TBarOutline(canvas, bar, info).Draw();
  }
  // Comes after all the branches because the outline repaints the dock in the grip indent and
  // would cover dots drawn earlier. It is drawn over a backdrop too.
  DrawGrip(canvas, GetDockedGripRect(bar, info.Vertical));
}

void TdxBarItemControlOffice11PainterMeta::DrawDockedMark(TCanvas* canvas, const TRect& r, bool truncated,
                                                          const TdxBarDockedInfo& info) const {
  int state = std::clamp(info.MarkState, 0, 2);
  // Without an outline the mark fills `r` to its edges, so the glyphs keep insets of 2 and 1. In
  // the outlined case `r` already lies inside the border and the insets are 0.
  if (!info.Outlined || info.MainMenu) {
    DrawMarkBackground(canvas, r, state);
    DrawMarkGlyphsAt(canvas, r, truncated, info.Vertical, 2, 1);
    return;
  }
  // `r` lies inside the outline. Its first column shows the bar; the
  // gradient starts after it and reaches through the outline (drawn with
  // the border) to the bar's edges.
  TRect bar, inner, gradient;
  TPoint corner;
  if (!info.Vertical) {
    // Rebuilds the bar's edges from the mark's rectangle. With the bar ending at 100 and 26 pixels
    // high, `r` ends at 98 and runs from row 2 to 24; the gradient is then {88, 0, 100, 26}, the
    // same rectangle TBarOutline uses, and the corner lies at (87, 2).
    bar = TRect{r.Left, r.Top - 2, r.Right + 2, r.Bottom + 2};
    inner = TRect{r.Right - 10, r.Top, r.Right, r.Bottom};
    gradient = TRect{r.Right - 10, bar.Top, bar.Right, bar.Bottom};
    corner = TPoint{r.Right - 11, r.Top};
  } else {
    bar = TRect{r.Left - 2, r.Top, r.Right + 2, r.Bottom + 2};
    inner = TRect{r.Left, r.Bottom - 10, r.Right, r.Bottom};
    gradient = TRect{bar.Left, r.Bottom - 10, bar.Right, bar.Bottom};
    corner = TPoint{r.Left, r.Bottom - 11};
  }
  Clipped(canvas, inner, [&] {
    dxOffice11FillTubeGradientRect(DC(canvas), gradient, dxOffice11BarMarkColors1[state], info.Vertical,
                                   dxOffice11BarMarkColors2[state]);
  });
  // Built for g() alone and never drawn. Its start is the mark's and not the bar's, which does no
  // harm because g() depends on the extent across the bar.
  TBarOutline outline(canvas, bar, info);
  // One pixel in the column before the gradient softens the mark's inner corner. It continues the
  // blend the outline puts at R - 13 in the row above, in the same colour.
  canvas->SetPixels(corner.X, corner.Y,
                    Middle(dxOffice11BarMarkColors3[state], outline.g(info.Vertical ? corner.X : corner.Y)));
  DrawMarkGlyphsAt(canvas, r, truncated, info.Vertical, 0, 0);
}

void TdxBarItemControlOffice11PainterMeta::DrawGrip(TCanvas* canvas, const TRect& r) const {
  // `r` is the grip area at the bar's start; the dots sit after the offset.
  bool horizontalBar = r.Height() >= r.Width();
  int offset = GetGripOffset();
  // The grip area is narrow along the bar, so its longer side tells the direction, and a square
  // counts as horizontal. The dots stay three pixels clear of both edges: in an area 26 pixels
  // high they may use 20.
  TRect dots = horizontalBar ? TRect{r.Left + offset, r.Top + 3, r.Left + offset + GetGripWidth(), r.Bottom - 3}
                             : TRect{r.Left + 3, r.Top + offset, r.Right - 3, r.Top + offset + GetGripWidth()};
  DrawGripDots(canvas, dots, horizontalBar);
}

void TdxBarItemControlOffice11PainterMeta::DrawSeparator(TCanvas* canvas, const TRect& r) const {
  // The band keeps the bar's background, painted with the whole bar.
  int margin = (GetSeparatorSize() - 1) / 2;
  if (r.Width() > r.Height()) {
    // Across a vertical bar: rows.
    int y = r.Top + margin;
    // The second line is shifted one pixel along as well as one across, which makes it look like
    // an edge lit from one side. In a band 26 pixels long the first covers 3 to 21 and the second
    // 4 to 22.
    Fill(canvas, TRect{r.Left + 3, y, r.Right - 4, y + 1}, dxOffice11SeparatorColor1);
    Fill(canvas, TRect{r.Left + 4, y + 1, r.Right - 3, y + 2}, dxOffice11SeparatorColor2);
    return;
  }
  int x = r.Left + margin;
  Fill(canvas, TRect{x, r.Top + 3, x + 1, r.Bottom - 4}, dxOffice11SeparatorColor1);
  Fill(canvas, TRect{x + 1, r.Top + 4, x + 2, r.Bottom - 3}, dxOffice11SeparatorColor2);
}

// --- Items ---------------------------------------------------------------------------------------

void TdxBarItemControlOffice11PainterMeta::GetItemColors(const TdxBarItemDrawInfo& info, TColor& first,
                                                         TColor& last) {
  // There is no idle case: an item that is neither pressed nor selected would get the hot
  // gradient. The callers here therefore check Idle() or Selected before asking.
  bool pressed = info.Pressed || info.Down;
  if (info.QuickCustomizing) {
    // The quick-customizing menu's items are solid.
    first = last = pressed ? dxOffice11OwnerBarColor : dxOffice11HotGradientColor1;
  } else if (!pressed) {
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
    // This button paints its own idle background instead of relying on a bar behind it, with the
    // gradient run over the button's height.
    dxOffice11FillGradientRect(DC(canvas), r, dxOffice11ToolbarsColor1, false, dxOffice11ToolbarsColor2);
    return;
  }
  DrawGlyphFrame(canvas, r, info, false);
}

void TdxBarItemControlOffice11PainterMeta::DrawGlyphBox(TCanvas* canvas, const TRect& r,
                                                        const TdxBarItemDrawInfo& info, TCustomImageList* images,
                                                        int index, TBitmap* glyph) const {
  // An idle box shows what lies behind it: the bar's gradient or the
  // menu's band, painted with the whole bar or menu.
  TdxBarItemDrawInfo drawn = info;
  // The flag is set on a copy and tells the base painter that something already painted shows
  // through.
  if (info.Idle()) drawn.Backdrop = true;
  TdxBarItemControlPainterMeta::DrawGlyphBox(canvas, r, drawn, images, index, glyph);
}

void TdxBarItemControlOffice11PainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r,
                                                          const TdxBarItemDrawInfo& info, bool check) const {
  // A selected but unchecked check box in a menu is filled without a frame, since the row around
  // it already shows the selection.
  if (info.InMenu() && info.Selected && check && !info.Down) {
    Fill(canvas, r, GetGlyphBoxColor(info, check));
    return;
  }
  // Gradients run across the bar: top to bottom unless the bar is vertical.
  bool leftToRight = info.Kind == 2;
  bool ownerLook = info.Down && info.OpensMenu;
  // A selected item in a menu gets no frame unless it is down, because DrawMenuButton frames the
  // whole row. On a bar the item frames itself.
  bool framed = info.Down || (info.Selected && !info.InMenu());
  // The gradients run inside the frame, so that they show whole.
  TRect inside = framed ? Inflated(r, -1, -1) : r;
  if (ownerLook) {
    // The face of an item joined to its open menu; it is tested first because such an item would
    // also pass the next test on a bar.
    dxOffice11FillGradientRect(DC(canvas), inside, dxOffice11BarControlColor1, leftToRight,
                               dxOffice11BarControlColor2);
  } else if (!info.InMenu() && !info.Idle()) {
    // For a framed 22 by 22 button the gradient covers the inner 20 by 20 pixels, and the frame
    // drawn afterwards takes the ring around them.
    TColor first, last;
    GetItemColors(info, first, last);
    dxOffice11FillGradientRect(DC(canvas), inside, first, leftToRight, last);
  } else if (!info.Idle()) {
    // In a menu the fill is solid and covers `r` to the edge; if the item is down, the frame then
    // goes over the outermost ring.
    Fill(canvas, r, GetGlyphBoxColor(info, check));
  }
  if (ownerLook) DrawJoinedItemFrame(canvas, r, info);  // joined to its open menu
  else if (framed) DrawSelectionFrame(canvas, r);
}

void TdxBarItemControlOffice11PainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  state = std::clamp(state, 0, 2);
  // The direction comes from the shape: a mark wider than high belongs to a vertical bar and runs
  // left to right. DrawDockedMark knows the bar and passes Vertical instead.
  dxOffice11FillTubeGradientRect(DC(canvas), r, dxOffice11BarMarkColors1[state], r.Width() > r.Height(),
                                 dxOffice11BarMarkColors2[state]);
}

void TdxBarItemControlOffice11PainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                          bool vertical) const {
  // The same insets as the plain-bar case of DrawDockedMark, for a mark whose rectangle reaches to
  // the bar's edges.
  DrawMarkGlyphsAt(canvas, r, truncated, vertical, 2, 1);
}

void TdxBarItemControlOffice11PainterMeta::DrawMarkGlyphsAt(TCanvas* canvas, const TRect& r, bool truncated,
                                                            bool vertical, int n, int k) const {
  // The customizing glyph: a short line over a small triangle, drawn once a
  // pixel right and down in the light colour and then in place.
  auto glyph = [&](int dx, TColor color) {
    if (!vertical) {
      // `n` is the inset from the bar's end and `k` the one across it. For r = {0, 0, 12, 24} with
      // n = 2 and k = 1 the line starts at (4, 15), and the triangle takes rows 18, 19 and 20 with
      // widths 5, 3 and 1.
      int x = r.Right - n - 6 + dx, y = r.Bottom - k - 8 + dx;
      Fill(canvas, TRect{x, y, x + 5, y + 1}, color);
      for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + 3 + i, x + 5 - i, y + 4 + i}, color);
    } else {
      // The same figure turned on its side: the line becomes a column five pixels high, and the
      // triangle's columns shrink from 5 to 3 to 1 towards the right.
      int x = r.Right - k - 8 + dx, y = r.Bottom - n - 6 + dx;
      Fill(canvas, TRect{x, y, x + 1, y + 5}, color);
      for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + 3 + i, y + i, x + 4 + i, y + 5 - i}, color);
    }
    // The chevrons sit at the opposite end of the mark and show just when `truncated` is set.
    if (!truncated) return;
    // Two chevrons four pixels apart, each two three-pixel strokes.
    for (int c = 0; c < 2; ++c) {
      if (!vertical) {
        int x = r.Right - n - 7 + 4 * c + dx, y = r.Top - k + 3 + dx;
        // The two strokes share the tip. Over five rows the two-pixel dots start at offsets 0, 1,
        // 2, 1 and 0 from x, so the chevron points right; the second one follows four pixels
        // further on.
        for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + i, x + i + 2, y + i + 1}, color);
        for (int i = 0; i < 2; ++i) Fill(canvas, TRect{x + 1 - i, y + 3 + i, x + 3 - i, y + 4 + i}, color);
      } else {
        int x = r.Left - n + 3 + dx, y = r.Bottom - k - 7 + 4 * c + dx;
        for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + i, x + i + 1, y + i + 2}, color);
        for (int i = 0; i < 2; ++i) Fill(canvas, TRect{x + 3 + i, y + 1 - i, x + 4 + i, y + 3 - i}, color);
      }
    }
  };
  // The shifted copy has to come first. Drawn second, it would cover pixels of the glyph it is
  // meant to sit behind.
  glyph(1, dxOffice11MarkArrowColor2);
  glyph(0, dxOffice11MarkArrowColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, dxOffice11FloatingBarBorderColor1);
  TRect inside = Inflated(r, -1, -1);
  // Two rings in the first colour make a border two pixels thick, and the third ring inside it
  // takes the second colour.
  Frame(canvas, inside, dxOffice11FloatingBarBorderColor1);
  inside = Inflated(inside, -1, -1);
  Frame(canvas, inside, dxOffice11FloatingBarBorderColor2);
  // Below two pixels in either direction the four corners would fall together or outside the ring,
  // so small frames keep the plain ring. Otherwise its corners go back to the outer colour, which
  // makes the inside look rounded.
  if (inside.Width() < 2 || inside.Height() < 2) return;
  for (TPoint p : {TPoint{inside.Left, inside.Top}, TPoint{inside.Right - 1, inside.Top},
                   TPoint{inside.Left, inside.Bottom - 1}, TPoint{inside.Right - 1, inside.Bottom - 1}})
    canvas->SetPixels(p.X, p.Y, dxOffice11FloatingBarBorderColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawQuickControlFrame(TCanvas* canvas, const TRect& window,
                                                                 const TRect& client) const {
  Frame(canvas, window, dxOffice11MenuBorderColor);
  // Fills what lies between the one-pixel border and the client area, so `window` and `client`
  // have to be in the same coordinates.
  FillRing(canvas, Inflated(window, -1, -1), client, GetQuickCustomizingColor());
}

void TdxBarItemControlOffice11PainterMeta::DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot,
                                                                       bool pressed) const {
  // An idle button takes the caption's colour and so disappears into it. Pressed is enough for a
  // frame, even when the mouse is no longer over the button.
  if (!hot && !pressed) {
    Fill(canvas, r, GetCaptionColor(true));
    return;
  }
  DrawSelectionFrame(canvas, r);
  Fill(canvas, Inflated(r, -1, -1), pressed ? dxOffice11HotGradientColor2 : dxOffice11HotGradientColor1);
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuButton(TCanvas* canvas, const TRect& r,
                                                          const TdxBarItemDrawInfo& info, bool showGlyph,
                                                          TCustomImageList* images, int index, TBitmap* glyph,
                                                          const std::string& caption) const {
  // An unselected row's ring shows the menu behind it (the glyph band at
  // the left); a selected row is framed and filled in the hot colour.
  if (info.Selected) DrawSelectionFrame(canvas, r);
  // The outer pixel is left out in either state, so glyph and text do not move when the row is
  // selected. For r = {0, 0, 150, 22} the glyph box is {1, 1, 21, 21}, the rest starts at 21 and
  // the caption at 31.
  TRect row = Inflated(r, -1, -1);
  TRect box{row.Left, row.Top, row.Left + row.Height(), row.Bottom};
  // Without a glyph the box is still drawn, with null images, so its background follows the state
  // and the captions stay aligned.
  DrawGlyphBox(canvas, box, info, showGlyph ? images : nullptr, index, showGlyph ? glyph : nullptr);
  TRect rest{box.Right, row.Top, row.Right, row.Bottom};
  if (info.Selected) Fill(canvas, rest, info.QuickCustomizing ? GetGlyphBoxColor(info, false) : dxOffice11HotColor);
  // Selected is passed as `plain`, which keeps the normal text colour on the hot fill. The caption
  // comes last because the fill would cover it.
  DrawCaptionEx(canvas, TRect{box.Right + 2 + 8, row.Top, row.Right, row.Bottom}, caption, info, false, false,
                info.Selected);
}

void TdxBarItemControlOffice11PainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                               const TdxBarItemDrawInfo& info, bool dropped,
                                                               bool dropDownEnabled, TColor brush) const {
  // On a bar the part starts over the button's right frame.
  TRect part = info.InMenu() ? r : TRect{r.Left - 1, r.Top, r.Right, r.Bottom};
  // Joined to its open menu, the whole button was filled and framed with
  // its face: only the arrow is left.
  if (!info.InMenu() && dropped && info.JoinedMenu) {
    // Returning here keeps the joined face in one piece: a fill or frame of the part would draw a
    // border through the middle of the button.
    DrawArrowInRect(canvas, part, true, info.Enabled && dropDownEnabled, false);
    return;
  }
  // Inside, the state's colour; idle, the bar or menu behind it.
  if (dropped || info.Pressed || info.Selected) Fill(canvas, part, ArrowPartBrush(info, dropped, brush));
  // An open menu on a bar decides the frame before the selection does, so the part matches the
  // border of the menu under it. Idle on a bar there is no frame at all.
  if (!info.InMenu() && dropped) Frame(canvas, part, dxOffice11MenuBorderColor);
  else if (info.Selected) DrawSelectionFrame(canvas, part);
  else if (info.InMenu()) Frame(canvas, part, dxOffice11SeparatorColor1);
  // The arrow is greyed when either the item or just its drop-down is disabled.
  bool enabled = info.Enabled && dropDownEnabled;
  if (info.InMenu()) DrawArrowSized(canvas, part, false, enabled, info.Selected, 4);
  else DrawArrowInRect(canvas, part, true, enabled, false);
}

TRect TdxBarItemControlOffice11PainterMeta::DrawComboButton(TCanvas* canvas, const TRect& r,
                                                            const TdxBarItemDrawInfo& info, bool dropped,
                                                            int buttonWidth) const {
  // Takes the last `buttonWidth` pixels of `r`. The same rectangle is returned without the extra
  // column drawn at its left, so the caller knows where the button really lies.
  TRect button{r.Right - buttonWidth, r.Top, r.Right, r.Bottom};
  TdxBarItemDrawInfo colors = info;
  // GetComboButtonColors reads "dropped" from OpensMenu, so it is set on a copy and `info` keeps
  // its own meaning for the rest of the method.
  colors.OpensMenu = dropped;
  TColor text, back;
  GetComboButtonColors(colors, text, back);
  if (info.Selected) {
    // One pixel larger, over the box's frame; a dropped list counts as pressed.
    TRect outer{button.Left - 1, button.Top, button.Right, button.Bottom};
    DrawSelectionFrame(canvas, outer);
    TdxBarItemDrawInfo state = info;
    // With the list down, GetItemColors returns the pressed gradient, turned over because the item
    // is selected too.
    state.Pressed = info.Pressed || dropped;
    TColor first, last;
    GetItemColors(state, first, last);
    dxOffice11FillGradientRect(DC(canvas), Inflated(outer, -1, -1), first, false, last);
  } else {
    // The frame, and the column left of the button, in the window colour.
    TColor frame = info.Enabled ? clWindow : back;
    Frame(canvas, button, frame);
    Fill(canvas, TRect{button.Left - 1, button.Top, button.Left, button.Bottom}, frame);
    // Inside a menu an enabled, unselected button gets its own fill. Elsewhere it takes the colour
    // from GetComboButtonColors, which is the button face when disabled.
    if (info.InMenu() && info.Enabled) Fill(canvas, Inflated(button, -1, -1), dxOffice11OwnerBarColor);
    else Fill(canvas, Inflated(button, -1, -1), back);
  }
  // An odd width gives the triangle a middle column for its tip. A button from 100 to 113 has d =
  // 6, raised to 7, and x = (213 - 7) / 2 = 103, which leaves three pixels on each side.
  int d = button.Width() / 2;
  if (d % 2 == 0) ++d;
  int x = (button.Left + button.Right - d) / 2;
  int y = (button.Top + button.Bottom - d / 2) / 2;
  DrawDownTriangle(canvas, x, y, d, text);
  return button;
}

void TdxBarItemControlOffice11PainterMeta::DrawEditCaption(TCanvas* canvas, const TRect& r,
                                                           const std::string& caption,
                                                           const TdxBarItemDrawInfo& info) const {
  // Otherwise the bar or menu behind the caption shows.
  if (info.InMenu() && info.Selected) {
    // One pixel wider at the right, so the caption's frame runs into the left side of the edit box
    // and the two read as one selected row.
    TRect wider{r.Left, r.Top, r.Right + 1, r.Bottom};
    DrawSelectionFrame(canvas, wider);
    Fill(canvas, Inflated(wider, -1, -1), dxOffice11HotColor);
  }
  // Tested after the highlight, so a selected row without a caption is still marked.
  if (caption.empty()) return;
  // Plain, right-aligned five pixels before the box.
  canvas->Brush()->SetStyle(bsClear);
  // Even on a selected row the text keeps its normal colour, as in DrawMenuButton.
  canvas->Font()->SetColor(info.Enabled ? dxOffice11TextColor : dxOffice11DisabledTextColors[0]);
  TRect text{r.Left, r.Top, r.Right - 5, r.Bottom};
  canvas->DrawText(caption, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlOffice11PainterMeta::DrawEditFrame(TCanvas* canvas, TRect& r,
                                                         const TdxBarItemDrawInfo& info) const {
  // `r` is handed back one pixel smaller on each side, also when no frame was drawn, so the text
  // inside does not shift between states. Selected is tested first and wins over disabled.
  if (info.Selected) DrawSelectionFrame(canvas, r);
  else if (!info.Enabled) Frame(canvas, r, dxOffice11DisabledTextColors[0]);
  else if (info.InMenu()) Frame(canvas, r, dxOffice11OwnerBarColor);
  // Idle on a bar the ring shows the bar.
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlOffice11PainterMeta::DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected,
                                                                bool pressed) const {
  // `pressed` counts just together with `selected`: a button held down while the mouse is
  // elsewhere looks idle.
  if (selected) {
    DrawSelectionFrame(canvas, r);
    Fill(canvas, Inflated(r, -1, -1), pressed ? dxOffice11PressedColor : dxOffice11HotColor);
    return;
  }
  Frame(canvas, r, GetBarColor());
  Fill(canvas, Inflated(r, -1, -1), dxOffice11OwnerBarColor);
}

int TdxBarItemControlOffice11PainterMeta::PrepareQuickCheckBox(TCanvas* canvas, const TRect& row, bool selected,
                                                               TRect& check) const {
  TRect square{row.Left, row.Top, row.Left + row.Height(), row.Bottom};
  // An unselected row clears the ring round its check; a selected one leaves it to the row's
  // highlight, which this frame would cut through.
  if (!selected) Frame(canvas, square, GetBackgroundColor());
  // For a row {0, 0, 200, 22} the square is 22 wide, the check {1, 1, 21, 21} and the returned x
  // 22, where the rest of the row begins.
  check = Inflated(square, -1, -1);
  check.Right = check.Left + check.Height();
  return check.Right + 1;
}

void TdxBarItemControlOffice11PainterMeta::DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                          bool pressed, bool enabled) const {
  // Themes are asked for on each call, so the next repaint follows when they are switched on or
  // off. The fallback runs on the flat painter object itself and so uses that painter's own
  // colours.
  if (dxThemesAvailable()) XPPainter()->DrawPushButton(canvas, r, caption, pressed, enabled);
  else FlatPainter()->DrawPushButton(canvas, r, caption, pressed, enabled);
}

void TdxBarItemControlOffice11PainterMeta::DrawStatusSizeGrip(TCanvas* canvas, const TRect& r) const {
  // Unlike DrawPushButton, the fallback here and in the next methods runs the flat code on this
  // object, so colour methods overridden in this class still apply.
  if (dxThemesAvailable()) XPPainter()->DrawStatusSizeGrip(canvas, r);
  else TdxBarItemControlFlatPainterMeta::DrawStatusSizeGrip(canvas, r);
}

void TdxBarItemControlOffice11PainterMeta::DrawStatusTopBorder(TCanvas* canvas, const TRect& r) const {
  if (dxThemesAvailable()) XPPainter()->DrawStatusTopBorder(canvas, r);
  else TdxBarItemControlFlatPainterMeta::DrawStatusTopBorder(canvas, r);
}

void TdxBarItemControlOffice11PainterMeta::DrawToolbarBackground(TCanvas* canvas, const TRect& r,
                                                                 TBitmap* cache) const {
  if (dxThemesAvailable()) XPPainter()->DrawToolbarBackground(canvas, r, cache);
  else TdxBarItemControlFlatPainterMeta::DrawToolbarBackground(canvas, r, cache);
}

TSize TdxBarItemControlOffice11PainterMeta::GetSizeGripSize() const {
  // Decides by the same test as DrawStatusSizeGrip, so the space reserved fits the grip that is
  // drawn.
  return dxThemesAvailable() ? XPPainter()->GetSizeGripSize() : TdxBarItemControlFlatPainterMeta::GetSizeGripSize();
}

// --- Menus ---------------------------------------------------------------------------------------

void TdxBarItemControlOffice11PainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& window,
                                                        const TdxBarMenuInfo& menu) const {
  Frame(canvas, window, dxOffice11MenuBorderColor);
  if (!menu.Detachable) return;
  // The strip is drawn after the window frame and takes its rectangle from the shared helper,
  // which keeps it in the same place as in the other looks.
  TRect strip = GetMenuDragStripRect(window, menu.CaptionHeight);
  FillNonClientBorder(canvas, strip);
  DrawMenuCaption(canvas, strip, menu.CaptionHot);
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  TRect ring{0, 0, menu.Client.cx, menu.Client.cy};
  // With a picture or a side band the glyph band does not start at the client's left edge, so the
  // ring has one colour all round.
  if (menu.HasBackground || menu.BarSize > 0) {
    Frame(canvas, ring, dxOffice11MenuColor);
    return;
  }
  if (ring.Width() < 2 || ring.Height() < 2) return;
  // Top, right and bottom are filled to the corners and the left side stops one pixel short of
  // both ends. In a client 200 pixels high the band colour covers rows 1 to 198.
  Fill(canvas, TRect{ring.Left, ring.Top, ring.Right, ring.Top + 1}, dxOffice11MenuColor);
  Fill(canvas, TRect{ring.Right - 1, ring.Top, ring.Right, ring.Bottom}, dxOffice11MenuColor);
  Fill(canvas, TRect{ring.Left, ring.Bottom - 1, ring.Right, ring.Bottom}, dxOffice11MenuColor);
  // The left side, short of its end pixels, starts the glyph band.
  Fill(canvas, TRect{ring.Left, ring.Top + 1, ring.Left + 1, ring.Bottom - 1}, dxOffice11MenuIndentColor1);
}

void TdxBarItemControlOffice11PainterMeta::FillNonClientBorder(TCanvas* canvas, const TRect& r) const {
  Fill(canvas, r, dxOffice11MenuColor);
}

void TdxBarItemControlOffice11PainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  // Two rings, so the content of the drop-down has to start two pixels in from `r`.
  Frame(canvas, r, dxOffice11MenuBorderColor);
  Frame(canvas, Inflated(r, -1, -1), dxOffice11MenuColor);
}

void TdxBarItemControlOffice11PainterMeta::FillMenuBackground(TCanvas* canvas, const TRect& r, const TRect& band,
                                                              bool rarelyUsed, int quickTextSize) const {
  // `r` is the part to paint and `band` the extent of the gradient. `band` has to reach over the
  // full height of `r`, because nothing else here paints its columns.
  Clipped(canvas, r, [&] {
    TColor first = rarelyUsed ? dxOffice11MenuIndentDarkColor1 : dxOffice11MenuIndentColor1;
    TColor last = rarelyUsed ? dxOffice11MenuIndentDarkColor2 : dxOffice11MenuIndentColor2;
    dxOffice11FillTubeGradientRect(DC(canvas), band, first, true, last);
    int rest = band.Right;
    if (quickTextSize > 0) {
      // The check rows draw their glyphs after the check column: the band
      // goes on under them in its second colour.
      rest = band.Right + AdjustMenuGlyphColumn(quickTextSize);
      Fill(canvas, TRect{band.Right, band.Top, rest, band.Bottom}, last);
    }
    // std::max and std::min keep the two side fills from turning inside out when the band reaches
    // past `r`. With `r` from 0 to 20 and a band from 1 to 25 the right fill is empty and the left
    // one is the single column 0.
    Fill(canvas, TRect{rest, r.Top, std::max(rest, r.Right), r.Bottom}, dxOffice11MenuColor);
    Fill(canvas, TRect{r.Left, r.Top, std::min(band.Left, r.Right), r.Bottom}, dxOffice11MenuColor);
  });
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  // The glyph column is not touched, so the band painted by FillMenuBackground runs on through the
  // separator.
  int lineLeft = r.Left + glyphColumn;
  Fill(canvas, TRect{lineLeft, r.Top, r.Right, r.Bottom}, dxOffice11MenuColor);
  // The line sits in the middle row: a separator 3 pixels high has it at Top + 1, with one row of
  // menu colour above and below.
  int y = r.Top + r.Height() / 2;
  Fill(canvas, TRect{lineLeft + GetMenuSeparatorIndent() - 1, y, r.Right, y + 1}, dxOffice11SeparatorColor1);
}

int TdxBarItemControlOffice11PainterMeta::GetMenuMarkButtonHeight(int zeroHeight) const {
  // The bitmap exists while a manager uses this look; without it, a row
  // as high as "0" and a pixel.
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  // The two extra pixels are the border DrawMenuExpandGlyph takes off again: a bitmap 16 high
  // gives a button of 18 and a box of 16, which it fills exactly.
  return glyph && !glyph->Empty() ? glyph->Height() + 2 : zeroHeight + 1;
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuExpandGlyph(TCanvas* canvas, const TRect& r) const {
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  // Without the bitmap no chevron is drawn, but the button keeps the fallback height from
  // GetMenuMarkButtonHeight.
  if (!glyph || glyph->Empty()) return;
  TRect box = Inflated(r, -1, -1);
  // A bitmap larger than the box gets a start outside it and is cut off evenly by the clip, so the
  // button's frame is not overwritten.
  int x = box.Left + (box.Width() - glyph->Width()) / 2;
  int y = box.Top + (box.Height() - glyph->Height()) / 2;
  // The glyph lies on a uniform background: its top-left pixel.
  TColor background = glyph->Canvas()->Pixels(0, 0);
  Clipped(canvas, box, [&] {
    for (int gy = 0; gy < glyph->Height(); ++gy)
      for (int gx = 0; gx < glyph->Width(); ++gx) {
        TColor pixel = glyph->Canvas()->Pixels(gx, gy);
        // Pixels equal to the background are skipped, which lets the button's normal or hot fill
        // show through. The same colour used inside the glyph would be skipped as well.
        if (pixel != background) canvas->SetPixels(x + gx, y + gy, pixel);
      }
  });
}

void TdxBarItemControlOffice11PainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& strip, bool hot) const {
  Fill(canvas, strip, dxOffice11MenuColor);
  TRect r{strip.Left + 1, strip.Top + 2, strip.Right - 1, strip.Bottom - 1};
  // The strip has already been cleared at this point, so one too small for a frame and a fill is
  // left as plain menu colour.
  if (r.Width() <= 2 || r.Height() <= 2) return;
  if (hot) {
    DrawSelectionFrame(canvas, r);
    Fill(canvas, Inflated(r, -1, -1), dxOffice11HotColor);
  } else {
    Fill(canvas, r, dxOffice11OwnerBarColor2);
  }
  // A row of grip dots over the middle half.
  int cut = r.Width() / 4, off = hot ? 1 : 2;
  // A hot caption has a frame but loses one pixel less, so the dots get two more rows to fit in
  // than when idle.
  TRect dots{r.Left + cut, r.Top + off, r.Right - cut, r.Bottom - off};
  int top = (dots.Top + dots.Bottom - 4) / 2;
  // Four rows round the middle, cut to the space there is. A strip from 0 to 10 gives `r` rows 2
  // to 9: idle, the dots may use 4 to 7 and get three rows; hot, 3 to 8 and get all four.
  dots = TRect{dots.Left, std::max(dots.Top, top), dots.Right, std::min(dots.Bottom, top + 4)};
  if (dots.Width() >= 4 && dots.Height() > 0) DrawGripDots(canvas, dots, false);
}

TdxBarGlyphLooks TdxBarItemControlOffice11PainterMeta::GetGlyphLooks() const {
  return {true, false, false, dxOffice11ToolbarsColor1};
}

}  // namespace tarnel::bars
