// Parameters with shared BLOB values, and the data type maps parameters
// are bound through.
#include "dataaccess/components/daparams.h"

#include "dataaccess/store/blob.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/fielddesc.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/field.h"
#include "platform/db/stringfields.h"
#include "platform/graphics/graphic.h"

namespace tarnel::dataaccess {

// Keeps a parameter's value in one of two places: plain types go to TParam, while ftBlob and
// ftMemo go to a reference-counted TBlob in FValueObject. The object is freed and created as the
// type changes, so the type is set before the value, and the accessors then pick the place through
// IsBlob. Assign shares the object between TDAParams. The map at the top turns store codes into
// field types.
IMPLEMENT_PUBLISHED_CLASS(TDAParam) { p.Redeclare("DataType").Stored(&TDAParam::IsDataTypeStored); }
IMPLEMENT_CLASS(TDAParams)

// --- Type maps ------------------------------------------------------------------------

TFieldType DataTypeToFieldType(uint16_t dataType) {
  // The index is the store's type code, and -1 marks a code without a field type. Codes 1 and 20
  // both give ftString, so the map cannot be read backwards. A code past the end, such as 27, is
  // treated like -1.
  static const int8_t kMap[] = {
      ftUnknown, ftString, -1, ftSmallint, ftInteger, ftFloat, ftDate, ftTime, ftDateTime,
      -1, ftBoolean, -1, -1, ftBlob, ftMemo, ftADT, ftReference, ftArray, ftDataSet, ftVariant,
      ftString, ftBytes, ftVarBytes, ftVarBytes, ftLargeint, ftWideString, ftWideString};
  int mapped = dataType < std::size(kMap) ? kMap[dataType] : -1;
  DA_ASSERT(mapped >= 0, LoadResString(damsg::SUnknownDataType), "MemDS");
  return static_cast<TFieldType>(mapped);
}

uint16_t FieldTypeToDataType(TFieldType fieldType) { return DataTypeOfFieldType(fieldType); }

// --- TDAParam -------------------------------------------------------------------------

TDAParam::TDAParam(TCollection* collection) : TParam(collection) {}

TDAParam::~TDAParam() { FreeObject(); }

bool TDAParam::IsObjectDataType(TFieldType dataType) const { return dataType == ftBlob || dataType == ftMemo; }

bool TDAParam::IsBlob() const { return DataType() == ftBlob || DataType() == ftMemo; }

// DefineProperties writes ExtDataType on the opposite of this test, so a type is not streamed
// under both names.
bool TDAParam::IsDataTypeStored() const { return DataType() <= ftLastPlatformType; }

void TDAParam::SetDataType(TFieldType value) {
  // Setting the same type keeps the object and its contents; a change from ftBlob to ftMemo drops
  // them and starts with a new TBlob.
  if (value == DataType()) return;
  if (IsObjectDataType(DataType())) FreeObject();
  TParam::SetDataType(value);
  // CreateObject reads DataType() and asserts that no object is held, so it has to follow both the
  // release and the base call.
  if (IsObjectDataType(value)) CreateObject();
}

void TDAParam::CreateObject() {
  DA_ASSERT(!FValueObject, "Assertion failure: the parameter already holds an object", "MemDS");
  if (DataType() == ftBlob || DataType() == ftMemo) FValueObject = new TBlob;
}

void TDAParam::FreeObject() {
  if (!FValueObject) return;
  TSharedObject* object = FValueObject;
  FValueObject = nullptr;
  object->Release();
}

TBlob* TDAParam::BlobObject() const {
  // The cast also fails when no object is attached. IsNull and Clear test FValueObject first, so
  // they still work on such a BLOB parameter.
  auto* blob = dynamic_cast<TBlob*>(FValueObject);
  DA_ASSERT(blob, "Assertion failure: the parameter's value is not a BLOB", "MemDS");
  return blob;
}

void TDAParam::SetValueObject(TSharedObject* value) {
  // The new reference is taken before the old one is dropped. If `value` is the object already
  // held, with a count of 1, the other order would destroy it before it is stored again.
  if (value) value->AddRef();
  FreeObject();
  FValueObject = value;
  if (value) SetTypedValue(DataType(), Variant("Object"));
}

std::string TDAParam::AsString() const {
  if (IsBlob()) return BlobObject()->GetAsString();
  return TParam::AsString();
}

void TDAParam::SetAsString(const std::string& value) {
  if (IsBlob()) {
    BlobObject()->SetAsString(value);
    SetBound(true);
  } else if (DataType() == ftWideString) {
    SetAsWideString(Utf8ToWide(value));
  } else {
    TParam::SetAsString(value);
  }
}

std::wstring TDAParam::AsWideString() const {
  if (IsBlob()) return BlobObject()->GetAsWideString();
  return IsNull() ? std::wstring() : VarToWideStr(TParam::Value());
}

void TDAParam::SetAsWideString(const std::wstring& value) {
  if (IsBlob()) {
    BlobObject()->SetAsWideString(value);
    SetBound(true);
  } else {
    TParam::SetValue(Variant(value));
  }
}

void TDAParam::SetAsBlob(const std::string& value) {
  SetDataType(ftBlob);
  BlobObject()->SetAsString(value);
  SetBound(true);
}

void TDAParam::SetAsMemo(const std::string& value) {
  SetDataType(ftMemo);
  BlobObject()->SetAsString(value);
  SetBound(true);
}

TBlob* TDAParam::AsBlobRef() {
  if (DataType() == ftUnknown) SetDataType(ftBlob);
  return IsBlob() ? dynamic_cast<TBlob*>(FValueObject) : nullptr;
}

void TDAParam::SetAsBlobRef(TBlob* value) {
  FreeObject();
  // The base setter is called directly because the override would create a TBlob that `value`
  // replaces at once.
  TParam::SetDataType(ftBlob);
  SetValueObject(value);
}

TBlob* TDAParam::AsMemoRef() {
  if (DataType() == ftUnknown) SetDataType(ftMemo);
  return IsBlob() ? dynamic_cast<TBlob*>(FValueObject) : nullptr;
}

void TDAParam::SetAsMemoRef(TBlob* value) {
  FreeObject();
  TParam::SetDataType(ftMemo);
  SetValueObject(value);
}

Variant TDAParam::Value() const {
  if (IsBlob()) return Variant(BlobObject()->GetAsString());
  return TParam::Value();
}

void TDAParam::SetValue(const Variant& value) {
  if (IsBlob()) {
    BlobObject()->SetAsString(VarToStr(value));
    SetBound(!VarIsEmpty(value));
  } else {
    TParam::SetValue(value);
  }
}

void TDAParam::SetText(const std::string& value) {
  if (IsBlob()) {
    BlobObject()->SetAsString(value);
    SetBound(true);
  } else {
    TParam::SetText(value);
  }
}

bool TDAParam::IsNull() const {
  if (IsBlob()) return !FValueObject || BlobObject()->GetSize() == 0;
  return TParam::IsNull();
}

void TDAParam::Clear() {
  if (IsBlob()) {
    if (FValueObject) BlobObject()->Clear();
  } else {
    TParam::Clear();
  }
}

void TDAParam::AssignFieldValue(TField* field, const Variant& value) {
  if (!field) return;
  auto* text = dynamic_cast<TStringField*>(field);
  // The type is settled first because it decides where the value is stored. A memo field of size
  // 4000 becomes ftString and is held by TParam, while one of size 255 stays ftMemo and goes into
  // a TBlob.
  if (text && text->FixedChar() && field->DataType() == ftString)
    SetDataType(ftFixedChar);
  else if (field->DataType() == ftMemo && field->Size() > 255)
    SetDataType(ftString);
  else
    SetDataType(field->DataType());
  if (VarIsNull(value))
    Clear();
  else
    SetValue(value);
  SetBound(true);
}

void TDAParam::LoadFromStream(TStream& stream, TFieldType dataType) {
  SetDataType(dataType);
  // Loading starts at the beginning wherever the stream stands. Assign relies on this, as it has
  // just written the graphic and is at the end.
  stream.SetPosition(0);
  BlobObject()->LoadFromStream(stream);
  SetBound(true);
}

void TDAParam::AssignParamPart(TParam* source) {
  if (!source) return;
  SetDataType(source->DataType());
  if (source->IsNull()) {
    Clear();
  } else if (IsBlob() && !dynamic_cast<TDAParam*>(source)) {
    SetValue(source->Value());
  } else {
    // The qualified call reads the source's base value, so a BLOB's contents are not copied here;
    // Assign shares the object afterwards. A plain TParam has no object to share, which is why the
    // branch above copies its contents.
    TParam::SetValue(source->TParam::Value());
  }
  SetName(source->Name());
  if (ParamType() == ptUnknown) SetParamType(source->ParamType());
}

void TDAParam::Assign(TPersistent* source) {
  if (auto* param = dynamic_cast<TDAParam*>(source)) {
    AssignParamPart(param);
    SetSize(param->Size());
    SetValueObject(param->FValueObject);
  } else if (auto* param = dynamic_cast<TParam*>(source)) {
    AssignParamPart(param);
  } else if (auto* field = dynamic_cast<TField*>(source)) {
    AssignField(field);
  } else if (auto* list = dynamic_cast<TStrings*>(source)) {
    SetAsMemo(list->Text());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    TFieldType type = DataType();
    if (type != ftBlob && type != ftMemo && type != ftOraBlob && type != ftOraClob)
      throw Exception(LoadResString(damsg::SDataTypeNotSupported));
    TMemoryStream stream;
    graphic->SaveToStream(stream);
    LoadFromStream(stream, type);
  } else {
    TParam::Assign(source);
  }
}

void TDAParam::AssignTo(TPersistent* dest) {
  if (auto* field = dynamic_cast<TField*>(dest)) {
    // Value() returns a BLOB's contents, not the "Object" text that the base value holds.
    field->SetAsVariant(Value());
    return;
  }
  TParam::AssignTo(dest);
}

void TDAParam::DefineProperties(TFiler& filer) {
  TParam::DefineProperties(filer);
  filer.DefineProperty(
      "ExtDataType",
      [this](TReader& reader) { SetDataType(static_cast<TFieldType>(reader.ReadInteger())); },
      [this](TWriter& writer) { writer.WriteInteger(static_cast<int>(DataType())); },
      !IsDataTypeStored());
}

// --- TDAParams ------------------------------------------------------------------------

TDAParams::TDAParams(TPersistent* owner) : TParams(owner, &TDAParam::StaticClass()) {}

TDAParams::TDAParams(TPersistent* owner, TClass itemClass) : TParams(owner, itemClass) {
  // Items() casts without a check, so it depends on this condition.
  TARNEL_ASSERT(itemClass && itemClass->InheritsFrom(&TDAParam::StaticClass()),
                "The items of a parameter list are TDAParam descendants");
}

TDAParams::~TDAParams() { Clear(); }

}  // namespace tarnel::dataaccess
