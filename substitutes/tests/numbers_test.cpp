// NUMBER values keep their decimal digits: SQL arithmetic and functions,
// stored columns, PL/SQL variables, and numbers bound and fetched in every
// external form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plsqlprograms.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Gives these tests a suite name of their own. The open connection `db` and the `RunCases` helper
// for PL/SQL blocks are inherited from Programs.
class Numbers : public Programs {};

// Joins n copies of the text with the separator between neighbours, never at the ends: ten copies
// of "0.1" joined with " + " hold nine plus signs. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int n, const std::string& separator = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? separator : "") + text;
  return out;
}

// Writes the factorial as an expression, "1 * 2 * 3 ...", and leaves the multiplying to the
// database, so the C++ side cannot lose digits. Any n below 2 gives just "1".
std::string Factorial(int n) {
  std::string out = "1";
  for (int i = 2; i <= n; ++i) out += " * " + std::to_string(i);
  return out;
}

// Each expression is placed in a SELECT from dual and its single cell is compared as text, so a
// lost digit, an extra digit or a changed sign fails the case. A fraction has no zero before the
// point: 0.1 * 3 reads ".3".
TEST_F(Numbers, SqlArithmeticIsDecimal) {
  struct Case {
    const char* name;
    std::string expression;
    const char* expected;
  };
  // The digit counts follow from a mantissa of 20 base-100 digits. In 1 / 3 each pair "33" fills
  // one of them, which gives 40 decimal digits; in 10 / 3 the first base-100 digit holds the lone
  // 3 before the point, so 1 + 19 * 2 = 39 digits remain.
  const Case cases[] = {
      {"25 factorial", Factorial(25), "15511210043330985984000000"},
      {"ten tenths", Repeat("0.1", 10, " + "), "1"},
      {"tenths times three", "0.1 * 3", ".3"},
      {"one third", "1 / 3", ".3333333333333333333333333333333333333333"},
      {"two thirds round the last digit", "2 / 3", ".6666666666666666666666666666666666666667"},
      {"ten thirds keep 39 digits", "10 / 3", "3.33333333333333333333333333333333333333"},
      {"a third rounded to 30 places", "ROUND(1 / 3, 30)", ".333333333333333333333333333333"},
      {"a third truncated to 20 places", "TRUNC(1 / 3, 20)", ".33333333333333333333"},
      {"a negative power of ten", "POWER(10, -2)", ".01"},
      {"a power past 64 bits", "POWER(2, 100)", "1267650600228229401496703205376"},
      {"a negative power below the smallest NUMBER", "POWER(2, -1000)", "0"},
      {"past 64 bits by addition", "9223372036854775807 + 1", "9223372036854775808"},
      {"past 64 bits by multiplication", "9223372036854775807 * 10", "92233720368547758070"},
      {"a wide literal", "123456789012345678901234567890.123 + 0", "123456789012345678901234567890.123"},
      {"the sign of a wide value", "-(1 / 3)", "-.3333333333333333333333333333333333333333"},
      {"a wide value less a narrow one", "1 / 3 - 0.3", ".0333333333333333333333333333333333333333"},
      {"thirds that add up to one", "1 / 3 + 2 / 3", "1"},
      {"MOD of decimals", "MOD(10.5, 3)", "1.5"},
      {"MOD keeps the dividend's sign", "MOD(-7, 3)", "-1"},
      {"MOD of a wide value", "MOD(100000000000000000000000000001, 7)", "6"},
      {"FLOOR and CEIL of a wide value", "FLOOR(-1 / 3) || ' ' || CEIL(1 / 3)", "-1 1"},
      {"ABS of a wide value", "ABS(-1 / 3)", ".3333333333333333333333333333333333333333"},
      {"SQRT to the digits a NUMBER holds", "SQRT(2)", "1.41421356237309504880168872420969807857"},
      {"SQRT of a square", "SQRT(152415787532388367501905199875019052100)", "12345678901234567890"},
      {"TO_NUMBER of a long text", "TO_NUMBER('0.1234567890123456789012345') * 10", "1.234567890123456789012345"},
      {"TO_CHAR with a format", "TO_CHAR(1 / 3, 'FM0.000000000000000000000')", "0.333333333333333333333"},
      {"concatenated", "'x' || (1 / 3)", "x.3333333333333333333333333333333333333333"},
      {"GREATEST of wide and narrow", "GREATEST(1 / 3, 0.3, 0.34)", ".34"},
      {"a date plus a wide number of days", "TO_CHAR(DATE '2020-01-01' + 1 / 3, 'YYYY-MM-DD HH24:MI:SS')",
       "2020-01-01 08:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected result is one row of one column. If the query itself fails, the streamed error
    // text tells that apart from a wrong value.
    EXPECT_EQ(db->Rows("SELECT " + c.expression + " FROM dual"), (Rows{{c.expected}})) << db->Error();
  }
  // Expressions that must fail, with the number of the ORA error as a positive code: 1476 stands
  // for ORA-01476.
  struct Fault {
    const char* name;
    const char* expression;
    sb4 code;
  };
  // Overflow and underflow are treated differently. POWER(10, 125) still fits a NUMBER and only
  // the factor 100000 pushes it to 1E130, which is an error, while POWER(2, -1000) among the cases
  // above is too small to hold and quietly becomes 0.
  const Fault faults[] = {
      {"division by zero", "1 / 0", 1476},
      {"past the largest NUMBER", "POWER(10, 125) * 100000", 1426},
      {"a negative power past the largest NUMBER", "POWER(0.5, -1000)", 1426},
      {"text that is no number", "(1 / 3) + 'x'", 1722},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // An empty result could also come from a query that found nothing, so the error code is
    // checked as well.
    EXPECT_EQ(db->Rows(std::string("SELECT ") + f.expression + " FROM dual"), Rows{});
    EXPECT_EQ(db->ErrorCode(), f.code) << db->Error();
  }
}

// The rows are told apart by k, the position of the value in the list counted from 1: 1 is a
// third, 3 is 25 factorial, 7 is two thirds, 9 is zero. The expected keys further down rely on
// that order, so a new value belongs at the end of the list.
TEST_F(Numbers, StoredValuesKeepTheirDigitsAndOrder) {
  // Column n has no precision and keeps what it is given; m has 18 decimal places, which leaves
  // room for two digits before the point.
  ASSERT_EQ(db->Exec("CREATE TABLE nums (k NUMBER(2), n NUMBER, m NUMBER(20, 18))"), OCI_SUCCESS) << db->Error();
  const char* values[] = {"1 / 3", "0.3",  "15511210043330985984000000", "-1 / 3", "0.1",
                          "-0.3",  "2 / 3", "12345678901234567890.5",     "0"};
  int k = 0;
  for (const char* v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(db->Exec("INSERT INTO nums VALUES (" + std::to_string(++k) + ", " + v + ", NULL)"), OCI_SUCCESS)
        << db->Error();
  }
  // Only values below 1 in size are copied, because 25 factorial and 12345678901234567890.5 do not
  // fit NUMBER(20, 18). The copy rounds to 18 places: two thirds is stored as .666666666666666667.
  // Rows 3 and 8 keep NULL in m.
  ASSERT_EQ(db->Exec("UPDATE nums SET m = n WHERE ABS(n) < 1"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  // The order must be that of the values: -.333... comes before -.3, and the 20-digit number
  // before the 26-digit one. The parentheses around the expected rows keep the commas inside the
  // braces from being taken as separators of macro arguments.
  EXPECT_EQ(db->Rows("SELECT n FROM nums ORDER BY n"),
            (Rows{{"-.3333333333333333333333333333333333333333"},
                  {"-.3"},
                  {"0"},
                  {".1"},
                  {".3"},
                  {".3333333333333333333333333333333333333333"},
                  {".6666666666666666666666666666666666666667"},
                  {"12345678901234567890.5"},
                  {"15511210043330985984000000"}}));
  EXPECT_EQ(db->Rows("SELECT k, n FROM nums WHERE k IN (2, 4, 6, 9) ORDER BY 2 DESC"),
            (Rows{{"2", ".3"}, {"9", "0"}, {"6", "-.3"}, {"4", "-.3333333333333333333333333333333333333333"}}))
      << "ORDER BY a position";
  // A condition on the stored column and the keys it must find. The keys are listed in the order
  // of n, not of k, because the query sorts by n.
  struct Query {
    const char* name;
    const char* where;
    Rows keys;
  };
  // BETWEEN -0.34 AND 0.1 finds -1/3, -0.3, 0 and 0.1, hence the keys 4, 6, 9, 5. The wide integer
  // literal that ends in 983999999 is one less than 25 factorial; doubles of that size lie 2^31
  // apart, so a comparison in floating point would call the two equal.
  const Query queries[] = {
      {"less than a narrow value", "n < 0.5 AND n > 0.3", {{"1"}}},
      {"between", "n BETWEEN -0.34 AND 0.1", {{"4"}, {"6"}, {"9"}, {"5"}}},
      {"equal to a wide value", "n = 1 / 3", {{"1"}}},
      {"equal to a wide integer", "n = 15511210043330985984000000", {{"3"}}},
      {"greater than a wide integer", "n > 15511210043330985983999999", {{"3"}}},
      {"rounded to a scale", "m = .333333333333333333", {{"1"}}},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(db->Rows(std::string("SELECT k FROM nums WHERE ") + q.where + " ORDER BY n"), q.keys) << db->Error();
  }
  // MAX over no rows still returns one row, which holds NULL, so "<null>" proves that the
  // condition matched nothing. Had the product been rounded to 1, the answer would be 1, the key
  // of the third.
  EXPECT_EQ(db->Rows("SELECT MAX(k) FROM nums WHERE n * 3 = 1"), (Rows{{"<null>"}}))
      << "a third times three is .9999..., not 1";
  struct Aggregate {
    const char* name;
    const char* query;
    Rows rows;
  };
  // In the first sum a third and 0.3 cancel against their negatives, so 0.1 + 2/3 = .7666...67 is
  // left, and AVG divides it by the seven rows below 1 in size. The sum of tenths adds 0.1 once
  // for each of the nine rows and must give exactly .9.
  const Aggregate aggregates[] = {
      {"SUM and AVG of wide and narrow values", "SELECT SUM(n), AVG(n) FROM nums WHERE ABS(n) < 1",
       {{".7666666666666666666666666666666666666667", ".1095238095238095238095238095238095238095"}}},
      {"MIN and MAX across stored forms", "SELECT MIN(n), MAX(n), MAX(m) FROM nums",
       {{"-.3333333333333333333333333333333333333333", "15511210043330985984000000", ".666666666666666667"}}},
      {"SUM over a window", "SELECT k, SUM(n) OVER (ORDER BY k ROWS 1 PRECEDING) FROM nums WHERE k < 3 ORDER BY k",
       {{"1", ".3333333333333333333333333333333333333333"}, {"2", ".6333333333333333333333333333333333333333"}}},
      {"MAX over a window", "SELECT k, MAX(n) OVER (ORDER BY k) FROM nums WHERE k IN (2, 3, 4) ORDER BY k",
       {{"2", ".3"}, {"3", "15511210043330985984000000"}, {"4", "15511210043330985984000000"}}},
      {"SUM of integers past 64 bits", "SELECT SUM(x) FROM (SELECT 9223372036854775807 x FROM dual UNION ALL SELECT 9 FROM dual)",
       {{"9223372036854775816"}}},
      {"SUM of tenths", "SELECT SUM(0.1) FROM nums", {{".9"}}},
  };
  for (const Aggregate& a : aggregates) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(db->Rows(a.query), a.rows) << db->Error();
  }
}

// The same decimal rules inside PL/SQL, where values pass through variables, loops, a local
// function and a table. Each case gives a name, a block and the lines the block must print.
TEST_F(Numbers, PlsqlArithmeticIsDecimal) {
  // Ten additions of 0.1 in doubles end at 0.9999999999999999, so the block that prints 'one'
  // would take its ELSE branch. The counter that starts at 9223372036854775800 passes the largest
  // signed 64-bit integer on its eighth step. The function case divides 1.05 by 3 and rolls its
  // own row back.
  RunCases({
      {"25 factorial in a loop",
       "DECLARE f NUMBER := 1; BEGIN FOR i IN 1..25 LOOP f := f * i; END LOOP; DBMS_OUTPUT.PUT_LINE(f); END;",
       {"15511210043330985984000000"}},
      {"ten tenths make one",
       "DECLARE x NUMBER := 0; BEGIN FOR i IN 1..10 LOOP x := x + 0.1; END LOOP;\n"
       "IF x = 1 THEN DBMS_OUTPUT.PUT_LINE('one'); ELSE DBMS_OUTPUT.PUT_LINE(x); END IF; END;",
       {"one"}},
      {"thirds and rounding",
       "DECLARE t NUMBER := 1 / 3; BEGIN DBMS_OUTPUT.PUT_LINE(t); DBMS_OUTPUT.PUT_LINE(ROUND(t, 30));\n"
       "DBMS_OUTPUT.PUT_LINE(POWER(10, -2)); DBMS_OUTPUT.PUT_LINE(t * 3); END;",
       {".3333333333333333333333333333333333333333", ".333333333333333333333333333333", ".01",
        ".9999999999999999999999999999999999999999"}},
      {"a constrained variable rounds to its scale",
       "DECLARE x NUMBER(5, 2); BEGIN x := 1 / 3; DBMS_OUTPUT.PUT_LINE(x); x := 2 / 3; DBMS_OUTPUT.PUT_LINE(x); END;",
       {".33", ".67"}},
      {"a wide value compares by its digits",
       "DECLARE t NUMBER := 1 / 3; BEGIN IF t < 0.5 AND t > 0.3333 THEN DBMS_OUTPUT.PUT_LINE('between'); END IF; END;",
       {"between"}},
      {"a loop that counts past 64 bits",
       "DECLARE x NUMBER := 9223372036854775800; BEGIN FOR i IN 1..10 LOOP x := x + 1; END LOOP;\n"
       "DBMS_OUTPUT.PUT_LINE(x); END;",
       {"9223372036854775810"}},
      {"a wide value through a function and a table",
       "DECLARE FUNCTION third(x NUMBER) RETURN NUMBER IS BEGIN RETURN x / 3; END; v NUMBER; BEGIN\n"
       "INSERT INTO emp (id, name, sal) VALUES (9, 'T', 1); UPDATE emp SET sal = sal + 0.05 WHERE id = 9;\n"
       "SELECT third(sal) INTO v FROM emp WHERE id = 9; DBMS_OUTPUT.PUT_LINE(v); ROLLBACK; END;",
       {".35"}},
      {"text that is a wide number",
       "DECLARE x NUMBER; BEGIN x := '12345678901234567890.25'; DBMS_OUTPUT.PUT_LINE(x + 1); END;",
       {"12345678901234567891.25"}},
  });
}

// Takes one number through each external form in turn: in as VNU and as text, out as VNU, NUM,
// double, string and 64-bit integer. The bytes of the OCINumber built first serve as the reference
// for the binary forms.
TEST_F(Numbers, BindsAndDefinesCarryEveryDigit) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE wide (n NUMBER)"), OCI_SUCCESS);
  // A third as an OCINumber, bound in its internal form, and a wide
  // number bound as text.
  OCIStmt* insert = db->Prepare("INSERT INTO wide VALUES (:1)");
  OCINumber third{};
  // Forty threes are exactly what 1 / 3 gives in SQL, so the bound value uses the full width of a
  // NUMBER.
  const std::string thirdText = "." + std::string(40, '3');
  ASSERT_EQ(oci.NumberFromText(db->err, reinterpret_cast<const OraText*>(thirdText.c_str()),
                               static_cast<ub4>(thirdText.size()), nullptr, 0, nullptr, 0, &third),
            OCI_SUCCESS);
  OCIBind* b = nullptr;
  // SQLT_VNU is the form with a length byte in front, which is how an OCINumber is laid out, so
  // the whole array can be bound as it is.
  ASSERT_EQ(oci.BindByPos(insert, &b, db->err, 1, third.OCINumberPart, sizeof third.OCINumberPart, SQLT_VNU, nullptr,
                          nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  char text[64] = "15511210043330985984000000.5";
  // Binding position 1 again on the same statement replaces the VNU bind, so the next execute
  // inserts the text. SQLT_STR ends at the zero byte; the size passed is that of the whole buffer.
  ASSERT_EQ(oci.BindByPos(insert, &b, db->err, 1, text, sizeof text, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr,
                          OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Multiplying by 3 makes lost digits show: the third must give forty nines, and the wide value
  // must still carry its half into 1.5.
  EXPECT_EQ(db->Rows("SELECT n * 3 FROM wide ORDER BY n"),
            (Rows{{".9999999999999999999999999999999999999999"}, {"46533630129992957952000001.5"}}));

  // Fetched in each external form; the first row is the third.
  OCIStmt* query = db->Prepare("SELECT n FROM wide ORDER BY n");
  // Defines the column in the given form, executes the query again and fetches one row. The new
  // execute puts the cursor back at the start, so each call reads the third. The status is
  // returned for the caller to assert, because ASSERT macros cannot be used in a function that
  // returns a value.
  auto fetch = [&](void* buffer, sb4 size, ub2 type) {
    OCIDefine* d = nullptr;
    EXPECT_EQ(oci.DefineByPos(query, &d, db->err, 1, buffer, size, type, nullptr, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    return oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  };
  OCINumber vnu{};
  ASSERT_EQ(fetch(vnu.OCINumberPart, 22, SQLT_VNU), OCI_SUCCESS) << db->Error();
  // Forty digits take 20 mantissa bytes; with the exponent byte and the length byte in front, that
  // fills all 22 bytes compared here.
  EXPECT_EQ(std::memcmp(vnu.OCINumberPart, third.OCINumberPart, 22), 0);
  unsigned char num[22] = {};
  ASSERT_EQ(fetch(num, 22, SQLT_NUM), OCI_SUCCESS) << db->Error();
  // SQLT_NUM is the same number without the length byte, so it is compared from the reference's
  // second byte on, for as many bytes as that length byte says.
  EXPECT_EQ(std::memcmp(num, third.OCINumberPart + 1, third.OCINumberPart[0]), 0);
  double flt = 0;
  ASSERT_EQ(fetch(&flt, 8, SQLT_FLT), OCI_SUCCESS) << db->Error();
  EXPECT_DOUBLE_EQ(flt, 1.0 / 3);
  char str[64] = {};
  ASSERT_EQ(fetch(str, sizeof str, SQLT_STR), OCI_SUCCESS) << db->Error();
  EXPECT_STREQ(str, ".3333333333333333333333333333333333333333");
  // Starts at -1 so that the expected 0, a third with its fraction dropped, can only come from the
  // fetch.
  int64_t whole = -1;
  ASSERT_EQ(fetch(&whole, 8, SQLT_INT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(whole, 0);
  // The wide integer does not fit 64 bits: ORA-01455, as the server says.
  EXPECT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  // No new execute came before this fetch, so it went on to the second row,
  // 15511210043330985984000000.5, still with the 8-byte integer define in place.
  EXPECT_EQ(db->ErrorCode(), 1455) << db->Error();
}

// Wide values (beyond the 15 digits SQLite's own numbers hold) sort by
// their values beside narrow ones wherever rows are sorted, and a value
// given as text finds its equal.
TEST_F(Numbers, WideValuesSortAndMatchWhereverTheyMeetOthers) {
  ASSERT_EQ(db->Exec("CREATE TABLE mixed (k NUMBER(2), n NUMBER)"), OCI_SUCCESS) << db->Error();
  // Keys are again positions from 1. Sorted by value the keys run 5, 2, 3, 1, 4, and the expected
  // ranks and rows below all follow from that order.
  const char* values[] = {"12345678901234567890.5", "0.5", "99", "12345678901234567890123", "-12345678901234567890.5"};
  int k = 0;
  for (const char* v : values)
    ASSERT_EQ(db->Exec("INSERT INTO mixed VALUES (" + std::to_string(++k) + ", " + v + ")"), OCI_SUCCESS) << db->Error();
  struct Query {
    const char* name;
    const char* sql;
    Rows rows;
  };
  // In the RANK case the negative value is alone in its SIGN partition and so ranks 1, while the
  // four positive ones rank 4, 1, 3, 2 going down. The running sum adds .5, then 99, then
  // 12345678901234567890.5, which comes to the whole number 12345678901234567990.
  const Query queries[] = {
      {"ROW_NUMBER over a wide column",
       "SELECT k, ROW_NUMBER() OVER (ORDER BY n) FROM mixed ORDER BY k",
       {{"1", "4"}, {"2", "2"}, {"3", "3"}, {"4", "5"}, {"5", "1"}}},
      {"RANK going down, in partitions",
       "SELECT k, RANK() OVER (PARTITION BY SIGN(n) ORDER BY n DESC) FROM mixed ORDER BY k",
       {{"1", "2"}, {"2", "4"}, {"3", "3"}, {"4", "1"}, {"5", "1"}}},
      {"a running sum in the order of the values",
       "SELECT k, SUM(n) OVER (ORDER BY n ROWS UNBOUNDED PRECEDING) FROM mixed WHERE k IN (1, 2, 3) ORDER BY k",
       {{"1", "12345678901234567990"}, {"2", ".5"}, {"3", "99.5"}}},
      {"a compound query by a column name",
       "SELECT k, n FROM mixed WHERE k <= 2 UNION ALL SELECT k, n FROM mixed WHERE k > 2 ORDER BY n",
       {{"5", "-12345678901234567890.5"}, {"2", ".5"}, {"3", "99"}, {"1", "12345678901234567890.5"},
        {"4", "12345678901234567890123"}}},
      {"a compound query by a position, going down",
       "SELECT n, k FROM mixed WHERE k <= 3 UNION SELECT n, k FROM mixed WHERE k > 3 ORDER BY 1 DESC",
       {{"12345678901234567890123", "4"}, {"12345678901234567890.5", "1"}, {"99", "3"}, {".5", "2"},
        {"-12345678901234567890.5", "5"}}},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(db->Rows(q.sql), q.rows) << db->Error();
  }

  // Values bound as text against the column.
  const OciApi& oci = Oci();
  // A query with one placeholder :v, the text bound to it and the keys it must return in order.
  struct Bound {
    const char* name;
    const char* sql;
    const char* text;
    std::vector<int32_t> keys;
  };
  // The text has to be compared as a number, not letter by letter: " +1.2345678901234567890500E19"
  // has a leading blank, a plus sign, trailing zeros and an exponent, yet equals
  // 12345678901234567890.5. The last cases compare with something other than the bare table
  // column: a view's column, a sum and DECODE.
  const Bound bounds[] = {
      {"equal to a wide fraction", "SELECT k FROM mixed WHERE n = :v ORDER BY k", "12345678901234567890.5", {1}},
      {"equal to a wide integer", "SELECT k FROM mixed WHERE n = :v ORDER BY k", "12345678901234567890123", {4}},
      {"equal to a narrow value", "SELECT k FROM mixed WHERE n = :v ORDER BY k", ".5", {2}},
      {"unequal", "SELECT k FROM mixed WHERE n <> :v ORDER BY k", "12345678901234567890.5", {2, 3, 4, 5}},
      {"in a list", "SELECT k FROM mixed WHERE n IN (:v, 99) ORDER BY k", "-12345678901234567890.5", {3, 5}},
      {"written otherwise", "SELECT k FROM mixed WHERE n = :v", " +1.2345678901234567890500E19", {1}},
      {"the text on the left", "SELECT k FROM mixed WHERE :v = n ORDER BY k", "12345678901234567890123", {4}},
      {"through a view's column", "SELECT k FROM (SELECT k, n FROM mixed) WHERE n = :v", "12345678901234567890.5", {1}},
      {"by a sum", "SELECT k FROM mixed WHERE n + 0 = :v", "12345678901234567890.5", {1}},
      {"by DECODE", "SELECT k FROM mixed WHERE DECODE(n, :v, 1, 0) = 1", "12345678901234567890.5", {1}},
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.name);
    OCIStmt* stmt = db->Prepare(b.sql);
    OCIBind* bind = nullptr;
    // Bind and execute both use this buffer, so it has to live until the statement has run. It is
    // zero-filled and larger than the longest text in the table above.
    char text[64] = {};
    std::strcpy(text, b.text);
    ASSERT_EQ(oci.BindByName(stmt, &bind, db->err, reinterpret_cast<const OraText*>(":v"), 2, text, sizeof text,
                             SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    int32_t key = 0;
    OCIDefine* d = nullptr;
    // Each fetch overwrites the one variable `key`, which is why the loop below copies it into the
    // vector before it fetches again.
    oci.DefineByPos(stmt, &d, db->err, 1, &key, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    std::vector<int32_t> keys;
    while (oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) keys.push_back(key);
    // The loop ends at the first status other than success, so a fetch that failed midway would
    // show up here as missing keys.
    EXPECT_EQ(keys, b.keys);
  }
  // The same comparison from PL/SQL, once with a VARCHAR2 variable in static SQL and once with
  // text passed by USING to dynamic SQL. The printed keys 1 and 4 belong to the wide fraction and
  // the wide integer.
  RunCases({
      {"text variables of a block",
       "DECLARE t VARCHAR2(40) := '12345678901234567890.5'; c NUMBER; BEGIN\n"
       "  SELECT k INTO c FROM mixed WHERE n = t; DBMS_OUTPUT.PUT_LINE(c);\n"
       "  EXECUTE IMMEDIATE 'SELECT k FROM mixed WHERE n = :1' INTO c USING '12345678901234567890123';\n"
       "  DBMS_OUTPUT.PUT_LINE(c); END;",
       {"1", "4"}},
  });
}

}  // namespace
