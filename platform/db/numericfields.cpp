// Numeric fields.
#include "platform/db/numericfields.h"

#include <cmath>
#include <cstring>

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"

namespace {

// Whole numbers from a double: out of the 64-bit range is an error.
int64_t RoundChecked(const TField* field, double value, const char* typeName) {
  // The upper bound is exclusive because 2^63 is one more than the largest int64_t, and that
  // largest value has no exact double. The lower bound, -2^63, is exact and allowed. NaN and
  // infinities are caught first, since a comparison with NaN is false and would let it through.
  if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
    fieldimpl::RaiseDoesNotFit(field, FloatToStr(value), typeName);
  return Round(value);
}

int ToInt32(const TField* field, int64_t value) {
  // The second stage of narrowing: 3000000000 passes the 64-bit check but is above 2147483647, so
  // it raises here instead of wrapping to a negative number.
  if (value < INT32_MIN || value > INT32_MAX) fieldimpl::RaiseDoesNotFit(field, IntToStr(value), "Integer");
  return static_cast<int>(value);
}

// Judges single characters, not their position: "1-2" passes here, and only the conversion on
// assignment looks at the whole text.
bool IsNumberChar(char32_t ch) {
  return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-';
}

bool IsFloatChar(char32_t ch) {
  // The separator is read from the settings on each call, so a changed setting takes effect at
  // once. The cast keeps a char above 127 from becoming a huge char32_t through sign extension.
  return IsNumberChar(ch) || ch == 'E' || ch == 'e' ||
         ch == static_cast<unsigned char>(FormatSettings().DecimalSeparator);
}

std::string ToText(double value) { return FloatToStr(value); }

} // namespace

// --- TNumericField --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TNumericField) {
  // Must agree with the alignment the constructor sets.
  p.Redeclare("Alignment").Default(taRightJustify);
  p.Property("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
  p.Property("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}

TNumericField::TNumericField(TComponent* owner) : TField(owner) {
  SetAlignment(taRightJustify);
  // Enough for whole numbers. The float and BCD fields override IsValidChar, because they also
  // need an exponent and the decimal separator.
  FValidChars = TFieldChars::Of("+-0123456789");
}

void TNumericField::SetDisplayFormat(const std::string& value) {
  if (value == FDisplayFormat) return;
  FDisplayFormat = value;
  // Only an active dataset is told to lay out again; the field's value is not touched.
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TNumericField::SetEditFormat(const std::string& value) {
  if (value == FEditFormat) return;
  FEditFormat = value;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

const std::string& TNumericField::TextFormat(bool displayText) const {
  // Edit text falls back to the display format when no edit format is set, but display text never
  // uses the edit format. An empty result tells GetText to use the type's own default formatting.
  return displayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

// --- TWholeNumberField ---------------------------------------------------------------------

template <class TVariantInt>
std::string TWholeNumberField<TVariantInt>::GetAsString() const {
  // GetValue returns false for a null field and may leave v unset, so v is read only after true.
  // The getters below follow the same pattern, and each chooses its own result for null.
  int64_t v;
  return GetValue(v) ? IntToStr(v) : std::string();
}

template <class TVariantInt>
int TWholeNumberField<TVariantInt>::GetAsInteger() const {
  int64_t v;
  // A 64-bit value outside the int range raises instead of being cut. TIntegerField and its
  // descendants override this, since their values fit anyway.
  return GetValue(v) ? ToInt32(this, v) : 0;
}

template <class TVariantInt>
int64_t TWholeNumberField<TVariantInt>::GetAsLargeInt() const {
  int64_t v;
  return GetValue(v) ? v : 0;
}

template <class TVariantInt>
double TWholeNumberField<TVariantInt>::GetAsFloat() const {
  int64_t v;
  // A double holds whole numbers exactly up to 2^53; larger ones are rounded to the nearest
  // double.
  return GetValue(v) ? static_cast<double>(v) : 0.0;
}

template <class TVariantInt>
Currency TWholeNumberField<TVariantInt>::GetAsCurrency() const {
  int64_t v;
  return GetValue(v) ? Currency::FromInt(v) : Currency();
}

template <class TVariantInt>
Variant TWholeNumberField<TVariantInt>::GetAsVariant() const {
  int64_t v;
  // The template argument decides the integer type the Variant carries. Null becomes a Null
  // variant, which keeps it distinct from a stored 0, unlike in the numeric getters.
  return GetValue(v) ? Variant(static_cast<TVariantInt>(v)) : Null();
}

template <class TVariantInt>
void TWholeNumberField<TVariantInt>::SetAsString(const std::string& value) {
  // Blank text makes the field null, not 0. Other text goes through SetAsLargeInt, so the range
  // checks of the concrete class apply.
  if (Trim(value).empty())
    Clear();
  else
    SetAsLargeInt(StrToInt64(value));
}

template <class TVariantInt>
void TWholeNumberField<TVariantInt>::SetAsFloat(double value) {
  // Fractions are rounded, and the result still has to pass the range check of the concrete class.
  SetAsLargeInt(RoundChecked(this, value, TypeName()));
}

template <class TVariantInt>
void TWholeNumberField<TVariantInt>::SetVarValue(const Variant& value) {
  // Ordinals take the 64-bit route because a double would alter large ones: 9007199254740993 would
  // come back as 9007199254740992. Other types are converted to double and rounded. A failed
  // conversion raises EConvertError naming the field.
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else if (VarIsOrdinal(value))
    SetAsLargeInt(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return v.AsInt64(); }));
  else
    SetAsFloat(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return v.AsDouble(); }));
}

template <class TVariantInt>
void TWholeNumberField<TVariantInt>::GetText(std::string& text, bool displayText) const {
  int64_t v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  const std::string& fmt = TextFormat(displayText);
  // Without a format the plain digits are used, so the full 64-bit value is shown without passing
  // through floating point.
  text = fmt.empty() ? IntToStr(v) : FormatFloat(fmt, static_cast<long double>(v));
}

// The member bodies are in this source file, so other units can link only to the instantiations
// listed here. A field class with another variant type needs a line of its own.
template class TWholeNumberField<int>;
template class TWholeNumberField<long long>;

// --- TIntegerField --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TIntegerField) {
  p.Property("MaxValue", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue).Default(0);
  p.Property("MinValue", &TIntegerField::MinValue, &TIntegerField::SetMinValue).Default(0);
}

TIntegerField::TIntegerField(TComponent* owner) : TWholeNumberField<int>(owner) { SetDataType(ftInteger); }

// ReadData fills the buffer in the width of the field's data type, so the local variable must have
// exactly that width. This is why the 16-bit classes override GetValue, GetAsInteger and
// StoreValue together.
bool TIntegerField::GetValue(int64_t& value) const {
  int32_t v = 0;
  if (!ReadData(&v)) return false;
  value = v;
  return true;
}

int TIntegerField::GetAsInteger() const {
  int32_t v = 0;
  return ReadData(&v) ? v : 0;
}

void TIntegerField::StoreValue(int64_t value) {
  // The cast loses nothing as long as CheckRange has run first, which SetAsLargeInt ensures.
  auto v = static_cast<int32_t>(value);
  SetData(&v);
}

void TIntegerField::CheckRange(int64_t value) const {
  // Both limits at 0 mean that no user range is set. Once either is nonzero both count, so -10 and
  // 0 allow -10 to 0.
  bool userRange = FMinValue != 0 || FMaxValue != 0;
  // A user limit can narrow the range of the type but not widen it: a smallint field with MaxValue
  // 100000 still stops at 32767.
  int64_t min = userRange ? std::max<int64_t>(FMinValue, FMinRange) : FMinRange;
  int64_t max = userRange ? std::min<int64_t>(FMaxValue, FMaxRange) : FMaxRange;
  if (value < min || value > max) RangeError(IntToStr(value), IntToStr(min), IntToStr(max));
}

void TIntegerField::SetAsLargeInt(int64_t value) {
  // The check comes before the store, so a rejected value leaves the record unchanged. StoreValue
  // is overridden by the 16-bit classes, which share this method and differ only in their range
  // and width.
  CheckRange(value);
  StoreValue(value);
}

// --- TSmallintField, TWordField, TAutoIncField ----------------------------------------------

IMPLEMENT_CLASS(TSmallintField)

TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner) {
  // Replaces the ftInteger set by the base constructor, which has already run. The type and the
  // range below must match the 16-bit buffer used in the overrides.
  SetDataType(ftSmallint);
  FMinRange = INT16_MIN;
  FMaxRange = INT16_MAX;
}

bool TSmallintField::GetValue(int64_t& value) const {
  int16_t v = 0;
  if (!ReadData(&v)) return false;
  value = v;
  return true;
}

int TSmallintField::GetAsInteger() const {
  int16_t v = 0;
  return ReadData(&v) ? v : 0;
}

void TSmallintField::StoreValue(int64_t value) {
  auto v = static_cast<int16_t>(value);
  SetData(&v);
}

IMPLEMENT_CLASS(TWordField)

TWordField::TWordField(TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftWord);
  FMinRange = 0;
  FMaxRange = UINT16_MAX;
}

bool TWordField::GetValue(int64_t& value) const {
  // Unsigned on purpose: 40000 read into an int16_t would come back as -25536.
  uint16_t v = 0;
  if (!ReadData(&v)) return false;
  value = v;
  return true;
}

int TWordField::GetAsInteger() const {
  uint16_t v = 0;
  return ReadData(&v) ? v : 0;
}

void TWordField::StoreValue(int64_t value) {
  auto v = static_cast<uint16_t>(value);
  SetData(&v);
}

IMPLEMENT_CLASS(TAutoIncField)

TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner) { SetDataType(ftAutoInc); }

// --- TLargeintField -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TLargeintField) {
  p.Property("MaxValue", &TLargeintField::MaxValue, &TLargeintField::SetMaxValue).Default(0);
  p.Property("MinValue", &TLargeintField::MinValue, &TLargeintField::SetMinValue).Default(0);
}

TLargeintField::TLargeintField(TComponent* owner) : TWholeNumberField<long long>(owner) { SetDataType(ftLargeint); }

// The caller's variable already has the stored width, so it serves as the read buffer directly.
bool TLargeintField::GetValue(int64_t& value) const { return ReadData(&value); }

void TLargeintField::SetAsLargeInt(int64_t value) {
  // Only the user's limits are tested, because every int64_t fits the type. As in TIntegerField,
  // both at 0 means no limit, and one nonzero limit activates both.
  if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
    RangeError(IntToStr(value), IntToStr(FMinValue), IntToStr(FMaxValue));
  SetData(&value);
}

// --- TFloatField ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TFloatField) {
  p.Property("Currency", &TFloatField::IsCurrency, &TFloatField::SetCurrency).Default(false);
  p.Property("MaxValue", &TFloatField::MaxValue, &TFloatField::SetMaxValue);
  p.Property("MinValue", &TFloatField::MinValue, &TFloatField::SetMinValue);
  p.Property("Precision", &TFloatField::Precision, &TFloatField::SetPrecision).Default(15);
}

TFloatField::TFloatField(TComponent* owner) : TNumericField(owner) { SetDataType(ftFloat); }

void TFloatField::SetCurrency(bool value) {
  if (value == FCurrency) return;
  FCurrency = value;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TFloatField::SetPrecision(int value) {
  // Clamps silently: 1 becomes 2 and 20 becomes 15, the number of decimal digits a double reliably
  // holds.
  FPrecision = value < 2 ? 2 : value > 15 ? 15 : value;
}

bool TFloatField::IsValidChar(char32_t ch) const { return IsFloatChar(ch); }

bool TFloatField::GetValue(double& value) const { return ReadData(&value); }

std::string TFloatField::GetAsString() const {
  double v;
  return GetValue(v) ? ToText(v) : std::string();
}

int TFloatField::GetAsInteger() const {
  double v;
  // Two checks in turn: RoundChecked guards the conversion to 64 bits, ToInt32 the step down to
  // 32. 3e9 passes the first and fails the second.
  return GetValue(v) ? ToInt32(this, RoundChecked(this, v, "Integer")) : 0;
}

int64_t TFloatField::GetAsLargeInt() const {
  double v;
  return GetValue(v) ? RoundChecked(this, v, "LargeInt") : 0;
}

double TFloatField::GetAsFloat() const {
  double v;
  return GetValue(v) ? v : 0.0;
}

Currency TFloatField::GetAsCurrency() const {
  double v;
  if (!GetValue(v)) return Currency();
  try {
    // The overflow is turned into an EConvertError that names the field and the value.
    // RaiseDoesNotFit does not return, so the handler needs no result.
    return Currency::FromExtended(v);
  } catch (const EOverflow&) {
    fieldimpl::RaiseDoesNotFit(this, ToText(v), "Currency");
  }
}

Variant TFloatField::GetAsVariant() const {
  double v;
  return GetValue(v) ? Variant(v) : Null();
}

void TFloatField::SetAsString(const std::string& value) {
  // Blank text clears the field to null; other text is parsed and then checked in SetAsFloat.
  if (Trim(value).empty())
    Clear();
  else
    SetAsFloat(static_cast<double>(StrToFloat(value)));
}

// This and the next two setters only convert and pass on to SetAsFloat, so the limits are enforced
// in one place. A 64-bit integer beyond 2^53 may be rounded on the way.
void TFloatField::SetAsInteger(int value) { SetAsFloat(value); }
void TFloatField::SetAsLargeInt(int64_t value) { SetAsFloat(static_cast<double>(value)); }
void TFloatField::SetAsCurrency(::Currency value) { SetAsFloat(value.ToDouble()); }

void TFloatField::SetAsFloat(double value) {
  // Has to precede the limit test: comparisons with NaN are false, so NaN would pass as within
  // range.
  if (!std::isfinite(value)) throw EConvertError("Invalid floating point value for field '" + DisplayName() + "'");
  if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
    RangeError(ToText(value), ToText(FMinValue), ToText(FMaxValue));
  SetData(&value);
}

void TFloatField::SetVarValue(const Variant& value) {
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsFloat(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return v.AsDouble(); }));
}

void TFloatField::GetText(std::string& text, bool displayText) const {
  double v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  const std::string& fmt = TextFormat(displayText);
  // An explicit format wins over the currency flag, and the flag over general notation.
  if (!fmt.empty())
    text = FormatFloat(fmt, v);
  else if (FCurrency)
    text = FloatToStrF(v, displayText ? ffCurrency : ffFixed, FPrecision,
                       FormatSettings().CurrencyDecimals);
  else
    text = FloatToStrF(v, ffGeneral, FPrecision, 0);
}

IMPLEMENT_PUBLISHED_CLASS(TCurrencyField) { p.Redeclare("Currency").Default(true); }

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
  SetDataType(ftCurrency);
  // Keeps the flag equal to the default redeclared above; apart from this and the data type the
  // class behaves as a float field.
  SetCurrency(true);
}

// --- TBCDField ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TBCDField) {
  p.Redeclare("Size").Default(4);
  p.Property("Currency", &TBCDField::IsCurrency, &TBCDField::SetCurrency).Default(false);
  p.Property("MaxValue", &TBCDField::MaxValue, &TBCDField::SetMaxValue);
  p.Property("MinValue", &TBCDField::MinValue, &TBCDField::SetMinValue);
  p.Property("Precision", &TBCDField::Precision, &TBCDField::SetPrecision).Default(0);
}

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) {
  SetDataType(ftBCD);
  // Size is the number of decimals here. The value equals the declared default and is the most
  // CheckTypeSize permits.
  TField::SetSize(4);
}

void TBCDField::CheckTypeSize(int value) const {
  // Values are read and written as Currency, which has four decimals, so a larger scale could not
  // be kept.
  if (value < 0 || value > 4) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

void TBCDField::SetCurrency(bool value) {
  if (value == FCurrency) return;
  FCurrency = value;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TBCDField::SetPrecision(int value) {
  // Zero is permitted, so CreateField can pass on a definition's precision even if none was given.
  // Values outside 0 to 32 are clamped without an error.
  FPrecision = value < 0 ? 0 : value > 32 ? 32 : value;
}

bool TBCDField::IsValidChar(char32_t ch) const { return IsFloatChar(ch); }

// The false asks for the value as a Currency instead of the native TBcd. The flag and the buffer
// type belong together: GetAsBCD leaves the flag out and must therefore supply a TBcd.
bool TBCDField::GetValue(::Currency& value) const { return ReadData(&value, false); }

std::string TBCDField::GetAsString() const {
  ::Currency v;
  return GetValue(v) ? CurrToStr(v) : std::string();
}

int TBCDField::GetAsInteger() const {
  ::Currency v;
  // No RoundChecked is needed: a Currency is a 64-bit integer scaled by 10000, so its whole part
  // fits in 64 bits. Only the step to int can fail, and ToInt32 raises then.
  return GetValue(v) ? ToInt32(this, Round(v.ToExtended())) : 0;
}

int64_t TBCDField::GetAsLargeInt() const {
  ::Currency v;
  return GetValue(v) ? Round(v.ToExtended()) : 0;
}

double TBCDField::GetAsFloat() const {
  ::Currency v;
  return GetValue(v) ? v.ToDouble() : 0.0;
}

::Currency TBCDField::GetAsCurrency() const {
  ::Currency v;
  return GetValue(v) ? v : ::Currency();
}

TBcd TBCDField::GetAsBCD() const {
  TBcd v;
  // Reads the native form straight from the record, without the detour through Currency. Null
  // gives a default TBcd.
  if (!ReadData(&v)) return TBcd();
  return v;
}

Variant TBCDField::GetAsVariant() const {
  ::Currency v;
  return GetValue(v) ? Variant(v) : Null();
}

void TBCDField::SetAsString(const std::string& value) {
  if (Trim(value).empty())
    Clear();
  else
    SetAsCurrency(StrToCurr(value));
}

// As with the float field, all setters lead to one, here SetAsCurrency, which holds the limit
// check and the write.
void TBCDField::SetAsInteger(int value) { SetAsCurrency(::Currency::FromInt(value)); }

void TBCDField::SetAsLargeInt(int64_t value) {
  try {
    // Currency covers a smaller whole-number range than int64_t, so a large value can overflow.
    // The error then names the field and the original number.
    SetAsCurrency(::Currency::FromInt(value));
  } catch (const EOverflow&) {
    fieldimpl::RaiseDoesNotFit(this, IntToStr(value), "Currency");
  }
}

void TBCDField::SetAsFloat(double value) {
  ::Currency c;
  try {
    c = ::Currency::FromExtended(value);
  } catch (const EOverflow&) {
    fieldimpl::RaiseDoesNotFit(this, ToText(value), "Currency");
  }
  SetAsCurrency(c);
}

void TBCDField::SetAsCurrency(::Currency value) {
  // Compares the raw scaled integers with zero; both zero means no limits. Otherwise both apply,
  // each inclusive.
  if ((FMinValue.Value != 0 || FMaxValue.Value != 0) && (value < FMinValue || value > FMaxValue))
    RangeError(CurrToStr(value), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  // The false mirrors GetValue: the buffer holds a Currency, and the dataset has to convert it to
  // its native form.
  SetData(&value, false);
}

void TBCDField::SetAsBCD(const TBcd& value) {
  ::Currency c;
  // BCDToCurr reports failure by its result, not by an exception, so it must be tested before c is
  // used.
  if (!BCDToCurr(value, c)) fieldimpl::RaiseDoesNotFit(this, BcdToStr(value), "Currency");
  SetAsCurrency(c);
}

void TBCDField::SetVarValue(const Variant& value) {
  // Strings are parsed as text, so a blank string clears the field; other variants are converted
  // to Currency directly, without a double in between.
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsCurrency(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return v.AsCurrency(); }));
}

void TBCDField::GetText(std::string& text, bool displayText) const {
  ::Currency v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  const std::string& fmt = TextFormat(displayText);
  // The same precedence as in the float field, but formatting starts from the Currency value, so
  // its four decimals stay exact.
  if (!fmt.empty())
    text = FormatCurr(fmt, v);
  else if (FCurrency)
    text = CurrToStrF(v, displayText ? ffCurrency : ffFixed, FormatSettings().CurrencyDecimals);
  else
    text = CurrToStrF(v, ffGeneral, 0);
}

// --- TFMTBCDField ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TFMTBCDField) {
  p.Redeclare("Size").Default(8);
  p.Property("Currency", &TFMTBCDField::IsCurrency, &TFMTBCDField::SetCurrency).Default(false);
  p.Property("MaxValue", &TFMTBCDField::MaxValue, &TFMTBCDField::SetMaxValue);
  p.Property("MinValue", &TFMTBCDField::MinValue, &TFMTBCDField::SetMinValue);
  p.Property("Precision", &TFMTBCDField::Precision, &TFMTBCDField::SetPrecision).Default(15);
}

TFMTBCDField::TFMTBCDField(TComponent* owner) : TNumericField(owner) {
  SetDataType(ftFMTBcd);
  // Matches the redeclared default of 8 decimals. With the default precision of 15 this leaves 7
  // digits before the decimal point.
  TField::SetSize(8);
}

void TFMTBCDField::CheckTypeSize(int value) const {
  if (value < 0 || value > 64) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

void TFMTBCDField::SetCurrency(bool value) {
  if (value == FCurrency) return;
  FCurrency = value;
  if (DataSet() && DataSet()->Active()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TFMTBCDField::SetPrecision(int value) {
  // At least one digit is required, unlike in TBCDField. This is why CreateField does not pass on
  // a precision of 0.
  FPrecision = value < 1 ? 1 : value > 64 ? 64 : value;
}

void TFMTBCDField::SetMinValue(const std::string& value) {
  // Parsed only to validate; the result is dropped and the text is kept. If parsing raises, the
  // old limit stays. The separator is always '.', whatever the format settings say, so stored
  // limits do not depend on the locale.
  if (!value.empty()) StrToBcd(value, '.');
  FMinValue = value;
}

void TFMTBCDField::SetMaxValue(const std::string& value) {
  // Empty text means no upper limit, so a limit of "0" is a real one, unlike in the fields with
  // numeric limits.
  if (!value.empty()) StrToBcd(value, '.');
  FMaxValue = value;
}

bool TFMTBCDField::IsValidChar(char32_t ch) const { return IsFloatChar(ch); }

bool TFMTBCDField::GetValue(TBcd& value) const { return ReadData(&value); }

std::string TFMTBCDField::GetAsString() const {
  TBcd v;
  return GetValue(v) ? BcdToStr(v, FormatSettings().DecimalSeparator) : std::string();
}

// Null yields 0 from GetAsLargeInt and passes unchanged; a large value can fail in either of the
// two range checks.
int TFMTBCDField::GetAsInteger() const { return ToInt32(this, GetAsLargeInt()); }

int64_t TFMTBCDField::GetAsLargeInt() const {
  TBcd v;
  return GetValue(v) ? RoundChecked(this, BcdToDouble(v), "LargeInt") : 0;
}

double TFMTBCDField::GetAsFloat() const {
  TBcd v;
  return GetValue(v) ? BcdToDouble(v) : 0.0;
}

::Currency TFMTBCDField::GetAsCurrency() const {
  TBcd v;
  if (!GetValue(v)) return ::Currency();
  ::Currency c;
  // A TBcd can hold more digits than Currency; such a value raises instead of being cut.
  if (!BCDToCurr(v, c)) fieldimpl::RaiseDoesNotFit(this, BcdToStr(v), "Currency");
  return c;
}

TBcd TFMTBCDField::GetAsBCD() const {
  TBcd v;
  return GetValue(v) ? v : TBcd();
}

Variant TFMTBCDField::GetAsVariant() const {
  TBcd v;
  return GetValue(v) ? VarFMTBcdCreate(v) : Null();
}

void TFMTBCDField::SetAsBCD(const TBcd& value) {
  TBcd stored;
  // Fits the value to the field's precision and scale. On failure the message shows the widest
  // range possible: precision 15 and size 8 give "-9999999" to "9999999".
  if (!NormalizeBcd(value, stored, FPrecision, Size()))
    RangeError(BcdToStr(value), "-" + std::string(static_cast<size_t>(FPrecision - Size()), '9'),
               std::string(static_cast<size_t>(FPrecision - Size()), '9'));
  // The limits are compared with the normalized value, since that is what gets written. Each limit
  // applies by itself and is skipped when empty.
  if (!FMinValue.empty() && BcdCompare(stored, StrToBcd(FMinValue, '.')) < 0)
    RangeError(BcdToStr(stored), FMinValue, FMaxValue);
  if (!FMaxValue.empty() && BcdCompare(stored, StrToBcd(FMaxValue, '.')) > 0)
    RangeError(BcdToStr(stored), FMinValue, FMaxValue);
  SetData(&stored);
}

void TFMTBCDField::SetAsString(const std::string& value) {
  // Blank text clears to null. Typed text uses the decimal separator of the format settings, in
  // contrast to the limits, which use '.'.
  if (Trim(value).empty())
    Clear();
  else
    SetAsBCD(StrToBcd(Trim(value), FormatSettings().DecimalSeparator));
}

// Going through text keeps every digit of a 64-bit integer, which a double would not. Whole
// numbers contain no separator, so '.' is only a formality.
void TFMTBCDField::SetAsInteger(int value) { SetAsBCD(StrToBcd(IntToStr(value), '.')); }
void TFMTBCDField::SetAsLargeInt(int64_t value) { SetAsBCD(StrToBcd(IntToStr(value), '.')); }

void TFMTBCDField::SetAsFloat(double value) {
  // NaN and infinity have no decimal digits to convert, so they are refused before DoubleToBcd.
  if (!std::isfinite(value)) throw EConvertError("Invalid floating point value for field '" + DisplayName() + "'");
  SetAsBCD(DoubleToBcd(value));
}

void TFMTBCDField::SetAsCurrency(::Currency value) {
  TBcd bcd;
  // 32 digits with 4 decimals are ample for any Currency; SetAsBCD then fits the result to this
  // field's own precision and scale.
  CurrToBCD(value, bcd, 32, 4);
  SetAsBCD(bcd);
}

void TFMTBCDField::SetVarValue(const Variant& value) {
  // Strings are parsed with the format settings' separator by SetAsString; other variants become a
  // TBcd without passing through Currency.
  if (VarIsStr(value))
    SetAsString(VarToStr(value));
  else
    SetAsBCD(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToBcd(v); }));
}

void TFMTBCDField::GetText(std::string& text, bool displayText) const {
  TBcd v;
  if (!GetValue(v)) {
    text.clear();
    return;
  }
  const std::string& fmt = TextFormat(displayText);
  // A format or the currency flag sends the value through a double, which keeps about 15 to 17
  // digits. Only the plain branch prints the TBcd itself with all its digits.
  if (!fmt.empty())
    text = FormatFloat(fmt, BcdToDouble(v));
  else if (FCurrency)
    text = FloatToStrF(BcdToDouble(v), displayText ? ffCurrency : ffFixed, 18,
                       FormatSettings().CurrencyDecimals);
  else
    text = BcdToStr(v, FormatSettings().DecimalSeparator);
}

// --- TAggregateField ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAggregateField) {
  p.Redeclare("Visible").Default(false);
  p.Redeclare("FieldKind").Default(fkAggregate);
  p.Property("Active", &TAggregateField::Active, &TAggregateField::SetActive).Default(false);
  p.Property("Currency", &TAggregateField::IsCurrency, &TAggregateField::SetCurrency).Default(false);
  p.Property("DisplayFormat", &TAggregateField::DisplayFormat, &TAggregateField::SetDisplayFormat);
  p.Property("Expression", &TAggregateField::Expression, &TAggregateField::SetExpression);
  p.Property("GroupingLevel", &TAggregateField::GroupingLevel, &TAggregateField::SetGroupingLevel).Default(0);
  p.Property("IndexName", &TAggregateField::IndexName, &TAggregateField::SetIndexName);
  p.Property("Precision", &TAggregateField::Precision, &TAggregateField::SetPrecision).Default(15);
}

TAggregateField::TAggregateField(TComponent* owner) : TField(owner) {
  // The kind and the hidden state set here match the defaults redeclared above.
  SetFieldKind(fkAggregate);
  SetVisible(false);
}

// The value comes from the FValue member and not from the record buffer, so neither getter calls
// ReadData.
std::string TAggregateField::GetAsString() const { return VarToStr(FValue); }

Variant TAggregateField::GetAsVariant() const { return FValue; }

void TAggregateField::GetText(std::string& text, bool displayText) const {
  if (GetIsNull()) {
    text.clear();
    return;
  }
  // An aggregate has no fixed type, so the current value decides: numbers are formatted, while
  // text or other values are shown as they convert to a string.
  if (VarIsNumeric(FValue)) {
    double v = FValue.AsDouble();
    // The display format applies to display text only. Edit text falls through to the currency or
    // general style, because this class has no separate edit format.
    if (displayText && !FDisplayFormat.empty())
      text = FormatFloat(FDisplayFormat, v);
    else if (FCurrency)
      text = FloatToStrF(v, displayText ? ffCurrency : ffFixed, FPrecision,
                         FormatSettings().CurrencyDecimals);
    else
      text = FloatToStrF(v, ffGeneral, FPrecision, 0);
    return;
  }
  text = VarToStr(FValue);
}
