// The image editor's view info and view data.
#include "editors_ext/image/imageview.h"

#include <algorithm>

#include "editors/painting/editpainting.h"
#include "editors_ext/image/picturevalue.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Compares the proportions by cross-multiplying, so no fraction is lost. A 100x50 room and a 20x20
// picture give 2000 > 1000, hence the full height and a width of 50 * 20 / 20 = 50. A picture
// without area gives an empty rectangle at r's top-left, which also keeps the divisions below from
// dividing by zero.
TRect cxFitRectProportional(const TRect& r, const TSize& size) {
  if (size.cx <= 0 || size.cy <= 0) return {r.Left, r.Top, r.Left, r.Top};
  const int64_t w = r.Width(), h = r.Height();
  // r is relatively wider than the picture: the full height.
  if (w * size.cy > h * size.cx) {
    const int width = static_cast<int>(h * size.cx / size.cy);
    return {r.Left, r.Top, r.Left + width, r.Bottom};
  }
  // Equal proportions come here too: a 30x15 room and a 60x30 picture give 30 * 30 / 60 = 15. The
  // division rounds down, so the result does not outgrow r.
  const int height = static_cast<int>(w * size.cy / size.cx);
  return {r.Left, r.Top, r.Right, r.Top + height};
}

// --- TcxImageViewInfo --------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxImageViewInfo)

TcxImageViewInfo::TcxImageViewInfo() = default;
// Defined here because the header only forward-declares TPicture and TBitmap, and the unique_ptr
// members need the complete types to delete them.
TcxImageViewInfo::~TcxImageViewInfo() = default;

// The view info keeps ownership. This does not make the picture the one drawn;
// EditValueToDrawValue does that by setting Picture.
TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
  return FOwnPicture.get();
}

bool TcxImageViewInfo::HasPicture() const { return !cxIsPictureEmpty(Picture); }

// May reach outside the client rectangle, for a scrolled or oversized picture, so Paint has to
// clip. Without a picture it is the whole client rectangle.
TRect TcxImageViewInfo::GetPictureRect() const {
  const TRect& r = ClientRect;
  if (!HasPicture()) return r;
  const TSize size{Picture->Width(), Picture->Height()};
  TRect p;
  if (Stretch) {
    p = cxFitRectProportional(r, size);
  } else {
    p = {r.Left, r.Top, r.Left + size.cx, r.Top + size.cy};
    if (!Center) OffsetRect(p, -TopLeft.X, -TopLeft.Y);
  }
  // The shift is negative for a picture larger than the room: 140 pixels in 100 move left by 20,
  // which crops both sides alike.
  if (Center) OffsetRect(p, (r.Width() - p.Width()) / 2, (r.Height() - p.Height()) / 2);
  return p;
}

// Without a picture the inherited painting, the caption and the focus frame are all there is. With
// one, the border is drawn first, then the picture, then the background the picture leaves free,
// each under its own clipping so that no area is filled twice.
void TcxImageViewInfo::Paint(TcxCanvas* canvas) {
  const TRect r = ClientRect;
  if (!HasPicture()) {
    TcxCustomEditViewInfo::Paint(canvas);
    if (!Caption.empty()) {
      if (Font) canvas->SetFont(Font);
      canvas->Canvas()->Font()->SetColor(TextColor);
      SetBkMode(canvas->GetHandle(), TRANSPARENT);
      canvas->DrawText(Caption, r, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
    }
    if (ShowFocusFrame) canvas->FrameRect(r, clBlack);
    return;
  }
  const TRect pictureRect = GetPictureRect();
  // The background and border outside the client area.
  std::unique_ptr<TcxRegion> saved(canvas->GetClipRegion());
  canvas->ExcludeClipRect(r);
  cxDrawCustomEdit(canvas, this, !Transparent, 0);
  // Puts back the clipping from before the exclusion, or the picture could not be drawn in the
  // client area. release() hands the region over, so it is not freed here as well.
  canvas->SetClipRegion(saved.release(), rcmCopy);

  TGraphic* graphic = Picture->Graphic();
  TGraphic* drawn = graphic;
  if (!Transparent && graphic->Transparent()) {
    // A transparent graphic over the background colour, once per paint.
    if (!FCache) FCache = std::make_unique<TBitmap>();
    // The bitmap object is kept between paints, but its content is drawn anew each time, so a
    // changed graphic or colour shows. It has the graphic's own size; stretching is left to
    // StretchDraw.
    FCache->SetSize(graphic->Width(), graphic->Height());
    TCanvas* c = FCache->Canvas();
    c->Brush()->SetColor(BackgroundColor);
    c->FillRect({0, 0, graphic->Width(), graphic->Height()});
    c->Draw(0, 0, graphic);
    drawn = FCache.get();
  }
  TRect inner = r;
  if (ShowFocusFrame) {
    canvas->FrameRect(r, clBlack);
    // Keeps the picture and the background fill off the one-pixel focus frame.
    InflateRect(inner, -1, -1);
  }
  std::unique_ptr<TcxRegion> before(canvas->GetClipRegion());
  canvas->IntersectClipRect(inner);
  canvas->Canvas()->StretchDraw(pictureRect, drawn);
  if (!Transparent) {
    TRect covered;
    IntersectRect(covered, pictureRect, inner);
    // Only the part of the inner area beside the picture is filled, with the picture's part
    // excluded so the fill cannot paint over it.
    if (!(covered == inner)) {
      canvas->ExcludeClipRect(covered);
      cxFillColor(canvas, inner, BackgroundColor);
    }
  }
  canvas->SetClipRegion(before.release(), rcmCopy);
}

// --- TcxImageViewData --------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxImageViewData)

void TcxImageViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                 TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button, const TPoint& p) {
  auto* vi = dynamic_cast<TcxImageViewInfo*>(viewInfo);
  if (!vi) throw EInvalidCast("image view data: " + viewInfo->ClassName() + " is no image view info");
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, vi, shift, button, p);
  TcxCustomImageProperties* properties = ImageProperties();
  vi->Caption = properties->Caption();
  vi->Center = properties->Center();
  vi->Stretch = properties->Stretch();
  vi->Font = Style->Font();
  vi->ShowFocusFrame = properties->ShowFocusRect() && Focused && !IsInplace;
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  // An in-place view keeps the picture that EditValueToDrawValue loaded; a standalone editor shows
  // its live picture, scrolled.
  if (!IsInplace && image) {
    vi->Picture = image->Picture();
    vi->TopLeft = image->PictureOffset();
  }
  if (vi->Center || vi->Stretch) vi->TopLeft = {};
}

// Picture is set before loading, so after any failure the view points at its own emptied picture
// and not at an older one. A null graphic class is passed on, and cxLoadPicture then reads a
// bitmap.
void TcxImageViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) {
  auto* vi = dynamic_cast<TcxImageViewInfo*>(viewInfo);
  if (!vi) return;
  TPicture* picture = vi->OwnPicture();
  vi->Picture = picture;
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  TGraphicClass graphicClass = image ? image->GetGraphicClass() : cxGetGraphicClassByName(ImageProperties()->GraphicClassName());
  if ((IsDesigning && !graphicClass) || !VarIsStr(editValue)) {
    picture->Assign(nullptr);
    return;
  }
  try {
    cxLoadPicture(picture, graphicClass, editValue);
  } catch (const Exception&) {
    // Painting never raises: a value that does not read shows no picture.
    picture->Assign(nullptr);
    return;
  }
  // Has to follow the load, which gives the picture a new graphic.
  const TcxImageTransparency transparency = ImageProperties()->GraphicTransparency();
  if (transparency != gtDefault && picture->Graphic()) picture->Graphic()->SetTransparent(transparency == gtTransparent);
}

TSize TcxImageViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                       const TcxEditSizeProperties& sizeProperties) {
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  if (!IsInplace) {
    if (!image) return {0, 0};
    return {image->Picture()->Width(), image->Picture()->Height()};
  }
  TcxCustomImageProperties* properties = ImageProperties();
  if (!VarIsStr(editValue)) {
    if (properties->Caption().empty()) return {0, properties->DefaultContentHeight()};
    canvas->SetFont(Style->Font());
    TSize size;
    canvas->TextExtent(properties->Caption(), size);
    return size;
  }
  // Loads the value into a temporary view only to measure it.
  TcxImageViewInfo vi;
  EditValueToDrawValue(canvas, editValue, &vi);
  TSize size{vi.OwnPicture()->Width(), vi.OwnPicture()->Height()};
  if (properties->Stretch() && sizeProperties.Width > 0 && size.cx > 0) {
    // Rounds to the nearest pixel by adding half the divisor: 40x30 at width 25 gives (30 * 25 * 2
    // + 40) / 80 = 19, for an exact 18.75. The height comes first because it needs the old width.
    size.cy = static_cast<int>((static_cast<int64_t>(size.cy) * sizeProperties.Width * 2 + size.cx) / (2 * size.cx));
    size.cx = sizeProperties.Width;
  }
  return size;
}

}  // namespace tarnel::editors_ext
