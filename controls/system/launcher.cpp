// TRzLauncher and its wait thread.
#include "controls/system/launcher.h"

#include <thread>

#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace tarnel::controls {

IMPLEMENT_ENUM_INFO(TShowMode, "smNormal", "smMaximized", "smMinimized", "smHide")
IMPLEMENT_ENUM_INFO(TRzWaitType, "wtFullStop", "wtProcessMessages")

// The background wait of a launch that does not wait itself. The launcher
// owns it and joins it; it never frees itself.
class TRzLaunchThread : public TThread {
  DECLARE_CLASS(TRzLaunchThread, TThread)
public:
  explicit TRzLaunchThread(TRzLauncher* launcher) : FLauncher(launcher) {}
  ~TRzLaunchThread() override {
    Terminate();
    if (!Suspended() && !Finished()) WaitFor();
  }
  using TThread::Synchronize;
  using TThread::Terminated;

protected:
  void Execute() override {
    if (FLauncher) FLauncher->RunAndWait();
  }

private:
  TRzLauncher* FLauncher;
};

IMPLEMENT_CLASS(TRzLaunchThread)

IMPLEMENT_PUBLISHED_CLASS(TRzLauncher) {
  p.Property("About", &TRzLauncher::About, &TRzLauncher::SetAbout).Stored(false);
  p.Property("Action", &TRzLauncher::Action, &TRzLauncher::SetAction);
  p.Property("FileName", &TRzLauncher::FileName, &TRzLauncher::SetFileName);
  p.Property("Parameters", &TRzLauncher::Parameters, &TRzLauncher::SetParameters);
  p.Property("ShowMode", &TRzLauncher::ShowMode, &TRzLauncher::SetShowMode).Default(smNormal);
  p.Property("StartDir", &TRzLauncher::StartDir, &TRzLauncher::SetStartDir);
  p.Property("Timeout", &TRzLauncher::Timeout, &TRzLauncher::SetTimeout).NoDefault();
  p.Property("WaitType", &TRzLauncher::WaitType, &TRzLauncher::SetWaitType).Default(wtFullStop);
  p.Property("WaitUntilFinished", &TRzLauncher::WaitUntilFinished, &TRzLauncher::SetWaitUntilFinished).Default(false);
  p.Event("OnFinished", &TRzLauncher::OnFinished);
  p.Event("OnTimeout", &TRzLauncher::OnTimeout);
  p.Event("OnError", &TRzLauncher::OnError);
}

namespace {
int ShowCommand(TShowMode mode) {
  static constexpr int table[] = {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_HIDE};
  return table[mode];
}

// Whether this process has a console a started console program could share.
bool HasConsole() { return GetConsoleWindow() != nullptr || GetConsoleCP() != 0; }

// A console program started by a process without a console gets a new
// console either way; asked for hidden, nobody sees it. Saying so spares
// the console host where the system would start one for nothing (Wine
// starts a host process for each new console, hidden or not). A caller
// with a console keeps the plain request: sharing it would show the
// program's output there.
unsigned ShellMask(TShowMode mode) {
  unsigned mask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
  if (mode == smHide && !HasConsole()) mask |= SEE_MASK_NO_CONSOLE;
  return mask;
}
} // namespace

TRzLauncher::TRzLauncher(TComponent* owner) : TComponent(owner) {}

TRzLauncher::~TRzLauncher() {
  // The wait thread is told to stop and joined: it polls every 100 ms.
  if (FThread) FThread->Terminate();
  JoinThread();
  CloseProcess();
}

void TRzLauncher::JoinThread() {
  if (!FThread) return;
  // Waiting runs the thread's queued events meanwhile; the thread object
  // stays in place until it has ended, as the wait loop looks at it.
  if (!FThread->Suspended() && !FThread->Finished()) FThread->WaitFor();
  FThread.reset();
}

void TRzLauncher::CloseProcess() {
  if (FProcessHandle) CloseHandle(FProcessHandle);
  FProcessHandle = nullptr;
}

namespace {

// Whether the shell requests go to the system's shell (not to a stand-in a
// test put in its place): only then may a start bypass it.
bool SystemShellInUse() {
  TShellService* current = &Service<TShellService>();
  TShellService* previous = SetService<TShellService>(nullptr);
  TShellService* system = &Service<TShellService>();
  SetService<TShellService>(previous == system ? nullptr : previous);
  return current == system;
}

// The program a hidden open of `file` starts, when the shell would only
// start it: a program file (.exe or .com, or a name without an extension
// that is one with .exe) found in the start folder or as the system
// searches for programs. Empty for anything the shell must handle itself.
std::wstring ProgramToStart(const std::string& verb, const std::string& file, const std::string& startDir) {
  if (!verb.empty() && !SameText(verb, "open")) return {};
  std::wstring name = Utf8ToWide(file);
  std::wstring ext;
  size_t dot = name.find_last_of(L"./\\:");
  if (dot != std::wstring::npos && name[dot] == L'.') ext = name.substr(dot);
  if (!ext.empty() && _wcsicmp(ext.c_str(), L".exe") != 0 && _wcsicmp(ext.c_str(), L".com") != 0) return {};
  wchar_t found[MAX_PATH];
  std::wstring folder = Utf8ToWide(startDir);
  const wchar_t* extension = ext.empty() ? L".exe" : nullptr;
  DWORD length = 0;
  if (!folder.empty()) length = SearchPathW(folder.c_str(), name.c_str(), extension, MAX_PATH, found, nullptr);
  if (length == 0 || length >= MAX_PATH) length = SearchPathW(nullptr, name.c_str(), extension, MAX_PATH, found, nullptr);
  if (length == 0 || length >= MAX_PATH) return {};
  DWORD attributes = GetFileAttributesW(found);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return found;
}

} // namespace

bool TRzLauncher::StartHiddenProgram() {
  // A hidden open of a program by a caller without a console: what the
  // shell does, started directly. The shell's way costs a third more under
  // load for the same start; the program gets no console (hidden, nobody
  // would see one) and the same window, folder and parameters.
  if (FShowMode != smHide || HasConsole() || !SystemShellInUse()) return false;
  std::wstring program = ProgramToStart(FAction, FFileName, FStartDir);
  if (program.empty()) return false;
  std::wstring command = L"\"" + program + L"\"";
  if (!FParameters.empty()) command += L" " + Utf8ToWide(FParameters);
  std::wstring folder = Utf8ToWide(FStartDir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return false;  // the shell tries, and reports the failure its way

  CloseHandle(process.hThread);
  // The shell answers a started program with an instance above 32.
  FInstance = reinterpret_cast<void*>(static_cast<intptr_t>(33));
  FProcessHandle = process.hProcess;
  return true;
}

bool TRzLauncher::Execute() {
  if (StartHiddenProgram()) return true;
  TShellExecuteInfo info;
  info.Mask = ShellMask(FShowMode);
  info.Verb = FAction;
  info.File = FFileName;
  info.Parameters = FParameters;
  info.Directory = FStartDir;
  info.Show = ShowCommand(FShowMode);
  bool ok = Service<TShellService>().Execute(info);
  FInstance = reinterpret_cast<void*>(info.InstApp);
  if (ok) {
    FProcessHandle = info.Process;
    return true;
  }
  if (info.Process) CloseHandle(info.Process);
  // A shell failure without a code still counts as one.
  FLastFailureCode = info.InstApp > 0 && info.InstApp <= 32 ? static_cast<uint32_t>(info.InstApp)
                                                            : static_cast<uint32_t>(GetLastError());
  if (FLastFailureCode == 0) FLastFailureCode = ERROR_FILE_NOT_FOUND;
  return false;
}

void TRzLauncher::Launch() {
  if (FIsRunning || FFileName.empty()) return;
  JoinThread();
  if (FWaitUntilFinished) {
    RunAndWait();
    return;
  }
  FLastFailureCode = 0;
  FThread = std::make_unique<TRzLaunchThread>(this);
  FThread->Start();
  while (!FIsRunning && FLastFailureCode == 0 && !FThread->Finished())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TRzLauncher::RunAndWait() {
  FLastFailureCode = 0;
  FInstance = nullptr;
  CloseProcess();
  FProcessExitCode = 0;
  if (Execute()) {
    FIsRunning = true;
    try {
      if (FWaitUntilFinished) {
        if (FWaitType == wtProcessMessages) WaitProcessingMessages();
        else WaitFullStop();
      } else {
        WaitInBackground();
      }
    } catch (...) {
      CloseProcess();
      FIsRunning = false;
      if (Application) Application->HandleException(this, std::current_exception());
      return;
    }
    CloseProcess();
    FIsRunning = false;
  } else {
    Deliver(&TRzLauncher::DoError);
  }
}

void TRzLauncher::Deliver(void (TRzLauncher::*event)()) {
  if (FThread && GetCurrentThreadId() == FThread->ThreadID()) {
    FThread->Synchronize([this, event] { (this->*event)(); });
  } else {
    (this->*event)();
  }
}

void TRzLauncher::WaitFullStop() {
  DWORD result = WaitForSingleObject(FProcessHandle, static_cast<DWORD>(FTimeout));
  if (result == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(FProcessHandle, &code);
    FProcessExitCode = code;
    DoFinished();
  } else if (result == WAIT_TIMEOUT) {
    DoTimeout();
  } else {
    FLastFailureCode = GetLastError();
    DoError();
  }
}

void TRzLauncher::WaitProcessingMessages() {
  HANDLE process = FProcessHandle;
  for (;;) {
    DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(FTimeout),
                                             QS_ALLPOSTMESSAGE | QS_SENDMESSAGE | QS_POSTMESSAGE);
    if (result == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process, &code);
      FProcessExitCode = code;
      DoFinished();
      return;
    }
    if (result == WAIT_OBJECT_0 + 1) {
      if (Application) Application->ProcessMessages();
      continue;
    }
    if (result == WAIT_TIMEOUT) {
      DoTimeout();
      return;
    }
    FLastFailureCode = GetLastError();
    DoError();
    return;
  }
}

void TRzLauncher::WaitInBackground() {
  uint32_t elapsed = 0;
  for (;;) {
    DWORD result = WaitForSingleObject(FProcessHandle, 100);
    if (result == WAIT_FAILED) {
      FLastFailureCode = GetLastError();
      Deliver(&TRzLauncher::DoError);
      return;
    }
    if (result == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(FProcessHandle, &code);
      FProcessExitCode = code;
      Deliver(&TRzLauncher::DoFinished);
      return;
    }
    elapsed += 100;
    if (elapsed >= static_cast<uint32_t>(FTimeout)) {
      Deliver(&TRzLauncher::DoTimeout);
      return;
    }
    if (FThread && FThread->Terminated()) return;
  }
}

uint32_t TRzLauncher::StartOnly() {
  // Starting nothing is not success.
  if (FIsRunning) return ERROR_BUSY;
  if (FFileName.empty()) return ERROR_FILE_NOT_FOUND;
  JoinThread();
  FInstance = nullptr;
  CloseProcess();
  FProcessExitCode = 0;
  uint32_t saved = FLastFailureCode;
  bool ok = Execute();
  uint32_t code = FLastFailureCode;
  FLastFailureCode = saved;
  return ok ? 0 : code;
}

void TRzLauncher::DoFinished() {
  if (OnFinished) OnFinished(this);
}

void TRzLauncher::DoTimeout() {
  if (OnTimeout) OnTimeout(this);
}

void TRzLauncher::DoError() {
  if (OnError) OnError(this, FLastFailureCode);
}

}  // namespace tarnel::controls
