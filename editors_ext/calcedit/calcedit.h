// The calc edit: a popup edit for numbers whose popup is a calculator
// keypad working on the edit's own text. Typing keeps the text a number
// of at most Precision digits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/popupedit/popupedit.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxFormatChangeListener;
class TcxPopupCalculator;

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  // MaxLength 15, not sizeable, no drop-down on typing, validated on Enter,
  // beeping on a refused character.
  explicit TcxCustomCalcEditProperties(TPersistent* owner);
  ~TcxCustomCalcEditProperties() override;
  // The popup settings, then Precision and QuickClose, in one update.
  void Assign(TPersistent* source) override;

  // The most digits a number may have; MaxLength follows as Precision + 2.
  uint8_t Precision() const { return FPrecision; }
  void SetPrecision(uint8_t value);
  // "=" on the keypad closes the popup.
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool value);
  // While the properties announce a change of the regional settings.
  bool FormatChanging() const { return FFormatChanging; }
  void FormatChanged();

  // The number of a text with the locale's thousand separators removed:
  // true for 0 and magnitudes from 5.0E-324 to 1.7E+308; else false with 0.
  static bool IsValidFloatText(const std::string& text, double& value);
  // A number the value holds: finite, of magnitude at most 1.7E+308.
  static bool IsNumberInRange(long double number);

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetEditClass() const override;
  TClass GetPopupWindowClass() const override;
  bool PostPopupValueOnClose() const override { return true; }
  TcxDataEditValueSource GetDataValueSource(bool focused) const override { return focused ? evsValue : evsText; }
  bool CheckEditValue(Variant&, bool) override { return true; }
  // Null and an empty text show nothing; focused, the plain number;
  // otherwise the text editor's formatted text. A value that is no
  // number shows nothing.
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  // A text that reads as a number beyond the value's range is refused
  // ("Value out of bounds"): stored, it would turn into Null.
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;

private:
  uint8_t FPrecision = 13;
  bool FQuickClose = false;
  bool FFormatChanging = false;
  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  DECLARE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomCalcEdit(TComponent* owner);
  ~TcxCustomCalcEdit() override;
  TcxCustomCalcEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomPopupEdit::ActiveProperties());
  }
  TcxCustomCalcEditProperties* Properties() {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomPopupEdit::Properties());
  }
  TClass GetPropertiesClass() const override;
  TcxPopupCalculator* Calculator() const { return FCalculator; }

  // 0 for Null and an empty text.
  double Value();
  void SetValue(double value);

  // An empty text is Null; a text that is no number gives Null too.
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  // The clipboard's text read by the keypad, which writes the text.
  void PasteFromClipboard() override;
  bool CanDropDown() override;
  // The keypad was left: with Esc the text it had when the popup opened
  // comes back and nothing is posted.
  void HideCalculator(bool accept);

protected:
  void CreatePopupWindow() override;
  void DoInitPopup() override;
  void PopupWindowClosed(TObject* sender) override;
  bool IsValidChar(wchar_t key) override;
  void DoEditKeyPress(wchar_t& key) override;
  void DoEnter() override;
  void PropertiesChanged(TObject* sender) override;

private:
  // The keypad writes the text as the user's typing would.
  friend class TcxPopupCalculator;
  TcxPopupCalculator* FCalculator = nullptr;
  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
  std::string FTextBeforePopup;
  bool FModifiedBeforePopup = false;
  bool FModifiedAfterEnterBeforePopup = false;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  DECLARE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  using TcxCustomCalcEdit::TcxCustomCalcEdit;
  TcxCalcEditProperties* Properties() {
    return static_cast<TcxCalcEditProperties*>(TcxCustomCalcEdit::Properties());
  }
  void SetProperties(TcxCalcEditProperties* value) { TcxCustomEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const { return !VarIsNull(const_cast<TcxCalcEdit*>(this)->EditValue()); }
};

}  // namespace tarnel::editors_ext
