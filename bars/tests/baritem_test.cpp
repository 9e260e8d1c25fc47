// The button item's rules: check-button groups, styles, the drop-down menu
// reference and its accelerator rule.
#include <gtest/gtest.h>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "bars/barpopupmenu.h"
#include "platform/controls/forms.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"

namespace {
// A manager with three check buttons in group 1 and one plain button.
struct TGroupForm {
  // Members are initialized in the order they are declared, so the form has to come first: the
  // manager and all the buttons are created with it as their owner.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBarButton* A = Checked();
  TdxBarButton* B = Checked();
  TdxBarButton* C = Checked();
  TdxBarButton* Plain = new TdxBarButton(Form.get());

  // The style is set before the group, because a button that is not a check button refuses a group
  // index.
  TdxBarButton* Checked() {
    auto* button = new TdxBarButton(Form.get());
    button->SetButtonStyle(bsChecked);
    button->SetGroupIndex(1);
    return button;
  }
  // Gives the letters of the buttons that are down, always in the order A, B, C: "AB" if the first
  // two are, an empty string if none is. Plain is not reported.
  std::string DownOnes() const {
    std::string s;
    for (auto [name, b] : {std::pair{'A', A}, {'B', B}, {'C', C}})
      if (b->Down()) s += name;
    return s;
  }
};
} // namespace

TEST(BarButton, CheckButtonsOfAGroupGoDownOneAtATime) {
  // The clicks are given as button letters and run in order; down is what DownOnes must report
  // after the last one.
  struct Case {
    const char* name;
    bool allowAllUp;
    std::vector<char> clicks;
    const char* down;
  };
  const Case cases[] = {
      {"the first click puts it down", false, {'A'}, "A"},
      {"the next one releases the first", false, {'A', 'B'}, "B"},
      {"the down one stays down without AllowAllUp", false, {'A', 'A'}, "A"},
      {"with AllowAllUp it goes up", true, {'A', 'A'}, ""},
      {"back and forth", false, {'A', 'C', 'B', 'C'}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so that no button is still down from the case before.
    TGroupForm f;
    // Set on A alone, which is enough because the group shares the setting.
    f.A->SetAllowAllUp(c.allowAllUp);
    // A and B are matched by letter, and everything else means C. For A, C, B, C each click
    // releases the one before, which leaves "C".
    for (char name : c.clicks) (name == 'A' ? f.A : name == 'B' ? f.B : f.C)->Click();
    EXPECT_EQ(f.DownOnes(), c.down);
  }
}

TEST(BarButton, SetDownFollowsTheGroupRulesToo) {
  TGroupForm f;
  f.B->SetDown(true);
  f.B->SetDown(false);
  EXPECT_TRUE(f.B->Down()) << "the last one down of its group cannot go up";
  f.C->SetDown(true);
  EXPECT_EQ(f.DownOnes(), "C");
  f.Plain->SetDown(true);
  EXPECT_FALSE(f.Plain->Down()) << "only a check button goes down";
  // A disabled check button does not toggle when clicked.
  int clicks = 0;
  // Counts the events, since a disabled button must neither go down nor report a click.
  f.A->OnClick = [&](TObject*) { ++clicks; };
  f.A->SetEnabled(false);
  f.A->Click();
  EXPECT_FALSE(f.A->Down());
  EXPECT_EQ(clicks, 0);
}

TEST(BarButton, GroupIndexAndStyleChangesReleaseTheButton) {
  TGroupForm f;
  f.Plain->SetGroupIndex(1);
  EXPECT_EQ(f.Plain->GroupIndex(), 0) << "a plain button keeps no group";
  f.A->Click();
  f.A->SetButtonStyle(bsDropDown);
  EXPECT_FALSE(f.A->Down()) << "a change of style always releases";
  f.C->Click();
  // Outside the group B can go down while C stays down. Both are then down when B returns to group
  // 1, and it is the newcomer that is released.
  f.B->SetGroupIndex(0);
  f.B->Click();
  ASSERT_TRUE(f.B->Down());
  f.B->SetGroupIndex(1);
  EXPECT_FALSE(f.B->Down()) << "joining a group that has a button down releases it";
  EXPECT_TRUE(f.C->Down());
  f.C->SetGroupIndex(2);
  EXPECT_TRUE(f.C->Down()) << "alone in its new group without AllowAllUp it stays down";
}

TEST(BarButton, AllowAllUpIsSharedByTheWholeGroup) {
  TGroupForm f;
  // A plain button can get a group index only by being a check button for a moment; it then counts
  // as a member for AllowAllUp.
  f.Plain->SetButtonStyle(bsChecked);
  f.Plain->SetGroupIndex(1);
  f.Plain->SetButtonStyle(bsDefault);  // keeps its GroupIndex
  ASSERT_EQ(f.Plain->GroupIndex(), 1);
  f.B->SetAllowAllUp(true);
  for (TdxBarButton* b : {f.A, f.B, f.C, f.Plain}) EXPECT_TRUE(b->AllowAllUp());
  // Switched off through another member than the one that switched it on: any of them speaks for
  // the group.
  f.C->SetAllowAllUp(false);
  for (TdxBarButton* b : {f.A, f.B, f.C, f.Plain}) EXPECT_FALSE(b->AllowAllUp());
}

TEST(BarButton, AStreamMayLoadSeveralDownButtonsOfOneGroup) {
  TGroupForm f;
  // While a button is loading, setting it down does not release the others, so the stored states
  // come in as they are.
  for (TdxBarButton* b : {f.A, f.B}) b->SetComponentStateFlag(csLoading, true);
  f.A->SetDown(true);
  f.B->SetDown(true);
  EXPECT_EQ(f.DownOnes(), "AB");
  for (TdxBarButton* b : {f.A, f.B}) b->SetComponentStateFlag(csLoading, false);
}

TEST(BarButton, TheDropDownMenuIsAPublishedReferenceThatForgetsAFreedMenu) {
  TGroupForm f;
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  f.Plain->SetButtonStyle(bsDropDown);
  // Set and read by name through the type information, which works only for a published property.
  SetObjectProp(f.Plain, "DropDownMenu", menu);
  EXPECT_EQ(f.Plain->DropDownMenu(), menu);
  EXPECT_EQ(GetObjectProp(f.Plain, "DropDownMenu"), menu);
  // Freed ahead of the form that owns it. A component leaves its owner when destroyed, so the form
  // does not free it again.
  delete menu;
  EXPECT_EQ(f.Plain->DropDownMenu(), nullptr);
  EXPECT_FALSE(f.Plain->DropDown(nullptr, TPoint{0, 0}, true)) << "nothing to open";
}
