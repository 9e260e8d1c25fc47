// What a label looks like in one state, the view data that computes it,
// and the label's own text painting on an off-screen bitmap.
#pragma once

#include <cstdint>

#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/label/label.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// How far the copies of unturned text that a label style draws reach past
// the plain text on each side (all >= 0): the raised and lowered copies and
// the outline pen. The auto size makes room for them and the painting
// keeps them inside the label.
TRect cxLabelStyleReach(TcxLabelStyle style, TFont* font, int penWidth);

class TcxCustomLabelViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomLabelViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomLabelViewInfo();
  ~TcxCustomLabelViewInfo() override;
  void Offset(int dx, int dy) override;
  // Background and border, then the label.
  void InternalPaint(TcxCanvas* canvas) override;
  void Paint(TcxCanvas* canvas) override { InternalPaint(canvas); }
  // The label draws its text in DrawLabel.
  void DrawText(TcxCanvas*) override {}
  virtual void DrawLabel(TcxCanvas* canvas);

  TAlignment HorzAlignment = taLeftJustify;
  TcxEditVertAlignment VertAlignment = taTopJustify;
  TcxLabelEffect LabelEffect = cxleNormal;
  TcxLabelStyle LabelStyle = cxlsNormal;
  TcxLabelOrientation Orientation = cxoRightBottom;
  int Depth = 0;
  TPoint DrawingOffset;
  TColor ShadowedColor = clGrayText;
  bool ShowEndEllipsis = false;
  int Angle = 0;
  int PenWidth = 1;
  bool WordWrap = false;
  TRect LabelRect;   // the label area inside the border
  TRect LabelBounds;
  TBitmap* Glyph = nullptr;  // the properties', not owned
  TRect FocusRect;
  // The stand-alone label whose parent shows through when transparent.
  TcxCustomEdit* Edit = nullptr;
};

class TcxCustomLabelViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomLabelViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomLabelProperties* LabelProperties() const { return static_cast<TcxCustomLabelProperties*>(Properties); }

  TcxContainerBorderStyle GetContainerBorderStyle(int hotState) const override;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;
  void CalculateConstantPartSize(TcxCanvas* canvas, bool isInplace, TSize& size, TcxCustomEditViewInfo* viewInfo,
                                 TSize& minContentSize, const TcxEditSizeProperties& sizeProperties) override;
  // DrawText flags of the caption.
  virtual uint32_t GetDrawTextFlags() const;
};

}  // namespace tarnel::editors_ext
