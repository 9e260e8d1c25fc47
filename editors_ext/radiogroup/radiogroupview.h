// What an in-place radio group draws: its items laid out column by column,
// each a radio image beside its caption, the chosen item's radio checked.
#pragma once

#include <cstdint>
#include <string>

#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomRadioGroupProperties;

// One item of the group as the view lays it out: a button of the view
// whose bounds are the item's and whose style and state give the radio's
// look.
class TcxGroupBoxButtonViewInfo : public TcxEditButtonViewInfo {
  DECLARE_CLASS(TcxGroupBoxButtonViewInfo, TcxEditButtonViewInfo)
public:
  using TcxEditButtonViewInfo::TcxEditButtonViewInfo;
  void Assign(TPersistent* source) override;
  std::string Caption;
};

class TcxCustomRadioGroupViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxCustomRadioGroupViewInfo, TcxCustomEditViewInfo)
public:
  using TcxCustomEditViewInfo::TcxCustomEditViewInfo;
  TClass GetButtonViewInfoClass() const override;
  // The item's radio image (vertically centred, at the item's left) and
  // its caption.
  void DrawButton(TcxCanvas* canvas, int buttonVisibleIndex) override;

  int ItemIndex = -1;
  std::string Caption;
  uint32_t DrawTextFlags = 0;
  bool IsDesigning = false;
};

class TcxCustomRadioGroupViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomRadioGroupViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // The design state, the caption and the text flags, then the base's.
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // The items as the view's buttons: columns of `rows` items each.
  void CalculateButtonsViewInfo(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                const TPoint& p) override;
  // The view's item index: the display value of the edit value.
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TRect GetButtonsAndClientExtent(TcxCustomEditViewInfo* viewInfo) const override;
  // Without a width: the columns of the widest caption; with one: the
  // tallest column of captions wrapped (WordWrap) in the column's width.
  void GetConstantPartSize(TcxCanvas* canvas, const TcxEditSizeProperties& sizeProperties, TSize& minContentSize,
                           TcxCustomEditViewInfo* viewInfo, TSize& size) override;
  // 1697 (word break) when sizing with WordWrap, else 609.
  virtual uint32_t GetDrawTextFlags(bool sizing) const;

private:
  TcxCustomRadioGroupProperties* RadioProperties() const;
  bool IsNative() const;
};

}  // namespace tarnel::editors_ext
