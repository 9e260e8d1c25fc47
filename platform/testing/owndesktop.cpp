// Test and fuzz programs run on a Wine desktop of their own.
#include "platform/testing/owndesktop.h"

#include <string>

#include "platform/win32.h"

namespace {

const wchar_t OwnDesktopPrefix[] = L"tarnel-test-";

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

// Runs this program with its own command line on a new desktop and answers
// its exit code; nothing when it could not be started (the program then
// runs here, on the shared desktop). The child belongs to a job that ends it
// when this process ends, so a run that ctest stops for its time does not
// leave the child behind.
std::optional<int> RelaunchOnOwnDesktop() {
  std::wstring desktop = OwnDesktopPrefix + std::to_wstring(GetCurrentProcessId());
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
  return static_cast<int>(code);
}

} // namespace

// The loader calls the callbacks of this section for each thread it starts.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK tarnelThreadDesktopCallback =
    PutNewThreadsOnOwnDesktop;

std::optional<int> RunOnOwnDesktop() {
  if (OnOwnDesktop()) {
    ownDesktop = GetThreadDesktop(GetCurrentThreadId());
    return std::nullopt;
  }
  return RelaunchOnOwnDesktop();
}
