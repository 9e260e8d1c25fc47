// Date and time fields.
#include "platform/db/datetimefields.h"

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/field_internal.h"
#include "platform/rtl/strings.h"

// --- TDateTimeField -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TDateTimeField) {
  p.Property("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
}

// The subclass constructors run after this one and replace ftDateTime with ftDate or ftTime.
// SetAsString and GetText choose their parser and format from that type, so the subclasses need no
// overrides for either.
TDateTimeField::TDateTimeField(TComponent* owner) : TField(owner) { SetDataType(ftDateTime); }

void TDateTimeField::SetDisplayFormat(const std::string& value) {
  if (value == FDisplayFormat) return;
  FDisplayFormat = value;
  // Setting the same format again has already returned, so the layout event goes out for real
  // changes only, and only while a dataset is attached and active.
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

// Passing false asks for the non-native form, a TDateTime. The getters treat a false result as
// null and then ignore the value.
bool TDateTimeField::GetValue(TDateTime& value) const { return ReadData(&value, false); }

std::string TDateTimeField::GetAsString() const {
  std::string text;
  // With displayText false, DisplayFormat is ignored, so a purely visual format such as "mmm yy"
  // does not drop the day from the string value.
  GetText(text, false);
  return text;
}

double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }

TDateTime TDateTimeField::GetAsDateTime() const {
  TDateTime v;
  // Null reads as 0.0 here, the same as a stored zero; GetAsVariant keeps the two apart by
  // returning Null().
  return GetValue(v) ? v : 0.0;
}

TSQLTimeStamp TDateTimeField::GetAsSQLTimeStamp() const {
  TDateTime v;
  return GetValue(v) ? DateTimeToSQLTimeStamp(v) : TSQLTimeStamp();
}

Variant TDateTimeField::GetAsVariant() const {
  TDateTime v;
  return GetValue(v) ? VarFromDateTime(v) : Null();
}

void TDateTimeField::SetAsString(const std::string& value) {
  // Blank text, including text of spaces only, makes the field null and never reaches the parsers
  // below.
  if (Trim(value).empty()) {
    Clear();
    return;
  }
  switch (DataType()) {
    case ftDate: SetAsDateTime(StrToDate(value)); break;
    case ftTime: SetAsDateTime(StrToTime(value)); break;
    default: SetAsDateTime(StrToDateTime(value)); break;
  }
}

void TDateTimeField::SetAsFloat(double value) { SetAsDateTime(value); }

void TDateTimeField::SetAsDateTime(TDateTime value) { SetData(&value, false); }

void TDateTimeField::SetVarValue(const Variant& value) {
  // Strings take the SetAsString path so that blank text clears the field and the parser matches
  // the data type.
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsDateTime(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToDateTime(v); }));
}

void TDateTimeField::GetText(std::string& text, bool displayText) const {
  TDateTime v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  std::string fmt;
  if (displayText && !FDisplayFormat.empty())
    fmt = FDisplayFormat;
  else if (DataType() == ftDate)
    fmt = FormatSettings().ShortDateFormat;
  else if (DataType() == ftTime)
    fmt = FormatSettings().LongTimeFormat;
  // A plain ftDateTime field matches neither type branch above, so without a display format it
  // arrives here with an empty fmt and uses "c", the general date and time format.
  text = FormatDateTime(fmt.empty() ? "c" : fmt, v);
}

IMPLEMENT_CLASS(TDateField)

TDateField::TDateField(TComponent* owner) : TDateTimeField(owner) { SetDataType(ftDate); }

IMPLEMENT_CLASS(TTimeField)

TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner) { SetDataType(ftTime); }

// --- TSQLTimeStampField ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TSQLTimeStampField) {
  p.Property("DisplayFormat", &TSQLTimeStampField::DisplayFormat, &TSQLTimeStampField::SetDisplayFormat);
}

TSQLTimeStampField::TSQLTimeStampField(TComponent* owner) : TField(owner) { SetDataType(ftTimeStamp); }

void TSQLTimeStampField::SetDisplayFormat(const std::string& value) {
  if (value == FDisplayFormat) return;
  FDisplayFormat = value;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

// Reads the native form, which is already a TSQLTimeStamp, so no TDateTime conversion is involved.
bool TSQLTimeStampField::GetValue(TSQLTimeStamp& value) const { return ReadData(&value); }

std::string TSQLTimeStampField::GetAsString() const {
  std::string text;
  GetText(text, false);
  return text;
}

double TSQLTimeStampField::GetAsFloat() const { return GetAsDateTime(); }

TDateTime TSQLTimeStampField::GetAsDateTime() const {
  TSQLTimeStamp v;
  return GetValue(v) ? SQLTimeStampToDateTime(v) : 0.0;
}

TSQLTimeStamp TSQLTimeStampField::GetAsSQLTimeStamp() const {
  TSQLTimeStamp v;
  return GetValue(v) ? v : TSQLTimeStamp();
}

Variant TSQLTimeStampField::GetAsVariant() const {
  TSQLTimeStamp v;
  return GetValue(v) ? VarSQLTimeStampCreate(v) : Null();
}

void TSQLTimeStampField::SetAsString(const std::string& value) {
  if (Trim(value).empty())
    Clear();
  else
    SetAsSQLTimeStamp(StrToSQLTimeStamp(value));
}

void TSQLTimeStampField::SetAsFloat(double value) { SetAsDateTime(value); }

// Floats arrive here too, and this passes them on to SetAsSQLTimeStamp, so the check there covers
// numbers as well as parsed text.
void TSQLTimeStampField::SetAsDateTime(TDateTime value) { SetAsSQLTimeStamp(DateTimeToSQLTimeStamp(value)); }

void TSQLTimeStampField::SetAsSQLTimeStamp(const TSQLTimeStamp& value) {
  // The result is discarded. The call must stay ahead of SetData, so that an exception leaves the
  // stored value untouched.
  SQLTimeStampToDateTime(value);  // raises EConvertError for an impossible date or time
  SetData(&value);
}

void TSQLTimeStampField::SetVarValue(const Variant& value) {
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsSQLTimeStamp(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToSQLTimeStamp(v); }));
}

void TSQLTimeStampField::GetText(std::string& text, bool displayText) const {
  TSQLTimeStamp v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  // The conditional covers the whole && test: DisplayFormat applies only if display text is wanted
  // and the format is not empty. Otherwise the date and time formats are joined with a space.
  std::string fmt = displayText && !FDisplayFormat.empty()
                        ? FDisplayFormat
                        : FormatSettings().ShortDateFormat + " " + FormatSettings().LongTimeFormat;
  text = SQLTimeStampToStr(fmt, v);
}
