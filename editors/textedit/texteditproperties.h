// The settings of the single-line text editor and of every typing editor
// built on it: case, echo, length and value bounds, lookup items, and the
// record of which of the data-dependent settings were set explicitly.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "editors/properties/editproperties.h"
#include "platform/controls/edit.h"
#include "editors/namespace.h"

class TStringList;
class TStrings;

namespace tarnel::editors {

// How an editor accepts typing.
enum TcxEditEditingStyle : uint8_t { esEdit, esEditList, esFixedList, esNoEdit };

enum TcxEditEchoMode : uint8_t { eemNormal, eemPassword };
DECLARE_ENUM_INFO(TcxEditEchoMode)

using TcxNewLookupDisplayTextEvent = TEventHandler<void(TObject* Sender, const std::string& AText)>;

// Adds the flags of MaxLength, MaxValue and MinValue: an unset one is
// answered by the default values provider.
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  DECLARE_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;

  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool value) { FMaxLength = value; }
  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool value) { FMaxValue = value; }
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool value) { FMinValue = value; }

private:
  bool FMaxLength = false;
  bool FMaxValue = false;
  bool FMinValue = false;
};

class TcxCustomTextEditProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomTextEditProperties(TPersistent* owner);
  ~TcxCustomTextEditProperties() override;
  // From other text-editor properties inside one update; MaxValue and
  // MinValue only where the source set them.
  void Assign(TPersistent* source) override;

  // --- Settings ----------------------------------------------------------------------------
  TEditCharCase CharCase() const { return FCharCase; }
  virtual void SetCharCase(TEditCharCase value);
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode value);
  bool FixedListSelection() const { return FFixedListSelection; }
  // Notifies only in the fixed-list style, the one it matters in.
  void SetFixedListSelection(bool value);
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool value) { FImmediateUpdateText = value; }
  // Owned; every change of the list notifies.
  TStrings* LookupItems() const;
  void SetLookupItems(TStrings* value);
  bool LookupItemsSorted() const;
  void SetLookupItemsSorted(bool value);
  // The assigned value, else the provider's, else 0 (no limit).
  int MaxLength() const;
  // A negative value is stored as 0.
  virtual void SetMaxLength(int value);
  bool IsMaxLengthStored() const;
  double MaxValue() const;
  // Never below an assigned MinValue.
  void SetMaxValue(double value);
  bool IsMaxValueStored() const;
  double MinValue() const;
  // Never above an assigned MaxValue.
  void SetMinValue(double value);
  bool IsMinValueStored() const;
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool value);
  // Characters accepted even when the character check refuses them.
  std::set<char32_t>& AcceptedChars() { return FAcceptedChars; }
  const std::set<char32_t>& AcceptedChars() const { return FAcceptedChars; }
  TcxTextEditPropertiesValues* AssignedValues();

  // --- Text-editor operations --------------------------------------------------------------
  virtual void ValidateValueBounds(Variant& displayValue, std::string& errorText, bool& error, TObject* edit);
  virtual Variant GetEmptyDisplayValue() const { return Variant(std::string()); }
  // The text shown for a display value: '*' per character for a password,
  // then the case (ASCII letters only).
  virtual void DisplayValueToDisplayText(const Variant& displayValue, std::string& text);
  virtual void DoNewLookupDisplayText(const std::string& text);
  // Some lookup item equals text, ignoring case.
  virtual bool IsLookupItemText(const std::string& text) const;
  virtual int GetDefaultMaxLength() const;
  virtual int GetDropDownRowCount() const { return 8; }
  virtual TcxEditEditingStyle GetEditingStyle() const;
  virtual TClass GetLookupDataClass() const;
  virtual bool UsesValueBounds() const { return false; }
  virtual bool IsLookupListInPopup() const { return false; }
  virtual bool IsMultiLine() const { return false; }
  virtual bool IsLookupNavigationKey(uint16_t, TShiftState) const { return false; }
  bool UsesLookupData() const { return GetLookupDataClass() != nullptr; }
  // False for a non-empty text that is no lookup item in the list styles;
  // else the value becomes the text with the case applied.
  virtual bool CheckEditValue(Variant& value, bool editFocused);

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetAssignedValuesClass() const override;
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  bool CanValidate() const override { return true; }
  bool CanCompareEditValues() const override { return true; }
  bool NotifiesChangeItself() const override { return true; }
  bool HandlesNavigationKeys() const override { return true; }
  bool CanResetEditValue() const override { return GetEditingStyle() != esNoEdit; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return {dfoSupports}; }
  TcxDataEditValueSource GetDataValueSource(bool) const override { return evsText; }
  TcxEditCapabilities GetEditCapabilities() const override;
  std::string GetValidateErrorText(int errorKind) const override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;
  void AlignmentChanged() override;

  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // The display value of an edit value: the prepared value when valid, a
  // date as its text, else the string form.
  Variant EditValueToDisplayValue(const Variant& editValue, bool editFocused);

protected:
  std::string ApplyCharCase(const std::string& text) const;

private:
  TEditCharCase FCharCase = ecNormal;
  TcxEditEchoMode FEchoMode = eemNormal;
  bool FFixedListSelection = true;
  bool FHideCursor = false;
  bool FHideSelection = true;
  bool FImmediateUpdateText = false;
  std::unique_ptr<TStringList> FLookupItems;
  int FMaxLength = 0;
  double FMaxValue = 0;
  double FMinValue = 0;
  std::set<char32_t> FAcceptedChars;
  bool FOEMConvert = false;
};
using TcxCustomTextEditPropertiesClass = const TMetaClass*;

// The published settings of the text editor.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// The text of a variant as an editor shows it: empty for Null.
std::string cxVarToEditText(const Variant& value);

}  // namespace tarnel::editors
