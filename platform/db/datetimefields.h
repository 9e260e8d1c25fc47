// Date and time fields: TDateTime values (date-time, date, time) and SQL
// time stamps.
#pragma once

#include "platform/db/field.h"

// Native value (see TDataSet::DataConvert): 64-bit float milliseconds for
// date-times, 32-bit days for dates, 32-bit milliseconds for times; the
// non-native value is a TDateTime. Texts use DisplayFormat, else the short
// date and long time formats of the format settings.
class TDateTimeField : public TField {
  DECLARE_CLASS(TDateTimeField, TField)
public:
  explicit TDateTimeField(TComponent* owner);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& value);

  void SetAsString(const std::string& value) override;
  void SetAsFloat(double value) override;
  void SetAsDateTime(TDateTime value) override;

protected:
  int GetDataSize() const override { return 8; }
  int GetDefaultWidth() const override { return 18; }
  bool GetValue(TDateTime& value) const;
  std::string GetAsString() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  TSQLTimeStamp GetAsSQLTimeStamp() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  std::string FDisplayFormat;
};

class TDateField : public TDateTimeField {
  DECLARE_CLASS(TDateField, TDateTimeField)
public:
  explicit TDateField(TComponent* owner);

protected:
  int GetDataSize() const override { return 4; }
  int GetDefaultWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
  DECLARE_CLASS(TTimeField, TDateTimeField)
public:
  explicit TTimeField(TComponent* owner);

protected:
  int GetDataSize() const override { return 4; }
  int GetDefaultWidth() const override { return 10; }
};

// Native value: TSQLTimeStamp.
class TSQLTimeStampField : public TField {
  DECLARE_CLASS(TSQLTimeStampField, TField)
public:
  explicit TSQLTimeStampField(TComponent* owner);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& value);

  void SetAsString(const std::string& value) override;
  void SetAsFloat(double value) override;
  void SetAsDateTime(TDateTime value) override;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& value) override;

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(TSQLTimeStamp)); }
  int GetDefaultWidth() const override { return 24; }
  bool GetValue(TSQLTimeStamp& value) const;
  std::string GetAsString() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  TSQLTimeStamp GetAsSQLTimeStamp() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  std::string FDisplayFormat;
};
