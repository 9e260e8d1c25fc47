// The calculator editor: a drop-down editor whose popup is the calculator,
// and the popup calculator whose display is the editor's own text, so that
// every button pressed changes the editor's value at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/calculator/calculator.h"
#include "inplace/editors/dropdownedit.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxInplaceCalcEdit;

class TdxPopupCalculator : public TCustomdxCalculator {
  DECLARE_CLASS(TdxPopupCalculator, TCustomdxCalculator)
public:
  explicit TdxPopupCalculator(TComponent* owner);

  // The editor's text, or "0" without an editor.
  void GetDisplayText(std::string& s) override;
  // Writes the editor's text when the editor may change; an exception on
  // the way closes the popup and goes on.
  void SetDisplayText(const std::string& s) override;
  // Hides the popup; an "Error" left in the editor becomes "0". The value
  // was written while the popup was open, so `accept` changes nothing.
  void ClosePopup(bool accept) override;

  // Rebuilds the buttons for the current settings and forgets the pending
  // operation and the memory.
  void Reset() { CalcLayout(); }

  TdxInplaceCalcEdit* Editor() const { return FEditor; }
  void SetEditor(TdxInplaceCalcEdit* value) { FEditor = value; }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool value) { FQuickClose = value; }

protected:
  void CreateParams(TCreateParams& params) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

private:
  TdxInplaceCalcEdit* FEditor = nullptr;
  bool FQuickClose = false;
};

class TdxInplaceCalcEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceCalcEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceCalcEdit(TComponent* owner);
  ~TdxInplaceCalcEdit() override;

  // Opens the calculator, rebuilt with the current settings, over the
  // editor's text.
  void DropDown() override;

  // The calculator; nullptr before the first drop-down.
  TdxPopupCalculator* Calculator() const { return FCalculator.get(); }

  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool value) { FBeepOnError = value; }
  TdxButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxButtonStyle value) { FButtonStyle = value; }
  uint8_t Precision() const { return FPrecision; }
  void SetPrecision(uint8_t value) { FPrecision = value; }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool value) { FQuickClose = value; }
  bool ShowButtonFrame() const { return FShowButtonFrame; }
  void SetShowButtonFrame(bool value) { FShowButtonFrame = value; }

private:
  bool FBeepOnError = true;
  TdxButtonStyle FButtonStyle = bsStandard;
  bool FQuickClose = false;
  std::unique_ptr<TdxPopupCalculator> FCalculator;
  uint8_t FPrecision = 13;
  bool FShowButtonFrame = false;
};

}  // namespace tarnel::inplace
