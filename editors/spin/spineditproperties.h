// The settings of the spin editor: its buttons, steps, value type and the
// conversions between its text and its numeric value.
#pragma once

#include <cstdint>

#include "editors/masks/maskeditproperties.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// The number type a spin editor holds: integers (varInteger) or floating
// point (varDouble).
enum TcxSpinEditValueType : uint8_t { vtInt, vtFloat };
DECLARE_ENUM_INFO(TcxSpinEditValueType)

enum TcxSpinEditButtonsPosition : uint8_t { sbpHorzLeftRight, sbpHorzRight, sbpVert };
DECLARE_ENUM_INFO(TcxSpinEditButtonsPosition)

// The steps of the spin buttons and keys; also the index of each spin
// button in the button collection.
enum : int { cxSpinDown = 0, cxSpinUp = 1, cxSpinFastDown = 2, cxSpinFastUp = 3 };

class TcxCustomSpinEditProperties;

// Where the spin buttons sit and whether the fast buttons show.
class TcxSpinEditButtons : public TPersistent {
  DECLARE_CLASS(TcxSpinEditButtons, TPersistent)
public:
  explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* owner) : FOwner(owner) {}
  // Both settings, inside one update of the owner.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool value);

private:
  TcxCustomSpinEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
};

// Adds the flag of ValueType: an unset type follows the default values
// provider.
class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  DECLARE_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  bool ValueType() const { return FValueType; }
  void SetValueType(bool value) { FValueType = value; }

private:
  bool FValueType = false;
};

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomSpinEditProperties(TPersistent* owner);
  ~TcxCustomSpinEditProperties() override;
  // Inside one update: the provider, an assigned ValueType, the base
  // settings, then the spin settings.
  void Assign(TPersistent* source) override;
  // Keeps 4 buttons while the fast buttons show and 2 otherwise.
  void Changed() override;

  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  void SetSpinButtons(TcxSpinEditButtons* value) { FSpinButtons->Assign(value); }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double value);
  bool IsIncrementStored() const { return FIncrement != 1.0; }
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double value);
  bool IsLargeIncrementStored() const { return FLargeIncrement != 10.0; }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool value);
  // The assigned type; else vtFloat when the provider reports a float value
  // or there is no provider, vtInt when it reports none.
  TcxSpinEditValueType ValueType() const;
  void SetValueType(TcxSpinEditValueType value);
  bool IsValueTypeStored() const;
  TcxSpinEditPropertiesValues* AssignedValues();

  // --- Spin operations ---------------------------------------------------------------------
  // Whether the text is a number (the time editor's is not).
  virtual bool IsDisplayValueNumeric() const { return true; }
  // Whether a step keeps the selection instead of putting the caret at
  // the end.
  virtual bool PreserveSelection() const { return false; }
  // An empty string gives 0; anything else the number as the type's
  // variant. Raises EConvertError (or EVariantError) for what is no number.
  Variant VarToValueType(const Variant& value) const;
  // A number as the type's variant; anything else unchanged.
  Variant NormalizeValue(const Variant& value) const;
  // MinValue, truncated towards zero for integers.
  Variant GetMinValueOfValueType() const;
  // Parses a text as a number of the value type; false when it is none.
  bool TryTextToValue(const std::string& text, Variant& value) const;
  // The text of a number as the editor shows it.
  std::string ValueToText(double value) const;

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetAssignedValuesClass() const override;
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  bool UsesValueBounds() const override { return true; }
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  bool CheckEditValue(Variant& value, bool editFocused) override;
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;
  Variant GetEmptyDisplayValue() const override;

private:
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  bool FUseCtrlIncrement = false;
  TcxSpinEditValueType FValueType = vtInt;
  bool FAdjustingButtons = false;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  DECLARE_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

}  // namespace tarnel::editors
