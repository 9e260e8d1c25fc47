// Currency arithmetic, BCD records, the 10-byte extended format and rounding.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"  // MulDiv is the system's

namespace {

TEST(CurrencyTest, FromExtendedRoundsHalvesToEven) {
  struct Row {
    const char* name;
    long double value;
    int64_t raw;
  } rows[] = {
      {"exact", 1.5L, 15000},
      {"below half", 0.00004L, 0},
      {"above half", 0.00006L, 1},
      {"half down to even", 0.00125L, 12},
      {"half up to even", 0.00135L, 14},
      {"negative half to even", -0.00125L, -12},
      {"double noise is not a half", 1.00005, 10001},
      {"largest", 922337203685477.5807L, INT64_MAX},
      {"smallest", -922337203685477.5808L, INT64_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Currency::FromExtended(r.value).Value, r.raw);
  }
  EXPECT_THROW(Currency::FromExtended(922337203685477.5808L), EOverflow);
  EXPECT_THROW(Currency::FromExtended(1e30L), EOverflow);
  EXPECT_THROW(Currency::FromExtended(std::numeric_limits<long double>::infinity()), EOverflow);
  EXPECT_THROW(Currency::FromExtended(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
}

TEST(CurrencyTest, Arithmetic) {
  const Currency a = Currency::FromRaw(12345);   // 1.2345
  const Currency b = Currency::FromRaw(-20000);  // -2
  EXPECT_EQ((a + b).Value, -7655);
  EXPECT_EQ((a - b).Value, 32345);
  EXPECT_EQ((a * b).Value, -24690);
  EXPECT_EQ((a / b).Value, -6172);  // -0.61725 to even
  EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).Value, 0);   // 0.00005 to even
  EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).Value, 2);   // 0.00015 to even
  EXPECT_EQ((Currency::FromInt(10) / Currency::FromInt(3)).Value, 33333);
  // The product of two large amounts needs more than 64 bits on the way.
  const Currency big = Currency::FromInt(90000000000);
  EXPECT_EQ((big * Currency::FromInt(10)).Value, 9000000000000000);
  EXPECT_EQ((Currency::FromInt(90000000000000) / Currency::FromInt(3)).Value, 300000000000000000);
  Currency sum = a;
  sum += a;
  sum -= b;
  EXPECT_EQ(sum.Value, 44690);
  EXPECT_LT(b, a);
}

TEST(CurrencyTest, OverflowAndZeroDivideRaise) {
  const Currency max = Currency::FromRaw(INT64_MAX), min = Currency::FromRaw(INT64_MIN);
  const Currency tiny = Currency::FromRaw(1);
  EXPECT_THROW(max + tiny, EOverflow);
  EXPECT_THROW(min - tiny, EOverflow);
  EXPECT_THROW(max * Currency::FromInt(2), EOverflow);
  EXPECT_THROW(max / Currency::FromRaw(5000), EOverflow);
  EXPECT_THROW(Currency::FromInt(INT64_MAX / 1000), EOverflow);
  EXPECT_RAISES(EZeroDivide, (void)(tiny / Currency{}), "Currency division by zero: 0.0001 / 0");
  try {
    (void)(max + tiny);
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Currency overflow: 922337203685477.5807 + 0.0001");
  }
}

std::string Nibbles(const TBcd& bcd) {
  std::string out;
  for (int i = 0; i < (bcd.Precision + 1) / 2; ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", bcd.Fraction[i]);
    out += buffer;
  }
  return out;
}

TEST(BcdTest, TextLayout) {
  struct Row {
    const char* name;
    const char* text;
    int precision;
    int signPlaces;
    const char* nibbles;
    const char* back;
  } rows[] = {
      {"integer and fraction", "123.45", 5, 2, "123450", "123.45"},
      {"negative", "-0.5", 1, 0x81, "50", "-0.5"},
      {"leading zeros go", "007", 1, 0, "70", "7"},
      {"zero", "0", 1, 0, "00", "0"},
      {"negative zero is zero", "-0.00", 2, 2, "00", "0"},
      {"trailing zeros keep the scale", "1.50", 3, 2, "1500", "1.5"},
      {"fraction only", ".05", 2, 2, "05", "0.05"},
      {"blanks and plus", " +12 ", 2, 0, "12", "12"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TBcd bcd = StrToBcd(r.text, '.');
    EXPECT_EQ(bcd.Precision, r.precision);
    EXPECT_EQ(bcd.SignSpecialPlaces, r.signPlaces);
    EXPECT_EQ(Nibbles(bcd), r.nibbles);
    EXPECT_EQ(BcdToStr(bcd, '.'), r.back);
  }
  const std::string sixtyFour(64, '9');
  EXPECT_EQ(BcdToStr(StrToBcd(sixtyFour, '.'), '.'), sixtyFour);
  EXPECT_EQ(BcdToStr(StrToBcd("1,25", ','), ','), "1,25");
}

TEST(BcdTest, BadTextRaises) {
  const char* bad[] = {"", "-", "1.2.3", "12a", "1e5", "1,5", "--1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TBcd bcd;
    EXPECT_FALSE(TryStrToBcd(text, bcd, '.'));
    EXPECT_RAISES(EConvertError, StrToBcd(text, '.'), std::string("'") + text + "' is not a valid BCD value");
  }
  TBcd bcd;
  EXPECT_FALSE(TryStrToBcd(std::string(65, '1'), bcd, '.'));
  EXPECT_TRUE(TryStrToBcd("1." + std::string(63, '0'), bcd, '.'));  // zeros past the limit go
  TBcd broken;
  broken.Precision = 2;
  broken.Fraction[0] = 0x1A;
  EXPECT_THROW(BcdToStr(broken, '.'), EConvertError);
}

TEST(BcdTest, DoubleAndCurrency) {
  const double values[] = {0, 1, -1, 0.1, 123.456, -98765.4321, 1e20, 1.5e-30, 0.30000000000000004};
  for (double v : values) {
    SCOPED_TRACE(v);
    TBcd bcd = DoubleToBcd(v);
    // Fifteen significant digits survive exactly.
    EXPECT_EQ(BcdToDouble(bcd), std::stod(BcdToStr(bcd, '.')));
    EXPECT_NEAR(BcdToDouble(bcd), v, std::fabs(v) * 1e-15);
  }
  EXPECT_EQ(BcdToStr(DoubleToBcd(0.1 + 0.2), '.'), "0.3");
  EXPECT_EQ(BcdToStr(DoubleToBcd(1e20), '.'), "100000000000000000000");
  EXPECT_THROW(DoubleToBcd(std::numeric_limits<double>::infinity()), EConvertError);
  EXPECT_THROW(DoubleToBcd(1e70), EOverflow);

  TBcd bcd;
  ASSERT_TRUE(CurrToBCD(Currency::FromRaw(-12345678), bcd));
  EXPECT_EQ(bcd.Precision, 32);
  EXPECT_EQ(BcdScale(bcd), 4);
  EXPECT_EQ(BcdToStr(bcd, '.'), "-1234.5678");
  Currency back;
  ASSERT_TRUE(BCDToCurr(bcd, back));
  EXPECT_EQ(back.Value, -12345678);
  ASSERT_TRUE(CurrToBCD(Currency::FromRaw(INT64_MIN), bcd, 19, 4));
  ASSERT_TRUE(BCDToCurr(bcd, back));
  EXPECT_EQ(back.Value, INT64_MIN);
  EXPECT_FALSE(CurrToBCD(Currency::FromInt(100000), bcd, 8, 4));
  ASSERT_TRUE(BCDToCurr(StrToBcd("0.00005", '.'), back));
  EXPECT_EQ(back.Value, 0);  // halves to even, as Currency does
  ASSERT_TRUE(BCDToCurr(StrToBcd("-0.00015", '.'), back));
  EXPECT_EQ(back.Value, -2);
  EXPECT_FALSE(BCDToCurr(StrToBcd("922337203685477.5808", '.'), back));
}

TEST(BcdTest, CompareAndNormalize) {
  struct Row {
    const char* a;
    const char* b;
    int expected;
  } rows[] = {
      {"1", "2", -1},       {"10", "9", 1},     {"1.5", "1.50", 0}, {"-1", "1", -1},
      {"-2", "-1", -1},     {"0", "-0.00", 0},  {"0.001", "0", 1},  {"123.4", "123.39", 1},
      {"-0.5", "-0.25", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    EXPECT_EQ(BcdCompare(StrToBcd(r.a, '.'), StrToBcd(r.b, '.')), r.expected);
    EXPECT_EQ(BcdCompare(StrToBcd(r.b, '.'), StrToBcd(r.a, '.')), -r.expected);
  }

  TBcd out;
  ASSERT_TRUE(NormalizeBcd(StrToBcd("12.345", '.'), out, 10, 2));
  EXPECT_EQ(out.Precision, 10);
  EXPECT_EQ(BcdScale(out), 2);
  EXPECT_EQ(BcdToStr(out, '.'), "12.35");
  EXPECT_EQ(BcdPrecision(out), 4);
  ASSERT_TRUE(NormalizeBcd(StrToBcd("-9.995", '.'), out, 4, 2));
  EXPECT_EQ(BcdToStr(out, '.'), "-10");
  EXPECT_FALSE(NormalizeBcd(StrToBcd("99.995", '.'), out, 4, 2));  // 100.00 needs five digits
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1", '.'), out, 3, 4));        // scale above precision
  ASSERT_TRUE(NormalizeBcd(StrToBcd("5", '.'), out, 3, 3 - 1));
  EXPECT_EQ(BcdToStr(out, '.'), "5");
}

TEST(ExtendedBytesTest, RoundTripsExactly) {
  const long double values[] = {
      0.0L, -0.0L, 1.0L, -2.5L, 0.1L, std::numeric_limits<long double>::max(),
      std::numeric_limits<long double>::min(), std::numeric_limits<long double>::denorm_min(),
      std::numeric_limits<long double>::infinity(), -std::numeric_limits<long double>::infinity(),
  };
  for (long double v : values) {
    SCOPED_TRACE(static_cast<double>(v));
    uint8_t bytes[10];
    ExtendedToBytes(v, bytes);
    long double back = BytesToExtended(bytes);
    EXPECT_EQ(std::memcmp(&back, &v, 10), 0);
  }
  // The stream layout: 1.0 has only the integer bit of the mantissa and the bias.
  uint8_t one[10];
  ExtendedToBytes(1.0L, one);
  const uint8_t expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(one, expected, 10), 0);
  // Not-a-number payloads survive too.
  const uint8_t nan[10] = {0x21, 0x43, 0x65, 0x87, 0, 0, 0, 0xC0, 0xFF, 0xFF};
  uint8_t again[10];
  ExtendedToBytes(BytesToExtended(nan), again);
  EXPECT_EQ(std::memcmp(nan, again, 10), 0);
  EXPECT_TRUE(std::isnan(BytesToExtended(nan)));
}

TEST(ExtendedTest, ComputesInFullPrecision) {
  // Sums keep 64 mantissa bits, not a double's 53.
  volatile long double one = 1.0L;
  EXPECT_GT(one + LDBL_EPSILON, one);
}

TEST(RoundingTest, RoundTruncFracInt) {
  struct Row {
    long double value;
    int64_t round;
    int64_t trunc;
  } rows[] = {
      {0.5L, 0, 0},   {1.5L, 2, 1},      {2.5L, 2, 2},   {-0.5L, 0, 0},    {-1.5L, -2, -1},
      {-2.5L, -2, -2}, {2.4999L, 2, 2},  {2.5001L, 3, 2}, {-2.7L, -3, -2},
      {9007199254740993.0L, 9007199254740993LL, 9007199254740993LL},
      {-9223372036854775808.0L, INT64_MIN, INT64_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<double>(r.value));
    EXPECT_EQ(Round(r.value), r.round);
    EXPECT_EQ(Trunc(r.value), r.trunc);
  }
  EXPECT_THROW(Round(9223372036854775808.0L), EInvalidOp);
  EXPECT_THROW(Trunc(-1e30L), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
  EXPECT_EQ(Frac(-2.75L), -0.75L);
  EXPECT_EQ(Int(-2.75L), -2.0L);
}

TEST(RoundingTest, MulDiv) {
  struct Row {
    int a, b, c, expected;
  } rows[] = {
      {10, 10, 3, 33},        {10, 10, 6, 17},          {-10, 10, 6, -17},  {5, 1, 2, 3},
      {-5, 1, 2, -3},         {5, 1, -2, -3},           {65536, 65536, 65536, 65536},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},             {1, 2, 0, -1},      {INT_MAX, 2, 1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + "*" + std::to_string(r.b) + "/" + std::to_string(r.c));
    EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.expected);
  }
}

} // namespace
