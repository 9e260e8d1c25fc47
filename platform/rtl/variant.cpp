// Variant storage, conversions, comparison, arithmetic and arrays.
#include "platform/rtl/variant.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

// Elements of an array variant. The first index varies fastest, so that
// resizing the last dimension keeps every element where it is.
struct TVarArrayData {
  // Decides where the elements live. RawElementSize of this type is non-zero for Raw and 0 for
  // Items, and the vector not chosen stays empty.
  TVarType ElementType = varVariant;
  // One entry per dimension, parallel to Counts. Low bounds may be negative or any other int, as
  // ElementIndex subtracts them before it multiplies.
  std::vector<int> Lows;
  // Number of elements per dimension, not the high bound. A count of 0 is allowed and makes the
  // whole array empty. The product of all counts must match the number of elements held in Raw or
  // Items.
  std::vector<int> Counts;
  std::vector<uint8_t> Raw;    // numeric, date and Boolean elements
  std::vector<Variant> Items;  // string and variant elements
  // Raised by VarArrayLock and lowered by VarArrayUnlock. While it is above 0, VarArrayRedim
  // refuses to run, since a resize could move the storage behind a pointer already handed out.
  int LockCount = 0;
};

namespace {

// Allocated as the first two custom types, time stamps first.
constexpr TVarType kSQLTimeStamp = 0x010F;
constexpr TVarType kFMTBcd = 0x0110;
// References may point at references; a longer chain is a cycle.
constexpr int kMaxRefDepth = 32;

// What a value is for conversions and operators, references resolved.
enum class Kind { Empty, Null, Int, Bool, Single, Double, Currency, Date, Str, Wide, Bcd, Stamp, Array, Pointer, Other };

bool IsIntType(TVarType t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

// The array flag is tested first because an array's type is that flag combined with its element
// type. Only a bare reference becomes Pointer. A typed reference such as varByRef | varInteger
// matches no case and ends up as Other, so callers pass values through Resolve before asking for
// the kind.
Kind KindOfType(TVarType t) {
  if (t & varArray) return Kind::Array;
  if (t == varByRef) return Kind::Pointer;
  if (IsIntType(t)) return Kind::Int;
  switch (t) {
    case varEmpty: return Kind::Empty;
    case varNull: return Kind::Null;
    case varBoolean: return Kind::Bool;
    case varSingle: return Kind::Single;
    case varDouble: return Kind::Double;
    case varCurrency: return Kind::Currency;
    case varDate: return Kind::Date;
    case varString: return Kind::Str;
    case varOleStr: return Kind::Wide;
    case kFMTBcd: return Kind::Bcd;
    case kSQLTimeStamp: return Kind::Stamp;
    default: return Kind::Other;
  }
}

// Size of one element kept raw in an array; 0 for elements kept as Variant.
size_t RawElementSize(TVarType t) {
  // These sizes must agree with the C++ types that ReadElement and WriteElement copy with memcpy.
  // A Boolean element takes two bytes, so it goes through int16_t there and not through bool.
  switch (t) {
    case varShortInt: case varByte: return 1;
    case varSmallint: case varWord: case varBoolean: return 2;
    case varInteger: case varLongWord: case varSingle: return 4;
    case varDouble: case varCurrency: case varDate: case varInt64: return 8;
    default: return 0;
  }
}

// BCD and time stamp values are not element types of their own. They can still be stored in an
// array of varVariant, where each item keeps its own type.
bool IsArrayElementType(TVarType t) {
  return RawElementSize(t) != 0 || t == varVariant || t == varString || t == varOleStr;
}

// Gives the inclusive range of an integer type. Any type not listed, varInt64 among them, gets the
// full 64-bit range, so a range check against it passes for every int64_t.
void IntRange(TVarType t, int64_t& lo, int64_t& hi) {
  switch (t) {
    case varShortInt: lo = INT8_MIN; hi = INT8_MAX; break;
    case varByte: lo = 0; hi = UINT8_MAX; break;
    case varSmallint: lo = INT16_MIN; hi = INT16_MAX; break;
    case varWord: lo = 0; hi = UINT16_MAX; break;
    case varInteger: lo = INT32_MIN; hi = INT32_MAX; break;
    case varLongWord: lo = 0; hi = UINT32_MAX; break;
    default: lo = INT64_MIN; hi = INT64_MAX; break;
  }
}

} // namespace

// Everything below that needs the representation goes through here.
struct VariantAccess {
  // FInt is the shared payload for all integer types, Boolean, Null and raw Currency. No range
  // check is made here: the caller must have fitted the value to the type already, as VarAsType
  // does through ToInt.
  static Variant MakeInt(TVarType type, int64_t value) {
    Variant v;
    v.FType = type;
    v.FInt = value;
    return v;
  }
  static Variant MakeDouble(TVarType type, double value) {
    Variant v;
    v.FType = type;
    v.FDouble = value;
    return v;
  }
  // Stores the bare address. The variant never owns the target, so the target has to outlive every
  // variant that refers to it, copies included.
  static Variant MakeRef(TVarType type, void* target) {
    Variant v;
    v.FType = type;
    v.FRef = target;
    return v;
  }
  // Takes ownership of the data, which Variant::Release later deletes. The flag is combined with
  // the element type, so an Integer array has the type varArray | varInteger.
  static Variant MakeArray(TVarArrayData* data) {
    Variant v;
    v.FArray = data;
    v.FType = varArray | data->ElementType;
    return v;
  }
  // The payload is built in place over the empty value's storage, and the type is set afterwards,
  // so the variant never claims a BCD it does not yet hold.
  static Variant MakeBcd(const TBcd& value) {
    Variant v;
    new (&v.FBcd) TBcd(value);
    v.FType = kFMTBcd;
    return v;
  }
  static Variant MakeStamp(const TSQLTimeStamp& value) {
    Variant v;
    new (&v.FStamp) TSQLTimeStamp(value);
    v.FType = kSQLTimeStamp;
    return v;
  }
  // None of these accessors checks the type. The payloads share storage, so the caller must have
  // established the type or kind first. For Currency this is the amount times 10,000.
  static int64_t Int(const Variant& v) { return v.FInt; }
  static double Double(const Variant& v) { return v.FDouble; }
  static float Single(const Variant& v) { return v.FSingle; }
  static void* Ref(const Variant& v) { return v.FRef; }
  static const std::string& Str(const Variant& v) { return v.FStr; }
  static const std::wstring& Wide(const Variant& v) { return v.FWide; }
  static const TBcd& Bcd(const Variant& v) { return v.FBcd; }
  static const TSQLTimeStamp& Stamp(const Variant& v) { return v.FStamp; }
  static TVarArrayData* Array(const Variant& v) { return v.FArray; }
};

using VA = VariantAccess;

namespace {

// --- Messages -------------------------------------------------------------------

// Text for a message, cut short (on a character boundary) when long.
std::string Quoted(std::string text) {
  constexpr size_t kMaxShown = 80;
  if (text.size() > kMaxShown) {
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. If a two-byte
    // character occupies positions 79 and 80, n moves from 80 to 79 and the whole character is
    // dropped, not half of it.
    size_t n = kMaxShown;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    text += "...";
  }
  return "'" + text + "'";
}

// The value for an error message, when it helps to see it.
std::string DescribeValue(const Variant& v) {
  char buf[64];
  switch (KindOfType(v.VType())) {
    case Kind::Int:
      return std::to_string(VA::Int(v));
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
      std::snprintf(buf, sizeof buf, "%.15g",
                    v.VType() == varSingle ? static_cast<double>(VA::Single(v)) : VA::Double(v));
      return buf;
    case Kind::Currency:
      // Currency is held as an integer scaled by 10,000, so a raw 15000 is shown as 1.5000.
      std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(VA::Int(v)) / 10000.0);
      return buf;
    case Kind::Str:
      return Quoted(VA::Str(v));
    case Kind::Wide:
      return Quoted(WideToUtf8(VA::Wide(v)));
    default:
      // An empty result means there is nothing useful to show. WithValue then leaves out the colon
      // as well.
      return {};
  }
}

std::string WithValue(std::string message, const Variant& v) {
  std::string value = DescribeValue(v);
  if (!value.empty()) message += ": " + value;
  return message;
}

[[noreturn]] void CastError(const Variant& v, TVarType to) {
  throw EVariantError(WithValue("Could not convert variant of type (" + VarTypeAsText(v.VType()) +
                                    ") into type (" + VarTypeAsText(to) + ")",
                                v));
}

[[noreturn]] void OverflowError(const Variant& v, TVarType to) {
  throw EVariantError(WithValue("Overflow while converting variant of type (" + VarTypeAsText(v.VType()) +
                                    ") into type (" + VarTypeAsText(to) + ")",
                                v));
}

// With b the text reads "type op type". Without it the operator stands in front of the single
// type, as unary minus needs.
[[noreturn]] void InvalidOp(const Variant& a, const char* op, const Variant* b = nullptr) {
  std::string what = b ? VarTypeAsText(a.VType()) + " " + op + " " + VarTypeAsText(b->VType())
                       : std::string(op) + VarTypeAsText(a.VType());
  throw EVariantError("Invalid variant operation: " + what);
}

[[noreturn]] void NotArray(const Variant& v) {
  throw EVariantError("Variant is not an array: " + VarTypeAsText(v.VType()));
}

// --- References ------------------------------------------------------------------

// Follows references to variants; other values as they are.
const Variant& Target(const Variant& v) {
  // The test compares the whole type, so only references to a Variant are followed. References to
  // plain C++ values end the walk and are left for Resolve. A variant that refers to itself would
  // loop forever without the depth limit, which allows 32 steps and throws when a 33rd would be
  // needed.
  const Variant* p = &v;
  for (int depth = 0; p->VType() == (varByRef | varVariant); ++depth) {
    if (depth == kMaxRefDepth) throw EVariantError("Variant references form a cycle");
    p = static_cast<const Variant*>(VA::Ref(*p));
  }
  return *p;
}

// Writers use this so that a change made through a reference lands in the variant it points at and
// not in the reference itself.
Variant& MutableTarget(Variant& v) { return const_cast<Variant&>(Target(v)); }

// The value behind any typed reference; `holder` keeps a loaded copy.
const Variant& Resolve(const Variant& v, Variant& holder) {
  // The result refers either to the value itself or to `holder`, so both must stay alive while it
  // is in use. Plain values and bare references are returned without a copy. A typed reference is
  // loaded into `holder` as a snapshot, so a later change to the target does not show in it.
  const Variant& t = Target(v);
  TVarType type = t.VType();
  if (!(type & varByRef) || type == varByRef) return t;
  const void* p = VA::Ref(t);
  switch (type & ~varByRef) {
    case varSmallint: holder = *static_cast<const int16_t*>(p); break;
    case varInteger: holder = *static_cast<const int32_t*>(p); break;
    case varSingle: holder = *static_cast<const float*>(p); break;
    case varDouble: holder = *static_cast<const double*>(p); break;
    case varCurrency: holder = *static_cast<const Currency*>(p); break;
    // A date target is a plain double. Assigning it directly would produce a varDouble, so it is
    // built as a date explicitly.
    case varDate: holder = VarFromDateTime(*static_cast<const double*>(p)); break;
    case varOleStr: holder = *static_cast<const std::wstring*>(p); break;
    // The target of a Boolean reference is a C++ bool, unlike a Boolean array element, which takes
    // two bytes.
    case varBoolean: holder = *static_cast<const bool*>(p); break;
    // The small and unsigned widths go through MakeInt to name their variant type explicitly, so
    // it does not depend on which constructor overload the C++ type would select.
    case varShortInt: holder = VA::MakeInt(varShortInt, *static_cast<const int8_t*>(p)); break;
    case varByte: holder = VA::MakeInt(varByte, *static_cast<const uint8_t*>(p)); break;
    case varWord: holder = VA::MakeInt(varWord, *static_cast<const uint16_t*>(p)); break;
    case varLongWord: holder = VA::MakeInt(varLongWord, *static_cast<const uint32_t*>(p)); break;
    case varInt64: holder = VA::MakeInt(varInt64, *static_cast<const int64_t*>(p)); break;
    case varString: holder = *static_cast<const std::string*>(p); break;
    default: throw EVariantError("Invalid variant type: " + VarTypeAsText(type));
  }
  return holder;
}

// --- Conversions (of resolved values) -----------------------------------------------

std::string TextOf(const Variant& r) {
  return r.VType() == varOleStr ? WideToUtf8(VA::Wide(r)) : VA::Str(r);
}

int64_t RoundToInt(long double f, const Variant& r, TVarType to) {
  int64_t lo, hi;
  IntRange(to, lo, hi);
  // Infinity and NaN have to be turned away first: NaN would pass both range comparisons below,
  // and casting it to an integer is undefined.
  if (!std::isfinite(f)) OverflowError(r, to);
  // Rounding comes before the range check, so a value just outside the range may still fit. For
  // Byte, 255.4 rounds to 255 and is accepted, while 255.6 rounds to 256 and overflows.
  long double n = std::nearbyint(f);  // the default rounding mode: halves to even
  if (n < static_cast<long double>(lo) || n > static_cast<long double>(hi)) OverflowError(r, to);
  return static_cast<int64_t>(n);
}

long double ToFloat(const Variant& r, TVarType to);
TDateTime ToDate(const Variant& r);

// Converts a resolved value to an integer that fits `to`. Integer, Boolean and Currency values,
// and text that parses as an integer, stay in integer arithmetic and meet the range check at the
// end. Everything else goes through RoundToInt, which checks the range itself. Null, arrays and
// pointers raise a cast error.
int64_t ToInt(const Variant& r, TVarType to) {
  int64_t lo, hi;
  IntRange(to, lo, hi);
  int64_t value = 0;
  switch (KindOfType(r.VType())) {
    case Kind::Empty:
      return 0;
    case Kind::Int:
      value = VA::Int(r);
      break;
    case Kind::Bool:
      // True becomes -1 as a number although the Variant constructor stores 1, so the stored
      // payload must not be used directly as the numeric value.
      value = VA::Int(r) ? -1 : 0;
      break;
    case Kind::Currency: {
      // Scaled by 10,000: round halves to even as float conversions do.
      int64_t raw = VA::Int(r);
      // Division truncates toward zero and the remainder has the sign of raw, hence the two
      // mirrored tests below. Raw 25000 (2.5) gives 2 with rest 5000 and stays 2 because 2 is
      // even. Raw 35000 (3.5) gives 3 with rest 5000 and becomes 4. Raw -35000 becomes -4.
      value = raw / 10000;
      int64_t rest = raw % 10000;
      if (rest > 5000 || (rest == 5000 && (value & 1))) ++value;
      else if (rest < -5000 || (rest == -5000 && (value & 1))) --value;
      break;
    }
    case Kind::Str:
    case Kind::Wide: {
      std::string s = TextOf(r);
      long double f;
      // The integer parse is tried first so that long digit strings keep every digit. Only when it
      // fails is the text read as a floating value and rounded.
      if (TryStrToInt64(s, value)) break;
      if (!TryStrToFloat(s, f)) CastError(r, to);
      return RoundToInt(f, r, to);
    }
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
    case Kind::Bcd:
    case Kind::Stamp:
      // These kinds share the float path. varDouble is passed as the intermediate type, so the
      // limit tested there is that of Double, and the integer range is tested afterwards.
      return RoundToInt(ToFloat(r, varDouble), r, to);
    default:
      CastError(r, to);
  }
  if (value < lo || value > hi) OverflowError(r, to);
  return value;
}

// `to` selects the overflow limit and names the type in error messages. The result stays a long
// double, so callers narrow it themselves once the range has been checked.
long double ToFloat(const Variant& r, TVarType to) {
  long double f = 0;
  switch (KindOfType(r.VType())) {
    case Kind::Empty: return 0;
    case Kind::Int: f = static_cast<long double>(VA::Int(r)); break;
    case Kind::Bool: f = VA::Int(r) ? -1 : 0; break;
    case Kind::Single: f = VA::Single(r); break;
    case Kind::Double:
    case Kind::Date: f = VA::Double(r); break;
    case Kind::Currency: f = static_cast<long double>(VA::Int(r)) / 10000.0L; break;
    case Kind::Bcd: f = BcdToDouble(VA::Bcd(r)); break;
    case Kind::Stamp: f = SQLTimeStampToDateTime(VA::Stamp(r)); break;
    case Kind::Str:
    case Kind::Wide:
      if (!TryStrToFloat(TextOf(r), f)) CastError(r, to);
      break;
    default: CastError(r, to);
  }
  long double limit = to == varSingle ? FLT_MAX : DBL_MAX;
  // Only finite values can overflow here. Infinity and NaN pass through unchanged, which is why
  // RoundToInt and ToCurrencyRaw test for them again.
  if (std::isfinite(f) && std::fabs(f) > limit) OverflowError(r, to);
  return f;
}

// Returns the amount times 10,000, the form that Currency::FromRaw takes. Null, arrays and
// pointers raise a cast error.
int64_t ToCurrencyRaw(const Variant& r) {
  switch (KindOfType(r.VType())) {
    case Kind::Empty:
      return 0;
    case Kind::Currency:
      return VA::Int(r);
    case Kind::Int:
    case Kind::Bool: {
      // The product is formed in 128 bits because it can exceed 64. The largest whole amount that
      // fits is 922,337,203,685,477; one more overflows and is reported. True gives -10000, as
      // ToInt makes it -1.
      __int128 raw = static_cast<__int128>(ToInt(r, varInt64)) * 10000;
      if (raw < INT64_MIN || raw > INT64_MAX) OverflowError(r, varCurrency);
      return static_cast<int64_t>(raw);
    }
    case Kind::Str:
    case Kind::Wide: {
      Currency c;
      if (!TryStrToCurr(TextOf(r), c)) CastError(r, varCurrency);
      return c.Value;
    }
    case Kind::Bcd: {
      Currency c;
      if (!BCDToCurr(VA::Bcd(r), c)) OverflowError(r, varCurrency);
      return c.Value;
    }
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
    case Kind::Stamp: {
      long double scaled = std::nearbyint(ToFloat(r, varDouble) * 10000.0L);
      // The bounds are uneven on purpose: -2^63 fits in an int64_t, but 2^63 is already one too
      // many, so the upper test also excludes equality.
      if (!std::isfinite(scaled) || scaled < -9223372036854775808.0L || scaled >= 9223372036854775808.0L)
        OverflowError(r, varCurrency);
      return static_cast<int64_t>(scaled);
    }
    default:
      CastError(r, varCurrency);
  }
}

bool ToBool(const Variant& r) {
  switch (KindOfType(r.VType())) {
    case Kind::Empty: return false;
    case Kind::Int:
    case Kind::Bool:
    // Zero is zero at any scale, so the raw Currency value can be tested directly. Even 0.0001,
    // held as 1, is true.
    case Kind::Currency: return VA::Int(r) != 0;
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
    // varBoolean only names the target in a possible error message. The overflow limit applied is
    // still that of Double.
    case Kind::Bcd: return ToFloat(r, varBoolean) != 0;
    case Kind::Str:
    case Kind::Wide: {
      bool b;
      if (!TryStrToBool(TextOf(r), b)) CastError(r, varBoolean);
      return b;
    }
    default: CastError(r, varBoolean);
  }
}

TDateTime ToDate(const Variant& r) {
  switch (KindOfType(r.VType())) {
    case Kind::Str:
    case Kind::Wide: {
      TDateTime d;
      // Text is parsed as a date and never as a number. The remaining kinds are taken as a numeric
      // date value through ToFloat.
      if (!TryStrToDateTime(TextOf(r), d)) CastError(r, varDate);
      return d;
    }
    case Kind::Empty:
    case Kind::Int:
    case Kind::Bool:
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
    case Kind::Currency:
    case Kind::Bcd:
    case Kind::Stamp:
      return static_cast<TDateTime>(ToFloat(r, varDate));
    default:
      CastError(r, varDate);
  }
}

// Null raises a cast error here, while Unassigned gives an empty text. VarToStr turns Null into an
// empty text before it reaches this point.
std::string ToText(const Variant& r) {
  switch (KindOfType(r.VType())) {
    case Kind::Empty: return {};
    case Kind::Int: return std::to_string(VA::Int(r));
    case Kind::Bool: return VA::Int(r) ? "True" : "False";
    case Kind::Single: return FloatToStr(VA::Single(r));
    case Kind::Double: return FloatToStr(VA::Double(r));
    case Kind::Date: return DateTimeToStr(VA::Double(r));
    case Kind::Currency: return CurrToStr(Currency::FromRaw(VA::Int(r)));
    case Kind::Str: return VA::Str(r);
    case Kind::Wide: return WideToUtf8(VA::Wide(r));
    case Kind::Bcd: return BcdToStr(VA::Bcd(r), FormatSettings().DecimalSeparator);
    case Kind::Stamp: return DateTimeToStr(SQLTimeStampToDateTime(VA::Stamp(r)));
    default: CastError(r, varString);
  }
}

TBcd ToBcd(const Variant& r) {
  switch (KindOfType(r.VType())) {
    case Kind::Bcd:
      return VA::Bcd(r);
    case Kind::Empty:
    case Kind::Int:
    case Kind::Bool:
      // The digits of a 64-bit integer may exceed the precision of a double, so the conversion
      // goes through decimal text. The separator given is a fixed '.', since std::to_string writes
      // no separator for integers and the user's settings have no part in it.
      return StrToBcd(std::to_string(ToInt(r, varInt64)), '.');
    case Kind::Currency: {
      TBcd bcd;
      if (!CurrToBCD(Currency::FromRaw(VA::Int(r)), bcd)) OverflowError(r, kFMTBcd);
      return bcd;
    }
    case Kind::Single:
    case Kind::Double:
    case Kind::Date:
      return DoubleToBcd(static_cast<double>(ToFloat(r, varDouble)));
    case Kind::Str:
    case Kind::Wide: {
      TBcd bcd;
      // Text from outside follows the configured decimal separator, unlike the integer case above.
      // Surrounding blanks are trimmed before the parse.
      if (!TryStrToBcd(Trim(TextOf(r)), bcd, FormatSettings().DecimalSeparator)) CastError(r, kFMTBcd);
      return bcd;
    }
    default:
      CastError(r, kFMTBcd);
  }
}

TSQLTimeStamp ToStamp(const Variant& r) {
  if (r.VType() == kSQLTimeStamp) return VA::Stamp(r);
  if (KindOfType(r.VType()) == Kind::Null) CastError(r, kSQLTimeStamp);
  // ToDate reports a failure as a cast to Date. It is caught and raised again so that the message
  // names the time stamp type the caller asked for.
  try {
    return DateTimeToSQLTimeStamp(ToDate(r));
  } catch (const EVariantError&) {
    CastError(r, kSQLTimeStamp);
  }
}

// --- Comparison --------------------------------------------------------------------

enum class Rel { Less, Equal, Greater, Unordered };

Rel Sign(int c) { return c < 0 ? Rel::Less : c > 0 ? Rel::Greater : Rel::Equal; }

template <class T>
Rel Order(T a, T b) {
  // When none of the three tests holds, at least one side is NaN. Unordered then makes <, <=, >
  // and >= all false and != true.
  if (a < b) return Rel::Less;
  if (b < a) return Rel::Greater;
  if (a == b) return Rel::Equal;
  return Rel::Unordered;  // NaN
}

// Locale order, made total by the byte order for texts the locale ranks equal.
Rel CompareTexts(const std::string& a, const std::string& b) {
  if (a == b) return Rel::Equal;
  int c = AnsiCompareStr(a, b);
  return Sign(c != 0 ? c : CompareStr(a, b));
}

bool IsDateKind(Kind k) { return k == Kind::Date || k == Kind::Stamp; }
bool IsTextKind(Kind k) { return k == Kind::Str || k == Kind::Wide; }

// Compares two values after resolving references. The order of the tests decides the meaning of
// mixed pairs: Null, Unassigned, text, Boolean, dates, BCD, exact numbers and lastly floating
// point. A pair is handled by the first rule that fits, so moving one changes results.
Rel Relate(const Variant& a0, const Variant& b0) {
  Variant ha, hb;
  const Variant& a = Resolve(a0, ha);
  const Variant& b = Resolve(b0, hb);
  Kind ka = KindOfType(a.VType()), kb = KindOfType(b.VType());
  for (Kind k : {ka, kb})
    if (k == Kind::Array || k == Kind::Pointer || k == Kind::Other) InvalidOp(a, "compared with", &b);

  // Null equals Null and sorts below everything else, Unassigned included. Nothing is converted in
  // this case, so the conversions below never meet a Null.
  if (ka == Kind::Null || kb == Kind::Null)
    return ka == kb ? Rel::Equal : ka == Kind::Null ? Rel::Less : Rel::Greater;
  if (ka == Kind::Empty && kb == Kind::Empty) return Rel::Equal;
  // Unassigned stands for the other side's zero.
  if (ka == Kind::Empty || kb == Kind::Empty) {
    // The zero takes the form of the other side: an empty text, False, or the number 0. Unassigned
    // against 5 becomes 0 against 5 and is Less. The nested call cannot come back here, because
    // the substitute is never Unassigned.
    Kind other = ka == Kind::Empty ? kb : ka;
    Variant zero = IsTextKind(other) ? Variant("") : other == Kind::Bool ? Variant(false) : Variant(0);
    return ka == Kind::Empty ? Relate(zero, b) : Relate(a, zero);
  }

  if (IsTextKind(ka) && IsTextKind(kb)) return CompareTexts(TextOf(a), TextOf(b));
  if (ka == Kind::Bool && kb == Kind::Bool) return Order(ToBool(a), ToBool(b));
  // Beside a Boolean, text is read as a Boolean, so text that TryStrToBool does not accept raises
  // a cast error instead of comparing as unequal.
  if ((ka == Kind::Bool && IsTextKind(kb)) || (IsTextKind(ka) && kb == Kind::Bool))
    return Order(ToBool(a), ToBool(b));
  // One date is enough to compare both sides as dates. Text on the other side must parse as a
  // date, and a number counts as a date value.
  if (IsDateKind(ka) || IsDateKind(kb)) return Order(ToDate(a), ToDate(b));
  // Two BCD values are compared as they are, which keeps all their digits. A BCD beside another
  // number goes through floating point at the end.
  if (ka == Kind::Bcd && kb == Kind::Bcd) return Sign(BcdCompare(VA::Bcd(a), VA::Bcd(b)));

  bool exactA = ka == Kind::Int || ka == Kind::Bool || ka == Kind::Currency;
  bool exactB = kb == Kind::Int || kb == Kind::Bool || kb == Kind::Currency;
  if (exactA && exactB) {
    // Staying in 64-bit integers keeps large neighbours apart that would round to the same double.
    // True counts as -1 here, so it equals -1 and not 1.
    if (ka != Kind::Currency && kb != Kind::Currency) return Order(ToInt(a, varInt64), ToInt(b, varInt64));
    // Brings both sides to the Currency scale in 128 bits, where the multiplication cannot
    // overflow. Comparing 2 with 1.5 becomes 20000 against 15000.
    auto scaled = [](const Variant& v, Kind k) {
      return k == Kind::Currency ? static_cast<__int128>(VA::Int(v))
                                 : static_cast<__int128>(ToInt(v, varInt64)) * 10000;
    };
    return Order(scaled(a, ka), scaled(b, kb));
  }
  // Whatever remains has a floating, BCD or text side. Text has to parse as a number here, or a
  // cast error is raised.
  return Order(ToFloat(a, varDouble), ToFloat(b, varDouble));
}

// --- Arithmetic -------------------------------------------------------------------

enum class Op { Add, Sub, Mul, Div };

const char* OpText(Op op) {
  switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    default: return "/";
  }
}

long double Apply(Op op, long double x, long double y) {
  switch (op) {
    case Op::Add: return x + y;
    case Op::Sub: return x - y;
    case Op::Mul: return x * y;
    default:
      // Division by zero throws and does not yield infinity. 0/0 and NaN/0 are invalid operations;
      // any other dividend is a division by zero.
      if (y == 0) {
        if (x == 0 || std::isnan(x)) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
      }
      return x / y;
  }
}

double CheckedDouble(long double value, long double x, long double y) {
  double d = static_cast<double>(value);
  // The test follows the narrowing, since a long double result may be finite and still exceed the
  // range of Double. An infinity that was already in an operand passes through and is no overflow.
  if (std::isinf(d) && std::isfinite(x) && std::isfinite(y)) throw EOverflow("Floating point overflow");
  return d;
}

// An integer result in the narrowest of Integer, Int64 and Double that
// holds it; Int64 operands keep an Int64 result.
Variant IntResult(__int128 value, bool wide) {
  // With Integer operands, 2147483647 + 1 leaves the 32-bit range and becomes the Int64
  // 2147483648. If either operand was Int64, `wide` skips this step, so 1 + 1 stays an Int64 too.
  if (!wide && value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
  if (value >= INT64_MIN && value <= INT64_MAX) return VA::MakeInt(varInt64, static_cast<int64_t>(value));
  return static_cast<double>(value);
}

// Takes an amount scaled by 10,000. One that no longer fits in 64 bits becomes a Double with the
// scale divided out, so nothing is thrown.
Variant CurrencyResult(__int128 raw) {
  if (raw >= INT64_MIN && raw <= INT64_MAX) return Currency::FromRaw(static_cast<int64_t>(raw));
  return static_cast<double>(static_cast<long double>(raw) / 10000.0L);
}

// Number form of an operand: strings and Booleans take part as numbers
// (strings as dates beside a date), Unassigned as 0.
Variant AsOperand(const Variant& r, Kind k, bool besideDate) {
  // Afterwards only Int, Single, Double, Currency, Date and Bcd are left, and Arith relies on that
  // when it picks the result type. Null, arrays and pointers must have been dealt with before the
  // call.
  switch (k) {
    case Kind::Empty: return 0;
    case Kind::Bool: return VA::Int(r) ? -1 : 0;
    case Kind::Stamp: return VarFromDateTime(ToDate(r));
    case Kind::Str:
    case Kind::Wide:
      if (besideDate) return VarFromDateTime(ToDate(r));
      return static_cast<double>(ToFloat(r, varDouble));
    default: return r;
  }
}

// Deals with the special operands first, then turns both sides into numbers and picks the result
// type by rank: BCD, Date, floating point or any division, Currency, integer. The first match
// wins, so a BCD beside a date gives a BCD.
Variant Arith(const Variant& a0, const Variant& b0, Op op) {
  Variant ha, hb;
  const Variant& a = Resolve(a0, ha);
  const Variant& b = Resolve(b0, hb);
  Kind ka = KindOfType(a.VType()), kb = KindOfType(b.VType());
  for (Kind k : {ka, kb})
    if (k == Kind::Array || k == Kind::Pointer || k == Kind::Other) InvalidOp(a, OpText(op), &b);
  // Null spreads through every operator, also when the other side is text. It is tested before
  // Unassigned, so Null + Unassigned is Null.
  if (ka == Kind::Null || kb == Kind::Null) return Null();
  if (ka == Kind::Empty && kb == Kind::Empty) return Variant();

  // Only + between texts joins them. "2" + "3" gives "23", whereas "2" * "3" gives the Double 6,
  // and "2" + 3 gives the Double 5. Unassigned beside a text counts as an empty text.
  if (op == Op::Add && (IsTextKind(ka) || ka == Kind::Empty) && (IsTextKind(kb) || kb == Kind::Empty)) {
    // The result is wide only if no narrow text takes part. Unassigned does not decide either way,
    // and the case of two Unassigned sides has already returned.
    bool wide = (ka == Kind::Wide || ka == Kind::Empty) && (kb == Kind::Wide || kb == Kind::Empty);
    std::string joined = (ka == Kind::Empty ? std::string() : TextOf(a)) + (kb == Kind::Empty ? std::string() : TextOf(b));
    if (wide) return Utf8ToWide(joined);
    return joined;
  }

  // Each operand is told whether the other one is a date, because that decides if a text is parsed
  // as a date or as a number.
  Variant x = AsOperand(a, ka, IsDateKind(kb));
  Variant y = AsOperand(b, kb, IsDateKind(ka));
  Kind kx = KindOfType(x.VType()), ky = KindOfType(y.VType());
  long double fx = ToFloat(x, varDouble), fy = ToFloat(y, varDouble);

  // BCD arithmetic is carried out in floating point and converted back, so the result carries the
  // precision of a Double and not that of the BCD operands.
  if (kx == Kind::Bcd || ky == Kind::Bcd)
    return VarFMTBcdCreate(DoubleToBcd(CheckedDouble(Apply(op, fx, fy), fx, fy)));
  if (kx == Kind::Date || ky == Kind::Date) {
    double value = CheckedDouble(Apply(op, fx, fy), fx, fy);
    // A sum with a date is a date, and so is a date less a number or a number less a date. Two
    // dates three days apart subtract to the Double 3. Products and quotients are plain numbers as
    // well.
    bool date = (op == Op::Add) || (op == Op::Sub && !(kx == Kind::Date && ky == Kind::Date));
    return date ? VarFromDateTime(value) : Variant(value);
  }
  // Division lands here for every remaining type, so 1 / 2 is the Double 0.5 and Currency divided
  // by Currency is a Double too.
  if (kx == Kind::Single || kx == Kind::Double || ky == Kind::Single || ky == Kind::Double || op == Op::Div)
    return CheckedDouble(Apply(op, fx, fy), fx, fy);
  if (kx == Kind::Currency || ky == Kind::Currency) {
    // A plain integer is raised to the Currency scale so that sums and differences line up: 1.5 +
    // 2 becomes 15000 + 20000.
    __int128 cx = kx == Kind::Currency ? VA::Int(x) : static_cast<__int128>(VA::Int(x)) * 10000;
    __int128 cy = ky == Kind::Currency ? VA::Int(y) : static_cast<__int128>(VA::Int(y)) * 10000;
    switch (op) {
      case Op::Add: return CurrencyResult(cx + cy);
      case Op::Sub: return CurrencyResult(cx - cy);
      default: {
        // Division has returned above, so this is multiplication. With only one Currency factor
        // the other is used unscaled, and the product carries the scale once: 1.5 * 2 is 15000 * 2
        // = 30000, which is 3.
        if (kx != Kind::Currency) return CurrencyResult(cy * VA::Int(x));
        if (ky != Kind::Currency) return CurrencyResult(cx * VA::Int(y));
        // Both scaled: divide one scale away, halves to even. Two 64-bit
        // factors cannot overflow 128 bits.
        __int128 prod = cx * cy;
        // 0.0150 * 0.0100 is 150 * 100 = 15000. That gives q = 1 with rest 5000, and since 1 is
        // odd it rounds up to 2, or 0.0002.
        __int128 q = prod / 10000, rest = prod % 10000;
        if (rest > 5000 || (rest == 5000 && (q & 1))) ++q;
        else if (rest < -5000 || (rest == -5000 && (q & 1))) --q;
        return CurrencyResult(q);
      }
    }
  }
  // Two integers.
  bool wide = x.VType() == varInt64 || y.VType() == varInt64;
  // Both values are widened before the operation, so sums, differences and products of 64-bit
  // integers are exact. IntResult then chooses a type that can hold the outcome.
  __int128 ix = VA::Int(x), iy = VA::Int(y);
  switch (op) {
    case Op::Add: return IntResult(ix + iy, wide);
    case Op::Sub: return IntResult(ix - iy, wide);
    default: return IntResult(ix * iy, wide);
  }
}

// --- Arrays ------------------------------------------------------------------------

TVarArrayData& ArrayOf(const Variant& v) {
  // Follows references to variants and throws if there is no array at the end. The data stays
  // owned by that variant, so the returned reference lasts only until the variant is assigned or
  // destroyed.
  const Variant& t = Target(v);
  if (!(t.VType() & varArray)) NotArray(t);
  return *VA::Array(t);
}


// Fills new slots of arrays kept in Items. String arrays must hold real strings even before the
// first write, because a read returns the item as it stands. Slots of a variant array start
// Unassigned.
Variant ZeroElement(TVarType type) {
  if (type == varString) return std::string();
  if (type == varOleStr) return std::wstring();
  return Variant();
}

size_t ElementIndex(const TVarArrayData& d, const int* indices, size_t count) {
  if (count != d.Counts.size())
    throw EVariantError("Variant array has " + std::to_string(d.Counts.size()) + " dimension(s), " +
                        std::to_string(count) + " index(es) given");
  size_t offset = 0, stride = 1;
  for (size_t k = 0; k < count; ++k) {
    // The difference is taken in 64 bits, since an index and a low bound at opposite ends of the
    // int range would overflow an int. An empty dimension has a count of 0, so no index gets past
    // the test below.
    int64_t rel = static_cast<int64_t>(indices[k]) - d.Lows[k];
    if (rel < 0 || rel >= d.Counts[k])
      throw EVariantError("Variant or safe array index out of bounds: " + std::to_string(indices[k]) +
                          " in dimension " + std::to_string(k + 1) + " of " + std::to_string(d.Lows[k]) +
                          ".." + std::to_string(static_cast<int64_t>(d.Lows[k]) + d.Counts[k] - 1));
    // With bounds 0..2 and 0..3, the index (1, 2) gives 1 * 1 + 2 * 3 = 7: the stride is 1 for the
    // first dimension and then grows by its count of 3.
    offset += static_cast<size_t>(rel) * stride;
    stride *= static_cast<size_t>(d.Counts[k]);
  }
  return offset;
}

// Returns a copy of the element, so changing the result leaves the array as it was. The index must
// come from ElementIndex, since no bounds are checked here.
Variant ReadElement(const TVarArrayData& d, size_t i) {
  size_t size = RawElementSize(d.ElementType);
  if (size == 0) return d.Items[i];
  const uint8_t* p = d.Raw.data() + i * size;
  // memcpy avoids reading typed values through a byte pointer, which would break the aliasing
  // rules. The argument serves only to name the type and provide the storage.
  auto read = [p](auto value) {
    std::memcpy(&value, p, sizeof value);
    return value;
  };
  switch (d.ElementType) {
    case varShortInt: return VA::MakeInt(varShortInt, read(int8_t()));
    case varByte: return VA::MakeInt(varByte, read(uint8_t()));
    case varSmallint: return VA::MakeInt(varSmallint, read(int16_t()));
    case varWord: return VA::MakeInt(varWord, read(uint16_t()));
    case varBoolean: return read(int16_t()) != 0;
    case varInteger: return VA::MakeInt(varInteger, read(int32_t()));
    case varLongWord: return VA::MakeInt(varLongWord, read(uint32_t()));
    case varInt64: return VA::MakeInt(varInt64, read(int64_t()));
    case varSingle: return read(float());
    case varDouble: return read(double());
    case varDate: return VarFromDateTime(read(double()));
    default: return Currency::FromRaw(read(int64_t()));
  }
}

void WriteElement(TVarArrayData& d, size_t i, const Variant& value) {
  size_t size = RawElementSize(d.ElementType);
  if (d.ElementType == varVariant) {
    // A variant array takes the value as it is, with its own type. Null, nested arrays and
    // references are stored without conversion.
    d.Items[i] = value;
    return;
  }
  // The conversion runs before anything is written, so if it throws the old element is still in
  // place. Null cannot be converted to an element type and raises a cast error here. The result
  // also has the payload member that the writes below read.
  Variant converted = VarAsType(value, d.ElementType);
  if (size == 0) {
    d.Items[i] = std::move(converted);
    return;
  }
  uint8_t* p = d.Raw.data() + i * size;
  auto write = [p](auto v) { std::memcpy(p, &v, sizeof v); };
  switch (d.ElementType) {
    case varShortInt: write(static_cast<int8_t>(VA::Int(converted))); break;
    case varByte: write(static_cast<uint8_t>(VA::Int(converted))); break;
    case varSmallint: write(static_cast<int16_t>(VA::Int(converted))); break;
    case varWord: write(static_cast<uint16_t>(VA::Int(converted))); break;
    case varBoolean: write(static_cast<int16_t>(VA::Int(converted) ? -1 : 0)); break;
    case varInteger: write(static_cast<int32_t>(VA::Int(converted))); break;
    case varLongWord: write(static_cast<uint32_t>(VA::Int(converted))); break;
    case varSingle: write(VA::Single(converted)); break;
    case varDouble:
    case varDate: write(VA::Double(converted)); break;
    default: write(VA::Int(converted)); break;  // Int64, Currency
  }
}

} // namespace

// --- Variant ------------------------------------------------------------------------

TVarType VarSQLTimeStamp() { return kSQLTimeStamp; }
TVarType VarFMTBcd() { return kFMTBcd; }

// Destroys what the type says is owned and leaves an Unassigned value, so a second call does
// nothing. The comparisons with the string types are exact: a reference to a string carries the
// varByRef flag as well, does not match, and its target is left alone.
void Variant::Release() noexcept {
  if (FType == varString) FStr.~basic_string();
  else if (FType == varOleStr) FWide.~basic_string();
  else if (FType & varArray) delete FArray;
  FType = varEmpty;
  FInt = 0;
}

void Variant::CopyFrom(const Variant& other) {
  // Called on a released value; the type is set once the payload is in.
  if (other.FType == varString) new (&FStr) std::string(other.FStr);
  else if (other.FType == varOleStr) new (&FWide) std::wstring(other.FWide);
  else if (other.FType & varArray) {
    // Arrays have value semantics: a copy duplicates every element. The copy starts unlocked,
    // because pointers given out by VarArrayLock refer to the storage of the original.
    FArray = new TVarArrayData(*other.FArray);
    FArray->LockCount = 0;
  } else if (other.FType == kFMTBcd) new (&FBcd) TBcd(other.FBcd);
  else if (other.FType == kSQLTimeStamp) new (&FStamp) TSQLTimeStamp(other.FStamp);
  else if (other.FType & varByRef) FRef = other.FRef;
  else if (other.FType == varSingle) FSingle = other.FSingle;
  else if (other.FType == varDouble || other.FType == varDate) FDouble = other.FDouble;
  else FInt = other.FInt;
  // If one of the allocations above throws, the type is still varEmpty, so no destructor will
  // touch a payload that was never built.
  FType = other.FType;
}

void Variant::MoveFrom(Variant& other) noexcept {
  // Called on a released value; `other` is left Unassigned.
  TVarType type = other.FType;
  if (type == varString) {
    new (&FStr) std::string(std::move(other.FStr));
  } else if (type == varOleStr) {
    new (&FWide) std::wstring(std::move(other.FWide));
  } else if (type & varArray) {
    // Only the pointer changes hands, so the elements stay at the same addresses and the lock
    // count moves along with them.
    FArray = other.FArray;
    other.FType = varEmpty;  // the array now belongs here
  } else {
    CopyFrom(other);  // a trivially copyable payload: cannot throw
  }
  FType = type;
  // A moved-from string still needs its destructor, which this call runs. For an array the type
  // was cleared above, so the data now held here is not deleted.
  other.Release();
}

// The members start as an Unassigned value, because CopyFrom expects a released one.
Variant::Variant(const Variant& other) : FType(varEmpty), FInt(0) { CopyFrom(other); }
Variant::Variant(Variant&& other) noexcept : FType(varEmpty), FInt(0) { MoveFrom(other); }

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // `other` may live inside this value (an element of its array): copy first.
    Variant copy(other);
    // The old payload goes only after the copy has succeeded. If the copy throws, this value keeps
    // its previous contents.
    Release();
    MoveFrom(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    // Takes the value out before Release, for the same reason as in copy assignment: releasing an
    // array would destroy a source that is one of its elements.
    Variant taken(std::move(other));
    Release();
    MoveFrom(taken);
  }
  return *this;
}

Variant::~Variant() { Release(); }

// Stores 1 for true. Conversions to numbers yield -1, and array storage writes -1, so code that
// reads FInt of a Boolean should only test it against zero.
Variant::Variant(bool value) noexcept : FType(varBoolean), FInt(value ? 1 : 0) {}
Variant::Variant(signed char value) noexcept : FType(varShortInt), FInt(value) {}
Variant::Variant(unsigned char value) noexcept : FType(varByte), FInt(value) {}
Variant::Variant(short value) noexcept : FType(varSmallint), FInt(value) {}
Variant::Variant(unsigned short value) noexcept : FType(varWord), FInt(value) {}
Variant::Variant(int value) noexcept : FType(varInteger), FInt(value) {}
Variant::Variant(unsigned value) noexcept : FType(varLongWord), FInt(value) {}
// long is 32 or 64 bits wide depending on the platform, and the variant type follows its size.
Variant::Variant(long value) noexcept
    : FType(sizeof(long) == 4 ? varInteger : varInt64), FInt(value) {}
Variant::Variant(unsigned long value) noexcept
    : FType(sizeof(long) == 4 ? varLongWord : varInt64), FInt(static_cast<int64_t>(value)) {}
Variant::Variant(long long value) noexcept : FType(varInt64), FInt(value) {}
// There is no unsigned 64-bit variant type, so values above the Int64 maximum are rejected and not
// wrapped to negative numbers.
Variant::Variant(unsigned long long value) : FType(varInt64), FInt(static_cast<int64_t>(value)) {
  if (value > static_cast<unsigned long long>(INT64_MAX))
    throw EVariantError("Overflow while converting " + std::to_string(value) + " into type (Int64)");
}
Variant::Variant(float value) noexcept : FType(varSingle), FSingle(value) {}
Variant::Variant(double value) noexcept : FType(varDouble), FDouble(value) {}
Variant::Variant(long double value) noexcept : FType(varDouble), FDouble(static_cast<double>(value)) {}
Variant::Variant(const Currency& value) noexcept : FType(varCurrency), FInt(value.Value) {}
// Without this overload a string literal would pick the bool constructor, because a pointer
// converts to bool ahead of any user-defined conversion. A null pointer becomes an empty string.
Variant::Variant(const char* value) : Variant(std::string(value ? value : "")) {}
Variant::Variant(std::string_view value) : Variant(std::string(value)) {}
Variant::Variant(const std::string& value) : FType(varString), FStr(value) {}
Variant::Variant(std::string&& value) noexcept : FType(varString), FStr(std::move(value)) {}
Variant::Variant(const wchar_t* value) : Variant(std::wstring(value ? value : L"")) {}
Variant::Variant(const std::wstring& value) : FType(varOleStr), FWide(value) {}
Variant::Variant(std::wstring&& value) noexcept : FType(varOleStr), FWide(std::move(value)) {}

Variant Variant::ByRef(TVarType type, void* target) {
  // varEmpty makes a bare reference, an untyped pointer that is the only kind allowed to be null.
  // For the others, `target` must point at the C++ type that Resolve reads for that variant type:
  // a bool for varBoolean, a double for varDate, a std::wstring for varOleStr.
  bool typed = type == varEmpty || type == varVariant || type == varString ||
               (RawElementSize(type) != 0) || type == varOleStr;
  if (!typed) throw EVariantError("Invalid variant type for a reference: " + VarTypeAsText(type));
  if (!target && type != varEmpty) throw EVariantError("A variant reference of type " + VarTypeAsText(type) + " needs a target");
  return VA::MakeRef(varByRef | type, target);
}

void* Variant::RefPointer() const {
  if (!(FType & varByRef)) throw EVariantError("Variant is not a reference: " + VarTypeAsText(FType));
  return FRef;
}

int Variant::AsInteger() const {
  // The holder must be declared outside the expression, since Resolve may return a reference into
  // it. ToInt has already checked the 32-bit range, so the cast loses nothing. Unassigned gives 0,
  // while Null throws.
  Variant holder;
  return static_cast<int>(ToInt(Resolve(*this, holder), varInteger));
}

int64_t Variant::AsInt64() const {
  Variant holder;
  return ToInt(Resolve(*this, holder), varInt64);
}

double Variant::AsDouble() const {
  Variant holder;
  return static_cast<double>(ToFloat(Resolve(*this, holder), varDouble));
}

bool Variant::AsBoolean() const {
  Variant holder;
  return ToBool(Resolve(*this, holder));
}

Currency Variant::AsCurrency() const {
  Variant holder;
  return Currency::FromRaw(ToCurrencyRaw(Resolve(*this, holder)));
}

TDateTime Variant::AsDateTime() const {
  Variant holder;
  return ToDate(Resolve(*this, holder));
}

std::string Variant::AsString() const {
  Variant holder;
  return ToText(Resolve(*this, holder));
}

std::wstring Variant::AsWideString() const {
  Variant holder;
  const Variant& r = Resolve(*this, holder);
  // Wide text is returned directly, which spares it a round trip through UTF-8.
  if (r.VType() == varOleStr) return VA::Wide(r);
  return Utf8ToWide(ToText(r));
}

// Returns the element by value and handles one dimension only. Writing to an element takes
// VarArrayPut.
Variant Variant::operator[](int index) const { return VarArrayGet(*this, {index}); }

Variant Null() { return VA::MakeInt(varNull, 0); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return VA::MakeDouble(varDate, value); }

// --- Queries --------------------------------------------------------------------------

namespace {
// The type behind references to variants and typed references; a bare
// reference and arrays keep their flags.
TVarType ResolvedType(const Variant& v) {
  // Works on type codes alone and never reads the target of a typed reference.
  TVarType t = Target(v).VType();
  return (t & varByRef) && t != varByRef ? TVarType(t & ~varByRef) : t;
}
} // namespace

// Reports the type as stored, with the reference flag. Most of the queries below look through
// references instead.
TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsNull(const Variant& v) { return Target(v).VType() == varNull; }
bool VarIsEmpty(const Variant& v) { return Target(v).VType() == varEmpty; }
bool VarIsClear(const Variant& v) { return VarIsEmpty(v); }
bool VarIsArray(const Variant& v) { return (Target(v).VType() & varArray) != 0; }
bool VarIsByRef(const Variant& v) { return (v.VType() & varByRef) != 0; }

bool VarIsOrdinal(const Variant& v) {
  TVarType t = ResolvedType(v);
  return IsIntType(t) || t == varBoolean;
}

bool VarIsFloat(const Variant& v) {
  TVarType t = ResolvedType(v);
  // Currency counts as a float here although it is stored as an integer. Date and BCD do not
  // count, so VarIsNumeric is false for them, whereas it is true for Boolean.
  return t == varSingle || t == varDouble || t == varCurrency;
}

bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }

bool VarIsStr(const Variant& v) {
  TVarType t = ResolvedType(v);
  return t == varString || t == varOleStr;
}

std::string VarTypeAsText(TVarType type) {
  static const char* const names[] = {"Empty",   "Null",    "Smallint", "Integer", "Single",
                                      "Double",  "Currency", "Date",    "OleStr",  "Dispatch",
                                      "Error",   "Boolean", "Variant",  "Unknown", "Decimal",
                                      "$000F",   "ShortInt", "Byte",    "Word",    "LongWord",
                                      "Int64"};
  TVarType base = type & varTypeMask;
  std::string text;
  // The table is indexed by the type code itself, so its entries must stay in code order from 0 to
  // varInt64, with a filler for the unused code. String and the custom types lie beyond it and are
  // named one by one.
  if (base <= varInt64) text = names[base];
  else if (base == varString) text = "String";
  else if (base == varAny) text = "Any";
  else if (base == kFMTBcd) text = "FMTBcd";
  else if (base == kSQLTimeStamp) text = "SQLTimeStamp";
  else {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(base));
    text = buf;
  }
  // The array prefix goes on first, so a type with both flags reads "ByRef Array Integer".
  if (type & varArray) text = "Array " + text;
  if (type & varByRef) text = "ByRef " + text;
  return text;
}

// --- Conversions ------------------------------------------------------------------------

Variant VarAsType(const Variant& v, TVarType type) {
  Variant holder;
  const Variant& r = Resolve(v, holder);
  // An equal type returns a plain copy. This runs before the check for Null and arrays, so asking
  // for the type a value already has succeeds for those too, as does asking for varVariant.
  if (r.VType() == type || type == varVariant) return r;
  Kind k = KindOfType(r.VType());
  if (k == Kind::Null || k == Kind::Array || k == Kind::Pointer || k == Kind::Other) CastError(r, type);
  if (IsIntType(type)) return VA::MakeInt(type, ToInt(r, type));
  switch (type) {
    // ToFloat was given varSingle, so a finite value beyond FLT_MAX has already been reported as
    // an overflow and does not turn into infinity here.
    case varSingle: return static_cast<float>(ToFloat(r, varSingle));
    case varDouble: return static_cast<double>(ToFloat(r, varDouble));
    case varCurrency: return Currency::FromRaw(ToCurrencyRaw(r));
    case varDate: return VarFromDateTime(ToDate(r));
    case varBoolean: return ToBool(r);
    case varString: return ToText(r);
    case varOleStr: return Utf8ToWide(ToText(r));
    case kFMTBcd: return VarFMTBcdCreate(ToBcd(r));
    case kSQLTimeStamp: return VarSQLTimeStampCreate(ToStamp(r));
    default: CastError(r, type);
  }
}

std::string VarToStr(const Variant& v) {
  Variant holder;
  const Variant& r = Resolve(v, holder);
  // This is where it differs from AsString, which throws for Null.
  if (r.VType() == varNull) return {};
  return ToText(r);
}

std::string VarToStrDef(const Variant& v, const std::string& def) {
  // The default replaces Null only. An Unassigned value still gives an empty string.
  return VarIsNull(v) ? def : VarToStr(v);
}

// Gives access to the text without copying it. The pointer belongs to the variant or to the
// referenced string and is valid only while that stays unchanged. Wide strings and all other types
// give nullptr, so callers need a fallback such as VarToStr.
const std::string* VarStrPtr(const Variant& v) {
  const Variant& t = Target(v);
  if (t.VType() == varString) return &VA::Str(t);
  if (t.VType() == (varByRef | varString)) return static_cast<const std::string*>(VA::Ref(t));
  return nullptr;
}

std::wstring VarToWideStr(const Variant& v) {
  return VarIsNull(v) ? std::wstring() : v.AsWideString();
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

// --- Comparison and arithmetic -------------------------------------------------------------

bool operator==(const Variant& a, const Variant& b) { return Relate(a, b) == Rel::Equal; }
bool operator!=(const Variant& a, const Variant& b) { return Relate(a, b) != Rel::Equal; }
bool operator<(const Variant& a, const Variant& b) { return Relate(a, b) == Rel::Less; }
bool operator>(const Variant& a, const Variant& b) { return Relate(a, b) == Rel::Greater; }

bool operator<=(const Variant& a, const Variant& b) {
  // This cannot be written as the negation of >, because with a NaN both > and <= have to be
  // false.
  Rel r = Relate(a, b);
  return r == Rel::Less || r == Rel::Equal;
}

bool operator>=(const Variant& a, const Variant& b) {
  Rel r = Relate(a, b);
  return r == Rel::Greater || r == Rel::Equal;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  TVarType ta = Target(a).VType(), tb = Target(b).VType();
  // Null and Unassigned equal only themselves here, which is stricter than the operators:
  // Unassigned == 0 is true, but this function reports vrNotEqual for that pair. It also keeps
  // them from being ranked as less or greater.
  if (ta == varEmpty || ta == varNull) return ta == tb ? vrEqual : vrNotEqual;
  if (tb == varEmpty || tb == varNull) return vrNotEqual;
  switch (Relate(a, b)) {
    case Rel::Equal: return vrEqual;
    case Rel::Less: return vrLessThan;
    case Rel::Greater: return vrGreaterThan;
    // An unordered pair, one with a NaN, counts as not equal.
    default: return vrNotEqual;
  }
}

bool VarSameValue(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }

Variant operator+(const Variant& a, const Variant& b) { return Arith(a, b, Op::Add); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(a, b, Op::Sub); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(a, b, Op::Mul); }
Variant operator/(const Variant& a, const Variant& b) { return Arith(a, b, Op::Div); }

Variant operator-(const Variant& a0) {
  Variant holder;
  const Variant& a = Resolve(a0, holder);
  switch (KindOfType(a.VType())) {
    case Kind::Null:
    case Kind::Empty:
      return a;
    case Kind::Int:
    case Kind::Bool:
      // Negating in 128 bits covers the lowest value of each type: Integer -2147483648 becomes the
      // Int64 2147483648, and the lowest Int64 becomes a Double. True is -1 as a number and so
      // gives 1.
      return IntResult(-static_cast<__int128>(ToInt(a, varInt64)), a.VType() == varInt64);
    case Kind::Single:
      return -VA::Single(a);
    case Kind::Double:
      return -VA::Double(a);
    case Kind::Date:
    case Kind::Stamp:
      return VarFromDateTime(-ToDate(a));
    case Kind::Currency:
      return CurrencyResult(-static_cast<__int128>(VA::Int(a)));
    case Kind::Str:
    case Kind::Wide:
      return -static_cast<double>(ToFloat(a, varDouble));
    case Kind::Bcd: {
      TBcd bcd = VA::Bcd(a);
      // Flips only the sign bit, so all digits stay exact, with no detour through floating point.
      bcd.SignSpecialPlaces ^= 0x80;
      return VarFMTBcdCreate(bcd);
    }
    default:
      InvalidOp(a, "-");
  }
}

// --- Arrays ------------------------------------------------------------------------------

Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType) {
  return VarArrayCreate(std::vector<int>(bounds), elementType);
}

Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType) {
  if (bounds.empty() || bounds.size() % 2 != 0)
    throw EVariantError("Variant array bounds come in (low, high) pairs; " + std::to_string(bounds.size()) +
                        " number(s) given");
  if (!IsArrayElementType(elementType))
    throw EVariantError("Invalid variant type for array elements: " + VarTypeAsText(elementType));
  // Held by a unique_ptr until the end, so the bounds errors and allocation failures below do not
  // leak it.
  auto data = std::make_unique<TVarArrayData>();
  data->ElementType = elementType;
  size_t total = 1;
  for (size_t k = 0; k < bounds.size(); k += 2) {
    // Computed in 64 bits because high - low + 1 may not fit in an int. Bounds such as 0..-1 give
    // 0, a valid empty dimension; anything lower is an error.
    int64_t count = static_cast<int64_t>(bounds[k + 1]) - bounds[k] + 1;
    if (count < 0)
      throw EVariantError("Invalid variant array bounds " + std::to_string(bounds[k]) + ".." +
                          std::to_string(bounds[k + 1]));
    // Limits the whole array to 2^31 elements. Dividing the limit by the count tests the product
    // before it is formed, so `total` cannot overflow. The check for 0 avoids a division by zero.
    if (count > INT32_MAX || (count > 0 && total > (size_t(1) << 31) / static_cast<size_t>(count)))
      throw EVariantError("Variant array too large: bounds " + std::to_string(bounds[k]) + ".." +
                          std::to_string(bounds[k + 1]));
    data->Lows.push_back(bounds[k]);
    data->Counts.push_back(static_cast<int>(count));
    total *= static_cast<size_t>(count);
  }
  // All-zero bytes are the initial value for every raw type: 0, False or the date value 0.
  if (size_t size = RawElementSize(elementType)) data->Raw.assign(total * size, 0);
  else data->Items.assign(total, ZeroElement(elementType));
  return VA::MakeArray(data.release());
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  // An empty list gives the bounds 0..-1, an array with one dimension and no elements.
  Variant a = VarArrayCreate({0, static_cast<int>(values.size()) - 1}, varVariant);
  // Replaces the items in one step, without going through WriteElement. This is valid because the
  // element type is varVariant and the bounds were made from the same size.
  VA::Array(a)->Items = values;
  return a;
}

int VarArrayDimCount(const Variant& a) {
  const Variant& t = Target(a);
  // Gives 0 for a value that is not an array, where the bound functions throw. It can therefore be
  // called on any variant.
  return (t.VType() & varArray) ? static_cast<int>(VA::Array(t)->Counts.size()) : 0;
}

namespace {
size_t CheckDim(const TVarArrayData& d, int dim) {
  // Callers count dimensions from 1, the vectors from 0. The index returned is ready for Lows and
  // Counts.
  if (dim < 1 || dim > static_cast<int>(d.Counts.size()))
    throw EVariantError("Variant array has no dimension " + std::to_string(dim) + " (it has " +
                        std::to_string(d.Counts.size()) + ")");
  return static_cast<size_t>(dim - 1);
}
} // namespace

int VarArrayLowBound(const Variant& a, int dim) {
  const TVarArrayData& d = ArrayOf(a);
  return d.Lows[CheckDim(d, dim)];
}

int VarArrayHighBound(const Variant& a, int dim) {
  const TVarArrayData& d = ArrayOf(a);
  size_t k = CheckDim(d, dim);
  // An empty dimension gives its low bound minus 1, so a loop from low to high runs zero times.
  return d.Lows[k] + d.Counts[k] - 1;
}

Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices) {
  const TVarArrayData& d = ArrayOf(a);
  return ReadElement(d, ElementIndex(d, indices.begin(), indices.size()));
}

Variant VarArrayGet(const Variant& a, const std::vector<int>& indices) {
  const TVarArrayData& d = ArrayOf(a);
  return ReadElement(d, ElementIndex(d, indices.data(), indices.size()));
}

void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices) {
  // The array is changed in place, through any references. ElementIndex runs before WriteElement,
  // so a bad index is reported before the value is converted.
  TVarArrayData& d = ArrayOf(MutableTarget(a));
  WriteElement(d, ElementIndex(d, indices.begin(), indices.size()), value);
}

void VarArrayPut(Variant& a, const Variant& value, const std::vector<int>& indices) {
  TVarArrayData& d = ArrayOf(MutableTarget(a));
  WriteElement(d, ElementIndex(d, indices.data(), indices.size()), value);
}

void* VarArrayLock(Variant& a) {
  TVarArrayData& d = ArrayOf(MutableTarget(a));
  // Locks nest, and each needs its own VarArrayUnlock. The count only holds off VarArrayRedim;
  // assigning to or destroying the variant still ends the life of the pointer returned here.
  ++d.LockCount;
  // Raw types give packed elements, first index fastest. For string and variant arrays the pointer
  // leads to Variant objects, so a caller must know the element type to use it.
  return RawElementSize(d.ElementType) ? static_cast<void*>(d.Raw.data()) : static_cast<void*>(d.Items.data());
}

void VarArrayUnlock(Variant& a) {
  TVarArrayData& d = ArrayOf(MutableTarget(a));
  if (d.LockCount == 0) throw EVariantError("Variant or safe array is not locked");
  --d.LockCount;
}

void VarArrayRedim(Variant& a, int highBound) {
  TVarArrayData& d = ArrayOf(MutableTarget(a));
  if (d.LockCount > 0) throw EVariantError("Variant or safe array is locked");
  // Only the last dimension can change, and its low bound stays. In an array 0..1 by 0..2 the
  // element (1, 2) is at 1 + 2 * 2 = 5. Growing to 0..3 takes the storage from 6 to 8 elements and
  // leaves it at 5.
  int low = d.Lows.back();
  int64_t count = static_cast<int64_t>(highBound) - low + 1;
  if (count < 0)
    throw EVariantError("Invalid variant array bounds " + std::to_string(low) + ".." + std::to_string(highBound));
  size_t inner = 1;
  // Number of elements for one step of the last dimension. It is 0 if another dimension is empty,
  // which the size check below must allow for before it divides.
  for (size_t k = 0; k + 1 < d.Counts.size(); ++k) inner *= static_cast<size_t>(d.Counts[k]);
  if (inner > 0 && static_cast<size_t>(count) > (size_t(1) << 31) / inner)
    throw EVariantError("Variant array too large: high bound " + std::to_string(highBound));
  size_t total = inner * static_cast<size_t>(count);
  // Growing appends zero bytes or ZeroElement values, and shrinking drops the elements with the
  // highest last index.
  if (size_t size = RawElementSize(d.ElementType)) d.Raw.resize(total * size, 0);
  else d.Items.resize(total, ZeroElement(d.ElementType));
  // Updated after the storage, so that if the resize throws, the bounds still describe the
  // elements that exist.
  d.Counts.back() = static_cast<int>(count);
}

// --- Custom types ---------------------------------------------------------------------------

Variant VarFMTBcdCreate(const TBcd& value) { return VA::MakeBcd(value); }

TBcd VarToBcd(const Variant& v) {
  Variant holder;
  // Unassigned gives zero here, while Null raises a cast error.
  return ToBcd(Resolve(v, holder));
}

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value) { return VA::MakeStamp(value); }

TSQLTimeStamp VarToSQLTimeStamp(const Variant& v) {
  Variant holder;
  return ToStamp(Resolve(v, holder));
}

// --- Format arguments ----------------------------------------------------------------------

// Converted at once into one of the argument's own kinds, so that Format
// needs to know nothing of variants. Dates and the custom types become
// their text, as "%s" shows them.
TVarRec::TVarRec(const Variant& v) : FKind(vtAnsiString) {
  // The holder lasts only for this constructor, so text is copied into FStr and not borrowed from
  // it.
  Variant holder;
  const Variant& r = Resolve(v, holder);
  switch (KindOfType(r.VType())) {
    case Kind::Empty:
    case Kind::Null:
      // Both keep the string kind set in the initializer with no text assigned, so a Null argument
      // does not raise an error.
      break;
    case Kind::Int:
      // LongWord goes to the 64-bit kind because its values can exceed a signed 32-bit integer.
      // The other small types all fit in vtInteger.
      FKind = (r.VType() == varInt64 || r.VType() == varLongWord) ? vtInt64 : vtInteger;
      FInt = VA::Int(r);
      break;
    case Kind::Bool:
      FKind = vtBoolean;
      FInt = VA::Int(r);
      break;
    case Kind::Single:
    case Kind::Double:
      FKind = vtExtended;
      FFloat = ToFloat(r, varDouble);
      break;
    case Kind::Currency:
      FKind = vtCurrency;
      // Passed on in raw form, scaled by 10,000.
      FInt = VA::Int(r);
      break;
    case Kind::Pointer:
      FKind = vtPointer;
      FPtr = VA::Ref(r);
      break;
    default:
      // Strings arrive here along with dates and the custom types. An array does too, and ToText
      // raises a cast error for it.
      FStr = ToText(r);
      break;
  }
}
