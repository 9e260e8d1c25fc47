// The OCI connection through our client library: logon and its failures,
// NLS settings, transactions, options, failover, the error event and
// statements over a version 7 server.
#include "oracle/tests/oratest.h"

#include "dataaccess/backend/recordset.h"

#include <algorithm>
#include <cstring>

#include "oracle/client/ociclient.h"
#include "platform/classes/threads.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

using OCIConnection = OraTest;

// Each failure is checked twice, in the exception and in the error code the connection keeps, and
// then the same object logs on, so a failed attempt may leave no state behind that blocks the next
// one.
TEST_F(OCIConnection, LogonAndItsFailures) {
  EXPECT_TRUE(db->GetConnected());
  EXPECT_EQ(db->GetCallStyle(), clOCI8);
  EXPECT_EQ(db->GetStatementCallStyle(), clOCI8);
  EXPECT_EQ(db->ServerVersion(), "9.2.0.1.0");
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    const char* server;
    int code;
  } cases[] = {
      {"bad password", "TEST", "wrong", "test", 1017},
      {"unknown alias", "TEST", "TEST", "nowhere", 12154},
      {"no user: external credentials", "", "", "test", 1017},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh connection for each case, so that the last error code checked below can't come from
    // an earlier round.
    auto connection = std::make_unique<TOCIConnection>();
    connection->SetUsername(c.user);
    connection->SetPassword(c.password);
    connection->SetServer(c.server);
    EXPECT_TRUE(RaisesWith<EOraError>(
        [&] { connection->Connect(""); },
        [&](const EOraError& e) {
          EXPECT_EQ(e.ErrorCode(), c.code);
          // Oracle pads its codes to five digits, so 1017 needs one extra zero: "ORA-0" + "1017" +
          // ":" gives "ORA-01017:". 12154 needs none and gives "ORA-12154:". Both prefixes are ten
          // characters long, which is why substr takes 10.
          EXPECT_EQ(e.Message().substr(0, 10), "ORA-" + std::string(c.code < 10000 ? "0" : "") + std::to_string(c.code) + ":");
        }));
    EXPECT_FALSE(connection->GetConnected());
    EXPECT_EQ(connection->GetLastErrorCode(), c.code);
    // The connection can log on once the cause is gone.
    connection->SetUsername("TEST");
    connection->SetPassword("TEST");
    connection->SetServer("test");
    connection->Connect("");
    EXPECT_TRUE(connection->GetConnected());
  }
}

TEST_F(OCIConnection, Oci7Logon) {
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  EXPECT_EQ(old->GetCallStyle(), clOCI7);
  Exec("CREATE TABLE t7 (n NUMBER)", old.get());
  Exec("INSERT INTO t7 VALUES (1)", old.get());
  // This read names no connection, so it runs in the fixture's own session and not in the one that
  // inserted. It can count 1 only if the insert is already committed.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM t7"), (TRows{{"1"}}));
  EXPECT_EQ(Rows("SELECT n FROM t7"), (TRows{{"1"}})) << "auto-commit made the row visible";
  old->Disconnect();
  EXPECT_FALSE(old->GetConnected());
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { Logon("TEST", "nope", "test", clOCI7); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 1017);
        // rfind with position 0 matches at the very start or not at all, so this tests that the
        // message begins with the code.
        EXPECT_EQ(e.Message().rfind("ORA-01017", 0), 0u) << e.Message();
      }));
}

TEST_F(OCIConnection, NlsParametersAreReadAndApplied) {
  Variant value;
  db->GetProp(prNlsDateFormat, value);
  EXPECT_EQ(value.AsString(), "DD-MON-RR") << "read from the server on demand";
  db->GetProp(prNlsNumericCharacters, value);
  EXPECT_EQ(value.AsString(), ".,");
  db->SetProp(prNlsDateFormat, "YYYY-MM-DD");
  auto query = "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_DATE_FORMAT'";
  EXPECT_EQ(Rows(query), (TRows{{"YYYY-MM-DD"}})) << "applied at once";
  // A new logon starts a new server session with default settings. The format can survive this
  // only because the connection object keeps it and sends it again.
  db->Disconnect();
  db->Connect("");
  EXPECT_EQ(Rows(query), (TRows{{"YYYY-MM-DD"}})) << "applied again at the next logon";
  db->GetProp(prNlsDateFormat, value);
  EXPECT_EQ(value.AsString(), "YYYY-MM-DD");
  // A value with a quote reaches the server as one quoted text: refused as
  // a format, never run as more SQL.
  Exec("CREATE TABLE keep (n NUMBER)");
  // Both outcomes are accepted: the server may take the whole text as a format, or refuse it with
  // an Oracle error. What may not happen is that the quote ends the literal and the DROP runs,
  // because the count after this block would then fail on a missing table.
  try {
    db->SetProp(prNlsDateFormat, "YYYY'; DROP TABLE keep; --");
    EXPECT_EQ(Rows(query), (TRows{{"YYYY'; DROP TABLE keep; --"}}));
  } catch (const EOraError& e) {
    EXPECT_NE(e.ErrorCode(), 0);
  }
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM keep"), (TRows{{"0"}}));
  // An empty value takes the setting back, which is seen in the parameter's IsSet mark and not in
  // the session's current format.
  db->SetProp(prNlsDateFormat, "");
  EXPECT_FALSE(db->NlsParam(TOCIConnection::NlsDateFormat).IsSet);
}

TEST_F(OCIConnection, CharLengthAndMaxStringSize) {
  Variant value;
  db->GetProp(prMaxStringSize, value);
  EXPECT_EQ(value.AsInteger(), 4000);
  // The limit is in characters while the server's is 4000 bytes. With 3 bytes to a character it is
  // 4000 / 3, rounded down to 1333.
  db->SetProp(prCharLength, 3);
  db->GetProp(prMaxStringSize, value);
  EXPECT_EQ(value.AsInteger(), 1333);
  db->SetProp(prCharLength, 0);  // read from the server
  // The property gives back the 0 that was set, meaning automatic, while GetCharLength gives the
  // length in use, which has to be at least 1 to serve as a divisor.
  db->GetProp(prCharLength, value);
  EXPECT_EQ(value.AsInteger(), 0) << "automatic";
  EXPECT_GE(db->GetCharLength(), 1);
}

TEST_F(OCIConnection, CharsetIsLookedUp) {
  db->SetProp(prCharset, "AL32UTF8");
  EXPECT_NE(db->GetCharsetId(), 0);
  EXPECT_THROW(db->SetProp(prCharset, "NO_SUCH_SET"), Exception);
}

TEST_F(OCIConnection, CommitRollbackAndSavepoints) {
  Exec("CREATE TABLE t (n NUMBER)");
  db->SetProp(prAutoCommit, false);
  // A second session sees committed rows alone, so its counts tell whether the first session's
  // work is still pending: 0 before the commit, 1 after it.
  auto other = Logon("TEST", "TEST");
  Exec("INSERT INTO t VALUES (1)");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM t", 10, other.get()), (TRows{{"0"}}));
  db->Commit();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM t", 10, other.get()), (TRows{{"1"}}));
  Exec("INSERT INTO t VALUES (2)");
  Exec("SAVEPOINT a");
  Exec("INSERT INTO t VALUES (3)");
  // This undoes row 3 but leaves the transaction open with row 2 pending. The full rollback below
  // then removes row 2 too, and the committed row 1 remains.
  Exec("ROLLBACK TO SAVEPOINT a");
  EXPECT_EQ(Rows("SELECT n FROM t ORDER BY n"), (TRows{{"1"}, {"2"}}));
  db->Rollback();
  EXPECT_EQ(Rows("SELECT n FROM t ORDER BY n"), (TRows{{"1"}}));
}

// The handler runs before the exception reaches the caller, and its fail flag decides which one
// that is: left alone, the caller gets the EOraError; cleared, it gets a silent EAbort. Either way
// the statement has failed and control doesn't return normally.
TEST_F(OCIConnection, ErrorEventSeesErrorsAndMayQuietThem) {
  int seen = 0;
  bool quiet = false;
  db->SetCallbackProp(cbOnError, TErrorProc([&](EDAError& e, bool& fail) {
                        ++seen;
                        EXPECT_EQ(e.ErrorCode(), 942);
                        if (quiet) fail = false;
                      }));
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { Exec("SELECT * FROM missing"); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 942);
      }));
  EXPECT_EQ(seen, 1);
  quiet = true;
  EXPECT_THROW(Exec("SELECT * FROM missing"), EAbort);
  EXPECT_EQ(seen, 2);
}

TEST_F(OCIConnection, ThreadSafetySetsTheProcessFlag) {
  // The flag belongs to the whole process, not to this connection, so its value is kept here and
  // put back at the end for the tests that follow.
  bool before = IsMultiThread();
  db->SetProp(prThreadSafety, false);
  EXPECT_FALSE(IsMultiThread());
  EXPECT_FALSE(db->GetThreadSafety());
  db->SetProp(prThreadSafety, true);
  EXPECT_TRUE(IsMultiThread());
  SetMultiThread(before);
}

TEST_F(OCIConnection, GuardsWithoutALogon) {
  // Declared ahead of the record set made from it, so it is destroyed after it.
  TOCIConnection idle;
  EXPECT_THROW(idle.RequireCallStyle8(), Exception);
  EXPECT_THROW(idle.CheckCallStyle(), Exception);
  idle.Commit();  // nothing to do while disconnected
  idle.Rollback();
  idle.Disconnect();
  // A record set can be made before the logon; it needs one to open.
  std::unique_ptr<TCRRecordSet> recordSet(idle.CreateRecordSet());
  EXPECT_NE(recordSet, nullptr);
}

TEST_F(OCIConnection, ALostConnectionIsReportedOnceThenStaysLost) {
  // The hook is looked up by name in the client library that was loaded at run time, so the test
  // doesn't link to it. decltype takes the pointer's type from the declaration, which keeps the
  // call below in step with its signature.
  auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
  // An assertion that ends the test, since the next step calls through this pointer.
  ASSERT_NE(hook, nullptr);
  TarnelOciFault fault{TARNEL_FAULT_LOSE, 3113, 0, 0, 0};
  // The fault is set on this session's service context, so the logon itself has already succeeded
  // and the loss shows up in the statement that follows.
  ASSERT_EQ(hook(db->GetServiceContext(), OCI_HTYPE_SVCCTX, db->GetErrorHandle(), &fault), OCI_SUCCESS);
  std::vector<int> codes;
  db->SetCallbackProp(cbOnError, TErrorProc([&](EDAError& e, bool&) { codes.push_back(e.ErrorCode()); }));
  EXPECT_THROW(Exec("SELECT 1 FROM dual"), EOraError);
  EXPECT_THROW(Exec("SELECT 1 FROM dual"), EOraError);
  // The size is asserted before the elements are read. It is also checked before Disconnect, whose
  // own failure could add another code to the list.
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], 3113) << "the loss itself";
  EXPECT_EQ(codes[1], 3114) << "later calls say the connection is gone";
  // The object must count as disconnected even though this call throws. Otherwise the Connect
  // below couldn't start a new session on it.
  EXPECT_THROW(db->Disconnect(), EOraError) << "ending the session fails, and ends it all the same";
  EXPECT_FALSE(db->GetConnected());
  db->Connect("");
  EXPECT_EQ(Rows("SELECT 1 FROM dual"), (TRows{{"1"}}));
}

} // namespace

namespace {

TEST_F(OCIConnection, AFailoverReappliesTheNlsSettingsBeforeItsEvent) {
  db->SetProp(prNlsDateFormat, "YYYY-MM-DD");
  std::vector<uint32_t> events;
  std::string formatAtEnd;
  // The handler records each state in order and checks that retry arrives as false. It leaves the
  // flag untouched, so it asks for no further attempt.
  db->SetCallbackProp(cbOnFailover, TFailoverProc([&](uint32_t state, uint32_t, bool& retry) {
                        events.push_back(state);
                        EXPECT_FALSE(retry);
                      }));
  auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
  TarnelOciFault fault{TARNEL_FAULT_FAILOVER, 3113, 0, 0, 0};
  ASSERT_EQ(hook(db->GetServiceContext(), OCI_HTYPE_SVCCTX, db->GetErrorHandle(), &fault), OCI_SUCCESS);
  // This one query both sets off the failover and reads the format afterwards. The replacement
  // session would have the server's default, so the expected value shows that the setting was sent
  // again.
  EXPECT_EQ(Rows("SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_DATE_FORMAT'"),
            (TRows{{"YYYY-MM-DD"}}));
  // Comparing the whole list also rules out a repeated event or any state between the two.
  EXPECT_EQ(events, (std::vector<uint32_t>{OCI_FO_BEGIN, OCI_FO_END}));
}

TEST_F(OCIConnection, StringBindsLongerThanTheSessionAllowsAreRefused) {
  Exec("CREATE TABLE wide (s VARCHAR2(4000))");
  db->SetProp(prCharLength, 3);
  auto insert = Command("INSERT INTO wide VALUES (:s)");
  // With 3 bytes to a character the limit is 4000 / 3 = 1333, so 1400 characters are too many,
  // although they would fit the column as plain ASCII.
  Param(*insert, "s")->SetValue(std::string(1400, 'x'));
  EXPECT_RAISES(Exception, insert->Execute(1), "Value of parameter s is longer than 1333 characters");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM wide"), (TRows{{"0"}})) << "nothing cut and stored";
  // Exactly the limit must pass: the check refuses 1334 and up, not 1333. The same command is used
  // again, so the refusal must leave it fit to run.
  Param(*insert, "s")->SetValue(std::string(1333, 'x'));
  insert->Execute(1);
  EXPECT_EQ(Rows("SELECT LENGTH(s) FROM wide"), (TRows{{"1333"}}));
}

TEST_F(OCIConnection, Oci7SessionsReadTheirVersionAndParametersWithBlocks) {
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  EXPECT_EQ(old->ServerVersion(), "9.2.0.1.0");
  Variant value;
  old->GetProp(prNlsDateLanguage, value);
  EXPECT_EQ(value.AsString(), "AMERICAN");
}

} // namespace

namespace {

// A server that answers OCIServerVersion with the banner `Text`.
struct TServerBanner {
  static inline decltype(OCI.OCIServerVersion) Real = nullptr;
  static inline decltype(OCI.OCIAttrSet) RealAttrSet = nullptr;
  static inline const char* Text = nullptr;
  static inline int FailoverSets = 0;
  static sword Version(dvoid*, OCIError*, OraText* buffer, ub4 size, ub1) {
    // The extra byte carries the terminating zero, and the smaller of the two lengths keeps the
    // copy within the caller's buffer.
    std::memcpy(buffer, Text, std::min<size_t>(size, std::strlen(Text) + 1));
    return OCI_SUCCESS;
  }
  static sword AttrSet(dvoid* handle, ub4 type, dvoid* value, ub4 size, ub4 attribute, OCIError* err) {
    // Counts the registrations of a failover callback and passes every attribute on, so the logon
    // still works against the real client.
    if (attribute == OCI_ATTR_FOCBK) ++FailoverSets;
    return RealAttrSet(handle, type, value, size, attribute, err);
  }
};

// The banner decides the server version, and a version below 8 alone runs
// the statements with the OCI 7 calls; later versions keep the OCI 8 types.
TEST_F(OCIConnection, TheServerBannerGivesTheVersionAndTheStatementCalls) {
  Exec("CREATE TABLE old (n NUMBER, c CLOB, t TIMESTAMP)");
  struct Case {
    const char* name;
    const char* banner;
    const char* version;
    TOCICallLevel statements;
    int failoverSets, maxString;
  } cases[] = {
      {"7.3", "Oracle7 Server Release 7.3.4.0.0 - Production", "7.3.4.0.0", clOCI7, 0, 2000},
      {"9i", "Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0", clOCI8, 1, 4000},
      {"10g", "Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Production", "10.2.0.1.0", clOCI8, 1,
       4000},
      {"11g", "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", "11.2.0.4.0", clOCI8,
       1, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The real entries must be saved before they are replaced. Each round restores them, so the
    // next one saves the real functions again and not the replacements.
    TServerBanner::Real = OCI.OCIServerVersion;
    TServerBanner::RealAttrSet = OCI.OCIAttrSet;
    TServerBanner::Text = c.banner;
    TServerBanner::FailoverSets = 0;
    OCI.OCIServerVersion = &TServerBanner::Version;
    OCI.OCIAttrSet = &TServerBanner::AttrSet;
    std::unique_ptr<TOCIConnection> session;
    // A failed logon must not leave the replacements in the shared table, where later tests would
    // call them, so they are removed before the exception goes on.
    try {
      session = Logon("TEST", "TEST");
    } catch (...) {
      OCI.OCIServerVersion = TServerBanner::Real;
      OCI.OCIAttrSet = TServerBanner::RealAttrSet;
      throw;
    }
    OCI.OCIServerVersion = TServerBanner::Real;
    OCI.OCIAttrSet = TServerBanner::RealAttrSet;
    // The real entry is back by now, so a version such as 7.3.4.0.0 can come only from what the
    // session kept at its logon.
    EXPECT_EQ(session->ServerVersion(), c.version);
    // The two styles are separate: the session stays on OCI 8 calls whatever the banner, and the
    // statement style alone drops to OCI 7 for version 7.3.
    EXPECT_EQ(session->GetCallStyle(), clOCI8);
    EXPECT_EQ(session->GetStatementCallStyle(), c.statements);
    EXPECT_EQ(TServerBanner::FailoverSets, c.failoverSets) << "a failover callback only from version 8 on";
    // Clears the row left by the round before. Without this the second round would read two rows
    // where one is expected.
    Exec("DELETE FROM old");
    auto insert = Command("INSERT INTO old (n) VALUES (:n)", session.get());
    Param(*insert, "n")->SetValue(7);
    insert->Execute(1);
    EXPECT_EQ(insert->GetCommandCallStyle(), c.statements);
    EXPECT_EQ(Rows("SELECT n FROM old"), (TRows{{"7"}}));
    if (c.statements == clOCI8) {
      // LOB and time stamp columns need the OCI 8 calls.
      std::unique_ptr<TCRRecordSet> rs(session->CreateRecordSet());
      rs->SetSQL("SELECT n, c, t FROM old");
      EXPECT_NO_THROW(rs->Open());
      rs->Close();
    }
    Variant size;
    session->GetProp(prMaxStringSize, size);
    EXPECT_EQ(size.AsInteger(), c.maxString);
    session->Disconnect();
  }
}

} // namespace
