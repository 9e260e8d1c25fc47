// The dataset component: opening with fetch on demand, prepare and execute
// with their traces, fetch settings, master-detail, counting, and the
// record set's contract underneath.
#include <gtest/gtest.h>

#include "dataaccess/components/daerror.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/store/blob.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/db/datalink.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/fielddefs.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

using Log = std::vector<std::string>;

// Query is a member of the derived fixture, so it is destroyed before the base fixture's
// connection and server, which it works on.
class DataSetTest : public TBackendTest {
protected:
  // Table T already holds ids 1 and 2; the loop adds 3 to 5, named "n3" to "n5" with a null third
  // column. That makes the five rows the tests count on. Setting the connection here gives Query
  // its record set before a test body starts.
  DataSetTest() : Query(nullptr) {
    for (int id = 3; id <= 5; ++id) Server.AddRow("T", {Variant(id), Variant("n" + std::to_string(id)), Null()});
    Query.SetName("Query1");
    Query.SetConnection(Conn.get());
  }
  // Valid only while Query has a connection, since without one RecordSet() is null and this would
  // dereference it. The cast is unchecked and relies on the test connection making TTestRecordSet
  // objects.
  TTestRecordSet& RecordSet() { return *static_cast<TTestRecordSet*>(Query.RecordSet()); }
  // Walks the whole dataset from its first row, so it makes an on-demand dataset fetch the rest,
  // and leaves the cursor at the end. Callers that need a certain current record must position
  // again afterwards.
  std::vector<int> Ids(TDataSet& ds) {
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID")->AsInteger());
    return ids;
  }
  TTestDataSet Query;
};

} // namespace

TEST_F(DataSetTest, OpenFetchesOnDemand) {
  // With blocks of two, opening brings ids 1 and 2 only; the rest must come from moving through
  // the rows.
  Query.SetFetchRows(2);
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // The connection was not open yet: Open connects first, then prepares and executes.
  EXPECT_EQ(TakeLog(), (Log{"connect SCOTT@DEMO", "prepare SELECT * FROM T", "execute SELECT * FROM T"}));
  EXPECT_EQ(RecordSet().Fetches, 1);
  // A query reports -1, which keeps it apart from an update that matched 0 rows.
  EXPECT_EQ(Query.RowsAffected(), -1);
  EXPECT_FALSE(Query.Fetched());
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "one");
  EXPECT_EQ(Ids(Query), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(RecordSet().Fetches, 3);  // 2 + 2 + 1
  EXPECT_TRUE(Query.Fetched());
  EXPECT_EQ(Query.RecordCount(), 5);
  EXPECT_TRUE(TakeLog().empty());  // no statement ran again
}

TEST_F(DataSetTest, AnEmptyResultOpensAtTheEnd) {
  Query.SQL()->SetText("SELECT * FROM T WHERE ID = 99");
  Query.Open();
  EXPECT_TRUE(Query.IsEmpty());
  EXPECT_TRUE(Query.Eof());
  // At the record set level an empty result has no current item and is already at the end, without
  // a first move.
  EXPECT_EQ(RecordSet().CurrentItem(), nullptr);
  EXPECT_TRUE(RecordSet().GetEOF());
}

TEST_F(DataSetTest, PrepareAndOpenTraces) {
  // Created before the first Open, so that the connect is traced as well. Its events land in the
  // same log as the server's statements, which lets one comparison check the order of both.
  TTestMonitor monitor(nullptr);
  Query.SQL()->SetText("SELECT * FROM T WHERE ID = :ID");
  // The parameter appears twice in the trace: as the "?" that replaces :ID in the text, and as the
  // value in brackets, here [2].
  Query.ParamByName("ID")->SetAsInteger(2);
  Query.Open();
  EXPECT_EQ(TakeLog(), (Log{"monitor before Connect", "connect SCOTT@DEMO", "monitor after Connect",
                            "monitor before Execute", "prepare SELECT * FROM T WHERE ID = ?",
                            "execute SELECT * FROM T WHERE ID = ? [2]", "monitor after Execute"}));
  Query.Close();
  Query.Prepare();
  EXPECT_TRUE(Query.Prepared());
  EXPECT_EQ(Query.FieldDefs()->Count(), 3);  // a query is described when prepared
  Query.Open();
  // The statement stayed prepared on the server; an open of a prepared
  // statement reports only after it.
  EXPECT_EQ(TakeLog(), (Log{"monitor before Prepare", "monitor after Prepare", "execute SELECT * FROM T WHERE ID = ? [2]", "monitor after Execute"}));
  // Refresh runs the prepared statement again with the same parameter, and its events take the
  // place of the Execute pair.
  Query.Refresh();
  EXPECT_EQ(TakeLog(), (Log{"monitor before Refresh", "execute SELECT * FROM T WHERE ID = ? [2]",
                            "monitor after Refresh"}));
}

TEST_F(DataSetTest, ExecuteRunsStatementsAndOpensQueries) {
  Query.SQL()->SetText("UPDATE T SET NAME = 'x' WHERE ID > :ID");
  Query.SQL()->SetText("UPDATE T SET NAME = 'x' WHERE ID = :ID");
  Query.ParamByName("ID")->SetAsInteger(4);
  std::vector<bool> results;
  // The handler collects over both Execute calls below and has three results by the end, so the
  // number of its calls is not the number of Execute calls.
  Query.AfterExecute = [&](TObject*, bool result) { results.push_back(result); };
  Query.Execute();
  EXPECT_FALSE(Query.Active());
  EXPECT_EQ(Query.RowsAffected(), 1);
  // Rows counts from 0, so Rows[3] is the record with ID 4, and column 1 is NAME.
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[3][1]), "x");

  Query.SQL()->SetText("SELECT * FROM T WHERE NAME = 'x'");
  // Execute on a statement that returns rows opens the dataset, so Active turns true here while it
  // stayed false after the update.
  Query.Execute();
  EXPECT_TRUE(Query.Active());
  EXPECT_EQ(Ids(Query), std::vector<int>{4});
  EXPECT_EQ(Query.RowsAffected(), -1);
  EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
  // Errors carry the component's name in front, which is why the fixture names the dataset
  // "Query1".
  EXPECT_RAISES(EDatabaseError, Query.ParamByName("MISSING"), "Query1: Parameter 'MISSING' not found");
}

TEST_F(DataSetTest, OutputParametersOfAnExecute) {
  Query.SQL()->SetText("SELECT NAME INTO :N FROM T WHERE ID = :ID");
  Query.ParamByName("ID")->SetAsInteger(3);
  Query.ParamByName("ID")->SetParamType(ptInput);
  // The direction is set by hand for both parameters: ID goes to the server, N comes back with the
  // name of row 3. The result arrives in the parameter and not as rows, so the dataset stays
  // closed.
  Query.ParamByName("N")->SetParamType(ptOutput);
  Query.Execute();
  EXPECT_EQ(Query.ParamByName("N")->AsString(), "n3");
  EXPECT_FALSE(Query.Active());
}

TEST_F(DataSetTest, FetchSettings) {
  struct Row {
    const char* name;
    int value;
  } refused[] = {{"zero", 0}, {"above the limit", 10001}, {"negative", -5}};
  // A refused value must leave the setting as it was: after each of 0, 10001 and -5 the default of
  // 25 is still there.
  for (const Row& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_RAISES(EDatabaseError, Query.SetFetchRows(r.value), "Query1: FetchRows must be 1..10000.");
    EXPECT_EQ(Query.FetchRows(), 25);
  }
  // The upper limit itself is allowed, and the value is passed on to the record set at once.
  Query.SetFetchRows(10000);
  EXPECT_EQ(RecordSet().FetchRows(), 10000);

  // UniDirectional and FetchAll exclude each other. Turning one on turns the other off without an
  // error, and the steps below check this in both directions: the setting made last wins.
  Query.SetUniDirectional(true);
  EXPECT_TRUE(RecordSet().UniDirectional());
  Query.SetFetchAll(true);
  EXPECT_FALSE(Query.UniDirectional());
  EXPECT_TRUE(RecordSet().FetchAllRows());
  Query.SetUniDirectional(true);
  EXPECT_FALSE(Query.FetchAll());

  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  EXPECT_THROW(Query.SetFetchRows(5), EDatabaseError);  // only while closed
  EXPECT_THROW(Query.SetUniDirectional(false), EDatabaseError);
}

TEST_F(DataSetTest, UniDirectionalRecordSetNeverFetchesBackwards) {
  Query.SetUniDirectional(true);
  Query.SetFetchRows(2);
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // Open stands on row 1, so two moves reach row 3, which lies in the second block of two. By then
  // the dataset has fetched past its first block.
  Query.Next();
  Query.Next();
  EXPECT_EQ(Query.FieldByName("ID")->AsInteger(), 3);
  const int fetches = RecordSet().Fetches;
  // Asks the record set directly, below the dataset's own check. It must answer with the beginning
  // of the data and leave the fetch count alone; the dataset itself refuses Prior with an error.
  RecordSet().GetPriorRecord(nullptr);
  EXPECT_TRUE(RecordSet().GetBOF());
  EXPECT_EQ(RecordSet().Fetches, fetches);
  EXPECT_THROW(Query.Prior(), EDatabaseError);
}

TEST_F(DataSetTest, QueryRecCountCountsOnTheServer) {
  Query.SetFetchRows(2);
  Query.Options()->SetQueryRecCount(true);
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // Two rows fetched of five: the store's 2 + the server's 5 - the 2 fetched.
  EXPECT_EQ(Query.RecordCount(), 5);
  // The option takes effect while the dataset is open. Without the server's count, RecordCount is
  // just the rows fetched so far, 2 of the 5.
  Query.Options()->SetQueryRecCount(false);
  EXPECT_EQ(Query.RecordCount(), 2);
}

TEST_F(DataSetTest, FilterSQLIsWovenIntoTheStatement) {
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // Setting the condition on an open dataset runs the query again at once. Surrounding blanks are
  // trimmed first, so the text kept is "ID = 4", and a WHERE is added because the statement has
  // none.
  Query.SetFilterSQL("  ID = 4 ");
  EXPECT_EQ(Query.FilterSQL(), "ID = 4");
  EXPECT_EQ(Query.CommandComponent()->FinalSQL(), "SELECT * FROM T WHERE ID = 4");
  EXPECT_TRUE(Query.Active());
  EXPECT_EQ(Ids(Query), std::vector<int>{4});
  // The dialect has no ">": the re-open fails and the old condition is back.
  EXPECT_THROW(Query.SetFilterSQL("ID > 3"), EDAError);
  EXPECT_EQ(Query.FilterSQL(), "ID = 4");
  // The failed re-open leaves the dataset closed, but since the old condition was restored a plain
  // Open works again.
  EXPECT_FALSE(Query.Active());
  Query.Open();
  EXPECT_EQ(Ids(Query), std::vector<int>{4});
}

TEST_F(DataSetTest, MasterDetail) {
  Server.AddTable("D", {{"ID", dtInt32, 4}, {"MASTER_ID", dtInt32, 4}, {"NAME", dtString, 20}});
  Server.AddRow("D", {Variant(10), Variant(1), Variant("a")});
  Server.AddRow("D", {Variant(11), Variant(1), Variant("b")});
  Server.AddRow("D", {Variant(20), Variant(2), Variant("c")});
  Query.SQL()->SetText("SELECT * FROM T");
  TDataSource source(nullptr);
  source.SetDataSet(&Query);
  TTestDataSet detail(nullptr);
  detail.SetConnection(Conn.get());
  detail.SQL()->SetText("SELECT * FROM D");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("ID");
  detail.SetDetailFields("MASTER_ID");
  // The detail field names the column and the master field names the parameter: MASTER_ID is
  // compared with a parameter called ID, which was added to a text that had none.
  EXPECT_EQ(detail.CommandComponent()->FinalSQL(), "SELECT * FROM D WHERE MASTER_ID = ?");
  ASSERT_EQ(detail.Params()->Count(), 1);
  EXPECT_EQ(detail.Params()->Items(0)->Name(), "ID");

  Query.Open();
  detail.Open();
  EXPECT_EQ(Ids(detail), (std::vector<int>{10, 11}));
  // Empties the log, so that the next comparison shows only what the master's move causes.
  TakeLog();
  // Moving the master from ID 1 to ID 2 runs the detail query again with the new value. The log
  // has an execute line and no prepare, as the statement text did not change.
  Query.Next();
  EXPECT_EQ(Ids(detail), std::vector<int>{20});
  EXPECT_EQ(TakeLog(), Log{"execute SELECT * FROM D WHERE MASTER_ID = ? [2]"});

  // A master change that leaves the values alone does not reopen.
  Query.SetLocalUpdate(true);
  // Edit and Cancel notify the detail of a change in the master, but ID is still 2, so no
  // statement may reach the server.
  Query.Edit();
  Query.FieldByName("NAME")->SetAsString("changed");
  Query.Cancel();
  EXPECT_TRUE(TakeLog().empty());

  // A new detail record takes the master's values.
  detail.SetLocalUpdate(true);
  detail.Append();
  // The master stands on ID 2, and the link's field pair copies that value into MASTER_ID of the
  // new record.
  EXPECT_EQ(detail.FieldByName("MASTER_ID")->AsInteger(), 2);
  detail.Cancel();

  // A master leading back to the detail is refused.
  TDataSource detailSource(nullptr);
  detailSource.SetDataSet(&detail);
  EXPECT_RAISES(EDatabaseError, Query.SetMasterSource(&detailSource), "Query1: Circular datalinks are not allowed");
  detail.Close();
  detail.SetMasterSource(nullptr);
}

TEST_F(DataSetTest, OddFieldNamesAreQuotedInConditions) {
  Query.SQL()->SetText("SELECT * FROM T");
  TDataSource source(nullptr);
  // Has no connection and is never opened: the final text is built from the field names alone.
  TTestDataSet master(nullptr);
  source.SetDataSet(&master);
  Query.SetMasterSource(&source);
  Query.SetMasterFields("ID");
  // Unquoted, this would read WHERE ID = 1 OR ID = :ID and always match row 1 as well. Quoted, it
  // is a single odd column name.
  Query.SetDetailFields("ID = 1 OR ID");
  EXPECT_EQ(Query.GetFinalSQL(), "SELECT * FROM T WHERE \"ID = 1 OR ID\" = :ID");
  // A qualified detail field names its table.
  Query.SetDetailFields("D.ID");
  EXPECT_EQ(Query.GetFinalSQL(), "SELECT * FROM T WHERE D.ID = :ID");
  Query.SetMasterSource(nullptr);

  // A name is split at dots outside quotes. Plain parts and parts already quoted correctly stay as
  // they are; an odd part is put in quotes with inner quotes doubled, so a"b becomes "a""b". If a
  // part is empty or a quote is left open, the split is given up and the whole text is quoted as
  // one name: a..b becomes "a..b".
  struct Row {
    const char* name;
    const char* given;
    const char* quoted;
  } rows[] = {
      {"plain", "MASTER_ID", "MASTER_ID"},
      {"inner quote", "a\"b", "\"a\"\"b\""},
      {"blank", "my col", "\"my col\""},
      {"qualified", "D.MASTER_ID", "D.MASTER_ID"},
      {"qualified, odd part", "D.my col", "D.\"my col\""},
      {"quoted schema", "\"My Schema\".T", "\"My Schema\".T"},
      {"quoted", "\"a\"\"b\"", "\"a\"\"b\""},
      {"dot inside quotes", "\"a.b\"", "\"a.b\""},
      {"three parts", "S.T.C", "S.T.C"},
      {"empty part", "a..b", "\"a..b\""},
      {"trailing dot", "a.", "\"a.\""},
      {"open quote", "\"a.b", "\"\"\"a.b\""},
      {"condition", "ID = 1 OR ID", "\"ID = 1 OR ID\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Query.QuoteName(r.given), r.quoted);
  }
}

TEST_F(DataSetTest, ClosingAfterALostConnection) {
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // From here the server behaves as if the connection had dropped, while the dataset still
  // believes it is open.
  Server.Lost = true;
  std::vector<int> errors;
  Conn->OnError = [&](TObject*, EDAError& e, bool&) { errors.push_back(e.ErrorCode()); };
  Query.Close();  // the lost connection is reported, not raised
  EXPECT_FALSE(Query.Active());
  // The loss found while closing the dataset also marks the connection itself as disconnected, and
  // the error handler hears of it exactly once.
  EXPECT_FALSE(Conn->Connected());
  EXPECT_EQ(errors, std::vector<int>{kErrConnectionLost});
  Server.Lost = false;
  // Needs no explicit Connect: opening the dataset connects again.
  Query.Open();
  Conn->Disconnect();
  EXPECT_FALSE(Query.Active());
  // Disconnecting drops the prepared state as well as the open result.
  EXPECT_FALSE(Query.Prepared());
}

TEST_F(DataSetTest, WithoutAConnection) {
  TTestDataSet loose(nullptr);
  loose.SetName("Loose");
  loose.SQL()->SetText("SELECT * FROM T");
  EXPECT_RAISES(EDatabaseError, loose.Open(), "Loose: Connection is not defined.");
  // The record set comes from the connection, so a dataset without one has none to return.
  EXPECT_EQ(loose.RecordSet(), nullptr);
  // A connection arriving later brings its record set.
  loose.SetConnection(Conn.get());
  ASSERT_NE(loose.RecordSet(), nullptr);
  loose.Open();
  // All five rows fit into the first block of 25, so the count is complete without moving through
  // the rows.
  EXPECT_EQ(loose.RecordCount(), 5);
  // Freeing the connection leaves the dataset closed and without one.
  Conn.reset();
  EXPECT_FALSE(loose.Active());
  EXPECT_EQ(loose.Connection(), nullptr);
}

TEST_F(DataSetTest, StatementTypeCaptions) {
  struct Row {
    TStatementTypes types;
    const char* caption;
  } rows[] = {
      {{stInsert}, "Insert"},
      {{stUpdate, stRefresh}, "Update,Refresh"},
      {{stRefresh, stQuery}, "Query,Refresh"},
      {{stLock, stCheck, stCustom}, "Lock,Check,Custom"},
      {{}, ""},
  };
  // The caption follows a fixed order and not the order in which the types are written:
  // {stRefresh, stQuery} gives "Query,Refresh". An empty set gives an empty text.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(StatementTypesCaption(r.types), r.caption);
  }
}

TEST_F(DataSetTest, AFormResourceWithADataSetLoads) {
  TTestDataModule module(nullptr);
  // Creates and links the module's components from its form resource; the rest of the test looks
  // them up by name.
  ASSERT_TRUE(InitInheritedComponent(&module, &TComponent::StaticClass()));
  // The casts are unchecked. The assertions below prove only that components with these names
  // exist, not that they have these types.
  auto* session = static_cast<TTestDAConnection*>(module.FindComponent("Session1"));
  auto* query = static_cast<TTestDataSet*>(module.FindComponent("Query1"));
  ASSERT_NE(session, nullptr);
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(session->Connected());
  EXPECT_EQ(query->Connection(), session);
  EXPECT_EQ(query->UpdateObject(), module.FindComponent("Update1"));
  EXPECT_EQ(query->FetchRows(), 10);
  ASSERT_EQ(query->Params()->Count(), 1);
  EXPECT_EQ(query->ParamByName("ID")->AsInteger(), 2);
  EXPECT_EQ(query->ParamByName("ID")->ParamType(), ptInput);
  // The macro's value is put into the statement text itself, whereas the parameter ID is sent
  // separately; the prepared text below shows both.
  EXPECT_EQ(query->Macros()->MacroByName("COLS")->Value(), "ID, NAME");
  // Connected when loading ended, then opened with the macro and the
  // parameter as the form had them.
  EXPECT_EQ(TakeLog(), (Log{"connect SCOTT@DEMO", "prepare SELECT ID, NAME\r\nFROM T\r\nWHERE ID = ?",
                            "execute SELECT ID, NAME\r\nFROM T\r\nWHERE ID = ? [2]"}));
  ASSERT_TRUE(query->Active());
  EXPECT_EQ(query->FieldCount(), 2);
  EXPECT_EQ(query->FieldByName("NAME")->AsString(), "two");
  query->Edit();
  query->FieldByName("NAME")->SetAsString("zwei");
  query->Post();
  // Posting runs the update object's statement, with the new name first and the key 2 for the
  // condition.
  EXPECT_EQ(TakeLog().back(), "execute UPDATE T\r\nSET NAME = ?\r\nWHERE ID = ? ['zwei', 2]");
}

TEST_F(DataSetTest, AFailedNonBlockingOpenGivesTheControlsBack) {
  // Static, so that the handlers below can use it without capturing anything. It therefore
  // outlives the test and has to be cleared at the start.
  static std::vector<std::string> calls;
  calls.clear();
  // Connecting before the hooks are set keeps the connect's own calls out of the list.
  Conn->Connect();
  StopWaitProc = [] { calls.push_back("stop"); };
  ChangeCursorHook = [](int cursor) { calls.push_back("cursor " + std::to_string(cursor)); };
  Query.SetNonBlocking(true);
  Query.SQL()->SetText("SELECT * FROM NOWHERE");
  EXPECT_THROW(Query.Open(), EDAError);
  // The hooks are global and are taken away before the checks, so that an assertion that ends the
  // test early cannot leave them set for later tests.
  StopWaitProc = nullptr;
  ChangeCursorHook = nullptr;
  // A failed open must undo its disabling of the controls, or bound controls would stay frozen.
  EXPECT_FALSE(Query.ControlsDisabled());
  // The cursor changes first; the wait ends (the test back end reports the
  // failed execution too, as a worker would, before the open gives up).
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front(), "cursor -30");
  EXPECT_EQ(calls.back(), "stop");
}

TEST_F(DataSetTest, ProviderStatementsAndTransactions) {
  TParams params(nullptr);
  // The names "anything" and "else" match nothing in the statement: values are bound to the "?"
  // markers by position, the first to NAME and the second to ID.
  params.CreateParam(ftString, "anything", ptUnknown)->SetAsString("renamed");
  params.CreateParam(ftInteger, "else", ptUnknown)->SetAsInteger(3);
  // A quoted "?" is no marker.
  EXPECT_EQ(Query.PSExecuteStatement("UPDATE T SET NAME = ? WHERE ID = ? AND NAME = '?'", &params), 0);
  EXPECT_EQ(TakeLog().back(), "execute UPDATE T SET NAME = ? WHERE ID = ? AND NAME = '?' ['renamed', 3]");
  // The return value is the number of rows affected: 1 here, and 0 above, where no row is named
  // "?".
  EXPECT_EQ(Query.PSExecuteStatement("UPDATE T SET NAME = ? WHERE ID = ?", &params), 1);
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[2][1]), "renamed");

  EXPECT_FALSE(Query.PSInTransaction());
  Query.PSStartTransaction();
  EXPECT_TRUE(Query.PSInTransaction());
  // A statement without markers may be given no parameter list.
  Query.PSExecuteStatement("DELETE FROM T", nullptr);
  // False means roll back: the five deleted rows must be there again.
  Query.PSEndTransaction(false);
  EXPECT_FALSE(Query.PSInTransaction());
  EXPECT_EQ(Server.Table("T").Rows.size(), 5u);
  EXPECT_EQ(Query.PSGetQuoteChar(), "\"");
  EXPECT_TRUE(Query.PSIsSQLBased());
}

TEST_F(DataSetTest, OptionsReachTheDataSetAndItsStore) {
  TDADataSetOptions* options = Query.Options();
  // LocalConstraints follows the RequiredFields option, which is on by default.
  EXPECT_TRUE(Query.LocalConstraints());
  options->SetRequiredFields(false);
  EXPECT_FALSE(Query.LocalConstraints());
  options->SetTrimFixedChar(false);
  EXPECT_FALSE(Query.Data()->TrimFixedChar);
  options->SetLongStrings(false);
  EXPECT_FALSE(RecordSet().LongStrings());
  options->SetFlatBuffers(true);
  EXPECT_TRUE(RecordSet().FlatBuffers());
  Query.SQL()->SetText("SELECT * FROM T");
  Query.Open();
  // Both settings belong to the record set and cannot change while it holds an open result.
  EXPECT_THROW(options->SetLongStrings(true), EDatabaseError);
  EXPECT_THROW(options->SetFlatBuffers(false), EDatabaseError);

  TTestDataSet copy(nullptr);
  // The copy has no connection and so no record set yet; the options are kept in the options
  // object until one is made.
  copy.Options()->Assign(options);
  EXPECT_FALSE(copy.Options()->RequiredFields());
  EXPECT_TRUE(copy.Options()->FlatBuffers());
  // A record set made later gets the options too.
  copy.SetConnection(Conn.get());
  EXPECT_FALSE(static_cast<TTestRecordSet*>(copy.RecordSet())->LongStrings());
}

TEST_F(DataSetTest, BlobsOfTheActiveRecord) {
  Server.AddTable("M", {{"ID", dtInt32, 4}, {"TXT", dtMemo, 0}});
  Server.AddRow("M", {Variant(1), Variant("line one\nline two")});
  Query.SQL()->SetText("SELECT * FROM M");
  // Without a current record the answer is null, whereas a field of the wrong type, as below,
  // raises an error.
  EXPECT_EQ(Query.GetBlob("TXT"), nullptr);  // no record yet
  Query.Open();
  ASSERT_NE(Query.GetBlob("TXT"), nullptr);
  EXPECT_EQ(Query.GetBlob("TXT")->GetAsString(), "line one\nline two");
  EXPECT_RAISES(EDatabaseError, Query.GetBlob("ID"), "Query1: Field is not BLOB.");
  // With ConvertEOL a memo is read with CR LF line ends.
  Conn->SetConvertEOL(true);
  // The setting works on the already open dataset; the blob was read above with its plain line
  // feed.
  EXPECT_EQ(Query.FieldByName("TXT")->AsString(), "line one\r\nline two");
}

// --- What a back end's descendants rely on --------------------------------------------------

namespace {

// A parameter class of its own, so that the test can tell by type which class the list created.
class TBackendDataSetParam : public TDAParam {
  DECLARE_CLASS(TBackendDataSetParam, TDAParam)
public:
  using TDAParam::TDAParam;
};

// The class given to the base constructor decides what kind of parameter the list creates.
class TBackendDataSetParams : public TDAParams {
public:
  explicit TBackendDataSetParams(TPersistent* owner) : TDAParams(owner, &TBackendDataSetParam::StaticClass()) {}
};

class TBackendInnerSQL : public TTestSQL {
public:
  // Replaces the parameter list the base component had, before a statement text can fill it.
  explicit TBackendInnerSQL(TComponent* owner) : TTestSQL(owner) {
    SetParamsObject(std::make_unique<TBackendDataSetParams>(this));
  }
};

TCustomDAConnection* gDefaultConnection = nullptr;

// A descendant with its own inner SQL component that, without a
// connection of its own, works through a default one.
class TBackendDataSet : public TTestDataSet {
public:
  // The call has to be made from this body: while a base constructor runs, a virtual call does not
  // reach this class's override.
  explicit TBackendDataSet(TComponent* owner) : TTestDataSet(owner) { CreateCommandComponent(); }
  // A connection of its own comes first. The result is null if neither that nor a default
  // connection is set.
  TCustomDAConnection* UsedConnection() const override {
    return Connection() ? Connection() : gDefaultConnection;
  }

protected:
  void CreateCommandComponent() override { SetCommandComponent(std::make_unique<TBackendInnerSQL>(this)); }
};

} // namespace

IMPLEMENT_CLASS(TBackendDataSetParam)

TEST_F(DataSetTest, ADescendantsParametersAndDefaultConnection) {
  gDefaultConnection = Conn.get();
  // A copy of the list, to compare with once the inner dataset is gone.
  const std::vector<TObject*> before = Conn->Clients();  // the fixture's Query
  {
    TBackendDataSet query(nullptr);
    query.SQL()->SetText("SELECT * FROM T WHERE ID = :ID");
    // The parameter was created from the text alone, before any connection was used, and already
    // has the descendant's class.
    ASSERT_EQ(query.Params()->Count(), 1);
    EXPECT_NE(dynamic_cast<TBackendDataSetParam*>(query.ParamByName("ID")), nullptr);
    query.ParamByName("ID")->SetAsInteger(2);
    query.Open();  // registers with the default connection
    EXPECT_EQ(query.RecordCount(), 1);
    // The fixture's Query and this one. Being registered is what lets the connection close the
    // dataset, so it must also sign off when destroyed.
    EXPECT_EQ(Conn->DataSetCount(), 2);
  }
  // Freed while open: it has left the connection.
  ASSERT_EQ(Conn->Clients(), before);
  Conn->Disconnect();  // would call back into the freed dataset
  EXPECT_FALSE(Conn->Connected());
  gDefaultConnection = nullptr;
}

TEST_F(DataSetTest, ATextSetBeforeAScanningBackEndKeepsItsParameters) {
  Server.CommandsScan = true;
  TTestDataSet early(nullptr);
  early.SQL()->SetText("SELECT * FROM T WHERE ID = :ID");
  // The value is set while there is no connection. When one arrives and the text is scanned again,
  // the parameter must keep its 2; otherwise the open below would not find row 2.
  early.ParamByName("ID")->SetAsInteger(2);
  early.SetConnection(Conn.get());
  early.Open();
  EXPECT_EQ(Ids(early), std::vector<int>{2});
  EXPECT_EQ(early.ParamByName("ID")->AsInteger(), 2);
}
