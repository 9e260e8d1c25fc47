// Statement rewriting: WHERE and ORDER BY clauses at the top level only,
// the tables of the FROM clause and the items of the select list.
#include <gtest/gtest.h>

#include "oracle/sql/orasqltext.h"

using namespace tarnel::oracle;

namespace {

// Compares rewritten statements with their exact text, so a changed blank or line break fails just
// as a changed condition does. The clause and count tests each run a table of cases through one
// function, while the last two tests look into the lists returned for FROM clauses and select
// lists. A lone \r in an expected text is a break the rewriter put in; \r\n comes from the source
// statement. The tests share no state, since each call takes a full statement and returns a new
// value.
TEST(OraSQLText, AddWhere) {
  // Both conditions get brackets because AND binds tighter than OR. Joined bare, id = 1 OR id = 2
  // AND id = 2 would still let rows with id 1 through; (id = 1 OR id = 2) AND (id = 2) does not.
  struct Case {
    const char* name;
    const char* sql;
    // A condition of blanks alone counts as none, and the statement comes back without even a
    // trailing blank.
    const char* condition;
    // An added condition that ends in a line comment is followed by \r, because the closing
    // bracket or the next clause would otherwise become part of the comment.
    const char* result;
  } cases[] = {
      {"new clause at the end", "SELECT * FROM T", "X=1", "SELECT * FROM T\rWHERE X=1 "},
      {"before ORDER BY", "SELECT * FROM T WHERE A=1 ORDER BY B", "X=1",
       "SELECT * FROM T WHERE (A=1)  AND (X=1) ORDER BY B"},
      {"OR in the old condition", "SELECT * FROM T WHERE id = 1 OR id = 2", "id = 2",
       "SELECT * FROM T WHERE (id = 1 OR id = 2) AND (id = 2) "},
      {"OR in the added condition", "SELECT * FROM T WHERE A=1", "X=1 OR Y=1",
       "SELECT * FROM T WHERE (A=1) AND (X=1 OR Y=1) "},
      {"brackets of the old condition stay inside", "SELECT * FROM T WHERE (A=1) OR (B=2) GROUP BY A", "X=1",
       "SELECT * FROM T WHERE ((A=1) OR (B=2))  AND (X=1) GROUP BY A"},
      {"line comment inside the old condition", "SELECT * FROM T WHERE A=1 -- one\r\nOR B=2 ORDER BY C", "X=1",
       "SELECT * FROM T WHERE (A=1 -- one\r\nOR B=2)  AND (X=1) ORDER BY C"},
      {"added condition ending in a line comment", "SELECT * FROM T WHERE A=1 ORDER BY B", "X=1 -- note",
       "SELECT * FROM T WHERE (A=1)  AND (X=1 -- note\r) ORDER BY B"},
      {"new clause ending in a line comment", "SELECT * FROM T ORDER BY B", "X=1 -- note",
       "SELECT * FROM T \rWHERE X=1 -- note\rORDER BY B"},
      {"empty old condition", "SELECT * FROM T WHERE ORDER BY B", "X=1", "SELECT * FROM T WHERE  (X=1) ORDER BY B"},
      {"sub-query WHERE is not the statement's", "SELECT * FROM (SELECT * FROM U WHERE A=1) T", "X=1",
       "SELECT * FROM (SELECT * FROM U WHERE A=1) T\rWHERE X=1 "},
      {"keywords in strings and comments do not count", "SELECT 'WHERE' FROM T /* ORDER BY */", "X=1",
       "SELECT 'WHERE' FROM T /* ORDER BY */\rWHERE X=1 "},
      {"after a comment on a new line", "SELECT * FROM T WHERE A=1 /* c */", "X=1",
       "SELECT * FROM T WHERE (A=1) /* c */\rAND (X=1) "},
      {"empty condition", "SELECT * FROM T", "  ", "SELECT * FROM T"},
      {"no SELECT", "UPDATE T SET A=1", "X=1", "UPDATE T SET A=1"},
      {"before GROUP BY", "SELECT A FROM T GROUP BY A", "X=1", "SELECT A FROM T \rWHERE X=1 GROUP BY A"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, as all cases fail on the same source line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SQLAddWhere(c.sql, c.condition), c.result);
  }
}

// Replacing joins nothing, so the new condition goes in without brackets. An empty condition takes
// the word WHERE away as well, yet a statement whose only WHERE sits in a sub-query stays as it
// was.
TEST(OraSQLText, SetAndDeleteWhere) {
  struct Case {
    const char* name;
    const char* sql;
    const char* condition;
    // A blank is supplied where the source has none: WHERE(A=1) becomes WHERE X=2. A comment
    // directly after WHERE is kept, with the condition placed behind it.
    const char* result;
  } cases[] = {
      {"replaces the condition", "SELECT * FROM T WHERE A=1 ORDER BY B", "X=2", "SELECT * FROM T WHERE X=2 ORDER BY B"},
      {"adds a clause", "SELECT * FROM T ORDER BY B", "X=2", "SELECT * FROM T WHERE X=2 ORDER BY B"},
      {"removes the clause", "SELECT * FROM T WHERE A=1 ORDER BY B", "", "SELECT * FROM T ORDER BY B"},
      {"removes the clause at the end", "SELECT * FROM T WHERE A = 1", "", "SELECT * FROM T"},
      {"empty condition before ORDER BY", "SELECT * FROM T WHERE ORDER BY B", "X=2",
       "SELECT * FROM T WHERE X=2 ORDER BY B"},
      {"inner WHERE stays", "SELECT * FROM (SELECT * FROM U WHERE A=1) T", "", "SELECT * FROM (SELECT * FROM U WHERE A=1) T"},
      {"no blank after WHERE", "SELECT * FROM T WHERE(A=1) ORDER BY B", "X=2", "SELECT * FROM T WHERE X=2 ORDER BY B"},
      {"a comment right after WHERE", "SELECT * FROM T WHERE/* c */A=1", "X=2", "SELECT * FROM T WHERE/* c */ X=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SQLSetWhere(c.sql, c.condition), c.result);
  }
  EXPECT_EQ(SQLDeleteWhere("SELECT * FROM T WHERE A=1"), "SELECT * FROM T");
}

// FOR UPDATE ends the list, so it survives a replaced list as well as a new one. An ORDER without
// BY starts no clause of its own and disappears with the old list.
TEST(OraSQLText, OrderBy) {
  struct Case {
    const char* name;
    const char* sql;
    const char* fields;
    // In the multi-line case the new clause begins on its own line, after \r and two blanks; the
    // single-line texts get it after one blank.
    const char* result;
  } cases[] = {
      {"semicolons become commas", "SELECT * FROM T", "A;B", "SELECT * FROM T ORDER BY A,B"},
      {"replaces the list", "SELECT * FROM T ORDER BY A, B", "C", "SELECT * FROM T ORDER BY C"},
      {"removes the clause", "SELECT * FROM T ORDER BY A", "", "SELECT * FROM T"},
      {"keeps FOR UPDATE", "SELECT * FROM T ORDER BY A FOR UPDATE", "B", "SELECT * FROM T ORDER BY B FOR UPDATE"},
      {"new list before FOR UPDATE", "SELECT * FROM T FOR UPDATE", "B", "SELECT * FROM T ORDER BY B FOR UPDATE"},
      {"multi-line text", "SELECT *\r\nFROM T", "A", "SELECT *\r\nFROM T\r  ORDER BY A"},
      {"ORDER without BY belongs to the list", "SELECT * FROM T ORDER BY A ORDER", "B", "SELECT * FROM T ORDER BY B"},
      {"empty list right before FOR", "SELECT * FROM T ORDER BY FOR UPDATE", "B", "SELECT * FROM T ORDER BY B FOR UPDATE"},
      {"no blank after BY", "SELECT * FROM T ORDER BY(A)", "B", "SELECT * FROM T ORDER BY B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SQLSetOrderBy(c.sql, c.fields), c.result);
  }
  EXPECT_EQ(SQLGetOrderBy("SELECT * FROM T"), "");
  EXPECT_EQ(SQLGetOrderBy("SELECT * FROM T ORDER BY A, B"), "A, B");
  // The inner ORDER BY X gives the same empty result as a statement without any ORDER BY.
  EXPECT_EQ(SQLGetOrderBy("SELECT * FROM (SELECT * FROM U ORDER BY X) T"), "");
}

// The \r before the closing bracket matters when the query ends in a line comment: behind "-- all
// rows" on the same line, the bracket would be comment text and the sub-query would stay open.
TEST(OraSQLText, CountStatement) {
  struct Case {
    const char* name;
    const char* sql;
    // Dropping ORDER BY or FOR UPDATE also drops the blank before it, and NOWAIT goes with its
    // clause.
    const char* result;
  } cases[] = {
      {"plain query", "SELECT * FROM T", "SELECT Count(*) FROM (\rSELECT * FROM T\r)"},
      {"order dropped", "SELECT * FROM T ORDER BY A", "SELECT Count(*) FROM (\rSELECT * FROM T\r)"},
      {"trailing line comment", "SELECT * FROM T -- all rows", "SELECT Count(*) FROM (\rSELECT * FROM T -- all rows\r)"},
      {"FOR UPDATE dropped", "SELECT * FROM T WHERE A=1 ORDER BY A FOR UPDATE NOWAIT",
       "SELECT Count(*) FROM (\rSELECT * FROM T WHERE A=1\r)"},
      {"FOR inside a sub-query stays", "SELECT * FROM (SELECT * FROM U FOR UPDATE) T",
       "SELECT Count(*) FROM (\rSELECT * FROM (SELECT * FROM U FOR UPDATE) T\r)"},
      {"FOR in a comment or string stays", "SELECT 'FOR' FROM T /* FOR UPDATE */",
       "SELECT Count(*) FROM (\rSELECT 'FOR' FROM T /* FOR UPDATE */\r)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SQLCountText(c.sql), c.result);
  }
}

TEST(OraSQLText, TablesOfTheFromClause) {
  // The sub-query is passed over together with its alias D, so DEPT@REMOTE is the second entry and
  // DUAL is not reported.
  auto tables = GetTablesInfo("SELECT * FROM SCOTT.EMP E, (SELECT 1 FROM DUAL) D, DEPT@REMOTE");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].Name, "SCOTT.EMP");
  EXPECT_EQ(tables[0].Alias, "E");
  EXPECT_EQ(tables[1].Name, "DEPT@REMOTE");
  EXPECT_EQ(tables[1].Alias, "");
  // A FROM alone is not enough; without SELECT the list is empty.
  EXPECT_TRUE(GetTablesInfo("DELETE FROM T").empty());
  EXPECT_EQ(GetTablesInfo("SELECT a FROM \"Mixed\" m WHERE x = 1")[0].Name, "\"Mixed\"");
  // More tables than the list holds are read past.
  std::string many = "SELECT * FROM T0";
  // T0 to T59 make 60 tables, ten more than MaxTablesInfo, and the result simply stops at 50.
  for (int i = 1; i < 60; ++i) many += ", T" + std::to_string(i);
  EXPECT_EQ(GetTablesInfo(many).size(), static_cast<size_t>(MaxTablesInfo));
}

TEST(OraSQLText, SelectListItems) {
  // DISTINCT must not end up in the first item, and cnt has to be taken as an alias although no AS
  // precedes it.
  auto items = ParseSelectList(
      "SELECT DISTINCT e.ename, s.e.sal AS pay, empno, count(*) cnt, a + b, SYSDATE, t.* FROM emp e");
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].Table, "e");
  EXPECT_EQ(items[0].Name, "ename");
  // Of the two qualifiers in s.e.sal, Table holds the one next to the column.
  EXPECT_EQ(items[1].Table, "e");
  EXPECT_EQ(items[1].Name, "sal");
  EXPECT_EQ(items[1].Alias, "pay");
  EXPECT_EQ(items[2].Name, "empno");
  // An expression leaves Name empty, which is how it differs from a column reference.
  EXPECT_EQ(items[3].Name, "");
  EXPECT_EQ(items[3].Expression, "count(*)");
  EXPECT_EQ(items[3].Alias, "cnt");
  // The blanks between the parts are gone: a + b is reported as a+b.
  EXPECT_EQ(items[4].Expression, "a+b");
  // A bare word like empno, but reported as an expression and not as a column.
  EXPECT_EQ(items[5].Expression, "SYSDATE");
  EXPECT_EQ(items[6].Table, "t");
  EXPECT_EQ(items[6].Name, "*");
  // The blanks have to go first, since until then the closing apostrophe is not the last
  // character.
  EXPECT_EQ(UnquoteDefaultValue("'ABC'  "), "ABC");
  EXPECT_EQ(UnquoteDefaultValue("SYSDATE "), "SYSDATE");
  EXPECT_EQ(QuotedLiteral("O'Brien"), "'O''Brien'");
}

} // namespace
