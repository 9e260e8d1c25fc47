// main() of every test program: the platform and the modules the program
// names start before the first test and shut down after the last.
//
// ctest runs test programs side by side under one wineserver. The cursor
// position, the asynchronous key state, the foreground window and the
// window found under a point all belong to a desktop, so programs sharing
// one see each other's cursor moves and windows: a control's mouse-leave
// tracking, the activation and a press a test posts then depend on what
// another program happens to do. Each test program therefore runs itself
// again on a desktop of its own, made for that run, and exits as that run
// exits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/rtl/startup.h"
#include "platform/testing/testmodules.h"
#include "platform/win32.h"

namespace {

class ModulesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RunModules(TestProgramModules()); }
  void TearDown() override { Shutdown(); }
};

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
// its exit code; nothing when it could not be started (the tests then run
// here, on the shared desktop). The child belongs to a job that ends it
// when this process ends, so a run that ctest stops for its time does not
// leave the child behind.
std::optional<int> RunOnOwnDesktop() {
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

int main(int argc, char** argv) {
  if (OnOwnDesktop())
    ownDesktop = GetThreadDesktop(GetCurrentThreadId());
  else if (std::optional<int> code = RunOnOwnDesktop())
    return *code;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);
  return RUN_ALL_TESTS();
}
