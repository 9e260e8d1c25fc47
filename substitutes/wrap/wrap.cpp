// Wrap.exe iname=<script> [oname=<output>]: writes the wrapped form of the
// PL/SQL unit the script creates. Keys are taken in any letter case; a
// script name without extension means ".sql"; the output defaults to the
// script's name with ".plb". Exit codes: 0 done, 1 bad arguments, 2 the
// script cannot be read, 3 the script creates no unit (or one wrapped
// already), 4 the output cannot be written.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plsql/wrapcodec.h"

namespace {

std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

int Fail(int code, const std::string& message) {
  std::string line = "Wrap: " + message + "\n";
  std::fputs(line.c_str(), stderr);
  return code;
}

// Splits the command line the way the shell passes it: blanks separate,
// double quotes group.
std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> out;
  const wchar_t* p = GetCommandLineW();
  bool first = true;
  while (*p) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (!*p) break;
    std::wstring arg;
    bool quoted = false;
    while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'"') quoted = !quoted;
      else arg += *p;
      ++p;
    }
    if (!first) out.push_back(arg);
    first = false;
  }
  return out;
}

bool ReadAll(const std::wstring& path, std::string& content, DWORD& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  char buffer[65536];
  DWORD read = 0;
  bool ok = true;
  while (true) {
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      error = GetLastError();
      ok = false;
      break;
    }
    if (read == 0) break;
    content.append(buffer, read);
  }
  CloseHandle(file);
  return ok;
}

// Writes the whole output into a fresh file beside the target, then
// renames it over the target: an error half-way (a full disk, a write that
// fails) leaves an earlier output as it was and no partial file behind.
bool WriteAll(const std::wstring& path, const std::string& content, DWORD& error) {
  // A rename replaces a read-only file as readily as any other; the user
  // who marked it meant it to stay, as writing it in place would have.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    error = ERROR_ACCESS_DENIED;
    return false;
  }
  size_t slash = path.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
  wchar_t temporary[MAX_PATH + 16];
  if (!GetTempFileNameW(folder.c_str(), L"~wr", 0, temporary)) {
    error = GetLastError();
    return false;
  }
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    DeleteFileW(temporary);
    return false;
  }
  DWORD written = 0;
  SetLastError(ERROR_SUCCESS);
  bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            written == content.size() && FlushFileBuffers(file);
  if (!ok) {
    error = GetLastError();
    // A short write, or one whose reason the system did not name (Wine
    // names none for a file grown past its size limit).
    if (error == ERROR_SUCCESS) error = ERROR_DISK_FULL;
  }
  if (!CloseHandle(file) && ok) {
    error = GetLastError();
    ok = false;
  }
  if (ok && !MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    ok = false;
  }
  if (!ok) DeleteFileW(temporary);
  return ok;
}

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return s;
}

}  // namespace

int main() {
  std::wstring input, output;
  for (const std::wstring& arg : Arguments()) {
    size_t eq = arg.find(L'=');
    if (eq == std::wstring::npos) return Fail(1, "argument without key=value: " + ToUtf8(arg));
    std::wstring key = Lower(arg.substr(0, eq)), value = arg.substr(eq + 1);
    if (key == L"iname") input = value;
    else if (key == L"oname") output = value;
    else return Fail(1, "unknown argument " + ToUtf8(arg.substr(0, eq)));
  }
  if (input.empty()) return Fail(1, "no input: use iname=<script>");
  size_t slash = input.find_last_of(L"\\/");
  size_t dot = input.find_last_of(L'.');
  bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  if (!hasExtension) input += L".sql";
  if (output.empty()) {
    dot = input.find_last_of(L'.');
    output = input.substr(0, dot) + L".plb";
  }
  std::string script;
  DWORD error = 0;
  if (!ReadAll(input, script, error))
    return Fail(2, "cannot read " + ToUtf8(input) + " (system error " + std::to_string(error) + ")");
  std::string wrapped, problem;
  if (!ocisub::WrapScript(script, wrapped, problem)) return Fail(3, ToUtf8(input) + ": " + problem);
  std::string withCrLf;
  for (char c : wrapped) {
    if (c == '\n') withCrLf += '\r';
    withCrLf += c;
  }
  if (!WriteAll(output, withCrLf, error))
    return Fail(4, "cannot write " + ToUtf8(output) + " (system error " + std::to_string(error) + ")");
  return 0;
}
