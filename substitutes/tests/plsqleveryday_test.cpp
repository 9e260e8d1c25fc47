// Everyday PL/SQL beyond the basics: changing the row a cursor fetched,
// calls with empty parentheses, units compiled again by ALTER, and the date
// functions such programs use.
#include <gtest/gtest.h>

#include "plsqlprograms.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class Everyday : public Programs {};

TEST_F(Everyday, WhereCurrentOfChangesTheRowFetchedLast) {
  RunCases({
      {"UPDATE in a cursor FOR loop",
       "DECLARE CURSOR c IS SELECT id, sal FROM emp WHERE id < 3 FOR UPDATE; BEGIN\n"
       "FOR r IN c LOOP UPDATE emp SET sal = r.sal + r.id WHERE CURRENT OF c; END LOOP; END;",
       {}},
      {"DELETE after an explicit FETCH",
       "DECLARE CURSOR c IS SELECT id FROM emp ORDER BY id DESC FOR UPDATE; n NUMBER; BEGIN\n"
       "OPEN c; FETCH c INTO n; DELETE FROM emp WHERE CURRENT OF c; DBMS_OUTPUT.PUT_LINE(n || ' ' || SQL%ROWCOUNT); CLOSE c; END;",
       {"3 1"}},
  });
  EXPECT_EQ(db->Rows("SELECT id, sal FROM emp ORDER BY id"), (Rows{{"1", "1001"}, {"2", "1502"}}));
  ExpectCompileFaults({
      {"a cursor without FOR UPDATE",
       "DECLARE CURSOR c IS SELECT id FROM emp; BEGIN FOR r IN c LOOP DELETE FROM emp WHERE CURRENT OF c; END LOOP; END;",
       "PLS-00404: cursor 'C' must be declared with FOR UPDATE to use with CURRENT OF"},
      {"no cursor of that name", "BEGIN DELETE FROM emp WHERE CURRENT OF nothing; END;", "PLS-00201: identifier 'NOTHING'"},
  });
}

TEST_F(Everyday, CallsForwardDeclarationsAndCompilingAgain) {
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE hello IS BEGIN DBMS_OUTPUT.PUT_LINE('hello'); END;",
      "CREATE OR REPLACE FUNCTION five RETURN NUMBER IS BEGIN RETURN 5; END;",
      "CREATE OR REPLACE PACKAGE ahead IS PROCEDURE first; END;",
      "CREATE OR REPLACE PACKAGE BODY ahead IS\n"
      "  PROCEDURE second;\n"
      "  PROCEDURE first IS BEGIN second; END;\n"
      "  PROCEDURE second IS BEGIN DBMS_OUTPUT.PUT_LINE('second'); END;\n"
      "END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  RunCases({
      {"empty parentheses call without arguments",
       "DECLARE PROCEDURE local IS BEGIN DBMS_OUTPUT.PUT_LINE('local'); END; FUNCTION one RETURN NUMBER IS BEGIN RETURN 1; END;\n"
       "BEGIN hello(); local(); DBMS_OUTPUT.PUT_LINE(five() + one()); ahead.first(); END;",
       {"hello", "local", "6", "second"}},
  });
  EXPECT_EQ(db->Rows("SELECT five() FROM dual"), (Rows{{"5"}})) << db->Error();

  // A unit that failed to compile compiles again once what it needs is there.
  EXPECT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE later IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM later_table; END;"),
            OCI_SUCCESS_WITH_INFO);
  ASSERT_EQ(db->Exec("CREATE TABLE later_table (a NUMBER)"), OCI_SUCCESS) << db->Error();
  const struct {
    const char* name;
    const char* sql;
    sword status;
  } alters[] = {
      {"a procedure", "ALTER PROCEDURE later COMPILE", OCI_SUCCESS},
      {"a function, settings reused", "ALTER FUNCTION five COMPILE REUSE SETTINGS", OCI_SUCCESS},
      {"a package and its body", "ALTER PACKAGE ahead COMPILE", OCI_SUCCESS},
      {"a package's body", "ALTER PACKAGE test.ahead COMPILE BODY", OCI_SUCCESS},
      {"a package's header only", "ALTER PACKAGE ahead COMPILE SPECIFICATION", OCI_SUCCESS},
  };
  for (const auto& a : alters) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(db->Exec(a.sql), a.status) << db->Error();
  }
  // A package body depends on its header: compiled alone, the header
  // leaves it INVALID until its next use compiles it.
  EXPECT_EQ(db->Rows("SELECT object_name, object_type, status FROM user_objects WHERE object_type <> 'TABLE' ORDER BY 1, 2"),
            (Rows{{"AHEAD", "PACKAGE", "VALID"}, {"AHEAD", "PACKAGE BODY", "INVALID"}, {"FIVE", "FUNCTION", "VALID"},
                  {"HELLO", "PROCEDURE", "VALID"}, {"LATER", "PROCEDURE", "VALID"}}));
  EXPECT_EQ(Run("BEGIN ahead.first; END;"), (Lines_{"second"}));
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'AHEAD' AND object_type = 'PACKAGE BODY'"),
            (Rows{{"VALID"}}));
  ASSERT_EQ(db->Exec("DROP TABLE later_table"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("ALTER PROCEDURE later COMPILE"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'LATER'"), (Rows{{"INVALID"}}));
  const struct {
    const char* name;
    const char* sql;
    int code;
  } faults[] = {
      {"no such unit", "ALTER PROCEDURE nothing COMPILE", 4043},
      {"a procedure altered as a function", "ALTER FUNCTION hello COMPILE", 4043},
      {"no COMPILE", "ALTER PROCEDURE hello", 922},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(db->Exec(f.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), f.code) << db->Error();
  }
}

TEST_F(Everyday, AUnitCompiledAgainOnItsCallStaysCompiledWhenTheCallerRollsBack) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE inner_p IS BEGIN DBMS_OUTPUT.PUT_LINE('inner'); END;"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE outer_p IS BEGIN inner_p; END;"), OCI_SUCCESS) << db->Error();
  const struct {
    const char* name;
    const char* before;  // run first, in the client's transaction ("" for nothing)
    const char* block;
    Lines_ output;       // the block's lines, then its error
    const char* after;
  } cases[] = {
      {"a block that rolls back", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); outer_p; ROLLBACK; END;", {"inner"}, ""},
      {"a block that fails", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); outer_p; RAISE NO_DATA_FOUND; END;",
       {"inner", "ORA-01403: no data found\nORA-06512: at line 1"}, ""},
      {"a rollback to a savepoint set before the call", "",
       "BEGIN SAVEPOINT a; INSERT INTO emp VALUES (7, 'X', 1); outer_p; ROLLBACK TO a; END;", {"inner"}, "ROLLBACK"},
      {"the client rolls back after the block", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); outer_p; END;", {"inner"},
       "ROLLBACK"},
      {"a failed block in the client's transaction, rolled back", "INSERT INTO emp VALUES (8, 'Y', 1)",
       "BEGIN outer_p; RAISE NO_DATA_FOUND; END;", {"inner", "ORA-01403: no data found\nORA-06512: at line 1"},
       "ROLLBACK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new inner_p leaves outer_p to compile again on its next call.
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE inner_p IS BEGIN DBMS_OUTPUT.PUT_LINE('inner'); END;"), OCI_SUCCESS);
    ASSERT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'OUTER_P'"), (Rows{{"INVALID"}}));
    if (*c.before) {
      ASSERT_EQ(db->Exec(c.before), OCI_SUCCESS) << db->Error();
    }
    EXPECT_EQ(Run(c.block), c.output);
    if (*c.after) {
      ASSERT_EQ(db->Exec(c.after), OCI_SUCCESS) << db->Error();
    }
    EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'OUTER_P'"), (Rows{{"VALID"}}));
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (Rows{{"3"}})) << "the caller's own changes are gone";
  }
}

TEST_F(Everyday, AutonomousTransactionsStandWhateverTheCallerDoes) {
  const char* units[] = {
      "CREATE TABLE log_t (m VARCHAR2(30))",
      "CREATE OR REPLACE PROCEDURE log_it(m VARCHAR2) IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN INSERT INTO log_t VALUES (m); COMMIT; END;",
      "CREATE OR REPLACE PROCEDURE undo_it IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN INSERT INTO log_t VALUES ('undone'); ROLLBACK; END;",
      "CREATE OR REPLACE PROCEDURE leave_it IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN INSERT INTO log_t VALUES ('left'); END;",
      "CREATE OR REPLACE PROCEDURE clear_log IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN DELETE FROM log_t; COMMIT; END;",
      "CREATE OR REPLACE PROCEDURE empty_log IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN EXECUTE IMMEDIATE 'TRUNCATE TABLE log_t'; END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  const struct {
    const char* name;
    const char* before;  // in the client's transaction first ("" for nothing)
    const char* block;
    Lines_ output;
    const char* after;
    const char* logged;  // what the log holds afterwards, in order
  } cases[] = {
      {"the caller rolls back", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); log_it('a'); ROLLBACK; END;", {}, "", "a"},
      {"the caller fails", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); log_it('b'); RAISE NO_DATA_FOUND; END;",
       {"ORA-01403: no data found\nORA-06512: at line 1"}, "", "ab"},
      {"no transaction around it", "", "BEGIN log_it('c'); END;", {}, "ROLLBACK", "abc"},
      {"the client rolls back what it began before", "INSERT INTO emp VALUES (8, 'Y', 1)", "BEGIN log_it('d'); END;",
       {}, "ROLLBACK", "abcd"},
      {"the caller sees what it committed",
       "", "DECLARE n NUMBER; BEGIN log_it('e'); SELECT COUNT(*) INTO n FROM log_t; DBMS_OUTPUT.PUT_LINE(n); ROLLBACK; END;",
       {"5"}, "", "abcde"},
      {"its rollback takes back its own work only", "",
       "DECLARE n NUMBER; BEGIN INSERT INTO emp VALUES (7, 'X', 1); undo_it;\n"
       "SELECT COUNT(*) INTO n FROM emp; DBMS_OUTPUT.PUT_LINE(n); ROLLBACK; END;",
       {"4"}, "", "abcde"},
      {"work left open is rolled back", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); leave_it; END;",
       {"ORA-06519: active autonomous transaction detected and rolled back\nORA-06512: at \"TEST.LEAVE_IT\", line 2\n"
        "ORA-06512: at line 1"},
       "", "abcde"},
      {"a local procedure on its own",
       "", "DECLARE PROCEDURE note IS PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO log_t VALUES ('f'); COMMIT; END;\n"
       "BEGIN INSERT INTO emp VALUES (7, 'X', 1); note; ROLLBACK; END;",
       {}, "", "abcdef"},
      {"every row deleted", "", "BEGIN INSERT INTO emp VALUES (7, 'X', 1); clear_log; ROLLBACK; END;", {}, "", ""},
      {"a table truncated", "",
       "BEGIN log_it('h'); INSERT INTO emp VALUES (7, 'X', 1); empty_log; ROLLBACK; END;", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.before) {
      ASSERT_EQ(db->Exec(c.before), OCI_SUCCESS) << db->Error();
    }
    EXPECT_EQ(Run(c.block), c.output);
    if (*c.after) {
      ASSERT_EQ(db->Exec(c.after), OCI_SUCCESS) << db->Error();
    }
    std::string logged;
    for (const auto& row : db->Rows("SELECT m FROM log_t ORDER BY m")) logged += row[0];
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (Rows{{"3"}})) << "the caller's own changes are gone";
  }
  // A function on its own may change data from inside a query.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION noted RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
                     "BEGIN INSERT INTO log_t VALUES ('q'); COMMIT; RETURN 1; END;"),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT noted FROM emp WHERE id < 3"), (Rows{{"1"}, {"1"}})) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM log_t WHERE m = 'q'"), (Rows{{"2"}}));
  EXPECT_EQ(Run("BEGIN INSERT INTO emp VALUES (7, 'X', 1); log_it('g'); COMMIT; END;"), Lines_{});
  EXPECT_EQ(db->Rows("SELECT COUNT(*), MAX(name) FROM emp WHERE id = 7"), (Rows{{"1", "X"}}));
  ExpectCompileFaults({
      {"in a block inside a block",
       "BEGIN DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN NULL; END; END;",
       "PLS-00710: Pragma AUTONOMOUS_TRANSACTION cannot be specified here"},
  });
}

TEST_F(Everyday, DatesByTheirFormat) {
  const struct {
    const char* name;
    const char* expression;
    const char* value;
  } cases[] = {
      {"NEXT_DAY by a whole name", "NEXT_DAY(DATE '2024-01-01', 'FRIDAY')", "2024-01-05 00:00"},
      {"NEXT_DAY is after the day itself", "NEXT_DAY(TO_DATE('2024-01-05 10:30', 'YYYY-MM-DD HH24:MI'), 'fri')",
       "2024-01-12 10:30"},
      {"ROUND to a year turns on July 1", "ROUND(DATE '2024-07-01', 'YEAR')", "2025-01-01 00:00"},
      {"ROUND to a year before July", "ROUND(DATE '2024-06-30', 'YYYY')", "2024-01-01 00:00"},
      {"ROUND to a month turns on the 16th", "ROUND(DATE '2024-07-16', 'MM')", "2024-08-01 00:00"},
      {"ROUND to a quarter", "ROUND(DATE '2024-05-16', 'Q')", "2024-07-01 00:00"},
      {"ROUND to a day turns at noon", "ROUND(TO_DATE('2024-01-10 12:00', 'YYYY-MM-DD HH24:MI'))", "2024-01-11 00:00"},
      {"ROUND to an hour", "ROUND(TO_DATE('2024-01-10 10:31', 'YYYY-MM-DD HH24:MI'), 'HH')", "2024-01-10 11:00"},
      {"ROUND to a week's first day", "ROUND(DATE '2024-01-10', 'DAY')", "2024-01-07 00:00"},
      {"TRUNC to a month", "TRUNC(DATE '2024-07-20', 'MM')", "2024-07-01 00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(std::string("SELECT TO_CHAR(") + c.expression + ", 'YYYY-MM-DD HH24:MI') FROM dual"), (Rows{{c.value}}))
        << db->Error();
  }
  EXPECT_EQ(db->Rows("SELECT NEXT_DAY(SYSDATE, 'someday') FROM dual"), Rows{});
  EXPECT_EQ(db->ErrorCode(), 1846) << db->Error();
  EXPECT_EQ(db->Rows("SELECT ROUND(SYSDATE, 'XX') FROM dual"), Rows{});
  EXPECT_EQ(db->ErrorCode(), 1821) << db->Error();
}

TEST_F(Everyday, BlockLabelsNameOuterVariablesAndLoops) {
  RunCases({
      {"outer.x past an inner x, in PL/SQL and in SQL, and EXIT of a labelled loop",
       "<<outer>> DECLARE x NUMBER := 1; BEGIN\n"
       "  DECLARE x NUMBER := 2; BEGIN\n"
       "    outer.x := outer.x + x; UPDATE emp SET sal = outer.x WHERE id = 1;\n"
       "    <<rows>> FOR i IN 1..5 LOOP FOR j IN 1..5 LOOP EXIT rows WHEN i * j = 6; x := x + 1; END LOOP; END LOOP rows;\n"
       "    DBMS_OUTPUT.PUT_LINE(outer.x || ' ' || x || ' ' || SQL%ROWCOUNT);\n"
       "  END;\n"
       "END outer;",
       {"3 9 1"}},
  });
  EXPECT_EQ(db->Rows("SELECT sal FROM emp WHERE id = 1"), (Rows{{"3"}}));
  ExpectCompileFaults({
      {"a label that names no block", "BEGIN <<a>> BEGIN b.x := 1; END; END;", "PLS-00201"},
      {"an END naming another label", "<<a>> BEGIN NULL; END b;", "PLS-00113"},
  });
}

TEST_F(Everyday, SubtypesAndTypesOfFieldsAndPackageVariables) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE limits IS small NUMBER(3) := 7; code VARCHAR2(4); END;"), OCI_SUCCESS)
      << db->Error();
  RunCases({
      {"subtypes of numbers, BOOLEAN and text",
       "DECLARE SUBTYPE money IS NUMBER(9,2); SUBTYPE flag IS BOOLEAN; SUBTYPE code_t IS VARCHAR2(3) NOT NULL;\n"
       "m money := 1.234; f flag := TRUE; c code_t := 'ab';\n"
       "BEGIN IF f THEN DBMS_OUTPUT.PUT_LINE(m || ' ' || c); END IF; END;",
       {"1.23 ab"}},
      {"a NOT NULL subtype refuses NULL",
       "DECLARE SUBTYPE code_t IS VARCHAR2(3) NOT NULL; c code_t := 'ab'; BEGIN c := NULL; END;",
       {"ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1"}},
      {"%TYPE of a record's field",
       "DECLARE TYPE pair IS RECORD (a NUMBER(3), b VARCHAR2(5)); r pair; x r.b%TYPE; BEGIN x := 'abcde'; x := 'abcdef'; END;",
       {"ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1"}},
      {"%TYPE of a package's variable",
       "DECLARE y limits.small%TYPE := limits.small; z limits.code%TYPE; BEGIN DBMS_OUTPUT.PUT_LINE(y); z := 'abcde'; END;",
       {"7", "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1"}},
  });
}

TEST_F(Everyday, APackagesCollectionTypesConstructAndCrossCalls) {
  for (const char* unit : {
           "CREATE OR REPLACE PACKAGE coll IS TYPE t_nums IS TABLE OF NUMBER; TYPE t_names IS VARRAY(3) OF VARCHAR2(10);\n"
           "FUNCTION total(n t_nums) RETURN NUMBER; FUNCTION made RETURN t_nums; END;",
           "CREATE OR REPLACE PACKAGE BODY coll IS\n"
           "FUNCTION total(n t_nums) RETURN NUMBER IS s NUMBER := 0; BEGIN\n"
           "  FOR i IN 1 .. n.COUNT LOOP s := s + n(i); END LOOP; RETURN s; END;\n"
           "FUNCTION made RETURN t_nums IS BEGIN RETURN t_nums(4, 5); END;\n"
           "END;",
       })
    ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  RunCases({
      {"a declaration's value", "DECLARE n coll.t_nums := coll.t_nums(1, 2, 3.5); BEGIN\n"
                                "DBMS_OUTPUT.PUT_LINE(n.COUNT || ' ' || n(3)); END;", {"3 3.5"}},
      {"an assignment", "DECLARE n coll.t_nums; BEGIN n := coll.t_nums(1, 2); DBMS_OUTPUT.PUT_LINE(coll.total(n)); END;",
       {"3"}},
      {"an argument", "BEGIN DBMS_OUTPUT.PUT_LINE(coll.total(coll.t_nums(1, 2, 3.5))); END;", {"6.5"}},
      {"an empty one, and a VARRAY's limit",
       "DECLARE v coll.t_names := coll.t_names(); BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT || ' ' || v.LIMIT);\n"
       "v := coll.t_names('a', 'b', 'c', 'd'); END;",
       {"0 3", "ORA-06532: Subscript outside of limit\nORA-06512: at line 2"}},
      {"a result", "DECLARE n coll.t_nums; BEGIN n := coll.made; DBMS_OUTPUT.PUT_LINE(n(2)); END;", {"5"}},
      {"a local type's constructor as an argument likewise",
       "DECLARE TYPE t IS TABLE OF VARCHAR2(2); FUNCTION c(x t) RETURN NUMBER IS BEGIN RETURN x.COUNT; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(c(t('a', 'b'))); DBMS_OUTPUT.PUT_LINE(c(t('abc'))); END;",
       {"2", "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 2"}},
  });
}

TEST_F(Everyday, QuotedNamesAndPrivateItems) {
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE \"A.B\" (v NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('a.b ' || v); END;",
      "CREATE OR REPLACE FUNCTION \"F.G\" (v NUMBER) RETURN NUMBER IS BEGIN RETURN v + 1; END;",
      "CREATE OR REPLACE PROCEDURE \"hold_lower\" IS BEGIN DBMS_OUTPUT.PUT_LINE('lower'); END;",
      "CREATE OR REPLACE PROCEDURE uses_lower IS BEGIN \"hold_lower\"; END;",
      "CREATE OR REPLACE PACKAGE holder IS PROCEDURE shown; END;",
      "CREATE OR REPLACE PACKAGE BODY holder IS hidden NUMBER := 1; PROCEDURE secret IS BEGIN NULL; END;\n"
      "PROCEDURE shown IS BEGIN secret; END; END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  RunCases({
      {"names holding a dot and lower-case letters",
       "BEGIN \"A.B\"(1); DBMS_OUTPUT.PUT_LINE(\"F.G\"(2)); uses_lower; END;", {"a.b 1", "3", "lower"}},
  });
  EXPECT_EQ(db->Rows("SELECT \"F.G\"(4) FROM dual"), (Rows{{"5"}})) << db->Error();
  // Another unit's name in other letters is another unit: its dependants stay valid.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE \"HOLD_LOWER\" IS BEGIN NULL; END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'USES_LOWER'"), (Rows{{"VALID"}}));
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE \"hold_lower\" IS BEGIN NULL; END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'USES_LOWER'"), (Rows{{"INVALID"}}));
  ExpectCompileFaults({
      {"a package's private procedure", "BEGIN holder.secret; END;", "PLS-00302: component 'SECRET' must be declared"},
      {"a package's private variable", "DECLARE n NUMBER; BEGIN n := holder.hidden; END;",
       "PLS-00302: component 'HIDDEN' must be declared"},
      {"a name of no package", "DECLARE n NUMBER; BEGIN n := nowhere.hidden; END;", "PLS-00201: identifier 'NOWHERE.HIDDEN'"},
  });
}

TEST_F(Everyday, ForallSaveExceptionsGoesOnPastFailingRows) {
  RunCases({
      {"the failing indexes in SQL%BULK_EXCEPTIONS, the others stored",
       "DECLARE TYPE ids_t IS TABLE OF NUMBER; ids ids_t := ids_t(10, 1, 11, 2); dml_errors EXCEPTION;\n"
       "PRAGMA EXCEPTION_INIT(dml_errors, -24381);\n"
       "BEGIN\n"
       "  FORALL i IN 1..ids.COUNT SAVE EXCEPTIONS INSERT INTO emp (id, name, sal) VALUES (ids(i), 'New', 1);\n"
       "EXCEPTION WHEN dml_errors THEN\n"
       "  DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQL%ROWCOUNT);\n"
       "  FOR j IN 1..SQL%BULK_EXCEPTIONS.COUNT LOOP\n"
       "    DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ' ' || SQL%BULK_EXCEPTIONS(j).ERROR_CODE);\n"
       "  END LOOP;\n"
       "END;",
       {"-24381 2 2", "2 1", "4 1"}},
      {"unhandled, the error of the whole statement",
       "DECLARE TYPE ids_t IS TABLE OF NUMBER; ids ids_t := ids_t(1, 12);\n"
       "BEGIN FORALL i IN 1..2 SAVE EXCEPTIONS DELETE FROM emp WHERE id = ids(i) AND 1 / (ids(i) - 1) > 0; END;",
       {"ORA-24381: error(s) in array DML\nORA-06512: at line 2"}},
      {"without SAVE EXCEPTIONS the first failure ends it",
       "DECLARE TYPE ids_t IS TABLE OF NUMBER; ids ids_t := ids_t(13, 1, 14);\n"
       "BEGIN FORALL i IN 1..3 INSERT INTO emp (id, name, sal) VALUES (ids(i), 'New', 1);\n"
       "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQL%BULK_ROWCOUNT(1)); END;",
       {"0 1"}},
  });
  EXPECT_EQ(db->Rows("SELECT id FROM emp ORDER BY id"), (Rows{{"1"}, {"2"}, {"3"}, {"10"}, {"11"}, {"13"}}));
}

TEST_F(Everyday, LocalSubprogramsOverloadByTheirParameters) {
  RunCases({
      {"procedures and functions of one name, by number and types of arguments",
       "DECLARE\n"
       "  PROCEDURE show (x NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('number ' || x); END;\n"
       "  PROCEDURE show (x VARCHAR2) IS BEGIN DBMS_OUTPUT.PUT_LINE('text ' || x); END;\n"
       "  PROCEDURE show (x NUMBER, y NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('two ' || (x + y)); END;\n"
       "  FUNCTION twice (x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;\n"
       "  FUNCTION twice (x VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN x || x; END;\n"
       "  n NUMBER; s VARCHAR2(10);\n"
       "BEGIN show(7); show('ab'); show(1, 2); n := twice(21); s := twice('ab'); show(n); show(s);\n"
       "  UPDATE emp SET name = twice('cd') WHERE id = 1; END;",
       {"number 7", "text ab", "two 3", "number 42", "text abab"}},
      {"a forward declaration of one of them",
       "DECLARE PROCEDURE p (x NUMBER); PROCEDURE p (x VARCHAR2) IS BEGIN p(LENGTH(x)); END;\n"
       "PROCEDURE p (x NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE(x); END; BEGIN p('abc'); END;",
       {"3"}},
  });
  EXPECT_EQ(db->Rows("SELECT name FROM emp WHERE id = 1"), (Rows{{"cdcd"}}));
  ExpectCompileFaults({
      {"the same parameters twice",
       "DECLARE PROCEDURE p (x NUMBER) IS BEGIN NULL; END; PROCEDURE p (y NUMBER) IS BEGIN NULL; END; BEGIN p(1); END;",
       "PLS-00305"},
      {"no overload takes the arguments",
       "DECLARE PROCEDURE p (x NUMBER) IS BEGIN NULL; END; PROCEDURE p (x VARCHAR2) IS BEGIN NULL; END; BEGIN p(1, 2); END;",
       "PLS-00306: wrong number or types of arguments in call to 'P'"},
  });
}

// A CURSOR expression fetched in PL/SQL opens the cursor variable it goes
// into over the nested rows of the row fetched.
TEST_F(Everyday, CursorExpressionsOpenCursorVariables) {
  RunCases({
      {"fetched from an explicit cursor, one nested cursor per row",
       "DECLARE CURSOR c IS SELECT id, CURSOR(SELECT name FROM emp i WHERE i.id >= o.id ORDER BY i.id DESC) FROM emp o ORDER BY id;\n"
       "  n NUMBER; r SYS_REFCURSOR; name VARCHAR2(20); line VARCHAR2(100);\n"
       "BEGIN OPEN c; LOOP FETCH c INTO n, r; EXIT WHEN c%NOTFOUND; line := n || ':';\n"
       "  LOOP FETCH r INTO name; EXIT WHEN r%NOTFOUND; line := line || ' ' || name; END LOOP;\n"
       "  DBMS_OUTPUT.PUT_LINE(line || ' (' || r%ROWCOUNT || ')'); CLOSE r; END LOOP; CLOSE c; END;",
       {"1: Cy Bo Ada (3)", "2: Cy Bo (2)", "3: Cy (1)"}},
      {"SELECT INTO, and no nested rows",
       "DECLARE r SYS_REFCURSOR; s NUMBER; BEGIN\n"
       "  SELECT CURSOR(SELECT sal FROM emp WHERE sal > 1200 ORDER BY sal) INTO r FROM dual;\n"
       "  LOOP FETCH r INTO s; EXIT WHEN r%NOTFOUND; DBMS_OUTPUT.PUT_LINE(s); END LOOP;\n"
       "  SELECT CURSOR(SELECT sal FROM emp WHERE sal > 9999) INTO r FROM dual; FETCH r INTO s;\n"
       "  DBMS_OUTPUT.PUT_LINE(CASE WHEN r%NOTFOUND THEN 'none' END); END;",
       {"1500", "2000", "none"}},
      {"into a variable of another type",
       "DECLARE n NUMBER; BEGIN SELECT CURSOR(SELECT 1 FROM dual) INTO n FROM dual; END;",
       {"ORA-06504: PL/SQL: Return types of Result Set variables or query do not match\nORA-06512: at line 1"}},
  });
}

}  // namespace
