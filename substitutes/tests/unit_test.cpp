// Stored PL/SQL units: the structural compiler's verdicts with line and
// position, and the life of a unit in user_objects, user_source and
// user_errors (replace, recompile, drop, name conflicts, wrapped units).
#include <gtest/gtest.h>

#include <cctype>

#include "ocitest.h"

namespace {

using Units = OciTest;
using Table = std::vector<std::vector<std::string>>;

// The string comes in by value, so the caller's copy keeps its case. The cast to unsigned char is
// needed because std::toupper is undefined for negative values, which a plain char can hold. The
// tests use it to turn a name as written in a unit, such as m1, into the form the dictionary
// stores for unquoted names, M1.
std::string ToUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Runs each unit through the same three looks: the status of the CREATE, its rows in user_errors
// and its status in user_objects. A unit with a fault is still stored, so both dictionary views
// have something to say about it.
TEST_F(Units, CompilerVerdicts) {
  // The package header has to exist before the cases run, because the case for the body of tools
  // compiles against it. The body of lonely has no such header, and that absence is its fault.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE tools IS\n  PROCEDURE run;\nEND tools;"), OCI_SUCCESS) << db->Error();
  struct Case {
    const char* name;
    const char* unit;  // CREATE OR REPLACE is put in front
    // The kind and the object name go straight into the dictionary queries, so they are written in
    // upper case as the dictionary holds them, whatever case the unit uses.
    const char* kind;
    const char* object;
    // Numbers are kept as text because Rows returns strings. An empty line marks a unit that
    // compiles, and position and text are then not looked at.
    const char* line;  // empty: compiles
    const char* position;
    // This is the start of the message, not the whole of it, so a row can stop before the list of
    // symbols the server would have accepted.
    const char* text;
  };
  const Case cases[] = {
      {"procedure with every block kind",
       "PROCEDURE full (p IN NUMBER) IS\n"
       "  v NUMBER := CASE WHEN p > 0 THEN 1 ELSE 0 END;\n"
       "  CURSOR c IS SELECT dummy FROM dual;\n"
       "BEGIN\n"
       "  IF p > 1 THEN v := 2; ELSIF p > 0 THEN v := 1; ELSE v := 0; END IF;\n"
       "  FOR r IN c LOOP NULL; END LOOP;\n"
       "  WHILE v < 10 LOOP v := v + 1; EXIT WHEN v = 5; END LOOP;\n"
       "  CASE v WHEN 1 THEN NULL; ELSE v := 3; END CASE;\n"
       "  <<inner>> BEGIN v := 4; EXCEPTION WHEN OTHERS THEN NULL; END inner;\n"
       "EXCEPTION\n"
       "  WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN RAISE;\n"
       "END full;",
       "PROCEDURE", "FULL", "", "", ""},
      {"function with a declared subprogram",
       "FUNCTION twice (p NUMBER) RETURN NUMBER IS\n"
       "  FUNCTION one RETURN NUMBER IS BEGIN RETURN 1; END one;\n"
       "BEGIN\n"
       "  RETURN p * 2 + one - 1;\n"
       "END;",
       "FUNCTION", "TWICE", "", "", ""},
      {"package body with an initialisation part",
       "PACKAGE BODY tools IS\n  n NUMBER;\n  PROCEDURE run IS BEGIN n := n + 1; END run;\nBEGIN\n  n := 0;\nEND tools;",
       "PACKAGE BODY", "TOOLS", "", "", ""},
      {"missing semicolon", "PROCEDURE p1 IS\n  v NUMBER;\nBEGIN\n  v := 1\n  v := 2;\nEND p1;", "PROCEDURE", "P1", "5",
       "3", "PLS-00103: Encountered the symbol \"V\" when expecting one of the following:"},
      {"END name of another unit", "PROCEDURE p2 IS\nBEGIN\n  NULL;\nEND p3;", "PROCEDURE", "P2", "4", "5",
       "PLS-00113: END identifier 'P3' must match 'P2' at line 1, column 11"},
      {"END where END IF belongs", "PROCEDURE p4 IS\nBEGIN\n  IF 1 = 1 THEN NULL;\n  END;\nEND p4;", "PROCEDURE", "P4",
       "4", "6", "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n   if"},
      {"no END at all", "FUNCTION f5 RETURN NUMBER IS\nBEGIN\n  RETURN 1;\n", "FUNCTION", "F5", "3", "12",
       "PLS-00103: Encountered the symbol \"end-of-file\""},
      {"empty body", "PROCEDURE p6 IS\nBEGIN\nEND;", "PROCEDURE", "P6", "3", "1",
       "PLS-00103: Encountered the symbol \"END\""},
      {"text after the unit", "PROCEDURE p7 IS\nBEGIN\n  NULL;\nEND;\n/", "PROCEDURE", "P7", "5", "1",
       "PLS-00103: Encountered the symbol \"/\""},
      {"open string", "PROCEDURE p8 IS\nBEGIN\n  NULL;\n  v := 'abc;\nEND;", "PROCEDURE", "P8", "4", "8",
       "PLS-00103: Encountered the symbol \"end-of-file\""},
      {"body without its package", "PACKAGE BODY lonely IS\nEND lonely;", "PACKAGE BODY", "LONELY", "1", "14",
       "PLS-00304: cannot compile body of 'TEST.LONELY' without its package declaration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The status and the error code are taken before the two queries run on the same connection,
    // so they belong to the CREATE and not to a later statement.
    sword status = db->Exec(std::string("CREATE OR REPLACE ") + c.unit);
    sb4 code = db->ErrorCode();
    // The type is part of the condition because a package and its body share one name and have
    // separate error rows. Ordering by sequence gives the rows in the order the compiler numbered
    // them.
    Table errors = db->Rows(std::string("SELECT line, position, text FROM user_errors WHERE name = '") + c.object +
                            "' AND type = '" + c.kind + "' ORDER BY sequence");
    Table status_ = db->Rows(std::string("SELECT status FROM user_objects WHERE object_name = '") + c.object +
                             "' AND object_type = '" + c.kind + "'");
    // For a unit that compiles, three things must agree: plain success, no error rows and a VALID
    // object. The first error text is added to the failure message if there is one.
    if (!*c.line) {
      EXPECT_EQ(status, OCI_SUCCESS) << db->Error() << (errors.empty() ? "" : " " + errors[0][2]);
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(status_, (Table{{"VALID"}}));
      continue;
    }
    EXPECT_EQ(status, OCI_SUCCESS_WITH_INFO);
    // 24344 is Oracle's "success with compilation error": the statement did its work and the unit
    // is stored, which is why the status above is a success with information and not OCI_ERROR.
    EXPECT_EQ(code, 24344);
    // A structural fault is expected to leave a single row. This is an ASSERT because the lines
    // below index errors[0]; with no rows they would read past the end.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0][0], c.line);
    EXPECT_EQ(errors[0][1], c.position);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // message begins with the expected text.
    EXPECT_EQ(errors[0][2].rfind(c.text, 0), 0u) << errors[0][2];
    EXPECT_EQ(status_, (Table{{"INVALID"}}));
  }
}

// Beyond its structure a procedure or function is compiled when it is
// created: names, calls and SQL that would fail when it runs make it
// INVALID with the server's lines in user_errors.
TEST_F(Units, MeaningFaults) {
  struct Case {
    const char* name;
    const char* unit;  // CREATE OR REPLACE is put in front
    Table errors;      // line, position, text; none: VALID
  };
  // The position is that of the offending part, which need not be the start of the statement. In "
  // SELECT a INTO n FROM nosuch;" the table name begins at column 24, and in "  b := 1;" the
  // expression begins at column 8. The rows with an empty table guard the other side: recursion,
  // and conditions mixed with arithmetic, concatenation and CASE, must not be taken for faults.
  const Case cases[] = {
      {"an undeclared name", "PROCEDURE m1 IS\nBEGIN\n  x := 1;\nEND;",
       {{"3", "3", "PLS-00201: identifier 'X' must be declared"}, {"3", "3", "PL/SQL: Statement ignored"}}},
      {"a wrong argument count", "PROCEDURE m2 IS\nBEGIN\n  NULL;\n  DBMS_OUTPUT.PUT_LINE('a', 'b');\nEND;",
       {{"4", "3", "PLS-00306: wrong number or types of arguments in call to 'PUT_LINE'"},
        {"4", "3", "PL/SQL: Statement ignored"}}},
      {"an unknown table", "FUNCTION m3 RETURN NUMBER IS n NUMBER;\nBEGIN\n  SELECT a INTO n FROM nosuch;\n  RETURN n;\nEND;",
       {{"3", "24", "PL/SQL: ORA-00942: table or view does not exist"}, {"3", "24", "PL/SQL: SQL Statement ignored"}}},
      {"a function calling itself", "FUNCTION m4 (n NUMBER) RETURN NUMBER IS\nBEGIN\n  IF n < 1 THEN RETURN 0; END IF;\n"
       "  RETURN m4(n - 1) + 1;\nEND;", {}},
      {"an unknown procedure", "PROCEDURE m5 IS\nBEGIN\n  nosuch(1);\nEND;",
       {{"3", "3", "PLS-00201: identifier 'NOSUCH' must be declared"}, {"3", "3", "PL/SQL: Statement ignored"}}},
      {"a type mismatch", "PROCEDURE m6 IS\n  b BOOLEAN;\nBEGIN\n  b := 1;\nEND;",
       {{"4", "8", "PLS-00382: expression is of wrong type"}, {"4", "8", "PL/SQL: Statement ignored"}}},
      {"arithmetic given to a BOOLEAN", "PROCEDURE m7 (n NUMBER) IS\n  b BOOLEAN;\nBEGIN\n  b := (n + 1) * 2;\nEND;",
       {{"4", "8", "PLS-00382: expression is of wrong type"}, {"4", "8", "PL/SQL: Statement ignored"}}},
      {"a comparison given to a NUMBER", "PROCEDURE m8 (n NUMBER) IS\n  r NUMBER;\nBEGIN\n  r := n > 1;\nEND;",
       {{"4", "8", "PLS-00382: expression is of wrong type"}, {"4", "8", "PL/SQL: Statement ignored"}}},
      {"a concatenation as a condition", "PROCEDURE m9 (s VARCHAR2) IS\nBEGIN\n  IF s || 'x' THEN NULL; END IF;\nEND;",
       {{"3", "6", "PLS-00382: expression is of wrong type"}, {"3", "6", "PL/SQL: Statement ignored"}}},
      {"conditions and values of every shape",
       "PROCEDURE m0 (n NUMBER, s VARCHAR2) IS\n  b BOOLEAN;\n  r NUMBER;\n  t VARCHAR2(20);\nBEGIN\n"
       "  b := (n > 1) AND NOT b;\n  b := n BETWEEN 1 AND 2 OR s IS NULL;\n  b := s || 'x' LIKE 'a%';\n"
       "  r := CASE WHEN n > 1 THEN 1 ELSE 0 END + 1;\n  r := GREATEST(n, 2) * -1;\n  t := 'a=' || TO_CHAR(n);\n"
       "  IF (n - 1) IN (1, 2) THEN NULL; END IF;\nEND;",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sword status = db->Exec(std::string("CREATE OR REPLACE ") + c.unit);
    std::string unit = c.unit;
    // Takes the two characters after the first space: in "PROCEDURE m1 IS" the space is at index
    // 9, so the name is read from index 10. A new case therefore needs a kind of one word and a
    // name of exactly two characters.
    std::string name = unit.substr(unit.find(' ') + 1, 2);  // "m1" ...
    // No type is needed in the condition, since each name in this table belongs to a single
    // procedure or function.
    Table errors = db->Rows("SELECT line, position, text FROM user_errors WHERE name = '" + ToUpper(name) + "' ORDER BY sequence");
    EXPECT_EQ(status, c.errors.empty() ? OCI_SUCCESS : OCI_SUCCESS_WITH_INFO);
    // Comparing the whole tables checks the number of rows, their order and the full texts at
    // once; for a sound unit both sides are empty.
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = '" + ToUpper(name) + "'"),
              (Table{{c.errors.empty() ? "VALID" : "INVALID"}}));
  }
}

// A package's header and body are compiled when they are created, as a
// procedure is, and nothing of the package runs while they are: the body's
// initialisation waits for the first use.
TEST_F(Units, PackageMeaningFaults) {
  // The table must be there before the cases, since the packages k1, k8 and k9 name it. It also
  // serves as a counter: the initialisation of k1 inserts one row, so the number of rows tells how
  // often it ran.
  ASSERT_EQ(db->Exec("CREATE TABLE calls (n NUMBER)"), OCI_SUCCESS);
  struct Case {
    const char* name;
    const char* header;  // CREATE OR REPLACE is put in front of both
    const char* body;
    // Header and body have the same name, so this picks whose error rows are read. It must be
    // spelled as user_errors spells it.
    const char* kind;    // whose errors are expected
    Table errors;        // line, position, text; none: both VALID
  };
  const Case cases[] = {
      {"a sound package using its own names",
       "PACKAGE k1 IS\n  total NUMBER;\n  CURSOR c IS SELECT n FROM calls;\n  PROCEDURE add (n NUMBER);\n"
       "  FUNCTION get RETURN NUMBER;\nEND;",
       "PACKAGE BODY k1 IS\n  PROCEDURE add (n NUMBER) IS BEGIN total := total + n; END;\n"
       "  FUNCTION get RETURN NUMBER IS r NUMBER := 0;\n  BEGIN\n    add(0);\n    FOR x IN c LOOP r := r + 1; END LOOP;\n"
       "    RETURN k1.total + r;\n  END;\nBEGIN\n  INSERT INTO calls VALUES (1);\n  total := 0;\nEND;",
       "PACKAGE BODY", {}},
      {"an undeclared name in a subprogram",
       "PACKAGE k2 IS\n  PROCEDURE run;\nEND;",
       "PACKAGE BODY k2 IS\n  PROCEDURE run IS\n  BEGIN\n    x := 1;\n  END;\nEND;",
       "PACKAGE BODY",
       {{"4", "5", "PLS-00201: identifier 'X' must be declared"}, {"4", "5", "PL/SQL: Statement ignored"}}},
      {"faults in two subprograms and the initialisation",
       "PACKAGE k3 IS\n  PROCEDURE a;\n  PROCEDURE b;\nEND;",
       "PACKAGE BODY k3 IS\n  PROCEDURE a IS BEGIN nosuch(1); END;\n  PROCEDURE b IS BEGIN NULL; DBMS_OUTPUT.PUT_LINE(1, 2); END;\n"
       "BEGIN\n  y := 2;\nEND;",
       "PACKAGE BODY",
       {{"2", "24", "PLS-00201: identifier 'NOSUCH' must be declared"}, {"2", "24", "PL/SQL: Statement ignored"},
        {"3", "30", "PLS-00306: wrong number or types of arguments in call to 'PUT_LINE'"},
        {"3", "30", "PL/SQL: Statement ignored"},
        {"5", "3", "PLS-00201: identifier 'Y' must be declared"}, {"5", "3", "PL/SQL: Statement ignored"}}},
      {"a declared subprogram the body lacks",
       "PACKAGE k4 IS\n  PROCEDURE here;\n  FUNCTION gone RETURN NUMBER;\nEND;",
       "PACKAGE BODY k4 IS\n  PROCEDURE here IS BEGIN NULL; END;\nEND;",
       "PACKAGE BODY",
       {{"3", "3",
         "PLS-00323: subprogram or cursor 'GONE' is declared in a package ..."}}},
      {"a cursor with parameters declared by its row type, its query in the body",
       "PACKAGE k8 IS\n  CURSOR c (low NUMBER) RETURN calls%ROWTYPE;\nEND;",
       "PACKAGE BODY k8 IS\n  CURSOR c (low NUMBER) RETURN calls%ROWTYPE IS SELECT n FROM calls WHERE n >= low;\nEND;",
       "PACKAGE BODY", {}},
      {"a declared cursor the body lacks", "PACKAGE k9 IS\n  CURSOR c (low NUMBER) RETURN calls%ROWTYPE;\nEND;",
       "PACKAGE BODY k9 IS\nEND;", "PACKAGE BODY",
       {{"2", "3",
         "PLS-00323: subprogram or cursor 'C' is declared in a package ..."}}},
      {"a table the body's SQL names is missing",
       "PACKAGE k5 IS\n  FUNCTION n RETURN NUMBER;\nEND;",
       "PACKAGE BODY k5 IS\n  FUNCTION n RETURN NUMBER IS r NUMBER;\n  BEGIN\n    SELECT COUNT(*) INTO r FROM nosuch;\n"
       "    RETURN r;\n  END;\nEND;",
       "PACKAGE BODY",
       {{"4", "33", "PL/SQL: ORA-00942: table or view does not exist"}, {"4", "33", "PL/SQL: SQL Statement ignored"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string header = c.header;
    // "PACKAGE " is eight characters long, so the name starts at index 8. As above, the names have
    // to be two characters long.
    std::string name = ToUpper(header.substr(8, 2));  // "K1" ...
    // The header goes first because the body is compiled against it. Both statuses are kept and
    // checked after the error rows have been read.
    sword headerStatus = db->Exec(std::string("CREATE OR REPLACE ") + c.header);
    sword bodyStatus = db->Exec(std::string("CREATE OR REPLACE ") + c.body);
    Table errors = db->Rows("SELECT line, position, text FROM user_errors WHERE name = '" + name + "' AND type = '" +
                            c.kind + "' ORDER BY sequence");
    // An expected text ending in "..." stands for the server's text it starts.
    for (size_t i = 0; i < errors.size() && i < c.errors.size(); ++i) {
      // When the server's text starts with the expected one less its three dots, it is replaced by
      // the expected text, so the comparison below succeeds. A text that does not match stays as
      // it is and appears in the failure message. The loop stops at the shorter of the two lists,
      // and a difference in length still fails below.
      const std::string& expected = c.errors[i][2];
      if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0 &&
          errors[i][2].rfind(expected.substr(0, expected.size() - 3), 0) == 0)
        errors[i][2] = expected;
    }
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(headerStatus, OCI_SUCCESS) << db->Error();
    EXPECT_EQ(bodyStatus, c.errors.empty() ? OCI_SUCCESS : OCI_SUCCESS_WITH_INFO);
    // Sorting by type puts PACKAGE before PACKAGE BODY. A fault in the body makes the body INVALID
    // and leaves the header VALID.
    EXPECT_EQ(db->Rows("SELECT object_type, status FROM user_objects WHERE object_name = '" + name + "' ORDER BY 1"),
              (Table{{"PACKAGE", "VALID"}, {"PACKAGE BODY", c.errors.empty() ? "VALID" : "INVALID"}}));
  }
  // Creating the sound package ran nothing of it; its first use does, once.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM calls"), (Table{{"0"}}));
  // On this first use the initialisation inserts one row and sets total to 0. The function then
  // adds 0, counts the one row through the cursor and returns 0 + 1 = 1.
  EXPECT_EQ(db->Rows("SELECT k1.get FROM dual"), (Table{{"1"}})) << db->Error();
  // The same answer again shows that the initialisation did not repeat: a second inserted row
  // would make the cursor loop count 2.
  EXPECT_EQ(db->Rows("SELECT k1.get FROM dual"), (Table{{"1"}})) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM calls"), (Table{{"1"}}));
  // A body whose table came later compiles again on its first use.
  EXPECT_EQ(db->Rows("SELECT k5.n FROM dual"), (Table{}));
  // An empty table from Rows does not by itself tell a failure from a query without rows, so the
  // code is checked too. 4063 is Oracle's number for an object that has errors.
  EXPECT_EQ(db->ErrorCode(), 4063) << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE nosuch (a NUMBER)"), OCI_SUCCESS);
  // COUNT(*) over the new, empty table gives one row holding 0, so "0" here means that the
  // function ran, while a failure would give no rows as it did before.
  EXPECT_EQ(db->Rows("SELECT k5.n FROM dual"), (Table{{"0"}})) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'K5' AND object_type = 'PACKAGE BODY'"),
            (Table{{"VALID"}}));
  // A header naming an unknown type is itself INVALID.
  EXPECT_EQ(db->Exec("CREATE OR REPLACE PACKAGE k6 IS\n  v nosuchtype;\nEND;"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->Rows("SELECT line, position, text FROM user_errors WHERE name = 'K6' ORDER BY sequence"),
            (Table{{"2", "5", "PLS-00201: identifier 'NOSUCHTYPE' must be declared"}, {"2", "3", "PL/SQL: Item ignored"}}));
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'K6'"), (Table{{"INVALID"}}));
}

// A unit that could not compile when it was created (its table came later),
// or one whose callee changed, turns VALID again on its first call.
TEST_F(Units, InvalidUnitsCompileAgainOnFirstUse) {
  // The table later does not exist yet, so the function is stored INVALID. The steps that follow
  // build on that state, hence the ASSERT on a success with information.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION total RETURN NUMBER IS n NUMBER;\n"
                     "BEGIN SELECT SUM(a) INTO n FROM later; RETURN n; END;"),
            OCI_SUCCESS_WITH_INFO);
  // A unit calling an INVALID one that does not compile does not compile either.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE show_total (r OUT NUMBER) IS BEGIN r := total * 2; END;"),
            OCI_SUCCESS_WITH_INFO)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT text FROM user_errors WHERE name = 'SHOW_TOTAL' ORDER BY sequence"),
            (Table{{"PLS-00905: object TEST.TOTAL is invalid"}, {"PL/SQL: Statement ignored"}}));
  EXPECT_EQ(db->Rows("SELECT total FROM dual"), (Table{}));
  // Using the function makes the server try to compile it again. The table is still missing, so
  // the query fails with 4063 and not with the error about the table.
  EXPECT_EQ(db->ErrorCode(), 4063) << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE later (a NUMBER)"), OCI_SUCCESS);
  // The checks below work from this value: total returns 21, and show_total doubles it to 42.
  ASSERT_EQ(db->Exec("INSERT INTO later VALUES (21)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT total FROM dual"), (Table{{"21"}})) << db->Error();
  // The block checks the OUT value itself: a number other than 42 raises NO_DATA_FOUND, which
  // would reach the test as a failed Exec. This call is also the first use of show_total, which
  // makes it compile again.
  EXPECT_EQ(db->Exec("DECLARE r NUMBER; BEGIN show_total(r); IF r <> 42 THEN RAISE NO_DATA_FOUND; END IF; END;"),
            OCI_SUCCESS)
      << db->Error();
  // Leaving out tables removes later from the list. TOTAL was compiled again by the query and
  // SHOW_TOTAL by the block, without another CREATE.
  EXPECT_EQ(db->Rows("SELECT object_name, status FROM user_objects WHERE object_type <> 'TABLE' ORDER BY 1"),
            (Table{{"SHOW_TOTAL", "VALID"}, {"TOTAL", "VALID"}}));
  // Without a condition on the name this covers both units: compiling successfully must also clear
  // the rows left by the earlier failure.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_errors"), (Table{{"0"}}));

  // Replacing the function leaves its caller INVALID until it runs.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION total RETURN NUMBER IS BEGIN RETURN 5; END;"), OCI_SUCCESS);
  // The status is read before the next call, because that call is what turns it VALID again.
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'SHOW_TOTAL'"), (Table{{"INVALID"}}));
  // The new function returns 5, so 10 shows that the caller uses the replaced callee and not the
  // old result of 42.
  EXPECT_EQ(db->Exec("DECLARE r NUMBER; BEGIN show_total(r); IF r <> 10 THEN RAISE NO_DATA_FOUND; END IF; END;"),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'SHOW_TOTAL'"), (Table{{"VALID"}}));

  // Another session holding changes: the unit runs at once, its status waits.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION total RETURN NUMBER IS BEGIN RETURN 6; END;"), OCI_SUCCESS);
  // A second session of the same user. Its insert below stays uncommitted, so it holds changes
  // while this session runs the invalid unit.
  Connection other("TEST", "TEST");
  ASSERT_EQ(other.Exec("INSERT INTO later VALUES (1)"), OCI_SUCCESS) << other.Error();
  // The function now returns 6, and 6 * 2 = 12 shows that the caller was compiled against it
  // although the other session's transaction is open.
  EXPECT_EQ(db->Exec("DECLARE r NUMBER; BEGIN show_total(r); IF r <> 12 THEN RAISE NO_DATA_FOUND; END IF; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The run succeeded, yet the dictionary still says INVALID: using the unit and recording its new
  // status are separate steps, and the second has not happened.
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'SHOW_TOTAL'"), (Table{{"INVALID"}}));
  // Ends the other session's transaction before the DROP below.
  ASSERT_EQ(other.Exec("ROLLBACK"), OCI_SUCCESS);

  // Dropping it: the caller no longer compiles, and a block calling it does not either.
  ASSERT_EQ(db->Exec("DROP FUNCTION total"), OCI_SUCCESS);
  // Here the calling block itself fails to compile, so the code is 6550, the error for PL/SQL
  // compilation, where a query using an invalid function gave 4063.
  EXPECT_EQ(db->Exec("DECLARE r NUMBER; BEGIN show_total(r); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6550) << db->Error();
  // The message is searched and not compared whole, since the PLS line is one part of the text
  // reported for the block.
  EXPECT_NE(db->Error().find("PLS-00905: object TEST.SHOW_TOTAL is invalid"), std::string::npos) << db->Error();
}

TEST_F(Units, LifeOfAUnit) {
  // The two texts differ by the semicolon after RETURN 1 alone, so a change from INVALID to VALID
  // comes from the replacement.
  const char* broken = "CREATE OR REPLACE FUNCTION calc RETURN NUMBER IS\nBEGIN\n  RETURN 1\nEND calc;";
  const char* fixed = "CREATE OR REPLACE FUNCTION calc RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND calc;";
  ASSERT_EQ(db->Exec(broken), OCI_SUCCESS_WITH_INFO);
  // Creation time and object_id are kept from the broken version to show later that a replacement
  // keeps the object's identity. The time is accurate to a second, and two quick creations could
  // share it; the id tells them apart.
  Table created = db->Rows("SELECT TO_CHAR(created, 'YYYYMMDDHH24MISS'), object_id FROM user_objects WHERE object_name = 'CALC'");
  ASSERT_EQ(db->Exec(fixed), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'CALC'"), (Table{{"VALID"}}));
  // Replacing the broken text must also remove the error rows it had left.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_errors WHERE name = 'CALC'"), (Table{{"0"}}));
  EXPECT_EQ(db->Rows("SELECT TO_CHAR(created, 'YYYYMMDDHH24MISS'), object_id FROM user_objects WHERE object_name = 'CALC'"),
            created)
      << "replacing keeps the object";
  // The stored source starts at the unit's kind, without CREATE OR REPLACE. A row keeps the
  // newline that ends its line, and the last row has none because the text ends there.
  EXPECT_EQ(db->Rows("SELECT line, text FROM user_source WHERE name = 'CALC' ORDER BY line"),
            (Table{{"1", "FUNCTION calc RETURN NUMBER IS\n"}, {"2", "BEGIN\n"}, {"3", "  RETURN 1;\n"}, {"4", "END calc;"}}));

  struct Case {
    const char* name;
    const char* sql;
    sb4 code;
  };
  // The table supplies the name for the conflict case below. The package gets a body as well, so
  // that dropping it has two objects to remove.
  ASSERT_EQ(db->Exec("CREATE TABLE stock (a NUMBER)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE pkg IS\n  x NUMBER;\nEND;"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY pkg IS\nEND;"), OCI_SUCCESS) << db->Error();
  // The order matters: calc is still stored when its second creation is refused. OR REPLACE does
  // not help against the name of a table, so both conflicts give 955, name already used, and the
  // drop gives 4043, object does not exist.
  const Case refused[] = {
      {"create without replace", "CREATE FUNCTION calc RETURN NUMBER IS BEGIN RETURN 2; END;", 955},
      {"name of a table", "CREATE OR REPLACE PROCEDURE stock IS BEGIN NULL; END;", 955},
      {"drop of a missing unit", "DROP PROCEDURE nothing", 4043},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
  }
  ASSERT_EQ(db->Exec("DROP FUNCTION calc"), OCI_SUCCESS);
  // Dropping the package takes its body along: no separate DROP PACKAGE BODY follows, and the next
  // query must not find one.
  ASSERT_EQ(db->Exec("DROP PACKAGE pkg"), OCI_SUCCESS);
  // The query has no condition on the name, so the test counts on a schema that held no other
  // objects when it began.
  EXPECT_EQ(db->Rows("SELECT object_name, object_type FROM user_objects ORDER BY object_name"), (Table{{"STOCK", "TABLE"}}));
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_source"), (Table{{"0"}}));
}

TEST_F(Units, WrappedUnitsCompileAndDamagedOnesDoNot) {
  // The script has CR LF line ends and a closing slash, while the stored first line checked below
  // ends in a plain newline.
  server->WriteFile(L"unit.sql", "CREATE OR REPLACE PROCEDURE secret IS\r\nBEGIN\r\n  NULL;\r\nEND secret;\r\n/\r\n");
  std::string errors;
  ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=unit.sql", &errors), 0) << errors;
  std::string wrapped = server->ReadFile(L"unit.plb");
  ASSERT_EQ(db->Exec(wrapped), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'SECRET'"), (Table{{"VALID"}}));
  // The source view keeps the wrapped form: the header stays readable with the word wrapped added,
  // in place of the original first line.
  Table first = db->Rows("SELECT text FROM user_source WHERE name = 'SECRET' AND line = 1");
  EXPECT_EQ(first, (Table{{"PROCEDURE secret wrapped\n"}}));

  // One changed character of the encoded text: the unit is stored, invalid.
  size_t at = wrapped.find('\n', wrapped.find("tw1")) + 5;
  // The index is that of a newline plus 5, which is the fifth character of the line after the one
  // holding "tw1". Writing A, or B where an A already stands, makes sure the character really
  // changes.
  wrapped[at] = wrapped[at] == 'A' ? 'B' : 'A';
  EXPECT_EQ(db->Exec(wrapped), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->Rows("SELECT line, position, text FROM user_errors WHERE name = 'SECRET'"),
            (Table{{"1", "1", "PLS-00753: malformed or corrupted wrapped unit"}}));
  // A wrapped form whose header names another unit is refused the same way.
  ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=unit.sql", &errors), 0);
  std::string renamed = server->ReadFile(L"unit.plb");
  // Both names have six characters, so the length of the text stays the same. find returns the
  // first occurrence, and the rest of the file is left as the tool wrote it.
  renamed.replace(renamed.find("secret"), 6, "public");
  EXPECT_EQ(db->Exec(renamed), OCI_SUCCESS_WITH_INFO);
  // The unit is filed under the name its header now gives, which is why the query asks for PUBLIC
  // and not SECRET.
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'PUBLIC'"), (Table{{"INVALID"}}));
}

}  // namespace
