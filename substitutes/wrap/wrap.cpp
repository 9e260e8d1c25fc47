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

bool WriteAll(const std::wstring& path, const std::string& content, DWORD& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  DWORD written = 0;
  bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            written == content.size();
  if (!ok) error = GetLastError();
  CloseHandle(file);
  if (!ok) DeleteFileW(path.c_str());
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
