// The label's view info and view data, and its text painting: turned
// text, depth effects, raised, lowered and outlined letters and the
// picture fill, drawn on an off-screen bitmap copied in one step.
#include "editors_ext/label/labelviewinfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "editors/painting/editpainting.h"
#include "editors_ext/extbase/extdrawing.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Bounds this wide or wider stand for "no limit" (sizing a cell).
constexpr int kUnbounded = 1 << 28;

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// Writes the label's text on a device context: turned text with a plain
// text-out, anything else through DrawText in the label's rectangle.
class TLabelTextWriter {
public:
  TLabelTextWriter(HDC dc, HFONT font, std::string_view text, bool rotated, int width, int height, uint32_t flags,
                   bool wordWrap)
      : FDC(dc), FFont(font), FText(Utf8ToWide(text)), FRotated(rotated), FWidth(width), FHeight(height),
        FFlags(flags), FWordWrap(wordWrap) {}

  void Draw(int p, int q, TColor color) const {
    SetTextColor(FDC, static_cast<COLORREF>(ColorToRGB(color)));
    Write(p, q);
  }
  // The text's outline at (p, q) as the context's path.
  void Path(int p, int q) const {
    BeginPath(FDC);
    Write(p, q);
    EndPath(FDC);
  }

private:
  void Write(int p, int q) const {
    HGDIOBJ old = SelectObject(FDC, FFont);
    SetBkMode(FDC, TRANSPARENT);
    if (FRotated) {
      TextOutW(FDC, p, q, FText.c_str(), static_cast<int>(FText.size()));
    } else {
      RECT r = !FWordWrap ? RECT{p + 1, q, FWidth - 1, FHeight} : RECT{p, q, p + FWidth, q + FHeight};
      DrawTextW(FDC, FText.c_str(), static_cast<int>(FText.size()), &r, FFlags);
    }
    SelectObject(FDC, old);
  }
  HDC FDC;
  HFONT FFont;
  std::wstring FText;
  bool FRotated;
  int FWidth, FHeight;
  uint32_t FFlags;
  bool FWordWrap;
};

// Strokes the context's path (the letters' outline) with a pen `width`
// wide, as far as it shows in `picture`. A wide pen covers the points
// within half its width of the outline, at a cost that grows with its
// width wherever the outline lies: a pen that reaches every point of the
// picture from every point of the outline fills the picture, one that
// reaches none paints nothing, and only a pen whose edge crosses the
// picture is stroked, no wider than covering the picture needs.
void StrokeOutline(HDC dc, const TRect& picture, int width, TColor color) {
  width = std::max(width, 1);
  // The outline lies inside the box of its points (a curve inside its
  // control points).
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count <= 0) {
    AbortPath(dc);
    return;
  }
  std::vector<POINT> points(static_cast<size_t>(count));
  std::vector<BYTE> kinds(static_cast<size_t>(count));
  GetPath(dc, points.data(), kinds.data(), count);
  TRect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const POINT& p : points) {
    box.Left = std::min<int>(box.Left, p.x);
    box.Top = std::min<int>(box.Top, p.y);
    box.Right = std::max<int>(box.Right, p.x);
    box.Bottom = std::max<int>(box.Bottom, p.y);
  }
  auto length = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
  // The farthest any point of the picture lies from any point of the box,
  // and the nearest; two pixels of slack for how pixels are covered.
  const double farthest = length(std::max(std::abs(static_cast<double>(picture.Right) - box.Left),
                                          std::abs(static_cast<double>(box.Right) - picture.Left)),
                                 std::max(std::abs(static_cast<double>(picture.Bottom) - box.Top),
                                          std::abs(static_cast<double>(box.Bottom) - picture.Top)));
  const double nearest = length(std::max({0.0, static_cast<double>(box.Left) - picture.Right,
                                          static_cast<double>(picture.Left) - box.Right}),
                                std::max({0.0, static_cast<double>(box.Top) - picture.Bottom,
                                          static_cast<double>(picture.Top) - box.Bottom}));
  const double reach = width / 2.0;
  if (reach >= farthest + 2) {
    AbortPath(dc);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
    RECT all{picture.Left, picture.Top, picture.Right, picture.Bottom};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return;
  }
  if (reach + 2 < nearest) {
    AbortPath(dc);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, width, static_cast<COLORREF>(ColorToRGB(color)));
  HGDIOBJ old = SelectObject(dc, pen);
  StrokePath(dc);
  SelectObject(dc, old);
  DeleteObject(pen);
}

} // namespace

TRect cxLabelStyleReach(TcxLabelStyle style, TFont* font, int penWidth) {
  switch (style) {
  case cxlsRaised: {
    const int reach = font && font->Size() > 11 ? 2 : 1;
    return {0, 0, reach, reach};
  }
  case cxlsLowered: return {0, 0, 2, 2};
  case cxlsOutLine: {
    if (!cxIsTrueTypeFont(font)) return {};
    // The pen covers half its width on either side of the letters' edges,
    // and an edge runs along the far side of the last pixels of a letter.
    const int half = std::max(penWidth, 1) / 2;
    return {half, half, half + 1, half + 1};
  }
  default: return {};
  }
}

// --- TcxCustomLabelViewInfo -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLabelViewInfo)

TcxCustomLabelViewInfo::TcxCustomLabelViewInfo() = default;
TcxCustomLabelViewInfo::~TcxCustomLabelViewInfo() = default;

void TcxCustomLabelViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  OffsetRect(LabelRect, dx, dy);
  OffsetRect(LabelBounds, dx, dy);
  OffsetRect(FocusRect, dx, dy);
}

void TcxCustomLabelViewInfo::InternalPaint(TcxCanvas* canvas) {
  cxDrawCustomEdit(canvas, this, !Transparent, 0);
  DrawLabel(canvas);
}

void TcxCustomLabelViewInfo::DrawLabel(TcxCanvas* canvas) {
  const int W = std::max(0, LabelRect.Width()), H = std::max(0, LabelRect.Height());
  if (W == 0 || H == 0) return;
  // 0. What shows: the part of the label inside the target's clip box. A
  // label far larger than that (a deep trail grows it by Depth) paints that
  // part alone; a picture of the whole could not even be made past a size.
  TRect visible = LabelRect;
  RECT clip{};
  const int clipKind = GetClipBox(canvas->Canvas()->Handle(), &clip);
  if (clipKind == NULLREGION) return;
  if (clipKind != ERROR) {
    const TRect box{clip.left, clip.top, clip.right, clip.bottom};
    if (!IntersectRect(visible, LabelRect, box)) return;
  }
  auto bitmap = std::make_unique<TBitmap>();
  // Sized once the part to paint is known; the context measures meanwhile.
  bitmap->SetSize(1, 1);
  TCanvas* bc = bitmap->Canvas();
  if (Font) bc->SetFont(Font);
  HDC dc = bc->Handle();

  // 1-3. The angle, and the font turned by it when it can turn.
  int a = Angle % 360;
  const bool trueType = cxIsTrueTypeFont(bc->Font());
  const bool picture = Glyph && !Glyph->Empty() && trueType;
  SIZE extent{};
  {
    std::wstring text = Utf8ToWide(Text);
    HGDIOBJ old = SelectObject(dc, bc->Font()->Handle());
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
  }
  const int tw = extent.cx, th = extent.cy;
  // The style's copies count with the text where it is placed, as the
  // depth trail does through the drawing offset, in a label with room for
  // them (as an auto-sized one has); in one without, the text sits where
  // the plain text would.
  TRect reach = Angle % 360 == 0 ? cxLabelStyleReach(LabelStyle, bc->Font(), PenWidth) : TRect{};
  if (W < tw + reach.Left + reach.Right) reach.Left = reach.Right = 0;
  if (H < th + reach.Top + reach.Bottom) reach.Top = reach.Bottom = 0;
  const int cx = (DrawingOffset.X + reach.Left - reach.Right + W) / 2;
  const int cy = (H + DrawingOffset.Y + reach.Top - reach.Bottom) / 2;
  std::unique_ptr<TFont> rotated;
  if (trueType && a != 0)
    rotated = cxCreateRotatedFont(bc->Font(), ((a + 360) % 360) * 10);
  else
    a = 0;

  // 4. The start point.
  int x = 0, y = 0;
  if (a != 0 || !WordWrap) {
    const double radians = a * std::numbers::pi / 180.0, c = std::cos(radians), s = std::sin(radians);
    x = cx - Round(c * tw / 2) - Round(s * th / 2);
    y = cy + Round(s * tw / 2) - Round(c * th / 2);
    if (HorzAlignment != taCenter) {
      x = std::max(x, reach.Left);
      y = std::max(y, reach.Top);
    }
  }

  // 5-7. Transparency, the depth direction and the copy shift that puts
  // the leftmost ink of a left-aligned text at the left edge.
  const bool transparent = Transparent && !(IsInplace && Focused);
  const int ex = Depth > 0 ? -DrawingOffset.X : 0, ey = Depth > 0 ? -DrawingOffset.Y : 0;
  const int leftmost = x + std::min(ex, 0) - reach.Left;
  const int shift = a == 0 && !WordWrap && HorzAlignment == taLeftJustify ? std::max(leftmost, 0) : 0;
  const int bw = W + shift;
  // The picture holds the part that shows: its top-left is the logical
  // point (ox, oy), so that everything below draws in the whole label's
  // coordinates, the parent's painting behind a transparent label too.
  const bool partial = visible != LabelRect;
  const int ox = partial ? visible.Left - LabelRect.Left + shift : 0;
  const int oy = partial ? visible.Top - LabelRect.Top : 0;
  const int pw = partial ? visible.Width() : bw, ph = partial ? visible.Height() : H;
  bitmap->SetSize(pw, ph);
  dc = bc->Handle();
  SetWindowOrgEx(dc, ox, oy, nullptr);
  // Whether a copy of the text started at (p, q) can reach the picture: a
  // turned text lies within its length and height around the start; any
  // other lies right of and below the start less its own size.
  auto reaches = [&](int p, int q) {
    const int reach = tw + th;
    if (a != 0) return p - reach < ox + pw && q - reach < oy + ph && p + reach > ox && q + reach > oy;
    return p - tw < ox + pw && q - th < oy + ph;
  };

  // 8. The background: the colour, or what shows through. A stand-alone
  // label asks its parent to paint there; in place the cell's canvas
  // already holds it.
  cxPaintBackdrop(bc, {ox, oy, ox + pw, oy + ph}, BackgroundColor, transparent, IsInplace ? nullptr : Edit, canvas,
                  {LabelRect.Left - shift + ox, LabelRect.Top + oy, LabelRect.Left - shift + ox + pw,
                   LabelRect.Top + oy + ph});
  bc->Brush()->SetStyle(bsClear);

  const uint32_t flags = cxPrepareTextFlags(0, HorzAlignment == taRightJustify ? taRightJustify : taLeftJustify,
                                            VertAlignment, ShowEndEllipsis, WordWrap && a == 0, 0);
  TLabelTextWriter writer(dc, rotated ? rotated->Handle() : bc->Font()->Handle(), Text, a != 0, bw - shift, H, flags,
                          WordWrap && a == 0);
  // 9. The depth effect, from the far end of the trail inwards.
  if (Depth > 0) {
    const int n = std::max(std::abs(ex), std::abs(ey));
    if (LabelEffect == cxleCool) {
      writer.Draw(x + ex, y + ey, ShadowedColor);
    } else if (LabelEffect == cxleFun || LabelEffect == cxleExtrude) {
      for (int k = n; k >= 1; --k) {
        const int p = x + Sign(ex) * k, q = y + Sign(ey) * k;
        if (!reaches(p, q)) continue;
        TColor color = LabelEffect == cxleFun ? cxBlendColor(ShadowedColor, BackgroundColor, k - 1, n) : ShadowedColor;
        writer.Draw(p, q, color);
      }
    }
  }

  // 10-11. The letters in their style.
  const TColor textColor = Enabled ? TextColor : clBtnShadow;
  switch (LabelStyle) {
  case cxlsRaised:
    writer.Draw(x, y, clBtnHighlight);
    if (Font && Font->Size() > 11) writer.Draw(x + 2, y + 2, clBtnShadow);
    if (!picture) writer.Draw(x + 1, y + 1, textColor);
    break;
  case cxlsLowered:
    writer.Draw(x + 2, y + 2, clBtnHighlight);
    if (!picture) writer.Draw(x + 1, y + 1, clBtnShadow);
    break;
  case cxlsOutLine:
    if (trueType) {
      writer.Path(x, y);
      StrokeOutline(dc, {ox, oy, ox + pw, oy + ph}, PenWidth, textColor);
    } else {
      writer.Draw(x, y, textColor);
    }
    break;
  default:
    if (!picture) writer.Draw(x, y, textColor);
    break;
  }

  // 12. The picture fill: the letters clip the tiled glyph.
  if (picture && Glyph->Width() > 0 && Glyph->Height() > 0) {
    const int offset = LabelStyle == cxlsNormal ? 0 : 1;
    writer.Path(x + offset, y + offset);
    SelectClipPath(dc, RGN_COPY);
    // The tiles that reach the picture, on the grid the whole label's
    // tiling has.
    const int gw = Glyph->Width(), gh = Glyph->Height();
    const int gyFrom = oy > 0 ? oy / gh * gh : 0, gxFrom = ox > x ? x + (ox - x) / gw * gw : x;
    for (int gy = gyFrom; gy < std::min(H, oy + ph); gy += gh)
      for (int gx = gxFrom; gx < std::min(bw, ox + pw); gx += gw) bc->Draw(gx, gy, Glyph);
    SelectClipRgn(dc, nullptr);
  }

  // 13. Out in one step, from the shift on.
  if (partial)
    canvas->CopyRect(visible, bc, {ox, oy, ox + pw, oy + ph});
  else
    canvas->CopyRect(LabelRect, bc, {shift, 0, shift + W, H});
}

// --- TcxCustomLabelViewData -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLabelViewData)

TcxContainerBorderStyle TcxCustomLabelViewData::GetContainerBorderStyle(int hotState) const {
  if (IsInplace || !Style->IsValueAssigned(csvBorderStyle)) return cbsNone;
  return TcxCustomEditViewData::GetContainerBorderStyle(hotState);
}

uint32_t TcxCustomLabelViewData::GetDrawTextFlags() const {
  TcxCustomLabelProperties* properties = LabelProperties();
  bool autoSized = Edit && Edit->AutoSize();
  return cxPrepareTextFlags(0, HorzAlignment, static_cast<TcxEditVertAlignment>(VertAlignment),
                            properties->ShowEndEllipsis() && !IsInplace && !autoSized,
                            properties->WordWrap() && properties->Angle() == 0, 0);
}

void TcxCustomLabelViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                       TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                       const TPoint& p) {
  auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(viewInfo);
  if (!vi) throw EInvalidCast("label view data: " + viewInfo->ClassName() + " is no label view info");
  // A label without a border draws no themed frame either.
  if (GetContainerBorderStyle(0) == cbsNone) NativeStyle = false;
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, vi, shift, button, p);
  if (bounds.Width() >= kUnbounded && IsInplace) return;
  TcxCustomLabelProperties* properties = LabelProperties();
  vi->Font = Style->Font();
  vi->TextFlags = GetDrawTextFlags();
  vi->Transparent = !IsInplace && properties->Transparent();
  vi->HorzAlignment = HorzAlignment;
  vi->VertAlignment = static_cast<TcxEditVertAlignment>(VertAlignment);
  vi->LabelEffect = properties->LabelEffect();
  vi->LabelStyle = properties->LabelStyle();
  vi->Orientation = properties->Orientation();
  vi->Depth = properties->Depth();
  vi->DrawingOffset = properties->GetDrawingOffset();
  vi->ShadowedColor = properties->ShadowedColor();
  vi->ShowEndEllipsis = properties->ShowEndEllipsis();
  vi->Angle = properties->Angle();
  vi->PenWidth = properties->PenWidth();
  vi->WordWrap = properties->WordWrap();
  vi->Glyph = properties->HasGlyph() ? properties->Glyph() : nullptr;
  if (auto* label = dynamic_cast<TcxCustomLabel*>(Edit); label && (!IsInplace || Focused)) vi->Text = label->Caption();
  vi->TextRect = vi->ClientRect;
  vi->LabelRect = vi->ClientRect;
  InflateRect(vi->LabelRect, -vi->BorderWidth, -vi->BorderWidth);
  vi->LabelBounds = bounds;
  vi->Edit = IsInplace ? nullptr : Edit;
  cxCalculateEditFocusRect(this, vi, vi->FocusRect);
}

void TcxCustomLabelViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue,
                                                  TcxCustomEditViewInfo* viewInfo) {
  if (auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(viewInfo))
    vi->Text = LabelProperties()->GetDisplayText(editValue);
}

TSize TcxCustomLabelViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                             const TcxEditSizeProperties&) {
  TcxCustomLabelProperties* properties = LabelProperties();
  TPoint depth = properties->GetDepthExtent();
  canvas->SetFont(Style->Font());
  std::string text = properties->GetDisplayText(editValue);
  TSize size{canvas->TextWidth(text), canvas->TextHeight(text.empty() ? std::string("Wg") : text)};
  const TRect reach = properties->Angle() % 360 == 0
                          ? cxLabelStyleReach(properties->LabelStyle(), Style->Font(), properties->PenWidth())
                          : TRect{};
  return {depth.X + reach.Left + reach.Right + size.cx + 2, depth.Y + reach.Top + reach.Bottom + size.cy};
}

void TcxCustomLabelViewData::CalculateConstantPartSize(TcxCanvas* canvas, bool isInplace, TSize& size,
                                                       TcxCustomEditViewInfo* viewInfo, TSize& minContentSize,
                                                       const TcxEditSizeProperties& sizeProperties) {
  TcxCustomEditViewData::CalculateConstantPartSize(canvas, isInplace, size, viewInfo, minContentSize,
                                                   sizeProperties);
  auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(viewInfo);
  if (!vi || Bounds.Width() >= kUnbounded) return;
  const int extra = NativeStyle ? 0 : 4;
  TSize empty = GetContentSize(canvas, Variant(std::string()), sizeProperties);
  size.cx += vi->LabelRect.Width() + extra + empty.cx + 2;
  size.cy += vi->LabelRect.Height() + extra + empty.cy;
}

}  // namespace tarnel::editors_ext
