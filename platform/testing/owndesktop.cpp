// Test and fuzz programs run on a Wine desktop of their own.
#include "platform/testing/owndesktop.h"

#include <cstdio>
#include <string>

#include "platform/win32.h"

namespace {

const wchar_t OwnDesktopPrefix[] = L"tarnel-test-";

// The run on its own desktop exits with this when it cannot make a window
// there. Wine loads a program's window driver once, from what the desktop's
// own process registered; under heavy load a run has been seen to find none
// and then had no windows for the rest of its life (CreateWindowEx failing
// with no error), which failed every test of the program. A new run on a
// new desktop starts that process again.
constexpr DWORD NoWindowDriverExitCode = 0x7E570D15;
constexpr int RunsBeforeGivingUp = 3;

// Wine starts every new thread on the default desktop, whatever desktop the
// program started on; a test's helper thread that moves the cursor or
// posts input must act on the program's own desktop. Set in the run on the
// own desktop, before any thread starts.
HDESK ownDesktop = nullptr;

void NTAPI PutNewThreadsOnOwnDesktop(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && ownDesktop) SetThreadDesktop(ownDesktop);
}

bool OnOwnDesktop() {
  wchar_t name[256] = L"";
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  if (!desktop || !GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, nullptr)) return false;
  return std::wstring(name).rfind(OwnDesktopPrefix, 0) == 0;
}

// A hidden window made and destroyed at once: can this run make windows?
bool WindowsCanBeMade() {
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

// Runs this program with its own command line on the desktop named and
// answers its exit code; nothing when it could not be started. The child
// belongs to a job that ends it when this process ends, so a run that ctest
// stops for its time does not leave the child behind.
std::optional<DWORD> RunOnDesktop(std::wstring desktop) {
  std::wstring commandLine = GetCommandLineW();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = desktop.data();
  PROCESS_INFORMATION child{};
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &child)) {
    if (job) CloseHandle(job);
    return std::nullopt;
  }
  if (job) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  if (job) CloseHandle(job);
  return code;
}

// Runs this program again on a desktop of its own, on a new one when a run
// found no window driver there, and answers the exit code of the run that
// went through; nothing when none could be started or none could make
// windows (the program then runs here, on the shared desktop).
std::optional<int> RelaunchOnOwnDesktop() {
  std::wstring base = OwnDesktopPrefix + std::to_wstring(GetCurrentProcessId());
  for (int run = 1; run <= RunsBeforeGivingUp; ++run) {
    std::wstring desktop = run == 1 ? base : base + L"-" + std::to_wstring(run);
    std::optional<DWORD> code = RunOnDesktop(desktop);
    if (!code) return std::nullopt;
    if (*code != NoWindowDriverExitCode) return static_cast<int>(*code);
    std::fprintf(stderr, "no window driver on desktop %ls; ", desktop.c_str());
    std::fprintf(stderr, run < RunsBeforeGivingUp ? "starting again on a new one\n" : "running here\n");
  }
  return std::nullopt;
}

} // namespace

// The loader calls the callbacks of this section for each thread it starts.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK tarnelThreadDesktopCallback =
    PutNewThreadsOnOwnDesktop;

std::optional<int> RunOnOwnDesktop() {
  if (OnOwnDesktop()) {
    ownDesktop = GetThreadDesktop(GetCurrentThreadId());
    if (!WindowsCanBeMade()) return static_cast<int>(NoWindowDriverExitCode);
    return std::nullopt;
  }
  return RelaunchOnOwnDesktop();
}
