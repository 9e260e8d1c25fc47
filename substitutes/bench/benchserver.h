// What the substitute's benchmark programs share: a scratch database folder
// named "bench" through the alias file, and the OCI library beside the
// program, bound by name.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The folder holding this program (and the oci.dll it measures).
inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/"));
}

// A temporary folder "<prefix>-<process id>" without an old database, and
// the alias "bench" pointing at bench.db in it (TARNEL_OCI_CONFIG).
inline std::wstring MakeBenchFolder(const wchar_t* prefix) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* leftover : {L"\\bench.db", L"\\bench.db-wal", L"\\bench.db-shm"})
    DeleteFileW((folder + leftover).c_str());
  std::string alias = "bench = bench.db\n";
  HANDLE f = CreateFileW((folder + L"\\ocialias.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(f, alias.data(), static_cast<DWORD>(alias.size()), &written, nullptr);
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
