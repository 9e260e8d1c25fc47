// Variant: the tagged value that fields, parameters, editors and the data
// controller pass around, with the classic type codes, arrays, references,
// conversions, comparison and arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/numeric.h"

using TVarType = uint16_t;

// Type codes keep their classic values: code that stores, streams or
// switches on them relies on the numbers.
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;  // UTF-16, held as std::wstring
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;  // UTF-8, held as std::string
constexpr TVarType varAny = 0x0101;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// The custom types for BCD numbers and SQL time stamps; their codes come
// after varString, in the order the custom types were first allocated.
TVarType VarSQLTimeStamp();
TVarType VarFMTBcd();

struct TVarArrayData;

// A value of one of the types above. Copies are deep (arrays included);
// a by-reference value copies the reference, not its target.
//
// Conversions, comparisons and arithmetic read through references to
// typed values (ByRef). A bare reference (type varByRef alone) carries an
// object pointer in full pointer width and converts to nothing else.
// Failures raise EVariantError naming the types, and the value where it
// helps; Null converts to nothing but itself (VarToStr excepted).
class Variant {
public:
  Variant() noexcept : FType(varEmpty), FInt(0) {}
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool value) noexcept;
  Variant(signed char value) noexcept;
  Variant(unsigned char value) noexcept;
  Variant(short value) noexcept;
  Variant(unsigned short value) noexcept;
  Variant(int value) noexcept;
  Variant(unsigned value) noexcept;
  Variant(long value) noexcept;
  Variant(unsigned long value) noexcept;
  Variant(long long value) noexcept;
  // varInt64; raises EVariantError for values above the Int64 range.
  Variant(unsigned long long value);
  Variant(float value) noexcept;
  Variant(double value) noexcept;
  Variant(long double value) noexcept;  // held as varDouble
  Variant(const Currency& value) noexcept;
  Variant(const char* value);
  Variant(std::string_view value);
  Variant(const std::string& value);
  Variant(std::string&& value) noexcept;
  Variant(const wchar_t* value);
  Variant(const std::wstring& value);
  Variant(std::wstring&& value) noexcept;
  // A character is neither a number nor a string without saying which, and
  // an arbitrary pointer would silently become a Boolean: both are refused.
  Variant(char) = delete;
  Variant(wchar_t) = delete;
  Variant(std::nullptr_t) = delete;
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, wchar_t>)
  Variant(T*) = delete;

  // A reference of type varByRef | `type` to `target`, which must outlive
  // every read. `target` points to the C++ type of `type`: int16_t for
  // varSmallint, int32_t for varInteger, float, double (varDouble and
  // varDate), Currency, std::wstring (varOleStr), bool (varBoolean),
  // Variant (varVariant), int8_t, uint8_t, uint16_t, uint32_t, int64_t,
  // std::string (varString). With `type` varEmpty the result is a bare
  // reference: an object pointer kept in a variant.
  static Variant ByRef(TVarType type, void* target);
  static Variant FromPointer(const void* pointer) { return ByRef(varEmpty, const_cast<void*>(pointer)); }

  TVarType VType() const { return FType; }
  // The target of a by-reference value; EVariantError for any other.
  void* RefPointer() const;

  int AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;
  std::wstring AsWideString() const;

  // Element `index` of a one-dimensional array.
  Variant operator[](int index) const;

private:
  friend struct VariantAccess;
  void Release() noexcept;
  void CopyFrom(const Variant& other);
  void MoveFrom(Variant& other) noexcept;

  TVarType FType;
  union {
    int64_t FInt;          // integer types, Boolean (0/1), Currency (scaled)
    double FDouble;        // varDouble, varDate
    float FSingle;
    void* FRef;            // by-reference target
    std::string FStr;
    std::wstring FWide;
    TVarArrayData* FArray;  // owned
    TBcd FBcd;
    TSQLTimeStamp FStamp;
  };
};

Variant Null();
Variant Unassigned();
// TDateTime is a double, so a date needs saying.
Variant VarFromDateTime(TDateTime value);

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsByRef(const Variant& v);
// Ordinal: the integer types and Boolean. Float: single, double, currency.
// Numeric: both. Dates, strings and the custom types are none of them.
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);

// The value converted to `type` (a simple type code, varVariant, or a
// custom type); EVariantError when it does not convert or does not fit.
Variant VarAsType(const Variant& v, TVarType type);
// Text of a value: Null and Unassigned give "", Booleans "True"/"False",
// numbers and dates through the format settings.
std::string VarToStr(const Variant& v);
// `def` for Null, else VarToStr.
std::string VarToStrDef(const Variant& v, const std::string& def);
std::wstring VarToWideStr(const Variant& v);
// The UTF-8 text a string value holds (behind references too), read in
// place; nullptr for every other value, wide strings included. For readers
// that would otherwise copy the text out of the value.
const std::string* VarStrPtr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
// "Integer", "String", "Array Variant", "ByRef Integer", ...
std::string VarTypeAsText(TVarType type);

// Comparison. Null equals only Null and orders before every other value;
// Unassigned takes the other side's zero ("", 0, False). Strings against
// numbers compare as numbers, against dates as dates, against Booleans as
// Booleans (the string is converted, EVariantError when it cannot be).
// Arrays and bare references raise EVariantError "Invalid variant operation".
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

enum TVariantRelationship : uint8_t { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
// Null and Unassigned are equal only to themselves, and vrNotEqual to
// anything else; other values relate as the operators do.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
// VarCompareValue(a, b) == vrEqual.
bool VarSameValue(const Variant& a, const Variant& b);

// Arithmetic. Null in, Null out. Two strings add by concatenation; other
// strings take part as numbers. Integer results that overflow move to
// Int64, then to Double. Division gives a Double (a BCD with a BCD
// operand); dividing by zero raises EZeroDivide, 0/0 EInvalidOp.
Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);
Variant operator-(const Variant& a);

// --- Arrays -----------------------------------------------------------------
// `bounds` holds (low, high) pairs, one per dimension; high = low - 1 makes
// an empty dimension. Element types: the simple numeric types, varDate,
// varBoolean, varOleStr, varString and varVariant. Elements start at their
// type's zero (Unassigned for varVariant). Indexes out of range raise
// EVariantError "Variant or safe array index out of bounds".
Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType);
Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType);
// A one-dimensional array of variants with bounds 0 .. n - 1.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
// 0 for a value that is not an array.
int VarArrayDimCount(const Variant& a);
// `dim` counts from 1.
int VarArrayLowBound(const Variant& a, int dim);
int VarArrayHighBound(const Variant& a, int dim);
// One index per dimension.
Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices);
Variant VarArrayGet(const Variant& a, const std::vector<int>& indices);
// Stores `value` converted to the element type.
void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices);
void VarArrayPut(Variant& a, const Variant& value, const std::vector<int>& indices);
// The elements in place: the first index varies fastest. Raw values for
// the numeric types (Boolean as int16_t 0/-1, Currency as its scaled
// int64_t, dates as double), Variant objects for the string and variant
// element types. Valid until the array is changed or freed; a locked
// array cannot be resized.
void* VarArrayLock(Variant& a);
void VarArrayUnlock(Variant& a);
// Sets the high bound of the last dimension, keeping the elements that
// remain and giving new ones their type's zero.
void VarArrayRedim(Variant& a, int highBound);

// --- Custom types -------------------------------------------------------------
Variant VarFMTBcdCreate(const TBcd& value);
// The value as a BCD number (numbers and numeric text convert).
TBcd VarToBcd(const Variant& v);
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value);
// The value as a time stamp (dates, numbers and date text convert).
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v);
