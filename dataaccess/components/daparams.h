// Parameters of the data-access components: TDAParam keeps BLOB and memo
// values in a shared TBlob; TDAParams is their list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/params.h"

class TStream;
class TFiler;

namespace tarnel::dataaccess {

class TBlob;
class TSharedObject;

// The platform field type of a record-store data type code; a code without
// one raises the layer's "Unknown data type." assertion.
TFieldType DataTypeToFieldType(uint16_t dataType);
// The data type code a parameter of that field type is bound as (0 for
// types the store has no code for).
uint16_t FieldTypeToDataType(TFieldType fieldType);

// A parameter whose BLOB or memo value lives in a value object (a TBlob,
// or a back end's own object for its object types). Assigning one
// TDAParam to another shares the object. The platform value of such a
// parameter holds the text "Object" once an object is attached.
class TDAParam : public TParam {
  DECLARE_CLASS(TDAParam, TParam)
public:
  explicit TDAParam(TCollection* collection);
  ~TDAParam() override;

  // ftBlob and ftMemo here; a back end adds its object types.
  virtual bool IsObjectDataType(TFieldType dataType) const;
  bool IsObject() const { return IsObjectDataType(DataType()); }
  // The data type is ftBlob or ftMemo.
  virtual bool IsBlob() const;

  // Frees the value object of an object type and creates one for the new
  // type.
  void SetDataType(TFieldType value) override;
  int Size() const override { return FSize; }
  void SetSize(int value) override { FSize = value; }

  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
  std::wstring AsWideString() const override;
  void SetAsWideString(const std::wstring& value) override;
  void SetAsBlob(const std::string& value);
  void SetAsMemo(const std::string& value);
  // ftUnknown becomes ftBlob first; nullptr unless the type is a BLOB type.
  TBlob* AsBlobRef();
  // Shares `value` (the parameter becomes ftBlob without an object of its own).
  void SetAsBlobRef(TBlob* value);
  TBlob* AsMemoRef();
  void SetAsMemoRef(TBlob* value);

  Variant Value() const override;
  void SetValue(const Variant& value) override;
  void SetText(const std::string& value) override;
  // A BLOB parameter is null while its BLOB is empty.
  bool IsNull() const override;
  void Clear() override;
  void AssignFieldValue(TField* field, const Variant& value) override;
  // The data type becomes `dataType` and the value object loads the whole stream.
  void LoadFromStream(TStream& stream, TFieldType dataType);

  void Assign(TPersistent* source) override;
  TSharedObject* ValueObject() const { return FValueObject; }
  // Releases the current object and holds a reference to `value`.
  void SetValueObject(TSharedObject* value);

  void DefineProperties(TFiler& filer) override;
  // Whether DataType is written: back-end types are written as ExtDataType.
  bool IsDataTypeStored() const;

protected:
  void AssignTo(TPersistent* dest) override;
  virtual void CreateObject();
  virtual void FreeObject();
  // The value object as a TBlob (an assertion failure for another object).
  TBlob* BlobObject() const;

private:
  void AssignParamPart(TParam* source);

  int FSize = 0;
  TSharedObject* FValueObject = nullptr;
};

// The parameter list of an SQL component or dataset. A back end's list
// names its own parameter class (a TDAParam descendant) as item class.
class TDAParams : public TParams {
  DECLARE_CLASS(TDAParams, TParams)
public:
  explicit TDAParams(TPersistent* owner);
  ~TDAParams() override;

  TDAParam* Items(int index) const { return static_cast<TDAParam*>(TParams::Items(index)); }
  TDAParam* operator[](int index) const { return Items(index); }
  TDAParam* FindParam(std::string_view name) const { return static_cast<TDAParam*>(TParams::FindParam(name)); }
  TDAParam* ParamByName(std::string_view name) const {
    return static_cast<TDAParam*>(TParams::ParamByName(name));
  }

protected:
  TDAParams(TPersistent* owner, TClass itemClass);
};

}  // namespace tarnel::dataaccess
