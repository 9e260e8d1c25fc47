// The currency editor: an amount typed as a plain number while focused and
// shown in a display format (the locale's currency format by default)
// otherwise; typing keeps the text a number of at most DecimalPlaces
// decimals.
#pragma once

#include <memory>
#include <string>

#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxFormatChangeListener;

// The number of a text with the locale's thousand separators removed: true
// for 0 and magnitudes from 5.0E-324 to 1.7E+308; else false with 0.
bool TextToCurrencyValue(const std::string& text, double& value);

// Adds the flag of DisplayFormat.
class TcxCurrencyEditPropertiesValues : public TcxTextEditPropertiesValues {
  DECLARE_CLASS(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool value) { FDisplayFormat = value; }

private:
  bool FDisplayFormat = false;
};

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* owner);
  ~TcxCustomCurrencyEditProperties() override;
  // Inside one update, after the text settings: the decimals, the
  // effective display format (then assigned), the null settings and the
  // thousand separator.
  void Assign(TPersistent* source) override;

  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int value);
  // The own format when assigned; else the provider's when it has one;
  // else the format controller's currency format.
  std::string DisplayFormat() const;
  void SetDisplayFormat(const std::string& value);
  bool IsDisplayFormatStored() const;
  bool Nullable() const { return FNullable; }
  void SetNullable(bool value);
  const std::string& NullString() const { return FNullString; }
  void SetNullString(const std::string& value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool value);
  TcxCurrencyEditPropertiesValues* AssignedValues();
  // While the properties take a new format from the controller.
  bool FormatChanging() const { return FFormatChanging; }
  // Takes the controller's currency format (marking it assigned).
  void FormatChanged();

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetAssignedValuesClass() const override;
  TClass GetEditClass() const override;
  bool UsesValueBounds() const override { return true; }
  bool CheckEditValue(Variant&, bool) override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return {dfoSupports}; }
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  // A typed amount with more digits than the value keeps is refused: it
  // would be stored as a nearby other amount.
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;

private:
  int FDecimalPlaces = 2;
  std::string FDisplayFormat;
  bool FNullable = true;
  std::string FNullString;
  bool FUseThousandSeparator = false;
  bool FFormatChanging = false;
  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  DECLARE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomCurrencyEdit(TComponent* owner);
  ~TcxCustomCurrencyEdit() override;
  TcxCustomCurrencyEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomTextEdit::ActiveProperties());
  }
  TcxCustomCurrencyEditProperties* Properties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomTextEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  // 0 for Null and for a text that is no amount.
  double Value();
  // Clamped into the bounds when they differ, then handled as when the
  // focus leaves.
  void SetValue(double value);

  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  // A paste whose result is no number is undone; the old text is selected.
  // From code, an amount outside the bounds raises "Value out of bounds"
  // and changes nothing.
  void PasteFromClipboard() override;

protected:
  bool IsValidChar(wchar_t key) override;
  void DoEditKeyPress(wchar_t& key) override;
  void PropertiesChanged(TObject* sender) override;

private:
  void CheckPastedAmountInBounds();

  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  DECLARE_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  TcxCurrencyEditProperties* Properties() {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomCurrencyEdit::Properties());
  }
  void SetProperties(TcxCurrencyEditProperties* value) { TcxCustomEdit::SetProperties(value); }
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const { return !VarIsNull(const_cast<TcxCurrencyEdit*>(this)->EditValue()); }
};

}  // namespace tarnel::editors_ext
