// What the image combo draws in its editor: the item's image beside (or,
// without descriptions, centred in place of) its description.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors/textedit/texteditview.h"
#include "editors_ext/imagecombo/imagecomboproperties.h"
#include "editors_ext/namespace.h"

class TCustomImageList;

namespace tarnel::editors_ext {

class TcxImageComboBoxItem;

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void Offset(int dx, int dy) override;
  // The image (clipped to the client bounds), then the text; an opaque
  // view keeps the text painting off the image.
  void Paint(TcxCanvas* canvas) override;

  bool ShowDescriptions = true;
  TcxImageAlign ImageAlign = iaLeft;
  int ImageIndex = -1;
  TRect ImageRect;
  TCustomImageList* Images = nullptr;
};

// The image index and text of an item (or of the defaults when there is
// none) put into a view info.
void PrepareImageComboBoxViewInfo(TcxCustomImageComboBoxProperties* properties, TcxImageComboBoxItem* item,
                                  TcxImageComboBoxViewInfo* viewInfo);

class TcxImageComboBoxViewData : public TcxCustomComboBoxViewData {
  DECLARE_CLASS(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
public:
  using TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // The item the value finds (a live editor's, by its current key).
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  // A live editor shows the item of its current key (or of its value).
  void DisplayValueToDrawText(const Variant& displayValue, TcxCustomTextEditViewInfo* viewInfo) override;
  // The description's size, wider by the image (and 5) or by 1.
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;

private:
  TcxCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(Properties);
  }
};

}  // namespace tarnel::editors_ext
