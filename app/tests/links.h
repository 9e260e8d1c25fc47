// Links made on purpose in a test's folders: a symbolic link from one name
// to a file or folder elsewhere, removed again when the test ends. Windows
// makes it itself; Wine only pretends to, so there the link is a Unix one,
// made by the system's own "ln", which Wine shows to Windows programs as a
// folder reparse point, or, for a file, as a plain file.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/win32.h"

class TLink {
public:
  // Makes `link` point to `target`; Made() tells whether it could.
  TLink(const std::string& link, const std::string& target) : FLink(link) {
    DWORD targetAttributes = GetFileAttributesW(Utf8ToWide(target).c_str());
    DWORD flags = targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_DIRECTORY)
                      ? SYMBOLIC_LINK_FLAG_DIRECTORY
                      : 0;
    if (!CreateSymbolicLinkW(Utf8ToWide(link).c_str(), Utf8ToWide(target).c_str(), flags) || !Exists()) {
      FUnix = true;
      FUnixLink = UnixName(link);
      RunUnix({"/bin/ln", "-s", UnixName(target), FUnixLink});
      WaitUntil(true);
    }
  }
  ~TLink() {
    if (!FUnix) {
      if (!DeleteFileW(Utf8ToWide(FLink).c_str())) RemoveDirectoryW(Utf8ToWide(FLink).c_str());
    } else if (!FUnixLink.empty()) {
      RunUnix({"/bin/rm", "-f", FUnixLink});
      WaitUntil(false);
    }
  }
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;

  bool Made() const { return Exists(); }

private:
  // Wine reports a Unix program ended before it has done its work: the
  // link is watched for instead.
  void WaitUntil(bool exists) const {
    for (int i = 0; i < 500 && Exists() != exists; ++i) Sleep(10);
  }
  bool Exists() const {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Utf8ToWide(FLink).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  }
  static std::string UnixName(const std::string& path) {
    using TUnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(Utf8ToWide(path).c_str());
    if (!name) return {};
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
  }
  // Runs a program of the Unix side (Wine starts those as well) and waits.
  static void RunUnix(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
      if (arg.empty()) return;
    std::wstring command;
    for (const std::string& arg : args) command += L"\"" + Utf8ToWide(arg) + L"\" ";
    std::wstring program = L"Z:" + Utf8ToWide(args[0]);
    for (wchar_t& c : program)
      if (c == L'/') c = L'\\';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
      return;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }

  std::string FLink;
  std::string FUnixLink;
  bool FUnix = false;
};

