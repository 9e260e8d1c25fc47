// The Oracle parameters, SQL component and dataset.
#include "oracle/components/oradataset.h"

#include "oracle/recordset/orafields.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/recordset/oranestedtable.h"
#include "oracle/recordset/oraxmlfield.h"
#include "oracle/values/oraobjects.h"
#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"

#include "dataaccess/backend/recordset.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/components/updatesql.h"
#include "oracle/connection/ocicommand.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/recordset/ocirecordset.h"
#include "oracle/connection/oracursor.h"
#include "oracle/client/oraerror.h"
#include "oracle/recordset/orafields.h"
#include "oracle/connection/oraparamdesc.h"
#include "oracle/sql/oraparser.h"
#include "oracle/components/orasession.h"
#include "oracle/components/orasqlmonitor.h"
#include "oracle/sql/orasqltext.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/fielddefs.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

IMPLEMENT_ENUM_INFO(TLockMode, "lmNone", "lmLockImmediate", "lmLockDelayed")
IMPLEMENT_ENUM_INFO(TSequenceMode, "smInsert", "smPost")

IMPLEMENT_PUBLISHED_CLASS(TOraParam) {
  // The default of 1 matches what Length() reports for a scalar value, so a plain parameter sits
  // at its default.
  p.Property("Table", &TOraParam::Table, &TOraParam::SetTable).Default(false);
  p.Property("Length", &TOraParam::Length, &TOraParam::SetLength).Default(1);
}
IMPLEMENT_CLASS(TOraParams)

IMPLEMENT_PUBLISHED_CLASS(TOraSQL) {
  p.Property("Session", &TOraSQL::Session, &TOraSQL::SetSession);
  p.Property("Params", &TOraSQL::Params, &TOraSQL::SetParams).Stored(false);
  p.Property("NonBlocking", &TOraSQL::NonBlocking, &TOraSQL::SetNonBlocking).Default(false);
  p.Property("ParamCheck", &TOraSQL::ParamCheck, &TOraSQL::SetParamCheck).Default(true);
  p.Property("SQL", &TOraSQL::SQL, &TOraSQL::SetSQL);
  p.Property("Macros", &TOraSQL::Macros, &TOraSQL::SetMacros).Stored(false);
  // The default here is false, while TOraQuery declares true for the property of the same name.
  p.Property("AutoCommit", &TOraSQL::AutoCommit, &TOraSQL::SetAutoCommit).Default(false);
  p.Property("Debug", &TOraSQL::Debug, &TOraSQL::SetDebug).Default(false);
  p.Event("AfterExecute", &TOraSQL::AfterExecute);
}

IMPLEMENT_PUBLISHED_CLASS(TOraDataSetOptions) {
  p.Property("RequiredFields", &TOraDataSetOptions::RequiredFields, &TOraDataSetOptions::SetRequiredFields)
      .Default(true);
  p.Property("StrictUpdate", &TOraDataSetOptions::StrictUpdate, &TOraDataSetOptions::SetStrictUpdate).Default(true);
  p.Property("NumberRange", &TOraDataSetOptions::NumberRange, &TOraDataSetOptions::SetNumberRange).Default(false);
  p.Property("QueryRecCount", &TOraDataSetOptions::QueryRecCount, &TOraDataSetOptions::SetQueryRecCount)
      .Default(false);
  p.Property("ReturnParams", &TOraDataSetOptions::ReturnParams, &TOraDataSetOptions::SetReturnParams).Default(false);
  p.Property("TrimFixedChar", &TOraDataSetOptions::TrimFixedChar, &TOraDataSetOptions::SetTrimFixedChar)
      .Default(true);
  p.Property("LongStrings", &TOraDataSetOptions::LongStrings, &TOraDataSetOptions::SetLongStrings).Default(true);
  p.Property("RemoveOnRefresh", &TOraDataSetOptions::RemoveOnRefresh, &TOraDataSetOptions::SetRemoveOnRefresh)
      .Default(true);
  p.Property("FlatBuffers", &TOraDataSetOptions::FlatBuffers, &TOraDataSetOptions::SetFlatBuffers).Default(false);
  p.Property("KeepPrepared", &TOraDataSetOptions::KeepPrepared, &TOraDataSetOptions::SetKeepPrepared).Default(false);
  p.Property("AutoClose", &TOraDataSetOptions::AutoClose, &TOraDataSetOptions::SetAutoClose).Default(false);
  p.Property("FieldsOrigin", &TOraDataSetOptions::FieldsOrigin, &TOraDataSetOptions::SetFieldsOrigin).Default(false);
  p.Property("DefaultValues", &TOraDataSetOptions::DefaultValues, &TOraDataSetOptions::SetDefaultValues)
      .Default(false);
  p.Property("FieldsAsString", &TOraDataSetOptions::FieldsAsString, &TOraDataSetOptions::SetFieldsAsString)
      .Default(false);
  p.Property("DeferredLobRead", &TOraDataSetOptions::DeferredLobRead, &TOraDataSetOptions::SetDeferredLobRead)
      .Default(false);
  p.Property("CacheLobs", &TOraDataSetOptions::CacheLobs, &TOraDataSetOptions::SetCacheLobs).Default(true);
  p.Property("ScrollableCursor", &TOraDataSetOptions::ScrollableCursor, &TOraDataSetOptions::SetScrollableCursor)
      .Default(false);
  p.Property("RawAsString", &TOraDataSetOptions::RawAsString, &TOraDataSetOptions::SetRawAsString).Default(false);
}

IMPLEMENT_CLASS(TOraDataSet)
IMPLEMENT_CLASS(TCustomOraQuery)

IMPLEMENT_PUBLISHED_CLASS(TOraQuery) {
  p.Property("KeyFields", &TOraQuery::KeyFields, &TOraQuery::SetKeyFields);
  p.Property("KeySequence", &TOraQuery::KeySequence, &TOraQuery::SetKeySequence);
  // The mode picks where the key sequence is read: smInsert in DoOnNewRecord, smPost in
  // PerformInsert just before the statement runs.
  p.Property("SequenceMode", &TOraQuery::SequenceMode, &TOraQuery::SetSequenceMode).Default(smPost);
  p.Property("SQLInsert", &TOraQuery::SQLInsert, &TOraQuery::SetSQLInsert);
  p.Property("SQLDelete", &TOraQuery::SQLDelete, &TOraQuery::SetSQLDelete);
  p.Property("SQLUpdate", &TOraQuery::SQLUpdate, &TOraQuery::SetSQLUpdate);
  p.Property("SQLLock", &TOraQuery::SQLLock, &TOraQuery::SetSQLLock);
  p.Property("SQLRefresh", &TOraQuery::SQLRefresh, &TOraQuery::SetSQLRefresh);
  p.Property("LocalUpdate", &TOraQuery::LocalUpdate, &TOraQuery::SetLocalUpdate).Default(false);
  p.Property("Session", &TOraQuery::Session, &TOraQuery::SetSession);
  p.Property("ParamCheck", &TOraQuery::ParamCheck, &TOraQuery::SetParamCheck).Default(true);
  p.Property("SQL", &TOraQuery::SQL, &TOraQuery::SetSQL);
  p.Property("MasterSource", &TOraQuery::MasterSource, &TOraQuery::SetMasterSource);
  p.Property("MasterFields", &TOraQuery::MasterFields, &TOraQuery::SetMasterFields);
  p.Property("DetailFields", &TOraQuery::DetailFields, &TOraQuery::SetDetailFields);
  p.Property("Debug", &TOraQuery::Debug, &TOraQuery::SetDebug).Default(false);
  p.Property("Macros", &TOraQuery::Macros, &TOraQuery::SetMacros).Stored(false);
  p.Property("Params", &TOraQuery::Params, &TOraQuery::SetParams).Stored(false);
  p.Property("FetchRows", &TOraQuery::FetchRows, &TOraQuery::SetFetchRows).Default(25);
  p.Property("FetchAll", &TOraQuery::FetchAll, &TOraQuery::SetFetchAll).Default(false);
  p.Property("NonBlocking", &TOraQuery::NonBlocking, &TOraQuery::SetNonBlocking).Default(false);
  p.Property("ReadOnly", &TOraQuery::ReadOnly, &TOraQuery::SetReadOnly).Default(false);
  p.Property("UniDirectional", &TOraQuery::UniDirectional, &TOraQuery::SetUniDirectional).Default(false);
  p.Property("CachedUpdates", &TOraQuery::CachedUpdates, &TOraQuery::SetCachedUpdates).Default(false);
  p.Property("AutoCommit", &TOraQuery::AutoCommit, &TOraQuery::SetAutoCommit).Default(true);
  p.Property("FilterSQL", &TOraQuery::FilterSQL, &TOraQuery::SetFilterSQL);
  p.Property("LockMode", &TOraQuery::LockMode, &TOraQuery::SetLockMode).Default(lmNone);
  p.Property("RefreshOptions", &TOraQuery::RefreshOptions, &TOraQuery::SetRefreshOptions)
      .Default(TRefreshOptions{});
  p.Property("OptionsDS", &TOraQuery::OptionsDS, &TOraQuery::SetOptionsDS);
  p.Event("AfterExecute", &TOraQuery::AfterExecute);
  p.Event("BeforeUpdateExecute", &TOraQuery::BeforeUpdateExecute);
  p.Event("AfterUpdateExecute", &TOraQuery::AfterUpdateExecute);
  p.Event("BeforeFetch", &TOraQuery::BeforeFetch);
  p.Event("AfterFetch", &TOraQuery::AfterFetch);
  p.Property("UpdateObject", &TOraQuery::UpdateObject, &TOraQuery::SetUpdateObject);
}

namespace {

// Decides which types may be elements of a PL/SQL table or a DML array; SetTable and SetLength
// throw for a type that is refused here.
bool IsTableType(TFieldType type) {
  switch (type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftDate:
    case ftTime: case ftDateTime: case ftFixedChar: case ftWideString: case ftLargeint: return true;
    default: return false;
  }
}

// Compares the first characters of the text, upper-cased, with the word, so the word itself must
// be passed in upper case. Leading blanks are not skipped, which is why callers trim the text
// first: "where ID = 1" matches "WHERE", " where ID = 1" does not.
bool StartsWithWord(const std::string& text, const char* word) {
  const size_t n = std::strlen(word);
  return text.size() >= n && UpperCase(text.substr(0, n)) == word;
}

} // namespace

// --- TOraParam ----------------------------------------------------------------------------------

TOraParam::TOraParam(TCollection* collection) : TDAParam(collection) {}

TOraParam::~TOraParam() = default;

// Reports a size for the character types and 0 for the rest, whatever size the base holds.
// WriteParams calls TDAParam::Size() directly because it also needs the stored size of byte
// parameters.
int TOraParam::Size() const {
  switch (static_cast<int>(DataType())) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: return TDAParam::Size();
    default: return 0;
  }
}

// Turning the flag on checks the type; turning it off collapses an array value to its first
// element, so a non-table parameter is not left with table data. Setting the same value again does
// nothing.
void TOraParam::SetTable(bool value) {
  if (value == FTable) return;
  if (value && !IsTableType(DataType())) throw Exception("This type cannot consist in table");
  if (!value && VarIsArray(Value())) {
    // Uses the array's own low bound instead of assuming 1. An array holding 10, 20, 30 leaves the
    // scalar 10.
    Variant first = VarArrayGet(Value(), {VarArrayLowBound(Value(), 1)});
    TDAParam::SetValue(first);
  }
  FTable = value;
}

// Derives the length from the value itself; no separate count is kept. SetLength creates arrays
// with a low bound of 1, so the high bound is also the number of elements: SetLength(5) makes
// bounds 1 to 5 and this returns 5.
int TOraParam::Length() const {
  Variant value = Value();
  if (!VarIsArray(value)) return 1;
  // A byte array in a binary parameter is one value made of bytes, not a list of values, so it
  // counts as length 1.
  if ((DataType() == ftBytes || DataType() == ftVarBytes) && VarType(value) == (varArray | varByte)) return 1;
  return VarArrayHighBound(value, 1);
}

// Converts the value between scalar and array form. Above 1 the parameter ends up with an array of
// that size; at 1 or below an array is reduced to its first element and a scalar is left alone.
// The type must be known and allowed in a table before an array is made.
void TOraParam::SetLength(int value) {
  Variant current = Value();
  if (value > 1) {
    if (DataType() == ftUnknown) DatabaseErrorFmt("Unknown type of parameter %s.", {Name()});
    if (!IsTableType(DataType())) throw Exception("Type is not allowed in DML array");
    if (VarIsArray(current)) {
      // Resizing keeps the elements that still fit, so growing from 3 to 5 preserves the first
      // three and shrinking to 2 drops the third.
      VarArrayRedim(current, value);
      TDAParam::SetValue(current);
      return;
    }
    // The former scalar becomes element 1 and the others start empty: the value 42 with
    // SetLength(3) gives 42, empty, empty.
    Variant a = VarArrayCreate({1, value}, varVariant);
    VarArrayPut(a, current, {1});
    TDAParam::SetValue(a);
    return;
  }
  if (VarIsArray(current)) TDAParam::SetValue(VarArrayGet(current, {VarArrayLowBound(current, 1)}));
}

// Sets one element, counted from 1, and grows the array when the index lies beyond it. On a
// scalar, index 1 replaces the value and leaves it scalar, while index 4 first turns it into an
// array of four with the old value in element 1.
void TOraParam::SetItemValue(int index, const Variant& value) {
  if (index <= 0) throw ERangeError("Index of array is not range");
  if (Length() < index) SetLength(index);
  // Read after SetLength, which may have replaced the scalar with an array; a copy taken earlier
  // would write back the old shape.
  Variant current = Value();
  if (VarIsArray(current)) {
    VarArrayPut(current, value, {index});
    TDAParam::SetValue(current);
  } else {
    TDAParam::SetValue(value);
  }
}

// Lists the Oracle types whose value is kept in a shared object and not in a plain Variant.
// WriteParams hands such values to the descriptor by reference.
bool TOraParam::IsObjectDataType(TFieldType dataType) const {
  switch (static_cast<int>(dataType)) {
    case ftCursor: case ftOraBlob: case ftOraClob: case ftBFile: case ftTimeStamp: case ftTimeStampTZ:
    case ftTimeStampLTZ: case ftIntervalYM: case ftIntervalDS: case ftOraNumber:
    case ftADT: case ftArray: case ftReference: case ftDataSet: case ftOraXML:
      return true;
    default: return TDAParam::IsObjectDataType(dataType);
  }
}

bool TOraParam::IsBlob() const {
  const int t = DataType();
  return t == ftOraBlob || t == ftOraClob || t == ftBFile || TDAParam::IsBlob();
}

// Builds the value object that fits the current data type, so the type has to be set beforehand.
// The object and descriptor types not listed, such as ftADT, are left to the base class.
void TOraParam::CreateObject() {
  switch (static_cast<int>(DataType())) {
    // The LOB learns its session when it is bound.
    case ftOraBlob: case ftOraClob: SetValueObject(new TOraLob(nullptr)); break;
    case ftBFile: SetValueObject(new TOraFile(nullptr)); break;
    case ftTimeStamp: case ftTimeStampTZ: case ftTimeStampLTZ:
      // One class serves all three timestamp types; the Oracle type code passed in tells it which
      // one it is.
      SetValueObject(new TOraTimeStamp(FieldTypeToOraType(DataType())));
      break;
    case ftIntervalYM: case ftIntervalDS: SetValueObject(new TOraInterval(FieldTypeToOraType(DataType()))); break;
    case ftOraNumber: SetValueObject(new TOraNumber()); break;
    case ftCursor: SetValueObject(new TOraCursor()); break;
    // Returns before the Release below, which must balance just the objects created in this
    // switch.
    default: TDAParam::CreateObject(); return;
  }
  // SetValueObject took a reference of its own.
  ValueObject()->Release();
}

// Gives the value object when it is a timestamp, interval or number, the kinds that can be read
// and written as text, and null otherwise. The value accessors below ask it first and fall back to
// the base class on null.
TSharedObject* TOraParam::TextObject() const {
  switch (static_cast<int>(DataType())) {
    case ftTimeStamp: case ftTimeStampTZ: case ftTimeStampLTZ: case ftIntervalYM: case ftIntervalDS:
    case ftOraNumber:
      return ValueObject();
    default: return nullptr;
  }
}

namespace {

// Null values and objects of other classes both give an empty text, so a caller that must tell
// null from empty has to ask ObjectIsNull.
std::string ObjectText(TSharedObject* object) {
  if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) return stamp->GetIsNull() ? "" : stamp->GetAsString();
  if (auto* interval = dynamic_cast<TOraInterval*>(object))
    return interval->GetIsNull() ? "" : interval->GetAsString();
  if (auto* number = dynamic_cast<TOraNumber*>(object)) return number->GetIsNull() ? "" : number->GetAsString();
  return {};
}

// A null pointer or an object of another class fails all three casts and counts as null.
bool ObjectIsNull(TSharedObject* object) {
  if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) return stamp->GetIsNull();
  if (auto* interval = dynamic_cast<TOraInterval*>(object)) return interval->GetIsNull();
  if (auto* number = dynamic_cast<TOraNumber*>(object)) return number->GetIsNull();
  return true;
}

// An object that is none of the three kinds is left untouched, without an error.
void ObjectSetText(TSharedObject* object, const std::string& text) {
  if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) stamp->SetAsString(text);
  else if (auto* interval = dynamic_cast<TOraInterval*>(object)) interval->SetAsString(text);
  else if (auto* number = dynamic_cast<TOraNumber*>(object)) number->SetAsString(text);
}

void ObjectSetNull(TSharedObject* object) {
  if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) stamp->SetIsNull(true);
  else if (auto* interval = dynamic_cast<TOraInterval*>(object)) interval->SetIsNull(true);
  else if (auto* number = dynamic_cast<TOraNumber*>(object)) number->SetIsNull(true);
}

} // namespace

std::string TOraParam::AsString() const {
  if (TSharedObject* object = TextObject()) return ObjectText(object);
  return TDAParam::AsString();
}

// Takes one of three routes: an existing timestamp, interval or number object parses the text in
// place; the binary and fixed types store it under their own type; the rest goes to the base
// class.
void TOraParam::SetAsString(const std::string& value) {
  if (TSharedObject* object = TextObject()) {
    ObjectSetText(object, value);
    // The text went into the object and past the base setter, so the parameter is marked as bound
    // here.
    SetBound(true);
    return;
  }
  // These types keep their own type: a text is a valid value of each.
  switch (static_cast<int>(DataType())) {
    case ftBytes: case ftVarBytes: case ftFixedChar: SetTypedValue(DataType(), Variant(value)); return;
    // The incoming text is UTF-8 and is widened, so the stored Variant matches the wide type.
    case ftFixedWideChar: SetTypedValue(ftFixedWideChar, Variant(Utf8ToWide(value))); return;
    default: TDAParam::SetAsString(value); return;
  }
}

// A fixed-length wide field needs ftFixedWideChar on the parameter, which the field's plain wide
// string type would not tell; other fields take the base route.
void TOraParam::AssignFieldValue(TField* field, const Variant& value) {
  auto* wide = dynamic_cast<TWideStringField*>(field);
  if (!wide || !wide->FixedChar()) {
    TDAParam::AssignFieldValue(field, value);
    return;
  }
  // Set before the null test so that a null field value also passes through the fixed wide type.
  SetDataType(ftFixedWideChar);
  if (VarIsNull(value))
    Clear();
  else
    SetTypedValue(ftFixedWideChar, VarIsStr(value) ? Variant(VarToWideStr(value)) : value);
  // Comes after Clear, so a parameter that takes a null from its field still counts as bound.
  SetBound(true);
}

// Only the number object has an integer form; a timestamp or interval falls through to the base
// class. A null number reads as 0, so IsNull is needed to tell it from a real zero.
int TOraParam::AsInteger() const {
  if (auto* number = dynamic_cast<TOraNumber*>(TextObject())) return number->GetIsNull() ? 0 : number->GetAsInteger();
  return TDAParam::AsInteger();
}

// Writes into the existing number object and keeps the ftOraNumber type, where the base setter
// would be handed the value instead.
void TOraParam::SetAsInteger(int value) {
  if (auto* number = dynamic_cast<TOraNumber*>(TextObject())) {
    number->SetAsInteger(value);
    SetBound(true);
    return;
  }
  TDAParam::SetAsInteger(value);
}

// Works like AsInteger: a null number reads as 0 and objects that are not numbers go to the base
// class.
double TOraParam::AsFloat() const {
  if (auto* number = dynamic_cast<TOraNumber*>(TextObject())) return number->GetIsNull() ? 0 : number->GetAsFloat();
  return TDAParam::AsFloat();
}

void TOraParam::SetAsFloat(double value) {
  if (auto* number = dynamic_cast<TOraNumber*>(TextObject())) {
    number->SetAsFloat(value);
    SetBound(true);
    return;
  }
  TDAParam::SetAsFloat(value);
}

// Timestamps, intervals and numbers come out as text in a Variant, not as a date or a double, and
// as Null when their object is null. SetValue accepts the same form, so a value can be read and
// written back.
Variant TOraParam::Value() const {
  if (TSharedObject* object = TextObject()) return ObjectIsNull(object) ? Null() : Variant(ObjectText(object));
  return TDAParam::Value();
}

void TOraParam::SetValue(const Variant& value) {
  if (TSharedObject* object = TextObject()) {
    // Null and Empty both set the object to null; anything else is turned into text and parsed by
    // the object.
    if (VarIsNull(value) || VarIsEmpty(value)) ObjectSetNull(object);
    else ObjectSetText(object, VarToStr(value));
    SetBound(true);
    return;
  }
  TDAParam::SetValue(value);
}

// The object types carry their own null flag, so that is asked first, then the text objects, and
// last the base class for plain values.
bool TOraParam::IsNull() const {
  if (auto* object = dynamic_cast<TOraObject*>(ValueObject())) return object->GetIsNull();
  if (TSharedObject* object = TextObject()) return ObjectIsNull(object);
  return TDAParam::IsNull();
}

// The object stays in place and is just flagged null, so pointers to it remain usable and the data
// type does not change.
void TOraParam::Clear() {
  if (TSharedObject* object = TextObject()) {
    ObjectSetNull(object);
    return;
  }
  TDAParam::Clear();
}

// Reading this on an untyped parameter has a side effect: it becomes an ftOraClob. A parameter of
// another type gives null, so callers must test the result.
TOraLob* TOraParam::AsLob() {
  if (DataType() == ftUnknown) SetDataType(ftOraClob);
  if (DataType() != ftOraBlob && DataType() != ftOraClob) return nullptr;
  return dynamic_cast<TOraLob*>(ValueObject());
}

TOraFile* TOraParam::AsBFile() {
  if (DataType() == ftUnknown) SetDataType(ftBFile);
  return DataType() == ftBFile ? dynamic_cast<TOraFile*>(ValueObject()) : nullptr;
}

// An untyped parameter becomes ftADT here. The other object types are accepted as they are, and a
// parameter of a non-object type gives null.
TOraObject* TOraParam::AsObject() {
  if (DataType() == ftUnknown) SetDataType(ftADT);
  switch (static_cast<int>(DataType())) {
    case ftADT: case ftArray: case ftReference: case ftDataSet: case ftOraXML:
      return dynamic_cast<TOraObject*>(ValueObject());
    default: return nullptr;
  }
}

// Accepts nested tables (ftDataSet) as well as arrays; the cast then decides whether the object
// can be used as a TOraArray. An untyped parameter becomes ftArray.
TOraArray* TOraParam::AsArray() {
  if (DataType() == ftUnknown) SetDataType(ftArray);
  if (DataType() != ftArray && DataType() != ftDataSet) return nullptr;
  return dynamic_cast<TOraArray*>(ValueObject());
}

TOraNestTable* TOraParam::AsTable() {
  if (DataType() == ftUnknown) SetDataType(ftDataSet);
  return DataType() == ftDataSet ? dynamic_cast<TOraNestTable*>(ValueObject()) : nullptr;
}

void TOraParam::Assign(TPersistent* source) {
  TDAParam::Assign(source);
  // Copies the flag directly. SetTable would check the type again and could collapse the array
  // value that the base class has just copied.
  if (auto* other = dynamic_cast<TOraParam*>(source)) FTable = other->FTable;
}

TOraParams::TOraParams(TPersistent* owner) : TDAParams(owner, &TOraParam::StaticClass()) {}

TOraParams::~TOraParams() = default;

// TOraSQL::Disconnect calls this before the base class disconnects the command, to let go of what
// the values hold on the server side or in the client library.
void TOraParams::ReleaseObjects() {
  // Cursors let go of their handles with their last reference; LOB
  // locators and date-time descriptors are freed, the values stay.
  for (int i = 0; i < Count(); ++i) {
    TOraParam* param = Items(i);
    TSharedObject* object = param->ValueObject();
    // Dropping the reference leaves the cursor parameter without an object, whereas the LOB,
    // timestamp and interval objects below stay attached to their parameters.
    if (param->DataType() == ftCursor) param->SetValueObject(nullptr);
    else if (auto* lob = dynamic_cast<TOraLob*>(object)) lob->FreeLob();
    else if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) stamp->FreeDescriptor();
    else if (auto* interval = dynamic_cast<TOraInterval*>(object)) interval->FreeDescriptor();
  }
}

void TOraParams::DefineProperties(TFiler& filer) {
  TDAParams::DefineProperties(filer);
  // Registers a reader but no writer, and reports that there is nothing to write: the "Data" block
  // is accepted from a form and not produced again.
  filer.DefineBinaryProperty("Data", [this](TStream& stream) { ReadData(stream); }, {}, false);
}

namespace {

// Copies the raw bytes into a plain value, so the number is taken in the byte order of the
// machine. A short read throws and does not return a half-filled value.
template <class T>
T ReadValue(TStream& stream) {
  T value{};
  if (stream.Read(&value, sizeof value) != sizeof value) throw EReadError("Parameter data is truncated");
  return value;
}

} // namespace

// Restores parameters from a packed stream: a version byte and a 16-bit count, then for each
// parameter its name, type, optional size and value, null flag, table flag, array length and,
// after version 1, its direction. No field is tagged, so each read must take exactly its own bytes
// or all that follows is misread.
void TOraParams::ReadData(TStream& stream) {
  // The longest value the format holds, and room for a terminator of two
  // bytes, so no value is read without one.
  constexpr uint16_t kValueBuffer = 2048;
  const uint8_t version = ReadValue<uint8_t>(stream);
  const uint16_t count = ReadValue<uint16_t>(stream);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t nameLength = ReadValue<uint8_t>(stream);
    std::string name(nameLength, '\0');
    if (nameLength && stream.Read(name.data(), nameLength) != nameLength)
      throw EReadError("Parameter data is truncated");
    // Entries are matched by name and not by position, so the order in the stream need not be that
    // of the collection.
    TOraParam* param = ParamByName(name);
    const TFieldType type = OraTypeToFieldType(ReadValue<uint16_t>(stream));
    param->SetDataType(type);
    // These four types have no size, length or value in the stream; the next byte is already the
    // null flag.
    if (type != ftUnknown && type != ftBlob && type != ftMemo && type != ftCursor) {
      const bool wide = type == ftWideString || type == ftFixedWideChar;
      // The size field exists for the four character types alone; reading it for another type
      // would swallow the value length.
      if (type == ftString || type == ftFixedChar || wide) param->SetSize(ReadValue<int32_t>(stream));
      const uint16_t length = ReadValue<uint16_t>(stream);
      // Checked before the read, as the length comes from the stream and the buffer has a fixed
      // size.
      if (length > kValueBuffer) throw EReadError("Value of parameter " + name + " is too long");
      // Zero-filled and two bytes longer than the longest value. A value of 2048 bytes still has
      // zeros at 2048 and 2049, which end both a narrow and a wide text.
      std::vector<char> value(kValueBuffer + 2, 0);
      if (length && stream.Read(value.data(), length) != length) throw EReadError("Parameter data is truncated");
      // The bytes of object types are consumed above to keep the stream in step, but they are not
      // applied to the parameter.
      const bool object = type == ftADT || type == ftArray || type == ftReference || type == ftDataSet;
      if (wide) {
        // The length counts bytes, so 10 bytes make 5 UTF-16 units. The copy uses the size of the
        // text, which also leaves out an odd last byte.
        std::u16string text(length / 2, u'\0');
        std::memcpy(text.data(), value.data(), text.size() * 2);
        param->SetAsWideString(Utf8ToWide(Utf16ToUtf8(text)));
      } else if (type == ftString || type == ftFixedChar) {
        // The text ends at its first zero byte, even if the stored length is greater.
        param->SetAsString(std::string(value.data(), std::strlen(value.data())));
        // Applies the type from the stream once more, so the parameter ends with it whatever type
        // the text setter chose.
        param->SetDataType(type);
      } else if (!object) {
        param->SetData(value.data());
      }
    }
    // The flag follows the value in the stream and overrides it: a parameter marked null is
    // cleared even if bytes were read for it.
    if (ReadValue<uint8_t>(stream) != 0) param->Clear();
    param->SetTable(ReadValue<uint8_t>(stream) != 0);
    // Runs after the value is set, since a length above 1 wraps that value into an array as
    // element 1. A length of 1 or less leaves a scalar as it is.
    param->SetLength(ReadValue<int32_t>(stream));
    // Version 1 streams end each entry with the length; reading a direction there would take the
    // first byte of the next entry.
    if (version > 1) param->SetParamType(static_cast<TParamType>(ReadValue<uint8_t>(stream)));
  }
}

// --- TOraSQL ------------------------------------------------------------------------------------

TOraSQL::TOraSQL(TComponent* owner) : TCustomDASQL(owner) {
  // Virtual calls made in a constructor reach this class's versions, so an override of
  // CreateParams or CreateCommand in a derived class has no effect here.
  SetParamsObject(CreateParams());
  if (Macros()) Macros()->SetParserClass(&TOraParser::StaticClass());
  CreateCommand();
}

TOraSQL::~TOraSQL() = default;

std::unique_ptr<TDAParams> TOraSQL::CreateParams() { return std::make_unique<TOraParams>(this); }

std::unique_ptr<TParser> TOraSQL::CreateParser(const std::string& text) {
  return std::make_unique<TOraParser>(text.c_str());
}

void TOraSQL::CreateCommand() {
  TCustomDASQL::CreateCommand();
  // A component that serves a dataset gets no command of its own here; TOraDataSet::OCICommand
  // takes the command from the record set.
  if (!Command() && !DataSet()) SetCommand(new TOCICommand());
}

void TOraSQL::SetCommand(TCRCommand* value) {
  TCustomDASQL::SetCommand(value);
  // SetNonBlocking reaches just the command present at that moment, so a newly attached one has to
  // be given the current setting.
  if (value) value->SetProp(prNonBlocking, NonBlocking());
}

// Looks in order at the component's own connection, the one its dataset uses, and the default
// session when UseDefaultSession allows it. The result can still be null.
TCustomDAConnection* TOraSQL::GetConnection() const {
  if (Connection()) return Connection();
  if (auto* dataSet = dynamic_cast<TCustomDADataSet*>(DataSet())) return dataSet->UsedConnection();
  if (UseDefaultSession) return DefaultSession();
  return nullptr;
}

// Unlike GetConnection, this does not fall back to the default session on its own, so it may be
// null while statements can still run.
TOraSession* TOraSQL::Session() const {
  if (auto* dataSet = dynamic_cast<TOraDataSet*>(DataSet())) return dataSet->Session();
  return dynamic_cast<TOraSession*>(Connection());
}

void TOraSQL::SetSession(TOraSession* value) { SetConnection(value); }

void TOraSQL::SetNonBlocking(bool value) {
  TCustomDASQL::SetNonBlocking(value);
  if (Command()) Command()->SetProp(prNonBlocking, value);
}

void TOraSQL::SetSQLText(const std::string& text) { SQL()->SetText(text); }

// Transfers the parameters to the command's descriptors. The base call gets false, so values are
// not written there; the loop adds the Oracle type, size and table settings, and then the values
// if they were asked for. Without a command there is nothing to do.
void TOraSQL::WriteParams(bool withValues) {
  TCRCommand* command = Command();
  if (!command) return;
  TCustomDASQL::WriteParams(false);
  auto* session = dynamic_cast<TOraSession*>(GetConnection());
  int defaultSize = 0;
  // The session's maximum string size stands in for parameters that declare no size; without an
  // open OCI connection object it stays 0.
  if (session && session->OCIConnection()) {
    Variant size;
    session->OCIConnection()->GetProp(prMaxStringSize, size);
    defaultSize = size.AsInteger();
  }
  const bool convertEOL = session && session->TCustomDAConnection::ConvertEOL();
  TOraParams* params = Params();
  // Parameters and descriptors are paired by index, and the loop stops at the shorter of the two
  // lists.
  for (int i = 0; i < params->Count() && i < command->GetParamCount(); ++i) {
    TOraParam* param = params->Items(i);
    auto* desc = dynamic_cast<TOraParamDesc*>(command->GetParam(i));
    if (!desc) continue;
    // Type codes below dtRowId keep what the base class wrote; from dtRowId on, the descriptor
    // needs the exact Oracle code. GetFieldType splits the codes at the same point.
    if (uint16_t oraType = FieldTypeToOraType(param->DataType()); oraType >= dtRowId) desc->SetDataType(oraType);
    switch (param->DataType()) {
      case ftString: case ftFixedChar: case ftBytes: case ftVarBytes: case ftWideString: {
        // Calls the base Size() because the override returns 0 for ftBytes and ftVarBytes, which
        // would lose their declared size.
        int size = param->TDAParam::Size() > 0 ? param->TDAParam::Size() : defaultSize;
        // The descriptor counts bytes and a wide character unit takes two, so a declared size of
        // 50 becomes 100.
        if (param->DataType() == ftWideString) size *= 2;
        desc->SetSize(size);
        break;
      }
      default: break;
    }
    desc->SetIsTable(param->Table());
    const int length = param->Length();
    // A PL/SQL table needs its length even when it has one element; another parameter gets one
    // just when it is a DML array of more than one.
    if (param->Table() || length > 1) desc->SetTableLength(length);
    if (!withValues) continue;
    // The descriptor receives a reference to the object itself, with the null flag set separately,
    // so the Variant steps below must be skipped.
    if (param->IsObject()) {
      desc->SetNull(param->IsNull());
      desc->SetObjectRef(param->ValueObject());
      continue;
    }
    Variant value = param->Value();
    // An ftDate has no time of day. The cast to an integer cuts the fraction, so 45000.75 (18:00)
    // is sent as 45000.0, midnight of the same day. Arrays, null and empty values pass unchanged.
    if (param->DataType() == ftDate && !VarIsEmpty(value) && !VarIsNull(value) && !VarIsArray(value))
      value = Variant(static_cast<TDateTime>(static_cast<int64_t>(VarToDateTime(value))));
    desc->SetConvertEOL(convertEOL);
    desc->SetValue(Variant());
    desc->SetValue(value);
  }
}

// The objects go first, so locators, descriptors and cursors are let go before the base class
// disconnects.
void TOraSQL::Disconnect() {
  Params()->ReleaseObjects();
  TCustomDASQL::Disconnect();
}

// Runs the statement through the base class and improves one error message on the way out.
void TOraSQL::InternalExecute(int iterations) {
  try {
    TCustomDASQL::InternalExecute(iterations);
  } catch (EOraError& e) {
    auto* session = dynamic_cast<TOraSession*>(GetConnection());
    // Oracle's 24344 means the object was created with compilation errors. The general text is
    // replaced by the actual errors of the statement; the exception is caught by reference, so the
    // rethrow below carries the new message.
    if (e.ErrorCode() == 24344 && session) e.SetMessage(session->GetCompileErrors(SQL()->Text()));
    throw;
  }
}

void TOraSQL::AssignTo(TPersistent* dest) {
  TCustomDASQL::AssignTo(dest);
  if (auto* other = dynamic_cast<TOraSQL*>(dest)) other->SetNonBlocking(NonBlocking());
}

// --- Options ------------------------------------------------------------------------------------

TOraDataSetOptions::TOraDataSetOptions(TOraDataSet* owner) : TDADataSetOptions(owner), FOwner(owner) {}

TOraDataSetOptions::~TOraDataSetOptions() = default;

// Keeps the value here and passes it to the current record set if there is one. A record set
// attached later receives it in TOraDataSet::SetData.
void TOraDataSetOptions::SetAutoClose(bool value) {
  FAutoClose = value;
  if (TOCIRecordSet* rs = FOwner->OCIRecordSet()) rs->SetProp(prAutoClose, value);
}

// This one goes to the command inside the record set; like the other options, it is repeated by
// SetData for a new record set.
void TOraDataSetOptions::SetFieldsAsString(bool value) {
  FFieldsAsString = value;
  if (TOCICommand* command = FOwner->OCICommand()) command->SetProp(prFieldsAsString, value);
}

void TOraDataSetOptions::SetDeferredLobRead(bool value) {
  FDeferredLobRead = value;
  if (TOCIRecordSet* rs = FOwner->OCIRecordSet()) rs->SetProp(prDeferredLobRead, value);
}

void TOraDataSetOptions::SetCacheLobs(bool value) {
  // Throws while the dataset is open, before the field changes, so a refused call leaves the
  // option and the command in agreement.
  FOwner->CheckInactive();
  FCacheLobs = value;
  if (TOCICommand* command = FOwner->OCICommand()) command->SetProp(prCacheLobs, value);
}

void TOraDataSetOptions::SetScrollableCursor(bool value) {
  // The kind of cursor is fixed when the dataset opens, so the change is refused while it is
  // active.
  FOwner->CheckInactive();
  FScrollableCursor = value;
  if (TOCICommand* command = FOwner->OCICommand()) command->SetProp(prScrollableCursor, value);
}

void TOraDataSetOptions::SetRawAsString(bool value) {
  FRawAsString = value;
  if (TOCICommand* command = FOwner->OCICommand()) command->SetProp(prRawAsString, value);
}

void TOraDataSetOptions::AssignTo(TPersistent* dest) {
  TDADataSetOptions::AssignTo(dest);
  if (auto* other = dynamic_cast<TOraDataSetOptions*>(dest)) {
    other->SetKeepPrepared(FKeepPrepared);
    other->SetAutoClose(FAutoClose);
    other->SetFieldsOrigin(FFieldsOrigin);
    other->SetDefaultValues(FDefaultValues);
    other->SetFieldsAsString(FFieldsAsString);
    // SetCacheLobs throws on an open dataset; the test lets the other options still be copied to
    // one.
    if (!other->FOwner->Active()) other->SetCacheLobs(FCacheLobs);
    other->SetRawAsString(FRawAsString);
  }
}

// --- TOraDataSet --------------------------------------------------------------------------------

TOraDataSet::TOraDataSet(TComponent* owner) : TCustomDADataSet(owner) {
  SetNestedDataSetClass(&TOraNestedTable::StaticClass());
  CreateCommandComponent();
  SetOptionsObject(CreateOptions());
}

TOraDataSet::~TOraDataSet() {
  // Closes here: the base destructor cannot reach this class's overrides.
  try {
    Close();
  } catch (...) {
    // An exception that leaves a destructor ends the program, so a failing close is reported to
    // the application and goes no further.
    ApplicationHandleException(this);
  }
}

void TOraDataSet::CreateCommandComponent() { SetCommandComponent(std::make_unique<TOraSQL>(this)); }

std::unique_ptr<TDADataSetOptions> TOraDataSet::CreateOptions() { return std::make_unique<TOraDataSetOptions>(this); }

TOraSession* TOraDataSet::Session() const { return dynamic_cast<TOraSession*>(Connection()); }

void TOraDataSet::SetSession(TOraSession* value) { SetConnection(value); }

// Plain fields take the usual route. Attributes inside an object column go straight to
// TMemDataSet, past TCustomDADataSet, after the line-end conversion has been applied here when the
// text is read.
std::unique_ptr<TStream> TOraDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  TData* data = Data();
  const int fieldNo = field->FieldNo();
  // Field numbers start at 1 and the list at 0. The range tests must come first, as the last test
  // already indexes the list.
  if (!data || fieldNo <= 0 || fieldNo > data->GetFieldCount() || !data->Fields().Items(fieldNo - 1)->HasParent())
    return TCustomDADataSet::CreateBlobStream(field, mode);
  // The record holds the object, not the LOB: the stream reaches the
  // attribute by field number, and the object hands out its LOB.
  if (mode != bmWrite && UsedConnection() && UsedConnection()->ConvertEOL() &&
      (field->DataType() == ftMemo || field->DataType() == ftOraClob))
    if (auto* lob = dynamic_cast<TBlob*>(FieldValueObject(*field))) lob->AddCR();
  return TMemDataSet::CreateBlobStream(field, mode);
}

// Differs from Connection() in falling back to the default session, so it is the one to ask when a
// statement is about to run.
TCustomDAConnection* TOraDataSet::UsedConnection() const {
  if (Connection()) return Connection();
  return UseDefaultSession ? DefaultSession() : nullptr;
}

TOCIRecordSet* TOraDataSet::OCIRecordSet() const { return dynamic_cast<TOCIRecordSet*>(RecordSet()); }

// Null until an OCI record set is attached, so callers have to test it. The command belongs to the
// record set and goes with it.
TOCICommand* TOraDataSet::OCICommand() const {
  TOCIRecordSet* rs = OCIRecordSet();
  return rs ? &rs->Command() : nullptr;
}

void TOraDataSet::SetOptionsDS(TOraDataSetOptions* value) {
  // The values are copied into the dataset's own options object; the one passed in stays with the
  // caller.
  if (value) OptionsDS()->Assign(value);
}

void TOraDataSet::SetNonBlocking(bool value) {
  TCustomDADataSet::SetNonBlocking(value);
  if (TOCICommand* command = OCICommand()) command->SetProp(prNonBlocking, value);
}

void TOraDataSet::CreateData() {
  TCustomDADataSet::CreateData();
  if (!RecordSet() && UsedConnection() == nullptr) return;
}

// Brings a newly attached record set in line with the options, which until now may have been set
// with no record set to receive them. A new option that is pushed from its setter also needs a
// line here, or it is lost when the record set is replaced.
void TOraDataSet::SetData(TData* value) {
  TCustomDADataSet::SetData(value);
  TOCIRecordSet* rs = OCIRecordSet();
  auto* options = dynamic_cast<TOraDataSetOptions*>(Options());
  // Either can be null: the data may be detached or of another kind, and the constructor creates
  // the options object last.
  if (!rs || !options) return;
  rs->SetProp(prAutoClose, options->AutoClose());
  rs->SetProp(prDeferredLobRead, options->DeferredLobRead());
  TOCICommand& command = rs->Command();
  command.SetProp(prScrollableCursor, options->ScrollableCursor());
  command.SetProp(prFieldsAsString, options->FieldsAsString());
  command.SetProp(prCacheLobs, options->CacheLobs());
  command.SetProp(prRawAsString, options->RawAsString());
  command.SetProp(prNonBlocking, NonBlocking());
  // The callback captures this dataset, so the record set must not fetch once the dataset is gone.
  rs->SetCallbackProp(cbOnFetch, TFetchProc([this](bool before, bool& cancel) { FetchCallback(before, cancel); }));
}

// Called before and after a fetch. The first call starts the wait state and lets BeforeFetch set
// cancel, which goes back to the record set through the reference; the second raises AfterFetch.
// In non-blocking mode neither happens.
void TOraDataSet::FetchCallback(bool before, bool& cancel) {
  if (NonBlocking()) return;
  if (before) {
    StartWait();
    if (BeforeFetch) BeforeFetch(this, cancel);
    // Remembered for DoAfterScroll, which has to bring the view back in step after a cancelled
    // fetch.
    FFetchCancelled = cancel;
  } else if (AfterFetch) {
    AfterFetch(this);
  }
}

void TOraDataSet::DoAfterScroll() {
  if (FFetchCancelled) {
    // Cleared before Resync, so a scroll notification raised from there does not start a second
    // one.
    FFetchCancelled = false;
    // At the end the cancelled fetch simply ends the walk: resynchronising
    // there would show the last record a second time.
    if (!Eof()) Resync({});
  }
  TCustomDADataSet::DoAfterScroll();
}

void TOraDataSet::InternalExecute() {
  if (OptionsDS()->KeepPrepared()) Prepare();
  try {
    TCustomDADataSet::InternalExecute();
  } catch (EOraError& e) {
    // Same replacement as in TOraSQL::InternalExecute, with the final SQL text naming the
    // statement whose compile errors are fetched.
    if (e.ErrorCode() == 24344 && Session()) e.SetMessage(Session()->GetCompileErrors(GetFinalSQL()));
    throw;
  }
}

// A request to open that arrives while the form is being read is just noted; Loaded carries it out
// once the components are in place.
void TOraDataSet::SetActive(bool value) {
  // While the form is read only the form's word counts: the closes that
  // binding the session causes on the way do not take it back.
  if (ComponentState().Contains(csReading)) {
    if (value) FStreamedActive = true;
    return;
  }
  TCustomDADataSet::SetActive(value);
}

void TOraDataSet::InternalOpen() {
  if (OptionsDS()->KeepPrepared()) Prepare();
  TCustomDADataSet::InternalOpen();
  // A scrollable cursor drops records from its window while the record
  // buffers still show them: the buffers hold their own references.
  SetRefCounting(OptionsDS()->ScrollableCursor());
  // Looked up once at opening and null when the query does not select it. AssignInsertedRowId and
  // ExecuteUpdateQuery rely on this pointer.
  FRowIdField = FindField("ROWID");
  // Hides the column just when the fields were created automatically; fields defined by the user
  // keep their own visibility.
  if (FRowIdField && DefaultFields()) FRowIdField->SetVisible(false);
  // The sequence may fill the key as late as the post, so a record with an empty first key field
  // must not be refused as incomplete.
  if (!FKeySequence.empty()) {
    std::string first = FirstKeyField();
    if (!first.empty())
      if (TField* field = FindField(first)) field->SetRequired(false);
  }
}

void TOraDataSet::OpenCursor(bool infoQuery) {
  TCustomDADataSet::OpenCursor(infoQuery);
  // Either option needs the field information from the server; the argument says whether default
  // values are to be read as well.
  if (OptionsDS()->FieldsOrigin() || OptionsDS()->DefaultValues()) GetFieldsInfo(OptionsDS()->DefaultValues());
}

void TOraDataSet::CloseCursor() {
  // Taken before the close, since the background state has to be asked beforehand. The pointer is
  // used again afterwards, so the base close must leave the record set alive.
  TOCIRecordSet* recordSet = OCIRecordSet();
  // The completion that would have given them back is dropped by the close.
  const bool pending = recordSet && recordSet->ExecutingInBackground();
  TCustomDADataSet::CloseCursor();
  // Restores the controls and the wait state that a background execution still holds; without this
  // they would stay disabled.
  if (pending) {
    EnableControls();
    StopWait();
  }
  // A block may open a cursor of other columns next time: describe anew.
  if (recordSet && recordSet->Command().GetStatementKind() == skPlSql) FieldDefs()->SetUpdated(false);
}

// Splits KeyFields at semicolons, trims each name and drops empty ones: "ID; NAME;" gives ID and
// NAME.
std::vector<std::string> TOraDataSet::KeyFieldNames() const {
  std::vector<std::string> names;
  std::string rest = FKeyFields;
  size_t start = 0;
  // With "ID;" the second round starts at 3, equal to the size; substr accepts that and returns an
  // empty name, which is dropped. Start then becomes 4 and the loop ends.
  while (start <= rest.size()) {
    size_t end = rest.find(';', start);
    if (end == std::string::npos) end = rest.size();
    std::string name = Trim(rest.substr(start, end - start));
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

// The key sequence fills this field alone; the other fields of a compound key are left to the
// user.
std::string TOraDataSet::FirstKeyField() const {
  std::vector<std::string> names = KeyFieldNames();
  return names.empty() ? std::string() : names.front();
}

void TOraDataSet::SetKeyFields(const std::string& value) { FKeyFields = Trim(value); }

void TOraDataSet::SetKeySequence(const std::string& value) { FKeySequence = Trim(value); }

// Takes the first table of the final SQL, so in a join the order of the FROM list decides. The
// name is empty when no table is found.
std::string TOraDataSet::PSGetTableName() {
  std::vector<TTableInfo> tables = GetTablesInfo(GetFinalSQL());
  return tables.empty() ? std::string() : UpperCase(tables.front().Name);
}

// Keys found by the base class win; the KeyFields property is the fallback.
std::string TOraDataSet::PSGetKeyFields() {
  std::string keys = TCustomDADataSet::PSGetKeyFields();
  return keys.empty() ? FKeyFields : keys;
}

void TOraDataSet::Loaded() {
  TCustomDADataSet::Loaded();
  if (!FStreamedActive) return;
  // Reset before opening, so a failure below does not leave the request behind.
  FStreamedActive = false;
  TOraSession* session = dynamic_cast<TOraSession*>(UsedConnection());
  // With NeverConnect the streamed open is dropped at run time, while at design time the dataset
  // still opens.
  if (session && session->Options()->NeverConnect() && !ComponentState().Contains(csDesigning)) return;
  try {
    SetActive(true);
  } catch (...) {
    // At design time the failure is shown and loading goes on.
    if (!ComponentState().Contains(csDesigning)) throw;
    ApplicationHandleException(this);
  }
}

// Keeps the name within 30 characters, the classic Oracle limit: 5 for "LOCK_" and at most 25 of
// the component name. The end of the name is kept, as that is where generated names differ.
// LockRecord and UnlockRecord must get the same result, so the component must not be renamed
// between them.
std::string TOraDataSet::LockSavepointName() const {
  const std::string& name = Name();
  return "LOCK_" + (name.size() > 25 ? name.substr(name.size() - 25) : name);
}

void TOraDataSet::Lock() { PerformSQL(GetLockSQLText(), {stLock}); }

// Sets a savepoint and then locks the current row, in that order, so that UnlockRecord can give up
// the lock by rolling back to a point before it. An empty dataset has no row to lock.
void TOraDataSet::LockRecord() {
  if (Eof() && IsEmpty()) return;
  UpdateCursorPos();
  Session()->Savepoint(LockSavepointName());
  Lock();
}

// Oracle has no statement to unlock a row; rolling back to the savepoint releases it. Other
// changes made in the session after that savepoint are undone as well.
void TOraDataSet::UnlockRecord() {
  try {
    Session()->RollbackToSavepoint(LockSavepointName());
  } catch (...) {
    // The savepoint may be gone with its transaction.
  }
}

// Reads the next sequence value into the first key field. The bind variable carries the field's
// name, so the returned parameter finds its field; the stCustom kind makes ExecuteUpdateQuery mark
// it as input and output whatever its type. Without a key field or a sequence nothing happens.
void TOraDataSet::FetchSequenceValue() {
  const std::string key = FirstKeyField();
  if (key.empty() || FKeySequence.empty()) return;
  const bool returnParams = Options()->ReturnParams();
  // Switched on for this one statement, since the value comes back through a parameter; both the
  // normal and the failing path restore the user's setting.
  Options()->SetReturnParams(true);
  try {
    // With the sequence SEQ_T and the key ID this becomes a block around SELECT SEQ_T.NEXTVAL INTO
    // :ID FROM Dual.
    PerformSQL("begin\r  SELECT " + FKeySequence + ".NEXTVAL INTO :" + key + " FROM Dual;\rend;", {stCustom});
  } catch (...) {
    Options()->SetReturnParams(returnParams);
    throw;
  }
  Options()->SetReturnParams(returnParams);
}

void TOraDataSet::DoOnNewRecord() {
  // The new record is in insert state here, so the key field takes the value.
  if (!FKeySequence.empty() && FSequenceMode == smInsert && !FirstKeyField().empty()) FetchSequenceValue();
  TCustomDADataSet::DoOnNewRecord();
}

bool TOraDataSet::PerformDelete() {
  // Both lock modes lock here: a delete does not pass through the edit step, where the immediate
  // mode otherwise takes its lock.
  if (FLockMode != lmNone) LockRecord();
  try {
    return TCustomDADataSet::PerformDelete();
  } catch (...) {
    if (FLockMode != lmNone) UnlockRecord();
    throw;
  }
}

bool TOraDataSet::PerformUpdate() {
  try {
    // In the immediate mode LockRecordForEdit has already locked the row when editing began.
    if (FLockMode == lmLockDelayed) LockRecord();
    const bool done = PerformSQL(GetUpdateSQLText(), {stUpdate});
    if (done) {
      // Oracle writes logical row ids, those of index-organised tables, with a leading '*'. They
      // depend on the key, so an update can change them and the ROWID field has to take the new
      // one. Other row ids are left alone.
      if (auto* update = dynamic_cast<TOraDataSet*>(UpdateQuery()))
        if (TOCICommand* command = update->OCICommand())
          if (!command->GetLastRowId().empty() && command->GetLastRowId()[0] == '*') AssignInsertedRowId();
      if (RefreshOptions().Contains(roAfterUpdate)) RefreshRecord();
    } else if (FLockMode != lmNone) {
      UnlockRecord();
    }
    return done;
  } catch (...) {
    // After an error only the delayed lock is released. The immediate one stays, because the
    // record is still being edited and InternalCancel will release it.
    if (FLockMode == lmLockDelayed) UnlockRecord();
    throw;
  }
}

// Counts by running a wrapped form of the query through a temporary dataset. It returns 0 without
// a session, for a statement that is not a query and for an empty result.
int TOraDataSet::GetRecCount() {
  TOraSession* session = dynamic_cast<TOraSession*>(UsedConnection());
  if (!session) return 0;
  // Only a query is counted: any other statement is neither wrapped nor run.
  const std::string finalSQL = GetFinalSQL();
  {
    // Blanks and comments are skipped, so the first token is the first real word even when the
    // text starts with a comment or a hint.
    TOraParser parser(finalSQL.c_str());
    parser.OmitBlank = true;
    parser.OmitComment = true;
    std::string token;
    const int code = parser.GetNext(token);
    // WITH arrives from the parser as a plain identifier and has to be compared by its text.
    if (code != lxOraSELECT && !(code == tcIdentifier && UpperCase(token) == "WITH")) return 0;
  }
  const std::string text = SQLCountText(finalSQL);
  std::unique_ptr<TCustomDADataSet> counter(session->CreateDataSet());
  counter->SetInternal(true);
  counter->SQL()->SetText(text);
  // Copied by name, as the wrapped text has its own parameter collection; without them a query
  // with parameters would be counted with empty values.
  AssignValuesByName(counter->Params(), Params());
  counter->Prepare();
  // An unchecked cast: it needs the session's CreateDataSet to return a TOraDataSet.
  auto* ora = static_cast<TOraDataSet*>(counter.get());
  // Second check, after Prepare has settled the statement's kind: a text that begins like a query
  // but is something else is not opened.
  if (!ora->OCICommand() || ora->OCICommand()->GetStatementKind() != skSelect) return 0;
  counter->Open();
  int count = 0;
  if (!counter->IsEmpty()) count = counter->Fields()->Fields(0)->AsInteger();
  counter->Close();
  return count;
}

// Gives the internal update query the options that affect how values are read, so values it
// returns have the same form as those of the main query.
void TOraDataSet::InitUpdateQuery() {
  TCustomDADataSet::InitUpdateQuery();
  auto* update = dynamic_cast<TOraDataSet*>(UpdateQuery());
  if (!update) return;
  // SetCacheLobs refuses an open dataset, hence the test.
  if (!update->Active()) update->OptionsDS()->SetCacheLobs(OptionsDS()->CacheLobs());
  update->OptionsDS()->SetFieldsAsString(OptionsDS()->FieldsAsString());
  update->OptionsDS()->SetRawAsString(OptionsDS()->RawAsString());
  // PerformUpdate and AssignInsertedRowId read the last row id from this command, which has to be
  // asked for it beforehand.
  if (TOCICommand* command = update->OCICommand()) command->SetProp(prRowIdAfterExecute, true);
}

// Adjusts the update query's parameters before the base class runs it: those that return values
// become input and output, and a refresh gets the current row id.
void TOraDataSet::ExecuteUpdateQuery(TStatementTypes types) {
  if (UpdateQuery() && (NeedReturnParams() || types.Contains(stRefresh))) {
    TDAParams* params = UpdateQuery()->Params();
    for (int i = 0; i < params->Count(); ++i) {
      // Text types are marked because a returned value may differ from the one sent; the type is
      // tested for each parameter.
      TFieldType type = params->Items(i)->DataType();
      // A custom block (the key sequence's) returns values of any type.
      if (type == ftString || type == ftFixedChar || type == ftWideString || types.Contains(stCustom))
        params->Items(i)->SetParamType(ptInputOutput);
    }
  }
  // During an edit the row is looked up by the ROWID field's present value; a statement without an
  // OLD_ROWID parameter is left as it is.
  if (UpdateQuery() && types.Contains(stRefresh) && State() == dsEdit && FRowIdField)
    if (TDAParam* old = UpdateQuery()->Params()->FindParam("OLD_ROWID")) old->SetValue(FRowIdField->Value());
  TCustomDADataSet::ExecuteUpdateQuery(types);
}

// Stores the row id of the last update statement in the ROWID field. It does nothing when the
// query has no such field or the statement returned no row id.
void TOraDataSet::AssignInsertedRowId() {
  auto* update = dynamic_cast<TOraDataSet*>(UpdateQuery());
  if (!update || !update->OCICommand() || !FRowIdField) return;
  const std::string rowId = update->OCICommand()->GetLastRowId();
  if (rowId.empty()) return;
  const bool readOnly = FRowIdField->ReadOnly();
  // The field may be read-only to the user, so the flag is lifted for this one assignment and put
  // back on both paths.
  FRowIdField->SetReadOnly(false);
  try {
    FRowIdField->SetAsString(rowId);
  } catch (...) {
    FRowIdField->SetReadOnly(readOnly);
    throw;
  }
  FRowIdField->SetReadOnly(readOnly);
}

std::string TOraDataSet::SQLAddWhere(const std::string& sql, const std::string& condition) {
  // The namespace is needed: an unqualified call would find this method itself and recurse without
  // end. The same holds for the three wrappers below.
  return oracle::SQLAddWhere(sql, condition);
}

std::string TOraDataSet::SQLDeleteWhere(const std::string& sql) { return oracle::SQLDeleteWhere(sql); }

std::string TOraDataSet::SQLSetOrderBy(const std::string& sql, const std::string& fields) {
  return oracle::SQLSetOrderBy(sql, fields);
}

std::string TOraDataSet::SQLGetOrderBy(const std::string& sql) { return oracle::SQLGetOrderBy(sql); }

void TOraDataSet::AssignTo(TPersistent* dest) {
  TCustomDADataSet::AssignTo(dest);
  if (auto* other = dynamic_cast<TOraDataSet*>(dest)) {
    other->SetNonBlocking(NonBlocking());
    other->SetLockMode(FLockMode);
    other->SetKeyFields(FKeyFields);
  }
}

// --- TCustomOraQuery ----------------------------------------------------------------------------

TCustomOraQuery::TCustomOraQuery(TComponent* owner)
    : TOraDataSet(owner), FSQLInsert(std::make_unique<TStringList>()), FSQLDelete(std::make_unique<TStringList>()),
      FSQLUpdate(std::make_unique<TStringList>()), FSQLLock(std::make_unique<TStringList>()),
      FSQLRefresh(std::make_unique<TStringList>()) {
  // A change to one of the five statement lists rescans the macros, so the macro collection
  // follows the texts without an explicit call.
  for (TStringList* list : {FSQLInsert.get(), FSQLDelete.get(), FSQLUpdate.get(), FSQLLock.get(), FSQLRefresh.get()})
    list->OnChange = [this](TObject*) { ScanMacros(); };
}

// The handlers capture this object; they are removed first so that no list can call ScanMacros
// while the members are being destroyed.
TCustomOraQuery::~TCustomOraQuery() {
  for (TStringList* list : {FSQLInsert.get(), FSQLDelete.get(), FSQLUpdate.get(), FSQLLock.get(), FSQLRefresh.get()})
    list->OnChange = nullptr;
}

TStrings* TCustomOraQuery::SQLInsert() const { return FSQLInsert.get(); }
TStrings* TCustomOraQuery::SQLDelete() const { return FSQLDelete.get(); }
TStrings* TCustomOraQuery::SQLUpdate() const { return FSQLUpdate.get(); }
TStrings* TCustomOraQuery::SQLLock() const { return FSQLLock.get(); }
TStrings* TCustomOraQuery::SQLRefresh() const { return FSQLRefresh.get(); }

namespace {
// The update bracket joins the changes of one assignment into a single notification, so the macros
// are scanned once and not for a half-filled list.
void AssignList(TStringList& list, TStrings* value) {
  list.BeginUpdate();
  list.Assign(value);
  list.EndUpdate();
}
} // namespace

// Copies the lines, so the caller keeps its own list; the setters below do the same.
void TCustomOraQuery::SetSQLInsert(TStrings* value) { AssignList(*FSQLInsert, value); }
void TCustomOraQuery::SetSQLDelete(TStrings* value) { AssignList(*FSQLDelete, value); }
void TCustomOraQuery::SetSQLUpdate(TStrings* value) { AssignList(*FSQLUpdate, value); }
void TCustomOraQuery::SetSQLLock(TStrings* value) { AssignList(*FSQLLock, value); }
void TCustomOraQuery::SetSQLRefresh(TStrings* value) { AssignList(*FSQLRefresh, value); }

// Works on a copy, so the statement list keeps its macro names for the next expansion with other
// values.
std::string TCustomOraQuery::Expand(const std::string& text) {
  std::string result = text;
  if (Macros() && Macros()->Count() > 0) Macros()->Expand(result);
  return result;
}

// An update object takes precedence over the query's own statement list. The same rule holds for
// the delete, update and refresh texts.
std::string TCustomOraQuery::GetInsertSQLText() {
  return UpdateObject() ? TOraDataSet::GetInsertSQLText() : Expand(FSQLInsert->Text());
}

std::string TCustomOraQuery::GetDeleteSQLText() {
  return UpdateObject() ? TOraDataSet::GetDeleteSQLText() : Expand(FSQLDelete->Text());
}

std::string TCustomOraQuery::GetUpdateSQLText() {
  return UpdateObject() ? TOraDataSet::GetUpdateSQLText() : Expand(FSQLUpdate->Text());
}

// SQLRefresh may hold a whole statement or just a condition. For "WHERE ID = :ID" the five letters
// of the word are cut and "ID = :ID" is added to the query's final SQL, so the refresh reads the
// same columns as the query.
std::string TCustomOraQuery::GetRefreshSQLText() {
  if (UpdateObject()) return TOraDataSet::GetRefreshSQLText();
  std::string text = Trim(FSQLRefresh->Text());
  if (StartsWithWord(text, "WHERE")) text = oracle::SQLAddWhere(GetFinalSQL(), Trim(text.substr(5)));
  return Expand(text);
}

// A text that begins with FOR, such as "FOR UPDATE NOWAIT", is a clause and is appended to the
// refresh statement; otherwise SQLLock is taken as a complete statement.
std::string TCustomOraQuery::GetLockSQLText() {
  std::string text = Trim(FSQLLock->Text());
  if (StartsWithWord(text, "FOR")) text = GetRefreshSQLText() + "\r" + text;
  return Expand(text);
}

// Scans the query and the five update statements as one text. Scanned one by one, each pass would
// see just the macros of its own text and not those used in the others.
void TCustomOraQuery::ScanMacros() {
  if (!Macros() || !SQL()) return;
  std::string all = SQL()->Text();
  for (TStringList* list : {FSQLInsert.get(), FSQLUpdate.get(), FSQLDelete.get(), FSQLLock.get(), FSQLRefresh.get()})
    if (list) all += list->Text();
  Macros()->Scan(all);
}

// Prepares the current record for editing by locking it, refreshing it or both. When SQLLock is a
// FOR clause the lock text is itself a refresh, so one statement does both jobs. With cached
// updates nothing is sent to the server at this point.
void TCustomOraQuery::LockRecordForEdit() {
  if (CachedUpdates()) return;
  TStatementTypes kinds;
  std::string text;
  if (LockMode() == lmLockImmediate) {
    if (StartsWithWord(TrimLeft(FSQLLock->Text()), "FOR")) {
      text = GetLockSQLText();
      kinds = {stLock};
    } else {
      // A complete lock statement is run at once, with its own savepoint, and leaves the kinds
      // empty; a refresh may still follow.
      LockRecord();
    }
  }
  // With the immediate mode, "FOR UPDATE" in SQLLock and roBeforeEdit, the kinds become lock and
  // refresh while the text stays the lock text.
  if (RefreshOptions().Contains(roBeforeEdit)) kinds.Include(stRefresh);
  if (kinds.Empty()) return;
  if (text.empty() && kinds.Contains(stRefresh)) text = GetRefreshSQLText();
  // This path does not go through LockRecord, so it sets the savepoint that InternalCancel will
  // later roll back to.
  if (kinds.Contains(stLock)) Session()->Savepoint(LockSavepointName());
  PerformSQL(text, kinds);
}

void TCustomOraQuery::InternalCancel() {
  // Read before the base call, because cancelling ends the insert state.
  const bool inserting = State() == dsInsert;
  TOraDataSet::InternalCancel();
  // Releases the lock taken when editing began. An insert took none, and with cached updates
  // LockRecordForEdit returned without locking.
  if (LockMode() == lmLockImmediate && !inserting && !CachedUpdates()) UnlockRecord();
}

// The insert text counts whether it comes from the list or from the update object. The const_cast
// is there because the base method that builds the text is not const.
bool TCustomOraQuery::HasInsertStatement() const {
  return !FSQLInsert->Text().empty() ||
         (UpdateObject() && !const_cast<TCustomOraQuery*>(this)->TOraDataSet::GetInsertSQLText().empty());
}

bool TCustomOraQuery::PerformInsert() {
  // The sequence is read only if an insert statement will use the value; otherwise numbers would
  // be spent for nothing.
  if (!KeySequence().empty() && SequenceMode() == smPost && !FirstKeyField().empty() && HasInsertStatement())
    FetchSequenceValue();
  return TOraDataSet::PerformInsert();
}

// Refuses the insert when there is no way to store it: no generated SQL, no insert text, no local
// update, no handler for cached updates and no update object. Abort raises the silent exception,
// so the operation stops without a message.
void TCustomOraQuery::DoBeforeInsert() {
  TOraDataSet::DoBeforeInsert();
  if (GeneratesUpdateSQL()) return;
  if (!FSQLInsert->Text().empty() || LocalUpdate() || (CachedUpdates() && OnUpdateRecord) || UpdateObject()) return;
  Abort();
}

void TCustomOraQuery::DoBeforeDelete() {
  TOraDataSet::DoBeforeDelete();
  if (GeneratesUpdateSQL()) return;
  if (!FSQLDelete->Text().empty() || LocalUpdate() || (CachedUpdates() && OnUpdateRecord) || UpdateObject()) return;
  // A record inserted into the cache has not reached the server, so deleting it needs no delete
  // statement.
  if (CachedUpdates() && UpdateStatus() == usInserted && !FSQLInsert->Text().empty()) return;
  Abort();
}

void TCustomOraQuery::DoBeforeEdit() {
  TOraDataSet::DoBeforeEdit();
  if (GeneratesUpdateSQL()) return;
  if (!FSQLUpdate->Text().empty() || LocalUpdate() || (CachedUpdates() && OnUpdateRecord) || UpdateObject()) return;
  // A pending insert that is edited again is still sent as an insert, so the insert text is
  // enough.
  if (CachedUpdates() && UpdateStatus() == usInserted && !FSQLInsert->Text().empty()) return;
  Abort();
}

// A scrollable cursor is never editable. Otherwise the base class may allow changes, and if it
// does not, one insert, update or delete text is enough unless the query is read-only.
bool TCustomOraQuery::GetCanModify() {
  if (OptionsDS()->ScrollableCursor()) return false;
  if (TOraDataSet::GetCanModify()) return true;
  return !ReadOnly() &&
         !(FSQLInsert->Text().empty() && FSQLUpdate->Text().empty() && FSQLDelete->Text().empty());
}

void TCustomOraQuery::AssignTo(TPersistent* dest) {
  if (auto* other = dynamic_cast<TCustomOraQuery*>(dest)) {
    other->SetSQLInsert(FSQLInsert.get());
    other->SetSQLDelete(FSQLDelete.get());
    other->SetSQLUpdate(FSQLUpdate.get());
    other->SetSQLLock(FSQLLock.get());
    other->SetSQLRefresh(FSQLRefresh.get());
  }
  TOraDataSet::AssignTo(dest);
}

void TOraDataSet::InternalEdit() {
  // A fetch may still be running in the background; it has to finish before the record set is
  // changed. InternalInsert and InternalDelete wait for the same reason.
  if (TOCIRecordSet* recordSet = OCIRecordSet()) recordSet->WaitForFetch();
  TCustomDADataSet::InternalEdit();
}

void TOraDataSet::InternalInsert() {
  if (TOCIRecordSet* recordSet = OCIRecordSet()) recordSet->WaitForFetch();
  TCustomDADataSet::InternalInsert();
}

void TOraDataSet::InternalDelete() {
  if (TOCIRecordSet* recordSet = OCIRecordSet()) recordSet->WaitForFetch();
  TCustomDADataSet::InternalDelete();
}

TFieldType TOraDataSet::GetFieldType(uint16_t dataType) {
  // The comparison uses the low byte alone, while the whole code is passed on, so what the high
  // byte holds still reaches the conversion.
  return (dataType & 0xFF) >= dtRowId ? OraTypeToFieldType(dataType) : TCustomDADataSet::GetFieldType(dataType);
}

// Maps the Oracle field types to their own field classes when fields are created; the other types
// go to the base class. A new Oracle type needs an entry here or it ends up there too.
TClass TOraDataSet::GetFieldClass(TFieldType fieldType) {
  switch (static_cast<int>(fieldType)) {
    case ftCursor: return &TCursorField::StaticClass();
    case ftBFile: return &TBFileField::StaticClass();
    case ftLabel: return &TLabelField::StaticClass();
    case ftTimeStamp:
    case ftTimeStampTZ:
    case ftTimeStampLTZ: return &TOraTimeStampField::StaticClass();
    case ftIntervalYM:
    case ftIntervalDS: return &TOraIntervalField::StaticClass();
    case ftOraNumber: return &TOraNumberField::StaticClass();
    case ftFixedWideChar: return &TWideStringField::StaticClass();
    case ftDataSet: return &TOraDataSetField::StaticClass();
    case ftReference: return &TOraReferenceField::StaticClass();
    case ftOraXML: return &TOraXMLField::StaticClass();
    default: return TCustomDADataSet::GetFieldClass(fieldType);
  }
}

// Makes the components known by name, so that a form being loaded can create them. It also
// registers the field classes and the nested table, so one call is enough.
void RegisterOracleComponentClasses() {
  RegisterOracleFieldClasses();
  RegisterOracleNestedTable();
  RegisterClasses({&TOraSession::StaticClass(), &TOraQuery::StaticClass(), &TOraSQL::StaticClass(),
                   &TOraDataSet::StaticClass(), &TOraSQLMonitor::StaticClass()});
}

}  // namespace tarnel::oracle
