// Failures and their ORA codes: statements outside the dialect or against
// the catalog, with the parse offset; logons; handle misuse; breaks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ocitest.h"

namespace {

using Errors = OciTest;

// Table t is created first because some cases lean on it: "existing name" needs a second CREATE to
// collide, and "too many values" needs a table of one column. After the table of cases come texts
// built in loops to probe nesting, length and result size, and at the end an error that shows up
// only at the fetch.
TEST_F(Errors, StatementsAnswerWithTheirOraCodeAndOffset) {
  ASSERT_EQ(db->Exec("CREATE TABLE t (a NUMBER)"), OCI_SUCCESS) << db->Error();
  struct Case {
    const char* name;
    const char* sql;
    sb4 code;
    // A zero-based index into the SQL text. In "SELECT nosuch FROM dual" the bad name starts at 7.
    // When something is missing at the end, the offset is the length of the text: "SELECT 1 FROM
    // dual WHERE" has 24 characters and answers 24.
    int offset;  // -1: not checked
  };
  // In "SELECT 1 FROM dual x y" the x is taken as an alias of dual, so the error points at y,
  // offset 21, and not at x. Likewise the semicolon in "SELECT 1 FROM dual;" is no part of the
  // statement and is refused at 18.
  const Case cases[] = {
      {"empty text", "", 900, -1},
      {"unknown statement", "SELEC 1 FROM dual", 900, 0},
      {"unknown column", "SELECT nosuch FROM dual", 904, 7},
      {"unknown qualified column", "SELECT d.nosuch FROM dual d", 904, 7},
      {"unknown table", "SELECT 1 FROM nosuch", 942, 14},
      {"table of another schema", "SELECT 1 FROM other.t", 942, 14},
      {"missing expression", "SELECT 1 FROM dual WHERE", 936, 24},
      {"missing right parenthesis", "SELECT (1 FROM dual", 907, -1},
      {"open string", "SELECT 'abc FROM dual", 1756, 7},
      {"statement terminator", "SELECT 1 FROM dual;", 911, 18},
      {"words after the end", "SELECT 1 FROM dual x y", 933, 21},
      {"invalid character", "SELECT 1 ? 2 FROM dual", 911, 9},
      {"missing FROM", "SELECT 1", 923, -1},
      {"unknown function", "SELECT nosuch(1) FROM dual", 904, 7},
      {"wrong argument count", "SELECT SUBSTR('a') FROM dual", 909, 7},
      {"ambiguous column", "SELECT dummy FROM dual a, dual b", 918, 7},
      {"unknown sequence", "SELECT nosuch_seq.NEXTVAL FROM dual", 2289, 7},
      {"change of a dictionary view", "DELETE FROM user_objects", 1732, 12},
      {"too many values", "INSERT INTO t VALUES (1, 2)", 913, -1},
      {"too many selected values", "INSERT INTO t SELECT 1, 2 FROM dual", 913, -1},
      {"no values", "INSERT INTO t VALUES ()", 936, -1},
      {"existing name", "CREATE TABLE t (a NUMBER)", 955, -1},
      {"unknown column type", "CREATE TABLE u (a BLOBBY)", 902, 18},
      {"drop of a missing table", "DROP TABLE nosuch", 942, 11},
      {"unknown procedure in a block", "BEGIN nosuch_proc; END;", 6550, -1},
      {"HAVING of a query without aggregates", "SELECT dummy FROM dual HAVING dummy = 'X'", 979, -1},
      {"aggregate in WHERE", "SELECT 1 FROM dual WHERE COUNT(*) > 0", 934, -1},
      {"aggregate in GROUP BY", "SELECT COUNT(*) FROM dual GROUP BY COUNT(*)", 934, -1},
      {"identifier too long", "SELECT 1 AS abcdefghijabcdefghijabcdefghijabcde FROM dual", 972, -1},
  };
  const OciApi& oci = Oci();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(c.sql);
    ub2 type = 0;
    // The type decides the iteration count below. A query executes with 0, which runs it without
    // fetching; anything else needs 1, since DML with 0 iterations fails with 24333 and would hide
    // the error under test. If no type can be read, type stays 0 and the count is 1.
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, db->err);
    // ASSERT and not EXPECT: without a failure there is no error of this case to compare, so the
    // test ends here.
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
    char prefix[16];
    // The code is padded to five digits, so 900 gives "ORA-00900: ".
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", c.code);
    // rfind with position 0 can match only at the start of the text, so this is a "starts with"
    // test.
    EXPECT_EQ(db->Error().rfind(prefix, 0), 0u) << db->Error();
    // A right code with this placeholder as its text would pass the prefix check above, so it is
    // ruled out separately.
    EXPECT_EQ(db->Error().find("Message not found"), std::string::npos) << db->Error();
    if (c.offset >= 0) {
      ub2 offset = 0;
      // The parse offset is an attribute of the statement handle and not of the error handle,
      // which is why stmt is prepared here by hand instead of going through Exec.
      oci.AttrGet(stmt, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, db->err);
      EXPECT_EQ(offset, c.offset);
    }
  }
  // Nesting deep enough to exhaust a stack is refused instead.
  auto repeat = [](const char* text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Deep {
    const char* name;
    std::string sql;
  };
  // The three texts recurse through different parts of the grammar, so a depth limit in one of
  // them does not cover the others. The NOT chain alone is 800,000 characters long.
  const Deep deepTexts[] = {
      {"parentheses", "SELECT " + std::string(5000, '(') + "1" + std::string(5000, ')') + " FROM dual"},
      {"NOT chain", "SELECT 1 FROM dual WHERE " + repeat("NOT ", 200000) + "1 = 1"},
      {"sign chain", "SELECT " + repeat("- ", 200000) + "1 FROM dual"},
  };
  for (const Deep& d : deepTexts) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(db->Exec(d.sql), OCI_ERROR);
    // Each deep text must be refused with ORA-03001. A crash of the process would end the whole
    // test program, so merely reaching this line is part of the check.
    EXPECT_EQ(db->ErrorCode(), 3001);
  }

  // Long chains a client builds (keys OR'ed together, sums of many terms)
  // run; what goes past a limit of the database is refused with a clear
  // error, never an internal one.
  auto joined = [](const char* separator, int n, const std::function<std::string(int)>& item) {
    std::string out;
    // The separator goes before each item but the first, so n items get n - 1 separators: three
    // items "1" joined with ", " give "1, 1, 1". The item function receives its index, which lets
    // callers make each term different.
    for (int i = 0; i < n; ++i) out += (i ? separator : "") + item(i);
    return out;
  };
  struct Long {
    const char* name;
    std::string sql;
    sb4 code;  // 0: runs
  };
  // The entries with code 0 are sizes that must keep working, the others sizes that must be
  // refused. A change to a limit in the library has to stay between them: 1500 conditions run,
  // while 2100 columns or 70 joined tables do not.
  const Long longTexts[] = {
      {"1500 conditions OR'ed", "SELECT COUNT(*) FROM dual WHERE " +
                                    joined(" OR ", 1500, [](int i) { return "dummy = '" + std::to_string(i) + "'"; }),
       0},
      {"1500 conditions AND'ed",
       "SELECT COUNT(*) FROM dual WHERE " + joined(" AND ", 1500, [](int) { return std::string("dummy = 'X'"); }), 0},
      {"a sum of 500 terms", "SELECT " + joined(" + ", 500, [](int) { return std::string("1"); }) + " FROM dual", 0},
      {"a product of 300 factors", "SELECT " + joined(" * ", 300, [](int) { return std::string("1"); }) + " FROM dual",
       0},
      {"600 queries in a UNION",
       joined(" UNION ALL ", 600, [](int i) { return "SELECT " + std::to_string(i) + " FROM dual"; }), 3001},
      {"2100 columns", "SELECT " + joined(", ", 2100, [](int) { return std::string("1"); }) + " FROM dual", 3001},
      {"70 tables joined", "SELECT 1 FROM " + joined(", ", 70, [](int i) { return "dual d" + std::to_string(i); }),
       3001},
      {"2100 ORDER BY terms", "SELECT 1 FROM dual ORDER BY " + joined(", ", 2100, [](int) { return std::string("dummy"); }),
       3001},
      {"2100 GROUP BY terms", "SELECT 1 FROM dual GROUP BY " + joined(", ", 2100, [](int) { return std::string("dummy"); }),
       3001},
  };
  for (const Long& l : longTexts) {
    SCOPED_TRACE(l.name);
    sword status = db->Exec(l.sql);
    // For the texts that run, only the status is checked here; that long chains also give right
    // results is checked by the queries after the loop.
    if (l.code == 0) {
      EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
    } else {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), l.code) << db->Error();
    }
  }
  // None of the 300 generated conditions is true for the single row of dual, whose dummy is 'X'.
  // Only the last operand matches, so a chain cut short anywhere would count 0 instead of 1.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dual WHERE " +
                     joined(" OR ", 300, [](int i) { return "dummy = '" + std::to_string(i) + "'"; }) +
                     " OR dummy = 'X'"),
            (std::vector<std::vector<std::string>>{{"1"}}));
  // Checks that long-chain handling keeps operators of equal rank grouped from the left: ((10 - 2)
  // - 3) + 1 is 6, while grouping from the right would give 10 - (2 - (3 + 1)) = 12.
  EXPECT_EQ(db->Rows("SELECT 10 - 2 - 3 + 1, 2 * 3 * 4 FROM dual"), (std::vector<std::vector<std::string>>{{"6", "24"}}));
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dual HAVING COUNT(*) > 0"), (std::vector<std::vector<std::string>>{{"1"}}))
      << "HAVING without GROUP BY makes one group of an aggregate query";
  // A function that multiplies lengths stays within the longest VARCHAR2
  // instead of building a gigabyte.
  EXPECT_EQ(db->Rows("SELECT LENGTH(REPLACE(RPAD('a', 32767, 'a'), 'a', RPAD('b', 32767, 'b'))) FROM dual"),
            (std::vector<std::vector<std::string>>{}));
  // Replacing each of 32767 letters by 32767 others would make 1,073,676,289 characters. Rows
  // gives an empty table for a failed query, so the error code is what tells a refusal from a
  // query without rows.
  EXPECT_EQ(db->ErrorCode(), 1489) << db->Error();
  // A CLOB grows past it, as a CLOB does.
  ASSERT_EQ(db->Exec("CREATE TABLE docs (body CLOB)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (RPAD('x', 30000, 'x'))"), OCI_SUCCESS) << db->Error();
  // 30000 + 30000 + 1 makes 60001 characters, beyond the 32767 at which the string functions above
  // stop. The column is a CLOB, so the concatenation must not meet that limit.
  ASSERT_EQ(db->Exec("UPDATE docs SET body = body || body || 'y'"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT LENGTH(body) FROM docs"), (std::vector<std::vector<std::string>>{{"60001"}}));
  // The same function below the limit: 100 letters, each replaced by three, give 300.
  EXPECT_EQ(db->Rows("SELECT LENGTH(REPLACE(RPAD('a', 100, 'a'), 'a', 'bcd')) FROM dual"),
            (std::vector<std::vector<std::string>>{{"300"}}));
  std::string doubling = "SELECT RPAD('x', 1000, 'x') c FROM dual";
  // Each pass wraps the query once more and names the result c again, so the next pass can refer
  // to it. The value doubles from 1000: five passes give 32000, the sixth gives 64000 and is past
  // the limit, long before the twelfth.
  for (int i = 0; i < 12; ++i) doubling = "SELECT c || c c FROM (" + doubling + ")";
  EXPECT_EQ(db->Rows("SELECT LENGTH(c) FROM (" + doubling + ")"), (std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(db->ErrorCode(), 1489) << db->Error();

  // A chain costs its length: twice the operators take about twice the work,
  // counted in the bytes the library allocates on the way (a chain copied at
  // each operator would cost four times as much). Tens of thousands of them
  // are past a limit of the database, which says so.
  for (const char* op : {" || ", " + ", " * "}) {
    SCOPED_TRACE(op);
    // The operands are quoted strings so that one chain serves all three operators: || joins them
    // as they are, while + and * convert them to numbers.
    auto chain = [&](int operators) {
      return "SELECT " + joined(op, operators, [](int) { return std::string("'1'"); }) + " FROM dual";
    };
    auto cost = [&](int operators) {
      std::string sql = chain(operators);
      // The counter is a running total, so the cost is the difference around the call. The status
      // of Exec is ignored on purpose of the measure: only the bytes matter here, whether or not a
      // chain of this length runs.
      unsigned long long before = oci.AllocatedBytes();
      db->Exec(sql);
      return oci.AllocatedBytes() - before;
    };
    unsigned long long half = cost(5000), whole = cost(10000);
    EXPECT_GT(half, 0u);
    // Linear work gives a ratio near 2 and quadratic work one near 4, so 3 separates them with
    // room for fixed costs on either side. The check before it makes sure the counter moved at
    // all.
    EXPECT_LT(whole, 3 * half) << half << " bytes for 5000 operators, " << whole << " for 10000";
    EXPECT_EQ(db->Exec(chain(60000)), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 3001) << db->Error();
  }
  std::string blocks = "CREATE OR REPLACE PROCEDURE deep IS BEGIN ";
  for (int i = 0; i < 5000; ++i) blocks += "BEGIN ";
  blocks += "NULL; ";
  for (int i = 0; i < 5000; ++i) blocks += "END; ";
  blocks += "END;";
  // Unlike the nested expressions above, a procedure body that cannot be compiled does not make
  // CREATE fail. The call returns success with info, and code 24344 tells of the compilation
  // error, so a caller that tests for OCI_ERROR alone would miss it.
  EXPECT_EQ(db->Exec(blocks), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->ErrorCode(), 24344);

  // Errors of evaluation come with the fetch that meets them.
  OCIStmt* division = db->Prepare("SELECT 1 / 0 FROM dual");
  // Zero iterations run the query without fetching, so the division has not been evaluated yet and
  // the execute must succeed.
  ASSERT_EQ(oci.StmtExecute(db->svc, division, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  int32_t value = 0;
  OCIDefine* d = nullptr;
  oci.DefineByPos(division, &d, db->err, 1, &value, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtFetch(division, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  // Error gives the text without the newline that ErrorGet leaves at its end, as the raw read in
  // RunningOutOfMemoryIsReported shows.
  EXPECT_EQ(db->Error(), "ORA-01476: divisor is equal to zero");
}

// Uses its own server and connections instead of the fixture, because the logon itself is under
// test. The server is declared first and so destroyed last, after the connections that use it.
TEST(Logon, CredentialsAndAliases) {
  TempServer server;
  {
    // The inner scope ends the SYS session before the logon cases start, so that they depend only
    // on the user it created.
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.LogonStatus(), OCI_SUCCESS) << sys.Error();
    ASSERT_EQ(sys.Exec("CREATE USER scott IDENTIFIED BY tiger"), OCI_SUCCESS);
  }
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    const char* alias;
    sword status;
    sb4 code;
  };
  // An unknown user and a wrong password give the same 1017, so the answer does not tell which of
  // the two was wrong. User, password and alias match in any case, but an alias that is empty and
  // one that is unknown are different errors.
  const Case cases[] = {
      {"right password in any case", "Scott", "TIGER", "TEST", OCI_SUCCESS, 0},
      {"wrong password", "scott", "lion", "test", OCI_ERROR, 1017},
      {"unknown user", "nobody", "tiger", "test", OCI_ERROR, 1017},
      {"empty user", "", "tiger", "test", OCI_ERROR, 1017},
      {"unknown alias", "scott", "tiger", "nowhere", OCI_ERROR, 12154},
      {"empty alias", "scott", "tiger", "", OCI_ERROR, 12560},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection conn(c.user, c.password, c.alias);
    EXPECT_EQ(conn.LogonStatus(), c.status);
    if (c.code) {
      EXPECT_EQ(conn.ErrorCode(), c.code) << conn.Error();
    }
  }
  Connection scott("scott", "tiger");
  char banner[256] = {};
  ASSERT_EQ(Oci().ServerVersion(scott.svc, scott.err, reinterpret_cast<OraText*>(banner), sizeof banner,
                                OCI_HTYPE_SVCCTX),
            OCI_SUCCESS);
  // Only the start of the banner is fixed; whatever follows it may change without breaking the
  // test.
  EXPECT_EQ(std::string(banner).rfind("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", 0), 0u);
  // Only SYS may create users or log on as SYSDBA.
  EXPECT_EQ(scott.Exec("CREATE USER other IDENTIFIED BY x"), OCI_ERROR);
  EXPECT_EQ(scott.ErrorCode(), 1031);
}

// Hands the library pointers that are null, of another handle type, not handles at all, or already
// freed, and expects a status back each time. The later part covers valid handles that are used
// too early or with wrong arguments, which fail with an ORA code instead.
TEST_F(Errors, HandleMisuseNeverCrashes) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT 1 FROM dual");
  // Readable memory that holds no handle. Its start also serves as the output slot for the
  // allocation that must fail.
  int garbage[16] = {};
  struct Case {
    const char* name;
    sword status;
  };
  // The calls run while the array is initialized, in the order written; the loop below only
  // compares the statuses. The refused HandleFree must leave stmt intact, because it is used again
  // further down.
  const Case cases[] = {
      {"null statement", oci.StmtExecute(db->svc, nullptr, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT)},
      {"garbage statement", oci.StmtExecute(db->svc, reinterpret_cast<OCIStmt*>(garbage), db->err, 0, 0, nullptr,
                                            nullptr, OCI_DEFAULT)},
      {"environment as error handle", oci.StmtExecute(db->svc, stmt, reinterpret_cast<OCIError*>(db->env), 0, 0, nullptr,
                                                      nullptr, OCI_DEFAULT)},
      {"statement as service context", oci.StmtExecute(reinterpret_cast<OCISvcCtx*>(stmt), stmt, db->err, 0, 0, nullptr,
                                                        nullptr, OCI_DEFAULT)},
      {"free with the wrong type", oci.HandleFree(stmt, OCI_HTYPE_ERROR)},
      {"allocation from a non-environment", oci.HandleAlloc(stmt, reinterpret_cast<void**>(&garbage[0]), OCI_HTYPE_STMT, 0,
                                                            nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, OCI_INVALID_HANDLE);
  }
  OCIStmt* freed = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&freed), OCI_HTYPE_STMT, 0, nullptr);
  EXPECT_EQ(oci.HandleFree(freed, OCI_HTYPE_STMT), OCI_SUCCESS);
  // The pointer still holds the old address after the first free. Both a second free and an
  // execute must recognize that it no longer names a handle.
  EXPECT_EQ(oci.HandleFree(freed, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);
  EXPECT_EQ(oci.StmtExecute(db->svc, freed, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_INVALID_HANDLE);

  ub4 anything = 0;
  EXPECT_EQ(oci.AttrSet(stmt, OCI_HTYPE_STMT, &anything, 0, 9999, db->err), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24315);
  char text[64];
  sb4 code = 0;
  // The failed AttrSet left one error record. Asking for record 2 answers OCI_NO_DATA, which is
  // how a client that loops over the records knows where to stop.
  EXPECT_EQ(oci.ErrorGet(db->err, 2, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR),
            OCI_NO_DATA);

  // A service context without a session.
  OCISvcCtx* bare = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&bare), OCI_HTYPE_SVCCTX, 0, nullptr);
  EXPECT_EQ(oci.StmtExecute(bare, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 3114);
  // A statement that was never prepared.
  OCIStmt* empty = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&empty), OCI_HTYPE_STMT, 0, nullptr);
  EXPECT_EQ(oci.StmtExecute(db->svc, empty, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24337);
  oci.HandleFree(empty, OCI_HTYPE_STMT);
  // DML needs at least one iteration.
  ASSERT_EQ(db->Exec("CREATE TABLE z (a NUMBER)"), OCI_SUCCESS);
  OCIStmt* insert = db->Prepare("INSERT INTO z VALUES (1)");
  EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24333);
}

// Running out of memory inside a call is reported like any failure, also
// when memory stays short while the call reports it.
TEST_F(Errors, RunningOutOfMemoryIsReported) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = nullptr;
  // Allocated before the fault is armed; otherwise this call would be the one to fail and the
  // prepare would never be reached.
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr), OCI_SUCCESS);
  const std::string sql = "SELECT dummy, dummy AS again FROM dual WHERE dummy = 'X'";
  // With 1 a single allocation fails and memory is back when the error is recorded. With 50 it is
  // still short then, so recording the error must work without allocating.
  for (ub4 failures : {1u, 50u}) {
    SCOPED_TRACE(failures);
    TarnelOciFault fault{TARNEL_FAULT_MEMORY, 0, failures, 0, 0};
    ASSERT_EQ(oci.TestHook(nullptr, 0, db->err, &fault), OCI_SUCCESS);
    EXPECT_EQ(oci.StmtPrepare(stmt, db->err, reinterpret_cast<const OraText*>(sql.data()),
                              static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT),
              OCI_ERROR);
    // Read while allocations still fail: the record needs none.
    char text[128] = {};
    sb4 code = 0;
    EXPECT_EQ(oci.ErrorGet(db->err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                           OCI_HTYPE_ERROR),
              OCI_SUCCESS);
    EXPECT_EQ(code, 4030);
    EXPECT_STREQ(text, "ORA-04030: out of process memory\n");
    // Zero failures, installed again, switch the fault off. The same statement handle must then
    // prepare normally, which shows that the failed prepare left it usable, also for the next
    // round of the loop.
    fault.calls = 0;
    ASSERT_EQ(oci.TestHook(nullptr, 0, db->err, &fault), OCI_SUCCESS);
    EXPECT_EQ(oci.StmtPrepare(stmt, db->err, reinterpret_cast<const OraText*>(sql.data()),
                              static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  oci.HandleFree(stmt, OCI_HTYPE_STMT);
}

TEST_F(Errors, BreakStopsARunningFetch) {
  ASSERT_EQ(db->Exec("CREATE TABLE hundred (n NUMBER)"), OCI_SUCCESS);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(db->Exec("INSERT INTO hundred VALUES (" + std::to_string(i) + ")"), OCI_SUCCESS);
  const OciApi& oci = Oci();
  // Five copies of 100 rows give 10,000,000,000 combinations to count, enough to keep the fetch
  // busy until a break arrives. The count would not fit in 32 bits, hence the 8-byte variable
  // below.
  OCIStmt* stmt = db->Prepare("SELECT COUNT(*) FROM hundred a, hundred b, hundred c, hundred d, hundred e");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  int64_t count = 0;
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, &count, 8, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  sword status = OCI_SUCCESS;
  // done is polled while the worker runs and so must be atomic. status needs no such care: it is
  // read only after the join.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    status = oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    done = true;
  });
  // The break gets an error handle of its own, because the worker's fetch is using db->err at the
  // same time.
  OCIError* err = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  // A break that comes before the fetch has started finds nothing to stop:
  // break again until the fetch has ended.
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(oci.Break(db->svc, err), OCI_SUCCESS);
  }
  // Joining first makes status and db->err, both written by the worker, ready to read here.
  worker.join();
  EXPECT_EQ(status, OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-01013: user requested cancel of current operation");
  // The session goes on working.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM hundred"), (std::vector<std::vector<std::string>>{{"100"}}));
}

}  // namespace
