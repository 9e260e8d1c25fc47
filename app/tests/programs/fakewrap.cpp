// A wrap utility that misbehaves as it was built to: exits with code 3,
// never ends, ends well without writing its output, copies the clear script
// as its output, or has the real utility wrap and then cuts its output short
// or changes one encoded character of it. Every mode ends with code 0 unless
// it says otherwise.
#include <windows.h>

#include <string>

// Each mode uses only some of these.
namespace {

// The script named by iName=, quotes removed; empty when there is none.
[[maybe_unused]] std::wstring ScriptName() {
  std::wstring line = GetCommandLineW();
  std::wstring lower = line;
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  size_t at = lower.find(L"iname=");
  if (at == std::wstring::npos) return {};
  std::wstring name;
  bool quoted = false;
  for (size_t i = at + 6; i < line.size() && (quoted || line[i] != L' '); ++i) {
    if (line[i] == L'"') quoted = !quoted;
    else name += line[i];
  }
  return name;
}

[[maybe_unused]] std::wstring WrappedName(const std::wstring& script) { return script.substr(0, script.rfind(L'.')) + L".plb"; }

// Runs the real utility (found on the path) on the script.
[[maybe_unused]] bool RealWrap(const std::wstring& script) {
  std::wstring command = L"Wrap.exe iName=\"" + script + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code == 0;
}

[[maybe_unused]] bool ReadAll(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);
  return true;
}

[[maybe_unused]] bool WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

int main() {
#if defined(FAKEWRAP_MODE_exit3)
  return 3;
#elif defined(FAKEWRAP_MODE_hang)
  // Far past any wait the run allows, but bounded: a stand-in the run failed
  // to end never outlives the test program by much.
  Sleep(60000);
  return 0;
#elif defined(FAKEWRAP_MODE_plain)
  std::wstring script = ScriptName();
  std::string bytes;
  if (!ReadAll(script, bytes) || !WriteAll(WrappedName(script), bytes)) return 2;
  return 0;
#elif defined(FAKEWRAP_MODE_cut) || defined(FAKEWRAP_MODE_damaged)
  std::wstring script = ScriptName();
  std::string bytes;
  if (!RealWrap(script) || !ReadAll(WrappedName(script), bytes)) return 2;
#if defined(FAKEWRAP_MODE_cut)
  // Cut at a line end, as a utility stopped between two writes would.
  size_t half = bytes.find('\n', bytes.size() / 2);
  bytes.resize(half + 1);
#else
  // One encoded character of the third line changed for another one.
  size_t line = bytes.find('\n', bytes.find('\n') + 1) + 1;
  bytes[line + 1] = bytes[line + 1] == 'A' ? 'B' : 'A';
#endif
  if (!WriteAll(WrappedName(script), bytes)) return 2;
  return 0;
#else
  return 0;
#endif
}
