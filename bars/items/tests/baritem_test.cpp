// Bar items: categories, effective visibility and enabled state, the list
// queries; the button item's check-button groups, styles, action Checked
// and drop-down menu reference.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "platform/classes/filer.h"
#include "platform/controls/actions.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::bars;

namespace {
// A manager with three check buttons in group 1 and one plain button.
struct TItemGroupForm {
  // Form has to stay the first member. The initializers run in the order of declaration, and the
  // manager and the buttons below are created with Form as their owner.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBarButton* A = Checked();
  TdxBarButton* B = Checked();
  TdxBarButton* C = Checked();
  TdxBarButton* Plain = new TdxBarButton(Form.get());

  // The style is set before the group index because a button of the default style doesn't accept a
  // group; the other way round, the buttons would end up in no group.
  TdxBarButton* Checked() {
    auto* button = new TdxBarButton(Form.get());
    button->SetButtonStyle(bsChecked);
    button->SetGroupIndex(1);
    return button;
  }
  // Lists the down buttons in the fixed order A, B, C, whatever the order of the clicks. Plain is
  // not looked at.
  std::string DownOnes() const {
    std::string s;
    for (auto [name, b] : {std::pair{'A', A}, {'B', B}, {'C', C}})
      if (b->Down()) s += name;
    return s;
  }
};
} // namespace

TEST(BarButton, CheckButtonsOfAGroupGoDownOneAtATime) {
  struct Case {
    const char* name;
    bool allowAllUp;
    std::vector<char> clicks;
    // What DownOnes is to give after the last click; the empty text means that the group is all
    // up.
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
    TItemGroupForm f;
    // Setting it on A is enough, since the buttons of a group share the value.
    f.A->SetAllowAllUp(c.allowAllUp);
    // Any letter other than A and B stands for C. For A, C, B, C the down button moves with each
    // click and ends at C; for A, A the second click finds A down, and AllowAllUp decides whether
    // it goes up.
    for (char name : c.clicks) (name == 'A' ? f.A : name == 'B' ? f.B : f.C)->Click();
    EXPECT_EQ(f.DownOnes(), c.down);
  }
}

TEST(BarButton, SetDownFollowsTheGroupRulesToo) {
  TItemGroupForm f;
  f.B->SetDown(true);
  // B is the one button down in group 1 and AllowAllUp is off, so the request is dropped without
  // an error. Putting C down below is what releases B.
  f.B->SetDown(false);
  EXPECT_TRUE(f.B->Down()) << "the last one down of its group cannot go up";
  f.C->SetDown(true);
  EXPECT_EQ(f.DownOnes(), "C");
  // Plain still has the default style, so the value is refused, not kept for a later change of
  // style.
  f.Plain->SetDown(true);
  EXPECT_FALSE(f.Plain->Down()) << "only a check button goes down";
  // A disabled check button does not toggle when clicked.
  int clicks = 0;
  f.A->OnClick = [&](TObject*) { ++clicks; };
  f.A->SetEnabled(false);
  f.A->Click();
  EXPECT_FALSE(f.A->Down());
  EXPECT_EQ(clicks, 0);
}

TEST(BarButton, GroupIndexAndStyleChangesReleaseTheButton) {
  TItemGroupForm f;
  f.Plain->SetGroupIndex(1);
  EXPECT_EQ(f.Plain->GroupIndex(), 0) << "a plain button keeps no group";
  f.A->Click();
  // A is the last button down and its group doesn't allow all up, yet the change of style releases
  // it: here the group's rule doesn't hold.
  f.A->SetButtonStyle(bsDropDown);
  EXPECT_FALSE(f.A->Down()) << "a change of style always releases";
  f.C->Click();
  // B has to leave the group before it is clicked. Inside group 1 its click would release C, and
  // there would be no two down buttons to bring together when it joins again.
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
  TItemGroupForm f;
  // The check style is needed just long enough for the group index to be accepted. Plain then is a
  // member of group 1 that isn't a check button.
  f.Plain->SetButtonStyle(bsChecked);
  f.Plain->SetGroupIndex(1);
  f.Plain->SetButtonStyle(bsDefault);  // keeps its GroupIndex
  ASSERT_EQ(f.Plain->GroupIndex(), 1);
  f.B->SetAllowAllUp(true);
  // The value set on B reaches Plain too, so the sharing goes by the group index and not by the
  // button style.
  for (TdxBarButton* b : {f.A, f.B, f.C, f.Plain}) EXPECT_TRUE(b->AllowAllUp());
  f.C->SetAllowAllUp(false);
  for (TdxBarButton* b : {f.A, f.B, f.C, f.Plain}) EXPECT_FALSE(b->AllowAllUp());
}

TEST(BarButton, AStreamMayLoadSeveralDownButtonsOfOneGroup) {
  TItemGroupForm f;
  // Setting the loading flag by hand puts the buttons in the state they have while a form is read.
  // The group rule rests during that time; without the flag, putting B down would release A and
  // the result would be B alone.
  for (TdxBarButton* b : {f.A, f.B}) b->SetComponentStateFlag(csLoading, true);
  f.A->SetDown(true);
  f.B->SetDown(true);
  EXPECT_EQ(f.DownOnes(), "AB");
  for (TdxBarButton* b : {f.A, f.B}) b->SetComponentStateFlag(csLoading, false);
}

TEST(BarButton, TheDropDownMenuIsAPublishedReferenceThatForgetsAFreedMenu) {
  TItemGroupForm f;
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  f.Plain->SetButtonStyle(bsDropDown);
  // Set and read by property name, so the test covers the published property as well as the plain
  // getter.
  SetObjectProp(f.Plain, "DropDownMenu", menu);
  EXPECT_EQ(f.Plain->DropDownMenu(), menu);
  EXPECT_EQ(GetObjectProp(f.Plain, "DropDownMenu"), menu);
  // The button has to hear of the menu's end. If it kept the old pointer, the DropDown call below
  // would work on freed memory instead of returning false.
  delete menu;
  EXPECT_EQ(f.Plain->DropDownMenu(), nullptr);
  EXPECT_FALSE(f.Plain->DropDown(nullptr, TPoint{0, 0}, true)) << "nothing to open";
}

TEST(BarItem, CategoriesOutsideTheListAreIgnored) {
  TItemGroupForm f;
  // The valid indexes are now 0 and 1, which makes 2 the first one beyond the list.
  f.Manager->Categories()->Add("Edit");  // "Default" and "Edit"
  struct Case {
    const char* name;
    int value, expected;
  };
  // The cases run in order on the same button. The second and third expect 1 because the first put
  // the button there and a refused value leaves the category as it was, so they can't be reordered
  // freely.
  const Case cases[] = {
      {"an existing category", 1, 1},
      {"beyond the last", 2, 1},
      {"below -1", -5, 1},
      {"-1 takes it out of the categories", -1, -1},
      {"back", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Plain->SetCategory(c.value);
    EXPECT_EQ(f.Plain->Category(), c.expected);
  }
}

TEST(BarItem, EffectiveVisibilityAndEnabledStateFollowCustomizing) {
  TItemGroupForm f;
  f.A->SetCategory(0);
  f.A->SetEnabled(false);
  f.B->SetEnabled(false);  // no category
  f.C->SetVisible(ivInCustomizing);
  f.Plain->SetVisible(ivNever);
  // GetEnabled gives the effective state, Enabled the stored one. They agree until customizing
  // starts.
  EXPECT_FALSE(f.A->GetEnabled());
  EXPECT_FALSE(f.C->IsVisible());
  EXPECT_TRUE(f.A->IsVisible());
  f.Form->Show();
  f.Manager->SetCustomizingMode(true);
  EXPECT_TRUE(f.A->GetEnabled()) << "a command of a category looks usable while customizing";
  EXPECT_FALSE(f.A->Enabled());
  EXPECT_FALSE(f.B->GetEnabled());
  EXPECT_TRUE(f.C->IsVisible());
  // ivNever hides the item in both modes, while ivInCustomizing, used for C above, shows it in
  // customizing mode alone.
  EXPECT_FALSE(f.Plain->IsVisible());
  // Leaving the mode brings the earlier answers back without any setter being called, so the
  // effective values are derived from the mode and not written over the stored ones.
  f.Manager->SetCustomizingMode(false);
  EXPECT_FALSE(f.A->GetEnabled());
  EXPECT_FALSE(f.C->IsVisible());
}

TEST(BarItem, ListQueriesAndTheRecentOrderOfShownAgainLinks) {
  TItemGroupForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarItemLink* a = bar->ItemLinks()->Add(f.A);
  TdxBarItemLink* b = bar->ItemLinks()->Add(f.B);
  EXPECT_EQ(f.A->GetLinkCount(), 1);
  EXPECT_EQ(f.A->GetLink(0), a);
  // An index outside the list gives null and raises nothing, on either side.
  EXPECT_EQ(f.A->GetLink(1), nullptr);
  EXPECT_EQ(f.A->GetLink(-1), nullptr);
  EXPECT_EQ(f.B->GetIndex(), 1);
  EXPECT_FALSE(f.A->HasControls()) << "the bar is not shown";
  EXPECT_FALSE(f.A->HasImage()) << "no image list";
  // The recent list runs from the most to the least recent link: after the two additions it reads
  // b, a, and once A is shown again it reads a, b.
  ASSERT_EQ(bar->ItemLinks()->RecentList().front(), b) << "the newest link is the most recent";
  f.A->SetVisible(ivNever);
  EXPECT_EQ(bar->ItemLinks()->RecentList().back(), a) << "a hidden item's link goes to the end";
  // Kept so that moving up in the order can be told apart from a real use, which would raise the
  // count as well.
  int uses = a->UseCount();
  f.A->SetVisible(ivAlways);
  EXPECT_EQ(bar->ItemLinks()->RecentList().front(), a) << "and comes up again when shown";
  EXPECT_EQ(a->UseCount(), uses) << "without counting a use";
}

TEST(BarButton, AnActionsCheckedIsTheButtonsDown) {
  TItemGroupForm f;
  auto* action = new TAction(f.Form.get());
  action->SetChecked(true);
  // The check style has to come first, since a button of another style wouldn't take the Down
  // value that the action brings.
  f.Plain->SetButtonStyle(bsChecked);
  f.Plain->SetAction(action);
  EXPECT_TRUE(f.Plain->Down());
  // While the value comes from the action, Down is not to be written with the form.
  EXPECT_FALSE(GetPropInfo(f.Plain, "Down")->IsStored(f.Plain)) << "the action supplies it";
  action->SetChecked(false);
  EXPECT_FALSE(f.Plain->Down()) << "it follows while it shows the action's value";
  // Down is now true while the action's Checked is false. Each change of the action reaches the
  // button, so the caption change below would undo the button's own value if Checked were handed
  // over again without a comparison.
  f.Plain->SetDown(true);
  action->SetCaption("Other");  // a change that leaves Checked alone
  EXPECT_TRUE(f.Plain->Down()) << "a value of its own stays";
}

TEST(BarItem, AssigningToAnActionCopiesTheCommand) {
  TItemGroupForm f;
  f.A->SetCaption("&Bold");
  f.A->SetHint("Bold|Makes the text bold");
  f.A->SetShortCut(ShortCut('B', TShiftState{ssCtrl}));
  f.A->SetImageIndex(3);
  f.A->SetHelpContext(7);
  // The click comes before OnClick is assigned, so runs counts nothing but the execution of the
  // action further down.
  f.A->Click();  // down
  int runs = 0;
  f.A->OnClick = [&](TObject*) { ++runs; };
  f.A->SetVisible(ivInCustomizing);
  auto* action = new TAction(f.Form.get());
  // Starts as false, so that a wrong copy of ivInCustomizing as visible would be noticed.
  action->SetVisible(false);
  action->Assign(f.A);
  EXPECT_EQ(action->Caption(), "&Bold");
  EXPECT_EQ(action->Hint(), "Bold|Makes the text bold");
  EXPECT_EQ(action->ShortCut(), ShortCut('B', TShiftState{ssCtrl}));
  EXPECT_EQ(action->ImageIndex(), 3);
  EXPECT_EQ(action->HelpContext(), 7);
  EXPECT_TRUE(action->Checked());
  EXPECT_FALSE(action->Visible()) << "ivInCustomizing leaves it";
  ASSERT_TRUE(static_cast<bool>(action->OnExecute));
  // The item's OnClick arrives as the action's OnExecute: executing it takes runs from 0 to 1.
  action->OnExecute(action);
  EXPECT_EQ(runs, 1);
  // Anything else is refused.
  auto* other = new TdxBarButton(f.Form.get());
  EXPECT_THROW(other->Assign(f.A), Exception);
}

TEST(BarItem, ItemsOfACategoryStreamInsideTheManagerTheOthersWithTheForm) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  // The form's components need names here, because the text refers to them by name and the copies
  // are looked up by name.
  form->SetName("F");
  auto* manager = new TdxBarManager(form.get());
  manager->SetName("Manager");
  manager->Categories()->Add("File");
  auto* listed = new TdxBarButton(form.get());
  listed->SetName("Listed");
  listed->SetCategory(0);
  auto* loose = new TdxBarButton(form.get());
  loose->SetName("Loose");
  // HasParent decides where the item is written: with a category it goes inside the manager's
  // object, without one directly under the form.
  EXPECT_TRUE(listed->HasParent());
  EXPECT_FALSE(loose->HasParent());
  TdxBar* bar = manager->Bars()->Add();
  bar->ItemLinks()->Add(listed);
  bar->ItemLinks()->Add(loose);
  std::string text = WriteComponentText(form.get());
  // The item without a category is written too, as the form's own.
  size_t managerAt = text.find("object Manager"), listedAt = text.find("object Listed"),
         looseAt = text.find("object Loose");
  ASSERT_NE(looseAt, std::string::npos) << text;
  ASSERT_NE(listedAt, std::string::npos) << text;
  EXPECT_GT(listedAt, managerAt);
  // Each level of nesting is indented by two spaces, so a line break and two spaces mean a child
  // of the form. Inside the manager there would be four.
  EXPECT_EQ(text.substr(looseAt - 3, 3), "\n  ") << "one level in: the form's";
  // Read back, both belong to the manager and the bar shows both.
  TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(text, again.get());
  auto* copy = dynamic_cast<TdxBarManager*>(again->FindComponent("Manager"));
  ASSERT_TRUE(copy);
  for (const char* name : {"Listed", "Loose"}) {
    auto* item = dynamic_cast<TdxBarItem*>(again->FindComponent(name));
    ASSERT_TRUE(item) << name;
    EXPECT_EQ(item->BarManager(), copy) << name;
  }
  ASSERT_EQ(copy->Bars()->Items(0)->ItemLinks()->Count(), 2);
  // The bar's link is stored with the manager while Loose stands outside it, so the reference has
  // to be resolved across the two objects.
  EXPECT_EQ(copy->Bars()->Items(0)->ItemLinks()->Items(1)->Item(), again->FindComponent("Loose"));
  EXPECT_NE(WriteComponentText(again.get()).find("\n  object Loose"), std::string::npos);
}
