// The combo box: its settings, the list styles and completion while
// typing, the list's size and rows, choosing by keys and the mouse, the
// item index, reverting by double click, and fitting the list to a size.
#include "editors/combobox/combobox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/core/inplaceeditlist.h"
#include "editors/properties/registeredproperties.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

// A grid hands a column's settings to its cell editor at every activation:
// items handed over again unchanged are not copied again (each copy tells
// the editor its list changed); changed ones are.
TEST(ComboBoxProperties, ItemsHandedOverAgainAreNotTakenAgain) {
  TcxComboBoxProperties column(nullptr);
  column.Items()->SetText("Apple\nBanana\nCherry\n");
  TcxInplaceEditList list;
  // The test keeps this pointer through all later GetEdit calls, so it relies on the list handing
  // out one and the same editor for the column.
  auto* edit = dynamic_cast<TcxCustomComboBox*>(list.GetEdit(&column));
  ASSERT_TRUE(edit);
  ASSERT_EQ(edit->Properties()->Items()->Count(), 3);
  int refills = 0;
  auto* editItems = dynamic_cast<TStringList*>(edit->Properties()->Items());
  ASSERT_TRUE(editItems);
  // Set only after the first GetEdit has filled the three items, so that first copy is not
  // counted. It watches the editor's own list, not the column's.
  editItems->OnChanging = [&](TObject*) { ++refills; };
  for (int i = 0; i < 5; ++i) list.GetEdit(&column);
  EXPECT_EQ(refills, 0) << "the same items again";

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  // Only its address counts: it is attached to row 1 of the column and must turn up at row 1 of
  // the editor.
  TObject marker;
  // The cases build on each other: each change meets the column as the one before left it. In the
  // last, the items are in order already, so the texts stay the same and the Sorted flag alone has
  // to cause the new copy.
  const Case cases[] = {
      {"an item added", [&] { column.Items()->Add("Damson"); }, {"Apple", "Banana", "Cherry", "Damson"}},
      {"an item renamed", [&] { column.Items()->SetStrings(0, "Apricot"); }, {"Apricot", "Banana", "Cherry", "Damson"}},
      {"an object attached", [&] { column.Items()->SetObjects(1, &marker); }, {"Apricot", "Banana", "Cherry", "Damson"}},
      {"sorted", [&] { column.SetLookupItemsSorted(true); }, {"Apricot", "Banana", "Cherry", "Damson"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Cleared after the change, so that only what GetEdit copies is counted.
    refills = 0;
    list.GetEdit(&column);
    EXPECT_GT(refills, 0);
    TStrings* items = edit->Properties()->Items();
    std::vector<std::string> got;
    for (int i = 0; i < items->Count(); ++i) got.push_back(items->Strings(i));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(items->Objects(1), column.Items()->Objects(1));
    EXPECT_EQ(edit->Properties()->LookupItemsSorted(), column.LookupItemsSorted());
  }
}

// Checks the settings without a window: what each list style means for editing and clicks, the
// drop-down names, Assign, and the entry in the registered properties list.
TEST(ComboBoxProperties, ListStylesAndTheDropDownNames) {
  struct Case {
    const char* name;
    TcxEditDropDownListStyle style;
    TcxEditEditingStyle editing;
    bool opensOnClick;
  };
  const Case cases[] = {
      {"free text completed from the items", lsEditList, esEdit, false},
      {"text restricted to the items", lsEditFixedList, esEditList, false},
      {"selection only", lsFixedList, esFixedList, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxComboBoxProperties p(nullptr);
    p.SetDropDownListStyle(c.style);
    EXPECT_EQ(p.GetEditingStyle(), c.editing);
    EXPECT_EQ(p.DropDownOnClick(), c.opensOnClick);
  }
  TcxComboBoxProperties p(nullptr);
  EXPECT_EQ(p.DropDownRows(), 8);
  // A row count below 1 is dropped without an error, so the 8 stays.
  p.SetDropDownRows(0);
  EXPECT_EQ(p.DropDownRows(), 8);
  p.SetDropDownRows(3);
  EXPECT_EQ(p.GetDropDownRowCount(), 3);
  // The drop-down names are the popup's settings.
  p.SetDropDownSizeable(true);
  // False and 180 differ from the defaults, true and 0, so the popup getters below cannot pass on
  // untouched values.
  p.SetDropDownAutoWidth(false);
  p.SetDropDownWidth(180);
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_FALSE(p.PopupAutoSize());
  EXPECT_EQ(p.PopupWidth(), 180);
  p.Items()->Add("one");
  EXPECT_EQ(p.LookupItems()->Count(), 1);
  EXPECT_TRUE(p.UsesLookupData());
  // Assign carries the combo settings.
  TcxComboBoxProperties q(nullptr);
  // Each value differs from what a new object holds (height 0, not revertable, free text), as do
  // the 3 rows and one item set above; a setting that Assign left out would show.
  p.SetItemHeight(19);
  p.SetRevertable(true);
  p.SetDropDownListStyle(lsFixedList);
  q.Assign(&p);
  EXPECT_EQ(q.DropDownRows(), 3);
  EXPECT_EQ(q.ItemHeight(), 19);
  EXPECT_TRUE(q.Revertable());
  EXPECT_EQ(q.DropDownListStyle(), lsFixedList);
  EXPECT_EQ(q.Items()->Count(), 1);
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  // Finds the class only when the combo box's start-up step has run in the test program.
  int index = list->GetIndexByClass(&TcxComboBoxProperties::StaticClass());
  ASSERT_GE(index, 0);
  // The description is the whole resource string, with the part before the bar.
  EXPECT_EQ(list->GetDescription(index), "ComboBox|Represents the combo box editor");
}

// A shown form with one focused combo box. The form owns the combo box, so Combo is a plain
// pointer that is valid as long as Form.
class ComboBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 400, 360);
    Combo = new TcxComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(20, 20, 140, 21);
    // The form is shown before the focus is set, since a window that is not visible cannot take
    // it. The key helpers rely on the combo box having the focus.
    Form->Show();
    Combo->SetFocus();
    PumpMessages();
  }
  // The combo emptied, of `style`, and focused, ready for typing.
  void StartEmpty(TcxEditDropDownListStyle style) {
    // The style goes first, then the text and the index are emptied, so that a table's next case
    // does not start from the item the last one chose.
    Combo->Properties()->SetDropDownListStyle(style);
    Combo->SetEditValue(Variant(std::string()));
    Combo->SetItemIndex(-1);
    Combo->SetFocus();
    PumpMessages();
  }
  // Adds to the items already there; a test that needs a fresh set clears them first.
  void SetItems(std::initializer_list<const char*> items) {
    for (const char* item : items) Combo->Properties()->Items()->Add(item);
  }
  void SetItemCount(int count) {
    TStrings* items = Combo->Properties()->Items();
    // One update around the loop, so that ten thousand additions are reported as one change.
    items->BeginUpdate();
    for (int i = 0; i < count; ++i) items->Add("Item " + std::to_string(i));
    items->EndUpdate();
  }
  bool Open() { return Combo->HasPopupWindow(); }
  bool DropDown() {
    // F4 goes to the focused window, so the combo box must have the focus. The list counts as open
    // once the popup window exists, and the result is false if that does not happen in time.
    PressKey(VK_F4);
    return PumpUntil([&] { return Open(); });
  }
  // Null when the lookup data has no list or one of another class.
  TcxComboBoxListBox* List() { return dynamic_cast<TcxComboBoxListBox*>(Combo->LookupData()->List()); }
  TFormPtr<TForm> Form;
  TcxComboBox* Combo = nullptr;
};

// F4 and the typed letter each try to open the list. OnInitPopup fires at each try although
// nothing opens, which makes at least 2 calls.
TEST_F(ComboBoxTest, WithoutItemsTheListNeverOpens) {
  int inits = 0;
  Combo->Properties()->OnInitPopup = [&](TObject*) { ++inits; };
  PressKey(VK_F4);
  TypeText("a");
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_GE(inits, 2);
}

// The list is as high as the smaller of item count and row count: 12 items with 8 rows give 8 rows
// and a scroll bar, 3 items give 3 rows and none.
TEST_F(ComboBoxTest, RowsAndScrollBar) {
  struct Case {
    const char* name;
    int items;
    int rows;
    int shownRows;
    bool verticalScrollBar;
  };
  const Case cases[] = {
      {"more items than rows", 12, 8, 8, true},
      {"fewer items than rows", 3, 8, 3, false},
      {"ten thousand items", 10000, 8, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetItemCount appends, so without this the second case would have 15 items instead of 3.
    Combo->Properties()->Items()->Clear();
    SetItemCount(c.items);
    Combo->Properties()->SetDropDownRows(c.rows);
    ASSERT_TRUE(DropDown());
    TcxComboBoxListBox* list = List();
    ASSERT_NE(list, nullptr);
    // No OnMeasureItem is set, so the height of row 0 holds for all rows.
    int row = list->GetItemHeight(0);
    EXPECT_EQ(list->Height(), c.shownRows * row);
    EXPECT_EQ(list->Items()->Count(), c.items);
    // The width of the widest item without the scroll bar, which is added below only where there
    // are more items than rows.
    int textWidth = list->ScrollWidth();
    int scrollBar = c.verticalScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Auto width: the widest item with the scroll bar, at least the editor.
    EXPECT_EQ(list->Width(), std::max(textWidth + scrollBar,
                                      Combo->Width() - Combo->PopupWindow()->GetBordersSize().cx));
    // The next round presses F4 to open the list, so each round must end with it closed.
    Combo->CloseUp(false);
  }
}

// Types into an empty combo box of each style and checks the text, the item index and that the
// list opened.
TEST_F(ComboBoxTest, TypingCompletesByListStyle) {
  SetItems({"Apple", "Banana", "Blueberry", "Вишня"});
  struct Case {
    const char* name;
    TcxEditDropDownListStyle style;
    const char* typed;
    const char* text;
    int itemIndex;
  };
  // In free text, "bl" takes over the item's spelling, so a following "x" gives "Blx" with the
  // capital of "Blueberry", and the index falls to -1. Restricted, "b" stops at the first match,
  // "Banana"; "bl" moves on to "Blueberry", and the "x" changes nothing.
  const Case cases[] = {
      {"free text: completed", lsEditList, "bl", "Blueberry", 2},
      {"free text: beyond the items", lsEditList, "blx", "Blx", -1},
      {"restricted: completed", lsEditFixedList, "b", "Banana", 1},
      {"restricted: a letter that fits no item is refused", lsEditFixedList, "blx", "Blueberry", 2},
      {"restricted: Cyrillic", lsEditFixedList, "ви", "Вишня", 3},
      {"selection only: the first letter chooses", lsFixedList, "a", "Apple", 0},
      {"selection only: no item, no change", lsFixedList, "az", "Apple", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEmpty(c.style);
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Combo->Text(), c.text);
    EXPECT_EQ(Combo->ItemIndex(), c.itemIndex);
    // Typing opened the list (ImmediateDropDown).
    EXPECT_TRUE(Open());
    Combo->CloseUp(false);
  }
}

// Completion goes by whole characters: a character outside the basic plane
// typed as its two halves is one, and a half without its partner is dropped.
TEST_F(ComboBoxTest, TypingCompletesByWholeCharacters) {
  const std::string smile = "\xF0\x9F\x98\x80";
  // The four UTF-8 bytes become two UTF-16 units, the first half in halves[0] and the second in
  // halves[1].
  const std::wstring halves = Utf8ToWide(smile);
  const std::string apple = smile + "apple", banana = smile + "banana";
  // Two items start with the pair, so the pair alone finds index 0 and the letter after it decides
  // between 0 and 1. Only index 2 starts with a "b".
  SetItems({apple.c_str(), banana.c_str(), "Banana"});
  struct Case {
    const char* name;
    TcxEditDropDownListStyle style;
    std::function<void()> Input;
    std::string text;
    int itemIndex;
  };
  // The text is captured by value: the cases pass temporaries such as smile + "b", which are gone
  // by the time the input runs.
  auto type = [](const std::string& text) { return [text] { TypeText(text); }; };
  auto half = [](wchar_t unit) {
    return [unit] {
      // The half goes straight to the focused window as a single WM_CHAR, so no partner follows
      // it. The "b" typed next must complete to "Banana" as if nothing had come before.
      SendMessageW(GetFocus(), WM_CHAR, unit, 0);
      TypeText("b");
    };
  };
  // After "b" the text is completed to "Banana". The pair then replaces the completed rest in free
  // text, giving "B" and the pair, but is refused in the restricted style, where "Banana" stays.
  const Case cases[] = {
      {"free text: the pair completes", lsEditList, type(smile), smile + "apple", 0},
      {"free text: on after the pair", lsEditList, type(smile + "b"), smile + "banana", 1},
      {"free text: a pair beyond the items", lsEditList, type("b" + smile), "B" + smile, -1},
      {"free text: a second half alone", lsEditList, half(halves[1]), "Banana", 2},
      {"free text: a first half alone", lsEditList, half(halves[0]), "Banana", 2},
      {"restricted: a pair that fits no item is refused", lsEditFixedList, type("b" + smile), "Banana", 2},
      {"selection only: the pair chooses", lsFixedList, type(smile), smile + "apple", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEmpty(c.style);
    c.Input();
    PumpMessages();
    EXPECT_EQ(Combo->Text(), c.text);
    EXPECT_EQ(Combo->ItemIndex(), c.itemIndex);
    Combo->CloseUp(false);
  }
}

// Chooses a row in three ways: Enter takes the highlighted one, Esc leaves it, and a click takes
// the row under the mouse.
TEST_F(ComboBoxTest, KeysAndTheMouseChooseInTheList) {
  SetItems({"Apple", "Banana", "Blueberry", "Cherry"});
  ASSERT_TRUE(DropDown());
  // Nothing is chosen yet, so the first Down highlights row 0 and the second row 1.
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  // Moving in the open list only highlights.
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->LookupData()->HighlightedIndex(), 1);
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Banana");
  // Esc closes without taking the highlighted row.
  ASSERT_TRUE(DropDown());
  // Moves the highlight away from "Banana", so that an Esc which took the highlighted row would
  // show as another text.
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Combo->Text(), "Banana");
  // A click on a row chooses it and closes the list.
  ASSERT_TRUE(DropDown());
  TcxComboBoxListBox* list = List();
  int row = list->GetItemHeight(0);
  // The middle of row 3: with rows 20 high, y is 3 * 20 + 10 = 70, inside 60 to 79. The release
  // must hit the same row, for it is the release that chooses.
  MouseDown(list, mbLeft, {10, 3 * row + row / 2}, {ssLeft});
  MouseUp(list, mbLeft, {10, 3 * row + row / 2});
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(Combo->Text(), "Cherry");
}

// The program changing the items under the open list: the list follows
// them, its highlight stays on a row that exists, and a row chosen after
// the change is one of the new items.
TEST_F(ComboBoxTest, TheOpenListFollowsItsItemsWhenTheyChange) {
  for (TcxEditDropDownListStyle style : {lsEditList, lsFixedList}) {
    SCOPED_TRACE(style == lsEditList ? "free text" : "fixed list");
    Combo->Properties()->SetDropDownListStyle(style);
    TStrings* items = Combo->Properties()->Items();
    // The second round starts with the single item left by the first, and SetItems would append to
    // it.
    items->Clear();
    SetItems({"One", "Two", "Three", "Four"});
    Combo->SetItemIndex(-1);
    Combo->SetFocus();
    PumpMessages();
    ASSERT_TRUE(DropDown());
    // Highlights row 2, an index that no longer exists once the list has shrunk to one item.
    for (int i = 0; i < 3; ++i) PressKey(VK_DOWN);
    ASSERT_EQ(Combo->LookupData()->HighlightedIndex(), 2);
    // Between Clear and Add there are no rows at all while the popup is still open and a row is
    // highlighted; the change must get through that without an exception.
    EXPECT_NO_THROW({
      items->BeginUpdate();
      items->Clear();
      items->Add("Only");
      items->EndUpdate();
    });
    PumpMessages();
    EXPECT_EQ(List()->Items()->Count(), 1);
    // Both -1 and 0 are accepted here: no highlight, or the only row.
    EXPECT_LT(Combo->LookupData()->HighlightedIndex(), 1);
    // From either highlight, Down must end at row 0, and Enter must take the new item, not the old
    // one in that place.
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Combo->Text(), "Only");
  }
}

// Esc on the open list gives back the text the editor showed before the
// list opened, whatever the list holds; new items keep the text of a free
// list, and of a fixed list while it is still an item.
TEST_F(ComboBoxTest, EscAndNewItemsKeepTheText) {
  // The steps of a case: Open presses F4 and waits for the popup, Down and Esc press those keys,
  // and Give replaces all items by the listed ones. Only Give uses its strings.
  enum class TAct { Open, Down, Esc, Give };
  struct TCase {
    const char* name;
    TcxEditDropDownListStyle Style;
    std::string Text;
    std::vector<std::pair<TAct, std::vector<std::string>>> Acts;
    std::string Shown;
  };
  const std::vector<std::string> none;
  // In the second case "Apple" outlives two changes of items that do not hold it, and a
  // highlighted row of the second set; Esc must still show "Apple", not "Plum" or "Pear".
  const TCase cases[] = {
      {"Esc over a text no item holds", lsEditList, "Kiwi", {{TAct::Open, none}, {TAct::Down, none}, {TAct::Esc, none}},
       "Kiwi"},
      {"Esc after other items over a free text", lsEditList, "Apple",
       {{TAct::Give, {"Only"}}, {TAct::Give, {"Plum", "Pear"}}, {TAct::Open, none}, {TAct::Down, none},
        {TAct::Esc, none}},
       "Apple"},
      {"Esc after Down on the closed list and other items", lsEditList, "Apple",
       {{TAct::Down, none}, {TAct::Give, {"Only"}}, {TAct::Give, {"\xD0\xB6", "\xD0\x87", "\xF0\x9F\x98\x80 smile"}},
        {TAct::Open, none}, {TAct::Down, none}, {TAct::Esc, none}},
       "Apple"},
      {"Esc after a row was highlighted", lsFixedList, "Banana",
       {{TAct::Open, none}, {TAct::Down, none}, {TAct::Esc, none}}, "Banana"},
      {"a free text under other items", lsEditList, "Banana", {{TAct::Give, {"Only"}}}, "Banana"},
      {"a fixed list's item still an item", lsFixedList, "Banana", {{TAct::Give, {"Cherry", "Banana"}}}, "Banana"},
      {"a fixed list's item still an item, the list open", lsFixedList, "Banana",
       {{TAct::Open, none}, {TAct::Give, {"Banana", "Kiwi"}}, {TAct::Esc, none}}, "Banana"},
      {"Esc after the open list lost the text's item", lsFixedList, "Banana",
       {{TAct::Open, none}, {TAct::Give, {"Banana"}}, {TAct::Give, {"Banana", "Kiwi"}}, {TAct::Down, none},
        {TAct::Esc, none}},
       "Banana"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Combo->PopupWindow()->SetModalLoop(false);
    Combo->Properties()->SetDropDownListStyle(c.Style);
    TStringList first;
    for (const char* item : {"Apple", "Apricot", "Banana", "Cherry"}) first.Add(item);
    // Puts back the four starting items, since the case before may have replaced them. The value
    // is set after them, so that the fixed-list cases find "Banana" among the items.
    Combo->Properties()->SetItems(&first);
    Combo->SetEditValue(Variant(c.Text));
    Combo->SetFocus();
    PumpMessages();
    for (const auto& [act, items] : c.Acts) {
      switch (act) {
      case TAct::Open: ASSERT_TRUE(DropDown()); break;
      case TAct::Down: PressKey(VK_DOWN); break;
      case TAct::Esc: PressKey(VK_ESCAPE); break;
      // The given list lives only until the end of this step while later steps still use the
      // items, so the test relies on SetItems taking them over.
      case TAct::Give: {
        TStringList given;
        for (const std::string& item : items) given.Add(item);
        Combo->Properties()->SetItems(&given);
        break;
      }
      }
      PumpMessages();
    }
    // Holds for all cases: those that open the list end with Esc, and the others never open it.
    EXPECT_FALSE(Open());
    EXPECT_EQ(Combo->Text(), c.Shown);
  }
}

// A row chosen in the list of an editor that may not change its value
// (read-only, or refused by OnEditing) leaves everything as it was: no
// click, and nothing marked modified that leaving would validate and post.
TEST_F(ComboBoxTest, ARefusedRowChangesNothingAndReportsNoChange) {
  SetItems({"Apple", "Banana", "Cherry"});
  struct Case {
    const char* name;
    bool readOnly;
    bool editingAllowed;
    bool byMouse;
    std::string text;
    int clicks;
  };
  const Case cases[] = {
      {"read-only, a click on a row", true, true, true, "Apple", 0},
      {"read-only, Enter on a row", true, true, false, "Apple", 0},
      {"editing refused, a click on a row", false, false, true, "Apple", 0},
      {"editable, a click on a row", false, true, true, "Cherry", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limits of the case before are lifted first; otherwise SetItemIndex(0) might be refused
    // and this case would not start from "Apple".
    Combo->Properties()->SetReadOnly(false);
    Combo->OnEditing = nullptr;
    Combo->SetItemIndex(0);
    Combo->Properties()->SetReadOnly(c.readOnly);
    Combo->OnEditing = [&](TObject*, bool& canEdit) { canEdit = c.editingAllowed; };
    int clicks = 0;
    // Assigned after SetItemIndex(0), which can fire a click of its own that must not be counted.
    Combo->OnClick = [&](TObject*) { ++clicks; };
    ASSERT_TRUE(DropDown());
    if (c.byMouse) {
      TcxComboBoxListBox* list = List();
      int row = list->GetItemHeight(0);
      // The middle of row 2, "Cherry". Only the last case may take it.
      MouseDown(list, mbLeft, {10, 2 * row + row / 2}, {ssLeft});
      MouseUp(list, mbLeft, {10, 2 * row + row / 2});
    } else {
      // Two steps take the highlight off "Apple", so Enter is pressed on a row that would change
      // the value if that were allowed.
      PressKey(VK_DOWN);
      PressKey(VK_DOWN);
      PressKey(VK_RETURN);
    }
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Combo->Text(), c.text);
    EXPECT_EQ(clicks, c.clicks);
    // The editor may be marked modified only where the row was taken, which is also the only case
    // with a click.
    EXPECT_EQ(Combo->ModifiedAfterEnter(), c.clicks > 0);
    // Both handlers refer to variables of this round. Left in place, they would be called in the
    // next round, by SetItemIndex for one, after those variables are gone.
    Combo->OnClick = nullptr;
    Combo->OnEditing = nullptr;
  }
}

// The ink of one row of a rendered list: its height and width in pixels
// of another colour than the row's background.
struct TRowInk {
  // -1 means that no ink was found. Both ends belong to the ink, so the sizes add 1: Top 3 and
  // Bottom 10 make a height of 8.
  int Top = -1, Bottom = -1, Left = -1, Right = -1;
  int Height() const { return Top < 0 ? 0 : Bottom - Top + 1; }
  int Width() const { return Left < 0 ? 0 : Right - Left + 1; }
};

// Returns the box around all pixels that differ from the background, measured from the row's own
// corner, so that rows at different places can be compared directly.
TRowInk InkOf(TBitmap& picture, const TRect& row) {
  TRowInk ink;
  // Taken near the right end of the row, so the text must be short enough not to reach this pixel.
  const TColor background = picture.Canvas()->Pixels(row.Right - 2, row.Top + 1);
  for (int y = row.Top; y < row.Bottom; ++y)
    for (int x = row.Left; x < row.Right - 1; ++x)
      if (picture.Canvas()->Pixels(x, y) != background) {
        // The first pixel found opens the box on all four sides. Rows are scanned from the top, so
        // Top is final at once, while a lower row may still move the other three.
        if (ink.Top < 0) ink.Top = ink.Bottom = y - row.Top, ink.Left = ink.Right = x - row.Left;
        ink.Bottom = std::max(ink.Bottom, y - row.Top);
        ink.Left = std::min(ink.Left, x - row.Left);
        ink.Right = std::max(ink.Right, x - row.Left);
      }
  return ink;
}

// Every row of the list is drawn in the editor's font: the same text
// shows the same ink in each row, as wide as the font writes it.
TEST_F(ComboBoxTest, EveryRowOfTheListIsDrawnInTheEditorsFont) {
  // Has capitals and a letter that reaches below the line, so a wrong font shows in the height as
  // well as in the width.
  const char* text = "Wg Item";
  for (int i = 0; i < 6; ++i) Combo->Properties()->Items()->Add(text);
  // One row fewer than there are items, so the loops below look at the five rows that are fully in
  // view.
  Combo->Properties()->SetDropDownRows(5);
  Combo->Style()->Font()->SetName("Tahoma");
  Combo->Style()->Font()->SetSize(8);
  ASSERT_TRUE(DropDown());
  TcxComboBoxListBox* list = List();
  ASSERT_NE(list, nullptr);
  const int row = list->GetItemHeight(0);
  // The ink of the text written in the editor's font.
  TBitmap reference;
  reference.SetSize(200, row);
  reference.Canvas()->Brush()->SetColor(clWhite);
  reference.Canvas()->FillRect({0, 0, 200, row});
  reference.Canvas()->SetFont(Combo->Style()->Font());
  reference.Canvas()->Font()->SetColor(clBlack);
  // The place of the text does not matter: only the width and height of its ink are compared with
  // the list, not its position.
  reference.Canvas()->TextOut(2, 0, text);
  const TRowInk expected = InkOf(reference, {0, 0, 200, row});
  // The rows are checked twice, as rendered into a picture and as copied from the window, since
  // drawing can take a different path in each.
  for (bool rendered : {true, false}) {
    SCOPED_TRACE(rendered ? "printed" : "painted on the screen");
    std::unique_ptr<TBitmap> picture;
    if (rendered) {
      picture = RenderControl(list);
    } else {
      // The rows as the window paints them, one WM_DRAWITEM after another
      // on the same context.
      RedrawWindow(list->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      picture = std::make_unique<TBitmap>();
      picture->SetSize(list->Width(), list->Height());
      HDC screen = GetDC(list->Handle());
      BitBlt(picture->Canvas()->Handle(), 0, 0, list->ClientWidth(), list->ClientHeight(), screen, 0, 0, SRCCOPY);
      ReleaseDC(list->Handle(), screen);
    }
    // BitBlt put the client area's corner at 0,0 of the picture, so row 0 starts there. In the
    // printed picture ClientOnPicture has to find the place.
    const TRect first = rendered ? ClientOnPicture(list, {0, 0, list->ClientWidth(), row})
                                 : TRect{0, 0, list->ClientWidth(), row};
    const TRowInk ink0 = InkOf(*picture, first);
    EXPECT_EQ(ink0.Width(), expected.Width());
    EXPECT_EQ(ink0.Height(), expected.Height());
    // Each row is the first one moved down by i row heights, and must show the same ink at the
    // same distance from its top.
    for (int i = 1; i < 5; ++i) {
      SCOPED_TRACE(testing::Message() << "row " << i);
      const TRowInk ink = InkOf(*picture, {first.Left, first.Top + i * row, first.Right, first.Bottom + i * row});
      EXPECT_EQ(ink.Height(), ink0.Height());
      EXPECT_EQ(ink.Width(), ink0.Width());
      EXPECT_EQ(ink.Top, ink0.Top);
    }
  }
}

// From no item to index 1 is a change and clicks once; setting 1 again is none, so the count stays
// at 1. An index set by the program does not leave the editor modified.
TEST_F(ComboBoxTest, ItemIndexClicksOnlyOnAChange) {
  SetItems({"Apple", "Banana"});
  int clicks = 0;
  Combo->OnClick = [&](TObject*) { ++clicks; };
  Combo->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Combo->Text(), "Banana");
  EXPECT_FALSE(Combo->Modified());
  Combo->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ComboBoxTest, RevertableDoubleClickStepsAndWraps) {
  SetItems({"Apple", "Banana", "Cherry"});
  Combo->Properties()->SetRevertable(true);
  Combo->Properties()->SetDropDownListStyle(lsFixedList);
  // The last of three items, so the step has to wrap: from 2 to 0, not to 3.
  Combo->SetItemIndex(2);
  PumpMessages();
  SendMessageW(Combo->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  PumpMessages();
  // A fixed list opens on a click, so the double click may have left the popup open.
  Combo->CloseUp(false);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "Apple");
}

TEST_F(ComboBoxTest, FixedListOpensOnAClickInTheText) {
  SetItems({"Apple", "Banana"});
  // This style alone makes DropDownOnClick true; with the default style, a click in the text would
  // not open the list.
  Combo->Properties()->SetDropDownListStyle(lsFixedList);
  PumpMessages();
  MouseDown(Combo, mbLeft, {10, 10}, {ssLeft});
  MouseUp(Combo, mbLeft, {10, 10});
  // Waits for the popup while handling messages, since it need not be open when the mouse calls
  // return.
  EXPECT_TRUE(PumpUntil([&] { return Open(); }));
}

// OnMeasureItem overrides the height of one row, and the list's height must be the sum of the real
// rows, not a multiple of one height.
TEST_F(ComboBoxTest, MeasuredRowsMakeTheListHeight) {
  SetItems({"a", "b", "c", "d"});
  Combo->Properties()->SetItemHeight(15);
  // The height arrives already set to ItemHeight, so the rows the handler leaves alone stay at 15.
  Combo->Properties()->OnMeasureItem = [](TWinControl*, int index, int& height) {
    if (index == 2) height = 40;
  };
  ASSERT_TRUE(DropDown());
  TcxComboBoxListBox* list = List();
  EXPECT_EQ(list->GetItemHeight(1), 15);
  EXPECT_EQ(list->GetItemHeight(2), 40);
  EXPECT_EQ(list->GetHeightForRows(4), 15 + 15 + 40 + 15);
  // 15 + 15 + 40 + 15: all four items are shown, as they are fewer than the 8 rows allowed.
  EXPECT_EQ(list->Height(), 85);
  RECT r{};
  // Asks the list box window itself, so this checks that the measured height reached the window
  // and not only GetItemHeight.
  SendMessageW(list->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.bottom - r.top, 40);
}

// Fits requested sizes to whole rows of 16 pixels, starting from a list of 8 rows, 128 high.
TEST_F(ComboBoxTest, FittingTheListToARequestedSize) {
  SetItemCount(20);
  Combo->Properties()->SetItemHeight(16);
  Combo->Properties()->SetDropDownSizeable(true);
  ASSERT_TRUE(DropDown());
  TcxComboBoxListBox* list = List();
  ASSERT_EQ(list->Height(), 8 * 16);
  // Wider than the widest item by more than a vertical scroll bar takes, so the cases that use it
  // need no horizontal one.
  const int wide = list->ScrollWidth() + 100;
  const int vsb = GetSystemMetrics(SM_CXVSCROLL);
  const int hsb = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    const char* name;
    TSize requested;
    TSize expected;
  };
  // The horizontal scroll bar's height comes off before the rows are counted: with a bar of 17,
  // (200 - 17) / 16 leaves 11 rows, and 11 * 16 + 17 = 193 is the fitted height.
  const int narrowRows = (200 - hsb) / 16;
  // Below the present 128 the partly covered row is kept: 100 / 16 is 6 and a rest, so 7 rows,
  // 112. Above it such a row is dropped: 200 / 16 is 12 and a rest, so 192. A request for 1000
  // ends at the 20 items, 320. A width of 10 is raised to two scroll bar widths.
  const Case cases[] = {
      {"unchanged", {list->Width(), list->Height()}, {list->Width(), list->Height()}},
      {"shrinking keeps the partly covered row", {wide, 100}, {wide, 112}},
      {"growing drops the row that does not fit", {wide, 200}, {wide, 192}},
      {"an exact height", {wide, 160}, {wide, 160}},
      {"every row fits", {wide, 1000}, {wide, 320}},
      {"narrower than the items: a horizontal scroll bar", {10, 200},
       {2 * vsb, narrowRows * 16 + hsb == 200 ? 200 : narrowRows * 16 + hsb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // AdjustListSize changes its argument in place, so it gets a copy and the table stays as
    // written.
    TSize size = c.requested;
    EXPECT_TRUE(Combo->LookupData()->AdjustListSize(size));
    EXPECT_EQ(size, c.expected);
  }
}

} // namespace

namespace {

// Writes a form with a combo box as text and reads it into a second, empty form, which must then
// hold the same settings and items.
TEST(ComboBoxStreaming, SettingsAndItemsSurviveAFormResource) {
  // TCreateNew builds the form without looking for a form resource of its own.
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  form->SetName("ComboForm");
  auto* combo = new TcxComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetName("Combo1");
  TcxComboBoxProperties* p = combo->Properties();
  // One item is outside ASCII, so the text form has to bring back more than plain letters.
  for (const char* item : {"Перший", "Second"}) p->Items()->Add(item);
  // Each setting gets a value other than its default; one left at the default would be missing
  // from the text.
  p->SetDropDownListStyle(lsFixedList);
  p->SetDropDownRows(5);
  p->SetDropDownSizeable(true);
  p->SetItemHeight(18);
  p->SetRevertable(true);
  std::string text = WriteComponentText(form.get());
  for (const char* line : {"Properties.DropDownListStyle = lsFixedList", "Properties.DropDownRows = 5",
                           "Properties.DropDownSizeable = True", "Properties.ItemHeight = 18",
                           "Properties.Revertable = True"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("DropDownWidth"), std::string::npos);  // defaults stay out
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  // The reader creates the combo box from the class name in the text, which works only while
  // TcxComboBox is registered for streaming.
  ReadComponentText(text, copy.get());
  auto* read = static_cast<TcxComboBox*>(copy->FindComponent("Combo1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->DropDownListStyle(), lsFixedList);
  EXPECT_EQ(read->Properties()->DropDownRows(), 5);
  EXPECT_TRUE(read->Properties()->DropDownSizeable());
  ASSERT_EQ(read->Properties()->Items()->Count(), 2);
  EXPECT_EQ(read->Properties()->Items()->Strings(0), "Перший");
}

} // namespace

namespace {

TEST_F(ComboBoxTest, TheWheelOverAnOpenListScrollsIt) {
  // With 40 items and 8 rows there is something to scroll.
  SetItemCount(40);
  ASSERT_TRUE(DropDown());
  TcxComboBoxListBox* list = List();
  ASSERT_EQ(list->TopIndex(), 0);
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages used here.
  TPoint p = Combo->ClientToScreen({10, 10});
  // The turn is in the high word, and a negative one scrolls down. The message goes to the combo
  // box, not to the list, so it must be passed on for the list to move.
  SendMessageW(Combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(p.X, p.Y));
  PumpMessages();
  EXPECT_GT(list->TopIndex(), 0);
  // The wheel scrolls; it chooses nothing.
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(Open());
}

} // namespace

namespace {

// The list takes its look from the popup, which follows the editor's
// buttons: an ultra-flat button makes an ultra-flat list.
TEST_F(ComboBoxTest, TheListFollowsThePopupsLook) {
  SetItems({"one", "two"});
  ASSERT_TRUE(DropDown());
  ASSERT_NE(List(), nullptr);
  // The list has no look of its own: its master is the popup's look and feel, so a change there
  // reaches it.
  EXPECT_EQ(List()->LookAndFeel()->MasterLookAndFeel(), Combo->PopupControlsLookAndFeel());
  Combo->CloseUp(false);
  // Changed while the list is closed; the next opening must show it in both the popup and the
  // list.
  Combo->Style()->SetButtonStyle(btsUltraFlat);
  PumpMessages();
  ASSERT_TRUE(DropDown());
  EXPECT_EQ(Combo->PopupControlsLookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_EQ(List()->LookAndFeel()->Kind(), lfUltraFlat);
  Combo->CloseUp(false);
}

// The combo box clicks when its item changes, never for a click in its text.
TEST_F(ComboBoxTest, AClickInTheTextIsNoClickOfTheComboBox) {
  SetItems({"one", "two"});
  int clicks = 0;
  Combo->OnClick = [&](TObject*) { ++clicks; };
  // Aimed at the inner text window, since that is where a click in the text lands.
  MouseClick(Combo->InnerTextEdit()->GetControl(), {5, 5});
  PumpMessages();
  EXPECT_EQ(clicks, 0);
  Combo->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
}

// Forgetting the stored height: the next opening fits the rows again. In
// place the height stored for the column is the one forgotten.
TEST_F(ComboBoxTest, ResetPopupHeightLetsTheNextOpeningFitTheRows) {
  SetItemCount(20);
  Combo->Properties()->SetItemHeight(16);
  Combo->Properties()->SetDropDownSizeable(true);
  // With a stored height, the popup opens at exactly 300 and the row count does not decide.
  Combo->Properties()->SetPopupHeight(300);
  ASSERT_TRUE(DropDown());
  EXPECT_EQ(Combo->PopupWindow()->Height(), 300);
  Combo->CloseUp(false);
  Combo->ResetPopupHeight();
  // 0 stands for no stored height; the next opening then computes 8 * 16 plus the popup's borders.
  EXPECT_EQ(Combo->Properties()->PopupHeight(), 0);
  ASSERT_TRUE(DropDown());
  EXPECT_EQ(Combo->PopupWindow()->Height(), 8 * 16 + Combo->PopupWindow()->GetBordersSize().cy);
  Combo->CloseUp(false);

  auto* inplace = static_cast<TcxComboBox*>(TcxCustomEdit::CreateInplace(&TcxComboBox::StaticClass(), Form.get()));
  inplace->SetParent(Form.get());
  inplace->SetBounds(20, 100, 140, 21);
  inplace->Properties()->SetDropDownSizeable(true);
  inplace->Properties()->SetPopupHeight(250);
  // Starts as null and is filled by Activate, which takes the pointer by reference. The test then
  // owns the data.
  TcxCustomEditData* data = nullptr;
  inplace->Activate(data);
  auto* dropData = dynamic_cast<TcxCustomDropDownEditData*>(data);
  ASSERT_NE(dropData, nullptr);
  // Stands for a user who resized the popup in this cell: the height now lives in the cell's data.
  // ResetPopupHeight must clear that one and leave the 250 in the properties alone.
  dropData->PopupSizeChanged = true;
  dropData->Height = 300;
  inplace->ResetPopupHeight();
  EXPECT_EQ(dropData->Height, 0);
  EXPECT_EQ(inplace->Properties()->PopupHeight(), 250);
  // Deactivated first, then the editor is deleted, and the data it was activated with last.
  inplace->Deactivate();
  delete inplace;
  delete data;
}

// In place, the value a double click stepped to is posted at once with
// ImmediatePost, marked as a post by the lookup.
TEST_F(ComboBoxTest, ADoubleClickPostsTheNextItemAsALookupPost) {
  auto* inplace = static_cast<TcxComboBox*>(TcxCustomEdit::CreateInplace(&TcxComboBox::StaticClass(), Form.get()));
  inplace->SetParent(Form.get());
  inplace->SetBounds(20, 100, 140, 21);
  for (const char* item : {"Apple", "Banana"}) inplace->Properties()->Items()->Add(item);
  inplace->Properties()->SetRevertable(true);
  inplace->Properties()->SetImmediatePost(true);
  std::vector<bool> posts;
  // Reads the flag while the post is running, as it is true only then; the check after the double
  // click finds it false again.
  inplace->OnPostEditValue = [&](TObject*) { posts.push_back(inplace->IsPostingByLookup()); };
  TcxCustomEditData* data = nullptr;
  inplace->Activate(data);
  PumpMessages();
  // No item is current yet, so the step goes from -1 to 0, "Apple".
  SendMessageW(inplace->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  PumpMessages();
  EXPECT_EQ(inplace->Text(), "Apple");
  // Exactly one post, and it was marked as made by the lookup. A second post would add another
  // entry.
  EXPECT_EQ(posts, (std::vector<bool>{true}));
  EXPECT_FALSE(inplace->IsPostingByLookup());
  inplace->Deactivate();
  delete inplace;
  delete data;
}

} // namespace
