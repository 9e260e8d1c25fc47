// The seams of the window layer: the visual-styles library bound at run
// time or replaced by a fake that claims active styles and records what is
// opened, the shell service starting programs or reporting why not, and
// the screen's cursor table and work areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/screen.h"
#include "platform/controls/themelibrary.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace {

std::vector<std::wstring> openedClasses;

int __stdcall Yes() { return 1; }
HTHEME __stdcall OpenTheme(HWND, const wchar_t* classList) {
  openedClasses.push_back(classList);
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
  bool systemActive = ThemesActive();
  {
    TFakeThemes fake;
    TServiceOverride<TThemeLibraryService> use(fake);
    EXPECT_TRUE(ThemesActive());
    const TThemeLibrary& t = Service<TThemeLibraryService>().Entries();
    EXPECT_EQ(t.OpenThemeData(nullptr, L"Button"), reinterpret_cast<HTHEME>(0x1234));
    EXPECT_EQ(t.DrawThemeText, nullptr);  // what the fake does not offer stays empty
  }
  EXPECT_EQ(openedClasses, (std::vector<std::wstring>{L"Button"}));
  EXPECT_EQ(&Service<TThemeLibraryService>(), &system);
  EXPECT_EQ(ThemesActive(), systemActive);
}

TEST(ShellService, StartsProgramsAndReportsWhyItCouldNot) {
  TShellService& shell = Service<TShellService>();
  TShellExecuteInfo missing;
  missing.Mask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  missing.Verb = "open";
  missing.File = "C:\\no\\such\\program-тест.exe";
  EXPECT_FALSE(shell.Execute(missing));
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
  CloseHandle(run.Process);
  EXPECT_EQ(code, 3u);
}

TEST(Screen, CursorTableAndWorkAreas) {
  HCURSOR arrow = Screen->Cursors(crArrow);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(Screen->Cursors(crDefault), arrow);
  EXPECT_EQ(Screen->Cursors(12345), arrow) << "unknown numbers give the arrow";
  EXPECT_NE(Screen->Cursors(crHourGlass), arrow);
  // The drag cursors are our own drawings.
  EXPECT_NE(Screen->Cursors(crDrag), arrow);
  EXPECT_NE(Screen->Cursors(crMultiDrag), Screen->Cursors(crDrag));
  // A registered cursor is kept (and destroyed) by the table.
  HCURSOR copy = CopyCursor(Screen->Cursors(crHourGlass));
  Screen->SetCursors(2100, copy);
  EXPECT_EQ(Screen->Cursors(2100), copy);
  Screen->SetCursors(2100, nullptr);
  EXPECT_EQ(Screen->Cursors(2100), arrow);
  TRect work = Screen->WorkAreaRect();
  EXPECT_FALSE(IsRectEmpty(work));
  EXPECT_LE(work.Right, Screen->Width());
  EXPECT_EQ(Screen->WorkAreaOf({10, 10}), work);
  EXPECT_FALSE(Screen->MenuFont()->Name().empty());
}
