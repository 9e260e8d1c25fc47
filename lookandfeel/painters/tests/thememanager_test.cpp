// The theme manager over a recording visual-styles library.
#include "lookandfeel/painters/thememanager.h"

#include <gtest/gtest.h>

#include "lookandfeel/tests/faketheme.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {
// Checks the theme manager's decisions by swapping the services it asks: a fake Windows version, a
// recording theme library and a library that reports itself as not loaded. A test sets up its
// fakes first, then calls the manager's functions and compares the answers with what the fake
// library counted or was told to offer. The manager is state shared by the whole process, so a
// test that swaps the version or installs the missing library calls RestartThemeManager after the
// swap and again at its end.
class TVersionFake : public TVersionService {
public:
  TVersionFake(unsigned major, unsigned minor) : FGuard(*this) {
    Facts_.Win32MajorVersion = major;
    Facts_.Win32MinorVersion = minor;
  }
  TVersionFacts Facts() override { return Facts_; }
  TVersionFacts Facts_;

private:
  TServiceOverride<TVersionService> FGuard;
};
} // namespace

TEST(ThemeManagerTest, WithoutTheLibraryNothingIsThemed) {
  TFakeThemeLibrary library;
  {
    // Windows 2000 is version 5.0 and XP is 5.1, so these numbers fall just below the limit
    // although the fake library itself is present.
    TVersionFake windows2000(5, 0);
    RestartThemeManager();
    EXPECT_FALSE(dxIsWinXPOrLater());
    EXPECT_FALSE(dxIsThemeLibraryLoaded());
    EXPECT_FALSE(dxThemesAvailable());
    EXPECT_FALSE(dxThemesAvailable({tckButton}));
    EXPECT_EQ(dxOpenTheme(tckButton), nullptr);
    // With no theme opened for this kind there is nothing to close, and the answer is 1 (S_FALSE)
    // instead of 0.
    EXPECT_EQ(dxCloseTheme(tckButton), 1);
    // A notificator made without the library is never told and goes quietly.
    int told = 0;
    auto notificator = std::make_unique<TdxThemeChangedNotificator>();
    notificator->OnThemeChanged = [&] { ++told; };
    dxHandleThemeChanged();
    EXPECT_EQ(told, 0);
  }
  // The fake version went with the block above, so this restart makes the manager judge the real
  // version again.
  RestartThemeManager();
  EXPECT_TRUE(dxIsWinXPOrLater());
}

TEST(ThemeManagerTest, HandlesAreCachedAndReopenedByClassList) {
  TFakeThemeLibrary library;
  ASSERT_TRUE(dxThemesAvailable());
  HTHEME first = dxOpenTheme(tckButton);
  ASSERT_NE(first, nullptr);
  // The count is taken after the first open, so the check below holds only if neither repeated
  // call reaches the library.
  int opens = library.Opens;
  EXPECT_EQ(dxOpenTheme(tckButton), first);
  EXPECT_EQ(dxOpenTheme(tckButton, L"BUTTON"), first);  // the same list in other letter case
  EXPECT_EQ(library.Opens, opens);
  HTHEME other = dxOpenTheme(tckButton, L"Edit");
  // One kind holds one handle at a time: asking for another class list closes the old handle
  // before the test goes on with the new one.
  EXPECT_EQ(library.Closes, 1);
  EXPECT_NE(other, first);
  // After a theme switch the class list used last is opened again.
  dxCloseAllThemes();
  EXPECT_EQ(dxOpenTheme(tckButton), other);
}

TEST(ThemeManagerTest, AvailabilityNeedsEveryKind) {
  TFakeThemeLibrary library(true, {L"Button", L"Edit"});
  EXPECT_TRUE(dxThemesAvailable({tckButton, tckEdit}));
  // Header is not among the two classes the fake offers, and one missing kind makes the answer
  // false for the whole set.
  EXPECT_FALSE(dxThemesAvailable({tckButton, tckHeader}));
  EXPECT_EQ(dxOpenTheme(tckHeader), nullptr);
  library.Classes.insert(L"Header");  // a class that failed is asked again
  EXPECT_NE(dxOpenTheme(tckHeader), nullptr);
}

TEST(ThemeManagerTest, ThemeChangeReachesEveryNotificatorAndRereadsActivity) {
  TFakeThemeLibrary library;
  std::vector<int> order;
  TdxThemeChangedNotificator a, b;
  a.OnThemeChanged = [&] { order.push_back(1); };
  b.OnThemeChanged = [&] { order.push_back(2); };
  // A handle has to be open before the change, or there would be nothing for the Closes check at
  // the end to count.
  ASSERT_NE(dxOpenTheme(tckButton), nullptr);
  // Switched off before the message is sent, so the two checks for false show that the manager
  // asks the library again.
  library.Active = false;
  ASSERT_NE(dxThemeChangedReceiverWindow(), nullptr);
  // SendMessageW returns only after the window has handled the message, so both handlers have run
  // by the next line.
  SendMessageW(dxThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(dxThemesActive());
  EXPECT_FALSE(dxThemesAvailable());
  EXPECT_GE(library.Closes, 1);
}

TEST(ThemeManagerTest, ANotificatorMayFreeItselfWhileTold) {
  TFakeThemeLibrary library;
  auto* first = new TdxThemeChangedNotificator;
  TdxThemeChangedNotificator second;
  int secondTold = 0;
  // This delete is the only release of first, so the test body must neither free it nor use it
  // after the change is handled.
  first->OnThemeChanged = [&] { delete first; };
  second.OnThemeChanged = [&] { ++secondTold; };
  dxHandleThemeChanged();
  EXPECT_EQ(secondTold, 1);
}

namespace {
class TMissingThemeLibrary : public TThemeLibraryService {
public:
  const TThemeLibrary& Entries() override { return FEmpty; }
  bool Loaded() override { return false; }

private:
  TThemeLibrary FEmpty;
};
} // namespace

TEST(ThemeManagerTest, AMissingLibraryLeavesEveryPainterUnthemed) {
  TMissingThemeLibrary missing;
  TServiceOverride<TThemeLibraryService> use(missing);
  RestartThemeManager();
  // The version is recent enough here, so the missing library alone accounts for the answers that
  // follow.
  EXPECT_TRUE(dxIsWinXPOrLater());
  EXPECT_FALSE(dxIsThemeLibraryLoaded());
  EXPECT_FALSE(dxThemesAvailable());
  EXPECT_EQ(dxOpenTheme(tckScrollBar), nullptr);
  EXPECT_EQ(dxThemeChangedReceiverWindow(), nullptr);
  EXPECT_EQ(IsThemeActive(), 0);  // forwarders answer without entries
  // Restore the system's library before the guard goes.
  SetService<TThemeLibraryService>(nullptr);
  // Run while the missing library is still alive but no longer installed, so that the next test
  // starts from the real one.
  RestartThemeManager();
}
