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
  std::string text = script;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// The CREATE scripts of a file, each ending with its "/" line.
std::vector<std::string> UnitScripts(const std::string& text) {
  std::vector<std::string> units;
  std::string current;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? text.size() : end + 1;
    std::string bare = line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r' || bare.back() == ' ')) bare.pop_back();
    if (bare == "/") {
      if (current.find("CREATE") != std::string::npos) units.push_back(current + "/\n");
      current.clear();
    } else if (bare.rfind("--", 0) != 0 || !current.empty()) {
      current += line;
    }
  }
  return units;
}

class WrappedDemo : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<TempServer>();
    std::string errors;
    ASSERT_NO_FATAL_FAILURE(server->LoadDemoSchema(errors));
    // The units the demo ships wrapped, here first in their readable form.
    scripts = UnitScripts(ReadFileAt(ProgramFolder() + L"\\demo\\odb_units.sql"));
    size_t shippedWrapped = scripts.size();
    for (const wchar_t* unit : {L"calc_bonus", L"rebuild_totals", L"security_pkg_body"})
      for (const std::string& s : UnitScripts(ReadFileAt(ProgramFolder() + L"\\demo\\wrapped\\" + unit + L".sql")))
        scripts.push_back(s);
    session = std::make_unique<Connection>("ODB", "qzvkrul", "odb");
    ASSERT_EQ(session->LogonStatus(), OCI_SUCCESS) << session->Error();
    for (size_t i = shippedWrapped; i < scripts.size(); ++i)
      ASSERT_EQ(session->Exec(StatementOf(scripts[i])), OCI_SUCCESS) << session->Error() << scripts[i];
  }

  void TearDown() override {
    session.reset();
    server.reset();
  }

  // Every unit wrapped by the wrap utility and compiled again in its place.
  void WrapAll() {
    for (size_t i = 0; i < scripts.size(); ++i) {
      std::wstring name = L"unit" + std::to_wstring(i);
      server->WriteFile(name + L".sql", scripts[i]);
      std::string errors;
      ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=" + name + L".sql", &errors), 0) << errors << scripts[i];
      std::string wrapped = server->ReadFile(name + L".plb");
      ASSERT_NE(wrapped.find("wrapped"), std::string::npos);
      sword status = session->Exec(StatementOf(wrapped));
      ASSERT_NE(status, OCI_ERROR) << session->Error();
    }
  }

  // What the units give: values of functions, the changes and log lines of
  // procedures, and the errors of calls that fail; nothing stays changed.
  Table Probe() {
    Connection& c = *session;
    Table out = c.Rows(
        "SELECT get_dept_name(20), NVL(get_dept_name(99), '-'), employee_count(), employee_count(30), "
        "format_name('olena', 'koval'), format_name(NULL, 'bondar'), payroll.net_salary(1234.56), "
        "security_pkg.checksum('Tarnel'), calc_bonus(1000), calc_bonus(1005) FROM dual");
    if (out.empty()) out.push_back({c.Error()});
    auto run = [&](const std::string& block) {
      sword status = c.Exec(block);
      out.push_back({block, status == OCI_ERROR ? c.Error() : "ok"});
    };
    run("BEGIN payroll.pay_department(20); rebuild_totals; END;");
    run("DECLARE id NUMBER; BEGIN hire_employee('mariia', 'lysenko', 40, 2100, id); raise_salary(id, 10); END;");
    run("BEGIN raise_salary(1001, 5.5); hr_util.move_employee(1001, 30); END;");
    run("BEGIN IF hr_util.is_active(1004) THEN log_event('active'); ELSE log_event('not active'); END IF; END;");
    run("BEGIN hr_util.move_employee(1004, 10); END;");
    run("BEGIN fire_employee(999); END;");
    // Rows logged before tomorrow: all of them, however long the run takes
    // (rows older than now would depend on a second boundary passing).
    run("BEGIN fire_employee(1005); archive_audit(-1); END;");
    run("BEGIN department_report(10); END;");
    for (const char* query : {"SELECT event_text FROM audit_log ORDER BY log_id",
                              "SELECT first_name, last_name, dept_id, salary, status FROM employees ORDER BY last_name",
                              "SELECT old_salary, new_salary FROM salary_history ORDER BY old_salary"}) {
      Table rows = c.Rows(query);
      out.insert(out.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(c.Exec("ROLLBACK"), OCI_SUCCESS);
    Table states = c.Rows("SELECT object_name, object_type, status FROM user_objects "
                          "WHERE object_type LIKE 'P%' OR object_type IN ('FUNCTION') ORDER BY 1, 2");
    out.insert(out.end(), states.begin(), states.end());
    return out;
  }

  std::unique_ptr<TempServer> server;
  std::unique_ptr<Connection> session;
  std::vector<std::string> scripts;
};

TEST_F(WrappedDemo, UnitsGiveTheSameResultsWrapped) {
  ASSERT_EQ(scripts.size(), 18u);
  Table readable = Probe();
  ASSERT_GT(readable.size(), 20u);
  EXPECT_EQ(readable[0][0], "Research");
  WrapAll();
  EXPECT_EQ(session->Rows("SELECT COUNT(*) FROM user_source WHERE line = 1 AND text NOT LIKE '%wrapped%'"),
            (Table{{"0"}}));
  EXPECT_EQ(Probe(), readable);
}

// Programs of their own, stored as procedures: the lines they put out or
// the error they end with are the same readable and wrapped.
class WrappedPrograms : public Programs {};

TEST_F(WrappedPrograms, ProgramsPutOutTheSameLinesWrapped) {
  struct Case {
    const char* name;
    const char* unit;  // CREATE text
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
    std::vector<std::string> readable = Run(c.call);
    ASSERT_FALSE(readable.empty());
    server->WriteFile(L"unit.sql", std::string(c.unit) + "\n/\n");
    std::string errors;
    ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=unit.sql", &errors), 0) << errors;
    ASSERT_EQ(db->Exec(StatementOf(server->ReadFile(L"unit.plb"))), OCI_SUCCESS) << db->Error();
    // Every unit stored so far is the wrapped one: the run below is of it.
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source WHERE line = 1 AND text NOT LIKE '%wrapped%'"),
              (Table{{"0"}}));
    EXPECT_EQ(Run(c.call), readable);
  }
}

// A unit that calls one which goes turns INVALID, wrapped or not, and
// compiles again once the callee is back.
TEST_F(WrappedPrograms, AUnitGoesInvalidWhenWhatItCallsGoesWrappedOrNot) {
  const char* caller = "CREATE OR REPLACE PROCEDURE caller IS\nBEGIN\n  helper;\nEND;";
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE helper IS BEGIN DBMS_OUTPUT.PUT_LINE('helped'); END;"), OCI_SUCCESS);
    if (wrapped) {
      server->WriteFile(L"caller.sql", std::string(caller) + "\n/\n");
      std::string errors;
      ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=caller.sql", &errors), 0) << errors;
      ASSERT_EQ(db->Exec(server->ReadFile(L"caller.plb")), OCI_SUCCESS) << db->Error();
      EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source WHERE name = 'CALLER' AND line = 1 AND text LIKE '%wrapped%'"),
                (Table{{"1"}}));
    } else {
      ASSERT_EQ(db->Exec(caller), OCI_SUCCESS) << db->Error();
    }
    EXPECT_EQ(Run("BEGIN caller; END;"), (Lines_{"helped"}));
    ASSERT_EQ(db->Exec("DROP PROCEDURE helper"), OCI_SUCCESS);
    EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'CALLER'"), (Table{{"INVALID"}}));
    std::vector<std::string> failed = Run("BEGIN caller; END;");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("PLS-00905: object TEST.CALLER is invalid"), std::string::npos) << failed[0];
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE helper IS BEGIN DBMS_OUTPUT.PUT_LINE('back'); END;"), OCI_SUCCESS);
    EXPECT_EQ(Run("BEGIN caller; END;"), (Lines_{"back"}));
  }
}

}  // namespace
