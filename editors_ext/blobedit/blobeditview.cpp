// The blob editor's view info and view data.
#include "editors_ext/blobedit/blobeditview.h"

#include "editors/painting/editpainting.h"
#include "editors/painting/textoutput.h"
#include "editors_ext/blobedit/blobedit.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Turns a blob value into what the closed editor paints. The view data lets its base class
// calculate the view info, then EditValueToDrawValue fills in either an icon index with its
// rectangle or a short text. Paint works only from those stored fields, with ImageIndex as the
// switch: a negative index selects the text.
int cxBlobImageIndex(TcxBlobEditKind kind, bool hasValue) {
  int index = 0;
  switch (kind) {
  case bekMemo: index = 2; break;
  case bekPict: index = 4; break;
  case bekOle: index = 6; break;
  default: index = 0; break;
  }
  // Icons stand in pairs, empty then filled: a memo starts at 2, so Null gives 2 and a value gives
  // 3.
  return index + (hasValue ? 1 : 0);
}

// --- TcxBlobEditViewInfo ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxBlobEditViewInfo)

TcxBlobEditViewInfo::TcxBlobEditViewInfo() = default;
TcxBlobEditViewInfo::~TcxBlobEditViewInfo() = default;

void TcxBlobEditViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  // ImageRect is kept in the same coordinates as ClientRect, so it has to move along or the icon
  // would be painted at its old place.
  OffsetRect(ImageRect, dx, dy);
}

bool TcxBlobEditViewInfo::GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine,
                                      TRect& textRect) {
  text.clear();
  isMultiLine = false;
  textRect = {};
  return false;
}

void TcxBlobEditViewInfo::Paint(TcxCanvas* canvas) {
  TCustomImageList* images = cxBlobImages();
  // A missing image list also ends up here. In icon style Text is empty, so no text is drawn then.
  if (ImageIndex < 0 || !images) {
    cxDrawCustomEdit(canvas, this, !Transparent, 0);
    if (!Text.empty()) {
      if (Font) canvas->SetFont(Font);
      TRect r = TextRect;
      if (!Enabled) {
        // Disabled text is drawn twice, first a highlight copy one pixel right and down, then the
        // normal text over it.
        TRect shifted = r;
        OffsetRect(shifted, 1, 1);
        canvas->Canvas()->Font()->SetColor(clBtnHighlight);
        cxTextOut(canvas->Canvas(), Text, shifted, 0, 0, 0, TextFlags);
      }
      canvas->Canvas()->Font()->SetColor(TextColor);
      cxTextOut(canvas->Canvas(), Text, r, 0, 0, 0, TextFlags);
    }
  } else {
    TRect image;
    // The icon can be larger than the client area: at a width of 10, ImageRect starts 4 to the
    // left of it. Clipping to the common part keeps the icon inside.
    IntersectRect(image, ImageRect, ClientRect);
    std::unique_ptr<TcxRegion> saved(canvas->GetClipRegion());
    canvas->IntersectClipRect(image);
    if (Transparent)
      images->Draw(canvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
    else
      cxDrawEditImage(canvas, images, ImageIndex, nullptr, BackgroundColor, Enabled, ImageRect);
    canvas->SetClipRegion(saved.release(), rcmCopy);
    saved.reset(canvas->GetClipRegion());
    // The icon is already drawn, so its area is cut out before the background and frame are
    // painted, or they would cover it.
    canvas->ExcludeClipRect(image);
    cxDrawCustomEdit(canvas, this, !Transparent, 0);
    canvas->SetClipRegion(saved.release(), rcmCopy);
  }
  if (ShowFocusRect) {
    TRect r = ClientRect;
    InflateRect(r, -1, -1);
    canvas->DrawFocusRect(r);
  }
}

// --- TcxBlobEditViewData ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxBlobEditViewData)

void TcxBlobEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                    TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button, const TPoint& p) {
  TcxCustomDropDownEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(viewInfo);
  if (!vi) return;
  // An in-place editor gets no focus rectangle of its own.
  vi->ShowFocusRect = Focused && !IsInplace;
  if (Edit) EditValueToDrawValue(canvas, Edit->EditValue(), vi);
}

void TcxBlobEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) {
  auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(viewInfo);
  if (!vi) return;
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties);
  const TcxBlobEditKind kind = properties->ResolveAutoKind();
  vi->SelStart = vi->SelLength = 0;
  if (properties->BlobPaintStyle() == bpsIcon) {
    vi->Text.clear();
    vi->ImageIndex = cxBlobImageIndex(kind, !VarIsNull(editValue));
    const int w = 18, h = 16;
    const TRect& r = vi->ClientRect;
    // Centred: a client area 160 wide puts the icon 71 from its left edge, (160 - 18) / 2.
    vi->ImageRect = {r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, 0, 0};
    vi->ImageRect.Right = vi->ImageRect.Left + w;
    vi->ImageRect.Bottom = vi->ImageRect.Top + h;
  } else {
    vi->Text = cxGetBlobText(editValue, properties, false);
    vi->ImageIndex = -1;
    vi->ImageRect = {};
  }
  vi->InvalidateRows();
}

TSize TcxBlobEditViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                          const TcxEditSizeProperties& sizeProperties) {
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties);
  const bool icon = properties->BlobPaintStyle() == bpsIcon;
  const std::string text = icon ? std::string() : cxGetBlobText(editValue, properties, false);
  TSize size = TcxCustomDropDownEditViewData::GetContentSize(canvas, Variant(text), sizeProperties);
  // The base class measured an empty text, so the icon's width is added here; the height stays as
  // measured.
  if (icon) size.cx += 18;
  return size;
}

}  // namespace tarnel::editors_ext
