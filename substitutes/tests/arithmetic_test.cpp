// The OCINumber arithmetic and the OCIDate calendar calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ocitest.h"

namespace {

// Entry gets the function's pointer type from the OCI header and its name as a string. decltype
// doesn't evaluate &name, so the macro alone makes no link-time reference to the function, and a
// call through the result is still checked against the declared signature.
#define ENTRY(name) Entry<decltype(&name)>(#name)

// Gives each test a fresh environment and error handle, plus helpers that turn numbers and errors
// into text. The tests compare text: a successful call is shown through Text or Shown, a failed
// one through Error, so one expected string covers both outcomes.
class Arithmetic : public ::testing::Test {
protected:
  // The order matters: the error handle is allocated from the environment, so env must exist
  // first.
  void SetUp() override {
    Oci().EnvCreate(&env, OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    Oci().HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  }
  // Only the environment is freed, because OCI releases the handles allocated under it, err
  // included.
  void TearDown() override { Oci().HandleFree(env, OCI_HTYPE_ENV); }
  // Parses with no format and no NLS parameters. A failed parse is reported with the offending
  // text through EXPECT, since ASSERT can't be used in a function that returns a value.
  OCINumber Number(const char* text) {
    OCINumber n{};
    EXPECT_EQ(Oci().NumberFromText(err, reinterpret_cast<const OraText*>(text), static_cast<ub4>(std::strlen(text)),
                                   nullptr, 0, nullptr, 0, &n),
              OCI_SUCCESS)
        << text;
    return n;
  }
  // TM9 asks for the shortest text, so 0.3 is shown as ".3" with no leading zero, and trailing
  // zeros don't appear.
  std::string Text(const OCINumber& n) {
    char buffer[64];
    // Carries the buffer's capacity into the call. 64 bytes hold 40 digits with sign, point and
    // terminator.
    ub4 size = sizeof buffer;
    if (Oci().NumberToText(err, &n, reinterpret_cast<const OraText*>("TM9"), 3, nullptr, 0, &size,
                           reinterpret_cast<OraText*>(buffer)) != OCI_SUCCESS)
      return "?";
    // The "?" returned above on failure matches no expected number, so a conversion error still
    // fails the comparison.
    return buffer;
  }
  std::string Error() {
    // Zero-filled, so the string built from it is terminated, and empty if nothing was written.
    char buffer[512] = {};
    sb4 code = 0;
    Oci().ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_HTYPE_ERROR);
    std::string text = buffer;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Trailing newlines are gone by here, so the expected messages can be written without them.
    return text;
  }
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
};

// Runs a table of calls, then checks the functions that don't fit its shape because they return a
// sign or a flag, or set a number without a status.
TEST_F(Arithmetic, NumbersAreExactWhereANumberIs) {
  using Call = std::function<sword(OCINumber&)>;
  struct Case {
    const char* name;
    Call call;
    const char* expected;  // the result, or the error
  };
  // The lambdas written out in the table use these two by reference. The ones made by binary and
  // unary hold their own copies.
  OCINumber a{}, b{};
  auto binary = [&](auto f, const char* x, const char* y) {
    // Captures by copy because f, x and y are parameters of binary and are gone when the case
    // runs. It must be mutable since it assigns its copies of a and b.
    return [=, this](OCINumber& r) mutable {
      a = Number(x);
      b = Number(y);
      return f(err, &a, &b, &r);
    };
  };
  auto unary = [&](auto f, const char* x) {
    return [=, this](OCINumber& r) mutable {
      a = Number(x);
      return f(err, &a, &r);
    };
  };
  // A NUMBER keeps 20 base-100 digits, which explains the long results. The long product has 42
  // digits ending in 01, so that last pair becomes 00. The root of 2 spends a whole pair on its
  // leading 1, leaving 19 pairs, or 38 decimals. Halves round away from zero (2.345 to 2.35), and
  // a negative position rounds left of the point: 1250 at -2 gives 1300. The remainder truncates
  // the quotient: -7 - 3 * -2 = -1.
  const Case cases[] = {
      {"sum of tenths", binary(ENTRY(OCINumberAdd), "0.1", "0.2"), ".3"},
      {"difference", binary(ENTRY(OCINumberSub), "1", "1.000000000000000000000000000001"),
       "-.000000000000000000000000000001"},
      {"product of long numbers", binary(ENTRY(OCINumberMul), "123456789012345678901", "1000000000000000000001"),
       "123456789012345678901123456789012345678900"},  // the 40 digits a NUMBER holds
      {"a third, forty digits", binary(ENTRY(OCINumberDiv), "1", "3"), ".3333333333333333333333333333333333333333"},
      {"division by zero", binary(ENTRY(OCINumberDiv), "1", "0"), "ORA-01476: divisor is equal to zero"},
      {"remainder has the dividend's sign", binary(ENTRY(OCINumberMod), "-7", "3"), "-1"},
      {"remainder of fractions", binary(ENTRY(OCINumberMod), "7.5", "2"), "1.5"},
      {"power of a number", binary(ENTRY(OCINumberPower), "4", "0.5"), "2"},
      {"negative base, fraction exponent", binary(ENTRY(OCINumberPower), "-8", "0.5"),
       "ORA-01428: argument '-8' is out of range"},
      {"logarithm", binary(ENTRY(OCINumberLog), "10", "1000"), "3"},
      {"negated", unary(ENTRY(OCINumberNeg), "2.5"), "-2.5"},
      {"absolute", unary(ENTRY(OCINumberAbs), "-2.5"), "2.5"},
      {"ceiling of a negative", unary(ENTRY(OCINumberCeil), "-1.5"), "-1"},
      {"floor of a negative", unary(ENTRY(OCINumberFloor), "-1.5"), "-2"},
      {"square root", unary(ENTRY(OCINumberSqrt), "2.25"), "1.5"},
      {"square root to every digit", unary(ENTRY(OCINumberSqrt), "2"), "1.41421356237309504880168872420969807857"},
      {"square root of a negative", unary(ENTRY(OCINumberSqrt), "-1"), "ORA-01428: argument '-1' is out of range"},
      {"logarithm of zero", unary(ENTRY(OCINumberLn), "0"), "ORA-01428: argument '0' is out of range"},
      {"exponential", unary(ENTRY(OCINumberExp), "0"), "1"},
      {"rounded", [&](OCINumber& r) { a = Number("2.345"); return ENTRY(OCINumberRound)(err, &a, 2, &r); }, "2.35"},
      {"rounded to hundreds", [&](OCINumber& r) { a = Number("1250"); return ENTRY(OCINumberRound)(err, &a, -2, &r); },
       "1300"},
      {"truncated", [&](OCINumber& r) { a = Number("-2.79"); return ENTRY(OCINumberTrunc)(err, &a, 1, &r); }, "-2.7"},
      {"significant digits", [&](OCINumber& r) { a = Number("123.456"); return ENTRY(OCINumberPrec)(err, &a, 4, &r); },
       "123.5"},
      {"shifted", [&](OCINumber& r) { a = Number("1.5"); return ENTRY(OCINumberShift)(err, &a, 3, &r); }, "1500"},
      {"integer power, exact", [&](OCINumber& r) { a = Number("2"); return ENTRY(OCINumberIntPower)(err, &a, 100, &r); },
       "1267650600228229401496703205376"},
      {"negative integer power", [&](OCINumber& r) { a = Number("2"); return ENTRY(OCINumberIntPower)(err, &a, -2, &r); },
       ".25"},
      {"beyond a NUMBER", [&](OCINumber& r) { a = Number("10"); return ENTRY(OCINumberIntPower)(err, &a, 200, &r); },
       "ORA-01426: numeric overflow"},
      {"incremented in place", [&](OCINumber& r) { r = Number("9.5"); return ENTRY(OCINumberInc)(err, &r); }, "10.5"},
      {"decremented in place", [&](OCINumber& r) { r = Number("0"); return ENTRY(OCINumberDec)(err, &r); }, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Serves as output for most cases, but as both input and output for the increment and
    // decrement, which fill it themselves first.
    OCINumber result{};
    sword status = c.call(result);
    EXPECT_EQ(status == OCI_SUCCESS ? Text(result) : Error(), c.expected);
  }

  OCINumber n = Number("-0.5");
  sword sign = 0;
  // Starts at 1 so that the false expected from OCINumberIsInt proves the call wrote it. The later
  // true from OCINumberIsZero in turn overwrites that 0.
  boolean flag = 1;
  ASSERT_EQ(ENTRY(OCINumberSign)(err, &n, &sign), OCI_SUCCESS);
  EXPECT_EQ(sign, -1);
  ASSERT_EQ(ENTRY(OCINumberIsInt)(err, &n, &flag), OCI_SUCCESS);
  EXPECT_FALSE(flag);
  // Returns no status, so the IsZero call that follows is what checks it.
  ENTRY(OCINumberSetZero)(err, &n);
  ASSERT_EQ(ENTRY(OCINumberIsZero)(err, &n, &flag), OCI_SUCCESS);
  EXPECT_TRUE(flag);
  ENTRY(OCINumberSetPi)(err, &n);
  // Pi is compared after rounding to five places, 3.14159, which keeps the check free of its last
  // digits.
  OCINumber rounded{};
  ASSERT_EQ(ENTRY(OCINumberRound)(err, &n, 5, &rounded), OCI_SUCCESS);
  EXPECT_EQ(Text(rounded), "3.14159");
  OCINumber garbage{};  // length 0: not a number
  // Argument 1 in the message is the number passed right after the error handle.
  EXPECT_EQ(ENTRY(OCINumberAbs)(err, &garbage, &rounded), OCI_ERROR);
  EXPECT_EQ(Error(), "ORA-22060: argument [1] is an invalid or uninitialized number");
}

// Doesn't validate, so the tests can also build impossible dates such as 30 February at hour 25.
// Minutes and seconds stay zero.
OCIDate Date(sb2 year, ub1 month, ub1 day, ub1 hour = 0) {
  OCIDate d{};
  d.OCIDateYYYY = year;
  d.OCIDateMM = month;
  d.OCIDateDD = day;
  d.OCIDateTime.OCITimeHH = hour;
  return d;
}

// Leaves out minutes and seconds, so a difference there would not show in the comparisons.
std::string Shown(const OCIDate& d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d", d.OCIDateYYYY, d.OCIDateMM, d.OCIDateDD,
                d.OCIDateTime.OCITimeHH);
  return buffer;
}

TEST_F(Arithmetic, DatesOfTheCalendar) {
  using Call = std::function<sword(OCIDate&)>;
  struct Case {
    const char* name;
    Call call;
    const char* expected;
  };
  OCIDate d{};
  // Stores the date in d because the calls need an address and a temporary's can't be taken. Each
  // use overwrites the previous date.
  auto from = [&](OCIDate value) {
    d = value;
    return &d;
  };
  const Case cases[] = {
      {"a day into a leap day", [&](OCIDate& r) { return ENTRY(OCIDateAddDays)(err, from(Date(2024, 2, 28, 9)), 1, &r); },
       "2024-02-29 09"},
      {"days back over a year", [&](OCIDate& r) { return ENTRY(OCIDateAddDays)(err, from(Date(2024, 1, 1)), -1, &r); },
       "2023-12-31 00"},
      {"last day stays last", [&](OCIDate& r) { return ENTRY(OCIDateAddMonths)(err, from(Date(2024, 1, 31)), 1, &r); },
       "2024-02-29 00"},
      {"last day of February", [&](OCIDate& r) { return ENTRY(OCIDateLastDay)(err, from(Date(2023, 2, 10, 5)), &r); },
       "2023-02-28 05"},
      {"next Friday", [&](OCIDate& r) {
         // 5 March 2024 is a Tuesday, so the next Friday is the 8th. The abbreviation is accepted
         // in lower case.
         return ENTRY(OCIDateNextDay)(err, from(Date(2024, 3, 5)), reinterpret_cast<const OraText*>("fri"), 3, &r);
       },
       "2024-03-08 00"},
      {"next of the same day", [&](OCIDate& r) {
         // The result is strictly later than the start: from a Tuesday the next Tuesday is the
         // 12th, not the 5th.
         return ENTRY(OCIDateNextDay)(err, from(Date(2024, 3, 5)), reinterpret_cast<const OraText*>("TUESDAY"), 7, &r);
       },
       "2024-03-12 00"},
      {"no such day", [&](OCIDate& r) {
         return ENTRY(OCIDateNextDay)(err, from(Date(2024, 3, 5)), reinterpret_cast<const OraText*>("Fr"), 2, &r);
       },
       "ORA-01846: not a valid day of the week"},
      {"from one zone to another", [&](OCIDate& r) {
         // 01:00 at +02:00 is 23:00 UTC on the day before, so the conversion also has to move the
         // date.
         return ENTRY(OCIDateZoneToZone)(err, from(Date(2024, 3, 5, 1)), reinterpret_cast<const OraText*>("+02:00"), 6,
                                         reinterpret_cast<const OraText*>("UTC"), 3, &r);
       },
       "2024-03-04 23"},
      {"an invalid date", [&](OCIDate& r) { return ENTRY(OCIDateAddDays)(err, from(Date(2023, 2, 30)), 1, &r); },
       "ORA-01847: day of month must be between 1 and last day of month"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIDate result{};
    sword status = c.call(result);
    EXPECT_EQ(status == OCI_SUCCESS ? Shown(result) : Error(), c.expected);
  }

  OCIDate early = Date(2024, 2, 1), late = Date(2024, 3, 1, 12);
  sb4 days = 0;
  sword order = 0;
  // Counts from the second date to the first. 1 March 12:00 is 29.5 days after 1 February in a
  // leap year, and the half day is dropped.
  ASSERT_EQ(ENTRY(OCIDateDaysBetween)(err, &late, &early, &days), OCI_SUCCESS);
  EXPECT_EQ(days, 29);
  ASSERT_EQ(ENTRY(OCIDateCompare)(err, &early, &late, &order), OCI_SUCCESS);
  EXPECT_EQ(order, -1);
  uword valid = 0;
  OCIDate bad = Date(2023, 2, 30, 25);
  // The check itself succeeds even for a bad date. The findings come back as bits, here day and
  // hour together.
  ASSERT_EQ(ENTRY(OCIDateCheck)(err, &bad, &valid), OCI_SUCCESS);
  EXPECT_EQ(valid, static_cast<uword>(OCI_DATE_INVALID_DAY | OCI_DATE_INVALID_HOUR));
  // Reuses valid with the bad date's bits still in it, so a zero shows that the call clears it.
  ASSERT_EQ(ENTRY(OCIDateCheck)(err, &late, &valid), OCI_SUCCESS);
  EXPECT_EQ(valid, 0u);
  OCIDate now{};
  ASSERT_EQ(ENTRY(OCIDateSysDate)(err, &now), OCI_SUCCESS);
  // The clock can't be pinned, so only a lower bound on the year is checked.
  EXPECT_GE(now.OCIDateYYYY, 2024);
}

}  // namespace
