// Number and date format models: TO_CHAR, TO_NUMBER and TO_DATE in SQL, and
// the same models through OCINumberToText, OCINumberFromText and
// OCIDateToText.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"

namespace {

using Formats = OciTest;

// Rows are filled in by position and all three members have the same type, so changing the member
// order would still compile while swapping their meaning in every table below.
struct Case {
  const char* name;
  const char* expression;
  const char* expected;  // the value, or the error text
};

// Runs each expression as its own query, so one failing case does not stop the rest. A case
// expecting an error also fails if the query succeeds, because its message is then compared with
// the returned value.
void ExpectValues(Connection& db, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    // All cases fail on the same source lines; the trace adds the case name to the message so the
    // row can be found.
    SCOPED_TRACE(c.name);
    auto rows = db.Rows(std::string("SELECT ") + c.expression + " FROM dual");
    // An unfiltered select from dual yields one row, so an empty result means the statement
    // failed. Skipping the rest also keeps rows[0] from being read out of range.
    if (rows.empty()) {
      EXPECT_EQ(db.Error(), c.expected);
      continue;
    }
    EXPECT_EQ(rows[0][0], c.expected);
  }
}

TEST_F(Formats, NumberModels) {
  // Blanks in the expected text count. Without FM, a place is kept for the sign, so 0.5 under
  // '0.99' gives " 0.50", and PR keeps a trailing blank for positive numbers. RN pads to 15
  // characters: 13 blanks and "IV". V99 multiplies by 100, so 12.5 becomes 1250.
  const Case cases[] = {
      {"fill mode drops trailing fraction digits", "TO_CHAR(1234.5, 'FM9,999.99')", "1,234.5"},
      {"fill mode keeps the point", "TO_CHAR(100, 'FM999.99')", "100."},
      {"fill mode of a fraction", "TO_CHAR(0.5, 'FM9.99')", ".5"},
      {"zero before the point", "TO_CHAR(0.5, '0.99')", " 0.50"},
      {"fill mode keeps zeros", "TO_CHAR(5, 'FM0009')", "0005"},
      {"angle brackets", "TO_CHAR(-12, '999PR')", " <12>"},
      {"angle brackets, positive", "TO_CHAR(12, '999PR')", "  12 "},
      {"angle brackets in fill mode", "TO_CHAR(-12, 'FM999PR')", "<12>"},
      {"trailing minus", "TO_CHAR(-12, '999MI')", " 12-"},
      {"leading sign", "TO_CHAR(12, 'S999')", " +12"},
      {"scientific", "TO_CHAR(1234, 'FM9.99EEEE')", "1.23E+03"},
      {"scientific, small", "TO_CHAR(0.00012, 'FM9.9EEEE')", "1.2E-04"},
      {"roman numerals", "TO_CHAR(14, 'FMRN')", "XIV"},
      {"roman numerals, lower case", "TO_CHAR(1994, 'FMrn')", "mcmxciv"},
      {"roman numerals padded", "TO_CHAR(4, 'RN')", "             IV"},
      {"shifted by V", "TO_CHAR(12.5, '999V99')", "  1250"},
      {"local currency", "TO_CHAR(1234.5, 'FML9,999.99')", "$1,234.5"},
      {"local currency without fill mode", "TO_CHAR(1234.5, 'L9,999.99')", " $1,234.50"},
      {"text minimum, scientific", "TO_CHAR(1234, 'TME')", "1.234E+03"},
      {"unknown model", "TO_CHAR(1, '9Q9')", "ORA-01481: invalid number format model"},
      {"read with groups", "TO_NUMBER('1,234.50', '9,999.99')", "1234.5"},
      {"read angle brackets", "TO_NUMBER('<12>', '99PR')", "-12"},
      {"read trailing minus", "TO_NUMBER('12-', '99MI')", "-12"},
      {"read a dollar", "TO_NUMBER('$1,234', '$9,999')", "1234"},
      {"read hexadecimal", "TO_NUMBER('ff', 'XX')", "255"},
      {"read scientific", "TO_NUMBER('1.2E+03', '9.9EEEE')", "1200"},
      {"read more digits than the model", "TO_NUMBER('12345', '999')", "ORA-01722: invalid number"},
  };
  ExpectValues(*db, cases, std::size(cases));
}

TEST_F(Formats, DateModels) {
  // The second FM turns padding back on: the day loses its zero, but Month is filled to nine
  // characters. For the week case, March 5 is day 65 of a leap year, and (65 - 1) / 7 + 1 is 10;
  // the ISO week agrees because 2024 began on a Monday. SSSSS is 3600 + 5, written with five
  // digits.
  const Case cases[] = {
      {"fill mode toggles", "TO_CHAR(DATE '2024-03-05', 'FMDD \"of\" FMMonth')", "5 of March    "},
      {"ordinal suffix", "TO_CHAR(DATE '2024-03-05', 'DDTH')", "05TH"},
      {"ordinal suffix in fill mode", "TO_CHAR(DATE '2024-03-21', 'FMDdth')", "21st"},
      {"spelled", "TO_CHAR(DATE '2024-03-05', 'DDSP')", "FIVE"},
      {"spelled ordinal", "TO_CHAR(DATE '2024-03-12', 'DdSpTh')", "Twelfth"},
      {"quarter and weeks", "TO_CHAR(DATE '2024-03-05', 'Q WW IW')", "1 10 10"},
      {"year spelled", "TO_CHAR(DATE '2024-03-05', 'YEAR')", "TWENTY TWENTY-FOUR"},
      {"seconds past midnight", "TO_CHAR(TO_DATE('01:00:05', 'HH24:MI:SS'), 'SSSSS')", "03605"},
      {"letter case of names", "TO_CHAR(DATE '2024-03-05', 'fmMONTH mon Mon')", "MARCH mar Mar"},
      {"exact reading refuses a short day", "TO_DATE('5.3.2024', 'FXDD.MM.YYYY')",
       "ORA-01862: the numeric value does not match the length of the format item"},
      {"exact reading", "TO_CHAR(TO_DATE('05.03.2024', 'FXDD.MM.YYYY'), 'YYYY-MM-DD')", "2024-03-05"},
      {"punctuation read loosely", "TO_CHAR(TO_DATE('5-3-2024', 'DD.MM.YYYY'), 'YYYY-MM-DD')", "2024-03-05"},
      {"ordinal read back", "TO_CHAR(TO_DATE('March 5th, 2024', 'Month DDth, YYYY'), 'YYYY-MM-DD')", "2024-03-05"},
  };
  ExpectValues(*db, cases, std::size(cases));
}

// Needs no session, only an environment and an error handle, so it does not use the fixture.
TEST(FormatsThroughOci, NumberAndDateTexts) {
  const OciApi& oci = Oci();
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  oci.EnvCreate(&env, OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  auto text = [](const char* s) { return reinterpret_cast<const OraText*>(s); };

  struct NumberCase {
    const char* name;
    const char* in;
    // Null means no model; the length passed is then 0.
    const char* inModel;
    const char* outModel;
    const char* out;
  };
  // G and D take their characters from the language settings, and no override is passed, so these
  // rows depend on a comma for groups and a point for decimals.
  const NumberCase numbers[] = {
      {"grouped in fill mode", "1234.5", nullptr, "FM9G999D99", "1,234.5"},
      {"brackets", "-7", nullptr, "FM99PR", "<7>"},
      {"read with a model", "<1,234.50>", "9G999D99PR", "TM9", "-1234.5"},
      {"scientific", "0.000123", nullptr, "FM9.99EEEE", "1.23E-04"},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.name);
    OCINumber n{};
    ASSERT_EQ(oci.NumberFromText(err, text(c.in), static_cast<ub4>(std::strlen(c.in)), text(c.inModel),
                                 c.inModel ? static_cast<ub4>(std::strlen(c.inModel)) : 0, nullptr, 0, &n),
              OCI_SUCCESS);
    char buffer[64];
    // Capacity on input, text length on output, so it has to be set afresh before each conversion.
    ub4 size = sizeof buffer;
    ASSERT_EQ(oci.NumberToText(err, &n, text(c.outModel), static_cast<ub4>(std::strlen(c.outModel)), nullptr, 0, &size,
                               reinterpret_cast<OraText*>(buffer)),
              OCI_SUCCESS);
    EXPECT_STREQ(buffer, c.out);
  }

  // Zeroing leaves minutes and seconds at 0. Months count from 1, so 3 is March.
  OCIDate date{};
  date.OCIDateYYYY = 2024;
  date.OCIDateMM = 3;
  date.OCIDateDD = 1;
  date.OCIDateTime.OCITimeHH = 9;
  // One leading FM covers the whole model, removing the padding after the day and month names and
  // turning 09 into 9. The length is passed as a ub1, so a model must stay below 256 characters.
  const char* model = "FMDay, Ddspth \"of\" Month YYYY \"at\" HH AM";
  char buffer[128];
  ub4 size = sizeof buffer;
  ASSERT_EQ(oci.DateToText(err, &date, text(model), static_cast<ub1>(std::strlen(model)), nullptr, 0, &size,
                           reinterpret_cast<OraText*>(buffer)),
            OCI_SUCCESS);
  EXPECT_STREQ(buffer, "Friday, First of March 2024 at 9 AM");
  // Freeing the environment also releases the error handle allocated under it.
  oci.HandleFree(env, OCI_HTYPE_ENV);
}

}  // namespace
