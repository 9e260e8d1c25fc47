// TField and TFields.
#include "platform/db/field.h"

#include <cstring>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"
#include "platform/db/objectfields.h"
#include "platform/rtl/strings.h"

// --- TFieldChars --------------------------------------------------------------------------

TFieldChars TFieldChars::All() {
  TFieldChars c;
  c.FAscii.set();
  c.FNonAscii = true;
  return c;
}

TFieldChars TFieldChars::Of(std::string_view asciiChars, bool nonAscii) {
  TFieldChars c;
  for (char ch : asciiChars) c.Include(ch);
  c.FNonAscii = nonAscii;
  return c;
}

TFieldChars& TFieldChars::Include(char ch) {
  auto u = static_cast<unsigned char>(ch);
  // The cast comes first because plain char may be signed, and a negative value would pass the
  // test and index outside the set. Bytes from 128 up are ignored; FNonAscii alone decides about
  // characters beyond ASCII.
  if (u < 128) FAscii.set(u);
  return *this;
}

namespace fieldimpl {
void RaiseDoesNotFit(const TField* field, const std::string& value, const char* typeName) {
  throw EConvertError("Value " + value + " of field '" + field->DisplayName() + "' does not fit " +
                      typeName);
}
} // namespace fieldimpl

namespace {
// Out of line: formatting the message in the readers themselves would give
// each of them a large frame to set up on every read.
[[noreturn, gnu::noinline]] void RaiseDataSetMissing(const TField* field) {
  DatabaseErrorFmt(dbmsg::SDataSetMissing, {field->DisplayName()});
}
} // namespace

// --- TField -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TField) {
  // The defaults named in this table equal the initial member values in field.h, for example
  // Visible true and ProviderFlags with pfInWhere and pfInUpdate. Change both places together.
  p.Property("Alignment", &TField::Alignment, &TField::SetAlignment).Default(taLeftJustify);
  p.Property("CustomConstraint", &TField::CustomConstraint, &TField::SetCustomConstraint);
  p.Property("ConstraintErrorMessage", &TField::ConstraintErrorMessage, &TField::SetConstraintErrorMessage);
  p.Property("DefaultExpression", &TField::DefaultExpression, &TField::SetDefaultExpression);
  p.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Stored(&TField::IsDisplayLabelStored);
  p.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
      .Stored(&TField::IsDisplayWidthStored);
  p.Property("EditMask", &TField::EditMask, &TField::SetEditMask);
  p.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
  p.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
  p.Property("ImportedConstraint", &TField::ImportedConstraint, &TField::SetImportedConstraint);
  p.Property("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  p.Property("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
  p.Property("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
  p.Property("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
  p.Property("Origin", &TField::Origin, &TField::SetOrigin);
  p.Property("ProviderFlags", &TField::ProviderFlags, &TField::SetProviderFlags)
      .Default(TProviderFlags{pfInWhere, pfInUpdate});
  p.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
  p.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
  p.Property("Size", &TField::Size, &TField::SetSize).Default(0);
  p.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
  p.Event("OnChange", &TField::OnChange);
  p.Event("OnGetText", &TField::OnGetText);
  p.Event("OnSetText", &TField::OnSetText);
  p.Event("OnValidate", &TField::OnValidate);
}

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() {
  // A field without a dataset is in no dataset's list and has nothing to leave. Otherwise the
  // dataset is closed first, since its fields must not change while it is open; one that is itself
  // being destroyed is not closed again.
  if (FDataSet) {
    if (!FDataSet->ComponentState().Contains(csDestroying)) {
      try {
        FDataSet->Close();
      } catch (...) {
        // A destructor cannot report; the field leaves the list regardless.
      }
    }
    // The parent is tested first because a child field carries a dataset pointer as well, though
    // it sits in its parent's list. Aggregate fields have a list of their own.
    if (FParentField)
      FParentField->Fields()->Remove(this);
    else if (FFieldKind == fkAggregate && FDataSet->AggFields())
      FDataSet->AggFields()->Remove(this);
    else if (FDataSet->Fields())
      FDataSet->Fields()->Remove(this);
  }
}

void TField::CheckInactive() const {
  if (FDataSet) FDataSet->CheckInactive();
}

void TField::SetDataSet(TDataSet* value) {
  // For a child field the same dataset is still a move: it leaves its parent's list and becomes a
  // top-level field.
  if (value == FDataSet && !FParentField) return;
  if (FDataSet) FDataSet->CheckInactive();
  TFields* target = nullptr;
  if (value) {
    value->CheckInactive();
    target = FFieldKind == fkAggregate ? value->AggFields() : value->Fields();
    // All checks run before the field leaves its old list, so a missing or duplicate name raises
    // with the field still in its old place.
    target->CheckFieldName(FFieldName);
  }
  if (FParentField)
    FParentField->Fields()->Remove(this);
  else if (FDataSet)
    (FFieldKind == fkAggregate ? FDataSet->AggFields() : FDataSet->Fields())->Remove(this);
  // FDataSet is not assigned here: Remove cleared it and Add sets it from the new list. With a
  // null `value` the field stays unattached.
  if (target) target->Add(this);
}

void TField::SetParentField(TObjectField* value) {
  if (value == FParentField) return;
  if (FDataSet) FDataSet->CheckInactive();
  // As in SetDataSet, everything that can refuse the move is checked before the removal. A null
  // parent detaches the field altogether; it does not return to the dataset's own list.
  if (value) {
    if (value->DataSet()) value->DataSet()->CheckInactive();
    value->Fields()->CheckFieldName(FFieldName);
  }
  if (FParentField)
    FParentField->Fields()->Remove(this);
  else if (FDataSet)
    FDataSet->Fields()->Remove(this);
  if (value) value->Fields()->Add(this);
}

void TField::SetFieldName(const std::string& value) {
  if (value == FFieldName) return;
  TFields* list = nullptr;
  if (FParentField)
    list = FParentField->Fields();
  else if (FDataSet)
    list = FFieldKind == fkAggregate ? FDataSet->AggFields() : FDataSet->Fields();
  if (list) {
    CheckInactive();
    // A change of letter case only, such as "Id" to "ID", skips the check, because the
    // case-insensitive search would find this very field and report a duplicate.
    if (!AnsiSameText(value, FFieldName)) list->CheckFieldName(value);
  }
  FFieldName = value;
  // The notice goes out after the name is stored, so that whoever reacts to it reads the new name.
  if (list) list->Changed();
}

std::string TField::FullName() const {
  return FParentField ? FParentField->ChildFullName(this) : FFieldName;
}

int TField::Index() const {
  if (FParentField) return FParentField->Fields()->IndexOf(this);
  if (FDataSet) return FDataSet->Fields()->IndexOf(this);
  return -1;
}

void TField::SetIndex(int value) {
  TFields* list = FParentField ? FParentField->Fields() : FDataSet ? FDataSet->Fields() : nullptr;
  if (list) list->SetFieldIndex(this, value);
}

void TField::SetFieldKind(TFieldKind value) {
  if (value == FFieldKind) return;
  CheckInactive();
  // BLOB and object fields can only be data, internally calculated or aggregate fields; the
  // calculated and lookup kinds are refused.
  if (value != fkData && value != fkInternalCalc && (IsBlob() || IsObjectFieldType(FDataType)) &&
      value != fkAggregate)
    DatabaseErrorFmt(dbmsg::SInvalidFieldKind, {DisplayName()}, FDataSet);
  // A child field stays in its parent's list whatever its kind, so only top-level fields can
  // change lists. The local pointer is also needed because Remove clears FDataSet before Add is
  // called.
  TDataSet* ds = FParentField ? nullptr : FDataSet;
  bool moveList = ds && ((value == fkAggregate) != (FFieldKind == fkAggregate));
  if (moveList) {
    TFields* to = value == fkAggregate ? ds->AggFields() : ds->Fields();
    // Checked before the removal, since a name that is unique in one list may already be taken in
    // the other.
    to->CheckFieldName(FFieldName);
    (FFieldKind == fkAggregate ? ds->AggFields() : ds->Fields())->Remove(this);
    // The kind changes while the field is in neither list, so the change notice sent by Add
    // already finds the new kind.
    FFieldKind = value;
    to->Add(this);
  } else {
    FFieldKind = value;
  }
}

void TField::SetCalculated(bool value) {
  // False only turns a calculated field back into a data field. A field of another kind, such as a
  // lookup field, keeps its kind.
  if (value)
    SetFieldKind(fkCalculated);
  else if (FFieldKind == fkCalculated)
    SetFieldKind(fkData);
}

void TField::SetLookup(bool value) {
  if (value)
    SetFieldKind(fkLookup);
  else if (FFieldKind == fkLookup)
    SetFieldKind(fkData);
}

void TField::SetSize(int value) {
  if (value == FSize) return;
  CheckInactive();
  // The class decides which sizes it takes, and it raises before FSize changes, so a refused size
  // leaves the old one in force.
  CheckTypeSize(value);
  FSize = value;
}

void TField::CheckTypeSize(int value) const {
  // The base class takes no size other than 0; classes with sized values override this.
  if (value != 0) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, FDataSet);
}

void TField::SetFieldType(TFieldType) {}

namespace {
void LayoutChanged(TDataSet* dataSet) {
  // A closed dataset gets no event, so properties can be set up before opening without notices.
  if (dataSet && dataSet->Active()) dataSet->DataEvent(deLayoutChange, 0);
}
} // namespace

void TField::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  LayoutChanged(FDataSet);
}

void TField::SetDisplayLabel(const std::string& value) {
  // A label equal to the field name is kept as empty, so it follows later renames: a field "Qty"
  // labelled "Qty" and renamed to "Quantity" shows "Quantity". It also makes IsDisplayLabelStored
  // answer false.
  std::string stored = value == FFieldName ? std::string() : value;
  if (stored == FDisplayLabel) return;
  FDisplayLabel = stored;
  LayoutChanged(FDataSet);
}

void TField::SetDisplayWidth(int value) {
  if (value == FDisplayWidth) return;
  // Zero or a negative width is accepted and makes DisplayWidth return the class's default again.
  FDisplayWidth = value;
  LayoutChanged(FDataSet);
}

void TField::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  LayoutChanged(FDataSet);
}

void TField::SetEditMask(const std::string& value) {
  if (value == FEditMask) return;
  FEditMask = value;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deDataSetChange, 0);
}

void TField::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deDataSetChange, 0);
}

void TField::SetLookupDataSet(TDataSet* value) {
  if (value == FLookupDataSet) return;
  CheckInactive();
  // The notification is moved from the old dataset to the new one; Notification relies on it to
  // clear the pointer when the lookup dataset is freed.
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = value;
  if (value) value->FreeNotification(this);
}

void TField::SetKeyFields(const std::string& value) {
  CheckInactive();
  FKeyFields = value;
}

void TField::SetLookupKeyFields(const std::string& value) {
  CheckInactive();
  FLookupKeyFields = value;
}

void TField::SetLookupResultField(const std::string& value) {
  CheckInactive();
  FLookupResultField = value;
}

// The null buffer asks for the null test alone. Inside OnValidate, GetData answers for the value
// being validated, so IsNull does too.
bool TField::GetIsNull() const { return !GetData(nullptr); }

bool TField::GetCanModify() const {
  // ReadOnly is tested before the state, so a read-only field reports false even in the set-key
  // state, where SetData would accept a value for it.
  if (!FDataSet || FReadOnly) return false;
  if (FDataSet->State() == dsSetKey) return true;
  // In this state the rule turns round: data fields are closed to writing and all other kinds are
  // open.
  if (FDataSet->State() == dsCalcFields) return FFieldKind != fkData;
  return (FFieldKind == fkData || FFieldKind == fkInternalCalc) && FDataSet->CanModify();
}

void TField::AccessError(const char* typeName) const {
  DatabaseErrorFmt(dbmsg::SFieldAccessError, {DisplayName(), typeName}, FDataSet);
}

void TField::RangeError(const std::string& value, const std::string& min, const std::string& max) const {
  DatabaseErrorFmt(dbmsg::SFieldRangeError, {value, DisplayName(), min, max}, FDataSet);
}

std::string TField::GetAsString() const {
  // "(Name)" for a field class TNameField; upper case when not null.
  std::string name = ClassName();
  // TStringField gives "(String)" when null and "(STRING)" otherwise. The length test keeps the
  // class name TField itself from shrinking to nothing: it gives "(Field)".
  size_t start = !name.empty() && name[0] == 'T' ? 1 : 0;
  size_t end = name.size();
  if (end - start > 5 && CompareText(name.substr(end - 5), "Field") == 0) end -= 5;
  std::string desc = "(" + name.substr(start, end - start) + ")";
  return IsNull() ? desc : AnsiUpperCase(desc);
}

std::wstring TField::GetAsWideString() const { return Utf8ToWide(GetAsString()); }
// The base class refuses these conversions, and a field class overrides the ones its type can
// give. AccessError does not return, which is why no value follows it.
int TField::GetAsInteger() const { AccessError("Integer"); }
int64_t TField::GetAsLargeInt() const { AccessError("LargeInt"); }
double TField::GetAsFloat() const { AccessError("Float"); }
Currency TField::GetAsCurrency() const { AccessError("Currency"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
TBcd TField::GetAsBCD() const { AccessError("BCD"); }
TSQLTimeStamp TField::GetAsSQLTimeStamp() const { AccessError("SQLTimeStamp"); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }

void TField::SetAsString(const std::string&) { AccessError("String"); }
// Goes through the virtual SetAsString, so a class that overrides only that one accepts wide text
// as well.
void TField::SetAsWideString(const std::wstring& value) { SetAsString(WideToUtf8(value)); }
void TField::SetAsInteger(int) { AccessError("Integer"); }
void TField::SetAsLargeInt(int64_t) { AccessError("LargeInt"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
void TField::SetAsCurrency(Currency) { AccessError("Currency"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
void TField::SetAsBCD(const TBcd&) { AccessError("BCD"); }
void TField::SetAsSQLTimeStamp(const TSQLTimeStamp&) { AccessError("SQLTimeStamp"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

void TField::SetAsVariant(const Variant& value) {
  // Both empty forms are handled here, so SetVarValue overrides reached this way need not deal
  // with them.
  if (VarIsNull(value) || VarIsEmpty(value))
    Clear();
  else
    SetVarValue(value);
}

void TField::GetText(std::string& text, bool) const { text = GetAsString(); }

std::string TField::Text() const {
  std::string text;
  // An assigned handler replaces the class's conversion completely. It starts with an empty text,
  // so a handler that sets nothing yields an empty result.
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, false);
  else
    GetText(text, false);
  return text;
}

std::string TField::DisplayText() const {
  std::string text;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, true);
  else
    GetText(text, true);
  return text;
}

void TField::SetText(const std::string& value) {
  if (OnSetText)
    OnSetText(this, value);
  else
    SetTextValue(value);
}

Variant TField::OldValue() const {
  if (!FDataSet) RaiseDataSetMissing(this);
  return FDataSet->GetStateFieldValue(dsOldValue, const_cast<TField*>(this));
}

Variant TField::NewValue() const {
  if (!FDataSet) RaiseDataSetMissing(this);
  return FDataSet->GetStateFieldValue(dsNewValue, const_cast<TField*>(this));
}

void TField::SetNewValue(const Variant& value) {
  if (!FDataSet) RaiseDataSetMissing(this);
  FDataSet->SetStateFieldValue(dsNewValue, this, value);
}

Variant TField::CurValue() const {
  if (!FDataSet) RaiseDataSetMissing(this);
  return FDataSet->GetStateFieldValue(dsCurValue, const_cast<TField*>(this));
}

// Clearing is an ordinary write of null, so the state and read-only checks of SetData apply to it.
void TField::Clear() { SetData(nullptr); }

void TField::Assign(TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  if (auto* field = dynamic_cast<TField*>(source)) {
    // Copies by way of a Variant, so the two fields may be of different classes as long as this
    // one accepts the value. A null source clears this field.
    SetAsVariant(field->Value());
    return;
  }
  TComponent::Assign(source);
}

void TField::CopyNative(const void* source, void* dest) const {
  // A Variant may own data outside itself, so it is assigned and not copied byte by byte; `dest`
  // must already hold a constructed Variant. For other types `dest` needs room for GetDataSize
  // bytes.
  if (FDataType == ftVariant)
    *static_cast<Variant*>(dest) = *static_cast<const Variant*>(source);
  else
    std::memcpy(dest, source, static_cast<size_t>(GetDataSize()));
}

bool TField::GetDataOtherwise(void* buffer, bool nativeFormat) const {
  // GetData comes here either without a dataset or while OnValidate runs. Once the first case has
  // raised, GetValidatingData can use FDataSet without a test.
  if (!FDataSet) RaiseDataSetMissing(this);
  return GetValidatingData(buffer, nativeFormat);
}

bool TField::GetValidatingData(void* buffer, bool nativeFormat) const {
  // No buffer means that the value being validated is null.
  if (!FValueBuffer) return false;
  if (buffer) {
    if (nativeFormat)
      CopyNative(FValueBuffer, buffer);
    else
      FDataSet->DataConvert(const_cast<TField*>(this), FValueBuffer, buffer, false);
  }
  return true;
}

TTextInPlace TField::GetTextInPlace(std::string_view& text) const {
  if (!FDataSet || FValidating) return TTextInPlace::None;
  return FDataSet->GetFieldTextInPlace(const_cast<TField*>(this), text);
}

void TField::SetData(const void* buffer, bool nativeFormat) {
  if (!FDataSet) RaiseDataSetMissing(this);
  TDataSetState state = FDataSet->State();
  // The state is tested before the read-only flag, so a write in browse state reports that the
  // dataset is not being edited, even for a read-only field.
  if (!dsWriteModes.Contains(state)) DatabaseError(dbmsg::SNotEditing, FDataSet);
  // Of the states in dsWriteModes this leaves dsEdit, dsInsert and dsNewValue as those in which a
  // read-only field refuses a value.
  if (FReadOnly && state != dsSetKey && state != dsFilter && state != dsCalcFields &&
      state != dsInternalCalc)
    DatabaseErrorFmt(dbmsg::SFieldReadOnly, {DisplayName()}, FDataSet);
  FDataSet->SetFieldData(this, buffer, nativeFormat);
}

void TField::Validate(const void* buffer) {
  if (!OnValidate) return;
  // Only the pointer is kept, so the caller's buffer must stay valid until the handler returns.
  // While FValidating is set, GetData reads from it and not from the record, which lets the
  // handler see the new value by reading the field as usual.
  FValueBuffer = buffer;
  FValidating = true;
  try {
    OnValidate(this);
  } catch (...) {
    // The handler refuses a value by raising, so the state must be reset on this path too;
    // otherwise later reads would still go to the caller's buffer.
    FValidating = false;
    FValueBuffer = nullptr;
    throw;
  }
  FValidating = false;
  FValueBuffer = nullptr;
}

void TField::FocusControl() {
  if (FDataSet && FDataSet->Active()) {
    // The event carries the address of this local pointer, so a receiver may use it only during
    // the call.
    TField* field = this;
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
  }
}

void TField::Change() {
  if (OnChange) OnChange(this);
}

void TField::CalcLookupValue() {
  // With no lookup dataset, or a closed one, the field's value is left as it is. Otherwise the
  // result goes through SetAsVariant, so a Null result clears the field.
  if (FLookupDataSet && FLookupDataSet->Active() && FDataSet)
    SetAsVariant(FLookupDataSet->Lookup(FLookupKeyFields, FDataSet->FieldValues(FKeyFields),
                                        FLookupResultField));
}

TComponent* TField::GetParentComponent() const {
  return FParentField ? static_cast<TComponent*>(FParentField) : FDataSet;
}

void TField::SetParentComponent(TComponent* value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadingParent = value;
    return;
  }
  if (auto* objectField = dynamic_cast<TObjectField*>(value))
    SetParentField(objectField);
  else if (auto* dataSet = dynamic_cast<TDataSet*>(value))
    SetDataSet(dataSet);
}

void TField::ReadState(TReader& reader) {
  // The inherited call reads the properties. SetDataSet needs FieldKind from them as well as the
  // name, because the kind selects the list the field joins.
  TComponent::ReadState(reader);
  TComponent* parent = FLoadingParent;
  // Cleared before the field joins its parent, so an error raised while joining leaves no pending
  // parent behind.
  FLoadingParent = nullptr;
  if (!parent) return;
  if (auto* objectField = dynamic_cast<TObjectField*>(parent))
    SetParentField(objectField);
  else if (auto* dataSet = dynamic_cast<TDataSet*>(parent))
    SetDataSet(dataSet);
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Without this the field would keep a pointer to a freed dataset, and CalcLookupValue would use
  // it.
  if (operation == opRemove && component == FLookupDataSet) FLookupDataSet = nullptr;
}

// --- TFields ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TFields)

TFields::TFields(TDataSet* dataSet) : FDataSet(dataSet) {}

TFields::~TFields() { Clear(); }

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) DatabaseErrorFmt(dbmsg::SFieldIndexError, {index}, FDataSet);
  return FList[static_cast<size_t>(index)];
}

void TFields::Add(TField* field) {
  // No name check is made here: SetDataSet, SetParentField and SetFieldKind call CheckFieldName
  // first, and a new caller must do the same.
  FList.push_back(field);
  // A field's plain place belongs to the dataset that named it.
  field->FPlain = {};
  // The field takes its dataset and parent from the list it joins. These two pointers must agree
  // with the list that holds it, as the destructor and the moving methods find that list through
  // them.
  field->FDataSet = FDataSet;
  field->FParentField = FParentField;
  if (auto* object = dynamic_cast<TObjectField*>(field)) object->PropagateDataSet();
  Changed();
}

void TFields::Remove(TField* field) {
  auto it = std::find(FList.begin(), FList.end(), field);
  // A field that is not in this list is left untouched, so its links to another list survive a
  // mistaken call.
  if (it == FList.end()) return;
  FList.erase(it);
  field->FPlain = {};
  field->FDataSet = nullptr;
  field->FParentField = nullptr;
  if (auto* object = dynamic_cast<TObjectField*>(field)) object->PropagateDataSet();
  Changed();
}

void TFields::Clear() {
  // Deleting an attached field normally shortens the list, since its destructor calls Remove. The
  // loop therefore takes the last element afresh each time and holds no iterator across the
  // delete.
  while (!FList.empty()) {
    TField* field = FList.back();
    delete field;
    // A field whose destructor could not find this list must still leave it.
    if (!FList.empty() && FList.back() == field) FList.pop_back();
  }
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(FList.begin(), FList.end(), field);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

TField* TFields::FindField(std::string_view fieldName) const {
  for (TField* f : FList)
    if (AnsiSameText(f->FieldName(), fieldName)) return f;
  return nullptr;
}

TField* TFields::FieldByName(std::string_view fieldName) const {
  TField* f = FindField(fieldName);
  if (!f) DatabaseErrorFmt(dbmsg::SFieldNotFound, {std::string(fieldName)}, FDataSet);
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  // Returns the first match in list order. Numbers below 1 are not unique: several calculated
  // fields can share -1, and the first of them is returned.
  for (TField* f : FList)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

std::vector<std::string> TFields::GetFieldNames() const {
  std::vector<std::string> names;
  for (TField* f : FList) names.push_back(f->FieldName());
  return names;
}

void TFields::CheckFieldName(const std::string& fieldName) const {
  if (fieldName.empty()) DatabaseError(dbmsg::SFieldNameMissing, FDataSet);
  // The search ignores case, so "ID" is refused when "Id" is in the list.
  if (FindField(fieldName)) DatabaseErrorFmt(dbmsg::SDuplicateFieldName, {fieldName}, FDataSet);
}

void TFields::SetFieldIndex(TField* field, int index) {
  int cur = IndexOf(field);
  if (cur < 0) return;
  // Out-of-range positions are clamped to the ends: with four fields, -5 becomes 0 and 9 becomes
  // 3.
  if (index < 0) index = 0;
  if (index >= Count()) index = Count() - 1;
  if (index == cur) return;
  // The target index counts positions after the removal, so it is the field's final place: moving
  // A to 2 in A, B, C, D gives B, C, A, D.
  FList.erase(FList.begin() + cur);
  FList.insert(FList.begin() + index, field);
  Changed();
  // Sent in addition to the list notice from Changed, and only while the dataset is open.
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange, 0);
}

void TFields::Changed() {
  // A dataset being destroyed gets no event, though its fields may still leave the list as they
  // are freed.
  if (FDataSet && !FDataSet->ComponentState().Contains(csDestroying))
    FDataSet->DataEvent(deFieldListChange, 0);
}
