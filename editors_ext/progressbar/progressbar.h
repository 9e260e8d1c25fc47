// The progress bar editor: an integer between Min and Max shown as a
// solid, segmented, gradient or picture bar with its value or percentage,
// an overload range and a peak marker; its properties and its style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/namespace.h"

class TBitmap;

namespace tarnel::editors_ext {

enum TcxProgressBarBevelOuter : uint8_t { cxbvNone, cxbvLowered, cxbvRaised };
DECLARE_ENUM_INFO(TcxProgressBarBevelOuter)
enum TcxProgressBarBarStyle : uint8_t {
  cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap, cxbsBitmapLEDs
};
DECLARE_ENUM_INFO(TcxProgressBarBarStyle)
enum TcxProgressBarOrientation : uint8_t { cxorHorizontal, cxorVertical };
DECLARE_ENUM_INFO(TcxProgressBarOrientation)
enum TcxProgressBarTextStyle : uint8_t { cxtsPercent, cxtsPosition };
DECLARE_ENUM_INFO(TcxProgressBarTextStyle)

// The progress bar's settings. Min..Max always holds the overload value
// and the current position; Max stays above Min.
class TcxCustomProgressBarProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomProgressBarProperties(TPersistent* owner);
  ~TcxCustomProgressBarProperties() override;
  // The base settings and every bar setting, in one update.
  void Assign(TPersistent* source) override;

  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor value);
  TcxProgressBarBevelOuter BarBevelOuter() const { return FBarBevelOuter; }
  void SetBarBevelOuter(TcxProgressBarBevelOuter value);
  TcxProgressBarBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TcxProgressBarBarStyle value);
  // Made empty on first read.
  TBitmap* ForegroundImage();
  bool HasForegroundImage() const { return FForegroundImage != nullptr; }
  // nullptr frees the image.
  void SetForegroundImage(TBitmap* value);
  bool IsForegroundImageStored() const;
  int32_t Min() const { return FMin; }
  // Raises Max, the position, the overload value and the peak to it.
  void SetMin(int32_t value);
  int32_t Max() const { return FMax; }
  // Ignored unless above Min; lowers the position, the overload value and
  // the peak to it.
  void SetMax(int32_t value);
  TcxProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxProgressBarOrientation value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value);
  TcxProgressBarTextStyle ShowTextStyle() const { return FShowTextStyle; }
  void SetShowTextStyle(TcxProgressBarTextStyle value);
  TcxProgressBarOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxProgressBarOrientation value);
  bool SolidTextColor() const { return FSolidTextColor; }
  void SetSolidTextColor(bool value);
  bool TransparentImage() const { return FTransparentImage; }
  void SetTransparentImage(bool value);
  uint16_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(uint16_t value);
  int32_t OverloadValue() const { return FOverloadValue; }
  // Clamped to Min..Max.
  void SetOverloadValue(int32_t value);
  bool ShowOverload() const { return FShowOverload; }
  void SetShowOverload(bool value);
  TColor OverloadBeginColor() const { return FOverloadBeginColor; }
  void SetOverloadBeginColor(TColor value);
  TColor OverloadEndColor() const { return FOverloadEndColor; }
  void SetOverloadEndColor(TColor value);
  int32_t PeakValue() const { return FPeakValue; }
  void SetPeakValue(int32_t value);
  bool ShowPeak() const { return FShowPeak; }
  void SetShowPeak(bool value);
  TColor PeakColor() const { return FPeakColor; }
  void SetPeakColor(TColor value);
  int32_t PeakSize() const { return FPeakSize; }
  // At least 1 (EPropertyError otherwise).
  void SetPeakSize(int32_t value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  int32_t CurrentPosition() const { return FCurrentPosition; }
  virtual void SetCurrentPosition(int32_t value);
  // The peak within Min..Max and never below the position; the peak
  // follows the highest position reached.
  int32_t GetRealPeakValue();

  bool CanCompareEditValues() const override { return true; }
  bool NotifiesChangeItself() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetStyleClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override { return 69; }
  // The value as an integer: integer values as they are, integer texts
  // read, anything else 0; it becomes the current position.
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  // That integer, with " %" after it when the percentage shows.
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;

private:
  TColor FBeginColor = clNavy;
  TColor FEndColor = clWhite;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  std::unique_ptr<TBitmap> FForegroundImage;
  int32_t FMin = 0;
  int32_t FMax = 100;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  bool FShowText = true;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FSolidTextColor = false;
  bool FTransparentImage = true;
  uint16_t FBorderWidth = 0;
  int32_t FOverloadValue = 80;
  bool FShowOverload = false;
  TColor FOverloadBeginColor = 8421631;
  TColor FOverloadEndColor = clFuchsia;
  int32_t FPeakValue = 0;
  bool FShowPeak = false;
  TColor FPeakColor = clRed;
  int32_t FPeakSize = 2;
  bool FTransparent = false;
  int32_t FCurrentPosition = 0;
};

class TcxProgressBarProperties : public TcxCustomProgressBarProperties {
  DECLARE_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
public:
  using TcxCustomProgressBarProperties::TcxCustomProgressBarProperties;
};

class TcxProgressBarStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxProgressBarStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxCustomProgressBarMeta : public TcxCustomEditMeta {
public:
  using TcxCustomEditMeta::TcxCustomEditMeta;
  // The bar draws no buttons, no hot border and no popup.
  TcxContainerStyleValues GetUnusedStyleValues() const override;
};

class TcxCustomProgressBar : public TcxCustomEdit {
  DECLARE_CLASS_META(TcxCustomProgressBar, TcxCustomEdit, TcxCustomProgressBarMeta)
public:
  explicit TcxCustomProgressBar(TComponent* owner);
  ~TcxCustomProgressBar() override;

  TcxProgressBarProperties* Properties() {
    return static_cast<TcxProgressBarProperties*>(TcxCustomEdit::Properties());
  }
  void SetProperties(TcxProgressBarProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomProgressBarProperties* ActiveProgressBarProperties() {
    return static_cast<TcxCustomProgressBarProperties*>(ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

  int32_t Position();
  // Clamped to Min..Max unless loading.
  void SetPosition(int32_t value);

  bool CanFocus() override;
  bool CanFocusOnMouseDown() override;
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  void WndProc(TMessage& message) override;

protected:
  bool CanResize(int& newWidth, int& newHeight) override;
  void UpdateDisplayValue() override;
  void PropertiesChanged(TObject* sender) override;
};

class TcxProgressBar : public TcxCustomProgressBar {
  DECLARE_CLASS(TcxProgressBar, TcxCustomProgressBar)
public:
  using TcxCustomProgressBar::TcxCustomProgressBar;
};

}  // namespace tarnel::editors_ext
