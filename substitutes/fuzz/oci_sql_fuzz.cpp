// Fuzzing the OCI library's SQL and PL/SQL front end through the OCI calls:
// each input is one statement, prepared, bound, executed (a query's rows
// fetched) and rolled back on a copy of the demo schema. The library answers
// bad text with ORA errors; what counts as a fault here is what a client
// must never see: a crash, a hang, an internal error (ORA-00600, a text the
// library translated but SQLite refused) or memory without bound.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/oci/ociapi.h"
#include "platform/testing/fuzzing.h"
#include "plsql/wrapcodec.h"

namespace {

std::string ReadText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot read a demo script");
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

std::wstring Widen(const std::string& text) {
  std::wstring out;
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The statements of a script as the SQL runner splits them: a unit or a
// block ends with a "/" line, anything else with ";" at the end of a line.
std::vector<std::string> SplitScript(const std::string& script) {
  std::vector<std::string> lines;
  for (size_t start = 0; start <= script.size();) {
    size_t end = script.find('\n', start);
    lines.push_back(script.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size();) {
    std::string first = Trim(lines[i]);
    if (first.empty() || first == "/" || first.rfind("--", 0) == 0) {
      ++i;
      continue;
    }
    std::string upper;
    for (char c : first) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    bool unit = upper.rfind("BEGIN", 0) == 0 || upper.rfind("DECLARE", 0) == 0 ||
                (upper.rfind("CREATE", 0) == 0 && (upper.find(" PROCEDURE") != std::string::npos ||
                                                   upper.find(" FUNCTION") != std::string::npos ||
                                                   upper.find(" PACKAGE") != std::string::npos));
    std::string text;
    for (; i < lines.size(); ++i) {
      std::string t = Trim(lines[i]);
      if (t == "/") {
        ++i;
        break;
      }
      if (!unit && !t.empty() && t.back() == ';') {
        text += lines[i].substr(0, lines[i].find_last_of(';'));
        ++i;
        break;
      }
      text += lines[i] + "\n";
    }
    if (!Trim(text).empty()) out.push_back(text);
  }
  return out;
}

// A PL/SQL program may loop for ever, as it may on a real server: like a
// client, the fuzzer breaks a statement that runs longer than a few seconds
// (ORA-01013 is then the answer; a statement the break does not end is the
// hang the fuzz runtime reports).
class Watchdog {
public:
  Watchdog(OCIEnv* env, OCISvcCtx* svc)
      : FThread([this, env, svc] {
          std::unique_lock<std::mutex> lock(FMutex);
          if (FDone.wait_for(lock, std::chrono::seconds(3), [this] { return FFinished; })) return;
          OCIError* err = nullptr;
          OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
          while (!FFinished) {
            lock.unlock();
            OCIBreak(svc, err);
            lock.lock();
            FDone.wait_for(lock, std::chrono::milliseconds(100), [this] { return FFinished; });
          }
          OCIHandleFree(err, OCI_HTYPE_ERROR);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FFinished = true;
    }
    FDone.notify_all();
    FThread.join();
  }

private:
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  std::thread FThread;
};

// A throw-away server holding the demo schema, restored from a pristine
// copy whenever an input may have changed it for good (DDL, blocks).
class Server {
public:
  void Start() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    FFolder = std::wstring(temp) + L"ocisqlfuzz-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(FFolder.c_str(), nullptr);
    RemoveDatabase();
    std::string aliases = "fuzz = fuzz.db\n";
    HANDLE f = CreateFileW((FFolder + L"\\ocialias.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, aliases.data(), static_cast<DWORD>(aliases.size()), &written, nullptr);
    CloseHandle(f);
    SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", (FFolder + L"\\ocialias.ini").c_str());

    Connect("SYS", "change_on_install");
    Require(Execute("CREATE USER fuzz IDENTIFIED BY fuzz"), "CREATE USER");
    Disconnect();
    Connect("FUZZ", "FUZZ");
    for (const char* script : {"odb_tables.sql", "odb_units.sql"})
      for (const std::string& statement : SplitScript(ReadText(Widen(std::string(TARNEL_DEMO_DIR) + "/" + script))))
        Execute(statement);  // one unit of the demo does not compile, as intended
    OCITransCommit(FSvc, FErr, OCI_DEFAULT);
    Disconnect();
    CopyFileW(Database().c_str(), Pristine().c_str(), FALSE);
    Connect("FUZZ", "FUZZ");
  }

  void Stop() {
    Disconnect();
    RemoveDatabase();
    DeleteFileW(Pristine().c_str());
    DeleteFileW((FFolder + L"\\ocialias.ini").c_str());
    RemoveDirectoryW(FFolder.c_str());
  }

  // Runs one input, then undoes what it changed.
  void Run(const std::string& sql) {
    ub2 type = 0;
    bool executed = false;
    sword status = OCI_SUCCESS;
    {
      Watchdog watchdog(FEnv, FSvc);
      status = Execute(sql, &type, &executed);
    }
    std::string text;
    sb4 code = status == OCI_ERROR ? LastError(text) : 0;  // before the rollback clears it
    OCITransRollback(FSvc, FErr, OCI_DEFAULT);
    Check(status, code, text);
    // DDL that succeeded, and any block (it may commit before it fails),
    // may have changed the schema for good; a failed DDL statement undoes
    // itself, and queries and DML were rolled back above.
    bool dml = type == OCI_STMT_SELECT || type == OCI_STMT_INSERT || type == OCI_STMT_UPDATE ||
               type == OCI_STMT_DELETE;
    bool block = type == OCI_STMT_BEGIN || type == OCI_STMT_DECLARE;
    bool succeeded = status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO;
    if (executed && !dml && (succeeded || block)) Restore();
  }

private:
  std::wstring Database() const { return FFolder + L"\\fuzz.db"; }
  std::wstring Pristine() const { return FFolder + L"\\pristine.db"; }

  void RemoveDatabase() {
    for (const wchar_t* suffix : {L"", L"-wal", L"-shm"}) DeleteFileW((Database() + suffix).c_str());
  }

  void Connect(const char* user, const char* password) {
    OCIEnvCreate(&FEnv, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(FEnv, reinterpret_cast<void**>(&FErr), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(FEnv, reinterpret_cast<void**>(&FSrv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(FEnv, reinterpret_cast<void**>(&FSvc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(FEnv, reinterpret_cast<void**>(&FSes), OCI_HTYPE_SESSION, 0, nullptr);
    Require(OCIServerAttach(FSrv, FErr, reinterpret_cast<const OraText*>("fuzz"), 4, OCI_DEFAULT), "attach");
    OCIAttrSet(FSvc, OCI_HTYPE_SVCCTX, FSrv, 0, OCI_ATTR_SERVER, FErr);
    OCIAttrSet(FSes, OCI_HTYPE_SESSION, const_cast<char*>(user), static_cast<ub4>(strlen(user)), OCI_ATTR_USERNAME, FErr);
    OCIAttrSet(FSes, OCI_HTYPE_SESSION, const_cast<char*>(password), static_cast<ub4>(strlen(password)),
               OCI_ATTR_PASSWORD, FErr);
    Require(OCISessionBegin(FSvc, FErr, FSes, OCI_CRED_RDBMS, OCI_DEFAULT), "logon");
    OCIAttrSet(FSvc, OCI_HTYPE_SVCCTX, FSes, 0, OCI_ATTR_SESSION, FErr);
  }

  void Disconnect() {
    if (!FEnv) return;
    OCISessionEnd(FSvc, FErr, FSes, OCI_DEFAULT);
    OCIServerDetach(FSrv, FErr, OCI_DEFAULT);
    OCIHandleFree(FEnv, OCI_HTYPE_ENV);
    FEnv = nullptr;
  }

  // Back to the pristine schema: the library lets go of a file once its
  // last server detaches, so the copy can replace it.
  void Restore() {
    Disconnect();
    RemoveDatabase();
    CopyFileW(Pristine().c_str(), Database().c_str(), FALSE);
    Connect("FUZZ", "FUZZ");
  }

  // Prepares, binds (every placeholder by position, as text), executes and
  // fetches. Gives the first failing status; `executed` tells whether the
  // statement got as far as its execute.
  sword Execute(const std::string& sql, ub2* typeOut = nullptr, bool* executed = nullptr) {
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(FEnv, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    struct Free {
      OCIStmt* s;
      ~Free() { OCIHandleFree(s, OCI_HTYPE_STMT); }
    } free{stmt};
    sword status = OCIStmtPrepare(stmt, FErr, reinterpret_cast<const OraText*>(sql.data()),
                                  static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    if (status != OCI_SUCCESS) return status;
    ub2 type = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, FErr);
    if (typeOut) *typeOut = type;
    for (ub4 position = 1; position <= kBinds; ++position) {
      std::snprintf(FBinds[position - 1], sizeof FBinds[0], "%u", 10 * position);
      OCIBind* bind = nullptr;
      if (OCIBindByPos(stmt, &bind, FErr, position, FBinds[position - 1], sizeof FBinds[0], SQLT_STR, nullptr, nullptr,
                       nullptr, 0, nullptr, OCI_DEFAULT) != OCI_SUCCESS)
        break;  // no such placeholder
    }
    if (executed) *executed = true;
    status = OCIStmtExecute(FSvc, stmt, FErr, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT);
    if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) return status;
    if (type != OCI_STMT_SELECT) return status;
    ub4 columns = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT, FErr);
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(4001));
    std::vector<sb2> indicators(columns);
    for (ub4 i = 0; i < columns; ++i) {
      OCIDefine* define = nullptr;
      OCIDefineByPos(stmt, &define, FErr, i + 1, buffers[i].data(), 4001, SQLT_STR, &indicators[i], nullptr, nullptr,
                     OCI_DEFAULT);
    }
    for (int row = 0; row < kRows; ++row) {
      status = OCIStmtFetch(stmt, FErr, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
      if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) return status == OCI_NO_DATA ? OCI_SUCCESS : status;
    }
    return OCI_SUCCESS;
  }

  sb4 LastError(std::string& text) const {
    char buffer[2048] = {};
    sb4 code = 0;
    OCIErrorGet(FErr, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_HTYPE_ERROR);
    text = buffer;
    return code;
  }

  // An ORA error is the library's answer to bad text; these are not.
  static void Check(sword status, sb4 code, const std::string& text) {
    if (status == OCI_INVALID_HANDLE) throw std::logic_error("a call answered OCI_INVALID_HANDLE");
    if (status != OCI_ERROR) return;
    if (code == 4030) throw std::bad_alloc();  // the fuzz runtime's memory cap, met inside the library
    if (code == 600) throw std::runtime_error(text);
  }

  void Require(sword status, const char* what) const {
    if (status == OCI_SUCCESS) return;
    std::string text;
    LastError(text);
    throw std::runtime_error(std::string("set-up: ") + what + ": " + text);
  }

  static constexpr ub4 kBinds = 8;
  static constexpr int kRows = 50;
  std::wstring FFolder;
  OCIEnv* FEnv = nullptr;
  OCIError* FErr = nullptr;
  OCIServer* FSrv = nullptr;
  OCISvcCtx* FSvc = nullptr;
  OCISession* FSes = nullptr;
  char FBinds[kBinds][64] = {};
};

Server& TheServer() {
  static Server server;
  return server;
}

}  // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "oci_sql";
  target.MaxInput = 8 * 1024;
  // The demo schema's statements and units, and its units wrapped.
  for (const char* script : {"odb_tables.sql", "odb_units.sql", "wrapped/calc_bonus.sql",
                             "wrapped/rebuild_totals.sql", "wrapped/security_pkg_body.sql"}) {
    for (const std::string& statement : SplitScript(ReadText(Widen(std::string(TARNEL_DEMO_DIR) + "/" + script)))) {
      target.Seeds.push_back(statement);
      std::string wrapped, error;
      if (ocisub::WrapScript(statement, wrapped, error)) target.Seeds.push_back(wrapped);
    }
  }
  target.Dictionary = {"SELECT ", " FROM ", " WHERE ", " AND ", " OR ", " NOT ", " IN (", " IS NULL", " LIKE ",
                       " BETWEEN ", " GROUP BY ", " ORDER BY ", " HAVING ", " UNION ", " MINUS ", " WITH ", "(", ")",
                       ",", "'", "''", "\"", ":1", ":name", "||", "*", "/", "-", "+", ";", "--", "/*", "*/", "DUAL",
                       "NULL", "ROWID", "SYSDATE", "DECODE(", "NVL(", "TO_CHAR(", "TO_DATE(", "SUBSTR(", "CAST(",
                       " AS ", "CASE WHEN ", " THEN ", " ELSE ", " END", "BEGIN ", "DECLARE ", "END;", ":=",
                       "INSERT INTO ", " VALUES (", "UPDATE ", " SET ", "DELETE FROM ", " RETURNING ", " INTO ",
                       "CREATE OR REPLACE PROCEDURE ", "CREATE TABLE ", "DROP ", "COMMIT", "ROLLBACK",
                       "FOR UPDATE", "TIMESTAMP '", "INTERVAL '", " DAY TO SECOND", "EMPTY_CLOB()", "employees",
                       "departments", "emp_id", "salary", "user_objects", "user_source", "wrapped", "\n",
                       "\xD0\x87", "99999999999999999999999999999999999999", "1e125", "-0", "%ROWTYPE", "%TYPE",
                       "TYPE r IS RECORD (", "PROCEDURE p IS BEGIN ", "FUNCTION f RETURN NUMBER IS BEGIN RETURN ",
                       " EXCEPTION ", "RAISE ", "errs.bad_input", "FETCH ", "OPEN ", " LOOP ", "END LOOP;",
                       "MERGE INTO ", " USING ", " WHEN MATCHED THEN ", "LOCK TABLE ", " IN EXCLUSIVE MODE NOWAIT"};
  target.Dictionary.push_back(std::string(1, '\0'));
  target.Run = [](const std::string& input) {
    static bool started = false;
    if (!started) {
      TheServer().Start();
      started = true;
    }
    TheServer().Run(input);
  };
  int result = FuzzMain(argc, argv, target);
  TheServer().Stop();
  return result;
}
