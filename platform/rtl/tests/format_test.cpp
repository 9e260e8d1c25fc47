// Format, the float formats, picture formats and parsing numbers from text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_internal.h"
#include "platform/rtl/numeric.h"
#include "platform/testing/raises.h"

namespace {

// Fixed settings so that results do not depend on the machine's locale.
TFormatSettings UsFormatSettings() { return TFormatSettings{}; }

// Both separators are swapped against the defaults and the currency sign goes behind the number,
// so a routine that ignores its settings shows at once: 1234.5 as money must be "1.234,50 EUR".
TFormatSettings EuropeanSettings() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.CurrencyString = "EUR";
  fs.CurrencyFormat = 3;   // "1 EUR"
  fs.NegCurrFormat = 8;    // "-1 EUR"
  return fs;
}

// One row of a Format test. expected is null in the rows that must raise, where the test builds
// the message from format instead.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<TVarRec> args;
  const char* expected;
};

// Arguments are typed, and the type decides the result: %x of -1 gives eight F digits for a 32-bit
// argument and sixteen for an int64_t. An index moves the position for the directives after it, so
// "%1:s %s %0:s" takes arguments 1, 2 and 0.
TEST(FormatTest, Directives) {
  int object = 0;
  const void* pointer = &object;
  char pointerText[32];
  // The address of a local differs from run to run, so the expected text is built here: sixteen
  // upper-case hex digits, padded with zeros.
  std::snprintf(pointerText, sizeof pointerText, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
  const FormatCase cases[] = {
      {"plain text and percent", "100%% sure", {}, "100% sure"},
      {"decimal", "%d", {42}, "42"},
      {"negative decimal", "%d", {-42}, "-42"},
      {"64-bit decimal", "%d", {int64_t(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"precision pads digits after the sign", "%.5d", {-42}, "-00042"},
      {"width pads with blanks", "[%6d]", {42}, "[    42]"},
      {"left-justified", "[%-6d]", {42}, "[42    ]"},
      {"width narrower than the text", "[%1d]", {1234}, "[1234]"},
      {"unsigned of a negative 32-bit value", "%u", {-1}, "4294967295"},
      {"hex upper case", "%x", {255}, "FF"},
      {"hex of a negative 32-bit value", "%x", {-1}, "FFFFFFFF"},
      {"hex of a negative 64-bit value", "%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
      {"hex precision is the digit count", "%.4x", {255}, "00FF"},
      {"type letters in upper case", "%D-%X", {10, 10}, "10-A"},
      {"string", "Hello, %s!", {"world"}, "Hello, world!"},
      {"std::string", "%s", {std::string("text")}, "text"},
      {"wide string", "%s", {std::wstring(L"\u0416\u0438\u0442\u043e")}, "\u0416\u0438\u0442\u043e"},
      {"char", "%s%s", {'a', L'\u0416'}, "a\u0416"},
      {"precision cuts a string by characters", "%.2s", {"\u0416\u0438\u0442\u043e"}, "\u0416\u0438"},
      {"width counts characters", "[%5s]", {"\u0416\u0438"}, "[   \u0416\u0438]"},
      {"index", "%1:s %0:s", {"a", "b"}, "b a"},
      {"index then sequence continues", "%1:s %s %0:s", {"a", "b", "c"}, "b c a"},
      {"width from the arguments", "[%*d]", {5, 42}, "[   42]"},
      {"precision from the arguments", "%.*f", {3, 3.14159}, "3.142"},
      {"negative width from the arguments justifies left", "[%*d]", {-4, 7}, "[7   ]"},
      {"fixed default two decimals", "%f", {1234.5}, "1234.50"},
      {"fixed rounds half away from zero", "%.1f", {0.25}, "0.3"},
      {"fixed negative", "%.2f", {-0.125}, "-0.13"},
      {"tiny negative rounds to an unsigned zero", "%.2f", {-0.001}, "0.00"},
      {"number groups thousands", "%n", {1234567.891}, "1,234,567.89"},
      {"number with no decimals", "%.0n", {-999999.5}, "-1,000,000"},
      {"exponent default precision", "%e", {1000.0}, "1.00000000000000E+003"},
      {"exponent precision", "%.3e", {-0.000123456}, "-1.23E-004"},
      {"general", "%g", {0.5}, "0.5"},
      {"general precision", "%.3g", {3.14159}, "3.14"},
      {"general integer", "%g", {123456.0}, "123456"},
      {"money", "%m", {-1234.5}, "($1,234.50)"},
      {"money precision", "%.0m", {2.5}, "$3"},
      {"currency argument", "%.4f", {Currency::FromRaw(12345)}, "1.2345"},
      {"pointer", "%p", {pointer}, pointerText},
  };
  TFormatSettings fs = UsFormatSettings();
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.format, c.args, fs), c.expected);
  }
}

// Settings can reach Format in two ways, as a parameter or through the process settings when none
// are passed. Both are tried here.
TEST(FormatTest, SettingsChangeSeparatorsAndCurrency) {
  TFormatSettings fs = EuropeanSettings();
  EXPECT_EQ(Format("%n|%m|%m|%.1f", {1234.5, 1234.5, -2.0, 0.25}, fs),
            "1.234,50|1.234,50 EUR|-2,00 EUR|0,3");
  // From here to the end of the test, calls without a settings parameter see the comma.
  TFormatSettingsOverride use(fs);
  EXPECT_EQ(Format("%.2f", {1.5}), "1,50");
}

TEST(FormatTest, CurrencyLayouts) {
  struct Row {
    unsigned char format;
    const char* positive;
  } positive[] = {{0, "$1.00"}, {1, "1.00$"}, {2, "$ 1.00"}, {3, "1.00 $"}};
  // The index is the value of NegCurrFormat, so the order of these texts must not change: 0 puts
  // the amount in parentheses, 5 gives "-1.00$" and 8 gives "-1.00 $".
  const char* negative[16] = {"($1.00)", "-$1.00", "$-1.00", "$1.00-", "(1.00$)", "-1.00$",
                              "1.00-$",  "1.00$-", "-1.00 $", "-$ 1.00", "1.00 $-", "$ 1.00-",
                              "$ -1.00", "1.00- $", "($ 1.00)", "(1.00 $)"};
  TFormatSettings fs = UsFormatSettings();
  for (const Row& r : positive) {
    SCOPED_TRACE(int(r.format));
    fs.CurrencyFormat = r.format;
    // CurrencyFormat applies to positive amounts only. The negative loop below changes
    // NegCurrFormat alone.
    EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 2, fs), r.positive);
  }
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    fs.NegCurrFormat = static_cast<unsigned char>(k);
    EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 2, fs), negative[k]);
  }
}

TEST(FormatTest, BadDirectivesAndArgumentsRaise) {
  const FormatCase cases[] = {
      {"missing argument", "%d %d", {1}, nullptr},
      {"string for a number", "%d", {"1"}, nullptr},
      {"float for an integer", "%d", {1.5}, nullptr},
      {"integer for a float", "%f", {1}, nullptr},
      {"integer for a string", "%s", {1}, nullptr},
      {"boolean for a string", "%s", {true}, nullptr},
      {"unknown type", "%k", {1}, nullptr},
      {"percent at the end", "50%", {}, nullptr},
      {"index past the arguments", "%2:d", {1, 2}, nullptr},
      {"width argument not an integer", "%*d", {"x", 1}, nullptr},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_RAISES(EConvertError, Format(c.format, c.args, UsFormatSettings()),
                  std::string("Format '") + c.format + "' invalid or incompatible with argument");
  }
}

// The limit is 1048576, that is 2^20, and is itself allowed. It holds for widths and precisions
// alike, whether written in the format or taken from the arguments.
TEST(FormatTest, WidthsAndPrecisionsAreBounded) {
  // A few characters of format must not build a string of gigabytes.
  const FormatCase cases[] = {
      {"width", "%2000000000d", {1}, "Format '%2000000000d': width 2000000000 is larger than 1048576"},
      {"width from the arguments", "%*d", {INT32_MAX, 1}, "Format '%*d': width 2147483647 is larger than 1048576"},
      {"most negative width from the arguments", "%*s", {INT32_MIN, "x"},
       "Format '%*s': width 2147483647 is larger than 1048576"},
      {"precision", "%.1048577d", {1}, "Format '%.1048577d': precision 1048577 is larger than 1048576"},
      {"precision from the arguments", "%.*x", {1 << 30, 1},
       "Format '%.*x': precision 1073741824 is larger than 1048576"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Format(c.format, c.args, UsFormatSettings());
      // Reached only when Format returns, which would otherwise let the row pass without any
      // check.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      // A negative width justifies left and its size is the width. The size of INT32_MIN,
      // 2147483648, does not fit in 32 bits, so the message gives 2147483647.
      EXPECT_EQ(e.Message(), c.expected);
    }
  }
  std::string widest = Format("%1048576d|%.1048576d", {7, 7});
  // Two fields at the limit and the bar between them: 2 * 1048576 + 1 = 2097153 characters.
  EXPECT_EQ(widest.size(), 2 * 1048576u + 1);
  // The 7 of the first field is at index 1048575 and the bar at 1048576, so five characters from
  // 1048574 are a blank, the 7, the bar and the first two padding zeros.
  EXPECT_EQ(widest.substr(1048574, 5), " 7|00");
}

// precision counts significant digits. digits counts decimals in the fixed, number and currency
// formats, but is the least number of exponent digits in the exponent and general formats: 1e-10
// with digits 3 gives "1E-010".
struct FloatCase {
  const char* name;
  long double value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* expected;
};

// The general form keeps fifteen significant digits and drops trailing zeros, so
// 0.30000000000000004 becomes "0.3". It goes over to an exponent when more than fifteen digits
// stand before the point, as for 1E15, or when the value is below 0.00001.
TEST(FloatToStrTest, GeneralForm) {
  struct Row {
    const char* name;
    long double value;
    const char* expected;
  } rows[] = {
      {"sum with binary noise", 0.1 + 0.2, "0.3"},
      {"a third", 1.0 / 3.0, "0.333333333333333"},
      {"two thirds rounds up", 2.0 / 3.0, "0.666666666666667"},
      {"integer", 100, "100"},
      {"negative", -2.5, "-2.5"},
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"fifteen digits stay fixed", 123456789012345.0, "123456789012345"},
      {"sixteen digits switch to exponent", 1234567890123456.0, "1.23456789012346E15"},
      {"1E15", 1e15, "1E15"},
      {"smallest fixed value", 0.00001, "0.00001"},
      {"below 1E-5", 0.000001, "1E-6"},
      {"small with digits", 1.5e-7, "1.5E-7"},
      {"large", 1e100, "1E100"},
      {"double max", std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {"extended digits", 1.0L / 3.0L, "0.333333333333333"},
      {"infinity", std::numeric_limits<long double>::infinity(), "INF"},
      {"minus infinity", -std::numeric_limits<long double>::infinity(), "-INF"},
      {"not a number", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FloatToStr(r.value, UsFormatSettings()), r.expected);
  }
}

TEST(FloatToStrTest, Formats) {
  const FloatCase cases[] = {
      {"fixed pads decimals", 2.5, ffFixed, 15, 3, "2.500"},
      {"fixed rounds at the precision first", 345.6789, ffFixed, 5, 3, "345.680"},
      {"fixed no decimals", 2.5, ffFixed, 15, 0, "3"},
      {"fixed below one", 0.5, ffFixed, 15, 2, "0.50"},
      {"fixed double 1.005 is below the half", 1.005, ffFixed, 15, 2, "1.00"},
      {"fixed extended 1.005 is above the half", 1.005L, ffFixed, 18, 2, "1.01"},
      {"fixed carry into a new digit", 9.996, ffFixed, 15, 2, "10.00"},
      {"number", -1234567.5, ffNumber, 15, 1, "-1,234,567.5"},
      {"number short", 123, ffNumber, 15, 2, "123.00"},
      {"currency", 1234.567, ffCurrency, 15, 2, "$1,234.57"},
      {"exponent", 12345.678, ffExponent, 4, 2, "1.235E+04"},
      {"exponent small", 0.00012, ffExponent, 3, 0, "1.20E-4"},
      {"exponent zero", 0, ffExponent, 3, 3, "0.00E+000"},
      {"exponent one digit", 5, ffExponent, 1, 1, "5E+0"},
      {"general precision", 3.14159, ffGeneral, 3, 0, "3.14"},
      {"general rounds to a power of ten", 99.96, ffGeneral, 3, 0, "100"},
      {"general exponent digits", 1e-10, ffGeneral, 15, 3, "1E-010"},
      {"infinity in fixed", std::numeric_limits<long double>::infinity(), ffFixed, 15, 2, "INF"},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are passed in, so the process settings have no part in these results.
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, UsFormatSettings()), c.expected);
  }
}

TEST(FloatToStrTest, DecimalDigitsOfExtendedValues) {
  // The digits are read as a fraction behind the point, scaled by the exponent: "1235" with
  // exponent 3 is 0.1235 * 10^3 = 123.5, and "1" with exponent -1 is 0.01. Trailing zeros are
  // dropped, which is why 0.1L gives a single digit.
  struct Row {
    const char* name;
    long double value;
    int precision;
    int decimals;
    const char* digits;
    int exponent;
    bool negative;
  } rows[] = {
      {"double 0.1 keeps its binary tail at 18 digits", 0.1, 18, 9999, "100000000000000006", 0, false},
      {"extended 0.1", 0.1L, 18, 9999, "1", 0, false},
      {"decimals limit", 123.456, 18, 1, "1235", 3, false},
      {"rounded away entirely", 0.0004, 18, 2, "", 0, false},
      {"rounds up into a new place", 0.006, 18, 2, "1", -1, false},
      {"negative", -0.0025L, 18, 9999, "25", -2, true},
      {"2^64", 18446744073709551616.0L, 18, 9999, "184467440737095516", 20, false},
      {"smallest denormal", std::numeric_limits<long double>::denorm_min(), 18, 9999, "36451995318824746", -4950, false},
      {"largest extended", std::numeric_limits<long double>::max(), 18, 9999, "118973149535723177", 4933, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // 9999 decimals is as good as no limit: even the smallest denormal, near 3.6E-4951, has its
    // eighteen digits before that place. A value rounded away entirely leaves empty digits,
    // exponent 0 and no sign.
    TFloatRec rec = FloatToDecimal(r.value, r.precision, r.decimals);
    EXPECT_EQ(rec.Digits, r.digits);
    EXPECT_EQ(rec.Exponent, r.exponent);
    EXPECT_EQ(rec.Negative, r.negative);
  }
}

TEST(FloatToStrTest, FastDigitsAgreeWithExactArithmetic) {
  // Values a double holds take a fast path; it must give the exact digits,
  // ties rounded to even, over the whole range of doubles.
  auto check = [](long double v) {
    // Both routines get the same value. Digits, exponent and sign are compared apart, because 1
    // and 10 have the same digits and differ only in the exponent.
    TDecimal fast = ExtendedDigits(v), exact = ExtendedDigitsExact(v);
    // ASSERT returns from the lambda only, so the loops below go on to the next value after a
    // mismatch.
    ASSERT_EQ(fast.View(), exact.View()) << static_cast<double>(v);
    ASSERT_EQ(fast.Exponent, exact.Exponent) << static_cast<double>(v);
    ASSERT_EQ(fast.Negative, exact.Negative) << static_cast<double>(v);
  };
  // The steps below are a xorshift generator. Its state must not start at 0, since shifts and xors
  // would keep it there for good.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 50000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double d;
    // Taking the state as the bits of a double spreads the values over all exponents, which random
    // numbers from a range would not do.
    std::memcpy(&d, &state, sizeof d);
    // An exponent field of all ones gives an infinity or NaN, which has no digits to compare.
    if (!std::isfinite(d)) continue;
    check(d);
    // The shift leaves 53 bits, which a double holds exactly, and dividing by 2^12 stays exact.
    // The results are below 2^41, so they have at most thirteen digits before the point and twelve
    // after, and some end exactly halfway at the eighteenth digit.
    check(static_cast<double>(state >> 11) / 4096.0);  // short fractions, many ties
  }
  // The edges of the double range and some awkward values. 9007199254740993 is 2^53 + 1, which no
  // double holds, so the literal itself becomes 9007199254740992.
  for (double d : {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1e23, 9007199254740993.0})
    check(d);
  // Both values are exact in binary. Fifteen digits before the point leave three after it: .6875
  // lies midway between .687 and .688 and goes to the even 8, while .5625 lies midway between .562
  // and .563 and stays on 2.
  struct Row {
    const char* name;
    double value;
    const char* digits;
  } ties[] = {
      {"tie rounds up to even", 123456789012345.6875, "123456789012345688"},
      {"tie stays on even", 123456789012345.5625, "123456789012345562"},
  };
  for (const Row& r : ties) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ExtendedDigits(r.value).View(), r.digits);
  }
}

TEST(FloatToStrTest, QuickFixedTextAgreesWithTheDigits) {
  // Format's fixed directive takes the binary value of most doubles
  // straight to text; it must give what the 18 digits give, halves away
  // from zero included.
  TFormatSettings fs;
  // tried counts every value offered and quick those the quick routine took, for the check after
  // the loop.
  int quick = 0, tried = 0;
  auto check = [&](double v, int digits) {
    std::string fast, slow;
    ++tried;
    // The reference text goes through the eighteen decimal digits, the way the quick routine
    // avoids.
    AppendFloatText(slow, ExtendedDigits(v), MaxExtendedPrecision, ffFixed, MaxExtendedPrecision, digits, fs);
    // A false return means the quick routine leaves this value to the slower path, so there is no
    // text to compare.
    if (!AppendFixedQuick(fast, v, digits, fs.DecimalSeparator)) return;
    ++quick;
    ASSERT_EQ(fast, slow) << v << " to " << digits << " decimals";
  };
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 40000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Zero to six decimals.
    const int digits = static_cast<int>(state % 7);
    const double scale = std::ldexp(1.0, static_cast<int>(state >> 58) - 8);  // 2^-8 .. 2^55
    // The top 53 bits divided by 2^53 give a fraction from 0 up to but not including 1, so scale
    // sets the upper bound of v.
    const double v = static_cast<double>(state >> 11) / 9007199254740992.0 * scale;
    check(v, digits);
    check(-v, digits);
    // Halves at the last decimal and their neighbours.
    const double half = (std::floor(v) + 0.5) / std::pow(10.0, digits);
    // With v = 12.7 and two decimals, half is 12.5 / 100 = 0.125, which must round up to 0.13.
    // Other quotients are only near a half, and the doubles next to them on either side show
    // whether the quick routine picks the right side.
    for (double nearby : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) check(nearby, digits);
    check(i * 0.37, 2);
  }
  // Without this the test would pass even if the quick routine turned every value down. Each pass
  // tries six values, 240000 in all, and more than half must be taken.
  EXPECT_GT(quick, tried / 2);
  // These results depend on the binary value: 0.125 is exactly a half and goes up, but the double
  // 2.675 is a little below 2.675 and goes down to 2.67.
  struct Row {
    const char* name;
    double value;
    int digits;
    const char* text;
  } rows[] = {
      {"a half rounds away from zero", 0.125, 2, "0.13"},
      {"a negative half too", -2.5, 0, "-3"},
      {"below a half", 2.675, 2, "2.67"},
      {"a negative value that rounds to zero", -0.004, 2, "0.00"},
      {"leading zeros of the fraction", 1.05, 3, "1.050"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // No settings are passed, so the texts expected here need a point as decimal separator in the
    // process settings.
    EXPECT_EQ(Format("%.*f", {r.digits, r.value}), r.text);
  }
}

// A 0 always shows a digit and a # only one that matters, so "#.##" turns 0.5 into ".5". Digits
// that have no placeholder of their own come out before the first one, as in "12345.7" from "0.0".
// A comma anywhere groups thousands, and quoted text is copied as it stands.
TEST(FormatFloatTest, Pictures) {
  struct Row {
    const char* name;
    const char* format;
    long double value;
    const char* expected;
  } rows[] = {
      {"zeros pad", "000.00", 1.5, "001.50"},
      {"hashes drop", "#.##", 1.5, "1.5"},
      {"hash below one", "#.##", 0.5, ".5"},
      {"no fraction shown without a point digit", "0.##", 2, "2"},
      {"rounds half away from zero", "0.00", 2.675L, "2.68"},
      {"rounds negative half away from zero", "0", -2.5, "-3"},
      {"no point rounds to whole", "0", 1234.5, "1235"},
      {"thousands", "#,##0.00", 1234567.891, "1,234,567.89"},
      {"thousands small", "#,##0", 12, "12"},
      {"thousands marker anywhere", "0,", 1234, "1,234"},
      {"point then no digits", ",0.", 1234.5, "1,235"},
      {"extra digits before the first placeholder", "0.0", 12345.67, "12345.7"},
      {"literal between placeholders", "000-0000", 1234567, "123-4567"},
      {"quoted literals", "\"$\"#,##0.00' net'", 1234.5, "$1,234.50 net"},
      {"unquoted literal", "0.0%", 12.34, "12.3%"},
      {"negative gets a minus", "0.00", -1.5, "-1.50"},
      {"scientific", "0.00E+00", 12345, "1.23E+04"},
      {"scientific negative exponent", "0.00E+00", 0.000123, "1.23E-04"},
      {"scientific minus only when negative", "0.0E-0", 1500, "1.5E3"},
      {"scientific lower case", "0.0e+000", 0.05, "5.0e-002"},
      {"scientific two integer digits", "00.0E+0", 12345, "12.3E+3"},
      {"scientific zero", "0.00E+00", 0, "0.00E+00"},
      {"empty format is general", "", 0.1 + 0.2, "0.3"},
      {"more than 18 integer digits fall back to general", "0", 1e20, "1E20"},
      {"fifteen digits at most", "0", 12345678901234567.0, "12345678901234600"},
      {"infinity", "0.00", std::numeric_limits<long double>::infinity(), "INF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Values keep fifteen digits at most: 12345678901234567 is rounded to 123456789012346 and
    // filled up with two zeros. In an exponent picture the places before the point set the scale,
    // so "00.0E+0" writes 12345 as "12.3E+3".
    EXPECT_EQ(FormatFloat(r.format, r.value, UsFormatSettings()), r.expected);
  }
}

// Up to three sections, for positive, negative and zero, are split at semicolons outside quotes.
// The section is chosen by the rounded value: -0.001 at two decimals is zero and takes the zero
// section, or the first one without a minus when there is no zero section.
TEST(FormatFloatTest, Sections) {
  struct Row {
    const char* name;
    const char* format;
    long double value;
    const char* expected;
  } rows[] = {
      {"positive", "0.00;(0.00);\"zero\"", 1.5, "1.50"},
      {"negative section has no minus", "0.00;(0.00);\"zero\"", -1.5, "(1.50)"},
      {"zero section", "0.00;(0.00);\"zero\"", 0, "zero"},
      {"two sections: zero uses the first", "0.00;(0.00)", 0, "0.00"},
      {"empty negative section uses the first with a minus", "0.00;;\"zero\"", -1.5, "-1.50"},
      {"empty zero section uses the first", "0.00;(0.00);", 0, "0.00"},
      {"negative rounding to zero takes the zero section", "0.00;(0.00);\"zero\"", -0.001, "zero"},
      {"negative rounding to zero without a zero section", "0.00;(0.00)", -0.001, "0.00"},
      {"single section rounding to zero has no minus", "0.0", -0.01, "0.0"},
      {"semicolon inside quotes", "\"a;b\"0", 5, "a;b5"},
      {"empty positive section is general", ";(0)", 2.5, "2.5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A negative section supplies its own sign, so "(0.00)" gives "(1.50)" for -1.5. When that
    // section is empty the first one is used and the minus comes back: "-1.50".
    EXPECT_EQ(FormatFloat(r.format, r.value, UsFormatSettings()), r.expected);
  }
}

TEST(FormatFloatTest, UsesTheSettingsSeparators) {
  // In the picture the comma and point are fixed marks for grouping and decimals. Only the output
  // takes its characters from the settings.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, EuropeanSettings()), "1.234.567,89");
}

// A Currency is a 64-bit count of ten-thousandths, so raw 15000 is 1.5.
TEST(CurrencyTextTest, ExactDigits) {
  TFormatSettings fs = UsFormatSettings();
  // The two ends of the range have nineteen digits, one more than the float formats carry, so
  // their last digit survives only if the text is made from the integer.
  const Currency max = Currency::FromRaw(INT64_MAX), min = Currency::FromRaw(INT64_MIN);
  EXPECT_EQ(CurrToStr(max, fs), "922337203685477.5807");
  EXPECT_EQ(CurrToStr(min, fs), "-922337203685477.5808");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(15000), fs), "1.5");
  EXPECT_EQ(CurrToStr(Currency{}, fs), "0");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345678), ffCurrency, 2, fs), "($1,234.57)");
  EXPECT_EQ(CurrToStrF(max, ffFixed, 4, fs), "922337203685477.5807");
  EXPECT_EQ(FormatCurr("#,##0.0000", max, fs), "922,337,203,685,477.5807");
  // Raw -5 is -0.0005, which rounds to zero at two decimals, so the negative section is not used
  // and no minus appears.
  EXPECT_EQ(FormatCurr("0.00;(0.00)", Currency::FromRaw(-5), fs), "0.00");
}

TEST(StrToFloatTest, Parses) {
  struct Row {
    const char* name;
    const char* text;
    long double expected;
  } rows[] = {
      {"integer", "42", 42},
      {"decimal", "3.25", 3.25L},
      {"signs", "-0.5", -0.5L},
      {"plus", "+7", 7},
      {"blanks around", "  1.5  ", 1.5L},
      {"leading point", ".25", 0.25L},
      {"trailing point", "4.", 4},
      {"exponent", "1.5E3", 1500},
      {"negative exponent", "25e-2", 0.25L},
      {"signed exponent", "1e+2", 100},
      {"extended precision", "0.1", 0.1L},
      {"many digits", "123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"underflow to zero", "1e-99999", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The comparison is exact, so the expected values need their L suffix: "0.1" must give the
    // extended 0.1, which differs from the double 0.1 widened.
    EXPECT_EQ(StrToFloat(r.text, UsFormatSettings()), r.expected);
  }
  double d = 0;
  ASSERT_TRUE(TryStrToFloat("0.1", d, UsFormatSettings()));
  // The overload for double must give the same double as the compiler does for the literal.
  EXPECT_EQ(d, 0.1);
}

// The exponent's two ends are treated differently: "1e99999" is refused here, while "1e-99999"
// reads as 0 in the test above. "INF" is refused too, although FloatToStr writes it.
TEST(StrToFloatTest, RejectsBadText) {
  const char* bad[] = {"", " ", "abc", "1,5", "1.5.2", "1e", "e5", "--1", "1 000", "0x10",
                       "1e99999", "INF", "."};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    long double v;
    EXPECT_FALSE(TryStrToFloat(text, v, UsFormatSettings()));
    // The raising form must refuse the same texts as the trying form, and its message quotes the
    // text unchanged, blanks included.
    EXPECT_RAISES(EConvertError, StrToFloat(text, UsFormatSettings()),
                  std::string("'") + text + "' is not a valid floating point value");
  }
  double d;
  EXPECT_FALSE(TryStrToFloat("1e400", d, UsFormatSettings()));  // beyond double
  // Text that does not read gives the caller's default instead of an exception.
  EXPECT_EQ(StrToFloatDef("x", 7), 7);
}

TEST(StrToFloatTest, CommaDecimalSeparatorFromTheProcessSettings) {
  TFormatSettingsOverride use(EuropeanSettings());
  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);  // the thousand separator is not accepted
  EXPECT_EQ(FloatToStr(2.25), "2,25");
  // The comma is honoured for currency too. -3,14159 is -31415.9 ten-thousandths, which rounds to
  // -31416.
  EXPECT_EQ(StrToCurr("-3,14159").Value, -31416);
}

TEST(StrToCurrTest, ExactRounding) {
  struct Row {
    const char* name;
    const char* text;
    // The expected value in ten-thousandths. Halves go to the even neighbour here, not away from
    // zero as in Format: 0.00005 is 0.5 and gives 0, 0.00015 is 1.5 and gives 2, and -0.00025 is
    // -2.5 and gives -2.
    int64_t raw;
  } rows[] = {
      {"four decimals", "1.2345", 12345},
      {"half to even down", "0.00005", 0},
      {"half to even up", "0.00015", 2},
      {"above half", "0.000051", 1},
      {"negative half", "-0.00025", -2},
      {"exponent", "1.5e2", 1500000},
      {"largest", "922337203685477.5807", INT64_MAX},
      {"smallest", "-922337203685477.5808", INT64_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(StrToCurr(r.text, UsFormatSettings()).Value, r.raw);
  }
  Currency c;
  // One ten-thousandth above the largest value is refused, not wrapped or clipped. The same digits
  // with a minus are the smallest value and do read.
  EXPECT_FALSE(TryStrToCurr("922337203685477.5808", c, UsFormatSettings()));
  EXPECT_FALSE(TryStrToCurr("1e20", c, UsFormatSettings()));
  EXPECT_THROW(StrToCurr("12a", UsFormatSettings()), EConvertError);
}

TEST(FormatSettingsTest, EnglishLocaleGivesTheDefaults) {
  // 0x0409 is English (United States), and d is left as constructed. The fields are compared one
  // by one so that a failure names the one that differs.
  TFormatSettings f = GetLocaleFormatSettings(0x0409), d;
  EXPECT_EQ(f.CurrencyString, d.CurrencyString);
  EXPECT_EQ(f.CurrencyFormat, d.CurrencyFormat);
  EXPECT_EQ(f.NegCurrFormat, d.NegCurrFormat);
  EXPECT_EQ(f.CurrencyDecimals, d.CurrencyDecimals);
  EXPECT_EQ(f.ThousandSeparator, d.ThousandSeparator);
  EXPECT_EQ(f.DecimalSeparator, d.DecimalSeparator);
  EXPECT_EQ(f.DateSeparator, d.DateSeparator);
  EXPECT_EQ(f.TimeSeparator, d.TimeSeparator);
  EXPECT_EQ(f.ListSeparator, d.ListSeparator);
  EXPECT_EQ(f.ShortDateFormat, d.ShortDateFormat);
  EXPECT_EQ(f.LongDateFormat, d.LongDateFormat);
  EXPECT_EQ(f.TimeAMString, d.TimeAMString);
  EXPECT_EQ(f.TimePMString, d.TimePMString);
  EXPECT_EQ(f.ShortTimeFormat, d.ShortTimeFormat);
  EXPECT_EQ(f.LongTimeFormat, d.LongTimeFormat);
  EXPECT_EQ(f.ShortMonthNames, d.ShortMonthNames);
  EXPECT_EQ(f.LongMonthNames, d.LongMonthNames);
  EXPECT_EQ(f.ShortDayNames, d.ShortDayNames);
  EXPECT_EQ(f.LongDayNames, d.LongDayNames);
}

TEST(FormatSettingsTest, RussianLocale) {
  // 0x0419 is Russian.
  TFormatSettings f = GetLocaleFormatSettings(0x0419);
  EXPECT_EQ(f.DecimalSeparator, ',');
  // The separator is a single char, so the locale's no-break space has to arrive as a plain blank.
  EXPECT_EQ(f.ThousandSeparator, ' ');  // a no-break space in the locale
  EXPECT_EQ(f.DateSeparator, '.');
  EXPECT_EQ(f.ShortDateFormat, "dd.mm.yyyy");
  EXPECT_EQ(f.CurrencyFormat, 3);
  EXPECT_EQ(f.LongMonthNames[0], "\u044f\u043d\u0432\u0430\u0440\u044c");
  // Day names start with Sunday at index 0, so Monday is at index 1. Month names start with
  // January at index 0.
  EXPECT_EQ(f.LongDayNames[0], "\u0432\u043e\u0441\u043a\u0440\u0435\u0441\u0435\u043d\u044c\u0435");
  EXPECT_EQ(f.LongDayNames[1], "\u043f\u043e\u043d\u0435\u0434\u0435\u043b\u044c\u043d\u0438\u043a");
  // A 24-hour clock, and the short form is the long one without seconds.
  EXPECT_EQ(f.LongTimeFormat.find("AMPM"), std::string::npos);
  ASSERT_NE(f.LongTimeFormat.find(":ss"), std::string::npos);
  // Adding ":ss" must rebuild the long format exactly, so the seconds may stand only at its end.
  EXPECT_EQ(f.ShortTimeFormat + ":ss", f.LongTimeFormat);
}

TEST(FormatSettingsTest, OverrideAndReread) {
  TFormatSettings changed;
  changed.DecimalSeparator = '!';
  {
    TFormatSettingsOverride use(changed);
    // FormatSettings() must show the override for as long as the block lasts.
    EXPECT_EQ(FormatSettings().DecimalSeparator, '!');
    FormatSettings().CurrencyString = "x";
  }
  // Leaving the block destroys the override, which puts the earlier settings back.
  EXPECT_NE(FormatSettings().DecimalSeparator, '!');
  FormatSettings().ListSeparator = '#';
  // Reading the locale again replaces the list separator set by hand above, which also keeps the
  // '#' from reaching tests that run later.
  GetFormatSettings();
  EXPECT_EQ(FormatSettings().ListSeparator, GetLocaleFormatSettings(0).ListSeparator);
}

} // namespace
