// Parameters of statements and stored procedures: TParam, one named,
// typed value with a direction, and TParams, their collection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/variant.h"

class TField;
class TParams;
class TStream;

// One parameter. The value is a Variant (Null when cleared); setting it
// through a typed accessor also sets DataType (AsInteger: ftInteger, ...),
// and Bound marks a parameter whose value was assigned. The accessors and
// the value are virtual so that a descendant can keep values of its own
// kinds (BLOBs, objects) and still be read through a TParam.
//
// Conversions follow the format settings; a value that cannot be
// converted raises EConvertError naming the parameter.
class TParam : public TCollectionItem {
  DECLARE_CLASS(TParam, TCollectionItem)
public:
  explicit TParam(TCollection* collection);
  TParam(TParams* params, TParamType paramType);
  ~TParam() override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& value);
  std::string GetDisplayName() const override;
  TFieldType DataType() const { return FDataType; }
  virtual void SetDataType(TFieldType value);
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType value) { FParamType = value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int value) { FPrecision = value; }
  int NumericScale() const { return FNumericScale; }
  void SetNumericScale(int value) { FNumericScale = value; }
  // For text, Size counts characters as field sizes do: a buffer for the
  // value of a text parameter of Size N takes 4 * N + 1 bytes of UTF-8.
  virtual int Size() const { return FSize; }
  virtual void SetSize(int value) { FSize = value; }
  bool Bound() const { return FBound; }
  void SetBound(bool value);
  // Streams keep the value of a bound parameter unless it is an array.
  bool IsValueStored() const;

  virtual Variant Value() const;
  // Null or Unassigned clears; ftUnknown takes the value's type.
  virtual void SetValue(const Variant& value);
  virtual bool IsNull() const;
  virtual void Clear();

  virtual std::string AsString() const;
  virtual void SetAsString(const std::string& value);
  virtual std::wstring AsWideString() const;
  virtual void SetAsWideString(const std::wstring& value);
  virtual int AsInteger() const;
  virtual void SetAsInteger(int value);
  int AsSmallInt() const { return AsInteger(); }
  void SetAsSmallInt(int value);
  int AsWord() const { return AsInteger(); }
  void SetAsWord(int value);
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime value);
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime value);
  Currency AsBCD() const { return AsCurrency(); }
  void SetAsBCD(Currency value);
  TBcd AsFMTBCD() const;
  void SetAsFMTBCD(const TBcd& value);
  TSQLTimeStamp AsSQLTimeStamp() const;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& value);
  // BLOB and memo values as their bytes.
  std::string AsBlob() const { return AsString(); }
  void SetAsBlob(const std::string& value);
  std::string AsMemo() const { return AsString(); }
  void SetAsMemo(const std::string& value);
  std::string Text() const { return AsString(); }
  // Keeps the data type (ftString when unknown).
  virtual void SetText(const std::string& value);

  // The value in native field form (see the field classes); GetData
  // writes nothing for a null value.
  int GetDataSize() const;
  void GetData(void* buffer) const;
  void SetData(const void* buffer);

  // Takes the field's type (ftFixedChar for fixed strings, ftString for
  // memos longer than 255) and the value (Null clears).
  virtual void AssignFieldValue(TField* field, const Variant& value);
  // AssignFieldValue with the field's value, and the field's name.
  void AssignField(TField* field);
  // Copies type, binding, name, value (and the direction when unknown).
  void AssignParam(TParam* param);
  // From a TParam, a TField, or through TPersistent.
  void Assign(TPersistent* source) override;
  // Writes the value into a field.
  void AssignTo(TPersistent* dest) override;
  void LoadFromStream(TStream& stream, TFieldType blobType);
  bool IsEqual(const TParam* other) const;
  TParams* Params() const;

protected:
  [[noreturn]] void ConvertError(const char* typeName) const;
  // Stores a value and a type without the ftUnknown rule.
  void SetTypedValue(TFieldType type, const Variant& value);

private:
  std::string FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptUnknown;
  int FPrecision = 0;
  int FNumericScale = 0;
  int FSize = 0;
  bool FBound = false;
  Variant FData = Null();
};

// A collection of parameters owned by a component (or nothing).
class TParams : public TCollection {
  DECLARE_CLASS(TParams, TCollection)
public:
  explicit TParams(TPersistent* owner = nullptr);
  TParams(TPersistent* owner, TClass itemClass);
  ~TParams() override;

  TPersistent* GetOwner() override { return FOwner; }
  TParam* Items(int index) const;
  TParam* operator[](int index) const { return Items(index); }
  // Case-insensitive; nullptr when absent.
  TParam* FindParam(std::string_view name) const;
  // Raises EDatabaseError "<owner>: Parameter '<name>' not found".
  TParam* ParamByName(std::string_view name) const;
  TParam* CreateParam(TFieldType dataType, const std::string& name, TParamType paramType);
  void AddParam(TParam* param);
  void RemoveParam(TParam* param);
  // The parameters of a ";" list, in order; raises for an unknown name.
  std::vector<TParam*> GetParamList(std::string_view names) const;
  // One parameter's value, or a variant array (0 .. n-1) of several.
  Variant ParamValues(std::string_view names) const;
  void SetParamValues(std::string_view names, const Variant& value);
  // Copies the values of parameters of the same name from `source`.
  void AssignValues(TParams* source);
  bool IsEqual(const TParams* other) const;

private:
  TPersistent* FOwner;
};
