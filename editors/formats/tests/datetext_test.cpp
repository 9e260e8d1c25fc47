// Date text: smart date words, text to date and back under two regional
// settings, the date mask, and the choice of conversions.
#include "editors/formats/datetext.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "editors/formats/formatcontroller.h"
#include "editors/formats/formatstrings.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors/masks/regexpr.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// A locale the system offers.
struct Locale {
  // Used in trace and failure messages; the settings are looked up by id alone.
  const char* name;
  unsigned long id;
};

// Monday 2024-02-12 15:30 by the clock; a fresh controller per test under
// the settings the test picks; settings restored after.
class DateTextTest : public ::testing::Test {
protected:
  // UseClock is given Clock, so Clock has to be declared, and so built, before it. The controller
  // is freed last, so that the first use in a test makes one from that test's settings and not
  // from those of an earlier test.
  DateTextTest() : Clock(Monday() + EncodeTime(15, 30, 0, 0)), UseClock(Clock), Keep(FormatSettings()) {
    cxFreeFormatController();
  }
  // The body runs before the members are destroyed, so the controller goes while the test's clock
  // and settings are still in place. Clearing the pointer matters as much as the delete: Replace
  // makes a new list only when it is null, and the next test has to start with the untranslated
  // words.
  ~DateTextTest() override {
    cxFreeFormatController();
    if (cxLocalizerStrings) {
      delete cxLocalizerStrings;
      cxLocalizerStrings = nullptr;
    }
  }
  // Midnight of the day, without the clock's 15:30, so expected dates can be written as whole days
  // from it.
  static TDateTime Monday() { return EncodeDate(2024, 2, 12); }
  // A controller works out its formats when it is made and keeps them, so assigning the settings
  // is not enough: the old one must go for the next cxGetFormatController to see the new formats.
  // Whatever a test has set on the controller is lost here too, so call this before
  // SetUsePlatformDateTimeFormats.
  void Use(const TFormatSettings& settings) {
    FormatSettings() = settings;
    cxFreeFormatController();
  }
  // Stores the translation as the string and the word's key as its object. The list is made at the
  // first call and deleted by the fixture's destructor. A second call for the same word adds
  // another entry and does not take the first one out, so use each word once in a test.
  void Replace(const TResStringRec& word, const std::string& text) {
    if (!cxLocalizerStrings) cxLocalizerStrings = new TStringList;
    cxLocalizerStrings->AddObject(text, cxResourceStringKey(word));
  }
  // Keep this above UseClock: members are built in the order of declaration and destroyed in
  // reverse, so the clock outlives the override that refers to it.
  TFakeClock Clock;
  TServiceOverride<TClockService> UseClock;
  // Built from the current settings, it puts them back at the end, whatever Use has assigned in
  // between.
  TFormatSettingsOverride Keep;
};

TEST_F(DateTextTest, SmartWordsGiveDatesAroundToday) {
  // A day in the middle of the week, so that "first" (Sunday the 11th) and "seventh" (Saturday the
  // 17th) fall on either side of it. On the Monday, a rule that only looks forward or only looks
  // back would be harder to tell apart.
  const TDateTime wednesday = EncodeDate(2024, 2, 14);
  struct Case {
    const char* name;
    TDateTime today;
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"today", Monday(), "today", Monday()},
      {"yesterday", Monday(), "yesterday", Monday() - 1},
      {"capital, blank, plus, blank, number", Monday(), "Tomorrow + 2", EncodeDate(2024, 2, 15)},
      {"minus with blanks around the text", Monday(), "  today -10  ", Monday() - 10},
      {"the weekday of today is today", Monday(), "MONDAY", Monday()},
      {"the next Sunday", Monday(), "sunday", EncodeDate(2024, 2, 18)},
      {"letters after the word do not matter", Monday(), "fridays", EncodeDate(2024, 2, 16)},
      {"first on a Wednesday is the Sunday before", wednesday, "first", EncodeDate(2024, 2, 11)},
      {"seventh on a Wednesday is the Saturday after", wednesday, "seventh", EncodeDate(2024, 2, 17)},
      {"beginning of the month", wednesday, "bom", EncodeDate(2024, 2, 1)},
      {"end of February in a leap year", wednesday, "EOM", EncodeDate(2024, 2, 29)},
      {"end of the month and a day", wednesday, "eom+1", EncodeDate(2024, 3, 1)},
      {"a plus sign and a letter leave today", Monday(), "today+x", Monday()},
      {"a lone sign leaves today", Monday(), "today +", Monday()},
      {"an offset past the calendar is ignored", Monday(), "today+99999999", Monday()},
      {"now keeps the time", Monday(), "now", Monday() + EncodeTime(15, 30, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The time is 15:30 in every row, so a whole day as the result shows that the word dropped the
    // time; "now" alone keeps it. The offset is added after the word is resolved: "Tomorrow + 2"
    // is the 13th plus 2, the 15th.
    Clock.Set(c.today + EncodeTime(15, 30, 0, 0));
    TDateTime date = 0;
    ASSERT_TRUE(cxSmartTextToDate(c.text, date));
    EXPECT_EQ(date, c.expected);
  }
  // A value that none of the calls below could leave by accident. cxSmartTextToDate does not write
  // to the date when it finds no word, unlike cxTextToDate, which sets cxNullDate on failure.
  TDateTime date = 42;
  EXPECT_FALSE(cxSmartTextToDate("tod", date)) << "the whole word must be there";
  EXPECT_FALSE(cxSmartTextToDate("", date));
  EXPECT_EQ(date, 42) << "untouched without a word";
}

// Letters after a word are ignored, so the order in which words are tried decides the result. Were
// "пн" tried before "пнд", the text "пнд" would count as "first" and give Sunday the 11th instead
// of Monday the 12th. The first row needs a case comparison that knows Cyrillic, not only Latin
// letters.
TEST_F(DateTextTest, TranslatedWordsAreReadEveryTimeLongestFirst) {
  Replace(cxSDateToday, "сьогодні");
  Replace(cxSDateTomorrow, "завтра");
  Replace(cxSDateFirst, "пн");  // a word that begins a longer one
  Replace(cxSDateMonday, "пнд");
  struct Case {
    const char* name;
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"a Cyrillic word in another letter case", "СЬОГОДНІ", Monday()},
      {"with an offset", "Завтра - 3", Monday() - 2},
      {"the longer word wins over the one it begins with", "пнд", Monday()},
      {"the shorter word alone", "пн", EncodeDate(2024, 2, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime date = 0;
    ASSERT_TRUE(cxSmartTextToDate(c.text, date));
    EXPECT_EQ(date, c.expected);
  }
  // No row of the list names the English word any more: a translation takes its place and is not
  // an addition to it.
  TDateTime date = 0;
  EXPECT_FALSE(cxSmartTextToDate("today", date)) << "the English word is replaced";
  Replace(cxSDateYesterday, "");
  EXPECT_FALSE(cxSmartTextToDate("14.02.2024", date)) << "an empty word begins no text";
}

TEST_F(DateTextTest, TextToDateUnderTwoRegionalSettings) {
  // These stay alive for the whole test because the rows below hold pointers to them.
  const TFormatSettings en = EnglishSettings(), uk = UkrainianSettings();
  TFormatSettings ukPoint = uk;  // a point for decimals too
  ukPoint.DecimalSeparator = '.';
  // Rows that fail expect cxNullDate, although the variable starts at 0: a failed conversion has
  // to write the null date. "2/29" has no year and takes the clock's, 2024, which is a leap year;
  // with a clock in 2023 that row would fail. "12.16.2026" is refused because day and month are
  // not swapped to make a date fit. A time alone gives just the fraction of a day, with no date
  // added.
  struct Case {
    const char* name;
    const TFormatSettings* settings;
    const char* text;
    bool done;
    TDateTime expected;
  } cases[] = {
      {"month/day/year", &en, "12/16/2026", true, EncodeDate(2026, 12, 16)},
      {"two-digit year in the window", &en, "12/16/26", true, EncodeDate(2026, 12, 16)},
      {"blanks instead of the separator", &en, "12 16 2026", true, EncodeDate(2026, 12, 16)},
      {"a month name in front", &en, "Dec 16 2026", true, EncodeDate(2026, 12, 16)},
      {"a long month name in the middle", &en, "16 december 2026", true, EncodeDate(2026, 12, 16)},
      {"day and month in the current year", &en, "2/29", true, EncodeDate(2024, 2, 29)},
      {"with an afternoon time", &en, "12/16/2026 10:30 PM", true, EncodeDate(2026, 12, 16) + EncodeTime(22, 30, 0, 0)},
      {"a time alone", &en, "10:30", true, EncodeTime(10, 30, 0, 0)},
      {"a smart word", &en, "tomorrow", true, Monday() + 1},
      {"no thirteenth month", &en, "13/16/2026", false, cxNullDate},
      {"one number is no date", &en, "16", false, cxNullDate},
      {"two month names", &en, "Dec Jan 2026", false, cxNullDate},
      {"an unknown word", &en, "someday", false, cxNullDate},
      {"a time that is none", &en, "12/16/2026 25:00", false, cxNullDate},
      {"blanks only", &en, "   ", false, cxNullDate},
      {"day.month.year", &uk, "16.12.2026", true, EncodeDate(2026, 12, 16)},
      {"the third dot stays: a closing separator", &uk, "16.12.2026.", true, EncodeDate(2026, 12, 16)},
      {"a short Ukrainian month name", &uk, "16 гру 2026", true, EncodeDate(2026, 12, 16)},
      {"a long Ukrainian month name in capitals", &uk, "16 ГРУДЕНЬ 2026", true, EncodeDate(2026, 12, 16)},
      {"a month name between dots", &uk, "1.лют.2024", true, EncodeDate(2024, 2, 1)},
      {"with a time", &uk, "16.12.2026 10:30:15", true, EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 15, 0)},
      {"the day comes first", &uk, "12.16.2026", false, cxNullDate},
      {"no 30th of February", &uk, "30.02.2024", false, cxNullDate},
      {"the third dot stays: milliseconds", &ukPoint, "16.12.2026 10:30:15.250", true,
       EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 15, 250)},
      {"an English month name is none here", &uk, "16 Dec 2026", false, cxNullDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each row, as neighbouring rows may use other settings and the controller keeps the
    // formats it was made with.
    Use(*c.settings);
    TDateTime date = 0;
    EXPECT_EQ(cxTextToDate(c.text, date), c.done);
    // Compared with a tolerance because date and time are added as fractions of a day, and the two
    // sides may sum them in a different order.
    EXPECT_DOUBLE_EQ(date, c.expected);
  }
}

TEST_F(DateTextTest, EmptyTextGivesNoDate) {
  // Not the null date, so the check below shows that the call wrote to the variable.
  TDateTime date = 5;
  EXPECT_FALSE(cxTextToDate("", date));
  EXPECT_EQ(date, cxNullDate);
}

TEST_F(DateTextTest, ThePlatformsConversionReadsDotsAndRaisesOnBadText) {
  Use(UkrainianSettings());
  // Has to follow Use, which frees the controller and the flag with it.
  cxGetFormatController()->SetUsePlatformDateTimeFormats(true);
  TDateTime date = 0;
  EXPECT_TRUE(cxTextToDate("16.12.2026 10:30", date));
  EXPECT_DOUBLE_EQ(date, EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 0, 0));
  EXPECT_TRUE(cxTextToDate("bom", date)) << "smart words first";
  EXPECT_EQ(date, EncodeDate(2024, 2, 1));
  // With the platform's conversion, bad text raises an exception instead of returning false, so
  // callers must be ready for both. The same text is a good date for the editors' own conversion,
  // which knows month names.
  EXPECT_THROW(cxTextToDate("16 гру 2026", date), EConvertError);
}

// Shows which conversion each flag picks and what both share: a failure returns false with the
// null date and raises nothing, even for the platform's conversion. Smart words belong to
// cxTextToDate and are not read here.
TEST_F(DateTextTest, TryStrToDateTakesEitherConversion) {
  struct Case {
    const char* name;
    const char* text;
    // True picks the editors' own conversion, which takes blanks, month names and a time; false
    // picks the platform's, which here takes a date with separators and nothing after it.
    bool variant;
    bool done;
    TDateTime expected;
  } cases[] = {
      {"variant: blanks and a month name", "16 гру 2026", true, true, EncodeDate(2026, 12, 16)},
      {"variant: a time joins the date", "16.12.2026 10:30", true, true, EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 0, 0)},
      {"platform: separators", "16.12.2026", false, true, EncodeDate(2026, 12, 16)},
      {"platform: no month names", "16 гру 2026", false, false, cxNullDate},
      {"platform: a date only", "16.12.2026 10:30", false, false, cxNullDate},
      {"variant: no smart words", "today", true, false, cxNullDate},
  };
  Use(UkrainianSettings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime date = 0;
    EXPECT_EQ(cxTryStrToDate(c.text, c.variant, date), c.done);
    EXPECT_DOUBLE_EQ(date, c.expected);
  }
}

TEST_F(DateTextTest, DatesToTextUnderTwoRegionalSettings) {
  // The fake system writes dd.mm.yyyy even under the English settings, so the text itself tells
  // who wrote it: 06.12.2026 comes from the system, 12/6/2026 from the platform.
  TFakeLocale system;
  system.DateFormat = "dd.mm.yyyy";
  system.TimeFormat = "hh:nn:ss";
  // Day and hour have one digit, which makes padding visible: the editing format writes 06, the
  // platform's English text writes 6.
  const TDateTime date = EncodeDate(2026, 12, 6);
  const TDateTime withTime = date + EncodeTime(9, 5, 0, 0);
  struct Case {
    const char* name;
    TFormatSettings settings;
    TDateTime value;
    // The editing format holds a date only: the row with 9:05 gives "12/06/2026" and its time is
    // left out.
    bool editFormat;
    bool systemRefuses;
    const char* expected;
  } cases[] = {
      {"the system's date text", EnglishSettings(), date, false, false, "06.12.2026"},
      {"the system's time text after a blank", EnglishSettings(), withTime, false, false, "06.12.2026 09:05:00"},
      {"the platform's text when the system refuses", EnglishSettings(), withTime, false, true, "12/6/2026 9:05:00 AM"},
      {"the English editing format", EnglishSettings(), withTime, true, false, "12/06/2026"},
      {"the Ukrainian editing format", UkrainianSettings(), date, true, false, "06.12.2026"},
      {"long Ukrainian months edit as short ones",
       [] {
         // A copy changed inside the row, so the other rows keep the plain Ukrainian settings. The
         // text shows two changes to "d mmmm yyyy": the day gets two digits and the month its
         // short name.
         TFormatSettings s = UkrainianSettings();
         s.ShortDateFormat = "d mmmm yyyy";
         return s;
       }(),
       date, true, false, "06 гру 2026"},
      {"the null date", UkrainianSettings(), cxNullDate, true, false, ""},
      {"the null date without the editing format", UkrainianSettings(), cxNullDate, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.settings);
    // One fake serves all rows, so the flag is set in each of them, or a refusal would last into
    // the next row.
    system.Refuse = c.systemRefuses;
    EXPECT_EQ(cxDateToText(c.value, c.editFormat), c.expected);
  }
  system.Refuse = false;
  Use(UkrainianSettings());
  cxGetFormatController()->SetUsePlatformDateTimeFormats(true);
  // The hour tells the sources apart: the fake system would write 09:05:00, the platform writes
  // 9:05:00.
  EXPECT_EQ(cxDefaultDateTimeToText(withTime), "06.12.2026 9:05:00") << "the platform's own text";
  EXPECT_EQ(cxDefaultDateTimeToText(cxNullDate), "");
}

// What the editing format shows reads back as the same date.
TEST_F(DateTextTest, EditTextReadsBackUnderBothSettings) {
  // Chosen for the edges of the date type: 30 December 1899 is day 0, 1850 has a negative number,
  // and 9999 is the last year of four digits. Day 0 also shows that cxNullDate is another value,
  // since the null date's text is empty and would not read back. 9 October 2001 is still a valid
  // date with day and month swapped, so only the comparison of values can catch a swap.
  const TDateTime dates[] = {EncodeDate(2024, 2, 29), EncodeDate(1899, 12, 30), EncodeDate(1850, 1, 1),
                             EncodeDate(9999, 12, 31), EncodeDate(2001, 10, 9)};
  for (const TFormatSettings& settings : {EnglishSettings(), UkrainianSettings()}) {
    Use(settings);
    for (TDateTime d : dates) {
      const std::string text = cxDateToText(d, true);
      SCOPED_TRACE(text);
      // For day 0 this start value equals the expected one, so there the returned true is what
      // proves the reading.
      TDateTime back = 0;
      ASSERT_TRUE(cxTextToDate(text, back));
      EXPECT_EQ(back, d);
    }
  }
}

// Every text the editors write for a date reads back as that date, long
// forms with weekday and month names included: a weekday that begins the
// text is no smart word there.
TEST_F(DateTextTest, TheTextsTheEditorsWriteReadBackInEveryForm) {
  // Declared outside the loops and given a new format and new names for each row; the time format
  // stays the same.
  TFakeLocale system;
  system.TimeFormat = "hh:nn:ss";
  // The fake system writes the settings' names, as the system writes its
  // locale's.
  struct Case {
    const char* name;
    TFormatSettings settings;
    const char* format;
  } cases[] = {
      {"English long form", EnglishSettings(), "dddd, mmm dd, yyyy"},
      {"English long months", EnglishSettings(), "dddd, mmmm d, yyyy"},
      {"short weekday first", EnglishSettings(), "ddd d mmm yyyy"},
      {"Ukrainian long months", UkrainianSettings(), "d mmmm yyyy"},
      {"Ukrainian with a quoted suffix", UkrainianSettings(), "dddd, d mmmm yyyy 'р.'"},
      {"day and a full stop", UkrainianSettings(), "dddd, d. mmmm yyyy"},
      {"year first", EnglishSettings(), "yyyy-mm-dd"},
      {"month names in the middle", UkrainianSettings(), "dd-mmm-yyyy"},
  };
  // 5 January 1954 is a Tuesday. If "Tuesday, Jan 05, 1954" were taken as a smart word, it would
  // give 13 February 2024, the Tuesday after the clock's Monday. The last date is the clock's own
  // Monday with a time, where a smart word would give the right day but lose 9:05.
  const TDateTime dates[] = {EncodeDate(1954, 1, 5), EncodeDate(2024, 2, 29), EncodeDate(1850, 12, 31),
                             EncodeDate(2024, 2, 12) + EncodeTime(9, 5, 0, 0)};
  for (const Case& c : cases) {
    TFormatSettings settings = c.settings;
    settings.ShortDateFormat = c.format;
    Use(settings);
    // Both writers get the same format: the system through the fake, the editing text through the
    // settings. The reader works from the settings, so a different format here would test a
    // mismatch instead of the way back.
    system.DateFormat = c.format;
    system.Names = settings;
    for (TDateTime d : dates) {
      for (bool editFormat : {false, true}) {
        const std::string text = cxDateToText(d, editFormat);
        SCOPED_TRACE(std::string(c.name) + ": " + text);
        TDateTime back = 0;
        ASSERT_TRUE(cxTextToDate(text, back));
        // The editing text has no time, so only the day can come back. Cutting toward zero is fine
        // here because the one date with a time lies after day 0; a negative date with a time
        // keeps its day in the whole part as well.
        EXPECT_EQ(back, editFormat ? std::trunc(d) : d);
      }
    }
  }
}

// Every text the editors write for a date reads back as that date in the
// locales the system offers, with their own short date form and with their
// long form taken as the short one (Thai, say, writes a weekday, a word and
// the month's name).
TEST_F(DateTextTest, TheTextsTheEditorsWriteReadBackInTheSystemsLocales) {
  const Locale locales[] = {
      {"Thai", 0x041E},     {"German", 0x0407},  {"Japanese", 0x0411}, {"English (United States)", 0x0409},
      {"Ukrainian", 0x0422}, {"Russian", 0x0419}, {"Korean", 0x0412},   {"Chinese (PRC)", 0x0804},
      {"French", 0x040C},   {"Hungarian", 0x040E}, {"Hebrew", 0x040D},  {"Arabic (Saudi Arabia)", 0x0401},
  };
  TFakeLocale system;
  system.TimeFormat = "hh:nn:ss";
  // Whole days only, so both texts of a date have to give back exactly the same value and no row
  // needs its time removed.
  const TDateTime dates[] = {EncodeDate(1954, 1, 5), EncodeDate(2024, 2, 29), EncodeDate(1850, 12, 31),
                             EncodeDate(2001, 10, 9), EncodeDate(2030, 5, 20), EncodeDate(1999, 12, 31)};
  for (const Locale& l : locales) {
    const TFormatSettings own = GetLocaleFormatSettings(l.id);
    for (bool longForm : {false, true}) {
      TFormatSettings settings = own;
      // The editors read and write by the short format, so the long one is tested by putting it in
      // that place; the locale's names stay as they are.
      if (longForm) settings.ShortDateFormat = own.LongDateFormat;
      Use(settings);
      system.DateFormat = settings.ShortDateFormat;
      system.Names = own;
      // Counts the exact matches, so that a failing locale shows how many of its texts still work.
      int read = 0;
      for (TDateTime d : dates) {
        for (bool editFormat : {true, false}) {
          const std::string text = cxDateToText(d, editFormat);
          SCOPED_TRACE(std::string(l.name) + " '" + settings.ShortDateFormat + "': " + text);
          TDateTime back = 0;
          // Does not stop at a failure: the remaining dates and locales are still tried, and the
          // count below stays meaningful.
          EXPECT_TRUE(cxTextToDate(text, back));
          EXPECT_EQ(back, d);
          read += back == d;
        }
      }
      // Six dates, each written with and without the editing format, make 12 texts. Change the
      // number together with the list of dates.
      EXPECT_EQ(read, 12) << l.name << (longForm ? ", long form" : "");
    }
  }
}

// The system's own date texts read back as the date they were written
// for, in the locales it offers, each under its own settings.
TEST_F(DateTextTest, TheSystemsDateTextsReadBackInItsLocales) {
  const Locale locales[] = {
      {"English (United States)", 0x0409}, {"English (United Kingdom)", 0x0809}, {"German", 0x0407},
      {"Russian", 0x0419},                 {"Ukrainian", 0x0422},                 {"Japanese", 0x0411},
      {"Korean", 0x0412},                  {"Chinese (PRC)", 0x0804},             {"French", 0x040C},
      {"Dutch", 0x0413},                   {"Hungarian", 0x040E},                 {"Thai", 0x041E},
      {"Arabic (Saudi Arabia)", 0x0401},   {"Hebrew", 0x040D},                    {"Persian", 0x0429},
  };
  // The last date carries 9:05, so the locale's way of writing a time has to read back too.
  const TDateTime dates[] = {EncodeDate(1954, 1, 5), EncodeDate(2024, 2, 29), EncodeDate(2001, 10, 9),
                             EncodeDate(2026, 12, 17), EncodeDate(1999, 12, 31) + EncodeTime(9, 5, 0, 0)};
  // The thread's locale is state outside the fixture, which restores only the format settings, so
  // the test has to keep and put back this one itself.
  const LCID saved = GetThreadLocale();
  for (const Locale& l : locales) {
    // The thread's locale and the format settings move together; with only one of them changed,
    // texts would be written for one locale and read under the settings of another.
    SetThreadLocale(l.id);
    Use(GetLocaleFormatSettings(l.id));
    for (TDateTime d : dates) {
      const std::string text = cxDateToText(d, false);
      SCOPED_TRACE(std::string(l.name) + ": '" + text + "'");
      TDateTime back = 0;
      // An ASSERT here would leave the test at the first failure and skip the call that restores
      // the thread's locale, so later tests would run under the wrong one.
      EXPECT_TRUE(cxTextToDate(text, back));
      EXPECT_EQ(back, d);
    }
  }
  SetThreadLocale(saved);
}

// Long dates of many locales write the month in another case than its
// name: read as that month.
TEST_F(DateTextTest, AMonthWrittenInAnotherCaseReadsAsThatMonth) {
  // The settings know "січень" and "січ", yet the text has "січня": it shares only its beginning
  // with the name, so comparing whole names would refuse it. "листопада" is the whole name with a
  // letter added. "сі" is shorter than even the short name and stands for no month.
  TFormatSettings settings = UkrainianSettings();
  settings.ShortDateFormat = "d mmmm yyyy";
  Use(settings);
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    TDateTime date;
  } cases[] = {
      {"genitive January", "5 січня 1954", true, EncodeDate(1954, 1, 5)},
      {"genitive November", "30 листопада 2024", true, EncodeDate(2024, 11, 30)},
      {"the name itself", "30 листопад 2024", true, EncodeDate(2024, 11, 30)},
      {"no month's word", "5 сі 1954", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime date = 0;
    EXPECT_EQ(cxTextToDate(c.text, date), c.ok);
    // The rows that fail hold 0 only to fill the field; it is not an expected value.
    if (c.ok) {
      EXPECT_EQ(date, c.date);
    }
  }
}

// The alternatives stand in the order in which the mask lists them, and the tests compare whole
// masks, so a new or moved word has to be changed here as well. Some of the words begin with
// capitals, as the mask keeps the spelling of the word itself.
std::string Words() {
  return "today|yesterday|tomorrow|Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|first|second|third|"
         "fourth|fifth|sixth|seventh|bom|eom|now";
}

TEST_F(DateTextTest, TheDateMaskFollowsTheControllersFormat) {
  // Three alternatives cover 1 to 31 with or without a leading zero: 1 to 9, 01 to 09, 11 to 19
  // and 21 to 29 by the first, then 10, 20 and 30, then 31. Neither 0, 00 nor 32 fits.
  const std::string day = "([012]?[1-9]|[123]0|31)";
  // A month may be typed as a number or as a name, whichever of them the format itself uses.
  const std::string englishMonth = "((0?[1-9]|1[012])|(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec))";
  const std::string ukrainianMonth = "((0?[1-9]|1[012])|(січ|лют|бер|кві|тра|чер|лип|сер|вер|жов|лис|гру))";
  const std::string ukrainianLongMonth =
      "((0?[1-9]|1[012])|(січень|лютий|березень|квітень|травень|червень|липень|серпень|вересень|жовтень|листопад|"
      "грудень|січ|лют|бер|кві|тра|чер|лип|сер|вер|жов|лис|гру))";
  // Takes the settings by value, so each row changes a copy of its own.
  auto format = [](TFormatSettings s, const char* shortDate) {
    s.ShortDateFormat = shortDate;
    return s;
  };
  struct Case {
    const char* name;
    TFormatSettings settings;
    // Smart words come as a second alternative after the date, or alone when the format has no
    // date part. With an era or a time in the format the whole mask is empty, the words included.
    // The offset after a word is a sign and one to four digits, and it is not optional.
    bool smart;
    std::string expected;
  } cases[] = {
      {"English month/day/year", EnglishSettings(), false, englishMonth + "'/'" + day + "'/'\\d\\d\\d\\d"},
      {"Ukrainian day.month.year", UkrainianSettings(), false, day + "'.'" + ukrainianMonth + "'.'\\d\\d\\d\\d"},
      {"long month names with a long format, short ones too, the format's own blanks",
       format(UkrainianSettings(), "d mmmm yyyy"), false, day + "' '" + ukrainianLongMonth + "' '\\d\\d\\d\\d"},
      {"two-digit year first", format(EnglishSettings(), "yy/mm/dd"), false,
       "\\d\\d'/'" + englishMonth + "'/'" + day},
      {"a letter that comes back is a part of its own", format(EnglishSettings(), "d-d/m"), false,
       day + "'-'" + day + "'/'" + englishMonth},
      {"a year of three letters writes four digits", format(EnglishSettings(), "d/m/yyy"), false,
       day + "'/'" + englishMonth + "'/'\\d\\d\\d\\d"},
      {"era years of two digits", format(EnglishSettings(), "ee/mm/dd"), false,
       "\\d\\d'/'" + englishMonth + "'/'" + day},
      {"era years of one or two digits", format(EnglishSettings(), "e/mm/dd"), false,
       "([1-9]?\\d)'/'" + englishMonth + "'/'" + day},
      {"an era gives no mask", format(EnglishSettings(), "gg yy/mm/dd"), true, ""},
      {"quoted text and blanks are literals", format(EnglishSettings(), "'x' dd/mm"), false,
       "'x '" + day + "'/'" + englishMonth},
      {"day names", format(EnglishSettings(), "ddd dd/mm"), false,
       "(Sun|Mon|Tue|Wed|Thu|Fri|Sat)' '" + day + "'/'" + englishMonth},
      {"a time in the format gives no mask", format(EnglishSettings(), "dd/mm hh"), true, ""},
      {"no date part: the smart words alone", format(EnglishSettings(), "'x'"), true,
       "((" + Words() + ")((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))"},
      {"smart words as the second alternative", UkrainianSettings(), true,
       "(" + day + "'.'" + ukrainianMonth + "'.'\\d\\d\\d\\d)|((" + Words() + ")((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))"},
      {"names that are not plain letters are quoted",
       [] {
         // Two names that would upset the expression if written bare: a full stop and a quote. The
         // quote inside a quoted name is doubled, so l'mai becomes 'l''mai'.
         TFormatSettings s = EnglishSettings();
         s.ShortMonthNames[0] = "janv.";
         s.ShortMonthNames[4] = "l'mai";
         return s;
       }(),
       false,
       "((0?[1-9]|1[012])|('janv.'|Feb|Mar|Apr|'l''mai'|Jun|Jul|Aug|Sep|Oct|Nov|Dec))'/'" + day + "'/'\\d\\d\\d\\d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.settings);
    EXPECT_EQ(cxGetDateRegExprMask("dd.mm.yy", c.smart), c.expected) << "the argument is not the format";
    // The controller's own mask is the one with smart words, so it can be compared only in these
    // rows.
    if (c.smart) {
      EXPECT_EQ(cxGetFormatController()->DateEditRegExprMask(), c.expected);
    }
  }
}

// The mask built for a format takes every text the format writes, as the
// date editor shows it (short month names) and in full.
TEST_F(DateTextTest, TheDateMaskTakesEveryTextItsFormatWrites) {
  auto format = [](TFormatSettings s, const char* shortDate) {
    s.ShortDateFormat = shortDate;
    return s;
  };
  // The formats differ in what they ask of the mask: three-letter years that are written with four
  // digits, long and short month names, weekdays, and quoted words before, between and after the
  // parts.
  const TFormatSettings settings[] = {
      EnglishSettings(),
      UkrainianSettings(),
      format(EnglishSettings(), "d/m/yyy"),
      format(EnglishSettings(), "dd mmmm yyy"),
      format(UkrainianSettings(), "d mmmm yyyy"),
      format(EnglishSettings(), "yy-mm-dd"),
      format(EnglishSettings(), "ddd, d mmm yyyy"),
      format(EnglishSettings(), "'day' d 'of' mmmm yyyy"),
      format(EnglishSettings(), "m/d/yyyy 'r.'"),
      // The system's Thai long form as the short one: a weekday glued to
      // the word after it.
      format(GetLocaleFormatSettings(0x041E), GetLocaleFormatSettings(0x041E).LongDateFormat.c_str()),
  };
  const TDateTime dates[] = {EncodeDate(1954, 1, 5), EncodeDate(2024, 2, 29), EncodeDate(2001, 10, 9),
                             EncodeDate(1999, 12, 31), EncodeDate(2030, 5, 20)};
  for (const TFormatSettings& s : settings) {
    SCOPED_TRACE(s.ShortDateFormat);
    Use(s);
    for (bool smart : {false, true}) {
      TcxRegExpr expr;
      expr.Compile(cxGetDateRegExprMask("", smart));
      for (TDateTime d : dates) {
        // Three spellings of one date: short months with two-digit days, the full editing format,
        // and the raw format with its single letters. Under "d/m/yyy" the last gives 5/1/1954
        // where the others give 05/01/1954, so the mask has to take both.
        for (const std::string& text : {cxDateToText(d, true),
                                        FormatDateTime(cxGetFormatController()->DateEditFormat(), d),
                                        FormatDateTime(s.ShortDateFormat, d)}) {
          SCOPED_TRACE(text);
          // The expression is compiled once for each mask and remembers how far it has got, so
          // without this the next text would go on from the end of the last one.
          expr.Reset();
          std::string taken;
          // The loop has no step of its own: Utf8Next moves i past the whole character, which may
          // be several bytes long.
          for (size_t i = 0; i < text.size();) {
            char32_t ch = Utf8Next(text, i);
            if (!expr.Next(ch)) break;
            taken += CodePointToUtf8(ch);
          }
          // Comparing the accepted part, not just a flag, makes a failure show the place where the
          // mask stopped.
          EXPECT_EQ(taken, text);
          // Taking each character is not enough: a mask that still waits for more would pass the
          // check above.
          EXPECT_TRUE(expr.IsFinal());
        }
      }
    }
  }
}

TEST_F(DateTextTest, TranslatedWordsWithBlanksAreQuotedInTheMask) {
  Replace(cxSDateToday, "this day");
  // No settings are chosen here, so the date part is whatever the current ones give; the test
  // therefore looks for the start of the smart words and does not compare the whole mask.
  const std::string mask = cxGetDateRegExprMask("", true);
  EXPECT_NE(mask.find("|(('this day'|yesterday|"), std::string::npos) << mask;
}

// The date masks are compiled by the regular-expression engine the date
// edit uses: typed character by character they take whole dates and smart
// words, and stop at the first character that cannot follow.
TEST_F(DateTextTest, TheDateMasksTakeTypedDatesInTheRegularExpressionEngine) {
  auto longFormat = [] {
    TFormatSettings s = UkrainianSettings();
    s.ShortDateFormat = "d mmmm yyyy";
    return s;
  };
  struct Case {
    const char* name;
    TFormatSettings settings;
    bool smart;
    // What is typed, what the mask lets through of it, and whether that part is a whole entry. In
    // "13/01/2024" the 1 is taken, but only 0, 1, 2 or a separator may follow it, so the 3 stops
    // with "1" left incomplete. "1/2/24" is taken in full and yet is not complete, because the
    // year needs four digits.
    std::string typed;
    std::string taken;
    bool complete;
  } cases[] = {
      {"English date with numbers", EnglishSettings(), false, "12/31/2024", "12/31/2024", true},
      {"English date with a month name", EnglishSettings(), false, "Dec/1/2024", "Dec/1/2024", true},
      {"a thirteenth month stops at its second digit", EnglishSettings(), false, "13/01/2024", "1", false},
      {"day thirty-two stops at its second digit", EnglishSettings(), false, "1/32/2024", "1/3", false},
      {"a year is four digits", EnglishSettings(), false, "1/2/24", "1/2/24", false},
      {"a fifth year digit is refused", EnglishSettings(), false, "1/2/20245", "1/2/2024", true},
      {"Ukrainian date with a short month name", UkrainianSettings(), false, "31.гру.2024", "31.гру.2024", true},
      {"Ukrainian long month name", longFormat(), false, "1 листопад 2024", "1 листопад 2024", true},
      {"Ukrainian short month name in a long format", longFormat(), false, "01 лис 2024", "01 лис 2024", true},
      {"a Latin letter in a Cyrillic month stops", UkrainianSettings(), false, "1.лuт.2024", "1.л", false},
      {"smart word with an offset", UkrainianSettings(), true, "today+12", "today+12", true},
      {"a smart word waits for its offset", EnglishSettings(), true, "tomorrow", "tomorrow", false},
      {"smart offset of five digits stops", EnglishSettings(), true, "today-12345", "today-1234", true},
      {"smart words off: a word is refused", EnglishSettings(), false, "today", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.settings);
    // A new expression for each row, so nothing is left over from the row before and no Reset is
    // needed.
    TcxRegExpr expr;
    expr.Compile(cxGetDateRegExprMask("", c.smart));
    std::string taken;
    for (size_t i = 0; i < c.typed.size();) {
      // Feeds characters, not bytes: a Cyrillic letter has two bytes in UTF-8, and "1.лuт" has to
      // stop exactly after the "л".
      char32_t ch = Utf8Next(c.typed, i);
      if (!expr.Next(ch)) break;
      taken += CodePointToUtf8(ch);
    }
    EXPECT_EQ(taken, c.taken);
    // A refused character must leave the state as it was: in "1/2/20245" the last 5 is turned
    // down, and the ten... nine characters before it still count as a complete date.
    EXPECT_EQ(expr.IsFinal(), c.complete);
  }
}

} // namespace
