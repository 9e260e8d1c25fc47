// Menu mode worked by keys typed as the system delivers them: Tab and Alt
// accelerators open edit items for typing, Home and End, and the
// neighbouring menus that Left and Right open while menus are dropped.
#include <gtest/gtest.h>

#include "bars/manager/barhooks.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/tests/hookedkeys.h"
#include "bars/tests/menumodeform.h"

using namespace tarnel::bars;
using namespace tarnel::bars::testing;

namespace {
std::string SelectedName(TdxBar* bar) {
  TdxBarControl* control = bar->Control();
  TdxBarItemControl* selected = control ? control->SelectedControl() : nullptr;
  return selected && selected->Item() ? selected->Item()->Name() : std::string();
}
// The sub-item whose menu the main menu has dropped, by name.
std::string DroppedMenu(TdxBar* bar) {
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar->Control()->ChildBar());
  return menu && menu->OpenerSubItem && menu->OpenerSubItem->Item() ? menu->OpenerSubItem->Item()->Name()
                                                                     : std::string();
}
} // namespace

TEST(BarMenuMode, TabOntoAnEditItemOpensItAndTheTypedTextGoesIntoIt) {
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat}) {
    SCOPED_TRACE(style);
    TMenuModeForm f(style);
    if (!f.Active()) GTEST_SKIP() << "the form cannot become active here";
    HookedPress(VK_F10);
    ASSERT_EQ(dxBarMenuModeBar(), f.MainMenu->Control());
    HookedPress(VK_TAB, {VK_CONTROL});
    ASSERT_EQ(dxBarMenuModeBar(), f.Format->Control());
    EXPECT_EQ(SelectedName(f.Format), "Cut");
    HookedPress(VK_TAB);
    HookedPress(VK_TAB);
    TdxBarEditControl* find = TMenuModeForm::EditControl(f.Find);
    ASSERT_TRUE(find);
    EXPECT_EQ(SelectedName(f.Format), "Find");
    ASSERT_TRUE(find->Focused()) << "Tab opens the edit for typing";
    EXPECT_EQ(GetFocus(), find->EditWindow());
    // "b" is Bold's accelerator and "c" would replace the form's text: the
    // letters are typed into the box.
    HookedType("abc");
    EXPECT_EQ(TMenuModeForm::EditText(find), "abc");
    EXPECT_TRUE(f.Log.empty());
    EXPECT_EQ(f.FormEdit->Text(), "form text");
    EXPECT_EQ(dxBarMenuModeBar(), f.Format->Control());
    // Tab stores the text and opens the combo after it.
    HookedPress(VK_TAB);
    EXPECT_EQ(f.Find->Text(), "abc");
    TdxBarEditControl* size = TMenuModeForm::EditControl(f.Size);
    ASSERT_TRUE(size);
    ASSERT_TRUE(size->Focused());
    HookedType("14");
    HookedPress(VK_RETURN);
    EXPECT_EQ(f.Size->Text(), "14");
    EXPECT_EQ(dxBarMenuModeBar(), nullptr);
    EXPECT_EQ(GetFocus(), f.FormEdit->Handle());
    EXPECT_EQ(f.FormEdit->Text(), "form text");
    EXPECT_TRUE(f.Log.empty());
  }
}

TEST(BarMenuMode, AnEditItemsAcceleratorOpensItAndEscapeAndF10LeaveAsAlways) {
  TMenuModeForm f;
  if (!f.Active()) GTEST_SKIP() << "the form cannot become active here";
  TdxBarEditControl* find = TMenuModeForm::EditControl(f.Find);
  ASSERT_TRUE(find);
  HookedPress('N', {VK_MENU});
  ASSERT_TRUE(find->Focused()) << "Alt+N opens Find for typing";
  EXPECT_EQ(dxBarMenuModeBar(), f.Format->Control());
  EXPECT_TRUE(f.Log.empty()) << "Alt's release opens no window menu that would take the keys";
  HookedType("xy");
  EXPECT_EQ(TMenuModeForm::EditText(find), "xy");
  // Escape closes the box (dropping the text) with Find still selected;
  // Escape again leaves menu mode.
  HookedPress(VK_ESCAPE);
  EXPECT_FALSE(find->Focused());
  EXPECT_EQ(dxBarMenuModeBar(), f.Format->Control());
  EXPECT_EQ(SelectedName(f.Format), "Find");
  HookedPress(VK_ESCAPE);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(f.Find->Text(), "");
  EXPECT_EQ(GetFocus(), f.FormEdit->Handle());
  // F10 in the open box goes to the main menu; F10 there leaves it.
  HookedPress('N', {VK_MENU});
  ASSERT_TRUE(find->Focused());
  HookedPress(VK_F10);
  EXPECT_FALSE(find->Focused());
  EXPECT_EQ(dxBarMenuModeBar(), f.MainMenu->Control());
  HookedPress(VK_F10);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  // So does a lone Alt, which then leaves as F10 does.
  HookedPress('N', {VK_MENU});
  ASSERT_TRUE(find->Focused());
  HookedPress(VK_MENU);
  EXPECT_FALSE(find->Focused());
  EXPECT_EQ(dxBarMenuModeBar(), f.MainMenu->Control());
  HookedPress(VK_MENU);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_TRUE(f.Log.empty());
  EXPECT_EQ(f.FormEdit->Text(), "form text");
  EXPECT_EQ(GetFocus(), f.FormEdit->Handle());
}

TEST(BarMenuMode, HomeEndAndTheArrowsKeepTheMenusDroppedAlongTheMainMenu) {
  TMenuModeForm f;
  if (!f.Active()) GTEST_SKIP() << "the form cannot become active here";
  struct TStep {
    const char* name;
    uint16_t key;
    const char* selected;
    const char* dropped;
    const char* row;  // selected in the dropped menu
  } steps[] = {
      {"F10 selects nothing", VK_F10, "", "", ""},
      {"End: the last item", VK_END, "View", "", ""},
      {"Home: the first", VK_HOME, "File", "", ""},
      {"Down drops File's menu", VK_DOWN, "File", "File", "New"},
      {"End in the menu: its last row", VK_END, "File", "File", "Exit"},
      {"Home in the menu: its first row", VK_HOME, "File", "File", "New"},
      {"Right onto a plain button", VK_RIGHT, "Help", "", ""},
      {"Right again drops View's menu", VK_RIGHT, "View", "View", "Zoom"},
      {"Left back to the button", VK_LEFT, "Help", "", ""},
      {"Left drops File's menu", VK_LEFT, "File", "File", "New"},
      {"Right onto the button again", VK_RIGHT, "Help", "", ""},
      {"End on the bar drops View's menu", VK_END, "View", "View", "Zoom"},
      {"Left to the button", VK_LEFT, "Help", "", ""},
      {"Home on the bar drops File's menu", VK_HOME, "File", "File", "New"},
      {"Escape closes the menu", VK_ESCAPE, "File", "", ""},
      {"Right then only selects", VK_RIGHT, "Help", "", ""},
      {"and so on", VK_RIGHT, "View", "", ""},
      {"and Home too", VK_HOME, "File", "", ""},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    HookedPress(s.key);
    ASSERT_EQ(dxBarMenuModeBar(), f.MainMenu->Control());
    EXPECT_EQ(SelectedName(f.MainMenu), s.selected);
    EXPECT_EQ(DroppedMenu(f.MainMenu), s.dropped);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(f.MainMenu->Control()->ChildBar());
    TdxBarItemControl* row = menu ? menu->SelectedControl() : nullptr;
    EXPECT_EQ(row && row->Item() ? row->Item()->Name() : std::string(), s.row);
  }
  HookedPress(VK_ESCAPE);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_TRUE(f.Log.empty());
}
