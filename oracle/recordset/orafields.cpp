// The Oracle field types, their maps to the record store's data types and
// the field classes over value objects.
#include "oracle/recordset/orafields.h"

#include <cstring>

#include "dataaccess/components/daparams.h"
#include "dataaccess/store/memdataset.h"
#include "oracle/connection/oracursor.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// The braces after each macro are the body that declares the class's own published properties
// through `p`; an empty pair adds none.
IMPLEMENT_PUBLISHED_CLASS(TCursorField) {}
IMPLEMENT_PUBLISHED_CLASS(TLabelField) {}
IMPLEMENT_PUBLISHED_CLASS(TBFileField) {
  p.Property("AutoRefresh", &TBFileField::AutoRefresh, &TBFileField::SetAutoRefresh).Default(true);
}
IMPLEMENT_PUBLISHED_CLASS(TOraValueField) {
  p.Property("DataType", &TOraValueField::StoredDataType, &TOraValueField::SetStoredDataType);
}
IMPLEMENT_PUBLISHED_CLASS(TOraTimeStampField) {
  p.Property("Format", &TOraTimeStampField::Format, &TOraTimeStampField::SetFormat);
}
IMPLEMENT_PUBLISHED_CLASS(TOraIntervalField) {
  p.Property("LeadPrecision", &TOraIntervalField::LeadPrecision, &TOraIntervalField::SetLeadPrecision).Default(2);
  p.Property("FracPrecision", &TOraIntervalField::FracPrecision, &TOraIntervalField::SetFracPrecision).Default(6);
}
IMPLEMENT_PUBLISHED_CLASS(TOraNumberField) {}

// --- Type maps ----------------------------------------------------------------------------------

TFieldType OraTypeToFieldType(uint16_t dataType) {
  // Only the low byte chooses the field type, so a code of 0x0105 is looked up as 5. The default
  // case masks again before it asks the general map, which therefore never sees the high byte
  // either.
  switch (dataType & 0xFF) {
    case dtCursor: return ftCursor;
    case dtBLOB: return ftOraBlob;
    case dtCLOB: return ftOraClob;
    case dtBFILE: return ftBFile;
    case dtLabel: return ftLabel;
    case dtFixedChar: return ftFixedChar;
    case dtUndefined: return ftUnknown;
    case dtTimeStamp: return ftTimeStamp;
    case dtTimeStampTZ: return ftTimeStampTZ;
    case dtTimeStampLTZ: return ftTimeStampLTZ;
    case dtIntervalYM: return ftIntervalYM;
    case dtIntervalDS: return ftIntervalDS;
    case dtNumber: return ftOraNumber;
    case dtXML: return ftOraXML;
    case dtFixedWideChar: return ftFixedWideChar;
    default: return DataTypeToFieldType(static_cast<uint16_t>(dataType & 0xFF));
  }
}

// Not an exact inverse of OraTypeToFieldType: several field types share one store type.
// ftSmallint, ftWord and ftAutoInc all give dtInt32, and ftDate and ftTime both give dtDateTime,
// so mapping there and back can change the type. Names differing only in case are distinct here:
// ftBlob gives dtBlob, ftOraBlob gives dtBLOB.
uint16_t FieldTypeToOraType(TFieldType fieldType) {
  switch (fieldType) {
    case ftString: return dtString;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc: return dtInt32;
    case ftFloat: case ftCurrency: return dtFloat;
    case ftDate: case ftTime: case ftDateTime: return dtDateTime;
    case ftBoolean: return dtBoolean;
    case ftBytes: return dtBytes;
    case ftVarBytes: return dtVarBytes;
    case ftBlob: return dtBlob;
    case ftMemo: return dtMemo;
    case ftADT: return dtObject;
    case ftReference: return dtReference;
    case ftArray: return dtArray;
    case ftDataSet: return dtTable;
    case ftWideString: return dtWideString;
    case ftCursor: return dtCursor;
    case ftFixedChar: return dtFixedChar;
    case ftOraBlob: return dtBLOB;
    case ftOraClob: return dtCLOB;
    case ftTimeStamp: return dtTimeStamp;
    default: break;
  }
  // The Oracle types map back as they map forth.
  switch (static_cast<int>(fieldType)) {
    case ftBFile: return dtBFILE;
    case ftLabel: return dtLabel;
    case ftTimeStampTZ: return dtTimeStampTZ;
    case ftTimeStampLTZ: return dtTimeStampLTZ;
    case ftIntervalYM: return dtIntervalYM;
    case ftIntervalDS: return dtIntervalDS;
    case ftOraNumber: return dtNumber;
    case ftOraXML: return dtXML;
    case ftFixedWideChar: return dtFixedWideChar;
    // Reached by every type that neither switch lists. ftUnknown ends here too, so dtUndefined,
    // which maps to ftUnknown, comes back as dtUnknown.
    default: return dtUnknown;
  }
}

// Finds the value object behind a field in the active record. The answer is nullptr when the data
// set is not a TMemDataSet, has no record store or active record, or when the field number lies
// outside 1 to the field count, so callers must test it before use.
TSharedObject* FieldValueObject(const TField& field) {
  auto* dataSet = dynamic_cast<TMemDataSet*>(field.DataSet());
  if (!dataSet || !dataSet->Data() || field.FieldNo() <= 0) return nullptr;
  TRecordBuffer buffer = dataSet->GetActiveRecBuf();
  if (!buffer || field.FieldNo() > dataSet->Data()->GetFieldCount()) return nullptr;
  // Field numbers start at 1 and the descriptor list at 0: field 3 is described by item 2.
  TFieldDesc* desc = dataSet->Data()->Fields().Items(field.FieldNo() - 1);
  TSharedObject* object = nullptr;
  if (desc->HasParent()) {
    // An attribute of an object column: its object hands out the value
    // object (a time stamp, an interval) as a child; null gives none.
    bool isNull = true;
    // GetField writes the child's address into `object`. `isNull` starts out true, so the object
    // is handed on only if the call reports a value.
    dataSet->Data()->GetField(field.FieldNo(), buffer, isNull, &object);
    return isNull ? nullptr : object;
  }
  // The slot holds the object's address, not its value, and is copied bytewise because a record
  // offset need not be aligned for a pointer. The caller gets the very object the record refers
  // to, so a change made through it changes the record's value. The record's null mark is not
  // looked at here.
  std::memcpy(&object, buffer + desc->Offset, sizeof object);
  return object;
}

// --- Simple fields ------------------------------------------------------------------------------

TCursorField::TCursorField(TComponent* owner) : TField(owner) { SetDataType(ftCursor); }

TLabelField::TLabelField(TComponent* owner) : TField(owner) { SetDataType(ftLabel); }

// A label has no variant form: it reads as Null whatever the record holds.
Variant TLabelField::GetAsVariant() const { return Null(); }

TBFileField::TBFileField(TComponent* owner) : TBlobField(owner) { SetDataType(ftBFile); }

// The requested type is ignored, here and in SetFieldType, so the field stays ftBFile whatever
// blob type is assigned.
void TBFileField::SetBlobType(TFieldType) { SetDataType(ftBFile); }

void TBFileField::SetFieldType(TFieldType) { SetDataType(ftBFile); }

// The cast gives nullptr both for a missing object and for one that is not a TOraFile.
TOraFile* TBFileField::AsFile() const { return dynamic_cast<TOraFile*>(FieldValueObject(*this)); }

std::string TBFileField::FileDir() const {
  TOraFile* file = AsFile();
  return file ? file->GetFileDir() : std::string();
}

std::string TBFileField::FileName() const {
  TOraFile* file = AsFile();
  return file ? file->GetFileName() : std::string();
}

// Null means that no file is named at all: a directory without a name, or a name without a
// directory, already counts as a value.
bool TBFileField::GetIsNull() const {
  TOraFile* file = AsFile();
  return !file || (file->GetFileDir().empty() && file->GetFileName().empty());
}

// Only the letter case tells the two apart: "(BFile)" stands for null, "(BFILE)" for a value.
void TBFileField::GetText(std::string& text, bool) const { text = GetIsNull() ? "(BFile)" : "(BFILE)"; }

// --- Value fields -------------------------------------------------------------------------------

TOraValueField::TOraValueField(TComponent* owner) : TField(owner) {}

void TOraValueField::SetFieldType(TFieldType value) { SetDataType(value); }

// The order matters: ObjectIsNull takes a reference, so the missing object has to be ruled out
// first. A value must then pass both tests, the object's own null state and the field's.
bool TOraValueField::GetIsNull() const {
  TSharedObject* object = Object();
  return !object || ObjectIsNull(*object) || TField::GetIsNull();
}

std::string TOraValueField::GetAsString() const {
  TSharedObject* object = Object();
  if (!object || GetIsNull()) return {};
  return ObjectText(*object);
}

Variant TOraValueField::GetAsVariant() const {
  if (GetIsNull()) return Null();
  return GetAsString();
}

void TOraValueField::GetText(std::string& text, bool) const { text = GetAsString(); }

// For the setters, which cannot work without an object. DatabaseError has to raise, since the
// return below dereferences the pointer.
TSharedObject& TOraValueField::WritableObject() {
  TSharedObject* object = Object();
  if (!object) DatabaseError("Field '" + DisplayName() + "' has no value object", DataSet());
  return *object;
}

// SetData expects the data in the form of the slot, which is a pointer, hence the address of the
// pointer. The setters change the object in place first and then pass the same object through
// here.
void TOraValueField::Store(TSharedObject* object) { SetData(&object); }

void TOraValueField::SetAsString(const std::string& value) {
  // Empty text means null and never reaches the parser; this path also needs no value object.
  if (value.empty()) {
    Clear();
    return;
  }
  TSharedObject& object = WritableObject();
  // If the text is rejected with an exception, Store is not reached.
  ObjectSetText(object, value);
  Store(&object);
}

void TOraValueField::SetVarValue(const Variant& value) { SetAsString(VarToStr(value)); }

// Time stamps.

TOraTimeStampField::TOraTimeStampField(TComponent* owner) : TOraValueField(owner) { SetDataType(ftTimeStamp); }

TOraTimeStamp* TOraTimeStampField::AsTimeStamp() const { return dynamic_cast<TOraTimeStamp*>(Object()); }

// Null reads as 0, the same as a stored zero date-time; GetIsNull tells them apart.
TDateTime TOraTimeStampField::GetAsDateTime() const {
  TOraTimeStamp* stamp = AsTimeStamp();
  return stamp && !GetIsNull() ? stamp->GetAsDateTime() : 0;
}

void TOraTimeStampField::SetAsDateTime(TDateTime value) {
  // WritableObject checks only that an object exists, not its class, so the static cast relies on
  // the slot of this field holding a TOraTimeStamp.
  auto& stamp = static_cast<TOraTimeStamp&>(WritableObject());
  stamp.SetAsDateTime(value);
  Store(&stamp);
}

bool TOraTimeStampField::ObjectIsNull(TSharedObject& object) const {
  return static_cast<TOraTimeStamp&>(object).GetIsNull();
}

std::string TOraTimeStampField::ObjectText(TSharedObject& object) const {
  auto& stamp = static_cast<TOraTimeStamp&>(object);
  // The format is set on the object before each conversion, because the object belongs to the
  // record and not to the field. ObjectSetText sets the same one, so text is read by the format it
  // was written with.
  stamp.SetFormat(FFormat);
  return stamp.GetAsString();
}

void TOraTimeStampField::ObjectSetText(TSharedObject& object, const std::string& text) {
  auto& stamp = static_cast<TOraTimeStamp&>(object);
  stamp.SetFormat(FFormat);
  stamp.SetAsString(text);
}

// Intervals.

TOraIntervalField::TOraIntervalField(TComponent* owner) : TOraValueField(owner) { SetDataType(ftIntervalDS); }

TOraInterval* TOraIntervalField::AsInterval() const { return dynamic_cast<TOraInterval*>(Object()); }

bool TOraIntervalField::ObjectIsNull(TSharedObject& object) const {
  return static_cast<TOraInterval&>(object).GetIsNull();
}

std::string TOraIntervalField::ObjectText(TSharedObject& object) const {
  auto& interval = static_cast<TOraInterval&>(object);
  // Both precisions are narrowed to a byte, so they must lie within 0 to 255. They are applied
  // before the text is made, and again in ObjectSetText before it is parsed, so a change of the
  // properties takes effect at the next conversion.
  interval.SetLeadPrecision(static_cast<uint8_t>(FLeadPrecision));
  interval.SetFracPrecision(static_cast<uint8_t>(FFracPrecision));
  return interval.GetAsString();
}

void TOraIntervalField::ObjectSetText(TSharedObject& object, const std::string& text) {
  auto& interval = static_cast<TOraInterval&>(object);
  interval.SetLeadPrecision(static_cast<uint8_t>(FLeadPrecision));
  interval.SetFracPrecision(static_cast<uint8_t>(FFracPrecision));
  interval.SetAsString(text);
}

// Exact numbers.

TOraNumberField::TOraNumberField(TComponent* owner) : TOraValueField(owner) {
  SetDataType(ftOraNumber);
  SetDisplayWidth(38);
}

TOraNumber* TOraNumberField::AsNumber() const { return dynamic_cast<TOraNumber*>(Object()); }

// Checks single characters, not the syntax of a number: "1E-5" passes, but so would "E--"
// character by character. Whether the whole text is a number is left to ObjectSetText.
bool TOraNumberField::IsValidChar(char32_t ch) const {
  if (ch == '+' || ch == '-' || ch == 'E' || ch == 'e' || (ch >= '0' && ch <= '9')) return true;
  const TFormatSettings& settings = FormatSettings();
  // The separators go through unsigned char because plain char may be signed: a separator of 0xA0
  // would otherwise widen to 0xFFFFFFA0 and never equal the typed character 0xA0.
  return ch == static_cast<unsigned char>(settings.DecimalSeparator) ||
         ch == static_cast<unsigned char>(settings.ThousandSeparator);
}

int TOraNumberField::GetAsInteger() const {
  TOraNumber* number = AsNumber();
  return number && !GetIsNull() ? number->GetAsInteger() : 0;
}

double TOraNumberField::GetAsFloat() const {
  TOraNumber* number = AsNumber();
  return number && !GetIsNull() ? number->GetAsFloat() : 0;
}

void TOraNumberField::SetAsInteger(int value) {
  auto& number = static_cast<TOraNumber&>(WritableObject());
  number.SetAsInteger(value);
  Store(&number);
}

void TOraNumberField::SetAsFloat(double value) {
  auto& number = static_cast<TOraNumber&>(WritableObject());
  number.SetAsFloat(value);
  Store(&number);
}

// The variant's kind picks the setter. Strings go to the number as text, without a detour through
// double that could lose digits. Every kind not listed raises, a null variant included; to make
// the field null, use Clear or assign an empty string.
void TOraNumberField::SetVarValue(const Variant& value) {
  switch (VarType(value)) {
    case varSmallint: case varInteger: case varByte: case varWord: SetAsInteger(value.AsInteger()); break;
    case varSingle: case varDouble: SetAsFloat(value.AsDouble()); break;
    case varString: case varOleStr: SetAsString(VarToStr(value)); break;
    default: throw EConvertError("Cannot convert type.");
  }
}

bool TOraNumberField::ObjectIsNull(TSharedObject& object) const {
  return static_cast<TOraNumber&>(object).GetIsNull();
}

std::string TOraNumberField::ObjectText(TSharedObject& object) const {
  return static_cast<TOraNumber&>(object).GetAsString();
}

void TOraNumberField::ObjectSetText(TSharedObject& object, const std::string& text) {
  static_cast<TOraNumber&>(object).SetAsString(text);
}

void RegisterOracleFieldClasses() {
  // TOraValueField, the common base of the last three classes, is not in the list. A new concrete
  // field class needs an entry here besides its published block at the top.
  RegisterClasses({&TCursorField::StaticClass(), &TLabelField::StaticClass(), &TBFileField::StaticClass(),
                   &TOraTimeStampField::StaticClass(), &TOraIntervalField::StaticClass(),
                   &TOraNumberField::StaticClass()});
}

}  // namespace tarnel::oracle
