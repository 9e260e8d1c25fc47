// Calendar arithmetic: leap years, month lengths, stepping months and the
// date and time parts of a date-time.
#include "editors/formats/calendardates.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

using namespace tarnel::editors;

namespace {

// Checks calendar helpers that count no further than one month or one day's parts. Each row runs
// one month through the leap-year test, the month's length and the day clamp. The clamp pulls a
// day below 1 up to 1 and a day past the end back to the last one: 31 in February 2023 becomes 28.
// A month outside 1 to 12 raises ERangeError instead of being clamped.
TEST(CalendarDates, MonthLengthsAndDaysBroughtIntoTheMonth) {
  struct Case {
    const char* name;
    int year, month;
    bool leap;
    int days;
  } cases[] = {
      {"a leap February", 2024, 2, true, 29},
      {"a common February", 2023, 2, false, 28},
      {"a century is no leap year", 1900, 2, false, 28},
      {"but every fourth century is", 2000, 2, true, 29},
      {"a long month", 2023, 12, false, 31},
      {"a short month", 2024, 4, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxIsLeapYear(c.year), c.leap);
    EXPECT_EQ(cxDaysInMonth(c.year, c.month), c.days);
    EXPECT_EQ(cxCheckDay(c.year, c.month, 0), 1);
    EXPECT_EQ(cxCheckDay(c.year, c.month, -5), 1);
    EXPECT_EQ(cxCheckDay(c.year, c.month, 15), 15);
    EXPECT_EQ(cxCheckDay(c.year, c.month, c.days), c.days);
    EXPECT_EQ(cxCheckDay(c.year, c.month, 31), c.days);
  }
  EXPECT_THROW(cxDaysInMonth(2024, 13), ERangeError);
  EXPECT_THROW(cxCheckDay(2024, 0, 5), ERangeError);
}

// cxChangeMonth moves year and month in place and returns the whole years in the delta, cut toward
// zero: 26 gives 2, -13 gives -1. A carry alone is not counted: November 2024 plus 3 is February
// 2025 with result 0.
TEST(CalendarDates, StepsCarryIntoTheYear) {
  struct Case {
    const char* name;
    Word year, month;
    int delta;
    Word year2, month2;
    int result;
  } cases[] = {
      {"within the year", 2024, 3, 4, 2024, 7, 0},
      {"past December", 2024, 11, 3, 2025, 2, 0},
      {"back past January", 2024, 2, -3, 2023, 11, 0},
      {"whole years forward", 2024, 5, 26, 2026, 7, 2},
      {"whole years back with a carry", 2024, 1, -13, 2022, 12, -1},
      {"exactly a year back", 2024, 6, -12, 2023, 6, -1},
      {"no change", 2024, 6, 0, 2024, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Word year = c.year, month = c.month;
    EXPECT_EQ(cxChangeMonth(year, month, c.delta), c.result);
    EXPECT_EQ(year, c.year2);
    EXPECT_EQ(month, c.month2);
  }
  Word year = 2024, month = 12;
  cxIncMonth(year, month);
  EXPECT_EQ(year, 2025);
  EXPECT_EQ(month, 1);
  cxDecMonth(year, month);
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 12);
  month = 5;
  cxIncMonth(year, month);
  EXPECT_EQ(month, 6);
  cxDecMonth(year, month);
  cxDecMonth(year, month);
  EXPECT_EQ(month, 4);
  EXPECT_EQ(year, 2024);
}

TEST(CalendarDates, PartsOfADateTime) {
  const TDateTime date = EncodeDate(2024, 2, 29);
  EXPECT_EQ(cxGetDateElement(date + 0.75, TcxDateElement::deYear), 2024);
  EXPECT_EQ(cxGetDateElement(date + 0.75, TcxDateElement::deMonth), 2);
  EXPECT_EQ(cxGetDateElement(date + 0.75, TcxDateElement::deDay), 29);
  // The last row tells rounding from cutting: -3 + 1E-12 cut toward zero would be day -2, while
  // the expected day is -3.
  struct Case {
    const char* name;
    TDateTime value;
    TDateTime date;
  } cases[] = {
      {"an afternoon", date + 0.75, date},
      {"a hair below the next midnight belongs to the next day", date + 1 - 1E-12, date + 1},
      {"midnight", date, date},
      {"before the epoch the day counts backwards", -2.25, -2},
      {"a hair above a negative whole day", -3 + 1E-12, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxDateOfDateTime(c.value), c.date);
  }
  // Added to day 45351, the time keeps steps of about 7E-12, coarser than this comparison allows,
  // so merely subtracting the day would fail.
  EXPECT_DOUBLE_EQ(cxTimeOfDateTime(date + EncodeTime(13, 45, 30, 500)), EncodeTime(13, 45, 30, 500));
  EXPECT_DOUBLE_EQ(cxTimeOfDateTime(-2.25), 0.25) << "before the epoch the time still counts forward";
  EXPECT_EQ(cxTimeOfDateTime(date), 0);
}

} // namespace
