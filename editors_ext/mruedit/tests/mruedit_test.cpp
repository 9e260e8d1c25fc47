// The MRU edit: texts left in the editor move to the top, the list is cut
// to its limit, and the ellipsis button follows ShowEllipsis.
#include "editors_ext/mruedit/mruedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/styles/editbuttons.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

// A component that streams MRU settings the way an editor repository item
// would: there is no published MRU editor of its own.
class TMRUSettingsHost : public TComponent {
  DECLARE_CLASS(TMRUSettingsHost, TComponent)
public:
  // The settings have no owner object; the host holds them through its unique_ptr.
  explicit TMRUSettingsHost(TComponent* owner)
      : TComponent(owner), FProperties(std::make_unique<TcxMRUEditProperties>(nullptr)) {}
  TcxMRUEditProperties* Properties() const { return FProperties.get(); }
  // Copies the values and keeps the host's own object, so the caller still owns what it passed in.
  void SetProperties(TcxMRUEditProperties* value) { FProperties->Assign(value); }

private:
  std::unique_ptr<TcxMRUEditProperties> FProperties;
};

IMPLEMENT_PUBLISHED_CLASS(TMRUSettingsHost) {
  p.Property("Properties", &TMRUSettingsHost::Properties, &TMRUSettingsHost::SetProperties);
}

namespace {

// Copies the items into a vector, so that one comparison checks the count, the texts and their
// order.
std::vector<std::string> Lines(TStrings* items) {
  std::vector<std::string> lines;
  for (int i = 0; i < items->Count(); ++i) lines.push_back(items->Strings(i));
  return lines;
}

// Gives each test a form with one MRU edit holding A, B and C. The form owns the edit, so the raw
// pointer is valid only as long as the form and must not be deleted.
class MRUEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Edit = new TcxCustomMRUEdit(Form.get());
    Edit->SetParent(Form.get());
    Properties()->Items()->SetText("A\nB\nC\n");
  }
  // Asks the current edit on each call, because SetUp may have replaced it.
  TcxCustomMRUEditProperties* Properties() { return Edit->ActiveProperties(); }
  TFormPtr<TForm> Form;
  TcxCustomMRUEdit* Edit = nullptr;
};

TEST_F(MRUEditTest, AddedTextsGoOnTop) {
  struct Case {
    const char* name;
    int maxItemCount;
    const char* text;
    std::vector<std::string> items;
  };
  // In the first row D goes on top of A, B, C and the limit of 3 drops C. In the last row the
  // limit of 1 has already cut the list to A before the empty text arrives, so a lone A shows that
  // nothing was added.
  const Case cases[] = {
      {"new text cut to the limit", 3, "D", {"D", "A", "B"}},
      {"new text without a limit", 0, "D", {"D", "A", "B", "C"}},
      {"known text moves up", 3, "B", {"B", "A", "C"}},
      {"other letter case moves the item as it is", 3, "b", {"B", "A", "C"}},
      {"empty text adds nothing", 1, "", {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a fresh form and edit for each row, so that no row sees the items left by the one
    // before.
    SetUp();
    Properties()->SetMaxItemCount(c.maxItemCount);
    Edit->AddItem(c.text);
    EXPECT_EQ(Lines(Properties()->Items()), c.items);
  }
}

// Sorted items keep their order: a new text goes in at its place, and a
// known one stays, instead of failing on the sorted list.
TEST_F(MRUEditTest, SortedItemsTakeNewTextsInOrder) {
  // Sorting is switched on first, so both additions below take the sorted branch of AddItem.
  Properties()->SetSorted(true);
  Properties()->SetMaxItemCount(3);
  Edit->AddItem("B");
  EXPECT_EQ(Lines(Properties()->Items()), (std::vector<std::string>{"A", "B", "C"}));
  // "Ab" sorts between A and B, which makes four items; the cut to 3 then drops C, the last in
  // sort order.
  Edit->AddItem("Ab");
  EXPECT_EQ(Lines(Properties()->Items()), (std::vector<std::string>{"A", "Ab", "B"}));
}

TEST_F(MRUEditTest, LimitAndEllipsis) {
  // The limit starts at 0 and -5 is clamped to 0, so the setter returns early and all three items
  // stay.
  Properties()->SetMaxItemCount(-5);
  EXPECT_EQ(Properties()->MaxItemCount(), 0);
  EXPECT_EQ(Properties()->Items()->Count(), 3);
  Properties()->SetMaxItemCount(2);
  EXPECT_EQ(Lines(Properties()->Items()), (std::vector<std::string>{"A", "B"}));

  TcxEditButtons* buttons = Properties()->Buttons();
  // An ASSERT, because the lines below read the button at index 1.
  ASSERT_EQ(buttons->Count(), 2);
  EXPECT_EQ(buttons->Items(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(buttons->Items(1)->Default());
  EXPECT_EQ(Properties()->GlyphButtonIndex(), 1);
  Properties()->SetShowEllipsis(false);
  EXPECT_FALSE(buttons->Items(1)->Visible());
  EXPECT_EQ(Properties()->GlyphButtonIndex(), 0);

  // A properties object without an editor, to show that the settings copy on their own.
  TcxMRUEditProperties copy(nullptr);
  copy.Assign(Properties());
  EXPECT_EQ(copy.MaxItemCount(), 2);
  EXPECT_FALSE(copy.ShowEllipsis());
  // The items are copied by a separate call, so they are checked only after it.
  Properties()->CopyItemsTo(&copy);
  EXPECT_EQ(Lines(copy.Items()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(MRUEditTest, LeavingAddsOnlyAChangedText) {
  // A second edit to take the focus, as the first one adds its text only when it is left.
  auto* other = new TcxCustomMRUEdit(Form.get());
  other->SetParent(Form.get());
  other->SetTop(40);
  // A control can take the focus only on a visible form, so this comes before SetFocus.
  Form->Show();
  Edit->SetFocus();
  other->SetFocus();
  // The text is the same as on entering, so AddChangedText adds nothing.
  EXPECT_EQ(Lines(Properties()->Items()), (std::vector<std::string>{"A", "B", "C"})) << "unchanged text";
  Edit->SetFocus();
  Edit->SetEditValue(Variant(std::string("D")));
  // Set by hand because no key is typed here; the value was put in by code.
  Edit->SetModifiedAfterEnter(true);
  other->SetFocus();
  // No limit is set in this test, so D goes on top and all the old items stay.
  EXPECT_EQ(Lines(Properties()->Items()), (std::vector<std::string>{"D", "A", "B", "C"}));
}

// The recent texts stream as LookupItems in their order of use, with the
// limit and the ellipsis; no Sorted is written.
TEST(MRUEditProperties, StreamKeepsTheRecentOrder) {
  // The reader creates components by class name, so the class must be registered before the text
  // is read back.
  RegisterClasses({&TMRUSettingsHost::StaticClass()});
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  auto* host = new TMRUSettingsHost(form.get());
  // FindComponent looks the loaded host up by this name.
  host->SetName("Host");
  // Deliberately not alphabetical: a sorted list would come back as Alpha, Mu, Zeta and fail the
  // comparison below.
  host->Properties()->Items()->SetText("Zeta\nAlpha\nMu\n");
  // The limit and the hidden ellipsis both differ from their defaults, so a new object could not
  // pass the checks without reading them.
  host->Properties()->SetMaxItemCount(5);
  host->Properties()->SetShowEllipsis(false);
  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("LookupItems.Strings"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sorted"), std::string::npos) << text;

  TFormPtr<TForm> copy(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* loaded = dynamic_cast<TMRUSettingsHost*>(copy->FindComponent("Host"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Lines(loaded->Properties()->Items()), (std::vector<std::string>{"Zeta", "Alpha", "Mu"}));
  EXPECT_EQ(loaded->Properties()->MaxItemCount(), 5);
  EXPECT_FALSE(loaded->Properties()->ShowEllipsis());
  // Shows that loading went through SetShowEllipsis, which hides the button as well as storing the
  // flag.
  EXPECT_FALSE(loaded->Properties()->Buttons()->Items(1)->Visible());
}

} // namespace
