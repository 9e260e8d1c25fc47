// The value types of the record store.
#include "datacontroller/storage/valuetypes.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/db/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

namespace {
// Slots lie unaligned inside a record, behind one-byte marks, so a value is copied out with memcpy
// and never read through a cast pointer. T must be a plain type that can be copied byte by byte.
template <class T> T Load(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}
// The number of bytes written follows from T, which is usually deduced from the argument. Callers
// therefore cast to the exact slot type; a wider one would write over the next slot. An old
// pointer in the slot is overwritten, not freed.
template <class T> void Store(void* data, T value) { std::memcpy(data, &value, sizeof value); }
// Compares instead of subtracting, since INT_MAX minus -1 would overflow.
template <class T> int Sign(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }
// For two doubles this exact match is preferred over the template. With plain < a NaN would come
// out equal to every number, which would break sorting.
int Sign(double a, double b) { return cxCompareFloats(a, b); }

// Pointer slots of the holder types.
template <class T> T* Holder(const void* data) { return Load<T*>(data); }
// The decimal text of n, as a variant holding it gives it, written into the
// caller's string: a grid cell keeps that storage from record to record.
void IntegerText(long long n, std::string& text) {
  // The longest text of a 64-bit integer is "-9223372036854775808", 20 characters, so the
  // conversion always fits and its error code is not looked at. No terminator is written, hence
  // the explicit length below.
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  text.assign(buffer, static_cast<size_t>(end - buffer));
}
// A 16-bit record slot takes only what it can hold: a wider number is
// refused instead of being stored as its low bits.
int CheckedNarrowValue(int value, int low, int high, const char* typeName) {
  // Both bounds are allowed values. The caller gets the number back only if it fits, so the
  // exception comes before anything is stored.
  if (value < low || value > high)
    throw ERangeError(std::to_string(value) + " is out of the range of a " + typeName + " value (" +
                      std::to_string(low) + " to " + std::to_string(high) + ")");
  return value;
}
} // namespace

// Each type has one constant instance, made on the first call. The instances are shared by all
// slots, so a type object must keep no data about a value. Types can be compared by address.
#define CX_VALUE_TYPE_INSTANCE(Name)                                               \
  IMPLEMENT_CLASS(Name)                                                            \
  TcxValueTypeClass Name::Instance() {                                             \
    static const Name instance;                                                    \
    return &instance;                                                              \
  }

IMPLEMENT_CLASS(TcxValueType)
CX_VALUE_TYPE_INSTANCE(TcxStringValueType)
CX_VALUE_TYPE_INSTANCE(TcxWideStringValueType)
CX_VALUE_TYPE_INSTANCE(TcxSmallintValueType)
CX_VALUE_TYPE_INSTANCE(TcxIntegerValueType)
CX_VALUE_TYPE_INSTANCE(TcxObjectValueType)
CX_VALUE_TYPE_INSTANCE(TcxWordValueType)
CX_VALUE_TYPE_INSTANCE(TcxBooleanValueType)
CX_VALUE_TYPE_INSTANCE(TcxFloatValueType)
CX_VALUE_TYPE_INSTANCE(TcxCurrencyValueType)
CX_VALUE_TYPE_INSTANCE(TcxDateTimeValueType)
CX_VALUE_TYPE_INSTANCE(TcxLargeIntValueType)
CX_VALUE_TYPE_INSTANCE(TcxFMTBcdValueType)
CX_VALUE_TYPE_INSTANCE(TcxSQLTimeStampValueType)
CX_VALUE_TYPE_INSTANCE(TcxVariantValueType)

// --- the base ------------------------------------------------------------------------------

void TcxValueType::GetDisplayText(const void* data, std::string& text) const {
  // The general way to a text, through the type's own GetValue. A value that has no text gives an
  // empty one, so no EVariantError reaches the caller. Types that override this avoid building a
  // variant.
  try {
    Variant value;
    GetValue(data, value);
    text = VarToStr(value);
  } catch (const EVariantError&) {
    text.clear();
  }
}

// Together with WriteValue this uses the tagged variant encoding. Types that override the pair
// write their own form without a tag, so reader and writer of a type must be changed together.
void TcxValueType::ReadValue(void* data, TStream& stream) const { SetValue(data, cxReadVariant(stream)); }

void TcxValueType::WriteValue(const void* data, TStream& stream) const {
  Variant value;
  GetValue(data, value);
  cxWriteVariant(stream, value);
}

// The fallback order for types without a direct comparison; it builds two variants per call.
int TcxValueType::CompareValues(const void* data1, const void* data2) const {
  Variant v1, v2;
  GetValue(data1, v1);
  GetValue(data2, v2);
  return cxVarCompare(v1, v2);
}

bool TcxValueType::IsValueValid(const Variant& value) const {
  // Null stands for no value and suits any type. A variant slot takes whatever it is given, so
  // there is nothing to convert.
  if (VarIsNull(value) || GetVarType() == varVariant) return true;
  try {
    // The converted value is thrown away; only whether the conversion raises matters.
    VarAsType(value, GetVarType());
    return true;
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// The holder is a string pointer kept as void*. Null means that no text was stored, and it reads
// as empty.
std::string TcxValueType::GetStoredText(void* const* textHolder) {
  auto* text = static_cast<std::string*>(*textHolder);
  return text ? *text : std::string();
}

void TcxValueType::ReadText(void** textHolder, TStream& stream) { SetStoredText(textHolder, cxReadString(stream)); }

void TcxValueType::SetStoredText(void** textHolder, const std::string& text) {
  // Allocates for the first text and afterwards assigns to the same string. The string belongs to
  // the holder until FreeStoredText.
  if (!*textHolder) *textHolder = new std::string(text);
  else *static_cast<std::string*>(*textHolder) = text;
}

void TcxValueType::FreeStoredText(void** textHolder) {
  // Deleting a null holder does nothing. The reset after it makes the next SetStoredText allocate
  // again instead of writing to freed memory.
  delete static_cast<std::string*>(*textHolder);
  *textHolder = nullptr;
}

void TcxValueType::WriteText(void* const* textHolder, TStream& stream) {
  // A missing text is written as an empty one, so after reading the holder does exist but gives
  // the same answer.
  cxWriteString(stream, GetStoredText(textHolder));
}

// --- texts ----------------------------------------------------------------------------------

int TcxStringValueType::Compare(const void* data1, const void* data2) const {
  const std::string *a = Holder<std::string>(data1), *b = Holder<std::string>(data2);
  // A slot without a text sorts before one with a text, and two such slots are equal: 0 - 1 = -1
  // and 0 - 0 = 0.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  // Plain character order with no locale: "Abc" comes before "abc" because 'A' is 65 and 'a' is
  // 97.
  return a->compare(*b) < 0 ? -1 : a->compare(*b) > 0 ? 1 : 0;
}

// Must be called before the bytes of the slot are given up, or the string is lost. The null left
// behind lets the slot be filled or freed again.
void TcxStringValueType::FreeBuffer(void* data) const {
  delete Holder<std::string>(data);
  Store<std::string*>(data, nullptr);
}

void TcxStringValueType::GetValue(const void* data, Variant& value) const {
  const std::string* text = Holder<std::string>(data);
  // No holder gives Null, whereas a stored empty text gives an empty string; the two stay
  // distinct.
  value = text ? Variant(*text) : Null();
}

void TcxStringValueType::ReadValue(void* data, TStream& stream) const { SetValue(data, Variant(cxReadString(stream))); }

void TcxStringValueType::SetValue(void* data, const Variant& value) const {
  std::string text = VarToStr(value); // converted before the slot changes
  // An existing string is assigned in place, so only an empty slot allocates.
  if (std::string* holder = Holder<std::string>(data)) *holder = std::move(text);
  else Store(data, new std::string(std::move(text)));
}

void TcxStringValueType::WriteValue(const void* data, TStream& stream) const {
  const std::string* text = Holder<std::string>(data);
  // A slot without a text writes an empty one, so the stream itself does not record the difference
  // between missing and empty.
  cxWriteString(stream, text ? *text : std::string());
}

void TcxStringValueType::GetDataValue(const void* data, Variant& value) const {
  // `data` already is the holder (PrepareValueBuffer).
  const auto* text = static_cast<const std::string*>(data);
  value = text ? Variant(*text) : Null();
}

// Replaces the slot's address with the string's address for GetDataValue. It must be applied just
// once: a second call would read the string's own bytes as a pointer.
void TcxStringValueType::PrepareValueBuffer(const void*& data) const { data = Holder<std::string>(data); }

int TcxWideStringValueType::Compare(const void* data1, const void* data2) const {
  const std::wstring *a = Holder<std::wstring>(data1), *b = Holder<std::wstring>(data2);
  // The same order as for narrow texts, with missing ones first.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return a->compare(*b) < 0 ? -1 : a->compare(*b) > 0 ? 1 : 0;
}

// Frees the string and leaves null, so that SetValue allocates anew.
void TcxWideStringValueType::FreeBuffer(void* data) const {
  delete Holder<std::wstring>(data);
  Store<std::wstring*>(data, nullptr);
}

void TcxWideStringValueType::GetValue(const void* data, Variant& value) const {
  const std::wstring* text = Holder<std::wstring>(data);
  value = text ? Variant(*text) : Null();
}

void TcxWideStringValueType::ReadValue(void* data, TStream& stream) const {
  SetValue(data, Variant(cxReadWideString(stream)));
}

void TcxWideStringValueType::SetValue(void* data, const Variant& value) const {
  // Converted into a local first: if the value has no wide text, the exception leaves the old one
  // in the slot.
  std::wstring text = VarToWideStr(value);
  if (std::wstring* holder = Holder<std::wstring>(data)) *holder = std::move(text);
  else Store(data, new std::wstring(std::move(text)));
}

void TcxWideStringValueType::WriteValue(const void* data, TStream& stream) const {
  const std::wstring* text = Holder<std::wstring>(data);
  cxWriteWideString(stream, text ? *text : std::wstring());
}

void TcxWideStringValueType::GetDataValue(const void* data, Variant& value) const {
  // The address must already be that of the string itself, not of the slot that points to it.
  const auto* text = static_cast<const std::wstring*>(data);
  value = text ? Variant(*text) : Null();
}

// --- numbers --------------------------------------------------------------------------------

int TcxSmallintValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<int16_t>(a), Load<int16_t>(b)); }
// The cast chooses the 16-bit variant constructor, so the value keeps its type on the way out.
void TcxSmallintValueType::GetValue(const void* d, Variant& v) const { v = Variant(static_cast<short>(Load<int16_t>(d))); }
void TcxSmallintValueType::ReadValue(void* d, TStream& s) const { Store(d, cxReadSmallInt(s)); }
void TcxSmallintValueType::SetValue(void* d, const Variant& v) const {
  // The check runs on the full int before the cast: 40000 raises here, where the cast alone would
  // store -25536. The slot is written last and keeps its old value on any exception.
  Store(d, static_cast<int16_t>(CheckedNarrowValue(v.AsInteger(), INT16_MIN, INT16_MAX, "Smallint")));
}
// Written at a fixed width without a tag; ReadValue relies on knowing the type from the
// definition.
void TcxSmallintValueType::WriteValue(const void* d, TStream& s) const { cxWriteSmallInt(s, Load<int16_t>(d)); }
void TcxSmallintValueType::GetDisplayText(const void* d, std::string& text) const { IntegerText(Load<int16_t>(d), text); }

int TcxIntegerValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<int32_t>(a), Load<int32_t>(b)); }
void TcxIntegerValueType::GetValue(const void* d, Variant& v) const { v = Variant(static_cast<int>(Load<int32_t>(d))); }
void TcxIntegerValueType::ReadValue(void* d, TStream& s) const { Store(d, cxReadInteger(s)); }
// A value that cannot be converted raises before Store runs, so the earlier number stays.
void TcxIntegerValueType::SetValue(void* d, const Variant& v) const { Store(d, static_cast<int32_t>(v.AsInteger())); }
void TcxIntegerValueType::WriteValue(const void* d, TStream& s) const { cxWriteInteger(s, Load<int32_t>(d)); }
void TcxIntegerValueType::GetDisplayText(const void* d, std::string& text) const { IntegerText(Load<int32_t>(d), text); }

int TcxObjectValueType::CompareValues(const void* a, const void* b) const {
  // Orders by address, as integers because < on pointers to unrelated objects has no defined
  // order. The result is stable while the objects live but says nothing about their contents and
  // can differ between runs.
  return Sign(reinterpret_cast<uintptr_t>(Load<TObject*>(a)), reinterpret_cast<uintptr_t>(Load<TObject*>(b)));
}
// The slot owns its object, so freeing the slot destroys it, and other pointers to it become
// invalid.
void TcxObjectValueType::FreeBuffer(void* d) const {
  delete Load<TObject*>(d);
  Store<TObject*>(d, nullptr);
}
// Hands out the bare address while ownership stays with the slot, so the variant must not be used
// after the slot is freed or given another object.
void TcxObjectValueType::GetValue(const void* d, Variant& v) const { v = Variant::FromPointer(Load<TObject*>(d)); }
void TcxObjectValueType::SetValue(void* d, const Variant& v) const {
  // The storage owns the object: a new one replaces (and frees) the old.
  auto* object = static_cast<TObject*>(VarIsByRef(v) ? v.RefPointer() : nullptr);
  TObject* old = Load<TObject*>(d);
  // Storing the object already held must not delete it, or the slot would keep a dead pointer. A
  // value that is no reference becomes null and so frees the old object.
  if (old != object) delete old;
  Store(d, object);
}
bool TcxObjectValueType::IsValueValid(const Variant& value) const {
  // Accepts a plain pointer as Variant::FromPointer makes it: the by-reference flag set and, once
  // the mask removes the flags, no base type left. A reference to a typed value such as an integer
  // is refused.
  return VarIsNull(value) || (VarIsByRef(value) && (VarType(value) & varTypeMask) == varEmpty);
}

int TcxWordValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<uint16_t>(a), Load<uint16_t>(b)); }
void TcxWordValueType::GetValue(const void* d, Variant& v) const { v = Variant(static_cast<unsigned short>(Load<uint16_t>(d))); }
void TcxWordValueType::ReadValue(void* d, TStream& s) const { Store(d, cxReadWord(s)); }
void TcxWordValueType::SetValue(void* d, const Variant& v) const {
  // The range is 0 to 65535. -1 is refused, where a cast alone would store 65535.
  Store(d, static_cast<uint16_t>(CheckedNarrowValue(v.AsInteger(), 0, UINT16_MAX, "Word")));
}
void TcxWordValueType::WriteValue(const void* d, TStream& s) const { cxWriteWord(s, Load<uint16_t>(d)); }
void TcxWordValueType::GetDisplayText(const void* d, std::string& text) const { IntegerText(Load<uint16_t>(d), text); }

int TcxBooleanValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<uint8_t>(a), Load<uint8_t>(b)); }
// Any byte other than zero reads as true, though SetValue and ReadValue store just 0 or 1.
void TcxBooleanValueType::GetValue(const void* d, Variant& v) const { v = Variant(Load<uint8_t>(d) != 0); }
void TcxBooleanValueType::GetDisplayText(const void* d, std::string& text) const {
  // The second argument asks for the words instead of numbers.
  text = BoolToStr(Load<uint8_t>(d) != 0, true);
}
// T is named here because the conditional yields an int: deduced, it would write four bytes into a
// one-byte slot.
void TcxBooleanValueType::ReadValue(void* d, TStream& s) const { Store<uint8_t>(d, cxReadBoolean(s) ? 1 : 0); }
void TcxBooleanValueType::SetValue(void* d, const Variant& v) const { Store<uint8_t>(d, v.AsBoolean() ? 1 : 0); }
void TcxBooleanValueType::WriteValue(const void* d, TStream& s) const { cxWriteBoolean(s, Load<uint8_t>(d) != 0); }

// Picks the double overload of Sign, so NaN gets a defined place in the order.
int TcxFloatValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<double>(a), Load<double>(b)); }
void TcxFloatValueType::GetValue(const void* d, Variant& v) const { v = Variant(Load<double>(d)); }
void TcxFloatValueType::ReadValue(void* d, TStream& s) const {
  double value;
  // Read into a local first, so a stream that ends early raises without touching the slot. The
  // eight bytes are taken exactly as they lie in memory.
  s.ReadBuffer(&value, 8);
  Store(d, value);
}
void TcxFloatValueType::SetValue(void* d, const Variant& v) const { Store(d, v.AsDouble()); }
// Formats the number directly, without a variant in between.
void TcxFloatValueType::GetDisplayText(const void* d, std::string& text) const { text = FloatToStr(Load<double>(d)); }
void TcxFloatValueType::WriteValue(const void* d, TStream& s) const {
  const double value = Load<double>(d);
  s.WriteBuffer(&value, 8);
}

// The slot holds the amount as a whole number scaled by 10000, so 1.5 is 15000 and comparing the
// integers is exact.
int TcxCurrencyValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<int64_t>(a), Load<int64_t>(b)); }
void TcxCurrencyValueType::GetValue(const void* d, Variant& v) const {
  Currency c;
  // Sets the scaled number itself; assigning it as an amount would scale it a second time.
  c.Value = Load<int64_t>(d);
  v = Variant(c);
}
void TcxCurrencyValueType::ReadValue(void* d, TStream& s) const { Store(d, cxReadCurrency(s).Value); }
void TcxCurrencyValueType::SetValue(void* d, const Variant& v) const { Store(d, v.AsCurrency().Value); }
void TcxCurrencyValueType::WriteValue(const void* d, TStream& s) const {
  Currency c;
  c.Value = Load<int64_t>(d);
  cxWriteCurrency(s, c);
}

int TcxDateTimeValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<double>(a), Load<double>(b)); }
// Stored like a float, but handed out as a date variant, so that its text and type are those of a
// date.
void TcxDateTimeValueType::GetValue(const void* d, Variant& v) const { v = VarFromDateTime(Load<double>(d)); }
void TcxDateTimeValueType::ReadValue(void* d, TStream& s) const { Store(d, static_cast<double>(cxReadDateTime(s))); }
// The cast fixes the stored type as an eight-byte double, matching what Load reads elsewhere in
// this type.
void TcxDateTimeValueType::SetValue(void* d, const Variant& v) const { Store(d, static_cast<double>(VarToDateTime(v))); }
void TcxDateTimeValueType::WriteValue(const void* d, TStream& s) const { cxWriteDateTime(s, Load<double>(d)); }

int TcxLargeIntValueType::CompareValues(const void* a, const void* b) const { return Sign(Load<int64_t>(a), Load<int64_t>(b)); }
// int64_t is long on some platforms; the cast selects the long long constructor on all of them.
void TcxLargeIntValueType::GetValue(const void* d, Variant& v) const { v = Variant(static_cast<long long>(Load<int64_t>(d))); }
void TcxLargeIntValueType::ReadValue(void* d, TStream& s) const { Store(d, cxReadLargeInt(s)); }
void TcxLargeIntValueType::SetValue(void* d, const Variant& v) const { Store(d, v.AsInt64()); }
void TcxLargeIntValueType::WriteValue(const void* d, TStream& s) const { cxWriteLargeInt(s, Load<int64_t>(d)); }
void TcxLargeIntValueType::GetDisplayText(const void* d, std::string& text) const { IntegerText(Load<int64_t>(d), text); }

size_t TcxFMTBcdValueType::GetDataSize() const { return sizeof(TBcd); }
int TcxFMTBcdValueType::CompareValues(const void* a, const void* b) const {
  const int c = BcdCompare(Load<TBcd>(a), Load<TBcd>(b));
  // Reduces the result to -1, 0 or 1, like the other comparisons.
  return (c > 0) - (c < 0);
}
// The variant carries a double, so a number with more than about 15 digits comes out rounded,
// while CompareValues works on the stored decimal.
void TcxFMTBcdValueType::GetValue(const void* d, Variant& v) const { v = Variant(BcdToDouble(Load<TBcd>(d))); }
void TcxFMTBcdValueType::SetValue(void* d, const Variant& v) const { Store(d, VarToBcd(v)); }

// The slot holds the whole structure, so its size follows the platform type and not a fixed
// number.
size_t TcxSQLTimeStampValueType::GetDataSize() const { return sizeof(TSQLTimeStamp); }
int TcxSQLTimeStampValueType::CompareValues(const void* a, const void* b) const {
  const TSQLTimeStamp x = Load<TSQLTimeStamp>(a), y = Load<TSQLTimeStamp>(b);
  // Goes from the largest unit to the smallest and stops at the first difference. For 31 January
  // against 1 February of one year, the years give 0 and the months give -1, so the days are not
  // looked at.
  if (int c = Sign(x.Year, y.Year)) return c;
  if (int c = Sign(x.Month, y.Month)) return c;
  if (int c = Sign(x.Day, y.Day)) return c;
  if (int c = Sign(x.Hour, y.Hour)) return c;
  if (int c = Sign(x.Minute, y.Minute)) return c;
  if (int c = Sign(x.Second, y.Second)) return c;
  return Sign(x.Fractions, y.Fractions);
}
void TcxSQLTimeStampValueType::GetValue(const void* d, Variant& v) const {
  // Goes out as a date variant, like the values of the date type.
  v = VarFromDateTime(SQLTimeStampToDateTime(Load<TSQLTimeStamp>(d)));
}
void TcxSQLTimeStampValueType::SetValue(void* d, const Variant& v) const { Store(d, VarToSQLTimeStamp(v)); }

// --- variants -------------------------------------------------------------------------------

int TcxVariantValueType::Compare(const void* data1, const void* data2) const {
  const Variant *a = Holder<Variant>(data1), *b = Holder<Variant>(data2);
  // A slot without a variant sorts first; otherwise the contents decide, with the ordering of
  // cxVarCompare for mixed types, arrays and nulls.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return cxVarCompare(*a, *b);
}

// Frees the variant along with whatever it holds, such as a text or an array.
void TcxVariantValueType::FreeBuffer(void* data) const {
  delete Holder<Variant>(data);
  Store<Variant*>(data, nullptr);
}

void TcxVariantValueType::GetValue(const void* data, Variant& value) const {
  const Variant* v = Holder<Variant>(data);
  value = v ? *v : Null();
}

void TcxVariantValueType::SetValue(void* data, const Variant& value) const {
  // The slot keeps a variant of its own, made on the first value and assigned to afterwards.
  if (Variant* holder = Holder<Variant>(data)) *holder = value;
  else Store(data, new Variant(value));
}

void TcxVariantValueType::GetDataValue(const void* data, Variant& value) const {
  const auto* v = static_cast<const Variant*>(data);
  value = v ? *v : Null();
}

// As for texts, the address changes from the slot to the variant it points to, or to null, which
// GetDataValue turns into Null.
void TcxVariantValueType::PrepareValueBuffer(const void*& data) const { data = Holder<Variant>(data); }

// --- by field -------------------------------------------------------------------------------

TcxValueTypeClass GetValueTypeClassByField(TField* field) {
  // A column not bound to a field still needs a type, and text is the default.
  if (!field) return TcxStringValueType::Instance();
  switch (field->DataType()) {
  case ftString: return TcxStringValueType::Instance();
  case ftSmallint: return TcxSmallintValueType::Instance();
  // An auto-increment field holds ordinary integers, so it shares their type.
  case ftInteger: case ftAutoInc: return TcxIntegerValueType::Instance();
  case ftWord: return TcxWordValueType::Instance();
  case ftBoolean: return TcxBooleanValueType::Instance();
  case ftFloat: return TcxFloatValueType::Instance();
  // BCD fields share the currency slot, with its four fixed decimals; ftFMTBcd below keeps the
  // full decimal instead.
  case ftCurrency: case ftBCD: return TcxCurrencyValueType::Instance();
  case ftDate: case ftTime: case ftDateTime: return TcxDateTimeValueType::Instance();
  case ftWideString: return TcxWideStringValueType::Instance();
  case ftLargeint: return TcxLargeIntValueType::Instance();
  case ftFMTBcd: return TcxFMTBcdValueType::Instance();
  // Field kinds not listed are kept as variants, which take any value at the cost of a separate
  // allocation for each slot.
  default: return TcxVariantValueType::Instance();
  }
}

}  // namespace tarnel::datacontroller
