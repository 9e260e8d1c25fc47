// Numeric fields: integers of each width, floats, currency, BCD and FMTBCD
// numbers, and aggregate values. Display and edit formats are picture
// formats (FormatFloat); an empty format uses the general or, with
// Currency, the currency format of the format settings.
#pragma once

#include "platform/db/field.h"

class TNumericField : public TField {
  DECLARE_CLASS(TNumericField, TField)
public:
  explicit TNumericField(TComponent* owner);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& value);
  const std::string& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const std::string& value);

protected:
  // The display format for display text, else the edit format (the
  // display format when there is no edit format).
  const std::string& TextFormat(bool displayText) const;

private:
  std::string FDisplayFormat;
  std::string FEditFormat;
};

// What the integer and large-integer fields share: every accessor goes
// through the native value widened to 64 bits (GetValue) and every write
// through SetAsLargeInt, which checks the class's own range. TVariantInt is
// the integer type Value gives (int or long long); TypeName names the type
// in "does not fit" errors.
template <class TVariantInt>
class TWholeNumberField : public TNumericField {
public:
  explicit TWholeNumberField(TComponent* owner) : TNumericField(owner) {}

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override { SetAsLargeInt(value); }
  void SetAsFloat(double value) override;
  void SetAsCurrency(Currency value) override { SetAsFloat(value.ToDouble()); }

protected:
  // The native value widened to 64 bits; false for null.
  virtual bool GetValue(int64_t& value) const = 0;
  virtual const char* TypeName() const = 0;
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;
};

extern template class TWholeNumberField<int>;
extern template class TWholeNumberField<long long>;

// 32-bit integers (and the narrower kinds below). MinValue/MaxValue limit
// written values when either is not 0; writing outside them or the type's
// range raises EDatabaseError.
class TIntegerField : public TWholeNumberField<int> {
  DECLARE_CLASS(TIntegerField, TNumericField)
public:
  explicit TIntegerField(TComponent* owner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value) { FMinValue = value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value) { FMaxValue = value; }

  void SetAsLargeInt(int64_t value) override;

protected:
  int GetDataSize() const override { return 4; }
  bool GetValue(int64_t& value) const override;
  // The native value as it is: it always fits, so no widening and no
  // range check on the way (the common read of a scan).
  int GetAsInteger() const override;
  const char* TypeName() const override { return "Integer"; }
  // Stores a value already checked against the ranges.
  virtual void StoreValue(int64_t value);
  void CheckRange(int64_t value) const;

  int64_t FMinRange = INT32_MIN;
  int64_t FMaxRange = INT32_MAX;

private:
  int FMinValue = 0;
  int FMaxValue = 0;
};

// Native value: 16-bit signed.
class TSmallintField : public TIntegerField {
  DECLARE_CLASS(TSmallintField, TIntegerField)
public:
  explicit TSmallintField(TComponent* owner);

protected:
  int GetDataSize() const override { return 2; }
  bool GetValue(int64_t& value) const override;
  int GetAsInteger() const override;
  void StoreValue(int64_t value) override;
};

// Native value: 16-bit unsigned.
class TWordField : public TIntegerField {
  DECLARE_CLASS(TWordField, TIntegerField)
public:
  explicit TWordField(TComponent* owner);

protected:
  int GetDataSize() const override { return 2; }
  bool GetValue(int64_t& value) const override;
  int GetAsInteger() const override;
  void StoreValue(int64_t value) override;
};

// A 32-bit integer the server numbers.
class TAutoIncField : public TIntegerField {
  DECLARE_CLASS(TAutoIncField, TIntegerField)
public:
  explicit TAutoIncField(TComponent* owner);
};

// Native value: 64-bit signed. MinValue/MaxValue limit written values when
// either is not 0.
class TLargeintField : public TWholeNumberField<long long> {
  DECLARE_CLASS(TLargeintField, TNumericField)
public:
  explicit TLargeintField(TComponent* owner);
  int64_t MinValue() const { return FMinValue; }
  void SetMinValue(int64_t value) { FMinValue = value; }
  int64_t MaxValue() const { return FMaxValue; }
  void SetMaxValue(int64_t value) { FMaxValue = value; }

  void SetAsLargeInt(int64_t value) override;

protected:
  int GetDataSize() const override { return 8; }
  int GetDefaultWidth() const override { return 15; }
  bool GetValue(int64_t& value) const override;
  const char* TypeName() const override { return "LargeInt"; }

private:
  int64_t FMinValue = 0;
  int64_t FMaxValue = 0;
};

// Native value: a double. Precision (2 .. 15) is the number of significant
// digits of the default text.
class TFloatField : public TNumericField {
  DECLARE_CLASS(TFloatField, TNumericField)
public:
  explicit TFloatField(TComponent* owner);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value) { FMinValue = value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value) { FMaxValue = value; }
  bool IsValidChar(char32_t ch) const override;

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(::Currency value) override;

protected:
  int GetDataSize() const override { return 8; }
  bool GetValue(double& value) const;
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  ::Currency GetAsCurrency() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FCurrency = false;
  int FPrecision = 15;
  double FMinValue = 0;
  double FMaxValue = 0;
};

// A float shown as money.
class TCurrencyField : public TFloatField {
  DECLARE_CLASS(TCurrencyField, TFloatField)
public:
  explicit TCurrencyField(TComponent* owner);
};

// A fixed-point number of up to four decimals (Size). Native value: TBcd;
// the non-native value is a Currency.
class TBCDField : public TNumericField {
  DECLARE_CLASS(TBCDField, TNumericField)
public:
  explicit TBCDField(TComponent* owner);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool value);
  // Total digits; 0 means as many as fit.
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  ::Currency MinValue() const { return FMinValue; }
  void SetMinValue(::Currency value) { FMinValue = value; }
  ::Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(::Currency value) { FMaxValue = value; }
  bool IsValidChar(char32_t ch) const override;

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(::Currency value) override;
  void SetAsBCD(const TBcd& value) override;

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(TBcd)); }
  void CheckTypeSize(int value) const override;
  bool GetValue(::Currency& value) const;
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  ::Currency GetAsCurrency() const override;
  TBcd GetAsBCD() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FCurrency = false;
  int FPrecision = 0;
  ::Currency FMinValue;
  ::Currency FMaxValue;
};

// A decimal number of Precision digits with Size decimals. Native value:
// TBcd. MinValue/MaxValue are texts with "." as the separator.
class TFMTBCDField : public TNumericField {
  DECLARE_CLASS(TFMTBCDField, TNumericField)
public:
  explicit TFMTBCDField(TComponent* owner);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  const std::string& MinValue() const { return FMinValue; }
  void SetMinValue(const std::string& value);
  const std::string& MaxValue() const { return FMaxValue; }
  void SetMaxValue(const std::string& value);
  bool IsValidChar(char32_t ch) const override;

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(::Currency value) override;
  void SetAsBCD(const TBcd& value) override;

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(TBcd)); }
  void CheckTypeSize(int value) const override;
  bool GetValue(TBcd& value) const;
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  ::Currency GetAsCurrency() const override;
  TBcd GetAsBCD() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FCurrency = false;
  int FPrecision = 15;
  std::string FMinValue;
  std::string FMaxValue;
};

// A summary value kept in the field itself (not in record buffers); the
// dataset that computes aggregates stores it with SetAggregateValue.
class TAggregateField : public TField {
  DECLARE_CLASS(TAggregateField, TField)
public:
  explicit TAggregateField(TComponent* owner);
  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool value) { FCurrency = value; }
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& value) { FDisplayFormat = value; }
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& value) { FExpression = value; }
  int GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(int value) { FGroupingLevel = value; }
  const std::string& IndexName() const { return FIndexName; }
  void SetIndexName(const std::string& value) { FIndexName = value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int value) { FPrecision = value; }
  void SetAggregateValue(const Variant& value) { FValue = value; }

protected:
  bool GetIsNull() const override { return VarIsNull(FValue) || VarIsEmpty(FValue); }
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FActive = false;
  bool FCurrency = false;
  std::string FDisplayFormat;
  std::string FExpression;
  int FGroupingLevel = 0;
  std::string FIndexName;
  int FPrecision = 15;
  Variant FValue = Null();
};
