// The family's canvas wrapper, screen canvas and region object.
#include "lookandfeel/canvas/cxcanvas.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Adds borders, disabled text and glyphs, tiling and clip handling to a platform canvas, which the
// wrapper reaches through a plain pointer and does not free. Text flags are translated to DT_*
// bits, and text goes either through the platform's DrawText or straight to ExtTextOut when it
// needs no formatting. Clip changes read the device context's region, combine it and select the
// result back; saved clips live in a stack whose GDI regions are reused. The screen variant
// supplies its own canvas over the screen's device context, obtained on demand.
IMPLEMENT_ENUM_INFO(TcxBorder, "bLeft", "bTop", "bRight", "bBottom")

unsigned cxTextFlagsToDrawTextFlags(TcxTextFlags flags) {
  // Prefix handling starts switched off and is switched on only by clearing this bit at the end.
  // Left and top alignment need no lines here because DT_LEFT and DT_TOP are 0.
  unsigned result = DT_NOPREFIX;
  if (flags & cxtfAlignRight) result |= DT_RIGHT;
  if (flags & cxtfAlignHCenter) result |= DT_CENTER;
  if (flags & cxtfAlignBottom) result |= DT_BOTTOM;
  if (flags & cxtfAlignVCenter) result |= DT_VCENTER;
  if (flags & cxtfSingleLine) result |= DT_SINGLELINE;
  if (flags & cxtfNoClip) result |= DT_NOCLIP;
  if (flags & cxtfExpandTabs) result |= DT_EXPANDTABS;
  // DT_EDITCONTROL keeps DrawText from showing a last line that is only partly visible.
  if (flags & cxtfWordBreak) result |= DT_WORDBREAK | DT_EDITCONTROL;
  if (flags & cxtfEndEllipsis) result |= DT_END_ELLIPSIS;
  if (flags & cxtfCalcRect) result |= DT_CALCRECT;
  if (flags & cxtfPathEllipsis) result |= DT_PATH_ELLIPSIS;
  if (flags & cxtfShowPrefix) result &= ~static_cast<unsigned>(DT_NOPREFIX);
  return result;
}

// --- TcxRegion ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxRegion)

TcxRegion::TcxRegion(HRGN handle) : FHandle(handle) {}
TcxRegion::TcxRegion(const TRect& r) : TcxRegion(CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom)) {}
TcxRegion::TcxRegion(int left, int top, int right, int bottom)
    : TcxRegion(CreateRectRgn(left, top, right, bottom)) {}
TcxRegion::TcxRegion() : TcxRegion(CreateRectRgn(0, 0, 0, 0)) {}

TcxRegion::~TcxRegion() {
  DestroyHandle();
  if (FRectHandle) DeleteObject(FRectHandle);
}

void TcxRegion::DestroyHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// A region without a handle, as after DestroyHandle, counts as empty.
bool TcxRegion::GetIsEmpty() const {
  RECT box{};
  return !FHandle || GetRgnBox(FHandle, &box) == NULLREGION;
}

void TcxRegion::Combine(TcxRegion* region, TcxRegionCombineMode mode, bool destroyRegion) {
  // Indexed by TcxRegionCombineMode, so the order must follow that enum. rcmCopy has its own
  // branch below because RGN_COPY copies the first source, which in the general call is this
  // region itself.
  static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  if (region && FHandle) {
    if (mode == rcmCopy)
      CombineRgn(FHandle, region->FHandle, nullptr, RGN_COPY);
    else
      CombineRgn(FHandle, FHandle, region->FHandle, modes[mode]);
  }
  // Runs even when nothing was combined, so a caller that passes destroyRegion has given the
  // region up in every case.
  if (destroyRegion) delete region;
}

void TcxRegion::Combine(const TRect& r, TcxRegionCombineMode mode) {
  static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  if (!FHandle) return;
  // The scratch region is created once and afterwards only reshaped; the destructor deletes it.
  if (!FRectHandle) {
    FRectHandle = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    if (!FRectHandle) RaiseLastOSError("CreateRectRgn for a region's rectangle");
  } else {
    SetRectRgn(FRectHandle, r.Left, r.Top, r.Right, r.Bottom);
  }
  if (mode == rcmCopy)
    CombineRgn(FHandle, FRectHandle, nullptr, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, FRectHandle, modes[mode]);
}

void TcxRegion::Offset(int dx, int dy) {
  if (FHandle) OffsetRgn(FHandle, dx, dy);
}

// --- TcxCanvas ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCanvas)

TcxCanvas::TcxCanvas(TCanvas* canvas) : FCanvas(canvas) {}
TcxCanvas::~TcxCanvas() {
  // Walks the whole vector and not just the first FSavedClipCount entries, since popped slots
  // still own their regions.
  for (TSavedClip& saved : FSavedClips)
    if (saved.Region) DeleteObject(saved.Region);
}

TBrush* TcxCanvas::GetBrush() const { return FCanvas->Brush(); }
TFont* TcxCanvas::GetFont() const { return FCanvas->Font(); }
TPen* TcxCanvas::GetPen() const { return FCanvas->Pen(); }
HDC TcxCanvas::GetHandle() const { return FCanvas->Handle(); }
void TcxCanvas::SetFont(TFont* value) { FCanvas->SetFont(value); }
void TcxCanvas::SetPixel(int x, int y, TColor color) { FCanvas->SetPixels(x, y, color); }
void TcxCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  FCanvas->CopyRect(dest, source, sourceRect);
}
void TcxCanvas::Draw(int x, int y, TGraphic* graphic) { FCanvas->Draw(x, y, graphic); }
void TcxCanvas::FillRect(const TRect& r) { FCanvas->FillRect(r); }
void TcxCanvas::LineTo(int x, int y) { FCanvas->LineTo(x, y); }
void TcxCanvas::MoveTo(int x, int y) { FCanvas->MoveTo(x, y); }
void TcxCanvas::Polygon(const std::vector<TPoint>& points) { FCanvas->Polygon(points); }
void TcxCanvas::Polyline(const std::vector<TPoint>& points) { FCanvas->Polyline(points); }

TPoint TcxCanvas::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(FCanvas->Handle(), &p);
  return {p.x, p.y};
}

void TcxCanvas::ExcludeClipRect(const TRect& r) { FCanvas->ExcludeClipRect(r); }
void TcxCanvas::IntersectClipRect(const TRect& r) { FCanvas->IntersectClipRect(r); }
bool TcxCanvas::RectVisible(const TRect& r) const { return FCanvas->RectVisible(r); }

void TcxCanvas::SetBrushColor(TColor color) {
  if (FCanvas->Brush()->Color() != color) FCanvas->Brush()->SetColor(color);
}

// Where strips meet, the later one wins. With all sides of (0, 0, 10, 5) and a width of 1, the
// pixels at (9, 0) and (0, 4) both end up in rightBottomColor.
void TcxCanvas::DrawBorders(const TRect& r, TColor leftTopColor, TColor rightBottomColor, TcxBorders borders,
                            int lineWidth) {
  if (borders.Contains(bLeft)) {
    SetBrushColor(leftTopColor);
    FillRect(Rect(r.Left, r.Top, r.Left + lineWidth, r.Bottom));
  }
  if (borders.Contains(bTop)) {
    SetBrushColor(leftTopColor);
    FillRect(Rect(r.Left, r.Top, r.Right, r.Top + lineWidth));
  }
  if (borders.Contains(bRight)) {
    SetBrushColor(rightBottomColor);
    FillRect(Rect(r.Right - lineWidth, r.Top, r.Right, r.Bottom));
  }
  if (borders.Contains(bBottom)) {
    SetBrushColor(rightBottomColor);
    FillRect(Rect(r.Left, r.Bottom - lineWidth, r.Right, r.Bottom));
  }
}

// Draws one ring of a 3-D edge. A two-pixel edge takes two calls: outer on r, then inner on r
// shrunk by one pixel on each side.
void TcxCanvas::DrawEdge(const TRect& r, bool sunken, bool outer, TcxBorders borders) {
  if (sunken) {
    if (outer)
      DrawBorders(r, clBtnShadow, clBtnHighlight, borders);
    else
      DrawBorders(r, cl3DDkShadow, cl3DLight, borders);
  } else {
    if (outer)
      DrawBorders(r, cl3DLight, cl3DDkShadow, borders);
    else
      DrawBorders(r, clBtnHighlight, clBtnShadow, borders);
  }
}

void TcxCanvas::FrameRect(const TRect& r, TColor color, int lineWidth, TcxBorders borders) {
  if (color != clDefault) SetBrushColor(color);
  if (borders.Contains(bLeft)) FillRect(Rect(r.Left, r.Top, r.Left + lineWidth, r.Bottom));
  if (borders.Contains(bRight)) FillRect(Rect(r.Right - lineWidth, r.Top, r.Right, r.Bottom));
  if (borders.Contains(bTop)) FillRect(Rect(r.Left, r.Top, r.Right, r.Top + lineWidth));
  if (borders.Contains(bBottom)) FillRect(Rect(r.Left, r.Bottom - lineWidth, r.Right, r.Bottom));
}

void TcxCanvas::DrawFocusRect(const TRect& r) {
  // The brush and font colours set here stay on the canvas after the call.
  SetBrushColor(clWhite);
  FCanvas->Font()->SetColor(clBlack);
  TSize unused;
  TextExtent("", unused);  // selects the font (and its colour) into the device context
  FCanvas->DrawFocusRect(r);
}

void TcxCanvas::InvertRect(const TRect& r) {
  // The inverting raster operation uses only the destination's pixels, so the canvas can serve as
  // its own source. Afterwards the copy mode is cmSrcCopy, whatever it was before.
  FCanvas->SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(r, FCanvas, r);
  FCanvas->SetCopyMode(cmSrcCopy);
}

void TcxCanvas::DrawGlyph(int x, int y, TBitmap* glyph, bool enabled, TColor backgroundColor) {
  if (!glyph || glyph->Empty()) return;
  int w = glyph->Width();
  int h = glyph->Height();
  if (enabled) {
    TBrushStyle oldStyle = FCanvas->Brush()->Style();
    if (backgroundColor == clNone)
      FCanvas->Brush()->SetStyle(bsClear);
    else
      SetBrushColor(backgroundColor);
    FCanvas->BrushCopy(Bounds(x, y, w, h), glyph, Rect(0, 0, w, h), glyph->TransparentColor());
    // Only the style is put back; a backgroundColor set above remains the brush's colour.
    FCanvas->Brush()->SetStyle(oldStyle);
    return;
  }
  TCustomImageList images(nullptr, w, h);
  std::unique_ptr<TBitmap> background;
  // With a background colour the disabled glyph is composed in an offscreen bitmap, so the target
  // receives background and glyph in one Draw. Without one it is drawn straight over what is
  // already there.
  if (backgroundColor != clNone) {
    background = std::make_unique<TBitmap>();
    background->SetSize(w, h);
    background->Canvas()->Brush()->SetColor(backgroundColor);
    background->Canvas()->FillRect(Rect(0, 0, w, h));
  }
  images.AddMasked(glyph, glyph->TransparentMode() == tmFixed ? glyph->TransparentColor() : clDefault);
  if (background) {
    images.Draw(background->Canvas(), 0, 0, 0, false);
    FCanvas->Draw(x, y, background.get());
  } else {
    images.Draw(FCanvas, x, y, 0, false);
  }
}

namespace {

// Writes text at (r.Left, r.Top) through ExtTextOut with the canvas's
// font and brush mode; clipping to r unless noClip.
void PlainTextOut(TCanvas* canvas, std::string_view text, const TRect& r, bool noClip) {
  std::wstring w = Utf8ToWide(text);
  HDC dc = canvas->FontHandle();  // the font and its colour into the device context
  if (canvas->Brush()->Style() == bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(canvas->Brush()->Color())));
  }
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // ExtTextOutW bypasses the canvas's own methods, so the change notifications around it are sent
  // by hand.
  canvas->Changing();
  // Without ETO_OPAQUE the rectangle only clips: an opaque brush colours the cells behind the
  // characters, not the whole of r.
  ExtTextOutW(dc, r.Left, r.Top, noClip ? 0 : ETO_CLIPPED, &rc, w.c_str(), static_cast<UINT>(w.size()), nullptr);
  canvas->Changed();
}

} // namespace

void TcxCanvas::DrawText(std::string_view text, TRect r, TcxTextFlags flags, bool enabled) {
  if (text.empty()) return;
  // Several lines, prefixes and ellipses need the platform's DrawText; any other single line takes
  // the direct ExtTextOut route.
  bool formatted = !(flags & cxtfSingleLine) || (flags & (cxtfShowPrefix | cxtfEndEllipsis | cxtfPathEllipsis));
  TSize size;
  TextExtent(text, size);
  // The comparison is strict: text exactly as wide or as high as r keeps its clipping.
  if (r.Width() > size.cx && r.Height() > size.cy) flags |= cxtfNoClip;
  // One pixel is set aside for the offset highlight copy of disabled text.
  int d = enabled ? 0 : 1;
  unsigned drawFlags = 0;
  if (formatted) {
    bool multiLine = !(flags & cxtfSingleLine);
    // DT_BOTTOM and DT_VCENTER work only with DT_SINGLELINE, so a multi-line block is measured and
    // r.Top moved instead. For r from 0 to 100 and a block 30 high, centring gives 35, and bottom
    // alignment 70, or 69 when disabled.
    if (multiLine && (flags & (cxtfAlignBottom | cxtfAlignVCenter))) {
      TRect measured = Rect(0, 0, r.Width() - d, 0);
      CalcTextRect(text, measured, flags);
      TcxTextFlags vertical = flags & (cxtfAlignTop | cxtfAlignBottom | cxtfAlignVCenter);
      if (vertical == cxtfAlignBottom)
        r.Top = r.Bottom - (measured.Height() + d);
      else if (vertical == cxtfAlignVCenter)
        r.Top = (r.Top + r.Bottom - measured.Height()) / 2;
    }
    drawFlags = cxTextFlagsToDrawTextFlags(flags);
  } else {
    // Text that does not fit keeps r.Left, so its beginning stays in view. For r from 10 to 110
    // and text 40 wide, right alignment starts at 70, or 69 when disabled, and centring at 40.
    if (r.Width() > size.cx) {
      TcxTextFlags horizontal = flags & (cxtfAlignLeft | cxtfAlignRight | cxtfAlignHCenter);
      if (horizontal == cxtfAlignRight)
        r.Left = r.Right - size.cx - d;
      else if (horizontal == cxtfAlignHCenter)
        r.Left = (r.Left + r.Right - size.cx) / 2;
    }
    if (r.Height() > size.cy) {
      TcxTextFlags vertical = flags & (cxtfAlignTop | cxtfAlignBottom | cxtfAlignVCenter);
      if (vertical == cxtfAlignBottom)
        r.Top = r.Bottom - size.cy - d;
      else if (vertical == cxtfAlignVCenter)
        r.Top = (r.Top + r.Bottom - size.cy) / 2;
    }
  }
  TBrushStyle oldBrushStyle = FCanvas->Brush()->Style();
  TColor oldFontColor = FCanvas->Font()->Color();
  // The target is taken by value because the platform's DrawText may alter its rectangle, and the
  // second pass still needs r unchanged.
  auto draw = [&](TRect target) {
    if (formatted)
      FCanvas->DrawText(text, target, drawFlags);
    else
      PlainTextOut(FCanvas, text, target, (flags & cxtfNoClip) != 0);
  };
  // Disabled text looks embossed: a highlight copy goes one pixel down and right, then the shadow
  // copy is drawn over it at the original place. The brush must be clear, or the second pass would
  // paint its background over the first.
  if (!enabled) {
    ++r.Left;
    ++r.Top;
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->Font()->SetColor(clBtnHighlight);
    draw(r);
    OffsetRect(r, -1, -1);
    FCanvas->Font()->SetColor(clBtnShadow);
  }
  draw(r);
  if (FCanvas->Brush()->Style() != oldBrushStyle) FCanvas->Brush()->SetStyle(oldBrushStyle);
  FCanvas->Font()->SetColor(oldFontColor);
}

// DT_CALCRECT shrinks or grows r to the text, and the result is then moved to its aligned place
// within the old size. A 40-wide text in a 100-wide r moves right by 30 when centred and by 60
// when right-aligned; text wider than r gives a negative shift.
void TcxCanvas::CalcTextRect(std::string_view text, TRect& r, TcxTextFlags flags) {
  int w0 = r.Width();
  int h0 = r.Height();
  unsigned drawFlags = cxTextFlagsToDrawTextFlags(flags);
  // Vertical centring is withheld from the measuring call because it is applied below from h0 and
  // h1.
  FCanvas->DrawText(text, r, (drawFlags | DT_CALCRECT) & ~static_cast<unsigned>(DT_VCENTER));
  int w1 = r.Width();
  int h1 = r.Height();
  if (drawFlags & DT_CENTER)
    OffsetRect(r, (w0 - w1) / 2, 0);
  else if (drawFlags & DT_RIGHT)
    OffsetRect(r, w0 - w1, 0);
  if (drawFlags & DT_VCENTER)
    OffsetRect(r, 0, (h0 - h1) / 2);
  else if (drawFlags & DT_BOTTOM)
    OffsetRect(r, 0, h0 - h1);
}

void TcxCanvas::TextExtent(std::string_view text, TSize& size) {
  size = {};
  size = FCanvas->TextExtent(text);
}

int TcxCanvas::TextWidth(std::string_view text) {
  TSize size;
  TextExtent(text, size);
  return size.cx;
}

int TcxCanvas::TextHeight(std::string_view text) {
  TSize size;
  TextExtent(text, size);
  return size.cy;
}

int TcxCanvas::FontHeight(TFont* font) {
  SetFont(font);
  return TextHeight("Qq");
}

void TcxCanvas::TileBitmap(const TRect& r, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  int w = bitmap->Width();
  int h = bitmap->Height();
  // Rounds down also below zero, where C++ division would round towards zero. With tiles 16 wide,
  // -5 belongs to column -1, not 0, and -16 also gives -1.
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int firstCol = floorDiv(r.Left, w);
  int lastCol = floorDiv(r.Right, w);
  // The right edge is exclusive: with r.Right at 32 and tiles 16 wide, column 2 would start just
  // outside r, so the last one is 1. The rows follow the same rule.
  if (r.Right % w == 0) --lastCol;
  int firstRow = floorDiv(r.Top, h);
  int lastRow = floorDiv(r.Bottom, h);
  if (r.Bottom % h == 0) --lastRow;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstCol; col <= lastCol; ++col) {
      TRect tile = Bounds(col * w, row * h, w, h);
      TRect part;
      if (!IntersectRect(part, tile, r)) continue;
      // Shifts the visible part into the bitmap's own coordinates. With r.Left at 20, the tile
      // starting at 16 is copied from column 4 of the bitmap.
      TRect source = part;
      OffsetRect(source, -tile.Left, -tile.Top);
      FCanvas->CopyRect(part, bitmap->Canvas(), source);
    }
}

TcxRegion* TcxCanvas::GetClipRegion() {
  auto result = std::make_unique<TcxRegion>();
  // GetClipRgn answers 1 only when a clip region is set; 0 for none and -1 for an error both lead
  // to the large rectangle.
  if (GetClipRgn(FCanvas->Handle(), result->Handle()) != 1) {
    result = std::make_unique<TcxRegion>(0, 0, 107374182, 107374182);
  }
  return result.release();
}

void TcxCanvas::SetClipRegion(TcxRegion* region, TcxRegionCombineMode mode, bool destroyRegion) {
  // Takes ownership at once, so the region is freed on each way out, exceptions included.
  std::unique_ptr<TcxRegion> owned(destroyRegion ? region : nullptr);
  // A null region leaves the current clip as it is; it does not remove it.
  if (!region) return;
  if (mode == rcmCopy) {
    FCanvas->Changing();
    // SelectClipRgn works on a copy, so the region may be freed right after. This mode takes the
    // region as already in device coordinates, with no origin shift.
    SelectClipRgn(FCanvas->Handle(), region->Handle());
    FCanvas->Changed();
    return;
  }
  // Clip regions are kept in device coordinates, so the window origin is subtracted first: with an
  // origin of 10, a region edge at 30 lies at device position 20.
  TPoint origin = GetWindowOrg();
  region->Offset(-origin.X, -origin.Y);
  TcxRegion* clip = GetClipRegion();
  clip->Combine(region, mode, false);
  // The combined region goes back through the rcmCopy branch above, which selects it and frees it.
  SetClipRegion(clip, rcmCopy, true);
}

void TcxCanvas::SaveClipRegion() {
  // The vector grows only when the nesting is deeper than before; otherwise a slot left by an
  // earlier restore is used again, region included.
  if (FSavedClipCount == FSavedClips.size()) FSavedClips.emplace_back();
  TSavedClip& saved = FSavedClips[FSavedClipCount];
  if (!saved.Region) {
    saved.Region = CreateRectRgn(0, 0, 0, 0);
    if (!saved.Region) RaiseLastOSError("CreateRectRgn for a saved clipping region");
  }
  int clipped = GetClipRgn(FCanvas->Handle(), saved.Region);
  if (clipped < 0) RaiseLastOSError("GetClipRgn");
  // With no clip set, GetClipRgn returns 0 and leaves the region untouched, so the flag and not
  // the region's content tells the restore what to do.
  saved.Clipped = clipped == 1;
  // Counted last, so a save that throws leaves the stack depth unchanged.
  ++FSavedClipCount;
}

void TcxCanvas::RestoreClipRegion() {
  if (FSavedClipCount == 0) throw EInvalidOperation("RestoreClipRegion without a SaveClipRegion");
  TSavedClip& saved = FSavedClips[--FSavedClipCount];
  FCanvas->Changing();
  // Selecting null removes the clip altogether. The region stays in its slot for the next save.
  SelectClipRgn(FCanvas->Handle(), saved.Clipped ? saved.Region : nullptr);
  FCanvas->Changed();
}

// --- Screen canvases ------------------------------------------------------------------------

IMPLEMENT_CLASS(TScreenCanvas)

TScreenCanvas::~TScreenCanvas() {
  if (FDeviceContext) {
    // The canvas lets go of the handle before it is released, so the base destructor does not meet
    // a device context that has already been given back.
    SetHandle(nullptr);
    ReleaseDC(nullptr, FDeviceContext);
    FDeviceContext = nullptr;
  }
}

void TScreenCanvas::CreateHandle() {
  // The device context is kept across calls, so a single GetDC is matched by the single ReleaseDC
  // in the destructor.
  if (!FDeviceContext) FDeviceContext = GetDC(nullptr);
  SetHandle(FDeviceContext);
}

IMPLEMENT_CLASS(TcxScreenCanvas)

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), FScreenCanvas(std::make_unique<TScreenCanvas>()) {
  // The base is constructed before FScreenCanvas exists, so it starts with null and gets its
  // canvas only here.
  SetCanvas(FScreenCanvas.get());
}

// FScreenCanvas is destroyed before the base destructor runs, so ~TcxCanvas must not use FCanvas;
// it deletes only the saved regions.
TcxScreenCanvas::~TcxScreenCanvas() = default;

}  // namespace tarnel::lookandfeel
