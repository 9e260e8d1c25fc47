// The calendar's month and day arithmetic and its first day of the week.
#include "inplace/calendar/calendardates.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/raises.h"

using namespace tarnel::inplace;

namespace {

// The returned years are delta / 12 cut towards zero, not the change of the year number. November
// 2024 plus 3 months lands in 2025 and still returns 0; plus 15 is one year and 3 months, so
// February 2026 and 1; a delta of -14 returns -1.
TEST(CalendarDates, MonthsCrossYears) {
  struct Case {
    const char* name;
    int year, month, delta;
    int toYear, toMonth, years;
  } cases[] = {
      {"forward inside a year", 2024, 3, 2, 2024, 5, 0},
      {"forward past December", 2024, 11, 3, 2025, 2, 0},
      {"a year and more", 2024, 11, 15, 2026, 2, 1},
      {"back past January", 2024, 2, -3, 2023, 11, 0},
      {"back a year and more", 2024, 2, -14, 2022, 12, -1},
      {"whole years", 2024, 6, -24, 2022, 6, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int year = c.year, month = c.month;
    EXPECT_EQ(dxAddMonths(year, month, c.delta), c.years);
    EXPECT_EQ(year, c.toYear);
    EXPECT_EQ(month, c.toMonth);
  }
  int year = 2024, month = 1;
  dxDecMonth(year, month);
  // Packs year and month into one number, so a single comparison checks both.
  EXPECT_EQ(year * 100 + month, 202312);
  dxIncMonth(year, month);
  EXPECT_EQ(year * 100 + month, 202401);
}

// 1900 and 2000 separate the century rules: a century year is a leap year only when 400 divides
// it.
TEST(CalendarDates, DaysOfMonthsAndLeapYears) {
  struct Case {
    const char* name;
    int year, month, days;
  } cases[] = {
      {"January", 2023, 1, 31}, {"February", 2023, 2, 28},        {"leap February", 2024, 2, 29},
      {"century", 1900, 2, 28}, {"four centuries", 2000, 2, 29}, {"April", 2023, 4, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxDaysInMonth(c.year, c.month), c.days);
  }
  EXPECT_EQ(dxClampDay(2024, 2, 31), 29);
  EXPECT_EQ(dxClampDay(2024, 2, 0), 1);
  EXPECT_EQ(dxClampDay(2024, 2, 15), 15);
  EXPECT_RAISES(EConvertError, dxDaysInMonth(2024, 13), "month 13 is out of range 1..12");
}

TEST(CalendarDates, DayAndTimeParts) {
  const TDateTime noon = EncodeDate(2024, 3, 3) + EncodeTime(12, 30, 15, 0);
  EXPECT_EQ(dxTruncDate(noon), static_cast<int>(EncodeDate(2024, 3, 3)));
  EXPECT_EQ(dxTruncDate(EncodeDate(2024, 3, 4) - 1e-12), static_cast<int>(EncodeDate(2024, 3, 4)))
      << "a hair below midnight is the next day";
  // Cutting is towards zero, so a negative date gives -1 here, not -2.
  EXPECT_EQ(dxTruncDate(-1.5), -1);
  // A value far beyond the range of int raises an error instead of giving a meaningless day.
  EXPECT_THROW(dxTruncDate(1e300), EConvertError);
  EXPECT_NEAR(dxTimeOf(noon), EncodeTime(12, 30, 15, 0), 1e-12);
  EXPECT_EQ(dxDatePart(1, noon), 2024);
  EXPECT_EQ(dxDatePart(2, noon), 3);
  EXPECT_EQ(dxDatePart(3, noon), 3);
  EXPECT_EQ(dxDatePart(4, noon), -1);
}

// The locale counts from Monday and the calendar from Sunday, so the day moves up by one and
// wraps: 5 becomes 6, and 6 becomes 0. With Saturday (6) first, Monday is in column (1 - 6 + 7) %
// 7 = 2.
TEST(CalendarDates, TheWeekStartsOnTheLocalesFirstDay) {
  TFormatSettings saved = FormatSettings();
  struct Case {
    const char* name;
    unsigned char localeDay;  // 0 Monday .. 6 Sunday
    int firstDay;             // 0 Sunday .. 6 Saturday
    int columnOfMonday;
  } cases[] = {
      {"Monday", 0, 1, 0},
      {"Sunday", 6, 0, 1},
      {"Saturday", 5, 6, 2},
  };
  const TDateTime monday = EncodeDate(2024, 4, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatSettings().FirstDayOfWeek = c.localeDay;
    dxInitFirstDayOfWeek();
    EXPECT_EQ(dxFirstDayOfWeek(), c.firstDay);
    EXPECT_EQ(dxWeekPosition(monday), c.columnOfMonday);
  }
  FormatSettings() = saved;
  // Restoring the settings alone would leave the calendar's kept first day at the last case's
  // value.
  dxInitFirstDayOfWeek();
}

} // namespace
