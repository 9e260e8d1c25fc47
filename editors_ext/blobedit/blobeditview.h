// What a blob editor looks like for one value: its blob icon centred in
// the client area, or its short text.
#pragma once

#include "editors/dropdown/dropdownedit.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/textedit/texteditview.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxBlobEditViewInfo();
  ~TcxBlobEditViewInfo() override;
  void Offset(int dx, int dy) override;
  void Paint(TcxCanvas* canvas) override;
  // The view never shows a hint.
  bool GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine, TRect& textRect) override;

  // -1: no icon (the text is shown).
  int ImageIndex = -1;
  TRect ImageRect;
  bool ShowFocusRect = false;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  DECLARE_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // With bpsIcon the icon of the kind (filled when the value is not Null),
  // else the blob text.
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;
};

// The icon index of a blob kind and value (the order of the blob icons).
int cxBlobImageIndex(TcxBlobEditKind kind, bool hasValue);

}  // namespace tarnel::editors_ext
