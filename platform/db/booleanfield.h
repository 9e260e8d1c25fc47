// Boolean fields with their display texts.
#pragma once

#include "platform/db/field.h"

// Native value: 16 bits, 0 for false and -1 for true (any non-zero reads
// as true). DisplayValues "Yes;No" gives the texts for true and false
// (empty: "True;False"); a text is accepted when it equals the start of
// one of them, case-insensitively, else EConvertError.
class TBooleanField : public TField {
  DECLARE_CLASS(TBooleanField, TField)
public:
  explicit TBooleanField(TComponent* owner);
  const std::string& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const std::string& value);

  void SetAsBoolean(bool value) override;
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int value) override;

protected:
  int GetDataSize() const override { return 2; }
  int GetDefaultWidth() const override;
  bool GetValue(bool& value) const;
  bool GetAsBoolean() const override;
  int GetAsInteger() const override;
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;

private:
  std::string FDisplayValues;
  std::string FTrueText = "True";
  std::string FFalseText = "False";
};
