// Drop-down editor buttons: placement and painting.
#include "inplace/editors/editbutton.h"

#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/inplace_internal.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Places the buttons of a drop-down editor inside its border and paints them one at a time. The
// placement cuts a strip off the remaining area for each button, and its rectangles are what the
// painting expects. Painting draws the frame and face for the style, which can shrink the
// rectangle, and then centres a glyph or a mark in what is left. Nothing is kept between calls:
// all state comes in as parameters.
IMPLEMENT_ENUM_INFO(TdxEditButtonKind, "bkEllipsis", "bkDown", "bkGlyph")

namespace {
using inplace_detail::Edge;
using inplace_detail::Edge3DButton;
using inplace_detail::FillWith;
using inplace_detail::FrameWith;
using inplace_detail::FromRECT;
using inplace_detail::ToRECT;

// Three dots or the down triangle in one colour.
void DrawMark(HDC dc, const TRect& r, TdxEditButtonKind kind, int dotSize, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (kind == bkEllipsis) {
    const int d = dotSize;
    const int x = (r.Left + r.Right - d) / 2;
    const int y = (r.Top + r.Bottom - d / 2) / 2 - ((r.Bottom - r.Top) & 1);
    // In a rectangle 17 wide with d = 2, x is 7 and the dots start at 3, 7 and 11, leaving gaps as
    // wide as a dot.
    for (int dx : {-2 * d, 0, 2 * d}) FillWith(dc, TRect{x + dx, y, x + dx + d, y + d}, brush);
  } else {
    int f = (r.Right - r.Left) / 2;
    // An odd width gives the triangle a single middle pixel for its tip: 17 wide makes f 8, then
    // 9, with corners at 4 and 12 and the tip at 8.
    if (f % 2 == 0) ++f;
    const int x = (r.Left + r.Right - f) / 2;
    const int y = (r.Top + r.Bottom - f / 2) / 2 - ((r.Bottom - r.Top) & 1);
    POINT corners[] = {{x, y}, {x + f - 1, y}, {x + f / 2, y + f / 2}};
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, corners, 3);
    // The old objects go back first, since a pen or brush must not be deleted while selected into
    // a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  DeleteObject(brush);
}
} // namespace

void dxCalcEditButtonRects(const TdxEditDrawInfo& drawInfo, const TdxEditButtonInfos& buttons, int count,
                           std::array<TRect, dxMaxEditButtons>& rects) {
  TRect rest = drawInfo.BorderRect;
  const int w = drawInfo.BorderWidth;
  if (drawInfo.EdgeLeft) rest.Left += w;
  if (drawInfo.EdgeTop) rest.Top += w;
  if (drawInfo.EdgeRight) rest.Right -= w;
  if (drawInfo.EdgeBottom) rest.Bottom -= w;
  // Runs from the last button to the first, so the highest index lies outermost: two right-aligned
  // buttons of 17 in an area ending at 100 put button 1 at 83 to 100 and button 0 at 66 to 83.
  for (int i = count - 1; i >= 0; --i) {
    const TdxEditButtonInfo& b = buttons[static_cast<size_t>(i)];
    if (b.LeftAlignment) {
      rects[static_cast<size_t>(i)] = TRect{rest.Left, rest.Top, rest.Left + b.Width, rest.Bottom};
      rest.Left += b.Width;
    } else {
      rects[static_cast<size_t>(i)] = TRect{rest.Right - b.Width, rest.Top, rest.Right, rest.Bottom};
      rest.Right -= b.Width;
    }
  }
}

void dxDrawEditButton(HDC dc, TRect r, bool pressed, bool transparent, bool hot, const TdxEditButtonInfo& button,
                      TdxEditButtonViewStyle style, HBRUSH brush, bool enabled) {
  // Changed up front, so the tests of `style` further down treat the button as flat too.
  if (style == btsSimple && (hot || pressed)) style = btsFlat;
  const bool glyphKind = button.Kind == bkGlyph;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  HBRUSH background = transparent ? brush : face;
  if (transparent && !glyphKind) FillWith(dc, r, brush);
  // A glyph button gets no face here, because dxFillBitmapMaskAt receives the background brush
  // along with the glyph.
  const UINT middle = (!transparent && !glyphKind) ? BF_MIDDLE : 0;
  // Kept because the frame drawing below can shrink r, while the dot size depends on the full
  // width.
  const int widthBefore = r.Width();
  int markColor = COLOR_BTNTEXT;
  switch (style) {
  case bts3D:
    Edge3DButton(dc, r, pressed, middle);
    break;
  case btsFlat:
    if (!transparent) {
      FillWith(dc, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, face);
      ++r.Left;
    }
    Edge(dc, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | middle);
    break;
  case btsSimple:
    if (transparent) {
      InflateRect(r, -1, -1);
    } else {
      FrameWith(dc, r, brush);
      FillWith(dc, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, brush);
      ++r.Left;
      if (!glyphKind) FillWith(dc, r, face);
    }
    break;
  case btsHotFlat:
    FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    // The mark has to stand out from the darker fill chosen below for a hot or pressed button.
    if ((hot || pressed) && !transparent) markColor = COLOR_WINDOW;
    else if (transparent && hot && !pressed) markColor = COLOR_BTNSHADOW;
    if (!transparent && !glyphKind) {
      HBRUSH fill = face;
      if (enabled && pressed) fill = GetSysColorBrush(COLOR_BTNTEXT);
      else if (enabled && hot) fill = GetSysColorBrush(COLOR_BTNSHADOW);
      FillWith(dc, r, fill);
    }
    break;
  default: Edge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST | middle); break;
  }
  const bool flatLike = style == btsFlat || style == btsSimple;
  int glyphShift = 0;
  // A glyph moves inside a rectangle that stays put, while a mark moves along with its whole
  // rectangle.
  if (pressed && style != btsHotFlat) {
    if (glyphKind) glyphShift = style == bts3D ? 2 : 1;
    else OffsetRect(r, 1, 1);
  }
  if (glyphKind) {
    if (!button.Glyph || button.Glyph->Empty()) return;
    const int gw = button.Glyph->Width(), gh = button.Glyph->Height();
    const int leftover = r.Width() - gw;
    int x = r.Left + leftover / 2 + glyphShift;
    // Halving an odd leftover drops a pixel, which is added back while pressed: a leftover of 5
    // gives an offset of 2 + 1 + 1 = 4.
    if (pressed && flatLike && (leftover & 1)) ++x;
    const int y = r.Top + (r.Height() - gh) / 2 + glyphShift;
    dxFillBitmapMaskAt(dc, background, r, button.Glyph, TRect{x, y, x + gw, y + gh});
    return;
  }
  // Flat styles count one pixel more: a width of 15 gives dots of 2 there, but of 1 in bts3D.
  const int dotSize = widthBefore + (flatLike ? 1 : 0) >= 16 ? 2 : 1;
  if (!enabled) {
    // A disabled mark looks engraved: the highlight copy, one pixel down and right, is drawn first
    // so the shadow copy covers it where they overlap.
    TRect raised = r;
    OffsetRect(raised, 1, 1);
    DrawMark(dc, raised, button.Kind, dotSize, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawMark(dc, r, button.Kind, dotSize, GetSysColor(COLOR_BTNSHADOW));
  } else {
    DrawMark(dc, r, button.Kind, dotSize, GetSysColor(markColor));
  }
}

}  // namespace tarnel::inplace
