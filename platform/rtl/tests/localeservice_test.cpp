// The locale seam: the system's own date and time texts, the facts of its
// locale as it gives them, and a fake that stands in for a locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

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
    // A long form in the names of the locale given.
    fake.DateFormat = "dddd, d. mmmm yyyy";
    fake.Names = GetLocaleFormatSettings(0x0407);
    EXPECT_TRUE(Service<TLocaleService>().DateText(value, text));
    EXPECT_EQ(text, "Dienstag, 3. Februar 2026");
    fake.DateFormat = "dd.mm.yyyy";
    fake.Refuse = true;
    EXPECT_FALSE(Service<TLocaleService>().DateText(value, text));
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(&Service<TLocaleService>(), system);
}

namespace {

// The system's own short date text of `value` in `locale`.
std::string SystemDateText(LCID locale, double value) {
  Word year, month, day;
  DecodeDate(value, year, month, day);
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wDayOfWeek = static_cast<WORD>(DayOfWeek(value) - 1);
  wchar_t buffer[128];
  const int n = GetDateFormatW(locale, 0, &t, nullptr, buffer, 128);
  return n > 0 ? WideToUtf8(std::wstring_view(buffer, static_cast<size_t>(n - 1))) : std::string("(none)");
}

// Sets the thread's locale for a scope.
class TThreadLocale {
public:
  explicit TThreadLocale(LCID locale) : FSaved(GetThreadLocale()) { SetThreadLocale(locale); }
  ~TThreadLocale() { SetThreadLocale(FSaved); }

private:
  LCID FSaved;
};

} // namespace

// The date texts the service writes from the locale's picture read once
// are the system's own, in locales of numeric pictures with several orders,
// separators and widths, and in locales whose pictures or calendars the
// system has to write itself (names, eras, other calendars).
TEST(LocaleService, DateTextsAreTheSystemsInEveryLocale) {
  struct TLocale {
    const char* name;
    LCID Id;
  };
  const TLocale locales[] = {
      {"English (United States)", 0x0409}, {"English (United Kingdom)", 0x0809}, {"German", 0x0407},
      {"Russian", 0x0419},                 {"Ukrainian", 0x0422},                 {"Japanese", 0x0411},
      {"Korean", 0x0412},                  {"Chinese (PRC)", 0x0804},             {"French", 0x040C},
      {"Dutch", 0x0413},                   {"Hungarian", 0x040E},                 {"Thai (Buddhist years)", 0x041E},
      {"Arabic (Saudi Arabia)", 0x0401},   {"Hebrew", 0x040D},                    {"Persian", 0x0429},
  };
  const double values[] = {
      EncodeDate(1601, 1, 1),      EncodeDate(1999, 12, 31), EncodeDate(2000, 2, 29) + 0.75, EncodeDate(2005, 1, 9),
      EncodeDate(2026, 11, 23),    EncodeDate(9999, 12, 31), EncodeDate(1899, 12, 30),
  };
  for (const TLocale& l : locales) {
    SCOPED_TRACE(l.name);
    TThreadLocale scope(l.Id);
    for (double value : values) {
      SCOPED_TRACE(value);
      std::string text;
      ASSERT_TRUE(Service<TLocaleService>().DateText(value, text));
      EXPECT_EQ(text, SystemDateText(l.Id, value));
      // Asked again, from the kept picture.
      ASSERT_TRUE(Service<TLocaleService>().DateText(value, text));
      EXPECT_EQ(text, SystemDateText(l.Id, value));
    }
  }
}

// A changed short date picture of the user's locale shows once the change
// is told (as WM_SETTINGCHANGE tells the window procedure).
TEST(LocaleService, AChangedDatePictureShowsAfterTheSettingChange) {
  const LCID user = GetUserDefaultLCID();
  TThreadLocale scope(user);
  wchar_t saved[80] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved, 80), 0);
  const double value = EncodeDate(2026, 3, 4);
  std::string before;
  ASSERT_TRUE(Service<TLocaleService>().DateText(value, before));

  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"yyyy-MM-dd - d.M.yy"));
  ForgetLocaleTexts();
  std::string after;
  EXPECT_TRUE(Service<TLocaleService>().DateText(value, after));
  const std::string system = SystemDateText(user, value);
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved);
  ForgetLocaleTexts();
  EXPECT_EQ(system, "2026-03-04 - 4.3.26");
  EXPECT_EQ(after, system);
  std::string restored;
  EXPECT_TRUE(Service<TLocaleService>().DateText(value, restored));
  EXPECT_EQ(restored, before);
}
