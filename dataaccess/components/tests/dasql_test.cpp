// The SQL command component: parameter markers, text analysis, and
// preparing and executing through the back end.
#include <gtest/gtest.h>

#include <cmath>

#include "dataaccess/components/daerror.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/parser.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// A scanner whose double quotes delimit identifiers, as SQL dialects have it.
class TQuotingParser : public TParser {
public:
  explicit TQuotingParser(const char* text) : TParser(text) {}

protected:
  // Single quotes stay string delimiters, so a colon inside '...' is still hidden text and yields
  // no marker even with this scanner.
  bool IsStringQuote(char c) const override { return c == '\''; }
  // With double quotes read as identifier quotes, :"My Param" is one marker whose name is My
  // Param: the blank stays in the name and the quotes do not.
  bool IsIdentQuote(char c) const override { return c == '"'; }
};

// Replaces just the scanner. ParseSQL gets its parser from CreateParser, so overriding that
// factory changes how quotes are read while the marker handling under test stays that of the base
// class.
class TQuotingSQL : public TTestSQL {
public:
  using TTestSQL::TTestSQL;
  std::unique_ptr<TParser> CreateParser(const std::string& text) override {
    return std::make_unique<TQuotingParser>(text.c_str());
  }
};

// Lists the names in collection order with repeats kept, so comparing against a literal vector
// checks order and duplicates as well as spelling.
std::vector<std::string> Names(TDAParams* params) {
  std::vector<std::string> names;
  for (int i = 0; i < params->Count(); ++i) names.push_back(params->Items(i)->Name());
  return names;
}

// Sets the text through the component's own string list. That change alone makes the component
// analyse its markers and pass the text on to its command; no further call is needed.
void SetText(TCustomDASQL& sql, const std::string& text) { sql.SQL()->SetText(text); }

// Needs a component that already has a command, which comes with its connection; before that
// Command() is null and this would dereference it. The cast is unchecked, so the command must come
// from the test back end.
TTestCommand& CommandOf(TCustomDASQL& sql) { return *static_cast<TTestCommand*>(sql.Command()); }

} // namespace

// Each row runs the scanner on a component without a connection, so the outcome depends on the
// text and the parser alone and no command takes part.
TEST(ParseSQLTest, MarkersBecomeParameters) {
  struct Row {
    const char* name;
    const char* sql;
    const char* result;
    std::vector<std::string> params;
    // Off unless a row sets it. With it on, the row is parsed by TQuotingSQL, which the marker
    // with a quoted name needs.
    bool quoting = false;
  } rows[] = {
      {"repeated names give repeated parameters", "SELECT * FROM t WHERE a = :a AND b = :a",
       "SELECT * FROM t WHERE a = ? AND b = ?", {"a", "a"}},
      {"at sign", "SELECT :@p FROM t", "SELECT ? FROM t", {"@p"}},
      {"quoted identifier", "SELECT * FROM t WHERE a = :\"My Param\"", "SELECT * FROM t WHERE a = ?", {"My Param"},
       true},
      {"assignment", "BEGIN x := 1; END", "BEGIN x := 1; END", {}},
      {"double colon", "SELECT a::b FROM t", "SELECT a::b FROM t", {}},
      {"blank after the colon", "SELECT * FROM t WHERE a = : a", "SELECT * FROM t WHERE a = : a", {}},
      {"number", "SELECT * FROM t WHERE a = :1", "SELECT * FROM t WHERE a = ?", {"1"}},
      {"colon at the end", "SELECT * FROM t WHERE a = :", "SELECT * FROM t WHERE a = :", {}},
      {"keyword after the colon", "SELECT * FROM t WHERE a = :and", "SELECT * FROM t WHERE a = :and", {}},
      {"strings and comments hide markers", "SELECT ':a', /* :b */ x FROM t WHERE c = :c",
       "SELECT ':a', /* :b */ x FROM t WHERE c = ?", {"c"}},
      {"keywords keep their spelling", "select a from t where b = :b and c = 1",
       "select a from t where b = ? and c = 1", {"b"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<TTestSQL> sql(r.quoting ? new TQuotingSQL(nullptr) : new TTestSQL(nullptr));
    // A new list per row keeps names found in one row out of the next row's comparison.
    TDAParams params(nullptr);
    // One call does two things: it returns the text with ? for the markers and fills the list. For
    // "a = :a AND b = :a" that gives two question marks and the names a, a, one entry per
    // occurrence.
    EXPECT_EQ(sql->ParseSQL(&params, r.sql), r.result);
    EXPECT_EQ(Names(&params), r.params);
    // Without a list nothing is replaced.
    EXPECT_EQ(sql->ParseSQL(nullptr, r.sql), r.sql);
  }
}

// Sql is a member of the derived fixture, so it is destroyed before the members of TBackendTest.
// Tests that free the connection themselves reverse that order on purpose.
class SQLComponentTest : public TBackendTest {
protected:
  SQLComponentTest() : Sql(nullptr) {
    Sql.SetName("Sql1");
    // Assigning the connection is what gives Sql its command, so tests can use CommandOf(Sql) from
    // their first line, before anything is connected.
    Sql.SetConnection(Conn.get());
  }
  TTestSQL Sql;
};

TEST_F(SQLComponentTest, TextChangesRebuildParametersKeepingValues) {
  SetText(Sql, "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  EXPECT_EQ(Names(Sql.Params()), (std::vector<std::string>{"NAME", "ID"}));
  EXPECT_EQ(CommandOf(Sql).SQL(), "UPDATE T SET NAME = ? WHERE ID = ?");
  Sql.Params()->ParamByName("NAME")->SetAsString("x");
  Sql.Params()->ParamByName("ID")->SetAsInteger(2);
  // A size is set besides the value to show that both are carried over to the rebuilt parameter.
  Sql.Params()->ParamByName("ID")->SetSize(4);

  // D is inserted between the two old names, which moves ID from index 1 to index 2. Carrying
  // values over by position would give D the value 2 and leave ID empty.
  SetText(Sql, "UPDATE T SET NAME = :NAME, D = :D WHERE ID = :ID");
  EXPECT_EQ(Names(Sql.Params()), (std::vector<std::string>{"NAME", "D", "ID"}));
  EXPECT_EQ(Sql.Params()->ParamByName("NAME")->AsString(), "x");
  EXPECT_EQ(Sql.Params()->ParamByName("ID")->AsInteger(), 2);
  EXPECT_EQ(Sql.Params()->ParamByName("ID")->Size(), 4);
  EXPECT_TRUE(Sql.Params()->ParamByName("D")->IsNull());

  // Repeated names: each occurrence keeps its own value.
  SetText(Sql, "SELECT * FROM T WHERE ID = :A OR ID = :A");
  // Both parameters are named A, so they are reached by index; a lookup by name could not tell
  // them apart.
  Sql.Params()->Items(0)->SetAsInteger(1);
  Sql.Params()->Items(1)->SetAsInteger(2);
  // The trailing blank makes the text differ, which forces a new analysis. The first A must get
  // back 1 and the second 2, so matching goes by name and then by occurrence.
  SetText(Sql, "SELECT * FROM T WHERE ID = :A OR ID = :A ");
  EXPECT_EQ(Sql.Params()->Items(0)->AsInteger(), 1);
  EXPECT_EQ(Sql.Params()->Items(1)->AsInteger(), 2);
}

TEST_F(SQLComponentTest, SameTextChangesNothing) {
  SetText(Sql, "SELECT * FROM T WHERE ID = :ID");
  Sql.Prepare();
  // The pointer is kept to compare identity later: equal text must leave the very same parameter
  // object in place, not an equal copy, and must not undo the Prepare.
  TDAParam* id = Sql.Params()->Items(0);
  TStringList same;
  same.SetText("SELECT * FROM T WHERE ID = :ID");
  Sql.SetSQL(&same);
  EXPECT_TRUE(Sql.Prepared());
  EXPECT_EQ(Sql.Params()->Items(0), id);

  // A text that really differs does both things the equal one did not: it unprepares the component
  // and drops the parameter whose marker is gone.
  same.SetText("SELECT * FROM T");
  Sql.SetSQL(&same);
  EXPECT_FALSE(Sql.Prepared());
  EXPECT_EQ(Sql.ParamCount(), 0);
}

TEST_F(SQLComponentTest, WithoutParamCheckTheTextGoesAsItIs) {
  SetText(Sql, "SELECT * FROM T WHERE ID = :ID");
  // Switched off after the first analysis, so the ID parameter already exists. The next text must
  // neither remove it nor add one for :NAME.
  Sql.SetParamCheck(false);
  TDAParam* id = Sql.Params()->Items(0);
  SetText(Sql, "SELECT * FROM T WHERE NAME = :NAME");
  ASSERT_EQ(Sql.ParamCount(), 1);
  EXPECT_EQ(Sql.Params()->Items(0), id);
  EXPECT_EQ(CommandOf(Sql).SQL(), "SELECT * FROM T WHERE NAME = :NAME");
}

TEST_F(SQLComponentTest, ACommandThatScansKeepsOneDescriptorPerName) {
  Sql.SetParamCheck(true);  // the command scans its own text from now on
  SetText(Sql, "UPDATE T SET NAME = :NAME WHERE ID = :ID AND NAME <> 'x' AND NAME = :NAME");
  EXPECT_EQ(CommandOf(Sql).SQL(), "UPDATE T SET NAME = :NAME WHERE ID = :ID AND NAME <> 'x' AND NAME = :NAME");
  // Three markers but two descriptors: the second :NAME shares the first one's. Without a scanning
  // command the same text would give NAME, ID, NAME.
  EXPECT_EQ(Names(Sql.Params()), (std::vector<std::string>{"NAME", "ID"}));
  Sql.Params()->ParamByName("NAME")->SetAsString("two");
  SetText(Sql, "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  EXPECT_EQ(Sql.Params()->ParamByName("NAME")->AsString(), "two");
  Sql.Params()->ParamByName("ID")->SetAsInteger(2);
  Sql.Execute();
  // The log shows the statement with question marks although the command's SQL() keeps the names.
  // Just the last entry is compared because connecting and preparing are logged before it.
  EXPECT_EQ(TakeLog().back(), "execute UPDATE T SET NAME = ? WHERE ID = ? ['two', 2]");
}

TEST_F(SQLComponentTest, ExecuteConnectsBindsAndCountsRows) {
  SetText(Sql, "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  Sql.Params()->ParamByName("NAME")->SetAsString("uno");
  Sql.Params()->ParamByName("ID")->SetAsInteger(1);
  std::vector<bool> results;
  // The handler holds a reference to a local vector while Sql belongs to the fixture, so Sql must
  // not execute again once the test body has ended.
  Sql.AfterExecute = [&](TObject*, bool result) { results.push_back(result); };
  Sql.Execute();
  EXPECT_TRUE(Conn->Connected());
  // Nothing connected or prepared beforehand: Execute does both itself, in this order, before
  // running the statement with the values in marker order.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"connect SCOTT@DEMO", "prepare UPDATE T SET NAME = ? WHERE ID = ?",
                                                 "execute UPDATE T SET NAME = ? WHERE ID = ? ['uno', 1]"}));
  EXPECT_EQ(Sql.RowsAffected(), 1);
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[0][1]), "uno");
  EXPECT_EQ(results, std::vector<bool>{true});
}

// Runs one SELECT INTO with the target parameter in turn under five directions. The value found
// for ID 2 is "two", and a parameter marked as input must keep what it held.
TEST_F(SQLComponentTest, OutputValuesComeBackOnlyToOutputDirections) {
  struct Row {
    const char* name;
    TParamType type;
    bool receives;
  } rows[] = {
      {"unknown", ptUnknown, true},   {"output", ptOutput, true}, {"input/output", ptInputOutput, true},
      {"result", ptResult, true},     {"input", ptInput, false},
  };
  SetText(Sql, "SELECT NAME INTO :N FROM T WHERE ID = :ID");
  Sql.Params()->ParamByName("ID")->SetAsInteger(2);
  // ID is marked as input so that returned values cannot overwrite it; the check at the end of
  // each round confirms it still holds 2.
  Sql.Params()->ParamByName("ID")->SetParamType(ptInput);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TDAParam* n = Sql.Params()->ParamByName("N");
    n->SetParamType(r.type);
    // Reset in each round, since the round before may have left "two" behind, and that would make
    // a parameter that received nothing look as if it had.
    n->SetAsString("before");
    Sql.Execute();
    EXPECT_EQ(n->AsString(), r.receives ? "two" : "before");
    EXPECT_EQ(Sql.Params()->ParamByName("ID")->AsInteger(), 2);
  }
}

TEST_F(SQLComponentTest, ValuesAreBoundInTheBackEndsForms) {
  SetText(Sql, "UPDATE T SET D = :D WHERE ID = :ID");
  TDAParam* d = Sql.Params()->ParamByName("D");
  // 13:30 adds 0.5625 of a day to the date. The fraction must be gone from the stored value, which
  // is a plain double and not a date variant.
  d->SetAsDate(EncodeDate(2024, 5, 17) + EncodeTime(13, 30, 0, 0));
  Sql.Params()->ParamByName("ID")->SetAsInteger(1);
  Sql.Execute();
  // A date is bound as its whole days.
  const Variant stored = Server.Table("T").Rows[0][2];
  EXPECT_EQ(VarType(stored), varDouble);
  EXPECT_EQ(stored.AsDouble(), std::trunc(EncodeDate(2024, 5, 17)));

  // BLOB and byte values are bound as byte arrays.
  SetText(Sql, "UPDATE T SET NAME = :B WHERE ID = :ID");
  Sql.Params()->ParamByName("B")->SetDataType(ftBytes);
  // The value goes in as a string of two bytes, so the bound array runs from index 0 to 1 and its
  // high bound is 1.
  Sql.Params()->ParamByName("B")->SetValue(Variant("ab"));
  Sql.Params()->ParamByName("ID")->SetAsInteger(1);
  // Hands the values to the command's parameters without executing, so the bound form can be read
  // back from the command directly.
  Sql.WriteParams(true);
  Variant bytes;
  CommandOf(Sql).GetParam(0)->GetValue(bytes);
  EXPECT_TRUE(VarIsArray(bytes));
  // The type code of an array variant also carries the array flag; the mask removes it and leaves
  // the element type.
  EXPECT_EQ(VarType(bytes) & varTypeMask, varByte);
  EXPECT_EQ(VarArrayHighBound(bytes, 1), 1);

  // A memo parameter travels as its object.
  SetText(Sql, "UPDATE T SET NAME = :M WHERE ID = :ID");
  Sql.Params()->ParamByName("M")->SetAsMemo("long text");
  Sql.WriteParams(true);
  // Compares pointers: the command's parameter refers to the same object as the component's, not
  // to a copy of its text.
  EXPECT_EQ(CommandOf(Sql).GetParam(0)->GetObjectRef(), Sql.Params()->ParamByName("M")->ValueObject());
  EXPECT_FALSE(CommandOf(Sql).GetParam(0)->GetNull());
  EXPECT_EQ(CommandOf(Sql).GetParamCount(), 2);
}

TEST_F(SQLComponentTest, ErrorsOfTheLayer) {
  TTestSQL loose(nullptr);
  loose.SetName("Loose");
  SetText(loose, "DELETE FROM T");
  // The message starts with the component's name, which is why loose was given one. It has no
  // connection, so Execute and Prepare both fail before reaching any back end.
  EXPECT_RAISES(EDatabaseError, loose.Execute(), "Loose: Connection is not defined.");
  EXPECT_THROW(loose.Prepare(), EDatabaseError);

  // The back end's failures pass through with their numbers; nothing
  // after the failure runs.
  SetText(Sql, "DELETE FROM NOWHERE");
  std::vector<bool> results;
  Sql.AfterExecute = [&](TObject*, bool result) { results.push_back(result); };
  EXPECT_TRUE(RaisesWith<EDAError>([&] { Sql.Execute(); }, [&](const EDAError& e) {
    EXPECT_EQ(e.ErrorCode(), kErrNoTable);
    EXPECT_EQ(e.Message(), "Table NOWHERE does not exist");
  }));
  EXPECT_TRUE(results.empty());  // the prepare failed already

  SetText(Sql, "DELETE FROM T WHERE ID = 5");
  // Makes the server reject the DELETE when it is executed, after the prepare has succeeded.
  // AfterExecute is then called with false and the exception still reaches the caller, unlike the
  // failed prepare above, which left results empty.
  Server.FailOn = "DELETE";
  EXPECT_THROW(Sql.Execute(), EDAError);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(SQLComponentTest, NothingHappensWhileAnExecutionRuns) {
  SetText(Sql, "DELETE FROM T");
  // Prepared and the log emptied first, so an entry found later could come only from the Execute
  // call under test.
  Sql.Prepare();
  TakeLog();
  // Stands for an execution still in progress. Execute must then return without an exception and
  // without reaching the server, so both rows of T survive a DELETE that has no WHERE.
  CommandOf(Sql).SetExecuting(true);
  Sql.Execute();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Server.Table("T").Rows.size(), 2u);
  CommandOf(Sql).SetExecuting(false);
}

TEST_F(SQLComponentTest, TracesBeforeAndAfterButNotAfterAFailure) {
  // Creating the monitor is enough for its entries to appear in the log; nothing has to attach it
  // to the connection or to Sql.
  TTestMonitor monitor(nullptr);
  // Connected ahead of time, and the log emptied below, so the expected entries hold just the
  // prepare and the execution.
  Conn->Connect();
  SetText(Sql, "DELETE FROM T WHERE ID = :ID");
  Sql.Params()->Items(0)->SetAsInteger(2);
  TakeLog();
  Sql.Prepare();
  Sql.Execute();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"monitor before Prepare", "prepare DELETE FROM T WHERE ID = ?",
                                                 "monitor after Prepare", "monitor before Execute",
                                                 "execute DELETE FROM T WHERE ID = ? [2]", "monitor after Execute"}));
  Server.FailOn = "DELETE";
  EXPECT_THROW(Sql.Execute(), EDAError);
  // Sql is still prepared, so no Prepare entries appear again. The error entry takes the place of
  // "after Execute".
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"monitor before Execute", "execute DELETE FROM T WHERE ID = ? [2]",
                                                 "monitor Error 1006"}));
}

TEST_F(SQLComponentTest, WaitHooksAroundExecution) {
  // Static so that the hook lambdas can reach it without capturing anything. It keeps its contents
  // between runs in one process, hence the clear().
  static std::vector<std::string> calls;
  calls.clear();
  StartWaitProc = [] { calls.push_back("start"); };
  StopWaitProc = [] { calls.push_back("stop"); };
  ChangeCursorHook = [](int cursor) { calls.push_back("cursor " + std::to_string(cursor)); };
  SetText(Sql, "DELETE FROM T WHERE ID = 9");
  Sql.Execute();
  Sql.SetNonBlocking(true);
  Sql.Execute();
  // The hooks outlive the test, so they are reset here; otherwise later tests would go on
  // recording into calls.
  StartWaitProc = nullptr;
  StopWaitProc = nullptr;
  ChangeCursorHook = nullptr;
  // Connecting brackets its work; a blocking execution only starts the
  // wait, a non-blocking one changes the cursor and stops the wait when
  // the back end reports the end.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "start", "cursor -30", "stop"}));
}

TEST_F(SQLComponentTest, ClosingTheConnectionUnprepares) {
  SetText(Sql, "SELECT * FROM T");
  Sql.Prepare();
  Conn->Disconnect();
  EXPECT_FALSE(Sql.Prepared());
  // Freeing the connection leaves the component without one.
  Conn.reset();
  EXPECT_EQ(Sql.Connection(), nullptr);
  // The command outlives the connection: it is still there to be asked, but its own reference has
  // been cleared along with the component's.
  EXPECT_EQ(Sql.Command()->GetConnection(), nullptr);
}

TEST_F(SQLComponentTest, AutoCommitWaitsForACommand) {
  // A form may set AutoCommit before its connection reference is resolved.
  TTestSQL early(nullptr);
  // With no command to pass it to, the component has to remember the setting and apply it when
  // SetConnection creates one.
  early.SetAutoCommit(true);
  EXPECT_EQ(early.Command(), nullptr);
  early.SetConnection(Conn.get());
  ASSERT_NE(early.Command(), nullptr);
  EXPECT_TRUE(early.Command()->AutoCommit());
}

// --- What a back end's descendants rely on --------------------------------------------------

namespace {

// A back end's own parameter class and its collection.
class TBackendParam : public TDAParam {
  // Declares the class information behind StaticClass(), which TBackendParams passes on;
  // IMPLEMENT_CLASS further down is its counterpart.
  DECLARE_CLASS(TBackendParam, TDAParam)
public:
  using TDAParam::TDAParam;
};

class TBackendParams : public TDAParams {
public:
  // The class handed to the base decides what the collection creates, so parameters added by the
  // text analysis become TBackendParam without further code.
  explicit TBackendParams(TPersistent* owner) : TDAParams(owner, &TBackendParam::StaticClass()) {}
};

// Set by a test for the time it needs it. It must be null again before the connection it points to
// goes away, since GetConnection() returns it unchecked.
TCustomDAConnection* gSqlDefaultConnection = nullptr;

// A descendant that installs its own parameters and, without a connection
// of its own, works through a default one.
class TBackendSQL : public TTestSQL {
public:
  // The installation has to happen in this constructor: while the TTestSQL constructor runs, a
  // virtual call to CreateParams() cannot reach the override below.
  explicit TBackendSQL(TComponent* owner) : TTestSQL(owner) { SetParamsObject(CreateParams()); }
  // The component's own connection wins and the default one is used when there is none. The result
  // is null if neither is set.
  TCustomDAConnection* GetConnection() const override {
    return Connection() ? Connection() : gSqlDefaultConnection;
  }

protected:
  std::unique_ptr<TDAParams> CreateParams() override { return std::make_unique<TBackendParams>(this); }
};

} // namespace

// Stands outside the unnamed namespace but names the class declared in it, which is visible here
// because both are in the same source file.
IMPLEMENT_CLASS(TBackendParam)

TEST_F(SQLComponentTest, ADescendantInstallsItsOwnParameterClass) {
  TBackendSQL sql(nullptr);
  sql.SetConnection(Conn.get());
  SetText(sql, "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  ASSERT_EQ(sql.ParamCount(), 2);
  // ParamByName is typed to return the base class, so the cast is what shows that the collection
  // created the descendant's class.
  EXPECT_NE(dynamic_cast<TBackendParam*>(sql.Params()->ParamByName("NAME")), nullptr);
  sql.Params()->ParamByName("NAME")->SetAsString("uno");
  sql.Params()->ParamByName("ID")->SetAsInteger(1);
  sql.Execute();
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[0][1]), "uno");

  // Parameters present when the collection is replaced move into it.
  struct TInstalling : TTestSQL {
    using TTestSQL::TTestSQL;
    // Replaces the collection from inside a descendant at a moment of the test's choosing, here
    // after the text has already produced a parameter with a value.
    void Install() { SetParamsObject(std::make_unique<TBackendParams>(this)); }
  };
  TInstalling late(nullptr);
  SetText(late, "DELETE FROM T WHERE ID = :ID");
  late.Params()->Items(0)->SetAsInteger(7);
  late.Install();
  ASSERT_EQ(late.ParamCount(), 1);
  EXPECT_NE(dynamic_cast<TBackendParam*>(late.Params()->Items(0)), nullptr);
  EXPECT_EQ(late.Params()->Items(0)->Name(), "ID");
  EXPECT_EQ(late.Params()->Items(0)->AsInteger(), 7);
}

TEST_F(SQLComponentTest, ACommandThatScansAlwaysSeesTheTextAsWritten) {
  // The text is set before there is a command (a form sets SQL before its
  // connection reference is resolved); the back end's commands scan.
  Server.CommandsScan = true;
  TTestSQL early(nullptr);
  // Analysed by the component alone, as there is no command yet. Connecting must hand over the
  // text with :NAME and :ID, not a form already rewritten with question marks, or the scanning
  // command would find no names.
  SetText(early, "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  early.Params()->ParamByName("NAME")->SetAsString("uno");
  early.SetConnection(Conn.get());
  EXPECT_EQ(CommandOf(early).SQL(), "UPDATE T SET NAME = :NAME WHERE ID = :ID");
  EXPECT_EQ(Names(early.Params()), (std::vector<std::string>{"NAME", "ID"}));
  EXPECT_EQ(early.Params()->ParamByName("NAME")->AsString(), "uno");  // kept through the new analysis
  early.Params()->ParamByName("ID")->SetAsInteger(1);
  early.Execute();
  EXPECT_EQ(early.RowsAffected(), 1);
  EXPECT_EQ(VarToStr(Server.Table("T").Rows[0][1]), "uno");

  // Without ParamCheck a scanning command is told not to look for markers.
  TTestSQL unchecked(nullptr);
  // Set before the text, so no parameters come from the component's own analysis either. Neither
  // the quoted :NAME nor the bare :ID may turn into one.
  unchecked.SetParamCheck(false);
  SetText(unchecked, "UPDATE T SET NAME = ':NAME' WHERE ID = :ID");
  unchecked.SetConnection(Conn.get());
  EXPECT_EQ(CommandOf(unchecked).SQL(), "UPDATE T SET NAME = ':NAME' WHERE ID = :ID");
  EXPECT_EQ(CommandOf(unchecked).GetParamCount(), 0);
  EXPECT_EQ(unchecked.ParamCount(), 0);
}

TEST_F(SQLComponentTest, ADescendantOnADefaultConnectionLeavesItWhenFreed) {
  gSqlDefaultConnection = Conn.get();
  // A snapshot to compare with after the block: the temporary component must leave the client list
  // exactly as it found it.
  const std::vector<TObject*> before = Conn->Clients();  // the fixture's Sql
  {
    TBackendSQL sql(nullptr);
    SetText(sql, "DELETE FROM T WHERE ID = 9");
    sql.Execute();  // registers with the default connection
    // Two entries: the fixture's Sql and this component, which was never given a connection and
    // registered through the default one.
    EXPECT_EQ(Conn->SQLs().size(), 2u);
  }
  EXPECT_EQ(Conn->SQLs(), std::vector<TCustomDASQL*>{&Sql});
  ASSERT_EQ(Conn->Clients(), before);
  Conn->Disconnect();  // would call back into the freed component
  EXPECT_FALSE(Conn->Connected());

  // A connection freed first lets go of its clients.
  {
    TBackendSQL sql(nullptr);
    SetText(sql, "DELETE FROM T WHERE ID = 9");
    sql.Execute();
    // Cleared before the connection is freed, because sql is still alive and its GetConnection()
    // would otherwise return a dangling pointer. The end of the block then destroys sql after its
    // connection.
    gSqlDefaultConnection = nullptr;
    Conn.reset();
  }
  gSqlDefaultConnection = nullptr;
}

TEST_F(SQLComponentTest, ThousandsOfParametersAndMacrosAreMatchedByNameInLinearTime) {
  // Matching by name, and adding to a collection, once cost a scan of the
  // list per item: 20,000 parameters took minutes, past the test's time-out.
  // No clock is read here: a loaded machine must not fail a sound build.
  const int n = 20000;
  // &v is one macro more than the loop adds. The list starts ":P0 &m0, :P1 &m1", so 20,000 rounds
  // give 20,000 parameters and 20,001 macros.
  std::string text = "UPDATE T SET NAME = &v WHERE ID IN (";
  for (int i = 0; i < n; ++i) text += (i ? ", :P" : ":P") + std::to_string(i) + " &m" + std::to_string(i);
  text += ")";
  SetText(Sql, text);
  ASSERT_EQ(Sql.ParamCount(), n);
  ASSERT_EQ(Sql.Macros()->Count(), n + 1);
  // The last parameter is used because a search from the front of the list would have the longest
  // way to it.
  Sql.Params()->Items(n - 1)->SetAsInteger(7);
  SetText(Sql, text + " ");  // analysed again: values survive by name
  EXPECT_EQ(Sql.Params()->ParamByName("P" + std::to_string(n - 1))->AsInteger(), 7);
  // Copying out with Assign and back with SetParams takes the full list through two more paths,
  // and the value of the last parameter must survive both.
  TDAParams copy(nullptr);
  copy.Assign(Sql.Params());
  Sql.SetParams(&copy);
  EXPECT_EQ(Sql.Params()->Count(), n);
  EXPECT_EQ(Sql.Params()->ParamByName("P" + std::to_string(n - 1))->AsInteger(), 7);
}
