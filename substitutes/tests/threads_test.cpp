// Calls from threads that start and end one after another, as a caller that
// runs each statement on a worker of its own does: what the library keeps
// per thread (call depth, running units, the error stack) is made and freed
// with each thread, and a later thread never sees an ended one's.
// Also: test servers start clean after a killed run.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ocitest.h"

namespace {

TEST_F(OciTest, BlocksOnThreadsThatComeAndGo) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION fact (n NUMBER) RETURN NUMBER IS BEGIN "
                     "IF n <= 1 THEN RETURN 1; END IF; RETURN n * fact(n - 1); END;"),
            OCI_SUCCESS)
      << db->Error();
  // A unit's call depth, an error stack built and caught, and one left to
  // the caller: each thread starts from nothing.
  OCIStmt* caught = db->Prepare(
      "DECLARE x NUMBER; BEGIN x := fact(10); BEGIN RAISE NO_DATA_FOUND; "
      "EXCEPTION WHEN OTHERS THEN x := x + 1; END; END;");
  OCIStmt* raised = db->Prepare("BEGIN RAISE_APPLICATION_ERROR(-20001, 'stop'); END;");
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    sword first = OCI_ERROR, second = OCI_SUCCESS;
    std::thread worker([&] {
      first = oci.StmtExecute(db->svc, caught, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
      second = oci.StmtExecute(db->svc, raised, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    });
    worker.join();
    EXPECT_EQ(first, OCI_SUCCESS);
    ASSERT_EQ(second, OCI_ERROR);
    EXPECT_EQ(db->Error(), "ORA-20001: stop\nORA-06512: at line 1");
  }
}

// One query's rows fetched each on a thread of its own, each thread ended
// before the next starts: the function the query calls for each row runs on
// the state of the thread fetching, never on one an ended thread left.
TEST_F(OciTest, QueryFunctionRowsFetchedOnThreadsThatComeAndGo) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE nums (n NUMBER)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("BEGIN FOR i IN 1..40 LOOP INSERT INTO nums VALUES (i); END LOOP; END;"), OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION twice (n NUMBER) RETURN NUMBER IS "
                     "FUNCTION doubled (m NUMBER) RETURN NUMBER IS BEGIN RETURN m * 2; END; "
                     "BEGIN RETURN doubled(n); END;"),
            OCI_SUCCESS)
      << db->Error();
  OCIStmt* query = db->Prepare("SELECT twice(n) FROM nums ORDER BY n");
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  int32_t value = 0;
  OCIDefine* define = nullptr;
  oci.DefineByPos(query, &define, db->err, 1, &value, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  for (int row = 1; row <= 40; ++row) {
    SCOPED_TRACE(row);
    sword status = OCI_ERROR;
    std::thread worker([&] { status = oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT); });
    worker.join();
    ASSERT_EQ(status, OCI_SUCCESS) << db->Error();
    EXPECT_EQ(value, row * 2);
  }
}

// A break from another thread while the caller frees column descriptors,
// allocates handles and begins and ends sessions on the same environment:
// every list and pointer the break and the frees walk is read under the
// environment's lock, so the churn neither crashes nor loses a handle.
TEST_F(OciTest, BreaksAndFreesDuringHandleChurn) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE wide (a NUMBER, b VARCHAR2(10), c DATE)"), OCI_SUCCESS) << db->Error();
  OCIStmt* query = db->Prepare("SELECT a, b, c FROM wide");
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS) << db->Error();
  OCIError* breakErr = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&breakErr), OCI_HTYPE_ERROR, 0, nullptr), OCI_SUCCESS);
  std::atomic<bool> done{false};
  std::atomic<int> breaks{0}, failures{0};
  std::thread breaker([&] {
    // Breaks and handle allocations that grow the environment's list.
    while (!done) {
      if (oci.Break(db->svc, breakErr) != OCI_SUCCESS) ++failures;
      void* h = nullptr;
      if (oci.HandleAlloc(db->env, &h, OCI_HTYPE_ERROR, 0, nullptr) != OCI_SUCCESS) ++failures;
      oci.HandleFree(h, OCI_HTYPE_ERROR);
      ++breaks;
    }
  });
  // The caller's side: column descriptors freed one by one, and a session
  // of its own begun and ended on a second service context.
  OCISvcCtx* svc = nullptr;
  OCISession* ses = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
  oci.AttrSet(svc, OCI_HTYPE_SVCCTX, db->srv, 0, OCI_ATTR_SERVER, db->err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("TEST"), 4, OCI_ATTR_USERNAME, db->err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("TEST"), 4, OCI_ATTR_PASSWORD, db->err);
  std::thread sessionBreaker([&] {
    while (!done) oci.Break(svc, breakErr);
  });
  for (int round = 0; round < 5000; ++round) {
    for (ub4 column = 1; column <= 3; ++column) {
      void* param = nullptr;
      ASSERT_EQ(oci.ParamGet(query, OCI_HTYPE_STMT, db->err, &param, column), OCI_SUCCESS) << db->Error();
      ASSERT_EQ(oci.DescriptorFree(param, OCI_DTYPE_PARAM), OCI_SUCCESS);
    }
    if (round % 100 == 0) {
      ASSERT_EQ(oci.SessionBegin(svc, db->err, ses, OCI_CRED_RDBMS, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
      ASSERT_EQ(oci.SessionEnd(svc, db->err, ses, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    }
  }
  done = true;
  breaker.join();
  sessionBreaker.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(breaks, 0);
  oci.HandleFree(ses, OCI_HTYPE_SESSION);
  oci.HandleFree(svc, OCI_HTYPE_SVCCTX);
  oci.HandleFree(breakErr, OCI_HTYPE_ERROR);
  // A break nobody's call took stays for the next one, as with a real
  // client; the statement after it runs.
  db->Exec("SELECT 1 FROM dual");
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM wide"), (std::vector<std::vector<std::string>>{{"0"}}));
}

}  // namespace

namespace {

// Server folders are named by process id and a count; a folder of that
// name left by a killed run (whose database already holds the test user)
// is cleared, so the next server starts empty and creating its user works.
TEST(TempServers, ClearWhatAKilledRunLeftBehind) {
  std::wstring next;
  {
    TempServer probe;
    std::wstring folder = probe.Folder();
    size_t dash = folder.find_last_of(L'-');
    next = folder.substr(0, dash + 1) + std::to_wstring(std::stoi(folder.substr(dash + 1)) + 1);
  }
  ASSERT_TRUE(CreateDirectoryW(next.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((next + L"\\files").c_str(), nullptr));
  for (const wchar_t* name : {L"\\test.db", L"\\files\\a.txt"}) {
    HANDLE f = CreateFileW((next + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  TempServer server;
  EXPECT_EQ(server.Folder(), next);
  EXPECT_EQ(GetFileAttributesW((next + L"\\test.db").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((next + L"\\files").c_str()), INVALID_FILE_ATTRIBUTES);
  Connection sys("SYS", "change_on_install");
  EXPECT_EQ(sys.Exec("CREATE USER test IDENTIFIED BY test"), OCI_SUCCESS) << sys.Error();
}

}  // namespace
