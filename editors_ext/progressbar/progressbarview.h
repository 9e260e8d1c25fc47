// What a progress bar looks like for one value: the bar's rectangles from
// its settings and position, and its painting on an off-screen bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/progressbar/progressbar.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomProgressBarViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomProgressBarViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomProgressBarViewInfo();
  ~TcxCustomProgressBarViewInfo() override;
  void Offset(int dx, int dy) override;
  void InternalPaint(TcxCanvas* canvas) override;
  void Paint(TcxCanvas* canvas) override { InternalPaint(canvas); }
  void DrawText(TcxCanvas*) override {}
  bool GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine, TRect& textRect) override;
  virtual void DrawProgressBar(TcxCanvas* canvas);
  // The text drawn on the bar: the position, or the share of the range it
  // has reached, as a rounded percentage of at most 100, with " %".
  std::string BarText() const;

  TColor BeginColor = clNavy;
  TColor EndColor = clWhite;
  TcxProgressBarBevelOuter BarBevelOuter = cxbvNone;
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Position = 0;
  std::unique_ptr<TBitmap> ForegroundImage;  // a copy, made opaque when asked
  TcxProgressBarOrientation Orientation = cxorHorizontal;
  bool ShowText = true;
  TcxProgressBarTextStyle ShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation TextOrientation = cxorHorizontal;
  bool SolidTextColor = false;
  TcxProgressBarBarStyle BarStyle = cxbsSolid;
  int32_t OverloadValue = 80;
  TColor OverloadBeginColor = 8421631;
  TColor OverloadEndColor = clFuchsia;
  bool ShowOverload = false;
  int32_t PeakValue = 0;
  TColor PeakColor = clRed;
  int32_t PeakSize = 2;
  bool ShowPeak = false;
  TRect BarRect;       // the bar's bounds
  TRect ProgressRect;  // the filled part below the overload value
  TRect OverloadRect;  // the filled part from the overload value on
  TRect PeakRect;
  TRect FocusRect;
  bool NativeBar = false;
  // The stand-alone bar whose parent shows through when transparent.
  TcxCustomEdit* Edit = nullptr;
};

class TcxCustomProgressBarViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomProgressBarViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomProgressBarProperties* BarProperties() const {
    return static_cast<TcxCustomProgressBarProperties*>(Properties);
  }

  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // The position of the value, and the rectangles that follow from it.
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  void CalculateConstantPartSize(TcxCanvas* canvas, bool isInplace, TSize& size, TcxCustomEditViewInfo* viewInfo,
                                 TSize& minContentSize, const TcxEditSizeProperties& sizeProperties) override;
  // The value's text in the style's font, a row high.
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;
  virtual void CalculateViewInfoProperties(TcxCustomProgressBarViewInfo* viewInfo);
  virtual uint32_t GetDrawTextFlags() const { return 0; }

private:
  void CalculateBarRects(TcxCustomProgressBarViewInfo* viewInfo);
};

}  // namespace tarnel::editors_ext
