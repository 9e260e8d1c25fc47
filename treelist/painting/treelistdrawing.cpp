// The tree list's drawing routines.
#include "treelist/painting/treelistdrawing.h"

#include <algorithm>

#include "inplace/drawing/bitmapdrawing.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Draws header cells, buttons, sort arrows, indicator cells, cell and preview texts, focus marks
// and drag arrows with GDI calls. A header cell goes from dxDrawHeaderCell through Buffered to
// dxPaintHeaderCell, where one rectangle shrinks step by step: the edges, the drop-down button,
// the sort arrow and the glyph take their share and the text gets the rest. The routines keep no
// state between calls; the scratch bitmap, brushes and fonts passed in stay the caller's, while
// pens and brushes created here are deleted here. Text arrives as UTF-8 and is widened just before
// it is measured or drawn.
RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

void Fill(HDC dc, const TRect& r, HBRUSH brush) {
  RECT rc = ToRECT(r);
  FillRect(dc, &rc, brush);
}

void FillSys(HDC dc, int l, int t, int r, int b, int sysColor) {
  RECT rc{l, t, r, b};
  // A system colour brush belongs to the system and must not be deleted.
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

void Edge(HDC dc, TRect& r, unsigned edge, unsigned flags) {
  RECT rc = ToRECT(r);
  DrawEdge(dc, &rc, edge, flags);
  // With BF_ADJUST the caller's rectangle shrinks to what lies inside the edge, so successive
  // calls nest; without it the rectangle stays as it was.
  if (flags & BF_ADJUST) r = TRect{rc.left, rc.top, rc.right, rc.bottom};
}

unsigned AlignmentFlag(TAlignment a) {
  switch (a) {
  case taRightJustify:
    return DT_RIGHT;
  case taCenter:
    return DT_CENTER;
  default:
    return DT_LEFT;
  }
}

int DrawTextW8(HDC dc, const std::string& text, TRect& r, unsigned flags) {
  std::wstring w = Utf8ToWide(text);
  RECT rc = ToRECT(r);
  int h = DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &rc, flags);
  // DT_CALCRECT measures without drawing, and only then is the caller's rectangle replaced by the
  // text's size.
  if (flags & DT_CALCRECT) r = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return h;
}

// Draws through a memory bitmap of the rectangle's size, then copies the
// part inside `clip`: the caller's drawing sees (0, 0) as r's top-left.
template <class Draw>
void Buffered(HDC dc, TBitmap* bitmap, const TRect& r, const TRect& clip, Draw draw) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  dxEnsureBitmapSize(bitmap, r.Width(), r.Height());
  HDC mem = bitmap->Canvas()->Handle();
  // Lets the drawing use the same coordinates as on the target: with r.Left at 100, a pixel drawn
  // at x 105 lands in column 5 of the bitmap.
  SetWindowOrgEx(mem, r.Left, r.Top, nullptr);
  draw(mem);
  // BitBlt reads its source through the same origin, so it must be back at zero before the copy.
  SetWindowOrgEx(mem, 0, 0, nullptr);
  TRect c;
  if (!IntersectRect(c, clip, r)) return;
  BitBlt(dc, c.Left, c.Top, c.Width(), c.Height(), mem, c.Left - r.Left, c.Top - r.Top, SRCCOPY);
}
} // namespace

// Vertical centring works only for single-line text, so wrapped headers start at the top.
// DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
unsigned dxHeaderTextFlags(bool multiLine, TAlignment alignment) {
  const unsigned base = multiLine ? DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS
                                  : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS;
  return base | AlignmentFlag(alignment);
}

unsigned dxCellTextFlags(bool multiLine, bool endEllipsis, TAlignment alignment) {
  const unsigned base =
      multiLine ? DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS;
  return base | (endEllipsis ? DT_END_ELLIPSIS : 0) | AlignmentFlag(alignment);
}

// 0 is a cell that stands alone and gets a full frame, 2 the first of several, 1 the last and 3
// one in the middle.
int dxHeaderEdgeKind(bool first, bool last) {
  if (first && last) return 0;
  if (first) return 2;
  if (last) return 1;
  return 3;
}

// Paints the edges and the face and leaves in r the space inside them. For the flat looks
// `pressed` changes nothing here; their callers invert the finished cell instead.
void dxDrawHeaderBack(HDC dc, TRect& r, HBRUSH brush, TdxTreeListLook look, int edgeKind, bool pressed) {
  if (look == TdxTreeListLook::Standard) {
    // Right and bottom go first, then left and top, each call working on what the one before left.
    // A cell of 60 by 20 ends as 1, 1, 58, 18 when raised and as 1, 1, 59, 19 when pressed.
    Edge(dc, r, BDR_RAISEDOUTER, BF_ADJUST | BF_RIGHT | BF_BOTTOM);
    if (!pressed) Edge(dc, r, BDR_RAISEDINNER, BF_ADJUST | BF_RIGHT | BF_BOTTOM);
    Edge(dc, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_ADJUST | BF_LEFT | BF_TOP);
    Fill(dc, r, brush);
    return;
  }
  const bool ultra = look == TdxTreeListLook::UltraFlat;
  if (edgeKind != 0) {
    Fill(dc, r, brush);
    // The edges are drawn on a copy, because the separator below still needs the full rectangle.
    TRect e = r;
    Edge(dc, e, ultra ? BDR_SUNKENOUTER : BDR_RAISEDINNER, (ultra ? BF_FLAT : 0) | BF_TOP | BF_BOTTOM);
    if (!ultra) FillSys(dc, r.Left, r.Top, r.Left + 1, r.Bottom, COLOR_BTNHIGHLIGHT);
    // A cell with a neighbour on its right gets a shortened separator: for y 0 to 20 it runs from
    // 2 to 18, while the last cell's runs from 0 to 19.
    const int top = edgeKind == 2 || edgeKind == 3 ? r.Top + 2 : r.Top;
    const int bottom = edgeKind == 2 || edgeKind == 3 ? r.Bottom - 2 : r.Bottom - 1;
    FillSys(dc, r.Right - 1, top, r.Right, bottom, COLOR_BTNSHADOW);
    InflateRect(r, -2, -1);
    return;
  }
  if (ultra) {
    HBRUSH shadow = CreateSolidBrush(ColorToRGB(clBtnShadow));
    RECT rc = ToRECT(r);
    FrameRect(dc, &rc, shadow);
    DeleteObject(shadow);
    InflateRect(r, -1, -1);
    Fill(dc, r, brush);
  } else {
    Edge(dc, r, BDR_RAISEDINNER, BF_ADJUST | BF_RECT);
    Fill(dc, r, brush);
    // Done after the fill, so the extra pixel on each side already has the face colour.
    InflateRect(r, -1, 0);
  }
}

void dxDrawHeaderButton(HDC dc, TRect r, HBRUSH brush, TdxTreeListLook look, bool pressed) {
  // dxDrawHeaderBack shrinks r, but the inversion has to cover the edges too.
  const TRect whole = r;
  dxDrawHeaderBack(dc, r, brush, look, 0, pressed);
  if (look != TdxTreeListLook::Standard && pressed)
    PatBlt(dc, whole.Left, whole.Top, whole.Width(), whole.Height(), DSTINVERT);
}

// Bit 4 is pressed, bit 2 hot and bit 8 a blue arrow, which shows only when the button is neither
// hot nor pressed. Pressed wins over hot.
void dxDrawDropDownButton(HDC dc, const TRect& r, int state) {
  const bool pressed = state & 4;
  const bool hot = state & 2;
  RECT rc = ToRECT(r);
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&rc, -1, -1);
  FillRect(dc, &rc, GetSysColorBrush(pressed ? COLOR_BTNTEXT : hot ? COLOR_BTNSHADOW : COLOR_BTNFACE));
  COLORREF arrow = hot || pressed ? GetSysColor(COLOR_WINDOW) : (state & 8) ? RGB(0, 0, 0xFF) : GetSysColor(COLOR_BTNTEXT);
  int w = r.Width() / 2;
  // An odd width lets the arrow end in a single pixel. A button 15 wide gives 7, drawn as lines of
  // 7, 5, 3 and 1 pixels.
  if (w % 2 == 0) --w;
  if (w < 1) return;
  const int left = r.Left + (r.Width() - w) / 2;
  const int top = r.Top + (r.Height() - (w + 1) / 2) / 2;
  HBRUSH b = CreateSolidBrush(arrow);
  for (int i = 0; i < (w + 1) / 2; ++i) {
    RECT line{left + i, top + i, left + w - i, top + i + 1};
    FillRect(dc, &line, b);
  }
  DeleteObject(b);
}

// The arrow fills a box 8 wide and 7 high, centred in r.
void dxDrawSortArrow(HDC dc, const TRect& r, bool up) {
  const int left = r.Left + (r.Width() - 8) / 2;
  const int top = r.Top + (r.Height() - 7) / 2;
  const int bottom = top + 6;
  HPEN shadow = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
  HPEN light = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnHighlight));
  HGDIOBJ old = SelectObject(dc, shadow);
  auto line = [&](HPEN pen, int x1, int y1, int x2, int y2) {
    SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out its end point, which is why the level lines run to left + 8 to cover 8
    // pixels.
    LineTo(dc, x2, y2);
  };
  if (up) {
    line(shadow, left + 3, top, left, bottom);
    line(shadow, left + 4, top, left + 1, bottom);
    line(light, left + 4, top, left + 7, bottom);
    line(light, left, bottom, left + 8, bottom);
  } else {
    line(shadow, left, top, left + 8, top);
    line(shadow, left, top, left + 3, bottom);
    line(light, left + 7, top, left + 4, bottom);
    line(light, left + 8, top, left + 4, bottom + 1);
  }
  // A pen still selected in a context cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

// Draws at p.Rect's own coordinates, without clipping. It does not invert a pressed flat cell:
// dxDrawHeaderCell and TdxHeaderCellCache::Draw do that after copying, and a second inversion
// would undo the first.
void dxPaintHeaderCell(HDC mem, const TdxHeaderCellParams& p) {
  TRect r = p.Rect;
  dxDrawHeaderBack(mem, r, p.Brush, p.Look, p.EdgeKind, p.Pressed);
  InflateRect(r, -1, -1);
  // The contents of a pressed standard cell move 2 pixels right and down with the button.
  if (p.Look == TdxTreeListLook::Standard && p.Pressed) {
    r.Left += 2;
    r.Top += 2;
  }
  r.Bottom -= 1;
  // The button comes before the arrow when room is short. With 30 pixels the button takes 15, the
  // remaining 15 are too few for the arrow, and the text gets them.
  if (p.DropDownState != 0 && r.Width() > 14) {
    dxDrawDropDownButton(mem, TRect{r.Right - 15, r.Top, r.Right, r.Bottom + 1}, p.DropDownState);
    r.Right -= 15;
  }
  if (p.Sort != csNone && r.Width() > 15) {
    dxDrawSortArrow(mem, TRect{r.Right - 16, r.Top, r.Right, r.Bottom}, p.Sort == csUp);
    r.Right -= 16;
  }
  if (p.Glyph && !p.Glyph->Empty() && r.Width() > 0) {
    TRect g{r.Left - 1, r.Top - 1, r.Left - 1 + p.Glyph->Width(), r.Top - 1 + p.Glyph->Height()};
    // A glyph wider than the space left is cut at the right; the text then has no room and is
    // skipped.
    g.Right = std::min(g.Right, r.Right);
    dxFillBitmapMask(mem, p.Brush, g, p.Glyph);
    r.Left = g.Right + 1;
  }
  if (r.Width() <= 0 || p.Text.empty()) return;
  HGDIOBJ oldFont = p.Font ? SelectObject(mem, p.Font) : nullptr;
  SetTextColor(mem, ColorToRGB(p.TextColor));
  SetBkMode(mem, TRANSPARENT);
  unsigned flags = dxHeaderTextFlags(p.MultiLine, p.Alignment);
  if (!p.MultiLine) {
    // Measured on a copy, since DT_CALCRECT overwrites the rectangle. Text that fits needs no
    // clipping.
    TRect measure = r;
    DrawTextW8(mem, p.Text, measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    if (measure.Width() <= r.Width()) flags |= DT_NOCLIP;
  }
  DrawTextW8(mem, p.Text, r, flags);
  if (oldFont) SelectObject(mem, oldFont);
}

void dxDrawHeaderCell(HDC dc, TBitmap* bitmap, const TdxHeaderCellParams& p) {
  Buffered(dc, bitmap, p.Rect, p.Clip, [&](HDC mem) { dxPaintHeaderCell(mem, p); });
  if (p.Look != TdxTreeListLook::Standard && p.Pressed) {
    TRect c;
    // Limited to the clip like the copy before it, so pixels outside the clip are not inverted.
    if (IntersectRect(c, p.Clip, p.Rect)) PatBlt(dc, c.Left, c.Top, c.Width(), c.Height(), DSTINVERT);
  }
}

void dxDrawIndicatorCell(HDC dc, TBitmap* bitmap, const TRect& r, const TRect& clip, TdxTreeListLook look, int image,
                         HBRUSH brush, TCustomImageList* images) {
  Buffered(dc, bitmap, r, clip, [&](HDC mem) {
    TRect c = r;
    if (look == TdxTreeListLook::UltraFlat) {
      Edge(mem, c, BDR_SUNKENOUTER, BF_ADJUST | BF_FLAT | BF_RIGHT | BF_BOTTOM);
      Fill(mem, c, brush);
      InflateRect(c, -1, 0);
    } else {
      dxDrawHeaderBack(mem, c, brush, look, 0, false);
    }
    // `image` counts from 1, with 0 for none, while the image list counts from 0.
    if (image > 0) dxDrawCenteredImage(mem, c, images, image - 1);
  });
}

// Takes one of two ways. Single-line text without an ellipsis, in a colour the device shows
// exactly, goes out with its background in one ExtTextOutW call; the rest is filled and drawn with
// DrawTextW, through the bitmap if asked. TextOnly always takes the first way and leaves the cell
// around the letters untouched.
void dxDrawCellText(HDC dc, TBitmap* bitmap, const TdxCellTextParams& p) {
  const int offset = p.FocusFrameOffset ? 2 : 1;
  HGDIOBJ oldFont = p.Font ? SelectObject(dc, p.Font) : nullptr;
  const COLORREF color = ColorToRGB(p.Color);
  const bool pure = GetNearestColor(dc, color) == color;
  if (p.TextOnly || (!p.EndEllipsis && !p.MultiLine && pure)) {
    std::wstring w = Utf8ToWide(p.Text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    TRect area = p.Rect;
    // In a cell from 0 to 100, left-aligned text starts at 2 in an area of 0 to 98. Text 30 wide
    // in an area of 2 to 98 starts at 68 when right-aligned and at 2 + 48 - 15 = 35 when centred.
    area.Right -= 2;
    if (p.Alignment != taLeftJustify) area.Left += 2;
    int x = area.Left + 2;
    if (p.Alignment == taRightJustify) x = area.Right - size.cx;
    if (p.Alignment == taCenter) x = area.Left + area.Width() / 2 - size.cx / 2;
    // The lower limit of 0 keeps text taller than the cell from starting above it. A height of 17,
    // text of 13 and an offset of 1 give Top + 2.
    const int y = p.Rect.Top + offset + std::max(0, (p.Rect.Height() - 2 * offset - static_cast<int>(size.cy)) / 2);
    SetTextColor(dc, color);
    SetBkColor(dc, ColorToRGB(p.BackColor));
    RECT rc = ToRECT(area);
    if (p.TextOnly) {
      SetBkMode(dc, OPAQUE);
      // x was worked out from the whole text, so the first letters fall exactly on those already
      // drawn. The length is turned into a byte position, so no UTF-8 letter is cut in two.
      const std::wstring part = p.Length > 0 ? Utf8ToWide(p.Text.substr(0, Utf8ByteIndex(p.Text, p.Length))) : w;
      ExtTextOutW(dc, x, y, ETO_CLIPPED, &rc, part.c_str(), static_cast<UINT>(part.size()), nullptr);
    } else {
      ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &rc, w.c_str(), static_cast<UINT>(w.size()), nullptr);
      // The strips outside the text area get the brush, so together with the opaque text the whole
      // cell is covered.
      Fill(dc, TRect{area.Right, p.Rect.Top, p.Rect.Right, p.Rect.Bottom}, p.Brush);
      if (p.Alignment != taLeftJustify) Fill(dc, TRect{p.Rect.Left, p.Rect.Top, area.Left, p.Rect.Bottom}, p.Brush);
    }
    if (oldFont) SelectObject(dc, oldFont);
    return;
  }
  auto draw = [&](HDC target) {
    Fill(target, p.Rect, p.Brush);
    TRect r = p.Rect;
    InflateRect(r, -2, -offset);
    // A memory context has its own selected font, so the one selected into dc above does not count
    // there.
    HGDIOBJ f = p.Font ? SelectObject(target, p.Font) : nullptr;
    SetTextColor(target, color);
    SetBkMode(target, TRANSPARENT);
    DrawTextW8(target, p.Text, r, dxCellTextFlags(p.MultiLine, p.EndEllipsis, p.Alignment));
    if (f) SelectObject(target, f);
  };
  if (p.Buffered && bitmap)
    Buffered(dc, bitmap, p.Rect, p.Rect, draw);
  else
    draw(dc);
  if (oldFont) SelectObject(dc, oldFont);
}

void dxDrawPreviewText(HDC dc, TBitmap* bitmap, const TRect& r, HBRUSH brush, bool buffered, int leftIndent,
                       const std::string& text, TColor color, HFONT font) {
  auto draw = [&](HDC target) {
    Fill(target, r, brush);
    TRect t = r;
    InflateRect(t, -1, -1);
    t.Left += leftIndent;
    // The background is filled by now, so a preview narrower than its indent still covers its
    // area.
    if (t.Width() <= 0) return;
    HGDIOBJ f = font ? SelectObject(target, font) : nullptr;
    SetTextColor(target, ColorToRGB(color));
    SetBkMode(target, TRANSPARENT);
    DrawTextW8(target, text, t, dxPreviewTextFlags);
    if (f) SelectObject(target, f);
  };
  if (buffered && bitmap)
    Buffered(dc, bitmap, r, r, draw);
  else
    draw(dc);
}

void dxDrawFocusMark(HDC dc, const TRect& r) {
  // The dotted pattern depends on the context's colours, so they are fixed at black and white for
  // the call and then put back. DrawFocusRect inverts, so drawing the same mark twice removes it.
  const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
  const COLORREF text = SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  RECT rc = ToRECT(r);
  DrawFocusRect(dc, &rc);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

void dxDrawInactiveFocusMark(HDC dc, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // The four strips share no corner, since a pixel inverted twice would vanish from the mark. For
  // 10 by 5 they take 10 + 4 + 4 + 8 = 26 pixels, the whole outline.
  PatBlt(dc, r.Left, r.Top, r.Width(), 1, DSTINVERT);
  PatBlt(dc, r.Right - 1, r.Top + 1, 1, r.Height() - 1, DSTINVERT);
  if (r.Height() > 1) PatBlt(dc, r.Left, r.Top + 1, 1, r.Height() - 1, DSTINVERT);
  if (r.Width() > 2 && r.Height() > 1) PatBlt(dc, r.Left + 1, r.Bottom - 1, r.Width() - 2, 1, DSTINVERT);
}

// Both arrows are 11 pixels wide and 9 high, pointing at each other from the top and bottom of the
// box, so a height of at least 18 keeps them apart. Polygon closes each outline itself.
void dxDrawDragArrows(HDC dc, const TPoint& p, int height, TColor color) {
  const int l = p.X, t = p.Y, b = p.Y + height;
  const POINT down[] = {{l + 5, t + 8}, {l, t + 3}, {l + 3, t + 3}, {l + 3, t}, {l + 7, t}, {l + 7, t + 3}, {l + 10, t + 3}};
  const POINT up[] = {{l + 5, b - 9}, {l + 10, b - 4}, {l + 7, b - 4}, {l + 7, b - 1},
                      {l + 3, b - 1}, {l + 3, b - 4},  {l, b - 4}};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, down, 7);
  Polygon(dc, up, 7);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

void dxDrawCloseButton(HDC dc, const TRect& r, bool hot, bool down) {
  int fill = COLOR_BTNFACE;
  TColor lines = clBtnText;
  // Down is tested first and so wins over hot.
  if (down) {
    fill = COLOR_WINDOWFRAME;
    lines = clWindow;
  } else if (hot) {
    fill = COLOR_WINDOW;
    lines = clWindowFrame;
  }
  RECT rc = ToRECT(r);
  FillRect(dc, &rc, GetSysColorBrush(fill));
  TRect c = r;
  InflateRect(c, -2, -2);
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(lines));
  HGDIOBJ old = SelectObject(dc, pen);
  // Two passes one pixel apart make the strokes of the cross 2 pixels thick. They end at c.Bottom
  // because LineTo leaves out the last point.
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, c.Left + d, c.Top, nullptr);
    LineTo(dc, c.Right + d - 1, c.Bottom);
    MoveToEx(dc, c.Right - 1 - d, c.Top, nullptr);
    LineTo(dc, c.Left - d, c.Bottom);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void dxDrawCenteredImage(HDC dc, const TRect& r, TCustomImageList* images, int index) {
  // A missing list or an index out of range draws nothing, so callers need not check first.
  if (!images || index < 0 || index >= images->Count()) return;
  // The added 1 puts an odd pixel left over on the left: 10 in 17 starts at 4, with 3 free on the
  // right.
  const int x = (r.Left + r.Right - images->Width() + 1) / 2;
  const int y = (r.Top + r.Bottom - images->Height() + 1) / 2;
  dxDrawImage(dc, x, y, images, index);
}

void dxDrawCenteredBitmap(HDC dc, const TRect& r, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  const int x = (r.Left + r.Right - bitmap->Width() + 1) / 2;
  const int y = (r.Top + r.Bottom - bitmap->Height() + 1) / 2;
  // The bitmap is copied at full size and not cut to r, so a larger one reaches beyond it on both
  // sides.
  BitBlt(dc, x, y, bitmap->Width(), bitmap->Height(), bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

}  // namespace tarnel::treelist
