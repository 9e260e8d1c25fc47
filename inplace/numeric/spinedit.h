// The spin editor: a numeric text editor (integer or floating) with an
// up/down button pair at its right edge. The buttons (clicked or held),
// the Up and Down keys and the mouse wheel add or subtract the increment,
// and the value stays within the bounds when they differ.
#pragma once

#include <cstdint>

#include "inplace/editors/maskedit.h"
#include "inplace/numeric/valuebounds.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace dxStoredValue {
constexpr uint16_t ValueType = 8;
} // namespace dxStoredValue

enum TdxValueType : uint8_t { vtInt, vtFloat };
DECLARE_ENUM_INFO(TdxValueType)

// Which half of the button pair: none, the up half or the down half.
namespace dxSpinHalf {
constexpr uint8_t None = 0;
constexpr uint8_t Up = 1;
constexpr uint8_t Down = 2;
} // namespace dxSpinHalf

// The id and intervals of the auto-repeat timer of a held button.
constexpr uintptr_t dxSpinRepeatTimerId = 100;
constexpr uint32_t dxSpinFirstRepeat = 400;
constexpr uint32_t dxSpinNextRepeat = 100;

class TdxSpinEditViewData : public TdxTextEditViewData {
  DECLARE_CLASS(TdxSpinEditViewData, TdxTextEditViewData)
public:
  bool ShowButton = false;
  uint8_t HotHalf = dxSpinHalf::None;
  uint8_t PressedHalf = dxSpinHalf::None;
};

class TdxInplaceSpinEdit : public TdxInplaceMaskEdit {
  DECLARE_CLASS(TdxInplaceSpinEdit, TdxInplaceMaskEdit)
public:
  explicit TdxInplaceSpinEdit(TComponent* owner);
  ~TdxInplaceSpinEdit() override;

  // --- Spin operations (virtual) ---------------------------------------------------------
  virtual double GetIncrement() { return FIncrement; }
  // The text's number; an empty or unreadable text gives MinValue, an
  // integer past the 32-bit range the limit it passed.
  virtual double GetValue();
  virtual bool IsValidSpinChar(wchar_t ch);
  // A bound past the other one becomes the other one; the value is kept inside.
  virtual void SetMaxValue(double value);
  virtual void SetMinValue(double value);
  virtual void DoSetMinMaxValues(double aMin, double aMax);
  virtual void DoSetValueType(TdxValueType value);
  // Clamped to the bounds (and an integer to the 32-bit range); the
  // modified flag stays as it was.
  virtual void SetValue(double value);
  virtual int GetButtonWidth(TdxEditViewData* viewData);
  virtual double GetDefaultMaxValue();
  virtual double GetDefaultMinValue();
  virtual bool GetDefaultIsFloat();

  // Stored-values bits 0x10 and 0x20, then DoSetMinMaxValues.
  void SetMinMaxValues(double aMin, double aMax);
  // Stored-values bit 8, then DoSetValueType.
  void SetValueType(TdxValueType value);
  // One increment in the direction of the pressed half; a beep when the
  // value may not be edited.
  void Step();
  // Releases a pressed half (and the mouse).
  void StopSpin();
  void SetActiveHalf(uint8_t value);
  uint8_t ActiveHalf() const { return FActiveHalf; }
  uint8_t PressedHalf() const { return FPressedHalf; }

  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value) { FEditorEnabled = value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double value) { FIncrement = value; }
  double MaxValue() const { return FBounds.Max; }
  double MinValue() const { return FBounds.Min; }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool value) { FUseCtrlIncrement = value; }
  TdxValueType ValueType() const { return FValueType; }

  // --- Protocol ----------------------------------------------------------------------------
  void LoadDataSettings() override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  bool HandlesMouseWheel() override { return true; }
  void SetHot(bool value) override;
  void DoHostMouseDown(int x, int y) override;
  void RestoreDefaults() override;
  // A modified text that is no number of the value type (an integer past
  // the 32-bit range included) or a number past the bounds raises
  // EdxEditInvalidInput; else the text is normalised.
  void ValidateEdit() override;
  void CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) override;
  void DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData) override;
  TClass GetViewDataClass() const override { return &TdxSpinEditViewData::StaticClass(); }
  void DefaultHandler(TMessage& message) override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;
  // The button rectangle in window coordinates; empty without buttons.
  TRect ButtonRect();
  void RepaintButtons();
  // The mask editor's text replacement, keeping the modified flag.
  void SetTextKeepingModified(const std::string& text);
  // A text that is a value of the editor: a number of the value type
  // within its range; ValidateEdit refuses any other.
  virtual bool ReadValue(const std::string& text, double& value);

private:
  void WMNCHitTest(TMessage& m);
  void WMNCLButtonDown(TMessage& m);
  void WMNCLButtonDblClk(TMessage& m);
  void WMTimer(TMessage& m);
  void WMStopSpin(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMMouseWheel(TMessage& m);
  void StopRepeat();
  bool HoldsCapture();

  bool FEditorEnabled = true;
  double FIncrement = 1.0;
  TdxValueBounds FBounds;
  uint8_t FActiveHalf = dxSpinHalf::None;
  uint8_t FPressedHalf = dxSpinHalf::None;
  bool FRepeating = false;
  bool FUseCtrlIncrement = false;
  TdxValueType FValueType = vtInt;
};

// The width of a spin button pair for a system scroll-bar width: made odd,
// at least 13, one pixel narrower for the flat and simple looks.
int dxSpinButtonWidth(int cxVScroll, TdxEditButtonViewStyle style);
// Draws one half of a spin button pair into `r`: the frame of the view
// data's button style and an arrow up or down.
void dxDrawSpinButton(HDC dc, TRect r, bool up, bool hot, bool pressed, TdxEditViewData* viewData);

}  // namespace tarnel::inplace
