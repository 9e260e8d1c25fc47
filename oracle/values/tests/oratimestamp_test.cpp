// TOraTimeStamp: the default format built from the platform's formats,
// text and date-time conversions through OCI, zones, and values fetched
// from time-stamp arithmetic.
#include "oracle/values/oratimestamp.h"

#include "oracle/connection/oracursor.h"
#include "oracle/tests/ocistatement.h"
#include "oracle/tests/oratest.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/raises.h"

using namespace tarnel::oracle;

namespace {

// Runs without the OraTest fixture, since DefaultFormat is static and takes the date format,
// decimal separator and locale time text as arguments. Each row can therefore state its own
// platform settings.
TEST(OraTimeStampFormat, DefaultFormatFollowsThePlatformFormats) {
  struct Case {
    const char* name;
    const char* shortDate;
    // The time part is built from this text and not from longTime: the row with "s" here and
    // "HH:mm" there yields seconds only.
    const char* localeTime;
    // Matters here only for its milliseconds: "hh:nn:ss.zzz" leaves out the decimal separator and
    // FF that would otherwise follow SS.
    const char* longTime;
    char decimal;
    uint32_t type;
    const char* expected;
  };
  // In Oracle formats fm switches padding off and the next fm switches it on again, so a
  // one-letter "M" becomes "fmMMfm" while "MM" stays plain. A run longer than four letters is
  // split: "ddddd" gives "fmDAYfm" for four and "fmDDfm" for the fifth. FF appears only after
  // seconds, so "HH:mm" gets none.
  const Case cases[] = {
      {"day first, 24 hours, comma", "dd.MM.yyyy", "HH:mm:ss", "HH:mm:ss", ',', OCI_DTYPE_TIMESTAMP,
       "DD.MM.YYYY HH24:MI:SS,FF"},
      {"with time zone", "dd.MM.yyyy", "HH:mm:ss", "HH:mm:ss", ',', OCI_DTYPE_TIMESTAMP_TZ,
       "DD.MM.YYYY HH24:MI:SS,FF TZH:TZM"},
      {"local time zone adds no zone", "dd.MM.yyyy", "HH:mm:ss", "HH:mm:ss", ',', OCI_DTYPE_TIMESTAMP_LTZ,
       "DD.MM.YYYY HH24:MI:SS,FF"},
      {"12 hours with tt", "M/d/yyyy", "h:mm:ss tt", "h:mm:ss AMPM", '.', OCI_DTYPE_TIMESTAMP,
       "fmMMfm/fmDDfm/YYYY fmHH12fm:MI:SS.FF AM"},
      {"milliseconds in the long format drop FF", "M/d/yyyy", "h:mm:ss tt", "hh:nn:ss.zzz", '.',
       OCI_DTYPE_TIMESTAMP, "fmMMfm/fmDDfm/YYYY fmHH12fm:MI:SS AM"},
      {"AMPM in the locale format", "yyyy-MM-dd", "AMPM h:nn", "h:nn", '.', OCI_DTYPE_TIMESTAMP,
       "YYYY-MM-DD AM fmHH12fm:MI"},
      {"names of days and months, era", "dddd, MMMM d ggyy", "HH:mm", "HH:mm", '.', OCI_DTYPE_TIMESTAMP,
       "fmDAYfm, MONTH fmDDfm EEYY HH24:MI"},
      {"short names, five d start a new run", "ddd MMM ddddd", "s", "HH:mm", '.', OCI_DTYPE_TIMESTAMP,
       "DY MON fmDAYfmfmDDfm fmSSfm.FF"},
      {"quoted parts in double quotes", "dd 'de' MMM", "HH \"h\" mm", "HH:mm", '.', OCI_DTYPE_TIMESTAMP,
       "DD \"de\" MON HH24 \"h\" MI"},
      {"an unclosed quote copies the rest", "yyyy 'x dd", "HH:mm", "HH:mm", '.', OCI_DTYPE_TIMESTAMP,
       "YYYY 'x dd HH24:MI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings;
    settings.ShortDateFormat = c.shortDate;
    settings.LongTimeFormat = c.longTime;
    settings.DecimalSeparator = c.decimal;
    EXPECT_EQ(TOraTimeStamp::DefaultFormat(c.type, settings, c.localeTime), c.expected);
  }
}

// An interval type is refused in the constructor by an assertion, so no object with a wrong
// descriptor type comes into being.
TEST(OraTimeStampFormat, OnlyTimeStampTypesAreAccepted) {
  EXPECT_TRUE(RaisesContaining<EAssertionFailed>([] { TOraTimeStamp t(dtIntervalYM); }, "OraClasses"));
  TOraTimeStamp tz(dtTimeStampTZ);
  EXPECT_EQ(tz.GetDescriptorType(), uint32_t(OCI_DTYPE_TIMESTAMP_TZ));
  EXPECT_TRUE(tz.GetIsNull()) << "a new value is null";
}

using OraTimeStamps = OraTest;

// A fixed format keeps the expected texts independent of the machine's settings. FF carries no
// digit count, which leaves the number of decimals to SetPrecision.
constexpr const char* IsoFormat = "YYYY-MM-DD HH24:MI:SS.FF";

// A TDateTime counts days from 1899-12-30, and before that day the time of day is still added away
// from zero. 23:00 on 1899-12-29 is thus -1 - 23/24, about -1.958, and not -1/24.
TEST_F(OraTimeStamps, DateTimesAroundTheDayZero) {
  struct Case {
    const char* name;
    int16_t year;
    uint8_t month, day, hour, minute, second;
    uint32_t nanoseconds;
    TDateTime expected;
  };
  const Case cases[] = {
      {"day zero at noon", 1899, 12, 30, 12, 0, 0, 0, 0.5},
      {"the day before, late", 1899, 12, 29, 23, 0, 0, 0, -1 - 23.0 / 24},
      {"two days before, morning", 1899, 12, 28, 6, 0, 0, 0, -2 - 0.25},
      {"leap day with milliseconds", 2024, 2, 29, 6, 0, 0, 750000000,
       EncodeDate(2024, 2, 29) + EncodeTime(6, 0, 0, 750)},
      {"nanoseconds below a millisecond are dropped", 2000, 1, 1, 0, 0, 1, 999999,
       EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraTimeStamp t(dtTimeStamp);
    t.Construct(c.year, c.month, c.day, c.hour, c.minute, c.second, c.nanoseconds, {});
    // The tolerance of 1e-9 day is about 0.09 ms, while one millisecond is about 1.2e-8. Rounding
    // 999999 ns up to a millisecond instead of cutting it would therefore fail.
    EXPECT_NEAR(t.GetAsDateTime(), c.expected, 1e-9);
  }
  TOraTimeStamp t(dtTimeStamp);
  // Zero is also midnight of day zero, so a caller that must tell null from that date has to ask
  // GetIsNull.
  EXPECT_EQ(t.GetAsDateTime(), 0) << "null";
  EXPECT_EQ(t.GetAsString(), "");
  // Milliseconds are not kept when set from a date-time.
  t.SetAsDateTime(EncodeDate(2024, 7, 4) + EncodeTime(5, 6, 7, 891));
  uint8_t hour, minute, second;
  // Starts at 1 so that the zero checked below must have been written by GetTime.
  uint32_t fraction = 1;
  t.GetTime(hour, minute, second, fraction);
  EXPECT_EQ(fraction, 0u);
  t.SetFormat(IsoFormat);
  t.SetPrecision(3);
  EXPECT_EQ(t.GetAsString(), "2024-07-04 05:06:07.000");
  EXPECT_DOUBLE_EQ(t.GetAsDateTime(), EncodeDate(2024, 7, 4) + EncodeTime(5, 6, 7, 0));
}

TEST_F(OraTimeStamps, TextFormatsPrecisionAndBadText) {
  TOraTimeStamp t(dtTimeStamp);
  t.SetFormat(IsoFormat);
  struct Case {
    const char* name;
    const char* text;
    uint8_t precision;
    const char* shown;  // nullptr: the text is refused with `error`
    // Zero in a refused row means that any error code will do.
    int32_t error;
  };
  const Case cases[] = {
      {"fractions to six places", "2024-03-05 13:02:03.25", 6, "2024-03-05 13:02:03.250000", 0},
      {"fractions to two places", "2024-03-05 13:02:03.25", 2, "2024-03-05 13:02:03.25", 0},
      {"a day February lacks", "2023-02-29 00:00:00.0", 6, nullptr, 1839},
      {"not a time stamp", "yesterday", 6, nullptr, 0},
  };
  // Gives the refused rows a value to keep, whatever order the table has.
  t.SetAsString("2000-01-01 00:00:00.5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetPrecision(c.precision);
    if (c.shown) {
      t.SetAsString(c.text);
      EXPECT_EQ(t.GetAsString(), c.shown);
      continue;
    }
    // Read after SetPrecision, so both texts have the same number of decimals and differ only if
    // the value changed.
    std::string before = t.GetAsString();
    int32_t code = OraErrorCode([&] { t.SetAsString(c.text); });
    if (c.error) EXPECT_EQ(code, c.error);
    else EXPECT_NE(code, 0);
    EXPECT_EQ(t.GetAsString(), before) << "a refused text keeps the value";
    EXPECT_FALSE(t.GetIsNull());
  }
  // The default format applies when none is set.
  TOraTimeStamp plain(dtTimeStamp);
  plain.SetAsDateTime(EncodeDate(2024, 1, 2));
  // The format stays empty until the first conversion to text, which then stores the default in
  // the object.
  EXPECT_EQ(plain.GetFormat(), "");
  std::string shown = plain.GetAsString();
  EXPECT_EQ(plain.GetFormat(),
            TOraTimeStamp::DefaultFormat(OCI_DTYPE_TIMESTAMP, FormatSettings(), TOraTimeStamp::LocaleTimeFormat()));
  // No format is set here either, so SetAsString has to parse with the same default that produced
  // the text.
  TOraTimeStamp parsed(dtTimeStamp);
  parsed.SetAsString(shown);
  EXPECT_EQ(parsed.Compare(plain), 0) << shown;
}

TEST_F(OraTimeStamps, ZonesCompareAndAssign) {
  TOraTimeStamp east(dtTimeStampTZ), utc(dtTimeStampTZ), later(dtTimeStampTZ);
  // 12:00 at +02:00 is 10:00 UTC, the same instant as the next value and one second before the
  // third.
  east.Construct(2024, 1, 1, 12, 0, 0, 0, "+02:00");
  utc.Construct(2024, 1, 1, 10, 0, 0, 0, "UTC");
  later.Construct(2024, 1, 1, 10, 0, 1, 0, "UTC");
  EXPECT_EQ(east.Compare(utc), 0) << "one instant in two zones";
  EXPECT_EQ(east.Compare(later), -1);
  EXPECT_EQ(later.Compare(east), 1);
  east.SetFormat("YYYY-MM-DD HH24:MI TZH:TZM");
  EXPECT_EQ(east.GetAsString(), "2024-01-01 12:00 +02:00");
  // The refused call must leave utc at 10:00, because the copy is compared with it further down.
  EXPECT_EQ(OraErrorCode([&] { utc.Construct(2024, 1, 1, 0, 0, 0, 0, "+15:00"); }), 1874);

  // The copy takes the type, format, precision and value.
  TOraTimeStamp copy(dtTimeStamp);
  // The format shows no fraction, so the precision cannot be seen in the text and is checked
  // through GetPrecision.
  east.SetPrecision(2);
  east.AssignTo(copy);
  EXPECT_EQ(copy.GetDescriptorType(), uint32_t(OCI_DTYPE_TIMESTAMP_TZ));
  EXPECT_EQ(copy.GetFormat(), east.GetFormat());
  EXPECT_EQ(copy.GetPrecision(), 2);
  EXPECT_EQ(copy.GetAsString(), "2024-01-01 12:00 +02:00");
  EXPECT_EQ(copy.Compare(utc), 0);
  // A null source with no format gives a null copy with the default format.
  TOraTimeStamp null(dtTimeStamp);
  // The copy holds a zoned value at this point. The expected default has no TZH:TZM, so the type
  // must have been replaced along with the value.
  null.AssignTo(copy);
  EXPECT_TRUE(copy.GetIsNull());
  EXPECT_EQ(copy.GetFormat(),
            TOraTimeStamp::DefaultFormat(OCI_DTYPE_TIMESTAMP, FormatSettings(), TOraTimeStamp::LocaleTimeFormat()));
}

TEST_F(OraTimeStamps, ValuesFetchIntoDescriptors) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"a leap second's neighbour", "TIMESTAMP '2024-02-29 23:59:59.999999'", "2024-02-29 23:59:59.999999"},
      {"parsed by the server", "TO_TIMESTAMP('2024-07-04 05:06:07.891', 'YYYY-MM-DD HH24:MI:SS.FF')",
       "2024-07-04 05:06:07.891000"},
      {"a date widened", "CAST(DATE '1899-12-29' AS TIMESTAMP)", "1899-12-29 00:00:00.000000"},
      {"NULL", "CAST(NULL AS TIMESTAMP)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the statement and so destroyed after it: the define keeps pointers to this
    // object's descriptor and indicator.
    TOraTimeStamp t(dtTimeStamp);
    t.SetFormat(IsoFormat);
    TOCIStatement s(*db, std::string("SELECT ") + c.expression + " FROM dual");
    // OCI takes the address of the descriptor pointer, hence the pointer's size. The indicator is
    // what makes the NULL row read as an empty text.
    s.Define(1, t.GetOCIDateTimeAddress(), sizeof(OCIDateTime*), SQLT_TIMESTAMP, t.GetIndicatorAddress());
    s.Execute(0);
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(t.GetAsString(), c.expected);
  }
  // Bound back, the value reaches the table unchanged.
  Exec("CREATE TABLE ev (at TIMESTAMP(6))");
  TOraTimeStamp at(dtTimeStamp);
  // 123456000 ns is .123456 s, which fits TIMESTAMP(6) without rounding.
  at.Construct(2024, 2, 29, 23, 59, 59, 123456000, {});
  TOCIStatement insert(*db, "INSERT INTO ev VALUES (:at)");
  insert.Bind(":at", at.GetOCIDateTimeAddress(), sizeof(OCIDateTime*), SQLT_TIMESTAMP, at.GetIndicatorAddress());
  insert.Execute();
  // The server formats the stored value, so the check does not depend on GetAsString.
  EXPECT_EQ(Rows("SELECT TO_CHAR(at, 'YYYY-MM-DD HH24:MI:SS.FF6') FROM ev"),
            (TRows{{"2024-02-29 23:59:59.123456"}}));
}

}  // namespace
