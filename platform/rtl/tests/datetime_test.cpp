// Dates and times: calendar arithmetic, formatting, parsing and time stamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"

namespace {

// Checks calendar encoding, formatting, parsing and the two stamp types against settings fixed in
// the code and, where the current date matters, a fake clock. A TDateTime counts days from
// 1899-12-30 with the time of day as its fraction; below zero the fraction still runs forward from
// midnight, so -1.25 is 1899-12-29 06:00. Tables drive much of it: a row names its case,
// SCOPED_TRACE puts that name into a failure, and the loop after the table does the checks. The
// settings builders feed the format and parse tests, and ConvertErrorOf turns a thrown
// EConvertError into text that can be compared.
constexpr double OneMSec = 1.0 / MSecsPerDay;

// Settings written out in full, so that no test depends on the machine's locale.
TFormatSettings UsSettings() {
  // Month and day names are not set here, so they stay at the struct's defaults; the format cases
  // rely on those being English, such as "Sat" and "December".
  TFormatSettings s;
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  s.DecimalSeparator = '.';
  s.ShortDateFormat = "M/d/yyyy";
  s.LongDateFormat = "dddd, MMMM d, yyyy";
  s.ShortTimeFormat = "h:mm AMPM";
  s.LongTimeFormat = "h:mm:ss AMPM";
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  // With the clock in 2026 the window opens at 2026 - 50 = 1976, so a two-digit year lands in 1976
  // to 2075: "76" gives 1976 and "75" gives 2075.
  s.TwoDigitYearCenturyWindow = 50;
  return s;
}

TFormatSettings UkrainianSettings() {
  // Starting from the US settings keeps the 50-year window and the default names; only what
  // differs is replaced below.
  TFormatSettings s = UsSettings();
  s.DateSeparator = '.';
  s.DecimalSeparator = ',';
  s.ShortDateFormat = "dd.MM.yyyy";
  s.LongDateFormat = "d MMMM yyyy";
  s.ShortTimeFormat = "H:mm";
  s.LongTimeFormat = "H:mm:ss";
  s.TimeAMString = "дп";
  s.TimePMString = "пп";
  // The name arrays are 0-based: index 11 is December, and index 6 of the day names is Saturday
  // because the week starts on Sunday. Only the two names that the cases print are translated.
  s.LongMonthNames[11] = "грудня";
  s.ShortDayNames[6] = "сб";
  return s;
}

// Only the date part changes, so times under these settings are still written with the US 12-hour
// format. The year-first short format is what makes the parser read year, month, day.
TFormatSettings IsoSettings() {
  TFormatSettings s = UsSettings();
  s.DateSeparator = '-';
  s.ShortDateFormat = "yyyy-MM-dd";
  return s;
}

// Catches EConvertError alone; an exception of another type leaves the helper and fails the test.
// When nothing is thrown, the returned marker equals no expected message, so a missing error shows
// up as a failed comparison instead of passing.
template <class F> std::string ConvertErrorOf(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "(no EConvertError)";
}

} // namespace

TEST(DateTimeEncode, RoundTripsThroughDecode) {
  struct Case {
    const char* name;
    Word y, m, d, h, n, s, ms;
    double value;
    // Counts from 1 for Sunday to 7 for Saturday, so the zero day, a Saturday, is 7.
    int dayOfWeek;
  };
  // The expected values are worked out by hand, not by the encoder. For "every field" the time is
  // 21600000 + 300000 + 9000 + 7 = 21909007 ms on day 46368. For March 1, 1900 the count is 61
  // because February 28 is day 60 and no 29th follows.
  const Case cases[] = {
      {"the zero day", 1899, 12, 30, 0, 0, 0, 0, 0, 7},
      {"the day before counts backwards", 1899, 12, 29, 6, 0, 0, 0, -1.25, 6},
      {"leap day of a 400th year", 2000, 2, 29, 0, 0, 0, 0, 36585, 3},
      {"leap day at noon", 2024, 2, 29, 12, 0, 0, 0, 45351.5, 5},
      {"1900 is no leap year", 1900, 3, 1, 0, 0, 0, 0, 61, 5},
      {"first representable day", 1, 1, 1, 0, 0, 0, 0, -693593, 2},
      {"last millisecond", 9999, 12, 31, 23, 59, 59, 999, 2958465 + 86399999 * OneMSec, 6},
      {"every field", 2026, 12, 12, 6, 5, 9, 7,
       46368 + (6 * 3600000 + 5 * 60000 + 9 * 1000 + 7) * OneMSec, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime v = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms);
    // A tolerance of 1e-9 day is about 0.09 ms: wide enough for the rounding of a double near day
    // 2958465, whose steps are about 4.7e-10, yet far below one millisecond.
    EXPECT_NEAR(v, c.value, 1e-9);
    Word y, m, d, h, n, s, ms;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    EXPECT_EQ(std::vector<Word>({y, m, d, h, n, s, ms}),
              std::vector<Word>({c.y, c.m, c.d, c.h, c.n, c.s, c.ms}));
    // The separate decoders overwrite the same variables, so the second comparison tests them on
    // their own and must agree with DecodeDateTime.
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ(std::vector<Word>({y, m, d, h, n, s, ms}),
              std::vector<Word>({c.y, c.m, c.d, c.h, c.n, c.s, c.ms}));
    EXPECT_EQ(DayOfWeek(v), c.dayOfWeek);
    // Truncation is toward zero: -1.25 belongs to day -1, where rounding down would give -2. Whole
    // days are exact in a double, so this comparison needs no tolerance.
    EXPECT_EQ(DateOf(v), std::trunc(c.value));
    EXPECT_NEAR(TimeOf(v), (c.h * 3600000 + c.n * 60000 + c.s * 1000 + c.ms) * OneMSec, 1e-9);
  }
}

TEST(DateTimeEncode, RejectsFieldsOutOfRange) {
  struct Case {
    const char* name;
    // Dates use a, b and c as year, month and day and leave d at 0; times use all four as hour,
    // minute, second and millisecond.
    Word a, b, c, d;
  };
  const Case dates[] = {{"Feb 29 of a common year", 2023, 2, 29, 0},
                        {"month 13", 2024, 13, 1, 0},
                        {"month 0", 2024, 0, 1, 0},
                        {"day 0", 2024, 1, 0, 0},
                        {"April 31", 2024, 4, 31, 0},
                        {"year 0", 0, 1, 1, 0},
                        {"year 10000", 10000, 1, 1, 0}};
  for (const Case& c : dates) {
    SCOPED_TRACE(c.name);
    // A refused date must leave the output as it was, so a recognisable value goes in and is
    // expected back.
    TDateTime unused = 123;
    EXPECT_FALSE(TryEncodeDate(c.a, c.b, c.c, unused));
    EXPECT_EQ(unused, 123);
    EXPECT_EQ(ConvertErrorOf([&] { EncodeDate(c.a, c.b, c.c); }),
              "Invalid argument to date encode");
  }
  const Case times[] = {{"hour 24", 24, 0, 0, 0},
                        {"minute 60", 0, 60, 0, 0},
                        {"second 60", 0, 0, 60, 0},
                        {"millisecond 1000", 0, 0, 0, 1000}};
  for (const Case& c : times) {
    SCOPED_TRACE(c.name);
    TDateTime unused;
    EXPECT_FALSE(TryEncodeTime(c.a, c.b, c.c, c.d, unused));
    EXPECT_EQ(ConvertErrorOf([&] { EncodeTime(c.a, c.b, c.c, c.d); }),
              "Invalid argument to time encode");
  }
}

TEST(DateTimeEncode, DecodeRoundsToTheNearestMillisecond) {
  Word y, m, d, h, n, s, ms;
  // 0.6 ms past 10:00 is nearer to 1 ms than to 0, so the decoder has to round; cutting off the
  // fraction would give 10:00:00.000.
  DecodeTime(EncodeTime(10, 0, 0, 0) + 0.6 * OneMSec, h, n, s, ms);
  EXPECT_EQ(std::vector<Word>({h, n, s, ms}), std::vector<Word>({10, 0, 0, 1}));
  // A thousandth of a second computed in floating point lands just below.
  DecodeTime(0.001 / SecsPerDay * 3, h, n, s, ms);
  EXPECT_EQ(ms, 3);
  // Half a millisecond before midnight rounds into the next day, date included.
  DecodeDateTime(EncodeDate(2024, 12, 31) + 1 - 0.4 * OneMSec, y, m, d, h, n, s, ms);
  // 0.4 ms short of midnight rounds to 86400000 ms, a whole day. The carry must happen before the
  // date is split, or the result would pair December 31 with time 0; here it runs through day,
  // month and year.
  EXPECT_EQ(std::vector<Word>({y, m, d, h, n, s, ms}),
            std::vector<Word>({2025, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTimeEncode, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    const char* name;
    TDateTime from;
    int months;
    TDateTime expected;
  };
  // The day is cut to the length of the target month, and the time is taken off first and put back
  // afterwards. The last row shows why: adding 31 days to -1.25 gives 29.75, which is January 28
  // 18:00, while the right answer is January 29 06:00, or 30.25.
  const Case cases[] = {
      {"into a leap February", EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {"into a common February", EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {"backwards", EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {"over the year end", EncodeDate(2024, 11, 15), 2, EncodeDate(2025, 1, 15)},
      {"more than a year back", EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {"zero months", EncodeDate(2024, 5, 5), 0, EncodeDate(2024, 5, 5)},
      {"time kept", EncodeDateTime(2024, 1, 31, 10, 30, 0, 0), 1,
       EncodeDateTime(2024, 2, 29, 10, 30, 0, 0)},
      {"into the negative days", EncodeDateTime(1899, 11, 29, 6, 0, 0, 0), 1, -1.25},
      {"out of the negative days", -1.25, 1, EncodeDateTime(1900, 1, 29, 6, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(IncMonth(c.from, c.months), c.expected, 1e-9);
  }
  // Both steps leave the supported years 1 to 9999, one into year 10000 and the other into year 0,
  // and must throw instead of returning a date that cannot be encoded.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 31), -1), EConvertError);
}

TEST(DateTimeClock, TodayAndTimeComeFromTheClockService) {
  // The clock is declared before the override, so it is destroyed after it and the override never
  // refers to a dead clock.
  TFakeClock clock(EncodeDateTime(2026, 12, 12, 6, 5, 9, 0));
  TServiceOverride<TClockService> use(clock);
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 12));
  EXPECT_NEAR(Time(), EncodeTime(6, 5, 9, 0), 1e-12);
  // The time of a day before the zero day is still its time of day.
  clock.Set(-1.25);
  // -1.25 splits into day -1 and time 0.25, not -2 and 0.75. Both parts are exact in binary, so
  // equality is compared directly.
  EXPECT_EQ(Date(), -1);
  EXPECT_EQ(Time(), 0.25);
}

TEST(DateTimeFormat, Directives) {
  const TFormatSettings us = UsSettings();
  const TFormatSettings uk = UkrainianSettings();
  // Each field except day and month has its own value, and the milliseconds are a single digit, so
  // swapped directives and wrong padding show in the output.
  const TDateTime morning = EncodeDateTime(2026, 12, 12, 6, 5, 9, 7);   // a Saturday
  const TDateTime evening = EncodeDateTime(2026, 3, 4, 18, 7, 2, 450);  // a Wednesday
  const TDateTime midnight = EncodeDate(2026, 12, 12);
  struct Case {
    const char* name;
    // A reference, so the settings objects must outlive the table; they are locals declared above
    // it.
    const TFormatSettings& settings;
    const char* format;
    TDateTime value;
    const char* expected;
  };
  // Context decides some directives. An "m" means minutes when the last directive was an hour,
  // even across quoted text, and a month otherwise. An hour looks ahead for an unquoted am/pm mark
  // but only as far as the next hour, so "hh hh am/pm" at 18:07 gives "18 06 pm". On the 12-hour
  // clock both 0 and 12 are written as 12. "/" and ":" stand for the separators of the settings,
  // and "c" leaves out the time at midnight.
  const Case cases[] = {
      {"file-name stamp", us, "yyyy-mm-dd hh_nn_ss", morning, "2026-12-12 06_05_09"},
      {"unpadded and short year", us, "d/m/yy", evening, "4/3/26"},
      {"padded", us, "dd.mm.yyyy", evening, "04.03.2026"},
      {"three y are four digits", us, "yyy", evening, "2026"},
      {"names", us, "ddd dddd mmm mmmm", morning, "Sat Saturday Dec December"},
      {"short and long date formats", us, "ddddd|dddddd", morning,
       "12/12/2026|Saturday, December 12, 2026"},
      {"m after an hour is minutes", us, "h:m hh:mm", morning, "6:5 06:05"},
      {"m after an hour across quoted text", us, "hh'h'mm", morning, "06h05"},
      {"m after seconds is a month again", us, "hh:nn:ss mm", morning, "06:05:09 12"},
      {"seconds and milliseconds", us, "s ss z zz zzz", morning, "9 09 7 07 007"},
      {"24-hour clock", us, "h:nn", evening, "18:07"},
      {"am/pm in the case written", us, "h:nn am/pm", evening, "6:07 pm"},
      {"AM/PM in the morning", us, "hh:nn AM/PM", morning, "06:05 AM"},
      {"a/p", us, "h A/P", evening, "6 P"},
      {"ampm from the settings", us, "h:nn ampm", evening, "6:07 PM"},
      {"ampm localised", uk, "h:nn ampm", evening, "6:07 пп"},
      {"midnight on the 12-hour clock", us, "h:nn am/pm", midnight + EncodeTime(0, 30, 0, 0),
       "12:30 am"},
      {"noon on the 12-hour clock", us, "h:nn am/pm", midnight + 0.5, "12:00 pm"},
      {"quoted designator stays 24-hour", us, "hh 'am/pm'", evening, "18 am/pm"},
      {"a later hour decides for itself", us, "hh hh am/pm", evening, "18 06 pm"},
      {"short and long time formats", us, "t|tt", morning, "6:05 AM|6:05:09 AM"},
      {"c with a time", us, "c", morning, "12/12/2026 6:05:09 AM"},
      {"c at midnight", us, "c", midnight, "12/12/2026"},
      {"empty format is c", us, "", morning, "12/12/2026 6:05:09 AM"},
      {"separators come from the settings", uk, "dd/mm/yyyy hh:nn", morning, "12.12.2026 06:05"},
      {"localised names", uk, "ddd, d mmmm", morning, "сб, 12 грудня"},
      {"localised formats", uk, "c", morning, "12.12.2026 6:05:09"},
      {"quoted text", us, "'d' \"yy\" dd", morning, "d yy 12"},
      {"unterminated quote runs to the end", us, "dd 'mm", morning, "12 mm"},
      {"other letters stand for themselves", us, "Week q", morning, "Week q"},
      {"non-ASCII text", us, "рік yyyy", morning, "рік 2026"},
      {"before the zero day", us, "yyyy-mm-dd hh:nn dddd", -1.25,
       "1899-12-29 06:00 Friday"},
      {"last representable day", us, "yyyy-mm-dd", 2958465.5, "9999-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDateTime(c.format, c.value, c.settings), c.expected);
  }
}

TEST(DateTimeFormat, ShortcutsAndBadValues) {
  const TFormatSettings us = UsSettings();
  const TFormatSettings uk = UkrainianSettings();
  const TDateTime v = EncodeDateTime(2026, 12, 12, 18, 5, 9, 0);
  EXPECT_EQ(DateToStr(v, us), "12/12/2026");
  EXPECT_EQ(TimeToStr(v, us), "6:05:09 PM");
  EXPECT_EQ(DateTimeToStr(v, uk), "12.12.2026 18:05:09");
  // The value is exactly midnight, so the time part is dropped; 18:05:09 on the line before keeps
  // it.
  EXPECT_EQ(DateTimeToStr(DateOf(v), uk), "12.12.2026");
  // A format naming itself stops instead of recursing without end.
  TFormatSettings looping = us;
  looping.ShortDateFormat = "ddddd-c";
  // ShortDateFormat refers to itself directly through "ddddd" and again through "c". The nested
  // directives write nothing, which leaves the literal "-". DateOf removes the time that "c" could
  // otherwise add.
  EXPECT_EQ(FormatDateTime("ddddd", DateOf(v), looping), "-");
  // Days before 0001-01-01 decode to zeros and name no month.
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd mmmm", -700000, us), "0000/00/00 ");
  // None of these has a day number that fits an integer, and converting such a double to an
  // integer is undefined in C++, so the formatter must throw before it decodes. This differs from
  // -700000 above, which is merely out of the calendar and prints zeros.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(FormatDateTime("yyyy", bad, us), EConvertError);
  }
}

TEST(DateTimeParse, DatesTimesAndBothUnderEachOrder) {
  // Fixes "this year" at 2026 for dates without a year and for the two-digit window; with the real
  // clock the expected years would drift.
  TFakeClock clock(EncodeDateTime(2026, 6, 15, 10, 0, 0, 0));
  TServiceOverride<TClockService> use(clock);
  TFormatSettings us = UsSettings();
  TFormatSettings uk = UkrainianSettings();
  TFormatSettings iso = IsoSettings();
  TFormatSettings noWindow = UsSettings();
  // A window of 0 switches the sliding rule off: "99" stays in the current century as 2099, while
  // the 50-year window would make it 1999.
  noWindow.TwoDigitYearCenturyWindow = 0;
  enum Kind { date, time, both };
  struct Case {
    const char* name;
    const TFormatSettings& settings;
    Kind kind;
    const char* text;
    TDateTime expected;  // NAN: must fail
  };
  const double fails = NAN;
  // The order of the parts follows ShortDateFormat, so "31/12/2026" fails under MDY instead of
  // being swapped. Century expansion depends on the digits written, not the value: "0076" is the
  // year 76. The digits after the decimal separator are a count of milliseconds, so "09.7" is 7 ms
  // and not 700. With AM or PM the hour must be 1 to 12, which rules out both 13 PM and 0 AM.
  const Case cases[] = {
      {"MDY", us, date, "12/31/2026", EncodeDate(2026, 12, 31)},
      {"MDY leap day", us, date, "2/29/2024", EncodeDate(2024, 2, 29)},
      {"MDY without year is this year", us, date, "12/31", EncodeDate(2026, 12, 31)},
      {"two digits below the window go forward", us, date, "1/2/75", EncodeDate(2075, 1, 2)},
      {"two digits inside the window", us, date, "1/2/76", EncodeDate(1976, 1, 2)},
      {"no window keeps this century", noWindow, date, "1/2/99", EncodeDate(2099, 1, 2)},
      {"four digits are taken as written", us, date, "1/2/0076", EncodeDate(76, 1, 2)},
      {"blanks between parts", us, date, " 1 / 2 / 2003 ", EncodeDate(2003, 1, 2)},
      {"DMY", uk, date, "31.12.2026", EncodeDate(2026, 12, 31)},
      {"DMY without year", uk, date, "31.12", EncodeDate(2026, 12, 31)},
      {"DMY two-digit year", uk, date, "5.6.03", EncodeDate(2003, 6, 5)},
      {"a closing separator", uk, date, "5.6.2003.", EncodeDate(2003, 6, 5)},
      {"YMD", iso, date, "2026-12-31", EncodeDate(2026, 12, 31)},
      {"YMD two-digit year", iso, date, "26-12-31", EncodeDate(2026, 12, 31)},
      {"YMD without year", iso, date, "12-31", EncodeDate(2026, 12, 31)},
      {"empty", us, date, "", fails},
      {"Feb 30", us, date, "2/30/2024", fails},
      {"month 13", us, date, "13/1/2026", fails},
      {"DMY text in MDY order", us, date, "31/12/2026", fails},
      {"another separator", us, date, "1-2-2003", fails},
      {"five-digit number", us, date, "12345/1/1", fails},
      {"trailing text", us, date, "1/2/2003x", fails},
      {"missing day", us, date, "1/", fails},
      {"letters", us, date, "abc", fails},
      {"hours and minutes", us, time, "10:30", EncodeTime(10, 30, 0, 0)},
      {"milliseconds after the decimal separator", us, time, "6:05:09.7", EncodeTime(6, 5, 9, 7)},
      {"localised decimal separator", uk, time, "6:05:09,250", EncodeTime(6, 5, 9, 250)},
      {"hour alone with PM", us, time, "6 PM", EncodeTime(18, 0, 0, 0)},
      {"12 AM is midnight", us, time, "12:15 AM", EncodeTime(0, 15, 0, 0)},
      {"12 PM is noon", us, time, "12:15 pm", EncodeTime(12, 15, 0, 0)},
      {"designator first", us, time, "PM 1:00", EncodeTime(13, 0, 0, 0)},
      {"localised designator", uk, time, "10:30 пп", EncodeTime(22, 30, 0, 0)},
      {"localised designator in capitals", uk, time, "10:30 ПП", EncodeTime(22, 30, 0, 0)},
      {"English designator under other settings", uk, time, "10:30 AM", EncodeTime(10, 30, 0, 0)},
      {"13 PM", us, time, "13:00 PM", fails},
      {"0 AM", us, time, "0 AM", fails},
      {"hour 24", us, time, "24:00", fails},
      {"minute 60", us, time, "10:60", fails},
      {"missing minutes", us, time, "10:", fails},
      {"millisecond 1000", us, time, "1:00:00.1000", fails},
      {"trailing word", us, time, "10:30 xyz", fails},
      {"date and time", us, both, "12/12/2026 6:05:09 PM", EncodeDateTime(2026, 12, 12, 18, 5, 9, 0)},
      {"date alone", uk, both, "12.12.2026", EncodeDate(2026, 12, 12)},
      {"time alone", uk, both, "6:05", EncodeTime(6, 5, 0, 0)},
      {"before the zero day", us, both, "12/29/1899 6:00", -1.25},
      {"bad time after a date", us, both, "12/12/2026 25:00", fails},
      {"text after the time", us, both, "12/12/2026 6:05 junk", fails},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value that no case expects, so a failing parse that still writes its output is caught by
    // the comparison below.
    TDateTime value = -999;
    bool ok = c.kind == date ? TryStrToDate(c.text, value, c.settings)
              : c.kind == time ? TryStrToTime(c.text, value, c.settings)
                               : TryStrToDateTime(c.text, value, c.settings);
    // NAN is unequal even to itself, so the marker for an expected failure has to be tested with
    // isnan.
    if (std::isnan(c.expected)) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value, -999);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_NEAR(value, c.expected, 1e-9);
    }
  }
}

TEST(DateTimeParse, ErrorsQuoteTheText) {
  const TFormatSettings us = UsSettings();
  // The three parsers share their rules but not their wording: each names the kind of value it
  // wanted and quotes the whole input, not just the part that failed.
  EXPECT_EQ(ConvertErrorOf([&] { StrToDate("2/30/2024", us); }), "'2/30/2024' is not a valid date");
  EXPECT_EQ(ConvertErrorOf([&] { StrToTime("25:00", us); }), "'25:00' is not a valid time");
  EXPECT_EQ(ConvertErrorOf([&] { StrToDateTime("1/2/2003 x", us); }),
            "'1/2/2003 x' is not a valid date and time");
  EXPECT_EQ(StrToDateTime("1/2/2003 10:00", us), EncodeDateTime(2003, 1, 2, 10, 0, 0, 0));
}

TEST(DateTimeParse, ReadsBackWhatDateTimeToStrWrites) {
  // All values fall on whole seconds, since the long time formats write no milliseconds and
  // anything finer would be lost. The second value is midnight, so it is written and read back as
  // a bare date. Year 1 survives because "yyyy" writes 0001, which the parser takes as written.
  const TDateTime values[] = {EncodeDateTime(2026, 12, 12, 18, 5, 9, 0), EncodeDate(2024, 2, 29),
                              EncodeDateTime(1899, 12, 29, 23, 59, 59, 0),
                              EncodeDateTime(1, 1, 1, 12, 0, 1, 0)};
  for (const TFormatSettings& settings : {UsSettings(), UkrainianSettings(), IsoSettings()}) {
    for (TDateTime v : values) {
      std::string text = DateTimeToStr(v, settings);
      SCOPED_TRACE(text);
      EXPECT_NEAR(StrToDateTime(text, settings), v, 1e-9);
    }
  }
}

TEST(DateTimeStamp, ConvertsBothWays) {
  struct Case {
    const char* name;
    TDateTime value;
    int date, time;
  };
  // Stamp dates count from 1 for 0001-01-01, with DateDelta (693594) as the zero day: -693593 +
  // 693594 = 1. The time is in milliseconds and stays positive before the zero day, so -1.25
  // becomes 693593 and 21600000.
  const Case cases[] = {
      {"the zero day", 0, DateDelta, 0},
      {"before the zero day", -1.25, DateDelta - 1, 6 * 3600000},
      {"a leap day at noon", 45351.5, DateDelta + 45351, 12 * 3600000},
      {"the first day", -693593, 1, 0},
      {"the last millisecond", 2958465 + 86399999 * OneMSec, DateDelta + 2958465, 86399999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTimeStamp stamp = DateTimeToTimeStamp(c.value);
    EXPECT_EQ(stamp.Date, c.date);
    EXPECT_EQ(stamp.Time, c.time);
    EXPECT_NEAR(TimeStampToDateTime(stamp), c.value, 1e-9);
    int64_t msecs = TimeStampToMSecs(stamp);
    // The cast comes before the product because 693594 days of 86400000 ms are about 6e13, far
    // beyond a 32-bit int.
    EXPECT_EQ(msecs, int64_t(c.date) * MSecsPerDay + c.time);
    TTimeStamp back = MSecsToTimeStamp(msecs);
    EXPECT_EQ(back.Date, c.date);
    EXPECT_EQ(back.Time, c.time);
  }
}

TEST(DateTimeStamp, RejectsInvalidStampsAndValues) {
  struct Case {
    const char* name;
    TTimeStamp stamp;
    const char* message;
  };
  // The initialisers give Time first and Date second, while the message prints date, a dot, then
  // time. A time of MSecsPerDay is already the next day, so the largest valid one is 86399999.
  const Case cases[] = {
      {"day zero", {0, 0}, "'0.0' is not a valid timestamp"},
      {"negative time", {-1, DateDelta}, "'693594.-1' is not a valid timestamp"},
      {"a whole day of time", {MSecsPerDay, DateDelta}, "'693594.86400000' is not a valid timestamp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertErrorOf([&] { TimeStampToDateTime(c.stamp); }), c.message);
  }
  EXPECT_THROW(MSecsToTimeStamp(-1), EConvertError);
  // The product still fits in 64 bits, but 3000000000 days exceed 2147483647, the limit of a
  // 32-bit date field; the conversion has to refuse instead of wrapping.
  EXPECT_THROW(MSecsToTimeStamp(int64_t(MSecsPerDay) * 3000000000LL), EConvertError);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(DateTimeToTimeStamp(bad), EConvertError);
  }
}

TEST(DateTimeSQLStamp, ConvertsFormatsAndParses) {
  const TFormatSettings us = UsSettings();
  struct Case {
    const char* name;
    TDateTime value;
    TSQLTimeStamp stamp;
  };
  const Case cases[] = {
      {"every field", EncodeDateTime(2026, 12, 12, 6, 5, 9, 7), {2026, 12, 12, 6, 5, 9, 7}},
      {"before the zero day", -1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {"the last day", EncodeDateTime(9999, 12, 31, 23, 59, 59, 999), {9999, 12, 31, 23, 59, 59, 999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateTimeToSQLTimeStamp(c.value), c.stamp);
    EXPECT_NEAR(SQLTimeStampToDateTime(c.stamp), c.value, 1e-9);
  }
  // A stamp with all fields zero is the one exception to the range checks: it stands for a blank
  // value and maps to 0, although year 0 is refused elsewhere.
  EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{}), 0);
  EXPECT_EQ(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz", {2026, 12, 12, 6, 5, 9, 7}, us),
            "2026-12-12 06:05:09.007");
  // The designator follows the milliseconds and still applies to the hour: 6 PM becomes 18, and
  // ".007" becomes 7 ms.
  EXPECT_EQ(StrToSQLTimeStamp("12/12/2026 6:05:09.007 PM", us),
            (TSQLTimeStamp{2026, 12, 12, 18, 5, 9, 7}));
  EXPECT_EQ(ConvertErrorOf([&] { StrToSQLTimeStamp("12/32/2026", us); }),
            "'12/32/2026' is not a valid SQL time stamp");
  // The null date lies before the first day: refused, not turned into the blank stamp.
  EXPECT_THROW(DateTimeToSQLTimeStamp(-700000), EConvertError);
}

TEST(DateTimeSQLStamp, RejectsInvalidFields) {
  struct Case {
    const char* name;
    TSQLTimeStamp stamp;
  };
  // The last row matters for the order of work: 65536 cut to 16 bits is 0, so fields have to be
  // range-checked at full width before they are narrowed for the encoder.
  const Case cases[] = {
      {"month 13", {2026, 13, 1, 0, 0, 0, 0}},
      {"Feb 30", {2024, 2, 30, 0, 0, 0, 0}},
      {"year 0", {0, 1, 1, 0, 0, 0, 0}},
      {"negative year", {-5, 1, 1, 0, 0, 0, 0}},
      {"hour 24", {2026, 1, 1, 24, 0, 0, 0}},
      {"second 60", {2026, 1, 1, 0, 0, 60, 0}},
      {"1000 milliseconds", {2026, 1, 1, 0, 0, 0, 1000}},
      {"a fraction that wraps to zero as 16 bits", {2026, 1, 1, 0, 0, 0, 65536}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(SQLTimeStampToDateTime(c.stamp), EConvertError);
  }
  // The message is built from the raw fields, since month 13 has no date value to format, and pads
  // each of them to fixed width.
  EXPECT_EQ(ConvertErrorOf([] { SQLTimeStampToDateTime({2026, 13, 1, 6, 5, 9, 7}); }),
            "'2026-13-01 06:05:09.007' is not a valid SQL time stamp");
}
