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

class Semantics : public Programs {
protected:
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
    for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  }
};

// Statements run in turn, each with the ORA number it fails with (0: none),
// and the employees left once the last one ran and a COMMIT followed.
struct Step {
  const char* sql;
  int error;
};
struct TransactionCase {
  const char* name;
  std::vector<Step> steps;
  Rows ids;
};

TEST_F(Semantics, AFailedCallUndoesAllOfItsOwnWork) {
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
  for (const TransactionCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.sql);
      sword status = db->Exec(step.sql);
      if (step.error == 0) {
        EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
      } else {
        EXPECT_EQ(status, OCI_ERROR);
        EXPECT_EQ(db->ErrorCode(), step.error) << db->Error();
      }
    }
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(db->Rows("SELECT id FROM emp ORDER BY id"), c.ids);
    ASSERT_EQ(db->Exec("DELETE FROM emp WHERE id > 3"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS) << db->Error();
  }
}

TEST_F(Semantics, SimpleCaseStatementsCompareTheirSelector) {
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
  for (const char* query : {"SELECT 'abc' + 1 FROM dual", "SELECT '12x' * 2 FROM dual", "SELECT 10 / 'x' FROM dual",
                            "SELECT -'y' FROM dual", "SELECT id FROM emp WHERE sal = '1x'"}) {
    SCOPED_TRACE(query);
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
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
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
  EXPECT_EQ(db->Rows("SELECT n FROM audit_log ORDER BY n"), (Rows{{"3"}, {"4"}, {"5"}}));
}

TEST_F(Semantics, CharValuesCompareBlankPadded) {
  ASSERT_EQ(db->Exec("CREATE TABLE chars (c CHAR(5), v VARCHAR2(5))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO chars VALUES ('ab', 'ab')"), OCI_SUCCESS) << db->Error();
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
  const char* valueError = "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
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
  ExpectCompileFaults({
      {"NATURALN without a value", "DECLARE k NATURALN; BEGIN NULL; END;", "PLS-00218"},
  });
}

TEST_F(Semantics, DbmsOutputLinesTakenAndDecodeOutsideSql) {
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
  ExpectCompileFaults({
      {"DECODE in an assignment", "DECLARE s VARCHAR2(10); BEGIN s := DECODE(1, 1, 'one', 'other'); END;",
       "PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL statement only"},
      {"DECODE in a condition", "BEGIN IF DECODE(1, 1, 1, 0) = 1 THEN NULL; END IF; END;", "PLS-00204"},
  });
}

TEST_F(Semantics, ABreakEndsDeepRecursionEverywhere) {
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
  OCIError* err = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr), OCI_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(c.program);
    sword status = OCI_SUCCESS;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the program ended by itself";
    auto broken = std::chrono::steady_clock::now();
    while (!done) {
      EXPECT_EQ(oci.Break(db->svc, err), OCI_SUCCESS);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - broken, std::chrono::seconds(5));
    EXPECT_EQ(status, OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 1013) << db->Error();
    EXPECT_EQ(db->Rows("SELECT COUNT(*), SUM(sal) FROM emp"), (Rows{{"3", "4500"}})) << db->Error();
  }
  oci.HandleFree(err, OCI_HTYPE_ERROR);
}

}  // namespace
