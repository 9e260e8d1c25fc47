// The alias file.
#include "database/config.h"

#include <fstream>
#include <sstream>

#include "sql/lexer.h"
#include "errors/oraerror.h"
#include "win32/winapi.h"

namespace ocisub {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Asks for the module that contains ResolveAlias, so the folder is the library's even when the
// host program runs from elsewhere. The reference count stays unchanged, so there is no handle to
// free.
std::wstring LibraryFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ResolveAlias), &self);
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring ConfigPath() {
  DWORD n = GetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", nullptr, 0);
  // The size query counts the terminating null, so a variable set to nothing gives 1 and falls
  // back to the default file, as an unset one (0) does.
  if (n > 1) {
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", value.data(), n);
    // On success the second call returns the length without the null, so this drops the
    // terminator.
    value.resize(n);
    return value;
  }
  return LibraryFolder() + L"\\ocialias.ini";
}

bool IsAbsolute(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

}  // namespace

// The file is read again on every call, so an edit takes effect at the next lookup.
std::string ResolveAlias(const std::string& alias) {
  std::string key = ToUpperAscii(Trim(alias));
  if (key.empty()) Raise(12560);
  std::wstring configPath = ConfigPath();
  HANDLE file = CreateFileW(configPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Raise(12154);
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    size_t comment = line.find_first_of("#;");
    // Cut before "=" is sought, so "hr = a#1.db" yields "a": a path cannot contain "#" or ";".
    if (comment != std::string::npos) line.resize(comment);
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (ToUpperAscii(Trim(line.substr(0, eq))) != key) continue;
    std::string path = Trim(line.substr(eq + 1));
    // The first line naming the alias decides: with no path it ends in ORA-12154, even if a later
    // line repeats the alias.
    if (path.empty()) break;
    if (IsAbsolute(path)) return path;
    // With the alias file at "C:\cfg\ocialias.ini", "db\hr.db" becomes "C:\cfg\db\hr.db".
    std::string folder = WideToUtf8Text(configPath);
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    return folder + "\\" + path;
  }
  Raise(12154);
}

}  // namespace ocisub
