// Transactions between two sessions: what the other session sees after
// commit and rollback, savepoints, statement atomicity, DDL's implicit
// commit, commit on success, logoff, and row locks with FOR UPDATE NOWAIT.
#include <gtest/gtest.h>

#include "ocitest.h"

namespace {

class Transactions : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE acct (id NUMBER(4) PRIMARY KEY, balance NUMBER(10,2))"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO acct VALUES (1, 100)"), OCI_SUCCESS);
    ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
    other = std::make_unique<Connection>("TEST", "TEST");
    ASSERT_EQ(other->LogonStatus(), OCI_SUCCESS);
  }
  void TearDown() override {
    other.reset();
    OciTest::TearDown();
  }
  std::vector<std::vector<std::string>> Seen(Connection& c) {
    return c.Rows("SELECT id, balance FROM acct ORDER BY id");
  }
  std::unique_ptr<Connection> other;
};

using Table = std::vector<std::vector<std::string>>;

TEST_F(Transactions, OtherSessionSeesOnlyCommittedWork) {
  const OciApi& oci = Oci();
  struct Step {
    const char* name;
    const char* sql;  // run in the first session; empty: the action below
    enum { None, Commit, Rollback } action;
    Table mine;
    Table theirs;
  };
  const Step steps[] = {
      {"uncommitted insert", "INSERT INTO acct VALUES (2, 50)", Step::None, {{"1", "100"}, {"2", "50"}}, {{"1", "100"}}},
      {"commit", "", Step::Commit, {{"1", "100"}, {"2", "50"}}, {{"1", "100"}, {"2", "50"}}},
      {"uncommitted update", "UPDATE acct SET balance = balance - 30 WHERE id = 2", Step::None,
       {{"1", "100"}, {"2", "20"}}, {{"1", "100"}, {"2", "50"}}},
      {"rollback", "", Step::Rollback, {{"1", "100"}, {"2", "50"}}, {{"1", "100"}, {"2", "50"}}},
      {"commit on success", "DELETE FROM acct WHERE id = 2", Step::None, {{"1", "100"}}, {{"1", "100"}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (*s.sql) {
      ub4 mode = std::string(s.name) == "commit on success" ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT;
      ASSERT_EQ(db->Exec(s.sql, mode), OCI_SUCCESS) << db->Error();
    }
    if (s.action == Step::Commit) {
      ASSERT_EQ(oci.TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
    }
    if (s.action == Step::Rollback) {
      ASSERT_EQ(oci.TransRollback(db->svc, db->err, 0), OCI_SUCCESS);
    }
    EXPECT_EQ(Seen(*db), s.mine);
    EXPECT_EQ(Seen(*other), s.theirs);
  }
}

TEST_F(Transactions, SavepointsStatementAtomicityAndImplicitCommits) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("INSERT INTO acct VALUES (2, 10)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("SAVEPOINT after_two"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO acct VALUES (3, 10)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("ROLLBACK TO SAVEPOINT after_two"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Seen(*db), (Table{{"1", "100"}, {"2", "10"}}));
  EXPECT_EQ(db->Exec("ROLLBACK TO nowhere"), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-01086: savepoint 'NOWHERE' never established");

  // A failing statement takes back only its own changes: the update
  // changed both rows before one of them broke the key.
  EXPECT_EQ(db->Exec("UPDATE acct SET id = 2 WHERE id IN (1, 2)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1);
  EXPECT_EQ(Seen(*db), (Table{{"1", "100"}, {"2", "10"}}));

  // DDL commits what came before it.
  ASSERT_EQ(db->Exec("CREATE TABLE side (a NUMBER)"), OCI_SUCCESS);
  ASSERT_EQ(oci.TransRollback(db->svc, db->err, 0), OCI_SUCCESS);
  EXPECT_EQ(Seen(*other), (Table{{"1", "100"}, {"2", "10"}}));

  // Ending a session commits its transaction.
  ASSERT_EQ(other->Exec("UPDATE acct SET balance = 0 WHERE id = 2"), OCI_SUCCESS);
  other.reset();
  EXPECT_EQ(Seen(*db), (Table{{"1", "100"}, {"2", "0"}}));
}

TEST_F(Transactions, LockedRowsAndTransactionIds) {
  // The layer's row lock: FOR UPDATE NOWAIT fails while another session
  // holds changes.
  ASSERT_EQ(db->Exec("UPDATE acct SET balance = 1 WHERE id = 1"), OCI_SUCCESS);
  EXPECT_EQ(other->Exec("SELECT * FROM acct WHERE id = 1 FOR UPDATE NOWAIT"), OCI_ERROR);
  EXPECT_EQ(other->Error(), "ORA-00054: resource busy and acquire with NOWAIT specified");
  // Nor does a savepoint wait for them.
  EXPECT_EQ(other->Exec("SAVEPOINT lock_row"), OCI_ERROR);
  EXPECT_EQ(other->ErrorCode(), 54);
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
  EXPECT_EQ(other->Exec("SELECT * FROM acct WHERE id = 1 FOR UPDATE NOWAIT"), OCI_SUCCESS) << other->Error();
  // Now the other session holds the lock.
  EXPECT_EQ(db->Exec("SELECT * FROM acct FOR UPDATE NOWAIT"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 54);
  ASSERT_EQ(Oci().TransRollback(other->svc, other->err, 0), OCI_SUCCESS);

  // The layer's transaction-id blocks.
  auto transactionId = [&](Connection& c, const char* block) {
    const OciApi& oci = Oci();
    OCIStmt* stmt = c.Prepare(block);
    char id[64] = {};
    sb2 indicator = 0;
    OCIBind* b = nullptr;
    oci.BindByName(stmt, &b, c.err, reinterpret_cast<const OraText*>(":result"), 7, id, sizeof id, SQLT_STR, &indicator,
                   nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    EXPECT_EQ(oci.StmtExecute(c.svc, stmt, c.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << c.Error();
    return indicator < 0 ? std::string("<null>") : std::string(id);
  };
  const char* start = "begin  :result := sys.dbms_transaction.local_transaction_id(true); end;";
  const char* current = "begin  :result := sys.dbms_transaction.local_transaction_id; end;";
  EXPECT_EQ(transactionId(*db, current), "<null>");
  std::string id = transactionId(*db, start);
  EXPECT_NE(id, "<null>");
  EXPECT_EQ(transactionId(*db, current), id);
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
  EXPECT_EQ(transactionId(*db, current), "<null>");
}

}  // namespace
