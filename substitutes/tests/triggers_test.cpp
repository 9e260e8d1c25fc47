// Triggers: row and statement triggers before and after INSERT, UPDATE [OF]
// and DELETE with :NEW and :OLD, WHEN, REFERENCING and the event
// predicates; the statement undone when one fails; their definitions,
// compile errors and states in the catalog; mutating tables.
#include <gtest/gtest.h>

#include "plsqlprograms.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Two row triggers on emp stand in every test here: emp_keys runs before the row is stored and can
// still change it, emp_changes runs after and records the outcome in emp_audit. The tests rely on
// emp starting with ids 1 to 3 at salaries 1000, 1500 and 2000.
class Triggers : public Programs {
protected:
  // The order matters: the base class's SetUp comes first, as the triggers need emp, and the
  // sequence and the audit table come before the trigger bodies that name them. A body with an
  // unknown name compiles with errors and returns OCI_SUCCESS_WITH_INFO, which the check below
  // would not accept.
  void SetUp() override {
    Programs::SetUp();
    // In emp_changes, UPDATING('SAL') is asked before plain UPDATING, which is true for a salary
    // change too and would hide 'raise'. NVL picks the old id for a delete, where the new one is
    // null.
    for (const char* sql : {
             "CREATE SEQUENCE emp_ids START WITH 10",
             "CREATE TABLE emp_audit (action VARCHAR2(10), id NUMBER, old_sal NUMBER, new_sal NUMBER)",
             // Keys filled from a sequence, names kept in capitals.
             "CREATE OR REPLACE TRIGGER emp_keys BEFORE INSERT OR UPDATE ON emp FOR EACH ROW\n"
             "BEGIN\n"
             "  IF :NEW.id IS NULL THEN\n"
             "    SELECT emp_ids.NEXTVAL INTO :NEW.id FROM dual;\n"
             "  END IF;\n"
             "  :NEW.name := UPPER(:NEW.name);\n"
             "END;",
             // Every change audited, with the event it was.
             "CREATE TRIGGER emp_changes AFTER INSERT OR UPDATE OR DELETE ON emp\n"
             "REFERENCING NEW AS n OLD AS o FOR EACH ROW\n"
             "DECLARE\n"
             "  what VARCHAR2(10);\n"
             "BEGIN\n"
             "  IF INSERTING THEN what := 'insert'; ELSIF UPDATING('SAL') THEN what := 'raise';\n"
             "  ELSIF UPDATING THEN what := 'update'; ELSIF DELETING THEN what := 'delete'; END IF;\n"
             "  INSERT INTO emp_audit VALUES (what, NVL(:n.id, :o.id), :o.sal, :n.sal);\n"
             "END;",
         })
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  }
};

TEST_F(Triggers, RowTriggersFillAuditAndChangeWhatIsStored) {
  // No id is given, so emp_keys draws the first value of the sequence, 10.
  ASSERT_EQ(db->Exec("INSERT INTO emp (name, sal) VALUES ('di', 900)"), OCI_SUCCESS) << db->Error();
  // These rows bring their own ids, 101 and 102, so the sequence is not touched. That is why the
  // RETURNING case below gets 11.
  ASSERT_EQ(db->Exec("INSERT INTO emp (id, name, sal) SELECT id + 100, name, sal FROM emp WHERE id < 3"), OCI_SUCCESS)
      << db->Error();
  // emp_keys fires on updates too, so the name is stored again in capitals although the statement
  // sets the salary alone.
  ASSERT_EQ(db->Exec("UPDATE emp SET sal = sal + 1 WHERE id = 1"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("UPDATE emp SET name = 'bo' WHERE id = 2"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("DELETE FROM emp WHERE id = 3"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, name, sal FROM emp ORDER BY id"),
            (Rows{{"1", "ADA", "1001"}, {"2", "BO", "1500"}, {"10", "DI", "900"}, {"101", "ADA", "1000"}, {"102", "BO", "1500"}}));
  // The update of a name is audited as 'update' with the same salary on both sides, 1500. An
  // insert has no old salary and a delete no new one, which the query shows as '-'.
  EXPECT_EQ(db->Rows("SELECT action, id, NVL(TO_CHAR(old_sal), '-'), NVL(TO_CHAR(new_sal), '-') FROM emp_audit"),
            (Rows{{"insert", "10", "-", "900"},
                  {"insert", "101", "-", "1000"},
                  {"insert", "102", "-", "1500"},
                  {"raise", "1", "1000", "1001"},
                  {"update", "2", "1500", "1500"},
                  {"delete", "3", "2000", "-"}}));
  // The same from PL/SQL, with the key a trigger gave coming back through RETURNING.
  RunCases({{"RETURNING sees what the trigger stored",
             "DECLARE k NUMBER; n VARCHAR2(20); BEGIN\n"
             "INSERT INTO emp (name, sal) VALUES ('ed', 700) RETURNING id, name INTO k, n;\n"
             "DBMS_OUTPUT.PUT_LINE(k || ' ' || n || ' ' || SQL%ROWCOUNT); END;",
             {"11 ED 1"}}});
}

TEST_F(Triggers, AClientsArrayInsertFiresThemRowByRowAndReturnsWhatTheyStored) {
  const OciApi& oci = Oci();
  OCIStmt* insert = db->Prepare("INSERT INTO emp (name, sal) VALUES (:n, :s) RETURNING id, name INTO :id, :stored");
  // Arrays of fixed-size elements: the value size given to each bind, 8 or 4 bytes, is also the
  // step from one row's element to the next, so it must match the declarations here.
  char names[3][8] = {"ann", "bob", "cat"};
  int32_t sals[3] = {100, 200, 300}, ids[3] = {};
  char stored[3][8] = {};
  OCIBind* b[4] = {};
  // The placeholder's length counts its colon: 2 for :n, 7 for :stored.
  oci.BindByName(insert, &b[0], db->err, reinterpret_cast<const OraText*>(":n"), 2, names, 8, SQLT_STR, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(insert, &b[1], db->err, reinterpret_cast<const OraText*>(":s"), 2, sals, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(insert, &b[2], db->err, reinterpret_cast<const OraText*>(":id"), 3, ids, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(insert, &b[3], db->err, reinterpret_cast<const OraText*>(":stored"), 7, stored, 8, SQLT_STR, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  // Three iterations make one execute insert three rows, reading names and sals at index 0 to 2
  // and writing ids and stored at the same index.
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  ub4 rows = 0;
  oci.AttrGet(insert, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, db->err);
  EXPECT_EQ(rows, 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The sequence starts at 10 and nothing has drawn from it before in this test, so the rows get
    // 10, 11 and 12 in array order.
    EXPECT_EQ(ids[i], 10 + i);
    EXPECT_STREQ(stored[i], i == 0 ? "ANN" : i == 1 ? "BOB" : "CAT");
  }
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp_audit WHERE action = 'insert'"), (Rows{{"3"}}));
  // An UPDATE of several rows by the client counts them all.
  ASSERT_EQ(db->Exec("UPDATE emp SET sal = sal + 1 WHERE id >= 10"), OCI_SUCCESS) << db->Error();
  // The rows with ids 10 to 12 are the ones changed; emp's first three rows lie below the bound
  // and add no audit entry.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp_audit WHERE action = 'raise'"), (Rows{{"3"}}));
}

TEST_F(Triggers, StatementAndRowTriggersRunInTheirOrder) {
  // The fixture's emp_keys and emp_changes fire on these updates as well but print nothing, so the
  // output shows these triggers alone. t5 listens to deletes, and no case deletes.
  for (const char* sql : {
           "CREATE TRIGGER t1 BEFORE UPDATE ON emp BEGIN DBMS_OUTPUT.PUT_LINE('before statement'); END;",
           "CREATE TRIGGER t2 BEFORE UPDATE OF sal ON emp FOR EACH ROW WHEN (new.sal > 1500)\n"
           "BEGIN DBMS_OUTPUT.PUT_LINE('before ' || :OLD.id || ' ' || :OLD.sal || '>' || :NEW.sal); END;",
           "CREATE TRIGGER t3 AFTER UPDATE ON emp FOR EACH ROW BEGIN DBMS_OUTPUT.PUT_LINE('after ' || :NEW.id); END;",
           "CREATE TRIGGER t4 AFTER UPDATE ON emp\n"
           "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM emp WHERE sal > 1500;\n"
           "DBMS_OUTPUT.PUT_LINE('after statement ' || n); END;",
           "CREATE TRIGGER t5 BEFORE DELETE ON emp BEGIN DBMS_OUTPUT.PUT_LINE('not for updates'); END;",
       })
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  // The cases share their data, so their order counts. In the first, row 1 goes from 1000 to 1500,
  // not above 1500, and t2 keeps quiet; row 2 goes to 2250 and t2 prints. Salaries above 1500 are
  // then 2250 and 2000, and the later cases count the same 2. In the last one row 3's salary of
  // 2000 would pass the WHEN, so it is the column list that keeps t2 out.
  RunCases({
      {"a row trigger's WHEN, UPDATE OF and the statement's triggers around the rows",
       "BEGIN UPDATE emp SET sal = sal * 1.5 WHERE id <= 2; END;",
       {"before statement", "after 1", "before 2 1500>2250", "after 2", "after statement 2"}},
      {"no row: the statement's triggers still run",
       "BEGIN UPDATE emp SET sal = 0 WHERE id = 99; END;", {"before statement", "after statement 2"}},
      {"UPDATE OF names other columns: its row trigger keeps out",
       "BEGIN UPDATE emp SET name = 'x' WHERE id = 3; END;", {"before statement", "after 3", "after statement 2"}},
  });
}

TEST_F(Triggers, AFailingTriggerUndoesItsWholeStatement) {
  ASSERT_EQ(db->Exec("CREATE TRIGGER no_deletes BEFORE DELETE ON emp FOR EACH ROW WHEN (old.sal > 1800)\n"
                     "BEGIN\n"
                     "  RAISE_APPLICATION_ERROR(-20001, 'no deleting ' || :OLD.name);\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // The salaries 1000 and 1500 pass the WHEN; Cy's 2000 is above 1800 and raises.
  EXPECT_EQ(db->Exec("DELETE FROM emp"), OCI_ERROR);
  EXPECT_EQ(db->Error(),
            "ORA-20001: no deleting Cy\nORA-06512: at \"TEST.NO_DELETES\", line 2\n"
            "ORA-04088: error during execution of trigger 'TEST.NO_DELETES'");
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (Rows{{"3"}})) << "the rows deleted before it came back";
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp_audit"), (Rows{{"0"}})) << "and what the other trigger wrote went";
  // The second case deletes row 1 for good, and the sum at the end of this test counts on that.
  RunCases({
      {"caught in a block, with the trigger's lines in SQLCODE and SQLERRM",
       "BEGIN DELETE FROM emp WHERE id = 3; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
       {"-20001 ORA-20001: no deleting Cy"}},
      {"rows the WHEN keeps out go", "BEGIN DELETE FROM emp WHERE id = 1; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); END;", {"1"}},
  });
  // An AFTER statement trigger failing undoes the rows already changed.
  ASSERT_EQ(db->Exec("CREATE TRIGGER too_rich AFTER UPDATE ON emp DECLARE n NUMBER;\n"
                     "BEGIN SELECT MAX(sal) INTO n FROM emp; IF n > 5000 THEN RAISE_APPLICATION_ERROR(-20002, 'too rich'); END IF; END;"),
            OCI_SUCCESS)
      << db->Error();
  // Tripling 1500 and 2000 gives 4500 and 6000. The trigger reads the table after the change,
  // finds a maximum above 5000 and raises.
  EXPECT_EQ(db->Exec("UPDATE emp SET sal = sal * 3"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 20002);
  // 1500 and 2000, the two rows left, at their old salaries.
  EXPECT_EQ(db->Rows("SELECT SUM(sal) FROM emp"), (Rows{{"3500"}}));
}

TEST_F(Triggers, DefinitionsStatesAndCompileErrorsInTheCatalog) {
  // Names come back in capitals, and a trigger without a REFERENCING clause still shows the
  // default names NEW and OLD.
  EXPECT_EQ(db->Rows("SELECT trigger_name, trigger_type, triggering_event, table_owner, base_object_type, table_name, "
                     "referencing_names, NVL(when_clause, '-'), status, action_type FROM user_triggers ORDER BY 1"),
            (Rows{{"EMP_CHANGES", "AFTER EACH ROW", "INSERT OR UPDATE OR DELETE", "TEST", "TABLE", "EMP",
                   "REFERENCING NEW AS N OLD AS O", "-", "ENABLED", "PL/SQL"},
                  {"EMP_KEYS", "BEFORE EACH ROW", "INSERT OR UPDATE", "TEST", "TABLE", "EMP",
                   "REFERENCING NEW AS NEW OLD AS OLD", "-", "ENABLED", "PL/SQL"}}));
  // The source is kept in two pieces as it was typed: the description from the trigger's name to
  // the line break before the body, and the body from BEGIN on.
  EXPECT_EQ(db->Rows("SELECT description, trigger_body FROM user_triggers WHERE trigger_name = 'EMP_KEYS'"),
            (Rows{{"emp_keys BEFORE INSERT OR UPDATE ON emp FOR EACH ROW\n",
                   "BEGIN\n  IF :NEW.id IS NULL THEN\n    SELECT emp_ids.NEXTVAL INTO :NEW.id FROM dual;\n  END IF;\n"
                   "  :NEW.name := UPPER(:NEW.name);\nEND;"}}));
  EXPECT_EQ(db->Rows("SELECT object_type, status FROM user_objects WHERE object_name = 'EMP_KEYS'"),
            (Rows{{"TRIGGER", "VALID"}}));
  // Disabled, a trigger keeps out; enabled again it runs.
  ASSERT_EQ(db->Exec("ALTER TRIGGER emp_keys DISABLE"), OCI_SUCCESS) << db->Error();
  // With emp_keys out of action nothing fills the id, and the null key is refused.
  EXPECT_EQ(db->Exec("INSERT INTO emp (name) VALUES ('no key')"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1400);
  ASSERT_EQ(db->Exec("ALTER TRIGGER emp_keys ENABLE"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("INSERT INTO emp (name) VALUES ('key')"), OCI_SUCCESS) << db->Error();

  struct Fault {
    const char* name;
    const char* sql;
    const char* error;  // the first line of USER_ERRORS: lines count from the body's first
  };
  // An error's place is line/position, both from 1. In the first case ':NEW.sal := nothing;' is
  // the body's second line, indented by two blanks, so 'nothing' starts at position 15.
  const Fault faults[] = {
      {"an unknown name", "CREATE OR REPLACE TRIGGER bad BEFORE INSERT ON emp FOR EACH ROW\nBEGIN\n  :NEW.sal := nothing;\nEND;",
       "2/15 PLS-00201: identifier 'NOTHING' must be declared"},
      {":OLD changed", "CREATE OR REPLACE TRIGGER bad BEFORE UPDATE ON emp FOR EACH ROW\nBEGIN\n  :OLD.sal := 1;\nEND;",
       "2/3 ORA-04085: cannot change the value of an OLD reference variable"},
      {":NEW changed after the row", "CREATE OR REPLACE TRIGGER bad AFTER UPDATE ON emp FOR EACH ROW\nBEGIN\n  :NEW.sal := 1;\nEND;",
       "2/3 ORA-04084: cannot change NEW values for this trigger type"},
      {":NEW in a statement trigger", "CREATE OR REPLACE TRIGGER bad AFTER UPDATE ON emp\nBEGIN\n  NULL; IF :NEW.sal > 1 THEN NULL; END IF;\nEND;",
       "2/12 PLS-00049: bad bind variable 'NEW.SAL'"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // A trigger that does not compile is still created, which is why the status is a warning and
    // not an error. OR REPLACE lets the next case put its trigger in place of this one under the
    // same name.
    EXPECT_EQ(db->Exec(f.sql), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(db->ErrorCode(), 24344);
    Rows errors = db->Rows("SELECT line || '/' || position || ' ' || text FROM user_errors WHERE name = 'BAD' "
                           "AND type = 'TRIGGER' ORDER BY sequence");
    // Stops the test before errors[0] is read from an empty result.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0][0], f.error);
    EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'BAD'"), (Rows{{"INVALID"}}));
  }
  // The last of the faults is still there as an AFTER UPDATE trigger, so an update of emp fails
  // until it is dropped.
  EXPECT_EQ(db->Exec("UPDATE emp SET sal = 1 WHERE id = 1"), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-04098: trigger 'TEST.BAD' is invalid and failed re-validation");
  ASSERT_EQ(db->Exec("DROP TRIGGER bad"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_errors WHERE name = 'BAD'"), (Rows{{"0"}}));

  // Unlike the faults above, these statements fail outright. Here error holds just the code that
  // the message must begin with.
  const Fault refused[] = {
      {"a trigger of that name", "CREATE TRIGGER emp_keys BEFORE INSERT ON emp BEGIN NULL; END;", "ORA-04081"},
      {"WHEN without FOR EACH ROW", "CREATE TRIGGER w BEFORE INSERT ON emp WHEN (new.id > 1) BEGIN NULL; END;", "ORA-04077"},
      {"no such table", "CREATE TRIGGER w BEFORE INSERT ON nowhere BEGIN NULL; END;", "ORA-00942"},
      {"no such column", "CREATE TRIGGER w BEFORE UPDATE OF wage ON emp BEGIN NULL; END;", "ORA-00904"},
      {"dropping none", "DROP TRIGGER nothing", "ORA-04080"},
      {"INSTEAD OF", "CREATE TRIGGER w INSTEAD OF INSERT ON emp BEGIN NULL; END;", "ORA-03001"},
  };
  for (const Fault& f : refused) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(db->Exec(f.sql), OCI_ERROR);
    // A search backwards from position 0 can match at the very start alone, so this asks whether
    // the message begins with the code.
    EXPECT_EQ(db->Error().rfind(f.error, 0), 0u) << db->Error();
  }
  // Dropping the table drops its triggers.
  ASSERT_EQ(db->Exec("DROP TABLE emp"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_triggers"), (Rows{{"0"}}));
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_objects WHERE object_type = 'TRIGGER'"), (Rows{{"0"}}));
}

// While a statement changes many rows, a row trigger would see the table half changed, so reading
// it is an error. A one-row INSERT ... VALUES is let through.
TEST_F(Triggers, ARowTriggerMayNotSeeItsMutatingTable) {
  ASSERT_EQ(db->Exec("CREATE TRIGGER count_rows BEFORE INSERT OR UPDATE ON emp FOR EACH ROW\n"
                     "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM emp; DBMS_OUTPUT.PUT_LINE(n); END;"),
            OCI_SUCCESS)
      << db->Error();
  // The first case prints 3 because a BEFORE trigger counts the rows without the new one; the
  // ROLLBACK then takes that row back. In the second the error leaves the block uncaught, so the
  // stack ends with a line for the block itself, after those for the trigger.
  RunCases({
      {"a one-row INSERT ... VALUES: the table is no mutating one",
       "BEGIN INSERT INTO emp VALUES (7, 'Gu', 1); ROLLBACK; END;", {"3"}},
      {"an UPDATE",
       "BEGIN UPDATE emp SET sal = 1 WHERE id = 1; END;",
       {"ORA-04091: table TEST.EMP is mutating, trigger/function may not see it\n"
        "ORA-06512: at \"TEST.COUNT_ROWS\", line 1\n"
        "ORA-04088: error during execution of trigger 'TEST.COUNT_ROWS'\n"
        "ORA-06512: at line 1"}},
  });
}

}  // namespace
