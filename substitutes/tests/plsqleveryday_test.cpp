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

}  // namespace
