// Time stamps and intervals: columns with their describe, fetches and
// binds through descriptors, text forms with format models and zones,
// comparison, and the SQL that makes and shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The two text helpers return either the output or the string "error " followed by the error
// number. A table of cases can therefore keep good results and expected failures in one string
// column and compare both the same way.
class DateTimes : public OciTest {
protected:
  // Returns an untyped pointer because one helper serves time stamps and intervals alike; callers
  // cast it to OCIDateTime or OCIInterval. The check is an EXPECT because a fatal ASSERT can't be
  // used in a function that returns a value, so a failed allocation is reported and the caller
  // goes on with what p holds.
  void* NewDescriptor(ub4 type) {
    void* p = nullptr;
    EXPECT_EQ(Oci().DescriptorAlloc(db->env, &p, type, 0, nullptr), OCI_SUCCESS);
    return p;
  }

  // Formats a time stamp with the given model. fsprec sets the number of fraction digits where the
  // model leaves it open; a count written in the model wins, so FF9 prints nine digits even with
  // fsprec 0. The length travels as a ub1, so a model must stay within 255 characters.
  std::string ToText(void* datetime, const std::string& format, ub1 fsprec = 6) {
    char buffer[128];
    // Goes in as the capacity of the buffer and comes back as the length of the text, which is why
    // the result is built from pointer and length and not from a terminator.
    ub4 size = sizeof buffer;
    sword status = Oci().DateTimeToText(db->env, db->err, static_cast<OCIDateTime*>(datetime),
                                        reinterpret_cast<const OraText*>(format.data()), static_cast<ub1>(format.size()),
                                        fsprec, nullptr, 0, &size, reinterpret_cast<OraText*>(buffer));
    // The code has to be read here, before another call on the same error handle replaces it.
    if (status != OCI_SUCCESS) return "error " + std::to_string(db->ErrorCode());
    return std::string(buffer, size);
  }

  // Formats an interval with at least `leading` digits in its first field and `fraction` digits of
  // seconds: 12 years 7 months with leading 3 gives +012-07. Unlike ToText, the capacity is passed
  // by value and the length comes back in a variable of its own.
  std::string IntervalText(void* interval, ub1 leading, ub1 fraction) {
    char buffer[64];
    size_t length = 0;
    sword status = Oci().IntervalToText(db->env, db->err, static_cast<OCIInterval*>(interval), leading, fraction,
                                        reinterpret_cast<OraText*>(buffer), sizeof buffer, &length);
    if (status != OCI_SUCCESS) return "error " + std::to_string(db->ErrorCode());
    return std::string(buffer, length);
  }
};

// Takes one table through the whole round: describe, dictionary text, a row from literals, a row
// from bound descriptors, both rows as text, then a fetch back into descriptors. The later steps
// depend on the rows and the session formats set by the earlier ones.
TEST_F(DateTimes, ColumnsDescribeFetchAndBindThroughDescriptors) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE events (id NUMBER, at TIMESTAMP(3), at_tz TIMESTAMP WITH TIME ZONE, "
                     "at_ltz TIMESTAMP(0) WITH LOCAL TIME ZONE, span INTERVAL YEAR(3) TO MONTH, "
                     "gap INTERVAL DAY(4) TO SECOND(2))"),
            OCI_SUCCESS)
      << db->Error();
  // The attributes expected of one described column. For time stamps the precision is 0 and the
  // scale repeats the fraction digits; for intervals the precision is that of the leading field.
  // INTERVAL DAY(4) TO SECOND(2) thus has fsPrecision 2, precision 4 and scale 2.
  struct Column {
    const char* name;
    ub2 type;
    ub2 size;
    ub1 fsPrecision;
    sb2 precision;
    sb1 scale;
  };
  // In the order of the select list below, since the loop pairs columns[i] with position i + 1.
  // AT_TZ was declared without a precision and must describe with the default of 6.
  const Column columns[] = {{"AT", SQLT_TIMESTAMP, 11, 3, 0, 3},     {"AT_TZ", SQLT_TIMESTAMP_TZ, 13, 6, 0, 6},
                            {"AT_LTZ", SQLT_TIMESTAMP_LTZ, 11, 0, 0, 0}, {"SPAN", SQLT_INTERVAL_YM, 5, 0, 3, 0},
                            {"GAP", SQLT_INTERVAL_DS, 11, 2, 4, 2}};
  OCIStmt* describe = db->Prepare("SELECT at, at_tz, at_ltz, span, gap FROM events");
  // A describe needs no rows, so it works on the table while it is still empty.
  ASSERT_EQ(oci.StmtExecute(db->svc, describe, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS);
  for (ub4 i = 0; i < 5; ++i) {
    const Column& c = columns[i];
    SCOPED_TRACE(c.name);
    void* p = nullptr;
    // Parameter positions count from 1, hence i + 1.
    oci.ParamGet(describe, OCI_HTYPE_STMT, db->err, &p, i + 1);
    ub2 type = 0, size = 0;
    // 99 is none of the expected values. Several of those are 0, so starting from 0 would let an
    // attribute that was never written pass.
    ub1 fs = 99;
    sb2 precision = 99;
    sb1 scale = 99;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &fs, nullptr, OCI_ATTR_FSPRECISION, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, db->err);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(fs, c.fsPrecision);
    EXPECT_EQ(precision, c.precision);
    EXPECT_EQ(scale, c.scale);
  }
  // The dictionary spells out the default precision, TIMESTAMP(6), where the CREATE TABLE gave
  // none. column_id > 1 leaves out the plain NUMBER id.
  EXPECT_EQ(db->Rows("SELECT data_type FROM user_tab_columns WHERE table_name = 'EVENTS' AND column_id > 1 "
                     "ORDER BY column_id"),
            (Rows{{"TIMESTAMP(3)"},
                  {"TIMESTAMP(6) WITH TIME ZONE"},
                  {"TIMESTAMP(0) WITH LOCAL TIME ZONE"},
                  {"INTERVAL YEAR(3) TO MONTH"},
                  {"INTERVAL DAY(4) TO SECOND(2)"}}));

  // Row 1 from literals, row 2 from bound descriptors.
  ASSERT_EQ(db->Exec("INSERT INTO events VALUES (1, TIMESTAMP '2024-02-29 23:59:59.9996', "
                     "TIMESTAMP '2024-03-01 10:00:00.5 +02:00', TIMESTAMP '2024-03-01 10:00:00 -05:00', "
                     "INTERVAL '12-7' YEAR(3) TO MONTH, INTERVAL '3 04:05:06.789' DAY TO SECOND)"),
            OCI_SUCCESS)
      << db->Error();
  void* at = NewDescriptor(OCI_DTYPE_TIMESTAMP);
  void* atTz = NewDescriptor(OCI_DTYPE_TIMESTAMP_TZ);
  void* atLtz = NewDescriptor(OCI_DTYPE_TIMESTAMP_LTZ);
  void* span = NewDescriptor(OCI_DTYPE_INTERVAL_YM);
  void* gap = NewDescriptor(OCI_DTYPE_INTERVAL_DS);
  // Nine fraction digits go into a TIMESTAMP(3) column, so .123456789 must come back as .123. No
  // zone is given, as the type has none.
  ASSERT_EQ(oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(at), 1999, 12, 31, 8, 30, 0, 123456789,
                                  nullptr, 0),
            OCI_SUCCESS);
  // The date and time are those of the zone, so midnight at -03:30 is the instant 03:30 UTC. The
  // zone text is passed with its length, 6.
  ASSERT_EQ(oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(atTz), 2000, 1, 1, 0, 0, 0, 0,
                                  reinterpret_cast<OraText*>(const_cast<char*>("-03:30")), 6),
            OCI_SUCCESS)
      << db->Error();
  // Assigning between the two types converts the value and keeps the instant: 00:00 at -03:30 is
  // later shown as 03:30 in a session at UTC.
  ASSERT_EQ(oci.DateTimeAssign(db->env, db->err, static_cast<OCIDateTime*>(atTz), static_cast<OCIDateTime*>(atLtz)),
            OCI_SUCCESS);
  // Both parts carry the sign: -1 year and -2 months is the interval -001-02.
  ASSERT_EQ(oci.IntervalSetYearMonth(db->env, db->err, -1, -2, static_cast<OCIInterval*>(span)), OCI_SUCCESS);
  // With zero days the sign can't be kept in the day field, yet it has to survive the round. The
  // column has two fraction digits, so .005 is rounded up to .01 and the row shows -0000
  // 00:00:01.01.
  ASSERT_EQ(oci.IntervalFromText(db->env, db->err, reinterpret_cast<const OraText*>("-0 00:00:01.005"), 15,
                                 static_cast<OCIInterval*>(gap)),
            OCI_SUCCESS);
  OCIStmt* insert = db->Prepare("INSERT INTO events VALUES (2, :at, :tz, :ltz, :span, :gap)");
  // Descriptor types are bound by the address of the descriptor pointer, not by the descriptor
  // itself, so this array must stay in place until the statement has been executed.
  void* values[5] = {at, atTz, atLtz, span, gap};
  // Shared with the defines of the query further down, which selects the columns in this same
  // order.
  const ub2 types[5] = {SQLT_TIMESTAMP, SQLT_TIMESTAMP_TZ, SQLT_TIMESTAMP_LTZ, SQLT_INTERVAL_YM, SQLT_INTERVAL_DS};
  for (ub4 i = 0; i < 5; ++i) {
    OCIBind* b = nullptr;
    ASSERT_EQ(oci.BindByPos(insert, &b, db->err, i + 1, &values[i], sizeof(void*), types[i], nullptr, nullptr, nullptr,
                            0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();

  // As text in the session's formats: fractions rounded to the column's
  // precision (none for precision 0, the format's point stays), zones kept,
  // local time zone values in the session's zone (UTC).
  ASSERT_EQ(db->Exec("ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'"), OCI_SUCCESS);
  // A separate setting serves the type that carries its own zone. The at_ltz values come out
  // without a zone, in the form of NLS_TIMESTAMP_FORMAT.
  ASSERT_EQ(db->Exec("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'"), OCI_SUCCESS);
  // In row 1, 23:59:59.9996 on the leap day rounds at three digits to midnight of 1 March, 10:00
  // at -05:00 becomes 15:00 UTC, and 06.789 seconds become 06.79.
  EXPECT_EQ(db->Rows("SELECT at, at_tz, at_ltz, span, gap FROM events ORDER BY id"),
            (Rows{{"2024-03-01 00:00:00.000", "2024-03-01 10:00:00.500000 +02:00", "2024-03-01 15:00:00.",
                   "+012-07", "+0003 04:05:06.79"},
                  {"1999-12-31 08:30:00.123", "2000-01-01 00:00:00.000000 -03:30", "2000-01-01 03:30:00.",
                   "-001-02", "-0000 00:00:01.01"}}));

  // Into descriptors again, and back to their parts.
  OCIStmt* query = db->Prepare("SELECT at, at_tz, at_ltz, span, gap FROM events WHERE id = 1");
  // Zero iterations open the query without fetching, so the defines can still be made before the
  // first fetch.
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  void* fetched[5];
  for (ub4 i = 0; i < 5; ++i) {
    // The descriptor's kind must agree with types[i], the external type named in the define for
    // the same position.
    fetched[i] = NewDescriptor(i == 0 ? OCI_DTYPE_TIMESTAMP : i == 1 ? OCI_DTYPE_TIMESTAMP_TZ : i == 2 ? OCI_DTYPE_TIMESTAMP_LTZ
                               : i == 3 ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS);
    OCIDefine* d = nullptr;
    oci.DefineByPos(query, &d, db->err, i + 1, &fetched[i], sizeof(void*), types[i], nullptr, nullptr, nullptr,
                    OCI_DEFAULT);
  }
  ASSERT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  sb2 year = 0;
  ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Starts at 1 because the expected fraction is 0; a call that wrote nothing would otherwise go
  // unnoticed.
  ub4 fraction = 1;
  oci.DateTimeGetDate(db->env, db->err, static_cast<OCIDateTime*>(fetched[0]), &year, &month, &day);
  oci.DateTimeGetTime(db->env, db->err, static_cast<OCIDateTime*>(fetched[0]), &hour, &minute, &second, &fraction);
  EXPECT_EQ(std::vector<int>({year, month, day, hour, minute, second}), std::vector<int>({2024, 3, 1, 0, 0, 0}));
  EXPECT_EQ(fraction, 0u) << ".9996 rounds up into the next day at precision 3";
  // X stands for the radix character and FF3 overrides the helper's default of six digits. TZR
  // prints an offset here, since the value was given with an offset and not with a region name.
  EXPECT_EQ(ToText(fetched[1], "DD.MM.YYYY HH24:MI:SSXFF3 TZR"), "01.03.2024 10:00:00.500 +02:00");
  // Outside -1, 0 and 1, the results a comparison can give.
  sword order = 9;
  oci.DateTimeCompare(db->env, db->err, static_cast<OCIDateTime*>(fetched[1]), static_cast<OCIDateTime*>(fetched[2]),
                      &order);
  EXPECT_EQ(order, -1) << "08:00 UTC comes before 15:00 UTC";
  EXPECT_EQ(IntervalText(fetched[3], 3, 0), "+012-07");
  // The column has already rounded .789 to .79, so three digits show .790 and not the literal's
  // .789.
  EXPECT_EQ(IntervalText(fetched[4], 2, 3), "+03 04:05:06.790");
  // A time stamp does not go into an interval descriptor.
  OCIStmt* wrong = db->Prepare("SELECT at FROM events WHERE id = 1");
  ASSERT_EQ(oci.StmtExecute(db->svc, wrong, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  OCIDefine* d = nullptr;
  oci.DefineByPos(wrong, &d, db->err, 1, &fetched[3], sizeof(void*), SQLT_INTERVAL_YM, nullptr, nullptr, nullptr,
                  OCI_DEFAULT);
  // The define's own status is not looked at; the mismatch has to surface at the fetch, as
  // ORA-00932, inconsistent data types.
  EXPECT_EQ(oci.StmtFetch(wrong, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 932);
}

TEST_F(DateTimes, TextFormsZonesAndComparison) {
  const OciApi& oci = Oci();
  void* ts = NewDescriptor(OCI_DTYPE_TIMESTAMP);
  void* tz = NewDescriptor(OCI_DTYPE_TIMESTAMP_TZ);
  // A case reads text with a format and, when that succeeds, prints the value with the same
  // format, so one row covers both directions. The cases share two descriptors, but one is printed
  // only right after a successful read into it.
  struct Case {
    const char* name;
    void* descriptor;
    const char* text;
    const char* format;  // of the text and of the output
    ub1 fsprec;
    std::string expected;  // the output, or "error nnnn"
  };
  // A zone given as UTC comes back as the offset +00:00. 29 February 2023 is refused because 2023
  // is no leap year, and the time zone element TZH is refused for the descriptor type without a
  // zone.
  const Case cases[] = {
      {"default format of a new session", ts, "05-MAR-24 01.02.03.25 PM", "", 2, "05-MAR-24 01.02.03.25 PM"},
      {"fraction digits of FF9", ts, "2024-03-05 13:02:03.000000007", "YYYY-MM-DD HH24:MI:SS.FF9", 0,
       "2024-03-05 13:02:03.000000007"},
      {"zone hours and minutes", tz, "2024-03-05 13:02 -07:30", "YYYY-MM-DD HH24:MI TZH:TZM", 0, "2024-03-05 13:02 -07:30"},
      {"zone named UTC", tz, "2024-03-05 13:02 UTC", "YYYY-MM-DD HH24:MI TZR", 0, "2024-03-05 13:02 +00:00"},
      {"unknown zone region", tz, "2024-03-05 13:02 Mars/Base", "YYYY-MM-DD HH24:MI TZR", 0, "error 1882"},
      {"zone out of range", tz, "2024-03-05 13:02 +15:00", "YYYY-MM-DD HH24:MI TZH:TZM", 0, "error 1874"},
      {"invalid day", ts, "2023-02-29 00:00:00", "YYYY-MM-DD HH24:MI:SS", 0, "error 1839"},
      {"zone in a format without zone", ts, "2024-03-05", "YYYY-MM-DD TZH", 0, "error 1821"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string format = c.format;
    // An empty format is passed as a null pointer with length 0, which selects the session's
    // default format.
    sword status = oci.DateTimeFromText(db->env, db->err, reinterpret_cast<const OraText*>(c.text), std::strlen(c.text),
                                        format.empty() ? nullptr : reinterpret_cast<const OraText*>(format.data()),
                                        static_cast<ub1>(format.size()), nullptr, 0,
                                        static_cast<OCIDateTime*>(c.descriptor));
    std::string got = status == OCI_SUCCESS ? ToText(c.descriptor, format, c.fsprec) : "error " + std::to_string(db->ErrorCode());
    EXPECT_EQ(got, c.expected);
  }
  // The same instant in two zones compares equal, in OCI and in SQL.
  void* other = NewDescriptor(OCI_DTYPE_TIMESTAMP_TZ);
  // 12:00 at +02:00 and 10:00 UTC are both 10:00 UTC. The fields differ, so a comparison of fields
  // instead of instants would fail here.
  oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(tz), 2024, 1, 1, 12, 0, 0, 0,
                        reinterpret_cast<OraText*>(const_cast<char*>("+02:00")), 6);
  oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(other), 2024, 1, 1, 10, 0, 0, 0,
                        reinterpret_cast<OraText*>(const_cast<char*>("UTC")), 3);
  sword order = 9;
  oci.DateTimeCompare(db->env, db->err, static_cast<OCIDateTime*>(tz), static_cast<OCIDateTime*>(other), &order);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dual WHERE TIMESTAMP '2024-01-01 12:00:00 +02:00' = "
                     "TIMESTAMP '2024-01-01 10:00:00 UTC'"),
            (Rows{{"1"}}));
  // A day that doesn't exist gives 1847 when the value is built from numbers, while the text case
  // above gives 1839 for the same kind of mistake.
  EXPECT_EQ(oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(ts), 2023, 2, 30, 0, 0, 0, 0, nullptr, 0),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1847);
  // Four characters are too few for a time stamp in the default format, which the null format
  // below asks for.
  char tiny[4];
  ub4 size = sizeof tiny;
  EXPECT_EQ(oci.DateTimeToText(db->env, db->err, static_cast<OCIDateTime*>(ts), nullptr, 0, 6, nullptr, 0, &size,
                               reinterpret_cast<OraText*>(tiny)),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1877) << "a text is refused, not cut";

  // SQL that makes and shows time stamps.
  EXPECT_EQ(db->Rows("SELECT TO_CHAR(TO_TIMESTAMP('2024-07-04 05:06:07.891', 'YYYY-MM-DD HH24:MI:SS.FF'), "
                     "'DD/MM/YYYY HH24:MI:SS.FF3'), TO_CHAR(TO_TIMESTAMP_TZ('2024-07-04 05:06 +01:00', "
                     "'YYYY-MM-DD HH24:MI TZH:TZM'), 'HH24:MI TZR'), TO_CHAR(CAST(DATE '2024-07-04' AS TIMESTAMP), "
                     "'YYYY-MM-DD HH24:MI:SS.FF2') FROM dual"),
            (Rows{{"04/07/2024 05:06:07.891", "05:06 +01:00", "2024-07-04 00:00:00.00"}}));
  // The bounds lie in the past, so the test doesn't depend on the day it runs. The last comparison
  // has a plain string on its right and therefore also tests the implicit conversion with the
  // session's default zone format.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dual WHERE SYSTIMESTAMP > TIMESTAMP '2020-01-01 00:00:00' "
                     "AND LOCALTIMESTAMP > DATE '2020-01-01' AND CURRENT_TIMESTAMP > '01-JAN-20 12.00.00.0 AM +00:00'"),
            (Rows{{"1"}}));
}

// The cases run in order on two shared descriptors, and the assignments after the loop use what
// the last accepted case of each kind left in them.
TEST_F(DateTimes, IntervalsTextChecksAndAssignments) {
  const OciApi& oci = Oci();
  void* ym = NewDescriptor(OCI_DTYPE_INTERVAL_YM);
  void* ds = NewDescriptor(OCI_DTYPE_INTERVAL_DS);
  // leading and fraction matter only for the output; reading takes the text alone. "123-0" is
  // therefore read without complaint and fails with 1873 when it is printed with two leading
  // digits.
  struct Case {
    const char* name;
    void* descriptor;
    const char* text;
    ub1 leading, fraction;
    std::string expected;
  };
  // Text output cuts surplus fraction digits: .123456789 at six digits gives .123456, where
  // rounding would give .123457. Storing into a column rounds instead, as the first test shows.
  const Case cases[] = {
      {"years and months", ym, "+5-11", 2, 0, "+05-11"},
      {"negative years only", ym, "-123", 3, 0, "-123-00"},
      {"days to seconds", ds, "2 03:04:05.123456789", 2, 6, "+02 03:04:05.123456"},
      // Precisions past nine, as clients pass them: the leading field padded,
      // the fraction's tenth digit a zero.
      {"a leading precision of ten", ym, "+5-11", 10, 0, "+0000000005-11"},
      {"a leading and fractional precision of ten", ds, "2 03:04:05.123456789", 10, 10,
       "+0000000002 03:04:05.1234567890"},
      {"hours without days", ds, "10:20:30", 1, 0, "+0 10:20:30"},
      {"leading precision too small", ym, "123-0", 2, 0, "error 1873"},
      {"years of more than nine digits", ym, "1234567890-1", 9, 0, "error 1873"},
      {"days of more than nine digits", ds, "12345678901", 9, 0, "error 1873"},
      {"month out of range", ym, "1-12", 2, 0, "error 1843"},
      {"not an interval", ds, "two days", 2, 0, "error 1867"},
      {"minutes out of range", ds, "1 10:61:00", 2, 0, "error 1851"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sword status = oci.IntervalFromText(db->env, db->err, reinterpret_cast<const OraText*>(c.text), std::strlen(c.text),
                                        static_cast<OCIInterval*>(c.descriptor));
    std::string got =
        status == OCI_SUCCESS ? IntervalText(c.descriptor, c.leading, c.fraction) : "error " + std::to_string(db->ErrorCode());
    EXPECT_EQ(got, c.expected);
    // Zero is the answer for a valid interval, so the start value has to be something else. The
    // check also runs after refused texts, which must leave a valid interval in the descriptor.
    ub4 valid = 9;
    EXPECT_EQ(oci.IntervalCheck(db->env, db->err, static_cast<OCIInterval*>(c.descriptor), &valid), OCI_SUCCESS);
    EXPECT_EQ(valid, 0u);
  }
  void* copy = NewDescriptor(OCI_DTYPE_INTERVAL_DS);
  // ds still holds 10:20:30 here. The texts after it, "two days" and "1 10:61:00", were refused
  // and must not have changed it.
  ASSERT_EQ(oci.IntervalAssign(db->env, db->err, static_cast<OCIInterval*>(ds), static_cast<OCIInterval*>(copy)),
            OCI_SUCCESS);
  sword order = 9;
  oci.IntervalCompare(db->env, db->err, static_cast<OCIInterval*>(ds), static_cast<OCIInterval*>(copy), &order);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(oci.IntervalAssign(db->env, db->err, static_cast<OCIInterval*>(ym), static_cast<OCIInterval*>(copy)),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1870) << "year-month and day-second intervals do not mix";
  sb4 days, hours, minutes, seconds, nanos;
  // Read after the refused assignment, so the expected 0, 10, 20, 30, 0 also proves that the
  // failure left the target as it was.
  ASSERT_EQ(oci.IntervalGetDaySecond(db->env, db->err, &days, &hours, &minutes, &seconds, &nanos,
                                     static_cast<OCIInterval*>(copy)),
            OCI_SUCCESS);
  EXPECT_EQ(std::vector<sb4>({days, hours, minutes, seconds, nanos}), std::vector<sb4>({0, 10, 20, 30, 0}));
  // 90 minutes are 1:30 and 36 hours are one day and 12 hours. The literal keeps the default
  // precisions, two leading and six fraction digits, while the functions give nine of each.
  EXPECT_EQ(db->Rows("SELECT TO_CHAR(TO_YMINTERVAL('1-2')), TO_CHAR(NUMTODSINTERVAL(90, 'MINUTE')), "
                     "TO_CHAR(INTERVAL '36' HOUR) FROM dual"),
            (Rows{{"+000000001-02", "+000000000 01:30:00.000000000", "+01 12:00:00.000000"}}))
      << "the functions' results have the widest precisions";
}

}  // namespace
