// OCI statuses turned into Oracle errors by the module routines and by the
// connection.
#include "oracle/tests/oratest.h"

#include "oracle/client/ociclient.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::oracle;

namespace {

using OraErrors = OraTest;

// Checks how OCI statuses become Oracle numbers, texts and exceptions, first for statuses that
// have no error record, then for real failures on the test connection db. The statement tests run
// SQL through the OCI table, keep the status and hand it to the module routines with the error
// handle the call used. The sign is dropped from the number but not from the text, so -3123 * 7
// gives 21861 and "ORA--21861". The last test needs no connection and checks the guards.
TEST_F(OraErrors, StatusesWithoutAnErrorRecord) {
  struct Case {
    const char* name;
    sword status;
    int32_t number;
    const char* text;
  } cases[] = {
      {"invalid handle", OCI_INVALID_HANDLE, 2, "OCI_INVALID_HANDLE"},
      {"need data", OCI_NEED_DATA, 99, "OCI_NEED_DATA"},
      {"a status nobody knows", -3123 * 7, 3123 * 7, "Unknown error: ORA--21861"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesWith<EOraError>(
        [&] { RaiseStatusError(c.status); },
        [&](const EOraError& e) {
          EXPECT_EQ(e.ErrorCode(), c.number);
          EXPECT_EQ(e.Message(), c.text);
        }));
  }
  std::string text = "untouched";
  EXPECT_EQ(DescribeStatus(OCI_SUCCESS, text), 0);
  EXPECT_EQ(text, "untouched");
  CheckStatus(OCI_SUCCESS);  // nothing raised
}

TEST_F(OraErrors, ErrorRecordsGiveNumberAndText) {
  // A failed call leaves its record on the connection's error handle.
  OCIStmt* stmt = nullptr;
  // The same handle goes to the failing call and to DescribeStatus; without it the process's
  // shared handle would be read, which this call did not write to.
  OCIError* err = db->GetErrorHandle();
  ASSERT_EQ(OCI.OCIHandleAlloc(db->GetEnvironmentHandle(), reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr),
            OCI_SUCCESS);
  const char sql[] = "SELECT * FROM missing";
  OCI.OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), sizeof sql - 1, OCI_NTV_SYNTAX, OCI_DEFAULT);
  sword status = OCI.OCIStmtExecute(db->GetServiceContext(), stmt, err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(status, OCI_ERROR);
  std::string text;
  EXPECT_EQ(DescribeStatus(status, text, err), 942);
  // Only the start is compared, because DescribeStatus keeps the line ends after the text;
  // RaiseStatusError trims them.
  EXPECT_EQ(text.rfind("ORA-00942: table or view does not exist", 0), 0u) << text;
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { RaiseStatusError(status, err); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 942);
        EXPECT_EQ(e.Message(), "ORA-00942: table or view does not exist") << "trailing line ends removed";
      }));
  OCI.OCIHandleFree(stmt, OCI_HTYPE_STMT);
}

TEST_F(OraErrors, Ora24344IsAnErrorOnlyForTheConnection) {
  OCIStmt* stmt = nullptr;
  OCIError* err = db->GetErrorHandle();
  OCI.OCIHandleAlloc(db->GetEnvironmentHandle(), reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
  const char sql[] = "CREATE PROCEDURE broken IS BEGIN NULL END;";
  OCI.OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), sizeof sql - 1, OCI_NTV_SYNTAX, OCI_DEFAULT);
  // One iteration, where the query above has 0: a statement that is not a query needs at least 1
  // to run.
  sword status = OCI.OCIStmtExecute(db->GetServiceContext(), stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(status, OCI_SUCCESS_WITH_INFO);
  RaiseStatusError(status, err);  // the module routine lets a warning pass
  sword again = status;
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { db->RaiseStatusError(clOCI8, again, true); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 24344);
      }));
  EXPECT_EQ(db->GetLastErrorCode(), 24344);
  OCI.OCIHandleFree(stmt, OCI_HTYPE_STMT);
}

TEST(OraErrorGuards, NeedTheRightCallInterface) {
  // After the reset no call level is bound, so all three guards must raise.
  ResetOCIClient();
  for (auto guard : {&RequireOCI8, &RequireOCI8i, &RequireOCI9}) EXPECT_THROW(guard(), Exception);
  try {
    RequireOCI9();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Need Oracle 9 Call Interface");
  }
  try {
    RaiseError("OCI is not inizialized");
  } catch (const EOraError&) {
    ADD_FAILURE() << "guards raise the plain exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "OCI is not inizialized");
  }
}

} // namespace
