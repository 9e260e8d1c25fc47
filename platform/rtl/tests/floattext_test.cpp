// The round-trip texts of doubles and the check that a typed number kept
// its digits: every text written for a value reads back as that value and
// is one the check takes.
#include "platform/rtl/floattext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"

namespace {

// The thousand separator takes whichever of the two characters the decimal separator leaves free,
// so the two never coincide.
TFormatSettings WithDecimal(char separator) {
  TFormatSettings settings;
  settings.DecimalSeparator = separator;
  settings.ThousandSeparator = separator == ',' ? '.' : ',';
  return settings;
}

// Copying the bytes keeps the bit pattern exactly, where a numeric cast would convert the
// integer's value.
double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

} // namespace

TEST(FloatText, TheShortestDigitsInTheGeneralFormat) {
  struct Case {
    const char* name;
    double value;
    char decimal;
    const char* text;
  };
  const Case cases[] = {
      {"seventeen digits whose rounding ends one off", 16577.880939934053, '.', "16577.880939934053"},
      {"a subnormal", 2.5e-320, '.', "2.5E-320"},
      {"the smallest subnormal", 4.9406564584124654e-324, '.', "5E-324"},
      {"the largest double", DBL_MAX, '.', "1.7976931348623157E308"},
      {"the smallest normal double", DBL_MIN, '.', "2.2250738585072014E-308"},
      {"a tenth", 0.1, '.', "0.1"},
      {"a sum a double cannot hold exactly", 0.1 + 0.2, '.', "0.30000000000000004"},
      {"a whole number of sixteen digits", 1234567890123456.0, '.', "1234567890123456"},
      {"a power of ten past fifteen digits", 1e16, '.', "1E16"},
      {"four places after the point", 0.0001, '.', "0.0001"},
      {"five places after the point", 0.00001, '.', "0.00001"},
      {"six places after the point", 0.000001, '.', "1E-6"},
      {"negative", -2.5, '.', "-2.5"},
      {"zero", 0.0, '.', "0"},
      {"negative zero", -0.0, '.', "0"},
      {"a decimal comma", 1234.5, ',', "1234,5"},
      {"a decimal comma in the exponent form", -1.25e-300, ',', "-1,25E-300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The calls below take no settings, so the separator reaches them through the process
    // settings. The override ends with each pass of the loop.
    TFormatSettingsOverride use(WithDecimal(c.decimal));
    const std::string text = FloatToRoundTripText(c.value);
    EXPECT_EQ(text, c.text);
    // NaN equals nothing, itself included, so a read that reports success without storing a value
    // fails the comparison.
    double back = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(TryStrToFloat(text, back));
    // Negative zero is written as "0" and still passes here, since 0.0 == -0.0. The sign of zero
    // is the one thing the text drops.
    EXPECT_EQ(back, c.value);
    EXPECT_TRUE(FloatHoldsText(text, c.value));
  }
}

// Doubles of every exponent, subnormals among them, and decimals of a few
// digits as users type them: each text reads back as its value, and the
// check that refuses lost digits takes it.
TEST(FloatText, EveryTextReadsBackAsItsValueAndIsTaken) {
  // A fixed seed makes a failure repeat on the next run.
  std::mt19937_64 random(20261217);
  struct Source {
    const char* name;
    std::function<double()> next;
  };
  std::uniform_int_distribution<uint64_t> mantissa(0, (uint64_t{1} << 52) - 1);
  // Exponent field 2047 is left out because it encodes infinities and NaN. Field 0 stays in and
  // gives zero and the subnormals.
  std::uniform_int_distribution<uint64_t> exponent(0, 2046);
  std::uniform_int_distribution<int> digits(1, 99999999);
  // With up to eight digits and twelve places, the typed decimals run from 1 / 10^12 = 1E-12 to
  // 99999999.
  std::uniform_int_distribution<int> places(0, 12);
  const Source sources[] = {
      {"any bit pattern of a finite double", [&] { return FromBits((exponent(random) << 52) | mantissa(random)); }},
      {"subnormals", [&] { return FromBits(mantissa(random) | (random() & 1 ? uint64_t{1} << 63 : 0)); }},
      {"decimals as typed", [&] { return digits(random) / std::pow(10.0, places(random)); }},
  };
  // The generator is not seeded again between separators, so the comma pass gets other values than
  // the point pass.
  for (char decimal : {'.', ','}) {
    TFormatSettingsOverride use(WithDecimal(decimal));
    for (const Source& source : sources) {
      SCOPED_TRACE(std::string(source.name) + ", decimal '" + decimal + "'");
      int failures = 0;
      // Five failures end a source early, so a broken conversion does not fill the log with
      // thousands of lines.
      for (int i = 0; i < 20000 && failures < 5; ++i) {
        const double value = source.next();
        const std::string text = FloatToRoundTripText(value);
        double back = 0;
        const bool read = TryStrToFloat(text, back);
        // The order matters: back means something only once the read succeeded, and the message
        // below tells the three failures apart in the same order.
        if (!read || back != value || !FloatHoldsText(text, value)) {
          ++failures;
          // Seventeen significant digits tell any two doubles apart, so the message identifies the
          // value even when the text under test is wrong.
          ADD_FAILURE() << "value " << FloatToStrF(value, ffGeneral, 17, 0) << " wrote '" << text << "'"
                        << (read ? (back == value ? ", which the check refuses" : ", read back as another value")
                                 : ", which does not read");
        }
      }
    }
  }
}

// The check refuses a text with digits the double lost, and one whose
// number leaves the double's range, whatever text the program writes.
TEST(FloatText, TheCheckRefusesLostDigits) {
  struct Case {
    const char* name;
    const char* text;
    bool held;
  };
  const Case cases[] = {
      {"digits past what a double keeps", "0.12345678901234567891", false},
      {"seventeen digits one off the shortest", "16577.880939934054", false},
      {"fifteen digits of a subnormal", "2.49997216795671E-320", false},
      {"the shortest digits", "16577.880939934053", true},
      {"trailing zeros", "1.500", true},
      {"below the smallest subnormal", "1E-400", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = 0;
    // A failed read may leave anything in value, so it is set back to 0. "1E-400" is thus checked
    // against 0 whether the read refuses it or underflows, and the check must refuse it since its
    // digit 1 is gone.
    if (!TryStrToFloat(c.text, value)) value = 0;
    // "1.500" is held by 1.5 because trailing zeros carry no digits to lose, while
    // "16577.880939934054" is refused although it differs from the shortest text only in its last
    // digit.
    EXPECT_EQ(FloatHoldsText(c.text, value), c.held);
  }
}
