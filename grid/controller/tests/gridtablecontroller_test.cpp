// The table view's controller: its keys over records, cells, group rows
// and the new-item row; the focus scrolled into view; the columns'
// horizontal position; sorting by header clicks; drag scrolling at the
// edges; the filter popup it makes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/dragobjects/tabledragobjects.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/tablelayout/tests/tablelayoutfixture.h"
#include "platform/controls/timer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/activationtesting.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Drives the table view's controller over a laid-out view with three columns, Name, City and Note.
// The helpers change the focus or the site's size and then call Relayout, so the bounds and rows a
// test reads next belong to the new state. Tests that check a repaint or count layouts do without
// that extra layout at the decisive moment. Record numbers are the view's row positions, so
// sorting changes them, while a record index taken from the data controller stays with its record.
class GridTableControllerTest : public TableLayoutTest {
public:
  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxGridColumn* Column(int index) { return View->Columns(index); }
  // The key goes straight to the controller's KeyDown rather than through the message queue, so
  // neither the window's keyboard focus nor pumping matters here.
  void Key(uint16_t key, TShiftState shift = {}) {
    uint16_t k = key;
    Controller()->KeyDown(k, shift);
    Relayout();
  }
  // The new-item row loses the focus first, since an earlier case in a loop may have left it
  // there. An item of -1 clears the focused cell, which is the state for whole-row selection.
  void Focus(int record, int item = -1) {
    Data()->SetNewItemRowFocused(false);
    Data()->ChangeFocusedRowIndex(record);
    Controller()->SetFocusedItem(item >= 0 ? Column(item) : nullptr);
    Relayout();
  }
  // The records the rows area shows, first to last.
  std::vector<int> ShownRecords() {
    std::vector<int> shown;
    // Index is the record's position in the view, so after a sort the result still reads as
    // consecutive rows.
    for (int i = 0; i < Rows()->RowCount(); ++i) shown.push_back(Row(i)->GridRecord()->Index());
    return shown;
  }
  // Columns in sorting order, each with "+" (ascending) or "-".
  std::string Sorting() {
    // One slot for each column, filled by sort index rather than column order: with City at index
    // 0 and Name at 1 the result starts with City. An index beyond the column count makes at()
    // throw instead of being lost.
    std::vector<std::string> levels(View->ColumnCount());
    for (int i = 0; i < View->ColumnCount(); ++i) {
      TcxGridColumn* column = Column(i);
      int index = column->SortIndex();
      // Both conditions are needed for a level: a place in the sorting and a direction.
      if (index >= 0 && column->SortOrder() != soNone)
        levels.at(index) = column->Caption() + (column->SortOrder() == soAscending ? "+" : "-");
    }
    std::string s;
    // Slots that no column filled are skipped, so an unsorted view gives an empty string.
    for (const std::string& level : levels)
      if (!level.empty()) s += (s.empty() ? "" : " ") + level;
    return s;
  }
  // Takes the position among the visible headers, not the column's index. The bounds are in the
  // site's client coordinates and shift with LeftPos, so ask again after every scroll or layout.
  TPoint HeaderCentre(int visibleIndex) {
    TRect r = Info()->HeaderViewInfo()->Items(visibleIndex)->Bounds;
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // A site narrower than the columns (240 pixels of data).
  void MakeNarrow() {
    Grid->SetWidth(150);
    Relayout();
    // A failing ASSERT returns from this helper only; the calling test would run on.
    ASSERT_GT(Info()->DataWidth(), Info()->GetClientWidth());
  }
  // The largest LeftPos, where the last column ends at the right edge. It is meaningful only while
  // the columns are wider than the site: with 240 pixels of data and 150 of client width it gives
  // 90, with a wide site it would be negative.
  int MaxLeftPos() { return Info()->DataWidth() - Info()->GetClientWidth(); }
};

TEST_F(GridTableControllerTest, KeysMoveTheFocusOverRecordsAndCells) {
  struct Case {
    const char* name;
    bool cellSelect;
    int record, item;
    uint16_t key;
    TShiftState shift;
    // An expectedItem of -1 stands for no focused cell.
    int expectedRecord, expectedItem;
  };
  // The records run from 0 to 7 and the items from 0 to 2, so the cases on 0, 7 and item 2 check
  // that a key stops at the end. Home and End mean a cell with cell selection, but a record with
  // Ctrl or without cell selection.
  const Case cases[] = {
      {"Down", true, 2, 0, VK_DOWN, {}, 3, 0},
      {"Up", true, 2, 0, VK_UP, {}, 1, 0},
      {"Up on the first record", true, 0, 0, VK_UP, {}, 0, 0},
      {"Down on the last record", true, 7, 0, VK_DOWN, {}, 7, 0},
      {"Home goes to the first cell", true, 4, 2, VK_HOME, {}, 4, 0},
      {"End goes to the last cell", true, 4, 0, VK_END, {}, 4, 2},
      {"Ctrl+Home goes to the first record", true, 4, 1, VK_HOME, {ssCtrl}, 0, 1},
      {"Ctrl+End goes to the last record", true, 4, 1, VK_END, {ssCtrl}, 7, 1},
      {"Home without cells", false, 4, -1, VK_HOME, {}, 0, -1},
      {"End without cells", false, 4, -1, VK_END, {}, 7, -1},
      {"Right moves a cell", true, 3, 0, VK_RIGHT, {}, 3, 1},
      {"Left moves a cell", true, 3, 2, VK_LEFT, {}, 3, 1},
      {"Right on the last cell stays", true, 3, 2, VK_RIGHT, {}, 3, 2},
      {"PageDown goes to the last shown record", true, 1, 0, VK_NEXT, {}, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The option is set before the focus, so that the cell is focused under the same mode in which
    // the key is pressed.
    View->OptionsSelection()->SetCellSelect(c.cellSelect);
    Focus(c.record, c.item);
    Key(c.key, c.shift);
    EXPECT_EQ(Controller()->FocusedRecordIndex(), c.expectedRecord);
    EXPECT_EQ(Controller()->FocusedItemIndex(), c.expectedItem);
  }
}

TEST_F(GridTableControllerTest, AFocusedRecordOutOfViewIsScrolledIntoView) {
  Fill(40);
  Relayout();
  int shown = Rows()->FullyVisibleRowCount();
  // The bounds keep the test meaningful: with all 40 records in view nothing would have to scroll.
  ASSERT_GT(shown, 2);
  ASSERT_LT(shown, 40);
  Focus(0, 0);
  // By key: the last record, then back to the first.
  Key(VK_END, {ssCtrl});
  Relayout();
  // The last page is full: if 10 rows fit, the top is 30 and the rows are 30 to 39.
  EXPECT_EQ(Controller()->TopRecordIndex(), 40 - shown);
  EXPECT_EQ(ShownRecords().back(), 39);
  Key(VK_HOME, {ssCtrl});
  Relayout();
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
  // Down past the last whole row scrolls by one row.
  Focus(shown - 1, 0);
  Key(VK_DOWN);
  Relayout();
  // With 10 whole rows, the focus goes from record 9 to 10 and the top from 0 to 1, so the rows
  // are 1 to 10.
  EXPECT_EQ(Controller()->FocusedRecordIndex(), shown);
  EXPECT_EQ(Controller()->TopRecordIndex(), 1);
  // And a focus the data controller moves by itself.
  Data()->ChangeFocusedRowIndex(25);
  Relayout();
  // The two checks together put record 25 between the top and the last whole row, without fixing
  // where: with 10 rows, any top from 16 to 25 passes.
  EXPECT_LE(Controller()->TopRecordIndex(), 25);
  EXPECT_GT(Controller()->TopRecordIndex() + shown, 25);
}

TEST_F(GridTableControllerTest, AFocusMoveRepaintsBothRowsInTheirNewState) {
  // No full layout between: the rows' own layouts follow the focus.
  Focus(2, 0);
  // Reads the state from the row's view info, not from the data. Cell 1 is looked at although cell
  // 0 has the focus, so it shows the selection of the whole row. A row that is not a data row
  // counts as not selected.
  auto selected = [&](int row) {
    auto* data = dynamic_cast<TcxGridDataRowViewInfo*>(Rows()->GetRealItem(View->ViewData()->Records(row), row));
    return data && data->Cells(1)->Selected();
  };
  ASSERT_TRUE(selected(2));
  Data()->ChangeFocusedRowIndex(5);
  // Only messages are pumped here. A Relayout would build the rows anew and hide a row that had
  // not followed the focus by itself.
  PumpMessages();
  EXPECT_FALSE(selected(2));
  EXPECT_TRUE(selected(5));
  Key(VK_UP);
  EXPECT_TRUE(selected(4));
  EXPECT_FALSE(selected(5));
}

TEST_F(GridTableControllerTest, LeftAndRightCollapseAndExpandAGroupRow) {
  // Grouping by the second column puts a group row at record 0.
  Column(1)->SetGroupIndex(0);
  Relayout();
  TcxCustomGridRecord* group = View->ViewData()->Records(0);
  ASSERT_TRUE(group->Expandable());
  Focus(0);
  // The test does not assume how a new group starts: it presses the key that changes the state
  // first and the opposite one after it.
  bool expanded = group->Expanded();
  Key(expanded ? VK_LEFT : VK_RIGHT);
  // The record is fetched again after each key instead of being read through the earlier pointer,
  // so the check does not rely on that object outliving the change.
  EXPECT_NE(View->ViewData()->Records(0)->Expanded(), expanded);
  Key(expanded ? VK_RIGHT : VK_LEFT);
  EXPECT_EQ(View->ViewData()->Records(0)->Expanded(), expanded);
  // Expanded, Down enters the group's first data row.
  if (!View->ViewData()->Records(0)->Expanded()) Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 1);
  EXPECT_FALSE(Controller()->FocusedRecord()->Expandable());
}

TEST_F(GridTableControllerTest, LeftPosIsClampedAndMovesTheColumns) {
  MakeNarrow();
  int max = MaxLeftPos();
  struct Case {
    const char* name;
    int value, expected;
  };
  const Case cases[] = {{"below 0", -5, 0}, {"inside", 30, 30}, {"past the end", max + 100, max}};
  // Taken while LeftPos is still 0, as the base from which the shifted headers are measured.
  const int left0 = Info()->HeaderViewInfo()->Items(0)->Bounds.Left;
  int changes = 0;
  View->OnLeftPosChanged = [&](TObject*) { ++changes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller()->SetLeftPos(c.value);
    Relayout();
    EXPECT_EQ(Controller()->LeftPos(), c.expected);
    // The headers move left by LeftPos.
    EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, left0 - c.expected);
  }
  // The positions go from 0 to 0, to 30 and to the maximum; a value that is clamped to the current
  // one raises no event.
  EXPECT_EQ(changes, 2);  // -5 left it at 0
  // The horizontal scroll bar's steps.
  struct ScrollCase {
    const char* name;
    TScrollCode code;
    int from, position, expected;
  };
  // A page is the client width, cut off at the ends. With a width of 150 and a maximum of 90, a
  // page right from 0 stops at 90 and a page left from there at 0.
  const int page = Info()->GetClientWidth();
  const ScrollCase scrolls[] = {
      {"line right", scLineDown, 20, 0, 30}, {"line left", scLineUp, 20, 0, 10},
      {"page right", scPageDown, 0, 0, std::min(page, max)}, {"page left", scPageUp, max, 0, std::max(0, max - page)},
      {"thumb", scTrack, 0, 40, 40}};
  for (const ScrollCase& s : scrolls) {
    SCOPED_TRACE(s.name);
    Controller()->SetLeftPos(s.from);
    // The position goes in and out: scTrack reads it as the target, while the line and page codes
    // start from the current LeftPos. Afterwards it holds the position really reached, which the
    // scroll bar's thumb has to show.
    int position = s.position;
    Controller()->Scroll(sbHorizontal, s.code, position);
    EXPECT_EQ(Controller()->LeftPos(), s.expected);
    EXPECT_EQ(position, s.expected);
  }
}

TEST_F(GridTableControllerTest, LeftAndRightScrollAtTheEdgeCellsAndFocusedCellsComeIntoView) {
  MakeNarrow();
  View->OptionsSelection()->SetCellSelect(true);
  Focus(2, 0);
  // Focusing the last cell brings its column fully into view.
  Key(VK_END);
  Relayout();
  EXPECT_EQ(Controller()->FocusedItemIndex(), 2);
  TRect last = Info()->HeaderViewInfo()->Items(2)->Bounds;
  TRect area;
  Info()->GetScrollableAreaBounds(area);
  // The last column ends exactly at the area's right edge, which is the same as LeftPos being at
  // its maximum.
  EXPECT_EQ(last.Right, area.Right);
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos());
  // Right on the last cell has nothing left to scroll.
  Key(VK_RIGHT);
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos());
  // Back on the first cell, which is in view again; Left then scrolls.
  Controller()->SetLeftPos(0);
  // The cell is focused while LeftPos is 0, so focusing it has nothing to scroll. The move to 30
  // afterwards takes the columns away and leaves the focus where it is.
  Controller()->SetFocusedItem(Column(0));
  Controller()->SetLeftPos(30);
  Relayout();
  Key(VK_LEFT);
  EXPECT_EQ(Controller()->FocusedItemIndex(), 0);
  // There is no cell to the left, so the key scrolls by one step of 10 instead, from 30 to 20.
  EXPECT_EQ(Controller()->LeftPos(), 20);
  // The focus is on the first cell already, yet Home still brings that cell fully into view.
  Key(VK_HOME);
  Relayout();
  EXPECT_EQ(Controller()->LeftPos(), 0);
}

TEST_F(GridTableControllerTest, TheNewItemRowTakesItsPlaceAboveTheFirstRecord) {
  View->OptionsView()->SetNewItemRow(true);
  Relayout();
  struct Case {
    const char* name;
    bool onNewItemRow;
    int record;
    uint16_t key;
    bool expectedOnNewItemRow;
    // Read only when the focus is expected on a record; the -1 in the other cases is a filler.
    int expectedRecord;
  };
  const Case cases[] = {
      {"Up from the first record", false, 0, VK_UP, true, -1},
      {"PageUp on the first record", false, 0, VK_PRIOR, true, -1},
      {"Up from the second record", false, 1, VK_UP, false, 0},
      {"PageUp on the new-item row does nothing", true, 0, VK_PRIOR, true, -1},
      {"Up on the new-item row does nothing", true, 0, VK_UP, true, -1},
      {"Down from the new-item row", true, 0, VK_DOWN, false, 0},
      {"PageDown from the new-item row", true, 0, VK_NEXT, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(c.record, 0);
    // This has to come after Focus, which takes the focus off the new-item row.
    if (c.onNewItemRow) View->ViewData()->NewItemRecord()->SetFocused(true);
    ASSERT_EQ(Data()->NewItemRowFocused(), c.onNewItemRow);
    Key(c.key);
    EXPECT_EQ(Data()->NewItemRowFocused(), c.expectedOnNewItemRow);
    if (c.expectedOnNewItemRow) EXPECT_EQ(Controller()->FocusedRecord(), View->ViewData()->NewItemRecord());
    else EXPECT_EQ(Controller()->FocusedRecordIndex(), c.expectedRecord);
  }
  // Neither appending nor deleting works from the new-item row.
  View->ViewData()->NewItemRecord()->SetFocused(true);
  EXPECT_FALSE(Controller()->CanAppend());
  EXPECT_FALSE(Controller()->CanDelete(false));
}

// Adds real mouse presses on headers. The site must hold the keyboard focus, and the base SetUp
// has to run first because it makes the view. If the focus is not obtained, the ASSERT in SetUp
// keeps the test body from running.
class HeaderClickTest : public GridTableControllerTest {
public:
  void SetUp() override {
    GridTableControllerTest::SetUp();
    ASSERT_TRUE(HoldFocus(View->GetSite())) << "the view's site did not get the keyboard focus";
  }
  // The real cursor stands where the press is, as a user's would: taking
  // the mouse capture makes the system report a move to where it stands.
  void PlaceCursor(TPoint p) {
    TakeBackActivation(Form.get());
    // SetCursorPos wants screen coordinates, while the simulated presses use the site's client
    // coordinates.
    TPoint screen = View->GetSite()->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
  }
  // The cursor is placed before the press for the reason given above, and the layout at the end
  // makes the header bounds valid for the next click.
  void Click(TPoint p, TShiftState shift = {}) {
    PlaceCursor(p);
    MouseDown(View->GetSite(), mbLeft, p, shift);
    MouseUp(View->GetSite(), mbLeft, p, shift);
    Relayout();
  }
  void Click(int visibleIndex, TShiftState shift = {}) { Click(HeaderCentre(visibleIndex), shift); }
};

TEST_F(HeaderClickTest, HeaderClicksSortWithShiftAddingAndCtrlRemovingALevel) {
  struct Step {
    const char* name;
    int header;
    TShiftState shift;
    const char* expected;
  };
  // The steps build on each other: each starts from the sorting the one before it left. Shift on
  // Name keeps it at the first level and turns only its direction, so "Name- City+" becomes "Name+
  // City+".
  const Step steps[] = {
      {"a click sorts ascending", 0, {}, "Name+"},
      {"a second click turns the order", 0, {}, "Name-"},
      {"Shift adds a level", 1, {ssShift}, "Name- City+"},
      {"Shift on a sorted column turns its order only", 0, {ssShift}, "Name+ City+"},
      {"a plain click replaces the sorting", 2, {}, "Note+"},
      {"Ctrl takes the column's sorting off", 2, {ssCtrl}, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Click(s.header, s.shift);
    EXPECT_EQ(Sorting(), s.expected);
    EXPECT_EQ(Controller()->PressedColumn(), nullptr);
  }
}

// Sorting moves the focused record: the view shows it where it went, laid
// out once from the new top (not at the old top and again for the scroll).
TEST_F(HeaderClickTest, ASortKeepsTheFocusedRecordInViewWithOneLayout) {
  struct Case {
    const char* name;
    std::function<void()> sort;
  };
  const Case cases[] = {
      {"through the column", [&] { Column(0)->SetSortOrder(soDescending); }},
      {"by the sort index", [&] { Column(1)->SetSortIndex(0); }},
      {"by a header click",
       [&] {
         // The Click helper is not used because its Relayout would add a layout to the count this
         // test checks.
         TPoint p = HeaderCentre(0);
         PlaceCursor(p);
         MouseDown(View->GetSite(), mbLeft, p);
         MouseUp(View->GetSite(), mbLeft, p);
       }},
  };
  Fill(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same two levels. They are set in this order because the first
    // column sorted becomes the first level; moving City to index 0 then has an effect.
    Data()->ClearSorting(false);
    Column(0)->SetSortOrder(soAscending);
    Column(1)->SetSortOrder(soDescending);
    ASSERT_EQ(Sorting(), "Name+ City-");
    Focus(0, 0);
    // The data controller's record index names the same record before and after the sort, unlike
    // the controller's index, which is its row. It proves that the focus followed the record.
    const int record = Data()->GetFocusedRecordIndex();
    const int shown = Rows()->FullyVisibleRowCount();
    ASSERT_EQ(Controller()->TopRecordIndex(), 0);
    // Read after Focus, whose own layout must not be counted.
    const int layouts = Info()->RepaintedLayoutCount();
    c.sort();
    // The rows as the change laid them out, no layout of the test's own.
    const int row = Controller()->FocusedRecordIndex();
    EXPECT_EQ(Data()->GetFocusedRecordIndex(), record);
    // Without this the test would prove nothing, as a record still on the first page needs no
    // scroll. If all names differ, turning the order sends row 0 of 40 to row 39.
    ASSERT_GE(row, shown) << "the focused record did not move out of the first page";
    EXPECT_EQ(Info()->RepaintedLayoutCount(), layouts + 1);
    ASSERT_GT(Rows()->RowCount(), 0);
    // The single layout already starts at the new top; a layout from the old top would show other
    // records here.
    EXPECT_EQ(Row(0)->GridRecord()->Index(), Controller()->TopRecordIndex());
    const std::vector<int> records = ShownRecords();
    EXPECT_NE(std::find(records.begin(), records.end(), row), records.end());
  }
}

// A sorting or grouping event handler that raises leaves the grid unlocked:
// later changes are laid out at once again.
TEST_F(GridTableControllerTest, ARaisingSortingOrGroupingHandlerLeavesTheGridUnlocked) {
  struct Case {
    const char* name;
    // A pointer to the event member lets one loop install the raising handler on either event.
    TNotifyEvent TcxCustomDataController::*event;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"sorting", &TcxCustomDataController::OnSortingChanged, [&] { Column(0)->SetSortOrder(soDescending); }},
      {"grouping", &TcxCustomDataController::OnGroupingChanged, [&] { Column(1)->SetGroupIndex(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data()->*c.event = [](TObject*) { throw EInvalidOperation("handler failed"); };
    EXPECT_THROW(c.change(), EInvalidOperation);
    // The handler is removed before the next change, so that only a lock left behind could hold
    // back the layout.
    Data()->*c.event = nullptr;
    EXPECT_FALSE(Grid->IsUpdateLocked());
    const int layouts = Info()->RepaintedLayoutCount();
    // No Relayout follows: the count can rise only if the change itself is laid out at once.
    Column(2)->SetWidth(Column(2)->Width() + 10);
    EXPECT_GT(Info()->RepaintedLayoutCount(), layouts) << "a wider column was not laid out";
  }
}

// The rows change places under a sorting click, so all of them are to be
// painted again, not only the header that was pressed.
TEST_F(HeaderClickTest, ASortingClickRepaintsTheRows) {
  Column(0)->SetSortOrder(soAscending);
  Relayout();
  HWND site = View->GetSite()->Handle();
  TRect rows = Row(0)->Bounds;
  // The first row's rectangle stretched to the last row's bottom covers all the rows shown.
  rows.Bottom = Row(Rows()->RowCount() - 1)->Bounds.Bottom;
  TPoint p = HeaderCentre(0);
  PlaceCursor(p);
  MouseDown(View->GetSite(), mbLeft, p);
  // Paints what the press invalidated, then ValidateRect clears whatever is left. From here on the
  // update region holds only what the release adds.
  UpdateWindow(site);
  ValidateRect(site, nullptr);
  // Sent, not posted: nothing is painted before the update region is read.
  SendMessageW(site, WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  ASSERT_EQ(Sorting(), "Name-");
  // GetUpdateRgn fills an existing region, so an empty one is made for it.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  HRGN unpainted = CreateRectRgn(rows.Left, rows.Top, rows.Right, rows.Bottom);
  GetUpdateRgn(site, update, FALSE);
  // Takes the update region away from the rows' area. An empty remainder means that every part of
  // the rows is due to be painted; a single row left out would give another result.
  EXPECT_EQ(CombineRgn(unpainted, unpainted, update, RGN_DIFF), NULLREGION);
  DeleteObject(unpainted);
  DeleteObject(update);
}

TEST_F(HeaderClickTest, AClickOnAGroupedColumnKeepsTheOtherSortingAndADragDoesNotSort) {
  View->OptionsView()->SetGroupByBox(true);
  Column(0)->SetSortOrder(soAscending);
  Column(1)->SetSortOrder(soAscending);
  Column(1)->SetGroupIndex(0);
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  Relayout();
  ASSERT_EQ(Sorting(), "Name+ City+");
  // The box's first item is City, the only grouped column.
  TRect grouped = Info()->GroupByBoxViewInfo()->Items(0)->Bounds;
  TPoint p{(grouped.Left + grouped.Right) / 2, (grouped.Top + grouped.Bottom) / 2};
  PlaceCursor(p);
  MouseDown(View->GetSite(), mbLeft, p);
  // Held down, the header is painted pressed.
  EXPECT_EQ(Controller()->PressedColumn(), Column(1));
  EXPECT_TRUE(Info()->GroupByBoxViewInfo()->Items(0)->IsPressed());
  MouseUp(View->GetSite(), mbLeft, p);
  Relayout();
  // A plain click on an ungrouped header would have replaced the sorting. On the grouped one it
  // only turns City's order and leaves Name's level alone.
  EXPECT_EQ(Sorting(), "Name+ City-");
  // Released far from where it was pressed, the press sorts nothing.
  PlaceCursor(HeaderCentre(0));
  MousePressRelease(View->GetSite(), HeaderCentre(0), TPoint{HeaderCentre(0).X + 60, HeaderCentre(0).Y + 80});
  PumpMessages();
  Relayout();
  EXPECT_EQ(Sorting(), "Name+ City-");
  EXPECT_EQ(Controller()->PressedColumn(), nullptr);
}

TEST_F(GridTableControllerTest, ADragRestingAtAnEdgeScrollsTheColumns) {
  MakeNarrow();
  TRect area;
  Info()->GetScrollableAreaBounds(area);
  int y = (area.Top + area.Bottom) / 2;
  struct Case {
    const char* name;
    int x;
    TcxDirection expected;
    // A y of -1 means the middle of the scrollable area; only the case over the header sets its
    // own.
    int y = -1;
  };
  const Case cases[] = {{"left zone", area.Left + 3, dirLeft},
                        {"right zone", area.Right - 3, dirRight},
                        {"right zone over the header", area.Right - 3, dirRight, HeaderCentre(0).Y},
                        {"middle", (area.Left + area.Right) / 2, dirNone},
                        {"outside", area.Right + 5, dirNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller()->CheckDragScrolling(TPoint{c.x, c.y >= 0 ? c.y : y});
    // The direction depends on the zone alone: the left zone gives dirLeft although the columns
    // stand at 0 and cannot scroll further left.
    EXPECT_EQ(Controller()->DragScrollDirection(), c.expected);
    TTimer* timer = Controller()->HeaderDragScrollTimer();
    // The timer exists exactly while there is a direction, so moving to the middle or outside also
    // ends the scrolling.
    EXPECT_EQ(timer != nullptr, c.expected != dirNone);
    if (timer) {
      EXPECT_EQ(timer->Interval(), 35u);
    }
  }
  // Each step scrolls 10 pixels until there is nothing more to scroll.
  Controller()->SetLeftPos(0);
  EXPECT_FALSE(Controller()->CanScroll(dirLeft));
  EXPECT_TRUE(Controller()->CanScroll(dirRight));
  Controller()->CheckDragScrolling(TPoint{area.Right - 3, y});
  Controller()->DragScrollStep();
  EXPECT_EQ(Controller()->LeftPos(), 10);
  // CanScroll ends the loop at the right end. The limit of 100 steps, 1000 pixels, is far more
  // than the columns need and only keeps a failure from looping for ever.
  for (int i = 0; i < 100 && Controller()->CanScroll(dirRight); ++i) Controller()->DragScrollStep();
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos());
  Controller()->CancelMouseOperations();
  EXPECT_EQ(Controller()->DragScrollDirection(), dirNone);
  EXPECT_EQ(Controller()->HeaderDragScrollTimer(), nullptr);
}

TEST_F(GridTableControllerTest, AMovedHeaderScrollsTheColumnsAtTheRightEdge) {
  MakeNarrow();
  TcxCustomGridController* controller = View->Controller();
  // The order matches a real drag: the controller accepts the start point, the site begins the
  // drag, the moves follow and FinishDragAndDrop ends it.
  ASSERT_TRUE(controller->StartDragAndDrop(HeaderCentre(0)));
  TcxGridSite* site = View->GetSite();
  site->BeginDragAndDrop();
  TRect area;
  Info()->GetScrollableAreaBounds(area);
  TPoint edge{area.Right - 4, HeaderCentre(0).Y};
  // The scroll steps move the drag on at the real cursor.
  TPoint screen = site->ClientToScreen(edge);
  SetCursorPos(screen.X, screen.Y);
  bool accepted = false;
  site->DragAndDrop(edge, accepted);
  EXPECT_EQ(Controller()->DragScrollDirection(), dirRight);
  // Here the real timer does the scrolling. At 10 pixels every 35 milliseconds, 90 pixels take 9
  // steps or about a third of a second, so 3000 is a generous limit.
  EXPECT_TRUE(PumpUntil([&] { return Controller()->LeftPos() == MaxLeftPos(); }, 3000));
  site->FinishDragAndDrop(false);
  // Ending the drag also has to stop the scrolling and forget the moved column, even when the drop
  // is not accepted.
  EXPECT_EQ(Controller()->DragScrollDirection(), dirNone);
  EXPECT_EQ(Controller()->MovingColumn(), nullptr);
}

TEST_F(GridTableControllerTest, TheFilterPopupIsMadeOnceAndSharedWithTheHeaders) {
  TcxGridFilterPopup* popup = Controller()->FilterPopup();
  ASSERT_NE(popup, nullptr);
  // Compares the exact class, so a derived popup would not pass.
  EXPECT_EQ(popup->ClassType(), &TcxGridFilterPopup::StaticClass());
  EXPECT_EQ(Controller()->FilterPopup(), popup);
  EXPECT_EQ(cxGridFilterPopup(View), popup);
  EXPECT_EQ(popup->GridView(), View);
}

TEST_F(GridTableControllerTest, TheVerticalScrollBarScrollsByRecordsAndPages) {
  Fill(40);
  Relayout();
  int shown = Rows()->FullyVisibleRowCount();
  ASSERT_GT(shown, 2);
  struct Case {
    const char* name;
    TScrollCode code;
    int from, position, expected;
  };
  // With 10 whole rows, a page down goes from 0 to 9, a page up from 9 back to 0, and a thumb at
  // 39 is held at 30, where the last page is full.
  const Case cases[] = {
      {"line down", scLineDown, 3, 0, 4},
      {"line up", scLineUp, 3, 0, 2},
      {"line up at the top", scLineUp, 0, 0, 0},
      {"page down keeps one row", scPageDown, 0, 0, shown - 1},
      {"page up", scPageUp, shown - 1, 0, 0},
      {"thumb dragged", scTrack, 0, 12, 12},
      {"thumb past the end", scTrack, 0, 39, 40 - shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller()->SetTopRecordIndex(c.from);
    int position = c.position;
    Controller()->Scroll(sbVertical, c.code, position);
    EXPECT_EQ(Controller()->TopRecordIndex(), c.expected);
    // The position is written back as for the horizontal bar, so a thumb dragged past the end
    // returns to the real top record.
    EXPECT_EQ(position, c.expected);
  }
}

TEST_F(GridTableControllerTest, ShowNextPageKeepsOneRowOfTheLastPage) {
  Fill(40);
  Relayout();
  int shown = Rows()->FullyVisibleRowCount();
  // With a single row a page step of shown - 1 would be 0 and the test could not tell a move from
  // none.
  ASSERT_GT(shown, 1);
  Controller()->ShowNextPage();
  // With 10 rows the top becomes 9, so record 9 ends the first page and starts the second. The
  // previous page goes back by the same step and lands on 0.
  EXPECT_EQ(Controller()->TopRecordIndex(), shown - 1);
  Controller()->ShowPrevPage();
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
}

}  // namespace
