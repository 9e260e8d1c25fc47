// Boolean fields.
#include "platform/db/booleanfield.h"

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/field_internal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

// Stores a boolean as a 16-bit number in the record and shows it as one of two texts. The getters
// go through GetValue, which tells null apart from false; the setters end in SetAsBoolean, or in
// Clear for an empty text that stands for neither value. Parsing depends on the texts set by
// SetDisplayValues.
IMPLEMENT_PUBLISHED_CLASS(TBooleanField) {
  p.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

TBooleanField::TBooleanField(TComponent* owner) : TField(owner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const std::string& value) {
  std::string trueText = LoadResString(dbmsg::STextTrue), falseText = LoadResString(dbmsg::STextFalse);
  if (!value.empty()) {
    size_t p = value.find(';');
    // Exactly one separator is allowed: "Yes;No" splits at 3 into "Yes" and "No", while "Yes" or
    // "a;b;c" raises before any member has changed.
    if (p == std::string::npos || value.find(';', p + 1) != std::string::npos)
      throw EConvertError(Format(LoadResString(dbmsg::SInvalidDisplayValues), {value}));
    trueText = value.substr(0, p);
    falseText = value.substr(p + 1);
  }
  FDisplayValues = value;
  FTrueText = trueText;
  FFalseText = falseText;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deDataSetChange, 0);
}

int TBooleanField::GetDefaultWidth() const {
  return static_cast<int>(std::max(Utf8Length(FTrueText), Utf8Length(FFalseText)));
}

bool TBooleanField::GetValue(bool& value) const {
  int16_t v = 0;
  if (!GetData(&v)) return false;
  value = v != 0;
  return true;
}

bool TBooleanField::GetAsBoolean() const {
  bool v;
  // For null v is left unset, so the result of GetValue has to be tested first; null reads as
  // false.
  return GetValue(v) && v;
}

int TBooleanField::GetAsInteger() const {
  bool v;
  return GetValue(v) && v ? 1 : 0;
}

std::string TBooleanField::GetAsString() const {
  bool v;
  if (!GetValue(v)) return {};
  return v ? FTrueText : FFalseText;
}

Variant TBooleanField::GetAsVariant() const {
  bool v;
  return GetValue(v) ? Variant(v) : Null();
}

void TBooleanField::SetAsBoolean(bool value) {
  int16_t v = value ? -1 : 0;
  SetData(&v);
}

void TBooleanField::SetAsInteger(int value) { SetAsBoolean(value != 0); }

namespace {
// `text` equals the first characters of `full`, ignoring case.
bool IsPrefixOf(const std::string& text, const std::string& full) {
  // The cut is counted in characters, so a multi-byte letter is not split: "ye" is compared with
  // the "Ye" of "Yes".
  size_t bytes = Utf8ByteIndex(full, Utf8Length(text));
  return AnsiSameText(text, full.substr(0, bytes));
}
} // namespace

void TBooleanField::SetAsString(const std::string& value) {
  // An empty text would match the start of both texts, so it is settled first: it selects the
  // value whose own text is empty, or null if neither is.
  if (value.empty()) {
    if (FFalseText.empty())
      SetAsBoolean(false);
    else if (FTrueText.empty())
      SetAsBoolean(true);
    else
      Clear();
    return;
  }
  // False is tried first and wins a tie: with "On;Off", the text "O" sets false.
  if (IsPrefixOf(value, FFalseText))
    SetAsBoolean(false);
  else if (IsPrefixOf(value, FTrueText))
    SetAsBoolean(true);
  else
    throw EConvertError(Format(LoadResString(dbmsg::SInvalidBoolValue), {value, DisplayName()}));
}

void TBooleanField::SetVarValue(const Variant& value) {
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsBoolean(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return v.AsBoolean(); }));
}
