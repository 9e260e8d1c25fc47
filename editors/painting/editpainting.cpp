// Editor frames, buttons and drawing primitives.
#include "editors/painting/editpainting.h"

#include <algorithm>
#include <memory>

#include "editors/painting/solidbrushcache.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Paints an editor's frame, background and buttons from view info that is already calculated, and
// offers the fill, arrow, line and glyph routines this is built from. cxDrawCustomEdit paints the
// surface and then asks the view info to draw each visible button; cxDrawEditButtonBorder paints a
// button's edge, shrinks the rectangle and passes the rest, with a face and a pen colour, to the
// view info's DrawButtonContent. Themed and plain painting split wherever a theme handle is
// opened, and a null handle leads to the plain branch. Clipping changes are undone by a scope
// guard.
constexpr int cxPaintedEditTextPart = 1;

// Shared edges count as contained, so a rectangle contains itself.
bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

void Borders(TcxCanvas* canvas, const TRect& r, TColor leftTop, TColor rightBottom, TcxBorders sides = cxBordersAll) {
  cxDrawBorders(canvas, r, leftTop, rightBottom, sides);
}

// Draws width nested one-pixel rings, working inward: for {0,0,10,10} and width 2 the second ring
// is {1,1,9,9}. Rings shrink on all four sides even when sides leaves some undrawn; a width of 0
// draws nothing.
void Frame(TcxCanvas* canvas, const TRect& r, TColor color, int width = 1, TcxBorders sides = cxBordersAll) {
  for (int i = 0; i < width; ++i) {
    TRect ring{r.Left + i, r.Top + i, r.Right - i, r.Bottom - i};
    Borders(canvas, ring, color, color, sides);
  }
}

// Nothing stops the edges from crossing; the fill routines skip a rectangle that has become empty.
void Deflate(TRect& r, int left, int top, int right, int bottom) {
  r.Left += left;
  r.Top += top;
  r.Right -= right;
  r.Bottom -= bottom;
}

// Can be null when no theme is available, so callers test the result and fall back to plain
// drawing.
HTHEME ButtonTheme(const TcxEditButtonViewInfo& b) { return dxOpenTheme(b.IsSingleDropDown ? tckComboBox : tckButton); }

// The saved clipping region of a canvas, put back when the guard ends.
class TClipGuard {
public:
  explicit TClipGuard(TcxCanvas* canvas) : FCanvas(canvas), FRegion(canvas->GetClipRegion()) {}
  // release() gives the saved region away to SetClipRegion, so the guard no longer deletes it.
  // Nested guards must end in reverse order, as scopes do, or an outer region would be replaced by
  // an inner one.
  ~TClipGuard() { FCanvas->SetClipRegion(FRegion.release(), rcmCopy); }
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

private:
  TcxCanvas* FCanvas;
  std::unique_ptr<TcxRegion> FRegion;
};

} // namespace

// The brush stays the caller's; it is neither selected nor deleted here.
void cxFillRect(HDC dc, const TRect& r, HBRUSH brush) {
  if (IsRectEmpty(r)) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::FillRect(dc, &rc, brush);
}

void cxFillSolidRect(HDC dc, const TRect& r, TColor color) {
  if (IsRectEmpty(r)) return;
  // System colours such as clBtnFace are resolved first, because the device call needs a real RGB
  // value. The brush path below gets the unresolved colour instead.
  const TColor rgb = ColorToRGB(color);
  if ((static_cast<uint32_t>(rgb) & 0xFF000000u) != 0) {
    // Not a plain RGB value (a palette entry or no colour): as a brush.
    cxFillRect(dc, r, cxGetSolidBrush(static_cast<TCanvas*>(nullptr), color));
    return;
  }
  // The device fills the opaque background of an empty text in one call;
  // a brush fill selects the brush, fills and selects the old one back.
  // Reading the background colour costs the device nothing, setting it
  // does: a context already in the colour is left as it is.
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  const COLORREF old = GetBkColor(dc);
  const bool set = old != static_cast<COLORREF>(rgb);
  if (set) SetBkColor(dc, static_cast<COLORREF>(rgb));
  // ETO_OPAQUE fills rc with the background colour; with a length of 0 no text is drawn, so the
  // null string is not read.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  if (set) SetBkColor(dc, old);
}

void cxFillColor(TcxCanvas* canvas, const TRect& r, TColor color) { cxFillSolidRect(canvas->GetHandle(), r, color); }

// Fills outer except inner with four strips that do not overlap. For outer {0,0,100,20} and inner
// {2,2,98,18} they are {0,0,100,2}, {0,18,100,20}, {0,2,2,18} and {98,2,100,18}. This relies on
// inner lying within outer; where edges coincide the strip is empty and cxFillRect skips it.
void cxFillFrame(TcxCanvas* canvas, const TRect& outer, const TRect& inner, HBRUSH brush) {
  HDC dc = canvas->GetHandle();
  // With no inner area there is no hole to spare, so the whole of outer is filled.
  if (IsRectEmpty(inner)) {
    cxFillRect(dc, outer, brush);
    return;
  }
  cxFillRect(dc, {outer.Left, outer.Top, outer.Right, inner.Top}, brush);
  cxFillRect(dc, {outer.Left, inner.Bottom, outer.Right, outer.Bottom}, brush);
  cxFillRect(dc, {outer.Left, inner.Top, inner.Left, inner.Bottom}, brush);
  cxFillRect(dc, {inner.Right, inner.Top, outer.Right, inner.Bottom}, brush);
}

// The style flag alone is not enough: the theme for this kind must also open.
bool cxIsNativePainting(bool nativeStyle, int themeKind) {
  return nativeStyle && dxOpenTheme(static_cast<TdxThemeClassKind>(themeKind)) != nullptr;
}

// The halves round toward zero, and pressed moves the result only on an axis with an odd leftover.
// Width 16 and size 7 leave 9, so the offset is 4, or 5 when pressed; a leftover of 8 gives 4 in
// both states.
TPoint cxCenterRect(const TRect& r, const TSize& size, bool pressed) {
  int dx = r.Width() - size.cx, dy = r.Height() - size.cy;
  TPoint p{r.Left + dx / 2, r.Top + dy / 2};
  if (pressed && dx % 2 != 0) ++p.X;
  if (pressed && dy % 2 != 0) ++p.Y;
  return p;
}

// The width is forced odd so that the arrow ends in a single pixel, and it equals 2 * height - 1,
// the shape cxDrawArrow paints. A 16 by 20 area gives 7 by 4; a smaller side of 13 gives 6, raised
// to 7, and again 4. Areas of 0 or 1 still give 1 by 1.
TSize cxGetArrowSize(const TSize& size, TcxArrowDirection direction) {
  int m = std::min(size.cx, size.cy);
  int width = (m - 1) / 2;
  if (width % 2 == 0) ++width;
  int height = width / 2 + 1;
  // The sizes were worked out for a vertical arrow; a sideways one has them exchanged.
  if (direction == adLeft || direction == adRight) std::swap(width, height);
  return {width, height};
}

void cxDrawArrow(TcxCanvas* canvas, int size, const TRect& r, TColor color, bool pressed, int extraCount,
                 TcxArrowDirection direction) {
  if (size <= 0) return;
  bool vertical = direction == adUp || direction == adDown;
  // size counts the lines from base to tip, so size 4 is 7 pixels across. extraCount adds further
  // arrows behind one another: with 1 the block is 8 pixels long.
  int across = 2 * size - 1, along = (extraCount + 1) * size;
  TSize block = vertical ? TSize{across, along} : TSize{along, across};
  TPoint origin{r.Left + (r.Width() - block.cx) / 2, r.Top + (r.Height() - block.cy) / 2};
  if (pressed) {
    ++origin.X;
    ++origin.Y;
  }
  for (int t = 0; t <= extraCount; ++t)
    for (int line = 0; line < size; ++line) {
      // The line's half-length around the centre: growing for up and
      // left, shrinking for down and right.
      bool grows = direction == adUp || direction == adLeft;
      // For a down arrow of size 4 half runs 3, 2, 1, 0, which gives lines of 7, 5, 3 and 1
      // pixels; for an up arrow the order is reversed.
      int half = grows ? line : size - 1 - line;
      int pos = t * size + line;
      if (vertical)
        cxFillColor(canvas, {origin.X + size - 1 - half, origin.Y + pos, origin.X + size + half, origin.Y + pos + 1},
                    color);
      else
        cxFillColor(canvas, {origin.X + pos, origin.Y + size - 1 - half, origin.X + pos + 1, origin.Y + size + half},
                    color);
    }
}

void cxDrawPolyline(TcxCanvas* canvas, const std::vector<TPoint>& points, int segmentCount, bool useBrush,
                    TColor color) {
  // Limits the count to the segments that exist. An empty list gives -1 and returns before
  // points[0] is touched; a single point gives 0 and ends as one pixel.
  segmentCount = std::min<int>(segmentCount, static_cast<int>(points.size()) - 1);
  if (segmentCount < 0) return;
  if (!useBrush) {
    HDC dc = canvas->GetHandle();
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(color)));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].X, points[0].Y, nullptr);
    for (int i = 1; i <= segmentCount; ++i) LineTo(dc, points[static_cast<size_t>(i)].X, points[static_cast<size_t>(i)].Y);
    // The pen has to be selected out before it is deleted, since GDI does not delete an object
    // that is still in use by a context.
    SelectObject(dc, old);
    DeleteObject(pen);
  } else {
    // Each segment becomes the filled box spanned by its two ends, with 1 added because right and
    // bottom are exclusive. That gives a line for horizontal and vertical segments, but a slanting
    // one would become a solid block.
    for (int i = 0; i < segmentCount; ++i) {
      TPoint a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>(i) + 1];
      cxFillColor(canvas, {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1},
                  color);
    }
  }
  // LineTo leaves out its end point, so the last pixel is set separately.
  TPoint last = points[static_cast<size_t>(segmentCount)];
  cxFillColor(canvas, {last.X, last.Y, last.X + 1, last.Y + 1}, color);
}

void cxDrawGlyph(TcxCanvas* canvas, int x, int y, TBitmap* glyph, TColor brushColor, bool enabled) {
  if (!glyph || glyph->Empty()) return;
  canvas->DrawGlyph(x, y, glyph, enabled, brushColor);
}

void cxDrawEditImage(TcxCanvas* canvas, TCustomImageList* images, int imageIndex, TBitmap* bitmap,
                     TColor backgroundColor, bool enabled, const TRect& r) {
  if (!images || imageIndex < 0 || imageIndex >= images->Count()) return;
  std::unique_ptr<TBitmap> own;
  // Without a caller's bitmap a temporary one is filled with backgroundColor, which then shows
  // through the image's transparent pixels. With a caller's bitmap backgroundColor is not used and
  // the image goes over what the bitmap holds.
  if (!bitmap) {
    own = std::make_unique<TBitmap>();
    own->SetSize(images->Width(), images->Height());
    own->Canvas()->Brush()->SetColor(backgroundColor);
    own->Canvas()->FillRect({0, 0, images->Width(), images->Height()});
    bitmap = own.get();
  }
  images->Draw(bitmap->Canvas(), 0, 0, imageIndex, enabled);
  // r gives just the top left corner; the bitmap is drawn neither stretched nor cropped to it.
  canvas->Draw(r.Left, r.Top, bitmap);
}

void cxDrawBorders(TcxCanvas* canvas, const TRect& r, TColor leftTop, TColor rightBottom, TcxBorders sides) {
  // Order decides the shared corners: right and bottom come last, so with all sides drawn the top
  // right and bottom left pixels take rightBottom.
  if (sides.Contains(bLeft)) cxFillColor(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, leftTop);
  if (sides.Contains(bTop)) cxFillColor(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, leftTop);
  if (sides.Contains(bRight)) cxFillColor(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, rightBottom);
  if (sides.Contains(bBottom)) cxFillColor(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, rightBottom);
}

TColor cxGetUltraFlatButtonFace(TcxCustomEditViewInfo* vi, TcxEditButtonViewInfo* b) {
  // The order sets the priority: disabled beats transparent, and transparent beats the pressed and
  // hot colours.
  if (b->State == ebsDisabled) return clBtnFace;
  if (b->Transparent) return vi->BackgroundColor;
  if (b->State == ebsPressed) return cxGetPressedBlendColor();
  if (b->State == ebsSelected) return cxGetHotBlendColor();
  return clBtnFace;
}

// --- The editor -------------------------------------------------------------------------------

void cxDrawCustomEdit(TcxCanvas* canvas, TcxCustomEditViewInfo* vi, bool drawBackground, int nativeContentKind) {
  // The editor's surface is painted inside the inner block and the buttons after it. The block's
  // end destroys the guard, which puts back the clip region so that the buttons can paint in their
  // own area.
  HDC dc = canvas->GetHandle();
  {
    std::unique_ptr<TClipGuard> buttonsExcluded;
    // The first button's flag decides for all of them. Excluded buttons are not painted over by
    // the surface; when the native background is partly transparent they stay included, because
    // the surface has to lie beneath them.
    if (vi->ButtonCount() > 0 && !vi->Button(0)->NativeBackgroundPartiallyTransparent) {
      buttonsExcluded = std::make_unique<TClipGuard>(canvas);
      for (const auto& b : vi->ButtonsInfo) canvas->ExcludeClipRect(b->VisibleBounds);
    }
    HTHEME editTheme = vi->NativeStyle ? dxOpenTheme(tckEdit) : nullptr;
    if (editTheme && !vi->IsInplace) {
      TRect area;
      // area is the part the theme's background must leave free. The default case asks the theme,
      // and a non-zero result means failure, where the content rectangle stands in.
      switch (nativeContentKind) {
      case 1:
        area = {vi->Bounds.Left + 3, vi->Bounds.Top + 3, vi->ClientRect.Right - 1, vi->Bounds.Bottom - 3};
        break;
      case 2: area = vi->ClientRect; break;
      default:
        if (GetThemeBackgroundContentRect(editTheme, dc, cxPaintedEditTextPart, vi->NativeState, vi->Bounds, area) != 0)
          area = vi->ContentRect;
        break;
      }
      {
        // With area cut out of the clip region the theme paints just the border ring around it.
        TClipGuard clip(canvas);
        canvas->ExcludeClipRect(area);
        DrawThemeBackground(editTheme, dc, cxPaintedEditTextPart, vi->NativeState, vi->Bounds);
      }
      if (!vi->Transparent) {
        if (!drawBackground && nativeContentKind != 2) {
          cxFillFrame(canvas, area, vi->ContentRect, cxGetSolidBrush(canvas, vi->BackgroundColor));
          area = vi->ContentRect;
        }
        cxFillSolidRect(dc, area, vi->BackgroundColor);
      }
    } else if (editTheme) {
      // An in-place editor under a theme gets no themed border, just its background.
      if (!vi->Transparent) cxFillSolidRect(dc, vi->Bounds, vi->BackgroundColor);
    } else {
      int w = cxGetEditBorderWidth(vi->BorderStyle);
      // The outer rectangle is rebuilt from the content by adding the border width. Right and
      // bottom grow in two steps: the shadow sees them grown for existing edges alone, while the
      // border drawing gets the full rectangle and leaves missing sides out through Edges. With
      // content ending at 100, width 2 and no right edge, the shadow gets 100 and the border 102.
      TRect r = vi->ContentRect;
      r.Left -= w;
      r.Top -= w;
      if (vi->Edges.Contains(bRight)) r.Right += w;
      if (vi->Edges.Contains(bBottom)) r.Bottom += w;
      if (vi->Shadow) cxDrawContainerShadow(canvas, r);
      if (!vi->Edges.Contains(bRight)) r.Right += w;
      if (!vi->Edges.Contains(bBottom)) r.Bottom += w;
      switch (vi->BorderStyle) {
      case cbsSingle:
      case cbsThick: Frame(canvas, r, vi->BorderColor, w, vi->Edges); break;
      case cbsFlat:
        Borders(canvas, r, clBtnShadow, clBtnHighlight, vi->Edges);
        Deflate(r, 1, 1, 1, 1);
        Frame(canvas, r, clBtnFace, 1, vi->Edges);
        break;
      case cbs3D:
        Borders(canvas, r, clBtnShadow, clBtnHighlight, vi->Edges);
        Deflate(r, 1, 1, 1, 1);
        Borders(canvas, r, cl3DDkShadow, cl3DLight, vi->Edges);
        break;
      default: break;
      }
      if (vi->IsInplace) {
        if (!vi->Transparent) {
          // Without a full background an in-place editor still fills the strip between its bounds
          // and its content.
          if (drawBackground)
            cxFillSolidRect(dc, vi->Bounds, vi->BackgroundColor);
          else if (vi->HasContentOffset)
            cxFillFrame(canvas, vi->Bounds, vi->ContentRect, cxGetSolidBrush(canvas, vi->BackgroundColor));
        }
      } else if (drawBackground && !vi->Transparent) {
        cxFillSolidRect(dc, vi->ContentRect, vi->BackgroundColor);
      }
    }
  }
  for (int i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi->Button(i);
    if (IsRectEmpty(b->VisibleBounds)) continue;
    // Handed over before drawing, so that the button sees the editor's current background.
    b->BackgroundColor = vi->BackgroundColor;
    // A button reaching outside the content is clipped to its visible part; one that lies inside
    // is spared the cost of saving and restoring the region.
    if (!Contains(vi->ContentRect, b->Bounds)) {
      TClipGuard clip(canvas);
      canvas->IntersectClipRect(b->VisibleBounds);
      vi->DrawButton(canvas, i);
    } else {
      vi->DrawButton(canvas, i);
    }
  }
}

// --- Buttons ----------------------------------------------------------------------------------

void cxDrawEditButtonBorder(TcxCanvas* canvas, TcxCustomEditViewInfo* vi, int index, const TRect& bounds,
                            TcxEditButtonStyle style) {
  TcxEditButtonViewInfo* b = vi->Button(index);
  // r shrinks as the edges are painted, and what is left becomes the content area. Each style must
  // therefore end with r inside its own border.
  TRect r = bounds;
  bool enabled = b->State != ebsDisabled;
  bool pressed = b->State == ebsPressed, hot = b->State == ebsSelected;
  TColor face = clBtnFace, pen = clBtnText;
  HTHEME theme = b->NativeStyle ? ButtonTheme(*b) : nullptr;
  if (theme) {
    DrawThemeBackground(theme, canvas->GetHandle(), b->NativePart, b->NativeState, r);
    TRect content = r;
    if (GetThemeBackgroundContentRect(theme, canvas->GetHandle(), b->NativePart, b->NativeState, r, content) == 0)
      r = content;
    // clNone tells the content routine not to fill, which would cover the themed face just
    // painted.
    face = clNone;
  } else {
    switch (style) {
    case bts3D:
      face = enabled && b->Transparent ? vi->BackgroundColor : clBtnFace;
      // Both states use up two rings, so {0,0,17,17} becomes {2,2,15,15} either way and the
      // content area does not change size on a press.
      if (pressed) {
        Frame(canvas, r, clBtnShadow);
        Deflate(r, 1, 1, 1, 1);
        Frame(canvas, r, face);
      } else {
        Borders(canvas, r, cl3DLight, cl3DDkShadow);
        Deflate(r, 1, 1, 1, 1);
        Borders(canvas, r, clBtnHighlight, clBtnShadow);
      }
      Deflate(r, 1, 1, 1, 1);
      break;
    case btsFlat:
      face = enabled && b->Transparent ? vi->BackgroundColor : clBtnFace;
      // One column in the face colour sets the button off on the left before the ring is drawn, so
      // {0,0,17,17} leaves {2,1,16,16} for the content.
      cxFillColor(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, face);
      ++r.Left;
      if (pressed)
        Borders(canvas, r, clBtnShadow, clBtnHighlight);
      else
        Borders(canvas, r, clBtnHighlight, clBtnShadow);
      Deflate(r, 1, 1, 1, 1);
      break;
    case btsSimple: {
      // The edge takes the editor's background, so an enabled button shows no outline of its own;
      // a disabled one uses clBtnFace.
      TColor frame = enabled ? vi->BackgroundColor : clBtnFace;
      if (!vi->Transparent) Frame(canvas, r, frame);
      Deflate(r, 1, 1, 1, 1);
      TColor line = vi->Transparent && !b->Transparent ? clBtnFace : frame;
      cxFillColor(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, line);
      ++r.Left;
      face = b->Transparent ? (enabled ? vi->BackgroundColor : clBtnFace) : clBtnFace;
      break;
    }
    case btsHotFlat: {
      // Innermost means nearest the text: the first button on the right side, the last on the
      // left. Any other button omits its side toward the text, so that two neighbours share one
      // line instead of drawing two.
      bool innermost = b->LeftAlignment ? b->LastMark : b->FirstMark;
      TcxBorders sides = cxBordersAll;
      if (!innermost) sides.Exclude(b->LeftAlignment ? bRight : bLeft);
      Frame(canvas, r, clBtnShadow, 1, sides);
      // An omitted side takes no pixel from the content either.
      Deflate(r, sides.Contains(bLeft) ? 1 : 0, 1, sides.Contains(bRight) ? 1 : 0, 1);
      switch (b->State) {
      case ebsPressed:
        face = clBtnText;
        pen = clWindow;
        break;
      case ebsSelected:
        face = clBtnShadow;
        pen = b->Transparent ? clBtnShadow : clWindow;
        break;
      default: break;
      }
      // This has to follow the switch: it replaces the face chosen for the state but keeps the
      // pen.
      if (enabled && b->Transparent) face = vi->BackgroundColor;
      break;
    }
    case btsUltraFlat:
    default:
      face = cxGetUltraFlatButtonFace(vi, b);
      // Idle buttons, and those of in-place editors, get a plain ring: clHighlight when hot or
      // pressed, otherwise the editor's background, or none if the editor is transparent.
      if (!(hot || pressed) || vi->IsInplace) {
        if (hot || pressed)
          Frame(canvas, r, clHighlight);
        else if (!vi->Transparent)
          Frame(canvas, r, vi->BackgroundColor);
      } else {
        // The side toward the editor's border joins the border when the
        // button is the outermost of its side.
        bool outerMarked = b->LeftAlignment ? b->FirstMark : b->LastMark;
        TColor outer = outerMarked ? face : clHighlight;
        // Top and bottom are drawn first, so the side lines own the corner pixels. For the last
        // button on the right the left line is clHighlight and the right line has the face colour.
        cxFillColor(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, face);
        cxFillColor(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, face);
        cxFillColor(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, b->LeftAlignment ? outer : clHighlight);
        cxFillColor(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, b->LeftAlignment ? clHighlight : outer);
      }
      // Applied even if no ring was drawn, so the content stays in place as the state changes.
      Deflate(r, 1, 1, 1, 1);
      break;
    }
  }
  vi->DrawButtonContent(canvas, index, face, pen, r);
}

void cxDrawEditButtonContent(TcxCanvas* canvas, TcxCustomEditViewInfo* vi, int index, TColor brushColor,
                             TColor penColor, TRect r) {
  if (IsRectEmpty(r)) return;
  TcxEditButtonViewInfo* b = vi->Button(index);
  bool pressed = b->State == ebsPressed, enabled = b->State != ebsDisabled;
  bool hasGlyph = b->Glyph && !b->Glyph->Empty();
  // A button with a usable glyph is left out because its branch fills around the glyph itself;
  // clNone keeps the themed face.
  if (brushColor != clNone && !(b->Kind == bkGlyph && hasGlyph)) cxFillColor(canvas, r, brushColor);
  switch (b->Kind) {
  case bkEllipsis: {
    // Three dots of d pixels with gaps of 2 need 3 * d + 4: with d = 2 that is 10 pixels with dots
    // at 0, 4 and 8, with d = 1 it is 7 with dots at 0, 3 and 6.
    int d = r.Width() > 11 ? 2 : 1;
    TPoint p = cxCenterRect(r, {3 * d + 4, d}, pressed);
    auto dots = [&](int dx, int dy, TColor color) {
      for (int i = 0; i < 3; ++i) {
        int x = p.X + dx + i * (d + 2);
        cxFillColor(canvas, {x, p.Y + dy, x + d, p.Y + dy + d}, color);
      }
    };
    if (enabled) {
      dots(0, 0, penColor);
    } else {
      // The light copy must come first, so that the shadow dots cover it and it shows only at the
      // lower right.
      dots(1, 1, clBtnHighlight);
      dots(0, 0, clBtnShadow);
    }
    break;
  }
  case bkDown: {
    // The arrow is centred in the button's full width, not in what the border left over, so r is
    // widened back by the difference.
    int full = b->Bounds.Width();
    if (!b->NativeStyle && b->Style == btsHotFlat) full -= (b->FirstMark ? 1 : 0) + (b->LastMark ? 1 : 0);
    int widen = std::max(0, full - r.Width());
    TRect a = r;
    a.Left -= widen / 2;
    a.Right += widen / 2;
    // Both branches move a pressed arrow one pixel to the right. With full 17 and r 14 wide, widen
    // is 3: one pixel goes to each side and the odd one to the left when idle or to the right when
    // pressed. An even difference has no spare pixel, so the rectangle is shifted.
    if (widen % 2 != 0) {
      if (pressed)
        ++a.Right;
      else
        --a.Left;
    } else if (pressed) {
      OffsetRect(a, 1, 0);
    }
    if (vi->IsInplace) {
      // Heights of 20 and 17 give grow 3: one pixel goes on top and two go below.
      int grow = std::max(0, b->Bounds.Height() - a.Height());
      a.Top -= grow / 2;
      a.Bottom += grow - grow / 2;
    }
    if (pressed) OffsetRect(a, 0, 1);
    // The fallback takes the arrow's height as its line count and passes false for pressed,
    // because the rectangle has already been shifted.
    auto arrow = [&](const TRect& at, TColor color) {
      if (vi->Painter)
        vi->Painter->DrawArrow(canvas, at, adDown, color);
      else
        cxDrawArrow(canvas, cxGetArrowSize({at.Width(), at.Height()}, adDown).cy, at, color, false, 0, adDown);
    };
    if (enabled) {
      arrow(a, penColor);
    } else {
      TRect shifted = a;
      OffsetRect(shifted, 1, 1);
      arrow(shifted, clBtnHighlight);
      arrow(a, clBtnShadow);
    }
    break;
  }
  case bkGlyph:
    if (hasGlyph) {
      // A glyph larger than the content is cut to it and shown from its top left corner.
      TSize size{std::min(b->Glyph->Width(), r.Width()), std::min(b->Glyph->Height(), r.Height())};
      TPoint p = cxCenterRect(r, size, pressed);
      TRect glyphRect{p.X, p.Y, p.X + size.cx, p.Y + size.cy};
      HTHEME theme = b->NativeStyle ? ButtonTheme(*b) : nullptr;
      if (theme) {
        // The glyph is laid over the themed face of its own area in a
        // bitmap and copied in one piece, so its transparent pixels show
        // the face whatever the theme left on the canvas.
        TBitmap face;
        face.SetSize(size.cx, size.cy);
        TRect area = b->Bounds;
        // Moves the button's bounds into the bitmap's coordinates, so the theme paints exactly the
        // piece behind the glyph. Bounds {100,2,117,19} with the glyph at (104,6) become
        // {-4,-4,13,13}.
        OffsetRect(area, -p.X, -p.Y);
        DrawThemeBackground(theme, face.Canvas()->Handle(), b->NativePart, b->NativeState, area);
        TcxCanvas faceCanvas(face.Canvas());
        cxDrawGlyph(&faceCanvas, 0, 0, b->Glyph, clNone, enabled);
        canvas->Draw(p.X, p.Y, &face);
      } else {
        // Fills just the rest of the content around the glyph, so the glyph's area is not painted
        // twice.
        if (brushColor != clNone) cxFillFrame(canvas, r, glyphRect, cxGetSolidBrush(canvas, brushColor));
        TClipGuard clip(canvas);
        // Keeps an oversized glyph, drawn at its full size, within the cut rectangle.
        canvas->IntersectClipRect(glyphRect);
        cxDrawGlyph(canvas, p.X, p.Y, b->Glyph, clNone, enabled);
      }
    }
    break;
  }
}

void cxSetEditWindowRegion(TcxCustomEditViewInfo* vi, HWND window) {
  // An in-place editor keeps its window region as it is, and without a window there is nothing to
  // shape.
  if (!window || vi->IsInplace) return;
  int w = cxGetEditBorderWidth(vi->BorderStyle);
  TRect r = vi->BorderRect;
  // Each side grows by the border width only where the editor has that edge, so the region follows
  // the border that is really drawn.
  if (vi->Edges.Contains(bLeft)) r.Left -= w;
  if (vi->Edges.Contains(bTop)) r.Top -= w;
  if (vi->Edges.Contains(bRight)) r.Right += w;
  if (vi->Edges.Contains(bBottom)) r.Bottom += w;
  cxUpdateWindowRegion(window, nullptr, vi->Shadow, vi->NativeStyle, r);
}

}  // namespace tarnel::editors
