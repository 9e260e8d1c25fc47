// What every test of the OCI library shares: the library loaded through
// LoadLibrary and GetProcAddress as the Oracle layer loads it, a throw-away
// server (an alias file and database files in a temporary folder), logged-on
// connections, and running the programs beside the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/oci/ociapi.h"

struct OciApi {
  decltype(&OCIEnvCreate) EnvCreate;
  decltype(&OCIHandleAlloc) HandleAlloc;
  decltype(&OCIHandleFree) HandleFree;
  decltype(&OCIDescriptorAlloc) DescriptorAlloc;
  decltype(&OCIDescriptorFree) DescriptorFree;
  decltype(&OCIAttrGet) AttrGet;
  decltype(&OCIAttrSet) AttrSet;
  decltype(&OCIParamGet) ParamGet;
  decltype(&OCIErrorGet) ErrorGet;
  decltype(&OCIServerAttach) ServerAttach;
  decltype(&OCIServerDetach) ServerDetach;
  decltype(&OCIServerVersion) ServerVersion;
  decltype(&OCISessionBegin) SessionBegin;
  decltype(&OCISessionEnd) SessionEnd;
  decltype(&OCITransCommit) TransCommit;
  decltype(&OCITransRollback) TransRollback;
  decltype(&OCIBreak) Break;
  decltype(&OCIStmtPrepare) StmtPrepare;
  decltype(&OCIStmtExecute) StmtExecute;
  decltype(&OCIStmtFetch) StmtFetch;
  decltype(&OCIStmtFetch2) StmtFetch2;
  decltype(&OCIBindByName) BindByName;
  decltype(&OCIBindByPos) BindByPos;
  decltype(&OCIBindArrayOfStruct) BindArrayOfStruct;
  decltype(&OCIBindDynamic) BindDynamic;
  decltype(&OCIDefineByPos) DefineByPos;
  decltype(&OCIDefineArrayOfStruct) DefineArrayOfStruct;
  decltype(&OCIDefineDynamic) DefineDynamic;
  decltype(&OCIStmtGetPieceInfo) StmtGetPieceInfo;
  decltype(&OCIStmtSetPieceInfo) StmtSetPieceInfo;
  decltype(&OCIRowidToChar) RowidToChar;
  decltype(&OCIDescribeAny) DescribeAny;
  decltype(&OCINumberAssign) NumberAssign;
  decltype(&OCINumberCmp) NumberCmp;
  decltype(&OCINumberFromInt) NumberFromInt;
  decltype(&OCINumberToInt) NumberToInt;
  decltype(&OCINumberFromReal) NumberFromReal;
  decltype(&OCINumberToReal) NumberToReal;
  decltype(&OCINumberFromText) NumberFromText;
  decltype(&OCINumberToText) NumberToText;
  decltype(&OCIDateAssign) DateAssign;
  decltype(&OCIDateFromText) DateFromText;
  decltype(&OCIDateToText) DateToText;
  decltype(&OCILobLocatorIsInit) LobLocatorIsInit;
  decltype(&OCILobGetLength) LobGetLength;
  decltype(&OCILobCharSetForm) LobCharSetForm;
  decltype(&OCILobRead) LobRead;
  decltype(&OCILobWrite) LobWrite;
  decltype(&OCILobTrim) LobTrim;
  decltype(&OCILobCreateTemporary) LobCreateTemporary;
  decltype(&OCILobFreeTemporary) LobFreeTemporary;
  decltype(&OCILobIsTemporary) LobIsTemporary;
  decltype(&OCILobFileOpen) LobFileOpen;
  decltype(&OCILobFileClose) LobFileClose;
  decltype(&OCILobFileIsOpen) LobFileIsOpen;
  decltype(&OCILobFileExists) LobFileExists;
  decltype(&OCILobFileGetName) LobFileGetName;
  decltype(&OCILobFileSetName) LobFileSetName;
  decltype(&OCIDateTimeConstruct) DateTimeConstruct;
  decltype(&OCIDateTimeGetDate) DateTimeGetDate;
  decltype(&OCIDateTimeGetTime) DateTimeGetTime;
  decltype(&OCIDateTimeToText) DateTimeToText;
  decltype(&OCIDateTimeFromText) DateTimeFromText;
  decltype(&OCIDateTimeAssign) DateTimeAssign;
  decltype(&OCIDateTimeCompare) DateTimeCompare;
  decltype(&OCIIntervalToText) IntervalToText;
  decltype(&OCIIntervalFromText) IntervalFromText;
  decltype(&OCIIntervalCheck) IntervalCheck;
  decltype(&OCIIntervalAssign) IntervalAssign;
  decltype(&OCIIntervalCompare) IntervalCompare;
  decltype(&OCIIntervalSetYearMonth) IntervalSetYearMonth;
  decltype(&OCIIntervalGetDaySecond) IntervalGetDaySecond;
  decltype(&olog) olog;
  decltype(&ologof) ologof;
  decltype(&ocom) ocom;
  decltype(&orol) orol;
  decltype(&oerhms) oerhms;
  decltype(&oopen) oopen;
  decltype(&oparse) oparse;
  decltype(&oexn) oexn;
  decltype(&ofen) ofen;
  decltype(&ocan) ocan;
  decltype(&oclose) oclose;
  decltype(&odescr) odescr;
  decltype(&odefin) odefin;
  decltype(&odefinps) odefinps;
  decltype(&obndrv) obndrv;
  decltype(&obndra) obndra;
  decltype(&obindps) obindps;
  decltype(&ogetpi) ogetpi;
  decltype(&osetpi) osetpi;
  decltype(&OCISvcCtxToLda) OCISvcCtxToLda;
  decltype(&TarnelOciTestHook) TestHook;
  decltype(&TarnelOciAllocatedBytes) AllocatedBytes;
};

// The library of the test program's folder, loaded once.
const OciApi& Oci();

// An entry point of that library the table above does not hold, looked
// up as a program looks it up; null when the library lacks it.
void* OciEntryAddress(const char* name);
template <class F>
F Entry(const char* name) {
  return reinterpret_cast<F>(OciEntryAddress(name));
}

std::wstring ProgramFolder();
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
// The bytes of a file; empty when it cannot be read.
std::string ReadFileAt(const std::wstring& path);

// A temporary folder with an alias file that maps "test" to test.db and
// "odb" to odb.db in it; the library (and every program started from the
// test) reads that file while the server lives.
class TempServer {
public:
  TempServer();
  ~TempServer();
  TempServer(const TempServer&) = delete;
  TempServer& operator=(const TempServer&) = delete;

  const std::wstring& Folder() const { return FFolder; }
  // Starts a program of the library's folder with `arguments` in `folder`
  // (the server's folder when empty), waits for it (60 s at most) and gives
  // its exit code; its error output goes to `errors`.
  int Run(const std::wstring& program, const std::wstring& arguments, std::string* errors = nullptr,
          const std::wstring& folder = L"") const;
  void WriteFile(const std::wstring& name, const std::string& content) const;
  std::string ReadFile(const std::wstring& name) const;
  // The demo schema: user ODB (password qzvkrul) of "odb", its tables and
  // the units of its readable scripts; the scripts' error output goes to
  // `errors`.
  void LoadDemoSchema(std::string& errors) const;

private:
  std::wstring FFolder;
};

// A logged-on session with its own environment and handles.
class Connection {
public:
  Connection(const std::string& user, const std::string& password, const std::string& alias = "test");
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sword LogonStatus() const { return FLogon; }

  // Prepares and executes a statement (queries with no rows fetched) and
  // keeps the error of a failure.
  sword Exec(const std::string& sql, ub4 mode = OCI_DEFAULT);
  // Runs a query and gives every row with every column as text (SQLT_STR),
  // NULL as "<null>". A failure gives no rows and keeps the error.
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  // A prepared statement, freed with the connection.
  OCIStmt* Prepare(const std::string& sql);
  std::string Error() const;
  sb4 ErrorCode() const;

  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* srv = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* ses = nullptr;

private:
  sword FLogon = OCI_ERROR;
  std::vector<OCIStmt*> FStatements;
};

// A fresh server with user TEST (password TEST) logged on as `db`.
class OciTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TempServer> server;
  std::unique_ptr<Connection> db;
};
