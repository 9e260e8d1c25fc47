// Variant ordering, tests, arrays and the tagged variant encoding.
#include "datacontroller/storage/variants.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "datacontroller/controller/dcmessages.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

namespace {

// Tags of the component-streaming value types.
enum TValueTag : uint8_t {
  // These numbers are the bytes written in front of each tagged value, so changing one breaks the
  // reading of data already stored. A new kind of value needs an unused number and a case in both
  // ReadTagged and WriteTagged.
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaFalse = 8, vaTrue = 9, vaLString = 12, vaNil = 13, vaSingle = 15, vaCurrency = 16, vaDate = 17,
  vaWString = 18
};

// Being noreturn, the call may end a non-void function, as in the default case of ReadTagged.
[[noreturn]] void ReadError() { throw EReadError(LoadResString(cxSDataReadError)); }
[[noreturn]] void WriteError() { throw EWriteError(LoadResString(cxSDataWriteError)); }

// Bytes between the position and the end; a stream that cannot tell its
// size answers the largest count so that ReadBuffer decides.
int64_t BytesLeft(TStream& stream) {
  // A position past the end gives a negative difference, which counts as nothing left.
  const int64_t left = stream.Size() - stream.Position();
  return left < 0 ? 0 : left;
}

// A count of `unit`-byte items read from the stream must fit in what is left.
void CheckCount(TStream& stream, int64_t count, int64_t unit) {
  // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 7 bytes left
  // and a unit of 2, a count of 3 passes and 4 raises. Callers check before they allocate, so a
  // damaged count cannot ask for a huge buffer.
  if (count < 0 || count > BytesLeft(stream) / unit) ReadError();
}

// Copies raw memory in the machine's byte order, so T must be a plain fixed-width type.
template <class T> T ReadPlain(TStream& stream) {
  T value;
  stream.ReadBuffer(&value, sizeof value);
  return value;
}
template <class T> void WritePlain(TStream& stream, T value) { stream.WriteBuffer(&value, sizeof value); }

// The type is tested first, so that AsDouble is asked only of floating-point and date values and
// never has to convert a string.
bool IsNaN(const Variant& v) {
  const TVarType type = VarType(v) & varTypeMask;
  return (type == varDouble || type == varSingle || type == varDate) && std::isnan(v.AsDouble());
}

// Length decides before content: a one-element array holding 9 goes before a two-element array
// holding 1 and 2. Elements are taken by index from 0. The result may be any difference of bounds,
// so callers may rely on its sign only.
int CompareArrays(const Variant& v1, const Variant& v2) {
  const int h1 = VarArrayHighBound(v1, 1), h2 = VarArrayHighBound(v2, 1);
  if (h1 != h2) return h1 - h2;
  for (int i = 0; i <= h1; ++i)
    if (int c = cxVarCompare(VarArrayGet(v1, {i}), VarArrayGet(v2, {i}))) return c;
  return 0;
}

// Up to 255 bytes the length fits in one byte; a text of 256 bytes takes the vaLString form with a
// four-byte length.
void WriteText(TStream& stream, const std::string& text) {
  if (text.size() <= 255) {
    cxWriteByte(stream, vaString);
    cxWriteByte(stream, static_cast<uint8_t>(text.size()));
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  } else {
    // Tested here as well as in cxWriteString, so that an oversized text raises before its tag is
    // in the stream.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) WriteError();
    cxWriteByte(stream, vaLString);
    cxWriteString(stream, text);
  }
}

// Takes the narrowest form that holds the value: 100 is written as vaInt8, 200 as vaInt16 and
// 40000 as vaInt32. The last branch casts without a check, so the caller must pass a value within
// 32 bits.
void WriteInteger(TStream& stream, int64_t value) {
  if (value >= -128 && value <= 127) {
    cxWriteByte(stream, vaInt8);
    WritePlain<int8_t>(stream, static_cast<int8_t>(value));
  } else if (value >= -32768 && value <= 32767) {
    cxWriteByte(stream, vaInt16);
    WritePlain<int16_t>(stream, static_cast<int16_t>(value));
  } else {
    cxWriteByte(stream, vaInt32);
    WritePlain<int32_t>(stream, static_cast<int32_t>(value));
  }
}

// Declared ahead because lists nest: ReadArray and ReadTagged call each other.
Variant ReadTagged(TStream& stream, int depth);

Variant ReadArray(TStream& stream, int depth) {
  // The outermost list has depth 0 and each nested one adds 1. The limit bounds the recursion, so
  // deeply nested input ends in a read error and not in an exhausted stack.
  if (depth >= cxMaxVariantNesting) ReadError();
  int64_t count;
  // WriteTagged writes the count through WriteInteger, so it carries a tag of its own: a list of
  // three elements begins with the bytes 1, 2, 3, for vaList, vaInt8 and the count.
  switch (cxReadByte(stream)) {
  case vaInt8: count = ReadPlain<int8_t>(stream); break;
  case vaInt16: count = ReadPlain<int16_t>(stream); break;
  default: count = ReadPlain<int32_t>(stream); break;
  }
  CheckCount(stream, count, 1); // every element takes at least its tag byte
  std::vector<Variant> values;
  values.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) values.push_back(ReadTagged(stream, depth + 1));
  return VarArrayOf(values);
}

Variant ReadTagged(TStream& stream, int depth) {
  switch (cxReadByte(stream)) {
  case vaNull: return Null();
  case vaList: return ReadArray(stream, depth);
  case vaInt8: return Variant(static_cast<signed char>(ReadPlain<int8_t>(stream)));
  case vaInt16: return Variant(static_cast<short>(ReadPlain<int16_t>(stream)));
  case vaInt32: return Variant(static_cast<int>(ReadPlain<int32_t>(stream)));
  case vaExtended: {
    // The stream form has ten bytes, but the variant holds a double, so the value is narrowed on
    // the way in.
    uint8_t bytes[10];
    stream.ReadBuffer(bytes, 10);
    return Variant(static_cast<double>(BytesToExtended(bytes)));
  }
  case vaString: {
    // A one-byte length allocates at most 255 bytes, so no CheckCount is needed before the string
    // is made.
    const uint8_t length = cxReadByte(stream);
    std::string text(length, '\0');
    stream.ReadBuffer(text.data(), length);
    return Variant(std::move(text));
  }
  case vaFalse: return Variant(false);
  case vaTrue: return Variant(true);
  case vaLString: return Variant(cxReadString(stream));
  case vaNil: return Unassigned();
  case vaSingle: return Variant(ReadPlain<float>(stream));
  case vaCurrency: return Variant(cxReadCurrency(stream));
  case vaDate: return VarFromDateTime(cxReadDateTime(stream));
  case vaWString: return Variant(cxReadWideString(stream));
  default: ReadError();
  }
}

void WriteTagged(TStream& stream, const Variant& value) {
  if (VarIsArray(value)) {
    // The encoding has room for one element count only, so an array of more dimensions raises
    // before its list tag is written.
    if (VarArrayDimCount(value) != 1) WriteError();
    const int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
    cxWriteByte(stream, vaList);
    // Only the number of elements is stored, not the low bound: an array indexed 1 to 3 is written
    // as three elements, just like one indexed 0 to 2.
    WriteInteger(stream, high - low + 1);
    for (int i = low; i <= high; ++i) WriteTagged(stream, VarArrayGet(value, {i}));
    return;
  }
  const TVarType type = VarType(value) & varTypeMask;
  switch (type) {
  case varSmallint: case varInteger: case varByte: case varShortInt: case varWord:
    // Signed bytes and words are what the reader gives back for the small
    // widths, so they are written as integers too: a value copied twice
    // stays a number instead of turning into its text.
    WriteInteger(stream, value.AsInteger());
    return;
  case varLongWord: case varInt64:
    // No tag holds a 64-bit integer. A value within 32 bits goes out as a number, while 5000000000
    // goes out as text and is read back as a string.
    if (const int64_t n = value.AsInt64(); n >= INT32_MIN && n <= INT32_MAX) {
      WriteInteger(stream, n);
      return;
    }
    WriteText(stream, VarToStr(value));
    return;
  // Unassigned and Null have separate tags, so the difference between them survives a write and a
  // read.
  case varEmpty: cxWriteByte(stream, vaNil); return;
  case varNull: cxWriteByte(stream, vaNull); return;
  case varSingle:
    cxWriteByte(stream, vaSingle);
    WritePlain<float>(stream, static_cast<float>(value.AsDouble()));
    return;
  case varDouble: {
    cxWriteByte(stream, vaExtended);
    uint8_t bytes[10];
    ExtendedToBytes(value.AsDouble(), bytes);
    stream.WriteBuffer(bytes, 10);
    return;
  }
  case varCurrency: cxWriteByte(stream, vaCurrency); cxWriteCurrency(stream, value.AsCurrency()); return;
  case varDate: cxWriteByte(stream, vaDate); cxWriteDateTime(stream, value.AsDateTime()); return;
  case varOleStr: cxWriteByte(stream, vaWString); cxWriteWideString(stream, value.AsWideString()); return;
  case varBoolean: cxWriteByte(stream, value.AsBoolean() ? vaTrue : vaFalse); return;
  case varString: WriteText(stream, value.AsString()); return;
  default: {
    // Types without a tag of their own are stored as their text, so they come back as strings. The
    // conversion ends before anything of this value is written.
    std::string text;
    try {
      text = VarToStr(value);
    } catch (...) {
      WriteError(); // whatever the conversion raised, the stream reports its own error
    }
    WriteText(stream, text);
  }
  }
}

} // namespace

// --- ordering and tests -----------------------------------------------------------

namespace {
// The order of two values of which at least one is a NaN: NaNs go last.
int NaNLast(bool nan1, bool nan2) { return nan1 == nan2 ? 0 : nan1 ? 1 : -1; }
} // namespace

// Gives a consistent order even with NaNs, which sorting depends on: two NaNs are equal and a NaN
// follows every number.
int cxCompareFloats(double a, double b) {
  const bool nan1 = std::isnan(a), nan2 = std::isnan(b);
  if (nan1 || nan2) return NaNLast(nan1, nan2);
  return a < b ? -1 : b < a ? 1 : 0;
}

int cxVarCompare(const Variant& v1, const Variant& v2) {
  const bool a1 = VarIsArray(v1), a2 = VarIsArray(v2);
  if (a1 || a2) {
    // An array goes after every value that is not an array, a NaN included.
    if (a1 && a2) return CompareArrays(v1, v2);
    return a1 ? 1 : -1;
  }
  // A NaN is unordered for the platform's comparisons, which would answer
  // "greater" both ways round: it goes after every other single value.
  const bool nan1 = IsNaN(v1), nan2 = IsNaN(v2);
  if (nan1 || nan2) return NaNLast(nan1, nan2);
  try {
    // Null goes before any value it does not equal and is placed here by hand, so the platform's
    // `<` is not asked about it.
    if (v1 == v2) return 0;
    if (VarIsNull(v1)) return -1;
    if (VarIsNull(v2)) return 1;
    return v1 < v2 ? -1 : 1;
  } catch (const EVariantError&) {
    // Values the platform cannot compare order by their types, so that the
    // answer does not depend on which side is asked first.
    const TVarType t1 = VarType(v1) & varTypeMask, t2 = VarType(v2) & varTypeMask;
    // Two values of the same type that cannot be compared answer 0, and so count as equal in
    // cxVarCompareEquals too.
    return t1 < t2 ? -1 : t1 > t2 ? 1 : 0;
  }
}

bool cxVarCompareEquals(const Variant& v1, const Variant& v2) { return cxVarCompare(v1, v2) == 0; }

// When a boolean takes part and neither side is Null, the texts are compared, so the boolean is
// not converted to a number to match the other side. A text conversion that raises EVariantError
// means not equal.
bool cxVarEquals(const Variant& v1, const Variant& v2) {
  const TVarType t1 = VarType(v1), t2 = VarType(v2);
  if (t1 == varNull || t2 == varNull || (t1 != varBoolean && t2 != varBoolean))
    return cxVarCompareEquals(v1, v2);
  try {
    return VarToStr(v1) == VarToStr(v2);
  } catch (const EVariantError&) {
    return false;
  }
}

// Only Null and empty strings are blank. Unassigned, zero, false and a string of spaces are not.
bool cxVarIsBlank(const Variant& v) {
  if (VarIsNull(v)) return true;
  const TVarType type = VarType(v);
  if (type == varString) return v.AsString().empty();
  if (type == varOleStr) return v.AsWideString().empty();
  return false;
}

// The timestamp type code comes from a call and is no compile-time constant, so it is compared
// here and could not be a case label.
bool cxVarTypeIsDateTime(TVarType type) { return type == varDate || type == VarSQLTimeStamp(); }
bool cxVarIsDateTime(const Variant& v) { return cxVarTypeIsDateTime(VarType(v)); }
bool cxVarIsNumeric(const Variant& v) { return VarIsNumeric(v) || VarType(v) == VarFMTBcd(); }

// --- arrays -------------------------------------------------------------------------

void cxVarBetweenArrayCreate(Variant& result, const Variant& low, const Variant& high) {
  // The position carries the meaning: index 0 is the low end and index 1 the high end. The two are
  // not compared or swapped.
  result = VarArrayOf({low, high});
}

void cxVarListArrayCreate(Variant& result, const Variant& value) { result = VarArrayOf({value}); }

// A list that is not yet an array counts as empty, and what it held is dropped. Each call copies
// all the elements into a new array, so building a long list this way takes quadratic time.
void cxVarListArrayAddValue(Variant& list, const Variant& value) {
  std::vector<Variant> values;
  if (VarIsArray(list)) {
    const int low = VarArrayLowBound(list, 1), high = VarArrayHighBound(list, 1);
    for (int i = low; i <= high; ++i) values.push_back(VarArrayGet(list, {i}));
  }
  values.push_back(value);
  list = VarArrayOf(values);
}

// --- primitive values ----------------------------------------------------------------

std::string cxReadString(TStream& stream) {
  const int32_t length = cxReadInteger(stream);
  // The length is signed in the stream; a negative one must be refused before the cast to size_t
  // would turn it into a huge size.
  CheckCount(stream, length, 1);
  std::string text(static_cast<size_t>(length), '\0');
  stream.ReadBuffer(text.data(), length);
  return text;
}

void cxWriteString(TStream& stream, const std::string& value) {
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) WriteError();
  cxWriteInteger(stream, static_cast<int32_t>(value.size()));
  stream.WriteBuffer(value.data(), static_cast<int64_t>(value.size()));
}

std::wstring cxReadWideString(TStream& stream) {
  const int32_t count = cxReadInteger(stream);
  // The count is in two-byte units, not bytes or characters: a surrogate pair counts as 2.
  CheckCount(stream, count, 2);
  std::u16string units(static_cast<size_t>(count), u'\0');
  // Widened before the multiplication, since a count above 1073741823 would overflow 32 bits when
  // doubled.
  stream.ReadBuffer(units.data(), int64_t(count) * 2);
  return std::wstring(units.begin(), units.end());
}

void cxWriteWideString(TStream& stream, const std::wstring& value) {
  // The string's memory is written as it stands, at two bytes a unit, so a wider wchar_t would
  // corrupt the data.
  static_assert(sizeof(wchar_t) == 2, "wide strings are UTF-16 on Windows");
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) WriteError();
  cxWriteInteger(stream, static_cast<int32_t>(value.size()));
  stream.WriteBuffer(value.data(), static_cast<int64_t>(value.size()) * 2);
}

// Any byte other than 0 reads as true, though cxWriteBoolean writes only 0 and 1.
bool cxReadBoolean(TStream& stream) { return cxReadByte(stream) != 0; }
void cxWriteBoolean(TStream& stream, bool value) { cxWriteByte(stream, value ? 1 : 0); }
uint8_t cxReadByte(TStream& stream) { return ReadPlain<uint8_t>(stream); }
void cxWriteByte(TStream& stream, uint8_t value) { WritePlain(stream, value); }
int16_t cxReadSmallInt(TStream& stream) { return ReadPlain<int16_t>(stream); }
void cxWriteSmallInt(TStream& stream, int16_t value) { WritePlain(stream, value); }
uint16_t cxReadWord(TStream& stream) { return ReadPlain<uint16_t>(stream); }
void cxWriteWord(TStream& stream, uint16_t value) { WritePlain(stream, value); }
int32_t cxReadInteger(TStream& stream) { return ReadPlain<int32_t>(stream); }
void cxWriteInteger(TStream& stream, int32_t value) { WritePlain(stream, value); }
int64_t cxReadLargeInt(TStream& stream) { return ReadPlain<int64_t>(stream); }
void cxWriteLargeInt(TStream& stream, int64_t value) { WritePlain(stream, value); }

// The raw 64-bit integer is moved both ways, so no amount is rounded through a floating-point
// value.
Currency cxReadCurrency(TStream& stream) {
  Currency value;
  value.Value = ReadPlain<int64_t>(stream);
  return value;
}
void cxWriteCurrency(TStream& stream, const Currency& value) { WritePlain<int64_t>(stream, value.Value); }

TDateTime cxReadDateTime(TStream& stream) { return TDateTime(ReadPlain<double>(stream)); }
void cxWriteDateTime(TStream& stream, TDateTime value) { WritePlain<double>(stream, static_cast<double>(value)); }

// --- tagged variants -------------------------------------------------------------------

Variant cxReadVariant(TStream& stream) { return ReadTagged(stream, 0); }
// The assignment comes after the whole value has been read, so `value` keeps its old content if
// reading raises.
void cxReadVariant(TStream& stream, Variant& value) { value = ReadTagged(stream, 0); }
// Elements are written as they are reached. An error inside a list leaves the tag, the count and
// the earlier elements in the stream.
void cxWriteVariant(TStream& stream, const Variant& value) { WriteTagged(stream, value); }

}  // namespace tarnel::datacontroller
