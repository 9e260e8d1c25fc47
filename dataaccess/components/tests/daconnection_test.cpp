// The connection component: connect order, transactions, errors with
// their numbers, lost connections, prompts and streamed Connected.
#include <gtest/gtest.h>

#include "dataaccess/backend/backend.h"
#include "dataaccess/components/connectdialog.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/store/data.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

using Log = std::vector<std::string>;

// The event handlers write to the same log as the test back end and the test monitor. One
// comparison of the log therefore checks the order across all three, and not just within the
// component.
class ConnectionTest : public TBackendTest {
protected:
  ConnectionTest() {
    Conn->BeforeConnect = [](TObject*) { TestLog("BeforeConnect"); };
    Conn->AfterConnect = [](TObject*) { TestLog("AfterConnect"); };
    Conn->BeforeDisconnect = [](TObject*) { TestLog("BeforeDisconnect"); };
    Conn->AfterDisconnect = [](TObject*) { TestLog("AfterDisconnect"); };
  }
};

} // namespace

TEST_F(ConnectionTest, ConnectAndDisconnectOrder) {
  TTestMonitor monitor(nullptr);
  // The lambdas below capture nothing and so need a static counter. It is set to 0 separately
  // because a static keeps its value when the test runs again in one process.
  static int waits = 0;
  waits = 0;
  // A start adds one and a stop takes one away, so 0 after an operation means that no wait was
  // left running, even when the connect raised an error.
  StartWaitProc = [] { ++waits; };
  StopWaitProc = [] { --waits; };
  Conn->Connect();
  EXPECT_EQ(TakeLog(), (Log{"BeforeConnect", "monitor before Connect", "connect SCOTT@DEMO", "monitor after Connect",
                            "AfterConnect"}));
  EXPECT_EQ(waits, 0);
  // TakeLog also empties the log, so the check that follows sees only what this second call wrote.
  Conn->Connect();  // already open: nothing at all
  EXPECT_TRUE(TakeLog().empty());
  Conn->Disconnect();
  EXPECT_EQ(TakeLog(), (Log{"BeforeDisconnect", "monitor before Disconnect", "disconnect", "monitor after Disconnect",
                            "AfterDisconnect"}));

  // A refused logon: the wait still ends; no after notice, no AfterConnect.
  Conn->SetPassword("WRONG");
  EXPECT_TRUE(RaisesWith<EDAError>([&] { Conn->Connect(); }, [&](const EDAError& e) {
    EXPECT_EQ(e.ErrorCode(), kErrLogon);
    EXPECT_EQ(e.Message(), "Invalid user name or password for SCOTT");
  }));
  // The wait hooks are global and are removed here so that later tests do not run them.
  StartWaitProc = nullptr;
  StopWaitProc = nullptr;
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(TakeLog(), (Log{"BeforeConnect", "monitor before Connect", "connect SCOTT@DEMO", "monitor Error 1002"}));
  EXPECT_FALSE(Conn->Connected());
}

// Table T starts with two rows and the statement deletes one of them, so the row count tells
// whether the delete was kept: 2 after the rollback, 1 after the commit.
TEST_F(ConnectionTest, TransactionsCommitAndRollBack) {
  TTestMonitor monitor(nullptr);
  TTestSQL sql(nullptr);
  sql.SetConnection(Conn.get());
  sql.SQL()->SetText("DELETE FROM T WHERE ID = 1");
  Conn->Connect();
  // The entries of the connect are thrown away, so the long comparison below begins with the first
  // transaction.
  TakeLog();

  Conn->StartTransaction();
  EXPECT_TRUE(Conn->InTransaction());
  EXPECT_FALSE(Conn->CRConnection()->AutoCommit());  // off while the transaction runs
  sql.Execute();
  Conn->Rollback();
  EXPECT_FALSE(Conn->InTransaction());
  // Both ways of ending a transaction must restore automatic commit on the back-end connection; a
  // connection left with it off would keep later statements uncommitted.
  EXPECT_TRUE(Conn->CRConnection()->AutoCommit());
  EXPECT_EQ(Server.Table("T").Rows.size(), 2u);

  Conn->StartTransaction();
  sql.Execute();
  Conn->Commit();
  EXPECT_EQ(Server.Table("T").Rows.size(), 1u);
  // "prepare" appears only before the first execute. The statement stays prepared across the
  // rollback and the second transaction, so the second execute goes straight to the server.
  EXPECT_EQ(TakeLog(), (Log{"start transaction", "monitor before Execute", "prepare DELETE FROM T WHERE ID = 1",
                            "execute DELETE FROM T WHERE ID = 1", "monitor after Execute", "monitor before Rollback", "rollback", "monitor after Rollback",
                            "start transaction", "monitor before Execute", "execute DELETE FROM T WHERE ID = 1",
                            "monitor after Execute", "monitor before Commit", "commit", "monitor after Commit"}));

  // Disconnecting commits an open transaction first.
  Conn->StartTransaction();
  Conn->Disconnect();
  EXPECT_FALSE(Conn->InTransaction());
  Log log = TakeLog();
  auto commit = std::find(log.begin(), log.end(), "commit");
  auto disconnect = std::find(log.begin(), log.end(), "disconnect");
  // If no commit was logged, the first iterator is the end of the log and the comparison fails, so
  // the check also proves that the commit took place.
  EXPECT_TRUE(commit < disconnect);
}

TEST_F(ConnectionTest, TransactionErrors) {
  Conn->SetName("Session1");
  // None of the three calls opens the connection on demand, unlike preparing or executing a
  // statement. Each one raises an error with the component name in front.
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* message;
  } closed[] = {
      {"start", [&] { Conn->StartTransaction(); }, "Session1: Operation is not allowed when the connection is closed"},
      {"commit", [&] { Conn->Commit(); }, "Session1: Operation is not allowed when the connection is closed"},
      {"rollback", [&] { Conn->Rollback(); }, "Session1: Operation is not allowed when the connection is closed"},
  };
  for (const Row& r : closed) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(Raises<EDatabaseError>(r.call, r.message));
  }
  Conn->Connect();
  Conn->StartTransaction();
  // Transactions do not nest: a second start is refused while the first one still runs.
  EXPECT_RAISES(EDatabaseError, Conn->StartTransaction(), "Session1: User transaction is already in progress.");
  // A commit that fails leaves no transaction behind the closed connection.
  Server.Lost = true;
  // Disconnect has to commit the open transaction first, and with the server lost this raises an
  // error. The component must still drop its transaction state, or it would report a transaction
  // that no longer exists.
  EXPECT_THROW(Conn->Disconnect(), EDAError);
  Server.Lost = false;
  EXPECT_FALSE(Conn->InTransaction());
}

TEST_F(ConnectionTest, ALostConnectionClosesTheComponent) {
  TTestMonitor monitor(nullptr);
  TTestSQL sql(nullptr);
  sql.SetConnection(Conn.get());
  sql.SQL()->SetText("DELETE FROM T");
  // Nothing has called Connect before this line; preparing the statement opens the connection on
  // demand.
  sql.Prepare();
  std::vector<int> seen;
  // The handler leaves its last argument alone, so the error still reaches the caller after it has
  // been recorded.
  Conn->OnError = [&](TObject*, EDAError& e, bool&) { seen.push_back(e.ErrorCode()); };
  TakeLog();
  Server.Lost = true;
  EXPECT_TRUE(RaisesWith<EDAError>([&] { sql.Execute(); }, [&](const EDAError& e) {
    EXPECT_EQ(e.ErrorCode(), kErrConnectionLost);
  }));
  EXPECT_FALSE(Conn->Connected());
  // The statement was prepared on the session that is now gone, so its prepared state must go as
  // well.
  EXPECT_FALSE(sql.Prepared());
  EXPECT_EQ(seen, std::vector<int>{kErrConnectionLost});
  // The error is reported first and the component closes afterwards, with the same events and
  // monitor notices as an ordinary disconnect. The execute gets no after notice because it did not
  // succeed.
  EXPECT_EQ(TakeLog(), (Log{"monitor before Execute", "execute DELETE FROM T", "monitor Error 1001",
                            "BeforeDisconnect", "monitor before Disconnect", "disconnect", "monitor after Disconnect",
                            "AfterDisconnect"}));

  // The next execute connects again.
  Server.Lost = false;
  sql.Execute();
  EXPECT_TRUE(Conn->Connected());

  // A handler that clears Fail turns the error into a silent abort.
  Conn->OnError = [](TObject*, EDAError&, bool& fail) { fail = false; };
  // The server is reachable again and only statements matching this text fail, so the error comes
  // from the statement and not from the connection.
  Server.FailOn = "DELETE";
  EXPECT_THROW(sql.Execute(), EAbort);
}

// A client may find out that the connection is lost while it is being told about the disconnect.
// The first client counts the rounds, and the second raises the error for a chosen number of
// calls.
TEST_F(ConnectionTest, ADisconnectNoticeIsRepeatedOnceAfterALostConnection) {
  Conn->Connect();
  struct Row {
    const char* name;
    int failures;  // how often the second client raises the lost-connection error
    std::vector<int> told;
    bool connected;
  } rows[] = {
      // Both clients hear the first round, the repeat, and the disconnect itself.
      {"one failure is repeated", 1, {3, 3}, false},
      // The repeat fails too: the error passes on instead of looping.
      {"a client that always fails", 100, {3, 3}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The first row ends disconnected, so the second row has to open the connection again before
    // its clients are registered.
    if (!Conn->Connected()) Conn->Connect();
    std::vector<int> told(2, 0);
    int failures = r.failures;
    // The two objects do nothing themselves; they only identify the registrations, so that each
    // can be removed by its own key.
    TObject first, second;
    Conn->RegisterClient(&first, [&](TObject*, bool connecting) {
      if (!connecting) ++told[0];
    });
    Conn->RegisterClient(&second, [&](TObject*, bool connecting) {
      if (connecting) return;
      // The count goes up before the throw, so a call that raises is counted too. With one failure
      // the first call raises and brings the counter to 0, and the two later calls pass. With 100
      // all three calls raise.
      ++told[1];
      if (failures-- > 0) throw EDAError(kErrConnectionLost, "lost");
    });
    if (r.connected)
      EXPECT_THROW(Conn->Disconnect(), EDAError);
    else
      Conn->Disconnect();
    // Three calls to each client in both rows show that the number of rounds is bounded, however
    // often a client fails.
    EXPECT_EQ(told, r.told);
    EXPECT_EQ(Conn->Connected(), r.connected);
    // The callbacks hold references to locals of this loop body. They must be removed before it
    // ends, above all in the second row, where the connection is still open and a later disconnect
    // would call them.
    Conn->UnRegisterClient(&first);
    Conn->UnRegisterClient(&second);
  }
}

// Setting the same user name again is no change and keeps the connection open. The comparison
// respects case, so going from SCOTT to scott does count as a change and disconnects.
TEST_F(ConnectionTest, ChangingLogonValuesDisconnects) {
  Conn->Connect();
  Conn->SetUsername("SCOTT");
  EXPECT_TRUE(Conn->Connected());
  Conn->SetUsername("scott");
  EXPECT_FALSE(Conn->Connected());
  Conn->Connect();
  Conn->SetServer("OTHER");
  EXPECT_FALSE(Conn->Connected());
  // The new server name is already in the back-end connection before the next connect.
  EXPECT_EQ(Conn->CRConnection()->Server(), "OTHER");
  EXPECT_EQ(Conn->ConnectString(), "");
  Conn->SetConnectString("X@Y");
  // The connect string reads back empty even after one was set, so code working with this class
  // cannot rely on it to carry logon values.
  EXPECT_EQ(Conn->ConnectString(), "");
}

TEST_F(ConnectionTest, PromptWithoutAConnectForm) {
  Conn->SetLoginPrompt(true);
  // Without a connect form the dialog answers false: a silent abort.
  EXPECT_THROW(Conn->Connect(), EAbort);
  EXPECT_FALSE(Conn->Connected());
  // The log is empty because the prompt comes before everything else: a cancelled logon fires no
  // BeforeConnect and never reaches the monitor or the server.
  EXPECT_TRUE(TakeLog().empty());

  // A connect form that connects through the dialog's connection.
  bool formShown = false;
  // The hook opens the connection itself and then answers true. The Connect call that showed the
  // form must accept this and not connect again, which is why the log holds a single "connect".
  ConnectFormHook = [&](TCustomConnectDialog* dialog) {
    formShown = true;
    dialog->Connection()->SetPassword("TIGER");
    dialog->Connection()->PerformConnect(true);
    return true;
  };
  Conn->Connect();
  // The hook captures the local formShown by reference, so it is removed before the test ends.
  ConnectFormHook = nullptr;
  EXPECT_TRUE(formShown);
  EXPECT_TRUE(Conn->Connected());
  // A retry leaves out BeforeConnect.
  EXPECT_EQ(TakeLog(), (Log{"connect SCOTT@DEMO", "AfterConnect"}));
}

// With LoginPrompt off, a prompt is needed only when the component is being designed and its
// password is empty. The steps go from neither condition to the first alone, then both, then the
// empty password alone, and only the third answers true.
TEST_F(ConnectionTest, DesignTimePromptsForAMissingPassword) {
  Conn->SetLoginPrompt(false);
  EXPECT_FALSE(Conn->NeedConnectPrompt());
  Conn->SetDesigning(true);
  EXPECT_FALSE(Conn->NeedConnectPrompt());
  Conn->SetPassword("");
  EXPECT_TRUE(Conn->NeedConnectPrompt());
  Conn->SetDesigning(false);
  EXPECT_FALSE(Conn->NeedConnectPrompt());
}

TEST_F(ConnectionTest, StreamedConnectedConnectsWhenLoadingEnds) {
  const char* form =
      "object Session1: TTestDAConnection\n"
      "  Connected = True\n"
      "  LoginPrompt = False\n"
      "  Username = 'SCOTT'\n"
      "  Password = 'TIGER'\n"
      "  Server = 'DEMO'\n"
      "end\n";
  // The caller owns the component that is read, so it goes straight into a unique_ptr.
  std::unique_ptr<TComponent> session(ReadComponentText(form, nullptr));
  // The reader finds the class by the name in the text; the cast checks that it really created
  // that type.
  auto* connection = dynamic_cast<TTestDAConnection*>(session.get());
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->Connected());
  // Connected came first in the text, the connect only after every value was read.
  EXPECT_EQ(TakeLog(), Log{"connect SCOTT@DEMO"});

  // With the prompt on and no connect form, loading fails with the layer's text.
  std::string prompted = form;
  // 19 is the length of "LoginPrompt = False", so exactly that setting is replaced and the rest of
  // the form text stays as it was.
  prompted.replace(prompted.find("LoginPrompt = False"), 19, "LoginPrompt = True");
  // The delete matters only if the read unexpectedly succeeds; it then frees the component instead
  // of leaking it.
  EXPECT_TRUE(RaisesWith<Exception>([&] { delete ReadComponentText(prompted, nullptr); },
                                    [](const Exception& e) {
                                      // Only part of the message is compared, so the reader may
                                      // add its own text around the error from the connection.
                                      EXPECT_NE(e.Message().find("Cannot connect to database."), std::string::npos)
                                          << e.Message();
                                    }));
}

// The statement outlives its connection here. Destroying the connection must clear the statement's
// pointer and its prepared state, otherwise the statement would later use a freed object.
TEST_F(ConnectionTest, FreeingTheConnectionReleasesItsClients) {
  auto sql = std::make_unique<TTestSQL>(nullptr);
  sql->SetConnection(Conn.get());
  sql->SQL()->SetText("SELECT * FROM T");
  sql->Prepare();
  Conn.reset();
  EXPECT_EQ(sql->Connection(), nullptr);
  EXPECT_FALSE(sql->Prepared());
  Log log = TakeLog();
  // Destruction also closes the session on the back end and does not simply drop the objects.
  EXPECT_NE(std::find(log.begin(), log.end(), "disconnect"), log.end());
}

TEST_F(ConnectionTest, ADescendantKeepsItsOwnTransactionMarker) {
  // A back end that knows the server's transaction id keeps it in the
  // marker and asks the server whether it still runs.
  class TMarkedConnection : public TTestDAConnection {
  public:
    using TTestDAConnection::TTestDAConnection;
    std::string ServerTransaction;
    std::string Marker() const { return TransactionMarker(); }
    // The server's id is stored after the base class has started the transaction, so when the base
    // raises an error this id is not recorded.
    void StartTransaction() override {
      TTestDAConnection::StartTransaction();
      SetTransactionMarker(ServerTransaction);
    }
    // An empty marker means no transaction. A marker that matches the server's id means one is
    // running. One that differs is out of date: the question answers false and also clears the
    // marker, so asking changes the state.
    bool GetInTransaction() override {
      if (TransactionMarker().empty()) return false;
      if (TransactionMarker() == ServerTransaction) return true;
      SetTransactionMarker({});
      return false;
    }
  };
  TMarkedConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetUsername("SCOTT");
  conn.SetPassword("TIGER");
  conn.Connect();
  EXPECT_FALSE(conn.InTransaction());
  // The id is stored as the marker at the start, and both are "7.12.345" when asked. Changing the
  // server's side to "gone" stands for a transaction that ended there without the component taking
  // part.
  conn.ServerTransaction = "7.12.345";
  conn.StartTransaction();
  EXPECT_TRUE(conn.InTransaction());
  conn.ServerTransaction = "gone";
  EXPECT_FALSE(conn.InTransaction());
  // The marker was emptied by the InTransaction call just before; no commit or rollback was made.
  EXPECT_TRUE(conn.Marker().empty());
}
