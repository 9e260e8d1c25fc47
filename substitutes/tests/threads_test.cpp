// Calls from threads that start and end one after another, as a caller that
// runs each statement on a worker of its own does: what the library keeps
// per thread (call depth, running units, the error stack) is made and freed
// with each thread, and a later thread never sees an ended one's.
// Also: test servers start clean after a killed run.
#include <windows.h>

#include <gtest/gtest.h>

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
