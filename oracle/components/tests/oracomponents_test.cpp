// The Oracle components over our client library: the session, queries with
// parameters and their own update statements, the SQL component with the
// compile-error listing, sequences, locks, record counts, field origins and
// a data module read from its form resource.
#include "oracle/tests/oratest.h"

#include "oracle/components/oradataset.h"
#include "oracle/recordset/ocirecordset.h"
#include "oracle/connection/oracursor.h"
#include "oracle/recordset/orafields.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oraobjects.h"
#include "oracle/values/oratimestamp.h"
#include "oracle/components/orasession.h"
#include "oracle/components/orasqlmonitor.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/binaryfields.h"
#include "platform/db/datalink.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

namespace {

const char* const kListQuery =
    "SELECT   a.object_type, a.object_name, a.created, a.last_ddl_time,\n"
    "         a.TIMESTAMP, DECODE (INSTR (b.text, 'wrapped'), 0, 0, 1) AS wrap,\n"
    "         DECODE (a.status, 'VALID', 0, 'INVALID', 1, 2) AS status\n"
    "    FROM SYS.user_objects a, user_source b\n"
    "   WHERE a.object_name = b.NAME AND a.object_type = b.TYPE AND b.line = 1\n"
    "        AND  a.object_type = :OBJECT_TYPE\n"
    "        AND  DECODE (INSTR (b.text, 'wrapped'), 0, 0, 1)<>1\n"
    "        AND a.status='VALID'\n"
    "ORDER BY a.object_name, a.object_type";

// Name and type are both needed, because a package and its body share one name and differ only in
// TYPE. The order by Line is what lets the caller take the first record as the unit's header and
// the last as its end.
const char* const kSourceQuery =
    "SELECT Text\n"
    "    FROM user_source b\n"
    "   WHERE b.NAME=:NAME AND b.TYPE=:TYPE\n"
    "ORDER BY b.Line";

// A server with user TEST and a session component logged on as TEST.
class OraComponents : public OraSessionTest {
protected:
  // The values of one column over all records, as text.
  static std::vector<std::string> Column(TDataSet& dataSet, const std::string& name) {
    // The walk starts again from the first record whatever the current one is, and it leaves the
    // dataset at Eof. A test that reads a single field after this call must therefore move to a
    // record first, as the tests do with Last, Locate or a new open.
    std::vector<std::string> values;
    dataSet.First();
    while (!dataSet.Eof()) {
      values.push_back(dataSet.FieldByName(name)->AsString());
      dataSet.Next();
    }
    return values;
  }
  // The three fixed ids 1 to 3 lie far below the sequence's start of 100, so a key the sequence
  // fills in can be told from these and cannot collide with them. The inserts name just id and
  // name, which leaves born to its default.
  void People() {
    Exec("CREATE TABLE people (id NUMBER(9) NOT NULL PRIMARY KEY, name VARCHAR2(40) DEFAULT 'nobody', "
         "born DATE DEFAULT SYSDATE)");
    Exec("CREATE SEQUENCE people_seq START WITH 100");
    Exec("INSERT INTO people (id, name) VALUES (1, 'Ann')");
    Exec("INSERT INTO people (id, name) VALUES (2, 'Bob')");
    Exec("INSERT INTO people (id, name) VALUES (3, 'Cid')");
  }
};

TEST(OraSession, ConnectStringSplitsIntoItsParts) {
  struct Case {
    const char* text;
    const char* user;
    const char* password;
    const char* server;
  } cases[] = {
      {"scott/tiger@demo", "scott", "tiger", "demo"},
      {"scott@demo", "scott", "", "demo"},
      {"scott/tiger", "scott", "tiger", ""},
      {"scott", "scott", "", ""},
  };
  TOraSession session(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One session takes the four texts in turn, so parts that a text omits must be emptied and not
    // kept. After "scott/tiger@demo" the text "scott@demo" has to leave the password empty, and
    // the last text, "scott", has to clear the server and password and be rebuilt without a slash
    // or an at sign.
    session.SetConnectString(c.text);
    EXPECT_EQ(session.Username(), c.user);
    EXPECT_EQ(session.Password(), c.password);
    EXPECT_EQ(session.Server(), c.server);
    EXPECT_EQ(session.GetConnectString(), c.text);
  }
}

TEST(OraSession, DefaultSessionIsTheFirstLiveOne) {
  // The check for null needs a process in which no other session is alive, since the session list
  // is shared. The first session sits in a unique_ptr so that it can be destroyed while the second
  // lives on, which shows that the default moves to the next live session.
  EXPECT_EQ(DefaultSession(), nullptr);
  auto first = std::make_unique<TOraSession>(nullptr);
  TOraSession second(nullptr);
  EXPECT_EQ(DefaultSession(), first.get());
  EXPECT_EQ(Sessions().size(), 2u);
  first.reset();
  EXPECT_EQ(DefaultSession(), &second);
  // 3113 is Oracle's end-of-file on the communication channel, so the connection is gone. 942 is a
  // missing table, an ordinary statement error that must not be taken for a lost connection.
  EXPECT_TRUE(second.IsConnectionLostError(*std::make_unique<EOraError>(3113, "lost")));
  EXPECT_FALSE(second.IsConnectionLostError(*std::make_unique<EOraError>(942, "no table")));
}

TEST_F(OraComponents, SessionRunsItsOwnStatements) {
  EXPECT_FALSE(session->GetServerVersion().empty());
  // The values are given in the order in which the parameters appear in the text, so the Null()
  // holds the place of :Result while x and y go to :a and :b. The call's return value is what the
  // block assigned to :Result, here 'x' || 'y' = "xy".
  EXPECT_EQ(session->ExecSQL("begin :Result := :a || :b; end;", {Null(), Variant("x"), Variant("y")}).AsString(), "xy");
  People();
  session->StartTransaction();
  EXPECT_TRUE(session->InTransaction());
  Exec("UPDATE people SET name = 'Ada' WHERE id = 1");
  // The savepoint divides the two updates: 'Ada' was written before it and is committed, 'Bea' was
  // written after it and is undone. Rolling back to a savepoint does not end the transaction, so
  // the Commit still has work to keep, and the names read Ada, Bob, Cid.
  session->Savepoint("S1");
  Exec("UPDATE people SET name = 'Bea' WHERE id = 2");
  session->RollbackToSavepoint("S1");
  session->Commit();
  EXPECT_FALSE(session->InTransaction());
  auto query = Query("SELECT name FROM people ORDER BY id");
  query->Open();
  EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Ada", "Bob", "Cid"}));
}

TEST_F(OraComponents, WizardListsUnitsReadsSourceAndListsCompileErrors) {
  // The units cover two traps for the list: the package and its body are both called PK, so asking
  // for PACKAGE BODY must give one row, not two. The names are expected in upper case because
  // Oracle stores unquoted identifiers that way.
  Exec("CREATE OR REPLACE PROCEDURE p_one IS\nBEGIN\n  NULL;\nEND;");
  Exec("CREATE OR REPLACE FUNCTION f_one RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;");
  Exec("CREATE OR REPLACE PACKAGE pk IS\n  PROCEDURE x;\nEND;");
  Exec("CREATE OR REPLACE PACKAGE BODY pk IS\n  PROCEDURE x IS\n  BEGIN\n    NULL;\n  END;\nEND;");
  auto list = Query(kListQuery);
  struct Case {
    const char* type;
    std::vector<std::string> names;
  } cases[] = {{"FUNCTION", {"F_ONE"}}, {"PROCEDURE", {"P_ONE"}}, {"PACKAGE BODY", {"PK"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The same query serves each type, so it is closed before its parameter changes and opened
    // again to run with the new value.
    list->Close();
    list->ParamByName("OBJECT_TYPE")->SetAsString(c.type);
    list->Open();
    EXPECT_EQ(Column(*list, "OBJECT_NAME"), c.names);
  }
  auto source = Query(kSourceQuery);
  source->ParamByName("NAME")->SetAsString("P_ONE");
  source->ParamByName("TYPE")->SetAsString("PROCEDURE");
  source->Open();
  std::vector<std::string> lines = Column(*source, "TEXT");
  // The dictionary keeps the source from the word PROCEDURE on, without CREATE OR REPLACE, one row
  // per line. The text has three line breaks and so four rows; a row keeps its line break, and the
  // last, which had none, is plain "END;".
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "PROCEDURE p_one IS\n");
  EXPECT_EQ(lines[3], "END;");

  // A unit that does not compile: ORA-24344 whose text lists the errors.
  TOraSQL compile(nullptr);
  compile.SetSession(session.get());
  compile.SQL()->SetText("CREATE OR REPLACE PROCEDURE p_bad IS\n  v NUMBER;\nBEGIN\n  v := 1\n  v := 2;\nEND p_bad;");
  try {
    compile.Execute();
    ADD_FAILURE() << "no error";
  } catch (EOraError& e) {
    EXPECT_EQ(e.ErrorCode(), 24344);
    EXPECT_EQ(e.Message().substr(0, 8), "5/3     ") << e.Message();
    EXPECT_EQ(e.Message().back(), '\r') << e.Message();
  }
  // GetCompileErrors finds the unit's type and name in the statement text and looks up the errors
  // under them. It has two answers without errors: "No errors" for a text that creates a unit, and
  // an empty string for a text it does not recognise as one, such as a SELECT or "CREATE OR DROP".
  EXPECT_EQ(session->GetCompileErrors("CREATE OR REPLACE PROCEDURE p_one IS BEGIN NULL; END;"), "No errors");
  EXPECT_EQ(session->GetCompileErrors("SELECT 1 FROM dual"), "");
  EXPECT_EQ(session->GetCompileErrors("CREATE OR DROP PROCEDURE x"), "");
  // Bodies of packages keep their kind; a schema prefix is dropped.
  EXPECT_EQ(session->GetCompileErrors("create or replace package body test.pk is end;"), "No errors");
  // A parameter-free text with colons runs as it stands with ParamCheck off.
  compile.SetParamCheck(false);
  // ParamCheck goes off before the text is assigned, because the parameter list is built from the
  // text at that moment. The count of 0 after the execute shows that :x was never taken for a
  // parameter.
  compile.SQL()->SetText("begin NULL; /* :x */ end;");
  compile.Execute();
  EXPECT_EQ(compile.Params()->Count(), 0);
}

// A trigger's errors are read by its own type and name: its lines count
// from the body's BEGIN, and a procedure of the same name (another name
// space) brings none of its own errors in.
TEST_F(OraComponents, ATriggerThatDoesNotCompileListsItsOwnErrors) {
  Exec("CREATE TABLE audit_log (id NUMBER, who VARCHAR2(30))");
  // This procedure fails to compile on purpose and stays in the dictionary under the name AUDIT_BI
  // with an error that mentions PROC_MISSING. The triggers below take the same name, so a lookup
  // by name alone would show this error among theirs.
  TOraSQL procedure(nullptr);
  procedure.SetSession(session.get());
  procedure.SQL()->SetText("CREATE OR REPLACE PROCEDURE audit_bi IS\nBEGIN\n  proc_missing;\nEND;");
  EXPECT_THROW(procedure.Execute(), EOraError);

  const char* const texts[] = {
      "CREATE OR REPLACE TRIGGER audit_bi\nBEFORE INSERT ON audit_log\nFOR EACH ROW\nBEGIN\n  :new.who := v_missing;\nEND;",
      "create or replace trigger test.audit_bi before insert on audit_log for each row\nbegin\n"
      "  :new.who := v_missing;\nend;",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TOraSQL compile(nullptr);
    compile.SetSession(session.get());
    compile.SQL()->SetText(text);
    try {
      compile.Execute();
      ADD_FAILURE() << "no error";
    } catch (EOraError& e) {
      EXPECT_EQ(e.ErrorCode(), 24344);
      EXPECT_NE(e.Message().find("2/15    PLS-00201: identifier 'V_MISSING' must be declared\r"), std::string::npos)
          << e.Message();
      EXPECT_EQ(e.Message().find("PROC_MISSING"), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().back(), '\r') << e.Message();
    }
  }
  // The trigger compiles: no errors are left to read.
  TOraSQL fixed(nullptr);
  fixed.SetSession(session.get());
  // This replaces the failing trigger, so the trigger's own errors go while those of the procedure
  // with the same name remain. "No errors" is therefore also a check that the lookup still keeps
  // the two types apart.
  fixed.SQL()->SetText("CREATE OR REPLACE TRIGGER audit_bi BEFORE INSERT ON audit_log FOR EACH ROW\nBEGIN\n"
                       "  :new.who := USER;\nEND;");
  fixed.Execute();
  EXPECT_EQ(session->GetCompileErrors(fixed.SQL()->Text()), "No errors");
  EXPECT_EQ(session->GetCompileErrors("CREATE OR REPLACE TRIGGER \"Mixed\" BEFORE INSERT ON audit_log BEGIN NULL; END;"),
            "No errors");
}

TEST_F(OraComponents, QueryWritesChangesWithItsOwnStatements) {
  People();
  auto query = Query("SELECT id, name FROM people ORDER BY id");
  // The statements take their values from the record by parameter name: a field's name gives the
  // new value, and the OLD_ prefix gives the value from before the edit. The conditions use OLD_ID
  // so that the row is found even when the edit changes its key.
  query->SQLInsert()->SetText("INSERT INTO people (id, name) VALUES (:ID, :NAME)");
  query->SQLUpdate()->SetText("UPDATE people SET name = :NAME WHERE id = :OLD_ID");
  query->SQLDelete()->SetText("DELETE FROM people WHERE id = :OLD_ID");
  // The refresh text may be just a condition. The query then puts it into its own SELECT, before
  // the ORDER BY, as the text compared further down shows. A text that is a whole SELECT is used
  // in another test of this file.
  query->SQLRefresh()->SetText("WHERE id = :ID");
  query->SetKeyFields("ID");
  // With no sequence mode set, the key stays open during the insert and is filled when the record
  // is posted. The first value is 100, the sequence's start.
  query->SetKeySequence("people_seq");
  query->Open();
  EXPECT_TRUE(query->CanModify());

  query->Locate("ID", 2, {});
  query->Edit();
  query->FieldByName("NAME")->SetAsString("Bo");
  query->Post();

  query->Insert();
  query->FieldByName("NAME")->SetAsString("Dee");
  query->Post();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 100) << "the sequence filled the key on post";

  // In smInsert mode the number is drawn as soon as Insert is called, so the key can be read
  // before the post. The sequence has been used once by now, which makes this value 101.
  query->SetSequenceMode(smInsert);
  query->Insert();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 101) << "the sequence filled the key on insert";
  query->FieldByName("NAME")->SetAsString("Eve");
  query->Post();

  query->Locate("ID", 1, {});
  query->Delete();

  // A refresh reads the record again with the refresh statement.
  Exec("UPDATE people SET name = 'Bob' WHERE id = 2");
  query->Locate("ID", 2, {});
  // The row was changed on the server behind the query's back, so the query still holds 'Bo' until
  // the record is read again. The statement after the check puts 'Bo' back on the server, which
  // the final comparison of names relies on.
  query->RefreshRecord();
  EXPECT_EQ(query->FieldByName("NAME")->AsString(), "Bob");
  Exec("UPDATE people SET name = 'Bo' WHERE id = 2");

  auto check = Query("SELECT id, name FROM people ORDER BY id");
  check->Open();
  // This separate query reads what the server holds: Ann was deleted, Bob was renamed, and the two
  // inserted rows come last because their keys are 100 and 101.
  EXPECT_EQ(Column(*check, "NAME"), (std::vector<std::string>{"Bo", "Cid", "Dee", "Eve"}));
  // The refresh and lock statements are the query's own with the condition.
  EXPECT_EQ(query->GetRefreshSQLText(), "SELECT id, name FROM people \rWHERE id = :ID ORDER BY id");
  // A lock text that is just a locking clause is appended to the refresh statement, after its
  // ORDER BY. The lock thus takes its WHERE condition from SQLRefresh and covers the current
  // record, not the whole query.
  query->SQLLock()->SetText("FOR UPDATE NOWAIT");
  EXPECT_EQ(query->GetLockSQLText(),
            "SELECT id, name FROM people \rWHERE id = :ID ORDER BY id\rFOR UPDATE NOWAIT");

  // Without any statement the query is read-only; with only an update
  // statement, inserting and deleting are refused without a message.
  auto bare = Query("SELECT id FROM people");
  bare->Open();
  EXPECT_FALSE(bare->CanModify());
  // The update text is assigned while the query is open and CanModify answers true at once,
  // without a new open. This one statement allows edits and nothing else: Insert and Delete raise
  // EAbort, the exception that VCL applications do not show, and must leave the state at dsBrowse
  // and the four records in place.
  bare->SQLUpdate()->SetText("UPDATE people SET name = :NAME WHERE id = :OLD_ID");
  EXPECT_TRUE(bare->CanModify());
  EXPECT_THROW(bare->Insert(), EAbort);
  EXPECT_EQ(bare->State(), dsBrowse);
  EXPECT_THROW(bare->Delete(), EAbort);
  EXPECT_EQ(bare->RecordCount(), 4);
}

// Asks for the server's count directly.
TEST_F(OraComponents, BlockOpeningACursorIsReadAsAQuery) {
  People();
  auto query = Query(
      "BEGIN\n"
      "  IF :KIND = 1 THEN OPEN :CUR FOR SELECT id, name FROM people WHERE id >= :LOW ORDER BY id;\n"
      "  ELSE OPEN :CUR FOR SELECT name FROM people WHERE id < :LOW ORDER BY name DESC; END IF;\n"
      "END;");
  // The block's rows come out through :CUR, so the parameter must be declared as an output cursor
  // before the open. With KIND 1 and LOW 2 the first branch runs and gives the ids from 2 up: Bob
  // and Cid, in two columns.
  query->ParamByName("CUR")->SetDataType(ftCursor);
  query->ParamByName("CUR")->SetParamType(ptOutput);
  query->ParamByName("KIND")->SetAsInteger(1);
  query->ParamByName("LOW")->SetAsInteger(2);
  // Each round runs the same block again and reads a newly opened cursor to its end. A cursor left
  // over from the round before would show as missing rows or a failing open.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    query->Open();
    ASSERT_EQ(query->FieldCount(), 2);
    EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Bob", "Cid"}));
    query->Close();
  }
  // The same block opens a cursor of other columns: they are described anew.
  query->ParamByName("KIND")->SetAsInteger(2);
  // KIND 2 takes the other branch: the ids below 3 are Ann and Bob, and the descending order by
  // name gives Bob first. The field count drops from 2 to 1, so fields kept from the earlier
  // rounds would fail here.
  query->ParamByName("LOW")->SetAsInteger(3);
  query->Open();
  ASSERT_EQ(query->FieldCount(), 1);
  EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Bob", "Ann"}));
  query->Close();

  // A block without a cursor gives no rows to open.
  auto plain = Query("BEGIN UPDATE people SET name = name WHERE id = 0; END;");
  // A failed open must leave the query inactive and usable, since the same object then runs the
  // same block with Execute. The update's condition id = 0 matches no row, so the names read
  // afterwards are the original ones.
  EXPECT_THROW(plain->Open(), Exception);
  EXPECT_FALSE(plain->Active());
  plain->Execute();
  auto after = Query("SELECT name FROM people ORDER BY id");
  after->Open();
  EXPECT_EQ(Column(*after, "NAME"), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

// Conditions added to a WHERE that holds OR keep to their own rows: the
// refresh statement, the filter SQL and the record count alike.
TEST_F(OraComponents, AddedConditionsKeepAWhereWithOrWhole) {
  People();
  // AND binds tighter than OR, so a condition simply appended would give "id = 1 OR id = 2 AND id
  // = :ID". That also returns row 1 whatever :ID is, and a refresh of record 2 would then get two
  // rows. The query's own condition has to be kept together as one group.
  auto query = Query("SELECT id, name FROM people WHERE id = 1 OR id = 2 ORDER BY id");
  query->SQLRefresh()->SetText("WHERE id = :ID");
  query->Open();
  EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"1", "2"}));
  Exec("UPDATE people SET name = 'Bobby' WHERE id = 2");
  query->Locate("ID", 2, {});
  EXPECT_NO_THROW(query->RefreshRecord());
  EXPECT_EQ(query->FieldByName("NAME")->AsString(), "Bobby");
  query->Close();
  query->SetFilterSQL("id = 2");
  query->Open();
  EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"2"}));
  query->Close();
  // Here the filter holds an OR as well. The query allows ids 1 and 2 and the filter 3 and 2, so
  // both conditions, each taken as a whole, leave just id 2. Joined without grouping, "id = 1 OR
  // id = 2 AND id = 3 OR id = 2" would let row 1 in.
  query->SetFilterSQL("id = 3 OR id = 2");
  query->Open();
  EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"2"}));
}

// The server counts the rows of a query that ends in a line comment or
// locks its rows.
TEST_F(OraComponents, ServerCountOfQueriesWithCommentsAndLocks) {
  People();
  // The texts are hard to count by placing them inside another SELECT: a closing bracket put after
  // a line comment on the same line would be part of the comment, and Oracle does not accept FOR
  // UPDATE in a subquery. The third text has both at once, with a line break before the locking
  // clause.
  const char* const texts[] = {"SELECT id FROM people WHERE id > :LOW ORDER BY id -- by key",
                               "SELECT id FROM people WHERE id > :LOW FOR UPDATE",
                               "SELECT id FROM people WHERE id > :LOW ORDER BY id\r\nFOR UPDATE NOWAIT -- locked"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto query = Query(text);
    query->ParamByName("LOW")->SetAsInteger(1);
    // One row per fetch means the client has read less than the result when the count is asked
    // for. LOW is 1, so the ids 2 and 3 match, and a RecordCount of 2 has to come from the
    // server's count.
    query->SetFetchRows(1);
    query->OptionsDS()->SetQueryRecCount(true);
    ASSERT_NO_THROW(query->Open());
    EXPECT_EQ(query->RecordCount(), 2);
    EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"2", "3"}));
    query->Close();
    // Two of the texts lock the rows they read. The commit ends the transaction and gives the
    // locks back before the next text runs.
    session->Commit();
  }
}

// A filter set before the open counts and numbers the records however the
// rows arrive.
TEST_F(OraComponents, FilterSetBeforeTheOpenCountsAndNumbersEveryBlock) {
  Exec("CREATE TABLE many (id NUMBER(9))");
  // Of the 60 rows, those with ids 21 to 60 pass the filter, which makes 40 records. The first
  // block of 25 rows holds ids 1 to 25, of which just 21 to 25 pass, so counting has to go on
  // correctly over blocks that are filtered in part and in full.
  for (int n = 1; n <= 60; ++n) Exec("INSERT INTO many VALUES (" + std::to_string(n) + ")");
  struct Case {
    const char* name;
    bool nonBlocking, fetchAll;
  } cases[] = {{"blocking", false, false},
               {"blocking, fetching all", false, true},
               {"non-blocking", true, false},
               {"non-blocking, fetching all", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = Query("SELECT id FROM many ORDER BY id");
    query->SetFetchRows(25);
    query->SetNonBlocking(c.nonBlocking);
    query->SetFetchAll(c.fetchAll);
    query->SetFilter("ID > 20");
    query->SetFiltered(true);
    query->Open();
    if (c.nonBlocking) {
      // In non-blocking mode Open returns before the statement has run. The messages have to be
      // pumped until the background execute is over, or the checks below would look at a query
      // without rows.
      ASSERT_TRUE(PumpUntil([&] { return !query->OCIRecordSet()->ExecutingInBackground(); }));
    }
    query->First();
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 21);
    EXPECT_EQ(query->RecNo(), 1);
    std::vector<std::string> ids = Column(*query, "ID");
    ASSERT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.front(), "21");
    EXPECT_EQ(ids.back(), "60");
    query->Last();
    EXPECT_EQ(query->RecNo(), 40);
    EXPECT_EQ(query->RecordCount(), 40);
    // Record numbers count the records that pass the filter, not the rows fetched. Record 1 is id
    // 21, so record 10 is id 30.
    query->SetRecNo(10);
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 30);
    query->Close();
  }
}

// A filter none of the fetched rows passes leaves the rows still on the
// server to be read: the query shows them at once, without a move first.
TEST_F(OraComponents, AFilterTheFetchedRowsFailStillShowsTheRowsNotFetched) {
  Exec("CREATE TABLE many (id NUMBER(9))");
  for (int n = 1; n <= 12; ++n) Exec("INSERT INTO many VALUES (" + std::to_string(n) + ")");
  struct Case {
    const char* name;
    std::function<void(TOraQuery&)> act;
  } cases[] = {
      {"filtered while open", [](TOraQuery& q) { q.SetFiltered(true); }},
      {"refreshed while filtered",
       [](TOraQuery& q) {
         q.SetFiltered(true);
         q.First();
         q.Refresh();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = Query("SELECT id FROM many ORDER BY id");
    // With two rows per fetch the open reads ids 1 and 2, and neither passes "ID >= 10". The query
    // has to read on through four more blocks until the one with 9 and 10 before it has a record
    // to show.
    query->SetFetchRows(2);
    query->SetFilter("ID >= 10");
    query->Open();
    // The filter text is set before the open, but it has no effect until the case's action turns
    // filtering on. The checks after it make no move first: IsEmpty and the field must already
    // answer from the first record that passes.
    c.act(*query);
    EXPECT_FALSE(query->IsEmpty());
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 10);
    EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"10", "11", "12"}));
  }
}

// Cancelling the cache after every record was deleted (and the empty
// query walked) shows them all again at once, with a record current, not
// an empty query until a move.
TEST_F(OraComponents, CancellingTheDeleteOfEveryRecordShowsThemAtOnce) {
  People();
  // The two sizes reach the empty state by different ways: with 1 the next row has to be fetched
  // after a delete, with 25 the three rows are on the client from the start.
  for (int fetchRows : {1, 25}) {
    SCOPED_TRACE(fetchRows);
    auto query = Query("SELECT id, name FROM people ORDER BY id");
    query->SetFetchRows(fetchRows);
    query->SQLDelete()->SetText("DELETE FROM people WHERE id = :OLD_ID");
    // Under cached updates the deletes stay on the client and the delete statement is not sent,
    // which is why CancelUpdates can bring the records back.
    query->SetCachedUpdates(true);
    query->Open();
    while (!query->IsEmpty()) query->Delete();
    // Walking the empty query sets its position as a user's move would. CancelUpdates must then
    // give a current record again even from that state.
    query->First();
    query->CancelUpdates();
    EXPECT_FALSE(query->IsEmpty());
    EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  }
}

// A date before year one fails where it is read; its row and the others
// stay readable.
TEST_F(OraComponents, ADateBeforeYearOneLeavesTheOtherValuesReadable) {
  Exec("CREATE TABLE bc (n NUMBER(9), d DATE)");
  // Oracle dates reach back before year one, but the date type of the fields does not. The open
  // must accept such a row; the error comes when the field is read as a date, and its message
  // names the field, the value and the supported years.
  Exec("INSERT INTO bc VALUES (1, TO_DATE('-0044-03-15', 'SYYYY-MM-DD'))");
  Exec("INSERT INTO bc VALUES (2, TO_DATE('2024-03-05', 'YYYY-MM-DD'))");
  auto query = Query("SELECT n, d FROM bc ORDER BY n");
  ASSERT_NO_THROW(query->Open());
  EXPECT_EQ(query->FieldByName("N")->AsInteger(), 1);
  EXPECT_RAISES(EConvertError, query->FieldByName("D")->AsDateTime(),
                "Field D: date -0044-03-15 00:00:00 is out of the supported range (years 1 to 9999)");
  query->Next();
  EXPECT_EQ(query->FieldByName("N")->AsInteger(), 2);
  EXPECT_EQ(query->FieldByName("D")->AsDateTime(), EncodeDate(2024, 3, 5));
}

// Lets a test call GetRecCount by itself. The count can then be asked for a statement that has not
// been opened or executed, so any effect on the table would have to come from the counting.
class TCountingQuery : public TOraQuery {
public:
  using TOraQuery::TOraQuery;
  int Count() { return GetRecCount(); }
};

TEST_F(OraComponents, RecordCountCountsOnTheServer) {
  People();
  auto query = Query("SELECT id FROM people WHERE id > :LOW ORDER BY id");
  query->ParamByName("LOW")->SetAsInteger(1);
  query->SetFetchRows(1);
  query->OptionsDS()->SetQueryRecCount(true);
  query->Open();
  EXPECT_EQ(query->RecordCount(), 2);
  // A statement that is no query is not counted (nor run).
  TCountingQuery update(nullptr);
  update.SetSession(session.get());
  update.SQL()->SetText("UPDATE people SET name = 'changed'");
  // The count of 0 alone would not show whether the UPDATE was run. The query that follows does:
  // had it been run, Ann's name would read 'changed'.
  EXPECT_EQ(update.Count(), 0);
  auto check = Query("SELECT name FROM people WHERE id = 1");
  check->Open();
  EXPECT_EQ(check->FieldByName("NAME")->AsString(), "Ann");
}

TEST_F(OraComponents, NonBlockingQueryStillOpensWithItsRows) {
  People();
  auto query = Query("SELECT id FROM people ORDER BY id");
  query->SetNonBlocking(true);
  query->Open();
  EXPECT_TRUE(query->Eof()) << "no rows before the execute has completed";
  // The completion of the background execute reaches the query through the message loop, so the
  // test pumps messages and does not merely wait. Until then Eof is true and there is no record to
  // read.
  ASSERT_TRUE(PumpUntil([&] { return !query->OCIRecordSet()->ExecutingInBackground(); }));
  // The completion shows the first record as a blocking open would have.
  EXPECT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 1);
  EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"1", "2", "3"}));
  query->Close();
  // Closed before its execute completes: the worker is stopped, and the
  // controls the open held back are free again.
  query->Open();
  EXPECT_TRUE(query->ControlsDisabled());
  query->Close();
  EXPECT_FALSE(query->ControlsDisabled());
  // The condition turns true on its fourth call, which gives a late completion from the stopped
  // worker several chances to be delivered. The closed query must not be opened again by it.
  int rounds = 0;
  PumpUntil([&] { return ++rounds > 3; });
  EXPECT_FALSE(query->Active());
  // Going to the last record completes the execute at once.
  query->Open();
  // Last needs the rows, so it cannot return before the execute is finished, and no pumping is
  // needed here. It must also free the controls that the open had disabled, as the normal
  // completion does.
  query->Last();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 3);
  EXPECT_FALSE(query->OCIRecordSet()->ExecutingInBackground());
  EXPECT_FALSE(query->ControlsDisabled());
  query->Prior();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 2);
  query->Close();

  // Fetching everything in the background: the walk waits for the rows
  // still coming, and the last record is the server's last.
  Exec("CREATE TABLE many (n NUMBER(9))");
  for (int n = 1; n <= 250; ++n) Exec("INSERT INTO many VALUES (" + std::to_string(n) + ")");
  auto all = Query("SELECT n FROM many ORDER BY n");
  all->SetNonBlocking(true);
  all->SetFetchAll(true);
  // At 10 rows a block, the 250 rows take 25 blocks, so the walk starts while many are still on
  // their way. Column must not stop at the end of what has arrived.
  all->SetFetchRows(10);
  all->Open();
  ASSERT_TRUE(PumpUntil([&] { return !all->OCIRecordSet()->ExecutingInBackground(); }));
  std::vector<std::string> values = Column(*all, "N");
  ASSERT_EQ(values.size(), 250u);
  EXPECT_EQ(values.back(), "250");
  all->Last();
  EXPECT_EQ(all->FieldByName("N")->AsInteger(), 250);
  EXPECT_EQ(all->RecordCount(), 250);
  all->Close();
  // An edit started while rows still arrive waits for the last of them.
  all->SQLUpdate()->SetText("UPDATE many SET n = :N WHERE n = :OLD_N");
  all->SetFetchRows(1);
  all->Open();
  ASSERT_TRUE(PumpUntil([&] { return !all->OCIRecordSet()->ExecutingInBackground(); }));
  // One row per fetch makes the background reading last long enough for the edit to begin during
  // it. Edit returns once no fetch is running, and the changed record must neither add to nor take
  // from the 250.
  all->Edit();
  EXPECT_FALSE(all->OCIRecordSet()->Fetching());
  all->FieldByName("N")->SetAsInteger(1000);
  all->Post();
  EXPECT_EQ(all->RecordCount(), 250);
  all->Close();
}

// A query over a scrollable cursor moves to either end and to any record
// by reading the server's rows where they are; it cannot be edited.
TEST_F(OraComponents, ScrollableQueryReadsRowsWhereTheyAre) {
  Exec("CREATE TABLE s (id NUMBER(9))");
  for (int i = 1; i <= 40; ++i) Exec("INSERT INTO s VALUES (" + std::to_string(i) + ")");
  auto query = Query("SELECT id FROM s ORDER BY id");
  query->OptionsDS()->SetScrollableCursor(true);
  // Four rows per fetch are far fewer than the 40 in the table, so the moves below leave the rows
  // at hand and have to be answered by positioning the server's cursor.
  query->SetFetchRows(4);
  query->Open();
  TField* id = query->FieldByName("ID");
  EXPECT_FALSE(query->CanModify());
  query->Last();
  EXPECT_EQ(id->AsInteger(), 40);
  EXPECT_EQ(query->RecNo(), 40);
  EXPECT_EQ(query->RecordCount(), 40);
  query->Prior();
  EXPECT_EQ(id->AsInteger(), 39);
  query->First();
  EXPECT_EQ(id->AsInteger(), 1);
  query->MoveBy(10);
  EXPECT_EQ(id->AsInteger(), 11);
  // The bookmark is taken at id 11 and used after a move to the last record. By then the row is no
  // longer among those held, so the bookmark has to lead back to a server position.
  const TBookmark mark = query->GetBookmark();
  query->Last();
  query->GotoBookmark(mark);
  EXPECT_EQ(id->AsInteger(), 11);
  query->First();
  EXPECT_TRUE(query->Locate("ID", 33, {}));
  EXPECT_EQ(id->AsInteger(), 33);
  EXPECT_EQ(query->RecNo(), 33);
  query->SetRecNo(25);
  EXPECT_EQ(id->AsInteger(), 25);
  // The walk starts at record 25 and counts the records whose id is the one expected: 25 to 40
  // makes 16, and expected ends at 41. The backward walk then takes one off per record, 40 times,
  // and arrives at 1, which shows that no record is skipped or repeated.
  int count = 0, expected = 25;
  for (; !query->Eof(); query->Next()) count += id->AsInteger() == expected++ ? 1 : 0;
  EXPECT_EQ(count, 16);
  for (query->Last(); !query->BOF(); query->Prior()) --expected;
  EXPECT_EQ(expected, 1);

  // A grid's window of record buffers is wider than the cursor's: the
  // buffers keep the LOBs of rows the cursor has let go.
  Exec("CREATE TABLE sl (id NUMBER(9), body CLOB)");
  for (int i = 1; i <= 12; ++i) Exec("INSERT INTO sl VALUES (" + std::to_string(i) + ", 'text " + std::to_string(i) + "')");
  auto lobs = Query("SELECT id, body FROM sl ORDER BY id");
  lobs->OptionsDS()->SetScrollableCursor(true);
  lobs->SetFetchRows(2);
  TDataSource source(nullptr);
  source.SetDataSet(lobs.get());
  TDataLink grid;
  grid.SetDataSource(&source);
  // The link asks for five record buffers while the cursor holds two rows. The text of each row
  // contains its own id, so a buffer that shows another row's LOB is found out by comparing two
  // fields of the same record.
  grid.SetBufferCount(5);
  lobs->Open();
  // Starting at record 1, the moves go to 1, 7 and 4, then run against the end at 12 and against
  // the start at 1. They shift the window by small steps, by large ones and in both directions.
  for (int move : {0, 6, -3, 20, -20}) {
    SCOPED_TRACE(move);
    lobs->MoveBy(move);
    const int active = grid.ActiveRecord();
    for (int row = 0; row < grid.RecordCount(); ++row) {
      // Setting the link's active record makes the fields read from that row's buffer without
      // moving the dataset. The old value is put back after the loop, so that the next MoveBy
      // starts from the dataset's own record.
      grid.SetActiveRecord(row);
      EXPECT_EQ(lobs->FieldByName("BODY")->AsString(), "text " + lobs->FieldByName("ID")->AsString());
    }
    grid.SetActiveRecord(active);
  }
  lobs->Close();
  grid.SetDataSource(nullptr);
}

TEST_F(OraComponents, CancelledFetchKeepsTheDataSetUsable) {
  People();
  auto query = Query("SELECT id FROM people ORDER BY id");
  query->SetFetchRows(2);
  int fetches = 0;
  bool cancel = true;
  // The open makes the first fetch and gets ids 1 and 2. The second is asked for during the walk
  // and refused by setting c, so the walk ends after two records without an error. Later fetches
  // have higher numbers and go through, which lets Last reach id 3.
  query->BeforeFetch = [&](TCustomDADataSet*, bool& c) {
    if (++fetches == 2) c = cancel;
  };
  query->Open();
  EXPECT_EQ(Column(*query, "ID"), (std::vector<std::string>{"1", "2"})) << "the second fetch was cancelled";
  cancel = false;
  query->Last();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 3) << "later fetches read on";
}

TEST_F(OraComponents, LockHeldByAnotherSessionIsReported) {
  People();
  TOraSession other(nullptr);
  other.SetConnectString("TEST/TEST@test");
  other.SetConnectPrompt(false);
  other.Connect();
  // The other session opens a transaction and does not commit, so its update goes on holding its
  // lock until the Rollback further down. The inner block destroys the SQL component but leaves
  // the transaction open.
  other.StartTransaction();
  {
    TOraSQL change(nullptr);
    change.SetSession(&other);
    change.SQL()->SetText("UPDATE people SET name = 'x' WHERE id = 3");
    change.Execute();
  }
  auto query = Query("SELECT id, name FROM people ORDER BY id");
  query->SetName("PeopleQuery");
  query->SQLUpdate()->SetText("UPDATE people SET name = :NAME WHERE id = :OLD_ID");
  query->SQLRefresh()->SetText("WHERE id = :ID");
  query->SQLLock()->SetText("FOR UPDATE NOWAIT");
  query->SetLockMode(lmLockImmediate);
  query->Open();
  // The savepoint is named after the component, "LOCK_" followed by its name.
  EXPECT_EQ(query->LockSavepointName(), "LOCK_PeopleQuery");
  try {
    query->Edit();
    ADD_FAILURE() << "no error";
  } catch (EOraError& e) {
    EXPECT_EQ(e.ErrorCode(), 54) << e.Message() << " in " << query->GetLockSQLText();
  }
  // Error 54 is Oracle's "resource busy" for a NOWAIT request. The refused lock must leave the
  // query browsing and not half way into an edit, so that the same Edit succeeds once the other
  // session has rolled back.
  EXPECT_EQ(query->State(), dsBrowse);
  other.Rollback();
  query->Edit();
  query->FieldByName("NAME")->SetAsString("Cyd");
  query->Post();
  session->Commit();
  EXPECT_EQ(query->FieldByName("NAME")->AsString(), "Cyd");
  query->SetName("AVeryLongQueryComponentNameIndeed");
  // Oracle names were long limited to 30 characters. "LOCK_" takes 5, which leaves 25 for the
  // component name; this one has 33, so its first 8 characters are cut and its end is kept.
  EXPECT_EQ(query->LockSavepointName(), "LOCK_gQueryComponentNameIndeed");
}

TEST_F(OraComponents, CachedUpdatesAreAppliedOrCancelled) {
  People();
  auto query = Query("SELECT id, name FROM people ORDER BY id");
  query->SQLUpdate()->SetText("UPDATE people SET name = :NAME WHERE id = :OLD_ID");
  query->SetCachedUpdates(true);
  query->Open();
  query->Edit();
  query->FieldByName("NAME")->SetAsString("Anna");
  query->Post();
  // The posted change exists on the client alone, so cancelling gives 'Ann' back without a
  // statement to the server. The next change is kept: ApplyUpdates sends it, and CommitUpdates
  // then clears it from the pending changes. The separate query shows that it arrived.
  query->CancelUpdates();
  EXPECT_EQ(query->FieldByName("NAME")->AsString(), "Ann");
  query->Edit();
  query->FieldByName("NAME")->SetAsString("Anne");
  query->Post();
  query->ApplyUpdates();
  query->CommitUpdates();
  auto check = Query("SELECT name FROM people WHERE id = 1");
  check->Open();
  EXPECT_EQ(check->FieldByName("NAME")->AsString(), "Anne");
}

// A cached change of a CLOB taken back (the record deleted and the updates
// cancelled, or reverted) gives the old text back in the record's own LOB,
// which later changes are written through.
TEST_F(OraComponents, ACachedLobChangeTakenBackKeepsTheRecordsLob) {
  Exec("CREATE TABLE docs (id NUMBER(9) NOT NULL PRIMARY KEY, body CLOB)");
  Exec("INSERT INTO docs VALUES (1, 'old one')");
  Exec("INSERT INTO docs VALUES (2, 'old two')");
  struct Case {
    const char* name;
    int id;
    std::function<void(TOraQuery&)> takeBack;
  } cases[] = {{"deleted, then updates cancelled", 1,
                [](TOraQuery& q) {
                  // This way of taking the change back goes through a second pending change: the
                  // record is first modified, then deleted, and cancelling has to undo both. The
                  // other case reverts one changed record directly. Each uses a row of its own, so
                  // the first case's write does not alter the text the second starts from.
                  q.Delete();
                  q.CancelUpdates();
                }},
               {"record reverted", 2, [](TOraQuery& q) { q.RevertRecord(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = Query("SELECT id, body FROM docs ORDER BY id");
    query->SQLUpdate()->SetText("UPDATE docs SET body = :BODY WHERE id = :OLD_ID");
    query->SQLDelete()->SetText("DELETE FROM docs WHERE id = :OLD_ID");
    query->SetCachedUpdates(true);
    query->Open();
    ASSERT_TRUE(query->Locate("ID", c.id, {}));
    const std::string old = query->FieldByName("BODY")->AsString();
    query->Edit();
    query->FieldByName("BODY")->SetAsString("changed");
    query->Post();
    c.takeBack(*query);
    // Taking the change back may leave another record current, so the record is looked up again
    // before its text is compared.
    ASSERT_TRUE(query->Locate("ID", c.id, {}));
    EXPECT_EQ(query->FieldByName("BODY")->AsString(), old);
    // Reading the old text would succeed even from a copy. Writing through the field and applying
    // the update is what shows that the record still has a LOB of its own that can be written.
    query->Edit();
    query->FieldByName("BODY")->SetAsString("written");
    query->Post();
    EXPECT_NO_THROW(query->ApplyUpdates());
    query->CommitUpdates();
    auto check = Query("SELECT body FROM docs WHERE id = " + std::to_string(c.id));
    check->Open();
    EXPECT_EQ(check->FieldByName("BODY")->AsString(), "written");
  }
}

TEST_F(OraComponents, FieldOriginsAndDefaultsFromTheDictionary) {
  People();
  Exec("CREATE TABLE pets (pet_id NUMBER(9), owner_id NUMBER(9), kind VARCHAR2(10) DEFAULT 'cat')");
  // The three columns differ in how they can be traced: p.id through a table alias, name without a
  // qualifier, and id + 1, an expression that belongs to no column and so has an empty origin.
  auto one = Query("SELECT p.id, name, id + 1 AS next_id FROM people p");
  one->OptionsDS()->SetFieldsOrigin(true);
  one->OptionsDS()->SetDefaultValues(true);
  one->Open();
  EXPECT_EQ(one->FieldByName("ID")->Origin(), "PEOPLE.ID");
  EXPECT_EQ(one->FieldByName("NAME")->Origin(), "PEOPLE.NAME");
  EXPECT_EQ(one->FieldByName("NEXT_ID")->Origin(), "");
  EXPECT_EQ(one->FieldByName("NAME")->DefaultExpression(), "nobody") << "quotes dropped";
  EXPECT_EQ(one->FieldByName("ID")->DefaultExpression(), "") << "a qualified column gets no default";

  // The star names no columns, so the table of each field has to be found among the two in the
  // FROM list. NAME exists just in people and KIND just in pets.
  auto two = Query("SELECT * FROM people, pets WHERE id = owner_id");
  two->OptionsDS()->SetFieldsOrigin(true);
  two->Open();
  EXPECT_EQ(two->FieldByName("NAME")->Origin(), "PEOPLE.NAME");
  EXPECT_EQ(two->FieldByName("KIND")->Origin(), "PETS.KIND");
}

}  // namespace

// A data module of the tests: the components a form resource holds.
class TOraTestModule : public TComponent {
  DECLARE_CLASS(TOraTestModule, TComponent)
public:
  explicit TOraTestModule(TComponent* owner) : TComponent(owner) {}
  // Hands the components the module owns to the callback in the order of their index. The stream
  // system finds the children of a component through this method, and the root argument is not
  // needed.
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
};
IMPLEMENT_CLASS(TOraTestModule)

namespace {

TEST_F(OraComponents, DataModuleFromItsFormResourceOpensAndFetches) {
  People();
  // The fixture's session goes first, because the default session is the first live one and the
  // module must work with the session it brings along. From here on the table made by People is
  // reached through the module's components.
  session.reset();
  // The reader creates components from the class names in the form resource and can do so just for
  // classes that are registered. This has to happen before InitInheritedComponent.
  RegisterClasses({&TOraTestModule::StaticClass(), &TOraSQLMonitor::StaticClass()});
  TOraTestModule module(nullptr);
  // Loads the resource of the module's class into the module, with TComponent as the ancestor at
  // which the search ends. The result is false when no resource was found, and nothing below could
  // then be checked.
  ASSERT_TRUE(InitInheritedComponent(&module, &TComponent::StaticClass()));
  auto* moduleSession = static_cast<TOraSession*>(module.FindComponent("OraSession"));
  auto* query = static_cast<TOraQuery*>(module.FindComponent("OraQuery"));
  auto* sql = static_cast<TOraSQL*>(module.FindComponent("OraSQL"));
  auto* monitor = static_cast<TOraSQLMonitor*>(module.FindComponent("OraMonitor"));
  // The casts above do not check the type and FindComponent gives null for an unknown name, so the
  // four pointers are tested before any of them is used.
  ASSERT_TRUE(moduleSession && query && sql && monitor);
  std::vector<std::string> traced;
  // The handler is attached after the module has been loaded, so the statements run during loading
  // are not in the list. What it collects comes from the Execute and the Refresh below.
  monitor->OnSQL = [&](TObject*, const std::string& text, TDATraceFlag) { traced.push_back(text); };
  EXPECT_TRUE(moduleSession->Connected());
  EXPECT_EQ(query->Session(), moduleSession);
  EXPECT_EQ(query->FetchRows(), 2);
  ASSERT_TRUE(query->Active());
  EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Bob", "Cid"}));
  EXPECT_EQ(sql->Session(), moduleSession);
  sql->Params()->ParamByName("NAME")->SetAsString("Zed");
  sql->Execute();
  // The open query holds the rows it read earlier, so the change made through the other component
  // appears after this second reading. Both components use the module's session, and no commit is
  // needed between them.
  query->Refresh();
  EXPECT_EQ(Column(*query, "NAME"), (std::vector<std::string>{"Bob", "Zed"}));
  EXPECT_FALSE(traced.empty());
}

} // namespace

namespace {

TEST(OraSQLMonitor, ParameterTypesAndValues) {
  TOraParams params(nullptr);
  auto* text = static_cast<TOraParam*>(params.Add());
  text->SetName("T");
  text->SetDataType(ftString);
  text->SetAsString("abc");
  auto* array = static_cast<TOraParam*>(params.Add());
  array->SetName("A");
  array->SetDataType(ftString);
  array->SetSize(10);
  // A length above 1 makes the parameter an array, and its value is then shown by its element
  // count. Its type shows the size set for an element, 10, while the plain text parameter shows
  // the length of its value, 3 for 'abc'.
  array->SetLength(3);
  auto* none = static_cast<TOraParam*>(params.Add());
  none->SetName("N");
  none->SetDataType(ftInteger);
  struct Case {
    TOraParam* param;
    const char* type;
    const char* value;
  } cases[] = {{text, "VARCHAR[3]", "'abc'"}, {array, "VARCHAR[10]", "<ARRAY[3]>"}, {none, "INTEGER", "<NULL>"}};
  TOraSQLMonitor monitor(nullptr);
  // Object parameters name their object type after a colon, "unknown"
  // while they have none; the Oracle types have names of their own.
  struct TypeCase {
    TFieldType type;
    const char* name;
  } types[] = {{ftADT, "OBJECT:unknown"},   {ftArray, "ARRAY:unknown"},     {ftReference, "Ref:unknown"},
               {ftDataSet, "TABLE:unknown"}, {ftOraClob, "CLOB"},            {ftBFile, "BFILE"},
               {ftTimeStampTZ, "TIMESTAMP_TZ"}, {ftIntervalDS, "INTERVAL_DS"}, {ftOraNumber, "NUMBER"},
               {ftLabel, "LABEL"},           {ftFixedWideChar, "CHAR[0]"}};
  for (const TypeCase& t : types) {
    SCOPED_TRACE(t.name);
    // A new list for each type gives a parameter without a value, name or size. That is why a
    // fixed wide char shows a length of 0 here.
    TOraParams typed(nullptr);
    auto* param = static_cast<TOraParam*>(typed.Add());
    param->SetDataType(t.type);
    EXPECT_EQ(monitor.GetParamDataType(param), t.name);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param->Name());
    EXPECT_EQ(monitor.GetParamDataType(c.param), c.type);
    EXPECT_EQ(monitor.GetParamValue(c.param), c.value);
  }
  array->SetTable(true);
  EXPECT_EQ(monitor.GetParamValue(array), "<PL/SQL TABLE[3]>");
  // Length back to 1 keeps the first element as the value.
  array->SetTable(false);
  EXPECT_EQ(array->Length(), 1);
  // Two steps are joined by the comma so that the macro receives one expression. The list holds
  // three parameters, so the one added here has index 3. A LOB type cannot be the element type of
  // a PL/SQL table and is refused with the given message.
  EXPECT_RAISES(Exception, (static_cast<TOraParam*>(params.Add())->SetDataType(ftBlob),
                            params.Items(3)->SetTable(true)),
                "This type cannot consist in table");
}

// Bytes and fixed-length texts keep their type when given a text; a fixed
// wide string field makes its parameter fixed wide char.
// Object parameters are typed with their object type's name and valued by
// what they hold; LOBs and files by their size and names.
TEST_F(OraComponents, MonitorDescribesValueObjectParameters) {
  Exec("CREATE TYPE point_t AS OBJECT (x NUMBER, y NUMBER)");
  Exec("CREATE TYPE nums_t AS VARRAY(5) OF NUMBER");
  Exec("CREATE TYPE numtab_t AS TABLE OF NUMBER");
  // The file for the BFILE parameter lies in a folder below the server's own, and the directory
  // object created further down names it by the relative path 'files'. Folder, file and directory
  // object must exist before the file locator is refreshed.
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(server->Folder() + "\\files").c_str(), nullptr));
  HANDLE text = CreateFileW(Utf8ToWide(server->Folder() + "\\files\\a.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(text, "abc", 3, &written, nullptr);
  CloseHandle(text);
  {
    // The directory is created by SYS, and TEST then receives the right to read it. The block ends
    // this second session before the parameters are built on the session under test.
    auto sys = Logon("SYS", "change_on_install");
    TOCICommand directory;
    directory.SetConnection(sys.get());
    directory.SetSQL("CREATE DIRECTORY docs AS 'files'");
    directory.Execute(1);
    directory.SetSQL("GRANT READ ON DIRECTORY docs TO test");
    directory.Execute(1);
  }
  OCISvcCtx* svc = session->OCIConnection()->GetServiceContext();
  TOraParams params(nullptr);
  auto add = [&](TFieldType type) {
    auto* param = static_cast<TOraParam*>(params.Add());
    param->SetDataType(type);
    return param;
  };
  // Gives the parameter a value object of type `typeName`.
  auto hold = [&](TOraParam* param, const char* typeName, bool allocate) {
    TOraType* objectType = AcquireOraType(svc, typeName);
    TOraObject* object = nullptr;
    switch (static_cast<int>(param->DataType())) {
      case ftArray: object = new TOraArray(objectType); break;
      case ftDataSet: object = new TOraNestTable(objectType); break;
      case ftReference: object = new TOraRef(objectType); break;
      default: object = new TOraObject(objectType); break;
    }
    objectType->Release();
    if (allocate) object->SetSvcCtxAndAlloc(svc);
    param->SetValueObject(object);
    object->Release();
    return object;
  };
  TOraParam* point = add(ftADT);
  hold(point, "POINT_T", true)->SetAttrAsInteger("X", 1);
  TOraParam* nums = add(ftArray);
  auto* array = static_cast<TOraArray*>(hold(nums, "NUMS_T", true));
  // Setting items 0, 1 and 2 gives the array three elements. The monitor's text shows this count,
  // not the limit of 5 in the type's declaration; the nested table below gets two elements in the
  // same way.
  for (int i = 0; i < 3; ++i) array->SetItemAsInteger(i, i);
  TOraParam* table = add(ftDataSet);
  auto* nested = static_cast<TOraArray*>(hold(table, "NUMTAB_T", true));
  for (int i = 0; i < 2; ++i) nested->SetItemAsInteger(i, i);
  TOraParam* ref = add(ftReference);
  // The reference is not allocated and so points to nothing. Its type is still known, which is why
  // the monitor names POINT_T but shows the value as null.
  hold(ref, "POINT_T", false);
  TOraParam* clob = add(ftOraClob);
  clob->SetAsString("abcde");
  TOraParam* file = add(ftBFile);
  // The order matters: the locator is allocated on the service context first and then receives its
  // directory and file name. The directory is given in lower case, and the expected text shows it
  // as DOCS.
  file->AsBFile()->SetSvcCtx(svc);
  file->AsBFile()->AllocLob();
  file->AsBFile()->SetFileDir("docs");
  file->AsBFile()->SetFileName("a.txt");
  file->AsBFile()->Refresh();  // a file read is no null value
  TOraParam* wide = add(ftFixedWideChar);
  wide->SetAsString("ab");
  struct Case {
    const char* name;
    TOraParam* param;
    const char* type;
    const char* value;
  } cases[] = {
      {"object", point, "OBJECT:POINT_T", "<OBJECT of POINT_T>"},
      {"VARRAY", nums, "ARRAY:NUMS_T", "<VARRAY[3]>"},
      {"nested table", table, "TABLE:NUMTAB_T", "<TABLE[2]>"},
      {"null REF", ref, "Ref:POINT_T", "<NULL>"},
      {"CLOB", clob, "CLOB", "<LOB:5>"},
      {"BFILE", file, "BFILE", "<BFileName('DOCS' ,'a.txt')>"},
      {"fixed wide char", wide, "CHAR[2]", "'ab'"},
  };
  TOraSQLMonitor monitor(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(monitor.GetParamDataType(c.param), c.type);
    EXPECT_EQ(monitor.GetParamValue(c.param), c.value);
  }
}

// The session's formats read back from the server while connected.
TEST_F(OraComponents, DateFormatAndLanguageReadBackWhileConnected) {
  TOraSessionOptions* options = session->Options();
  // Nothing has been set in the options yet, so these two values come from the server's session.
  // Reading a value does not store it, as the later check on the language shows.
  EXPECT_EQ(options->DateFormat(), "DD-MON-RR");
  EXPECT_EQ(options->DateLanguage(), "AMERICAN");
  options->SetDateFormat("YYYY-MM-DD");
  EXPECT_EQ(options->DateFormat(), "YYYY-MM-DD");
  EXPECT_TRUE(options->IsDateFormatStored());
  EXPECT_FALSE(options->IsDateLanguageStored()) << "read back, not set";
  // After the disconnect there is no server to ask. The date format was set and is kept for the
  // next connection, while the language was merely read and is empty again.
  session->Disconnect();
  EXPECT_EQ(options->DateFormat(), "YYYY-MM-DD") << "the set value stays";
  EXPECT_EQ(options->DateLanguage(), "");
}

TEST(OraParam, TextsKeepTheTypesThatHoldThem) {
  TOraParams params(nullptr);
  auto* param = static_cast<TOraParam*>(params.Add());
  // Assigning a text could turn a parameter into a plain string. These four types can hold a text
  // themselves and must stay, and the non-ASCII letters check that the conversion to bytes or wide
  // characters and back loses nothing.
  for (TFieldType type : {ftBytes, ftVarBytes, ftFixedChar, ftFixedWideChar}) {
    SCOPED_TRACE(static_cast<int>(type));
    param->SetDataType(type);
    param->SetAsString("Grüße");
    EXPECT_EQ(param->DataType(), type);
    EXPECT_EQ(param->AsString(), "Grüße");
  }
  // A byte array is read back as its raw bytes.
  param->SetDataType(ftVarBytes);
  // The first byte is zero, so the strings are built with an explicit length of 3. Taken as a C
  // string, the literal would be empty.
  param->SetValue(BytesToVar(std::string("\x00\xFF\x41", 3)));
  EXPECT_EQ(param->AsString(), std::string("\x00\xFF\x41", 3));

  TWideStringField fixed(nullptr);
  fixed.SetFixedChar(true);
  // The fixed-length flag of the field decides the parameter type, and the two trailing blanks
  // must survive because they are part of a fixed-length value. A null assigned from the same
  // field, further down, clears the value but keeps the type.
  param->AssignFieldValue(&fixed, Variant(std::string("abc  ")));
  EXPECT_EQ(param->DataType(), ftFixedWideChar);
  EXPECT_EQ(param->AsWideString(), L"abc  ");
  param->SetSize(5);
  EXPECT_EQ(param->Size(), 5) << "a fixed wide parameter keeps its size";
  param->AssignFieldValue(&fixed, Null());
  EXPECT_TRUE(param->IsNull());
  EXPECT_EQ(param->DataType(), ftFixedWideChar);
  // A variable-length wide field stays a wide string.
  TWideStringField plain(nullptr);
  param->AssignFieldValue(&plain, Variant(std::string("x")));
  EXPECT_EQ(param->DataType(), ftWideString);
}

TEST(OraSQLMonitor, FirstMonitorIsTheInstance) {
  auto first = std::make_unique<TOraSQLMonitor>(nullptr);
  TOraSQLMonitor second(nullptr);
  EXPECT_EQ(TOraSQLMonitor::StaticClass().GetMonitorInstance(), first.get());
  // Once the instance is destroyed, the class answers null although the second monitor is still
  // alive. This differs from the sessions, where the next live one becomes the default.
  first.reset();
  EXPECT_EQ(TOraSQLMonitor::StaticClass().GetMonitorInstance(), nullptr);
  EXPECT_EQ(TOraSQLMonitor::StaticClass().GetLibraryName(), "Yarv");
}

} // namespace

// All sessions share one client and one home: another home or the network
// mode disconnects every session and reaches each of them.
TEST_F(OraComponents, HomeAndNetworkModeApplyToEverySession) {
  // Gives the session its logon in separate parts and switches the prompt off, so that a failed
  // logon cannot stop the test in a dialog. It is called again for the second session, which is
  // disconnected along the way.
  auto connected = [](TOraSession& s) {
    s.SetUsername("TEST");
    s.SetPassword("TEST");
    s.SetServer("test");
    s.SetConnectPrompt(false);
    s.Connect();
  };
  TOraSession second(nullptr);
  connected(second);
  // Asking for the home already chosen must not disturb anyone. Without that check, setting an
  // unchanged property would drop the connections of unrelated sessions.
  session->SetHome(OCIClient().HomeChoice);
  EXPECT_TRUE(session->Connected()) << "the home in use changes nothing";
  EXPECT_TRUE(second.Connected());

  session->SetHome(ohHome0);
  EXPECT_FALSE(session->Connected());
  EXPECT_FALSE(second.Connected());
  EXPECT_FALSE(IsClientLoaded()) << "the next connection loads the new home's client";
  EXPECT_EQ(OCIClient().HomeChoice, ohHome0);
  EXPECT_EQ(second.Home(), ohHome0);
  TOraSession later(nullptr);
  EXPECT_EQ(later.Home(), ohHome0) << "a new session takes the first one's home";
  // The home goes back to the default before connecting, as the sessions need a client that can be
  // loaded. The second session is connected again after this, so that the switch to network mode
  // has a connection to drop.
  session->SetHome(ohDefault);
  session->Connect();
  EXPECT_TRUE(session->Connected());

  connected(second);
  session->Options()->SetNet(true);
  EXPECT_FALSE(second.Connected());
  EXPECT_TRUE(second.Options()->Net());
  EXPECT_TRUE(NetLayerStarted());
  EXPECT_EQ(session->OCIConnection()->GetCallStyle(), clOCI8);
  TOraSession netSession(nullptr);
  EXPECT_TRUE(netSession.Options()->Net());
  session->Connect();
  EXPECT_TRUE(session->Connected());
  // A connected flag alone would not prove much, so a block is run and its result read over the
  // network layer.
  EXPECT_EQ(session->ExecSQL("begin :Result := 'net'; end;").AsString(), "net");
  // Network mode is shared by the whole process, so it is switched off again and the layer stops.
  // Otherwise it would carry over to sessions created after this test.
  session->Options()->SetNet(false);
  EXPECT_FALSE(NetLayerStarted());
  EXPECT_FALSE(second.Options()->Net());
  session->Connect();
  EXPECT_TRUE(session->Connected());
}

// The client's failover events reach OnFailover with their states and the
// failover type; a handler asking to retry after a failed attempt gets
// the connection back.
TEST_F(OraComponents, FailoverEventsReachTheSession) {
  // The hook is looked up by name in the client library that is loaded, and the pointer goes
  // through void* to reach the function's real type. If the export is absent, the next check ends
  // the test, since a failover could not be brought about.
  auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
  ASSERT_NE(hook, nullptr);
  struct Case {
    const char* name;
    ub4 foType;
    ub4 attempts;
    std::vector<TFailoverState> states;
    TFailoverType type;
  } cases[] = {{"session", OCI_FO_SESSION, 0, {fsBegin, fsEnd}, ftSession},
               {"select after a failed attempt", OCI_FO_SELECT, 1, {fsBegin, fsError, fsEnd}, ftSelect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TFailoverState> states;
    std::vector<TFailoverType> types;
    // Each event is recorded with its state and type, and retry is set on an error alone. In the
    // second case one attempt fails, so the states are begin, error and, after the retry, end.
    session->OnFailover = [&](TObject* sender, TFailoverState state, TFailoverType type, bool& retry) {
      EXPECT_EQ(sender, session.get());
      states.push_back(state);
      types.push_back(type);
      if (state == fsError) retry = true;
    };
    TOCIConnection& connection = *session->OCIConnection();
    // Arms the client to lose the connection with error 3113. The number of failed attempts and
    // the failover type come from the case. Nothing happens yet: the failover takes place during
    // the next call to the server.
    TarnelOciFault fault{TARNEL_FAULT_FAILOVER, 3113, 0, c.attempts, c.foType};
    ASSERT_EQ(hook(connection.GetServiceContext(), OCI_HTYPE_SVCCTX, connection.GetErrorHandle(), &fault),
              OCI_SUCCESS);
    // This call meets the failover and must still return its result, so the caller sees no error.
    EXPECT_EQ(session->ExecSQL("begin :Result := 'after'; end;").AsString(), "after");
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(types, std::vector<TFailoverType>(c.states.size(), c.type));
  }
  // The handler refers to variables that exist for one turn of the loop. It is removed so that a
  // later event, for example while the session is being closed, cannot reach them.
  session->OnFailover = nullptr;
}

// A failover inside a transaction loses the transaction and the old
// session's cursors: every dataset of the session is unprepared, so that
// its statement is prepared again on the new session and works. Outside a
// transaction the datasets stay prepared.
TEST_F(OraComponents, AFailoverInsideATransactionUnpreparesTheDataSets) {
  auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
  ASSERT_NE(hook, nullptr);
  People();
  struct Case {
    const char* name;
    bool transaction;
  } cases[] = {{"inside a transaction", true}, {"outside a transaction", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One dataset is open and the other merely prepared when the failover comes, so both kinds of
    // held statement are covered.
    auto open = Query("SELECT id, name FROM people ORDER BY id");
    open->Prepare();
    open->Open();
    auto prepared = Query("SELECT name FROM people WHERE id = 2");
    prepared->Prepare();
    ASSERT_TRUE(open->Prepared());
    ASSERT_TRUE(prepared->Prepared());
    if (c.transaction) {
      session->StartTransaction();
      session->ExecSQL("UPDATE people SET name = 'Ana' WHERE id = 1");
    }
    std::vector<TFailoverState> states;
    session->OnFailover = [&](TObject*, TFailoverState state, TFailoverType, bool&) { states.push_back(state); };
    TOCIConnection& connection = *session->OCIConnection();
    TarnelOciFault fault{TARNEL_FAULT_FAILOVER, 3113, 0, 0, OCI_FO_TXNAL};
    ASSERT_EQ(hook(connection.GetServiceContext(), OCI_HTYPE_SVCCTX, connection.GetErrorHandle(), &fault),
              OCI_SUCCESS);
    // This statement runs into the failover. It sets the name Bob already has, so whether it takes
    // effect or not, the rows are the same and one comparison at the end fits both cases.
    auto update = [&] { session->ExecSQL("UPDATE people SET name = 'Bob' WHERE id = 2"); };
    // Inside a transaction the call fails with 25402, Oracle's demand to roll the transaction
    // back, because the earlier change to 'Ana' went with the old session. Outside one there is
    // nothing to lose and the statement goes through.
    if (c.transaction)
      EXPECT_TRUE(RaisesWith<EOraError>(update, [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 25402); }));
    else
      update();
    session->OnFailover = nullptr;
    EXPECT_EQ(states, (std::vector<TFailoverState>{fsBegin, fsEnd}));
    EXPECT_EQ(open->Prepared(), !c.transaction);
    EXPECT_EQ(prepared->Prepared(), !c.transaction);
    EXPECT_FALSE(session->InTransaction()) << "no transaction survives the old session";
    prepared->Open();
    EXPECT_EQ(prepared->FieldByName("NAME")->AsString(), "Bob");
    // The open dataset is closed and opened again so that its rows come from the new session. It
    // must show Ann, since the change to 'Ana' was never committed.
    open->Close();
    open->Open();
    EXPECT_EQ(Column(*open, "NAME"), (std::vector<std::string>{"Ann", "Bob", "Cid"})) << "the update was rolled back";
  }
}

TEST_F(OraComponents, SavepointsAreReportedAndQuotedNamesListTheirErrors) {
  TOraSQLMonitor monitor(nullptr);
  std::vector<std::string> texts;
  monitor.OnSQL = [&](TObject*, const std::string& text, TDATraceFlag flag) {
    if (flag == tfTransact) texts.push_back(text);
  };
  session->StartTransaction();
  session->Savepoint("S1");
  session->RollbackToSavepoint("S1");
  session->Rollback();
  // A text counts as reported when it begins with the given words: rfind with position 0 can match
  // at the very start alone. What the monitor adds after user and server is thus left out of the
  // comparison.
  auto reported = [&](const std::string& start) {
    for (const std::string& text : texts)
      if (text.rfind(start, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(reported("Savepoint S1: TEST@test"));
  EXPECT_TRUE(reported("Rollback to savepoint S1: TEST@test"));

  // A unit whose quoted name keeps its letter case lists its own errors.
  TOraSQL compile(nullptr);
  compile.SetSession(session.get());
  compile.SQL()->SetText("CREATE OR REPLACE PROCEDURE \"Mixed\" IS\n  v NUMBER;\nBEGIN\n  v := 1\n  v := 2;\nEND;");
  EXPECT_THROW(compile.Execute(), EOraError);
  const std::string errors = session->GetCompileErrors(compile.SQL()->Text());
  EXPECT_NE(errors, "No errors");
  EXPECT_EQ(errors.substr(0, 2), "5/");
}

TEST_F(OraComponents, ValueObjectColumnsShowInOracleFieldsAndAreWrittenBack) {
  // This is set before the query opens, because the fields are created then. It makes NUMBER(20) a
  // number object; without such objects a large number is a float field, as a later test shows.
  session->Options()->SetEnableNumbers(true);
  Exec("CREATE TABLE docs (id NUMBER(9) NOT NULL, body CLOB, pic BLOB, at TIMESTAMP(3), big NUMBER(20))");
  Exec("INSERT INTO docs VALUES (1, 'old text', HEXTORAW('0102'), TIMESTAMP '2024-02-29 23:59:58', "
       "12345678901234567)");
  Exec("INSERT INTO docs VALUES (2, NULL, NULL, NULL, NULL)");
  auto query = Query("SELECT id, body, pic, at, big FROM docs ORDER BY id");
  query->SQLUpdate()->SetText("UPDATE docs SET body = :BODY, pic = :PIC, at = :AT, big = :BIG WHERE id = :OLD_ID");
  query->Open();

  struct Expect {
    const char* name;
    TFieldType type;
    const char* className;
  };
  const Expect fields[] = {{"BODY", ftOraClob, "TMemoField"},
                           {"PIC", ftOraBlob, "TBlobField"},
                           {"AT", ftTimeStamp, "TOraTimeStampField"},
                           {"BIG", ftOraNumber, "TOraNumberField"}};
  for (const Expect& e : fields) {
    SCOPED_TRACE(e.name);
    TField* field = query->FieldByName(e.name);
    EXPECT_EQ(field->DataType(), e.type);
    EXPECT_EQ(field->ClassName(), e.className);
  }
  EXPECT_EQ(query->FieldByName("BODY")->AsString(), "old text");
  EXPECT_EQ(query->FieldByName("PIC")->AsString(), std::string("\x01\x02", 2));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", query->FieldByName("AT")->AsDateTime()), "2024-02-29 23:59:58");
  // The number has 17 digits, is odd and lies above 2 to the power of 53, so a double could not
  // hold it exactly. Reading it back digit for digit shows that it did not pass through one.
  EXPECT_EQ(query->FieldByName("BIG")->AsString(), "12345678901234567");
  EXPECT_TRUE(query->FieldByName("BIG")->IsValidChar(U'e'));
  EXPECT_FALSE(query->FieldByName("BIG")->IsValidChar(U'x'));

  // Changed values go back through the update statement; the second row's
  // nulls take values of their own.
  query->Edit();
  // 5000 characters are more than the 4000 bytes of an ordinary VARCHAR2 column, so this text has
  // to be written as a LOB.
  query->FieldByName("BODY")->SetAsString(std::string(5000, 'x'));
  query->FieldByName("BIG")->SetAsString("-98765432109876543");
  query->Post();
  query->Next();
  EXPECT_TRUE(query->FieldByName("AT")->IsNull());
  EXPECT_TRUE(VarIsNull(query->FieldByName("BIG")->Value()));
  query->Edit();
  query->FieldByName("BODY")->SetAsString("was null");
  // The second byte is zero, hence the explicit length. The row's columns were null when read, so
  // their fields start without a value and must build one before it can be bound.
  query->FieldByName("PIC")->SetAsString(std::string("\xFF\x00", 2));
  query->FieldByName("AT")->SetAsDateTime(EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0));
  query->Post();
  query->Close();

  auto check = Query("SELECT id, body, pic, at, big FROM docs ORDER BY id");
  check->Open();
  EXPECT_EQ(check->FieldByName("BODY")->AsString(), std::string(5000, 'x'));
  // The update statement writes all four columns whichever were edited. An untouched BLOB
  // therefore has to be sent back with its old content, and in the second row an untouched null
  // number has to stay null.
  EXPECT_EQ(check->FieldByName("PIC")->AsString(), std::string("\x01\x02", 2)) << "unchanged";
  EXPECT_EQ(check->FieldByName("BIG")->AsString(), "-98765432109876543");
  check->Next();
  EXPECT_EQ(check->FieldByName("BODY")->AsString(), "was null");
  EXPECT_EQ(check->FieldByName("PIC")->AsString(), std::string("\xFF\x00", 2));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", check->FieldByName("AT")->AsDateTime()), "2001-02-03 04:05:06");
  EXPECT_TRUE(check->FieldByName("BIG")->IsNull());
}

// A row the query inserted keeps its LOBs through an Edit and Cancel, and
// the next post writes them again, directly or through cached updates.
TEST_F(OraComponents, AnInsertedRowKeepsItsLobsThroughEditAndCancel) {
  Exec("CREATE TABLE docs (id NUMBER(9) NOT NULL PRIMARY KEY, name VARCHAR2(20), body CLOB, pic BLOB)");
  const std::string pic("\x01\x00\x02", 3);
  int id = 0;
  // The first turn posts straight to the server with id 1, the second keeps its changes on the
  // client with id 2. Each adds a row of its own to the table.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached updates" : "direct posts");
    ++id;
    auto query = Query("SELECT id, name, body, pic FROM docs ORDER BY id");
    query->SQLInsert()->SetText("INSERT INTO docs (id, name, body, pic) VALUES (:ID, :NAME, :BODY, :PIC)");
    query->SQLUpdate()->SetText("UPDATE docs SET name = :NAME, body = :BODY, pic = :PIC WHERE id = :OLD_ID");
    query->SetCachedUpdates(cached);
    query->Open();
    query->Append();
    query->FieldByName("ID")->SetAsInteger(id);
    query->FieldByName("BODY")->SetAsString("my long text");
    query->FieldByName("PIC")->SetAsString(pic);
    query->Post();
    query->Edit();
    query->FieldByName("NAME")->SetAsString("dropped");
    // The edit touched the name alone, yet cancelling restores the whole record. The LOBs were
    // given by the insert and not read from the server, so they would be lost if Cancel released
    // them together with the edited copy.
    query->Cancel();
    EXPECT_EQ(query->FieldByName("BODY")->AsString(), "my long text");
    EXPECT_EQ(query->FieldByName("PIC")->AsString(), pic);
    query->Edit();
    query->FieldByName("NAME")->SetAsString("seven");
    query->Post();
    if (cached) {
      query->ApplyUpdates();
      query->CommitUpdates();
    }
    // Name and text are joined on the server, so one comparison covers both. The post after the
    // cancelled edit wrote "seven" along with LOBs that were not touched in it.
    auto check = Query("SELECT name || '|' || body AS row_text, pic FROM docs WHERE id = " + std::to_string(id));
    check->Open();
    EXPECT_EQ(check->FieldByName("ROW_TEXT")->AsString(), "seven|my long text");
    EXPECT_EQ(check->FieldByName("PIC")->AsString(), pic);
  }
}

// A value object column read back null by RefreshRecord can still be given
// a value: a null inserted, and a value cleared and posted.
TEST_F(OraComponents, ANullValueObjectRefreshedTakesAValue) {
  session->Options()->SetEnableNumbers(true);
  Exec("CREATE TABLE nums (id NUMBER(9) NOT NULL PRIMARY KEY, big NUMBER(38), at TIMESTAMP(3))");
  Exec("INSERT INTO nums VALUES (1, 5, TIMESTAMP '2020-01-01 00:00:00')");
  auto query = Query("SELECT id, big, at FROM nums ORDER BY id");
  query->SQLInsert()->SetText("INSERT INTO nums (id, big, at) VALUES (:ID, :BIG, :AT)");
  query->SQLUpdate()->SetText("UPDATE nums SET big = :BIG, at = :AT WHERE id = :OLD_ID");
  query->SQLRefresh()->SetText("SELECT id, big, at FROM nums WHERE id = :ID");
  query->Open();
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"a value cleared and posted", 1}, {"a null inserted", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.id == 1) {
      query->Edit();
      query->FieldByName("BIG")->Clear();
      query->FieldByName("AT")->Clear();
    } else {
      query->Append();
      query->FieldByName("ID")->SetAsInteger(c.id);
    }
    query->Post();
    // Reading the record again brings back a null for the number and the timestamp. The edit that
    // follows has to find value objects it can fill, although the refreshed columns carry no
    // value.
    query->RefreshRecord();
    EXPECT_TRUE(query->FieldByName("BIG")->IsNull());
    query->Edit();
    // These are 38 digits, the full width of the column. The check reads them through TO_CHAR, so
    // that the comparison is made on the server's own digits.
    query->FieldByName("BIG")->SetAsString("12345678901234567890123456789012345678");
    query->FieldByName("AT")->SetAsDateTime(EncodeDate(2001, 2, 3));
    query->Post();
    EXPECT_EQ(query->State(), dsBrowse);
    auto check = Query("SELECT TO_CHAR(big) AS big, at FROM nums WHERE id = " + std::to_string(c.id));
    check->Open();
    EXPECT_EQ(check->FieldByName("BIG")->AsString(), "12345678901234567890123456789012345678");
    EXPECT_EQ(check->FieldByName("AT")->AsDateTime(), EncodeDate(2001, 2, 3));
  }
}

// Tables are dropped while a query of the same session is part way through
// reading: another table's reader reads on; the dropped table's reader
// fails at its next fetch, reporting that the table is gone.
TEST_F(OraComponents, DroppingATableUnderAPartFetchedQueryFailsItsNextFetch) {
  Exec("CREATE TABLE many (id NUMBER(9))");
  for (int i = 1; i <= 10; ++i) Exec("INSERT INTO many VALUES (" + std::to_string(i) + ")");
  Exec("CREATE TABLE other (id NUMBER(9))");
  Exec("INSERT INTO other VALUES (1)");
  auto query = Query("SELECT id FROM many ORDER BY id");
  query->SetFetchRows(2);
  query->Open();
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 1);
  EXPECT_NO_THROW(Exec("DROP TABLE other"));
  // The move to the fifth record needs rows beyond the first block of two, so it fetches again
  // after the other table was dropped. That fetch must not be affected.
  query->MoveBy(4);
  EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 5) << "the reader of another table reads on";
  EXPECT_NO_THROW(Exec("DROP TABLE many"));
  // Last needs the rest of the ten rows, which cannot be read any more. 8103 is Oracle's error for
  // an object that no longer exists, raised to a reader already under way, while a new query on
  // the name gets 942.
  EXPECT_TRUE(RaisesWith<EOraError>([&] { query->Last(); },
                                    [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 8103) << e.Message(); }));
  for (const char* table : {"many", "other"}) {
    SCOPED_TRACE(table);
    auto gone = Query(std::string("SELECT id FROM ") + table);
    EXPECT_TRUE(RaisesWith<EOraError>([&] { gone->Open(); },
                                      [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 942) << e.Message(); }));
  }
  // The names are free again.
  query->Close();
  Exec("CREATE TABLE other (id NUMBER(9))");
  auto fresh = Query("SELECT COUNT(*) AS n FROM other");
  fresh->Open();
  // The old table of this name held one row. The count of 0 shows that the new one starts empty
  // and does not take over the old table's data.
  EXPECT_EQ(fresh->FieldByName("N")->AsInteger(), 0);
}

TEST_F(OraComponents, AnUnterminatedCommentIsRefused) {
  // The open comment stands behind a complete statement, alone, and behind another comment that
  // was closed. Error 1742 is Oracle's for a comment that is not terminated; the last query shows
  // that a closed one does no harm.
  const char* texts[] = {"SELECT 1 FROM dual /* never closed", "/* only a comment", "SELECT 1 /* a */ FROM dual /*"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto query = Query(text);
    EXPECT_TRUE(RaisesWith<EOraError>([&] { query->Open(); },
                                      [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 1742) << e.Message(); }));
  }
  auto closed = Query("SELECT 1 AS n /* closed */ FROM dual");
  closed->Open();
  EXPECT_EQ(closed->FieldByName("N")->AsInteger(), 1);
}

// A NUMBER(38) without number objects is a float field: what it stores is
// the double it holds, written so that it reads back as that double, the
// same whether the post goes to the server at once or through cached
// updates, as an insert or an update.
TEST_F(OraComponents, AFloatFieldStoresTheValueItHoldsOnEveryWritePath) {
  Exec("CREATE TABLE nums (id NUMBER(9) NOT NULL PRIMARY KEY, big NUMBER(38), body CLOB)");
  Exec("INSERT INTO nums VALUES (1, 5, NULL)");
  Exec("INSERT INTO nums VALUES (2, 5, NULL)");
  // The text has 38 digits while a double keeps about 17, so the field rounds it on assignment.
  // The typed digits are thus not what the table should hold, and the test compares with the
  // rounded value.
  const std::string typed = "65619526215496412345678901234567890123";
  struct Case {
    const char* name;
    bool cached, insert;
    int id;
  } cases[] = {{"direct insert", false, true, 11}, {"direct update", false, false, 1},
               {"cached insert", true, true, 12},  {"cached update", true, false, 2}};
  std::string stored;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = Query("SELECT id, big, body FROM nums ORDER BY id");
    query->SQLInsert()->SetText("INSERT INTO nums (id, big, body) VALUES (:ID, :BIG, :BODY)");
    query->SQLUpdate()->SetText("UPDATE nums SET big = :BIG, body = :BODY WHERE id = :OLD_ID");
    query->SQLRefresh()->SetText("WHERE id = :ID");
    query->SetCachedUpdates(c.cached);
    query->Open();
    ASSERT_EQ(query->FieldByName("BIG")->DataType(), ftFloat);
    if (c.insert) {
      query->Append();
      query->FieldByName("ID")->SetAsInteger(c.id);
    } else {
      ASSERT_TRUE(query->Locate("ID", c.id, {}));
      query->Edit();
    }
    query->FieldByName("BIG")->SetAsString(typed);
    query->FieldByName("BODY")->SetAsString("text");
    // Taken before the post, this is the value the field really holds. The server's number must
    // convert back to the same double, both for a new query and after RefreshRecord.
    const double held = query->FieldByName("BIG")->AsFloat();
    query->Post();
    if (c.cached) {
      query->ApplyUpdates();
      query->CommitUpdates();
    }
    auto check = Query("SELECT TO_CHAR(big) AS text, big FROM nums WHERE id = " + std::to_string(c.id));
    check->Open();
    EXPECT_EQ(check->FieldByName("BIG")->AsFloat(), held) << "read back as the double the field held";
    // The first case, the direct insert, supplies the text that the other three are compared with.
    // Equal doubles could still come from different digits on the server, and this comparison
    // rules that out.
    if (stored.empty()) stored = check->FieldByName("TEXT")->AsString();
    EXPECT_EQ(check->FieldByName("TEXT")->AsString(), stored) << "every path stores the same number";
    query->RefreshRecord();
    EXPECT_EQ(query->FieldByName("BIG")->AsFloat(), held);
  }
}

TEST_F(OraComponents, LobParametersGoInAndComeOut) {
  Exec("CREATE TABLE docs (id NUMBER(9), body CLOB, pic BLOB)");
  TOraSQL insert(nullptr);
  insert.SetSession(session.get());
  insert.SQL()->SetText("INSERT INTO docs (id, body, pic) VALUES (1, :BODY, :PIC)");
  // Called for its effect and not its result: it gives the still untyped parameter a LOB object
  // and with it the CLOB type. The text assigned afterwards goes into that LOB.
  insert.Params()->ParamByName("BODY")->AsLob();
  ASSERT_EQ(insert.Params()->ParamByName("BODY")->DataType(), ftOraClob) << "an untyped parameter becomes a CLOB";
  // The length exceeds both the 32767 bytes of a PL/SQL VARCHAR2 and what a 16-bit length can
  // count, so the text cannot pass as an ordinary string.
  insert.Params()->ParamByName("BODY")->SetAsString(std::string(70000, 'y'));
  insert.Params()->ParamByName("PIC")->SetDataType(ftOraBlob);
  insert.Params()->ParamByName("PIC")->SetAsString(std::string("\x00\x01\x02", 3));
  insert.Execute();
  // Null LOB parameters store nulls.
  insert.SQL()->SetText("INSERT INTO docs (id, body, pic) VALUES (2, :BODY, :PIC)");
  insert.Params()->ParamByName("BODY")->Clear();
  insert.Params()->ParamByName("PIC")->Clear();
  insert.Execute();

  TOraSQL block(nullptr);
  block.SetSession(session.get());
  block.SQL()->SetText("BEGIN SELECT body INTO :OUTBODY FROM docs WHERE id = 1; END;");
  TOraParam* out = block.Params()->ParamByName("OUTBODY");
  out->SetDataType(ftOraClob);
  // The parameter is the target of the SELECT INTO, so its type and direction are set before the
  // execute. The block then returns the whole text, and the size is checked as well as its
  // beginning.
  out->SetParamType(ptOutput);
  block.Execute();
  EXPECT_EQ(out->AsString().size(), 70000u);
  EXPECT_EQ(out->AsString().substr(0, 3), "yyy");

  auto check = Query("SELECT body, pic FROM docs ORDER BY id");
  check->Open();
  EXPECT_EQ(check->FieldByName("PIC")->AsString(), std::string("\x00\x01\x02", 3));
  check->Next();
  EXPECT_TRUE(check->FieldByName("BODY")->IsNull());
  EXPECT_TRUE(check->FieldByName("PIC")->IsNull());
}

TEST_F(OraComponents, TimeStampIntervalAndNumberParametersBindTheirValues) {
  Exec("CREATE TABLE ev (at TIMESTAMP(3), span INTERVAL DAY(2) TO SECOND(6), big NUMBER(20))");
  TOraSQL insert(nullptr);
  insert.SetSession(session.get());
  insert.SQL()->SetText("INSERT INTO ev VALUES (:AT, :SPAN, :BIG)");
  TOraParam* at = insert.Params()->ParamByName("AT");
  at->SetDataType(ftTimeStamp);
  // Choosing the type is what creates the value object. Its class is checked here because the
  // casts below rely on it without testing.
  ASSERT_NE(dynamic_cast<TOraTimeStamp*>(at->ValueObject()), nullptr);
  static_cast<TOraTimeStamp*>(at->ValueObject())->SetAsDateTime(EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0));
  TOraParam* span = insert.Params()->ParamByName("SPAN");
  span->SetDataType(ftIntervalDS);
  span->SetAsString("+01 02:03:04.000000");
  TOraParam* big = insert.Params()->ParamByName("BIG");
  big->SetDataType(ftOraNumber);
  big->SetAsString("12345678901234567");
  EXPECT_FALSE(big->IsNull());
  insert.Execute();
  // The same component inserts a second row with nulls, each given in its own way: Clear for the
  // number and the interval, the null flag of the value object for the timestamp. The types set
  // for the first row stay in use.
  big->Clear();
  EXPECT_TRUE(VarIsNull(big->Value()));
  span->Clear();
  static_cast<TOraTimeStamp*>(at->ValueObject())->SetIsNull(true);
  insert.Execute();

  // Oracle sorts nulls last in ascending order, so the row with values comes first and the null
  // row second.
  auto check = Query("SELECT at, span, big FROM ev ORDER BY at");
  // Set after the query object was made but before it opens, which is early enough for the
  // 17-digit number to come back without rounding.
  session->Options()->SetEnableNumbers(true);
  check->Open();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", check->FieldByName("AT")->AsDateTime()), "2020-01-02 03:04:05");
  EXPECT_EQ(check->FieldByName("SPAN")->AsString().substr(0, 12), "+01 02:03:04");
  EXPECT_EQ(check->FieldByName("BIG")->AsString(), "12345678901234567");
  check->Next();
  EXPECT_TRUE(check->FieldByName("AT")->IsNull());
  EXPECT_TRUE(check->FieldByName("SPAN")->IsNull());
  EXPECT_TRUE(check->FieldByName("BIG")->IsNull());

  // Output parameters take the server's values.
  TOraSQL block(nullptr);
  block.SetSession(session.get());
  block.SQL()->SetText("BEGIN :N := 6 * 7; :T := TIMESTAMP '2021-12-31 23:59:58'; END;");
  TOraParam* n = block.Params()->ParamByName("N");
  // Type and direction are set before the execute, so that there is a place of the right kind for
  // the server's value. The block gives 6 * 7 = 42 for the number.
  n->SetDataType(ftOraNumber);
  n->SetParamType(ptOutput);
  TOraParam* t = block.Params()->ParamByName("T");
  t->SetDataType(ftTimeStamp);
  t->SetParamType(ptOutput);
  block.Execute();
  EXPECT_EQ(n->AsInteger(), 42);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", static_cast<TOraTimeStamp*>(t->ValueObject())->GetAsDateTime()),
            "2021-12-31 23:59:58");
}

namespace {

// Bytes of the parameter data of older forms, little-endian.
class TParamData {
public:
  TParamData& U8(uint8_t v) { return Put(&v, 1); }
  TParamData& U16(uint16_t v) { return Put(&v, 2); }
  TParamData& I32(int32_t v) { return Put(&v, 4); }
  TParamData& Text(const std::string& s) { return Put(s.data(), s.size()); }
  // Writes the length in one byte before the characters, so a name can have up to 255 of them.
  // Text alone writes no length, which lets a test state one of its own.
  TParamData& Name(const std::string& s) { return U8(static_cast<uint8_t>(s.size())).Text(s); }
  std::unique_ptr<TMemoryStream> Stream() const {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
    // Writing leaves the position at the end, so it is set back for the reader. The caller owns
    // the stream; in the tests it is a temporary that lives until ReadData has returned.
    stream->SetPosition(0);
    return stream;
  }

private:
  // Appends the bytes as they lie in memory, so the numbers come out little-endian on the
  // platforms Windows runs on. Returning the object lets the calls be chained in the order of the
  // format.
  TParamData& Put(const void* p, size_t n) {
    FBytes.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string FBytes;
};

TEST(OraParams, OlderFormsDataIsReadSafely) {
  TOraSQL sql(nullptr);
  // The text creates the three parameters, and the data then fills them by name. Data for a name
  // that is not in the text has nowhere to go.
  sql.SQL()->SetText("SELECT :NAME, :N, :OUTCUR FROM dual");
  TParamData data;
  // The first byte is the version of the data and the next two the number of parameters. The
  // records under version 2 end with a byte for the parameter type; those under version 1 in this
  // test are written without it.
  data.U8(2).U16(3);
  // After the name and type, a string has its declared size, 30, and then its length and text. Two
  // flag bytes follow, the first of which marks a null value.
  data.Name("NAME").U16(dtString).I32(30).U16(5).Text("hello").U8(0).U8(0).I32(1).U8(ptInput);
  // The lower-case name must find the parameter :N. A number has no declared size: its length of 4
  // bytes stands before the value.
  data.Name("n").U16(dtInt32).U16(4).I32(77).U8(0).U8(0).I32(1).U8(ptInputOutput);
  data.Name("OUTCUR").U16(dtCursor).U8(0).U8(0).I32(1).U8(ptOutput);
  sql.Params()->ReadData(*data.Stream());
  TOraParams* params = sql.Params();
  EXPECT_EQ(params->ParamByName("NAME")->DataType(), ftString);
  EXPECT_EQ(params->ParamByName("NAME")->AsString(), "hello");
  // The call names the base class so that it reads the size stored from the data and bypasses any
  // version of Size in the derived class.
  EXPECT_EQ(params->ParamByName("NAME")->TDAParam::Size(), 30);
  EXPECT_EQ(params->ParamByName("N")->AsInteger(), 77);
  EXPECT_EQ(params->ParamByName("N")->ParamType(), ptInputOutput);
  EXPECT_EQ(params->ParamByName("OUTCUR")->DataType(), ftCursor);
  EXPECT_EQ(params->ParamByName("OUTCUR")->ParamType(), ptOutput);

  // A cleared value reads as null; a value longer than the format holds,
  // cut data and an unknown name are refused.
  TParamData cleared;
  // The null flag is 1 while the value 5 is still in the data. The reader has to step over the
  // value and let the flag decide.
  cleared.U8(1).U16(1).Name("N").U16(dtInt32).U16(4).I32(5).U8(1).U8(0).I32(1);
  params->ReadData(*cleared.Stream());
  EXPECT_TRUE(params->ParamByName("N")->IsNull());
  TParamData tooLong;
  tooLong.U8(1).U16(1).Name("NAME").U16(dtString).I32(30).U16(4000).Text(std::string(4000, 'x'));
  EXPECT_THROW(params->ReadData(*tooLong.Stream()), EReadError);
  TParamData cut;
  // The data promises two parameters but ends after the first one's flags. The reader must report
  // the missing bytes and not go on with whatever it has.
  cut.U8(1).U16(2).Name("N").U16(dtInt32).U16(4).I32(5).U8(0).U8(0);
  EXPECT_THROW(params->ReadData(*cut.Stream()), EReadError);
  TParamData unknown;
  // Nothing follows the type, so reading a value would fail with EReadError. The expected
  // EDatabaseError shows that the unknown name is refused first.
  unknown.U8(1).U16(1).Name("NOPE").U16(dtInt32);
  EXPECT_THROW(params->ReadData(*unknown.Stream()), EDatabaseError);
}

} // namespace
