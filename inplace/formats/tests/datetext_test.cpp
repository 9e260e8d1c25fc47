// Date text: keywords with offsets, any text to a date, dates to the
// locale's text, and the date editor's default mask and editing format.
#include "inplace/formats/datetext.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"

using namespace tarnel::inplace;

namespace {

// A fixed "now": Sunday 2024-02-11 15:30.
class DateText : public ::testing::Test {
protected:
  // Members are built in declaration order, so Guard receives a finished Clock and is destroyed
  // before it. Swapping the two declarations would hand Guard an object not yet built.
  DateText() : Clock(EncodeDate(2024, 2, 11) + EncodeTime(15, 30, 0, 0)), Guard(Clock) {}
  // The whole day without the 15:30, because every keyword but NOW is expected to give a date at
  // midnight.
  TDateTime Today() const { return EncodeDate(2024, 2, 11); }
  TFakeClock Clock;
  TServiceOverride<TClockService> Guard;
};

// Each row holds either a distance from the fixed Sunday or an absolute date. Sunday is both today
// and the first day of the week here, so SUNDAY and FIRST both give 0, while SATURDAY and SEVENTH
// both give 6.
TEST_F(DateText, KeywordsGiveDatesAroundToday) {
  struct Case {
    const char* name;
    const char* text;
    TDateTime expected;  // days from today, or an absolute date when > 1000
  } cases[] = {
      {"today", "TODAY", 0},
      {"letter case ignored", "toDay", 0},
      {"plus three", "today+3", 3},
      {"blanks around the sign", "TODAY + 3", 3},
      {"minus", "today -10", -10},
      {"a sign before a letter is ignored", "today+x", 0},
      {"a lone sign is ignored", "today+", 0},
      {"yesterday", "yesterday", -1},
      {"tomorrow", "Tomorrow", 1},
      {"today's weekday is today", "SUNDAY", 0},
      {"the next Monday", "monday", 1},
      {"the next Saturday", "saturday", 6},
      {"more letters after a keyword", "MONDAYS", 1},
      {"first day of the week from Sunday", "FIRST", 0},
      {"second day of the week", "second", 1},
      {"seventh", "SEVENTH", 6},
      {"beginning of month", "BOM", EncodeDate(2024, 2, 1)},
      {"end of a leap February", "EOM", EncodeDate(2024, 2, 29)},
      {"end of month plus a day", "eom+1", EncodeDate(2024, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime date = 0;
    ASSERT_TRUE(dxParseDateKeyword(c.text, date));
    // The distances run from -10 to 6, while EncodeDate(2024, 2, 1) is 45323, so 1000 separates
    // the two kinds. A new row with a distance above 1000 would be taken for an absolute date.
    EXPECT_EQ(date, c.expected > 1000 ? c.expected : Today() + c.expected);
  }
  TDateTime now = 0;
  ASSERT_TRUE(dxParseDateKeyword("now", now));
  // NOW keeps the time of day, so it is compared with the clock's full value instead of Today().
  EXPECT_EQ(now, Clock.Now()) << "with the time";
}

TEST_F(DateText, TextThatIsNoKeywordGoesToTheHook) {
  TDateTime date = 5;
  // The text must begin with a whole keyword, not the other way round: "MONDAYS" is accepted in
  // the table above, "MON" is not.
  EXPECT_FALSE(dxParseDateKeyword("MON", date)) << "the whole keyword must be there";
  EXPECT_EQ(date, 5) << "unchanged";
  // The hook sees only texts that no keyword matched. It is stored outside the test, so it stays
  // installed until it is replaced.
  dxDateTextHook() = [](const std::string& text, TDateTime& d) {
    if (text != "payday") return false;
    d = 42;
    return true;
  };
  EXPECT_TRUE(dxParseDateKeyword("payday", date));
  EXPECT_EQ(date, 42);
  // With a hook installed, a text it declines is still refused.
  EXPECT_FALSE(dxParseDateKeyword("MON", date));
  // Left in place, the hook would answer for unknown texts in later tests too. The checks since it
  // was set are EXPECTs, which do not leave the test early.
  dxDateTextHook() = nullptr;
}

TEST_F(DateText, AnyTextToADate) {
  TFormatSettings settings;
  settings.DateSeparator = '.';
  settings.ShortDateFormat = "dd.mm.yyyy";
  TFormatSettingsOverride locale(settings);
  // The offset limits follow from today being day 45333: 45333 + 2913132 = 2958465, which is
  // 9999-12-31, so one day more would have to be refused.
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    TDateTime expected;
  } cases[] = {
      {"periods as the locale's separator", "12.03.2004", true, EncodeDate(2004, 3, 12)},
      {"blanks trimmed", "  12.03.2004 ", true, EncodeDate(2004, 3, 12)},
      {"with a time", "12.03.2004 10:30", true, EncodeDate(2004, 3, 12) + EncodeTime(10, 30, 0, 0)},
      {"a keyword", " tomorrow ", true, EncodeDate(2024, 2, 12)},
      {"empty", "   ", false, 0},
      {"garbage", "12.xx.2004", false, 0},
      {"no such day", "31.02.2004", false, 0},
      {"an offset to the last day of 9999", "today+2913132", true, EncodeDate(9999, 12, 31)},
      {"an offset past 9999", "today+3000000", false, 0},
      {"an offset before year 1", "today-800000", false, 0},
      {"an offset past any date", "today+2000000000", false, 0},
      // A digit past a field's own is a typo, never the hour of a time.
      {"a five-digit year", "31.12.10000", false, 0},
      {"a year with one digit more", "05.03.20245", false, 0},
      {"a year with two digits more", "05.03.202412", false, 0},
      {"a time right after the year", "05.03.2024 12", true, EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0, 0)},
  };
  // Both conversion paths must accept and refuse the same texts with equal results, so the whole
  // table runs once for each.
  for (bool platform : {false, true}) {
    dxPlatformDateConversion() = platform;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (platform ? " (platform conversion)" : ""));
      // No row expects -1, so a refused text that writes to the date shows up in the check below.
      TDateTime date = -1;
      EXPECT_EQ(dxTextToDate(c.text, date), c.ok);
      EXPECT_EQ(date, c.ok ? c.expected : -1) << "a refused text leaves the date";
    }
  }
  // The flag is global and the loop leaves it true, so it is put back for the tests that follow.
  dxPlatformDateConversion() = false;
}

// Writes a date with the editing format and reads that text back. The editing format alters the
// short one first: "d mmmm yyyy" becomes "dd mmm yyyy", so the reader meets shortened month names
// and doubled days.
TEST_F(DateText, WhatTheEditingFormatWritesReadsBack) {
  struct Case {
    const char* name;
    const char* format;
    char separator;
    TDateTime date;
  } cases[] = {
      {"short month names", "dd-mmm-yyyy", '.', EncodeDate(2024, 3, 5)},
      {"long month names are shortened", "d mmmm yyyy", '/', EncodeDate(1999, 12, 31)},
      {"day names and a two-digit year", "dddd, d mmm yy", '/', EncodeDate(2024, 2, 29)},
      {"numbers with another separator", "yyyy-mm-dd", '.', EncodeDate(2004, 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings;
    settings.ShortDateFormat = c.format;
    // In the first and last rows the format has literal dashes while the separator is a period, so
    // reading cannot depend on DateSeparator alone.
    settings.DateSeparator = c.separator;
    TFormatSettingsOverride locale(settings);
    const std::string text = dxDateToEditText(true, c.date);
    TDateTime date = -1;
    EXPECT_TRUE(dxTextToDate(text, date)) << text;
    EXPECT_EQ(date, c.date) << text;
    // The time is appended to the text just written, so the reader must find where the date's last
    // field ends, after a two-digit year as well.
    EXPECT_TRUE(dxTextToDate(text + " 14:30", date)) << "with a time";
    EXPECT_EQ(date, c.date + EncodeTime(14, 30, 0, 0));
  }
  TFormatSettings settings;
  settings.ShortDateFormat = "dd-mmm-yyyy";
  // The loop's overrides have ended with their scopes; this one holds for the rest of the test,
  // apart from the inner block.
  TFormatSettingsOverride locale(settings);
  TDateTime date = -1;
  EXPECT_TRUE(dxTextToDate("05-mar-2024", date)) << "month names in any letter case";
  EXPECT_EQ(date, EncodeDate(2024, 3, 5));
  EXPECT_FALSE(dxTextToDate("05-Mxr-2024", date));
  {
    // Long dates of many locales write a month in another case of its name.
    TFormatSettings ukrainian;
    ukrainian.ShortDateFormat = "d mmmm yyyy";
    // Both name lists run from January to December, since the position of a name gives its month.
    ukrainian.ShortMonthNames = {"січ", "лют", "бер", "кві", "тра", "чер", "лип", "сер", "вер", "жов", "лис", "гру"};
    ukrainian.LongMonthNames = {"січень", "лютий",   "березень", "квітень", "травень",  "червень",
                                "липень", "серпень", "вересень", "жовтень", "листопад", "грудень"};
    TFormatSettingsOverride names(ukrainian);
    TDateTime declined = -1;
    // "січня" equals neither "січ" nor "січень" and shares only its first three letters with both,
    // so comparing whole names would not find January.
    EXPECT_TRUE(dxTextToDate("5 січня 1954", declined));
    EXPECT_EQ(declined, EncodeDate(1954, 1, 5));
    // Here the declined word is the full name "листопад" with a letter added, a different case
    // from "січня".
    EXPECT_TRUE(dxTextToDate("30 листопада 2024", declined));
    EXPECT_EQ(declined, EncodeDate(2024, 11, 30));
  }
  // The inner override has ended, so English month names apply again. Each field is readable by
  // itself, but February has no day 31.
  EXPECT_FALSE(dxTextToDate("31-Feb-2024", date));
  // The date still comes from "05-mar-2024"; two refused texts have passed since then.
  EXPECT_EQ(date, EncodeDate(2024, 3, 5)) << "a refused text leaves the date";
}

// What the editing format and the system write reads back in the locales
// the system offers, with their own short date form and with their long
// form taken as the short one (Thai glues a weekday to the word after it),
// the system's in the locale's own names.
TEST_F(DateText, WhatTheEditorWritesReadsBackInTheSystemsLocales) {
  const struct {
    const char* name;
    unsigned long id;
  } locales[] = {
      {"Thai", 0x041E},     {"German", 0x0407},  {"Japanese", 0x0411}, {"English (United States)", 0x0409},
      {"Ukrainian", 0x0422}, {"Russian", 0x0419}, {"Korean", 0x0412},   {"French", 0x040C},
  };
  // 1850 lies before 1899-12-30 and so has a negative value. 9 October 2001 stays a valid date
  // with day and month swapped, so a wrong field order appears as a wrong date and not as a
  // refusal.
  const TDateTime dates[] = {EncodeDate(1954, 1, 5), EncodeDate(2024, 2, 29), EncodeDate(1850, 12, 31),
                             EncodeDate(2001, 10, 9), EncodeDate(2030, 5, 20), EncodeDate(1999, 12, 31)};
  for (const auto& l : locales) {
    const TFormatSettings own = GetLocaleFormatSettings(l.id);
    for (bool longForm : {false, true}) {
      TFormatSettings settings = own;
      // Both ways of writing take their form from ShortDateFormat here, so replacing it is enough
      // to test the long form. The copy is made afresh from the locale's own settings on each
      // pass.
      if (longForm) settings.ShortDateFormat = own.LongDateFormat;
      TFormatSettingsOverride locale(settings);
      TFakeLocale system;
      // Without the editing format the text comes from the system locale, not from the format
      // settings, so the fake one must be given the same form.
      system.DateFormat = settings.ShortDateFormat;
      system.Names = own;
      for (TDateTime d : dates) {
        for (bool editFormat : {true, false}) {
          const std::string text = dxDateToEditText(editFormat, d);
          SCOPED_TRACE(std::string(l.name) + " '" + settings.ShortDateFormat + "': " + text);
          TDateTime back = -1;
          EXPECT_TRUE(dxTextToDate(text, back));
          EXPECT_EQ(back, d);
        }
      }
    }
  }
}

// The system's format and the settings' format differ on purpose in order and punctuation of
// output, so each expected text shows which source wrote it: periods from the system, slashes from
// the editing format.
TEST_F(DateText, DatesAsTheLocaleShowsThem) {
  TFakeLocale locale;
  locale.DateFormat = "dd.mm.yyyy";
  locale.TimeFormat = "hh:nn";
  TFormatSettings settings;
  settings.ShortDateFormat = "d/m/yyyy";
  settings.DateSeparator = '/';
  TFormatSettingsOverride formats(settings);
  struct Case {
    const char* name;
    bool useFormat;
    TDateTime date;
    const char* text;
  } cases[] = {
      {"the null date is empty", false, dxNullDate, ""},
      {"the null date is empty with a format", true, dxNullDate, ""},
      {"a date alone", false, EncodeDate(2004, 3, 2), "02.03.2004"},
      {"with its time", false, EncodeDate(2004, 3, 2) + EncodeTime(9, 5, 0, 0), "02.03.2004 09:05"},
      {"the editing format doubles day and month", true, EncodeDate(2004, 3, 2), "02/03/2004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The time appears only when it is not midnight: 2 March 2004 alone gives "02.03.2004", and
    // 09:05 on that day adds " 09:05".
    EXPECT_EQ(dxDateToEditText(c.useFormat, c.date), c.text);
  }
}

TEST(DateEditFormats, MaskAndEditingFormatFollowTheShortDateFormat) {
  // Mask and editing format must agree in width, or the written text would not fit the mask:
  // "d/M/yyyy" gives two digits for day and month in both, and "mmmm" gives three letters in both.
  // In the last row ";" and "A" have meanings of their own in a mask, so they are escaped there
  // but stay bare in the editing format.
  struct Case {
    const char* name;
    const char* shortDate;
    const char* mask;
    const char* editFormat;
  } cases[] = {
      {"d/M/yyyy", "d/M/yyyy", "!99/99/9999;1; ", "dd/MM/yyyy"},
      {"two-digit runs", "dd.mm.yy", "!99.99.99;1; ", "dd.mm.yy"},
      {"month names", "dd-mmmm-yyyy", "!99-lll-9999;1; ", "dd-mmm-yyyy"},
      {"weekday names", "ddd d/m", "!lll 99/99;1; ", "ddd dd/mm"},
      {"mask characters stay literals", "yyyy;Ad", "!9999\\;\\A99;1; ", "yyyy;Add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings;
    settings.ShortDateFormat = c.shortDate;
    TFormatSettingsOverride locale(settings);
    EXPECT_EQ(dxDefaultDateEditMask(), c.mask);
    EXPECT_EQ(dxDateEditFormat(), c.editFormat);
  }
  std::string format = "mmmmm mmmm";
  dxShortenMonthFormat(format);
  // The five-letter run is cut to three and the search ends there, so the four-letter run after it
  // stays.
  EXPECT_EQ(format, "mmm mmmm") << "only the first long run";
}

} // namespace
