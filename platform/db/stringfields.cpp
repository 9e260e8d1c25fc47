// Text fields.
#include "platform/db/stringfields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

// --- TStringField -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TStringField) {
  // These defaults match the state of a new field: 20 from the constructor, false and true from
  // the member initialisers. Change both places together.
  p.Redeclare("Size").Default(20);
  p.Property("FixedChar", &TStringField::FixedChar, &TStringField::SetFixedChar).Default(false);
  p.Property("Transliterate", &TStringField::Transliterate, &TStringField::SetTransliterate).Default(true);
}

TStringField::TStringField(TComponent* owner) : TField(owner) {
  SetDataType(ftString);
  // While this constructor runs, virtual calls from SetSize reach TStringField's overrides and not
  // those of a derived class, so the 20 is not measured against TGuidField's rule of 38.
  TField::SetSize(20);
}

// Types other than the two text types are ignored without an error. ftFixedChar also turns
// FFixedChar on; going back to ftString leaves that flag as it is.
void TStringField::SetFieldType(TFieldType value) {
  if (value == ftString || value == ftFixedChar) {
    SetDataType(value);
    if (value == ftFixedChar) FFixedChar = true;
  }
}

// Zero is accepted: the native value is then one byte, the terminator alone.
void TStringField::CheckTypeSize(int value) const {
  if (value < 0) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

// Returns false for null and then may leave the argument untouched, so callers test the result
// before they use the text. The conversions below read through this virtual method, which lets
// TWideStringField reuse them by overriding it.
bool TStringField::GetValue(std::string& value) const {
  // Where the dataset keeps the text as it would be read out, the string
  // is made straight from it: one allocation of the exact size, no copy on
  // the way. A text that the field's size would cut takes the long way.
  std::string_view text;
  switch (GetTextInPlace(text)) {
    case TTextInPlace::Null: return false;
    case TTextInPlace::Text:
      // The native value includes the terminator, so the text must be shorter than it. With Size
      // 20 DataSize() is 81: 80 bytes are taken in place, 81 go the long way.
      if (text.size() < static_cast<size_t>(DataSize())) {
        value.assign(text.data(), text.size());
        return true;
      }
      break;
    case TTextInPlace::None: break;
  }
  // Read through a stack buffer when the value fits one, so that a read
  // allocates only the string it returns.
  char small[512];
  std::vector<char> large;
  // One byte more than the native value, kept for a terminator. Size 127 needs 510 bytes and stays
  // on the stack; Size 128 needs 514 and goes to the heap.
  const size_t room = static_cast<size_t>(DataSize()) + 1;
  char* buffer = small;
  if (room > sizeof small) {
    large.assign(room, '\0');
    buffer = large.data();
  }
  buffer[0] = 0;
  // Both zeros are set before the read: the first makes an unwritten buffer read as empty text,
  // the last ends a text that fills its DataSize() bytes without a terminator.
  buffer[room - 1] = 0;
  if (!GetData(buffer)) return false;
  // Translate measures the text as it goes; without it, strnlen does.
  size_t length;
  // Translates in place, with false for the reading direction. The result is clamped before use,
  // since a negative length cast to size_t would become huge: -1 gives 0, and a length above room
  // - 1 is cut to it.
  if (FTransliterate && DataSet())
    length = std::min(room - 1, static_cast<size_t>(std::max(DataSet()->Translate(buffer, buffer, false), 0)));
  else
    length = strnlen(buffer, room - 1);
  value.assign(buffer, length);
  return true;
}

std::string TStringField::GetAsString() const {
  // Returned by name: a conditional expression would copy the text again.
  std::string value;
  // Null reads as empty text here, the same as a stored empty string; GetAsVariant keeps the two
  // apart.
  if (!GetValue(value)) value.clear();
  return value;
}

int TStringField::GetAsInteger() const {
  std::string value;
  // Null alone becomes 0 here. A stored empty text still goes to StrToInt, and the other numeric
  // and date getters follow the same pattern.
  return GetValue(value) ? StrToInt(value) : 0;
}

int64_t TStringField::GetAsLargeInt() const {
  std::string value;
  return GetValue(value) ? StrToInt64(value) : 0;
}

double TStringField::GetAsFloat() const {
  std::string value;
  return GetValue(value) ? static_cast<double>(StrToFloat(value)) : 0.0;
}

Currency TStringField::GetAsCurrency() const {
  std::string value;
  return GetValue(value) ? StrToCurr(value) : Currency();
}

bool TStringField::GetAsBoolean() const {
  std::string value;
  if (!GetValue(value)) return false;
  std::string t = Trim(value);
  // A blank text counts as false and raises nothing, so "   " reads like null. Other text has to
  // match a whole word from the two lists, or the error below quotes it trimmed.
  if (t.empty()) return false;
  for (const char* yes : {"True", "T", "Yes", "Y", "1"})
    if (SameText(t, yes)) return true;
  for (const char* no : {"False", "F", "No", "N", "0"})
    if (SameText(t, no)) return false;
  throw EConvertError(Format(LoadResString(dbmsg::SInvalidBoolValue), {t, DisplayName()}));
}

TDateTime TStringField::GetAsDateTime() const {
  std::string value;
  return GetValue(value) ? StrToDateTime(value) : 0.0;
}

Variant TStringField::GetAsVariant() const {
  std::string value;
  return GetValue(value) ? Variant(value) : Null();
}

void TStringField::SetAsString(const std::string& value) {
  // Sizes count characters; a text of no more bytes than that needs no
  // counting.
  if (static_cast<int>(value.size()) > Size()) {
    const size_t chars = Utf8Length(value);
    if (chars > static_cast<size_t>(Size()))
      DatabaseErrorFmt(dbmsg::SFieldValueTooLong, {static_cast<int>(chars), DisplayName(), Size()}, DataSet());
  }
  // Zero-filled and at least DataSize() long, so a full native value can be read from it and the
  // text is terminated however short it is.
  std::vector<char> buffer(std::max(static_cast<size_t>(DataSize()), value.size() + 1), '\0');
  std::memcpy(buffer.data(), value.data(), value.size());
  // Works on the copy, with true for the writing direction, so the caller's string stays as it
  // was. The length check above has measured the text before translation.
  if (FTransliterate && DataSet()) DataSet()->Translate(buffer.data(), buffer.data(), true);
  SetData(buffer.data());
}

// These setters go through the virtual SetAsString, so the length rule holds for them too: 1234
// does not fit a field of Size 3. In a TWideStringField they end in SetAsWideString.
void TStringField::SetAsInteger(int value) { SetAsString(IntToStr(value)); }
void TStringField::SetAsLargeInt(int64_t value) { SetAsString(IntToStr(value)); }
void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
void TStringField::SetAsCurrency(Currency value) { SetAsString(CurrToStr(value)); }
// A stored boolean reads back through GetAsBoolean as long as these two resource texts are among
// the words it accepts.
void TStringField::SetAsBoolean(bool value) { SetAsString(value ? LoadResString(dbmsg::STextTrue) : LoadResString(dbmsg::STextFalse)); }
void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToStr(value)); }

void TStringField::SetVarValue(const Variant& value) {
  SetAsString(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToStr(v); }));
}

// --- TWideStringField ---------------------------------------------------------------------

IMPLEMENT_CLASS(TWideStringField)

TWideStringField::TWideStringField(TComponent* owner) : TStringField(owner) {
  SetDataType(ftWideString);
}

void TWideStringField::SetFieldType(TFieldType value) {
  if (value == ftWideString) SetDataType(value);
}

// The false asks for the non-native form, in which the buffer is a std::wstring object. The
// pointer must not be passed with the native form, which writes raw UTF-16 bytes.
bool TWideStringField::GetWideValue(std::wstring& value) const { return GetData(&value, false); }

// Replaces the 8-bit read, so the inherited number, date and boolean getters work on the wide text
// converted to UTF-8, without Translate.
bool TWideStringField::GetValue(std::string& value) const {
  std::wstring wide;
  if (!GetWideValue(wide)) return false;
  value = WideToUtf8(wide);
  return true;
}

std::wstring TWideStringField::GetAsWideString() const {
  std::wstring value;
  if (!GetWideValue(value)) value.clear();
  return value;
}

Variant TWideStringField::GetAsVariant() const {
  std::wstring value;
  return GetWideValue(value) ? Variant(value) : Null();
}

void TWideStringField::SetAsString(const std::string& value) { SetAsWideString(Utf8ToWide(value)); }

void TWideStringField::SetAsWideString(const std::wstring& value) {
  // A character beyond the basic plane takes two UTF-16 units and counts once.
  int chars = 0;
  // Skips the second unit of a surrogate pair. The units 0061 D83D DE00 count as two characters:
  // the letter, and the pair counted at D83D.
  for (wchar_t unit : value)
    if (unit < 0xDC00 || unit > 0xDFFF) ++chars;
  if (chars > Size()) DatabaseErrorFmt(dbmsg::SFieldValueTooLong, {chars, DisplayName(), Size()}, DataSet());
  SetData(&value, false);
}

void TWideStringField::SetVarValue(const Variant& value) {
  SetAsWideString(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToWideStr(v); }));
}

// --- TGuidField ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TGuidField) { p.Redeclare("Size").Default(38); }

TGuidField::TGuidField(TComponent* owner) : TStringField(owner) {
  SetDataType(ftGuid);
  // Replaces the 20 set by the base constructor. 38 is 32 hexadecimal digits, 4 hyphens and 2
  // braces, the one size CheckTypeSize accepts.
  TField::SetSize(38);
}

void TGuidField::CheckTypeSize(int value) const {
  if (value != 38) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}
