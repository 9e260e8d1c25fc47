// The spin button pair: its width and one half drawn with its arrow.

#include "inplace/numeric/spinedit.h"

#include "inplace/core/editviewdata.h"
#include "inplace/inplace_internal.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::Edge;
using inplace_detail::Edge3DButton;
using inplace_detail::FillWith;
using inplace_detail::FrameWith;
using inplace_detail::ToRECT;

// Sizes a spin button and paints one of its halves with plain GDI calls. Painting first settles
// the style and how much background may be filled, then draws the border and face for that style,
// and last places the arrow in what remains of the rectangle. The rectangle is a local copy that
// the steps shrink or shift, so their order decides where the arrow lands.
int dxSpinButtonWidth(int cxVScroll, TdxEditButtonViewStyle style) {
  // The width is made odd, at least 13, and then loses a pixel in the flat and simple styles: 16
  // gives 15, or 14 when flat.
  int width = cxVScroll % 2 == 0 ? cxVScroll - 1 : cxVScroll;
  if (width < 13) width = 13;
  if (style == btsFlat || style == btsSimple) --width;
  return width;
}

namespace {
void Arrow(HDC dc, const POINT (&corners)[3], int color) {
  HBRUSH brush = GetSysColorBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, corners, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // The pen is created here and must be deselected before it is deleted; the system colour brush
  // belongs to the system and is not deleted.
  DeleteObject(pen);
}
} // namespace

void dxDrawSpinButton(HDC dc, TRect r, bool up, bool hot, bool pressed, TdxEditViewData* viewData) {
  TdxEditButtonViewStyle style = viewData->ButtonStyle;
  if (style == btsSimple && (hot || pressed)) style = btsFlat;
  const bool transparent = viewData->ButtonsTransparent;
  // Own fills only when nothing behind the button shows through.
  const bool fills = !viewData->Transparent && !transparent;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  HBRUSH background = transparent ? viewData->Brush : face;
  if (transparent) FillWith(dc, r, viewData->Brush);
  // Without BF_MIDDLE the edge calls leave the interior alone, keeping the background just
  // painted.
  const UINT middle = transparent ? 0 : BF_MIDDLE;
  int mark = COLOR_BTNTEXT;
  HGDIOBJ oldBrush = SelectObject(dc, background);
  switch (style) {
  case btsFlat:
    if (fills) {
      FillWith(dc, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), face);
      ++r.Left;
    }
    Edge(dc, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | middle);
    break;
  case btsSimple:
    if (transparent) {
      r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    } else {
      FrameWith(dc, r, viewData->Brush);
      FillWith(dc, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), viewData->Brush);
      ++r.Left;
      if (fills) FillWith(dc, r, face);
    }
    break;
  case btsHotFlat:
    FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    if (hot || pressed) mark = !transparent ? COLOR_WINDOW : (pressed ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    if (fills) {
      HBRUSH fill = face;
      if (viewData->Enabled && pressed) fill = GetSysColorBrush(COLOR_BTNTEXT);
      else if (viewData->Enabled && hot) fill = GetSysColorBrush(COLOR_BTNSHADOW);
      FillWith(dc, r, fill);
    }
    break;
  default:
    Edge3DButton(dc, r, pressed, middle);
    break;
  }
  SelectObject(dc, oldBrush);
  // A pressed face moves its arrow one pixel right and down; the hot-flat style shows the press by
  // colour instead.
  if (pressed && style != btsHotFlat) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);

  int f = (r.Width() - 2) / 2;
  // An odd width gives the arrow a single middle column for its tip: a rectangle 17 wide gives f =
  // 7, with corners at x, x + 3 and x + 6.
  if (f % 2 == 0) ++f;
  const int x = (r.Left + r.Right - f) / 2;
  const int y = (r.Top + r.Bottom - f / 2) / 2 - 1;
  auto draw = [&](int dx, int color) {
    if (up) {
      const POINT corners[3] = {{x + dx, y + f / 2 + dx}, {x + f / 2 + dx, y + dx}, {x + f - 1 + dx, y + f / 2 + dx}};
      Arrow(dc, corners, color);
    } else {
      const POINT corners[3] = {{x + dx, y + 1 + dx}, {x + f - 1 + dx, y + 1 + dx}, {x + f / 2 + dx, y + f / 2 + 1 + dx}};
      Arrow(dc, corners, color);
    }
  };
  if (!viewData->Enabled) {
    // The highlight copy, one pixel right and down, goes first so that the shadow-coloured arrow
    // covers it and leaves an engraved rim.
    draw(1, COLOR_BTNHIGHLIGHT);
    draw(0, COLOR_BTNSHADOW);
  } else {
    draw(0, mark);
  }
}

}  // namespace tarnel::inplace
