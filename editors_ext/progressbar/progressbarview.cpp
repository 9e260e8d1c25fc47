// The progress bar's view info and view data: the bar's rectangles, and
// its painting on an off-screen bitmap copied in one step.
#include "editors_ext/progressbar/progressbarview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "editors/painting/editpainting.h"
#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/extvalues.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Lays out a progress bar and paints it from that layout. Calculate copies the settings into the
// view info, reads the position, prepares the picture and has CalculateBarRects split the bar into
// filled part, overload part and peak; EditValueToDrawValue repeats just the position and the
// rectangles for another value. Painting takes its settings from the view info, so a changed
// colour or style shows only after a new Calculate. The rectangles share the target canvas's
// coordinates and are made relative to BarRect for the off-screen bitmap. Layout also writes the
// position back to the properties, which is how the peak keeps up.
TRect Relative(TRect r, const TRect& to) {
  OffsetRect(r, -to.Left, -to.Top);
  return r;
}

// Text on a device context in a font handle, without a background.
void WriteText(HDC dc, HFONT font, int x, int y, const std::wstring& text, TColor color) {
  // The old font goes back before returning, because GDI cannot delete a font that is still
  // selected and the turned font is freed soon after its text is drawn.
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
}

// The text at (x, y), its pixels inverted inside `inverted`: the part of
// the text over the filled bar reads in the bar's opposite colours.
void WriteInvertedText(TBitmap& bitmap, HFONT font, int x, int y, const std::wstring& text, TColor color,
                       const TRect& inverted) {
  HDC dc = bitmap.Canvas()->Handle();
  const int w = inverted.Width(), h = inverted.Height();
  if (w <= 0 || h <= 0) {
    WriteText(dc, font, x, y, text, color);
    return;
  }
  // The mask ends up white on the glyphs and black elsewhere, so XORing it onto the bare bar flips
  // just the glyph pixels: over RGB(0, 0, 128) they become RGB(255, 255, 127).
  TBitmap saved, mask;
  saved.SetSize(w, h);
  // Has to run before any text is drawn: these pixels are put back later as the bar without text.
  BitBlt(saved.Canvas()->Handle(), 0, 0, w, h, dc, inverted.Left, inverted.Top, SRCCOPY);
  mask.SetSize(w, h);
  HDC maskDC = mask.Canvas()->Handle();
  PatBlt(maskDC, 0, 0, w, h, WHITENESS);
  // The shift by the rectangle's corner puts each glyph on the mask where it falls on the bar.
  WriteText(maskDC, font, x - inverted.Left, y - inverted.Top, text, clBlack);
  PatBlt(maskDC, 0, 0, w, h, DSTINVERT);
  WriteText(dc, font, x, y, text, color);
  // Putting the saved pixels back wipes the ordinary text inside the rectangle; without it the XOR
  // would flip the text colour there and not the bar's.
  BitBlt(dc, inverted.Left, inverted.Top, w, h, saved.Canvas()->Handle(), 0, 0, SRCCOPY);
  BitBlt(dc, inverted.Left, inverted.Top, w, h, maskDC, 0, 0, SRCINVERT);
}

// The text at (x, y) drawn in black or white, whichever stands out more
// from the fill, inside `over`, and in `color` elsewhere. A themed chunk
// comes in the platform's colours, mid-tones among them, whose inverse
// reads no better than the chunk itself.
void WriteContrastingText(HDC dc, HFONT font, int x, int y, const std::wstring& text, TColor color,
                          const TRect& over) {
  if (over.Width() <= 0 || over.Height() <= 0) {
    WriteText(dc, font, x, y, text, color);
    return;
  }
  // One pixel from the middle stands for the whole fill. It is read before the text is drawn, or
  // it might hit a glyph.
  const COLORREF fill = GetPixel(dc, (over.Left + over.Right) / 2, (over.Top + over.Bottom) / 2);
  // The weights add up to 1000, so the result stays within 0..255. RGB(6, 176, 37) gives 109324 /
  // 1000 = 109, which is below 128 and gets white text.
  const int luminance = (299 * GetRValue(fill) + 587 * GetGValue(fill) + 114 * GetBValue(fill)) / 1000;
  // Two passes with opposite clipping draw each part of the text once, in its own colour.
  // Restoring the context in between drops the first clip; otherwise the second would intersect
  // with it and leave nothing.
  int saved = SaveDC(dc);
  ExcludeClipRect(dc, over.Left, over.Top, over.Right, over.Bottom);
  WriteText(dc, font, x, y, text, color);
  RestoreDC(dc, saved);
  saved = SaveDC(dc);
  IntersectClipRect(dc, over.Left, over.Top, over.Right, over.Bottom);
  WriteText(dc, font, x, y, text, luminance < 128 ? clWhite : clBlack);
  RestoreDC(dc, saved);
}

} // namespace

// --- TcxCustomProgressBarViewInfo -------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomProgressBarViewInfo)

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo() = default;
// ForegroundImage owns its bitmap, and destroying that needs the complete TBitmap type, which is
// included here.
TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() = default;

void TcxCustomProgressBarViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  // Painting takes the other bar rectangles relative to BarRect, so they must all move by the same
  // amount or the fill and the peak would slide along the bar.
  for (TRect* r : {&BarRect, &ProgressRect, &OverloadRect, &PeakRect, &FocusRect}) OffsetRect(*r, dx, dy);
}

bool TcxCustomProgressBarViewInfo::GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine,
                                               TRect& textRect) {
  // A progress bar never has a hint. The results are still cleared, so a caller finds no leftovers
  // in them.
  text.clear();
  isMultiLine = false;
  textRect = {};
  return false;
}

void TcxCustomProgressBarViewInfo::InternalPaint(TcxCanvas* canvas) {
  // The common frame comes first because the finished bar is copied over it. A themed bar goes
  // without it, and so does a transparent in-place one, which keeps what lies beneath visible.
  if (!NativeBar && !(IsInplace && Transparent)) cxDrawCustomEdit(canvas, this, !Transparent, 0);
  DrawProgressBar(canvas);
}

std::string TcxCustomProgressBarViewInfo::BarText() const {
  if (ShowTextStyle == cxtsPosition) return std::to_string(Position);
  // In 64 bits: the range of two 32-bit ends may be as wide as 2^32 - 1.
  const int64_t range = int64_t{Max} - Min > 0 ? int64_t{Max} - Min : 1;
  // With Min -50, Max 150 and Position 0 this is 50 / 200 = 0.25, shown as "25 %". The percentage
  // is worked out for painting here and is not taken from the view info's Text.
  const double share = static_cast<double>(int64_t{Position} - Min) / static_cast<double>(range);
  // Rounds halves away from zero, so 12.5 reads 13, and stops at 100 for a position beyond Max.
  return std::to_string(std::min<long long>(100, std::llround(share * 100))) + " %";
}

void TcxCustomProgressBarViewInfo::DrawProgressBar(TcxCanvas* canvas) {
  const int W = BarRect.Width(), H = BarRect.Height();
  if (W <= 0 || H <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  TCanvas* bc = bitmap.Canvas();
  TcxCanvas target(bc);
  HDC dc = bc->Handle();
  const bool vertical = Orientation == cxorVertical;

  // 1. What lies under the bar: the colour, or what shows through. A
  // stand-alone bar asks its parent to paint there.
  cxPaintBackdrop(bc, {0, 0, W, H}, BackgroundColor, Transparent, IsInplace ? nullptr : Edit, canvas, BarRect);

  // 2. The themed bar.
  HTHEME theme = NativeBar ? dxOpenTheme(tckProgress) : nullptr;
  if (theme && !Transparent) DrawThemeBackground(theme, dc, vertical ? 2 : 1, 1, {0, 0, W, H});
  TcxProgressBarBarStyle style = BarStyle;
  // The theme supplies the look, so the plain styles join their gradient counterparts. The solid
  // and LED cases below are therefore reached only without a theme.
  if (theme && style == cxbsSolid) style = cxbsGradient;
  if (theme && style == cxbsLEDs) style = cxbsGradientLEDs;

  // 3. The filled area.
  const TRect progress = Relative(ProgressRect, BarRect), overloadRect = Relative(OverloadRect, BarRect);
  // A position equal to OverloadValue gives an overload rectangle of no length, and the bar is
  // then painted as an ordinary one.
  const bool overload = ShowOverload && !NativeBar && Position >= OverloadValue && !IsRectEmpty(overloadRect);
  // E is the whole filled area. CalculateBarRects ends the progress rectangle where the overload
  // begins, so the two are joined again here.
  TRect E = progress;
  if (overload) {
    if (vertical)
      E = {overloadRect.Left, overloadRect.Top, progress.Right, progress.Bottom};
    else
      E = {progress.Left, progress.Top, overloadRect.Right, overloadRect.Bottom};
  }
  // The edge is drawn inside the rectangle, so it has to follow the fill or be painted over.
  auto bevel = [&](const TRect& r) {
    if (BarBevelOuter == cxbvNone || IsRectEmpty(r)) return;
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    DrawEdge(dc, &rr, BarBevelOuter == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_TOPLEFT);
    DrawEdge(dc, &rr, BarBevelOuter == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_BOTTOMRIGHT);
  };
  // With a theme the colour is ignored and the theme's own part is drawn.
  auto fill = [&](const TRect& r, TColor color) {
    if (IsRectEmpty(r)) return;
    if (theme)
      DrawThemeBackground(theme, dc, vertical ? 4 : 3, 1, r);
    else
      cxFillColor(&target, r, color);
  };
  // The gradient's colour at a distance along the bar.
  auto gradientColor = [&](int at) {
    if (vertical) {
      if (overload && at < overloadRect.Bottom)
        return cxBlendColor(OverloadBeginColor, OverloadEndColor, overloadRect.Bottom - at, overloadRect.Bottom);
      return cxBlendColor(BeginColor, EndColor, E.Bottom - at, H);
    }
    if (overload && at - E.Left >= overloadRect.Left - 1)
      return cxBlendColor(OverloadBeginColor, OverloadEndColor, at - overloadRect.Left, overloadRect.Left);
    // The blend is measured over the whole bar and not over the filled part, so a pixel keeps its
    // colour as the bar grows. In a bar 200 wide that is half full, the last column is at distance
    // 99 of 200.
    return cxBlendColor(BeginColor, EndColor, at - E.Left, W);
  };
  // The segmented styles: blocks of `length` with 2-pixel gaps from the
  // bar's start; `paint` fills one block. Answers where the last block
  // ends (the filled part's end).
  auto blocks = [&](int length, const std::function<void(const TRect&, bool inOverload)>& paint) {
    const int t = length + 2;
    bool inOverload = false;
    if (!vertical) {
      int last = E.Left, end = E.Left;
      for (int x = E.Left; x < E.Right; ++x) {
        // A block is painted when x reaches the start of the next one, so a fill no longer than t
        // paints nothing here. With length 10 and a fill of 0..40, x = 12, 24 and 36 paint 0..10,
        // 12..22 and 24..34.
        if ((x - E.Left) % t != 0 || x - t < E.Left) continue;
        // The block just closed takes the overload colour whole, even if it began earlier. With t
        // = 12 and the overload from 80, x = 84 colours 72..82.
        if (overload && x >= overloadRect.Left - 1) inOverload = true;
        paint({x - t, E.Top, x - 2, E.Bottom}, inOverload);
        last = x;
        end = x - 2;
        // What is left after the last boundary becomes a shorter block, 36..40 in the example
        // above, so the fill ends exactly at the position.
        if (E.Right - x - 2 < t) {
          paint({x, E.Top, E.Right, E.Bottom}, inOverload);
          end = E.Right;
        }
      }
      // At Max the stretch after the last boundary is filled in any case, in the overload colour
      // if there is one. A bar too short for a single block thus still shows as full.
      if (Position >= Max && last < E.Right) {
        paint({last, E.Top, E.Right, E.Bottom}, overload || inOverload);
        end = E.Right;
      }
      return end;
    }
    int last = E.Bottom, end = E.Bottom;
    // The same walk from the bottom up. With length 10 and a fill of 0..40, y = 27, 15 and 3 paint
    // 29..39, 17..27 and 5..15, and the rest 0..3 closes the top.
    for (int y = E.Bottom - 1; y >= E.Top; --y) {
      if ((E.Bottom - y - 1) % t != 0 || E.Bottom < y + t) continue;
      if (overload && y < overloadRect.Bottom) inOverload = true;
      paint({E.Left, y + 2, E.Right, y + t}, inOverload);
      last = y;
      end = y + 2;
      if (y - E.Top < t) {
        paint({E.Left, E.Top, E.Right, y}, inOverload);
        end = E.Top;
      }
    }
    if (Position >= Max && last > E.Top) {
      paint({E.Left, E.Top, E.Right, last}, overload || inOverload);
      end = E.Top;
    }
    return end;
  };

  // 5-10. The bar by style; F is where the filled part ends.
  int F = vertical ? E.Top : E.Right;
  const int thickness = vertical ? W : H;
  switch (style) {
  case cxbsSolid:
    if (overload) {
      fill(progress, BeginColor);
      fill(overloadRect, OverloadBeginColor);
    } else {
      fill(E, BeginColor);
    }
    // One bevel runs around both parts, so the overload looks like a continuation of the same bar.
    bevel(E);
    break;
  case cxbsGradient:
    if (theme) {
      fill(E, BeginColor);
    } else if (vertical) {
      // One-pixel strips, each in the colour for its own distance.
      for (int y = E.Bottom - 1; y >= E.Top; --y) cxFillColor(&target, {E.Left, y, E.Right, y + 1}, gradientColor(y));
    } else {
      for (int x = E.Left; x < E.Right; ++x) cxFillColor(&target, {x, E.Top, x + 1, E.Bottom}, gradientColor(x));
    }
    bevel(E);
    break;
  case cxbsLEDs:
    // Blocks are two thirds as long as the bar is thick: a thickness of 18 gives 12, and with the
    // gap a step of 14.
    F = blocks(2 * thickness / 3, [&](const TRect& r, bool inOverload) {
      fill(r, inOverload ? OverloadBeginColor : BeginColor);
      bevel(r);
    });
    break;
  case cxbsGradientLEDs:
    F = blocks(2 * (vertical ? E.Width() : E.Height()) / 3, [&](const TRect& r, bool) {
      // The colour is taken once, at the block's starting edge, so each block is of one colour and
      // the gradient runs from block to block.
      fill(r, gradientColor(vertical ? r.Bottom - 1 : r.Left));
      bevel(r);
    });
    break;
  case cxbsBitmap:
  case cxbsBitmapLEDs:
    if (ForegroundImage && ForegroundImage->Width() > 0 && ForegroundImage->Height() > 0) {
      bc->Brush()->SetBitmap(ForegroundImage.get());
      auto tile = [&](const TRect& r, bool) {
        if (IsRectEmpty(r)) return;
        bc->FillRect(r);
        bevel(r);
      };
      if (style == cxbsBitmap)
        tile(E, false);
      else
        F = blocks(vertical ? std::min(ForegroundImage->Height(), E.Width())
                            : std::min(ForegroundImage->Width(), E.Height()),
                   tile);
      // The brush lets go of the picture, so later fills on this canvas do not repeat it.
      bc->Brush()->SetBitmap(nullptr);
    }
    break;
  }

  // 11. The peak marker.
  if (ShowPeak) cxFillColor(&target, Relative(PeakRect, BarRect), PeakColor);

  // 12. The text, inverted where it lies over the filled part.
  if (ShowText) {
    std::wstring wide = Utf8ToWide(BarText());
    if (Font) bc->SetFont(Font);
    HFONT plain = bc->Font()->Handle();
    SIZE size{};
    HGDIOBJ old = SelectObject(dc, plain);
    // Measured in the upright font for both directions; for turned text tw is the length down the
    // bar and th the width across it.
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    const int tw = size.cx, th = size.cy;
    if (TextOrientation == cxorVertical) {
      // Declared outside the test below because base may point to it until the turned font has
      // been made.
      TFont arial;
      TFont* base = bc->Font();
      // GDI cannot turn bitmap fonts, so Arial stands in with the other font settings kept.
      if (!cxIsTrueTypeFont(base)) {
        arial.Assign(base);
        arial.SetName("Arial");
        base = &arial;
      }
      std::unique_ptr<TFont> turned = cxCreateRotatedFont(base, 2700);
      // Turned text runs downwards and its cell lies to the left of x, hence the added th. With W
      // = 20 and th = 14, x is 17 and the text covers 3..17.
      const int y = (H - tw) / 2, x = (W - th) / 2 + th;
      // Plain text is enough when the fill starts below the text or when text and bar run in
      // different directions. Otherwise only the part from F down is treated: text at 30..70 with
      // F = 50 gives 50..70.
      if (F >= y + tw || SolidTextColor || !vertical)
        WriteText(dc, turned->Handle(), x, y, wide, TextColor);
      else if (theme)
        WriteContrastingText(dc, turned->Handle(), x, y, wide, TextColor, {x - th, std::max(y, F), x, y + tw});
      else
        WriteInvertedText(bitmap, turned->Handle(), x, y, wide, TextColor,
                          {x - th, std::max(y, F), x, y + tw});
    } else {
      const int x = (W - tw) / 2, y = (H - th) / 2;
      // The fill reaches the text only if F lies beyond x. With W = 200, tw = 40 and F = 100, the
      // text starts at 80 and its first min(20, 40) = 20 pixels are treated.
      if (x >= F || SolidTextColor || vertical)
        WriteText(dc, plain, x, y, wide, TextColor);
      else if (theme)
        WriteContrastingText(dc, plain, x, y, wide, TextColor, {x, y, x + std::min(F - x, tw), y + th});
      else
        WriteInvertedText(bitmap, plain, x, y, wide, TextColor, {x, y, x + std::min(F - x, tw), y + th});
    }
  }

  // 13. Out in one step.
  canvas->CopyRect(BarRect, bc, {0, 0, W, H});
}

// --- TcxCustomProgressBarViewData -------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomProgressBarViewData)

void TcxCustomProgressBarViewData::CalculateViewInfoProperties(TcxCustomProgressBarViewInfo* vi) {
  TcxCustomProgressBarProperties* p = BarProperties();
  vi->BeginColor = p->BeginColor();
  vi->EndColor = p->EndColor();
  vi->BarBevelOuter = p->BarBevelOuter();
  vi->Min = p->Min();
  vi->Max = p->Max();
  vi->Orientation = p->Orientation();
  vi->ShowText = p->ShowText();
  vi->ShowTextStyle = p->ShowTextStyle();
  vi->TextOrientation = p->TextOrientation();
  vi->SolidTextColor = p->SolidTextColor();
  vi->BarStyle = p->BarStyle();
  vi->OverloadValue = p->OverloadValue();
  vi->OverloadBeginColor = p->OverloadBeginColor();
  vi->OverloadEndColor = p->OverloadEndColor();
  vi->ShowOverload = p->ShowOverload();
  vi->PeakColor = p->PeakColor();
  vi->PeakSize = p->PeakSize();
  vi->ShowPeak = p->ShowPeak();
  // In place the property is not consulted, and the view info keeps the transparency it already
  // has.
  if (!IsInplace) vi->Transparent = p->Transparent();
}

void TcxCustomProgressBarViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                             TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                             const TPoint& p) {
  auto* vi = dynamic_cast<TcxCustomProgressBarViewInfo*>(viewInfo);
  // The view info must not be null; one of another class is refused by name, since the bar's
  // fields could not be filled.
  if (!vi) throw EInvalidCast("progress bar view data: " + viewInfo->ClassName() + " is no progress bar view info");
  // Comes first because the steps below read Bounds, ClientRect and BackgroundColor without
  // setting them.
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, vi, shift, button, p);
  vi->Font = Style->Font();
  CalculateViewInfoProperties(vi);
  vi->Edit = IsInplace ? nullptr : Edit;
  // Must be known before CalculateBarRects, which insets a themed bar differently and gives it no
  // overload part.
  vi->NativeBar = cxIsNativePainting(NativeStyle, tckProgress);
  // Without an edit the position is left alone; EditValueToDrawValue brings it for a given value.
  if (Edit) {
    Variant display;
    BarProperties()->PrepareDisplayValue(Edit->EditValue(), display, false);
    vi->Position = display.AsInteger();
  }
  // 7. The picture, made opaque over the background when asked.
  TcxCustomProgressBarProperties* properties = BarProperties();
  vi->ForegroundImage.reset();
  // HasForegroundImage is asked first because reading ForegroundImage would create an empty bitmap
  // in the properties.
  if (properties->HasForegroundImage() && !properties->ForegroundImage()->Empty()) {
    TBitmap* image = properties->ForegroundImage();
    vi->ForegroundImage = std::make_unique<TBitmap>();
    if (properties->TransparentImage()) {
      // The picture is later used as a brush pattern, which has no transparency, so it is merged
      // with the background colour here.
      vi->ForegroundImage->SetSize(image->Width(), image->Height());
      TCanvas* c = vi->ForegroundImage->Canvas();
      c->Brush()->SetColor(vi->BackgroundColor);
      c->FillRect({0, 0, image->Width(), image->Height()});
      // The properties' own bitmap is transparent only for this one drawing and is left opaque.
      image->SetTransparent(true);
      c->Draw(0, 0, image);
      image->SetTransparent(false);
    } else {
      vi->ForegroundImage->Assign(image);
    }
  }
  // Sizing asks with unbounded bounds: no bar to lay out then.
  if (bounds.Width() < (1 << 28) && bounds.Height() < (1 << 28)) {
    CalculateBarRects(vi);
  } else {
    // The empty rectangles make DrawProgressBar return at once and add nothing in
    // CalculateConstantPartSize.
    vi->BarRect = vi->ProgressRect = vi->OverloadRect = vi->PeakRect = {};
  }
  vi->TextRect = vi->ClientRect;
  vi->Text = properties->GetDisplayText(Variant(vi->Position));
  cxCalculateEditFocusRect(this, vi, vi->FocusRect);
  // 8. A stand-alone bar paints its whole client area.
  if (!IsInplace) vi->ClientRect = bounds;
}

void TcxCustomProgressBarViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue,
                                                        TcxCustomEditViewInfo* viewInfo) {
  auto* vi = dynamic_cast<TcxCustomProgressBarViewInfo*>(viewInfo);
  // A view info of another class is passed over quietly here, while Calculate throws.
  if (!vi) return;
  Variant display;
  BarProperties()->PrepareDisplayValue(editValue, display, false);
  vi->Position = display.AsInteger();
  CalculateBarRects(vi);
  cxCalculateEditFocusRect(this, vi, vi->FocusRect);
}

void TcxCustomProgressBarViewData::CalculateBarRects(TcxCustomProgressBarViewInfo* vi) {
  TcxCustomProgressBarProperties* properties = BarProperties();
  const int l = properties->BorderWidth();
  // In 64 bits: the range of two 32-bit ends may be as wide as 2^32 - 1.
  const int64_t range = int64_t{vi->Max} - vi->Min > 0 ? int64_t{vi->Max} - vi->Min : 1;
  // A value beyond the range (a grid's value is not clamped) fills the bar
  // and no more.
  auto scale = [&](int32_t v, int n) {
    // Rounds towards zero: position 1 of 0..3 over 100 pixels gives 33. The upper limit is kept at
    // 0 or more because a wide border can make n negative, and a clamp needs its limits in order.
    int64_t s = (int64_t{v} - vi->Min) * n / range;
    return static_cast<int>(std::clamp<int64_t>(s, 0, std::max(n, 0)));
  };
  TRect R;
  if (vi->NativeBar) {
    vi->BarRect = vi->Bounds;
    // The themed bar's inset is uneven: with no border and bounds of 0..200, a stand-alone bar
    // runs from 3 to 198 and an in-place one from 2.
    const int lead = l + (IsInplace ? 2 : 3);
    R = {vi->Bounds.Left + lead, vi->Bounds.Top + lead, vi->Bounds.Right - l - 2, vi->Bounds.Bottom - l - 2};
  } else {
    vi->BarRect = IsInplace ? vi->Bounds : vi->ClientRect;
    R = vi->ClientRect;
    InflateRect(R, -l, -l);
  }
  const bool vertical = vi->Orientation == cxorVertical;
  TRect& progress = vi->ProgressRect;
  // For a range of 0..100 on 200 pixels, position 90 and overload value 80, the fill is first
  // 0..180, then splits into progress 0..160 and overload 160..180.
  progress = R;
  if (vertical)
    progress.Top = R.Bottom - scale(vi->Position, R.Height());
  else
    progress.Right = R.Left + scale(vi->Position, R.Width());
  TRect& overload = vi->OverloadRect;
  overload = {};
  if (vi->ShowOverload && !vi->NativeBar && vi->Position >= vi->OverloadValue) {
    overload = progress;
    if (vertical) {
      // Top is worked out while Bottom is still the foot of the bar, so it has to precede the next
      // line. On a height of 100 the example gives an overload of 10..20 and progress from 20
      // down.
      overload.Top = overload.Bottom - scale(vi->Position, R.Height());
      overload.Bottom = std::max(overload.Bottom - scale(vi->OverloadValue, R.Height()), R.Top);
      progress.Top = overload.Bottom;
    } else {
      overload.Left = R.Left + scale(vi->OverloadValue, R.Width());
      overload.Right = std::min(overload.Right, R.Right);
      progress.Right = overload.Left;
    }
  }
  // The position is handed over before the peak is read, since the peak is never below the current
  // position. Laying out a bar therefore changes its properties.
  properties->SetCurrentPosition(vi->Position);
  vi->PeakValue = properties->GetRealPeakValue();
  const int s = vi->PeakSize;
  TRect& peak = vi->PeakRect;
  peak = progress;
  if (vertical) {
    int bottom = R.Bottom - scale(vi->PeakValue, R.Height());
    // Keeps the whole marker inside the bar when the peak is near Max.
    if (bottom - s < R.Top) bottom = R.Top + s;
    peak.Bottom = bottom;
    peak.Top = bottom - s;
  } else {
    int left = R.Left + scale(vi->PeakValue, R.Width());
    // With a width of 200, a size of 2 and the peak at Max, the marker moves from 200..202 back to
    // 198..200.
    if (left + s > R.Right) left = R.Right - s;
    peak.Left = left;
    peak.Right = left + s;
  }
}

TSize TcxCustomProgressBarViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                                 const TcxEditSizeProperties&) {
  canvas->SetFont(Style->Font());
  std::string text = cxIsVarNullOrEmpty(editValue) ? std::string() : BarProperties()->GetDisplayText(editValue);
  // The height comes from letters with a full ascent and a descent, so it is the same for every
  // value, an empty one included.
  return {canvas->TextWidth(text) + 3, canvas->TextHeight("Wg")};
}

void TcxCustomProgressBarViewData::CalculateConstantPartSize(TcxCanvas* canvas, bool isInplace, TSize& size,
                                                             TcxCustomEditViewInfo* viewInfo, TSize& minContentSize,
                                                             const TcxEditSizeProperties& sizeProperties) {
  TcxCustomEditViewData::CalculateConstantPartSize(canvas, isInplace, size, viewInfo, minContentSize,
                                                   sizeProperties);
  auto* vi = dynamic_cast<TcxCustomProgressBarViewInfo*>(viewInfo);
  // For a view info of another class the base size stands.
  if (!vi) return;
  // The room around the bar, and the bar itself once it was laid out (the
  // text's room is the content's).
  const int extra = isInplace || vi->NativeBar ? 0 : 4;
  size.cx += vi->ProgressRect.Width() + extra;
  size.cy += vi->ProgressRect.Height() + extra;
}

}  // namespace tarnel::editors_ext
