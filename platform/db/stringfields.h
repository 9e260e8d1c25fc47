// Text fields: 8-bit (UTF-8) strings, wide (UTF-16) strings and GUIDs.
#pragma once

#include "platform/db/field.h"

// Text of at most Size characters, whatever their UTF-8 length. Native
// value: 4 * Size + 1 bytes (the UTF-8 maximum) holding the zero-terminated
// UTF-8 text. A value of more than Size characters raises EDatabaseError
// (nothing is cut).
class TStringField : public TField {
  DECLARE_CLASS(TStringField, TField)
public:
  explicit TStringField(TComponent* owner);

  // Blank-padded values of fixed length (faFixed in the field definition).
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool value) { FFixedChar = value; }
  // Values pass through the dataset's Translate.
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool value) { FTransliterate = value; }
  void SetFieldType(TFieldType value) override;

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(Currency value) override;
  void SetAsBoolean(bool value) override;
  void SetAsDateTime(TDateTime value) override;

protected:
  int GetDataSize() const override { return 4 * Size() + 1; }
  int GetDefaultWidth() const override { return Size(); }
  void CheckTypeSize(int value) const override;
  // False for null.
  virtual bool GetValue(std::string& value) const;
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;

private:
  bool FFixedChar = false;
  bool FTransliterate = true;
};

// Text of at most Size characters. Native value: (2 * Size + 1) * 2 bytes
// of zero-terminated UTF-16 (a character may take two units); the
// non-native value is a std::wstring object.
class TWideStringField : public TStringField {
  DECLARE_CLASS(TWideStringField, TStringField)
public:
  explicit TWideStringField(TComponent* owner);
  void SetFieldType(TFieldType value) override;
  void SetAsString(const std::string& value) override;
  void SetAsWideString(const std::wstring& value) override;

protected:
  int GetDataSize() const override { return (2 * Size() + 1) * 2; }
  bool GetValue(std::string& value) const override;
  virtual bool GetWideValue(std::wstring& value) const;
  std::wstring GetAsWideString() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
};

// A GUID as text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (Size 38).
class TGuidField : public TStringField {
  DECLARE_CLASS(TGuidField, TStringField)
public:
  explicit TGuidField(TComponent* owner);

protected:
  void CheckTypeSize(int value) const override;
};
