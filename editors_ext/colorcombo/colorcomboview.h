// What the colour combo draws in its editor: a colour box beside the
// colour's name, laid out by the box's alignment and width.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors/textedit/texteditview.h"
#include "editors_ext/colorcombo/colorcomboproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomColorComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomColorComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void Offset(int dx, int dy) override;
  // The text, then the box: nothing more for a text-style value outside
  // the list.
  void Paint(TcxCanvas* canvas) override;

  TcxColorBoxAlign ColorBoxAlign = cbaLeft;
  int ColorBoxWidth = 30;
  TRect ColorBoxRect;
  TColor ColorBoxColor = clWindow;
  TColor ColorBoxFrameColor = clBtnShadow;
  bool ShowDescriptions = true;
  TcxDefaultColorStyle DefaultColorStyle = cxdcColor;
  bool FoundItem = false;
};

class TcxCustomColorComboBoxViewData : public TcxCustomComboBoxViewData {
  DECLARE_CLASS(TcxCustomColorComboBoxViewData, TcxCustomComboBoxViewData)
public:
  using TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  virtual void CalculateViewInfoProperties(TcxCustomEditViewInfo* viewInfo);

private:
  TcxCustomColorComboBoxProperties* ColorProperties() const {
    return static_cast<TcxCustomColorComboBoxProperties*>(Properties);
  }
};

}  // namespace tarnel::editors_ext
