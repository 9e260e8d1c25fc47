// PL/SQL programs whose results must be the server's to the letter: a
// failed call undoing its own work, CASE statements, conversions of text,
// CHAR comparison, data changes inside queries, SQLERRM, DBMS_OUTPUT, and
// breaks ending deep recursion.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plsqlprograms.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Tests build on the employees the base fixture provides: ids 1, 2 and 3, whose salaries add up to
// 4500. A changed seed row would break expectations throughout, since many cases pick an employee
// by id and the break test compares the sum. Cases that add employees therefore use ids above 3.
class Semantics : public Programs {
protected:
  // The base set-up has to come first, because it makes the connection the two units are created
  // through. One procedure inserts and then raises, the other only inserts, so a test can tell
  // work that must vanish from work that must stay just by which ids remain.
  void SetUp() override {
    Programs::SetUp();
    const char* units[] = {
        "CREATE OR REPLACE PROCEDURE add_then_fail (p_id NUMBER) IS\n"
        "BEGIN\n"
        "  INSERT INTO emp VALUES (p_id, 'New', 1);\n"
        "  RAISE_APPLICATION_ERROR(-20001, 'failed after insert');\n"
        "END;",
        "CREATE OR REPLACE PROCEDURE add_one (p_id NUMBER) IS BEGIN INSERT INTO emp VALUES (p_id, 'One', 1); END;",
    };
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs against a
    // procedure that was not created.
    for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  }
};

// Statements run in turn, each with the ORA number it fails with (0: none),
// and the employees left once the last one ran and a COMMIT followed.
struct Step {
  const char* sql;
  // The number is positive, as OCI reports it: RAISE_APPLICATION_ERROR(-20001, ...) is 20001 here.
  // An unhandled NO_DATA_FOUND is 1403, although SQLCODE calls the same error 100 inside PL/SQL.
  int error;
};
struct TransactionCase {
  const char* name;
  std::vector<Step> steps;
  // One row of one column for each employee left, in order of id and as text, which is how the
  // query results are compared.
  Rows ids;
};

TEST_F(Semantics, AFailedCallUndoesAllOfItsOwnWork) {
  // Each case inserts ids no other case uses, so a wrong result shows which statement was kept or
  // lost. In the savepoint case 21 and 22 go with the block's own ROLLBACK TO, 23 goes because the
  // block fails, and 24 is inserted afterwards. The savepoint is older than the block, so undoing
  // the failed call must still work after the block has rolled back past its own start.
  const TransactionCase cases[] = {
      {"a stored procedure that inserts and then raises",
       {{"BEGIN add_then_fail(10); END;", 20001}},
       {{"1"}, {"2"}, {"3"}}},
      {"a block whose ROLLBACK is never reached",
       {{"BEGIN INSERT INTO emp VALUES (11, 'X', 1); RAISE_APPLICATION_ERROR(-20002, 'x'); ROLLBACK; END;", 20002}},
       {{"1"}, {"2"}, {"3"}}},
      {"a block calling a unit that changes data and then failing itself",
       {{"BEGIN add_one(12); RAISE NO_DATA_FOUND; END;", 1403}},
       {{"1"}, {"2"}, {"3"}}},
      {"what a failed block committed stays, what it did after is undone",
       {{"BEGIN add_one(13); COMMIT; add_one(14); add_then_fail(15); END;", 20001}},
       {{"1"}, {"2"}, {"3"}, {"13"}}},
      {"the work of the transaction before the failed block stays",
       {{"INSERT INTO emp VALUES (16, 'Before', 1)", 0}, {"BEGIN add_one(17); add_then_fail(18); END;", 20001}},
       {{"1"}, {"2"}, {"3"}, {"16"}}},
      {"a failed statement inside a handled block undoes only itself",
       {{"BEGIN add_one(19); BEGIN add_one(19); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN NULL; END; END;", 0}},
       {{"1"}, {"2"}, {"3"}, {"19"}}},
      {"a failure the caller handles keeps what the called unit did",
       {{"BEGIN add_then_fail(20); EXCEPTION WHEN OTHERS THEN NULL; END;", 0}},
       {{"1"}, {"2"}, {"3"}, {"20"}}},
      {"a block rolling back to a savepoint set before it, then failing",
       {{"SAVEPOINT before_block", 0},
        {"INSERT INTO emp VALUES (21, 'Gone', 1)", 0},
        {"BEGIN add_one(22); ROLLBACK TO before_block; add_one(23); RAISE_APPLICATION_ERROR(-20003, 'x'); END;", 20003},
        {"INSERT INTO emp VALUES (24, 'After', 1)", 0}},
       {{"1"}, {"2"}, {"3"}, {"24"}}},
      {"a savepoint a block set outlives the block",
       {{"INSERT INTO emp VALUES (25, 'Kept', 1)", 0},
        {"BEGIN add_one(26); SAVEPOINT inside; add_one(27); END;", 0},
        {"ROLLBACK TO inside", 0}},
       {{"1"}, {"2"}, {"3"}, {"25"}, {"26"}}},
      {"a failed DML statement keeps the transaction's earlier work",
       {{"INSERT INTO emp VALUES (28, 'Kept', 1)", 0}, {"INSERT INTO emp SELECT id, name, sal FROM emp", 1}},
       {{"1"}, {"2"}, {"3"}, {"28"}}},
  };
  // All cases share one session and one table, so each must finish by restoring both. The checks
  // on single steps are the non-fatal kind, which lets a case with a wrong status still reach its
  // COMMIT and clean-up instead of spoiling the cases after it.
  for (const TransactionCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.sql);
      sword status = db->Exec(step.sql);
      if (step.error == 0) {
        EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
      } else {
        EXPECT_EQ(status, OCI_ERROR);
        // The status alone would accept any failure. Comparing the number tells the intended error
        // from, say, a block that did not compile.
        EXPECT_EQ(db->ErrorCode(), step.error) << db->Error();
      }
    }
    // Committing before the count makes permanent whatever the steps left pending, so the rows
    // read next are those that really survived. It also ends the transaction and with it
    // savepoints such as inside, which must not reach the next case.
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(db->Rows("SELECT id FROM emp ORDER BY id"), c.ids);
    // Only the three seeded employees have ids up to 3, so this removes what the case committed.
    // The COMMIT after it keeps a later case's rollback from bringing the rows back.
    ASSERT_EQ(db->Exec("DELETE FROM emp WHERE id > 3"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS) << db->Error();
  }
}

TEST_F(Semantics, SimpleCaseStatementsCompareTheirSelector) {
  // Each entry gives a name, a program and the lines expected from it. An unhandled error counts
  // as one entry, its message and its ORA-06512 lines joined by line breaks, so the layout of a
  // program matters: the CASE that finds no match stands on the third line and must be reported
  // there. In the NULL case the selector is compared by equality, and NULL = NULL is not true, so
  // ELSE runs.
  RunCases({
      {"a number selector takes the WHEN it equals",
       "DECLARE g NUMBER := 3; BEGIN CASE g WHEN 1 THEN DBMS_OUTPUT.PUT_LINE('one'); WHEN 3 THEN DBMS_OUTPUT.PUT_LINE('three');\n"
       "ELSE DBMS_OUTPUT.PUT_LINE('other'); END CASE; END;",
       {"three"}},
      {"a text selector", "DECLARE s VARCHAR2(5) := 'B'; BEGIN CASE s WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('a');\n"
       "WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('b'); END CASE; END;",
       {"b"}},
      {"no WHEN equals: ELSE", "BEGIN CASE 2 + 2 WHEN 1 THEN DBMS_OUTPUT.PUT_LINE('one'); ELSE DBMS_OUTPUT.PUT_LINE('else'); END CASE; END;",
       {"else"}},
      {"a NULL selector equals no WHEN, not even NULL",
       "DECLARE n NUMBER; BEGIN CASE n WHEN NULL THEN DBMS_OUTPUT.PUT_LINE('null'); ELSE DBMS_OUTPUT.PUT_LINE('else'); END CASE; END;",
       {"else"}},
      {"the selector is evaluated once",
       "DECLARE FUNCTION f RETURN NUMBER IS BEGIN DBMS_OUTPUT.PUT_LINE('evaluated'); RETURN 2; END;\n"
       "BEGIN CASE f WHEN 1 THEN DBMS_OUTPUT.PUT_LINE('one'); WHEN 2 THEN DBMS_OUTPUT.PUT_LINE('two'); END CASE; END;",
       {"evaluated", "two"}},
      {"no WHEN equals and no ELSE: CASE_NOT_FOUND",
       "DECLARE g NUMBER := 5;\nBEGIN\n  CASE g WHEN 1 THEN DBMS_OUTPUT.PUT_LINE('one'); WHEN 2 THEN DBMS_OUTPUT.PUT_LINE('two'); END CASE;\nEND;",
       {"ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 3"}},
      {"CASE_NOT_FOUND is handled by its name",
       "BEGIN CASE 'x' WHEN 'y' THEN NULL; END CASE; EXCEPTION WHEN CASE_NOT_FOUND THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
       {"-6592"}},
      {"a searched CASE takes the first true condition",
       "DECLARE g NUMBER := 3; BEGIN CASE WHEN g > 5 THEN DBMS_OUTPUT.PUT_LINE('big'); WHEN g > 1 THEN DBMS_OUTPUT.PUT_LINE('mid');\n"
       "WHEN g > 0 THEN DBMS_OUTPUT.PUT_LINE('small'); END CASE; END;",
       {"mid"}},
  });
}

TEST_F(Semantics, TextThatIsNoNumberIsRefusedEverywhere) {
  // The engine doing the conversion decides the error: PL/SQL raises ORA-06502, SQL raises
  // ORA-01722. Fetching a name into a NUMBER variable is PL/SQL's conversion although the text
  // comes from a query, so it gives 6502. The handler cases name both exceptions to prove that
  // only the right one catches. For valid text, ' 42 ' + '1.5' * 2 is 42 + 3, printed as 45, and
  // -'3' / '4' prints as -.75 without a leading zero.
  RunCases({
      {"text with digits converts", "DECLARE n NUMBER; BEGIN n := ' 42 '; DBMS_OUTPUT.PUT_LINE(n + '1.5' * 2); END;", {"45"}},
      {"assigning text to a NUMBER",
       "DECLARE n NUMBER;\nBEGIN\n  n := 'abc';\nEND;",
       {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 3"}},
      {"arithmetic on text in PL/SQL", "DECLARE n NUMBER; BEGIN n := '12x' * 2; END;",
       {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"}},
      {"a condition comparing text with a number", "BEGIN IF '1x' > 0 THEN NULL; END IF; END;",
       {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"}},
      {"VALUE_ERROR catches PL/SQL's conversion",
       "DECLARE n NUMBER; BEGIN n := 'x' + 1; EXCEPTION WHEN INVALID_NUMBER THEN DBMS_OUTPUT.PUT_LINE('invalid');\n"
       "WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('value'); END;",
       {"value"}},
      {"arithmetic on text in a query", "DECLARE n NUMBER;\nBEGIN\n  SELECT 'abc' + 1 INTO n FROM dual;\nEND;",
       {"ORA-01722: invalid number\nORA-06512: at line 3"}},
      {"INVALID_NUMBER catches SQL's conversion",
       "DECLARE n NUMBER; BEGIN SELECT '12x' * 2 INTO n FROM dual; EXCEPTION WHEN INVALID_NUMBER THEN DBMS_OUTPUT.PUT_LINE('invalid');\n"
       "WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('value'); END;",
       {"invalid"}},
      {"a query's text into a NUMBER variable", "DECLARE n NUMBER; BEGIN SELECT name INTO n FROM emp WHERE id = 1; END;",
       {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"}},
      {"text into a NUMBER column", "BEGIN UPDATE emp SET sal = sal + 'x' WHERE id = 1; END;",
       {"ORA-01722: invalid number\nORA-06512: at line 1"}},
      {"a negated text", "DECLARE n NUMBER; BEGIN SELECT -'3' / '4' INTO n FROM dual; DBMS_OUTPUT.PUT_LINE(n); END;", {"-.75"}},
  });
  // The same conversions are asked for by plain queries from the client, with no PL/SQL around
  // them. In the last one the column is a number, so the text '1x' is what gets converted, and it
  // fails instead of merely matching no row.
  for (const char* query : {"SELECT 'abc' + 1 FROM dual", "SELECT '12x' * 2 FROM dual", "SELECT 10 / 'x' FROM dual",
                            "SELECT -'y' FROM dual", "SELECT id FROM emp WHERE sal = '1x'"}) {
    SCOPED_TRACE(query);
    // An empty result is also what a query without matches gives, so the error number below is
    // needed to prove that the query failed.
    EXPECT_EQ(db->Rows(query), Rows{});
    EXPECT_EQ(db->ErrorCode(), 1722) << db->Error();
  }
}

TEST_F(Semantics, AFunctionCalledFromAQueryChangesNoData) {
  const char* units[] = {
      "CREATE TABLE audit_log (n NUMBER)",
      "CREATE OR REPLACE FUNCTION logged (p NUMBER) RETURN NUMBER IS\n"
      "BEGIN\n"
      "  INSERT INTO audit_log VALUES (p);\n"
      "  RETURN p;\n"
      "END;",
      "CREATE OR REPLACE FUNCTION via_expression (p NUMBER) RETURN NUMBER IS n NUMBER;\n"
      "BEGIN\n"
      "  n := logged(p);\n"
      "  RETURN n;\n"
      "END;",
      "CREATE OR REPLACE FUNCTION reads (p NUMBER) RETURN NUMBER IS n NUMBER;\n"
      "BEGIN SELECT COUNT(*) INTO n FROM emp WHERE id <= p; RETURN n; END;",
  };
  // The order matters: the table must exist before the function that inserts into it, and that
  // function before the one that calls it. Otherwise a CREATE would report compilation errors and
  // stop the test here.
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  // The ban follows the call down: via_expression changes nothing itself, yet the INSERT in logged
  // is refused because a query started the chain, and the stack names both functions, innermost
  // first. The same functions may insert when a PL/SQL expression or an UPDATE of another table
  // calls them. The expression adds 3 + 4 and prints 7, and the UPDATE touches one row, so
  // logged(5) stores one value.
  RunCases({
      {"SELECT INTO calling it",
       "DECLARE n NUMBER;\nBEGIN\n  SELECT logged(1) INTO n FROM dual;\nEND;",
       {"ORA-14551: cannot perform a DML operation inside a query\nORA-06512: at \"TEST.LOGGED\", line 3\nORA-06512: at line 3"}},
      {"a cursor's query calling it", "BEGIN FOR r IN (SELECT logged(id) v FROM emp) LOOP NULL; END LOOP; END;",
       {"ORA-14551: cannot perform a DML operation inside a query\nORA-06512: at \"TEST.LOGGED\", line 3\nORA-06512: at line 1"}},
      {"a query calling a function whose expression calls it",
       "DECLARE n NUMBER; BEGIN SELECT via_expression(2) INTO n FROM dual; END;",
       {"ORA-14551: cannot perform a DML operation inside a query\nORA-06512: at \"TEST.LOGGED\", line 3\n"
        "ORA-06512: at \"TEST.VIA_EXPRESSION\", line 3\nORA-06512: at line 1"}},
      {"a function that only reads, in a query", "DECLARE n NUMBER; BEGIN SELECT reads(2) INTO n FROM dual; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"2"}},
      {"a PL/SQL expression calling it", "BEGIN DBMS_OUTPUT.PUT_LINE(via_expression(3) + logged(4)); END;", {"7"}},
      {"a DML statement calling it", "BEGIN UPDATE emp SET sal = logged(5) WHERE id = 1; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); END;",
       {"1"}},
  });
  EXPECT_EQ(db->Rows("SELECT logged(6) FROM dual"), Rows{});
  EXPECT_EQ(db->ErrorCode(), 14551) << db->Error();
  // Only the three permitted calls left a row. A 1, 2 or 6 here, or a second 3, would mean that a
  // refused call had inserted before it failed.
  EXPECT_EQ(db->Rows("SELECT n FROM audit_log ORDER BY n"), (Rows{{"3"}, {"4"}, {"5"}}));
}

TEST_F(Semantics, CharValuesCompareBlankPadded) {
  // One value is stored in both types: c holds 'ab' and three blanks, v holds just the two
  // letters. Each difference in the results below therefore comes from the comparison rule and not
  // from the data.
  ASSERT_EQ(db->Exec("CREATE TABLE chars (c CHAR(5), v VARCHAR2(5))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO chars VALUES ('ab', 'ab')"), OCI_SUCCESS) << db->Error();
  // Blanks are padded only when both sides are CHAR, and a text literal counts as CHAR. So c =
  // 'ab' matches after the literal is filled up to five characters, and two literals of different
  // length match too. Once a VARCHAR2 takes part the lengths count: c = v compares five characters
  // with two and finds no row.
  const struct {
    const char* name;
    const char* where;
    const char* count;
  } queries[] = {
      {"a CHAR column and a shorter literal", "c = 'ab'", "1"},
      {"a CHAR column and a literal with blanks past its size", "c = 'ab        '", "1"},
      {"a CHAR column and a literal differing before the blanks", "c = 'ab x'", "0"},
      {"not equal", "c <> 'ab'", "0"},
      {"a CHAR column in a list of literals", "c IN ('x', 'ab')", "1"},
      {"a CHAR column and a VARCHAR2 column compare without padding", "c = v", "0"},
      {"a VARCHAR2 column and a literal with a blank", "v = 'ab '", "0"},
      {"two literals", "'ab' = 'ab  '", "1"},
  };
  for (const auto& q : queries) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(db->Rows(std::string("SELECT COUNT(*) FROM chars WHERE ") + q.where), (Rows{{q.count}})) << db->Error();
  }
  // The same rules must hold for variables. The values of c and c3 are five and three characters
  // long and still equal, while v, a VARCHAR2, differs from c. Inside the SELECT the name c means
  // the column, since a column takes precedence over a PL/SQL variable of the same name.
  RunCases({
      {"CHAR variables and literals",
       "DECLARE c CHAR(5) := 'ab'; c3 CHAR(3) := 'ab'; v VARCHAR2(5) := 'ab'; n NUMBER;\n"
       "BEGIN\n"
       "  IF c = 'ab' THEN DBMS_OUTPUT.PUT_LINE('c = literal'); END IF;\n"
       "  IF c = c3 THEN DBMS_OUTPUT.PUT_LINE('c = c3'); END IF;\n"
       "  IF c = v THEN DBMS_OUTPUT.PUT_LINE('c = v'); ELSE DBMS_OUTPUT.PUT_LINE('c <> v'); END IF;\n"
       "  SELECT COUNT(*) INTO n FROM chars WHERE c = 'ab'; DBMS_OUTPUT.PUT_LINE(n);\n"
       "END;",
       {"c = literal", "c = c3", "c <> v", "1"}},
  });
}

TEST_F(Semantics, SqlerrmIsTheErrorsOwnLine) {
  const char* units[] = {
      "CREATE OR REPLACE FUNCTION name_of (p NUMBER) RETURN VARCHAR2 IS n VARCHAR2(20);\n"
      "BEGIN SELECT name INTO n FROM emp WHERE id = p; RETURN n; END;",
      "CREATE OR REPLACE FUNCTION refuse RETURN NUMBER IS BEGIN RAISE_APPLICATION_ERROR(-20005, 'refused'); END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  // The text must hold the message without the ORA-06512 lines, however deep the failing call was.
  // With an argument the sign matters: -1403 and 100 both give the no data found message, while 1,
  // 5 and 20001 are taken as user-defined. The bulk case negates ERROR_CODE for that reason, as it
  // is stored as a positive number. Of the ids 50, 1 and 51 only the second exists already, so
  // index 2 is reported alone. Cases that leave rows behind after a handled error end with
  // ROLLBACK.
  RunCases({
      {"a function in an expression",
       "BEGIN DBMS_OUTPUT.PUT_LINE(name_of(9)); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
       {"100 ORA-01403: no data found"}},
      {"a function in a query",
       "DECLARE n NUMBER; BEGIN SELECT refuse INTO n FROM dual; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-20005: refused"}},
      {"a function inside a function",
       "DECLARE n NUMBER; BEGIN n := refuse + 1; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-20005: refused"}},
      {"a procedure", "BEGIN add_then_fail(30); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); ROLLBACK; END;",
       {"ORA-20001: failed after insert"}},
      {"SQLERRM of a number, as the server words each kind",
       "BEGIN DBMS_OUTPUT.PUT_LINE(SQLERRM(0)); DBMS_OUTPUT.PUT_LINE(SQLERRM(-1403)); DBMS_OUTPUT.PUT_LINE(SQLERRM(100));\n"
       "DBMS_OUTPUT.PUT_LINE(SQLERRM(-1)); DBMS_OUTPUT.PUT_LINE(SQLERRM(5)); DBMS_OUTPUT.PUT_LINE(SQLERRM(-99998));\n"
       "DBMS_OUTPUT.PUT_LINE(SQLERRM(1)); DBMS_OUTPUT.PUT_LINE(SQLERRM(20001)); END;",
       {"ORA-0000: normal, successful completion", "ORA-01403: no data found", "ORA-01403: no data found",
        "ORA-00001: unique constraint (.) violated", "User-Defined Exception",
        "ORA-99998: Message 99998 not found;  product=RDBMS; facility=ORA", "User-Defined Exception",
        "User-Defined Exception"}},
      {"the usual SAVE EXCEPTIONS report",
       "DECLARE TYPE ids_t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; ids ids_t; bulk_errors EXCEPTION;\n"
       "PRAGMA EXCEPTION_INIT(bulk_errors, -24381); BEGIN ids(1) := 50; ids(2) := 1; ids(3) := 51;\n"
       "FORALL i IN 1 .. 3 SAVE EXCEPTIONS INSERT INTO emp VALUES (ids(i), 'x', 1);\n"
       "EXCEPTION WHEN bulk_errors THEN FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP\n"
       "DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ': ' || SQLERRM(-SQL%BULK_EXCEPTIONS(j).ERROR_CODE));\n"
       "END LOOP; ROLLBACK; END;",
       {"2: ORA-00001: unique constraint (.) violated"}},
  });
}

TEST_F(Semantics, RangedIntegerSubtypesRefuseWhatIsOutsideThem) {
  // This text fits the programs written on a single line that fail in the outer block. A refused
  // parameter has one more stack line, because the error arises in the called procedure and then
  // passes through the block.
  const char* valueError = "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
  // The range is checked at every way a value can arrive: an assignment, an initial value, a
  // query's INTO and a parameter. It also carries over to subtypes and to variables declared with
  // %TYPE. Rounding comes before the check, so 0.4 becomes 0 and fits NATURAL, and SIGNTYPE
  // refuses 1 + 1 because 2 is past its top. NATURAL and POSITIVE accept NULL, the forms ending in
  // N do not.
  RunCases({
      {"NATURAL below zero", "DECLARE k NATURAL; BEGIN k := -1; END;", {valueError}},
      {"POSITIVE at zero", "DECLARE p POSITIVE; BEGIN p := 0; END;", {valueError}},
      {"SIGNTYPE past one", "DECLARE s SIGNTYPE := 1; BEGIN s := s + 1; END;", {valueError}},
      {"NATURALN to NULL", "DECLARE k NATURALN := 1; BEGIN k := NULL; END;", {valueError}},
      {"POSITIVEN starting NULL", "DECLARE p POSITIVEN := NULL; BEGIN NULL; END;", {valueError}},
      {"NATURAL from a query", "DECLARE k NATURAL; BEGIN SELECT -id INTO k FROM emp WHERE id = 1; END;", {valueError}},
      {"a subtype of POSITIVE", "DECLARE SUBTYPE count_t IS POSITIVE; c count_t; BEGIN c := 0; END;", {valueError}},
      {"a variable of its %TYPE", "DECLARE k NATURAL; j k%TYPE; BEGIN j := -5; END;", {valueError}},
      {"a parameter, refused as the procedure takes it",
       "DECLARE PROCEDURE p(n POSITIVE) IS BEGIN NULL; END; BEGIN p(0); END;",
       {"ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1\nORA-06512: at line 1"}},
      {"the values inside, NULL of the plain forms, whole numbers by rounding",
       "DECLARE k NATURAL := 0; p POSITIVE := 2147483647; s SIGNTYPE := -1; n NATURAL; r NATURAL := 0.4; BEGIN\n"
       "DBMS_OUTPUT.PUT_LINE(k || ' ' || p || ' ' || s || ' ' || NVL(TO_CHAR(n), 'null') || ' ' || r); END;",
       {"0 2147483647 -1 null 0"}},
      {"the error handled as VALUE_ERROR",
       "DECLARE k NATURAL; BEGIN k := -1; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('caught'); END;",
       {"caught"}},
  });
  // Leaving out the initial value of a NOT NULL subtype is a compile error, unlike giving it NULL
  // explicitly, which compiles and fails when the block runs. The expected text may be the PLS
  // code alone or the code with its message.
  ExpectCompileFaults({
      {"NATURALN without a value", "DECLARE k NATURALN; BEGIN NULL; END;", "PLS-00218"},
  });
}

TEST_F(Semantics, DbmsOutputLinesTakenAndDecodeOutsideSql) {
  // Reading and writing share one buffer, and the first write after a read empties it. In the
  // first case a is taken with status 0, then the next PUT_LINE discards b, so only the new line
  // remains. In the third, a is taken before b and c are written, b is taken next, and printing it
  // discards c. Status 1 means there was no line to take. GET_LINES sets n to the number of lines
  // it took, hence a1.
  RunCases({
      {"the next PUT_LINE drops the lines GET_LINE did not take",
       "DECLARE l VARCHAR2(100); st NUMBER; BEGIN DBMS_OUTPUT.PUT_LINE('a'); DBMS_OUTPUT.PUT_LINE('b');\n"
       "DBMS_OUTPUT.GET_LINE(l, st); DBMS_OUTPUT.PUT_LINE('took ' || l || ' ' || st); END;",
       {"took a 0"}},
      {"GET_LINES, then PUT and NEW_LINE",
       "DECLARE t DBMS_OUTPUT.CHARARR; n NUMBER := 1; BEGIN DBMS_OUTPUT.PUT_LINE('a'); DBMS_OUTPUT.PUT_LINE('b');\n"
       "DBMS_OUTPUT.GET_LINES(t, n); DBMS_OUTPUT.PUT(t(1) || n); DBMS_OUTPUT.NEW_LINE; END;",
       {"a1"}},
      {"lines put after the taking stay",
       "DECLARE l VARCHAR2(100); st NUMBER; BEGIN DBMS_OUTPUT.PUT_LINE('a'); DBMS_OUTPUT.GET_LINE(l, st);\n"
       "DBMS_OUTPUT.PUT_LINE('b'); DBMS_OUTPUT.PUT_LINE('c'); DBMS_OUTPUT.GET_LINE(l, st); DBMS_OUTPUT.PUT_LINE(l); END;",
       {"b"}},
      {"nothing left to take", "DECLARE l VARCHAR2(100); st NUMBER; BEGIN DBMS_OUTPUT.GET_LINE(l, st); DBMS_OUTPUT.PUT_LINE(st); END;",
       {"1"}},
      {"DECODE in SQL inside the code",
       "DECLARE s VARCHAR2(10); BEGIN SELECT DECODE(id, 1, 'one', 'other') INTO s FROM emp WHERE id = 1; DBMS_OUTPUT.PUT_LINE(s); END;",
       {"one"}},
  });
  // DECODE exists only in SQL, so PL/SQL code that calls it directly is refused when compiled,
  // while the SELECT in the cases above may use it.
  ExpectCompileFaults({
      {"DECODE in an assignment", "DECLARE s VARCHAR2(10); BEGIN s := DECODE(1, 1, 'one', 'other'); END;",
       "PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL statement only"},
      {"DECODE in a condition", "BEGIN IF DECODE(1, 1, 1, 0) = 1 THEN NULL; END IF; END;", "PLS-00204"},
  });
}

TEST_F(Semantics, ABreakEndsDeepRecursionEverywhere) {
  // Every call below depth 40 makes two more, which comes to 2^41 - 1 calls, about two million
  // million. No machine finishes that within the test, while the nesting stays at 41 levels, so
  // neither a normal end nor exhausted stack space can be mistaken for the effect of the break.
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE twice (d NUMBER) IS BEGIN IF d < 40 THEN twice(d + 1); twice(d + 1); END IF; END;",
      "CREATE OR REPLACE FUNCTION twice_f (d NUMBER) RETURN NUMBER IS\n"
      "BEGIN IF d >= 40 THEN RETURN 0; END IF; RETURN twice_f(d + 1) + twice_f(d + 1); END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  const struct {
    const char* name;
    const char* program;
  } cases[] = {
      {"a local procedure", "DECLARE PROCEDURE r (d NUMBER) IS BEGIN IF d < 40 THEN r(d + 1); r(d + 1); END IF; END; BEGIN r(0); END;"},
      {"a local function", "DECLARE n NUMBER; FUNCTION f (d NUMBER) RETURN NUMBER IS BEGIN IF d >= 40 THEN RETURN 0; END IF;\n"
                           "RETURN f(d + 1) + f(d + 1); END; BEGIN n := f(0); END;"},
      {"a stored procedure", "BEGIN twice(0); END;"},
      {"a stored function in an expression", "DECLARE n NUMBER; BEGIN n := twice_f(0); END;"},
      {"a stored function in a query", "SELECT twice_f(0) FROM dual"},
      {"a handler that would swallow it", "BEGIN twice(0); EXCEPTION WHEN OTHERS THEN NULL; END;"},
      {"every call running a query and changing data",
       "DECLARE n NUMBER; PROCEDURE r (d NUMBER) IS BEGIN SELECT COUNT(*) INTO n FROM emp WHERE id > d - 100;\n"
       "UPDATE emp SET sal = sal + 1 WHERE id = 1; IF d < 40 THEN r(d + 1); r(d + 1); END IF; END; BEGIN r(0); END;"},
  };
  const OciApi& oci = Oci();
  // This thread calls Break while the worker is inside an execute that reports through db->err. A
  // separate error handle keeps the two threads from writing to the same one.
  OCIError* err = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr), OCI_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(c.program);
    sword status = OCI_SUCCESS;
    // The flag is the only thing both threads touch while the program runs, so it has to be
    // atomic. The status is a plain variable, written before the flag is set and read only after
    // the join.
    std::atomic<bool> done{false};
    // The execute blocks until the program ends, so it needs a thread of its own; this one stays
    // free to send the break on the same service context.
    std::thread worker([&] {
      status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
      done = true;
    });
    // The pause lets the program get well into its recursion. If it were already over by then, the
    // break would have nothing to stop and the case would prove nothing, which the next check
    // reports.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the program ended by itself";
    auto broken = std::chrono::steady_clock::now();
    // The break is sent again every 50 milliseconds until the execute returns, so the outcome does
    // not hang on one request arriving at a particular moment. The clock was started before the
    // first request, and the limit of five seconds covers the whole wait.
    while (!done) {
      EXPECT_EQ(oci.Break(db->svc, err), OCI_SUCCESS);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Joining first guarantees that the worker is done with the status, the statement and db->err
    // before this thread looks at any of them.
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - broken, std::chrono::seconds(5));
    EXPECT_EQ(status, OCI_ERROR);
    // ORA-01013 is the error for a call cancelled by the user. Another number would mean that the
    // program failed for a reason of its own.
    EXPECT_EQ(db->ErrorCode(), 1013) << db->Error();
    // Three employees with a sum of 4500 show that the updates made before the break were undone
    // with the failed call. That the query runs at all shows the session is still usable after a
    // break.
    EXPECT_EQ(db->Rows("SELECT COUNT(*), SUM(sal) FROM emp"), (Rows{{"3", "4500"}})) << db->Error();
  }
  oci.HandleFree(err, OCI_HTYPE_ERROR);
}

}  // namespace

namespace {

// A name a package's header does not declare is private to the
// package: its own code reaches it, nothing outside does, neither in
// PL/SQL nor in SQL, stored readable or wrapped.
TEST_F(Semantics, WhatOnlyAPackageBodyDeclaresIsPrivateReadableAndWrapped) {
  // The body reaches its private function in four ways: with and without the package name, in a
  // query and in an expression. Each yields 7, so pubf returns 14 + 7 + 7 = 28, and a different
  // sum would point to a call that went wrong.
  const char* units[] = {
      "CREATE OR REPLACE PACKAGE pkg IS FUNCTION pubf RETURN NUMBER; END;",
      "CREATE OR REPLACE PACKAGE BODY pkg IS\n"
      "FUNCTION privf RETURN NUMBER IS BEGIN RETURN 7; END;\n"
      "FUNCTION pubf RETURN NUMBER IS n NUMBER;\n"
      "BEGIN SELECT pkg.privf + privf() INTO n FROM dual; RETURN n + pkg.privf() + privf; END; END;"};
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    // A fatal failure inside Store returns only from Store. The macro passes it on, so the test
    // stops instead of checking a unit left from the readable round.
    for (const char* unit : units) ASSERT_NO_FATAL_FAILURE(Store(unit, wrapped));
    EXPECT_EQ(Run("BEGIN DBMS_OUTPUT.PUT_LINE(pkg.pubf || ' ' || test.pkg.pubf); END;"), (Lines_{"28 28"}));
    EXPECT_EQ(db->Rows("SELECT pkg.pubf, test.pkg.pubf, test.pkg.pubf() FROM dual"), (Rows{{"28", "28", "28"}}))
        << db->Error();
    ExpectCompileFaults({
        {"named in PL/SQL", "BEGIN DBMS_OUTPUT.PUT_LINE(pkg.privf); END;", "PLS-00302: component 'PRIVF' must be declared"},
        {"called in PL/SQL", "BEGIN DBMS_OUTPUT.PUT_LINE(pkg.privf()); END;", "PLS-00302: component 'PRIVF' must be declared"},
        {"with the owner", "DECLARE n NUMBER; BEGIN n := test.pkg.privf; END;", "PLS-00302: component 'PRIVF' must be declared"},
    });
    // SQL reports the private name differently from PL/SQL: it is an invalid identifier,
    // ORA-00904, with or without parentheses and with or without the owner. The body's own query
    // uses the same name successfully, so what counts is where the query stands and not that it is
    // SQL.
    for (const char* sql : {"SELECT pkg.privf FROM dual", "SELECT pkg.privf() FROM dual", "SELECT test.pkg.privf FROM dual",
                            "SELECT test.pkg.privf() FROM dual"}) {
      SCOPED_TRACE(sql);
      EXPECT_EQ(db->Exec(sql), OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), 904) << db->Error();
    }
  }
}

}  // namespace

namespace {

// Overloads differing by a BOOLEAN parameter take a condition there and a
// value elsewhere; NULL fits both, which no call may leave open.
TEST_F(Semantics, OverloadsTellBooleansFromNumbersReadableAndWrapped) {
  // A case lists the units to store, the program to run and the lines it must print; local
  // overloads need no units. The choice follows the type of the argument and not its value: k
  // prints number 4, while k > 3 is a condition and goes to the BOOLEAN version. In the call with
  // b => TRUE the parameter name fits only one of the two.
  RunUnitCases({
      {"a package's procedures",
       {"CREATE OR REPLACE PACKAGE ov IS PROCEDURE show (n NUMBER); PROCEDURE show (b BOOLEAN); END;",
        "CREATE OR REPLACE PACKAGE BODY ov IS\n"
        "PROCEDURE show (n NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('number ' || n); END;\n"
        "PROCEDURE show (b BOOLEAN) IS BEGIN\n"
        "IF b THEN DBMS_OUTPUT.PUT_LINE('boolean true'); ELSE DBMS_OUTPUT.PUT_LINE('boolean false'); END IF; END; END;",
        "CREATE OR REPLACE PROCEDURE show_all IS f BOOLEAN := FALSE; k NUMBER := 4; BEGIN\n"
        "ov.show(TRUE); ov.show(1); ov.show(f); ov.show(k); ov.show(k > 3); ov.show(b => TRUE); END;"},
       "BEGIN show_all; ov.show(2 = 3); END;",
       {"boolean true", "number 1", "boolean false", "number 4", "boolean true", "boolean true", "boolean false"}},
      {"local procedures", {},
       "DECLARE PROCEDURE show (n NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('number ' || n); END;\n"
       "PROCEDURE show (b BOOLEAN) IS BEGIN IF b THEN DBMS_OUTPUT.PUT_LINE('yes'); END IF; END;\n"
       "BEGIN show(TRUE); show(7); END;",
       {"yes", "number 7"}},
  });
  // The first entry calls the package stored by the cases above, so these checks must come after
  // them. If the package were absent, the compile error would be about an unknown name instead of
  // too many matches.
  ExpectCompileFaults({
      {"NULL to a package's overloads", "BEGIN ov.show(NULL); END;",
       "PLS-00307: too many declarations of 'SHOW' match this call"},
      {"NULL to local overloads",
       "DECLARE PROCEDURE show (n NUMBER) IS BEGIN NULL; END; PROCEDURE show (b BOOLEAN) IS BEGIN NULL; END;\n"
       "BEGIN show(NULL); END;",
       "PLS-00307: too many declarations of 'SHOW' match this call"},
  });
}

// Functions overloaded by a BOOLEAN parameter are chosen inside any
// expression as calls are: a condition goes to the BOOLEAN one, a value to
// the other, and a bare NULL, which fits both, is no call at all.
TEST_F(Semantics, OverloadedFunctionsInExpressionsReadableAndWrapped) {
  // The two versions of g also differ in what they return. Choosing the right one therefore
  // decides whether a call may stand as a condition or as a number, which is tested by IF
  // ovf.g(FALSE) and by ovf.g(4).
  const char* package = "CREATE OR REPLACE PACKAGE ovf IS FUNCTION f (n NUMBER) RETURN VARCHAR2; FUNCTION f (b BOOLEAN) RETURN VARCHAR2;\n"
                        "FUNCTION g (n NUMBER) RETURN NUMBER; FUNCTION g (b BOOLEAN) RETURN BOOLEAN; END;";
  const char* body = "CREATE OR REPLACE PACKAGE BODY ovf IS\n"
                     "FUNCTION f (n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'number ' || n; END;\n"
                     "FUNCTION f (b BOOLEAN) RETURN VARCHAR2 IS BEGIN IF b THEN RETURN 'true'; END IF; RETURN 'false'; END;\n"
                     "FUNCTION g (n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 2; END;\n"
                     "FUNCTION g (b BOOLEAN) RETURN BOOLEAN IS BEGIN RETURN NOT b; END; END;";
  // With b TRUE the pieces are yes, number 1, true, then false for NOT b, false for 2 > 3, and 8
  // from doubling 4. The last g appears because ovf.g(FALSE) returns TRUE. Together they form the
  // first line expected below.
  const char* user = "CREATE OR REPLACE FUNCTION use_ovf RETURN VARCHAR2 IS b BOOLEAN := TRUE; x VARCHAR2(100); BEGIN\n"
                     "x := CASE WHEN ovf.f(TRUE) = 'true' THEN 'yes' ELSE 'no' END || ' ' || ovf.f(1) || ' ' || ovf.f(b);\n"
                     "x := x || ' ' || ovf.f(NOT b) || ' ' || ovf.f(2 > 3) || ' ' || ovf.g(4);\n"
                     "IF ovf.g(FALSE) THEN x := x || ' g'; END IF; RETURN x; END;";
  RunUnitCases({
      {"a package's functions", {package, body, user},
       "BEGIN DBMS_OUTPUT.PUT_LINE(use_ovf); DBMS_OUTPUT.PUT_LINE('[' || ovf.f(FALSE) || ']'); END;",
       {"yes number 1 true false false 8 g", "[false]"}},
      {"local functions", {},
       "DECLARE FUNCTION f (n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'n'; END;\n"
       "FUNCTION f (b BOOLEAN) RETURN VARCHAR2 IS BEGIN RETURN 'b'; END; k NUMBER := 1;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(f(TRUE) || f(1) || f(k = 1) || f(k)); END;",
       {"bnbn"}},
  });
  // These entries need the package the cases above stored. The surrounding expression must not
  // help to choose: ovf.g(NULL) stands where only a BOOLEAN result would do, and the call is still
  // ambiguous, because overloads are told apart by their arguments.
  ExpectCompileFaults({
      {"NULL to a package's functions", "DECLARE x VARCHAR2(30); BEGIN x := ovf.f(NULL); END;",
       "PLS-00307: too many declarations of 'F' match this call"},
      {"NULL inside a condition", "BEGIN IF ovf.g(NULL) THEN NULL; END IF; END;",
       "PLS-00307: too many declarations of 'G' match this call"},
      {"NULL to local functions",
       "DECLARE FUNCTION f (n NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END; FUNCTION f (b BOOLEAN) RETURN NUMBER IS\n"
       "BEGIN RETURN 2; END; BEGIN DBMS_OUTPUT.PUT_LINE(f(NULL) + 1); END;",
       "PLS-00307: too many declarations of 'F' match this call"},
  });
}

// PLS_INTEGER and BINARY_INTEGER hold 32-bit whole numbers: a value past
// them is a numeric overflow, never kept.
TEST_F(Semantics, ThirtyTwoBitIntegersOverflowReadableAndWrapped) {
  // The arguments sit right at the limits: doubling -1073741824 gives -2147483648, which just
  // fits, while doubling 1073741824 gives 2147483648, one too many. The call step(2147483647)
  // overflows inside the procedure, whose own handler prints the message. For step(-2147483649)
  // the argument is refused before the body starts, so the caller's handler prints -1426 instead.
  RunUnitCases({
      {"stored code",
       {"CREATE OR REPLACE FUNCTION twice (b BINARY_INTEGER) RETURN NUMBER IS r BINARY_INTEGER; BEGIN r := b * 2; RETURN r; END;",
        "CREATE OR REPLACE PROCEDURE step (p PLS_INTEGER) IS i PLS_INTEGER := p; BEGIN i := i + 1;\n"
        "DBMS_OUTPUT.PUT_LINE(i); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;"},
       "BEGIN DBMS_OUTPUT.PUT_LINE(twice(-1073741824)); step(2147483646); step(2147483647);\n"
       "BEGIN step(-2147483649); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;\n"
       "DBMS_OUTPUT.PUT_LINE(twice(1073741824)); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
       {"-2147483648", "2147483647", "ORA-01426: numeric overflow", "-1426", "-1426"}},
      {"arithmetic put into a NUMBER",
       {"CREATE OR REPLACE FUNCTION next_of (p PLS_INTEGER) RETURN NUMBER IS n NUMBER; BEGIN n := p + 1; RETURN n; END;"},
       "BEGIN DBMS_OUTPUT.PUT_LINE(next_of(2147483646)); DBMS_OUTPUT.PUT_LINE(next_of(2147483647));\n"
       "EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
       {"2147483647", "-1426"}},
  });
  const char* overflow = "ORA-01426: numeric overflow\nORA-06512: at line 1";
  // What counts is the type of the operands, not where the result goes: i + 1 overflows even when
  // stored in a NUMBER, and 65536 * 65536 even when only printed. One NUMBER operand or a fraction
  // such as 0.5 makes the arithmetic NUMBER, so 2147483648 is then a valid result. For i - 1 + 1
  // the left part is worked out first, so the value never leaves the range. In SQL the same sum is
  // NUMBER arithmetic.
  RunCases({
      {"PLS_INTEGER past its top", "DECLARE i PLS_INTEGER := 2147483647; BEGIN i := i + 1; END;", {overflow}},
      {"PLS_INTEGER below its bottom", "DECLARE i PLS_INTEGER := -2147483648; BEGIN i := i - 1; END;", {overflow}},
      {"a literal too large", "DECLARE j PLS_INTEGER; BEGIN j := 99999999999; END;", {overflow}},
      {"BINARY_INTEGER doubled", "DECLARE b BINARY_INTEGER := 2147483647; BEGIN b := b * 2; END;", {overflow}},
      {"from a query", "DECLARE b BINARY_INTEGER; BEGIN SELECT 4294967294 INTO b FROM dual; END;", {overflow}},
      {"a subtype of it", "DECLARE SUBTYPE small IS PLS_INTEGER; s small; BEGIN s := 2147483648; END;", {overflow}},
      // PLS_INTEGER arithmetic is done in PLS_INTEGER wherever its result goes.
      {"a sum put into a NUMBER", "DECLARE i PLS_INTEGER := 2147483647; n NUMBER; BEGIN n := i + 1; END;", {overflow}},
      {"a sum of two", "DECLARE i PLS_INTEGER := 2147483647; j PLS_INTEGER := 1; n NUMBER; BEGIN n := i + j; END;", {overflow}},
      {"a product printed", "DECLARE b BINARY_INTEGER := 65536; BEGIN DBMS_OUTPUT.PUT_LINE(b * b); END;", {overflow}},
      {"a difference in a condition", "DECLARE i PLS_INTEGER := -2147483648; BEGIN IF i - 1 < 0 THEN NULL; END IF; END;",
       {overflow}},
      {"a sum inside a function's argument", "DECLARE i PLS_INTEGER := 2147483647; n NUMBER; BEGIN n := NVL(i + 1, 0); END;",
       {overflow}},
      {"NUMBER operands make NUMBER arithmetic",
       "DECLARE i PLS_INTEGER := 2147483647; n NUMBER := 1; BEGIN\n"
       "DBMS_OUTPUT.PUT_LINE((i + n) || ' ' || (i + 0.5) || ' ' || (i - 1 + 1) || ' ' || NVL(i + n, 0)); END;",
       {"2147483648 2147483647.5 2147483647 2147483648"}},
      {"SQL reckons with it as a NUMBER",
       "DECLARE i PLS_INTEGER := 2147483647; n NUMBER; BEGIN SELECT i + 1 INTO n FROM dual; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"2147483648"}},
      {"the values at the edges",
       "DECLARE i PLS_INTEGER := -2147483648; b BINARY_INTEGER := 2147483647; n PLS_INTEGER;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(i || ' ' || b || ' [' || n || ']'); END;",
       {"-2147483648 2147483647 []"}},
  });
}

// After TOO_MANY_ROWS a SELECT INTO counts the one row it took.
TEST_F(Semantics, RowCountAfterTooManyRowsIsOneReadableAndWrapped) {
  // The first query finds all three employees, yet the count must be 1 and not 3 or 0. Each
  // handler prints SQL%ROWCOUNT before another statement runs, as the next one overwrites it: the
  // query without rows sets 0, and the one for id 2 sets 1 again.
  RunUnitCases({
      {"SELECT INTO",
       {"CREATE OR REPLACE PROCEDURE rows_seen IS n NUMBER; BEGIN\n"
        "BEGIN SELECT id INTO n FROM emp; EXCEPTION WHEN TOO_MANY_ROWS THEN DBMS_OUTPUT.PUT_LINE('many ' || SQL%ROWCOUNT); END;\n"
        "BEGIN SELECT id INTO n FROM emp WHERE id < 0; EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('none ' || SQL%ROWCOUNT); END;\n"
        "SELECT id INTO n FROM emp WHERE id = 2; DBMS_OUTPUT.PUT_LINE('one ' || SQL%ROWCOUNT); END;"},
       "BEGIN rows_seen; END;",
       {"many 1", "none 0", "one 1"}},
  });
}

// A unit made by EXECUTE IMMEDIATE or DBMS_SQL that does not compile is
// stored with its errors and the statement fails with ORA-24344; a
// missing operand is the one syntax error a server lists.
TEST_F(Semantics, AUnitMadeByDynamicSqlWithErrorsFailsReadableAndWrapped) {
  // Both units lack an operand right before a semicolon, and they differ only by the four
  // characters of 1 and the plus sign with their blanks. That shifts the expected error position
  // from 42 to 46.
  const char* broken = "CREATE OR REPLACE PROCEDURE broken IS x NUMBER; BEGIN x := ; END;";
  const char* brokenSum = "CREATE OR REPLACE PROCEDURE broken IS x NUMBER; BEGIN x := 1 + ; END;";
  const char* compileError = "ORA-24344: success with compilation error";
  RunUnitCases({
      {"EXECUTE IMMEDIATE in stored code",
       {"CREATE OR REPLACE PROCEDURE make_broken IS BEGIN\n"
        "EXECUTE IMMEDIATE 'CREATE OR REPLACE PROCEDURE broken IS x NUMBER; BEGIN x := ; END;';\n"
        "EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;"},
       "BEGIN make_broken; END;",
       {compileError}},
  });
  // The program text is built in a temporary string, whose characters stay valid until the
  // RunCases call is over and no longer. An empty list of expected lines means the program must
  // print nothing and raise nothing, as for the unit that compiles. The PARSE call stands on the
  // second line of its program, hence the line number in its stack.
  RunCases({
      {"EXECUTE IMMEDIATE", (std::string("BEGIN EXECUTE IMMEDIATE '") + broken + "'; END;").c_str(),
       {std::string(compileError) + "\nORA-06512: at line 1"}},
      {"DBMS_SQL.PARSE",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; BEGIN\n"
       "DBMS_SQL.PARSE(c, 'CREATE OR REPLACE PROCEDURE broken IS BEGIN NULL END;', DBMS_SQL.NATIVE); END;",
       {std::string(compileError) + "\nORA-06512: at line 2"}},
      {"a unit that compiles", "BEGIN EXECUTE IMMEDIATE 'CREATE OR REPLACE PROCEDURE fine IS BEGIN NULL; END;'; END;", {}},
  });
  struct Syntax {
    const char* unit;
    // Columns count from the word PROCEDURE, without the CREATE OR REPLACE in front: PROCEDURE
    // broken IS x NUMBER; BEGIN x := takes 41 characters with its last blank, so the lone
    // semicolon is number 42. It is text because the query results are compared as text.
    const char* position;
  };
  for (const Syntax& u : {Syntax{broken, "42"}, Syntax{brokenSum, "46"}})
    for (bool wrapped : {false, true}) {
      SCOPED_TRACE(std::string(u.unit) + (wrapped ? " wrapped" : " readable"));
      if (wrapped) {
        // The wrap tool works on script files, so the unit gets the slash that ends it in a
        // script. The tool writes its result beside the input under the same name with the
        // extension plb.
        server->WriteFile(L"broken.sql", std::string(u.unit) + "\n/\n");
        std::string errors;
        ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=broken.sql", &errors), 0) << errors;
        std::string text = server->ReadFile(L"broken.plb");
        // The closing slash and blank lines belong to the script and not to the statement. They
        // are stripped from the end, since Exec sends a single statement to the server.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '/'))
          text.pop_back();
        EXPECT_EQ(db->Exec(text), OCI_SUCCESS_WITH_INFO);
      } else {
        // When the client sends the CREATE itself, the result is success with information and not
        // a failure, although the error number is the same 24344. Only dynamic SQL inside PL/SQL
        // turns it into an exception.
        EXPECT_EQ(db->Exec(u.unit), OCI_SUCCESS_WITH_INFO);
      }
      EXPECT_EQ(db->ErrorCode(), 24344);
      // The comparison covers the whole result, so exactly one error may be listed, and errors
      // from the previous unit of the same name must be gone. The first 40 characters of the
      // message end just after the symbol, which leaves out the long list of what was expected
      // instead.
      EXPECT_EQ(db->Rows("SELECT line, position, SUBSTR(text, 1, 40) FROM user_errors WHERE name = 'BROKEN'"),
                (Rows{{"1", u.position, "PLS-00103: Encountered the symbol \";\" wh"}}))
          << db->Error();
    }
}

}  // namespace

namespace {

// An autonomous unit is a transaction of its own: its queries see what is
// committed, never the rows its caller has not committed yet; its own
// work it sees.
TEST_F(Semantics, AnAutonomousUnitSeesOnlyWhatIsCommittedReadableAndWrapped) {
  // The table must exist before the functions that query it are compiled.
  ASSERT_EQ(db->Exec("CREATE TABLE counted (n NUMBER)"), OCI_SUCCESS) << db->Error();
  // The four digits count the same rows by SELECT INTO, a cursor loop, dynamic SQL and a ref
  // cursor, so a digit that differs names the faulty path. The pending insert gives 0000 and, once
  // committed, 1111, which a pending DELETE does not change. Then add_and_count commits row 2 on
  // its own, and the caller's ROLLBACK brings back row 1 without removing row 2, hence 2222. The
  // DELETE and COMMIT at the start let the program run again from an empty table.
  RunUnitCases({
      {"queries, cursors and dynamic SQL",
       {"CREATE OR REPLACE FUNCTION committed_rows RETURN VARCHAR2 IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
        "c NUMBER; l NUMBER := 0; d NUMBER; cur SYS_REFCURSOR; v NUMBER; o NUMBER := 0;\n"
        "BEGIN SELECT COUNT(*) INTO c FROM counted; FOR r IN (SELECT n FROM counted) LOOP l := l + 1; END LOOP;\n"
        "EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM counted' INTO d;\n"
        "OPEN cur FOR 'SELECT n FROM counted'; LOOP FETCH cur INTO v; EXIT WHEN cur%NOTFOUND; o := o + 1; END LOOP; CLOSE cur;\n"
        "RETURN c || l || d || o; END;",
        "CREATE OR REPLACE FUNCTION add_and_count RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION; c NUMBER;\n"
        "BEGIN INSERT INTO counted VALUES (2); SELECT COUNT(*) INTO c FROM counted WHERE n = 2; COMMIT; RETURN c; END;"},
       "BEGIN DELETE FROM counted; COMMIT; INSERT INTO counted VALUES (1);\n"
       "DBMS_OUTPUT.PUT_LINE(committed_rows); COMMIT; DBMS_OUTPUT.PUT_LINE(committed_rows);\n"
       "DELETE FROM counted; DBMS_OUTPUT.PUT_LINE(committed_rows); DBMS_OUTPUT.PUT_LINE(add_and_count); ROLLBACK;\n"
       "DBMS_OUTPUT.PUT_LINE(committed_rows); END;",
       {"0000", "1111", "1111", "1", "2222"}},
  });
  // From a client's query too, while the client's row is pending.
  ASSERT_EQ(db->Exec("INSERT INTO counted VALUES (3)"), OCI_SUCCESS) << db->Error();
  // Rows 1 and 2 are committed and 3 is pending, so a single query must show both views: the
  // function counts two rows each way, while the subquery, part of the client's transaction,
  // counts three.
  EXPECT_EQ(db->Rows("SELECT committed_rows, (SELECT COUNT(*) FROM counted) FROM dual"), (Rows{{"2222", "3"}}))
      << db->Error();
  ASSERT_EQ(db->Exec("ROLLBACK"), OCI_SUCCESS);
}

}  // namespace

namespace {

// A package body that calls a function is INVALID once the function is
// dropped, and compiles again on its next call when it is back.
TEST_F(Semantics, APackageBodyDependsOnWhatItCallsReadableAndWrapped) {
  // The order follows the dependencies: the called function, the package header, then the body.
  // The body adds 1 to what base returns, so the printed number tells which version of base was
  // used.
  const char* units[] = {"CREATE OR REPLACE FUNCTION base RETURN NUMBER IS BEGIN RETURN 1; END;",
                         "CREATE OR REPLACE PACKAGE usesbase IS FUNCTION f RETURN NUMBER; END;",
                         "CREATE OR REPLACE PACKAGE BODY usesbase IS FUNCTION f RETURN NUMBER IS BEGIN RETURN base + 1; END; END;"};
  const char* status = "SELECT status FROM user_objects WHERE object_name = 'USESBASE' AND object_type = 'PACKAGE BODY'";
  // The second round starts by replacing all three units, which sets base back to returning 1
  // after the first round left it returning 5.
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    for (const char* unit : units) ASSERT_NO_FATAL_FAILURE(Store(unit, wrapped));
    EXPECT_EQ(Run("BEGIN DBMS_OUTPUT.PUT_LINE(usesbase.f); END;"), (Lines_{"2"}));
    ASSERT_EQ(db->Exec("DROP FUNCTION base"), OCI_SUCCESS) << db->Error();
    // The status is read before anything calls the package, so it must be the DROP itself that
    // marks the body INVALID, not a later failed call.
    EXPECT_EQ(db->Rows(status), (Rows{{"INVALID"}}));
    EXPECT_EQ(db->Exec("BEGIN DBMS_OUTPUT.PUT_LINE(usesbase.f); END;"), OCI_ERROR);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. Further lines of the error stack may follow without affecting the check.
    EXPECT_EQ(db->Error().rfind("ORA-04063: package body \"TEST.USESBASE\" has errors", 0), 0u) << db->Error();
    // The new function returns 5 instead of 1, so the next call must print 6. A body still using
    // the dropped version would print 2 and be noticed.
    ASSERT_NO_FATAL_FAILURE(Store("CREATE OR REPLACE FUNCTION base RETURN NUMBER IS BEGIN RETURN 5; END;", wrapped));
    EXPECT_EQ(Run("BEGIN DBMS_OUTPUT.PUT_LINE(usesbase.f); END;"), (Lines_{"6"}));
    // The test never asks for the body to be compiled, so a VALID status here must come from the
    // call just made.
    EXPECT_EQ(db->Rows(status), (Rows{{"VALID"}}));
  }
}

}  // namespace
