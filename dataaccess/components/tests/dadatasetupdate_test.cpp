// Writing changes to the server: the statements an edit, insert, delete,
// lock and refresh run, their parameters' old and new values, values
// copied back, and the errors that keep the record in edit state.
#include <gtest/gtest.h>

#include "dataaccess/components/daerror.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/store/stringheap.h"
#include "platform/classes/stringlist.h"
#include "platform/db/datalink.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

using Log = std::vector<std::string>;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

class UpdateTest : public TBackendTest {
protected:
  UpdateTest() : Query(nullptr), Update(nullptr) {
    Query.SetName("Query1");
    Query.SetConnection(Conn.get());
    Query.SQL()->SetText("SELECT * FROM T");
    Query.SetUpdateObject(&Update);
    Update.ModifySQL()->SetText(Lines({"UPDATE T", "SET NAME = :NAME", "WHERE ID = :OLD_ID"}));
    Update.InsertSQL()->SetText(Lines({"INSERT INTO T (ID, NAME)", "VALUES (:ID, :NAME)"}));
    Update.DeleteSQL()->SetText(Lines({"DELETE FROM T", "WHERE ID = :OLD_ID"}));
    Update.RefreshSQL()->SetText(Lines({"SELECT NAME, D FROM T", "WHERE ID = :ID"}));
    Query.Open();
    TakeLog();
  }
  // Server statements (without the prepares) since the last call.
  Log Statements() {
    Log result;
    for (const std::string& line : TakeLog())
      if (line.rfind("execute ", 0) == 0) result.push_back(line.substr(8));
    return result;
  }
  std::string ServerName(int row) { return VarToStr(Server.Table("T").Rows[static_cast<size_t>(row)][1]); }
  void EditName(const char* name) {
    Query.First();
    Query.Next();
    Query.Edit();
    Query.FieldByName("NAME")->SetAsString(name);
  }

  TTestDataSet Query;
  TTestUpdateSQL Update;
};

} // namespace

TEST_F(UpdateTest, EditInsertAndDeleteRunTheirStatements) {
  EditName("zwei");
  Query.Post();
  EXPECT_EQ(ServerName(1), "zwei");
  EXPECT_EQ(Query.RowsAffected(), 1);

  Query.Append();
  Query.FieldByName("ID")->SetAsInteger(6);
  Query.FieldByName("NAME")->SetAsString("six");
  Query.Post();

  Query.First();
  Query.Delete();
  EXPECT_EQ(Statements(), (Log{"UPDATE T\r\nSET NAME = ?\r\nWHERE ID = ? ['zwei', 2]",
                               "INSERT INTO T (ID, NAME)\r\nVALUES (?, ?) [6, 'six']",
                               "DELETE FROM T\r\nWHERE ID = ? [1]"}));
  ASSERT_EQ(Server.Table("T").Rows.size(), 2u);
  EXPECT_EQ(ServerName(0), "zwei");
  EXPECT_EQ(ServerName(1), "six");
  EXPECT_EQ(Query.RecordCount(), 2);
}

TEST_F(UpdateTest, OldValuesAndNumberedParameters) {
  auto editSecond = [&](int id, const char* name) {
    Query.First();
    Query.Next();
    Query.Edit();
    Query.FieldByName("ID")->SetAsInteger(id);
    Query.FieldByName("NAME")->SetAsString(name);
  };
  auto append = [&](int id, const char* name) {
    Query.Append();
    Query.FieldByName("ID")->SetAsInteger(id);
    Query.FieldByName("NAME")->SetAsString(name);
  };
  struct Row {
    const char* name;
    TUpdateKind kind;
    const char* sql;
    std::function<void()> change;
    const char* statement;
  } rows[] = {
      {"a changed key: new value and old value", ukModify, "UPDATE T SET ID = :ID, NAME = :NAME WHERE ID = :OLD_ID",
       [&] { editSecond(22, "x"); }, "UPDATE T SET ID = ?, NAME = ? WHERE ID = ? [22, 'x', 2]"},
      {"old values while inserting are the new ones", ukInsert,
       "INSERT INTO T (ID, NAME) VALUES (:OLD_ID, :old_NAME)", [&] { append(7, "x"); },
       "INSERT INTO T (ID, NAME) VALUES (?, ?) [7, 'x']"},
      {"numbers name fields by position", ukModify, "UPDATE T SET NAME = :2 WHERE ID = :OLD_1",
       [&] { editSecond(2, "x"); }, "UPDATE T SET NAME = ? WHERE ID = ? ['x', 2]"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Update.GetSQL(r.kind)->SetText(r.sql);
    r.change();
    const auto saved = Server.Table("T").Rows;
    Query.Post();
    EXPECT_EQ(Statements(), Log{r.statement});
    Server.Table("T").Rows = saved;
    Query.Refresh();
    TakeLog();
  }
}

TEST_F(UpdateTest, AFailedPostKeepsTheEditAndTheUsersValues) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } rows[] = {
      {"no row matched", [&] { Server.Table("T").Rows[1][0] = Variant(99); }, "Query1: Update failed. Found 0 records."},
      {"two rows matched", [&] { Server.Table("T").Rows[0][0] = Variant(2); }, "Query1: Update failed. Found 2 records."},
      {"the server refused", [&] { Server.FailOn = "UPDATE"; }, "Injected failure of: UPDATE T\r\nSET NAME = ?\r\nWHERE ID = ?"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto saved = Server.Table("T").Rows;
    EditName("zwei");
    r.arrange();
    EXPECT_RAISES(Exception, Query.Post(), r.message);
    EXPECT_EQ(Query.State(), dsEdit);
    EXPECT_TRUE(Query.Modified());
    EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "zwei");
    EXPECT_EQ(VarToStr(Query.FieldByName("NAME")->OldValue()), "two");
    Query.Cancel();
    EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "two");
    Server.Table("T").Rows = saved;
    Server.FailOn.clear();
  }
  // Without StrictUpdate a statement that matches nothing is accepted.
  Query.Options()->SetStrictUpdate(false);
  Server.Table("T").Rows[1][0] = Variant(99);
  EditName("zwei");
  Query.Post();
  EXPECT_EQ(Query.State(), dsBrowse);
  EXPECT_EQ(Query.RowsAffected(), 0);
}

TEST_F(UpdateTest, RefreshCopiesTheServersValues) {
  Query.SetRefreshOptions({roAfterUpdate});
  // The server changes D on its own, as a trigger would.
  Server.Table("T").Rows[1][2] = Variant(45000.0);
  EditName("zwei");
  Query.Post();
  EXPECT_EQ(Statements(), (Log{"UPDATE T\r\nSET NAME = ?\r\nWHERE ID = ? ['zwei', 2]",
                               "SELECT NAME, D FROM T\r\nWHERE ID = ? [2]"}));
  EXPECT_EQ(Query.FieldByName("D")->AsFloat(), 45000.0);
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "zwei");

  // An explicit refresh of the current record, in browse state.
  Server.Table("T").Rows[1][1] = Variant("from server");
  Query.RefreshRecord();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "from server");
  Query.First();
  Query.Next();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "from server");  // the record itself changed
}

// A record read again without reference counting leaves its out-of-line
// text to the store alone: a reference left in the record's buffer would
// be released after a refresh has cleared the store's strings, into
// whatever text took the old one's place.
TEST_F(UpdateTest, ARecordReadAgainLeavesItsLongTextsToTheStore) {
  ASSERT_FALSE(Query.RefCounting());
  const std::string longName = "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4";  // 24 bytes: out of line
  Query.First();
  Query.Next();
  Server.Table("T").Rows[1][1] = Variant(longName);
  Query.RefreshRecord();
  ASSERT_EQ(Query.FieldByName("NAME")->AsString(), longName);
  TData* store = Query.Data();
  void* row = store->AllocRecBuf();
  store->GetRecord(row);
  const std::string_view stored = TData::SlotText(store->FindField("NAME"), row);
  EXPECT_EQ(stored, longName);
  EXPECT_EQ(TStringHeap::StoredRefCount(stored.data()), 101);  // the store's reference only
  store->FreeRecBuf(row);

  Query.Refresh();
  Query.First();
  Query.Next();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), longName);
  Query.First();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "one");
}

// A link that notes the record changes it is told of, with the name its
// record then holds, as a data-aware control reads it.
class TNotedLink : public TDataLink {
public:
  std::vector<std::string> Told;

protected:
  void RecordChanged(TField* field) override {
    Told.push_back((field ? field->FieldName() : std::string("record")) + " " +
                   DataSet()->FieldByName("NAME")->AsString());
  }
};

// A record read again in browse state tells the data-aware controls, which
// show its new values; the record stays where it was.
TEST_F(UpdateTest, ARecordReadAgainTellsItsLinks) {
  TDataSource source(nullptr);
  source.SetDataSet(&Query);
  TNotedLink link;
  link.SetDataSource(&source);
  Query.First();
  Query.Next();
  link.Told.clear();
  Server.Table("T").Rows[1][1] = Variant("from server");
  Query.RefreshRecord();
  EXPECT_EQ(link.Told, (Log{"record from server"}));
  EXPECT_EQ(Query.RecNo(), 2);
  EXPECT_EQ(Query.State(), dsBrowse);
  link.SetDataSource(nullptr);
}

TEST_F(UpdateTest, RefreshMustFindExactlyOneRow) {
  Update.RefreshSQL()->SetText("SELECT NAME FROM T WHERE D IS NULL");
  EXPECT_RAISES(Exception, Query.RefreshRecord(), "Query1: Refresh failed. Found 2 records.");
  Server.Table("T").Rows.clear();
  EXPECT_RAISES(Exception, Query.RefreshRecord(), "Query1: Refresh failed. Found 0 records.");
  Server.AddRow("T", {Variant(1), Variant("one"), Null()});
  Server.AddRow("T", {Variant(2), Variant("two"), Null()});
  EXPECT_RAISES(Exception, Query.RefreshRecord(), "Query1: Refresh failed. Found 2 records.");
  EXPECT_EQ(Query.RowsAffected(), 2);
  // Without StrictUpdate the first row is taken.
  Query.Options()->SetStrictUpdate(false);
  Query.Last();
  Query.RefreshRecord();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "one");
}

TEST_F(UpdateTest, RefreshAfterInsert) {
  Query.SetRefreshOptions({roAfterInsert});
  Update.RefreshSQL()->SetText("SELECT NAME FROM T WHERE ID = :ID");
  Query.Append();
  Query.FieldByName("ID")->SetAsInteger(6);
  Query.FieldByName("NAME")->SetAsString("six");
  // The server keeps names upper-cased, say.
  Update.InsertSQL()->SetText("INSERT INTO T (ID, NAME) VALUES (:ID, 'SIX')");
  Query.Post();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "SIX");

  // A refresh that fails once the record is stored: the post is complete
  // (posting again would insert the row twice) and the error follows.
  Update.RefreshSQL()->SetText("SELECT NAME FROM NOWHERE WHERE ID = :ID");
  Query.Append();
  Query.FieldByName("ID")->SetAsInteger(7);
  EXPECT_RAISES(Exception, Query.Post(), "Table NOWHERE does not exist");
  EXPECT_EQ(Query.State(), dsBrowse);
  EXPECT_EQ(Query.RecordCount(), 4);
  EXPECT_EQ(Server.Table("T").Rows.size(), 4u);
}

TEST_F(UpdateTest, LockAndCheckStatements) {
  TTestMonitor monitor(nullptr);
  std::vector<std::string> traced;
  monitor.OnSQL = [&](TObject*, const std::string& text, TDATraceFlag) { traced.push_back(text); };
  // A back end's own lock statement, its lines joined by carriage returns.
  Query.LockSQL = "SELECT * FROM T\rWHERE ID = :OLD_ID\rFOR UPDATE";
  EditName("zwei");
  Query.Cancel();
  // The update query's statement list joins the lines with CR LF.
  EXPECT_EQ(TakeLog(), (Log{"monitor before Lock", "prepare SELECT * FROM T\r\nWHERE ID = ?\r\nFOR UPDATE",
                            "execute SELECT * FROM T\r\nWHERE ID = ?\r\nFOR UPDATE [2]", "monitor after Lock"}));
  EXPECT_EQ(traced, Log{"SELECT * FROM T\r\nWHERE ID = :OLD_ID\r\nFOR UPDATE\r\n:OLD_ID(Integer,IN)=2"});

  // Checked: a row changed by another user stops the edit.
  Query.LockTypes = {stLock, stCheck};
  EditName("zwei");
  Query.Cancel();
  Server.Table("T").Rows[1][1] = Variant("changed elsewhere");
  Query.First();
  Query.Next();
  EXPECT_RAISES(Exception, Query.Edit(), "Query1: Record was changed by another user.");
  EXPECT_EQ(Query.State(), dsBrowse);
}

TEST_F(UpdateTest, ParametersWithoutFields) {
  Update.ModifySQL()->SetText("UPDATE T SET NAME = :NAME WHERE ID = :OLD_ID AND D = :STAMP");
  EditName("zwei");
  EXPECT_RAISES(Exception, Query.Post(), "Query1: Not found field corresponding parameter STAMP.");
  Query.Cancel();

  // A handler fills what no field does; one left without a type is refused.
  std::vector<std::string> seen;
  Query.BeforeUpdateExecute = [&](TDataSet*, TStatementTypes types, TDAParams* params) {
    seen.push_back(StatementTypesCaption(types));
    if (TDAParam* stamp = params->FindParam("STAMP")) stamp->SetAsFloat(1.5);
  };
  Server.Table("T").Rows[1][2] = Variant(1.5);
  EditName("zwei");
  Query.Post();
  EXPECT_EQ(ServerName(1), "zwei");
  Update.ModifySQL()->SetText("UPDATE T SET NAME = :NAME WHERE ID = :OLD_ID AND D = :OTHER");
  EditName("drei");
  EXPECT_RAISES(Exception, Query.Post(), "Query1: Unknown type of parameter OTHER.");
  EXPECT_EQ(seen, (Log{"Update", "Update"}));
  Query.Cancel();
}

TEST_F(UpdateTest, ReturnedParametersGoBackIntoTheRecord) {
  // An update step that hands back the stored name.
  Update.ModifySQL()->SetText("SELECT NAME INTO :NAME FROM T WHERE ID = :OLD_ID");
  Query.Options()->SetReturnParams(true);
  EditName("typed");
  Query.Post();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "two");
}

TEST_F(UpdateTest, CachedChangesRunTheirStatementsWhenApplied) {
  Query.Close();
  Query.SetCachedUpdates(true);
  Query.Open();
  TakeLog();
  EditName("zwei");
  Query.Post();
  EXPECT_TRUE(Statements().empty());
  Query.ApplyUpdates();
  EXPECT_EQ(Statements(), Log{"UPDATE T\r\nSET NAME = ?\r\nWHERE ID = ? ['zwei', 2]"});
  EXPECT_EQ(ServerName(1), "zwei");
}

TEST_F(UpdateTest, TheUpdateObjectBelongsToOneDataSet) {
  TTestDataSet other(nullptr);
  other.SetUpdateObject(&Update);
  EXPECT_EQ(Query.UpdateObject(), nullptr);
  EXPECT_EQ(Update.GetDataSet(), &other);
  EXPECT_FALSE(Query.CanModify());
  EXPECT_TRUE(other.CanModify());
  other.SetUpdateObject(nullptr);
  EXPECT_EQ(Update.GetDataSet(), nullptr);
  Update.SetName("Update1");
  EXPECT_RAISES(Exception, Update.Apply(ukModify), "Update1: Update object has no dataset");

  // Applying through the object runs its statement for the current record.
  Query.SetUpdateObject(&Update);
  Query.First();
  Update.ModifySQL()->SetText("UPDATE T SET NAME = 'applied' WHERE ID = :ID");
  Update.Apply(ukModify);
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[0][1]), "applied");
  {
    TTestUpdateSQL temporary(nullptr);
    Query.SetUpdateObject(&temporary);
  }
  EXPECT_EQ(Query.UpdateObject(), nullptr);
}

TEST_F(UpdateTest, MemoValuesTravelAsTheirBlob) {
  Server.AddTable("M", {{"ID", dtInt32, 4}, {"TXT", dtMemo, 0}});
  Server.AddRow("M", {Variant(1), Variant("first text")});
  TTestDataSet memo(nullptr);
  memo.SetConnection(Conn.get());
  memo.SQL()->SetText("SELECT * FROM M");
  TTestUpdateSQL update(nullptr);
  update.ModifySQL()->SetText("UPDATE M SET TXT = :TXT WHERE ID = :OLD_ID");
  memo.SetUpdateObject(&update);
  memo.Open();
  EXPECT_EQ(memo.FieldByName("TXT")->AsString(), "first text");
  memo.Edit();
  memo.FieldByName("TXT")->SetAsString("second text");
  memo.Post();
  EXPECT_EQ(TakeLog().back(), "execute UPDATE M SET TXT = ? WHERE ID = ? ['second text', 1]");
  EXPECT_EQ(VarToStr(Server.Table("M").Rows[0][1]), "second text");
}

TEST_F(UpdateTest, RefreshColumnsNamedByPosition) {
  // "_1" stands for the record's second column, whatever it is called.
  Server.AddTable("R", {{"_1", dtString, 20}, {"OTHER", dtString, 20}});
  Server.AddRow("R", {Variant("by position"), Variant("ignored")});
  Update.RefreshSQL()->SetText("SELECT \"_1\", OTHER FROM R");
  Query.RefreshRecord();
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "by position");

  Server.Table("R").Columns[0].Name = "_9";
  Update.RefreshSQL()->SetText("SELECT \"_9\" FROM R");
  EXPECT_RAISES(Exception, Query.RefreshRecord(), "List index out of bounds (9)");
}
