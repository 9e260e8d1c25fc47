// The lookup grid: columns and options, its layout (header, rows, grid
// lines, the top row), keys, header-click sorting, and the close-up it
// reports.
#include "editors_ext/lookupgrid/lookupgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors_ext/lookupgrid/lookupgridview.h"
#include "editors_ext/repository/registeredrepositoryitems.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

// Drives a real grid on a visible form and checks layout, input handling and painted pixels, then
// tests columns and options on grids without a form. The fixture shows the form first, since
// nothing is laid out before the grid's window exists; Fill then adds two columns and their
// records. Expected rows are mostly worked out from WholeRowCount, because the number of rows that
// fit depends on font and editor height. Layout objects are fetched anew after changes that may
// rebuild them.
class LookupGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 420, 400);
    Grid = new TcxCustomLookupGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 300, 200);
    Form->Show();
    PumpMessages();
  }
  // Columns "A" and "B"; record i holds i and "name i".
  void Fill(int records) {
    // The update bracket keeps columns and records together as one change. Columns are appended,
    // so a second Fill in the same test needs the old ones cleared first.
    Grid->BeginUpdate();
    TcxLookupGridColumn* a = Grid->Columns()->Add();
    a->SetCaption("A");
    a->SetValueTypeClass(TcxIntegerValueType::Instance());
    TcxLookupGridColumn* b = Grid->Columns()->Add();
    b->SetCaption("B");
    b->SetValueTypeClass(TcxStringValueType::Instance());
    TcxCustomDataController* dc = Grid->DataController();
    // The records must exist before values can be stored in them by index.
    dc->SetRecordCount(records);
    for (int i = 0; i < records; ++i) {
      dc->SetValue(i, 0, Variant(i));
      dc->SetValue(i, 1, Variant("name " + std::to_string(i)));
    }
    Grid->EndUpdate();
  }
  TcxLookupGridViewInfo* ViewInfo() { return Grid->ViewInfo(); }
  TFormPtr<TForm> Form;
  TcxCustomLookupGrid* Grid = nullptr;
};

TEST_F(LookupGridTest, WithoutColumnsOnlyTheEmptyAreaIsLaidOut) {
  TcxLookupGridViewInfo* vi = ViewInfo();
  EXPECT_EQ(vi->HeaderArea, TRect{});
  EXPECT_TRUE(vi->Rows.empty());
  EXPECT_EQ(vi->CalculatedRowCount, 0);
  EXPECT_EQ(vi->BottomGap, Grid->GetClientBounds());
  // Painting fills it all with the grid's colour.
  const TColor color = RGBToColor(10, 200, 30);
  // A colour unlikely to occur elsewhere, so that the pixel count below can demand the whole gap,
  // not just some of it.
  Grid->SetColor(color);
  std::unique_ptr<TBitmap> picture = RenderControl(Grid);
  ASSERT_NE(picture, nullptr);
  const TRect gap = vi->BottomGap;
  EXPECT_EQ(CountColor(*picture, gap, color), gap.Width() * gap.Height());
}

TEST_F(LookupGridTest, TheTopRowLeavesNoRoomUnderTheLastRow) {
  struct Case {
    const char* name;
    int records;
    int wantedTop;
  };
  const Case cases[] = {
      {"all rows fit: the top is the first row", 3, 2},
      {"a top near the end moves back", 100, 98},
      {"a top inside the list stays", 100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fill would otherwise add two more columns for every case.
    Grid->Columns()->Clear();
    Fill(c.records);
    Grid->SetTopRowIndex(c.wantedTop);
    // Read after the top row is set, because setting it lays the rows out again.
    int whole = ViewInfo()->WholeRowCount;
    ASSERT_GT(whole, 0);
    // Three rows that all fit give min(2, 0) = 0. If 8 of 100 rows fit, a wanted 98 becomes 92,
    // and 10 stays 10.
    int expected = std::max(0, std::min(c.wantedTop, c.records - whole));
    EXPECT_EQ(Grid->TopRowIndex(), expected);
    // The rows from the top are calculated one under the other.
    ASSERT_FALSE(ViewInfo()->Rows.empty());
    EXPECT_EQ(ViewInfo()->Rows.front()->RowIndex, expected);
    EXPECT_EQ(ViewInfo()->Rows.front()->Bounds.Top, ViewInfo()->HeaderArea.Bottom);
  }
}

TEST_F(LookupGridTest, ARowTallerThanTheClientStillCountsAsOneVisibleRow) {
  Fill(10);
  Grid->Font()->SetSize(60);
  // The font has to be set first, as the header height follows it. The 20 pixels left under the
  // header are too few for a row in that size, so even the first row is cut off.
  Grid->SetHeight(ViewInfo()->GetHeaderHeight() + 20);
  Grid->SetTopRowIndex(0);
  EXPECT_EQ(ViewInfo()->WholeRowCount, 1);
  EXPECT_EQ(ViewInfo()->CalculatedRowCount, 1);
}

TEST_F(LookupGridTest, GridLinesGiveRowsAndCellsTheirBorders) {
  struct Case {
    const char* name;
    TcxGridLines lines;
    bool cellRight;
    bool rowBottom;
  };
  const Case cases[] = {
      {"both", glBoth, true, true},
      {"none", glNone, false, false},
      {"vertical", glVertical, true, false},
      {"horizontal: the row still keeps its right line", glHorizontal, false, true},
  };
  // Enough rows that the front one isn't the last data row, which with vertical lines alone may
  // get a bottom line of its own.
  Fill(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->Options()->SetGridLines(c.lines);
    ASSERT_FALSE(ViewInfo()->Rows.empty());
    TcxLookupGridRowViewInfo* row = ViewInfo()->Rows.front().get();
    // The front cell shows the column line; the last cell of a row carries no right border itself,
    // since the row draws that one.
    EXPECT_EQ(row->Cells.front()->Borders.Contains(bRight), c.cellRight);
    EXPECT_EQ(row->Borders.Contains(bBottom), c.rowBottom);
    EXPECT_EQ(row->Borders.Contains(bRight), c.lines != glNone);
  }
}

TEST_F(LookupGridTest, KeysMoveTheFocusAndEnterClosesUp) {
  Fill(100);
  std::vector<bool> closeUps;
  Grid->OnCloseUp = [&](TObject*, bool accept) { closeUps.push_back(accept); };
  Grid->SetFocus();
  Grid->SetFocusedRowIndex(0);
  PressKey(VK_DOWN);
  EXPECT_EQ(Grid->FocusedRowIndex(), 1);
  PressKey(VK_UP);
  // The second press finds the focus on the first row already and must leave it there.
  PressKey(VK_UP);
  EXPECT_EQ(Grid->FocusedRowIndex(), 0);
  PressKey(VK_NEXT);
  // Paging down from the first row goes to the last row that is wholly visible: with 8 whole rows,
  // to row 7.
  EXPECT_EQ(Grid->FocusedRowIndex(), ViewInfo()->WholeRowCount - 1);
  PressKey(VK_END);
  EXPECT_EQ(Grid->FocusedRowIndex(), 99);
  EXPECT_TRUE(Grid->IsRowVisible(99));
  PressKey(VK_RETURN);
  EXPECT_EQ(closeUps, std::vector<bool>{true});
}

TEST_F(LookupGridTest, LeftFocusesTheFirstColumnOnlyWithoutRowSelect) {
  Fill(5);
  Grid->SetFocus();
  PressKey(VK_LEFT);
  // Row select is on by default, so the key finds no column to focus and the index stays at -1.
  EXPECT_EQ(Grid->FocusedColumnIndex(), -1);
  Grid->Options()->SetRowSelect(false);
  PressKey(VK_LEFT);
  EXPECT_EQ(Grid->FocusedColumnIndex(), 0);
  PressKey(VK_RIGHT);
  // The second press is at the last column and must not go past it.
  PressKey(VK_RIGHT);
  EXPECT_EQ(Grid->FocusedColumnIndex(), 1);
  // Row select drops the focused column.
  Grid->Options()->SetRowSelect(true);
  EXPECT_EQ(Grid->FocusedColumn(), nullptr);
}

TEST_F(LookupGridTest, HeaderClicksSort) {
  Fill(5);
  TcxLookupGridColumn* a = Grid->Columns()->Items(0);
  TcxLookupGridColumn* b = Grid->Columns()->Items(1);
  Grid->DoHeaderClick(0, {});
  EXPECT_EQ(a->SortOrder(), soAscending);
  Grid->DoHeaderClick(0, {});
  EXPECT_EQ(a->SortOrder(), soDescending);
  // Column A holds the record's own number, so in descending order the first of the five rows
  // shows record 4.
  EXPECT_EQ(Grid->DataController()->GetRowInfo(0).RecordIndex, 4);
  // Shift adds a column to the sort; a plain click replaces the sort.
  Grid->DoHeaderClick(1, TShiftState{ssShift});
  EXPECT_EQ(a->SortOrder(), soDescending);
  EXPECT_EQ(b->SortOrder(), soAscending);
  // Ctrl removes only that column's sort.
  Grid->DoHeaderClick(0, TShiftState{ssCtrl});
  EXPECT_EQ(a->SortOrder(), soNone);
  EXPECT_EQ(b->SortOrder(), soAscending);
  Grid->DoHeaderClick(0, {});
  EXPECT_EQ(a->SortOrder(), soAscending);
  EXPECT_EQ(b->SortOrder(), soNone);
  // A column without Sorting, or the option off, ignores clicks.
  a->SetSorting(false);
  // Sorting was left ascending by the click before; an accepted click would have turned it to
  // descending.
  Grid->DoHeaderClick(0, {});
  EXPECT_EQ(a->SortOrder(), soAscending);
  Grid->Options()->SetColumnSorting(false);
  Grid->DoHeaderClick(1, {});
  EXPECT_EQ(b->SortOrder(), soNone);
}

TEST_F(LookupGridTest, ClickingARowFocusesItAndClosesUpWithAcceptance) {
  Fill(30);
  std::vector<bool> closeUps;
  Grid->OnCloseUp = [&](TObject*, bool accept) { closeUps.push_back(accept); };
  TcxLookupGridRowViewInfo* row = ViewInfo()->Rows[3].get();
  // The point is worked out and kept by value before the click, because the click may lay the rows
  // out again and invalidate the row pointer.
  TPoint p{row->Bounds.Left + 5, (row->Bounds.Top + row->Bounds.Bottom) / 2};
  EXPECT_EQ(Grid->GetHitInfo(p).HitTest, htRow);
  MouseClick(Grid, p);
  PumpMessages();
  EXPECT_EQ(Grid->FocusedRowIndex(), 3);
  // One entry shows that a single click reports the close-up once, and true that the row was
  // accepted.
  EXPECT_EQ(closeUps, std::vector<bool>{true});
  // The header is a header hit, outside is none.
  TcxLookupGridColumnViewInfo* header = ViewInfo()->Columns[1].get();
  TcxLookupGridHitInfo hit = Grid->GetHitInfo({header->Bounds.Left + 2, header->Bounds.Top + 2});
  EXPECT_EQ(hit.HitTest, htHeader);
  EXPECT_EQ(hit.ColumnIndex, 1);
  // Negative coordinates lie outside the control, to the left of and above it.
  EXPECT_EQ(Grid->GetHitInfo({-5, -5}).HitTest, htNone);
}

TEST_F(LookupGridTest, HoldingThePressedMouseOutsideTheRowsScrollsOnEachTick) {
  Fill(100);
  Grid->SetTopRowIndex(20);
  int whole = ViewInfo()->WholeRowCount;
  ASSERT_GT(whole, 2);
  TRect rows = ViewInfo()->WholeRowArea;
  // Below the rows: the second row under the last whole one is focused,
  // so the list moves by two rows a tick.
  TPoint below = Grid->ClientToScreen({rows.Left + 5, rows.Bottom + 15});
  // The tick goes by the real cursor position, so the test moves the cursor and calls the tick
  // itself instead of waiting for a timer.
  SetCursorPos(below.X, below.Y);
  Grid->ScrollTimerTick();
  // With a top of 20 and 8 whole rows, row 27 is the last whole one and row 29 gets the focus.
  // Showing it as the last whole row moves the top to 22.
  EXPECT_EQ(Grid->FocusedRowIndex(), 20 + whole + 1);
  EXPECT_EQ(Grid->TopRowIndex(), 22);
  Grid->ScrollTimerTick();
  EXPECT_EQ(Grid->TopRowIndex(), 24);
  // Above: one row a tick.
  TPoint above = Grid->ClientToScreen({rows.Left + 5, rows.Top - 5});
  SetCursorPos(above.X, above.Y);
  Grid->ScrollTimerTick();
  // The top was 24 after the second tick, so one row up is 23, and the focused row becomes the top
  // row.
  EXPECT_EQ(Grid->FocusedRowIndex(), 23);
  EXPECT_EQ(Grid->TopRowIndex(), 23);
  // The rows passed over are not chosen.
  EXPECT_FALSE(Grid->DataController()->IsRowSelected(23));
}

TEST_F(LookupGridTest, TheSelectedFocusedRowIsPaintedInTheSelectionColours) {
  Fill(30);
  Grid->SetFocusedRowIndex(2);
  Grid->SyncSelected(true);
  std::unique_ptr<TBitmap> picture = RenderControl(Grid);
  // Pixels hold plain RGB values, so the system colour has to be resolved before they can be
  // compared.
  TColor selection = ColorToRGB(clHighlight);
  TcxLookupGridRowViewInfo* focused = ViewInfo()->FindRow(2);
  TcxLookupGridRowViewInfo* other = ViewInfo()->FindRow(4);
  ASSERT_NE(focused, nullptr);
  ASSERT_NE(other, nullptr);
  // Only a count above zero is asked for, since the text in the cell covers some of the selection
  // colour.
  EXPECT_GT(CountColor(*picture, focused->Cells[1]->ContentBounds, selection), 0);
  EXPECT_EQ(CountColor(*picture, other->Cells[1]->ContentBounds, selection), 0);
  // A focused row that is not selected keeps the content colours.
  Grid->SyncSelected(false);
  picture = RenderControl(Grid);
  // Looked up again, because changing the selection may have replaced the row objects.
  focused = ViewInfo()->FindRow(2);
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(CountColor(*picture, focused->Cells[1]->ContentBounds, selection), 0);
}

TEST(LookupGridColumn, WidthsAndDefaults) {
  TcxCustomLookupGrid grid(nullptr);
  TcxLookupGridColumn* column = grid.Columns()->Add();
  EXPECT_EQ(column->Width(), 64);
  EXPECT_FALSE(column->IsWidthStored());
  EXPECT_EQ(column->MinWidth(), 20);
  // A width below the minimum of 20 is raised to it, and a negative minimum becomes 0.
  column->SetWidth(5);
  EXPECT_EQ(column->Width(), 20);
  column->SetMinWidth(-4);
  EXPECT_EQ(column->MinWidth(), 0);
  // Raising the minimum above the current width has to widen the column as well.
  column->SetMinWidth(90);
  EXPECT_EQ(column->Width(), 90);
  // Without a repository item the column shows with the default editor.
  EXPECT_EQ(column->GetActualRepositoryItem(), GetDefaultEditDataRepositoryItems()->GetDefaultItem());
  // A repository item that goes is forgotten.
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(&TcxEditRepositoryItem::StaticClass());
  column->SetRepositoryItem(item);
  EXPECT_EQ(column->GetActualRepositoryItem(), item);
  // The item is deleted while the column still refers to it; the column must drop the reference
  // rather than keep a dangling pointer.
  delete item;
  EXPECT_EQ(column->RepositoryItem(), nullptr);
  // Each column is an item of the data controller.
  grid.Columns()->Add();
  EXPECT_EQ(grid.DataController()->GetItemCount(), 2);
  EXPECT_EQ(grid.DataController()->GetItem(1), grid.Columns()->Items(1));
  // Deleting the column has to remove its item from the data controller too, leaving one of the
  // two.
  grid.Columns()->Delete(0);
  EXPECT_EQ(grid.DataController()->GetItemCount(), 1);
}

TEST(LookupGridOptions, DataOptionsLiveInTheDataController) {
  TcxCustomLookupGrid grid(nullptr);
  grid.Options()->SetCaseInsensitive(true);
  grid.Options()->SetAnsiSort(true);
  EXPECT_TRUE(grid.DataController()->Options().Contains(dcoCaseInsensitive));
  EXPECT_TRUE(grid.DataController()->Options().Contains(dcoAnsiSort));
  // Without a grid there is no data controller to hold the flag, so the set has no effect and
  // reading gives false.
  TcxLookupGridOptions alone(nullptr);
  alone.SetCaseInsensitive(true);
  EXPECT_FALSE(alone.CaseInsensitive());
  int changes = 0;
  grid.Options()->OnChanged = [&](TObject*) { ++changes; };
  // Changing a single option must raise OnChanged exactly once.
  grid.Options()->SetShowHeader(false);
  EXPECT_EQ(changes, 1);
}

} // namespace
