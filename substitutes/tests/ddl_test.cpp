// The DDL of everyday schema scripts: CREATE TABLE ... AS SELECT, ALTER
// TABLE, comments, global temporary tables, private synonyms, ALTER
// SEQUENCE and ALTER INDEX, RENAME and ANALYZE, with the dictionary views
// that follow them.
#include <gtest/gtest.h>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// One statement that must fail, with the error number it must fail with; name only labels the
// failure message.
struct ErrorCase {
  const char* name;
  const char* sql;
  sb4 code;
};

// Runs the statements in order on the given connection and compares both the status and the error
// number. The checks are not fatal, so one wrong case doesn't hide the rest. Cases rely on the
// state the test has built up, and since they are meant to fail, they should leave nothing behind
// for the next one.
void ExpectErrors(Connection& db, const ErrorCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ErrorCase& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db.Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db.ErrorCode(), c.code) << db.Error();
  }
}

// Gives the tests a committed table emp with three rows. Many expected values are worked out from
// these rows, so changing them means going through the tests below.
class Ddl : public OciTest {
protected:
  // The base class goes first because the statements here already need db. A fatal failure in
  // SetUp keeps the test body from running on a half-made table.
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE emp (id NUMBER(4) PRIMARY KEY, name VARCHAR2(10), pay NUMBER(7,2), "
                       "hired DATE)"),
              OCI_SUCCESS)
        << db->Error();
    // Row 2 has no pay and only row 1 has a hired date. The gaps matter: they test NULL in
    // predicates, in a check constraint and in a unique index.
    for (const char* row : {"1, 'Koval', 100.5, DATE '2001-02-03'", "2, 'Bondar', NULL, NULL", "3, 'Melnyk', 300, NULL"})
      ASSERT_EQ(db->Exec(std::string("INSERT INTO emp VALUES (") + row + ")"), OCI_SUCCESS) << db->Error();
    // Committed so that other sessions see the rows and a ROLLBACK inside a test doesn't take them
    // away.
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  }
  // One row for a column, in column order: name, type, length, precision, scale, nullable. The
  // name is compared with the dictionary's spelling, so callers pass it in upper case. A NULL
  // shows as "<null>".
  Table Columns(const std::string& table) {
    return db->Rows("SELECT column_name, data_type, data_length, data_precision, data_scale, nullable FROM "
                    "user_tab_columns WHERE table_name = '" + table + "' ORDER BY column_id");
  }
};

TEST_F(Ddl, CreateTableAsSelectCopiesRowsAndColumnTypes) {
  // Of the pays 100.5, NULL and 300 only the last is above 200, so the new table has one row with
  // 300 * 2 = 600.
  ASSERT_EQ(db->Exec("CREATE TABLE rich AS SELECT id, name, pay * 2 doubled FROM emp WHERE pay > 200"), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, name, doubled FROM rich"), (Table{{"3", "Melnyk", "600"}}));
  // A selected column keeps its type and its NOT NULL; an expression is a NUMBER.
  EXPECT_EQ(Columns("RICH"), (Table{{"ID", "NUMBER", "22", "4", "0", "N"},
                                    {"NAME", "VARCHAR2", "10", "<null>", "<null>", "Y"},
                                    {"DOUBLED", "NUMBER", "22", "<null>", "<null>", "Y"}}));
  // The list gives new names only; types and lengths come from the query. Giving a type here is an
  // error, as the case for 1773 below shows.
  ASSERT_EQ(db->Exec("CREATE TABLE names (who, since) AS SELECT name, hired FROM emp"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT who, TO_CHAR(since, 'YYYY-MM-DD') FROM names WHERE since IS NOT NULL"),
            (Table{{"Koval", "2001-02-03"}}));
  EXPECT_EQ(Columns("NAMES"), (Table{{"WHO", "VARCHAR2", "10", "<null>", "<null>", "Y"},
                                     {"SINCE", "DATE", "7", "<null>", "<null>", "Y"}}));
  EXPECT_EQ(db->Rows("SELECT object_type, status FROM user_objects WHERE object_name = 'NAMES'"),
            (Table{{"TABLE", "VALID"}}));
  // An empty result still makes the table.
  ASSERT_EQ(db->Exec("CREATE TABLE none_yet AS SELECT * FROM emp WHERE 1 = 0"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM none_yet"), (Table{{"0"}}));
  // Four columns, as in emp: the definition comes from the query's select list and needs no row.
  EXPECT_EQ(Columns("NONE_YET").size(), 4u);

  // Each statement fails for a reason of its own: a missing alias, a list of three names for two
  // columns, a type in the list, a taken name, an unknown source or a repeated column name.
  const ErrorCase errors[] = {
      {"an expression needs an alias", "CREATE TABLE t1 AS SELECT id + 1 FROM emp", 998},
      {"more names than columns", "CREATE TABLE t2 (a, b, c) AS SELECT id, name FROM emp", 1730},
      {"types may not be given", "CREATE TABLE t3 (a NUMBER) AS SELECT id FROM emp", 1773},
      {"the name is taken", "CREATE TABLE emp AS SELECT * FROM emp", 955},
      {"the query names no table", "CREATE TABLE t4 AS SELECT * FROM nowhere", 942},
      {"one name twice", "CREATE TABLE t5 AS SELECT id, id FROM emp", 957},
  };
  ExpectErrors(*db, errors, std::size(errors));
  // The underscore matches exactly one character, so the pattern finds T1 to T5 but not EMP. A
  // count of 0 shows that no refused statement left a table behind.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_tables WHERE table_name LIKE 'T_'"), (Table{{"0"}}));
}

TEST_F(Ddl, AlterTableAddModifyAndDropColumns) {
  // Made before the changes so that it has to go on working over a table that is altered beneath
  // it.
  ASSERT_EQ(db->Exec("CREATE VIEW emp_names AS SELECT id, name FROM emp"), OCI_SUCCESS) << db->Error();
  // A NOT NULL column can be added to a table with rows only because the default fills them. The
  // same without a default is refused with 1758 further down.
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD (dept NUMBER(2) DEFAULT 10 NOT NULL, note VARCHAR2(5))"), OCI_SUCCESS)
      << db->Error();
  // A view of the columns that stay reads the changed table.
  EXPECT_EQ(db->Rows("SELECT name FROM emp_names WHERE id = 2"), (Table{{"Bondar"}})) << db->Error();
  // Rows there are take the default, as a server fills them.
  EXPECT_EQ(db->Rows("SELECT id, dept, note FROM emp ORDER BY id"),
            (Table{{"1", "10", "<null>"}, {"2", "10", "<null>"}, {"3", "10", "<null>"}}));
  ASSERT_EQ(db->Exec("ALTER TABLE emp MODIFY name VARCHAR2(30)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp MODIFY (pay NUMBER(9,2) DEFAULT 0)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp DROP COLUMN hired"), OCI_SUCCESS) << db->Error();
  // The added columns stand at the end in the order they were named, HIRED is gone, and ID is
  // still NOT NULL from its primary key.
  EXPECT_EQ(Columns("EMP"), (Table{{"ID", "NUMBER", "22", "4", "0", "N"},
                                   {"NAME", "VARCHAR2", "30", "<null>", "<null>", "Y"},
                                   {"PAY", "NUMBER", "22", "9", "2", "Y"},
                                   {"DEPT", "NUMBER", "22", "2", "0", "N"},
                                   {"NOTE", "VARCHAR2", "5", "<null>", "<null>", "Y"}}));
  EXPECT_EQ(db->Rows("SELECT data_default FROM user_tab_columns WHERE table_name = 'EMP' AND column_name = 'PAY'"),
            (Table{{"0"}}));
  // The new definition holds for new rows: the wider name, the default, NOT NULL.
  ASSERT_EQ(db->Exec("INSERT INTO emp (id, name) VALUES (4, 'Shevchenko-Kvitka')"), OCI_SUCCESS) << db->Error();
  // The name has 17 characters, which the former limit of 10 would refuse. pay and dept were not
  // named in the insert and come from their defaults.
  EXPECT_EQ(db->Rows("SELECT name, pay, dept FROM emp WHERE id = 4"), (Table{{"Shevchenko-Kvitka", "0", "10"}}));
  // A default replaces a column that was left out, not an explicit NULL, so this runs into NOT
  // NULL.
  EXPECT_EQ(db->Exec("INSERT INTO emp (id, dept) VALUES (5, NULL)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1400) << db->Error();
  // The id is taken. The primary key must have come through all the changes made to the table so
  // far.
  EXPECT_EQ(db->Exec("INSERT INTO emp (id) VALUES (1)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1) << db->Error();
  // The rows have no note, so the column can't become mandatory.
  ASSERT_EQ(db->Exec("ALTER TABLE emp MODIFY note NOT NULL"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2296) << db->Error();

  // These depend on the state reached above: name holds a value of 17 characters, pay has
  // precision 9, dept is already NOT NULL and note already allows NULL.
  const ErrorCase errors[] = {
      {"the table is not there", "ALTER TABLE nowhere ADD x NUMBER", 942},
      {"a column of that name exists", "ALTER TABLE emp ADD name VARCHAR2(5)", 1430},
      {"a mandatory column for rows there are", "ALTER TABLE emp ADD must NUMBER NOT NULL", 1758},
      {"modify an unknown column", "ALTER TABLE emp MODIFY nothing NUMBER", 904},
      {"shorter than a value", "ALTER TABLE emp MODIFY name VARCHAR2(3)", 1441},
      {"another type over values", "ALTER TABLE emp MODIFY name NUMBER", 1439},
      {"less precision over values", "ALTER TABLE emp MODIFY pay NUMBER(3)", 1440},
      {"NOT NULL again", "ALTER TABLE emp MODIFY dept NOT NULL", 1442},
      {"NULL again", "ALTER TABLE emp MODIFY note NULL", 1451},
      {"drop an unknown column", "ALTER TABLE emp DROP COLUMN nothing", 904},
      {"no such option", "ALTER TABLE emp FROB", 1735},
  };
  ExpectErrors(*db, errors, std::size(errors));
  // None of the refused changes left anything behind.
  EXPECT_EQ(Columns("EMP").size(), 5u);
  // The three rows of the fixture plus Shevchenko-Kvitka, whose 17 characters show that the
  // refused shorter length cut nothing.
  EXPECT_EQ(db->Rows("SELECT COUNT(*), MAX(LENGTH(name)) FROM emp"), (Table{{"4", "17"}}));

  // The last column cannot go.
  ASSERT_EQ(db->Exec("CREATE TABLE single (only_one NUMBER)"), OCI_SUCCESS);
  EXPECT_EQ(db->Exec("ALTER TABLE single DROP COLUMN only_one"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 12983) << db->Error();
  // An empty column takes another type.
  ASSERT_EQ(db->Exec("ALTER TABLE emp MODIFY note DATE"), OCI_SUCCESS) << db->Error();
  // Index 4 is the fifth column, NOTE, and index 1 its type. The change of type is accepted
  // because note is NULL in every row.
  EXPECT_EQ(Columns("EMP")[4][1], "DATE");
}

TEST_F(Ddl, AlterTableConstraints) {
  // The codes differ but both titles are 'Board', so a key on code can be added while one on title
  // is refused with 2299.
  ASSERT_EQ(db->Exec("CREATE TABLE dept (code NUMBER(2), title VARCHAR2(10))"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO dept VALUES (10, 'Board')"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO dept VALUES (20, 'Board')"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD dept NUMBER(2)"), OCI_SUCCESS) << db->Error();
  // The rows need a parent before the foreign key is added, as existing rows are checked too.
  ASSERT_EQ(db->Exec("UPDATE emp SET dept = 10"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);

  ASSERT_EQ(db->Exec("ALTER TABLE dept ADD CONSTRAINT dept_pk PRIMARY KEY (code)"), OCI_SUCCESS) << db->Error();
  // No column is named after REFERENCES, so the key points at dept's primary key, which must
  // therefore exist first.
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD CONSTRAINT emp_dept_fk FOREIGN KEY (dept) REFERENCES dept"), OCI_SUCCESS)
      << db->Error();
  // Row 2 has no pay. A check that comes out as unknown counts as passed, so the NULL doesn't stop
  // the constraint.
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD CONSTRAINT emp_pay_ck CHECK (pay >= 0)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT constraint_name, constraint_type, r_constraint_name FROM user_constraints "
                     "WHERE constraint_name IN ('DEPT_PK', 'EMP_DEPT_FK', 'EMP_PAY_CK') ORDER BY 1"),
            (Table{{"DEPT_PK", "P", "<null>"}, {"EMP_DEPT_FK", "R", "DEPT_PK"}, {"EMP_PAY_CK", "C", "<null>"}}));
  // The column was created without NOT NULL; the primary key made it mandatory.
  EXPECT_EQ(db->Rows("SELECT nullable FROM user_tab_columns WHERE table_name = 'DEPT' AND column_name = 'CODE'"),
            (Table{{"N"}}));
  // The new constraints hold.
  EXPECT_EQ(db->Exec("INSERT INTO emp (id, dept) VALUES (9, 99)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2291) << db->Error();
  EXPECT_EQ(db->Exec("UPDATE emp SET pay = -1 WHERE id = 1"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2290) << db->Error();
  EXPECT_EQ(db->Exec("INSERT INTO dept VALUES (10, 'Again')"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1) << db->Error();

  // The ids in emp are 1, 2 and 3. The check id > 2 fails for the first two, and none of the three
  // is a code of dept, which has 10 and 20.
  const ErrorCase errors[] = {
      {"a second primary key", "ALTER TABLE dept ADD PRIMARY KEY (title)", 2260},
      {"a key the table has", "ALTER TABLE dept ADD CONSTRAINT dept_uk UNIQUE (code)", 2261},
      {"a constraint name in use", "ALTER TABLE dept ADD CONSTRAINT emp_pay_ck CHECK (code > 0)", 2264},
      {"rows that repeat a key", "ALTER TABLE dept ADD CONSTRAINT title_uk UNIQUE (title)", 2299},
      {"rows the check refuses", "ALTER TABLE emp ADD CONSTRAINT big_ck CHECK (id > 2)", 2293},
      {"rows without their parent", "ALTER TABLE emp ADD CONSTRAINT self_fk FOREIGN KEY (id) REFERENCES dept", 2298},
      {"a key of an unknown column", "ALTER TABLE dept ADD UNIQUE (nothing)", 904},
      {"drop an unknown constraint", "ALTER TABLE emp DROP CONSTRAINT no_such", 2443},
      {"drop a key foreign keys use", "ALTER TABLE dept DROP PRIMARY KEY", 2273},
      {"drop a column of a key others use", "ALTER TABLE dept DROP COLUMN code", 12992},
  };
  ExpectErrors(*db, errors, std::size(errors));
  // The two primary keys, the foreign key and the pay check. A refused statement that had still
  // recorded its constraint would raise the count.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_constraints WHERE table_name IN ('DEPT', 'EMP')"), (Table{{"4"}}));

  ASSERT_EQ(db->Exec("ALTER TABLE emp DROP CONSTRAINT emp_pay_ck"), OCI_SUCCESS) << db->Error();
  // The same update that was refused with 2290 above; it passes once the check is gone.
  ASSERT_EQ(db->Exec("UPDATE emp SET pay = -1 WHERE id = 1"), OCI_SUCCESS) << db->Error();
  // The foreign key has to go before the key it uses, or dropping the primary key fails with 2273
  // as in the cases above.
  ASSERT_EQ(db->Exec("ALTER TABLE emp DROP CONSTRAINT emp_dept_fk"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE dept DROP PRIMARY KEY"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("ALTER TABLE dept DROP PRIMARY KEY"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2441) << db->Error();
  // What is left is the primary key of emp.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_constraints WHERE table_name IN ('DEPT', 'EMP')"), (Table{{"1"}}));
}

// Building a parent table again must leave the rows of tables that refer
// to it alone, however their foreign keys delete.
TEST_F(Ddl, ChangingAParentKeepsItsChildrenAndRowids) {
  // ON DELETE CASCADE makes a careless rebuild visible: if emp's rows were deleted and inserted
  // again, the children would vanish with them. Children 1 and 2 belong to employee 1, child 3 to
  // employee 3.
  ASSERT_EQ(db->Exec("CREATE TABLE child (id NUMBER PRIMARY KEY, emp_id NUMBER REFERENCES emp ON DELETE CASCADE)"),
            OCI_SUCCESS);
  for (const char* row : {"1, 1", "2, 1", "3, 3"})
    ASSERT_EQ(db->Exec(std::string("INSERT INTO child VALUES (") + row + ")"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  // Kept as text to compare after the changes. A program may hold ROWIDs, so a row must still be
  // found under its old one.
  Table rowids = db->Rows("SELECT ROWID, id FROM emp ORDER BY id");
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD CONSTRAINT emp_name_uk UNIQUE (name)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp MODIFY name VARCHAR2(40)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM child"), (Table{{"3"}}));
  EXPECT_EQ(db->Rows("SELECT ROWID, id FROM emp ORDER BY id"), rowids);
  // Long values and LOBs come through whole.
  ASSERT_EQ(db->Exec("CREATE TABLE docs (id NUMBER, body CLOB, pic BLOB)"), OCI_SUCCESS);
  // 5000 characters are more than a VARCHAR2 column of this era holds, so the value has to be
  // carried as a LOB. It is one x followed by 4999 times y.
  ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (1, RPAD('x', 5000, 'y'), HEXTORAW('00FF10'))"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ALTER TABLE docs ADD title VARCHAR2(10) DEFAULT 'none'"), OCI_SUCCESS) << db->Error();
  // SUBSTR from 4999 gives the last two characters, so a cut value would show in both length and
  // tail. The BLOB is checked through the WHERE clause.
  EXPECT_EQ(db->Rows("SELECT LENGTH(body), SUBSTR(body, 4999), title FROM docs WHERE pic IS NOT NULL"),
            (Table{{"5000", "yy", "none"}}))
      << db->Error();
  // The children's foreign key still refers to the table and still cascades.
  ASSERT_EQ(db->Exec("DELETE FROM emp WHERE id = 1"), OCI_SUCCESS) << db->Error();
  // Deleting employee 1 takes children 1 and 2 along and leaves child 3.
  EXPECT_EQ(db->Rows("SELECT id FROM child"), (Table{{"3"}}));
  // There is no employee 42, so the other half of the foreign key, the check of new children, must
  // still work too.
  EXPECT_EQ(db->Exec("INSERT INTO child VALUES (4, 42)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2291) << db->Error();
}

// First hangs an index, a check and a comment on the columns, then renames columns, constraint and
// table, and looks in the dictionary whether everything followed.
TEST_F(Ddl, RenamesOfTablesColumnsAndConstraints) {
  ASSERT_EQ(db->Exec("CREATE INDEX emp_name_ix ON emp (name)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD CONSTRAINT pay_ck CHECK (pay < 1000)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("COMMENT ON COLUMN emp.name IS 'Who'"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp RENAME COLUMN name TO full_name"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp RENAME COLUMN pay TO salary"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp RENAME CONSTRAINT pay_ck TO salary_ck"), OCI_SUCCESS) << db->Error();
  // 5000 breaks the limit of 1000, so the check must now apply to the column under its new name.
  EXPECT_EQ(db->Exec("UPDATE emp SET salary = 5000"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2290) << db->Error();
  ASSERT_EQ(db->Exec("RENAME emp TO staff"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT full_name FROM staff WHERE id = 3"), (Table{{"Melnyk"}}));
  EXPECT_EQ(db->Exec("SELECT * FROM emp"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 942);
  // Without a filter on the table, a comment left behind under EMP or NAME would show up as a
  // second row.
  EXPECT_EQ(db->Rows("SELECT table_name, column_name, comments FROM user_col_comments WHERE comments IS NOT NULL"),
            (Table{{"STAFF", "FULL_NAME", "Who"}}));
  EXPECT_EQ(db->Rows("SELECT index_name, table_name FROM user_indexes WHERE index_name = 'EMP_NAME_IX'"),
            (Table{{"EMP_NAME_IX", "STAFF"}}));
  EXPECT_EQ(db->Rows("SELECT column_name FROM user_ind_columns WHERE index_name = 'EMP_NAME_IX'"),
            (Table{{"FULL_NAME"}}));
  // The condition was written as pay < 1000; the dictionary must show it with the column's new
  // name.
  EXPECT_EQ(db->Rows("SELECT constraint_name, search_condition FROM user_constraints WHERE constraint_type = 'C'"),
            (Table{{"SALARY_CK", "SALARY < 1000"}}));
  // Turns the name back with the other form of the statement; the error cases below need the table
  // as emp again.
  ASSERT_EQ(db->Exec("ALTER TABLE staff RENAME TO emp"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("CREATE SEQUENCE emp_seq"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("RENAME emp_seq TO staff_seq"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT staff_seq.NEXTVAL FROM dual"), (Table{{"1"}}));

  // Tables and sequences share one set of names, so emp can't be renamed to staff_seq. An owner
  // isn't allowed in either form of rename, but each has an error of its own: 1765 and 14047.
  const ErrorCase errors[] = {
      {"rename what is not there", "RENAME nothing TO something", 4043},
      {"rename onto a taken name", "RENAME emp TO staff_seq", 955},
      {"rename with an owner", "RENAME test.emp TO staff", 1765},
      {"alter a table to an owner's name", "ALTER TABLE emp RENAME TO test.staff", 14047},
      {"rename a column onto another", "ALTER TABLE emp RENAME COLUMN full_name TO id", 957},
      {"rename an unknown column", "ALTER TABLE emp RENAME COLUMN nothing TO x", 904},
  };
  ExpectErrors(*db, errors, std::size(errors));
}

TEST_F(Ddl, DependentUnitsTurnInvalidAndCompileOnTheirNextCall) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION pay_of (p_id NUMBER) RETURN NUMBER IS v NUMBER; "
                     "BEGIN SELECT pay INTO v FROM emp WHERE id = p_id; RETURN v; END;"),
            OCI_SUCCESS)
      << db->Error();
  // Asks the dictionary afresh at each call, as the status is meant to change between the steps.
  auto status = [&] { return db->Rows("SELECT status FROM user_objects WHERE object_name = 'PAY_OF'"); };
  ASSERT_EQ(status(), (Table{{"VALID"}}));
  // The function doesn't use the new column. It turns invalid all the same, because a change to
  // the table is enough.
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD bonus NUMBER"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(status(), (Table{{"INVALID"}}));
  // The call compiles the function again by itself; 300 is the pay of employee 3. The next line
  // checks that the status has followed.
  EXPECT_EQ(db->Rows("SELECT pay_of(3) FROM dual"), (Table{{"300"}})) << db->Error();
  EXPECT_EQ(status(), (Table{{"VALID"}}));
  // The column it reads goes: the next call fails to compile.
  ASSERT_EQ(db->Exec("ALTER TABLE emp DROP COLUMN pay"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(status(), (Table{{"INVALID"}}));
  // The failure inside the function reaches the caller of the block as 6550, a PL/SQL compilation
  // error.
  EXPECT_EQ(db->Exec("BEGIN :x := pay_of(3); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6550) << db->Error();
}

// A trigger of a changed table compiles again when it next fires: it works
// while what it names is there, and fails as invalid once it is not.
TEST_F(Ddl, TriggersOfAChangedTableCompileAgain) {
  // Adds 1 to the pay, taking a missing one as 0, so a row inserted without a pay gets 1 and shows
  // that the trigger has fired.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE TRIGGER emp_bi BEFORE INSERT ON emp FOR EACH ROW\n"
                     "BEGIN\n  :new.pay := NVL(:new.pay, 0) + 1;\nEND;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("ALTER TABLE emp ADD note VARCHAR2(10)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO emp (id, note) VALUES (10, 'x')"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT pay, note FROM emp WHERE id = 10"), (Table{{"1", "x"}}));
  ASSERT_EQ(db->Exec("ALTER TABLE emp DROP COLUMN pay"), OCI_SUCCESS) << db->Error();
  // The trigger names the dropped column, so it can't be compiled. The insert must fail with 4098
  // and not go through without its trigger.
  EXPECT_EQ(db->Exec("INSERT INTO emp (id) VALUES (11)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 4098) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp WHERE id = 11"), (Table{{"0"}}));
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'EMP_BI'"), (Table{{"INVALID"}}));
}

// DDL whose text is sound commits the open transaction, also when it then
// fails; a statement with a fault in its text leaves the transaction open.
TEST_F(Ddl, DdlCommitsTheOpenTransaction) {
  // The outcome of the statement and the commit are recorded apart, since a statement can fail and
  // still have committed.
  struct Case {
    const char* name;
    const char* sql;
    sword status;
    bool committed;
  };
  // The three cases that fail and commit are well formed and go wrong only on what they name. The
  // last two can't be read as a statement, so they end before the commit.
  const Case cases[] = {
      {"a comment", "COMMENT ON TABLE emp IS 'People'", OCI_SUCCESS, true},
      {"an unknown table", "ALTER TABLE nowhere ADD x NUMBER", OCI_ERROR, true},
      {"a column there is", "ALTER TABLE emp ADD name VARCHAR2(5)", OCI_ERROR, true},
      {"a name in use", "CREATE TABLE emp AS SELECT * FROM dual", OCI_ERROR, true},
      {"no such option", "ALTER TABLE emp FROB", OCI_ERROR, false},
      {"a missing keyword", "COMMENT ON TABLE emp 'x'", OCI_ERROR, false},
  };
  // A second session sees committed rows only, which makes it the judge of whether the insert was
  // committed.
  Connection other("TEST", "TEST");
  // Well above the fixture's ids. The number goes up for each case because rows committed by
  // earlier cases stay in the table.
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key = std::to_string(++id);
    ASSERT_EQ(db->Exec("INSERT INTO emp (id, name) VALUES (" + key + ", 'Pending')"), OCI_SUCCESS);
    EXPECT_EQ(db->Exec(c.sql), c.status) << db->Error();
    // Takes the pending row away unless the DDL has committed it, so what the other session finds
    // next is due to the DDL alone.
    ASSERT_EQ(db->Exec("ROLLBACK"), OCI_SUCCESS);
    EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM emp WHERE id = " + key), (Table{{c.committed ? "1" : "0"}}));
  }
}

TEST_F(Ddl, CommentsOnTablesAndColumns) {
  ASSERT_EQ(db->Exec("COMMENT ON TABLE emp IS 'The staff'"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("COMMENT ON COLUMN emp.pay IS 'Monthly, in hryvnias'"), OCI_SUCCESS) << db->Error();
  // The form with the owner in front, and a doubled quote that must be stored as one.
  ASSERT_EQ(db->Exec("COMMENT ON COLUMN test.emp.name IS 'It''s the surname'"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT table_name, table_type, comments FROM user_tab_comments WHERE table_name = 'EMP'"),
            (Table{{"EMP", "TABLE", "The staff"}}));
  // The view lists columns without a comment too, with NULL in place of the text.
  EXPECT_EQ(db->Rows("SELECT column_name, comments FROM user_col_comments WHERE table_name = 'EMP' ORDER BY column_name"),
            (Table{{"HIRED", "<null>"}, {"ID", "<null>"}, {"NAME", "It's the surname"}, {"PAY", "Monthly, in hryvnias"}}));
  EXPECT_EQ(db->Rows("SELECT owner, comments FROM all_tab_comments WHERE table_name = 'EMP'"),
            (Table{{"TEST", "The staff"}}));
  EXPECT_EQ(db->Rows("SELECT owner, comments FROM all_col_comments WHERE table_name = 'EMP' AND column_name = 'PAY'"),
            (Table{{"TEST", "Monthly, in hryvnias"}}));
  // A new comment replaces the old one, an empty one takes it away.
  ASSERT_EQ(db->Exec("COMMENT ON TABLE emp IS 'Staff'"), OCI_SUCCESS);
  // An empty string is NULL in Oracle, so this removes the comment.
  ASSERT_EQ(db->Exec("COMMENT ON COLUMN emp.pay IS ''"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT comments FROM user_tab_comments WHERE table_name = 'EMP'"), (Table{{"Staff"}}));
  EXPECT_EQ(db->Rows("SELECT comments FROM user_col_comments WHERE table_name = 'EMP' AND column_name = 'PAY'"),
            (Table{{"<null>"}}));
  // A table made again under a dropped one's name has none of its comments.
  ASSERT_EQ(db->Exec("DROP TABLE emp"), OCI_SUCCESS);
  // Has a column called name again, as the dropped table had, so a comment kept by name would turn
  // up on the new table.
  ASSERT_EQ(db->Exec("CREATE TABLE emp (name VARCHAR2(5))"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_col_comments WHERE comments IS NOT NULL"), (Table{{"0"}}));
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_tab_comments WHERE comments IS NOT NULL"), (Table{{"0"}}));

  // The last case gives a number where a string literal is required.
  const ErrorCase errors[] = {
      {"an unknown table", "COMMENT ON TABLE nowhere IS 'x'", 942},
      {"an unknown column", "COMMENT ON COLUMN emp.nothing IS 'x'", 904},
      {"no text", "COMMENT ON TABLE emp IS 42", 1780},
  };
  ExpectErrors(*db, errors, std::size(errors));
}

// Uses one table of each kind, scratch emptied at the end of a transaction and kept emptied at the
// end of the session, and looks at both from several sessions.
TEST_F(Ddl, GlobalTemporaryTablesKeepEachSessionsRowsApart) {
  ASSERT_EQ(db->Exec("CREATE GLOBAL TEMPORARY TABLE scratch (id NUMBER PRIMARY KEY, note VARCHAR2(10)) "
                     "ON COMMIT DELETE ROWS"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE GLOBAL TEMPORARY TABLE kept (id NUMBER) ON COMMIT PRESERVE ROWS"), OCI_SUCCESS)
      << db->Error();
  // The duration tells the two kinds apart and is NULL for a permanent table such as emp.
  EXPECT_EQ(db->Rows("SELECT table_name, temporary, duration FROM user_tables WHERE table_name IN ('SCRATCH', 'KEPT', "
                     "'EMP') ORDER BY table_name"),
            (Table{{"EMP", "N", "<null>"}, {"KEPT", "Y", "SYS$SESSION"}, {"SCRATCH", "Y", "SYS$TRANSACTION"}}));
  EXPECT_EQ(db->Rows("SELECT temporary FROM user_objects WHERE object_name = 'SCRATCH'"), (Table{{"Y"}}));

  Connection other("TEST", "TEST");
  ASSERT_EQ(db->Exec("INSERT INTO scratch VALUES (1, 'mine')"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO kept VALUES (1)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, note FROM scratch"), (Table{{"1", "mine"}}));
  // The primary key holds within the session's own rows.
  EXPECT_EQ(db->Exec("INSERT INTO scratch VALUES (1, 'again')"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1) << db->Error();
  // Proves little by itself, as these rows aren't committed yet. The count on kept after the
  // commit is the stronger check: there an ordinary table would show the row.
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM scratch"), (Table{{"0"}})) << other.Error();
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  // The commit takes the transaction's rows and keeps the session's.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM scratch"), (Table{{"0"}}));
  EXPECT_EQ(db->Rows("SELECT id FROM kept"), (Table{{"1"}}));
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM kept"), (Table{{"0"}}));
  // Now each session has a committed row in the same table, and the two queries below must each
  // return just their own.
  ASSERT_EQ(other.Exec("INSERT INTO kept VALUES (2)"), OCI_SUCCESS) << other.Error();
  ASSERT_EQ(other.Exec("COMMIT"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT id FROM kept"), (Table{{"1"}}));
  EXPECT_EQ(other.Rows("SELECT id FROM kept"), (Table{{"2"}}));
  // A rollback takes the transaction's rows too; DDL commits them away.
  ASSERT_EQ(db->Exec("INSERT INTO scratch VALUES (2, 'gone')"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ROLLBACK"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM scratch"), (Table{{"0"}}));
  ASSERT_EQ(db->Exec("INSERT INTO scratch VALUES (3, 'gone')"), OCI_SUCCESS);
  // Has nothing to do with scratch. It is here for the commit that DDL makes, which empties tables
  // with ON COMMIT DELETE ROWS.
  ASSERT_EQ(db->Exec("CREATE TABLE unrelated (x NUMBER)"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM scratch"), (Table{{"0"}}));
  // A new session starts without the rows an ended one kept.
  {
    // In a block of its own so that this session has ended before the fourth one logs on.
    Connection third("TEST", "TEST");
    ASSERT_EQ(third.Exec("INSERT INTO kept VALUES (3)"), OCI_SUCCESS) << third.Error();
    ASSERT_EQ(third.Exec("COMMIT"), OCI_SUCCESS);
  }
  Connection fourth("TEST", "TEST");
  EXPECT_EQ(fourth.Rows("SELECT COUNT(*) FROM kept"), (Table{{"0"}}));

  // The second case depends on this session still having its row in kept.
  const ErrorCase errors[] = {
      {"no foreign keys", "CREATE GLOBAL TEMPORARY TABLE gt (id NUMBER REFERENCES emp)", 14455},
      {"dropped while this session holds rows", "DROP TABLE kept", 14452},
  };
  ExpectErrors(*db, errors, std::size(errors));
  // The rows copied by CREATE TABLE AS SELECT belong to the session that made the table, so the
  // other one counts 0.
  ASSERT_EQ(db->Exec("CREATE GLOBAL TEMPORARY TABLE copy_kept ON COMMIT PRESERVE ROWS AS SELECT id, name FROM emp"),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM copy_kept"), (Table{{"3"}}));
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM copy_kept"), (Table{{"0"}}));
  // Allowed, unlike the drop of kept, because no session has rows in scratch any more.
  ASSERT_EQ(db->Exec("DROP TABLE scratch"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("SELECT * FROM scratch"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 942);
}

TEST_F(Ddl, PrivateSynonyms) {
  ASSERT_EQ(db->Exec("CREATE SYNONYM people FOR emp"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT name FROM people WHERE id = 1"), (Table{{"Koval"}}));
  // Changes go through a synonym as queries do; the next query reads the result from emp itself.
  ASSERT_EQ(db->Exec("UPDATE people SET pay = 1 WHERE id = 1"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT pay FROM emp WHERE id = 1"), (Table{{"1"}}));
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT synonym_name, table_owner, table_name, db_link FROM user_synonyms"),
            (Table{{"PEOPLE", "TEST", "EMP", "<null>"}}));
  EXPECT_EQ(db->Rows("SELECT owner, synonym_name FROM all_synonyms"), (Table{{"TEST", "PEOPLE"}}));
  EXPECT_EQ(db->Rows("SELECT object_type, status FROM user_objects WHERE object_name = 'PEOPLE'"),
            (Table{{"SYNONYM", "VALID"}}));
  // Another user's object through a synonym needs that user's grant.
  {
    // Needed only to create the user, so the session sits in a block and is closed before that
    // user logs on.
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE USER other IDENTIFIED BY other"), OCI_SUCCESS);
  }
  Connection other("OTHER", "OTHER");
  // Making the synonym needs no right on the table. Use of it is what gets checked, and without a
  // grant the answer is 942, as if the table didn't exist.
  ASSERT_EQ(other.Exec("CREATE SYNONYM staff FOR test.emp"), OCI_SUCCESS) << other.Error();
  EXPECT_EQ(other.Exec("SELECT * FROM staff"), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 942) << other.Error();
  ASSERT_EQ(db->Exec("GRANT SELECT ON emp TO other"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM staff"), (Table{{"3"}})) << other.Error();

  // The target need not exist when the synonym is made; the error, 980, comes with the first use.
  ASSERT_EQ(db->Exec("CREATE SYNONYM dangling FOR not_yet"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("SELECT * FROM dangling"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 980) << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE SYNONYM dangling FOR emp"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dangling"), (Table{{"3"}}));
  ASSERT_EQ(db->Exec("CREATE SEQUENCE ids"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE SYNONYM next_ids FOR ids"), OCI_SUCCESS) << db->Error();
  // The synonym and the sequence's own name must lead to the same counter: CURRVAL gives the value
  // that NEXTVAL has just taken through the synonym.
  EXPECT_EQ(db->Rows("SELECT next_ids.NEXTVAL, ids.CURRVAL FROM dual"), (Table{{"1", "1"}})) << db->Error();
  // A loop of two can be built because targets aren't checked on creation; it is found on use,
  // with 1775. A synonym of itself is refused at once, with 1471.
  ASSERT_EQ(db->Exec("CREATE SYNONYM loop_a FOR loop_b"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE SYNONYM loop_b FOR loop_a"), OCI_SUCCESS);

  // OR REPLACE replaces a synonym but not a table of that name, so the fourth case is refused like
  // the first.
  const ErrorCase errors[] = {
      {"a synonym on a table's name", "CREATE SYNONYM emp FOR people", 955},
      {"a table on a synonym's name", "CREATE TABLE people (x NUMBER)", 955},
      {"a synonym of itself", "CREATE SYNONYM selfish FOR selfish", 1471},
      {"replace a table by a synonym", "CREATE OR REPLACE SYNONYM emp FOR dangling", 955},
      {"drop what is not there", "DROP SYNONYM nothing", 1434},
      {"a chain that loops", "SELECT * FROM loop_a", 1775},
  };
  ExpectErrors(*db, errors, std::size(errors));
  ASSERT_EQ(db->Exec("DROP SYNONYM people"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("SELECT * FROM people"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 942);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_objects WHERE object_name = 'PEOPLE'"), (Table{{"0"}}));
}

TEST_F(Ddl, AlterSequence) {
  ASSERT_EQ(db->Exec("CREATE SEQUENCE s1 START WITH 1 INCREMENT BY 1 MAXVALUE 100"), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT s1.NEXTVAL FROM dual"), (Table{{"1"}}));
  EXPECT_EQ(db->Rows("SELECT s1.NEXTVAL FROM dual"), (Table{{"2"}}));
  // The new step counts from the last value taken, so the next one is 2 + 10 = 12.
  ASSERT_EQ(db->Exec("ALTER SEQUENCE s1 INCREMENT BY 10 MAXVALUE 1000 CYCLE NOCACHE"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT s1.NEXTVAL FROM dual"), (Table{{"12"}}));
  EXPECT_EQ(db->Rows("SELECT increment_by, max_value, cycle_flag, cache_size FROM user_sequences"),
            (Table{{"10", "1000", "Y", "0"}}));
  // The current value is 12, which makes a maximum of 5 impossible. The start can't be changed at
  // all by ALTER.
  const ErrorCase errors[] = {
      {"no such sequence", "ALTER SEQUENCE nothing INCREMENT BY 2", 2289},
      {"a new start", "ALTER SEQUENCE s1 START WITH 5", 2283},
      {"a maximum below the current value", "ALTER SEQUENCE s1 MAXVALUE 5", 4009},
      {"a zero increment", "ALTER SEQUENCE s1 INCREMENT BY 0", 4002},
      {"no option", "ALTER SEQUENCE s1", 2286},
  };
  ExpectErrors(*db, errors, std::size(errors));
  // 12 + 10 = 22: the refused statements changed neither the step nor the value and used up no
  // number.
  EXPECT_EQ(db->Rows("SELECT s1.NEXTVAL FROM dual"), (Table{{"22"}}));
}

TEST_F(Ddl, AlterIndexAndAnalyze) {
  ASSERT_EQ(db->Exec("CREATE INDEX emp_name_ix ON emp (name)"), OCI_SUCCESS);
  // Possible because 100.5, NULL and 300 don't repeat. The insert of 300 below then collides with
  // employee 3.
  ASSERT_EQ(db->Exec("CREATE UNIQUE INDEX emp_pay_ux ON emp (pay)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ALTER INDEX emp_name_ix REBUILD"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER INDEX emp_name_ix REBUILD TABLESPACE users NOLOGGING"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER INDEX emp_name_ix RENAME TO emp_who_ix"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("ALTER INDEX emp_pay_ux RENAME TO emp_money_ux"), OCI_SUCCESS) << db->Error();
  // SYS_C0000001 is the index of emp's unnamed primary key. The expected name relies on this being
  // the first generated constraint name in the database.
  EXPECT_EQ(db->Rows("SELECT index_name, uniqueness FROM user_indexes WHERE table_name = 'EMP' ORDER BY index_name"),
            (Table{{"EMP_MONEY_UX", "UNIQUE"}, {"EMP_WHO_IX", "NONUNIQUE"}, {"SYS_C0000001", "UNIQUE"}}));
  EXPECT_EQ(db->Rows("SELECT column_name FROM user_ind_columns WHERE index_name = 'EMP_WHO_IX'"), (Table{{"NAME"}}));
  // The unique index still refuses a repeated value.
  EXPECT_EQ(db->Exec("INSERT INTO emp (id, pay) VALUES (8, 300)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1) << db->Error();
  // Only checks that the forms of ANALYZE are accepted; no statistics are read back.
  for (const char* sql : {"ANALYZE TABLE emp COMPUTE STATISTICS", "ANALYZE TABLE test.emp ESTIMATE STATISTICS SAMPLE 20 PERCENT",
                          "ANALYZE INDEX emp_who_ix VALIDATE STRUCTURE", "ANALYZE TABLE emp DELETE STATISTICS",
                          "ANALYZE TABLE emp COMPUTE STATISTICS FOR TABLE FOR ALL INDEXES FOR ALL INDEXED COLUMNS"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  }
  ASSERT_EQ(db->Exec("DROP INDEX emp_who_ix"), OCI_SUCCESS) << db->Error();
  // Renaming an index to its own name counts as a name in use. Both old names have to be gone by
  // now, but only emp_pay_ux is tried.
  const ErrorCase errors[] = {
      {"alter an unknown index", "ALTER INDEX nothing REBUILD", 1418},
      {"rename onto an index's name", "ALTER INDEX emp_money_ux RENAME TO emp_money_ux", 955},
      {"the old name is gone", "ALTER INDEX emp_pay_ux REBUILD", 1418},
      {"analyze an unknown table", "ANALYZE TABLE nowhere COMPUTE STATISTICS", 942},
      {"analyze an unknown index", "ANALYZE INDEX nothing COMPUTE STATISTICS", 1418},
  };
  ExpectErrors(*db, errors, std::size(errors));
}

}  // namespace

namespace {

// A table changed under a cursor of the session's own that is part way
// through it: the change is made, and the cursor's next fetch tells that
// the rows it read are gone (ORA-08103), never an internal error and
// never rows that are not there.
TEST_F(Ddl, ATableChangedUnderAPartFetchedCursorOfTheSession) {
  // The texts also go into a quoted string in the PL/SQL half of the test, so a ddl with a single
  // quote in it would break that block.
  struct Case {
    const char* name;
    const char* ddl;
  };
  // Each change must succeed on the table filled below: extra has a value in every row, so NOT
  // NULL is possible, and n runs from 1 to 30, so the check holds.
  const Case cases[] = {
      {"TRUNCATE", "TRUNCATE TABLE many"},
      {"ADD", "ALTER TABLE many ADD (note VARCHAR2(10))"},
      {"MODIFY", "ALTER TABLE many MODIFY (extra NOT NULL)"},
      {"RENAME COLUMN", "ALTER TABLE many RENAME COLUMN n TO k"},
      {"DROP COLUMN", "ALTER TABLE many DROP COLUMN extra"},
      {"ADD CONSTRAINT", "ALTER TABLE many ADD CONSTRAINT many_n_ck CHECK (n > 0)"},
      {"DROP TABLE", "DROP TABLE many"},
  };
  const OciApi& oci = Oci();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is ignored on purpose, as there may be no such table: on the first round, or
    // after the case that drops it.
    db->Exec("DROP TABLE many");
    ASSERT_EQ(db->Exec("CREATE TABLE many (n NUMBER, extra NUMBER)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("BEGIN FOR i IN 1 .. 30 LOOP INSERT INTO many VALUES (i, i); END LOOP; COMMIT; END;"), OCI_SUCCESS)
        << db->Error();
    // The order makes the values predictable, so the loop below can compare row i with i.
    OCIStmt* stmt = db->Prepare("SELECT * FROM many ORDER BY 1");
    int32_t value = 0;
    OCIDefine* define = nullptr;
    ASSERT_EQ(oci.DefineByPos(stmt, &define, db->err, 1, &value, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    // Zero iterations leave all the fetching to the loop below.
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // Five of thirty rows leave the cursor open with rows still to come when the table changes.
    for (int i = 1; i <= 5; ++i) {
      ASSERT_EQ(oci.StmtFetch2(stmt, db->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
      ASSERT_EQ(value, i);
    }
    EXPECT_EQ(db->Exec(c.ddl), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(oci.StmtFetch2(stmt, db->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 8103) << db->Error();
  }
  // A PL/SQL cursor as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in PL/SQL");
    db->Exec("DROP TABLE many");
    ASSERT_EQ(db->Exec("CREATE TABLE many (n NUMBER, extra NUMBER)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("BEGIN FOR i IN 1 .. 30 LOOP INSERT INTO many VALUES (i, i); END LOOP; COMMIT; END;"), OCI_SUCCESS)
        << db->Error();
    // The change runs from inside the loop on the fifth row, while the loop's own cursor is open.
    // The error then comes out of the next fetch and ends the whole block.
    EXPECT_EQ(db->Exec(std::string("DECLARE k NUMBER := 0; BEGIN FOR r IN (SELECT n FROM many ORDER BY n) LOOP k := k + 1;\n"
                                   "IF k = 5 THEN EXECUTE IMMEDIATE '") + c.ddl + "'; END IF; END LOOP; END;"),
              OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 8103) << db->Error();
  }
  db->Exec("DROP TABLE many");
  // A cursor over another table holds nothing up either.
  ASSERT_EQ(db->Exec("CREATE TABLE many (n NUMBER)"), OCI_SUCCESS) << db->Error();
  OCIStmt* other = db->Prepare("SELECT id FROM emp ORDER BY id");
  int32_t id = 0;
  OCIDefine* define = nullptr;
  ASSERT_EQ(oci.DefineByPos(other, &define, db->err, 1, &id, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // One iteration fetches the first row right away, so id is 1 here and the fetch after the ALTER
  // must give 2.
  ASSERT_EQ(oci.StmtExecute(db->svc, other, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("ALTER TABLE many MODIFY (n NUMBER(5))"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(oci.StmtFetch2(other, db->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(id, 2);
}

// A database file another program wrote over is an IO error of the server,
// not an internal one.
TEST_F(Ddl, ADatabaseFileOverwrittenUnderTheProgramIsAnIoError) {
  db.reset();  // the last connection folds its log into the file
  // db is gone after the reset, so the rest of the test works through this connection alone.
  Connection other("TEST", "TEST");
  ASSERT_EQ(other.LogonStatus(), OCI_SUCCESS);
  // A query that has begun, and one that begins after.
  OCIStmt* begun = other.Prepare("SELECT name FROM emp");
  char name[32] = {};
  OCIDefine* define = nullptr;
  ASSERT_EQ(Oci().DefineByPos(begun, &define, other.err, 1, name, sizeof name, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // Opens the query without taking a row, so the first read of data is left to the fetch after the
  // file was changed.
  ASSERT_EQ(Oci().StmtExecute(other.svc, begun, other.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << other.Error();
  std::wstring path = server->Folder() + L"\\test.db";
  // The share flags must allow the access the program already has to its open file, or the call
  // fails with a sharing violation. OPEN_EXISTING keeps the file and its length.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Another program writes over its bytes in place.
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  // As long as the file itself, so its length stays the same and only the contents are wrong.
  std::string junk(static_cast<size_t>(size.QuadPart), 'Z');
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(Oci().StmtFetch2(begun, other.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 1115) << other.Error();
  // An empty result here means the query failed, since emp had three rows. The exact error is left
  // open for a query that begins now; it just must not be 600, the internal error.
  EXPECT_TRUE(other.Rows("SELECT name FROM emp").empty());
  EXPECT_NE(other.ErrorCode(), 600) << other.Error();
}

// A database file another program emptied holds none of the tables it
// held: each statement and each new logon is told of an IO error, never
// that a table does not exist or of an internal error.
TEST_F(Ddl, ADatabaseFileEmptiedUnderTheProgramIsAnIoError) {
  db.reset();  // the last connection folds its log into the file
  Connection other("TEST", "TEST");
  ASSERT_EQ(other.LogonStatus(), OCI_SUCCESS);
  OCIStmt* begun = other.Prepare("SELECT name FROM emp");
  char name[32] = {};
  OCIDefine* define = nullptr;
  ASSERT_EQ(Oci().DefineByPos(begun, &define, other.err, 1, name, sizeof name, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // As in the test before, the query is open but has read no row when the file loses its contents.
  ASSERT_EQ(Oci().StmtExecute(other.svc, begun, other.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << other.Error();
  std::wstring path = server->Folder() + L"\\test.db";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A newly opened file has its position at 0, so setting the end there cuts it to no bytes at
  // all.
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  EXPECT_EQ(Oci().StmtFetch2(begun, other.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 1115) << other.Error();
  // A query, two changes, a PL/SQL block and a DDL statement, since they may reach the file in
  // different ways and must all give the same error.
  const char* statements[] = {"SELECT name FROM emp", "INSERT INTO emp VALUES (9, 'x', 1, NULL)", "UPDATE emp SET pay = 0",
                              "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM emp; END;", "CREATE TABLE t2 (n NUMBER)"};
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(other.Exec(sql), OCI_ERROR);
    EXPECT_EQ(other.ErrorCode(), 1115) << other.Error();
  }
  // COUNT(*) returns a row even for no tables, so an empty result means an error and not a count
  // of zero.
  EXPECT_TRUE(other.Rows("SELECT COUNT(*) FROM user_tables").empty());
  EXPECT_EQ(other.ErrorCode(), 1115) << other.Error();
  // The logon itself must fail, while the other session is still open, and the error has to be
  // readable from a connection that never logged on.
  Connection next("TEST", "TEST");
  EXPECT_EQ(next.LogonStatus(), OCI_ERROR);
  EXPECT_EQ(next.ErrorCode(), 1115) << next.Error();
}

}  // namespace
