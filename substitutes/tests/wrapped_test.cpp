// Wrapping changes how a unit is stored, never what it does: the demo
// schema's units, and programs of their own, give the same results and the
// same errors readable and wrapped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ocitest.h"
#include "plsqlprograms.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// A script's statement as a client sends it: without the "/" line that
// ends it in the file.
std::string StatementOf(const std::string& script) {
  // A client sends no terminator, so trailing line ends and blanks go first, which brings the "/"
  // to the end of the text. "END;\n/\r\n" becomes "END;\n/" and then "END;\n".
  std::string text = script;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // At most one "/" is taken, and the line end before it stays. A text with no "/" at its end only
  // loses its trailing blanks and line ends.
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// The CREATE scripts of a file, each ending with its "/" line.
std::vector<std::string> UnitScripts(const std::string& text) {
  // Collects lines in current until a line that is just "/" closes the script. Text after the last
  // "/" line is not returned, so a file whose last unit lacks one yields that many fewer scripts.
  std::vector<std::string> units;
  std::string current;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The piece keeps its '\n', so joining lines rebuilds the text exactly. A last line without
    // '\n' runs to the end of the text, and the next statement then ends the loop.
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? text.size() : end + 1;
    std::string bare = line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r' || bare.back() == ' ')) bare.pop_back();
    // bare has lost CR, LF and trailing blanks, so "/" is recognised in files with either kind of
    // line end. A "/" inside an expression or after leading blanks does not close the script.
    if (bare == "/") {
      // A block without the upper-case word CREATE, such as a plain statement, is dropped, but
      // current is cleared either way so that it cannot run into the next script. The terminator
      // is added back as "/\n", whatever line end it had.
      if (current.find("CREATE") != std::string::npos) units.push_back(current + "/\n");
      current.clear();
    } else if (bare.rfind("--", 0) != 0 || !current.empty()) {
      current += line;
    }
  }
  return units;
}

// Runs one set of calls over the demo schema twice, first with readable units and then with each
// script put through Wrap.exe and compiled over its unit. SetUp gathers the scripts and puts
// readable units in place, Probe turns behaviour into a table, WrapAll replaces the units, and the
// test compares the two tables. Probe rolls its work back, so both runs start from the same rows.
class WrappedDemo : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<TempServer>();
    std::string errors;
    // A fatal failure inside LoadDemoSchema would only return from that call; the macro makes
    // SetUp stop too, and googletest then skips the test body.
    ASSERT_NO_FATAL_FAILURE(server->LoadDemoSchema(errors));
    // The units the demo ships wrapped, here first in their readable form.
    scripts = UnitScripts(ReadFileAt(ProgramFolder() + L"\\demo\\odb_units.sql"));
    // Marks where the scripts from the wrapped folder begin. Only those from this index on are
    // compiled below, in place of the wrapped units the demo was loaded with, so the first Probe
    // meets readable code throughout.
    size_t shippedWrapped = scripts.size();
    for (const wchar_t* unit : {L"calc_bonus", L"rebuild_totals", L"security_pkg_body"})
      for (const std::string& s : UnitScripts(ReadFileAt(ProgramFolder() + L"\\demo\\wrapped\\" + unit + L".sql")))
        scripts.push_back(s);
    session = std::make_unique<Connection>("ODB", "qzvkrul", "odb");
    ASSERT_EQ(session->LogonStatus(), OCI_SUCCESS) << session->Error();
    // The statement goes without its "/" line, while scripts keeps the line for the file that
    // WrapAll writes later.
    for (size_t i = shippedWrapped; i < scripts.size(); ++i)
      ASSERT_EQ(session->Exec(StatementOf(scripts[i])), OCI_SUCCESS) << session->Error() << scripts[i];
  }

  void TearDown() override {
    // The connection goes first, while the server it talks to still exists. Both resets are
    // harmless on null, which matters when SetUp stopped early, since googletest still calls
    // TearDown.
    session.reset();
    server.reset();
  }

  // Every unit wrapped by the wrap utility and compiled again in its place.
  void WrapAll() {
    // Uses the order of scripts, the same order in which SetUp gathered them. The ASSERT macros
    // leave by a plain return, so this function has to stay void.
    for (size_t i = 0; i < scripts.size(); ++i) {
      std::wstring name = L"unit" + std::to_wstring(i);
      server->WriteFile(name + L".sql", scripts[i]);
      std::string errors;
      // No oname is given, so Wrap.exe derives the output from the input: unit0.sql gives
      // unit0.plb beside it. Any exit code but 0 means that no new output was put there.
      ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=" + name + L".sql", &errors), 0) << errors << scripts[i];
      std::string wrapped = server->ReadFile(name + L".plb");
      ASSERT_NE(wrapped.find("wrapped"), std::string::npos);
      sword status = session->Exec(StatementOf(wrapped));
      // Only OCI_ERROR stops here; a success with information passes. A unit that was stored but
      // did not become valid would show in the status rows that Probe collects last.
      ASSERT_NE(status, OCI_ERROR) << session->Error();
    }
  }

  // What the units give: values of functions, the changes and log lines of
  // procedures, and the errors of calls that fail; nothing stays changed.
  Table Probe() {
    // Builds one table from unlike parts: a row of function values, a row for each block, the rows
    // of three tables and the units' states. The order is fixed, so two runs can be compared with
    // a single equality.
    Connection& c = *session;
    Table out = c.Rows(
        "SELECT get_dept_name(20), NVL(get_dept_name(99), '-'), employee_count(), employee_count(30), "
        "format_name('olena', 'koval'), format_name(NULL, 'bondar'), payroll.net_salary(1234.56), "
        "security_pkg.checksum('Tarnel'), calc_bonus(1000), calc_bonus(1005) FROM dual");
    // When the query fails its error becomes the first row, so the comparison shows the reason and
    // the rows after it keep their places.
    if (out.empty()) out.push_back({c.Error()});
    // Each row pairs the block's text with "ok" or the error, so a mismatch names the call behind
    // it. A failing block is a result to compare and does not stop the run.
    auto run = [&](const std::string& block) {
      sword status = c.Exec(block);
      out.push_back({block, status == OCI_ERROR ? c.Error() : "ok"});
    };
    run("BEGIN payroll.pay_department(20); rebuild_totals; END;");
    // The id that hire_employee hands back goes straight into raise_salary, which tests an OUT
    // parameter between two units. The employees query further down selects no id, so the number
    // given to the new row is not among its columns.
    run("DECLARE id NUMBER; BEGIN hire_employee('mariia', 'lysenko', 40, 2100, id); raise_salary(id, 10); END;");
    run("BEGIN raise_salary(1001, 5.5); hr_util.move_employee(1001, 30); END;");
    run("BEGIN IF hr_util.is_active(1004) THEN log_event('active'); ELSE log_event('not active'); END IF; END;");
    run("BEGIN hr_util.move_employee(1004, 10); END;");
    run("BEGIN fire_employee(999); END;");
    // Rows logged before tomorrow: all of them, however long the run takes
    // (rows older than now would depend on a second boundary passing).
    run("BEGIN fire_employee(1005); archive_audit(-1); END;");
    run("BEGIN department_report(10); END;");
    // Read in the same session before the ROLLBACK, so the uncommitted changes of the blocks above
    // are visible.
    for (const char* query : {"SELECT event_text FROM audit_log ORDER BY log_id",
                              "SELECT first_name, last_name, dept_id, salary, status FROM employees ORDER BY last_name",
                              "SELECT old_salary, new_salary FROM salary_history ORDER BY old_salary"}) {
      Table rows = c.Rows(query);
      out.insert(out.end(), rows.begin(), rows.end());
    }
    // Takes the changes back before WrapAll runs its CREATE statements, since DDL in Oracle
    // commits open work. EXPECT is used because this function returns a value, and ASSERT compiles
    // only in a void one.
    EXPECT_EQ(c.Exec("ROLLBACK"), OCI_SUCCESS);
    // 'P%' covers PROCEDURE, PACKAGE and PACKAGE BODY, and FUNCTION is named on its own; tables
    // and triggers stay out. Taken after the calls, the states also show whether running the units
    // left one of them invalid.
    Table states = c.Rows("SELECT object_name, object_type, status FROM user_objects "
                          "WHERE object_type LIKE 'P%' OR object_type IN ('FUNCTION') ORDER BY 1, 2");
    out.insert(out.end(), states.begin(), states.end());
    return out;
  }

  // Declared before session because members are destroyed in reverse order, so the connection
  // would go first even without TearDown.
  std::unique_ptr<TempServer> server;
  std::unique_ptr<Connection> session;
  // Readable CREATE scripts, each with its "/" line. The index of a script also names its file in
  // WrapAll, such as unit3.sql.
  std::vector<std::string> scripts;
};

TEST_F(WrappedDemo, UnitsGiveTheSameResultsWrapped) {
  // Pins the number of scripts found, so a unit that UnitScripts failed to split off cannot drop
  // out of the test unnoticed. A unit added to the demo files needs this number raised.
  ASSERT_EQ(scripts.size(), 18u);
  Table readable = Probe();
  // Nine rows exist even if every call fails: one for the query and eight for the blocks. More
  // than 20 therefore requires at least twelve rows of real table contents and states.
  ASSERT_GT(readable.size(), 20u);
  EXPECT_EQ(readable[0][0], "Research");
  WrapAll();
  // Counts units whose first source line lacks the word; 0 proves that the second Probe below
  // cannot be running a readable one.
  EXPECT_EQ(session->Rows("SELECT COUNT(*) FROM user_source WHERE line = 1 AND text NOT LIKE '%wrapped%'"),
            (Table{{"0"}}));
  EXPECT_EQ(Probe(), readable);
}

// Programs of their own, stored as procedures: the lines they put out or
// the error they end with are the same readable and wrapped.
class WrappedPrograms : public Programs {};

// The readable run is the reference: each case is compiled and run, then wrapped, compiled over
// itself and run again. The units cover different language features, so a construct lost in
// wrapping shows up under its case name.
TEST_F(WrappedPrograms, ProgramsPutOutTheSameLinesWrapped) {
  struct Case {
    const char* name;
    // Holds no "/" line: it is sent to the server as it is, and the line is added only for the
    // script file.
    const char* unit;  // CREATE text
    // Several calls take more than one path. p3(4) prints x=2.5 and p3(0) reaches the ZERO_DIVIDE
    // handler; f6(16) gives 4 and f6(-1) raises. p9 prints 6.5 and then sets a NATURAL to 1 - 2 =
    // -1, which is out of its range. p8 gets 1 + 2 * 10 = 21, because the values after USING go to
    // placeholders by position, even where a name repeats.
    const char* call;
  } cases[] = {
      {"simple case and loops",
       "CREATE OR REPLACE PROCEDURE p1 IS\n  v VARCHAR2(10);\nBEGIN\n  FOR i IN 1 .. 4 LOOP\n"
       "    CASE MOD(i, 3) WHEN 0 THEN v := 'zero'; WHEN 1 THEN v := 'one'; ELSE v := 'two'; END CASE;\n"
       "    DBMS_OUTPUT.PUT_LINE(i || '=' || v);\n  END LOOP;\nEND;",
       "BEGIN p1; END;"},
      {"cursors and records",
       "CREATE OR REPLACE PROCEDURE p2 IS\n  CURSOR c IS SELECT id, name FROM emp ORDER BY id DESC;\n  r c%ROWTYPE;\n"
       "BEGIN\n  OPEN c;\n  LOOP\n    FETCH c INTO r;\n    EXIT WHEN c%NOTFOUND;\n"
       "    DBMS_OUTPUT.PUT_LINE(r.id || ':' || UPPER(r.name));\n  END LOOP;\n  CLOSE c;\nEND;",
       "BEGIN p2; END;"},
      {"exceptions and SQLERRM",
       "CREATE OR REPLACE PROCEDURE p3 (d NUMBER) IS\n  x NUMBER;\nBEGIN\n  x := 10 / d;\n"
       "  DBMS_OUTPUT.PUT_LINE('x=' || x);\nEXCEPTION\n  WHEN ZERO_DIVIDE THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);\nEND;",
       "BEGIN p3(4); p3(0); END;"},
      {"collections",
       "CREATE OR REPLACE PROCEDURE p4 IS\n  TYPE list IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;\n  l list;\n"
       "  i PLS_INTEGER;\nBEGIN\n  l(3) := 'c'; l(1) := 'a'; l(2) := 'b';\n  l.DELETE(2);\n  i := l.FIRST;\n"
       "  WHILE i IS NOT NULL LOOP\n    DBMS_OUTPUT.PUT_LINE(i || l(i));\n    i := l.NEXT(i);\n  END LOOP;\n"
       "  DBMS_OUTPUT.PUT_LINE('count ' || l.COUNT);\nEND;",
       "BEGIN p4; END;"},
      {"dynamic SQL",
       "CREATE OR REPLACE PROCEDURE p5 IS\n  v VARCHAR2(20);\nBEGIN\n"
       "  EXECUTE IMMEDIATE 'SELECT name FROM emp WHERE id = :1' INTO v USING 2;\n  DBMS_OUTPUT.PUT_LINE(v);\nEND;",
       "BEGIN p5; END;"},
      {"an error that leaves the unit",
       "CREATE OR REPLACE FUNCTION f6 (n NUMBER) RETURN NUMBER IS\nBEGIN\n  IF n < 0 THEN\n"
       "    RAISE_APPLICATION_ERROR(-20005, 'negative ' || n);\n  END IF;\n  RETURN SQRT(n);\nEND;",
       "BEGIN DBMS_OUTPUT.PUT_LINE(f6(16)); DBMS_OUTPUT.PUT_LINE(f6(-1)); END;"},
      {"numbers and dates",
       "CREATE OR REPLACE PROCEDURE p7 IS\nBEGIN\n  DBMS_OUTPUT.PUT_LINE(TO_CHAR(1234.5, 'FM9,990.00'));\n"
       "  DBMS_OUTPUT.PUT_LINE(TO_CHAR(ADD_MONTHS(DATE '2024-01-31', 1), 'YYYY-MM-DD'));\n"
       "  DBMS_OUTPUT.PUT_LINE(ROUND(2/3, 4) || ' ' || TRUNC(-7.5) || ' ' || POWER(2, 10));\nEND;",
       "BEGIN p7; END;"},
      {"a placeholder used twice in dynamic SQL, GOTO and SQLERRM of a number",
       "CREATE OR REPLACE PROCEDURE p8 IS\n  n NUMBER;\n  i NUMBER := 0;\nBEGIN\n"
       "  EXECUTE IMMEDIATE 'SELECT :x + :x * 10 FROM dual' INTO n USING 1, 2;\n  DBMS_OUTPUT.PUT_LINE(n);\n"
       "  <<again>> i := i + 1;\n  IF i < 3 THEN GOTO again; END IF;\n  DBMS_OUTPUT.PUT_LINE(i || ' ' || SQLERRM(-1403));\nEND;",
       "BEGIN p8; END;"},
      {"ranged integers and a collection constructor as an argument",
       "CREATE OR REPLACE PROCEDURE p9 IS\n  TYPE t IS TABLE OF NUMBER;\n  k NATURAL := 1;\n"
       "  FUNCTION total(x t) RETURN NUMBER IS s NUMBER := 0; BEGIN FOR i IN 1 .. x.COUNT LOOP s := s + x(i); END LOOP;"
       " RETURN s; END;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE(total(t(1, 2, 3.5)));\n  k := k - 2;\nEND;",
       "BEGIN p9; END;"},
      {"DBMS_SQL and DBMS_UTILITY",
       "CREATE OR REPLACE PROCEDURE p10 IS\n  c INTEGER := DBMS_SQL.OPEN_CURSOR;\n  n NUMBER;\n  v VARCHAR2(20);\nBEGIN\n"
       "  DBMS_SQL.PARSE(c, 'SELECT name FROM emp WHERE id = :id', DBMS_SQL.NATIVE);\n"
       "  DBMS_SQL.BIND_VARIABLE(c, 'id', 3);\n  DBMS_SQL.DEFINE_COLUMN(c, 1, v, 20);\n  n := DBMS_SQL.EXECUTE(c);\n"
       "  IF DBMS_SQL.FETCH_ROWS(c) > 0 THEN DBMS_SQL.COLUMN_VALUE(c, 1, v); END IF;\n"
       "  DBMS_SQL.CLOSE_CURSOR(c);\n  DBMS_OUTPUT.PUT_LINE(v);\n"
       "  SELECT id INTO n FROM emp WHERE id = 0;\nEXCEPTION\n"
       "  WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE(DBMS_UTILITY.FORMAT_ERROR_STACK);\nEND;",
       "BEGIN p10; END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(db->Exec(c.unit), OCI_SUCCESS) << db->Error();
    // Must run before the unit is replaced below. The check that follows refuses an empty result,
    // since two empty results would be equal without showing anything.
    std::vector<std::string> readable = Run(c.call);
    ASSERT_FALSE(readable.empty());
    server->WriteFile(L"unit.sql", std::string(c.unit) + "\n/\n");
    std::string errors;
    // unit.sql and unit.plb are reused by each case, and Wrap.exe leaves an earlier output in
    // place when it fails. Without this check the unit of the case before could be compiled again.
    ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=unit.sql", &errors), 0) << errors;
    // Replaces the readable unit of the same name. Plain success is required here, so a unit that
    // compiles with a warning fails too.
    ASSERT_EQ(db->Exec(StatementOf(server->ReadFile(L"unit.plb"))), OCI_SUCCESS) << db->Error();
    // Every unit stored so far is the wrapped one: the run below is of it.
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source WHERE line = 1 AND text NOT LIKE '%wrapped%'"),
              (Table{{"0"}}));
    EXPECT_EQ(Run(c.call), readable);
  }
}

// The units of a schema that fills keys and keeps a log in triggers, keeps
// state in a package started by its body, and runs dynamic SQL: wrapped as
// the wizard wraps them (each VALID readable PROCEDURE, FUNCTION and
// PACKAGE BODY, its script made from USER_SOURCE), they put out the same
// lines, raise the same errors and leave the same rows, also after
// COMPILE_SCHEMA has compiled the wrapped texts again.
class WrappedSchema : public Programs {
protected:
  // The base class goes first, as it provides db and the emp table. The statements then follow
  // their dependencies: table and sequence, package, the units the triggers call, the triggers and
  // last staff. Each must return plain success, so one placed before something it names would stop
  // the setup.
  void SetUp() override {
    Programs::SetUp();
    for (const char* sql : {
             "CREATE TABLE emp_log (n NUMBER, what VARCHAR2(200))",
             "CREATE SEQUENCE emp_ids START WITH 10",
             "CREATE OR REPLACE PACKAGE keeper IS\n"
             "  TYPE t_nums IS TABLE OF NUMBER;\n"
             "  started VARCHAR2(40);\n"
             "  PROCEDURE note(what VARCHAR2);\n"
             "  FUNCTION next_id RETURN NUMBER;\n"
             "  FUNCTION notes RETURN NUMBER;\n"
             "  FUNCTION total(x t_nums) RETURN NUMBER;\n"
             "END keeper;",
             "CREATE OR REPLACE PACKAGE BODY keeper IS\n"
             "  counter NUMBER := 0;\n"
             "  PROCEDURE note(what VARCHAR2) IS\n"
             "  BEGIN\n"
             "    counter := counter + 1;\n"
             "    INSERT INTO emp_log VALUES (counter, what);\n"
             "  END;\n"
             "  FUNCTION next_id RETURN NUMBER IS\n"
             "    n NUMBER;\n"
             "  BEGIN\n"
             "    SELECT emp_ids.NEXTVAL INTO n FROM dual;\n"
             "    RETURN n;\n"
             "  END;\n"
             "  FUNCTION notes RETURN NUMBER IS BEGIN RETURN counter; END;\n"
             "  FUNCTION total(x t_nums) RETURN NUMBER IS\n"
             "    s NUMBER := 0;\n"
             "  BEGIN\n"
             "    FOR i IN 1 .. x.COUNT LOOP s := s + x(i); END LOOP;\n"
             "    RETURN s;\n"
             "  END;\n"
             "BEGIN\n"
             "  SELECT COUNT(*) INTO counter FROM emp_log;\n"
             "  started := 'started with ' || counter;\n"
             "  DBMS_OUTPUT.PUT_LINE('keeper ' || started);\n"
             "END keeper;",
             "CREATE OR REPLACE PROCEDURE check_pay(old_sal NUMBER, new_sal NUMBER) IS\n"
             "BEGIN\n"
             "  IF new_sal > old_sal * 1.5 THEN\n"
             "    RAISE_APPLICATION_ERROR(-20010, 'raise too big: ' || old_sal || ' to ' || new_sal);\n"
             "  END IF;\n"
             "END;",
             "CREATE OR REPLACE FUNCTION call_depth RETURN NUMBER IS\n"
             "  stack VARCHAR2(2000) := DBMS_UTILITY.FORMAT_CALL_STACK;\n"
             "  n NUMBER := 0;\n"
             "BEGIN\n"
             "  FOR i IN 1 .. LENGTH(stack) LOOP\n"
             "    IF SUBSTR(stack, i, 1) = CHR(10) THEN n := n + 1; END IF;\n"
             "  END LOOP;\n"
             "  RETURN n;\n"
             "END;",
             "CREATE OR REPLACE TRIGGER emp_keys BEFORE INSERT ON emp FOR EACH ROW\n"
             "BEGIN\n"
             "  IF :NEW.id IS NULL THEN :NEW.id := keeper.next_id; END IF;\n"
             "  :NEW.name := INITCAP(:NEW.name);\n"
             "END;",
             "CREATE OR REPLACE TRIGGER emp_watch AFTER INSERT OR UPDATE OR DELETE ON emp FOR EACH ROW\n"
             "BEGIN\n"
             "  IF INSERTING THEN keeper.note('hired ' || :NEW.id || ' ' || :NEW.name);\n"
             "  ELSIF UPDATING THEN\n"
             "    check_pay(:OLD.sal, :NEW.sal);\n"
             "    keeper.note('paid ' || :NEW.id || ' ' || :NEW.sal);\n"
             "  ELSE keeper.note('left ' || :OLD.id);\n"
             "  END IF;\n"
             "END;",
             "CREATE OR REPLACE TRIGGER emp_guard BEFORE DELETE ON emp\n"
             "BEGIN\n"
             "  IF keeper.notes > 6 THEN RAISE_APPLICATION_ERROR(-20011, 'too many changes: ' || keeper.notes); END IF;\n"
             "END;",
             "CREATE OR REPLACE PROCEDURE staff(action VARCHAR2) IS\n"
             "  c INTEGER;\n"
             "  n NUMBER;\n"
             "  v VARCHAR2(40);\n"
             "  tries PLS_INTEGER := 0;\n"
             "BEGIN\n"
             "  IF action = 'hire' THEN\n"
             "    INSERT INTO emp (name, sal) VALUES ('dana', 1200);\n"
             "    INSERT INTO emp (name, sal) VALUES ('eli', keeper.total(keeper.t_nums(1000, 300, 0.5)));\n"
             "  ELSIF action = 'raise twice' THEN\n"
             "    <<again>>\n"
             "    tries := tries + 1;\n"
             "    UPDATE emp SET sal = sal * 1.2 WHERE id = 1;\n"
             "    IF tries < 2 THEN GOTO again; END IF;\n"
             "  ELSIF action = 'dynamic' THEN\n"
             "    c := DBMS_SQL.OPEN_CURSOR;\n"
             "    DBMS_SQL.PARSE(c, 'UPDATE emp SET sal = sal + :d WHERE id = :i OR id = :i + 8', DBMS_SQL.NATIVE);\n"
             "    DBMS_SQL.BIND_VARIABLE(c, 'd', 100);\n"
             "    DBMS_SQL.BIND_VARIABLE(c, 'i', 2);\n"
             "    n := DBMS_SQL.EXECUTE(c);\n"
             "    DBMS_OUTPUT.PUT_LINE('updated ' || n);\n"
             "    DBMS_SQL.PARSE(c, 'BEGIN :r := keeper.notes * 10; END;', DBMS_SQL.NATIVE);\n"
             "    DBMS_SQL.BIND_VARIABLE(c, 'r', 0);\n"
             "    n := DBMS_SQL.EXECUTE(c);\n"
             "    DBMS_SQL.VARIABLE_VALUE(c, 'r', n);\n"
             "    DBMS_OUTPUT.PUT_LINE('notes times ten ' || n);\n"
             "    DBMS_SQL.PARSE(c, 'SELECT name FROM emp WHERE id = :i', DBMS_SQL.NATIVE);\n"
             "    DBMS_SQL.BIND_VARIABLE(c, 'i', 10);\n"
             "    DBMS_SQL.DEFINE_COLUMN(c, 1, v, 40);\n"
             "    n := DBMS_SQL.EXECUTE(c);\n"
             "    IF DBMS_SQL.FETCH_ROWS(c) > 0 THEN DBMS_SQL.COLUMN_VALUE(c, 1, v); END IF;\n"
             "    DBMS_OUTPUT.PUT_LINE('first hired ' || v);\n"
             "    DBMS_SQL.CLOSE_CURSOR(c);\n"
             "  ELSIF action = 'bad sql' THEN\n"
             "    c := DBMS_SQL.OPEN_CURSOR;\n"
             "    BEGIN\n"
             "      DBMS_SQL.PARSE(c, 'SELECT name FROM emp WHERE idd = 1', DBMS_SQL.NATIVE);\n"
             "    EXCEPTION WHEN OTHERS THEN\n"
             "      DBMS_OUTPUT.PUT_LINE(SQLERRM || ' at ' || DBMS_SQL.LAST_ERROR_POSITION);\n"
             "    END;\n"
             "    DBMS_SQL.CLOSE_CURSOR(c);\n"
             "  ELSIF action = 'double' THEN\n"
             "    UPDATE emp SET sal = sal * 2 WHERE id = 3;\n"
             "  ELSIF action = 'fire' THEN\n"
             "    DELETE FROM emp WHERE id = 2;\n"
             "  ELSIF action = 'depth' THEN\n"
             "    DBMS_OUTPUT.PUT_LINE('call stack lines ' || call_depth);\n"
             "  END IF;\n"
             "  DBMS_OUTPUT.PUT_LINE(action || ': ' || keeper.notes || ' notes, ' || keeper.started);\n"
             "EXCEPTION\n"
             "  WHEN OTHERS THEN\n"
             "    DBMS_OUTPUT.PUT_LINE('failed: ' || DBMS_UTILITY.FORMAT_ERROR_STACK);\n"
             "    RAISE;\n"
             "END;",
         })
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  }

  // What the schema does in a new session with the sequence started anew:
  // each call's lines or error, the rows left, then the units' states;
  // nothing stays changed.
  Table Probe() {
    // A new session has fresh package state, so keeper's body runs its start code again and sets
    // counter from emp_log. Over the old session, counter would go on from the last run and the
    // lines would differ.
    db = std::make_unique<Connection>("TEST", "TEST");
    // ROLLBACK does not give sequence numbers back. Made anew, the sequence hands out 10 and 11
    // for the two hires in each run; otherwise the second run would start at 12.
    EXPECT_EQ(db->Exec("DROP SEQUENCE emp_ids"), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(db->Exec("CREATE SEQUENCE emp_ids START WITH 10"), OCI_SUCCESS) << db->Error();
    Table out;
    // The order matters because keeper counts notes across calls. Hiring makes 2, raising twice 4,
    // and the dynamic update of ids 2 and 2 + 8 = 10 makes 6. Both doublings are refused by
    // check_pay before a note is taken. The first 'fire' passes the guard, as 6 > 6 is false, and
    // makes 7; the second is refused. Its row is already gone, but a statement-level trigger fires
    // without one.
    for (const char* call : {"BEGIN staff('hire'); END;", "BEGIN staff('raise twice'); END;", "BEGIN staff('dynamic'); END;",
                             "BEGIN staff('bad sql'); END;", "BEGIN staff('double'); END;",
                             "BEGIN UPDATE emp SET sal = sal * 2 WHERE id = 3; END;", "BEGIN staff('depth'); END;",
                             "BEGIN staff('fire'); END;", "BEGIN staff('fire'); END;"}) {
      std::vector<std::string> lines = Run(call);
      // The row starts with the call and goes on with what Run returned, so rows 0 to 8 match the
      // nine calls and the test can address them by index.
      out.push_back({call});
      out.back().insert(out.back().end(), lines.begin(), lines.end());
    }
    for (const char* query : {"SELECT id, name, sal FROM emp ORDER BY id", "SELECT n, what FROM emp_log ORDER BY n"}) {
      Table rows = db->Rows(query);
      out.insert(out.end(), rows.begin(), rows.end());
    }
    // Empties emp_log again as well, so the next session's package start finds 0 rows and prints
    // the same line.
    EXPECT_EQ(db->Exec("ROLLBACK"), OCI_SUCCESS);
    Table states = db->Rows("SELECT object_name, object_type, status FROM user_objects ORDER BY 1, 2");
    out.insert(out.end(), states.begin(), states.end());
    return out;
  }

  // The wizard's run: the script of each unit its list offers, made from
  // USER_SOURCE, wrapped by the utility and the wrapped file compiled.
  void WrapAsTheWizardDoes() {
    // Package specifications and triggers are not in the list and stay readable, so the second run
    // mixes readable and wrapped units that call each other.
    for (const char* type : {"PROCEDURE", "FUNCTION", "PACKAGE BODY"}) {
      Table units = db->Rows(std::string("SELECT a.object_name FROM user_objects a, user_source b "
                                         "WHERE a.object_name = b.name AND a.object_type = b.type AND b.line = 1 "
                                         "AND a.object_type = '") +
                             type + "' AND INSTR(b.text, 'wrapped') = 0 AND a.status = 'VALID' ORDER BY 1");
      for (const std::vector<std::string>& unit : units) {
        const std::string& name = unit[0];
        SCOPED_TRACE(name);
        Table rows = db->Rows("SELECT text FROM user_source WHERE name = '" + name + "' AND type = '" + type +
                              "' ORDER BY line");
        ASSERT_FALSE(rows.empty());
        std::string script;
        // USER_SOURCE holds the text without CREATE OR REPLACE, one row a line. The row's own '\n'
        // is dropped and CR LF added, so "PROCEDURE staff(action VARCHAR2) IS" becomes the
        // script's first line with CREATE OR REPLACE before it. No "/" line is added at the end.
        for (size_t i = 0; i < rows.size(); ++i) {
          std::string line;
          for (char c : rows[i][0])
            if (c != '\n') line += c;
          if (i == 0) line = "CREATE OR REPLACE " + line.substr(line.find_first_not_of(' '));
          script += line + "\r\n";
        }
        server->WriteFile(Wide(name) + L".sql", script);
        std::string errors;
        // The mixed-case key, the quotes and the trailing blank test how Wrap.exe reads its
        // command line: it folds the key to lower case, drops quotes while keeping what they
        // group, and makes no empty argument of the blank.
        ASSERT_EQ(server->Run(L"Wrap.exe", L"iName=\"" + Wide(name) + L".sql\" ", &errors), 0) << errors << script;
        // Sent as read, without StatementOf, because the script was given no "/" line.
        ASSERT_EQ(db->Exec(server->ReadFile(Wide(name) + L".plb")), OCI_SUCCESS) << db->Error();
      }
    }
  }
};

TEST_F(WrappedSchema, TriggersPackageStartsAndDynamicSqlRunTheSameOverWrappedUnits) {
  Table readable = Probe();
  // The clear run does what the schema means: the package starts once, the
  // triggers fill keys, log and refuse, and an error names the units' lines.
  ASSERT_GE(readable.size(), 9u);
  // The first insert reaches keeper through the emp_keys trigger, which runs the package's start
  // code and prints its line. The two hires then account for the 2 notes.
  EXPECT_EQ(readable[0], (std::vector<std::string>{"BEGIN staff('hire'); END;", "keeper started with 0",
                                                   "hire: 2 notes, started with 0"}));
  EXPECT_EQ(readable[5], (std::vector<std::string>{"BEGIN UPDATE emp SET sal = sal * 2 WHERE id = 3; END;",
                                                   "ORA-20010: raise too big: 2000 to 4000\n"
                                                   "ORA-06512: at \"TEST.CHECK_PAY\", line 4\n"
                                                   "ORA-06512: at \"TEST.EMP_WATCH\", line 4\n"
                                                   "ORA-04088: error during execution of trigger 'TEST.EMP_WATCH'\n"
                                                   "ORA-06512: at line 1"}));
  EXPECT_EQ(readable[8].back(), "ORA-20011: too many changes: 7\nORA-06512: at \"TEST.STAFF\", line 53\nORA-06512: at line 1");
  WrapAsTheWizardDoes();
  // Names the exact set: the four units of the wizard's three types. The KEEPER specification and
  // the three triggers must not appear.
  EXPECT_EQ(db->Rows("SELECT name, type FROM user_source WHERE line = 1 AND text LIKE '%wrapped%' ORDER BY 1, 2"),
            (Table{{"CALL_DEPTH", "FUNCTION"}, {"CHECK_PAY", "PROCEDURE"}, {"KEEPER", "PACKAGE BODY"}, {"STAFF", "PROCEDURE"}}));
  EXPECT_EQ(Probe(), readable);
  // Compiled again from their wrapped texts, they stay wrapped and the same.
  ASSERT_EQ(db->Exec("BEGIN DBMS_UTILITY.COMPILE_SCHEMA('TEST'); END;"), OCI_SUCCESS) << db->Error();
  // The same four units: recompiling must work from the stored wrapped text and leave it stored
  // that way.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source WHERE line = 1 AND text LIKE '%wrapped%'"), (Table{{"4"}}));
  EXPECT_EQ(Probe(), readable);
}

// A unit that calls one which goes turns INVALID, wrapped or not, and
// compiles again once the callee is back.
TEST_F(WrappedPrograms, AUnitGoesInvalidWhenWhatItCallsGoesWrappedOrNot) {
  // Names helper without arguments, so the call depends on nothing but that procedure's existence
  // and state.
  const char* caller = "CREATE OR REPLACE PROCEDURE caller IS\nBEGIN\n  helper;\nEND;";
  // The readable pass comes first, and the wrapped pass then replaces the same CALLER. helper is
  // created anew at the top because the pass before left the version that prints 'back'.
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE helper IS BEGIN DBMS_OUTPUT.PUT_LINE('helped'); END;"), OCI_SUCCESS);
    if (wrapped) {
      server->WriteFile(L"caller.sql", std::string(caller) + "\n/\n");
      std::string errors;
      ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=caller.sql", &errors), 0) << errors;
      ASSERT_EQ(db->Exec(server->ReadFile(L"caller.plb")), OCI_SUCCESS) << db->Error();
      // Confirms that CALLER really was replaced; otherwise the second pass would repeat the
      // readable one.
      EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source WHERE name = 'CALLER' AND line = 1 AND text LIKE '%wrapped%'"),
                (Table{{"1"}}));
    } else {
      ASSERT_EQ(db->Exec(caller), OCI_SUCCESS) << db->Error();
    }
    EXPECT_EQ(Run("BEGIN caller; END;"), (Lines_{"helped"}));
    ASSERT_EQ(db->Exec("DROP PROCEDURE helper"), OCI_SUCCESS);
    // Checked before the next call, so it is the DROP itself that marks the caller and not a
    // failed attempt to run it.
    EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'CALLER'"), (Table{{"INVALID"}}));
    std::vector<std::string> failed = Run("BEGIN caller; END;");
    ASSERT_EQ(failed.size(), 1u);
    // The error names CALLER, the unit that cannot be compiled, and not the missing helper. Only
    // this part of the message is matched, so the text around it may differ.
    EXPECT_NE(failed[0].find("PLS-00905: object TEST.CALLER is invalid"), std::string::npos) << failed[0];
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE helper IS BEGIN DBMS_OUTPUT.PUT_LINE('back'); END;"), OCI_SUCCESS);
    // No explicit compile comes before this call: CALLER is INVALID and has to be compiled again
    // on use. 'back' instead of 'helped' shows that it runs the new helper.
    EXPECT_EQ(Run("BEGIN caller; END;"), (Lines_{"back"}));
  }
}

}  // namespace
