// The time editor: a time of day in a masked text whose spin steps change
// the part under the caret (hours, minutes, seconds or the designator).
// The date part of a value is kept aside and survives editing.
#pragma once

#include <cstdint>
#include <string>

#include "editors/spin/spinedit.h"
#include "editors_ext/timeedit/timeeditproperties.h"
#include "platform/rtl/datetime.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  DECLARE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  explicit TcxCustomTimeEdit(TComponent* owner);
  TcxCustomTimeEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomSpinEdit::ActiveProperties());
  }
  TcxCustomTimeEditProperties* Properties() {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomSpinEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  // The time of day, always the positive fraction: from the text while
  // focused, else from the value.
  TDateTime Time();
  // Keeps the date part of the value.
  void SetTime(TDateTime value);
  // The whole days of the last valid value.
  double DatePart() const { return FDatePart; }
  // The part under the caret: 'H', 'N', 'S' or 'A' (the designator).
  char GetCurrentPart();

  bool ClampsValueOnSpin() override { return false; }
  double GetIncrement(int action) override;
  Variant GetValue() override { return Variant(static_cast<double>(Time())); }
  void SetValue(const Variant& value) override;
  bool DoIncrement(int action) override;
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  std::string GetEditingText() override { return InternalGetText(); }
  bool SetEditingText(const std::string& text) override { return InternalSetText(text); }

protected:
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  void InternalSetDisplayValue(const Variant& value) override;
  void PropertiesChanged(TObject* sender) override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  bool IsValidChar(wchar_t key) override;

private:
  // The character index where the designator starts, after the digits.
  int DesignatorStart();
  // The part of the character that ends at `p`: 'H', 'N', 'S' or 'A'.
  char PartEndingAt(int p);
  double FDatePart = 0;
  bool FSkipBackspace = false;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  DECLARE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  TcxTimeEditProperties* Properties() {
    return static_cast<TcxTimeEditProperties*>(TcxCustomTimeEdit::Properties());
  }
  void SetProperties(TcxTimeEditProperties* value) { TcxCustomEdit::SetProperties(value); }
  double PublishedTime() { return Time(); }
  void SetPublishedTime(double value) { SetTime(value); }
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const { return !VarIsNull(const_cast<TcxTimeEdit*>(this)->EditValue()); }
};

}  // namespace tarnel::editors_ext
