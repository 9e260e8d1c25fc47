// Variants: type codes, conversions, comparison, arithmetic, arrays,
// references, the custom BCD and time-stamp types and Format arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "platform/testing/raises.h"

// googletest finds this overload by argument-dependent lookup, so it stands outside the unnamed
// namespace that holds the tests.
void PrintTo(const Variant& v, std::ostream* os) {
  *os << VarTypeAsText(VarType(v));
  // An array has no text and VarToStr raises for it. The type name already written then stands
  // alone, and a failure report does not itself end in an exception.
  try {
    *os << " " << VarToStr(v);
  } catch (const Exception&) {
  }
}

namespace {

// Raw units are ten-thousandths: 15000 is 1.5.
Currency Curr(int64_t raw) { return Currency::FromRaw(raw); }

// The type code and, unless Null or Unassigned, an equal value.
void ExpectValue(const Variant& actual, TVarType type, const Variant& value) {
  // Comparing names rather than codes makes a failure readable. The check is needed beside the
  // value check because VarSameValue works across types and takes 1 and 1.0 as equal.
  EXPECT_EQ(VarTypeAsText(VarType(actual)), VarTypeAsText(type));
  if (type != varNull && type != varEmpty) {
    EXPECT_TRUE(VarSameValue(actual, value)) << ::testing::PrintToString(actual);
  }
}

// A bare reference and an arbitrary pointer must not slip in as Booleans.
static_assert(!std::is_constructible_v<Variant, TObject*>);
// Pointers convert to bool implicitly in C++, so a Boolean constructor would take them unless they
// are shut out.
static_assert(!std::is_constructible_v<Variant, const void*>);
// Plain char is refused, while signed char and unsigned char are accepted as small numbers.
static_assert(!std::is_constructible_v<Variant, char>);

// The codes are written as numbers, not constants, so that renumbering a constant makes the test
// fail. Array codes add 0x2000 to the element type and references add 0x4000: 0x200C is an array
// of variants, 0x2011 an array of bytes.
TEST(Variant, ConstructedValuesCarryTheirTypeCodes) {
  struct Case {
    const char* name;
    Variant value;
    TVarType type;
  } cases[] = {
      {"default", Variant(), 0x0000},
      {"null", Null(), 0x0001},
      {"unassigned", Unassigned(), 0x0000},
      {"short", Variant(short(-3)), 0x0002},
      {"int", Variant(7), 0x0003},
      {"float", Variant(1.5f), 0x0004},
      {"double", Variant(1.5), 0x0005},
      {"currency", Variant(Curr(15000)), 0x0006},
      {"date", VarFromDateTime(36526.5), 0x0007},
      {"wide string", Variant(std::wstring(L"w")), 0x0008},
      {"wide literal", Variant(L"w"), 0x0008},
      {"bool", Variant(true), 0x000B},
      {"signed char", Variant(static_cast<signed char>(-1)), 0x0010},
      {"unsigned char", Variant(static_cast<unsigned char>(200)), 0x0011},
      {"unsigned short", Variant(static_cast<unsigned short>(60000)), 0x0012},
      {"unsigned", Variant(4000000000u), 0x0013},
      {"int64", Variant(int64_t(1) << 40), 0x0014},
      {"size_t", Variant(size_t(12)), 0x0014},
      {"string", Variant(std::string("s")), 0x0100},
      {"literal", Variant("s"), 0x0100},
      {"array", VarArrayOf({1, 2}), 0x200C},
      {"byte array", VarArrayCreate({0, 3}, varByte), 0x2011},
      {"pointer", Variant::FromPointer(nullptr), 0x4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VarType(c.value), c.type);
  }
  // The custom types are checked by position and difference alone, as their codes are not fixed
  // here.
  EXPECT_GT(VarSQLTimeStamp(), varAny);
  EXPECT_GT(VarFMTBcd(), varAny);
  EXPECT_NE(VarSQLTimeStamp(), VarFMTBcd());
  // Unsigned 64-bit input is kept as Int64, as size_t(12) is above, so a value over the signed
  // maximum has to raise.
  EXPECT_THROW(Variant(~0ull), EVariantError);
}

TEST(Variant, CopiesAreIndependentAndMovesEmptyTheSource) {
  Variant text = std::string("Привіт");
  Variant copy = text;
  // The sum is a new value assigned to the copy; the original text must not change with it.
  copy = copy + "!";
  EXPECT_EQ(VarToStr(text), "Привіт");
  EXPECT_EQ(VarToStr(copy), "Привіт!");

  Variant moved = std::move(copy);
  // A moved-from variant is Unassigned by rule, not merely in some valid state, so reading it here
  // is defined.
  EXPECT_TRUE(VarIsEmpty(copy));
  EXPECT_EQ(VarToStr(moved), "Привіт!");

  // The assignment goes through a reference so that a variant is assigned to itself; its text must
  // survive.
  Variant& alias = moved;
  moved = alias;
  EXPECT_EQ(VarToStr(moved), "Привіт!");

  // Wide values hold UTF-16 and meet UTF-8 text at the conversions.
  Variant wide = VarAsType(text, varOleStr);
  EXPECT_EQ(VarType(wide), varOleStr);
  EXPECT_EQ(wide.AsWideString(), L"Привіт");
  EXPECT_EQ(wide.AsString(), "Привіт");
  // The operands have different type codes, so one text has to be converted before they are
  // compared.
  EXPECT_TRUE(wide == text);
}

TEST(Variant, TypeTestsFollowTheClassicGroups) {
  // Declared before the table because one row refers to it and reads it while the table is
  // checked.
  int32_t referenced = 1;
  struct Case {
    const char* name;
    Variant value;
    bool null, empty, array, ordinal, floating, str;
  } cases[] = {
      {"unassigned", Variant(), false, true, false, false, false, false},
      {"null", Null(), true, false, false, false, false, false},
      {"integer", Variant(1), false, false, false, true, false, false},
      {"boolean", Variant(false), false, false, false, true, false, false},
      {"int64", Variant(int64_t(1)), false, false, false, true, false, false},
      {"double", Variant(1.0), false, false, false, false, true, false},
      {"currency", Variant(Curr(1)), false, false, false, false, true, false},
      {"date", VarFromDateTime(1), false, false, false, false, false, false},
      {"string", Variant("1"), false, false, false, false, false, true},
      {"wide string", Variant(L"1"), false, false, false, false, false, true},
      {"array", VarArrayOf({1}), false, false, true, false, false, false},
      {"integer reference", Variant::ByRef(varInteger, &referenced), false, false, false, true, false, false},
      {"bcd", VarFMTBcdCreate(TBcd{}), false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VarIsNull(c.value), c.null);
    EXPECT_EQ(VarIsEmpty(c.value), c.empty);
    EXPECT_EQ(VarIsClear(c.value), c.empty);
    EXPECT_EQ(VarIsArray(c.value), c.array);
    EXPECT_EQ(VarIsOrdinal(c.value), c.ordinal);
    EXPECT_EQ(VarIsFloat(c.value), c.floating);
    // Numeric means ordinal or floating. Dates and BCD values are neither, though both take part
    // in arithmetic, while Booleans count as ordinal and currency as floating. A reference is
    // classed by the type it points to.
    EXPECT_EQ(VarIsNumeric(c.value), c.ordinal || c.floating);
    EXPECT_EQ(VarIsStr(c.value), c.str);
  }
}

// Flags are spelled out before the element type, custom types supply their own names, and an
// unknown code is shown as $ and four hex digits.
TEST(Variant, TypeNames) {
  struct Case {
    TVarType type;
    const char* text;
  } cases[] = {
      {varInteger, "Integer"},         {varString, "String"},
      {varOleStr, "OleStr"},           {varArray | varVariant, "Array Variant"},
      {varByRef | varInteger, "ByRef Integer"}, {0x0FFE, "$0FFE"},
      {VarFMTBcd(), "FMTBcd"},         {VarSQLTimeStamp(), "SQLTimeStamp"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarTypeAsText(c.type), c.text);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text such as "2.5"
// follows the same rule, and so does currency with raw value 25000. 1.23456 becomes raw 12346, the
// nearest ten-thousandth.
TEST(Variant, ConversionsBetweenTypes) {
  struct Case {
    const char* name;
    Variant value;
    TVarType to;
    // The type that comes back. It differs from the requested one in the last row, where Null
    // asked for as varVariant stays Null.
    TVarType type;
    Variant expected;
  } cases[] = {
      {"numeric text to integer", " 42 ", varInteger, varInteger, 42},
      {"float text to integer rounds", "2.5", varInteger, varInteger, 2},
      {"double rounds half to even", 3.5, varInteger, varInteger, 4},
      {"negative half to even", -2.5, varSmallint, varSmallint, short(-2)},
      {"currency rounds half to even", Curr(25000), varInteger, varInteger, 2},
      {"true is minus one", true, varInteger, varInteger, -1},
      {"nonzero is true", -7, varBoolean, varBoolean, true},
      {"text to boolean", "false", varBoolean, varBoolean, false},
      {"unassigned to integer", Variant(), varInteger, varInteger, 0},
      {"unassigned to string", Variant(), varString, varString, ""},
      {"integer to int64", 70000, varInt64, varInt64, int64_t(70000)},
      {"integer to currency", 3, varCurrency, varCurrency, Curr(30000)},
      {"double to currency", 1.23456, varCurrency, varCurrency, Curr(12346)},
      {"date to double", VarFromDateTime(2.25), varDouble, varDouble, 2.25},
      {"double to date", 2.25, varDate, varDate, VarFromDateTime(2.25)},
      {"wide to string", L"abc", varString, varString, "abc"},
      {"integer to text", -12, varString, varString, "-12"},
      {"int64 to text keeps all digits", INT64_MIN, varString, varString, "-9223372036854775808"},
      {"boolean to text", true, varString, varString, "True"},
      {"null stays null", Null(), varVariant, varNull, Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectValue(VarAsType(c.value, c.to), c.type, c.expected);
  }
  // Twelve digits do not fit 32 bits, so the text must be read as a 64-bit number.
  EXPECT_EQ(Variant("123456789012").AsInt64(), 123456789012);
  EXPECT_EQ(Variant(Curr(-15000)).AsDouble(), -1.5);
  EXPECT_EQ(Variant(7).AsCurrency(), Curr(70000));
}

// A value of the right kind that is out of range is reported as an overflow, and so is NaN; a
// value with no meaning in the target type is reported as not convertible. Unassigned becomes 0 in
// the table above, but Null raises.
TEST(Variant, FailedConversionsNameTheTypesAndValue) {
  struct Case {
    const char* name;
    Variant value;
    TVarType to;
    // A fragment the message must contain. Quoted text is cut after 80 characters and marked with
    // three dots, so long input cannot swell the message.
    std::string message;
  } cases[] = {
      {"long text is cut short", std::string(200, 'x'), varInteger, ": '" + std::string(80, 'x') + "...'"},
      {"null", Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
      {"text", "abc", varDouble, "Could not convert variant of type (String) into type (Double): 'abc'"},
      {"text to date", "abc", varDate, "(String) into type (Date): 'abc'"},
      {"text to boolean", "maybe", varBoolean, "(String) into type (Boolean): 'maybe'"},
      {"too big for smallint", 70000, varSmallint,
       "Overflow while converting variant of type (Integer) into type (Smallint): 70000"},
      {"negative byte", -1, varByte, "Overflow while converting variant of type (Integer) into type (Byte)"},
      {"negative long word", -1, varLongWord, "into type (LongWord)"},
      {"too big for int64", 1e20, varInt64, "Overflow while converting variant of type (Double) into type (Int64)"},
      {"too big for integer", int64_t(1) << 31, varInteger, "(Int64) into type (Integer)"},
      {"too big for single", 1e300, varSingle, "into type (Single)"},
      {"not a number", std::nan(""), varInteger, "Overflow while converting variant of type (Double)"},
      {"array", VarArrayOf({1}), varInteger, "(Array Variant) into type (Integer)"},
      {"pointer", Variant::FromPointer(nullptr), varInteger, "(ByRef Empty) into type (Integer)"},
      {"to dispatch", 1, varDispatch, "into type (Dispatch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarAsType(c.value, c.to); }, c.message));
  }
  // AsString is strict where VarToStr is lenient: the first raises on Null, the second returns
  // empty text.
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { Null().AsString(); }, "(Null) into type (String)"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { Variant(int64_t(1) << 40).AsInteger(); }, "into type (Integer)"));
}

// Expected texts for floating, currency and date values come from the library's own formatting
// functions, so the test holds whatever separators and date formats are set.
TEST(Variant, TextOfValues) {
  struct Case {
    const char* name;
    Variant value;
    std::string text;
  } cases[] = {
      {"null", Null(), ""},
      {"unassigned", Variant(), ""},
      {"true", true, "True"},
      {"false", false, "False"},
      {"int64", int64_t(-1) << 40, "-1099511627776"},
      {"long word", 4000000000u, "4000000000"},
      {"double", 0.1, FloatToStr(0.1)},
      {"currency", Curr(12345), CurrToStr(Curr(12345))},
      {"date", VarFromDateTime(36526.75), DateTimeToStr(36526.75)},
      {"wide", L"Київ", "Київ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VarToStr(c.value), c.text);
  }
  EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
  // The default replaces Null alone; Unassigned still gives empty text.
  EXPECT_EQ(VarToStrDef(Variant(), "n/a"), "");
  EXPECT_EQ(VarToWideStr(Null()), L"");
  EXPECT_EQ(VarToDateTime(VarFromDateTime(5.5)), 5.5);
  EXPECT_THROW(VarToStr(VarArrayOf({1})), EVariantError);
}

// INT64_MAX and INT64_MAX - 1 both round to the same double, so that row fails if 64-bit integers
// are compared as floating point. "10" and "9" order as texts, but "10" against the number 9 is
// compared as numbers.
TEST(Variant, ComparisonsAcrossTypes) {
  enum Rel { Less, Equal, Greater };
  struct Case {
    const char* name;
    Variant a, b;
    // What the six operators follow. They order Null before other values and treat Unassigned as
    // zero or empty text, so Unassigned == 0 holds.
    Rel rel;
    // What VarCompareValue returns. It is stricter than the operators: Null or Unassigned equals
    // its own kind alone, and against anything else the answer is vrNotEqual, without an order.
    TVariantRelationship compared;
  } cases[] = {
      {"integer and double", 1, 1.0, Equal, vrEqual},
      {"numeric text against a number compares numbers", "10", 9, Greater, vrGreaterThan},
      {"texts compare as texts", "10", "9", Less, vrLessThan},
      {"wide and narrow text", L"abc", "abc", Equal, vrEqual},
      {"int64 neighbours beyond double precision", INT64_MAX, INT64_MAX - 1, Greater, vrGreaterThan},
      {"currency and double", Curr(15000), 1.5, Equal, vrEqual},
      {"smallest currency above zero", Curr(1), 0, Greater, vrGreaterThan},
      {"date and number", VarFromDateTime(2.5), 2.5, Equal, vrEqual},
      {"date and its text", VarFromDateTime(EncodeDate(2020, 1, 2)), DateToStr(EncodeDate(2020, 1, 2)), Equal,
       vrEqual},
      {"text beside a date compares as a date", VarFromDateTime(EncodeDate(2020, 1, 2)),
       DateToStr(EncodeDate(2019, 12, 31)), Greater, vrGreaterThan},
      {"boolean and its text", true, "True", Equal, vrEqual},
      {"false before true", false, true, Less, vrLessThan},
      {"true is minus one", true, -1, Equal, vrEqual},
      {"null and null", Null(), Null(), Equal, vrEqual},
      {"null before a number", Null(), 5, Less, vrNotEqual},
      {"a number after null", 5, Null(), Greater, vrNotEqual},
      {"null before unassigned", Null(), Variant(), Less, vrNotEqual},
      {"unassigned is zero", Variant(), 0, Equal, vrNotEqual},
      {"unassigned is empty text", Variant(), "", Equal, vrNotEqual},
      {"unassigned and unassigned", Variant(), Variant(), Equal, vrEqual},
      {"unassigned before one", Variant(), 1, Less, vrNotEqual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The six operators are derived from one relation, so an operator that disagrees with the
    // others shows up in the same row.
    EXPECT_EQ(c.a == c.b, c.rel == Equal);
    EXPECT_EQ(c.a != c.b, c.rel != Equal);
    EXPECT_EQ(c.a < c.b, c.rel == Less);
    EXPECT_EQ(c.a <= c.b, c.rel != Greater);
    EXPECT_EQ(c.a > c.b, c.rel == Greater);
    EXPECT_EQ(c.a >= c.b, c.rel != Less);
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.compared);
    EXPECT_EQ(VarSameValue(c.a, c.b), c.compared == vrEqual);
  }
}

// The side the text stands on makes no difference: it is the text that is converted to Double, and
// the message names it so. Two arrays raise even when their contents are equal.
TEST(Variant, IncomparableValuesRaiseVariantErrors) {
  struct Case {
    const char* name;
    Variant a, b;
    const char* message;
  } cases[] = {
      {"text against a number", "abc", 5, "(String) into type (Double): 'abc'"},
      {"a number against text", 5, "abc", "(String) into type (Double): 'abc'"},
      {"text against a Boolean", "perhaps", true, "into type (Boolean)"},
      {"arrays", VarArrayOf({1}), VarArrayOf({1}), "Invalid variant operation"},
      {"object pointers", Variant::FromPointer(nullptr), Variant::FromPointer(nullptr), "Invalid variant operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EVariantError>([&] { (void)(c.a == c.b); }, c.message));
    // Equality and ordering are tried separately, so that == cannot quietly answer false where <
    // raises.
    EXPECT_TRUE(RaisesContaining<EVariantError>([&] { (void)(c.a < c.b); }, c.message));
  }
}

// Results widen instead of wrapping: Integer moves to Int64 and Int64 to Double when the exact
// result does not fit. Two texts are joined by + but subtracted as numbers, and Null on either
// side wins over other operands, text included.
TEST(Variant, Arithmetic) {
  struct Case {
    const char* name;
    // Computed while the table is being built, so an exception from one of these expressions ends
    // the test before a row name is traced.
    Variant result;
    TVarType type;
    Variant expected;
  } cases[] = {
      {"integers", Variant(2) + 3, varInteger, 5},
      {"integer overflow moves to int64", Variant(INT_MAX) + 1, varInt64, int64_t(INT_MAX) + 1},
      {"product overflow moves to int64", Variant(INT_MIN) * -1, varInt64, -int64_t(INT_MIN)},
      {"int64 stays int64", Variant(int64_t(5)) - 1, varInt64, int64_t(4)},
      {"int64 overflow moves to double", Variant(INT64_MAX) + 1, varDouble, 9223372036854775808.0},
      {"small types widen", Variant(short(30000)) + short(30000), varInteger, 60000},
      {"division gives a double", Variant(7) / 2, varDouble, 3.5},
      {"double", Variant(1.5) * 2, varDouble, 3.0},
      {"texts concatenate", Variant("ab") + "cd", varString, "abcd"},
      {"wide texts stay wide", Variant(L"ab") + L"cd", varOleStr, L"abcd"},
      {"text adds to a number as a number", Variant("2") + 3, varDouble, 5.0},
      {"texts subtract as numbers", Variant("5") - "3", varDouble, 2.0},
      {"null propagates on the left", Null() + 1, varNull, Null()},
      {"null propagates on the right", Variant(1) * Null(), varNull, Null()},
      {"null beats text", Variant("a") + Null(), varNull, Null()},
      {"unassigned adds as zero", Variant() + 5, varInteger, 5},
      {"unassigned adds as empty text", Variant() + "x", varString, "x"},
      {"currency and integer", Variant(Curr(15000)) + 1, varCurrency, Curr(25000)},
      {"currency product", Variant(Curr(15000)) * Curr(20000), varCurrency, Curr(30000)},
      {"date plus days", VarFromDateTime(10.25) + 1, varDate, VarFromDateTime(11.25)},
      {"text beside a date is a date", VarFromDateTime(EncodeDate(2020, 1, 2)) - DateToStr(EncodeDate(2019, 12, 31)),
       varDouble, 2.0},
      {"date minus date", VarFromDateTime(10.5) - VarFromDateTime(8.25), varDouble, 2.25},
      {"boolean counts as minus one", Variant(true) + 1, varInteger, 0},
      {"negated integer minimum", -Variant(INT_MIN), varInt64, -int64_t(INT_MIN)},
      {"negated text", -Variant("2.5"), varDouble, -2.5},
      {"negated null", -Null(), varNull, Null()},
      {"negated currency", -Variant(Curr(5)), varCurrency, Curr(-5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Currency products are rescaled: 1.5 times 2 must give raw 30000, not 15000 * 20000. The date
    // row subtracts 31 December 2019 from 2 January 2020 and gets 2 days.
    ExpectValue(c.result, c.type, c.expected);
  }
}

TEST(Variant, CurrencyOverflowMovesToDouble) {
  Variant sum = Variant(Curr(INT64_MAX)) + Curr(INT64_MAX);
  EXPECT_EQ(VarType(sum), varDouble);
  // Twice the largest currency amount, 922337203685477.5807. Doubles of this size are 0.25 apart,
  // so the decimals cannot be matched exactly and a tolerance is needed.
  EXPECT_NEAR(sum.AsDouble(), 1844674407370955.1614, 1.0);
}

TEST(Variant, FailedArithmetic) {
  EXPECT_THROW(Variant(1) / 0, EZeroDivide);
  EXPECT_THROW(Variant(1.5) / 0.0, EZeroDivide);
  // Zero over zero has its own exception type, apart from division of a nonzero value by zero.
  EXPECT_THROW(Variant(0) / 0, EInvalidOp);
  // 1e309 is beyond the largest double, about 1.8e308; the result raises rather than becoming
  // infinity.
  EXPECT_THROW(Variant(1e308) * 10, EOverflow);
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { Variant("abc") + 1; }, "(String) into type (Double): 'abc'"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { VarArrayOf({1}) + 1; },
                                              "Invalid variant operation: Array Variant + Integer"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { -VarArrayOf({1}); }, "Invalid variant operation"));
}

// Bounds are given as a low and high pair and both ends belong to the array, so {1, 3} makes three
// elements. New variant elements start Unassigned.
TEST(VariantArray, BoundsFromOneAndElementAccess) {
  Variant a = VarArrayCreate({1, 3}, varVariant);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_TRUE(VarIsEmpty(a[2]));

  VarArrayPut(a, "two", {2});
  VarArrayPut(a, Null(), {3});
  EXPECT_EQ(VarToStr(a[2]), "two");
  EXPECT_TRUE(VarIsNull(a[3]));
  // The message names the index, the dimension and its bounds. Index 0 is refused because this
  // array starts at 1, not 0.
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { a[0]; },
                                              "Variant or safe array index out of bounds: 0 in dimension 1 of 1..3"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayPut(a, 1, {4}); }, "index out of bounds: 4"));
  // The number of indexes must equal the number of dimensions, even if each index is in range by
  // itself.
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayGet(a, {1, 1}); }, "1 dimension(s), 2 index(es) given"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayHighBound(a, 2); }, "no dimension 2"));

  Variant copy = a;
  // Copying an array copies its elements: a write to the copy leaves the source as it was.
  VarArrayPut(copy, "changed", {2});
  EXPECT_EQ(VarToStr(a[2]), "two");

  // An array stored into itself is copied whole before the slot changes.
  Variant list = VarArrayOf({1, "a", Null()});
  EXPECT_EQ(VarArrayLowBound(list, 1), 0);
  EXPECT_EQ(VarArrayHighBound(list, 1), 2);
  VarArrayPut(list, list, {0});
  // Slot 0 now holds the earlier three-element array, so list[0][1] finds "a". Sharing the storage
  // instead would make the array contain itself.
  EXPECT_TRUE(VarIsArray(list[0]));
  EXPECT_EQ(VarToStr(list[0][1]), "a");
  // An empty array keeps low bound 0 and has high bound -1, so a loop from low to high runs zero
  // times.
  EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
}

TEST(VariantArray, TypedMultiDimensionalElements) {
  // Two pairs give two dimensions, 1..2 and 0..2, which makes six elements. Typed elements start
  // at zero, not Unassigned.
  Variant m = VarArrayCreate({1, 2, 0, 2}, varInteger);
  EXPECT_EQ(VarType(m), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(m), 2);
  EXPECT_EQ(VarArrayLowBound(m, 2), 0);
  EXPECT_EQ(VarArrayHighBound(m, 2), 2);
  ExpectValue(VarArrayGet(m, {2, 2}), varInteger, 0);

  // Values are converted to the element type as they are stored: "21" becomes 21, and 2.5 rounds
  // to 2. Null has no integer form and is refused, though a variant array accepts it.
  VarArrayPut(m, "21", {2, 1});
  VarArrayPut(m, 2.5, {1, 2});
  ExpectValue(VarArrayGet(m, {2, 1}), varInteger, 21);
  ExpectValue(VarArrayGet(m, {1, 2}), varInteger, 2);
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayPut(m, "x", {1, 1}); }, "into type (Integer): 'x'"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayPut(m, Null(), {1, 1}); }, "(Null) into type (Integer)"));

  // The first index varies fastest; resizing the last dimension keeps
  // every element in place.
  const int32_t* cells = static_cast<const int32_t*>(VarArrayLock(m));
  // Element {2, 1} lies at offset (2 - 1) + (1 - 0) * 2 = 3, where the factor 2 is the size of the
  // first dimension.
  EXPECT_EQ(cells[(2 - 1) + (1 - 0) * 2], 21);
  // A locked array refuses to be resized, because the pointer handed out by the lock still refers
  // to its elements.
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayRedim(m, 5); }, "locked"));
  VarArrayUnlock(m);
  // Locks and unlocks must pair up; one unlock too many raises.
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayUnlock(m); }, "not locked"));

  // The argument is the new high bound of the last dimension, not a count, so the range becomes
  // 0..4. Elements added by the resize are zero.
  VarArrayRedim(m, 4);
  EXPECT_EQ(VarArrayHighBound(m, 2), 4);
  ExpectValue(VarArrayGet(m, {2, 1}), varInteger, 21);
  ExpectValue(VarArrayGet(m, {2, 4}), varInteger, 0);
  // Shrinks the last dimension to 0..0, which puts index 1 outside it.
  VarArrayRedim(m, 0);
  EXPECT_THROW(VarArrayGet(m, {2, 1}), EVariantError);

  Variant texts = VarArrayCreate({1, 1}, varString);
  // An element of a string array starts as empty text of type String, not as Unassigned.
  ExpectValue(texts[1], varString, "");
  VarArrayPut(texts, 5, {1});
  ExpectValue(texts[1], varString, "5");
}

TEST(VariantArray, ByteArraysExposeTheirBytes) {
  Variant bytes = VarArrayCreate({0, 3}, varByte);
  uint8_t* p = static_cast<uint8_t*>(VarArrayLock(bytes));
  // The length is given because the third byte is zero and would end a string copy early.
  std::memcpy(p, "\x01\xFF\x00\x7F", 4);
  VarArrayUnlock(bytes);
  // Bytes are unsigned: 0xFF reads back as 255, not -1.
  ExpectValue(bytes[1], varByte, static_cast<unsigned char>(255));
  ExpectValue(bytes[3], varByte, static_cast<unsigned char>(127));

  VarArrayPut(bytes, 200, {2});
  EXPECT_EQ(static_cast<uint8_t*>(VarArrayLock(bytes))[2], 200);
  VarArrayUnlock(bytes);
  // 256 is the first value over the byte range, and it raises instead of wrapping to 0.
  EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayPut(bytes, 256, {0}); }, "into type (Byte): 256"));

  VarArrayRedim(bytes, 5);
  EXPECT_EQ(VarArrayHighBound(bytes, 1), 5);
  // The array is locked afresh after the resize, since growing it may move the bytes and leave the
  // earlier pointer stale.
  const uint8_t* grown = static_cast<const uint8_t*>(VarArrayLock(bytes));
  // Six bytes for bounds 0..5: the four old ones, with the 200 stored above as 0xC8 in third
  // place, then two zeros.
  EXPECT_EQ(std::memcmp(grown, "\x01\xFF\xC8\x7F\x00\x00", 6), 0);
  VarArrayUnlock(bytes);
}

// In the oversized row each dimension has 2147483647 elements. Multiplied in 32 bits the product
// would wrap to 1 and pass as a tiny array, so the size has to be computed in a wider type and
// then limited.
TEST(VariantArray, InvalidShapesAreRefused) {
  struct Case {
    const char* name;
    std::vector<int> bounds;
    TVarType type;
    const char* message;
  } cases[] = {
      {"no bounds", {}, varVariant, "(low, high) pairs; 0 number(s) given"},
      {"odd bounds", {1, 2, 3}, varVariant, "3 number(s) given"},
      {"high below low", {5, 3}, varVariant, "Invalid variant array bounds 5..3"},
      {"null elements", {0, 1}, varNull, "Invalid variant type for array elements: Null"},
      {"too large", {0, INT_MAX - 1, 0, INT_MAX - 1}, varByte, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EVariantError>([&] { VarArrayCreate(c.bounds, c.type); }, c.message));
  }
  // Asking a plain value for its dimension count gives 0, but asking for bounds or a lock raises.
  EXPECT_EQ(VarArrayDimCount(5), 0);
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { VarArrayHighBound(5, 1); }, "Variant is not an array: Integer"));
  Variant scalar = 5;
  EXPECT_THROW(VarArrayLock(scalar), EVariantError);
}

TEST(VariantReference, ObjectPointersKeepTheirFullWidth) {
  // The mask trims the pattern to the width of a pointer. The address is compared and never read
  // through, so it need not point at anything.
  void* high = reinterpret_cast<void*>(static_cast<uintptr_t>(0x123456789ABCDEF0ull & UINTPTR_MAX));
  Variant ref = Variant::FromPointer(high);
  Variant copy = ref;
  EXPECT_EQ(VarType(copy), varByRef);
  EXPECT_TRUE(VarIsByRef(copy));
  // A bare pointer has the reference flag and no element type, so its type part alone would look
  // Empty; it must still not count as Unassigned or Null.
  EXPECT_FALSE(VarIsEmpty(copy));
  EXPECT_FALSE(VarIsNull(copy));
  EXPECT_EQ(copy.RefPointer(), high);
  EXPECT_THROW(Variant(5).RefPointer(), EVariantError);
}

TEST(VariantReference, TypedReferencesReadTheirTarget) {
  int32_t number = 5;
  Variant ref = Variant::ByRef(varInteger, &number);
  EXPECT_EQ(VarType(ref), varByRef | varInteger);
  // The target changes after the reference is made, so the checks below prove that it is read at
  // each use and not captured at creation.
  number = 7;
  EXPECT_EQ(ref.AsInteger(), 7);
  // Arithmetic on a reference yields a plain Integer, not another reference.
  ExpectValue(ref + 1, varInteger, 8);
  EXPECT_TRUE(ref == 7);
  EXPECT_EQ(VarToStr(ref), "7");
  ExpectValue(VarAsType(ref, varString), varString, "7");

  std::string text = "abc";
  EXPECT_EQ(VarToStr(Variant::ByRef(varString, &text)), "abc");
  // The text read in place: the value's own string, or the one referred to.
  Variant held("held");
  Variant toHeld = Variant::ByRef(varVariant, &held);
  ASSERT_NE(VarStrPtr(toHeld), nullptr);
  // The same address, not just equal text: the reference is followed to the string inside the
  // variant it points to, without a copy.
  EXPECT_EQ(VarStrPtr(toHeld), VarStrPtr(held));
  EXPECT_EQ(*VarStrPtr(held), "held");
  EXPECT_EQ(VarStrPtr(Variant::ByRef(varString, &text)), &text);
  // Null pointers are returned where there is no narrow string to point at: for wide text, for
  // numbers and for Null.
  EXPECT_EQ(VarStrPtr(Variant(L"wide")), nullptr);
  EXPECT_EQ(VarStrPtr(ref), nullptr);
  EXPECT_EQ(VarStrPtr(Null()), nullptr);

  Variant target = Null();
  Variant toVariant = Variant::ByRef(varVariant, &target);
  EXPECT_TRUE(VarIsNull(toVariant));
  // The reference takes on the type of its target as well as the value, so it turns from Null into
  // an array here.
  target = VarArrayOf({1, 2});
  EXPECT_TRUE(VarIsArray(toVariant));
  // Writing an element through the reference changes the target's own array, as the next check
  // shows.
  VarArrayPut(toVariant, 9, {1});
  EXPECT_EQ(target[1].AsInteger(), 9);

  EXPECT_TRUE(RaisesContaining<EVariantError>([] { Variant::ByRef(varNull, nullptr); },
                                              "Invalid variant type for a reference: Null"));
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { Variant::ByRef(varInteger, nullptr); }, "needs a target"));
  Variant loop;
  // A variant that refers to itself would be followed for ever; reading it has to raise instead.
  loop = Variant::ByRef(varVariant, &loop);
  EXPECT_THROW(VarIsNull(loop), EVariantError);
  // Breaks the cycle before the variant goes out of scope.
  loop = Variant();
}

TEST(VariantCustom, BcdValuesRoundTrip) {
  // The separator is passed explicitly, so parsing does not depend on the current format settings;
  // the text check below uses the current separator.
  TBcd bcd = StrToBcd("123.45", '.');
  Variant v = VarFMTBcdCreate(bcd);
  EXPECT_EQ(VarType(v), VarFMTBcd());
  TBcd back = VarToBcd(v);
  // Compares the whole structure byte by byte, which also catches a change of representation that
  // leaves the number equal.
  EXPECT_EQ(std::memcmp(&back, &bcd, sizeof bcd), 0);
  EXPECT_EQ(VarToStr(v), BcdToStr(bcd, FormatSettings().DecimalSeparator));
  EXPECT_TRUE(v == 123.45);
  EXPECT_TRUE(v < 200);
  EXPECT_EQ(VarType(VarAsType(12, VarFMTBcd())), VarFMTBcd());
  EXPECT_TRUE(VarAsType(12, VarFMTBcd()) == 12);
  EXPECT_TRUE(VarAsType(v, varDouble) == 123.45);
  // BCD wins over Integer in a sum, so the result keeps the custom type and its decimal digits.
  EXPECT_EQ(VarType(v + 1), VarFMTBcd());
  EXPECT_TRUE(-v == -123.45);
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { VarToBcd("12x"); }, "(String) into type (FMTBcd): '12x'"));
}

// Each field has a different value, so two fields swapped in a conversion would be noticed.
TEST(VariantCustom, SQLTimeStampsRoundTrip) {
  TSQLTimeStamp stamp;
  stamp.Year = 2021;
  stamp.Month = 3;
  stamp.Day = 4;
  stamp.Hour = 5;
  stamp.Minute = 6;
  stamp.Second = 7;
  stamp.Fractions = 8;
  Variant v = VarSQLTimeStampCreate(stamp);
  EXPECT_EQ(VarType(v), VarSQLTimeStamp());
  EXPECT_TRUE(VarToSQLTimeStamp(v) == stamp);
  TDateTime when = SQLTimeStampToDateTime(stamp);
  EXPECT_EQ(VarToDateTime(v), when);
  // The two sides have different types, so the comparison must convert between a time stamp and a
  // date.
  EXPECT_TRUE(v == VarFromDateTime(when));
  EXPECT_EQ(VarToStr(v), DateTimeToStr(when));
  // The expected stamp is made from the same date, not taken from the original fields, so rounding
  // in the date conversion cannot fail the check.
  EXPECT_TRUE(VarToSQLTimeStamp(VarFromDateTime(when)) == DateTimeToSQLTimeStamp(when));
  EXPECT_TRUE(RaisesContaining<EVariantError>([] { VarToSQLTimeStamp(Null()); }, "(Null) into type (SQLTimeStamp)"));
}

TEST(Variant, FormatArgumentsTakeTheValueKind) {
  struct Case {
    const char* name;
    Variant value;
    TVarRec::TKind kind;
    // Read for the kinds other than text; for those rows the text column is ignored, and the
    // reverse holds for text rows. Currency carries its raw value, so 1.2345 appears as 12345.
    int64_t integer;
    std::string text;
  } cases[] = {
      {"integer", 42, TVarRec::vtInteger, 42, ""},
      {"int64", int64_t(1) << 40, TVarRec::vtInt64, int64_t(1) << 40, ""},
      {"boolean", true, TVarRec::vtBoolean, 1, ""},
      {"currency", Curr(12345), TVarRec::vtCurrency, 12345, ""},
      {"string", "abc", TVarRec::vtAnsiString, 0, "abc"},
      {"wide", L"Київ", TVarRec::vtAnsiString, 0, "Київ"},
      {"null", Null(), TVarRec::vtAnsiString, 0, ""},
      {"date as its text", VarFromDateTime(2.5), TVarRec::vtAnsiString, 0, DateTimeToStr(2.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVarRec rec(c.value);
    EXPECT_EQ(rec.Kind(), c.kind);
    if (c.kind == TVarRec::vtAnsiString) {
      EXPECT_EQ(rec.AsString(), c.text);
    } else {
      EXPECT_EQ(rec.AsInt64(), c.integer);
    }
  }
  TVarRec real(Variant(2.5f));
  EXPECT_EQ(real.Kind(), TVarRec::vtExtended);
  // 2.5 is exact in binary, so widening from float to long double loses nothing and plain equality
  // works.
  EXPECT_EQ(real.AsExtended(), 2.5L);
  // An array has no single argument kind, so the constructor raises rather than passing some
  // placeholder to Format.
  EXPECT_THROW(TVarRec(VarArrayOf({1})), EVariantError);
}

class TVariantHolder : public TObject {
  DECLARE_CLASS(TVariantHolder, TObject)
public:
  // Starts out Unassigned, which the test below takes as the published default.
  Variant Value;
};

} // namespace

// Publishes the field under the name that GetPropInfo looks up below; the two spellings must
// agree.
IMPLEMENT_PUBLISHED_CLASS(TVariantHolder) { p.Property("Value", &TVariantHolder::Value); }

TEST(Variant, UnassignedPublishedValueIsTheDefault) {
  TVariantHolder holder;
  const TPropInfo* info = GetPropInfo(&holder, "Value");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Kind, tkVariant);
  EXPECT_TRUE(info->IsDefaultValue(&holder));
  // By == Unassigned equals both 0 and empty text, so a default test built on that operator would
  // accept two of these three. The property must be Unassigned itself to count as default.
  for (const Variant& v : {Null(), Variant(0), Variant("")}) {
    holder.Value = v;
    EXPECT_FALSE(info->IsDefaultValue(&holder)) << ::testing::PrintToString(v);
  }
}
