// The progress bar editor, its properties and its style.
#include "editors_ext/progressbar/progressbar.h"

#include <algorithm>

#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/progressbar/progressbarview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Holds a progress bar's settings and position and ties them to the edit control that shows them.
// The properties keep Min at or below Max and carry the dependent values along when a bound moves.
// A new position is stored as the edit value, copied into the properties and announced through
// Changed; PropertiesChanged then drops the cached text and repaints. Preparing a display value
// also records the position, which the peak marker follows.
IMPLEMENT_ENUM_INFO(TcxProgressBarBevelOuter, "cxbvNone", "cxbvLowered", "cxbvRaised")
IMPLEMENT_ENUM_INFO(TcxProgressBarBarStyle, "cxbsSolid", "cxbsLEDs", "cxbsGradient", "cxbsGradientLEDs", "cxbsBitmap",
                    "cxbsBitmapLEDs")
IMPLEMENT_ENUM_INFO(TcxProgressBarOrientation, "cxorHorizontal", "cxorVertical")
IMPLEMENT_ENUM_INFO(TcxProgressBarTextStyle, "cxtsPercent", "cxtsPosition")

// --- TcxCustomProgressBarProperties -----------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomProgressBarProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxProgressBarProperties) {
  using P = TcxCustomProgressBarProperties;
  p.Property("BarBevelOuter", &P::BarBevelOuter, &P::SetBarBevelOuter).Default(cxbvNone);
  p.Property("BarStyle", &P::BarStyle, &P::SetBarStyle).Default(cxbsSolid);
  p.Property("BeginColor", &P::BeginColor, &P::SetBeginColor).Default(clNavy);
  p.Property("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).Default(0);
  p.Property("EndColor", &P::EndColor, &P::SetEndColor).Default(clWhite);
  // A bitmap has no simple default to compare with, so a predicate decides whether it is stored.
  p.Property("ForegroundImage", &P::ForegroundImage, &P::SetForegroundImage).Stored(&P::IsForegroundImageStored);
  // Min before Max: Max is checked against the Min read before it.
  p.Property("Min", &P::Min, &P::SetMin).Default(0);
  // With -50 and -10, for example, Max read first would be ignored because it is below the initial
  // Min of 0.
  p.Property("Max", &P::Max, &P::SetMax).Default(100);
  p.Property("Orientation", &P::Orientation, &P::SetOrientation).Default(cxorHorizontal);
  p.Property("OverloadBeginColor", &P::OverloadBeginColor, &P::SetOverloadBeginColor).Default(8421631);
  p.Property("OverloadEndColor", &P::OverloadEndColor, &P::SetOverloadEndColor).Default(clFuchsia);
  // Follows Min and Max because its setter clamps to them: 300 in a range up to 500 would be cut
  // to 100 if it were read before Max.
  p.Property("OverloadValue", &P::OverloadValue, &P::SetOverloadValue).Default(80);
  p.Property("PeakColor", &P::PeakColor, &P::SetPeakColor).Default(clRed);
  p.Property("PeakSize", &P::PeakSize, &P::SetPeakSize).Default(2);
  p.Property("PeakValue", &P::PeakValue, &P::SetPeakValue).Default(0);
  p.Property("ShowOverload", &P::ShowOverload, &P::SetShowOverload).Default(false);
  p.Property("ShowPeak", &P::ShowPeak, &P::SetShowPeak).Default(false);
  p.Property("ShowText", &P::ShowText, &P::SetShowText).Default(true);
  p.Property("ShowTextStyle", &P::ShowTextStyle, &P::SetShowTextStyle).Default(cxtsPercent);
  p.Property("SolidTextColor", &P::SolidTextColor, &P::SetSolidTextColor).Default(false);
  p.Property("TextOrientation", &P::TextOrientation, &P::SetTextOrientation).Default(cxorHorizontal);
  p.Property("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
  p.Property("TransparentImage", &P::TransparentImage, &P::SetTransparentImage).Default(true);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

TcxCustomProgressBarProperties::TcxCustomProgressBarProperties(TPersistent* owner) : TcxCustomEditProperties(owner) {}
TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() = default;

// Copies through the setters, so their checks apply to the copied values too. The current position
// is not copied, though new bounds can push it.
void TcxCustomProgressBarProperties::Assign(TPersistent* source) {
  cxAssignSettings<TcxCustomProgressBarProperties>(this, source, [this](TcxCustomProgressBarProperties& s) {
    SetBeginColor(s.FBeginColor);
    SetEndColor(s.FEndColor);
    SetBarBevelOuter(s.FBarBevelOuter);
    SetBarStyle(s.FBarStyle);
    SetForegroundImage(s.FForegroundImage.get());
    // Widen first so that neither bound is refused against the old other.
    SetMin(std::min(FMin, s.FMin));
    // Going from 0..100 to 200..300, Min first stays at 0, Max becomes 300, and the next line
    // raises Min to 200. Going to -50..-10, Min drops to -50 first, so that -10 is accepted as
    // Max.
    SetMax(s.FMax);
    SetMin(s.FMin);
    SetOrientation(s.FOrientation);
    SetShowText(s.FShowText);
    SetShowTextStyle(s.FShowTextStyle);
    SetTextOrientation(s.FTextOrientation);
    SetSolidTextColor(s.FSolidTextColor);
    SetTransparentImage(s.FTransparentImage);
    SetBorderWidth(s.FBorderWidth);
    // Needs the copied bounds in place, since the value is clamped to them.
    SetOverloadValue(s.FOverloadValue);
    SetShowOverload(s.FShowOverload);
    SetOverloadBeginColor(s.FOverloadBeginColor);
    SetOverloadEndColor(s.FOverloadEndColor);
    SetPeakValue(s.FPeakValue);
    SetShowPeak(s.FShowPeak);
    SetPeakColor(s.FPeakColor);
    SetPeakSize(s.FPeakSize);
    SetTransparent(s.FTransparent);
  });
}

// The one-line setters below add no range check of their own; the ones with rules are PeakSize,
// OverloadValue, Min and Max.
void TcxCustomProgressBarProperties::SetBeginColor(TColor value) { cxSetSetting(this, FBeginColor, value); }
void TcxCustomProgressBarProperties::SetEndColor(TColor value) { cxSetSetting(this, FEndColor, value); }
void TcxCustomProgressBarProperties::SetBarBevelOuter(TcxProgressBarBevelOuter value) {
  cxSetSetting(this, FBarBevelOuter, value);
}
void TcxCustomProgressBarProperties::SetBarStyle(TcxProgressBarBarStyle value) { cxSetSetting(this, FBarStyle, value); }
void TcxCustomProgressBarProperties::SetOrientation(TcxProgressBarOrientation value) {
  cxSetSetting(this, FOrientation, value);
}
void TcxCustomProgressBarProperties::SetShowText(bool value) { cxSetSetting(this, FShowText, value); }
void TcxCustomProgressBarProperties::SetShowTextStyle(TcxProgressBarTextStyle value) {
  cxSetSetting(this, FShowTextStyle, value);
}
void TcxCustomProgressBarProperties::SetTextOrientation(TcxProgressBarOrientation value) {
  cxSetSetting(this, FTextOrientation, value);
}
void TcxCustomProgressBarProperties::SetSolidTextColor(bool value) { cxSetSetting(this, FSolidTextColor, value); }
void TcxCustomProgressBarProperties::SetTransparentImage(bool value) { cxSetSetting(this, FTransparentImage, value); }
void TcxCustomProgressBarProperties::SetBorderWidth(uint16_t value) { cxSetSetting(this, FBorderWidth, value); }
void TcxCustomProgressBarProperties::SetShowOverload(bool value) { cxSetSetting(this, FShowOverload, value); }
void TcxCustomProgressBarProperties::SetOverloadBeginColor(TColor value) { cxSetSetting(this, FOverloadBeginColor, value); }
void TcxCustomProgressBarProperties::SetOverloadEndColor(TColor value) { cxSetSetting(this, FOverloadEndColor, value); }
// Takes a value outside the range as it is; GetRealPeakValue limits it when it is read.
void TcxCustomProgressBarProperties::SetPeakValue(int32_t value) { cxSetSetting(this, FPeakValue, value); }
void TcxCustomProgressBarProperties::SetShowPeak(bool value) { cxSetSetting(this, FShowPeak, value); }
void TcxCustomProgressBarProperties::SetPeakColor(TColor value) { cxSetSetting(this, FPeakColor, value); }
void TcxCustomProgressBarProperties::SetTransparent(bool value) { cxSetSetting(this, FTransparent, value); }

void TcxCustomProgressBarProperties::SetPeakSize(int32_t value) {
  // Refuses with an exception instead of correcting the value, and the old size stays.
  if (value < 1) throw EPropertyError("progress bar PeakSize must be at least 1, not " + std::to_string(value));
  cxSetSetting(this, FPeakSize, value);
}

void TcxCustomProgressBarProperties::SetOverloadValue(int32_t value) {
  // The clamp needs FMin <= FMax, which SetMin and SetMax keep. In 0..100 a value of 150 becomes
  // 100.
  cxSetSetting(this, FOverloadValue, std::clamp(value, FMin, FMax));
}

// Always accepts the value and pushes the others up: raising Min to 150 in 0..100 also makes Max
// 150 and lifts a position of 20 to 150. The fields are written directly, so the change is
// announced once, when they agree again.
void TcxCustomProgressBarProperties::SetMin(int32_t value) {
  if (value == FMin) return;
  FMin = value;
  FMax = std::max(FMax, value);
  FCurrentPosition = std::max(FCurrentPosition, value);
  FOverloadValue = std::max(FOverloadValue, value);
  FPeakValue = std::max(FPeakValue, value);
  Changed();
}

void TcxCustomProgressBarProperties::SetMax(int32_t value) {
  // A value at or below Min is silently ignored, unlike in SetMin, which moves the other bound. A
  // range of zero width can therefore come from SetMin but not from here.
  if (value <= FMin || value == FMax) return;
  FMax = value;
  // Values above the new Max come down to it; lower ones stay.
  FCurrentPosition = std::min(FCurrentPosition, value);
  FOverloadValue = std::min(FOverloadValue, value);
  FPeakValue = std::min(FPeakValue, value);
  Changed();
}

TBitmap* TcxCustomProgressBarProperties::ForegroundImage() { return cxSettingBitmap(this, FForegroundImage); }
void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* value) {
  cxSetSettingBitmap(this, FForegroundImage, value);
}
bool TcxCustomProgressBarProperties::IsForegroundImageStored() const {
  // Tests the field itself, null first, so asking does not go through the ForegroundImage getter.
  return FForegroundImage && !FForegroundImage->Empty();
}

// Neither clamps nor announces the change; SetPosition does both around this call.
void TcxCustomProgressBarProperties::SetCurrentPosition(int32_t value) { FCurrentPosition = value; }

// Limits the stored peak to Min..Max and then raises it to the current position. With a peak of 30
// and a position of 45 it answers 45 and remembers it, so after the position falls to 10 the
// answer is still 45.
int32_t TcxCustomProgressBarProperties::GetRealPeakValue() {
  int32_t peak = std::max(std::min(std::max(FPeakValue, FMin), FMax), FCurrentPosition);
  // Reading can thus change the stored peak. The field is written directly, so no change is
  // announced from inside a read. A peak above Max is limited in the answer but stays as stored.
  if (peak > FPeakValue) FPeakValue = peak;
  return peak;
}

TClass TcxCustomProgressBarProperties::GetEditClass() const { return &TcxProgressBar::StaticClass(); }
TClass TcxCustomProgressBarProperties::GetStyleClass() const { return &TcxProgressBarStyle::StaticClass(); }
TClass TcxCustomProgressBarProperties::GetViewDataClass() const {
  return &TcxCustomProgressBarViewData::StaticClass();
}
TClass TcxCustomProgressBarProperties::GetViewInfoClass() const {
  return &TcxCustomProgressBarViewInfo::StaticClass();
}

// Also stores the position in the properties, so GetRealPeakValue works with the value prepared
// last. The value is not limited to Min..Max here.
void TcxCustomProgressBarProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  const int32_t position = cxIntegerOfValue(editValue, 0);
  FCurrentPosition = position;
  displayValue = Variant(position);
}

std::string TcxCustomProgressBarProperties::GetDisplayText(const Variant& editValue, bool) {
  Variant display;
  // Asking for the text therefore updates the current position as well.
  PrepareDisplayValue(editValue, display, false);
  std::string text = std::to_string(display.AsInteger());
  // The unit is appended to the position itself: 45 gives "45 %", or "45" in the other style.
  if (FShowTextStyle == cxtsPercent) text += " %";
  return text;
}

// --- TcxProgressBarStyle, TcxCustomProgressBar ------------------------------------------------

IMPLEMENT_CLASS(TcxProgressBarStyle)

TcxContainerStyleValues TcxCustomProgressBarMeta::GetUnusedStyleValues() const {
  return TcxContainerStyleValues::FromBits(0x722);
}

IMPLEMENT_CLASS(TcxCustomProgressBar)

IMPLEMENT_PUBLISHED_CLASS(TcxProgressBar) {
  p.Property("Position", &TcxCustomProgressBar::Position, &TcxCustomProgressBar::SetPosition).Default(0);
  p.Property("Properties", &TcxCustomProgressBar::Properties, &TcxCustomProgressBar::SetProperties);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
  p.Property("AutoSize", &TcxCustomEdit::AutoSize, &TcxCustomEdit::SetAutoSize).Default(true);
  p.Redeclare("ParentColor").Default(true);
}

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* owner) : TcxCustomEdit(owner) {
  cxSetDisplayControlStyle(this);
  SetBounds(Left(), Top(), 121, 21);
}

TcxCustomProgressBar::~TcxCustomProgressBar() = default;

TClass TcxCustomProgressBar::GetPropertiesClass() const { return &TcxProgressBarProperties::StaticClass(); }

int32_t TcxCustomProgressBar::Position() {
  Variant value = EditValue();
  // A value that is not an integer, such as null, reads as 0.
  return cxIsIntegerVariant(value) ? value.AsInteger() : 0;
}

void TcxCustomProgressBar::SetPosition(int32_t value) {
  // Position answers 0 for a null value too, so the second test lets an explicit 0 replace null.
  if (value == Position() && cxIsIntegerVariant(EditValue())) return;
  TcxCustomProgressBarProperties* properties = ActiveProgressBarProperties();
  // While loading, Position may arrive before Properties. Clamping then would cut a stored 150 to
  // the initial Max of 100 although the stored Max is 200.
  if (!GetIsLoading()) value = std::clamp(value, properties->Min(), properties->Max());
  SetEditValueField(Variant(value));
  // The properties need the new position before Changed, because the peak is worked out from it.
  properties->SetCurrentPosition(value);
  properties->Changed();
  // Without a window there is nothing to repaint, and asking must not create one.
  if (HandleAllocated()) Invalidate();
}

// A standalone bar takes no focus, by keyboard or mouse; inside a container the base class
// decides.
bool TcxCustomProgressBar::CanFocus() { return IsInplace() && TcxCustomEdit::CanFocus(); }
bool TcxCustomProgressBar::CanFocusOnMouseDown() { return IsInplace() && TcxCustomEdit::CanFocusOnMouseDown(); }

void TcxCustomProgressBar::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 1;
  auto* vi = dynamic_cast<TcxCustomProgressBarViewInfo*>(EditViewInfo());
  // The text area counts rather than the whole control; without a matching view info the control's
  // width is used.
  properties.Width = vi ? vi->TextRect.Width() : Width();
}

bool TcxCustomProgressBar::CanResize(int&, int& newHeight) {
  // Keeps the requested height while loading or being destroyed, for an inplace bar, and when
  // AutoSize is off. Otherwise the height is computed; the width is never changed.
  if (!AutoSize() || IsInplace() || GetIsLoading() || ComponentState().Contains(csDestroying)) return true;
  newHeight = cxAutoSizeHeight(this);
  return true;
}

void TcxCustomProgressBar::UpdateDisplayValue() {
  Variant display;
  // The display value itself is discarded; Changed then announces the update.
  PrepareDisplayValue(EditValue(), display, false);
  ActiveProperties()->Changed();
}

void TcxCustomProgressBar::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying)) return;
  // Cleared before the base class reacts, so that it cannot reuse text made with the old settings.
  if (auto* vi = dynamic_cast<TcxCustomProgressBarViewInfo*>(EditViewInfo())) vi->Text.clear();
  TcxCustomEdit::PropertiesChanged(sender);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomProgressBar::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND && !IsInplace() && ActiveProgressBarProperties()->Transparent()) {
    // For this message WParam carries the device context to erase. The parent's background is
    // drawn into it, so the parent shows through the bar.
    cxDrawParentBackground(this, reinterpret_cast<HDC>(message.WParam), true);
    // A nonzero result tells Windows that the background is done; returning here keeps the base
    // class from filling over it.
    message.Result = 1;
    return;
  }
  TcxCustomEdit::WndProc(message);
}

}  // namespace tarnel::editors_ext
