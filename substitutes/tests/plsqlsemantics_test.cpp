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

}  // namespace
