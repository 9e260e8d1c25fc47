// The SQL an Oracle user writes every day beyond the basic dialect: ROWNUM
// and top-N queries, old-style outer joins, hierarchies with CONNECT BY,
// analytic functions, MERGE and LOCK TABLE, through the OCI calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "ocitest.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Gives each test the same small company, whose gaps matter as much as its rows: Koval has no
// boss, Lysenko has no department, and department 40 has no staff. Many expected results depend on
// these values and on the insertion order, so a change here means tracing the cases again.
class EverydaySql : public OciTest {
protected:
  void SetUp() override {
    // Must come first: db is used by the next statement.
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE staff (id NUMBER(4) PRIMARY KEY, name VARCHAR2(20), boss NUMBER(4), "
                       "dept NUMBER(2), pay NUMBER(8,2))"),
              OCI_SUCCESS);
    // No foreign key ties staff to depts, so tests can add and merge rows on either side freely.
    ASSERT_EQ(db->Exec("CREATE TABLE depts (dept NUMBER(2) PRIMARY KEY, title VARCHAR2(20))"), OCI_SUCCESS);
    // Inserted out of order: ROWNUM follows the order rows come in, not the key.
    const char* staff[] = {"3, 'Bondar', 1, 20, 2975", "1, 'Koval', NULL, 10, 5000", "2, 'Shevchuk', 1, 20, 3000",
                           "4, 'Melnyk', 2, 20, 1250",  "5, 'Tkachenko', 3, 30, 1250", "6, 'Lysenko', 1, NULL, 800"};
    for (const char* r : staff)
      ASSERT_EQ(db->Exec(std::string("INSERT INTO staff VALUES (") + r + ")"), OCI_SUCCESS) << db->Error();
    for (const char* r : {"10, 'Board'", "20, 'Research'", "30, 'Sales'", "40, 'Idle'"})
      ASSERT_EQ(db->Exec(std::string("INSERT INTO depts VALUES (") + r + ")"), OCI_SUCCESS) << db->Error();
  }
};

// Expected values are text, as Rows returns them: numbers without padding, and NULL as "<null>".
struct QueryCase {
  const char* name;
  const char* sql;
  Table expected;
};

void ExpectRows(Connection& db, const QueryCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const QueryCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Rows gives an empty table for a query that fails, so a case that should find nothing selects
    // COUNT(*) and expects 0; an empty expectation could not tell the two apart. The error text is
    // printed on a mismatch, and the remaining cases still run.
    EXPECT_EQ(db.Rows(c.sql), c.expected) << db.Error();
  }
}

TEST_F(EverydaySql, RownumNumbersRowsBeforeSorting) {
  // Rows arrive as 3, 1, 2 and are numbered 1, 2, 3, so sorting by id afterwards shows the numbers
  // as 2, 3, 1. ROWNUM > 1 finds nothing because the first candidate gets 1, fails, and leaves 1
  // for the next one. Pagination therefore needs the number fixed as rn in a subquery before the
  // outer query can ask for 3 to 4.
  const QueryCase cases[] = {
      {"first rows as they come", "SELECT id FROM staff WHERE ROWNUM <= 2", {{"3"}, {"1"}}},
      {"numbered in the select list", "SELECT ROWNUM, name FROM staff WHERE dept = 20",
       {{"1", "Bondar"}, {"2", "Shevchuk"}, {"3", "Melnyk"}}},
      {"numbers given before ORDER BY", "SELECT ROWNUM, id FROM staff WHERE ROWNUM < 4 ORDER BY id",
       {{"2", "1"}, {"3", "2"}, {"1", "3"}}},
      {"top-N through a sorted subquery",
       "SELECT name, pay FROM (SELECT name, pay FROM staff ORDER BY pay DESC, id) WHERE ROWNUM <= 3",
       {{"Koval", "5000"}, {"Shevchuk", "3000"}, {"Bondar", "2975"}}},
      {"the first row", "SELECT name FROM staff WHERE ROWNUM = 1 AND dept = 20", {{"Bondar"}}},
      {"a failing row does not use up its number", "SELECT COUNT(*) FROM staff WHERE ROWNUM > 1", {{"0"}}},
      {"ROWNUM = 2 finds nothing", "SELECT COUNT(*) FROM staff WHERE ROWNUM = 2", {{"0"}}},
      {"counted before grouping", "SELECT COUNT(*), MAX(pay) FROM staff WHERE ROWNUM <= 3", {{"3", "5000"}}},
      {"with star", "SELECT s.* FROM staff s WHERE ROWNUM <= 1", {{"3", "Bondar", "1", "20", "2975"}}},
      {"with a join", "SELECT COUNT(*) FROM staff s, depts d WHERE s.dept = d.dept AND ROWNUM <= 3", {{"3"}}},
      {"pagination", "SELECT id FROM (SELECT ROWNUM rn, id FROM (SELECT id FROM staff ORDER BY id)) "
                     "WHERE rn BETWEEN 3 AND 4",
       {{"3"}, {"4"}}},
      {"a subquery's own ROWNUM",
       "SELECT id FROM staff WHERE id IN (SELECT id FROM staff WHERE ROWNUM <= 2) ORDER BY id", {{"1"}, {"3"}}},
  };
  ExpectRows(*db, cases, std::size(cases));
}

TEST_F(EverydaySql, OldStyleOuterJoins) {
  // The (+) marks the table whose row may be missing. With s.pay(+) > 2000 the filter is part of
  // the join: Tkachenko earns 1250, so department 30 stays with a NULL name, while an unmarked
  // filter would drop it. In the chain, Koval has no boss, so b is all NULL and finds no
  // department either. COUNT(s.id) skips NULL, which gives 0 for Idle.
  const QueryCase cases[] = {
      {"departments without staff", "SELECT d.title, COUNT(s.id) FROM depts d, staff s "
                                    "WHERE d.dept = s.dept(+) GROUP BY d.title ORDER BY d.title",
       {{"Board", "1"}, {"Idle", "0"}, {"Research", "3"}, {"Sales", "1"}}},
      {"mark on the left side", "SELECT s.name, d.title FROM depts d, staff s WHERE s.dept(+) = d.dept "
                                "AND d.dept >= 30 ORDER BY d.dept",
       {{"Tkachenko", "Sales"}, {"<null>", "Idle"}}},
      {"a filter on the optional table stays in the join",
       "SELECT d.dept, s.name FROM depts d, staff s WHERE d.dept = s.dept(+) AND s.pay(+) > 2000 ORDER BY d.dept, s.name",
       {{"10", "Koval"}, {"20", "Bondar"}, {"20", "Shevchuk"}, {"30", "<null>"}, {"40", "<null>"}}},
      {"staff without a department, optional table first",
       "SELECT s.name, NVL(d.title, '-') FROM depts d, staff s WHERE s.dept = d.dept(+) AND s.id > 4 ORDER BY s.id",
       {{"Tkachenko", "Sales"}, {"Lysenko", "-"}}},
      {"one table alone", "SELECT COUNT(*) FROM dual a WHERE a.dummy(+) = 'X'", {{"1"}}},
      {"a chain of outer joins", "SELECT s.name, b.name, d.title FROM staff s, staff b, depts d "
                                 "WHERE s.boss = b.id(+) AND b.dept = d.dept(+) AND s.id IN (1, 4) ORDER BY s.id",
       {{"Koval", "<null>", "<null>"}, {"Melnyk", "Shevchuk", "Research"}}},
  };
  ExpectRows(*db, cases, std::size(cases));
}

// Children come in the order their rows are stored unless ORDER SIBLINGS BY says otherwise, so
// Bondar (3) precedes Shevchuk (2). A plain ORDER BY sorts the finished result and breaks up the
// tree order.
TEST_F(EverydaySql, HierarchiesWithConnectBy) {
  // Without START WITH each row is a root and counts its whole subtree: Koval 6, Bondar 2,
  // Shevchuk 2, and 1 each for Melnyk, Tkachenko and Lysenko, 13 in all. WHERE filters after the
  // tree is built. At level 1 the indent is LPAD(' ', 0), which is NULL and adds nothing to the
  // name; at level 2 it is two blanks.
  const QueryCase cases[] = {
      {"depth first from the root",
       "SELECT LEVEL, name FROM staff START WITH boss IS NULL CONNECT BY PRIOR id = boss",
       {{"1", "Koval"}, {"2", "Bondar"}, {"3", "Tkachenko"}, {"2", "Shevchuk"}, {"3", "Melnyk"}, {"2", "Lysenko"}}},
      {"indented names", "SELECT LPAD(' ', 2 * (LEVEL - 1)) || name FROM staff WHERE LEVEL <= 2 "
                         "START WITH id = 1 CONNECT BY PRIOR id = boss",
       {{"Koval"}, {"  Bondar"}, {"  Shevchuk"}, {"  Lysenko"}}},
      {"siblings in the order asked",
       "SELECT name FROM staff START WITH id = 1 CONNECT BY PRIOR id = boss ORDER SIBLINGS BY name",
       {{"Koval"}, {"Bondar"}, {"Tkachenko"}, {"Lysenko"}, {"Shevchuk"}, {"Melnyk"}}},
      {"upwards from a leaf", "SELECT name FROM staff START WITH id = 4 CONNECT BY id = PRIOR boss",
       {{"Melnyk"}, {"Shevchuk"}, {"Koval"}}},
      {"CONNECT BY before START WITH", "SELECT COUNT(*) FROM staff CONNECT BY PRIOR id = boss START WITH id = 2",
       {{"2"}}},
      {"every row a root", "SELECT COUNT(*) FROM staff CONNECT BY PRIOR id = boss", {{"13"}}},
      {"a row generator", "SELECT LEVEL FROM dual CONNECT BY LEVEL <= 4", {{"1"}, {"2"}, {"3"}, {"4"}}},
      {"sorted by ORDER BY", "SELECT name FROM staff WHERE LEVEL = 3 START WITH id = 1 CONNECT BY PRIOR id = boss "
                             "ORDER BY name DESC",
       {{"Tkachenko"}, {"Melnyk"}}},
  };
  ExpectRows(*db, cases, std::size(cases));
}

// Window functions see the rows that WHERE has let through and are computed before the final ORDER
// BY, so the order inside OVER and the order of the result are independent.
TEST_F(EverydaySql, AnalyticFunctions) {
  // With pay below 3000 the order is 800, 1250, 1250, 2975: RANK gives 1, 2, 2, 4 and DENSE_RANK
  // 1, 2, 2, 3. LEAD for id 3 is the default 0, since id 4 was filtered out. The running sum goes
  // 3000, 5975, 7225. In the last case COUNT(*) OVER () is 3 for all rows, so ROW_NUMBER alone
  // decides the order.
  const QueryCase cases[] = {
      {"row numbers per department",
       "SELECT id, ROW_NUMBER() OVER (PARTITION BY dept ORDER BY pay DESC) FROM staff WHERE dept = 20 ORDER BY id",
       {{"2", "1"}, {"3", "2"}, {"4", "3"}}},
      {"rank and dense rank share ties",
       "SELECT id, RANK() OVER (ORDER BY pay), DENSE_RANK() OVER (ORDER BY pay) FROM staff WHERE pay < 3000 ORDER BY id",
       {{"3", "4", "3"}, {"4", "2", "2"}, {"5", "2", "2"}, {"6", "1", "1"}}},
      {"previous and next", "SELECT id, LAG(pay) OVER (ORDER BY id), LEAD(pay, 1, 0) OVER (ORDER BY id) FROM staff "
                            "WHERE id <= 3 ORDER BY id",
       {{"1", "<null>", "3000"}, {"2", "5000", "2975"}, {"3", "3000", "0"}}},
      {"running sum", "SELECT id, SUM(pay) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
                      "FROM staff WHERE dept = 20 ORDER BY id",
       {{"2", "3000"}, {"3", "5975"}, {"4", "7225"}}},
      {"share of the department",
       "SELECT id, pay * 100 / SUM(pay) OVER (PARTITION BY dept) FROM staff WHERE dept = 10", {{"1", "100"}}},
      {"NULLs last in the window order", "SELECT id, ROW_NUMBER() OVER (ORDER BY dept) FROM staff WHERE id >= 5 ORDER BY id",
       {{"5", "1"}, {"6", "2"}}},
      {"ordered by an analytic value", "SELECT name FROM staff WHERE dept = 20 ORDER BY COUNT(*) OVER () , "
                                       "ROW_NUMBER() OVER (ORDER BY name)",
       {{"Bondar"}, {"Melnyk"}, {"Shevchuk"}}},
  };
  ExpectRows(*db, cases, std::size(cases));
}

TEST_F(EverydaySql, BadInputGivesClearErrors) {
  struct Case {
    const char* name;
    const char* sql;
    // The complete message, compared exactly, so spacing counts too, as in the double blank of
    // "window  functions".
    const char* error;
  };
  // In the loop case PRIOR id = id makes row 1 its own child, so the hierarchy returns to a row
  // already on the path. The endless case has the single row of dual and a condition that is true
  // at any level, and must end with an error instead of running on.
  const Case cases[] = {
      {"analytic function in WHERE", "SELECT id FROM staff WHERE ROW_NUMBER() OVER (ORDER BY id) = 1",
       "ORA-30483: window  functions are not allowed here"},
      {"a window inside a window", "SELECT ROW_NUMBER() OVER (ORDER BY RANK() OVER (ORDER BY id)) FROM staff",
       "ORA-30483: window  functions are not allowed here"},
      {"a window inside an aggregate", "SELECT SUM(ROW_NUMBER() OVER (ORDER BY id)) FROM staff",
       "ORA-30483: window  functions are not allowed here"},
      {"ROWNUM inside an aggregate", "SELECT SUM(ROWNUM) FROM staff", "ORA-03001: unimplemented feature"},
      {"CONNECT BY over a join", "SELECT COUNT(*) FROM staff a, depts b CONNECT BY LEVEL < 3",
       "ORA-03001: unimplemented feature"},
      {"analytic function without OVER", "SELECT RANK() FROM staff",
       "ORA-30484: missing window clause for this function"},
      {"frame without order", "SELECT SUM(pay) OVER (ROWS UNBOUNDED PRECEDING) FROM staff",
       "ORA-30485: missing ORDER BY expression in the window clause"},
      {"two tables outer-joined in one condition", "SELECT 1 FROM staff s, depts d WHERE s.dept(+) = d.dept(+)",
       "ORA-01468: a predicate may reference only one outer-joined table"},
      {"outer join in a disjunction", "SELECT 1 FROM staff s, depts d WHERE s.dept = d.dept(+) OR s.id = 1",
       "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
      {"outer join mark in the select list", "SELECT s.dept(+) FROM staff s",
       "ORA-30563: outer join operator (+) is not allowed here"},
      {"each table outer-joined to the other", "SELECT 1 FROM staff s, depts d WHERE s.dept(+) = d.dept AND s.id = d.dept(+)",
       "ORA-01416: two tables cannot be outer-joined to each other"},
      {"outer join with an ANSI join", "SELECT 1 FROM staff s JOIN depts d ON s.dept = d.dept, staff b WHERE b.id = s.boss(+)",
       "ORA-25156: old style outer join (+) cannot be used with ANSI joins"},
      {"a loop in the hierarchy", "SELECT COUNT(*) FROM staff START WITH id = 1 CONNECT BY PRIOR id = id",
       "ORA-01436: CONNECT BY loop in user data"},
      {"LEVEL without CONNECT BY", "SELECT LEVEL FROM staff", "ORA-01788: CONNECT BY clause required in this query block"},
      {"START WITH without CONNECT BY", "SELECT 1 FROM staff START WITH id = 1",
       "ORA-01788: CONNECT BY clause required in this query block"},
      {"PRIOR outside CONNECT BY", "SELECT PRIOR name FROM staff CONNECT BY PRIOR id = boss",
       "ORA-00976: Specified pseudocolumn, operator or function not allowed here."},
      {"a hierarchy without end", "SELECT COUNT(*) FROM dual CONNECT BY 1 = 1",
       "ORA-30009: Not enough memory for CONNECT BY operation"},
      {"siblings without a hierarchy", "SELECT name FROM staff ORDER SIBLINGS BY name",
       "ORA-30929: ORDER SIBLINGS BY clause not allowed here"},
      {"division by zero", "SELECT pay / (dept - dept) FROM staff", "ORA-01476: divisor is equal to zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queries go through Rows because some of these errors, such as the division by zero, come
    // only when a row is fetched.
    EXPECT_EQ(db->Rows(c.sql), Table{});
    EXPECT_EQ(db->Error(), c.error);
  }
  // NOCYCLE leaves the loop out; the session goes on.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM staff START WITH id = 1 CONNECT BY NOCYCLE PRIOR id = id"), (Table{{"1"}}));
  // An ordinary query after all the failures shows that the session still works and that staff has
  // its six rows.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM staff"), (Table{{"6"}}));
}

// Rows processed by the last execution of the statement; it stays 0 when the attribute cannot be
// read.
ub4 RowCount(OCIStmt* stmt, OCIError* err) {
  ub4 rows = 0;
  Oci().AttrGet(stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
  return rows;
}

// Runs one prepared MERGE twice, so that the row inserted by the first run is matched by the
// second. After that come a MERGE with a single branch and the statements that must be refused.
TEST_F(EverydaySql, MergeUpdatesMatchedRowsAndInsertsTheOthers) {
  // The source has two rows: the bound id and pay, and the constant 7, 900. Id 2 exists in
  // department 20 and is updated; id 7 is new and is inserted without a department.
  const char merge[] =
      "MERGE INTO staff s USING (SELECT :id id, :pay pay FROM dual UNION ALL SELECT 7, 900 FROM dual) r "
      "ON (s.id = r.id) "
      "WHEN MATCHED THEN UPDATE SET s.pay = r.pay, s.name = UPPER(s.name) WHERE s.dept = 20 "
      "WHEN NOT MATCHED THEN INSERT (id, name, pay) VALUES (r.id, 'Nova', r.pay)";
  OCIStmt* stmt = db->Prepare(merge);
  // The binds keep the addresses of these variables and not their values, so both must live until
  // the last execution.
  int id = 2, pay = 3100;
  OCIBind* b1 = nullptr;
  OCIBind* b2 = nullptr;
  // The length -1 says that the placeholder name ends with a null character. The colon is part of
  // the name here.
  ASSERT_EQ(Oci().BindByName(stmt, &b1, db->err, reinterpret_cast<const OraText*>(":id"), -1, &id, sizeof id, SQLT_INT,
                             nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().BindByName(stmt, &b2, db->err, reinterpret_cast<const OraText*>(":pay"), -1, &pay, sizeof pay,
                             SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // One row updated and one inserted: the count adds up both branches.
  EXPECT_EQ(RowCount(stmt, db->err), 2u);
  EXPECT_EQ(db->Rows("SELECT id, name, pay FROM staff WHERE id IN (1, 2, 7) ORDER BY id"),
            (Table{{"1", "Koval", "5000"}, {"2", "SHEVCHUK", "3100"}, {"7", "Nova", "900"}}));
  // Again: both rows match now; the WHERE of the update keeps row 7 as it is.
  ASSERT_EQ(Oci().StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Row 7 has a NULL department, so s.dept = 20 is not true for it and only row 2 is updated. A
  // row that is matched but filtered out is not counted, nor does it fall through to the insert.
  EXPECT_EQ(RowCount(stmt, db->err), 1u);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM staff"), (Table{{"7"}}));

  // One branch alone, from a table.
  ASSERT_EQ(db->Exec("MERGE INTO depts d USING staff s ON (d.dept = s.dept) "
                     "WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.name)"),
            OCI_SUCCESS)
      << db->Error();
  // The unmatched staff are Lysenko (6) and Nova (7), whose ids go into the dept column. The
  // departments from SetUp start at 10, so dept < 10 selects just the new rows. Staff that matched
  // a department are passed over, as there is no branch for them.
  EXPECT_EQ(db->Rows("SELECT dept, title FROM depts WHERE dept < 10 ORDER BY dept"),
            (Table{{"6", "Lysenko"}, {"7", "Nova"}}));  // no department matches NULL

  struct Case {
    const char* name;
    const char* sql;
    const char* error;
  };
  // Department 20 is matched by three staff rows, so the update would depend on the order they
  // come in and is refused. The column d.dept cannot be used in the inserted values because in
  // that branch there is no target row to read it from.
  const Case cases[] = {
      {"a column of the ON condition", "MERGE INTO staff s USING dual ON (s.id = 1) WHEN MATCHED THEN UPDATE SET id = 9",
       "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"S\".\"ID\""},
      {"a target row matched twice",
       "MERGE INTO depts d USING staff s ON (d.dept = s.dept) WHEN MATCHED THEN UPDATE SET d.title = s.name",
       "ORA-30926: unable to get a stable set of rows in the source tables"},
      {"the target in the inserted values",
       "MERGE INTO depts d USING dual ON (1 = 0) WHEN NOT MATCHED THEN INSERT VALUES (d.dept, 'x')",
       "ORA-00904: \"D\".\"DEPT\": invalid identifier"},
      {"no branch", "MERGE INTO depts d USING dual ON (1 = 0)", "ORA-00905: missing keyword"},
      {"unknown target", "MERGE INTO nowhere d USING dual ON (1 = 0) WHEN MATCHED THEN UPDATE SET x = 1",
       "ORA-00942: table or view does not exist"},
  };
  // Kept to compare after the failures. A MERGE can fail partway, as when a second source row
  // meets a target row already changed, and must then leave no change behind.
  Table before = db->Rows("SELECT * FROM depts ORDER BY dept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->Error(), c.error);
  }
  EXPECT_EQ(db->Rows("SELECT * FROM depts ORDER BY dept"), before);
}

// Two sessions are driven from one thread, so a lock request that waited without a limit would
// hang the test. Requests that meet a lock therefore use NOWAIT or a short WAIT.
TEST_F(EverydaySql, LockTableHoldsOtherWritersUntilTheTransactionEnds) {
  // Ends the transaction in which SetUp inserted its rows. Until then the other session could not
  // see them, and the count of six below would fail.
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
  Connection other("TEST", "TEST");
  ASSERT_EQ(db->Exec("LOCK TABLE staff, depts IN EXCLUSIVE MODE"), OCI_SUCCESS) << db->Error();
  // ROW SHARE is the weakest of the table modes, so its refusal shows that EXCLUSIVE keeps out the
  // others as well.
  EXPECT_EQ(other.Exec("LOCK TABLE staff IN ROW SHARE MODE NOWAIT"), OCI_ERROR);
  EXPECT_EQ(other.Error(), "ORA-00054: resource busy and acquire with NOWAIT specified");
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM staff"), (Table{{"6"}}));  // readers never wait
  // A table lock has no unlock statement; the end of the transaction releases it.
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
  // The table is named with its schema here. From now on the other session holds this lock, as it
  // does not commit.
  EXPECT_EQ(other.Exec("LOCK TABLE test.staff IN SHARE ROW EXCLUSIVE MODE WAIT 1"), OCI_SUCCESS) << other.Error();

  struct Case {
    const char* name;
    const char* sql;
    const char* error;
  };
  // The first two statements name staff, which the other session has locked. They must fail on
  // their text at once and not wait for the lock.
  const Case cases[] = {
      {"unknown mode", "LOCK TABLE staff IN SHARED MODE",
       "ORA-01737: valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"},
      {"no MODE", "LOCK TABLE staff IN SHARE", "ORA-01737: valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"},
      {"unknown table", "LOCK TABLE nowhere IN SHARE MODE", "ORA-00942: table or view does not exist"},
      {"a dictionary view", "LOCK TABLE user_objects IN SHARE MODE", "ORA-01732: data manipulation operation not legal on this view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->Error(), c.error);
  }
}

}  // namespace

namespace {

// Runs the command-line program as a separate process against the test server and compares its
// printed output and exit code. The script files are written through the server object, and the
// program finds them by their bare names.
TEST_F(OciTest, SqlRunnerPrintsTheRowsOfQueries) {
  // The second name is written as UTF-8 bytes, ten of them for five characters. That makes it the
  // case that tells a width counted in characters from one counted in bytes.
  server->WriteFile(L"look.sql",
                    "CREATE TABLE towns (id NUMBER(3), name VARCHAR2(20), founded DATE);\n"
                    "INSERT INTO towns VALUES (1, 'Kyiv', TO_DATE('0482-01-01', 'YYYY-MM-DD'));\n"
                    "INSERT INTO towns VALUES (12, '\xD0\x9B\xD1\x8C\xD0\xB2\xD1\x96\xD0\xB2', NULL);\n"
                    "-- the rows\n"
                    "SELECT id, name, TO_CHAR(founded, 'YYYY') AS year FROM towns ORDER BY id;\n"
                    "SELECT * FROM towns WHERE id > 100;\n");
  std::string output;
  // Exit code 0 means the whole script ran; on a failure the output is shown, since the reason is
  // printed there.
  ASSERT_EQ(server->Run(L"ocisql.exe", L"TEST/TEST@test look.sql", &output), 0) << output;
  // Removes carriage returns so that the expected text can use plain newlines. The same is done
  // for the second run.
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  // A column is as wide as its longest value or its heading: NAME gets five dashes for the
  // five-character name and not ten. Numbers are set to the right, a NULL prints as nothing and no
  // blanks trail it. A query without rows still prints its headings, and statements that are not
  // queries print nothing.
  EXPECT_EQ(output,
            "ID NAME  YEAR\n"
            "-- ----- ----\n"
            " 1 Kyiv  0482\n"
            "12 \xD0\x9B\xD1\x8C\xD0\xB2\xD1\x96\xD0\xB2\n"
            "\n2 rows selected.\n\n"
            "ID NAME FOUNDED\n"
            "-- ---- -------\n"
            "\n0 rows selected.\n\n");
  // A failing query stops the run with its error and changes nothing.
  server->WriteFile(L"bad.sql", "INSERT INTO towns VALUES (3, 'Odesa', NULL);\nSELECT nothing FROM towns;\n");
  // Exit code 1 tells a calling script that the run failed.
  ASSERT_EQ(server->Run(L"ocisql.exe", L"TEST/TEST@test bad.sql", &output), 1);
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  // The message starts with the script name and the line of the failing statement, here the
  // second.
  EXPECT_EQ(output, "bad.sql:2: ORA-00904: \"NOTHING\": invalid identifier\n");
  // Counted from another session than the program's. The two rows of the first script are there,
  // so that run was committed; the row inserted before the failing query is not, so that run was
  // rolled back.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM towns"), (std::vector<std::vector<std::string>>{{"2"}}));
}

}  // namespace

namespace {

// What a 9.2 schema script may use and this database refuses: each answer
// names what is not supported, and the statement changes nothing.
TEST_F(EverydaySql, WhatIsRefusedIsNamed) {
  // The view must exist, or the statements against it would fail with a missing table instead of
  // the refusal under test.
  ASSERT_EQ(db->Exec("CREATE VIEW staff_v AS SELECT id, name FROM staff"), OCI_SUCCESS) << db->Error();
  // NOT FINAL matters: a type that is final may not have subtypes, so UNDER would be wrong for a
  // different reason.
  ASSERT_EQ(db->Exec("CREATE TYPE shape_t AS OBJECT (sides NUMBER) NOT FINAL"), OCI_SUCCESS) << db->Error();
  struct Case {
    const char* name;
    const char* sql;
    // Only as much of the message as the case needs. The STATIC PROCEDURE case, for one, stops
    // before the explanation that the MEMBER FUNCTION case spells out.
    const char* error;  // the start of the message (PL/SQL: its detail line)
  };
  const Case cases[] = {
      {"INSERT ALL", "INSERT ALL INTO depts VALUES (50, 'a') INTO depts VALUES (60, 'b') SELECT 1 FROM dual",
       "ORA-03001: unimplemented feature: INSERT ALL"},
      {"INSERT FIRST", "INSERT FIRST WHEN 1 = 1 THEN INTO depts VALUES (50, 'a') SELECT 1 FROM dual",
       "ORA-03001: unimplemented feature: INSERT FIRST"},
      {"ROLLUP", "SELECT dept, SUM(pay) FROM staff GROUP BY ROLLUP (dept)", "ORA-03001: unimplemented feature: ROLLUP"},
      {"CUBE", "SELECT dept, SUM(pay) FROM staff GROUP BY CUBE (dept)", "ORA-03001: unimplemented feature: CUBE"},
      {"GROUPING SETS", "SELECT dept, SUM(pay) FROM staff GROUP BY GROUPING SETS ((dept), ())",
       "ORA-03001: unimplemented feature: GROUPING SETS"},
      {"an insert through a view", "INSERT INTO staff_v VALUES (9, 'x')",
       "ORA-01732: data manipulation operation not legal on this view"},
      {"an update through a view", "UPDATE staff_v SET name = 'x'", "ORA-01732: data manipulation operation not legal on this view"},
      {"a delete through a view", "DELETE FROM staff_v", "ORA-01732: data manipulation operation not legal on this view"},
      {"EXTRACT from a date", "SELECT EXTRACT(YEAR FROM SYSDATE) FROM dual", "ORA-03001: unimplemented feature: EXTRACT"},
      {"an interval of hours to minutes", "SELECT INTERVAL '1:30' HOUR TO MINUTE FROM dual",
       "ORA-03001: unimplemented feature: INTERVAL HOUR TO MINUTE"},
      {"SOUNDEX", "SELECT SOUNDEX(name) FROM staff", "ORA-03001: unimplemented feature: SOUNDEX"},
      {"DBMS_LOB in SQL", "SELECT DBMS_LOB.GETLENGTH(name) FROM staff", "ORA-03001: unimplemented feature: DBMS_LOB"},
      {"UTL_RAW in SQL", "SELECT UTL_RAW.CAST_TO_RAW(name) FROM staff", "ORA-03001: unimplemented feature: UTL_RAW"},
      {"a subtype", "CREATE TYPE square_t UNDER shape_t (side NUMBER)", "ORA-03001: unimplemented feature: subtypes (UNDER)"},
      {"a type with methods", "CREATE TYPE money_t AS OBJECT (amount NUMBER, MEMBER FUNCTION show RETURN VARCHAR2)",
       "ORA-03001: unimplemented feature: methods of object types (MEMBER FUNCTION): a type here holds attributes only"},
      {"a type with a static procedure", "CREATE TYPE money_t AS OBJECT (amount NUMBER, STATIC PROCEDURE reset)",
       "ORA-03001: unimplemented feature: methods of object types (STATIC PROCEDURE)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Chosen by the first word of the text, so INSERT ALL ... SELECT goes to Exec although it
    // contains a query. Queries go through Rows, which fetches too and gives an empty table on
    // failure.
    if (std::string(c.sql).rfind("SELECT", 0) == 0) EXPECT_EQ(db->Rows(c.sql), Table{});
    else EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->Error().rfind(c.error, 0), 0u) << db->Error();
  }
  // Packages of the server this library does not have, called from PL/SQL.
  const Case packages[] = {
      {"DBMS_LOB", "DECLARE n NUMBER; BEGIN n := DBMS_LOB.GETLENGTH(NULL); END;", "unimplemented feature: DBMS_LOB"},
      {"UTL_RAW", "DECLARE r RAW(10); BEGIN r := UTL_RAW.CAST_TO_RAW('x'); END;", "unimplemented feature: UTL_RAW"},
      {"DBMS_AQADM", "BEGIN DBMS_AQADM.CREATE_QUEUE_TABLE('q', 'RAW'); END;",
       "PLS-00999: implementation restriction (may be temporary) DBMS_AQADM"},
      {"DBMS_LOB's procedures", "BEGIN DBMS_LOB.TRIM(NULL, 0); END;",
       "PLS-00999: implementation restriction (may be temporary) DBMS_LOB"},
      {"SOUNDEX", "DECLARE s VARCHAR2(4); BEGIN s := SOUNDEX('x'); END;", "unimplemented feature: SOUNDEX"},
      {"EXTRACT", "DECLARE y NUMBER; BEGIN y := EXTRACT(YEAR FROM SYSDATE); END;", "unimplemented feature: EXTRACT"},
  };
  for (const Case& c : packages) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    // In PL/SQL these refusals are compile errors of the block, so they share the code 6550. What
    // is not supported stands further inside the message, which is why the next check searches the
    // whole text and not its start.
    EXPECT_EQ(db->ErrorCode(), 6550) << db->Error();
    EXPECT_NE(db->Error().find(c.error), std::string::npos) << db->Error();
  }
  // Still the four departments of SetUp: neither INSERT ALL nor INSERT FIRST left a row behind.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM depts"), (Table{{"4"}}));
  // The dictionary holds unquoted names in upper case. No refused CREATE TYPE may leave an entry,
  // not even an invalid one.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_objects WHERE object_name IN ('SQUARE_T', 'MONEY_T')"), (Table{{"0"}}));
  // A pipelined function is refused when it is compiled to run.
  ASSERT_EQ(db->Exec("CREATE TYPE numbers_t AS TABLE OF NUMBER"), OCI_SUCCESS) << db->Error();
  // Creating the function succeeds, so a schema script that contains one is not stopped here. The
  // type numbers_t has to exist first because the function returns it.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION gen RETURN numbers_t PIPELINED IS BEGIN PIPE ROW (1); RETURN; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The refusal comes with the first block that calls gen, and names pipelined functions as the
  // reason.
  EXPECT_EQ(db->Exec("DECLARE n numbers_t; BEGIN n := gen; END;"), OCI_ERROR);
  EXPECT_NE(db->Error().find("PLS-00999: implementation restriction (may be temporary) pipelined functions"), std::string::npos)
      << db->Error();
}

}  // namespace
