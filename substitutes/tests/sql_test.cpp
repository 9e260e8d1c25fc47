// The Oracle SQL dialect over SQLite: functions with Oracle semantics (the
// empty string is NULL, NULLs sort last, LIKE minds case), query shapes the
// layer and the wizard send, views, sequences and the dictionary.
#include <gtest/gtest.h>

#include "ocitest.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Gives a test derived from it a table emp of four rows, built through db before the body runs.
// The figures in the tests below are worked out from these rows, so a changed salary, department
// or date moves expected sums, counts and orders in several tests at once.
class Dialect : public OciTest {
protected:
  // The base SetUp comes first because the statements here already go through db. A failed ASSERT
  // in SetUp keeps the test body from running, so a test does not go on to compare results against
  // a half-filled table.
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE emp (id NUMBER(4) PRIMARY KEY, name VARCHAR2(20), dept NUMBER(2), "
                       "salary NUMBER(8,2), hired DATE)"),
              OCI_SUCCESS);
    // Each entry is the inside of a VALUES list in column order. The NULLs are placed on purpose:
    // row 3 has no hire date, row 4 has neither name nor department, and the sorting, grouping and
    // comparison cases rely on that.
    const char* rows[] = {"1, 'Koval', 10, 2450, TO_DATE('2019-03-01', 'YYYY-MM-DD')",
                          "2, 'Shevchuk', 20, 3000, TO_DATE('2020-06-15', 'YYYY-MM-DD')",
                          "3, 'Bondar', 20, 2975, NULL",
                          "4, NULL, NULL, 1250, TO_DATE('2017-09-28', 'YYYY-MM-DD')"};
    for (const char* r : rows) ASSERT_EQ(db->Exec(std::string("INSERT INTO emp VALUES (") + r + ")"), OCI_SUCCESS) << db->Error();
  }
};

// Evaluates each expression as a one-column query on dual and compares the answer as text, so the
// way a number is written counts too: a fraction under one has no zero before its point.
TEST_F(Dialect, ExpressionsHaveOracleSemantics) {
  struct Case {
    const char* name;
    // An item of a select list, pasted between SELECT and FROM dual; quotes inside it follow SQL
    // rules, not C++ ones.
    const char* expression;
    const char* expected;
  };
  // Some answers need working out. INSTR from position 3 still counts from the start of the
  // string, hence 5. TRANSLATE turns a into x, drops b, which has no partner, and keeps c. The
  // Cyrillic word has four letters of two bytes, so LENGTH is 4 and LENGTHB 8. MOD takes the sign
  // of its first argument. FLOOR gives -2 and CEIL gives 2, which join as the text -22. A third is
  // cut to a finite number of digits, so three of them fall short of 1. Going back a month from 31
  // March lands on 29 February, as 2024 is a leap year.
  const Case cases[] = {
      {"DECODE matches NULL", "DECODE(NULL, NULL, 'null', 'other')", "null"},
      {"DECODE default", "DECODE(3, 1, 'one', 2, 'two', 'many')", "many"},
      {"DECODE without default", "NVL(DECODE(3, 1, 'one'), '-')", "-"},
      {"INSTR", "INSTR('abcabc', 'bc')", "2"},
      {"INSTR from a position", "INSTR('abcabc', 'bc', 3)", "5"},
      {"INSTR second occurrence", "INSTR('abcabc', 'c', 1, 2)", "6"},
      {"INSTR backwards", "INSTR('abcabc', 'b', -1)", "5"},
      {"INSTR minds case", "INSTR('Wrapped', 'wrapped')", "0"},
      {"SUBSTR", "SUBSTR('abcdef', 2, 3)", "bcd"},
      {"SUBSTR from position 0", "SUBSTR('abcdef', 0, 2)", "ab"},
      {"SUBSTR from the end", "SUBSTR('abcdef', -2)", "ef"},
      {"SUBSTR past the end is NULL", "NVL(SUBSTR('abc', 5), '-')", "-"},
      {"LENGTH of Cyrillic", "LENGTH('\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2')", "4"},
      {"LENGTHB of Cyrillic", "LENGTHB('\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2')", "8"},
      {"UPPER of Cyrillic", "UPPER('\xD0\xBA\xD0\xB8\xD1\x97\xD0\xB2')", "\xD0\x9A\xD0\x98\xD0\x87\xD0\x92"},
      {"INITCAP", "INITCAP('hello wORLD')", "Hello World"},
      {"TRIM", "'[' || TRIM('  x  ') || ']'", "[x]"},
      {"LTRIM with a set", "LTRIM('xxyabc', 'xy')", "abc"},
      {"TRIM of a character", "TRIM(BOTH '*' FROM '**a**')", "a"},
      {"LPAD", "LPAD('7', 3, '0')", "007"},
      {"RPAD cuts", "RPAD('abcdef', 3)", "abc"},
      {"REPLACE", "REPLACE('a-b-c', '-', '+')", "a+b+c"},
      {"REPLACE removing", "REPLACE('a-b-c', '-')", "abc"},
      {"TRANSLATE", "TRANSLATE('abc', 'ab', 'x')", "xc"},
      {"CHR and ASCII", "CHR(65) || ASCII('a')", "A97"},
      {"concatenation skips NULL", "'a' || NULL || 'b'", "ab"},
      {"the empty string is NULL", "NVL2('', 'not null', 'null')", "null"},
      {"NVL", "NVL(NULL, 5)", "5"},
      {"COALESCE", "COALESCE(NULL, NULL, 'c')", "c"},
      {"CASE", "CASE WHEN 1 > 2 THEN 'a' WHEN 2 > 1 THEN 'b' END", "b"},
      {"simple CASE", "CASE 2 WHEN 1 THEN 'one' WHEN 2 THEN 'two' END", "two"},
      {"GREATEST", "GREATEST(3, 7, 5)", "7"},
      {"LEAST of text", "LEAST('b', 'a', 'c')", "a"},
      {"MOD", "MOD(-7, 3)", "-1"},
      {"ROUND", "ROUND(2.345, 2)", "2.35"},
      {"ROUND to tens", "ROUND(1234, -1)", "1230"},
      {"TRUNC", "TRUNC(-2.7)", "-2"},
      {"ABS and SIGN", "ABS(-3) * SIGN(-2)", "-3"},
      {"FLOOR and CEIL", "FLOOR(-1.5) || CEIL(1.2)", "-22"},
      {"POWER", "POWER(2, 10)", "1024"},
      {"division is decimal, not integer", "1/3 * 3", ".9999999999999999999999999999999999999999"},
      {"number text", "TO_NUMBER('  -1.5e2 ')", "-150"},
      {"RAWTOHEX", "RAWTOHEX(HEXTORAW('0aFF'))", "0AFF"},
      {"user", "USER", "TEST"},
      {"current schema", "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')", "TEST"},
      {"character set id", "NLS_CHARSET_ID('AL32UTF8')", "873"},
      {"month arithmetic", "TO_CHAR(ADD_MONTHS(TO_DATE('2024-03-31', 'YYYY-MM-DD'), -1), 'YYYY-MM-DD')", "2024-02-29"},
      {"months between", "MONTHS_BETWEEN(TO_DATE('2024-05-15', 'YYYY-MM-DD'), TO_DATE('2024-02-15', 'YYYY-MM-DD'))", "3"},
      {"date truncated to month", "TO_CHAR(TRUNC(TO_DATE('2024-05-15 10:00', 'YYYY-MM-DD HH24:MI'), 'MM'), 'YYYY-MM-DD HH24')",
       "2024-05-01 00"},
      {"date compared with text", "CASE WHEN TO_DATE('2024-01-02', 'YYYY-MM-DD') > '01-JAN-24' THEN 'later' END", "later"},
      {"number compared with text", "CASE WHEN 10 > '9' THEN 'numeric' ELSE 'textual' END", "numeric"},
  };
  for (const Case& c : cases) {
    // All cases share the same assertions, so the trace is what tells which one failed.
    SCOPED_TRACE(c.name);
    Table rows = db->Rows(std::string("SELECT ") + c.expression + " FROM dual");
    // A failed query comes back as no rows, so this has to stop the test before rows[0][0] is
    // read; the mismatch check after it lets the later cases run.
    ASSERT_EQ(rows.size(), 1u) << db->Error();
    EXPECT_EQ(rows[0][0], c.expected);
  }
}

// A function that takes a whole number drops the fraction of a fractional
// argument: rounding gives another answer in every row here.
TEST_F(Dialect, WholeNumberArgumentsDropTheirFraction) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  // Dropping goes towards zero, for negative numbers as well: -2.7 becomes -2 and SUBSTR gives ef,
  // where rounding or flooring to -3 would give def. SUBSTR with 2.7 and 2.9 reads two characters
  // from position 2, bc, while rounding would read cde. INSTR from 2.9 starts at 2 and finds the b
  // there; starting at 3 it would find the one at 5. A length of 0.9 becomes 0, which yields NULL.
  // The last case passes the numbers as text, which must be converted first and then cut in the
  // same way.
  const Case cases[] = {
      {"SUBSTR position and length", "SUBSTR('abcdef', 2.7, 2.9)", "bc"},
      {"SUBSTR from the end", "SUBSTR('abcdef', -2.7)", "ef"},
      {"SUBSTR of a length under one is NULL", "NVL(SUBSTR('abcdef', 2, 0.9), '-')", "-"},
      {"SUBSTRB", "SUBSTRB('abcdef', 2.7, 2.9)", "bc"},
      {"INSTR position", "INSTR('abcabc', 'b', 2.9)", "2"},
      {"INSTR occurrence", "INSTR('abcabc', 'b', 1, 1.9)", "2"},
      {"INSTRB", "INSTRB('abcabc', 'b', 2.9, 1.9)", "2"},
      {"LPAD", "LPAD('x', 3.9, '*')", "**x"},
      {"RPAD", "RPAD('x', 3.9, '*')", "x**"},
      {"LPAD cutting", "LPAD('abcdef', 2.9)", "ab"},
      {"CHR", "CHR(65.9)", "A"},
      {"ADD_MONTHS", "TO_CHAR(ADD_MONTHS(TO_DATE('2024-01-15', 'YYYY-MM-DD'), 1.9), 'YYYY-MM-DD')", "2024-02-15"},
      {"ADD_MONTHS backwards", "TO_CHAR(ADD_MONTHS(TO_DATE('2024-01-15', 'YYYY-MM-DD'), -1.9), 'YYYY-MM-DD')",
       "2023-12-15"},
      {"ROUND places", "ROUND(2.345, 2.9)", "2.35"},
      {"TRUNC places", "TRUNC(2.345, 1.9)", "2.3"},
      {"character set name", "NLS_CHARSET_NAME(873.9)", "AL32UTF8"},
      {"a bound-like text argument", "SUBSTR('abcdef', '2.7', '2.9')", "bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table rows = db->Rows(std::string("SELECT ") + c.expression + " FROM dual");
    ASSERT_EQ(rows.size(), 1u) << db->Error();
    EXPECT_EQ(rows[0][0], c.expected);
  }
}

// Compares whole results, row order included, which is why the queries that return several rows
// carry an ORDER BY.
TEST_F(Dialect, QueryShapes) {
  struct Case {
    const char* name;
    const char* sql;
    // Rows of column texts; a NULL column reads as <null>.
    Table expected;
  };
  // Row 4 decides several of these. Its NULL name does not equal '', because that comparison is
  // with NULL and so is not true. In the correlated subquery its NULL department matches no row,
  // MAX gives NULL and the row drops out, leaving 2450 in department 10 and 3000 in department 20.
  // Sorting by department descending puts it first, and id settles the tie between the two 20s.
  // The grouped sum is 3000 + 2975 = 5975. The \r characters check that a bare carriage return
  // counts as white space.
  const Case cases[] = {
      {"NULLs sort last ascending", "SELECT NVL(name, '-') FROM emp ORDER BY name",
       {{"Bondar"}, {"Koval"}, {"Shevchuk"}, {"-"}}},
      {"NULLs sort first descending", "SELECT NVL(TO_CHAR(dept), '-') FROM emp ORDER BY dept DESC, id",
       {{"-"}, {"20"}, {"20"}, {"10"}}},
      {"LIKE minds case", "SELECT COUNT(*) FROM emp WHERE name LIKE 'k%'", {{"0"}}},
      {"LIKE with escape", "SELECT COUNT(*) FROM dual WHERE 'a_b' LIKE 'a\\_b' ESCAPE '\\'", {{"1"}}},
      {"the empty string matches nothing", "SELECT COUNT(*) FROM emp WHERE name = ''", {{"0"}}},
      {"grouping", "SELECT dept, COUNT(*), SUM(salary) FROM emp WHERE dept IS NOT NULL GROUP BY dept HAVING COUNT(*) > 1",
       {{"20", "2", "5975"}}},
      {"count of a subquery", "SELECT Count(*) FROM (\rSELECT * FROM emp WHERE dept = 20\r)", {{"2"}}},
      {"minus", "SELECT id FROM emp MINUS SELECT id FROM emp WHERE dept = 20 ORDER BY 1", {{"1"}, {"4"}}},
      {"union all with order", "SELECT name FROM emp WHERE id = 1 UNION ALL SELECT 'x' FROM dual ORDER BY name DESC",
       {{"x"}, {"Koval"}}},
      {"left join", "SELECT e.id, d.dummy FROM emp e LEFT JOIN dual d ON e.id = 1 ORDER BY e.id",
       {{"1", "X"}, {"2", "<null>"}, {"3", "<null>"}, {"4", "<null>"}}},
      {"correlated subquery",
       "SELECT name FROM emp e WHERE salary = (SELECT MAX(salary) FROM emp x WHERE x.dept = e.dept) ORDER BY name",
       {{"Koval"}, {"Shevchuk"}}},
      {"exists", "SELECT COUNT(*) FROM emp e WHERE EXISTS (SELECT 1 FROM dual WHERE e.id > 2)", {{"2"}}},
      {"in a list of text", "SELECT id FROM emp WHERE TO_CHAR(dept) IN ('10', '20') ORDER BY id", {{"1"}, {"2"}, {"3"}}},
      {"between dates", "SELECT id FROM emp WHERE hired BETWEEN '01-JAN-19' AND '31-DEC-19'", {{"1"}}},
      {"distinct", "SELECT DISTINCT dept FROM emp WHERE dept IS NOT NULL ORDER BY dept", {{"10"}, {"20"}}},
      {"subquery factoring", "WITH rich AS (SELECT id FROM emp WHERE salary > 2900) SELECT COUNT(*) FROM rich",
       {{"2"}}},
      {"server version view", "SELECT COUNT(*) FROM v$version WHERE banner LIKE 'Oracle9i%'", {{"1"}}},
      {"product view",
       "SELECT version FROM SYS.PRODUCT_COMPONENT_VERSION WHERE Upper(Product) LIKE '%ORACLE%'", {{"9.2.0.1.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(c.sql), c.expected) << db->Error();
  }
}

// One long scenario in which the steps build on each other: the sequences, the index and the
// second connection made early on are used again further down, so the order of the blocks matters.
TEST_F(Dialect, ViewsSequencesIndexesAndTruncate) {
  // Of the four salaries, 2975 and 3000 pass the filter. The view renames its columns, so the
  // queries on it must use who and pay.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE VIEW rich (who, pay) AS SELECT name, salary FROM emp WHERE salary > 2500"),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT who FROM rich ORDER BY pay"), (Table{{"Bondar"}, {"Shevchuk"}}));
  // The dictionary holds unquoted names in upper case, hence RICH. The types must come through
  // from the columns of emp that the view selects.
  EXPECT_EQ(db->Rows("SELECT data_type FROM user_tab_columns WHERE table_name = 'RICH' ORDER BY column_id"),
            (Table{{"VARCHAR2"}, {"NUMBER"}}));
  // Writing through this view is refused with 1732, data manipulation not being legal on it.
  EXPECT_EQ(db->Exec("INSERT INTO rich VALUES ('x', 1)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1732);

  // Counts down from 3 to 1. With CYCLE a descending sequence starts over from its MAXVALUE, so
  // the fourth value is 3 again.
  ASSERT_EQ(db->Exec("CREATE SEQUENCE down START WITH 3 INCREMENT BY -1 MINVALUE 1 MAXVALUE 3 CYCLE"), OCI_SUCCESS)
      << db->Error();
  Table values;
  for (int i = 0; i < 4; ++i) values.push_back(db->Rows("SELECT down.NEXTVAL, down.CURRVAL FROM dual")[0]);
  EXPECT_EQ(values, (Table{{"3", "3"}, {"2", "2"}, {"1", "1"}, {"3", "3"}}));
  // Start and maximum are both 2 and there is no CYCLE, so the sequence has a single value to
  // give.
  ASSERT_EQ(db->Exec("CREATE SEQUENCE once START WITH 2 MAXVALUE 2"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT once.NEXTVAL FROM dual"), (Table{{"2"}}));
  // The sequence is already spent, yet Exec on the query reports success; the exhaustion shows in
  // Rows, which comes back empty with 8004.
  EXPECT_EQ(db->Exec("SELECT once.NEXTVAL FROM dual"), OCI_SUCCESS);
  EXPECT_TRUE(db->Rows("SELECT once.NEXTVAL FROM dual").empty());
  EXPECT_EQ(db->ErrorCode(), 8004);
  // CURRVAL belongs to a session. This new one has taken no value from down, so it gets 8002
  // although the other session has used the sequence. The connection stays open for the last check
  // of the test.
  Connection fresh("TEST", "TEST");
  EXPECT_TRUE(fresh.Rows("SELECT down.CURRVAL FROM dual").empty());
  EXPECT_EQ(fresh.ErrorCode(), 8002);

  // The index can be built because the names in emp are distinct. A duplicate is then reported
  // under the index's name, in upper case and with its schema, just as a named constraint would
  // be.
  ASSERT_EQ(db->Exec("CREATE UNIQUE INDEX emp_name_ux ON emp (name)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("INSERT INTO emp (id, name) VALUES (9, 'Koval')"), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-00001: unique constraint (TEST.EMP_NAME_UX) violated");
  ASSERT_EQ(db->Exec("TRUNCATE TABLE emp"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (Table{{"0"}}));
  ASSERT_EQ(db->Exec("DROP INDEX emp_name_ux"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("DROP VIEW rich"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("DROP SEQUENCE down"), OCI_SUCCESS);
  // Shows that the dropped view, index and sequence have left the dictionary. The primary key of
  // emp adds no row of its own to this list.
  EXPECT_EQ(db->Rows("SELECT object_type, object_name FROM user_objects ORDER BY 1, 2"),
            (Table{{"SEQUENCE", "ONCE"}, {"TABLE", "EMP"}}));
  // A sequence made again under a dropped one's name starts at its own start.
  ASSERT_EQ(db->Exec("DROP SEQUENCE once"), OCI_SUCCESS);
  // The old sequence had run out at 2, so the value 1 proves that no position was carried over.
  // The other session, opened before the sequence was made again, then gets 2: both draw from the
  // same new counter.
  ASSERT_EQ(db->Exec("CREATE SEQUENCE once START WITH 1 MAXVALUE 2"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT once.NEXTVAL FROM dual"), (Table{{"1"}})) << db->Error();
  EXPECT_EQ(fresh.Rows("SELECT once.NEXTVAL FROM dual"), (Table{{"2"}})) << fresh.Error();
}

}  // namespace

namespace {

// Uses OciTest directly, as emp is not needed. Cyrillic letters take two bytes each in UTF-8,
// which makes a count of bytes and a count of characters give different outcomes below.
TEST_F(OciTest, CharacterColumnSizesCountCharacters) {
  ASSERT_EQ(db->Exec("CREATE TABLE sized (v VARCHAR2(5), c CHAR(4))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO sized VALUES ('Привіт', 'ї')"), OCI_ERROR) << "six characters in five";
  EXPECT_EQ(db->ErrorCode(), 1401);
  // Five letters are ten bytes and still fit VARCHAR2(5). The two letters for CHAR(4) are four
  // bytes, so padding by bytes would add nothing; padding by characters adds two blanks and makes
  // LENGTH 4.
  ASSERT_EQ(db->Exec("INSERT INTO sized VALUES ('Ґанок', 'їж')"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT v, c, LENGTH(c) FROM sized"), (Table{{"Ґанок", "їж  ", "4"}}));
}

}  // namespace

namespace {

// A row takes one value of a sequence however often the statement names
// its NEXTVAL; each row its own.
TEST_F(Dialect, ASequenceGivesOneValueARow) {
  // The sequence s runs through the whole test, and every expected number depends on how many
  // values were taken before it. A case added or moved shifts all the later ones by 10 for each
  // value.
  ASSERT_EQ(db->Exec("CREATE SEQUENCE s START WITH 130 INCREMENT BY 10"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("CREATE SEQUENCE t"), OCI_SUCCESS) << db->Error();
  struct Case {
    const char* name;
    const char* sql;
    Table rows;
  };
  // The first three cases take one value of s each: 130, 140 and 150. The last one reads two rows
  // of emp and takes 160 and 170. The spelling with the owner counts as the same sequence, so
  // test.s and s share the value 140.
  const Case cases[] = {
      {"named twice", "SELECT s.NEXTVAL, s.NEXTVAL FROM dual", {{"130", "130"}}},
      {"with its owner and in an expression", "SELECT test.s.NEXTVAL, s.NEXTVAL + 1, s.CURRVAL FROM dual",
       {{"140", "141", "140"}}},
      {"two sequences", "SELECT s.NEXTVAL, t.NEXTVAL, s.NEXTVAL, t.NEXTVAL FROM dual", {{"150", "1", "150", "1"}}},
      {"one value a row", "SELECT s.NEXTVAL, s.NEXTVAL FROM emp WHERE id < 3",
       {{"160", "160"}, {"170", "170"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(c.sql), c.rows) << db->Error();
  }
  ASSERT_EQ(db->Exec("CREATE TABLE pairs (a NUMBER, b NUMBER)"), OCI_SUCCESS) << db->Error();
  // CURRVAL named before NEXTVAL reads the row's new value too, even as the
  // session's first use of the sequence.
  ASSERT_EQ(db->Exec("CREATE SEQUENCE u START WITH 7"), OCI_SUCCESS) << db->Error();
  // The first value of u is 7, and the CURRVAL to the left of NEXTVAL must show it too instead of
  // failing with 8002.
  EXPECT_EQ(db->Rows("SELECT u.CURRVAL, u.NEXTVAL, u.CURRVAL FROM dual"), (Table{{"7", "7", "7"}})) << db->Error();
  // Two rows take 8 and 9, so CURRVAL + 1 gives 9 and 10. Reading the previous row's value instead
  // would give 8 and 9.
  EXPECT_EQ(db->Rows("SELECT u.CURRVAL + 1, test.u.NEXTVAL FROM emp WHERE id < 3"), (Table{{"9", "8"}, {"10", "9"}}))
      << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO pairs VALUES (u.CURRVAL, u.NEXTVAL)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT a, b FROM pairs"), (Table{{"10", "10"}}));
  // Asked for without NEXTVAL, CURRVAL repeats the value the insert took and does not advance the
  // sequence.
  EXPECT_EQ(db->Rows("SELECT u.CURRVAL FROM dual"), (Table{{"10"}}));
  // Clears the row made from u, so that the final check sees only rows made from s.
  ASSERT_EQ(db->Exec("DELETE FROM pairs"), OCI_SUCCESS) << db->Error();
  // Takes 180, once for both columns: 180 and 360. The INSERT from a query that follows covers emp
  // rows 3 and 4, which take 190 and 200.
  ASSERT_EQ(db->Exec("INSERT INTO pairs VALUES (s.NEXTVAL, s.NEXTVAL * 2)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO pairs SELECT s.NEXTVAL, s.NEXTVAL FROM emp WHERE id > 2"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT a, b FROM pairs ORDER BY a"), (Table{{"180", "360"}, {"190", "190"}, {"200", "200"}}));
}

// A broken foreign key is named and told from the side that broke it: a
// parent whose key children still use, a child whose parent is not there.
TEST_F(Dialect, ForeignKeysAreNamedFromEitherSide) {
  // Builds a chain in which keep refers to staff and staff refers to dept. That makes staff a
  // child and a parent at once. Department 10 has a child and 20 has none. The foreign keys are
  // declared both ways, on the column without naming the parent's column and as a table
  // constraint.
  for (const char* sql : {"CREATE TABLE dept (id NUMBER CONSTRAINT dept_pk PRIMARY KEY, name VARCHAR2(10))",
                          "CREATE TABLE staff (id NUMBER PRIMARY KEY, dept_id NUMBER CONSTRAINT staff_dept_fk REFERENCES dept)",
                          "CREATE TABLE keep (id NUMBER, staff_id NUMBER, CONSTRAINT keep_staff_fk FOREIGN KEY (staff_id) "
                          "REFERENCES staff (id))",
                          "INSERT INTO dept VALUES (10, 'Sales')", "INSERT INTO dept VALUES (20, 'Empty')",
                          "INSERT INTO staff VALUES (1, 10)", "INSERT INTO keep VALUES (1, 1)", "COMMIT"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  struct Case {
    const char* name;
    const char* sql;
    const char* error;
  };
  // The same table can break either key: a wrong dept_id in staff names STAFF_DEPT_FK with 2291,
  // while changing or deleting the staff row used by keep names KEEP_STAFF_FK with 2292. The
  // statements without WHERE touch the single staff row.
  const Case cases[] = {
      {"a parent key with children changed", "UPDATE dept SET id = 11 WHERE id = 10",
       "ORA-02292: integrity constraint (TEST.STAFF_DEPT_FK) violated - child record found"},
      {"a parent with children deleted", "DELETE FROM dept WHERE id = 10",
       "ORA-02292: integrity constraint (TEST.STAFF_DEPT_FK) violated - child record found"},
      {"a child given a parent that is not there", "UPDATE staff SET dept_id = 30",
       "ORA-02291: integrity constraint (TEST.STAFF_DEPT_FK) violated - parent key not found"},
      {"a child added without its parent", "INSERT INTO staff VALUES (2, 30)",
       "ORA-02291: integrity constraint (TEST.STAFF_DEPT_FK) violated - parent key not found"},
      {"a middle table's key with children changed", "UPDATE staff SET id = 5",
       "ORA-02292: integrity constraint (TEST.KEEP_STAFF_FK) violated - child record found"},
      {"a middle table's row with children deleted", "DELETE FROM staff",
       "ORA-02292: integrity constraint (TEST.KEEP_STAFF_FK) violated - child record found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused statement must leave the rows as they were, since the next cases work on the same
    // data.
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->Error(), c.error);
  }
  // Department 20 has no staff, so its key may change. This shows that a change to a parent's key
  // is refused because of its children and not as such.
  EXPECT_EQ(db->Exec("UPDATE dept SET id = 21 WHERE id = 20"), OCI_SUCCESS) << db->Error();
}

// An UPDATE that sets a table's own key and its key of a parent broke the
// one its rows tell: the changed row's parent missing, or children of the
// changed row left behind; in a table whose rows refer to its own rows as
// well, and inside PL/SQL.
TEST_F(Dialect, AnUpdateOfBothKeysNamesTheOneItBroke) {
  // Staff row 1 is used by keep and row 2 is not, which is the difference the cases turn on. In
  // tree, row 3 hangs under 2 and 2 under 1; tree2 has the same form with two rows, its key to
  // itself declared as a table constraint.
  for (const char* sql : {"CREATE TABLE dept (id NUMBER CONSTRAINT dept_pk PRIMARY KEY)",
                          "CREATE TABLE staff (id NUMBER CONSTRAINT staff_pk PRIMARY KEY, dept_id NUMBER CONSTRAINT staff_dept_fk "
                          "REFERENCES dept)",
                          "CREATE TABLE keep (id NUMBER, staff_id NUMBER CONSTRAINT keep_staff_fk REFERENCES staff (id))",
                          "CREATE TABLE tree (id NUMBER CONSTRAINT tree_pk PRIMARY KEY, up NUMBER CONSTRAINT tree_up_fk REFERENCES tree)",
                          "CREATE TABLE tree2 (id NUMBER PRIMARY KEY, up NUMBER, CONSTRAINT tree2_up_fk FOREIGN KEY (up) "
                          "REFERENCES tree2 (id))",
                          "INSERT INTO dept VALUES (10)", "INSERT INTO dept VALUES (20)", "INSERT INTO staff VALUES (1, 10)",
                          "INSERT INTO staff VALUES (2, 10)", "INSERT INTO keep VALUES (1, 1)", "INSERT INTO tree VALUES (1, NULL)",
                          "INSERT INTO tree VALUES (2, 1)", "INSERT INTO tree VALUES (3, 2)", "INSERT INTO tree2 VALUES (1, NULL)",
                          "INSERT INTO tree2 VALUES (2, 1)", "COMMIT"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  // The two outcomes for staff: its own parent is missing, or a row of keep is left behind.
  const char* noParent = "ORA-02291: integrity constraint (TEST.STAFF_DEPT_FK) violated - parent key not found";
  const char* children = "ORA-02292: integrity constraint (TEST.KEEP_STAFF_FK) violated - child record found";
  struct Case {
    const char* name;
    const char* sql;
    const char* error;
  };
  // Each statement breaks exactly one key. Staff 2 has no children, so with department 30 only the
  // parent is missing, whatever the order of the SET items. Setting id 1 to 1 leaves keep intact,
  // which again leaves only the parent. Moving staff 1 to id 5 under the existing department 20
  // strands the row in keep. In tree, row 2 moved to 20 keeps a valid parent but leaves row 3
  // pointing at 2, while leaf 3 has no children and 99 does not exist.
  const Case cases[] = {
      {"a row without children given a missing parent", "UPDATE staff SET id = 5, dept_id = 30 WHERE id = 2", noParent},
      {"the same with the columns the other way", "UPDATE staff SET dept_id = 30, id = 5 WHERE id = 2", noParent},
      {"a key set to itself", "UPDATE staff SET id = 1, dept_id = 30 WHERE id = 1", noParent},
      {"a row with children given a new key", "UPDATE staff SET id = 5, dept_id = 20 WHERE id = 1", children},
      {"in PL/SQL", "BEGIN UPDATE staff SET id = 5, dept_id = 30 WHERE id = 2; END;", noParent},
      {"in PL/SQL, children", "BEGIN UPDATE staff SET id = 5, dept_id = 20 WHERE id = 1; END;", children},
      {"a tree's row with children moved", "UPDATE tree SET id = 20, up = 1 WHERE id = 2",
       "ORA-02292: integrity constraint (TEST.TREE_UP_FK) violated - child record found"},
      {"a tree's leaf put under a missing row", "UPDATE tree SET id = 30, up = 99 WHERE id = 3",
       "ORA-02291: integrity constraint (TEST.TREE_UP_FK) violated - parent key not found"},
      {"a tree named by its table's constraint", "UPDATE tree2 SET id = 5, up = 9 WHERE id = 2",
       "ORA-02291: integrity constraint (TEST.TREE2_UP_FK) violated - parent key not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    // Compares the first line only, since an error raised inside a PL/SQL block can carry further
    // lines about where it happened. Without a line break, find gives npos and substr keeps the
    // whole text.
    EXPECT_EQ(db->Error().substr(0, db->Error().find('\n')), c.error);
  }
  // Nothing was changed, and what keeps the keys goes through.
  EXPECT_EQ(db->Rows("SELECT id, dept_id FROM staff ORDER BY id"), (Table{{"1", "10"}, {"2", "10"}}));
  EXPECT_EQ(db->Exec("UPDATE staff SET id = 6, dept_id = 20 WHERE id = 2"), OCI_SUCCESS) << db->Error();
  // Moves every key and every reference by 10 in one statement. Part-way through, row 2 may still
  // point at 1 when 1 has become 11, so the key can be judged only once the whole statement is
  // done. The root's NULL stays NULL.
  EXPECT_EQ(db->Exec("UPDATE tree SET id = id + 10, up = up + 10"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, up FROM tree ORDER BY id"), (Table{{"11", "<null>"}, {"12", "11"}, {"13", "12"}}));
}


}  // namespace

namespace {

// The NLS argument of TO_CHAR and TO_NUMBER sets the decimal and group
// characters of that one call; text that is no NLS setting is refused.
TEST_F(Dialect, TheNlsArgumentOfNumberConversionsIsRead) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  // Doubled quotes are quotes inside the SQL text, so the setting reads ',.' with the decimal
  // character first and the group character second. The leading blank in the results is the place
  // of the sign, which -1234.5 fills with a minus. TO_NUMBER reads 1.234,5 as 1234.5, doubled to
  // 2469. The last case comes after the others on purpose: their characters must not have stayed
  // in the session.
  const Case cases[] = {
      {"TO_CHAR with comma decimals", "TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')", " 1.234,50"},
      {"TO_CHAR with blanks about the setting", "TO_CHAR(-1234.5, '9G999D9', '  nls_numeric_characters = '', ''  ')",
       "-1 234,5"},
      {"TO_CHAR with a currency setting too",
       "TO_CHAR(1234.5, '9G999D99', 'NLS_CURRENCY=''$'' NLS_NUMERIC_CHARACTERS=''.,''')", " 1,234.50"},
      {"TO_NUMBER with comma decimals", "TO_NUMBER('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS='',.''') * 2", "2469"},
      {"TO_NUMBER without a model's group", "TO_NUMBER('12,75', '99D99', 'NLS_NUMERIC_CHARACTERS='',.''')", "12.75"},
      {"the session's characters are left alone", "TO_CHAR(1234.5, '9G999D99')", " 1,234.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(std::string("SELECT ") + c.expression + " FROM dual"), (Table{{c.expected}})) << db->Error();
  }
  // Refused in turn: the same character for both roles, a setting that has no bearing on numbers,
  // text that is no setting, and a digit as the decimal character.
  for (const char* bad : {"TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS=''..''')", "TO_CHAR(1, '9', 'NLS_SORT=BINARY')",
                          "TO_NUMBER('1', '9', 'numeric characters')", "TO_NUMBER('1', '9', 'NLS_NUMERIC_CHARACTERS=''1.''')"}) {
    SCOPED_TRACE(bad);
    // The refusal reaches Rows as an empty result, and the code tells it apart from a query that
    // found nothing.
    EXPECT_TRUE(db->Rows(std::string("SELECT ") + bad + " FROM dual").empty());
    EXPECT_EQ(db->ErrorCode(), 12702) << db->Error();
  }
}

}  // namespace

namespace {

// The NLS argument of a date's conversions names the language of its month
// and day names: the languages this database has names for are taken,
// any other (or any other setting) is refused rather than answered in
// English.
TEST_F(Dialect, TheNlsArgumentOfDateConversionsIsRead) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  // Month is padded to nine characters, the length of September, so February ends in one blank.
  // The setting's name and value may be in lower case, with blanks around them and quotes around
  // the language. A NULL argument is not an error but makes the whole result NULL, which NVL turns
  // into text here.
  const Case cases[] = {
      {"TO_CHAR in AMERICAN", "TO_CHAR(DATE '2001-02-03', 'DD MON YYYY DY', 'NLS_DATE_LANGUAGE=AMERICAN')", "03 FEB 2001 SAT"},
      {"TO_CHAR in ENGLISH, quoted, in lower case",
       "TO_CHAR(DATE '2001-02-03', 'Month', ' nls_date_language = ''english'' ')", "February "},
      {"TO_DATE", "TO_CHAR(TO_DATE('03 FEB 2001', 'DD MON YYYY', 'NLS_DATE_LANGUAGE=AMERICAN'), 'YYYY-MM-DD')", "2001-02-03"},
      {"TO_CHAR of a time stamp",
       "TO_CHAR(TIMESTAMP '2001-02-03 04:05:06', 'DD MON HH24:MI', 'NLS_DATE_LANGUAGE=AMERICAN')", "03 FEB 04:05"},
      {"TO_TIMESTAMP",
       "TO_CHAR(TO_TIMESTAMP('03 FEB 2001', 'DD MON YYYY', 'NLS_DATE_LANGUAGE=ENGLISH'), 'YYYY-MM-DD')", "2001-02-03"},
      {"a NULL argument", "NVL(TO_CHAR(DATE '2001-02-03', 'DD', NULL), 'null')", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(std::string("SELECT ") + c.expression + " FROM dual"), (Table{{c.expected}})) << db->Error();
  }
  // The argument is checked even when the format holds no names: DD alone prints just a number,
  // yet a bare GERMAN or the setting for numeric characters is refused. Time stamps and both
  // directions of conversion follow the same rule.
  for (const char* bad : {"TO_CHAR(DATE '2001-02-03', 'DD MONTH', 'NLS_DATE_LANGUAGE=GERMAN')",
                          "TO_CHAR(DATE '2001-02-03', 'DD MON', 'NLS_DATE_LANGUAGE=KLINGON')",
                          "TO_CHAR(DATE '2001-02-03', 'DD', 'NLS_NUMERIC_CHARACTERS='',.''')",
                          "TO_CHAR(DATE '2001-02-03', 'DD', 'GERMAN')",
                          "TO_DATE('03 FEB 2001', 'DD MON YYYY', 'NLS_DATE_LANGUAGE=RUSSIAN')",
                          "TO_CHAR(TIMESTAMP '2001-02-03 04:05:06', 'DD MON', 'NLS_DATE_LANGUAGE=FRENCH')",
                          "TO_TIMESTAMP('03 FEB 2001', 'DD MON YYYY', 'NLS_DATE_LANGUAGE=X')"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(db->Rows(std::string("SELECT ") + bad + " FROM dual").empty());
    EXPECT_EQ(db->ErrorCode(), 12702) << db->Error();
  }
  // In PL/SQL as in SQL.
  EXPECT_EQ(db->Exec("DECLARE s VARCHAR2(20); BEGIN s := TO_CHAR(SYSDATE, 'DD MON', 'NLS_DATE_LANGUAGE=GERMAN'); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 12702) << db->Error();
}

}  // namespace
