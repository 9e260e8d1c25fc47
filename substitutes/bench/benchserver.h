// What the substitute's benchmark programs share: a scratch database folder
// named "bench" through the alias file, the OCI library beside the program
// (or another build of it), bound by name, a session on it, and medians of
// clock and CPU times.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/oci/ociapi.h"

// The folder holding this program (and the oci.dll it measures).
inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/"));
}

// A temporary folder "<prefix>-<process id>" without old databases, and an
// alias for each of `databases` pointing at "<name>.db" in it
// (TARNEL_OCI_CONFIG); the first is "bench" unless told otherwise.
inline std::wstring MakeBenchFolder(const wchar_t* prefix, std::initializer_list<const char*> databases = {"bench"}) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  std::string aliases;
  for (const char* name : databases) {
    std::wstring file = folder + L"\\" + std::wstring(name, name + std::strlen(name)) + L".db";
    for (const wchar_t* suffix : {L"", L"-wal", L"-shm"}) DeleteFileW((file + suffix).c_str());
    aliases += std::string(name) + " = " + name + ".db\n";
  }
  HANDLE f = CreateFileW((folder + L"\\ocialias.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(f, aliases.data(), static_cast<DWORD>(aliases.size()), &written, nullptr);
  CloseHandle(f);
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", (folder + L"\\ocialias.ini").c_str());
  return folder;
}

// The oci.dll beside this program; ends the program when it is missing.
inline HMODULE LoadBenchOci() {
  HMODULE lib = LoadLibraryW((ProgramFolder() + L"\\oci.dll").c_str());
  if (!lib) {
    std::fprintf(stderr, "cannot load oci.dll\n");
    std::exit(2);
  }
  return lib;
}

// The machine's load averages as the host reports them ("1 5 15" minutes),
// or "unknown" where the host has no such file.
inline std::string LoadAverage() {
  HANDLE f = CreateFileW(L"Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "unknown";
  char text[128] = {};
  DWORD read = 0;
  ReadFile(f, text, sizeof text - 1, &read, nullptr);
  CloseHandle(f);
  std::string all(text, read);
  size_t end = 0;
  for (int field = 0; field < 3 && end != std::string::npos; ++field) end = all.find(' ', end + (field ? 1 : 0));
  return all.substr(0, end);
}

// Binds one entry point; ends the program when the library lacks it.
template <class F>
void Load(HMODULE lib, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
  if (!out) {
    std::fprintf(stderr, "oci.dll lacks %s\n", name);
    std::exit(2);
  }
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU time of the calling thread, user and kernel: what the work cost,
// whatever else the machine is doing at the time.
inline double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The OCI calls the benchmarks make, bound from one library.
struct BenchOci {
  decltype(&OCIEnvCreate) EnvCreate;
  decltype(&OCIHandleAlloc) HandleAlloc;
  decltype(&OCIHandleFree) HandleFree;
  decltype(&OCIAttrSet) AttrSet;
  decltype(&OCIServerAttach) ServerAttach;
  decltype(&OCISessionBegin) SessionBegin;
  decltype(&OCIStmtPrepare) StmtPrepare;
  decltype(&OCIStmtExecute) StmtExecute;
  decltype(&OCIStmtFetch) StmtFetch;
  decltype(&OCIBindByPos) BindByPos;
  decltype(&OCIDefineByPos) DefineByPos;
  decltype(&OCITransCommit) TransCommit;
  decltype(&OCIErrorGet) ErrorGet;

  explicit BenchOci(HMODULE lib) {
    Load(lib, "OCIEnvCreate", EnvCreate);
    Load(lib, "OCIHandleAlloc", HandleAlloc);
    Load(lib, "OCIHandleFree", HandleFree);
    Load(lib, "OCIAttrSet", AttrSet);
    Load(lib, "OCIServerAttach", ServerAttach);
    Load(lib, "OCISessionBegin", SessionBegin);
    Load(lib, "OCIStmtPrepare", StmtPrepare);
    Load(lib, "OCIStmtExecute", StmtExecute);
    Load(lib, "OCIStmtFetch", StmtFetch);
    Load(lib, "OCIBindByPos", BindByPos);
    Load(lib, "OCIDefineByPos", DefineByPos);
    Load(lib, "OCITransCommit", TransCommit);
    Load(lib, "OCIErrorGet", ErrorGet);
  }
};

// SYSTEM logged on to an alias of the bench folder's file, with its own
// environment and handles; a failed call ends the program with its error.
class BenchSession {
public:
  BenchSession(const BenchOci& api, const char* alias) : oci(api) {
    oci.EnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    oci.HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    oci.HandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
    oci.HandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    oci.HandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
    Check(oci.ServerAttach(srv, err, reinterpret_cast<const OraText*>(alias), static_cast<sb4>(std::strlen(alias)), 0),
          "attach");
    oci.AttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
    oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("SYSTEM"), 6, OCI_ATTR_USERNAME, err);
    oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("MANAGER"), 7, OCI_ATTR_PASSWORD, err);
    Check(oci.SessionBegin(svc, err, ses, OCI_CRED_RDBMS, OCI_DEFAULT), "logon");
    oci.AttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);
  }
  ~BenchSession() { Close(); }
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  // Frees the environment with everything in it, the database file's
  // connection too.
  void Close() {
    if (env) oci.HandleFree(env, OCI_HTYPE_ENV);
    env = nullptr;
  }

  void Check(sword rc, const char* what) const {
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO || rc == OCI_NO_DATA) return;
    char text[1024] = {};
    sb4 code;
    oci.ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    std::fprintf(stderr, "%s: %s\n", what, text);
    std::exit(1);
  }

  // A new statement handle with `sql` prepared.
  OCIStmt* Prepare(const char* sql) const {
    OCIStmt* stmt = nullptr;
    oci.HandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    Check(oci.StmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), static_cast<ub4>(std::strlen(sql)),
                          OCI_NTV_SYNTAX, OCI_DEFAULT),
          sql);
    return stmt;
  }

  const BenchOci& oci;
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* srv = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* ses = nullptr;
};
