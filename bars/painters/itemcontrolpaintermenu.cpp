// What the item-control painters draw for the parts only personalized and
// detachable menus have: rows of rarely used items, the expand button at
// the bottom with its double chevron, and the drag strip at the top.
#include "bars/painters/itemcontrolpainter.h"

#include <algorithm>
#include <climits>

#include "bars/painters/itemcontrolpainter_internal.h"
#include "platform/graphics/canvas.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;

TColor TdxBarItemControlPainterMeta::RarelyUsedColor() {
  TColor face = ColorToRGB(clBtnFace);
  auto lighter = [](int channel) { return std::min(channel + 20, 255); };
  return static_cast<TColor>(RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face))));
}

TColor TdxBarItemControlPainterMeta::GetMenuRowColor(const TdxBarItemDrawInfo& info) const {
  return info.RarelyUsed && !KeepsRarelyUsedBackground() ? RarelyUsedColor() : GetMenuItemColor();
}

namespace {
// 2g + 4 when the chevron size g of `height` is odd, so that both halves
// of the double chevron get the same size.
int EvenGlyphHeight(const TdxBarItemControlPainterMeta* painter, int height) {
  int g = painter->GetExpandGlyphSize(height);
  return g % 2 != 0 ? 2 * g + 4 : height;
}
} // namespace

int TdxBarItemControlPainterMeta::GetMenuMarkButtonHeight(int zeroHeight) const {
  return EvenGlyphHeight(this, zeroHeight + 1);
}

int TdxBarItemControlFlatPainterMeta::GetMenuMarkButtonHeight(int zeroHeight) const {
  return EvenGlyphHeight(this, zeroHeight - 1);
}

int TdxBarItemControlPainterMeta::GetMenuDragStripHeight(int qqHeight) const {
  int half = qqHeight / 2;
  if (half % 2 == 0) ++half;
  return GetMenuCaptionHeight(half);
}

void TdxBarItemControlPainterMeta::DrawMenuMarkButton(TCanvas* canvas, const TRect& r, bool hot) const {
  if (hot) {
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawEdge(canvas->Handle(), &rc, BDR_RAISEDINNER, BF_RECT);
    Fill(canvas, Inflated(r, -1, -1), RarelyUsedColor());
  } else {
    Fill(canvas, r, GetMenuColor());
  }
  DrawMenuExpandGlyph(canvas, r);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuMarkButton(TCanvas* canvas, const TRect& r, bool hot) const {
  if (hot) {
    DrawSelectionFrame(canvas, r);
    Fill(canvas, Inflated(r, -1, -1), GetSelectedColor());
  } else {
    Fill(canvas, r, GetMenuColor());
  }
  DrawMenuExpandGlyph(canvas, r);
}

void TdxBarItemControlPainterMeta::DrawMenuExpandGlyph(TCanvas* canvas, const TRect& r) const {
  // n V-shaped lines, each from (x, y) down to the middle and up again;
  // the second half is moved down by n / 2: two stacked chevrons.
  int n = GetExpandGlyphSize(r.Height());
  if (n <= 0) return;
  int x = (r.Left + r.Right - n - 1) / 2;
  int top = r.Top + (r.Height() - 2 * n) / 2;
  for (int i = 0; i < n; ++i) {
    int y = top + i + (i >= n / 2 ? n / 2 : 0);
    Line(canvas, x, y, x + n / 2, y + n / 2, clBtnText);
    canvas->LineTo(x + n + 1, y - 1);
  }
}

void TdxBarItemControlPainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const {
  // A raised inner edge on the left, top and right, button face around the
  // caption.
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawEdge(canvas->Handle(), &rc, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  Fill(canvas, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom}, clBtnFace);
  TRect caption = r;
  DeflateMenuCaption(caption);
  Fill(canvas, caption, hot ? clActiveCaption : clInactiveCaption);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const {
  TRect strip = r;
  DeflateMenuCaption(strip);
  Fill(canvas, r, GetMenuColor());
  if (hot) {
    DrawSelectionFrame(canvas, strip);
    Fill(canvas, Inflated(strip, -1, -1), HotColor());
  } else {
    Fill(canvas, strip, LightFaceColor());
  }
  // The grip: every other row striped.
  int left = (strip.Left + strip.Right - 33) / 2;
  for (int y = strip.Top + 1; y < strip.Bottom - 1; y += 2)
    Fill(canvas, TRect{left, y, left + 33, y + 1}, hot ? clBtnText : clBtnShadow);
}

void TdxBarItemControlStandardPainterMeta::DrawRarelyUsedEdges(TCanvas* canvas,
                                                              const TdxBarMenuRowEdges& e) const {
  const TRect& row = e.Row;
  const TRect& area = e.Area;
  if (e.RunStart) {
    // In the pixel row the run's spacing left above it (and above its
    // separator), from the side strip through the right gutter.
    int y = row.Top - e.SeparatorAbove - 1;
    Fill(canvas, TRect{area.Left, y, area.Right, y + 1}, e.RarelyUsed ? clBtnShadow : clBtnHighlight);
  }
  if (!e.RarelyUsed) return;
  TColor rare = RarelyUsedColor();
  // The gutters go with the row, and with a separator between two rarely
  // used rows; a first row takes the top gutter too.
  int top = row.Top - (e.RunStart ? 0 : e.SeparatorAbove);
  if (e.First) top = area.Top;
  Fill(canvas, TRect{area.Left, top, row.Left, row.Bottom}, rare);
  Fill(canvas, TRect{row.Right, top, area.Right, row.Bottom}, rare);
  if (e.First && top < row.Top) {
    // The top gutter over a rarely used first row, ending in a highlight
    // pixel that closes the raised edge's corner.
    Fill(canvas, TRect{row.Left, top, row.Right, row.Top}, rare);
    Fill(canvas, TRect{area.Right - 1, top, area.Right, top + 1}, clBtnHighlight);
  }
  if (e.Last && row.Bottom < area.Bottom) {
    Fill(canvas, TRect{area.Left, row.Bottom, area.Right, area.Bottom}, rare);
    // Beside a side band its bottom-left pixel is highlight.
    if (e.SideBand) Fill(canvas, TRect{area.Left, area.Bottom - 1, area.Left + 1, area.Bottom}, clBtnHighlight);
  }
}

// --- The menu window ----------------------------------------------------------------------------

namespace {
// The clip region of `dc`, to be put back by RestoreClip.
HRGN SaveClip(HDC dc) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(dc, saved) != 1) {
    DeleteObject(saved);
    return nullptr;
  }
  return saved;
}

void RestoreClip(HDC dc, HRGN saved) {
  SelectClipRgn(dc, saved);
  if (saved) DeleteObject(saved);
}

// The free parts of a menu: its scroll buttons (arrow first, clipped out,
// then the fill), the space below its last row and its expand button. The
// flat looks end the free space one pixel above the client area's bottom,
// draw no run line over the row under the down button and fill the
// expand button's left column first.
void DrawMenuParts(const TdxBarItemControlPainterMeta* painter, TCanvas* canvas, const TdxBarMenuInfo& menu,
                   bool flat) {
  HDC dc = canvas->Handle();
  TRect area = painter->GetMenuItemArea(menu, false);
  TColor back = painter->GetMenuColor();
  if (menu.UpButton.Right > menu.UpButton.Left) {
    HRGN saved = SaveClip(dc);
    painter->DrawMenuScrollArrow(canvas, menu, menu.UpButton, true);
    Fill(canvas, menu.UpButton, back);
    RestoreClip(dc, saved);
  }
  HRGN afterDown = nullptr;
  bool down = menu.DownButton.Right > menu.DownButton.Left;
  if (down) {
    TRect button = menu.DownButton;
    if (menu.DownRowRunStart && !flat) {
      // The covered row still shows where its run starts: a line across
      // its top, one pixel wider at both ends.
      Fill(canvas, TRect{button.Left - 1, button.Top, button.Right + 1, button.Top + 1},
           menu.DownRowRarelyUsed ? clBtnShadow : clBtnHighlight);
      button.Top += 1;
    }
    afterDown = SaveClip(dc);
    painter->DrawMenuScrollArrow(canvas, menu, menu.DownButton, false);
    Fill(canvas, button, back);
  }
  int expand = menu.HasExpandButton ? menu.TextSize : 0;
  int freeEnd = (flat ? menu.Client.cy - 1 : menu.Client.cy - painter->GetMenuBottomMargin()) - expand;
  Fill(canvas, TRect{area.Left, menu.LastBottom, area.Right, freeEnd}, back);
  if (down) RestoreClip(dc, afterDown);
  if (menu.HasExpandButton) {
    int bottom = menu.Client.cy - painter->GetMenuBottomMargin();
    TRect button{area.Left, bottom - menu.ExpandButtonHeight, area.Right, bottom};
    Fill(canvas, TRect{area.Left, bottom - menu.TextSize, area.Right, button.Top}, back);
    if (flat) Fill(canvas, TRect{button.Left, button.Top, button.Left + 1, button.Bottom}, back);
    painter->DrawMenuMarkButton(canvas, button, menu.MarkState == 1);
  }
}
} // namespace

void TdxBarItemControlPainterMeta::CalcMenuMetrics(int zeroHeight, TdxBarMenuMetrics& m) const {
  m.ArrowWidth = m.TextSize / 4 * 3 + 1;
  m.ExpandButtonHeight = GetMenuMarkButtonHeight(zeroHeight);
  m.NominalGlyphSize = GetNominalMenuGlyphSize();
}

void TdxBarItemControlFlatPainterMeta::CalcMenuMetrics(int zeroHeight, TdxBarMenuMetrics& m) const {
  m.TextSize += 1;
  TdxBarItemControlPainterMeta::CalcMenuMetrics(zeroHeight, m);
}

TRect TdxBarItemControlPainterMeta::MenuItemAreaInside(const TdxBarMenuInfo& menu, bool sizing, int border, int top) {
  int bottom = sizing ? INT_MAX : menu.Client.cy - border - (menu.HasExpandButton ? menu.TextSize : 0);
  return TRect{menu.BarSize + border, top, menu.Client.cx - border, bottom};
}

TSize TdxBarItemControlPainterMeta::MenuSizeAround(const TdxBarMenuInfo& menu, int widest, int lastBottom, bool empty,
                                                   bool textRow, int across, int below) {
  int width = empty ? 100 : widest + menu.BarSize + across;
  int height = lastBottom + (textRow || menu.HasExpandButton ? menu.TextSize : 0) + below;
  return {width, height + (menu.Detachable ? menu.CaptionHeight : 0)};
}

TRect TdxBarItemControlPainterMeta::GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const {
  return MenuItemAreaInside(menu, sizing, 2, menu.Detachable ? 0 : 2);
}

TRect TdxBarItemControlFlatPainterMeta::GetMenuItemArea(const TdxBarMenuInfo& menu, bool sizing) const {
  return MenuItemAreaInside(menu, sizing, 1, 1);
}

TSize TdxBarItemControlPainterMeta::CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom,
                                                 bool empty) const {
  return MenuSizeAround(menu, widest, lastBottom, empty, empty, 6, 4);
}

TSize TdxBarItemControlFlatPainterMeta::CalcMenuSize(const TdxBarMenuInfo& menu, int widest, int lastBottom,
                                                     bool empty) const {
  return MenuSizeAround(menu, widest, lastBottom, empty, empty, 4, 3);
}

void TdxBarItemControlPainterMeta::DrawMenu(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  DrawMenuParts(this, canvas, menu, false);
}

void TdxBarItemControlFlatPainterMeta::DrawMenu(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  DrawMenuParts(this, canvas, menu, true);
}

void TdxBarItemControlPainterMeta::DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  // Under a drag strip the top rows are hidden above the client area.
  RECT rc{0, menu.Detachable ? -2 : 0, menu.Client.cx, menu.Client.cy};
  DrawEdge(canvas->Handle(), &rc, BDR_RAISEDINNER, BF_RECT);
  Frame(canvas, TRect{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, GetBarColor());
}

void TdxBarItemControlFlatPainterMeta::DrawMenuBorder(TCanvas* canvas, const TdxBarMenuInfo& menu) const {
  TRect r{0, 0, menu.Client.cx, menu.Client.cy};
  Frame(canvas, r, GetMenuColor());
  Fill(canvas, TRect{0, 1, 1, r.Bottom - 1}, GetBarColor());
}

void TdxBarItemControlPainterMeta::DrawMenuScrollArrow(TCanvas* canvas, const TdxBarMenuInfo& menu,
                                                       const TRect& button, bool up) const {
  // Centred across the rows right of the side band, (t - (t / 3 - 1)) / 2
  // in from the button's outer edge.
  int t = menu.TextSize;
  int s = std::max(t / 3 - 2, 1);
  int d = (t - (t / 3 - 1)) / 2;
  int x = menu.BarSize + (menu.Client.cx - menu.BarSize) / 2;
  int y = up ? button.Top + d : button.Bottom - 1 - d;
  int tip = up ? y - s : y + s;
  HDC dc = canvas->Handle();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBtnText);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnText);
  canvas->Polygon({TPoint{x - s, y}, TPoint{x + s, y}, TPoint{x, tip}});
  // One pixel larger, out of the clip region: the fill that follows keeps
  // the arrow.
  int grow = up ? 1 : -1;
  POINT larger[3] = {{x - s - 1, y + grow}, {x + s + 2, y + grow}, {x, tip - grow}};
  LPtoDP(dc, larger, 3);  // clip regions are in device coordinates
  if (HRGN region = CreatePolygonRgn(larger, 3, ALTERNATE)) {
    ExtSelectClipRgn(dc, region, RGN_DIFF);
    DeleteObject(region);
  }
}

void TdxBarItemControlPainterMeta::FillNonClientBorder(TCanvas* canvas, const TRect& r) const {
  Fill(canvas, r, GetBarColor());
}

void TdxBarItemControlPainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& window, const TdxBarMenuInfo& menu) const {
  // Button face on the left (short of its bottom pixel) and along the top
  // (short of its ends); a raised outer edge on the right and bottom.
  Fill(canvas, TRect{window.Left, window.Top, window.Left + 1, window.Bottom - 1}, clBtnFace);
  Fill(canvas, TRect{window.Left + 1, window.Top, window.Right - 1, window.Top + 1}, clBtnFace);
  RECT rc{window.Left, window.Top, window.Right, window.Bottom};
  DrawEdge(canvas->Handle(), &rc, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (menu.Detachable) DrawMenuCaption(canvas, GetMenuDragStripRect(window, menu.CaptionHeight), menu.CaptionHot);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuFrame(TCanvas* canvas, const TRect& window,
                                                    const TdxBarMenuInfo& menu) const {
  Frame(canvas, window, DarkShadowColor());
  if (!menu.Detachable) return;
  TRect strip = GetMenuDragStripRect(window, menu.CaptionHeight);
  FillNonClientBorder(canvas, strip);
  DrawMenuCaption(canvas, strip, menu.CaptionHot);
}

void TdxBarItemControlPainterMeta::DrawMenuWindow(TCanvas* canvas, const TRect& r) const {
  TdxBarMenuInfo menu;
  menu.Client = TSize{r.Width() - 2, r.Height() - 2};
  DrawMenuFrame(canvas, r, menu);
  HDC dc = canvas->Handle();
  POINT old{};
  OffsetViewportOrgEx(dc, r.Left + 1, r.Top + 1, &old);
  DrawMenuBorder(canvas, menu);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace tarnel::bars
