// The image combo's editor layout and painting.
#include "editors_ext/imagecombo/imagecomboview.h"

#include "editors/painting/editpainting.h"
#include "editors/textedit/texteditpainting.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/imagelist.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Lays out, fills and paints the image combo's editor. Calculate divides the client area between
// image and text, and the item found by key or by value supplies the image index and the text
// through PrepareImageComboBoxViewInfo. Paint draws the image from these and leaves the text to
// the base class. GetContentSize asks for the matching room.
IMPLEMENT_CLASS(TcxImageComboBoxViewInfo)

void TcxImageComboBoxViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  OffsetRect(ImageRect, dx, dy);
}

void TcxImageComboBoxViewInfo::Paint(TcxCanvas* canvas) {
  if (!canvas->RectVisible(Bounds)) return;
  // An index of -1 or past the end of the list draws no image, and the text is still painted.
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
    // The client rectangle of a stand-alone editor already excludes the
    // image: the content rectangle bounds it.
    TRect clip;
    IntersectRect(clip, ImageRect, ContentRect);
    {
      // The narrowed clip serves the image only; without putting the old region back, the text
      // would be confined to the image's rectangle.
      std::unique_ptr<TcxRegion> saved(canvas->GetClipRegion());
      canvas->IntersectClipRect(clip);
      if (Transparent)
        Images->Draw(canvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
      else
        cxDrawEditImage(canvas, Images, ImageIndex, nullptr, BackgroundColor, Enabled, ImageRect);
      canvas->SetClipRegion(saved.release(), rcmCopy);
    }
    if (!Transparent) canvas->ExcludeClipRect(ImageRect);
  }
  TcxCustomTextEditViewInfo::Paint(canvas);
}

// A null item means no match and takes the defaults. The image index is set even when descriptions
// are hidden, as the image is then all there is to see.
void PrepareImageComboBoxViewInfo(TcxCustomImageComboBoxProperties* properties, TcxImageComboBoxItem* item,
                                  TcxImageComboBoxViewInfo* viewInfo) {
  viewInfo->ImageIndex = item ? item->ImageIndex() : properties->DefaultImageIndex();
  if (properties->ShowDescriptions())
    viewInfo->Text = item ? item->Description() : properties->DefaultDescription();
  else
    viewInfo->Text.clear();
}

IMPLEMENT_CLASS(TcxImageComboBoxViewData)

void TcxImageComboBoxViewData::EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue,
                                                    TcxCustomEditViewInfo* viewInfo) {
  TcxCustomComboBoxViewData::EditValueToDrawValue(canvas, editValue, viewInfo);
  // A live editor draws its text, not its value: DisplayValueToDrawText
  // took the item from the editor's current key instead.
  if (dynamic_cast<TcxCustomImageComboBox*>(Edit)) return;
  // Runs after the base class, so the item's image and text are what remains in the view info.
  PrepareImageComboBoxViewInfo(ImageProperties(), ImageProperties()->FindItemByValue(editValue),
                               static_cast<TcxImageComboBoxViewInfo*>(viewInfo));
}

void TcxImageComboBoxViewData::DisplayValueToDrawText(const Variant& displayValue,
                                                      TcxCustomTextEditViewInfo* viewInfo) {
  TcxCustomComboBoxViewData::DisplayValueToDrawText(displayValue, viewInfo);
  auto* edit = dynamic_cast<TcxCustomImageComboBox*>(Edit);
  auto* vi = dynamic_cast<TcxImageComboBoxViewInfo*>(viewInfo);
  if (!edit || !vi || !edit->LookupData()) return;
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  // The key is a place in the items and tells apart items of equal value: with 1 "One", "two"
  // "Two" and 1 "Uno", key 2 shows "Uno" where the value 1 would find "One". A key outside the
  // list falls back to the value.
  int key = edit->LookupData()->CurrentKey();
  TcxImageComboBoxItem* item = key >= 0 && key < properties->Items()->Count()
                                   ? properties->Items()->Items(key)
                                   : properties->FindItemByValue(edit->EditValue());
  PrepareImageComboBoxViewInfo(properties, item, vi);
}

void TcxImageComboBoxViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                         TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                         const TPoint& p) {
  TcxCustomComboBoxViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(viewInfo);
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  vi->ImageAlign = properties->ImageAlign();
  vi->Images = properties->Images();
  vi->ShowDescriptions = properties->ShowDescriptions();
  TRect r = vi->ClientRect;
  // Without an image list the rectangle stays empty, so none is left over from an earlier layout.
  vi->ImageRect = TRect{};
  if (vi->Images) {
    const int w = vi->Images->Width(), h = vi->Images->Height();
    if (!vi->ShowDescriptions) {
      // In a client area 100 wide, a 16 wide image starts at 42; r is not narrowed.
      vi->ImageRect.Left = r.Left + (r.Width() - w) / 2;
      vi->ImageRect.Right = vi->ImageRect.Left + w;
    } else if (vi->ImageAlign == iaRight) {
      // With r from 0 to 100 and w = 16 the image takes 82 to 98 and r ends at 80, a gap of 2 on
      // either side.
      vi->ImageRect.Left = r.Right - w - 2;
      vi->ImageRect.Right = r.Right - 2;
      r.Right -= w + 4;
    } else {
      // The mirror case: the image takes 2 to 18 and r starts at 20.
      vi->ImageRect.Left = r.Left + 2;
      vi->ImageRect.Right = r.Left + w + 2;
      r.Left += w + 4;
    }
    // An image higher than the area gets a negative offset, (20 - 24) / 2 = -2, and Paint clips
    // what sticks out.
    vi->ImageRect.Top = r.Top + (r.Height() - h) / 2;
    vi->ImageRect.Bottom = vi->ImageRect.Top + h;
  }
  if (!IsInplace) vi->ClientRect = r;
  // Taken from the narrowed r for in-place editors too, whose client rectangle stays whole.
  vi->TextRect = TRect{r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
  if (!vi->ShowDescriptions) vi->Text.clear();
}

TSize TcxImageComboBoxViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                              const TcxEditSizeProperties& sizeProperties) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  std::string text;
  if (properties->ShowDescriptions()) {
    TcxImageComboBoxItem* item = properties->FindItemByValue(editValue);
    text = item ? item->Description() : properties->DefaultDescription();
  }
  TSize size = cxGetTextEditContentSize(canvas, this, text, true, sizeProperties, GetDrawTextFlags());
  // Calculate takes the width + 4 for the image, so 16 gives 21 here and leaves 1 over, the same 1
  // as without images.
  size.cx += properties->Images() ? properties->Images()->Width() + 5 : 1;
  return size;
}

}  // namespace tarnel::editors_ext
