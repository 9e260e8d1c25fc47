// The program launcher: real starts of a small test program in every wait
// mode, the shell request it makes, and the start-only operation.
#include "controls/system/launcher.h"

#include <gtest/gtest.h>

#include "platform/classes/stringlist.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <shellapi.h>

using namespace tarnel::controls;

namespace {
std::string TestProgram() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  p = p.substr(0, p.find_last_of(L"\\/") + 1) + L"exitwith.exe";
  return WideToUtf8(p);
}

// Records the shell requests and fails them, or passes them on.
class TShellRecorder : public TShellService {
public:
  TShellRecorder() : FGuard(*this) {}
  bool Execute(TShellExecuteInfo& info) override {
    Requests.push_back(info);
    if (FailWith == 0) return FPrevious.Execute(info);
    info.InstApp = FailWith;
    return false;
  }
  std::vector<TShellExecuteInfo> Requests;
  intptr_t FailWith = 0;

private:
  TShellService& FPrevious = Service<TShellService>();
  TServiceOverride<TShellService> FGuard;
};

struct TEvents {
  std::vector<std::string> Seen;
  uint32_t ExitCodeAtFinish = 0xFFFF;
  uint32_t Error = 0;
  void Attach(TRzLauncher& l) {
    l.OnFinished = [this, &l](TObject*) {
      Seen.push_back("finished");
      ExitCodeAtFinish = l.ProcessExitCode();
    };
    l.OnTimeout = [this](TObject*) { Seen.push_back("timeout"); };
    l.OnError = [this](TObject*, uint32_t code) {
      Seen.push_back("error");
      Error = code;
    };
  }
};
} // namespace

TEST(Launcher, WaitsInEachModeAndReportsTheExitCode) {
  struct Case {
    const char* name;
    bool waitUntilFinished;
    TRzWaitType waitType;
  };
  const Case cases[] = {{"full stop", true, wtFullStop},
                        {"processing messages", true, wtProcessMessages},
                        {"in the background", false, wtFullStop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TShellRecorder shell;
    TRzLauncher launcher(nullptr);
    TEvents events;
    events.Attach(launcher);
    launcher.SetFileName(TestProgram());
    launcher.SetParameters("7 100");
    launcher.SetShowMode(smHide);
    launcher.SetWaitUntilFinished(c.waitUntilFinished);
    launcher.SetWaitType(c.waitType);
    launcher.SetTimeout(20000);
    launcher.Launch();
    if (!c.waitUntilFinished) {
      EXPECT_TRUE(launcher.IsRunning());
      EXPECT_TRUE(PumpUntil([&] { return !events.Seen.empty(); }, 20000));
    }
    EXPECT_EQ(events.Seen, std::vector<std::string>{"finished"});
    EXPECT_EQ(events.ExitCodeAtFinish, 7u);
    EXPECT_TRUE(PumpUntil([&] { return !launcher.IsRunning(); }, 5000));
    ASSERT_EQ(shell.Requests.size(), 1u);
    const TShellExecuteInfo& r = shell.Requests[0];
    EXPECT_EQ(r.Verb, "Open");
    EXPECT_EQ(r.Parameters, "7 100");
    EXPECT_EQ(r.Show, SW_HIDE);
    EXPECT_EQ(r.Mask & ~static_cast<unsigned>(SEE_MASK_NO_CONSOLE), 0x540u);
  }
}

// The shell request of each show mode. A hidden start from a process with
// no console of its own asks for no console: the new one the plain request
// gives would be hidden anyway, and under Wine it costs a host process a
// start. Every other request is the plain one.
TEST(Launcher, ShellRequestOfEachShowMode) {
  const bool ownConsole = GetConsoleWindow() != nullptr || GetConsoleCP() != 0;
  const struct {
    TShowMode mode;
    int show;
    unsigned mask;
  } cases[] = {{smNormal, SW_SHOWNORMAL, 0x540u},
               {smMaximized, SW_SHOWMAXIMIZED, 0x540u},
               {smMinimized, SW_SHOWMINIMIZED, 0x540u},
               {smHide, SW_HIDE, ownConsole ? 0x540u : 0x8540u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TShellRecorder shell;
    shell.FailWith = SE_ERR_FNF;
    TRzLauncher launcher(nullptr);
    launcher.SetFileName("C:\\nowhere\\missing.exe");
    launcher.SetShowMode(c.mode);
    EXPECT_EQ(launcher.StartOnly(), static_cast<uint32_t>(SE_ERR_FNF));
    ASSERT_EQ(shell.Requests.size(), 1u);
    EXPECT_EQ(shell.Requests[0].Show, c.show);
    EXPECT_EQ(shell.Requests[0].Mask, c.mask);
  }
}

TEST(Launcher, TimesOutAndIgnoresASecondLaunch) {
  for (bool waitUntilFinished : {true, false}) {
    SCOPED_TRACE(waitUntilFinished ? "waiting" : "in the background");
    TShellRecorder shell;
    TRzLauncher launcher(nullptr);
    TEvents events;
    events.Attach(launcher);
    launcher.SetFileName(TestProgram());
    launcher.SetParameters("0 3000");
    launcher.SetWaitUntilFinished(waitUntilFinished);
    launcher.SetTimeout(300);
    launcher.Launch();
    if (!waitUntilFinished) {
      launcher.Launch();  // ignored while the first one runs
      EXPECT_TRUE(PumpUntil([&] { return !events.Seen.empty(); }, 10000));
    }
    EXPECT_EQ(events.Seen, std::vector<std::string>{"timeout"});
    EXPECT_EQ(shell.Requests.size(), 1u);
  }
}

TEST(Launcher, FailuresReportTheShellCode) {
  TShellRecorder shell;
  shell.FailWith = SE_ERR_FNF;
  for (bool waitUntilFinished : {true, false}) {
    TRzLauncher launcher(nullptr);
    TEvents events;
    events.Attach(launcher);
    launcher.SetFileName("C:\\nowhere\\missing.exe");
    launcher.SetWaitUntilFinished(waitUntilFinished);
    launcher.Launch();
    EXPECT_TRUE(PumpUntil([&] { return !events.Seen.empty(); }, 5000));
    EXPECT_EQ(events.Seen, std::vector<std::string>{"error"});
    EXPECT_EQ(events.Error, static_cast<uint32_t>(SE_ERR_FNF));
    EXPECT_EQ(launcher.LastFailureCode(), static_cast<uint32_t>(SE_ERR_FNF));
    EXPECT_FALSE(launcher.IsRunning());
  }
}

TEST(Launcher, StartOnlyReturnsAtOnce) {
  TRzLauncher launcher(nullptr);
  TEvents events;
  events.Attach(launcher);
  // Starting nothing is not reported as success.
  EXPECT_NE(launcher.StartOnly(), 0u);
  launcher.SetFileName("C:\\nowhere\\missing.exe");
  EXPECT_NE(launcher.StartOnly(), 0u);
  launcher.SetFileName(TestProgram());
  launcher.SetParameters("3 50");
  launcher.SetShowMode(smHide);
  ASSERT_EQ(launcher.StartOnly(), 0u);
  ASSERT_NE(launcher.ProcessHandle(), nullptr);
  EXPECT_EQ(WaitForSingleObject(launcher.ProcessHandle(), 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(launcher.ProcessHandle(), &code);
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(launcher.IsRunning());
  EXPECT_TRUE(events.Seen.empty());
}

// A hidden start of a program keeps what the shell gives it, however the
// launcher starts it: its working folder, its parameters (a quoted one
// whole), its exit code, no window; a missing program is the shell's
// failure code. Through a stand-in shell the request reaches the stand-in.
TEST(Launcher, HiddenProgramStartKeepsFolderParametersAndCodes) {
  TTempFolder folder;
  TRzLauncher launcher(nullptr);
  launcher.SetShowMode(smHide);
  launcher.SetFileName(TestProgram());
  launcher.SetStartDir(folder.Path());
  launcher.SetParameters("7 0 \"args seen.txt\"");
  ASSERT_EQ(launcher.StartOnly(), 0u);
  ASSERT_NE(launcher.ProcessHandle(), nullptr);
  ASSERT_EQ(WaitForSingleObject(launcher.ProcessHandle(), 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(launcher.ProcessHandle(), &code);
  EXPECT_EQ(code, 7u);
  TStringList seen;
  seen.LoadFromFile(folder / "args seen.txt");
  EXPECT_EQ(seen.Text(), "7\r\n0\r\nargs seen.txt\r\n");
  // Without an extension the program file is found as the shell finds it.
  std::string bare = TestProgram().substr(0, TestProgram().size() - 4);
  launcher.SetFileName(bare);
  launcher.SetParameters("4");
  ASSERT_EQ(launcher.StartOnly(), 0u);
  ASSERT_EQ(WaitForSingleObject(launcher.ProcessHandle(), 20000), WAIT_OBJECT_0);
  GetExitCodeProcess(launcher.ProcessHandle(), &code);
  EXPECT_EQ(code, 4u);
  launcher.SetFileName(folder / "missing.exe");
  EXPECT_EQ(launcher.StartOnly(), static_cast<uint32_t>(SE_ERR_FNF));
  TShellRecorder shell;
  launcher.SetFileName(TestProgram());
  launcher.SetParameters("1");
  ASSERT_EQ(launcher.StartOnly(), 0u);
  ASSERT_EQ(shell.Requests.size(), 1u);
  EXPECT_EQ(shell.Requests[0].Show, SW_HIDE);
  EXPECT_EQ(shell.Requests[0].Directory, folder.Path());
  WaitForSingleObject(launcher.ProcessHandle(), 20000);
}

TEST(Launcher, DestroyedWhileWaitingInTheBackground) {
  TEvents events;
  {
    TRzLauncher launcher(nullptr);
    events.Attach(launcher);
    launcher.SetFileName(TestProgram());
    launcher.SetParameters("0 5000");
    launcher.Launch();
    EXPECT_TRUE(launcher.IsRunning());
  }
  PumpMessages();
  EXPECT_TRUE(events.Seen.empty());
}
