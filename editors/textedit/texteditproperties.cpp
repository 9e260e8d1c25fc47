// The text editor's settings and their assigned values.
#include "editors/textedit/texteditproperties.h"

#include "editors/core/customedit.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/textedit/lookupdata.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditstrings.h"
#include "editors/textedit/texteditview.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Stores the settings of a typing editor and turns edit values into the text it shows. MaxLength,
// MaxValue and MinValue each pair a number with a flag in the assigned-values object: the getter
// trusts the number only while the flag is set and otherwise asks the default values provider. On
// the way to the screen, EditValueToDisplayValue checks a copy of the value and prepares a display
// value, which DisplayValueToDisplayText then masks and cases. On the way back,
// ValidateDisplayValue applies the bounds before the inherited checks. Assign copies a whole set
// of settings inside one update.
IMPLEMENT_ENUM_INFO(TcxEditEchoMode, "eemNormal", "eemPassword")

std::string cxVarToEditText(const Variant& value) {
  // Null and Empty both come out as an empty string, so CheckEditValue can test for either with
  // empty().
  if (VarIsNull(value) || VarIsEmpty(value)) return {};
  return VarToStr(value);
}

// --- TcxTextEditPropertiesValues --------------------------------------------------------------

IMPLEMENT_CLASS(TcxTextEditPropertiesValues)

void TcxTextEditPropertiesValues::Assign(TPersistent* source) {
  // Only the flags travel here; the numbers they stand for live in the properties object and are
  // copied by its own Assign. The base gets the source whatever its class.
  if (auto* values = dynamic_cast<TcxTextEditPropertiesValues*>(source)) {
    FMaxLength = values->FMaxLength;
    FMaxValue = values->FMaxValue;
    FMinValue = values->FMinValue;
  }
  TcxCustomEditPropertiesValues::Assign(source);
}

// Clearing the flags is enough to reset the three settings: the old numbers stay in the properties
// object, but its getters stop reading them.
void TcxTextEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  FMaxLength = FMaxValue = FMinValue = false;
}

// --- TcxCustomTextEditProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTextEditProperties)

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* owner) : TcxCustomEditProperties(owner) {
  FLookupItems = std::make_unique<TStringList>();
  // The handler captures this, so the destructor has to detach it before the list goes away.
  FLookupItems->OnChange = [this](TObject*) { Changed(); };
}

// The list is a member and is destroyed after this body has run. Without the reset, a change
// raised while it is torn down would call Changed on a half-destroyed object.
TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  FLookupItems->OnChange = nullptr;
}

// The static cast holds only while GetAssignedValuesClass names this values class or a descendant
// of it; an override has to keep to that.
TcxTextEditPropertiesValues* TcxCustomTextEditProperties::AssignedValues() {
  return static_cast<TcxTextEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
}

TClass TcxCustomTextEditProperties::GetAssignedValuesClass() const {
  return &TcxTextEditPropertiesValues::StaticClass();
}

namespace {
// Equal texts with equal objects, in the same order.
bool SameLookupItems(TStrings* a, TStrings* b) {
  // Two missing lists count as the same, one missing list does not.
  if (!a || !b) return a == b;
  const int count = a->Count();
  // Equal counts also keep the index loop below within both lists.
  if (count != b->Count()) return false;
  for (int i = 0; i < count; ++i)
    if (a->Strings(i) != b->Strings(i) || a->Objects(i) != b->Objects(i)) return false;
  return true;
}
} // namespace

// A source of another class gets the inherited copying only. Otherwise everything runs between
// BeginUpdate and EndUpdate, and the catch block closes the update too, so an exception cannot
// leave it open.
void TcxCustomTextEditProperties::Assign(TPersistent* source) {
  auto* p = dynamic_cast<TcxCustomTextEditProperties*>(source);
  if (!p) {
    TcxCustomEditProperties::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(source);
    SetCharCase(p->CharCase());
    SetEchoMode(p->EchoMode());
    // Written straight to the field, as are the accepted characters and the immediate-update flag
    // below, so a difference in these raises no Changed of its own.
    FFixedListSelection = p->FFixedListSelection;
    SetHideCursor(p->HideCursor());
    SetHideSelection(p->HideSelection());
    SetMaxLength(p->MaxLength());
    FAcceptedChars = p->FAcceptedChars;
    TcxTextEditPropertiesValues* own = AssignedValues();
    // Both flags are dropped before either bound is set, because each setter clamps against the
    // other assigned bound. Going from 0..10 to -20..-10 with the old minimum still assigned,
    // SetMaxValue(-10) would store 0. It also leaves a bound unset here when the source has none.
    own->SetMaxValue(false);
    own->SetMinValue(false);
    if (p->AssignedValues()->MaxValue()) SetMaxValue(p->FMaxValue);
    if (p->AssignedValues()->MinValue()) SetMinValue(p->FMinValue);
    SetOEMConvert(p->OEMConvert());
    FImmediateUpdateText = p->FImmediateUpdateText;
    // A grid hands its column's settings over at every activation: the
    // same items are not copied again, which would notify every editor of
    // them and have each lay its list out anew.
    if (!SameLookupItems(FLookupItems.get(), p->LookupItems()) || FLookupItems->Sorted() != p->LookupItemsSorted()) {
      // Sorting is off while the items are copied, so they arrive in the source's order; the
      // source's sorted state is applied last.
      FLookupItems->SetSorted(false);
      FLookupItems->Assign(p->LookupItems());
      FLookupItems->SetSorted(p->LookupItemsSorted());
    }
    OnNewLookupDisplayText = p->OnNewLookupDisplayText;
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase value) {
  if (value == FCharCase) return;
  FCharCase = value;
  Changed();
}

void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode value) {
  if (value == FEchoMode) return;
  FEchoMode = value;
  Changed();
}

void TcxCustomTextEditProperties::SetFixedListSelection(bool value) {
  if (value == FFixedListSelection) return;
  FFixedListSelection = value;
  if (GetEditingStyle() == esFixedList) Changed();
}

void TcxCustomTextEditProperties::SetHideCursor(bool value) {
  if (value == FHideCursor) return;
  FHideCursor = value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  Changed();
}

void TcxCustomTextEditProperties::SetOEMConvert(bool value) {
  if (value == FOEMConvert) return;
  FOEMConvert = value;
  Changed();
}

TStrings* TcxCustomTextEditProperties::LookupItems() const { return FLookupItems.get(); }

void TcxCustomTextEditProperties::SetLookupItems(TStrings* value) { FLookupItems->Assign(value); }

bool TcxCustomTextEditProperties::LookupItemsSorted() const { return FLookupItems->Sorted(); }

void TcxCustomTextEditProperties::SetLookupItemsSorted(bool value) { FLookupItems->SetSorted(value); }

int TcxCustomTextEditProperties::MaxLength() const {
  // AssignedValues is not const, hence the cast; only its flag is read here.
  auto* values = const_cast<TcxCustomTextEditProperties*>(this)->AssignedValues();
  if (values->MaxLength()) return FMaxLength;
  return GetDefaultMaxLength();
}

int TcxCustomTextEditProperties::GetDefaultMaxLength() const {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxLength() : 0;
}

void TcxCustomTextEditProperties::SetMaxLength(int value) {
  if (value < 0) value = 0;
  TcxTextEditPropertiesValues* values = AssignedValues();
  // The flag is part of the test because assigning the number already held can still matter. With
  // a provider default of 20, SetMaxLength(0) on a fresh object must set the flag, or MaxLength()
  // would go on answering 20.
  if (values->MaxLength() && value == FMaxLength) return;
  values->SetMaxLength(true);
  FMaxLength = value;
  Changed();
}

bool TcxCustomTextEditProperties::IsMaxLengthStored() const {
  return const_cast<TcxCustomTextEditProperties*>(this)->AssignedValues()->MaxLength();
}

double TcxCustomTextEditProperties::MaxValue() const {
  if (IsMaxValueStored()) return FMaxValue;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxValue() : 0;
}

void TcxCustomTextEditProperties::SetMaxValue(double value) {
  TcxTextEditPropertiesValues* values = AssignedValues();
  // Only an assigned minimum limits the value; a provider's default minimum is not consulted. With
  // MinValue assigned as 10, SetMaxValue(5) stores 10.
  if (values->MinValue() && value < FMinValue) value = FMinValue;
  if (values->MaxValue() && value == FMaxValue) return;
  values->SetMaxValue(true);
  FMaxValue = value;
  Changed();
}

bool TcxCustomTextEditProperties::IsMaxValueStored() const {
  return const_cast<TcxCustomTextEditProperties*>(this)->AssignedValues()->MaxValue();
}

double TcxCustomTextEditProperties::MinValue() const {
  if (IsMinValueStored()) return FMinValue;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMinValue() : 0;
}

void TcxCustomTextEditProperties::SetMinValue(double value) {
  TcxTextEditPropertiesValues* values = AssignedValues();
  // Clamping comes before the equality test, so repeating an out-of-range request does not notify
  // again: with MaxValue assigned as 10, SetMinValue(15) stores 10, and a second call finds 10
  // already there and returns.
  if (values->MaxValue() && value > FMaxValue) value = FMaxValue;
  if (values->MinValue() && value == FMinValue) return;
  values->SetMinValue(true);
  FMinValue = value;
  Changed();
}

bool TcxCustomTextEditProperties::IsMinValueStored() const {
  return const_cast<TcxCustomTextEditProperties*>(this)->AssignedValues()->MinValue();
}

// Keeps the inherited handling inside one update, which is closed on failure as well.
void TcxCustomTextEditProperties::AlignmentChanged() {
  BeginUpdate();
  try {
    TcxCustomEditProperties::AlignmentChanged();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

// --- Operations -------------------------------------------------------------------------------

TcxEditEditingStyle TcxCustomTextEditProperties::GetEditingStyle() const { return FHideCursor ? esNoEdit : esEdit; }

// A non-null class here is what makes UsesLookupData true. A descendant that returns null switches
// off both the lookup check in CheckEditValue and completion while typing.
TClass TcxCustomTextEditProperties::GetLookupDataClass() const {
  return &TcxCustomTextEditLookupData::StaticClass();
}

TClass TcxCustomTextEditProperties::GetEditClass() const { return &TcxTextEdit::StaticClass(); }

TClass TcxCustomTextEditProperties::GetViewDataClass() const { return &TcxCustomTextEditViewData::StaticClass(); }

TClass TcxCustomTextEditProperties::GetViewInfoClass() const { return &TcxCustomTextEditViewInfo::StaticClass(); }

TcxEditCapabilities TcxCustomTextEditProperties::GetEditCapabilities() const {
  TcxEditCapabilities capabilities = 2 | 4 | 8 | 32 | 64;
  // Taken from the current button count, so the answer can change while the editor lives.
  if (Buttons()->Count() > 0) capabilities |= cxEditCapabilityButtons;
  return capabilities;
}

std::string TcxCustomTextEditProperties::GetValidateErrorText(int errorKind) const {
  // Kind 1 is the one ValidateValueBounds asks for; the base answers for the others.
  if (errorKind == 1) return cxGetResourceString(cxSEditValueOutOfBounds);
  return TcxCustomEditProperties::GetValidateErrorText(errorKind);
}

std::string TcxCustomTextEditProperties::ApplyCharCase(const std::string& text) const {
  switch (FCharCase) {
  case ecUpperCase: return UpperCase(text);
  case ecLowerCase: return LowerCase(text);
  default: return text;
  }
}

void TcxCustomTextEditProperties::DisplayValueToDisplayText(const Variant& displayValue, std::string& text) {
  // Asked for every cell drawn: a string value is copied into the text's
  // own buffer, which a reused view info keeps from cell to cell.
  if (const std::string* held = VarStrPtr(displayValue))
    text.assign(*held);
  else
    text = cxVarToEditText(displayValue);
  // Counts characters, not bytes: three characters stored in five bytes give three stars. The
  // length is taken before assign overwrites the text.
  if (FEchoMode == eemPassword) text.assign(Utf8Length(text), '*');
  if (FCharCase != ecNormal) text = ApplyCharCase(text);
}

void TcxCustomTextEditProperties::DoNewLookupDisplayText(const std::string& text) {
  if (OnNewLookupDisplayText) OnNewLookupDisplayText(this, text);
}

bool TcxCustomTextEditProperties::IsLookupItemText(const std::string& text) const {
  // Scans from the start even when the list is sorted, so the cost grows with the number of items.
  for (int i = 0; i < FLookupItems->Count(); ++i)
    if (cxStringsEqual(FLookupItems->Strings(i), text, false)) return true;
  return false;
}

bool TcxCustomTextEditProperties::CheckEditValue(Variant& value, bool) {
  // A plain string is read in place and stays as it is unless its case
  // changes; any other value becomes its text.
  const std::string* held = value.VType() == varString ? VarStrPtr(value) : nullptr;
  std::string converted;
  if (!held) {
    converted = cxVarToEditText(value);
    held = &converted;
  }
  // May refer to the string inside value itself, so value must not be overwritten until the last
  // read of s. The assignments below build the new string first.
  const std::string& s = *held;
  TcxEditEditingStyle style = GetEditingStyle();
  // Empty text passes even in the list styles, so such an editor can be cleared. A refusal comes
  // before any write and leaves value as it was.
  if (!s.empty() && (style == esEditList || style == esFixedList) && UsesLookupData() && !IsLookupItemText(s))
    return false;
  // A value that was no plain string is replaced by its text even when no case applies: the number
  // 5 becomes "5", and Null an empty string.
  if (held == &converted)
    value = Variant(ApplyCharCase(converted));
  else if (FCharCase != ecNormal)
    value = Variant(ApplyCharCase(s));
  return true;
}

bool TcxCustomTextEditProperties::IsEditValueValid(Variant& editValue, bool editFocused) {
  // Null and non-string values pass unchecked and unchanged. A string goes on to CheckEditValue,
  // which may rewrite it in place.
  if (VarIsNull(editValue) || !VarIsStr(editValue)) return true;
  return CheckEditValue(editValue, editFocused);
}

void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  displayValue = Variant(cxVarToEditText(editValue));
}

Variant TcxCustomTextEditProperties::EditValueToDisplayValue(const Variant& editValue, bool editFocused) {
  // The validity check may change the case of what it is given, so it works on a copy and the
  // display value is prepared from the original.
  Variant copy = editValue;
  if (IsEditValueValid(copy, editFocused)) {
    Variant display;
    PrepareDisplayValue(editValue, display, editFocused);
    return display;
  }
  // Reached only when the check refused the value. Here it refuses nothing but strings, so a date
  // gets this far only through an override.
  if (VarType(editValue) == varDate) return Variant(DateTimeToStr(editValue.AsDateTime()));
  return Variant(cxVarToEditText(editValue));
}

std::string TcxCustomTextEditProperties::GetDisplayText(const Variant& editValue, bool) {
  std::string text;
  DisplayValueToDisplayText(EditValueToDisplayValue(editValue, false), text);
  return text;
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                       TObject* edit) {
  // Equal bounds mean that no range is set: with neither bound assigned and no provider, both are
  // 0 and the check is skipped.
  if (UsesValueBounds() && MaxValue() != MinValue()) ValidateValueBounds(displayValue, errorText, error, edit);
  TcxCustomEditProperties::ValidateDisplayValue(displayValue, errorText, error, edit);
}

void TcxCustomTextEditProperties::ValidateValueBounds(Variant& displayValue, std::string& errorText, bool& error,
                                                      TObject* edit) {
  Variant value = displayValue;
  // The bounds apply to the edit value, so an editor converts the display value first; without one
  // it is compared as it stands. The work is done on a copy and displayValue is not changed.
  if (auto* editor = dynamic_cast<TcxCustomEdit*>(edit))
    editor->DisplayValueToEditValue(displayValue, value, editor->IsEditFocused());
  // Text that is neither a number nor a date is not judged here.
  if (!VarIsNumeric(value) && VarType(value) != varDate) return;
  double x = value.AsDouble();
  // Both ends belong to the range: with bounds 0 and 10, 10 passes and 10.5 is an error.
  if (x >= MinValue() && x <= MaxValue()) return;
  error = true;
  errorText = GetValidateErrorText(1);
}

// --- TcxTextEditProperties --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxTextEditProperties) {
  using P = TcxCustomTextEditProperties;
  // Inherited members are published in three groups to keep the names in alphabetical order,
  // settings first and events after them.
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  // The defaults given for CharCase, EchoMode, HideSelection and OEMConvert repeat the initial
  // values of their fields; change them together.
  p.Property("CharCase", &P::CharCase, &P::SetCharCase).Default(ecNormal);
  p.Property("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
  p.Property("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
  p.Property("LookupItems", &P::LookupItems, &P::SetLookupItems);
  p.Property("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
  // No fixed default is possible, since an unset length comes from the provider. Storing follows
  // the flag, so an assigned 0 is kept too.
  p.Property("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::IsMaxLengthStored);
  p.Property("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing", "OnChange", "OnEditValueChanged"});
  p.Event("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  cxPublishEditProperties(p, {"OnValidate"});
}

}  // namespace tarnel::editors
