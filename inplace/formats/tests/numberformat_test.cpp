// The locale's currency display format.
#include "inplace/formats/numberformat.h"

#include <gtest/gtest.h>

#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"

using namespace tarnel::inplace;

namespace {

// Checks the currency format first as text, for each placement and for quoted marks, and then by
// formatting numbers with it. Both tests put their settings in force through a scoped override,
// because the default format reads the global ones.
TEST(CurrencyDisplayFormat, PlacesTheQuotedCurrencyByTheLocale) {
  struct Case {
    const char* name;
    const char* currency;
    unsigned char placement;
    unsigned char decimals;
    const char* format;
  } cases[] = {
      {"before", "$", 0, 2, "$,0.00;-$,0.00"},
      {"after", "€", 1, 2, ",0.00€;-,0.00€"},
      {"before with a space", "$", 2, 2, "$ ,0.00;-$ ,0.00"},
      {"after with a space, period quoted", "грн.", 3, 2, ",0.00 грн'.';-,0.00 грн'.'"},
      {"comma quoted", "a,b", 1, 0, ",0.a','b;-,0.a','b"},
      {"no currency string", "", 3, 3, ",0.000;-,0.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings;
    settings.CurrencyString = c.currency;
    settings.CurrencyFormat = c.placement;
    settings.CurrencyDecimals = c.decimals;
    // Must be in force before the call below, which takes no settings itself.
    TFormatSettingsOverride locale(settings);
    EXPECT_EQ(dxDefaultCurrencyDisplayFormat(), c.format);
  }
}

TEST(CurrencyDisplayFormat, FormatsNumbersWithTheQuotedCurrency) {
  TFormatSettings settings;
  settings.CurrencyString = "р.";
  settings.CurrencyFormat = 3;
  settings.CurrencyDecimals = 2;
  settings.ThousandSeparator = ' ';
  settings.DecimalSeparator = ',';
  TFormatSettingsOverride locale(settings);
  // The format's "," and "." become the locale's space and comma, while the quoted period of "р."
  // stays a period.
  EXPECT_EQ(FormatFloat(dxDefaultCurrencyDisplayFormat(), 1234.5), "1 234,50 р.");
  // -2 takes the section after the semicolon, whose literal minus supplies the sign.
  EXPECT_EQ(FormatFloat(dxDefaultCurrencyDisplayFormat(), -2), "-2,00 р.");
}

} // namespace
