// The client contract a 9.2 client keeps: every entry point a caller binds is
// exported by both libraries, features beyond this one answer ORA-03001, an
// error handle keeps its record until the next failure, transaction handles,
// OCIStmtPrepare2/OCIStmtRelease, OCIEnvNlsCreate and the late OCI 7 calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ocitest.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// The included list supplies the initializers and so sets the array size. A name added there is
// looked up in both libraries with no change to the test.
const char* const kEntryNames[] = {
#include "ocientrynames.inc"
};

TEST(Contract, BothLibrariesExportEveryEntryPointCallersBind) {
  // The loop checks just the names it is given, so a list that lost entries would still pass; this
  // floor catches that.
  ASSERT_GE(std::size(kEntryNames), 214u);
  for (const wchar_t* file : {L"oci.dll", L"oraclient9.dll"}) {
    // Given a full path, this flag makes Windows look for the library's own dependencies in its
    // folder instead of the test program's.
    HMODULE lib = LoadLibraryExW((ProgramFolder() + L"\\" + file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(lib, nullptr) << Narrow(file);
    for (const char* name : kEntryNames) {
      SCOPED_TRACE(Narrow(file) + " " + name);
      EXPECT_NE(GetProcAddress(lib, name), nullptr);
    }
    FreeLibrary(lib);
  }
}

class ContractTest : public OciTest {};

// Direct path loads are beyond this library: their calls answer ORA-03001
// on the error handle, wherever their signature puts it.
TEST_F(ContractTest, FeaturesBeyondTheLibraryAnswerUnimplemented) {
  using Err2 = sword (*)(void*, OCIError*);
  using Err3 = sword (*)(void*, void*, OCIError*);
  using Err4 = sword (*)(void*, void*, void*, OCIError*, ub4, ub4);
  struct Case {
    const char* name;
    sword status;
  };
  // Zeroed memory stands in for the handles these calls expect, so the arguments are not null and
  // the error handle is the one that matters.
  char dummy[64] = {};
  // The calls run while this array is initialised, from top to bottom, and each status is stored
  // before the loop starts.
  const Case cases[] = {
      {"OCIDirPathAbort", Entry<Err2>("OCIDirPathAbort")(dummy, db->err)},
      {"OCIDirPathFinish", Entry<Err2>("OCIDirPathFinish")(dummy, db->err)},
      {"OCIDirPathPrepare", Entry<Err3>("OCIDirPathPrepare")(dummy, db->svc, db->err)},
      {"OCIDirPathLoadStream", Entry<Err3>("OCIDirPathLoadStream")(dummy, dummy, db->err)},
      {"OCIDirPathColArrayToStream", Entry<Err4>("OCIDirPathColArrayToStream")(dummy, dummy, dummy, db->err, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, OCI_ERROR);
    EXPECT_EQ(db->Error(), "ORA-03001: unimplemented feature");
  }
  // Without an error handle to report on: an invalid handle.
  EXPECT_EQ(Entry<Err2>("OCIDirPathAbort")(dummy, nullptr), OCI_INVALID_HANDLE);
}

// A successful query and a commit sit between the two failures. The record must still read 942
// after them, and only the division by zero replaces it with 1476.
TEST_F(ContractTest, ErrorRecordStaysUntilTheNextFailure) {
  ASSERT_EQ(db->Exec("SELECT * FROM nowhere"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 942);
  ASSERT_EQ(db->Exec("SELECT * FROM dual"), OCI_SUCCESS);
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, 0), OCI_SUCCESS);
  EXPECT_EQ(db->Error(), "ORA-00942: table or view does not exist");
  // Rows gives an empty table when the query fails, so the error text on the next line tells this
  // apart from a query without rows.
  EXPECT_EQ(db->Rows("SELECT 1/0 FROM dual"), Table{});
  EXPECT_EQ(db->Error(), "ORA-01476: divisor is equal to zero");
}

// Start, Detach and Prepare never pass the transaction handle. They take the service context,
// which carries it as OCI_ATTR_TRANS from SetUp on.
class TransactionHandles : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE t (n NUMBER)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&trans), OCI_HTYPE_TRANS, 0, nullptr), OCI_SUCCESS);
    ASSERT_EQ(Oci().AttrSet(db->svc, OCI_HTYPE_SVCCTX, trans, 0, OCI_ATTR_TRANS, db->err), OCI_SUCCESS);
  }
  void TearDown() override {
    // The handle was allocated from db->env, so it is freed before the base class cleans up.
    Oci().HandleFree(trans, OCI_HTYPE_TRANS);
    OciTest::TearDown();
  }
  // The 60 is the timeout in seconds; the flags choose between a new transaction and resuming a
  // detached one.
  sword Start(ub4 flags) { return Entry<decltype(&OCITransStart)>("OCITransStart")(db->svc, db->err, 60, flags); }
  sword Detach() { return Entry<decltype(&OCITransDetach)>("OCITransDetach")(db->svc, db->err, 0); }
  sword Prepare() { return Entry<decltype(&OCITransPrepare)>("OCITransPrepare")(db->svc, db->err, 0); }
  OCITrans* trans = nullptr;
};

TEST_F(TransactionHandles, LocalTransactionsStartDetachResumePrepareAndEnd) {
  void* got = nullptr;
  ASSERT_EQ(Oci().AttrGet(db->svc, OCI_HTYPE_SVCCTX, &got, nullptr, OCI_ATTR_TRANS, db->err), OCI_SUCCESS);
  EXPECT_EQ(got, trans);

  ASSERT_EQ(Start(OCI_TRANS_NEW), OCI_SUCCESS) << db->Error();
  // A transaction is already active on this service context, so a second start is refused and the
  // first one stays usable for the insert below.
  EXPECT_EQ(Start(OCI_TRANS_NEW), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24776);
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES (1)"), OCI_SUCCESS);
  // Detaching leaves the insert pending without ending the transaction. A second detach then has
  // nothing to act on and answers 24756.
  ASSERT_EQ(Detach(), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Detach(), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24756);
  ASSERT_EQ(Start(OCI_TRANS_RESUME), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Prepare(), OCI_SUCCESS) << db->Error();
  // The two-phase flag commits what Prepare made ready, so the order is resume, prepare, commit.
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_TRANS_TWOPHASE), OCI_SUCCESS);
  // A separate session sees committed rows only, so reading 1 here proves that the insert survived
  // detach and resume and was committed.
  Connection other("TEST", "TEST");
  EXPECT_EQ(other.Rows("SELECT n FROM t"), (Table{{"1"}}));

  // The handle starts the next one; one without changes prepares read-only.
  ASSERT_EQ(Start(OCI_TRANS_NEW), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Prepare(), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->ErrorCode(), 24767);
  ASSERT_EQ(Oci().TransRollback(db->svc, db->err, 0), OCI_SUCCESS);

  // Uncommitted changes outside the handle keep a new transaction out.
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES (2)"), OCI_SUCCESS);
  EXPECT_EQ(Start(OCI_TRANS_NEW), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24776);
  // Nothing was detached since the last transaction ended, so there is none to resume.
  EXPECT_EQ(Start(OCI_TRANS_RESUME), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24756);
}

TEST_F(ContractTest, PreparedStatementsOfAServiceContext) {
  auto prepare2 = Entry<decltype(&OCIStmtPrepare2)>("OCIStmtPrepare2");
  auto release = Entry<decltype(&OCIStmtRelease)>("OCIStmtRelease");
  const char sql[] = "SELECT 6 * 7 FROM dual";
  OCIStmt* stmt = nullptr;
  // The length leaves out the terminating null: sizeof sql is 23, the text is 22 characters.
  ASSERT_EQ(prepare2(db->svc, &stmt, db->err, reinterpret_cast<const OraText*>(sql), sizeof sql - 1, nullptr, 0,
                     OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_NE(stmt, nullptr);
  int value = 0;
  OCIDefine* define = nullptr;
  ASSERT_EQ(Oci().DefineByPos(stmt, &define, db->err, 1, &value, sizeof value, SQLT_INT, nullptr, nullptr, nullptr,
                              OCI_DEFAULT),
            OCI_SUCCESS);
  // With an iteration count of 1 and the define already in place, execute also fetches the first
  // row, so value holds 42 without a fetch call.
  ASSERT_EQ(Oci().StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(value, 42);
  EXPECT_EQ(release(stmt, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  // The same pointer is passed again on purpose: a released statement must be recognised as
  // invalid.
  EXPECT_EQ(release(stmt, db->err, nullptr, 0, OCI_DEFAULT), OCI_INVALID_HANDLE);

  // A search of the statement cache alone finds nothing; a bad text leaves no handle.
  stmt = reinterpret_cast<OCIStmt*>(&value);
  // stmt was set to a non-null address beforehand, so the null check below proves that the failing
  // call cleared it.
  EXPECT_EQ(prepare2(db->svc, &stmt, db->err, reinterpret_cast<const OraText*>(sql), sizeof sql - 1,
                     reinterpret_cast<const OraText*>("k"), 1, OCI_NTV_SYNTAX, OCI_PREP2_CACHE_SEARCHONLY),
            OCI_ERROR);
  EXPECT_EQ(stmt, nullptr);
  EXPECT_EQ(db->ErrorCode(), 24431);
}

TEST(Contract, EnvironmentsWithACharacterSet) {
  auto create = Entry<decltype(&OCIEnvNlsCreate)>("OCIEnvNlsCreate");
  struct Case {
    const char* name;
    ub2 charset;
    sword status;
  };
  const Case cases[] = {
      {"default", 0, OCI_SUCCESS}, {"AL32UTF8", 873, OCI_SUCCESS}, {"UTF8", 871, OCI_SUCCESS},
      {"UTF-16 texts are not offered", OCI_UTF16ID, OCI_ERROR}, {"unknown set", 9999, OCI_ERROR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null start value shows that a failed create resets the pointer; the same character set
    // id is passed for both sets.
    OCIEnv* env = reinterpret_cast<OCIEnv*>(&create);
    EXPECT_EQ(create(&env, OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr, c.charset, c.charset), c.status);
    EXPECT_EQ(env != nullptr, c.status == OCI_SUCCESS);
    if (env) Oci().HandleFree(env, OCI_HTYPE_ENV);
  }
}

TEST_F(ContractTest, LateOci7CallsRunOnTheSameCursors) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE t (n NUMBER)"), OCI_SUCCESS);
  Lda_Def lda{};
  // The host data area belongs to the logon and must stay in scope until ologof.
  ub1 hda[HDA_SIZE] = {};
  const char user[] = "TEST/TEST@test";
  // A length of -1 marks a null-terminated string. Name, password and database all stand in the
  // first argument, so the others are null.
  ASSERT_EQ(oci.olog(&lda, hda, reinterpret_cast<OraText*>(const_cast<char*>(user)), -1, nullptr, -1, nullptr, -1, 0),
            0);
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);

  // Auto-commit on: another session sees the row at once.
  ASSERT_EQ(Entry<decltype(&ocon)>("ocon")(&lda), 0);
  const char insert[] = "INSERT INTO t VALUES (:1)";
  ASSERT_EQ(oci.oparse(&cda, reinterpret_cast<OraText*>(const_cast<char*>(insert)), -1, 0, 2), 0);
  int n = 7;
  // The bind keeps the address of n, which must stay valid until oexec reads the 7 from it.
  ASSERT_EQ(Entry<decltype(&obndrn)>("obndrn")(&cda, 1, reinterpret_cast<ub1*>(&n), sizeof n, SQLT_INT, -1, nullptr,
                                               nullptr, -1, -1),
            0);
  ASSERT_EQ(Entry<decltype(&oexec)>("oexec")(&cda), 0);
  EXPECT_EQ(db->Rows("SELECT n FROM t"), (Table{{"7"}}));
  ASSERT_EQ(Entry<decltype(&ocof)>("ocof")(&lda), 0);

  // Execute and fetch in one call.
  const char query[] = "SELECT n + 1 FROM t";
  // Parsing again on the same cursor replaces the insert, so no second oopen is needed.
  ASSERT_EQ(oci.oparse(&cda, reinterpret_cast<OraText*>(const_cast<char*>(query)), -1, 0, 2), 0);
  int out = 0;
  ASSERT_EQ(oci.odefin(&cda, 1, reinterpret_cast<ub1*>(&out), sizeof out, SQLT_INT, -1, nullptr, nullptr, -1, -1,
                       nullptr, nullptr),
            0);
  // One row is asked for, without cancel or exact fetch; the stored 7 gives 8.
  ASSERT_EQ(Entry<decltype(&oexfet)>("oexfet")(&cda, 1, 0, 0), 0);
  EXPECT_EQ(out, 8);
  // The only row is already fetched. The return value is the older code 4, while cda.rc holds
  // 1403.
  EXPECT_EQ(Entry<decltype(&ofetch)>("ofetch")(&cda), 4);
  EXPECT_EQ(cda.rc, 1403);

  // Blocking mode by default; the features not offered say so.
  EXPECT_EQ(Entry<decltype(&onbtst)>("onbtst")(&lda), -3128);
  ASSERT_EQ(Entry<decltype(&onbset)>("onbset")(&lda), 0);
  EXPECT_EQ(Entry<decltype(&onbtst)>("onbtst")(&lda), 0);
  // These calls return the error number negated, so ORA-03001 arrives as -3001.
  EXPECT_EQ(Entry<decltype(&oflng)>("oflng")(&cda, 1, nullptr, 0, SQLT_LNG, nullptr, 0), -3001);
  // oermsg takes no buffer length, so the caller must provide enough room for the whole message.
  char message[512];
  Entry<decltype(&oermsg)>("oermsg")(942, reinterpret_cast<OraText*>(message));
  EXPECT_STREQ(message, "ORA-00942: table or view does not exist");
  // The cursor was opened on this logon, so it is closed before the logoff.
  EXPECT_EQ(oci.oclose(&cda), 0);
  EXPECT_EQ(oci.ologof(&lda), 0);
}

}  // namespace
