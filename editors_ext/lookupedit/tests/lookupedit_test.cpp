// The lookup editor over a list of 100,000 records: keys and display
// texts, the list column, typing that searches and incrementally filters
// (Cyrillic too), choosing in the open list, and what closing without a
// choice leaves.
#include "editors_ext/lookupedit/lookupedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors_ext/lookupedit/tests/lookuptesting.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

constexpr int kRecords = 100000;

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = MakeLookupNames(kRecords);
  return names;
}

int CountPrefix(const std::string& prefix, int* first = nullptr) { return CountLookupPrefix(Names(), prefix, first); }

class LookupEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 420, 400);
    Edit = new TLookupGridListEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 21);
    FillLookupList(Grid(), Names());
    Properties()->SetListFieldIndex(1);
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
  }
  TLookupGridListProperties* Properties() { return Edit->ListProperties(); }
  TcxCustomLookupGrid* Grid() { return Edit->ListProperties()->Grid(); }
  TcxCustomDataController* List() { return Grid()->DataController(); }
  bool Open() { return Edit->HasPopupWindow(); }
  bool DropDown() {
    PressKey(VK_DOWN, TShiftState{ssAlt});
    return PumpUntil([&] { return Open(); });
  }
  void Clear() {
    if (Open()) Edit->CloseUp(false);
    Edit->SetEditValue(Null());
    Edit->SetFocus();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TLookupGridListEdit* Edit = nullptr;
};

TEST_F(LookupEditTest, KeysShowTheirRecordsTextInTheListColumn) {
  struct Case {
    const char* name;
    Variant key;
    std::string text;
  };
  const Case cases[] = {
      {"first record", Variant(0), Names()[0]},
      {"a record deep in the list", Variant(73456), Names()[73456]},
      {"last record", Variant(kRecords - 1), Names()[kRecords - 1]},
      {"null key", Null(), ""},
      {"missing key past the end", Variant(kRecords), ""},
      {"missing negative key", Variant(-5), ""},
      {"a key of another type", Variant(std::string("abc")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(c.key);
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), c.key));
    // Opening the list at a key with no record leaves no row focused.
    ASSERT_TRUE(DropDown());
    if (c.text.empty()) { EXPECT_EQ(List()->GetFocusedRowIndex(), -1); }
    Edit->CloseUp(false);
    PumpMessages();
  }
  // The list column follows ListFieldIndex: the code column shows the code.
  Edit->SetEditValue(Variant(41));
  Properties()->SetListFieldIndex(0);
  EXPECT_EQ(Edit->Text(), "42");
  Properties()->SetListFieldIndex(1);
  EXPECT_EQ(Edit->Text(), Names()[41]);
}

TEST_F(LookupEditTest, ListIndexIsClampedToTheColumns) {
  struct Case {
    const char* name;
    int written;
    int stored;
  };
  const Case cases[] = {
      {"negative becomes the first column", -3, 0},
      {"past the end becomes the last column", 9, 1},
      {"a column", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Properties()->SetListFieldIndex(c.written);
    EXPECT_EQ(Properties()->ListFieldIndex(), c.stored);
    EXPECT_EQ(Properties()->GetListIndex(), c.stored);
  }
}

TEST_F(LookupEditTest, WithoutListColumnsNothingIsFound) {
  Grid()->Columns()->Clear();
  EXPECT_EQ(Properties()->GetListIndex(), -1);
  EXPECT_TRUE(Edit->LookupData()->IsEmpty());
  std::string text = "Ka", tail;
  EXPECT_FALSE(Edit->LookupData()->Locate(text, tail, false));
  Edit->SetEditValue(Variant(3));
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_FALSE(Properties()->IsLookupItemText(Names()[3]));
  // The list never opens.
  PressKey(VK_DOWN, TShiftState{ssAlt});
  PumpMessages();
  EXPECT_FALSE(Open());
}

TEST_F(LookupEditTest, TypingFindsTheFirstRecordWithThePrefixAndFiltersTheOpenList) {
  struct Case {
    const char* name;
    const char* typed;
  };
  const Case cases[] = {
      {"Latin", "Kalo"},
      {"Latin typed in another case", "kALO"},
      {"Cyrillic", "руса"},
      {"Cyrillic typed in upper case", "РУСА"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    int first = -1;
    int count = CountPrefix(c.typed, &first);
    ASSERT_GT(count, 0);
    TypeText(c.typed);
    PumpMessages();
    // The record's own letters replace the typed ones.
    EXPECT_EQ(Edit->Text(), Names()[static_cast<size_t>(first)]);
    EXPECT_TRUE(VarSameValue(Edit->LookupData()->GetCurrentKey(), Variant(first)));
    // Typing opened the list, which shows only the records with the prefix.
    ASSERT_TRUE(Open());
    EXPECT_EQ(List()->GetRowCount(), count);
    EXPECT_EQ(List()->GetFocusedRecordIndex(), first);
    // Closing with Enter takes the found record's key as the value.
    PressKey(VK_RETURN);
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(first)));
    // Closing resets the filter.
    EXPECT_EQ(List()->GetRowCount(), kRecords);
  }
}

TEST_F(LookupEditTest, TheOpenListShrinksAndGrowsWithTheFilteredRows) {
  // A prefix of a name that few others share.
  const std::string& name = Names()[264];
  std::string prefix;
  int count = 0;
  for (size_t length = 1; length <= Utf8Length(name); ++length) {
    prefix = name.substr(0, Utf8ByteIndex(name, length));
    count = CountPrefix(prefix);
    if (count < 8) break;
  }
  ASSERT_GT(count, 0);
  ASSERT_LT(count, 8);
  TypeText(prefix);
  PumpMessages();
  ASSERT_TRUE(Open());
  EXPECT_EQ(List()->GetRowCount(), count);
  EXPECT_EQ(Grid()->ClientHeight(), Grid()->GetPopupHeight(count));
  // Backspaces down to one letter let more rows in: the list grows to
  // DropDownRows.
  TypeText(std::string(Utf8Length(prefix) - 1, '\b'));
  PumpMessages();
  EXPECT_EQ(Edit->Text().substr(0, 1), prefix.substr(0, 1));
  ASSERT_TRUE(Open());
  EXPECT_GT(List()->GetRowCount(), 8);
  EXPECT_EQ(Grid()->ClientHeight(), Grid()->GetPopupHeight(Properties()->DropDownRows()));
}

TEST_F(LookupEditTest, ATextThatMatchesNothingKeepsOrEmptiesTheListByStyle) {
  struct Case {
    const char* name;
    TcxEditDropDownListStyle style;
    bool listKeepsRows;
  };
  const Case cases[] = {
      {"restricted to the list", lsEditFixedList, true},
      {"free text", lsEditList, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Properties()->SetDropDownListStyle(c.style);
    Clear();
    TypeText("Kalo");
    PumpMessages();
    ASSERT_TRUE(Open());
    int rows = List()->GetRowCount();
    TcxCustomLookupEditLookupData* data = Edit->LookupData();
    std::string text = "Kaloqqq", tail;
    EXPECT_FALSE(data->Locate(text, tail, false));
    EXPECT_EQ(List()->GetRowCount(), c.listKeepsRows ? rows : 0);
    Edit->CloseUp(false);
  }
}

TEST_F(LookupEditTest, EnterTakesTheFocusedRowAndEscTakesNothing) {
  // Without filtering the open list holds every record (with it, opening
  // filters the list by the editor's text).
  Properties()->SetIncrementalFiltering(false);
  Edit->SetEditValue(Variant(10));
  ASSERT_TRUE(DropDown());
  // The open list starts at the current key.
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 10);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 12);
  // Moving in the open list does not change the value yet.
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(10)));
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(12)));
  EXPECT_EQ(Edit->Text(), Names()[12]);
  ASSERT_TRUE(DropDown());
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(12)));
  EXPECT_EQ(Edit->Text(), Names()[12]);
  // Ctrl+End and Ctrl+Home reach the open list; End alone stays with the
  // text.
  ASSERT_TRUE(DropDown());
  PressKey(VK_END, TShiftState{ssCtrl});
  EXPECT_EQ(List()->GetFocusedRecordIndex(), kRecords - 1);
  PressKey(VK_HOME, TShiftState{ssCtrl});
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 0);
  PressKey(VK_END);
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 0);
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(0)));
}

TEST_F(LookupEditTest, ClosingWithNoSelectedRowChangesNothing) {
  Edit->SetEditValue(Variant(5));
  ASSERT_TRUE(DropDown());
  // A row focused but not selected (as the scroll timer leaves it) is no
  // choice.
  List()->ChangeFocusedRowIndex(20);
  Grid()->SyncSelected(false);
  Edit->CloseUp(true);
  PumpMessages();
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(5)));
  EXPECT_EQ(Edit->Text(), Names()[5]);
}

TEST_F(LookupEditTest, KeysOfTheClosedEditorWalkTheList) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    int record;
  };
  Edit->SetEditValue(Variant(100));
  const Case cases[] = {
      {"down", VK_DOWN, {}, 101},
      {"up", VK_UP, {}, 100},
      {"page down by the rows", VK_NEXT, {}, 108},
      {"page up by the rows", VK_PRIOR, {}, 100},
      {"ctrl+page down: the last record", VK_NEXT, TShiftState{ssCtrl}, kRecords - 1},
      {"ctrl+page up: the first record", VK_PRIOR, TShiftState{ssCtrl}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(c.record)));
    EXPECT_EQ(Edit->Text(), Names()[static_cast<size_t>(c.record)]);
  }
}

TEST(LookupEditProperties, NavigationKeysReachTheOpenList) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    bool navigates;
  };
  const Case cases[] = {
      {"up", VK_UP, {}, true},
      {"page down", VK_NEXT, {}, true},
      {"alt+down opens and closes instead", VK_DOWN, TShiftState{ssAlt}, false},
      {"home alone moves the caret", VK_HOME, {}, false},
      {"end alone moves the caret", VK_END, {}, false},
      {"ctrl+home", VK_HOME, TShiftState{ssCtrl}, true},
      {"ctrl+end", VK_END, TShiftState{ssCtrl}, true},
      {"left", VK_LEFT, {}, false},
  };
  TcxCustomLookupEditProperties properties(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(properties.IsLookupNavigationKey(c.key, c.shift), c.navigates);
  }
  // The generic settings: a fixed list, no list, no columns.
  EXPECT_EQ(properties.DropDownListStyle(), lsEditFixedList);
  EXPECT_TRUE(properties.IncrementalFiltering());
  EXPECT_FALSE(properties.DropDownAutoSize());
  EXPECT_EQ(properties.GetListIndex(), -1);
  EXPECT_TRUE(VarIsNull(properties.GetEmptyKey()));
}

TEST_F(LookupEditTest, ListDataChangesRefreshTheEditorUnlessTheListIsLocked) {
  Edit->SetEditValue(Variant(7));
  List()->SetValue(7, 1, Variant(std::string("Renamed")));
  PumpMessages();
  EXPECT_EQ(Edit->Text(), "Renamed");
  // While the list is lookup-locked (open), its changes do not refresh.
  List()->LockLookup();
  List()->SetValue(7, 1, Variant(std::string("Again")));
  List()->UnlockLookup();
  PumpMessages();
  EXPECT_EQ(Edit->Text(), "Renamed");
}

} // namespace
