// The drawing routines shared by the label, the bars and the colour combo.
#include "editors_ext/extbase/extdrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/painting/editpainting.h"
#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Paints the small shared pieces of these editors and works out the flags, colours and fonts their
// text needs. Nothing is remembered between calls, though several routines leave the pen or brush
// of the canvas changed. The thumb routines build point lists and pass them to Body for the fill
// and to TThumbLines for the edges. cxPaintBackdrop fills a bitmap and, for a transparent
// stand-alone editor, goes on to cxDrawParentBackground, which has the parent paint itself into a
// DC with a shifted origin.
IMPLEMENT_ENUM_INFO(TcxTrackBarOrientation, "tboHorizontal", "tboVertical")
IMPLEMENT_ENUM_INFO(TcxDefaultColorStyle, "cxdcClear", "cxdcColor", "cxdcHatched", "cxdcText", "cxdcCustom")

void cxExtendRect(TRect& r, int left, int top, int right, int bottom) {
  r.Left += left;
  r.Top += top;
  r.Right += right;
  r.Bottom += bottom;
}

int cxRectWidth(const TRect& r) { return r.Right - r.Left; }
int cxRectHeight(const TRect& r) { return r.Bottom - r.Top; }

// Bits are only added, so an alignment already in `flags` stays; left and top add nothing because
// their values are 0. DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE,
// which has to come in through `flags`.
uint32_t cxPrepareTextFlags(uint32_t flags, TAlignment horz, TcxEditVertAlignment vert, bool endEllipsis,
                            bool wordBreak, int tabWidth) {
  switch (horz) {
  case taRightJustify: flags |= DT_RIGHT; break;
  case taCenter: flags |= DT_CENTER; break;
  default: break;
  }
  switch (vert) {
  case taBottomJustify: flags |= DT_BOTTOM; break;
  case taVCenter: flags |= DT_VCENTER; break;
  default: break;
  }
  if (endEllipsis) flags |= DT_END_ELLIPSIS;
  if (wordBreak) flags |= DT_WORDBREAK;
  if (tabWidth > 0) flags |= DT_EXPANDTABS | DT_TABSTOP;
  return flags;
}

void cxDrawColorBox(TcxCanvas* canvas, const TRect& r, TColor frameColor, TColor color, TColor backgroundColor,
                    TcxDefaultColorStyle style) {
  if (r.Width() == 0 || r.Height() == 0) return;
  TCanvas* c = canvas->Canvas();
  c->Brush()->SetStyle(bsSolid);
  // `rest` shrinks by one after each ring: for (0, 0, 20, 10) the background ring lies on the
  // edge, the frame ring on (1, 1, 19, 9), and the fill gets (2, 2, 18, 8).
  TRect rest = r;
  canvas->FrameRect(rest, backgroundColor);
  InflateRect(rest, -1, -1);
  canvas->FrameRect(rest, frameColor);
  InflateRect(rest, -1, -1);
  switch (style) {
  case cxdcClear: cxFillColor(canvas, rest, backgroundColor); break;
  case cxdcHatched: {
    cxFillColor(canvas, rest, backgroundColor);
    c->Pen()->SetColor(backgroundColor);
    c->Brush()->SetColor(color);
    c->Brush()->SetStyle(bsDiagCross);
    // Growing by one puts the rectangle's own outline on the frame ring, in the background colour,
    // so the frame has to be drawn again below. Its right and bottom corners use rest.Right and
    // rest.Bottom without + 1, since those are already the ring's last pixels.
    c->Rectangle(rest.Left - 1, rest.Top - 1, rest.Right + 1, rest.Bottom + 1);
    c->Brush()->SetStyle(bsSolid);
    cxDrawPolyline(canvas,
                   {{rest.Left - 1, rest.Top - 1},
                    {rest.Right, rest.Top - 1},
                    {rest.Right, rest.Bottom},
                    {rest.Left - 1, rest.Bottom},
                    {rest.Left - 1, rest.Top - 1}},
                   4, false, frameColor);
    break;
  }
  default: cxFillColor(canvas, rest, color); break;
  }
  c->Brush()->SetStyle(bsSolid);
}

void cxDrawTwoColorFrame(TcxCanvas* canvas, const TRect& r, TColor leftTopColor, TRect& inner,
                         TColor rightBottomColor) {
  canvas->DrawBorders(r, leftTopColor, rightBottomColor, cxBordersAll);
  inner = r;
  InflateRect(inner, -1, -1);
}

namespace {

void Line(TcxCanvas* canvas, const std::vector<TPoint>& points, TColor color) {
  // The count passed is that of the segments, one less than the points.
  cxDrawPolyline(canvas, points, static_cast<int>(points.size()) - 1, false, color);
}

void Body(TcxCanvas* canvas, const std::vector<TPoint>& points, TColor color) {
  TCanvas* c = canvas->Canvas();
  // The pen takes the fill colour too, so the polygon's outline belongs to the body.
  c->Pen()->SetColor(color);
  c->Brush()->SetColor(color);
  c->Polygon(points);
}

// The edge lines of an arrow thumb and the colours each look gives them;
// clNone leaves a line out.
struct TThumbLines {
  std::vector<TPoint> Light, InnerShadow, Outer;
  void Draw(TcxCanvas* canvas, TColor light, TColor inner, TColor outer) const {
    if (light != clNone) Line(canvas, Light, light);
    if (inner != clNone) Line(canvas, InnerShadow, inner);
    if (outer != clNone) Line(canvas, Outer, outer);
  }
  void DrawForKind(TcxCanvas* canvas, TcxLookAndFeelKind kind) const {
    switch (kind) {
    case lfFlat: Draw(canvas, clWindow, clNone, clBtnShadow); break;
    case lfStandard: Draw(canvas, clWindow, clBtnShadow, clWindowText); break;
    default: Draw(canvas, clWindowText, clNone, clWindowText); break;
    }
  }
};

} // namespace

void cxDrawBottomRightThumb(TcxCanvas* canvas, const TRect& r, TcxTrackBarOrientation orientation, TColor color,
                            TcxLookAndFeelKind kind, int thumbLength) {
  // `k` is both the depth of the arrow head and half its width. For a vertical bar with r = (0, 0,
  // 20, 10) and thumbLength 10, k is 5: the top edge runs to X = 15, then slopes to the tip at
  // (20, 5), and the lower slope comes back from (20, 6) to (15, 11), one row below r.
  const int k = thumbLength / 2, L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  TThumbLines lines;
  std::vector<TPoint> body;
  if (orientation == tboVertical) {
    const int X = R - k;
    lines = {{{L, B}, {L, T}, {X, T}, {R, T + k}},
             {{L + 1, B}, {R - k, B}, {R - 1, B - k + 1}},
             {{L, B + 1}, {R - k, B + 1}, {R, B - k + 1}}};
    body = {{L + 1, B}, {L + 1, T + 1}, {X, T + 1}, {R - 1, T + k}, {R - 1, T + k + 1}, {R - k, B}};
  } else {
    const int Y = B - k;
    lines = {{{R, T}, {L, T}, {L, Y}, {L + k, B}},
             {{L + k, B - 1}, {R - 1, Y}, {R - 1, T + 1}},
             {{L + k, B}, {R, Y}, {R, T}}};
    body = {{R - 1, T + 1}, {L + 1, T + 1}, {L + 1, Y}, {L + k - 1, B - 1}, {L + k, B - 1}, {R - 1, Y}};
  }
  lines.Draw(canvas, clWindow, clBtnShadow, clWindowText);
  Body(canvas, body, color);
  // The edges follow the body because the polygon covers the points of the inner shadow.
  lines.DrawForKind(canvas, kind);
}

void cxDrawTopLeftThumb(TcxCanvas* canvas, const TRect& r, TcxTrackBarOrientation orientation, TColor color,
                        TcxLookAndFeelKind kind, int thumbLength) {
  const int k = thumbLength / 2, L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  TThumbLines lines;
  std::vector<TPoint> body;
  if (orientation == tboVertical) {
    // Here the head starts at the near side: with r = (0, 0, 20, 10) and k = 5 the top edge stops
    // at X = 5 and slopes down to the tip at (0, 5).
    const int X = L + k;
    lines = {{{R, T}, {X, T}, {L, T + k}},
             {{R - 1, T + 1}, {R - 1, B}, {L + k, B}, {L + 1, B - k + 1}},
             {{R, T}, {R, B + 1}, {L + k, B + 1}, {L, B - k + 1}}};
    body = {{R - 2, B}, {R - 2, T + 1}, {X, T + 1}, {L + 1, T + k}, {L + 1, T + k + 1}, {L + k, B}};
  } else {
    const int Y = T + k;
    lines = {{{L, B}, {L, Y}, {L + k, T}},
             {{L + k, T + 1}, {R - 1, Y}, {R - 1, B - 1}, {L, B - 1}},
             {{L + k, T}, {R, Y}, {R, B}, {L, B}}};
    body = {{R - 1, B - 2}, {L + 1, B - 2}, {L + 1, Y}, {L + k - 1, T + 2}, {L + k, T + 2}, {R - 1, Y}};
  }
  Body(canvas, body, color);
  lines.DrawForKind(canvas, kind);
}

void cxCalculateEditFocusRect(TcxCustomEditViewData* viewData, TcxCustomTextEditViewInfo* viewInfo,
                              TRect& focusRect) {
  // Cleared before the tests, so the early return hands back an empty rectangle.
  focusRect = {};
  if (viewData->IsInplace || !viewData->Focused || viewInfo->Text.empty()) return;
  focusRect = viewInfo->TextRect;
  InflateRect(focusRect, 1, 1);
}

namespace {

// Reaches the parent's painting of its windowless children.
struct TParentPainting : TWinControl {
  // Naming the member through the derived struct gets past its protected access, while the pointer
  // still applies to a plain TWinControl; the parent is never cast to TParentPainting.
  static void Paint(TWinControl* parent, HDC dc) { (parent->*(&TParentPainting::PaintControls))(dc, nullptr); }
};

} // namespace

void cxDrawParentBackground(TcxCustomEdit* edit, HDC dc, bool transparent, TPoint offset) {
  if (!edit || !transparent || !dc) return;
  TWinControl* parent = edit->Parent();
  if (!parent) return;
  TPoint origin{edit->Left(), edit->Top()};
  // Left and Top are the fallback while a window handle is missing. With both handles, the
  // distance between the client origins is used, which also counts a border around the editor's
  // client area.
  if (edit->HandleAllocated() && parent->HandleAllocated()) {
    TPoint e = edit->ClientOrigin(), p = parent->ClientOrigin();
    origin = {e.X - p.X, e.Y - p.Y};
  }
  int saved = SaveDC(dc);
  POINT old;
  // The parent draws in its own client coordinates. Moving the window origin makes its point
  // origin + offset land on the DC's origin: an editor at (30, 40) with offset (5, 3) shows the
  // parent's (35, 43) at (0, 0).
  OffsetWindowOrgEx(dc, origin.X + offset.X, origin.Y + offset.Y, &old);
  try {
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(dc));
    TParentPainting::Paint(parent, dc);
  } catch (...) {
    // The caller owns the DC, so its origin and selected objects are put back on failure as well.
    RestoreDC(dc, saved);
    throw;
  }
  RestoreDC(dc, saved);
}

void cxPaintBackdrop(TCanvas* bitmapCanvas, const TRect& r, TColor color, bool transparent, TcxCustomEdit* edit,
                     TcxCanvas* target, const TRect& where) {
  // The colour goes down first and stays when there is nothing to show through, as with neither an
  // editor nor a target. The offset passed on is `where` minus `r`, so a bitmap that starts at (0,
  // 0) for a place at (5, 3) gets (5, 3).
  bitmapCanvas->Brush()->SetColor(color);
  bitmapCanvas->FillRect(r);
  if (!transparent) return;
  if (edit && !edit->IsInplace())
    cxDrawParentBackground(edit, bitmapCanvas->Handle(), true, {where.Left - r.Left, where.Top - r.Top});
  else if (target)
    bitmapCanvas->CopyRect(r, target->Canvas(), where);
}

TColor cxBlendColor(TColor from, TColor to, int step, int steps) {
  const TColor a = ColorToRGB(from), b = ColorToRGB(to);
  // Zero steps count as one, which avoids the division by zero: step 0 then gives `from` and step
  // 1 gives `to`.
  if (steps == 0) steps = 1;
  auto channel = [&](int shift) {
    const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // The fraction is cut off, not rounded: 200 towards 100 at step 1 of 3 is 166.67 and gives
    // 166. A step outside 0 to `steps` overshoots, and the clamp keeps it from spilling into the
    // next channel.
    const int v = static_cast<int>(std::trunc(static_cast<double>(step) * (y - x) / steps + x));
    return static_cast<TColor>(std::clamp(v, 0, 255)) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

bool cxIsTrueTypeFont(TFont* font) {
  if (!font) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HGDIOBJ old = SelectObject(dc, font->Handle());
  TEXTMETRICW metrics{};
  bool result = GetTextMetricsW(dc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  // The old font goes back before the DC is deleted, so the caller's font is not left selected in
  // it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return result;
}

std::unique_ptr<TFont> cxCreateRotatedFont(TFont* font, int tenths) {
  LOGFONTW lf{};
  if (GetObjectW(font->Handle(), sizeof lf, &lf) != sizeof lf) RaiseLastOSError("GetObjectW '" + font->Name() + "'");
  // Both angles are set alike so that the letters turn with the baseline; 900 is a quarter turn.
  lf.lfEscapement = tenths;
  lf.lfOrientation = tenths;
  // Only outline fonts turn; asking for one keeps the face's look.
  lf.lfOutPrecision = OUT_TT_PRECIS;
  HFONT handle = CreateFontIndirectW(&lf);
  if (!handle) RaiseLastOSError("CreateFontIndirectW '" + font->Name() + "'");
  auto result = std::make_unique<TFont>();
  result->SetHandle(handle);
  // A LOGFONT carries no colour, so it is copied separately.
  result->SetColor(font->Color());
  return result;
}

}  // namespace tarnel::editors_ext
