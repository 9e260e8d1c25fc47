// Fields holding any Variant value.
#pragma once

#include "platform/db/field.h"

// Native value: a Variant object. GetData and SetData take a pointer to a
// constructed Variant, and the dataset copies by assignment.
class TVariantField : public TField {
  DECLARE_CLASS(TVariantField, TField)
public:
  explicit TVariantField(TComponent* owner);

  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(Currency value) override;
  void SetAsBoolean(bool value) override;
  void SetAsDateTime(TDateTime value) override;

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(Variant)); }
  std::string GetAsString() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
};
