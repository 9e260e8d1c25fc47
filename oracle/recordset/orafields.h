// The Oracle field types beyond the platform's, the maps between them and
// the record store's data types, and the field classes that show Oracle
// value objects (time stamps, intervals, exact numbers, server files) in a
// dataset. The record slot of such a field refers to its value object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/blobfields.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "oracle/namespace.h"

namespace tarnel::dataaccess {
class TSharedObject;
}

namespace tarnel::oracle {

class TOraFile;
class TOraInterval;
class TOraNumber;
class TOraTimeStamp;

constexpr TFieldType ftBFile = static_cast<TFieldType>(100);
constexpr TFieldType ftLabel = static_cast<TFieldType>(101);
constexpr TFieldType ftIntervalYM = static_cast<TFieldType>(103);
constexpr TFieldType ftIntervalDS = static_cast<TFieldType>(104);
constexpr TFieldType ftTimeStampTZ = static_cast<TFieldType>(105);
constexpr TFieldType ftTimeStampLTZ = static_cast<TFieldType>(106);
constexpr TFieldType ftOraNumber = static_cast<TFieldType>(107);
constexpr TFieldType ftOraXML = static_cast<TFieldType>(108);
constexpr TFieldType ftFixedWideChar = static_cast<TFieldType>(109);

// The field type of a record-store data type (the high byte is ignored).
TFieldType OraTypeToFieldType(uint16_t dataType);
// The data type a value of the field type is kept or bound as; 0 for types
// without one.
uint16_t FieldTypeToOraType(TFieldType fieldType);

// The value object a field's record slot refers to in the dataset's current
// buffer, also while the field is null; nullptr without one.
TSharedObject* FieldValueObject(const TField& field);

// A REF CURSOR column.
class TCursorField : public TField {
  DECLARE_CLASS(TCursorField, TField)
public:
  explicit TCursorField(TComponent* owner);

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(void*)); }
};

// A trusted-label column: its value is always Null.
class TLabelField : public TField {
  DECLARE_CLASS(TLabelField, TField)
public:
  explicit TLabelField(TComponent* owner);

protected:
  bool GetIsNull() const override { return true; }
  Variant GetAsVariant() const override;
};

// A server file (BFILE). It is read-only, and null while it names no file.
class TBFileField : public TBlobField {
  DECLARE_CLASS(TBFileField, TBlobField)
public:
  explicit TBFileField(TComponent* owner);
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool value) { FAutoRefresh = value; }
  // Always ftBlob; setting keeps the field a file field.
  TFieldType BlobType() const { return ftBlob; }
  void SetBlobType(TFieldType value);
  void SetFieldType(TFieldType value) override;
  TOraFile* AsFile() const;
  std::string FileDir() const;
  std::string FileName() const;

protected:
  bool GetIsNull() const override;
  bool GetCanModify() const override { return false; }
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FAutoRefresh = true;
};

// The fields of time stamps, intervals and exact numbers share the way to
// their object and the text conversions: Null or the text as a variant, an
// empty text clearing the value.
class TOraValueField : public TField {
  DECLARE_CLASS(TOraValueField, TField)
public:
  explicit TOraValueField(TComponent* owner);
  void SetAsString(const std::string& value) override;
  void SetFieldType(TFieldType value) override;
  // The type kept in a form: a time stamp with time zone reads back as one.
  int StoredDataType() const { return static_cast<int>(DataType()); }
  void SetStoredDataType(int value) { SetDataType(static_cast<TFieldType>(value)); }

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(void*)); }
  bool GetIsNull() const override;
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;
  // The object of the current buffer; nullptr without one.
  TSharedObject* Object() const { return FieldValueObject(*this); }
  virtual bool ObjectIsNull(TSharedObject&) const { return true; }
  virtual std::string ObjectText(TSharedObject&) const { return {}; }
  virtual void ObjectSetText(TSharedObject&, const std::string&) {}
  // Stores the changed object back into the buffer (not null, changed).
  void Store(TSharedObject* object);
  // The object to change; raises when the record holds none.
  TSharedObject& WritableObject();
};

class TOraTimeStampField : public TOraValueField {
  DECLARE_CLASS(TOraTimeStampField, TOraValueField)
public:
  explicit TOraTimeStampField(TComponent* owner);
  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& value) { FFormat = value; }
  TOraTimeStamp* AsTimeStamp() const;
  void SetAsDateTime(TDateTime value) override;

protected:
  TDateTime GetAsDateTime() const override;
  bool ObjectIsNull(TSharedObject& object) const override;
  std::string ObjectText(TSharedObject& object) const override;
  void ObjectSetText(TSharedObject& object, const std::string& text) override;

private:
  std::string FFormat;
};

class TOraIntervalField : public TOraValueField {
  DECLARE_CLASS(TOraIntervalField, TOraValueField)
public:
  explicit TOraIntervalField(TComponent* owner);
  int LeadPrecision() const { return FLeadPrecision; }
  void SetLeadPrecision(int value) { FLeadPrecision = value; }
  int FracPrecision() const { return FFracPrecision; }
  void SetFracPrecision(int value) { FFracPrecision = value; }
  TOraInterval* AsInterval() const;

protected:
  bool ObjectIsNull(TSharedObject& object) const override;
  std::string ObjectText(TSharedObject& object) const override;
  void ObjectSetText(TSharedObject& object, const std::string& text) override;

private:
  int FLeadPrecision = 2;
  int FFracPrecision = 6;
};

class TOraNumberField : public TOraValueField {
  DECLARE_CLASS(TOraNumberField, TOraValueField)
public:
  explicit TOraNumberField(TComponent* owner);
  TOraNumber* AsNumber() const;
  bool IsValidChar(char32_t ch) const override;
  void SetAsInteger(int value) override;
  void SetAsFloat(double value) override;

protected:
  int GetDefaultWidth() const override { return 38; }
  int GetAsInteger() const override;
  double GetAsFloat() const override;
  void SetVarValue(const Variant& value) override;
  bool ObjectIsNull(TSharedObject& object) const override;
  std::string ObjectText(TSharedObject& object) const override;
  void ObjectSetText(TSharedObject& object, const std::string& text) override;
};

// Makes the field classes known to form streaming.
void RegisterOracleFieldClasses();

}  // namespace tarnel::oracle
