// The locale seam: the system's own date and time texts, the facts of its
// locale as it gives them, and a fake that stands in for a locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"

namespace {

// Where the first run of `digits` stands in `text`, or npos.
size_t Find(const std::string& text, const std::string& digits) { return text.find(digits); }

} // namespace

TEST(LocaleService, TheSystemsDateTextFollowsItsOwnDateOrderAndSeparator) {
  TLocaleService& locale = Service<TLocaleService>();
  TLocaleFacts facts = locale.Facts();
  ASSERT_GE(facts.ShortDateOrder, 0);
  ASSERT_LE(facts.ShortDateOrder, 2);
  EXPECT_FALSE(facts.DateSeparator.empty());
  EXPECT_FALSE(facts.TimeSeparator.empty());
  EXPECT_NE(facts.ShortDatePicture.find('d'), std::string::npos) << facts.ShortDatePicture;

  // 2026-11-23: the day, month and year are told apart by their digits.
  std::string text;
  ASSERT_TRUE(locale.DateText(EncodeDate(2026, 11, 23), text));
  size_t day = Find(text, "23"), month = Find(text, "11"), year = Find(text, "26");
  ASSERT_NE(day, std::string::npos) << text;
  ASSERT_NE(month, std::string::npos) << text;
  ASSERT_NE(year, std::string::npos) << text;
  switch (facts.ShortDateOrder) {
    case 0: EXPECT_TRUE(month < day && day < year) << text; break;
    case 1: EXPECT_TRUE(day < month && month < year) << text; break;
    default: EXPECT_TRUE(year < month && month < day) << text; break;
  }
  EXPECT_NE(text.find(facts.DateSeparator), std::string::npos) << text;

  // The time of day alone; the date part does not matter.
  ASSERT_TRUE(locale.TimeText(EncodeDate(2026, 11, 23) + EncodeTime(14, 7, 9, 0), text));
  size_t minutes = Find(text, "07"), seconds = Find(text, "09");
  ASSERT_NE(minutes, std::string::npos) << text;
  ASSERT_NE(seconds, std::string::npos) << text;
  EXPECT_LT(minutes, seconds) << text;
  EXPECT_NE(text.find(facts.TimeSeparator), std::string::npos) << text;
}

TEST(LocaleService, ValuesTheSystemCannotFormatGiveNoText) {
  struct TCase {
    const char* name;
    double Value;
    bool Formats;
  };
  const TCase cases[] = {
      {"the last day before 1601", EncodeDate(1601, 1, 1) - 1, false},
      {"noon of the first day of 1601", EncodeDate(1601, 1, 1) + 0.5, true},
      {"the last day of 9999", EncodeDate(9999, 12, 31) + 0.75, true},
      {"past 9999", EncodeDate(9999, 12, 31) + 1, false},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
      {"infinite", std::numeric_limits<double>::infinity(), false},
  };
  TLocaleService& locale = Service<TLocaleService>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string date = "stale", time = "stale";
    EXPECT_EQ(locale.DateText(c.Value, date), c.Formats);
    EXPECT_EQ(locale.TimeText(c.Value, time), c.Formats);
    EXPECT_EQ(date.empty(), !c.Formats) << date;
    EXPECT_EQ(time.empty(), !c.Formats) << time;
  }
}

TEST(LocaleService, AFakeLocaleAnswersUntilItGoes) {
  TLocaleService* system = &Service<TLocaleService>();
  {
    TFakeLocale fake;
    fake.Values.MiddleEast = true;
    fake.Values.FarEast = true;
    fake.Values.ShortDateOrder = 1;
    fake.Values.ShortDatePicture = "dd.MM.yyyy";
    fake.Values.DateSeparator = ".";
    TLocaleFacts facts = Service<TLocaleService>().Facts();
    EXPECT_TRUE(facts.MiddleEast);
    EXPECT_TRUE(facts.FarEast);
    EXPECT_EQ(facts.ShortDatePicture, "dd.MM.yyyy");

    std::string text;
    double value = EncodeDate(2026, 2, 3) + EncodeTime(4, 5, 6, 0);
    EXPECT_TRUE(Service<TLocaleService>().DateText(value, text));
    EXPECT_EQ(text, "03.02.2026");
    EXPECT_TRUE(Service<TLocaleService>().TimeText(value, text));
    EXPECT_EQ(text, "04:05:06");
    fake.Refuse = true;
    EXPECT_FALSE(Service<TLocaleService>().DateText(value, text));
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(&Service<TLocaleService>(), system);
}
