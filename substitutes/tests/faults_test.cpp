// Connection faults armed through the test hook: calls that fail, lost
// connections with the codes a client must take for one, and failovers
// that run the client's failover callback.
#include <gtest/gtest.h>

#include <functional>

#include "ocitest.h"

namespace {

// Each test starts with a table t whose only row, 1, is committed. Another session that sees just
// that row therefore proves that a test's uncommitted work is gone or still pending.
class Faults : public OciTest {
protected:
  // The base class runs first because the statements here need db. A failed ASSERT in SetUp makes
  // gtest skip the test body, so no test runs on a half-built table.
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE t (n NUMBER)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO t VALUES (1)"), OCI_SUCCESS);
    // The commit makes row 1 visible to other sessions and lets it outlive the lost connections
    // and rollbacks of the tests.
    ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  }

  // Arms a fault on db's service context and returns the hook's status for the caller to check.
  // The calls count matters for TARNEL_FAULT_FAIL, which is refused with 0, while attempts and
  // foType shape a failover. A foType of 0 reaches the callback as OCI_FO_SESSION.
  sword Arm(ub4 action, sb4 code, ub4 calls = 0, ub4 attempts = 0, ub4 foType = 0) {
    TarnelOciFault fault{action, code, calls, attempts, foType};
    return Oci().TestHook(db->svc, OCI_HTYPE_SVCCTX, db->err, &fault);
  }

  // The rows of t another session sees.
  std::vector<std::vector<std::string>> SeenByOthers() {
    // A new session per call sees committed rows only, whatever state db is in at that moment.
    Connection other("TEST", "TEST");
    return other.Rows("SELECT n FROM t ORDER BY n");
  }
};

using Rows = std::vector<std::vector<std::string>>;

// An executed query with one NUMBER column defined, for fetch calls.
OCIStmt* OpenQuery(Connection& c, const std::string& sql, int32_t* value) {
  // The library writes to value at each later fetch, so the caller's variable must outlive the
  // fetching. Failures are reported with EXPECT, so the handle comes back even after one.
  const OciApi& oci = Oci();
  OCIStmt* stmt = c.Prepare(sql);
  // Zero iterations execute the query without fetching a row, which is why the define may follow
  // the execute.
  EXPECT_EQ(oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << c.Error();
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, c.err, 1, value, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  return stmt;
}

// Every code is tried twice, first at an insert and then at the case's own call. A reconnect on
// the same handles lies between the two, so the test also shows that a lost connection can be
// brought back without new handles.
TEST_F(Faults, LostConnectionsFailWithTheirCodeAndThenWithNotConnected) {
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    sb4 code;
    std::function<sword(Connection&)> call;  // the server call that meets the loss
  };
  // The fetch case captures this variable by reference and its define writes here, so it is
  // declared ahead of the table and lives as long.
  int32_t value = 0;
  const Case cases[] = {
      {"session killed at an execute", 28, [](Connection& c) { return c.Exec("SELECT n FROM t"); }},
      {"not logged on at a commit", 1012, [](Connection& c) { return Oci().TransCommit(c.svc, c.err, OCI_DEFAULT); }},
      {"end of file at a fetch", 3113,
       [&](Connection& c) {
         // The query is opened before the fault is armed. Armed earlier, the loss would strike the
         // execute and the fetch would never meet it.
         OCIStmt* stmt = OpenQuery(c, "SELECT n FROM t", &value);
         Arm(TARNEL_FAULT_LOSE, 3113);
         return oci.StmtFetch(stmt, c.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
       }},
      {"not connected at a rollback", 3114,
       [](Connection& c) { return Oci().TransRollback(c.svc, c.err, OCI_DEFAULT); }},
      {"unable to connect at the server version", 12203,
       [](Connection& c) {
         char banner[128];
         return Oci().ServerVersion(c.svc, c.err, reinterpret_cast<OraText*>(banner), sizeof banner, OCI_HTYPE_SVCCTX);
       }},
      {"packet writer failure at an insert", 12571,
       [](Connection& c) { return c.Exec("INSERT INTO t VALUES (3)"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This uncommitted row opens a transaction, so there is something for the loss to destroy.
    ASSERT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(Arm(TARNEL_FAULT_LOSE, c.code), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_ERROR) << "the connection is lost before the call";
    // The armed code is reported once, by the call that meets the loss. Later calls on the dead
    // connection get 3114 instead.
    ASSERT_EQ(db->ErrorCode(), c.code);
    // Before the next case, reconnect on the same handles.
    EXPECT_EQ(db->Exec("SELECT n FROM t"), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 3114);
    // The starting value 99 is no server status, so an AttrGet that writes nothing fails the
    // comparison.
    ub4 status = 99;
    oci.AttrGet(db->srv, OCI_HTYPE_SERVER, &status, nullptr, OCI_ATTR_SERVER_STATUS, db->err);
    EXPECT_EQ(status, static_cast<ub4>(OCI_SERVER_NOT_CONNECTED));
    EXPECT_EQ(SeenByOthers(), (Rows{{"1"}})) << "the transaction died with the connection and holds no lock";
    // Ending the session needs the server and fails, but the detach still succeeds. It has to,
    // since it readies the server handle for the attach that follows.
    EXPECT_EQ(oci.SessionEnd(db->svc, db->err, db->ses, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 3114);
    EXPECT_EQ(oci.ServerDetach(db->srv, db->err, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(oci.ServerAttach(db->srv, db->err, reinterpret_cast<const OraText*>("test"), 4, OCI_DEFAULT), OCI_SUCCESS);
    // The session handle still carries its credentials, so nothing is set on it again before the
    // new session begins.
    ASSERT_EQ(oci.SessionBegin(db->svc, db->err, db->ses, OCI_CRED_RDBMS, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // Now the loss meets the case's own call.
    ASSERT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_SUCCESS);
    // The 3113 case arms its own fault inside its call, after opening its query. Arming here as
    // well would lose the connection too early.
    if (c.code != 3113) {
      ASSERT_EQ(Arm(TARNEL_FAULT_LOSE, c.code), OCI_SUCCESS);
    }
    EXPECT_EQ(c.call(*db), OCI_ERROR);
    // For the rollback case the armed code equals the usual not-connected code, 3114. There it is
    // the successful insert above that shows the connection was alive before this loss.
    EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
    // For the commit case this shows that a commit which met the loss kept nothing: row 2 is
    // absent.
    EXPECT_EQ(SeenByOthers(), (Rows{{"1"}}));
    // The result is not checked, because the connection is lost again and the first half already
    // covered this failure.
    oci.SessionEnd(db->svc, db->err, db->ses, OCI_DEFAULT);
    EXPECT_EQ(oci.ServerDetach(db->srv, db->err, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(oci.ServerAttach(db->srv, db->err, reinterpret_cast<const OraText*>("test"), 4, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(oci.SessionBegin(db->svc, db->err, db->ses, OCI_CRED_RDBMS, OCI_DEFAULT), OCI_SUCCESS);
  }
}

// A failing call must change nothing: the test fails a fetch and a commit, then repeats both and
// expects them to carry on from where they stood.
TEST_F(Faults, FailingCallsLeaveTheConnectionAsItWas) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_SUCCESS);
  int32_t value = 0;
  // Opened after the insert in the same session, the query covers rows 1 and 2, in that order.
  OCIStmt* query = OpenQuery(*db, "SELECT n FROM t ORDER BY n", &value);
  // The two failures are shared by whatever calls come next, here one fetch and one commit.
  ASSERT_EQ(Arm(TARNEL_FAULT_FAIL, 12571, 2), OCI_SUCCESS);
  EXPECT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-12571: TNS:packet writer failure");
  EXPECT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 12571);
  // The third call works: the cursor is where it was, the transaction open.
  EXPECT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Had the failed fetch moved the cursor past the first row, this would be 2.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(SeenByOthers(), (Rows{{"1"}}));
  EXPECT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(SeenByOthers(), (Rows{{"1"}, {"2"}}));

  // Armed before the attach, the attach itself fails once.
  OCIServer* srv = nullptr;
  // The hook also takes a bare server handle, which is the way to arm a fault before any service
  // context or session exists on it.
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
  TarnelOciFault unreachable{TARNEL_FAULT_FAIL, 12203, 1, 0, 0};
  ASSERT_EQ(oci.TestHook(srv, OCI_HTYPE_SERVER, db->err, &unreachable), OCI_SUCCESS);
  EXPECT_EQ(oci.ServerAttach(srv, db->err, reinterpret_cast<const OraText*>("test"), 4, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 12203);
  // The count of 1 was used up by the first attach, so the same call on the same handle now
  // succeeds.
  EXPECT_EQ(oci.ServerAttach(srv, db->err, reinterpret_cast<const OraText*>("test"), 4, OCI_DEFAULT), OCI_SUCCESS);
  // Disarming leaves nothing behind.
  ASSERT_EQ(Arm(TARNEL_FAULT_FAIL, 1013, 5), OCI_SUCCESS);
  // None of the five failures has been used when the fault is cleared, so the query below would
  // meet the first if any were left.
  ASSERT_EQ(Arm(TARNEL_FAULT_CLEAR, 0), OCI_SUCCESS);
  EXPECT_EQ(db->Exec("SELECT n FROM t"), OCI_SUCCESS);
}

// What the failover callback saw, and what it answers.
struct FailoverProbe {
  // Must be set before a failover can happen, since the callback dereferences it at every event.
  Connection* connection = nullptr;
  std::vector<std::pair<ub4, ub4>> events;  // (type, event)
  int retries = 0;                          // OCI_FO_ERROR events answered with OCI_FO_RETRY
  std::string atEnd;                        // a statement run at OCI_FO_END
  // Stays OCI_SUCCESS when no statement is run, so it says something only after an OCI_FO_END with
  // atEnd filled.
  sword atEndStatus = OCI_SUCCESS;
  // Each event is and-ed in, so a single mismatch stays on record.
  bool contextMatches = true;
};

// The library hands back the probe as context. The answer matters at OCI_FO_ERROR, where
// OCI_FO_RETRY asks for another attempt and 0 gives up.
sb4 OnFailover(dvoid* svc, dvoid* env, dvoid* context, ub4 type, ub4 event) {
  auto* probe = static_cast<FailoverProbe*>(context);
  probe->events.push_back({type, event});
  probe->contextMatches &= svc == probe->connection->svc && env == probe->connection->env;
  if (event == OCI_FO_ERROR && probe->retries > 0) {
    --probe->retries;
    return OCI_FO_RETRY;
  }
  // The statement runs on the connection that is failing over, from within the callback, and so
  // reaches the new session before the interrupted call goes on.
  if (event == OCI_FO_END && !probe->atEnd.empty()) probe->atEndStatus = probe->connection->Exec(probe->atEnd);
  return 0;
}

// Each case sets how many reconnects fail and how many retries the callback grants, then checks
// the events, the interrupted query and the state of the session.
TEST_F(Faults, FailoverRunsTheCallbackAndStartsAFreshSession) {
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    ub4 attempts;
    int retries;
    ub4 foType;
    std::vector<ub4> events;
    sword status;  // of the call that meets the failover
    sb4 code;
  };
  // With two failing attempts, two retries reach OCI_FO_END. With one retry the second
  // OCI_FO_ERROR is answered 0, so OCI_FO_ABORT follows and the query fails with the armed 3113.
  const Case cases[] = {
      {"at once", 0, 0, 0, {OCI_FO_BEGIN, OCI_FO_END}, OCI_SUCCESS, 0},
      {"after two retries", 2, 2, OCI_FO_SELECT, {OCI_FO_BEGIN, OCI_FO_ERROR, OCI_FO_ERROR, OCI_FO_END}, OCI_SUCCESS, 0},
      {"given up", 2, 1, OCI_FO_TXNAL, {OCI_FO_BEGIN, OCI_FO_ERROR, OCI_FO_ERROR, OCI_FO_ABORT}, OCI_ERROR, 3113},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own connection, because the one given up stays lost.
    Connection session("TEST", "TEST");
    FailoverProbe probe;
    probe.connection = &session;
    probe.retries = c.retries;
    probe.atEnd = "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY'";
    OCIFocbkStruct callback{OnFailover, &probe};
    ASSERT_EQ(oci.AttrSet(session.srv, OCI_HTYPE_SERVER, &callback, 0, OCI_ATTR_FOCBK, session.err), OCI_SUCCESS);
    // The format is session state. The query below would give '05' under 'MM' and gives '2024'
    // under the 'YYYY' set by the callback.
    ASSERT_EQ(session.Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'MM'"), OCI_SUCCESS);
    TarnelOciFault fault{TARNEL_FAULT_FAILOVER, 3113, 0, c.attempts, c.foType};
    ASSERT_EQ(oci.TestHook(session.svc, OCI_HTYPE_SVCCTX, session.err, &fault), OCI_SUCCESS);
    // TO_CHAR has no format argument, so its result depends on the session's date format. This
    // query is also the call that meets the failover.
    Rows rows = session.Rows("SELECT TO_CHAR(TO_DATE('2024-05-06', 'YYYY-MM-DD')) FROM dual");
    // Rows returns no status, but dual always yields one row, so an empty result stands for a
    // failed call.
    EXPECT_EQ(rows.empty() ? OCI_ERROR : OCI_SUCCESS, c.status);
    std::vector<ub4> events;
    for (const auto& [type, event] : probe.events) {
      events.push_back(event);
      EXPECT_EQ(type, c.foType ? c.foType : static_cast<ub4>(OCI_FO_SESSION));
    }
    EXPECT_EQ(events, c.events);
    EXPECT_TRUE(probe.contextMatches) << "the callback gets the service context and environment";
    if (c.status == OCI_SUCCESS) {
      EXPECT_EQ(probe.atEndStatus, OCI_SUCCESS) << "the session is usable inside the callback";
      EXPECT_EQ(rows, (Rows{{"2024"}})) << "the old session's 'MM' is gone, the callback's 'YYYY' applies";
    } else {
      EXPECT_EQ(session.ErrorCode(), c.code);
      EXPECT_EQ(session.Exec("SELECT 1 FROM dual"), OCI_ERROR);
      EXPECT_EQ(session.ErrorCode(), 3114) << "a failover given up leaves the connection lost";
    }
  }
}

// No callback is registered here. The session is replaced, but the open transaction and the open
// cursor cannot follow it, and each reports that with its own error.
TEST_F(Faults, FailoverLosesTransactionsAndCursors) {
  const OciApi& oci = Oci();
  int32_t value = 0;
  OCIStmt* query = OpenQuery(*db, "SELECT n FROM t", &value);
  // This insert opens the transaction. Without one there would be nothing to roll back and no
  // ORA-25402.
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_SUCCESS);
  ASSERT_EQ(Arm(TARNEL_FAULT_FAILOVER, 3113), OCI_SUCCESS);
  EXPECT_EQ(db->Exec("INSERT INTO t VALUES (3)"), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-25402: transaction must roll back");
  EXPECT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-25401: can not continue fetches");
  // The rollback ends the refused state, and afterwards the session answers queries again. Neither
  // 2 nor 3 survives.
  EXPECT_EQ(oci.TransRollback(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT n FROM t"), (Rows{{"1"}}));
  // Executed again, the statement works on the new session.
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(value, 1);
}

// Each refusal must leave the connection unarmed, which the last statement checks with an ordinary
// query.
TEST_F(Faults, TheHookRefusesFaultsItCannotArm) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT 1 FROM dual");
  OCISvcCtx* bare = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&bare), OCI_HTYPE_SVCCTX, 0, nullptr);
  // A valid fault, so that the handle cases are refused for their handle and not for the fault.
  TarnelOciFault lose{TARNEL_FAULT_LOSE, 3113, 0, 0, 0};
  // Takes the whole struct by value, so cases can pass braced lists with field values that the
  // fixture's Arm would also allow but not name.
  auto arm = [&](TarnelOciFault f) { return oci.TestHook(db->svc, OCI_HTYPE_SVCCTX, db->err, &f); };
  struct Case {
    const char* name;
    std::function<sword()> call;
    sb4 code;  // 0: OCI_INVALID_HANDLE
  };
  // The code is judged together with the action: 1013 is refused for a loss here, while the test
  // of failing calls arms it for TARNEL_FAULT_FAIL.
  const Case cases[] = {
      {"no fault", [&] { return oci.TestHook(db->svc, OCI_HTYPE_SVCCTX, db->err, nullptr); }, 1084},
      {"unknown action", [&] { return arm({7, 3113, 1, 0, 0}); }, 24323},
      {"a loss with a code that is no loss", [&] { return arm({TARNEL_FAULT_LOSE, 1013, 0, 0, 0}); }, 24323},
      {"a failover with a code that is no loss", [&] { return arm({TARNEL_FAULT_FAILOVER, 942, 0, 0, 0}); }, 24323},
      {"an unknown failover type", [&] { return arm({TARNEL_FAULT_FAILOVER, 3113, 0, 0, 3}); }, 24323},
      {"failing no call", [&] { return arm({TARNEL_FAULT_FAIL, 3113, 0, 0, 0}); }, 24323},
      {"a negative code", [&] { return arm({TARNEL_FAULT_FAIL, -1, 1, 0, 0}); }, 24323},
      {"a service context without a server", [&] { return oci.TestHook(bare, OCI_HTYPE_SVCCTX, db->err, &lose); }, 24324},
      {"a statement", [&] { return oci.TestHook(stmt, OCI_HTYPE_STMT, db->err, &lose); }, 0},
      {"a server handle named as a service context",
       [&] { return oci.TestHook(db->srv, OCI_HTYPE_SVCCTX, db->err, &lose); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code) {
      EXPECT_EQ(c.call(), OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.code);
    } else {
      // An invalid handle shows in the return value alone, so the error handle is not read.
      EXPECT_EQ(c.call(), OCI_INVALID_HANDLE);
    }
  }
  EXPECT_EQ(db->Exec("SELECT 1 FROM dual"), OCI_SUCCESS) << "nothing was armed";
}

}  // namespace
