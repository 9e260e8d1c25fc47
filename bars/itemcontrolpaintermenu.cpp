// What the item-control painters draw for the parts only personalized and
// detachable menus have: rows of rarely used items, the expand button at
// the bottom with its double chevron, and the drag strip at the top.
#include "bars/itemcontrolpainter.h"

#include <algorithm>

#include "bars/itemcontrolpainter_internal.h"
#include "platform/graphics/canvas.h"

using namespace dxbar_painter;

TColor TdxBarItemControlPainterMeta::RarelyUsedColor() {
  TColor face = ColorToRGB(clBtnFace);
  auto lighter = [](int channel) { return std::min(channel + 20, 255); };
  return static_cast<TColor>(RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face))));
}

TColor TdxBarItemControlPainterMeta::GetMenuRowColor(const TdxBarItemDrawInfo& info) const {
  return info.RarelyUsed && !KeepsRarelyUsedBackground() ? RarelyUsedColor() : GetMenuColor();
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
  Fill(canvas, r, clBtnFace);
  Fill(canvas, Inflated(r, -3, -3), hot ? clActiveCaption : clInactiveCaption);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuCaption(TCanvas* canvas, const TRect& r, bool hot) const {
  TRect strip = Inflated(r, -2, -2);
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
  if (e.First && top < row.Top) Fill(canvas, TRect{row.Left, top, row.Right, row.Top}, rare);
  if (e.Last) Fill(canvas, TRect{area.Left, row.Bottom, area.Right, area.Bottom}, rare);
}
