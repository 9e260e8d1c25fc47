// The table controller driven by posted keys and mouse presses on the
// view's site: focus, navigation, selection, paging, new and deleted
// records, incremental search; and its search for the next focusable index.
#include <gtest/gtest.h>

#include <functional>

#include "grid/controller/controllerstrings.h"
#include "grid/controller/tests/gridinputtesting.h"
#include "grid/editing/editingcontroller.h"
#include "grid/site/gridsite.h"
#include "platform/win32.h"

using namespace tarnel::grid;

namespace {

using TcxCustomGridTableControllerTest = GridInputTest;

// Each row of the table sets options, the focused cell and perhaps the top record, posts one key
// and then compares the focused record, the focused item and the top record.
TEST_F(TcxCustomGridTableControllerTest, KeysMoveTheFocusedRecordAndItem) {
  // The expected numbers rest on a page of ten whole records: with another page size the PageDown
  // and PageUp rows below would no longer hold.
  ASSERT_EQ(Controller()->GetVisibleRecordCount(0, true), 10);
  // startTop comes last with a default of 0, so a row names it only when the view has to be
  // scrolled before the key is pressed.
  struct Case {
    const char* name;
    std::function<void(TcxCustomGridTableView*)> options;
    int row;
    bool codeFocused;
    uint16_t key;
    TShiftState shift;
    int expectedRow;
    bool expectedCode;
    int expectedTop;
    int startTop = 0;
  };
  auto tabs = [](TcxCustomGridTableView* v) { v->OptionsBehavior()->SetFocusCellOnTab(true); };
  // Cycling is set on top of Tab navigation, so the rows using it differ from the "tabs" rows in
  // one option alone.
  auto cycling = [](TcxCustomGridTableView* v) {
    v->OptionsBehavior()->SetFocusCellOnTab(true);
    v->OptionsBehavior()->FocusCellOnCycle = true;
  };
  auto none = [](TcxCustomGridTableView*) {};
  // The paging rows follow from ten records a page and thirty in all. PageDown on record 9 goes to
  // 9 + 10 = 19 with 10 on top; from 25 a full page would pass the end, so the focus stops at 29
  // and the top at 29 - 9 = 20. PageUp on the top record 12 goes to 12 - 10 = 2, which becomes the
  // top.
  const Case cases[] = {
      {"Tab to the next cell", tabs, 3, false, VK_TAB, {}, 3, true, 0},
      {"Shift+Tab to the previous cell", tabs, 3, true, VK_TAB, {ssShift}, 3, false, 0},
      {"Tab at the last cell stays without cycling", tabs, 3, true, VK_TAB, {}, 3, true, 0},
      {"Tab at the last cell cycles to the next record", cycling, 3, true, VK_TAB, {}, 4, false, 0},
      {"Shift+Tab at the first cell cycles back", cycling, 3, false, VK_TAB, {ssShift}, 2, true, 0},
      {"Tab without FocusCellOnTab leaves the cell", none, 3, false, VK_TAB, {}, 3, false, 0},
      {"PageDown focuses the last visible record", none, 2, false, VK_NEXT, {}, 9, false, 0},
      {"PageDown on the last visible record shows the next page", none, 9, false, VK_NEXT, {}, 19, false, 10},
      {"PageDown near the end stops at the last record", none, 25, false, VK_NEXT, {}, 29, false, 20},
      {"PageUp focuses the top record", none, 6, false, VK_PRIOR, {}, 0, false, 0},
      {"PageUp on the top record shows the previous page", none, 12, false, VK_PRIOR, {}, 2, false, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once for the test; running it again here gives each row a fresh
    // view, so options, focus and scrolling don't carry over from the row before. An ASSERT that
    // fails inside SetUp returns from SetUp alone, and the macro is what makes the loop stop too.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    c.options(View);
    Controller()->FocusRecordWithSelection(c.row, false);
    Controller()->SetFocusedItem(c.codeFocused ? CodeItem : NameItem);
    // This comes after the focus change, so that no scrolling done by focusing record 12 can take
    // it off the top line, where PageUp has to find it to turn the page.
    if (c.startTop) Controller()->SetTopRecordIndex(c.startTop);
    PumpMessages();
    PressKey(c.key, c.shift);
    EXPECT_EQ(Controller()->FocusedRecordIndex(), c.expectedRow);
    // The two items stand for the first and the last cell of a record, so a single flag is enough
    // to tell where Tab went.
    EXPECT_EQ(Controller()->FocusedItem(), c.expectedCode ? CodeItem : NameItem);
    EXPECT_EQ(Controller()->TopRecordIndex(), c.expectedTop);
    TearDown();
  }
}

TEST_F(TcxCustomGridTableControllerTest, AClickFocusesTheRecordAndItemUnderIt) {
  Click(4, CodeItem);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 4);
  EXPECT_EQ(Controller()->FocusedItem(), CodeItem);
  // A record that cannot take the focus keeps it where it was.
  View->OptionsSelection()->SetCellSelect(false);
  // With cell selection off the press still moves the focused record, here from 4 to 7, but the
  // item focused by the first click is given up and no other takes its place, so no editor starts
  // either.
  Click(7, NameItem);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 7);
  EXPECT_EQ(Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(Controller()->EditingController()->IsEditing());
}

// The clicks of a row are replayed in order on a fresh view, and just the selection left at the
// end is compared.
TEST_F(TcxCustomGridTableControllerTest, MouseSelectsByShiftState) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, TShiftState>> clicks;
    std::vector<int> selected;
  };
  // A plain or a Ctrl click sets the anchor that a later Shift click measures from. In the fourth
  // row Ctrl+click moves it from 2 to 8, so Shift+click on 4 selects 4 to 8 and drops 2. With Ctrl
  // held as well, the range 6 to 8 is added and record 1 stays. Expected rows are listed in
  // ascending order, even for a range taken upwards.
  const Case cases[] = {
      {"a click selects the record alone", {{2, {}}, {5, {}}}, {5}},
      {"Ctrl+click adds and removes", {{2, {}}, {5, {ssCtrl}}, {7, {ssCtrl}}, {5, {ssCtrl}}}, {2, 7}},
      {"Shift+click selects from the anchor", {{2, {}}, {5, {ssShift}}}, {2, 3, 4, 5}},
      {"Shift+click replaces the selection", {{2, {}}, {8, {ssCtrl}}, {4, {ssShift}}}, {4, 5, 6, 7, 8}},
      {"Ctrl+Shift+click adds the range", {{1, {}}, {6, {ssCtrl}}, {8, {ssCtrl, ssShift}}}, {1, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    // The option has to be set again for each row, since SetUp has just replaced the view.
    View->OptionsSelection()->SetMultiSelect(true);
    for (const auto& [row, shift] : c.clicks) Click(row, NameItem, shift);
    EXPECT_EQ(SelectedRows(), c.selected);
    TearDown();
  }
}

TEST_F(TcxCustomGridTableControllerTest, ACtrlPressOnASelectedRecordUnselectsOnlyOnItsRelease) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->ImmediateEditor = false;
  Click(2, NameItem);
  Click(4, NameItem, {ssCtrl});
  ASSERT_EQ(SelectedRows(), (std::vector<int>{2, 4}));
  // The press alone, on a record already selected, must leave the selection as it is and only note
  // that a change is pending; the release over the same record then takes 4 out and leaves 2.
  MouseDown(Site(), mbLeft, CellPoint(4, NameItem), {ssCtrl});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 4}));
  EXPECT_TRUE(Controller()->ClickSelectionPending());
  MouseUp(Site(), mbLeft, CellPoint(4, NameItem), {ssCtrl});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2}));
  // Released over another record, the deferred change is dropped.
  Click(6, NameItem, {ssCtrl});
  // Record 6 has just joined 2, so this press also lands on a selected record and its change
  // waits. The release over 8 must both clear the pending state and leave 2 and 6 selected.
  MousePressRelease(Site(), CellPoint(6, NameItem), CellPoint(8, NameItem));
  EXPECT_FALSE(Controller()->ClickSelectionPending());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 6}));
}

TEST_F(TcxCustomGridTableControllerTest, KeysSelectRecords) {
  View->OptionsSelection()->SetMultiSelect(true);
  // Selecting record 1 along with the focus makes it the anchor, so Shift+PageDown to the last
  // visible record, 9, selects 1 to 9.
  Controller()->FocusRecordWithSelection(1, true);
  PressKey(VK_NEXT, {ssShift});
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 9);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Without Shift the key selects the record it reaches, the top one, and drops the old range.
  PressKey(VK_PRIOR);
  EXPECT_EQ(SelectedRows(), std::vector<int>{0});
  // Ctrl+Space toggles, and its character goes nowhere.
  Controller()->FocusRecordWithSelection(3, false);
  // The focus was moved to 3 without selecting it, so record 0 is still selected and the toggle
  // adds 3 to it.
  PressKey(VK_SPACE, {ssCtrl});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 3}));
  EXPECT_FALSE(Controller()->EditingController()->IsEditing());
  PressKey('A', {ssCtrl});
  EXPECT_EQ(Data()->GetSelectedCount(), RecordCount);
}

TEST_F(TcxCustomGridTableControllerTest, LeavingTheViewUnselectsALoneFocusedRecord) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->ImmediateEditor = false;
  Click(3, NameItem);
  // The rule under test is about a selection that holds just the focused record, so that state is
  // checked before the focus is lost.
  ASSERT_EQ(SelectedRows(), std::vector<int>{3});
  // The grid's only view keeps the grid's focus: its handler runs alone.
  Controller()->FocusLost();
  EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(TcxCustomGridTableControllerTest, InsertAndDeleteKeys) {
  // The recorder answers the confirmation in place of a user and keeps its text, caption and
  // flags. It starts with Cancel, so the first Delete must ask and then remove nothing.
  TMessageBoxRecorder boxes(IDCANCEL);
  Controller()->FocusRecordWithSelection(4, false);
  PressKey(VK_DELETE);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Delete record?");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Confirm");
  EXPECT_EQ(boxes.Boxes[0].Flags, static_cast<unsigned>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(Data()->GetRecordCount(), RecordCount);
  boxes.Answer = IDOK;
  PressKey(VK_DELETE);
  EXPECT_EQ(Data()->GetRecordCount(), RecordCount - 1);
  // With record 4 gone the ones after it move up by one, so index 4 now holds "R05".
  EXPECT_EQ(Value(4, NameItem), "R05");
  // Several selected records: the other question, and all of them go.
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->ImmediateEditor = false;
  Click(1, NameItem);
  Click(3, NameItem, {ssShift});
  PressKey(VK_DELETE);
  EXPECT_EQ(boxes.Boxes.back().Text, "Delete all selected records?");
  // One record went before and the range 1 to 3 goes now, which makes four. Index 1 then holds
  // "R05", because "R04" was the one deleted first.
  EXPECT_EQ(Data()->GetRecordCount(), RecordCount - 4);
  EXPECT_EQ(Value(1, NameItem), "R05");
  // Insert puts a new record before the focused one, being edited.
  PressKey(VK_INSERT);
  EXPECT_EQ(Data()->GetRecordCount(), RecordCount - 3);
  EXPECT_TRUE(Data()->GetEditState() & 1);
}

TEST_F(TcxCustomGridTableControllerTest, IncrementalSearchFollowsTypedCharacters) {
  View->OptionsBehavior()->SetIncSearch(true);
  // Text properties can search; the editor does not start for the typed keys.
  TypeText("R1");
  // The typed text is matched from the start of the names: "R1" passes over "R01" and stops at
  // "R10", record 10.
  EXPECT_EQ(Controller()->IncSearchingText(), "R1");
  EXPECT_EQ(Controller()->IncSearchingItem(), NameItem);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 10);
  EXPECT_FALSE(Controller()->EditingController()->IsEditing());
  // Ctrl+Down keeps the search text and goes on to the next match, "R11". Typing "5" then extends
  // the text to "R15", and Backspace takes one character off again.
  PressKey(VK_DOWN, {ssCtrl});
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 11);
  TypeText("5");
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 15);
  PressKey(VK_BACK);
  EXPECT_EQ(Controller()->IncSearchingText(), "R1");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Controller()->IsIncSearching());
  // A new focused item ends a search too.
  TypeText("R2");
  Controller()->SetFocusedItem(CodeItem);
  EXPECT_FALSE(Controller()->IsIncSearching());
}

TEST_F(TcxCustomGridTableControllerTest, IncrementalSearchTakesACharacterTypedAsTwoHalvesWhole) {
  View->OptionsBehavior()->SetIncSearch(true);
  // Record 12 is the one record given this name, so the focus can get there only if the search
  // text matches the whole character. U+1F352 comes as the halves D83C and DF52, and neither is a
  // valid character by itself.
  Data()->SetValue(12, NameItem->Index(), Variant(std::string("R\U0001F352")));
  // The character outside the BMP arrives as two WM_CHARs, one per half.
  TypeText("R\U0001F352");
  EXPECT_EQ(Controller()->IncSearchingText(), "R\U0001F352");
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 12);
}

TEST_F(TcxCustomGridTableControllerTest, FindsTheNextFocusableIndex) {
  // An index of -1 means no item, both as the starting point and as the result. The cycled field
  // tells whether the search had to wrap round.
  struct Case {
    const char* name;
    int from;
    bool forward, cycle;
    int expected;
    bool cycled;
  };
  // Items: VName, VCode, a third one that cannot take the focus.
  TTestTableItem* fixed = AddItem("VFixed");
  // The third item gets index 2 and must be passed over: going forward from 1 finds nothing unless
  // cycling wraps to 0. Starting backwards from -1 enters at the end and reaches 1, which does not
  // count as a wrap.
  fixed->Options()->SetFocusing(false);
  const Case cases[] = {
      {"forward from none", -1, true, false, 0, false},
      {"backward from none without cycling", -1, false, false, -1, false},
      {"backward from none with cycling skips the fixed item", -1, false, true, 1, false},
      {"forward past the last without cycling", 1, true, false, -1, false},
      {"forward past the last with cycling", 1, true, true, 0, true},
      {"backward from the first with cycling", 0, false, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each row, so that a true left by one search can't be taken for the result of the
    // next.
    bool cycled = false;
    EXPECT_EQ(Controller()->FindNextItem(c.from, c.forward, c.cycle, cycled), c.expected);
    EXPECT_EQ(cycled, c.cycled);
  }
  // Alone, the only focusable item finds itself by cycling.
  bool cycled = false;
  NameItem->Options()->SetFocusing(false);
  // Items 0 and 2 now refuse the focus, so the search goes past 2, wraps, passes 0 and comes back
  // to 1. Without cycling the same start gives -1.
  EXPECT_EQ(Controller()->FindNextItem(1, true, true, cycled), 1);
  EXPECT_TRUE(cycled);
  EXPECT_EQ(Controller()->FindNextItem(1, true, false, cycled), -1);
}

TEST_F(TcxCustomGridTableControllerTest, TopRecordIndexIsClippedToTheLastPage) {
  struct Case {
    const char* name;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"below zero", -5, 0}, {"inside", 7, 7}, {"past the last page", 25, 20}, {"past the records", 100, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each value is absolute, so the rows can share one view. The highest top is 30 - 10 = 20,
    // which still fills the page; 25 and 100 are both brought back to it.
    Controller()->SetTopRecordIndex(c.value);
    EXPECT_EQ(Controller()->TopRecordIndex(), c.expected);
  }
  EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 20);
  Data()->SetRecordCount(4);
  // Four records fit on one page, so the limit is 0 and not the negative 4 - 10.
  EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 0);
}

TEST_F(TcxCustomGridTableControllerTest, MakingARecordVisibleScrollsJustEnough) {
  // The steps build on each other. Record 14 has to be the last of ten, so the top becomes 14 - 9
  // = 5; record 2 lies above that and becomes the top itself; record 8 is within 2 to 11, so
  // nothing moves.
  Controller()->MakeRecordVisible(View->GetRecordByIndex(14));
  EXPECT_EQ(Controller()->TopRecordIndex(), 5);
  Controller()->MakeRecordVisible(View->GetRecordByIndex(2));
  EXPECT_EQ(Controller()->TopRecordIndex(), 2);
  Controller()->MakeRecordVisible(View->GetRecordByIndex(8));
  EXPECT_EQ(Controller()->TopRecordIndex(), 2);
}

} // namespace

namespace {

TEST_F(TcxCustomGridTableControllerTest, PullFocusingFollowsThePressedMouseAndScrollsPastTheRecords) {
  View->OptionsBehavior()->PullFocusing = true;
  View->OptionsBehavior()->ImmediateEditor = false;
  MouseDown(Site(), mbLeft, CellPoint(2, NameItem));
  ASSERT_EQ(Controller()->FocusedRecordIndex(), 2);
  ASSERT_TRUE(Controller()->PullFocusing());
  MouseMove(Site(), CellPoint(5, NameItem), {ssLeft});
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 5);
  // Below the records the focus goes on by itself, a record a tick.
  MouseMove(Site(), TPoint{30, Site()->ClientHeight() + 20}, {ssLeft});
  EXPECT_NE(Controller()->PullFocusingScrollTimer(), nullptr);
  // These are real timer ticks, so the test waits for a record well past 9, the last one of the
  // first page, instead of counting ticks. Records remain below 14, so the focus could still go on
  // when the button is released.
  EXPECT_TRUE(PumpUntil([&] { return Controller()->FocusedRecordIndex() >= 14; }));
  MouseUp(Site(), mbLeft, TPoint{30, Site()->ClientHeight() + 20});
  EXPECT_FALSE(Controller()->PullFocusing());
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), nullptr);
  // Messages still queued after the release are handled before the second look; a tick that still
  // moved the focus would show up here.
  int stopped = Controller()->FocusedRecordIndex();
  PumpMessages();
  EXPECT_EQ(Controller()->FocusedRecordIndex(), stopped);
}

} // namespace
