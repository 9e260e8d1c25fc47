// TOraInterval: text under the two precisions, bad text, compare and assign,
// and intervals computed by the server.
#include "oracle/values/orainterval.h"

#include "oracle/connection/oracursor.h"
#include "oracle/tests/ocistatement.h"
#include "oracle/tests/oratest.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::oracle;

namespace {

using OraIntervals = OraTest;

// Exercises interval values through text, comparison, assignment and fetching from the server.
// Each text case sets both precisions before the text, because they shape what GetAsString
// returns. A refused text is expected to raise the given Oracle error and leave the object null.
// The later tests use the same text form to check copied and fetched values.
TEST_F(OraIntervals, TextUnderThePrecisions) {
  struct Case {
    const char* name;
    uint16_t type;
    const char* text;
    uint8_t leading, fraction;
    const char* shown;  // nullptr: refused with `error`
    int32_t error;
  };
  // The leading precision pads the first field, so 5-11 with 3 shows +005-11. Surplus fraction
  // digits are cut, not rounded: .123456789 with 6 shows .123456, where rounding would end in 457.
  const Case cases[] = {
      {"years and months", dtIntervalYM, "+5-11", 2, 6, "+05-11", 0},
      {"wider leading precision", dtIntervalYM, "5-11", 3, 6, "+005-11", 0},
      {"negative years only", dtIntervalYM, "-123", 3, 6, "-123-00", 0},
      {"days to seconds", dtIntervalDS, "2 03:04:05.123456789", 2, 6, "+02 03:04:05.123456", 0},
      {"no fraction digits", dtIntervalDS, "2 03:04:05.9", 2, 0, "+02 03:04:05", 0},
      {"hours without days", dtIntervalDS, "10:20:30", 1, 0, "+0 10:20:30", 0},
      {"month out of range", dtIntervalYM, "1-12", 2, 6, nullptr, 1843},
      {"minutes out of range", dtIntervalDS, "1 10:61:00", 2, 6, nullptr, 1851},
      {"not an interval", dtIntervalDS, "two days", 2, 6, nullptr, 1867},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so the null check after a refused text can't be met by a
    // leftover state.
    TOraInterval i(c.type);
    i.SetLeadPrecision(c.leading);
    i.SetFracPrecision(c.fraction);
    if (c.shown) {
      i.SetAsString(c.text);
      EXPECT_FALSE(i.GetIsNull());
      EXPECT_EQ(i.GetAsString(), c.shown);
    } else {
      EXPECT_EQ(OraErrorCode([&] { i.SetAsString(c.text); }), c.error);
      EXPECT_TRUE(i.GetIsNull()) << "a refused text leaves no value";
      EXPECT_EQ(i.GetAsString(), "");
    }
  }
}

TEST_F(OraIntervals, CompareAssignAndTypes) {
  // A time stamp type is refused by the constructor itself.
  EXPECT_TRUE(RaisesContaining<EAssertionFailed>([] { TOraInterval i(dtTimeStamp); }, "OraClasses"));
  TOraInterval day(dtIntervalDS), hours(dtIntervalDS), more(dtIntervalDS);
  day.SetAsString("1 00:00:00");
  // Written differently from `day` but of the same length, so equality must come from the value
  // and not from the text.
  hours.SetAsString("+01 00:00:00.000");
  more.SetAsString("1 00:00:00.000001");
  EXPECT_EQ(day.Compare(hours), 0);
  EXPECT_EQ(day.Compare(more), -1);
  EXPECT_EQ(more.Compare(day), 1);

  // The copy takes the type and both precisions with the value.
  TOraInterval ym(dtIntervalYM);
  ym.SetLeadPrecision(4);
  ym.SetAsString("12-3");
  // Starts as the other interval type, so the type check below fails unless AssignTo changes it.
  TOraInterval copy(dtIntervalDS);
  ym.AssignTo(copy);
  EXPECT_EQ(copy.GetDescriptorType(), uint32_t(OCI_DTYPE_INTERVAL_YM));
  EXPECT_EQ(copy.GetLeadPrecision(), 4);
  EXPECT_EQ(copy.GetAsString(), "+0012-03");
  TOraInterval null(dtIntervalYM);
  // Assigning a null interval must clear the value copied before.
  null.AssignTo(copy);
  EXPECT_TRUE(copy.GetIsNull());
  // The indicator can be switched by itself; freeing the descriptor afterwards makes the object
  // null again, and CheckValid then asserts.
  copy.SetIsNull(false);
  EXPECT_FALSE(copy.GetIsNull());
  copy.FreeDescriptor();
  EXPECT_TRUE(copy.GetIsNull());
  EXPECT_TRUE(RaisesContaining<EAssertionFailed>([&] { copy.CheckValid(); }, "OraClasses"));
}

TEST_F(OraIntervals, ValuesFetchIntoDescriptors) {
  struct Case {
    const char* name;
    uint16_t type;
    uint16_t sqlType;
    const char* expression;
    const char* expected;
  };
  // The text follows the object's precisions, not the column's: YEAR(3) still shows two digits. 36
  // hours are normalised to one day and twelve hours.
  const Case cases[] = {
      {"day-second literal", dtIntervalDS, SQLT_INTERVAL_DS, "INTERVAL '3 04:05:06.789' DAY TO SECOND",
       "+03 04:05:06.789000"},
      {"negative year-month literal", dtIntervalYM, SQLT_INTERVAL_YM, "INTERVAL '-12-7' YEAR(3) TO MONTH", "-12-07"},
      {"hours past a day", dtIntervalDS, SQLT_INTERVAL_DS, "INTERVAL '36' HOUR", "+01 12:00:00.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraInterval i(c.type);
    TOCIStatement s(*db, std::string("SELECT ") + c.expression + " FROM dual");
    // OCI gets the address of the object's descriptor pointer and of its indicator, so the fetch
    // fills the object directly with no copying step.
    s.Define(1, i.GetOCIIntervalAddress(), sizeof(OCIInterval*), c.sqlType, i.GetIndicatorAddress());
    // Zero iterations execute the query without fetching; the row arrives with Fetch.
    s.Execute(0);
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(i.GetAsString(), c.expected);
  }
}

}  // namespace
