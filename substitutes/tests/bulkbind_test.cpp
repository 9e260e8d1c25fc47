// FORALL as loading scripts write it: whole rows of a table's %ROWTYPE,
// SAVE EXCEPTIONS, and collections with gaps, which fail the statement
// before any row is sent; in blocks and in stored units, readable and
// wrapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plsqlprograms.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Takes everything from Programs and only gives these tests their own suite name. Each case holds
// a title, the units to create, the block that runs them and the lines expected from DBMS_OUTPUT,
// which is how row counts, errors and table contents become comparable.
class BulkBinds : public Programs {};

// Covers FORALL over a dense collection, once with every row accepted and once with one refused.
TEST_F(BulkBinds, ForallInsertsWholeRowsOfACollection) {
  // In the first case "2 1" is the total row count and the count of the second iteration alone. In
  // the second case element 2 reuses id 1, which emp already has. The other rows are still tried,
  // then ORA-24381 is raised, and the handler prints index 2 and code 1, without a minus sign.
  // Rows 20 and 21 remain because the handler doesn't undo them. Both blocks roll back at the end,
  // which takes their inserted rows out of emp again.
  RunUnitCases({
      {"rows copied through a collection of %ROWTYPE",
       {"CREATE OR REPLACE PROCEDURE copy_rows IS\n  TYPE rows_t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER;\n"
        "  r rows_t;\nBEGIN\n  SELECT id + 10, name, sal INTO r(1).id, r(1).name, r(1).sal FROM emp WHERE id = 1;\n"
        "  SELECT id + 10, name, sal INTO r(2).id, r(2).name, r(2).sal FROM emp WHERE id = 2;\n"
        "  FORALL i IN 1 .. r.COUNT SAVE EXCEPTIONS INSERT INTO emp VALUES r(i);\n"
        "  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(2));\nEND;"},
       "BEGIN copy_rows; FOR e IN (SELECT * FROM emp WHERE id > 10 ORDER BY id) LOOP\n"
       "DBMS_OUTPUT.PUT_LINE(e.id || e.name || e.sal); END LOOP; ROLLBACK; END;",
       {"2 1", "11Ada1000", "12Bo1500"}},
      {"a failing row saved and the others kept",
       {"CREATE OR REPLACE PROCEDURE load_rows IS\n  TYPE rows_t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER;\n"
        "  r rows_t;\n  bulk_errors EXCEPTION;\n  PRAGMA EXCEPTION_INIT(bulk_errors, -24381);\nBEGIN\n"
        "  r(1).id := 20; r(1).name := 'Di'; r(2).id := 1; r(2).name := 'dup'; r(3).id := 21; r(3).name := 'Ed';\n"
        "  FORALL i IN r.FIRST .. r.LAST SAVE EXCEPTIONS INSERT INTO emp VALUES r(i);\nEXCEPTION\n"
        "  WHEN bulk_errors THEN\n    FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP\n"
        "      DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ' ' || SQL%BULK_EXCEPTIONS(j).ERROR_CODE);\n"
        "    END LOOP;\nEND;"},
       "BEGIN load_rows; FOR e IN (SELECT id, name FROM emp WHERE id >= 20 ORDER BY id) LOOP\n"
       "DBMS_OUTPUT.PUT_LINE(e.id || e.name); END LOOP; ROLLBACK; END;",
       {"2 1", "20Di", "21Ed"}},
  });
}

// Separates a missing element, which is an error of the statement, from a row that the table
// refuses, which SAVE EXCEPTIONS can collect.
TEST_F(BulkBinds, AGapInTheBoundCollectionFailsTheWholeStatement) {
  // With element 2 of 30, 31, 32 deleted, the count is 0: even id 30, ahead of the gap, was not
  // inserted. With SAVE EXCEPTIONS the code is still -22160, not -24381. On an empty collection
  // the range 1 .. 2 fails at its first index, while 1 .. COUNT is 1 .. 0, so no element is looked
  // up and the procedure goes on to print "done".
  RunUnitCases({
      {"a deleted element",
       {"CREATE OR REPLACE PROCEDURE sparse_ids IS\n  TYPE ids_t IS TABLE OF NUMBER;\n"
        "  ids ids_t := ids_t(30, 31, 32);\nBEGIN\n  ids.DELETE(2);\n"
        "  FORALL i IN 1 .. 3 INSERT INTO emp (id, name) VALUES (ids(i), 'x');\nEND;"},
       "BEGIN sparse_ids; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);\n"
       "FOR e IN (SELECT COUNT(*) n FROM emp WHERE id >= 30) LOOP DBMS_OUTPUT.PUT_LINE(e.n); END LOOP; END;",
       {"ORA-22160: element at index [2] does not exist", "0"}},
      {"SAVE EXCEPTIONS does not keep a gap",
       {"CREATE OR REPLACE PROCEDURE sparse_saved IS\n  TYPE ids_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n"
        "  ids ids_t;\nBEGIN\n  ids(1) := 40; ids(3) := 41;\n"
        "  FORALL i IN 1 .. 3 SAVE EXCEPTIONS INSERT INTO emp (id, name) VALUES (ids(i), 'x');\nEND;"},
       "BEGIN sparse_saved; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
       {"-22160"}},
      {"a range past an empty collection",
       {"CREATE OR REPLACE PROCEDURE empty_ids IS\n  TYPE ids_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n"
        "  ids ids_t;\nBEGIN\n  FORALL i IN 1 .. 2 DELETE FROM emp WHERE id = ids(i);\nEND;"},
       "BEGIN empty_ids; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-22160: element at index [1] does not exist"}},
      {"an empty range sends nothing",
       {"CREATE OR REPLACE PROCEDURE no_ids IS\n  TYPE ids_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n"
        "  ids ids_t;\nBEGIN\n  FORALL i IN 1 .. ids.COUNT DELETE FROM emp WHERE id = ids(i);\n"
        "  DBMS_OUTPUT.PUT_LINE('done');\nEND;"},
       "BEGIN no_ids; END;",
       {"done"}},
  });
}

}  // namespace
