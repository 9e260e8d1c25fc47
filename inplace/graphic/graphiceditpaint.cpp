// The graphic editor's look: where the picture goes and how it is drawn.
#include "inplace/graphic/graphicedit.h"

#include <memory>

#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/inplace_internal.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

// Measures and paints the picture described by the view data. CalcDrawInfo and GetContentSize
// serve the measuring, while Draw either reports a line height or paints the frame, background,
// picture or text, and shadow. Draw asks dxGraphicPictureRect for the picture's place inside the
// content area and clips whatever reaches beyond it. When a scratch bitmap is in use, everything
// is painted there from (0, 0) and copied to the real device context in one step.
TRect dxGraphicPictureRect(const TRect& content, int width, int height, bool stretch, bool center) {
  if (stretch) {
    // Guards the divisions below; a picture without extent gets an empty rectangle.
    if (width <= 0 || height <= 0) return Rect(content.Left, content.Top, content.Left, content.Top);
    const int cw = content.Width(), ch = content.Height();
    // Compared as cw / ch >= width / height without dividing.
    if (static_cast<long long>(cw) * height >= static_cast<long long>(width) * ch)
      return Bounds(content.Left, content.Top, static_cast<int>(static_cast<long long>(width) * ch / height), ch);
    // The width is the tighter side here. A 200 by 100 picture in a 100 by 80 area compares 100 *
    // 100 = 10000 with 200 * 80 = 16000, so it becomes 100 wide and 100 * 100 / 200 = 50 high.
    return Bounds(content.Left, content.Top, cw, static_cast<int>(static_cast<long long>(height) * cw / width));
  }
  TRect r = Bounds(content.Left, content.Top, width, height);
  // For the same sizes unstretched, the offsets are (100 - 200) / 2 = -50 and (80 - 100) / 2 =
  // -10, so the middle of the picture stays in view.
  if (center) OffsetRect(r, (content.Width() - width) / 2, (content.Height() - height) / 2);
  return r;
}

void TdxInplaceGraphicEdit::CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) {
  auto* graphic = dynamic_cast<TdxGraphicEditViewData*>(viewData);
  // An empty picture has no size of its own to measure.
  if (calcSize && graphic && dxIsPictureEmpty(graphic->Picture)) calcSize = false;
  TdxInplaceEdit::CalcDrawInfo(viewData, calcSize, drawInfo);
}

void TdxInplaceGraphicEdit::GetContentSize(TdxEditViewData* viewData, TRect& size) {
  if (dxIsPictureEmpty(FPicture.get())) {
    TdxInplaceEdit::GetContentSize(viewData, size);
    return;
  }
  size = Rect(0, 0, FPicture->Width(), FPicture->Height());
}

bool TdxInplaceGraphicEdit::Draw(HDC dc, const TRect& rect, bool windowPaint, TdxEditViewData* viewData) {
  auto* data = dynamic_cast<TdxGraphicEditViewData*>(viewData);
  if (!data) return TdxInplaceEdit::Draw(dc, rect, windowPaint, viewData);
  TPicture* picture = data->Picture;
  const bool empty = dxIsPictureEmpty(picture);
  // Measuring returns before SaveDC, so nothing is painted and there is no state to put back. A
  // stretched or empty picture reports height 0, as it asks for no height of its own.
  if (data->MeasureOnly) {
    data->LineCount = 1;
    data->LineHeight = data->Stretch || empty ? 0 : picture->Height();
    return true;
  }
  const int saved = SaveDC(dc);
  // Into the lent scratch bitmap when a shadow or the bitmap asks for it.
  const bool scratch = !data->Transparent && data->ScratchBitmap && (data->DrawShadow || data->ScratchBitmap);
  HDC target = dc;
  TRect r = rect;
  if (scratch) {
    dxEnsureBitmapSize(data->ScratchBitmap, rect.Width(), rect.Height());
    target = data->ScratchBitmap->Canvas()->Handle();
    // From here on r is in the coordinates of the target, while rect keeps the place in dc for the
    // final copy.
    r = Rect(0, 0, rect.Width(), rect.Height());
  }
  const bool framed = !IsInplace() && data->Focused;
  auto frame = [&] {
    RECT rc = ToRECT(r);
    FrameRect(target, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Shrinks r by a pixel on each side, so that what is painted later leaves the frame intact.
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  };
  if (empty) {
    if (framed) frame();
    RECT rc = ToRECT(r);
    // With no picture to show, the value's text is drawn centred instead; a null value gives no
    // text.
    const std::string text = VarIsNull(data->Value) ? std::string() : VarToStr(data->Value);
    if (!data->Transparent) FillRect(target, &rc, data->Brush);
    if (!text.empty()) {
      const std::wstring wide = Utf8ToWide(text);
      HGDIOBJ oldFont = SelectObject(target, data->Font);
      SetTextColor(target, data->TextColor);
      SetBkMode(target, TRANSPARENT);
      DrawTextW(target, wide.c_str(), static_cast<int>(wide.size()), &rc,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      // The font is borrowed from the view data, and RestoreDC below covers only dc, so the old
      // font is selected back here for either target.
      SelectObject(target, oldFont);
    }
  } else {
    TGraphic* graphic = picture->Graphic();
    if (data->QuickDraw)
      if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) bitmap->SetIgnorePalette(true);
    if (framed) frame();
    RECT clip = ToRECT(r);
    // An unstretched picture can be larger than the area; the clip keeps it off the frame and the
    // surroundings.
    IntersectClipRect(target, clip.left, clip.top, clip.right, clip.bottom);
    const TRect& offsets = data->TextOffsets;
    const TRect content = Rect(r.Left + offsets.Left, r.Top + offsets.Top, r.Right - offsets.Right,
                               r.Bottom - offsets.Bottom);
    const TRect p = dxGraphicPictureRect(content, picture->Width(), picture->Height(), data->Stretch, data->Center);
    TCanvas canvas;
    canvas.SetHandle(target);
    // An opaque picture is drawn first and then cut out of the clip region, so the background fill
    // touches only what lies around it and the picture doesn't flicker.
    if (!graphic->Transparent()) {
      canvas.StretchDraw(p, graphic);
      canvas.SetHandle(nullptr);
      ExcludeClipRect(target, p.Left, p.Top, p.Right, p.Bottom);
      FillRect(target, &clip, data->Brush);
    } else if (scratch || !data->TempTransparentBitmap) {
      // A transparent picture needs the background beneath it. Painting in two steps is not seen
      // with a scratch bitmap, and is accepted when no buffer was lent.
      FillRect(target, &clip, data->Brush);
      canvas.StretchDraw(p, graphic);
      canvas.SetHandle(nullptr);
    } else {
      canvas.SetHandle(nullptr);
      TBitmap* buffer = data->TempTransparentBitmap;
      dxEnsureBitmapSize(buffer, r.Width(), r.Height());
      HDC bufferDC = buffer->Canvas()->Handle();
      RECT all{0, 0, r.Width(), r.Height()};
      FillRect(bufferDC, &all, data->Brush);
      TRect moved = p;
      // The buffer starts at (0, 0), so the picture's rectangle is moved back by the origin of r:
      // with r at (11, 21), a picture at (15, 30) goes to (4, 9).
      OffsetRect(moved, -r.Left, -r.Top);
      buffer->Canvas()->StretchDraw(moved, graphic);
      BitBlt(target, r.Left, r.Top, r.Width(), r.Height(), bufferDC, 0, 0, SRCCOPY);
    }
  }
  if (data->DrawShadow) dxDitherRect(target, r, data->ShadowColor);
  if (scratch) BitBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), target, 0, 0, SRCCOPY);
  // Undoes the clipping and other state changes made on dc, so the caller gets it back as it was.
  RestoreDC(dc, saved);
  return true;
}

}  // namespace tarnel::inplace
