// The default services, which make the real Win32 calls, and the slots that
// hold the current service of each kind.
#include "platform/rtl/services.h"

#include <atomic>
#include <mutex>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace {

class TSystemClock : public TClockService {
public:
  double Now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                          t.wMilliseconds);
  }
  uint32_t TickCount() override { return GetTickCount(); }
};

class TSystemMessageBox : public TMessageBoxService {
public:
  int Show(void* ownerWindow, const std::string& text, const std::string& caption,
           unsigned flags) override {
    int result = MessageBoxW(static_cast<HWND>(ownerWindow), Utf8ToWide(text).c_str(),
                             Utf8ToWide(caption).c_str(), flags);
    if (result == 0) RaiseLastOSError("MessageBoxW '" + caption + "'");
    return result;
  }
};

class TSystemBeep : public TBeepService {
public:
  // A machine without a sound device answers false; a beep that cannot
  // sound is no error of the program's.
  void MessageBeep(unsigned type) override { ::MessageBeep(type); }
};

// The layouts below are those of the published RTL_OSVERSIONINFOW and
// DLLVERSIONINFO; both functions are looked up at run time because neither
// is in an import library every toolchain ships.
struct TOSVersionInfo {
  ULONG dwOSVersionInfoSize;
  ULONG dwMajorVersion;
  ULONG dwMinorVersion;
  ULONG dwBuildNumber;
  ULONG dwPlatformId;
  WCHAR szCSDVersion[128];
};
using TRtlGetVersion = LONG(WINAPI*)(TOSVersionInfo*);

struct TDllVersionInfo {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
using TDllGetVersion = HRESULT(CALLBACK*)(TDllVersionInfo*);

template <class F> F ProcAddress(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

void ReadSystemVersion(TVersionFacts& facts) {
  TOSVersionInfo info{};
  info.dwOSVersionInfoSize = sizeof info;
  // GetVersionExW lies to programs without a compatibility manifest;
  // RtlGetVersion tells the truth.
  auto rtlGetVersion = ProcAddress<TRtlGetVersion>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  bool known = rtlGetVersion && rtlGetVersion(&info) == 0;
  if (!known) {
    OSVERSIONINFOW fallback{};
    fallback.dwOSVersionInfoSize = sizeof fallback;
    if (!GetVersionExW(&fallback)) return;
    info.dwMajorVersion = fallback.dwMajorVersion;
    info.dwMinorVersion = fallback.dwMinorVersion;
    info.dwBuildNumber = fallback.dwBuildNumber;
    info.dwPlatformId = fallback.dwPlatformId;
    static_assert(sizeof info.szCSDVersion == sizeof fallback.szCSDVersion);
    std::copy(std::begin(fallback.szCSDVersion), std::end(fallback.szCSDVersion),
              info.szCSDVersion);
  }
  facts.Win32Platform = info.dwPlatformId;
  facts.Win32MajorVersion = info.dwMajorVersion;
  facts.Win32MinorVersion = info.dwMinorVersion;
  facts.Win32BuildNumber = info.dwBuildNumber & 0xFFFF;
  info.szCSDVersion[std::size(info.szCSDVersion) - 1] = L'\0';
  facts.Win32CSDVersion = WideToUtf8(std::wstring_view(info.szCSDVersion));
}

// The common controls the process actually uses: the one already loaded
// (the manifest decides between the old and the new library), else the one
// LoadLibrary picks.
void ReadComCtlVersion(TVersionFacts& facts) {
  HMODULE module = GetModuleHandleW(L"comctl32.dll");
  HMODULE loaded = nullptr;
  if (!module) module = loaded = LoadLibraryW(L"comctl32.dll");
  auto dllGetVersion = ProcAddress<TDllGetVersion>(module, "DllGetVersion");
  TDllVersionInfo info{};
  info.cbSize = sizeof info;
  if (dllGetVersion && SUCCEEDED(dllGetVersion(&info)))
    facts.ComCtlVersion = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
  else if (module)
    facts.ComCtlVersion = 0x00040000;  // libraries before 4.70 have no DllGetVersion
  if (loaded) FreeLibrary(loaded);
}

class TSystemVersion : public TVersionService {
public:
  TVersionFacts Facts() override {
    // The facts cannot change while the process runs; read them once.
    static const TVersionFacts facts = [] {
      TVersionFacts f;
      ReadSystemVersion(f);
      ReadComCtlVersion(f);
      return f;
    }();
    return facts;
  }
};

using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

class TSystemHelp : public THelpService {
public:
  bool WinHelp(void* window, const std::string& file, unsigned command, uintptr_t data) override {
    std::wstring wide = Utf8ToWide(file);
    return WinHelpW(static_cast<HWND>(window), wide.empty() ? nullptr : wide.c_str(), command, data) != FALSE;
  }
  bool HtmlHelpAvailable() override {
    Bind();
    return FEntry != nullptr;
  }
  bool HtmlHelpLoaded() override { return FLibrary != nullptr; }
  intptr_t HtmlHelp(void* window, const std::string& file, unsigned command, uintptr_t data) override {
    if (!HtmlHelpAvailable()) return 0;
    std::wstring wide = Utf8ToWide(file);
    return reinterpret_cast<intptr_t>(
        FEntry(static_cast<HWND>(window), wide.empty() ? nullptr : wide.c_str(), command, data));
  }

private:
  // The library stays loaded until the program ends once it was bound.
  void Bind() {
    std::lock_guard guard(FLock);
    if (FTried) return;
    FTried = true;
    FLibrary = LoadLibraryW(L"HHCTRL.OCX");
    FEntry = ProcAddress<THtmlHelpW>(FLibrary, "HtmlHelpW");
  }
  std::mutex FLock;
  bool FTried = false;
  HMODULE FLibrary = nullptr;
  THtmlHelpW FEntry = nullptr;
};

class TSystemShell : public TShellService {
public:
  bool Execute(TShellExecuteInfo& info) override {
    std::wstring verb = Utf8ToWide(info.Verb), file = Utf8ToWide(info.File),
                 parameters = Utf8ToWide(info.Parameters), directory = Utf8ToWide(info.Directory);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = info.Mask;
    request.hwnd = static_cast<HWND>(info.Window);
    request.lpVerb = verb.empty() ? nullptr : verb.c_str();
    request.lpFile = file.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    request.nShow = info.Show;
    BOOL ok = ShellExecuteExW(&request);
    DWORD error = GetLastError();
    info.InstApp = reinterpret_cast<intptr_t>(request.hInstApp);
    info.Process = request.hProcess;
    if (!ok) {
      // Some failures leave no SE_ERR_ code: report the system's error then.
      if (info.InstApp > 32 || info.InstApp == 0) info.InstApp = static_cast<intptr_t>(error ? error : SE_ERR_FNF);
      SetLastError(error);
    }
    return ok != FALSE;
  }
};

// The current service of a kind: null means the default, which is made on
// first use and lives until the process ends.
template <class S, class Default> class TServiceSlot {
public:
  S& Get() {
    S* current = FCurrent.load(std::memory_order_acquire);
    return current ? *current : DefaultService();
  }
  S* Set(S* replacement) {
    S* previous = FCurrent.exchange(replacement, std::memory_order_acq_rel);
    return previous ? previous : &DefaultService();
  }

private:
  static S& DefaultService() {
    static Default service;
    return service;
  }
  std::atomic<S*> FCurrent{nullptr};
};

TServiceSlot<TClockService, TSystemClock> clockSlot;
TServiceSlot<TMessageBoxService, TSystemMessageBox> messageBoxSlot;
TServiceSlot<TBeepService, TSystemBeep> beepSlot;
TServiceSlot<TVersionService, TSystemVersion> versionSlot;
TServiceSlot<THelpService, TSystemHelp> helpSlot;
TServiceSlot<TShellService, TSystemShell> shellSlot;

} // namespace

template <> TClockService& Service<TClockService>() { return clockSlot.Get(); }
template <> TClockService* SetService<TClockService>(TClockService* replacement) {
  return clockSlot.Set(replacement);
}

template <> TMessageBoxService& Service<TMessageBoxService>() { return messageBoxSlot.Get(); }
template <> TMessageBoxService* SetService<TMessageBoxService>(TMessageBoxService* replacement) {
  return messageBoxSlot.Set(replacement);
}

template <> TBeepService& Service<TBeepService>() { return beepSlot.Get(); }
template <> TBeepService* SetService<TBeepService>(TBeepService* replacement) { return beepSlot.Set(replacement); }

void SystemBeep(unsigned type) { Service<TBeepService>().MessageBeep(type); }

template <> TVersionService& Service<TVersionService>() { return versionSlot.Get(); }
template <> TVersionService* SetService<TVersionService>(TVersionService* replacement) {
  return versionSlot.Set(replacement);
}

template <> THelpService& Service<THelpService>() { return helpSlot.Get(); }
template <> THelpService* SetService<THelpService>(THelpService* replacement) { return helpSlot.Set(replacement); }

template <> TShellService& Service<TShellService>() { return shellSlot.Get(); }
template <> TShellService* SetService<TShellService>(TShellService* replacement) {
  return shellSlot.Set(replacement);
}
