// The seams of the window layer: the visual-styles library bound at run
// time or replaced by a fake that claims active styles and records what is
// opened, and the shell service starting programs or reporting why not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/themelibrary.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace {

// Both tests reach a service through Service<>, the lookup that a TServiceOverride redirects. The
// theme test puts in a table of stub functions for one scope, then checks that the system's
// service is back. The shell test starts one missing and one real program and reads the error code
// or the exit code. The stubs are plain functions without an object, so they log to this
// file-level list.
std::vector<std::wstring> openedClasses;

int __stdcall Yes() { return 1; }
HTHEME __stdcall OpenTheme(HWND, const wchar_t* classList) {
  openedClasses.push_back(classList);
  // A marker that is compared but never used as a real theme handle.
  return reinterpret_cast<HTHEME>(0x1234);
}

class TFakeThemes : public TThemeLibraryService {
public:
  TFakeThemes() {
    FTable.IsThemeActive = Yes;
    FTable.IsAppThemed = Yes;
    FTable.OpenThemeData = OpenTheme;
  }
  const TThemeLibrary& Entries() override { return FTable; }
  bool Loaded() override { return true; }

private:
  TThemeLibrary FTable;
};

} // namespace

TEST(ThemeLibrary, TheSystemLibraryIsBoundByNameAndAFakeCanStandIn) {
  TThemeLibraryService& system = Service<TThemeLibraryService>();
  ASSERT_TRUE(system.Loaded());
  const TThemeLibrary& entries = system.Entries();
  EXPECT_NE(entries.OpenThemeData, nullptr);
  EXPECT_NE(entries.DrawThemeBackground, nullptr);
  EXPECT_NE(entries.IsThemeActive, nullptr);
  // Whether styles are active depends on the machine, so the value is only compared with itself
  // later.
  bool systemActive = ThemesActive();
  {
    TFakeThemes fake;
    // Declared after the fake, so it is destroyed first and the service never points at a dead
    // object.
    TServiceOverride<TThemeLibraryService> use(fake);
    EXPECT_TRUE(ThemesActive());
    const TThemeLibrary& t = Service<TThemeLibraryService>().Entries();
    EXPECT_EQ(t.OpenThemeData(nullptr, L"Button"), reinterpret_cast<HTHEME>(0x1234));
    EXPECT_EQ(t.DrawThemeText, nullptr);  // what the fake does not offer stays empty
  }
  // Exactly one entry also shows that ThemesActive opened no theme.
  EXPECT_EQ(openedClasses, (std::vector<std::wstring>{L"Button"}));
  EXPECT_EQ(&Service<TThemeLibraryService>(), &system);
  EXPECT_EQ(ThemesActive(), systemActive);
}

TEST(ShellService, StartsProgramsAndReportsWhyItCouldNot) {
  TShellService& shell = Service<TShellService>();
  TShellExecuteInfo missing;
  // Asks for the process handle, and for no error box, which would wait for a click.
  missing.Mask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  missing.Verb = "open";
  missing.File = "C:\\no\\such\\program-тест.exe";
  EXPECT_FALSE(shell.Execute(missing));
  // The folder is missing as well as the file, so either code is right.
  EXPECT_TRUE(missing.InstApp == SE_ERR_FNF || missing.InstApp == SE_ERR_PNF) << missing.InstApp;
  EXPECT_EQ(missing.Process, nullptr);

  TShellExecuteInfo run;
  run.Mask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.Verb = "open";
  run.File = "cmd.exe";
  run.Parameters = "/c exit 3";
  run.Show = SW_HIDE;
  ASSERT_TRUE(shell.Execute(run));
  EXPECT_GT(run.InstApp, 32);
  ASSERT_NE(run.Process, nullptr);
  EXPECT_EQ(WaitForSingleObject(run.Process, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(run.Process, &code);
  // The handle from SEE_MASK_NOCLOSEPROCESS is the caller's to close.
  CloseHandle(run.Process);
  EXPECT_EQ(code, 3u);
}
