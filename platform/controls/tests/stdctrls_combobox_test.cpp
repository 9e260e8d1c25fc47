// Combo boxes: items, objects, the chosen item and the text kept without a
// window and across new windows, OnChange for the user's choices only,
// the dropped list's height, streaming in a form, and index errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/combobox.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/activationtesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Each test starts with a form that has not been shown and one combo box on it, so the box has no
// window until the test calls Form->Show(). OnChange is logged into two lists that grow together,
// and an empty log is how a test shows that a step raised no event.
class ComboBoxTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 300, 300);
    Box = new TComboBox(Form.get());
    Box->SetName("Animations");
    Box->SetBounds(8, 8, 160, 21);
    Box->SetParent(Form.get());
    // The index and text are read inside the handler, so the log also shows that the box had
    // already taken the new choice when the event came.
    Box->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, Box);
      Changes.push_back(Box->ItemIndex());
      ChangeTexts.push_back(Box->Text());
    };
  }
  std::vector<std::string> Items() {
    std::vector<std::string> result;
    for (int i = 0; i < Box->Items()->Count(); ++i) result.push_back(Box->Items()->Strings(i));
    return result;
  }
  // The tests count on these positions: (None) 0, Random 1, Unfold 2, Slide 3, Fade 4.
  void AddNames() {
    for (const char* s : {"(None)", "Random", "Unfold", "Slide", "Fade"}) Box->Items()->Add(s);
  }
  std::vector<int> Changes;
  std::vector<std::string> ChangeTexts;
  TFormPtr<TForm> Form;
  TComboBox* Box = nullptr;
};

TComboBox* FindCombo(TComponent* root, const char* name) { return dynamic_cast<TComboBox*>(root->FindComponent(name)); }

} // namespace

TEST_F(ComboBoxTest, ItemsObjectsAndChoiceOutliveNewWindows) {
  TObject one, two;
  Box->SetStyle(csDropDownList);
  Box->Items()->AddObject("перший", &one);
  Box->Items()->AddObject("second", &two);
  // With zero in front the items are zero, перший, second, so index 2 is second. The next insert
  // at 0 shifts it to 3: the choice follows the item, not the number.
  Box->Items()->Insert(0, "zero");
  Box->SetItemIndex(2);
  Box->Items()->Insert(0, "minus one");  // the choice stays on its item
  EXPECT_EQ(Box->ItemIndex(), 3);
  EXPECT_EQ(Box->Text(), "second");
  Form->Show();
  PumpMessages();
  ASSERT_TRUE(Box->HandleAllocated());
  // These two messages ask the window itself, because the box's own methods could agree with each
  // other while the window held something else.
  EXPECT_EQ(SendMessageW(Box->Handle(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(Box->Handle(), CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Items(), (std::vector<std::string>{"minus one", "zero", "перший", "second"}));
  EXPECT_EQ(Box->Text(), "second");
  Box->SetItemIndex(2);
  EXPECT_EQ(Box->GetText(), "перший");  // the window's own text agrees
  Box->Items()->SetStrings(3, "другий");  // replaced in place, the choice stays
  EXPECT_EQ(Box->Items()->Objects(3), &two);
  EXPECT_EQ(Box->ItemIndex(), 2);
  // Win32 has no message that changes a combo box item in place, so a replacement comes down to a
  // delete and an insert, and deleting the chosen item drops the system's selection. Replacing the
  // chosen item 2 checks that the choice survives this.
  Box->Items()->SetStrings(2, "перший");
  EXPECT_EQ(Box->ItemIndex(), 2);
  HWND first = Box->Handle();
  Box->SetDropDownCount(3);
  Box->SetStyle(csDropDown);  // a new window
  PumpMessages();
  EXPECT_NE(Box->Handle(), first);
  EXPECT_EQ(Items(), (std::vector<std::string>{"minus one", "zero", "перший", "другий"}));
  EXPECT_EQ(Box->Items()->Objects(2), &one);
  EXPECT_EQ(Box->Items()->Objects(3), &two);
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_EQ(Box->Text(), "перший");
  EXPECT_EQ(Box->DropDownCount(), 3);
  // The edit field's own text comes back too.
  Box->SetText("своє");
  EXPECT_EQ(Box->ItemIndex(), -1);
  Box->SetStyle(csSimple);
  EXPECT_EQ(Box->Text(), "своє");
  EXPECT_EQ(Box->Items()->Count(), 4);
  // Without a window at all.
  Box->SetParent(nullptr);
  EXPECT_FALSE(Box->HandleAllocated());
  // Index 1 is zero. The first Delete takes the item above it and moves the choice to 0; the
  // second takes the chosen item itself.
  Box->SetItemIndex(1);
  Box->Items()->Delete(0);
  EXPECT_EQ(Box->ItemIndex(), 0);
  Box->Items()->Delete(0);
  EXPECT_EQ(Box->ItemIndex(), -1);  // the chosen item went
  Box->Clear();
  EXPECT_EQ(Box->Items()->Count(), 0);
  EXPECT_EQ(Box->Text(), "");
  EXPECT_TRUE(Changes.empty());  // none of this was the user's doing
}

TEST_F(ComboBoxTest, TheUsersChoiceFiresOnChangeAndChoicesByCodeDoNot) {
  struct Case {
    const char* name;
    TComboBoxStyle style;
  };
  const Case cases[] = {{"drop-down list", csDropDownList}, {"drop-down", csDropDown}};
  Form->Show();
  PumpMessages();
  AddNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied before SetStyle, so an event raised while the window is made anew would
    // fail the empty check below as well.
    Changes.clear();
    ChangeTexts.clear();
    Box->SetStyle(c.style);
    Box->SetItemIndex(1);
    Box->SetItemIndex(1);
    Box->SetItemIndex(-1);
    Box->SetText("Unfold");
    EXPECT_EQ(Box->ItemIndex(), 2);
    Box->SetItemIndex(2);
    EXPECT_TRUE(Changes.empty());
    // Down arrow picks the next item: the system's CBN_SELCHANGE.
    // The edit field of a drop-down has the focus inside the box.
    ASSERT_TRUE(HoldFocus(Box));
    PressKey(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(Box->ItemIndex(), 3);
    EXPECT_EQ(Changes, (std::vector<int>{3}));
    EXPECT_EQ(ChangeTexts, (std::vector<std::string>{"Slide"}));  // already in the field
    // The same notification as the parent hears it.
    SendMessageW(Box->Handle(), CB_SETCURSEL, 4, 0);
    // CB_SETCURSEL sends no notification of its own, so the test sends the parent the WM_COMMAND
    // that a user's choice causes, control id in the low word and code in the high one. The box
    // then has to report the new index 4.
    SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Box->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Box->Handle()));
    EXPECT_EQ(Changes, (std::vector<int>{3, 4}));
    EXPECT_EQ(Box->Text(), "Fade");
  }
  // Typing into the edit field is a change too.
  Changes.clear();
  ChangeTexts.clear();
  // The last case left the box as csDropDown, which has an edit field to type into. Emptying it by
  // code must stay silent, so that x is the one logged change.
  Box->SetText("");
  EXPECT_TRUE(Changes.empty());
  ASSERT_TRUE(HoldFocus(Box));
  TypeText("x");
  PumpMessages();
  EXPECT_EQ(Box->Text(), "x");
  EXPECT_EQ(ChangeTexts, (std::vector<std::string>{"x"}));
}

TEST_F(ComboBoxTest, TheDroppedListShowsDropDownCountItems) {
  Box->SetStyle(csDropDownList);
  for (int i = 0; i < 20; ++i) Box->Items()->Add("item " + std::to_string(i));
  Form->Show();
  PumpMessages();
  // Win32 counts the dropped list into the height a combo box window is given, so a new
  // DropDownCount could leak into the field. The height before the first drop is the measure for
  // each round.
  int fieldHeight = Box->Height();
  auto itemHeight = static_cast<int>(SendMessageW(Box->Handle(), CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemHeight, 0);
  struct Case {
    const char* name;
    int dropDownCount;
    int shown;
  };
  // The last number is the smaller of the count and the 20 items: a count of 30 shows 20.
  const Case cases[] = {{"fewer than the items", 5, 5}, {"the default", 8, 8}, {"more than the items", 30, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box->SetDropDownCount(c.dropDownCount);
    Box->SetDroppedDown(true);
    PumpMessages();
    EXPECT_TRUE(Box->DroppedDown());
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless cbSize is filled in first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(Box->Handle(), &info));
    RECT dropped{};
    GetWindowRect(info.hwndList, &dropped);
    int listHeight = dropped.bottom - dropped.top;
    // The list's window includes its border, so the height is held between whole rows: with items
    // 16 pixels high, five rows allow 80 to 95. One row too few or too many falls outside.
    EXPECT_GE(listHeight, c.shown * itemHeight);
    EXPECT_LT(listHeight, (c.shown + 1) * itemHeight);
    Box->SetDroppedDown(false);
    PumpMessages();
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_EQ(Box->Height(), fieldHeight);  // the field never grows
  }
}

TEST_F(ComboBoxTest, BadIndexesTextsAndCountsRaiseErrorsNamingTheBox) {
  AddNames();
  Box->SetStyle(csDropDownList);
  struct Case {
    const char* name;
    bool windowed;
    int index;
    const char* message;
  };
  // Five items make -1 to 4 the valid range. The rows without a window come first, because the
  // form stays shown once a later row has shown it.
  const Case cases[] = {
      {"one past the end", false, 5, "List index out of bounds (5) of combo box 'Animations'"},
      {"below -1", false, -2, "List index out of bounds (-2) of combo box 'Animations'"},
      {"one past the end, windowed", true, 5, "List index out of bounds (5) of combo box 'Animations'"},
      {"far out, windowed", true, 1000, "List index out of bounds (1000) of combo box 'Animations'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.windowed) Form->Show();
    EXPECT_EQ(Box->HandleAllocated(), c.windowed);
    // A valid choice is made first in each round, so a failed assignment that cleared or moved it
    // would be noticed.
    Box->SetItemIndex(3);
    EXPECT_RAISES(EListError, Box->SetItemIndex(c.index), c.message);
    EXPECT_EQ(Box->ItemIndex(), 3);  // unchanged
  }
  EXPECT_RAISES(EInvalidOperation, Box->SetText("Spin"), "Text 'Spin' is not an item of drop-down list 'Animations'");
  EXPECT_EQ(Box->ItemIndex(), 3);
  EXPECT_RAISES(EInvalidOperation, Box->SetDropDownCount(0), "DropDownCount 0 of combo box 'Animations' is below 1");
  EXPECT_TRUE(RaisesContaining<EStringListError>([&] { Box->Items()->Strings(5); }, "List index out of bounds"));
  EXPECT_TRUE(RaisesContaining<EStringListError>([&] { Box->Items()->Delete(-1); }, "List index out of bounds"));
  EXPECT_EQ(Box->Items()->Count(), 5);
}

TEST_F(ComboBoxTest, AFormWritesItsComboBoxesAndReadsThemBack) {
  AddNames();
  Box->SetStyle(csDropDownList);
  Box->SetDropDownCount(12);
  Box->SetItemIndex(3);
  auto* edit = new TComboBox(Form.get());
  edit->SetName("Edit");
  edit->SetParent(Form.get());
  edit->Items()->Add("a");
  edit->SetText("вільний текст");
  Form->Show();
  std::string text = WriteComponentText(Form.get());
  EXPECT_NE(text.find("Style = csDropDownList"), std::string::npos);
  TFormPtr<TForm> copy(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  TComboBox* box = FindCombo(copy.get(), "Animations");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Style(), csDropDownList);
  EXPECT_EQ(box->DropDownCount(), 12);
  EXPECT_EQ(box->Items()->Count(), 5);
  EXPECT_EQ(box->ItemIndex(), 3);
  EXPECT_EQ(box->Text(), "Slide");
  copy->Show();
  EXPECT_EQ(SendMessageW(box->Handle(), CB_GETCURSEL, 0, 0), 3);
  // Free text belongs to no item, so no index could bring it back; it has to travel as text of its
  // own.
  EXPECT_EQ(FindCombo(copy.get(), "Edit")->Text(), "вільний текст");
}

TEST_F(ComboBoxTest, AFormResourceMayGiveTheChoiceBeforeTheItemsButNotOutsideThem) {
  struct Case {
    const char* name;
    const char* properties;
    int index;
    const char* error;  // null: reads
  };
  // The rows give the properties in different orders, so ItemIndex = 1 may arrive while the list
  // is still empty. It has to wait until the items are in: then 1 is b, while 2 is past the end of
  // two items and raises the error.
  const Case cases[] = {
      {"index after the items", "Items.Strings = (\n'a'\n'b')\nItemIndex = 1\n", 1, nullptr},
      {"index before the items", "ItemIndex = 1\nItems.Strings = (\n'a'\n'b')\n", 1, nullptr},
      {"text before the items and style", "Text = 'b'\nItems.Strings = (\n'a'\n'b')\nStyle = csDropDownList\n", 1,
       nullptr},
      {"index past the items", "ItemIndex = 2\nItems.Strings = (\n'a'\n'b')\n", -1,
       "List index out of bounds (2) of combo box 'C'"},
      {"text of no item", "Style = csDropDownList\nText = 'c'\nItems.Strings = (\n'a'\n'b')\n", -1,
       "Text 'c' is not an item of drop-down list 'C'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = std::string("object F: TForm\n  object C: TComboBox\n") + c.properties + "  end\nend\n";
    TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
    if (c.error) {
      EXPECT_TRUE(RaisesContaining<Exception>([&] { ReadComponentText(text, form.get()); }, c.error));
      continue;
    }
    ReadComponentText(text, form.get());
    TComboBox* box = FindCombo(form.get(), "C");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ItemIndex(), c.index);
    form->Show();
    EXPECT_EQ(box->ItemIndex(), c.index);
  }
}
