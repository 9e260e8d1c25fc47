// Item groups: switching members at once, nesting, the recursion error,
// members that go, and groups streamed with their forms.
#include <gtest/gtest.h>

#include "bars/items/bargroup.h"
#include "bars/items/baritem.h"
#include "bars/manager/barmanager.h"
#include "platform/classes/filer.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::bars;

namespace {
// Files names a component that the form doesn't have, so it loads with two members, and All holds
// Files, which makes the nesting two levels deep. BadGroupStreamsRaiseClearErrors searches this
// text for exact pieces such as 'Open', a line break, eight spaces and 'Save', so indentation and
// line order here are part of that test.
const char* const GroupForm = R"(object GroupForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 200
  object dxBarManager1: TdxBarManager
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    object Open: TdxBarButton
      Caption = 'Open'
      Category = 0
    end
    object Save: TdxBarButton
      Caption = 'Save'
      Category = 0
    end
    object Files: TdxBarGroup
      Items = (
        'Open'
        'Save'
        'Nowhere')
    end
    object All: TdxBarGroup
      Items = (
        'Files')
    end
  end
end
)";

struct TGroupForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  // The text is read inside the constructor, so a stream error would leave it as an exception. Any
  // other text passed in has to keep the name dxBarManager1, or Manager stays null.
  explicit TGroupForm(std::string_view text = GroupForm) {
    ReadComponentText(text, Form.get());
    Manager = dynamic_cast<TdxBarManager*>(Form->FindComponent("dxBarManager1"));
  }
  // Gives null both for a name the form doesn't know and for a component of another class, so
  // callers can't tell the two apart.
  template <class T> T* Named(const char* name) const { return dynamic_cast<T*>(Form->FindComponent(name)); }
};
} // namespace

TEST(BarGroup, MembersFollowTheGroupAtAnyDepth) {
  TGroupForm f;
  auto* files = f.Named<TdxBarGroup>("Files");
  auto* all = f.Named<TdxBarGroup>("All");
  auto* open = f.Named<TdxBarItem>("Open");
  auto* save = f.Named<TdxBarItem>("Save");
  ASSERT_TRUE(files && all && open && save);
  EXPECT_EQ(f.Manager->GroupCount(), 2);
  ASSERT_EQ(files->Count(), 2) << "the unknown name is dropped";
  EXPECT_EQ(files->Items(0), open);
  EXPECT_EQ(all->Items(0), files);
  // The switch travels All, then Files, then Open and Save, and the inner group takes the new
  // state along with its members.
  all->SetEnabled(false);
  EXPECT_FALSE(open->Enabled());
  EXPECT_FALSE(save->Enabled());
  EXPECT_FALSE(files->Enabled());
  all->SetVisible(ivNever);
  EXPECT_EQ(save->Visible(), ivNever);
  // Enabling the inner group is enough to turn Open back on although All was switched off before:
  // a group pushes its state down to the members, and they don't combine it with the state of an
  // outer group.
  files->SetEnabled(true);
  EXPECT_TRUE(open->Enabled());
  EXPECT_FALSE(f.Manager->LockUpdate()) << "the paint lock is given back";
}

TEST(BarGroup, AddingChecksKindDuplicatesAndRecursion) {
  TGroupForm f;
  auto* files = f.Named<TdxBarGroup>("Files");
  auto* all = f.Named<TdxBarGroup>("All");
  // Null, a member that is already there and a component of the wrong kind are passed over without
  // an exception, so the count stays at 2.
  files->Add(nullptr);
  files->Add(f.Named<TdxBarItem>("Open"));
  files->Add(f.Manager);  // neither an item nor a group
  EXPECT_EQ(files->Count(), 2);
  // All already holds Files, so this would close the loop Files, All, Files. The check has to look
  // through the members of the added group, not just compare it with the receiver, and it has to
  // refuse before the list changes.
  EXPECT_RAISES(Exception, files->Add(all), "You cannot create recursive groups");
  EXPECT_RAISES(Exception, all->Add(all), "You cannot create recursive groups");
  EXPECT_EQ(files->Count(), 2);
  // Open goes from place 0 to place 1, and Save moves up to place 0.
  files->Move(0, 1);
  EXPECT_EQ(files->Items(1), f.Named<TdxBarItem>("Open"));
  // This index is the group's place in the manager's list: Files, All becomes All, Files.
  all->SetIndex(0);
  EXPECT_EQ(all->GetIndex(), 0);
  EXPECT_EQ(files->GetIndex(), 1);
}

TEST(BarGroup, FreedMembersLeaveAndGroupsStreamBack) {
  TGroupForm f;
  // The unknown name was dropped while loading, so it can't come back in the written text. Reading
  // that text into a second form then shows that the members are found again by name and that the
  // groups keep their order.
  std::string written = WriteComponentText(f.Form.get());
  EXPECT_NE(written.find("object Files: TdxBarGroup"), std::string::npos);
  EXPECT_EQ(written.find("Nowhere"), std::string::npos) << written;
  TGroupForm again(written);
  ASSERT_EQ(again.Manager->GroupCount(), 2);
  EXPECT_EQ(again.Manager->Groups(0)->Count(), 2);
  EXPECT_EQ(again.Manager->Groups(1)->Items(0), again.Manager->Groups(0));
  // Freeing an item takes it out of its group. Freeing Files further down has to take it out of
  // two places, the manager's list and the members of All.
  delete f.Named<TdxBarItem>("Save");
  auto* files = f.Named<TdxBarGroup>("Files");
  ASSERT_EQ(files->Count(), 1);
  delete files;
  EXPECT_EQ(f.Manager->GroupCount(), 1);
  EXPECT_EQ(f.Named<TdxBarGroup>("All")->Count(), 0);
  // A group made in code belongs to the manager's form.
  TdxBarGroup* made = dxBarCreateGroup(f.Manager);
  EXPECT_EQ(made->Owner(), f.Form.get());
  EXPECT_EQ(made->BarManager(), f.Manager);
}

TEST(BarGroup, BadGroupStreamsRaiseClearErrors) {
  // Each case replaces the first occurrence of from in GroupForm by to. The message needs to be
  // just a part of the exception's text.
  struct TCase {
    const char* name;
    std::string from, to;
    const char* message;
  } cases[] = {
      {"member list of numbers", "'Open'\n        'Save'", "12\n        'Save'", "expected a string, found integer"},
      {"unknown visibility", "object All: TdxBarGroup\n", "object All: TdxBarGroup\n      Visible = ivSometimes\n",
       "ivSometimes"},
      {"unknown property", "object All: TdxBarGroup\n", "object All: TdxBarGroup\n      Enabld = False\n", "Enabld"},
  };
  // Counted before any form of this test exists, so each case can be compared with the same
  // number.
  int windows = ThreadWindowCount();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = GroupForm;
    size_t at = text.find(c.from);
    // Stops the test if an edit of GroupForm made the searched piece disappear. Without it,
    // replace would throw for a position past the end.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    // The form is made outside the try block, so it outlives the failed read half loaded.
    auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    try {
      ReadComponentText(text, form.get());
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    // Freed before counting: a window left over from the broken load would then show up as a
    // higher count.
    form.reset();
    EXPECT_EQ(ThreadWindowCount(), windows);
  }
}
