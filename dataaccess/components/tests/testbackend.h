// A database back end for the tests: a server of in-memory tables that
// understands a small SQL dialect, and the connection, command and
// component classes over it. Every call the components make reaches the
// server's log, so tests can check the order of events.
//
// The dialect: SELECT */columns [INTO ?...] FROM t [WHERE c = v AND ...]
// [FOR UPDATE]; INSERT INTO t (columns) VALUES (values); UPDATE t SET
// c = v, ... [WHERE ...]; DELETE FROM t [WHERE ...]. A value is "?", a
// number, a quoted string or NULL; "c IS NULL" is a condition too.
// Identifiers in double quotes keep their case.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataaccess/backend/backend.h"
#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/dadataset.h"
#include "dataaccess/components/dasql.h"
#include "dataaccess/backend/recordset.h"
#include "dataaccess/components/updatesql.h"
#include "dataaccess/components/sqlmonitor.h"
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

using namespace tarnel::dataaccess;

class TStringList;
class TStrings;

// Error numbers of the test server.
constexpr int kErrConnectionLost = 1001;
constexpr int kErrLogon = 1002;
constexpr int kErrSyntax = 1003;
constexpr int kErrNoTable = 1004;
constexpr int kErrNoColumn = 1005;
constexpr int kErrInjected = 1006;
constexpr int kErrNotQuery = 1007;
constexpr int kErrValueTooLarge = 1008;

// A column; the Size of a dtString column counts characters, and a longer
// text written to it fails as a server's would.
struct TTestColumn {
  std::string Name;
  uint16_t DataType;
  uint16_t Size = 0;
};

struct TTestTable {
  std::vector<TTestColumn> Columns;
  std::vector<std::vector<Variant>> Rows;
  int ColumnIndex(const std::string& name) const;
};

// A parsed statement of the dialect.
struct TTestStatement;

// What one execution produced.
struct TTestResult {
  int RowsAffected = 0;
  std::vector<TTestColumn> Columns;              // a query's select list
  std::vector<std::vector<Variant>> Rows;        // a query's rows
  std::vector<std::pair<int, Variant>> Outputs;  // INTO targets: parameter position, value
};

class TTestServer {
public:
  // Becomes the server new test connections talk to.
  TTestServer();
  ~TTestServer();
  static TTestServer* Current();

  void AddTable(const std::string& name, std::vector<TTestColumn> columns);
  void AddRow(const std::string& table, std::vector<Variant> values);
  TTestTable& Table(const std::string& name);

  // The password every user must give; empty accepts any.
  std::string Password;
  // While set, every call raises the lost-connection error.
  bool Lost = false;
  // Commands made from now on scan their own text for ":name" markers
  // from the start, as some back ends' commands do.
  bool CommandsScan = false;
  // The next statement whose text contains this fragment fails with
  // kErrInjected (once).
  std::string FailOn;
  // Every call the back end receives, in order ("connect SCOTT@DEMO",
  // "prepare ...", "execute ... [1, 'a']", "commit", ...).
  std::vector<std::string> Log;

  // Raises EDAError for unknown tables and columns, syntax errors and
  // injected failures. `values` are the "?" markers' values in order.
  TTestResult Run(const std::string& sql, const std::vector<Variant>& values);
  // Describes a query's columns without running it; empty for other statements.
  std::vector<TTestColumn> Describe(const std::string& sql);

  std::map<std::string, TTestTable> Tables;
};

// The back end's connection: a session with the server and a transaction
// (a copy of the tables taken at its start, put back by Rollback).
class TTestConnection : public TCRConnection {
  DECLARE_CLASS(TTestConnection, TCRConnection)
public:
  TTestConnection();
  ~TTestConnection() override;

  void Connect(const std::string& connectString) override;
  void Disconnect() override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool SetCallbackProp(int prop, const std::any& value) override;
  TCRCommand* CreateCommand() override;
  TCRRecordSet* CreateRecordSet() override;

  TTestServer& Server() const;
  // Raises `code`/`message` after offering it to the error callback; a
  // callback that clears Fail turns it into a silent abort.
  [[noreturn]] void RaiseError(int code, const std::string& message);
  // Checks that the session is usable (open, server reachable).
  void Check();
  // After a statement that changed data: commits it under auto-commit.
  void StatementDone();

private:
  TErrorProc FOnError;
  std::optional<std::map<std::string, TTestTable>> FSnapshot;
};

// A command of the dialect. With ScanParams (option 11) on it finds
// ":name" markers itself and keeps one descriptor per name; otherwise its
// text holds "?" markers bound by position. ScanParams starts as the
// server's CommandsScan.
class TTestCommand : public TCRCommand {
  DECLARE_CLASS(TTestCommand, TCRCommand)
public:
  TTestCommand();
  ~TTestCommand() override;

  void Prepare() override;
  void UnPrepare() override;
  bool GetPrepared() override { return FCursorState >= curPrepared; }
  void Execute(int iterations) override;
  // Runs the statement; `notify` calls the after-execute callback.
  void Run(int iterations, bool notify);
  void SetSQL(const std::string& value) override;
  int GetCursorState() override { return FCursorState; }
  void SetCursorState(int value) override { FCursorState = value; }
  bool SetProp(int prop, const Variant& value) override;
  bool GetProp(int prop, Variant& value) override;

  TTestConnection& Connection() const;
  // The statement text the server receives ("?" markers).
  const std::string& ServerSQL() const { return FServerSQL; }
  // Whether the statement returns rows (known once prepared).
  bool IsQuery() const { return FIsQuery; }
  // The result of the last execution.
  TTestResult& Result() { return FResult; }
  // Rows a record set has fetched from the last execution.
  int RowsFetched = 0;
  // Called when the statement is released.
  std::function<void()> OnUnPrepare;
  // Stands for a non-blocking execution still running.
  void SetExecuting(bool value) { FExecuting = value; }

protected:
  std::vector<Variant> MarkerValues();

private:
  bool FScanParams = false;
  int FCursorState = curInactive;
  bool FIsQuery = false;
  std::string FServerSQL;
  std::vector<std::string> FMarkers;  // with ScanParams: the name of each "?" in order
  int FRowsProcessed = 0;
  TTestResult FResult;
};

// The record set of the dialect: the rows of the last execution are
// fetched FetchRows at a time (all at once with FetchRows 0).
class TTestRecordSet : public TCRRecordSet {
  DECLARE_CLASS(TTestRecordSet, TCRRecordSet)
public:
  TTestRecordSet();
  ~TTestRecordSet() override;

  void CreateCommand() override;
  TTestCommand& Command() const { return *static_cast<TTestCommand*>(FCommand); }
  bool Fetch(bool backwards) override;
  // Executes unless the command has just run, describes, fetches the
  // first block and reports the execution (callback 102).
  void ExecuteAndFetch() override;
  void ExecCommand() override;
  void InternalPrepare() override;
  void InternalUnPrepare() override;
  void InternalInitFields() override;
  // Closing the server cursor fails when the server is gone.
  void InternalClose() override;

  // Fetches so far, for tests.
  int Fetches = 0;

private:
  size_t FFetched = 0;
};

// The connection component of the tests; IsConnectionLostError knows the
// server's lost-connection error.
class TTestDAConnection : public TCustomDAConnection {
  DECLARE_CLASS(TTestDAConnection, TCustomDAConnection)
public:
  explicit TTestDAConnection(TComponent* owner);
  ~TTestDAConnection() override;
  void CreateCRConnection() override;
  bool IsConnectionLostError(EDAError& e) override;
  TDASQLMonitorClass GetSQLMonitorClass() const override;
};

// The SQL component of the tests, publishing what a back end's would.
class TTestSQL : public TCustomDASQL {
  DECLARE_CLASS(TTestSQL, TCustomDASQL)
public:
  explicit TTestSQL(TComponent* owner);
  ~TTestSQL() override;
};

// The dataset of the tests, publishing what a back end's would. It adds
// conditions to statements (SQLAddWhere), counts rows on the server
// (GetRecCount) and, as a back end's own statements do, locks an edited
// row with LockSQL when that is set.
class TTestDataSet : public TCustomDADataSet {
  DECLARE_CLASS(TTestDataSet, TCustomDADataSet)
public:
  explicit TTestDataSet(TComponent* owner);
  ~TTestDataSet() override;

  std::string LockSQL;
  // Statement kinds LockRecordForEdit runs LockSQL with.
  TStatementTypes LockTypes{stLock};

protected:
  std::string SQLAddWhere(const std::string& sql, const std::string& condition) override;
  int GetRecCount() override;
  void LockRecordForEdit() override;
  // Text parameters come back from statements that return values.
  void ExecuteUpdateQuery(TStatementTypes types) override;
};

class TTestUpdateSQL : public TCustomDAUpdateSQL {
  DECLARE_CLASS(TTestUpdateSQL, TCustomDAUpdateSQL)
public:
  using TCustomDAUpdateSQL::TCustomDAUpdateSQL;
};

// A container of components read from a form resource (named after its
// class) or a form text.
class TTestDataModule : public TComponent {
  DECLARE_CLASS(TTestDataModule, TComponent)
public:
  explicit TTestDataModule(TComponent* owner) : TComponent(owner) {}
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
};

class TTestMonitor;

class TTestMonitorMeta : public TDASQLMonitorMeta {
public:
  using TDASQLMonitorMeta::TDASQLMonitorMeta;
  // The first TTestMonitor created and not yet destroyed.
  TCustomDASQLMonitor* GetMonitorInstance() const override;
  std::string GetLibraryName() const override { return "TestAccess"; }
};

// A monitor that also writes both phases of every report to the server's
// log: "monitor before Connect", "monitor after Execute", ...
class TTestMonitor : public TCustomDASQLMonitor {
  DECLARE_CLASS_META(TTestMonitor, TCustomDASQLMonitor, TTestMonitorMeta)
public:
  explicit TTestMonitor(TComponent* owner);
  ~TTestMonitor() override;

protected:
  void SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                  TTracePhase phase) override;
  void SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params, const std::string& caption,
                  int& eventNo, TTracePhase phase) override;
  void ConnectionEvent(TComponent* connection, int eventType, int& eventNo, TTracePhase phase) override;
  void DBError(EDAError& e) override;
};

// Registers the test classes for streaming (once per process).
void RegisterTestBackendClasses();
// The test back end's start-up step (RegisterTestBackendClasses).
const TModuleStep& TestBackendModule();
// Writes to the current server's log, when there is one.
void TestLog(const std::string& line);

// Tests over a server with table T (ID integer, NAME string, D date-time)
// holding (1, 'one') and (2, 'two'), and a connection component "Conn"
// for SCOTT/TIGER@DEMO without login prompt. The log starts empty.
class TBackendTest : public ::testing::Test {
protected:
  TBackendTest();
  ~TBackendTest() override;
  // The log so far, which is then emptied.
  std::vector<std::string> TakeLog();

  TTestServer Server;
  std::unique_ptr<TTestDAConnection> Conn;
};
