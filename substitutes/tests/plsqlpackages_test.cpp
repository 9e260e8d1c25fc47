// The packages PL/SQL programs call every day beyond DBMS_OUTPUT:
// DBMS_UTILITY, DBMS_LOCK.SLEEP and DBMS_SQL; and GOTO with its labels.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plsqlprograms.h"
#include "platform/win32.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Checks built-in packages and GOTO through the Programs fixture: its programs run in the session
// db over three employees, and their output lines or error text are compared with literal lists.
// Stored units are tested with direct Exec and Rows calls, whose order matters because each step
// changes the schema that the next one reads. One test runs its program on a second thread so that
// a break can reach it while it sleeps.
class BuiltinPackages : public Programs {};

TEST_F(BuiltinPackages, DbmsUtilityTimesStacksAndCompilesTheSchema) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE inner_stack IS BEGIN\n"
                     "  DBMS_OUTPUT.PUT_LINE(DBMS_UTILITY.FORMAT_CALL_STACK);\nEND;"),
            OCI_SUCCESS)
      << db->Error();
  // A sleep of 0.05 seconds is 5 ticks of GET_TIME: the bound of 4 allows for a tick boundary, and
  // 1000 gives a slow machine ten seconds.
  RunCases({
      {"GET_TIME counts hundredths, forward",
       "DECLARE t NUMBER := DBMS_UTILITY.GET_TIME; BEGIN DBMS_LOCK.SLEEP(0.05);\n"
       "IF DBMS_UTILITY.GET_TIME - t BETWEEN 4 AND 1000 THEN DBMS_OUTPUT.PUT_LINE('ok'); END IF; END;",
       {"ok"}},
      {"FORMAT_ERROR_STACK in a handler",
       "DECLARE n NUMBER; BEGIN SELECT id INTO n FROM emp WHERE id = 9;\n"
       "EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(DBMS_UTILITY.FORMAT_ERROR_STACK); END;",
       {"ORA-01403: no data found\n"}},
      {"a sleep of a negative time", "BEGIN DBMS_LOCK.SLEEP(-1); END;",
       {"ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1"}},
  });
  // FORMAT_CALL_STACK: its heading, then the frames innermost first, each
  // with its handle, the line running and its unit.
  std::vector<std::string> stack = Run("BEGIN\n  inner_stack;\nEND;");
  ASSERT_EQ(stack.size(), 1u);
  std::vector<std::string> lines;
  // The whole stack is one output line with newlines inside. The loop drops a tail without a
  // newline, so the count of five also proves that the last frame is terminated.
  for (size_t at = 0, next; (next = stack[0].find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(stack[0].substr(at, next - at));
  ASSERT_EQ(lines.size(), 5u) << stack[0];
  EXPECT_EQ(lines[0], "----- PL/SQL Call Stack -----");
  EXPECT_EQ(lines[2], "  handle    number  name");
  // The first eight characters are the handle, whose value is not compared.
  EXPECT_EQ(lines[3].substr(8), "         2  procedure TEST.INNER_STACK");
  EXPECT_EQ(lines[4].substr(8), "         2  anonymous block");

  // COMPILE_SCHEMA compiles again what is INVALID: a unit whose table came back runs.
  ASSERT_EQ(db->Exec("CREATE TABLE names (n VARCHAR2(10))"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION name_count RETURN NUMBER IS c NUMBER; BEGIN\n"
                     "SELECT COUNT(*) INTO c FROM names; RETURN c; END;"),
            OCI_SUCCESS);
  ASSERT_EQ(db->Exec("DROP TABLE names"), OCI_SUCCESS);
  // Compiling while the table is gone marks the function INVALID. Creating the table again does
  // not revalidate it, as the next status shows, so the later VALID comes from COMPILE_SCHEMA.
  ASSERT_EQ(db->Exec("ALTER FUNCTION name_count COMPILE"), OCI_SUCCESS_WITH_INFO);
  ASSERT_EQ(db->Exec("CREATE TABLE names (n VARCHAR2(10))"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'NAME_COUNT'"), (Rows{{"INVALID"}}));
  ASSERT_EQ(db->Exec("BEGIN DBMS_UTILITY.COMPILE_SCHEMA('TEST', FALSE); END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'NAME_COUNT'"), (Rows{{"VALID"}}));
  EXPECT_EQ(db->Exec("BEGIN DBMS_UTILITY.COMPILE_SCHEMA('SYS'); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 20000);
}

TEST_F(BuiltinPackages, ABreakEndsASleep) {
  std::atomic<bool> done{false};
  sword status = OCI_SUCCESS;
  std::thread sleeping([&] {
    status = db->Exec("BEGIN DBMS_LOCK.SLEEP(600); END;");
    done = true;
  });
  // One break could arrive before the sleep has begun, so they are repeated until the thread
  // reports its end. The thread writes status before done, and status is read only after the join.
  while (!done) {
    Oci().Break(db->svc, db->err);
    Sleep(20);
  }
  sleeping.join();
  EXPECT_EQ(status, OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1013);
}

TEST_F(BuiltinPackages, DbmsSqlRunsQueriesChangesBlocksAndDdl) {
  // In the UPDATE, :d is 1 and :lim 1800: Ada and Bo earn less than 1800, but id <> 1 leaves Bo,
  // hence one row. Its ROLLBACK restores the salaries, because the cases share one session.
  // LAST_ERROR_POSITION counts from zero: 'SELECT id FROM ' is 15 characters long, so the unknown
  // table stands at 15.
  RunCases({
      {"a query: parse, bind, define, execute, fetch, column values",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; n NUMBER; id NUMBER; name VARCHAR2(20); BEGIN\n"
       "DBMS_SQL.PARSE(c, 'SELECT id, name FROM emp WHERE sal >= :lo ORDER BY id', DBMS_SQL.NATIVE);\n"
       "DBMS_SQL.BIND_VARIABLE(c, ':lo', 1500);\n"
       "DBMS_SQL.DEFINE_COLUMN(c, 1, id); DBMS_SQL.DEFINE_COLUMN(c, 2, name, 20);\n"
       "n := DBMS_SQL.EXECUTE(c);\n"
       "WHILE DBMS_SQL.FETCH_ROWS(c) > 0 LOOP DBMS_SQL.COLUMN_VALUE(c, 1, id); DBMS_SQL.COLUMN_VALUE(c, 2, name);\n"
       "DBMS_OUTPUT.PUT_LINE(id || ' ' || name); END LOOP;\n"
       "IF DBMS_SQL.IS_OPEN(c) THEN DBMS_SQL.CLOSE_CURSOR(c); END IF;\n"
       "DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(c), 'closed')); END;",
       {"2 Bo", "3 Cy", "closed"}},
      {"a change counts its rows; a name used twice takes its value",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; n NUMBER; BEGIN\n"
       "DBMS_SQL.PARSE(c, 'UPDATE emp SET sal = sal + :d WHERE sal < :lim AND id <> :d', DBMS_SQL.NATIVE);\n"
       "DBMS_SQL.BIND_VARIABLE(c, 'd', 1); DBMS_SQL.BIND_VARIABLE(c, 'lim', 1800);\n"
       "n := DBMS_SQL.EXECUTE(c); DBMS_OUTPUT.PUT_LINE(n); DBMS_SQL.CLOSE_CURSOR(c); ROLLBACK; END;",
       {"1"}},
      {"a block's OUT bind read back",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; n NUMBER; r VARCHAR2(20); BEGIN\n"
       "DBMS_SQL.PARSE(c, 'BEGIN SELECT name INTO :r FROM emp WHERE id = :id; END;', DBMS_SQL.NATIVE);\n"
       "DBMS_SQL.BIND_VARIABLE(c, ':id', 3); DBMS_SQL.BIND_VARIABLE(c, ':r', 'x', 20);\n"
       "n := DBMS_SQL.EXECUTE(c); DBMS_SQL.VARIABLE_VALUE(c, ':r', r); DBMS_OUTPUT.PUT_LINE(r);\n"
       "DBMS_SQL.CLOSE_CURSOR(c); END;",
       {"Cy"}},
      {"DDL runs when it is parsed",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; BEGIN\n"
       "DBMS_SQL.PARSE(c, 'CREATE TABLE made_here (x NUMBER)', DBMS_SQL.NATIVE); DBMS_SQL.CLOSE_CURSOR(c);\n"
       "EXECUTE IMMEDIATE 'INSERT INTO made_here VALUES (1)'; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); END;",
       {"1"}},
      {"a parse error and where it stands",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; BEGIN\n"
       "DBMS_SQL.PARSE(c, 'SELECT id FROM nowhere', DBMS_SQL.NATIVE);\n"
       "EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' at ' || DBMS_SQL.LAST_ERROR_POSITION);\n"
       "DBMS_SQL.CLOSE_CURSOR(c); END;",
       {"-942 at 15"}},
      {"a cursor that is not open",
       "DECLARE n NUMBER; BEGIN n := DBMS_SQL.EXECUTE(12345); END;",
       {"ORA-01001: invalid cursor\nORA-06512: at line 1"}},
      {"a bind without a value",
       "DECLARE c INTEGER := DBMS_SQL.OPEN_CURSOR; n NUMBER; BEGIN\n"
       "DBMS_SQL.PARSE(c, 'DELETE FROM emp WHERE id = :id', DBMS_SQL.NATIVE); n := DBMS_SQL.EXECUTE(c); END;",
       {"ORA-01008: not all variables bound\nORA-06512: at line 2"}},
  });
}

TEST_F(BuiltinPackages, GotoGoesToItsLabel) {
  // The backward jump to a labelled loop runs the loop again from its start: n is 2 after the
  // first pass, which is below 4, and 4 after the second.
  RunCases({
      {"forward and backward in one list",
       "DECLARE i NUMBER := 0; BEGIN\n"
       "<<again>> i := i + 1;\n"
       "IF i < 3 THEN GOTO again; END IF;\n"
       "GOTO done;\n"
       "DBMS_OUTPUT.PUT_LINE('skipped');\n"
       "<<done>> DBMS_OUTPUT.PUT_LINE(i); END;",
       {"3"}},
      {"out of a loop and a block to a label around them",
       "BEGIN FOR i IN 1 .. 10 LOOP BEGIN IF i = 4 THEN GOTO out; END IF; DBMS_OUTPUT.PUT_LINE(i); END; END LOOP;\n"
       "<<out>> NULL; DBMS_OUTPUT.PUT_LINE('out'); END;",
       {"1", "2", "3", "out"}},
      {"a labelled loop is a label too",
       "DECLARE n NUMBER := 0; BEGIN <<top>> FOR i IN 1 .. 2 LOOP n := n + 1; END LOOP top;\n"
       "IF n < 4 THEN GOTO top; END IF; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"4"}},
  });
  ExpectCompileFaults({
      {"a label that is not there", "BEGIN GOTO nowhere; END;", "PLS-00201"},
      {"into an IF from outside", "BEGIN GOTO inside; IF 1 = 1 THEN <<inside>> NULL; END IF; END;", "PLS-00375"},
      {"a label before no statement", "BEGIN NULL; <<last>> END;", "PLS-00103"},
  });
}

}  // namespace
