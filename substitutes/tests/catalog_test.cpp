// The dictionary views tools read to list a schema: tables, views,
// sequences, indexes, constraints and their columns, units and their
// arguments, and the ALL_ forms that show what a user may see.
#include <gtest/gtest.h>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test starts from the schema SetUp builds, and the expected rows are spelled out from those
// statements. A change to the DDL has to be carried into the rows below by hand.
class Catalog : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    // The order matters: dept must exist before emp can reference it, and the index, the view and
    // the package's emp.id%TYPE all need emp. ASSERT_EQ stops at the first statement that fails,
    // so later ones don't add errors that only follow from it.
    for (const char* sql : {
             "CREATE TABLE dept (id NUMBER(4) CONSTRAINT dept_pk PRIMARY KEY, name VARCHAR2(20) UNIQUE)",
             "CREATE TABLE emp (id NUMBER(4), dept_id NUMBER(4), name VARCHAR2(30) NOT NULL, sal NUMBER(7,2),\n"
             "  CONSTRAINT emp_pk PRIMARY KEY (id, dept_id),\n"
             "  CONSTRAINT emp_dept FOREIGN KEY (dept_id) REFERENCES dept ON DELETE CASCADE,\n"
             "  CONSTRAINT emp_sal CHECK (sal > 0))",
             "CREATE INDEX emp_name_sal ON emp (name, sal DESC)",
             "CREATE VIEW rich AS SELECT name FROM emp WHERE sal > 1000",
             "CREATE SEQUENCE emp_ids START WITH 5 INCREMENT BY 2 MAXVALUE 100 CYCLE CACHE 10",
             "CREATE PROCEDURE tick IS BEGIN NULL; END;",
             "CREATE FUNCTION pay(p_id NUMBER, p_rate IN OUT NUMBER, p_note VARCHAR2 := 'x') RETURN NUMBER IS\n"
             "BEGIN RETURN 1; END;",
             "CREATE PACKAGE tools IS PROCEDURE log(m VARCHAR2); PROCEDURE log(n NUMBER, ok BOOLEAN); "
             "FUNCTION nid RETURN emp.id%TYPE; END;",
         })
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  }
};

TEST_F(Catalog, TablesViewsSequencesAndIndexes) {
  struct Case {
    const char* name;
    const char* sql;
    Rows rows;
  };
  // Values are compared as text, so numbers are quoted. No value has been drawn from emp_ids, so
  // last_number is still its START WITH, 5. SYS_C0000001 is the index behind the unnamed UNIQUE on
  // dept.name, hence generated is Y there and N where the DDL gave a name. Column length follows
  // the type: 30 for VARCHAR2(30), 22 for a NUMBER whatever its precision.
  const Case cases[] = {
      {"USER_TABLES", "SELECT table_name, tablespace_name, temporary FROM user_tables ORDER BY 1",
       {{"DEPT", "USERS", "N"}, {"EMP", "USERS", "N"}}},
      {"TABS", "SELECT table_name FROM tabs ORDER BY 1", {{"DEPT"}, {"EMP"}}},
      {"ALL_TABLES", "SELECT owner, table_name FROM all_tables WHERE owner = 'TEST' ORDER BY 2",
       {{"TEST", "DEPT"}, {"TEST", "EMP"}}},
      {"USER_VIEWS", "SELECT view_name, text FROM user_views", {{"RICH", "SELECT name FROM emp WHERE sal > 1000"}}},
      {"USER_SEQUENCES",
       "SELECT sequence_name, min_value, max_value, increment_by, cycle_flag, cache_size, last_number FROM user_sequences",
       {{"EMP_IDS", "1", "100", "2", "Y", "10", "5"}}},
      {"USER_INDEXES", "SELECT index_name, table_name, uniqueness, generated FROM user_indexes ORDER BY 1",
       {{"DEPT_PK", "DEPT", "UNIQUE", "N"},
        {"EMP_NAME_SAL", "EMP", "NONUNIQUE", "N"},
        {"EMP_PK", "EMP", "UNIQUE", "N"},
        {"SYS_C0000001", "DEPT", "UNIQUE", "Y"}}},
      {"USER_IND_COLUMNS",
       "SELECT index_name, column_name, column_position, column_length, descend FROM user_ind_columns "
       "WHERE table_name = 'EMP' ORDER BY 1, 3",
       {{"EMP_NAME_SAL", "NAME", "1", "30", "ASC"},
        {"EMP_NAME_SAL", "SAL", "2", "22", "DESC"},
        {"EMP_PK", "ID", "1", "22", "ASC"},
        {"EMP_PK", "DEPT_ID", "2", "22", "ASC"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(c.sql), c.rows) << db->Error();
  }
}

TEST_F(Catalog, ConstraintsAndTheirColumns) {
  // NVL turns nulls into '-' so they can be compared as text. The foreign key says only REFERENCES
  // dept, without a column, so it must resolve to dept's primary key, DEPT_PK. The delete rule is
  // filled for the foreign key alone.
  EXPECT_EQ(db->Rows("SELECT owner, constraint_name, constraint_type, table_name, NVL(r_constraint_name, '-'), "
                     "NVL(delete_rule, '-'), status FROM user_constraints WHERE table_name = 'EMP' ORDER BY 2"),
            (Rows{{"TEST", "EMP_DEPT", "R", "EMP", "DEPT_PK", "CASCADE", "ENABLED"},
                  {"TEST", "EMP_PK", "P", "EMP", "-", "-", "ENABLED"},
                  {"TEST", "EMP_SAL", "C", "EMP", "-", "-", "ENABLED"}}))
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT search_condition FROM user_constraints WHERE constraint_name = 'EMP_SAL'"), (Rows{{"sal > 0"}}));
  // Position counts within one constraint, not within the table: DEPT_ID is 1 in EMP_DEPT but 2 in
  // EMP_PK, which was declared as (id, dept_id).
  EXPECT_EQ(db->Rows("SELECT constraint_name, column_name, position FROM user_cons_columns WHERE table_name = 'EMP' "
                     "ORDER BY 1, 3"),
            (Rows{{"EMP_DEPT", "DEPT_ID", "1"}, {"EMP_PK", "ID", "1"}, {"EMP_PK", "DEPT_ID", "2"}}))
      << db->Error();
}

TEST_F(Catalog, UnitsAndTheirArguments) {
  // A package gives one row for itself, with no procedure name, and one for each routine in it.
  // The overloaded log therefore shows up twice.
  EXPECT_EQ(db->Rows("SELECT object_name, NVL(procedure_name, '-'), authid FROM user_procedures ORDER BY 1, 2"),
            (Rows{{"PAY", "-", "DEFINER"},
                  {"TICK", "-", "DEFINER"},
                  {"TOOLS", "-", "DEFINER"},
                  {"TOOLS", "LOG", "DEFINER"},
                  {"TOOLS", "LOG", "DEFINER"},
                  {"TOOLS", "NID", "DEFINER"}}))
      << db->Error();
  // A function's return value is the row at position 0 with no argument name. It takes sequence 1,
  // so PAY's parameters at positions 1 to 3 have sequences 2 to 4. TICK has no arguments and still
  // yields one row, with sequence 0 and no data type. Overload numbers appear only for log, and
  // emp.id%TYPE is resolved to NUMBER.
  EXPECT_EQ(db->Rows("SELECT object_name, NVL(package_name, '-'), NVL(overload, '-'), NVL(argument_name, '-'), position, "
                     "sequence, NVL(data_type, '-'), in_out FROM user_arguments ORDER BY 2, 1, 3, 6"),
            (Rows{{"PAY", "-", "-", "-", "0", "1", "NUMBER", "OUT"},
                  {"PAY", "-", "-", "P_ID", "1", "2", "NUMBER", "IN"},
                  {"PAY", "-", "-", "P_RATE", "2", "3", "NUMBER", "IN/OUT"},
                  {"PAY", "-", "-", "P_NOTE", "3", "4", "VARCHAR2", "IN"},
                  {"TICK", "-", "-", "-", "1", "0", "-", "IN"},
                  {"LOG", "TOOLS", "1", "M", "1", "1", "VARCHAR2", "IN"},
                  {"LOG", "TOOLS", "2", "N", "1", "1", "NUMBER", "IN"},
                  {"LOG", "TOOLS", "2", "OK", "2", "2", "PL/SQL BOOLEAN", "IN"},
                  {"NID", "TOOLS", "-", "-", "0", "1", "NUMBER", "OUT"}}))
      << db->Error();
}

TEST_F(Catalog, AllFormsShowWhatTheUserMaySee) {
  {
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE USER other IDENTIFIED BY other"), OCI_SUCCESS) << sys.Error();
  }
  // The user was created in lowercase and logs on here in capitals, so the logon must not depend
  // on letter case.
  Connection other("OTHER", "OTHER");
  // The second argument is a whole condition, not just a name. COUNT(*) gives a single row with a
  // single column, which is why [0][0] picks the answer.
  auto seen = [&](const char* view, const char* name) {
    return other.Rows(std::string("SELECT COUNT(*) FROM ") + view + " WHERE owner = 'TEST' AND " + name)[0][0];
  };
  struct Case {
    const char* view;
    const char* name;
  };
  const Case cases[] = {{"all_tables", "table_name = 'EMP'"},
                        {"all_objects", "object_name = 'EMP'"},
                        {"all_constraints", "table_name = 'EMP'"},
                        {"all_indexes", "table_name = 'EMP'"},
                        {"all_procedures", "object_name = 'PAY'"},
                        {"all_arguments", "object_name = 'PAY'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(seen(c.view, c.name), "0") << other.Error();
  }
  ASSERT_EQ(db->Exec("GRANT SELECT ON emp TO other"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("GRANT EXECUTE ON pay TO other"), OCI_SUCCESS) << db->Error();
  // The conditions are narrower than before the grants, so that each count is exactly 1. EMP has
  // three constraints and two indexes, and PAY has four argument rows, of which position 0 is the
  // return value.
  const Case visible[] = {{"all_tables", "table_name = 'EMP'"},
                          {"all_objects", "object_name = 'EMP'"},
                          {"all_constraints", "table_name = 'EMP' AND constraint_name = 'EMP_PK'"},
                          {"all_indexes", "index_name = 'EMP_PK'"},
                          {"all_procedures", "object_name = 'PAY'"},
                          {"all_arguments", "object_name = 'PAY' AND position = 0"}};
  for (const Case& c : visible) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(seen(c.view, c.name), "1") << other.Error();
  }
  // No grant is needed to see other users' names in all_users, while user_users holds only the row
  // of the user who asks.
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM all_users WHERE username IN ('TEST', 'OTHER')"), (Rows{{"2"}}));
  EXPECT_EQ(other.Rows("SELECT username, default_tablespace FROM user_users"), (Rows{{"OTHER", "USERS"}}));
}

}  // namespace
