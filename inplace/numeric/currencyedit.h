// The currency editor: an amount typed as plain text (digits, sign,
// decimal separator, exponent, optionally thousands separators) that
// refuses keys making the text unreadable or too precise, keeps the value
// within its bounds, and draws it through a display format when it is not
// showing its live text.
#pragma once

#include <cstdint>
#include <string>

#include "inplace/editors/maskedit.h"
#include "inplace/numeric/valuebounds.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace dxStoredValue {
constexpr uint16_t DisplayFormat = 0x100;
} // namespace dxStoredValue

// Reads an amount: thousands separators dropped, then the number, which
// counts only when it is 0 or its magnitude lies in [5.0E-324, 1.7E308].
// False (and 0) otherwise.
bool dxCurrencyTextToFloat(const std::string& text, double& value);

class TdxInplaceCurrencyEdit : public TdxInplaceMaskEdit {
  DECLARE_CLASS(TdxInplaceCurrencyEdit, TdxInplaceMaskEdit)
public:
  explicit TdxInplaceCurrencyEdit(TComponent* owner);

  // --- Currency operations (virtual) -----------------------------------------------------
  // Whether typing `ch` at the caret keeps the text a readable amount with
  // at most DecimalPlaces decimals.
  virtual bool IsValidCurrencyChar(wchar_t ch);
  virtual void DoSetDisplayFormat(const std::string& value);
  virtual void SetMaxValue(double value);
  virtual void SetMinValue(double value);
  virtual void DoSetMinMaxValues(double aMin, double aMax);
  // The data definition's format, else the locale's currency format.
  virtual void GetDefaultDisplayFormat(std::string& format);
  virtual double GetDefaultMaxValue();
  virtual double GetDefaultMinValue();

  // The text's amount: 0 when empty, MinValue when unreadable.
  double GetValue();
  // Clamped to the bounds; the modified flag stays as it was.
  void SetValue(double value);
  // Stored-values bit 0x100, then DoSetDisplayFormat.
  void SetDisplayFormat(const std::string& value);
  // Stored-values bits 0x10 and 0x20, then DoSetMinMaxValues.
  void SetMinMaxValues(double aMin, double aMax);

  unsigned DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(unsigned value) { FDecimalPlaces = value; }
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  double MaxValue() const { return FBounds.Max; }
  double MinValue() const { return FBounds.Min; }
  bool Nullable() const { return FNullable; }
  void SetNullable(bool value) { FNullable = value; }
  const std::string& NullString() const { return FNullString; }
  void SetNullString(const std::string& value) { FNullString = value; }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool value) { FUseThousandSeparator = value; }

  // --- Protocol ----------------------------------------------------------------------------
  void LoadDataSettings() override;
  void GetDrawValue(Variant& value, bool fromData) override;
  // Null for an empty text when nullable, else the text.
  void GetEditValue(Variant& value) override;
  bool DrawsWhenInactive() override;
  void RestoreDefaults() override;
  // A modified text that is no amount (one past the double range
  // included) or an amount past the bounds raises EdxEditInvalidInput;
  // else the text is normalised.
  void ValidateEdit() override;
  bool BlocksOleDrop() override { return true; }
  void DoSetEditMask(const std::string&) override {}

protected:
  void KeyPress(wchar_t& key) override;
  void WndProc(TMessage& message) override;

private:
  void SetTextKeepingModified(const std::string& text);

  unsigned FDecimalPlaces = 2;
  std::string FDisplayFormat;
  TdxValueBounds FBounds;
  bool FNullable = false;
  std::string FNullString;
  bool FUseThousandSeparator = false;
};

}  // namespace tarnel::inplace
