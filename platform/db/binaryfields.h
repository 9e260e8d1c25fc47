// Binary fields of a fixed or bounded number of bytes.
#pragma once

#include "platform/db/field.h"

// Bytes kept in the record. The value as a Variant is a byte array
// (bounds 0 .. n-1), as a string the raw bytes; the text shown is the
// class description ("(Bytes)").
class TBinaryField : public TField {
  DECLARE_CLASS(TBinaryField, TField)
public:
  explicit TBinaryField(TComponent* owner);

  void SetAsString(const std::string& value) override;

protected:
  void CheckTypeSize(int value) const override;
  // False for null.
  virtual bool GetBytes(std::string& bytes) const = 0;
  virtual void SetBytes(const std::string& bytes) = 0;
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;
};

// Exactly Size bytes; shorter values are padded with zeros. Native value:
// Size bytes.
class TBytesField : public TBinaryField {
  DECLARE_CLASS(TBytesField, TBinaryField)
public:
  explicit TBytesField(TComponent* owner);

protected:
  int GetDataSize() const override { return Size(); }
  bool GetBytes(std::string& bytes) const override;
  void SetBytes(const std::string& bytes) override;
};

// Up to Size bytes. Native value: a 16-bit length, then Size bytes.
class TVarBytesField : public TBinaryField {
  DECLARE_CLASS(TVarBytesField, TBinaryField)
public:
  explicit TVarBytesField(TComponent* owner);

protected:
  int GetDataSize() const override { return Size() + 2; }
  void CheckTypeSize(int value) const override;
  bool GetBytes(std::string& bytes) const override;
  void SetBytes(const std::string& bytes) override;
};

// Bytes decoded from a Variant: a byte array, or any array of integers 0 .. 255.
std::string VarToBytes(const Variant& value);
// A byte array with bounds 0 .. n-1.
Variant BytesToVar(const std::string& bytes);
