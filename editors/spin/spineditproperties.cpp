// Spin editor settings and the number conversions of its text and value.
#include "editors/spin/spineditproperties.h"

#include "editors/formats/numbertext.h"

#include <cmath>
#include <limits>

#include "editors/formats/numbertext.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/spin/spinedit.h"
#include "editors/spin/spineditview.h"
#include "editors/spin/spinstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// The names stand in the order of the enumerators in the header; a new enumerator needs its name
// at the same place.
IMPLEMENT_ENUM_INFO(TcxSpinEditValueType, "vtInt", "vtFloat")
IMPLEMENT_ENUM_INFO(TcxSpinEditButtonsPosition, "sbpHorzLeftRight", "sbpHorzRight", "sbpVert")

namespace {

// Being noreturn, it lets callers go on after the call as if the number had been read, with no
// dummy return value.
[[noreturn]] void RaiseNotNumeric(const std::string& what) {
  throw EConvertError(cxGetResourceString(cxSEditNumericValueConvertError) + ": " + what);
}

// The nearest integer (halves to the even neighbour), refused beyond the
// integer range.
int RoundToInt(double value, const std::string& what) {
  // The isfinite test is what catches NaN, since both range comparisons are false for it. The
  // check must come before the cast, because converting a double outside the range of int is
  // undefined.
  if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max() + 0.5 ||
      value < std::numeric_limits<int32_t>::min() - 0.5)
    RaiseNotNumeric(what);
  return static_cast<int>(Round(value));
}

} // namespace

// --- TcxSpinEditButtons -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxSpinEditButtons) {
  p.Property("Position", &TcxSpinEditButtons::Position, &TcxSpinEditButtons::SetPosition).Default(sbpVert);
  p.Property("ShowFastButtons", &TcxSpinEditButtons::ShowFastButtons, &TcxSpinEditButtons::SetShowFastButtons)
      .Default(false);
}

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// A source of another class, or a null one, goes to the base. Otherwise both setters run inside
// one update of the owner, and the catch closes that update before rethrowing, so BeginUpdate and
// EndUpdate stay paired.
void TcxSpinEditButtons::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxSpinEditButtons*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FOwner->BeginUpdate();
  try {
    SetPosition(other->FPosition);
    SetShowFastButtons(other->FShowFastButtons);
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(true);
}

// Setting the same position again returns early, so the owner's Changed runs only for a real
// difference.
void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition value) {
  if (value == FPosition) return;
  FPosition = value;
  FOwner->Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool value) {
  if (value == FShowFastButtons) return;
  // Stored before Changed is called, because the owner's Changed reads this flag to decide between
  // 2 and 4 buttons.
  FShowFastButtons = value;
  FOwner->Changed();
}

// --- TcxSpinEditPropertiesValues --------------------------------------------------------------

IMPLEMENT_CLASS(TcxSpinEditPropertiesValues)

void TcxSpinEditPropertiesValues::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxSpinEditPropertiesValues*>(source)) FValueType = other->FValueType;
  TcxTextEditPropertiesValues::Assign(source);
}

void TcxSpinEditPropertiesValues::RestoreDefaults() {
  // Clearing the flag hands the type back to the default values provider. The owner's FValueType
  // keeps its last setting but ValueType() no longer reads it.
  FValueType = false;
  TcxTextEditPropertiesValues::RestoreDefaults();
}

// --- TcxCustomSpinEditProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomSpinEditProperties)

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* owner)
    : TcxCustomMaskEditProperties(owner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {
  // The flag makes Changed return early while the pair is built. Without it, a notification from
  // the first Add would find 1 button where 2 are wanted and add another from inside that Add.
  FAdjustingButtons = true;
  Buttons()->Add();  // down
  Buttons()->Add();  // up
  FAdjustingButtons = false;
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

void TcxCustomSpinEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomSpinEditProperties*>(source);
  BeginUpdate();
  try {
    // Only an assigned type is copied. SetValueType also raises the assigned flag, so copying an
    // unassigned one would cut this object off from its provider's type.
    if (other && other->AssignedValues()->ValueType()) SetValueType(other->FValueType);
    TcxCustomMaskEditProperties::Assign(source);
    // Tested again because a source that is not a spin editor's still passes through the base
    // Assign; it just has no spin settings to give.
    if (other) {
      SetCanEdit(other->FCanEdit);
      SetIncrement(other->FIncrement);
      SetLargeIncrement(other->FLargeIncrement);
      FSpinButtons->Assign(other->FSpinButtons.get());
      SetUseCtrlIncrement(other->FUseCtrlIncrement);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomSpinEditProperties::Changed() {
  // The buttons follow ShowFastButtons before anyone hears of the change;
  // the collection's own notifications meanwhile are part of this one.
  if (FAdjustingButtons) return;
  // The order is down, up, fast down, fast up, the same as the cxSpin constants. Surplus buttons
  // are deleted from the end, so going from 4 to 2 drops 3 and then 2, and the indexes of down and
  // up never move.
  int wanted = FSpinButtons && FSpinButtons->ShowFastButtons() ? 4 : 2;
  if (Buttons()->Count() != wanted) {
    FAdjustingButtons = true;
    try {
      while (Buttons()->Count() < wanted) Buttons()->Add();
      while (Buttons()->Count() > wanted) Buttons()->Delete(Buttons()->Count() - 1);
    } catch (...) {
      // Left set, the flag would make each later Changed return at once, and no further change
      // would be announced.
      FAdjustingButtons = false;
      throw;
    }
    FAdjustingButtons = false;
  }
  TcxCustomMaskEditProperties::Changed();
}

// This and the next three setters share one pattern: equal values return early, and the field is
// stored before Changed so that listeners read the new setting.
void TcxCustomSpinEditProperties::SetCanEdit(bool value) {
  if (value == FCanEdit) return;
  FCanEdit = value;
  Changed();
}

void TcxCustomSpinEditProperties::SetIncrement(double value) {
  if (value == FIncrement) return;
  FIncrement = value;
  Changed();
}

void TcxCustomSpinEditProperties::SetLargeIncrement(double value) {
  if (value == FLargeIncrement) return;
  FLargeIncrement = value;
  Changed();
}

void TcxCustomSpinEditProperties::SetUseCtrlIncrement(bool value) {
  if (value == FUseCtrlIncrement) return;
  FUseCtrlIncrement = value;
  Changed();
}

TcxSpinEditPropertiesValues* TcxCustomSpinEditProperties::AssignedValues() {
  // The cast holds because GetAssignedValuesClass names TcxSpinEditPropertiesValues; a descendant
  // that overrides it must name a class derived from that one.
  return static_cast<TcxSpinEditPropertiesValues*>(TcxCustomMaskEditProperties::AssignedValues());
}

// FValueType counts only once assigned. A new object has vtInt in the field, yet with no provider
// it answers vtFloat.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() const {
  auto* self = const_cast<TcxCustomSpinEditProperties*>(this);
  if (self->AssignedValues()->ValueType()) return FValueType;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (!provider) return vtFloat;
  return provider->DefaultIsFloatValue() ? vtFloat : vtInt;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType value) {
  // Equality alone is not enough to return early. On a new object the field is already vtInt, but
  // setting vtInt must still raise the assigned flag, or the type would go on following the
  // provider.
  if (value == FValueType && AssignedValues()->ValueType()) return;
  FValueType = value;
  AssignedValues()->SetValueType(true);
  Changed();
}

bool TcxCustomSpinEditProperties::IsValueTypeStored() const {
  return const_cast<TcxCustomSpinEditProperties*>(this)->AssignedValues()->ValueType();
}

TClass TcxCustomSpinEditProperties::GetAssignedValuesClass() const {
  return &TcxSpinEditPropertiesValues::StaticClass();
}
TClass TcxCustomSpinEditProperties::GetEditClass() const { return &TcxSpinEdit::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetViewDataClass() const { return &TcxSpinEditViewData::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetViewInfoClass() const { return &TcxSpinEditViewInfo::StaticClass(); }

TcxDataEditValueSource TcxCustomSpinEditProperties::GetDataValueSource(bool focused) const {
  // The data's text is taken when its display format is in use, the plain value otherwise.
  return UsesDataDisplayFormat(focused) ? evsText : evsValue;
}

// --- Conversions ------------------------------------------------------------------------------

bool TcxCustomSpinEditProperties::TryTextToValue(const std::string& text, Variant& value) const {
  // On failure value is left as it was, so callers must supply their own fallback, as
  // DisplayValueToEditValue does with the least value.
  if (ValueType() == vtFloat) {
    double d = 0;
    // A number the double reads as another (more digits than it keeps,
    // or 0 or infinity for a number that is neither) is no value of it.
    if (!TryStrToFloat(Trim(text), d, FormatSettings()) || !cxFloatHoldsText(Trim(text), d)) return false;
    value = Variant(d);
    return true;
  }
  int i = 0;
  // Integer text is parsed strictly, not rounded: "2.5" is refused here, while VarToValueType
  // turns the same string into 2.
  if (!TryStrToInt(text, i)) return false;
  value = Variant(i);
  return true;
}

std::string TcxCustomSpinEditProperties::ValueToText(double value) const {
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3. For integers the number
  // is rounded first, and one beyond the range raises an error that quotes it.
  if (ValueType() == vtFloat) return FloatToStrF(value, ffGeneral, 15, 0, FormatSettings());
  return std::to_string(RoundToInt(value, FloatToStrF(value, ffGeneral, 15, 0)));
}

Variant TcxCustomSpinEditProperties::VarToValueType(const Variant& value) const {
  double d = 0;
  if (VarIsStr(value)) {
    std::string text = value.AsString();
    // The zero is made in the value type, so even an empty string gives a variant of the kind
    // callers expect.
    if (text.empty()) return ValueType() == vtFloat ? Variant(0.0) : Variant(0);
    if (!TryStrToFloat(Trim(text), d, FormatSettings())) RaiseNotNumeric("'" + text + "'");
  } else {
    d = value.AsDouble();
  }
  if (ValueType() == vtFloat) return Variant(d);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return Variant(RoundToInt(d, FloatToStrF(d, ffGeneral, 15, 0)));
}

Variant TcxCustomSpinEditProperties::NormalizeValue(const Variant& value) const {
  // Strings pass through as they are, even "5", and so does Null; that is why GetValue still tests
  // for a number before it normalizes.
  if (!VarIsNumeric(value)) return value;
  return VarToValueType(value);
}

Variant TcxCustomSpinEditProperties::GetMinValueOfValueType() const {
  double min = MinValue();
  if (ValueType() == vtFloat) return Variant(min);
  // Truncation drops the fraction, so a MinValue of -2.7 gives -2, which lies inside the bound.
  return Variant(static_cast<int>(std::trunc(min)));
}

void TcxCustomSpinEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                      bool editFocused) {
  // Null and the empty string show as nothing, unlike in VarToValueType, where an empty string
  // counts as 0.
  if (VarIsNull(editValue) || (VarIsStr(editValue) && editValue.AsString().empty())) {
    displayValue = Variant(std::string());
    return;
  }
  double d = 0;
  if (VarIsNumeric(editValue)) {
    d = editValue.AsDouble();
  } else if (VarIsStr(editValue)) {
    std::string text = editValue.AsString();
    if (!TryStrToFloat(Trim(text), d, FormatSettings())) RaiseNotNumeric("'" + text + "'");
  } else {
    // Such a value may have no text to quote, so the message names its variant type instead.
    RaiseNotNumeric("a value of variant type " + std::to_string(VarType(editValue)));
  }
  // The text being edited holds every digit of the value, so that changing
  // one digit changes no other; the shown one is as short as it reads.
  displayValue = Variant(editFocused && ValueType() == vtFloat ? cxFloatToEditText(d) : ValueToText(d));
}

bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& editValue, bool editFocused) {
  if (!VarIsNull(editValue) && !VarIsNumeric(editValue) && !VarIsStr(editValue)) return false;
  // The base check may alter editValue through the reference, so the tests below judge what it
  // leaves.
  if (!TcxCustomMaskEditProperties::IsEditValueValid(editValue, editFocused)) return false;
  if (VarIsNull(editValue)) return true;
  try {
    // The conversion serves only as a test and its result is dropped. With integers 3000000000
    // raises in RoundToInt and so counts as invalid; an empty string converts to 0 and passes.
    VarToValueType(editValue);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TcxCustomSpinEditProperties::CheckEditValue(Variant& value, bool editFocused) {
  if (!TcxCustomMaskEditProperties::CheckEditValue(value, editFocused)) return false;
  // A descendant whose text is no plain number, such as a time, stops here with the base check
  // alone.
  if (!IsDisplayValueNumeric()) return true;
  std::string text = cxVarToEditText(value);
  if (text.empty()) return true;
  Variant number;
  if (!TryTextToValue(text, number)) return false;
  // With bounds 0 to 100 and integers, "0150" parses as 150 and is replaced by "150", and the
  // result is still true.
  double d = number.AsDouble();
  // Out of the bounds the text becomes the plain number: the bounds
  // themselves are the validation's to report.
  if (MaxValue() != MinValue() && (d < MinValue() || d > MaxValue())) value = Variant(number.AsString());
  return true;
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                       TObject* edit) {
  // The error is worked out before the base runs, so the base receives it and can still change it
  // together with the text.
  error = !CheckEditValue(displayValue, true);
  TcxCustomMaskEditProperties::ValidateDisplayValue(displayValue, errorText, error, edit);
}

Variant TcxCustomSpinEditProperties::GetEmptyDisplayValue() const {
  // An empty editor with bounds shows the lower one, so 5 to 10 gives "5"; without bounds it shows
  // "0".
  if (MaxValue() != MinValue()) return Variant(ValueToText(MinValue()));
  return Variant(std::string("0"));
}

// --- TcxSpinEditProperties --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxSpinEditProperties) {
  using P = TcxCustomSpinEditProperties;
  using T = TcxCustomMaskEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  p.Property("CanEdit", &P::CanEdit, &P::SetCanEdit).Default(true);
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  cxPublishEditProperties(p, {"ImmediatePost"});
  // Stored asks IsIncrementStored, which compares with 1.0. That number must stay equal to the
  // field's initial value, or an unstored setting would load as something else; LargeIncrement and
  // its 10.0 follow the same rule.
  p.Property("Increment", &P::Increment, &P::SetIncrement).NoDefault().Stored(&P::IsIncrementStored);
  p.Property("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement)
      .NoDefault()
      .Stored(&P::IsLargeIncrementStored);
  p.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).NoDefault().Stored(&T::IsMaxValueStored);
  p.Property("MinValue", &T::MinValue, &T::SetMinValue).NoDefault().Stored(&T::IsMinValueStored);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("SpinButtons", &P::SpinButtons, &P::SetSpinButtons);
  p.Property("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).Default(false);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing"});
  // Written only when assigned, so an editor that follows its provider still does so after being
  // saved and loaded.
  p.Property("ValueType", &P::ValueType, &P::SetValueType).NoDefault().Stored(&P::IsValueTypeStored);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

}  // namespace tarnel::editors
