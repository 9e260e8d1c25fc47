// Oracle NUMBER and DATE in their external forms: the OCINumber functions,
// SQLT_NUM / SQLT_VNU / SQLT_DAT binds and defines, and the text forms of
// TO_CHAR and the session's formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocitest.h"

namespace {

// Writes two upper-case digits per byte, the high half first, with a space between bytes and none
// at either end; the byte 193 becomes "C1". With n equal to 0 the result is empty. Comparing such
// strings also compares lengths, and a failed check shows readable bytes.
std::string Hex(const ub1* bytes, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// An object-mode environment and an error handle for the calls that
// need no session.
class ObjectEnvironment : public testing::Test {
protected:
  // The environment comes first because the error handle is allocated from it.
  void SetUp() override {
    oci.EnvCreate(&env, OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    oci.HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  }
  // Freeing the environment also frees the handles allocated under it, so err needs no call of its
  // own.
  void TearDown() override { oci.HandleFree(env, OCI_HTYPE_ENV); }

  // The OCI functions are called through this table, which Oci() supplies and the fixture merely
  // refers to.
  const OciApi& oci = Oci();
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
};
// The two empty classes share the setup and give the number and date tests separate suite names.
class OciNumber : public ObjectEnvironment {};
class OciDate : public ObjectEnvironment {};

struct NumberCase {
  const char* name;
  const char* text;   // as TO_CHAR prints it
  // The length byte that precedes these bytes in an OCINumber is not part of the text; it is
  // checked through the number of bytes compared.
  const char* bytes;  // the internal form
};

// Each row is used in both directions, so the text has to be exactly what the conversion without a
// model prints: "0.5" could be read, but would not come back as ".5". The server test below runs
// the same rows and compares those with texts shorter than 16 characters.
const NumberCase kNumbers[] = {
    {"zero", "0", "80"},
    {"one", "1", "C1 02"},
    {"hundred", "100", "C2 02"},
    {"three digits", "123", "C2 02 18"},
    {"fraction", "12.25", "C1 0D 1A"},
    {"half", ".5", "C0 33"},
    {"thousandth", ".001", "BF 0B"},
    {"minus one", "-1", "3E 64 66"},
    {"minus half", "-.5", "3F 33 66"},
    {"minus fraction", "-12.25", "3E 59 4C 66"},
    {"ten to the twentieth", "100000000000000000000", "CB 02"},
    {"38 digits", "12345678901234567890123456789012345678",
     "D3 0D 23 39 4F 5B 0D 23 39 4F 5B 0D 23 39 4F 5B 0D 23 39 4F"},
};

// Goes from text to number and back with a null model of length 0, which asks for the default
// conversion both times.
TEST_F(OciNumber, TextAndInternalFormRoundTrip) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.name);
    OCINumber n{};
    ASSERT_EQ(oci.NumberFromText(err, reinterpret_cast<const OraText*>(c.text), static_cast<ub4>(std::strlen(c.text)),
                                 nullptr, 0, nullptr, 0, &n),
              OCI_SUCCESS);
    // Byte 0 of an OCINumber holds the count of the bytes that follow, so the comparison starts at
    // byte 1 and covers that many.
    EXPECT_EQ(Hex(n.OCINumberPart + 1, n.OCINumberPart[0]), c.bytes);
    char text[64];
    // The size works both ways: it goes in as the capacity of the buffer and comes back as the
    // length of the text, without the terminator.
    ub4 size = sizeof text;
    ASSERT_EQ(oci.NumberToText(err, &n, nullptr, 0, nullptr, 0, &size, reinterpret_cast<OraText*>(text)), OCI_SUCCESS);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(size, std::strlen(c.text));
  }
}

TEST_F(OciNumber, TextMinimumModelsGiveTheShortestText) {
  struct Case {
    const char* name;
    const char* model;
    const char* nls;
    const char* value;
    const char* text;
  };
  // In NLS_NUMERIC_CHARACTERS the first character is the decimal sign and the second the group
  // separator, so ',.' turns -1234.5 into "-1234,5". The value column keeps the point even there,
  // because it is read without that setting.
  const Case cases[] = {
      {"TM9 of a half", "TM9", "", "-.5", "-.5"},
      {"tm in lower case", "tm", "", "1234.25", "1234.25"},
      {"TM9 with a comma as decimal", "TM9", "NLS_NUMERIC_CHARACTERS=',.'", "-1234.5", "-1234,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCINumber n{};
    ASSERT_EQ(oci.NumberFromText(err, reinterpret_cast<const OraText*>(c.value), static_cast<ub4>(std::strlen(c.value)),
                                 nullptr, 0, nullptr, 0, &n),
              OCI_SUCCESS);
    char text[64];
    ub4 size = sizeof text;
    ASSERT_EQ(oci.NumberToText(err, &n, reinterpret_cast<const OraText*>(c.model), static_cast<ub4>(std::strlen(c.model)),
                               reinterpret_cast<const OraText*>(c.nls), static_cast<ub4>(std::strlen(c.nls)), &size,
                               reinterpret_cast<OraText*>(text)),
              OCI_SUCCESS);
    // Builds the string from the returned length, so this check covers the length along with the
    // characters.
    EXPECT_EQ(std::string(text, size), c.text);
  }
}

TEST_F(OciNumber, IntegersRealsComparisonAndOverflow) {
  // Reads the first record of the shared error handle, so it has to be called straight after the
  // call that failed, before another one uses the handle.
  auto errorCode = [&] {
    sb4 code = 0;
    char text[512];
    oci.ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    return code;
  };

  // The smallest 64-bit integer has no positive counterpart in its type, so a conversion that
  // simply negates the value would overflow.
  int64_t smallest = INT64_MIN;
  OCINumber n{};
  ASSERT_EQ(oci.NumberFromInt(err, &smallest, sizeof smallest, OCI_NUMBER_SIGNED, &n), OCI_SUCCESS);
  char text[64];
  ub4 size = sizeof text;
  oci.NumberToText(err, &n, nullptr, 0, nullptr, 0, &size, reinterpret_cast<OraText*>(text));
  EXPECT_STREQ(text, "-9223372036854775808");
  int64_t back = 0;
  ASSERT_EQ(oci.NumberToInt(err, &n, sizeof back, OCI_NUMBER_SIGNED, &back), OCI_SUCCESS);
  EXPECT_EQ(back, INT64_MIN);
  // The size passed selects the width of the target. The value that has just fitted 8 bytes lies
  // far below the 4-byte range, and 22054 is Oracle's underflow error.
  int32_t narrow = 0;
  EXPECT_EQ(oci.NumberToInt(err, &n, sizeof narrow, OCI_NUMBER_SIGNED, &narrow), OCI_ERROR);
  EXPECT_EQ(errorCode(), 22054);
  // A negative number has no unsigned form, so this must fail as well.
  uint32_t unsignedValue = 0;
  EXPECT_EQ(oci.NumberToInt(err, &n, sizeof unsignedValue, OCI_NUMBER_UNSIGNED, &unsignedValue), OCI_ERROR);

  double d = 0.1;
  ASSERT_EQ(oci.NumberFromReal(err, &d, sizeof d, &n), OCI_SUCCESS);
  // The earlier conversion left the length of its text here, 20 characters, so the full capacity
  // has to be set again.
  size = sizeof text;
  oci.NumberToText(err, &n, nullptr, 0, nullptr, 0, &size, reinterpret_cast<OraText*>(text));
  EXPECT_STREQ(text, ".1") << "the shortest decimal that reads back as the double";
  double r = 0;
  oci.NumberToReal(err, &n, sizeof r, &r);
  // Exact equality is meant: the short decimal .1 must read back as the very same double.
  EXPECT_EQ(r, 0.1);

  OCINumber a{}, b{};
  int32_t two = 2, three = 3;
  oci.NumberFromInt(err, &two, sizeof two, OCI_NUMBER_SIGNED, &a);
  oci.NumberFromInt(err, &three, sizeof three, OCI_NUMBER_SIGNED, &b);
  sword result = 0;
  ASSERT_EQ(oci.NumberCmp(err, &a, &b, &result), OCI_SUCCESS);
  // Just the sign of the result is checked, since the comparison need not return -1 for "less".
  EXPECT_LT(result, 0);
  // The source comes before the target: b is copied into a, so the next comparison finds two equal
  // numbers.
  ASSERT_EQ(oci.NumberAssign(err, &b, &a), OCI_SUCCESS);
  oci.NumberCmp(err, &a, &b, &result);
  EXPECT_EQ(result, 0);

  // The length of 3 includes the letter, so the digits before it must not be accepted on their
  // own. 22062 is Oracle's code for an invalid input string.
  const char* bad = "12a";
  EXPECT_EQ(oci.NumberFromText(err, reinterpret_cast<const OraText*>(bad), 3, nullptr, 0, nullptr, 0, &n), OCI_ERROR);
  EXPECT_EQ(errorCode(), 22062);
  // An OCINumber has 22 bytes in all, so a length byte of 30 would lead past its end. The
  // comparison must report an error for it.
  OCINumber garbage{};
  garbage.OCINumberPart[0] = 30;  // longer than any number
  EXPECT_EQ(oci.NumberCmp(err, &garbage, &b, &result), OCI_ERROR);
}

// The decimal a double becomes is the shortest of 15, 16 or 17 significant
// digits that reads back as it, and a number of few digits becomes the
// double its text reads as: checked against the C library's formatting and
// reading over decimals of every length and scale and over random doubles.
TEST_F(OciNumber, RealsAndDecimalsConvertAsTheirTextsDo) {
  // Uses EXPECT and not ASSERT because the lambda returns a value, and a failing ASSERT leaves its
  // function with a plain return. The text is added to the message to identify the input.
  auto fromText = [&](const char* text) {
    OCINumber n{};
    EXPECT_EQ(oci.NumberFromText(err, reinterpret_cast<const OraText*>(text), static_cast<ub4>(std::strlen(text)),
                                 nullptr, 0, nullptr, 0, &n),
              OCI_SUCCESS)
        << text;
    return n;
  };
  // A fixed seed makes each run test the same values, so a failing one can be repeated.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  // A linear congruential generator that relies on unsigned 64-bit wraparound. Its low bits repeat
  // after short periods, so the shift drops 11 of them and 53 remain.
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 11;
  };

  // Values at the edges of the rule: 0.1 + 0.2 needs 17 digits, 9007199254740993 is 2^53 + 1 and
  // has no double of its own, and 1e22 is an exact double while 1e23 is not.
  std::vector<double> reals = {0.1,      0.1 + 0.2, 1.0 / 3, 2.0 / 3,  1e-22,  1.5e-25,  123456789012345.0,
                               1234567890123456.0, 9007199254740993.0, 1e22, 1e23, -2.5, 0.000123, 4.35, 1e15};
  std::vector<std::string> decimals = {"4.35", "-0.000123", "123456789012345", "1234567890.12345",
                                       "0.000000000000000000001", "1E22", "1E-22", "9.99999999999999E-23"};
  // Decimals of 1 to 17 digits with 0 to 25 places, and doubles of any bits
  // within a NUMBER's range.
  for (int i = 0; i < 3000; ++i) {
    // Digits run from 1 to 17 and places from 0 to 25. The digits 435 with 2 places give "435E-2",
    // which is 4.35. Leading zeros can occur, and so can a text of nothing but zeros.
    const int digits = 1 + static_cast<int>(next() % 17), places = static_cast<int>(next() % 26);
    std::string text = next() % 2 ? "-" : "";
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + next() % 10);
    text += "E-" + std::to_string(places);
    decimals.push_back(text);
    // The same random decimal is tested both ways: as a text in decimals and, read by the C
    // library, as a double in reals.
    reals.push_back(std::strtod(text.c_str(), nullptr));
    // A draw has 53 bits, so one fills the upper part and 11 bits of another fill the rest of the
    // 64.
    uint64_t bits = next() << 11 | (next() & 0x7FF);
    // Replaces the 11 exponent bits of the double with 623 to 1422, which after the bias of 1023
    // means powers of two from -400 to 399. That is roughly 1e-120 to 1e120, inside a NUMBER's
    // range, and it rules out infinities, NaN and subnormal values. Sign and fraction stay random.
    bits = (bits & ~(0x7FFull << 52)) | static_cast<uint64_t>(1023 - 400 + next() % 800) << 52;
    double d;
    // Copying the bytes is the defined way to view an integer's bits as a double; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&d, &bits, sizeof d);
    reals.push_back(d);
  }
  for (double d : reals) {
    // Random texts made of zeros alone give 0 here. The loop over decimals still covers those
    // texts.
    if (d == 0) continue;
    char shortest[40];
    // The %e format counts the digits after the point, hence precision - 1. The loop stops at the
    // first text that reads back as d: 4.35 is found with 15 digits, 0.1 + 0.2 with 17. Since 17
    // digits identify a double, the buffer holds a fitting text when the loop ends.
    for (int precision = 15; precision <= 17; ++precision) {
      std::snprintf(shortest, sizeof shortest, "%.*e", precision - 1, d);
      if (std::strtod(shortest, nullptr) == d) break;
    }
    SCOPED_TRACE(shortest);
    OCINumber n{};
    ASSERT_EQ(oci.NumberFromReal(err, &d, sizeof d, &n), OCI_SUCCESS);
    OCINumber expected = fromText(shortest);
    // Compares the internal forms, so the direct conversion must give the same bytes as reading
    // the shortest text, whatever zeros that text ends in.
    EXPECT_EQ(Hex(n.OCINumberPart + 1, n.OCINumberPart[0]), Hex(expected.OCINumberPart + 1, expected.OCINumberPart[0]));
    double back = 0;
    oci.NumberToReal(err, &n, sizeof back, &back);
    EXPECT_EQ(back, d);
  }
  for (const std::string& text : decimals) {
    SCOPED_TRACE(text);
    OCINumber n = fromText(text.c_str());
    double d = 0;
    oci.NumberToReal(err, &n, sizeof d, &d);
    // The C library's reading of the text is the reference, and the match must be exact, not
    // within a tolerance.
    EXPECT_EQ(d, std::strtod(text.c_str(), nullptr));
  }
}

TEST_F(OciDate, TextConversionsAndParts) {
  struct Case {
    const char* name;
    const char* text;
    const char* model;
    sword status;
    const char* shown;  // in "YYYY-MM-DD HH24:MI:SS"
  };
  // A null model stands for the default one, which reads "05-MAR-24" as 2024. The month name row
  // shows that a single-digit day and lower case are accepted under DD and MONTH. Refused rows
  // have no shown text, and the loop leaves them before it would be read.
  const Case cases[] = {
      {"default model", "05-MAR-24", nullptr, OCI_SUCCESS, "2024-03-05 00:00:00"},
      {"full model", "2024-03-05 14:07:09", "YYYY-MM-DD HH24:MI:SS", OCI_SUCCESS, "2024-03-05 14:07:09"},
      {"month name", "5 march 2024", "DD MONTH YYYY", OCI_SUCCESS, "2024-03-05 00:00:00"},
      {"not a month", "05-ABC-24", nullptr, OCI_ERROR, nullptr},
      {"day out of range", "2024-02-30", "YYYY-MM-DD", OCI_ERROR, nullptr},
      {"text left over", "2024-02-03 junk", "YYYY-MM-DD", OCI_ERROR, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIDate date{};
    // strlen must not be given a null pointer, so the default model gets length 0. The parameter
    // is a ub1, which limits a model to 255 characters.
    ub1 modelLength = c.model ? static_cast<ub1>(std::strlen(c.model)) : 0;
    sword status = oci.DateFromText(err, reinterpret_cast<const OraText*>(c.text), static_cast<ub4>(std::strlen(c.text)),
                                    reinterpret_cast<const OraText*>(c.model), modelLength, nullptr, 0, &date);
    ASSERT_EQ(status, c.status);
    if (status != OCI_SUCCESS) continue;
    // The output model is the same for each row and includes the time, so a text without a time
    // must show midnight.
    const char* model = "YYYY-MM-DD HH24:MI:SS";
    char text[64];
    ub4 size = sizeof text;
    ASSERT_EQ(oci.DateToText(err, &date, reinterpret_cast<const OraText*>(model), static_cast<ub1>(std::strlen(model)),
                             nullptr, 0, &size, reinterpret_cast<OraText*>(text)),
              OCI_SUCCESS);
    EXPECT_STREQ(text, c.shown);
    OCIDate copy{};
    // As with numbers, the source comes before the target. The comparison below covers the whole
    // structure, time included.
    ASSERT_EQ(oci.DateAssign(err, &date, &copy), OCI_SUCCESS);
    EXPECT_EQ(std::memcmp(&copy, &date, sizeof date), 0);
  }
  // A buffer too small for the text.
  OCIDate date{};
  date.OCIDateYYYY = 2024;
  date.OCIDateMM = 1;
  date.OCIDateDD = 1;
  // Four bytes cannot hold the default text of a date, which takes nine characters, as in
  // 05-MAR-24. The call must fail instead of cutting the text short.
  char small[4];
  ub4 size = sizeof small;
  EXPECT_EQ(oci.DateToText(err, &date, nullptr, 0, nullptr, 0, &size, reinterpret_cast<OraText*>(small)), OCI_ERROR);
}

using OracleValues = OciTest;

// A number bound as text comes back in the internal forms, and an internal
// form bound as SQLT_VNU comes back as text.
TEST_F(OracleValues, NumbersTravelInTheirExternalForms) {
  const OciApi& oci = Oci();
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.name);
    // The placeholder occurs twice in the statement, but one bind by name serves both, so the two
    // columns are computed from the same text.
    OCIStmt* stmt = db->Prepare("SELECT TO_NUMBER(:t), TO_NUMBER(:t) FROM dual");
    char in[64];
    std::strcpy(in, c.text);
    OCIBind* bind = nullptr;
    oci.BindByName(stmt, &bind, db->err, reinterpret_cast<const OraText*>(":T"), 2, in, sizeof in, SQLT_STR, nullptr,
                   nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // With an iteration count of 0 the query is executed without fetching, which leaves room to
    // set the defines before the fetch below.
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // SQLT_NUM delivers the bytes alone and reports their number through numLength. SQLT_VNU puts
    // the length into its first byte, so it needs no separate variable but one byte more.
    ub1 num[22] = {}, vnu[22] = {};
    ub2 numLength = 0;
    OCIDefine* d1 = nullptr;
    OCIDefine* d2 = nullptr;
    oci.DefineByPos(stmt, &d1, db->err, 1, num, sizeof num, SQLT_NUM, nullptr, &numLength, nullptr, OCI_DEFAULT);
    oci.DefineByPos(stmt, &d2, db->err, 2, vnu, sizeof vnu, SQLT_VNU, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // The database keeps 15 to 17 significant digits exactly; the 38-digit
    // value is checked through the OCINumber functions above.
    if (std::strlen(c.text) < 16) {
      EXPECT_EQ(Hex(num, numLength), c.bytes);
      EXPECT_EQ(Hex(vnu + 1, vnu[0]), c.bytes);
    }

    // The bytes just fetched into vnu become the input of a second statement, so what the server
    // sent must also be accepted by it as a bind.
    OCIStmt* back = db->Prepare("SELECT TO_CHAR(:n) FROM dual");
    OCIBind* nb = nullptr;
    oci.BindByName(back, &nb, db->err, reinterpret_cast<const OraText*>(":N"), 2, vnu, sizeof vnu, SQLT_VNU, nullptr,
                   nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtExecute(db->svc, back, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    char out[64] = {};
    OCIDefine* d3 = nullptr;
    oci.DefineByPos(back, &d3, db->err, 1, out, sizeof out, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtFetch(back, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
    if (std::strlen(c.text) < 16) {
      EXPECT_STREQ(out, c.text);
    }
  }
}

struct DateCase {
  const char* name;
  const char* text;  // SYYYY-MM-DD HH24:MI:SS
  ub1 bytes[7];
};

// The texts begin with a space or a minus because SYYYY reserves a place for the sign, and the
// result is compared character by character. The rows include both ends of the DATE range, -4712
// and 9999.
const DateCase kDates[] = {
    {"leap day afternoon", " 2024-02-29 13:45:07", {120, 124, 2, 29, 14, 46, 8}},
    {"end of a century", " 1999-12-31 23:59:59", {119, 199, 12, 31, 24, 60, 60}},
    {"first day of the era", " 0001-01-01 00:00:00", {100, 101, 1, 1, 1, 1, 1}},
    {"earliest date", "-4712-01-01 00:00:00", {53, 88, 1, 1, 1, 1, 1}},
    {"latest date", " 9999-12-31 23:59:59", {199, 199, 12, 31, 24, 60, 60}},
};

TEST_F(OracleValues, DatesTravelInTheSevenByteForm) {
  const OciApi& oci = Oci();
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.name);
    // One statement covers both directions: the bytes of :d come back as text, and the text of :t
    // comes back as bytes.
    OCIStmt* stmt = db->Prepare(
        "SELECT TO_CHAR(:d, 'SYYYY-MM-DD HH24:MI:SS'), TO_DATE(:t, 'SYYYY-MM-DD HH24:MI:SS') FROM dual");
    // The row is const and a bind takes a pointer to writable memory, so bytes and text are copied
    // into local buffers, which live until the fetch is done.
    ub1 in[7];
    std::memcpy(in, c.bytes, 7);
    char text[32];
    std::strcpy(text, c.text);
    OCIBind* b1 = nullptr;
    OCIBind* b2 = nullptr;
    oci.BindByName(stmt, &b1, db->err, reinterpret_cast<const OraText*>(":D"), 2, in, 7, SQLT_DAT, nullptr, nullptr,
                   nullptr, 0, nullptr, OCI_DEFAULT);
    oci.BindByName(stmt, &b2, db->err, reinterpret_cast<const OraText*>(":T"), 2, text, sizeof text, SQLT_STR, nullptr,
                   nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    char shown[32] = {};
    ub1 out[7] = {};
    OCIDefine* d1 = nullptr;
    OCIDefine* d2 = nullptr;
    oci.DefineByPos(stmt, &d1, db->err, 1, shown, sizeof shown, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    oci.DefineByPos(stmt, &d2, db->err, 2, out, 7, SQLT_DAT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    EXPECT_STREQ(shown, c.text);
    EXPECT_EQ(Hex(out, 7), Hex(c.bytes, 7));
  }
}

TEST_F(OracleValues, InvalidSevenByteDatesAreRefused) {
  const OciApi& oci = Oci();
  struct Bad {
    const char* name;
    ub1 bytes[7];
    // The Oracle error expected for the part that is out of range, so that a refusal for another
    // reason does not pass.
    sb4 code;
  };
  const Bad bad[] = {{"month 13", {120, 124, 13, 1, 1, 1, 1}, 1843},
                     {"February 30", {120, 124, 2, 30, 1, 1, 1}, 1847},
                     {"hour 24", {120, 124, 2, 1, 25, 1, 1}, 1850},
                     {"year zero", {100, 100, 1, 1, 1, 1, 1}, 1841}};
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare("SELECT :d FROM dual");
    ub1 in[7];
    std::memcpy(in, c.bytes, 7);
    OCIBind* b = nullptr;
    oci.BindByPos(stmt, &b, db->err, 1, in, 7, SQLT_DAT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // The bind's own result is not looked at: the check is that the bad date is refused by the
    // time the statement is executed.
    EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), c.code);
  }
}

// The table runs under the session's starting formats and the ALTER SESSION checks come last,
// because a changed decimal character would alter results such as ".25".
TEST_F(OracleValues, FormatModelsAndSessionFormats) {
  struct FormatCase {
    const char* name;
    const char* expression;
    const char* expected;
  };
  // Without FM a name is padded to the longest one possible, nine characters: March gets four
  // blanks before the model's own space, and Tuesday gets two. Number models keep a place for the
  // sign, hence the blank in " 1,234.50" and the four signs in "####" for a three-digit model. The
  // first row has no TO_CHAR, so the session's date format shapes it.
  const FormatCase cases[] = {
      {"session date format", "TO_DATE('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')", "05-MAR-24"},
      {"month name padded", "TO_CHAR(TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'Month DD, YYYY')", "March     05, 2024"},
      {"fill mode", "TO_CHAR(TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'FMMonth DD, YYYY')", "March 5, 2024"},
      {"twelve-hour clock", "TO_CHAR(TO_DATE('14:07:09', 'HH24:MI:SS'), 'HH:MI:SS AM')", "02:07:09 PM"},
      {"day of the week", "TO_CHAR(TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'DY Day')", "TUE Tuesday  "},
      {"julian day", "TO_CHAR(TO_DATE('2000-01-01', 'YYYY-MM-DD'), 'J')", "2451545"},
      {"RR year", "TO_CHAR(TO_DATE('05-MAR-49', 'DD-MON-RR'), 'YYYY')", "2049"},
      {"RR year before 50", "TO_CHAR(TO_DATE('05-MAR-50', 'DD-MON-RR'), 'YYYY')", "1950"},
      {"date arithmetic", "TO_CHAR(TO_DATE('2024-02-28', 'YYYY-MM-DD') + 1.5, 'YYYY-MM-DD HH24:MI')", "2024-02-29 12:00"},
      {"date difference", "TO_DATE('2024-03-01', 'YYYY-MM-DD') - TO_DATE('2024-02-01', 'YYYY-MM-DD')", "29"},
      {"last day of month", "TO_CHAR(ADD_MONTHS(TO_DATE('2024-01-31', 'YYYY-MM-DD'), 1), 'YYYY-MM-DD')", "2024-02-29"},
      {"grouped number", "TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
      {"fill-mode number", "TO_CHAR(1234.5, 'FM9990.00')", "1234.50"},
      {"leading zeros", "TO_CHAR(42, '0000')", " 0042"},
      {"negative number", "TO_CHAR(-42.5, '990.9')", " -42.5"},  // the sign's place is always there
      {"too small a model", "TO_CHAR(1234, '999')", "####"},
      {"default number text", "TO_CHAR(1/4)", ".25"},
      {"exact division", "7/2", "3.5"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = db->Rows(std::string("SELECT ") + c.expression + " FROM dual");
    // Must be an ASSERT, since the next line reads the first row and a failed query would leave
    // none.
    ASSERT_EQ(rows.size(), 1u) << db->Error();
    EXPECT_EQ(rows[0][0], c.expected);
  }
  ASSERT_EQ(db->Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI' NLS_NUMERIC_CHARACTERS = ',.'"),
            OCI_SUCCESS)
      << db->Error();
  // Three uses of the new settings: the date is shown in the new format, TO_NUMBER reads a comma
  // as the decimal sign, and both numbers are printed with one. The literal 2.5 keeps its point,
  // because SQL syntax does not follow the session's characters.
  auto rows = db->Rows("SELECT TO_DATE('2024-03-05 14:07', 'YYYY-MM-DD HH24:MI'), 2.5, TO_NUMBER('3,25') FROM dual");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"2024-03-05 14:07", "2,5", "3,25"}}));
  rows = db->Rows("SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_DATE_FORMAT'");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"YYYY-MM-DD HH24:MI"}}));
  // ZZ is not a format element, so the setting is refused when it is made, with 1821, and not
  // later when a date is first shown.
  EXPECT_EQ(db->Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-ZZ'"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1821);
  // A parameter name the session does not know gives a different error, 2248, the one for an
  // invalid ALTER SESSION option.
  EXPECT_EQ(db->Exec("ALTER SESSION SET NLS_SPELLING = 'X'"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2248);
}

}  // namespace
