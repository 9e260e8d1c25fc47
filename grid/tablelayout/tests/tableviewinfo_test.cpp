// The table view's layout: the strips stacked around the rows, the
// indicator column, the rows that fit, the cell borders of the grid
// lines, the indicator images, layouts that outlive their records, the
// site painted again when a group opens or closes, and the highest top row.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <functional>

#include "grid/controller/tablecontroller.h"
#include "grid/footers/footers.h"
#include "lookandfeel/painters/painters.h"
#include "platform/controls/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Each case sets all four options afresh and lays the view out again, so no case leans on the one
// before. The expected rectangles are built up from the view's own bounds: box, header, new-item
// row, then rows. The fixture's three columns are 240 pixels wide together, and column 1 covers
// pixels 80 to 140 of them.
TEST_F(TableLayoutTest, StripsStackAroundTheRowsAndTheIndicator) {
  struct Case {
    const char* name;
    bool groupByBox, header, indicator, newItemRow;
  };
  const Case cases[] = {
      {"header only", false, true, false, false},
      {"group-by box over the header", true, true, false, false},
      {"indicator beside header and rows", false, true, true, false},
      {"everything with the new-item row", true, true, true, true},
      {"hidden header keeps the columns", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridTableOptionsView* options = View->OptionsView();
    options->SetGroupByBox(c.groupByBox);
    options->SetHeader(c.header);
    options->SetIndicator(c.indicator);
    options->SetNewItemRow(c.newItemRow);
    Relayout();
    TRect b = Info()->Bounds;
    // Zero for a hidden indicator lets the same formulas below serve every case.
    int indicatorWidth = c.indicator ? options->IndicatorWidth() : 0;
    TcxGridGroupByBoxViewInfo* box = Info()->GroupByBoxViewInfo();
    TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
    int boxHeight = box->Height(), headerHeight = header->Height();
    // The group-by box spans the indicator column, the header does not.
    if (c.groupByBox) {
      EXPECT_GT(boxHeight, 0);
      EXPECT_EQ(box->Bounds, Rect(b.Left, b.Top, b.Right, b.Top + boxHeight));
    } else {
      EXPECT_EQ(boxHeight, 0);
    }
    if (c.header) {
      EXPECT_GT(headerHeight, 0);
      // The header ends with its last column, 240 pixels from its left edge, not at the right edge
      // of the view.
      EXPECT_EQ(header->Bounds, Rect(b.Left + indicatorWidth, b.Top + boxHeight, b.Left + indicatorWidth + 240,
                                     b.Top + boxHeight + headerHeight));
    } else {
      EXPECT_EQ(headerHeight, 0);
    }
    TRect client = Client();
    // The client area is what the strips leave over. Unlike the header and the rows it reaches the
    // view's right edge, whatever the columns' width.
    EXPECT_EQ(client, Rect(b.Left + indicatorWidth, b.Top + boxHeight + headerHeight, b.Right, b.Bottom));

    int top = client.Top;
    if (c.newItemRow) {
      TcxGridNewItemRowViewInfo* newItemRow = Rows()->NewItemRow();
      ASSERT_NE(newItemRow, nullptr);
      // The new-item row lies inside the client area and is six pixels taller than a data row. The
      // data rows then start at its bottom, so `top` moves down with it.
      EXPECT_EQ(newItemRow->Bounds, Rect(client.Left, top, client.Left + 240, top + kRowHeight + 6));
      top = newItemRow->Bounds.Bottom;
    } else {
      EXPECT_EQ(Rows()->NewItemRow(), nullptr);
    }
    EXPECT_EQ(Rows()->RowsAreaBounds().Top, top);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Row(i));
      ASSERT_NE(row, nullptr);
      // Rows follow each other without a gap: row 2 runs from top + 2 * kRowHeight to top + 3 *
      // kRowHeight, and its bottom is the top of a row 3.
      TRect expected = Rect(client.Left, top + i * kRowHeight, client.Left + 240, top + (i + 1) * kRowHeight);
      EXPECT_EQ(row->Bounds, expected);
      // The cells take the columns' positions, shown header or not.
      EXPECT_EQ(row->Cells(1)->Bounds, Rect(client.Left + 80, expected.Top, client.Left + 140, expected.Bottom));
      // Holds for the hidden header too: its height is zero, but its items must still be laid out
      // from left to right, because the cells are compared with them.
      EXPECT_EQ(row->Cells(1)->Bounds.Left, header->Items(1)->Bounds.Left);
      EXPECT_EQ(row->Cells(0)->Text, "Name " + std::to_string(i));
    }

    TcxGridIndicatorViewInfo* indicator = Info()->IndicatorViewInfo();
    if (c.indicator) {
      // The column starts level with the header, below the group-by box, and runs down to the
      // bottom of the client area. With the header hidden, headerHeight is 0 and it starts level
      // with the client area.
      EXPECT_EQ(indicator->Bounds, Rect(b.Left, client.Top - headerHeight, b.Left + indicatorWidth, client.Bottom));
      TRect rowItem = indicator->GetRowItemBounds(Row(1)->GridRecord());
      EXPECT_EQ(rowItem, Rect(b.Left, Row(1)->Bounds.Top, b.Left + indicatorWidth, Row(1)->Bounds.Bottom));
      // The whole record reaches left over its indicator cell.
      TRect whole;
      Row(1)->GetBoundsForItem(nullptr, whole);
      EXPECT_EQ(whole.Left, b.Left);
    } else {
      // A hidden indicator still has its layout object; only the width tells that it is off.
      EXPECT_EQ(indicator->Bounds.Width(), 0);
    }
  }
}

// The grid's height is set so that the rows area is exactly five rows high, one pixel more or one
// pixel less. A cut row counts as shown but not as fully visible: at one pixel less five rows are
// shown and four are whole.
TEST_F(TableLayoutTest, OnlyWholeRowsCountAsFullyVisible) {
  View->OptionsView()->SetGroupByBox(false);
  // More records than fit, so that the height limits the counts and not the data.
  Fill(20);
  Relayout();
  // The part of the grid's height that the view does not get. It is measured once and added back
  // below to reach a wanted view height.
  int frame = Grid->Height() - Info()->Bounds.Height();
  int header = Info()->HeaderViewInfo()->Height();
  struct Case {
    const char* name;
    int extra;
    int shown, fullyVisible;
  };
  const Case cases[] = {
      {"rows area filled exactly by five rows", 0, 5, 5},
      {"a pixel more shows a sixth, cut row", 1, 6, 5},
      {"a pixel less cuts the fifth", -1, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOut(frame + header + 5 * kRowHeight + c.extra);
    // Guards the arithmetic above: if the frame or the header changed with the height, the counts
    // below would be checked against the wrong rows area.
    ASSERT_EQ(Info()->Bounds.Height(), header + 5 * kRowHeight + c.extra);
    EXPECT_EQ(Rows()->RowCount(), c.shown);
    EXPECT_EQ(Rows()->FullyVisibleRowCount(), c.fullyVisible);
    EXPECT_EQ(Info()->VisibleRecordCount(), c.fullyVisible);
    EXPECT_EQ(Info()->GetFixedVisibleRecordCount(), c.fullyVisible);
    EXPECT_TRUE(Row(c.shown - 1)->GetVisible());
    EXPECT_EQ(Rows()->Rows(c.shown), nullptr) << "no layout beyond the shown rows";
  }
  // A dataset in grid mode buffers a screen of rows and two more.
  EXPECT_EQ(Info()->GetDefaultGridModeBufferCount(), Screen->Height() / kRowHeight + 2);
}

// Vertical lines are right borders and horizontal lines bottom borders of the cells. Only the
// bottom border adds to the row height, by one pixel, so "both" and "horizontal" give plain + 1
// while "vertical" stays at plain.
TEST_F(TableLayoutTest, GridLinesGiveTheCellBordersAndTheRowHeight) {
  // Zero leaves the height to be calculated. A fixed height would hide the pixel that the grid
  // line adds.
  View->OptionsView()->SetDataRowHeight(0);
  struct Case {
    const char* name;
    TcxGridLines lines;
    TcxBorders inner, rightmost;
    int lineInHeight;
  };
  const Case cases[] = {
      {"both", glBoth, {bRight, bBottom}, {bRight, bBottom}, 1},
      {"none", glNone, {}, {}, 0},
      {"vertical", glVertical, {bRight}, {bRight}, 0},
      {"horizontal: the rightmost column gets a right border too", glHorizontal, {bBottom}, {bRight, bBottom}, 1},
  };
  // The height without lines is the base that every case is compared with, so it has to be taken
  // before the loop.
  View->OptionsView()->SetGridLines(glNone);
  Relayout();
  int plain = Rows()->DataRowHeight();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsView()->SetGridLines(c.lines);
    Relayout();
    EXPECT_EQ(Info()->GetCellBorders(false), c.inner);
    EXPECT_EQ(Info()->GetCellBorders(true), c.rightmost);
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Row(0));
    EXPECT_EQ(row->Cells(0)->Borders, c.inner);
    // Cell 2 belongs to the last of the three columns and so takes the rightmost borders, which
    // differ from the inner ones in the horizontal case alone.
    EXPECT_EQ(row->Cells(2)->Borders, c.rightmost);
    EXPECT_EQ(Rows()->DataRowHeight(), plain + c.lineInHeight);
    EXPECT_EQ(row->Bounds.Height(), plain + c.lineInHeight);
  }
}

// First the images with one focused row and no selection made by the test, then those of selected
// rows. Focus and selection combine: the focused row changes from ikArrow to ikMultiArrow once it
// is selected, while a selected row without focus shows ikMultiDot.
TEST_F(TableLayoutTest, IndicatorImagesFollowFocusSelectionAndTheNewItemRow) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->SetFocusedRowIndex(1);
  Relayout();
  auto kindOf = [&](TcxCustomGridRowViewInfo* row) { return row->IndicatorItem()->GetIndicatorKind(); };
  EXPECT_EQ(kindOf(Row(0)), ikNone);
  EXPECT_EQ(kindOf(Row(1)), ikArrow);
  EXPECT_EQ(kindOf(Rows()->NewItemRow()), ikInsert);

  // Record 2 is selected without the focus, record 1 has both. Row 3 has neither and must stay
  // without an image.
  View->ViewData()->Records(2)->SetSelected(true);
  View->ViewData()->Records(1)->SetSelected(true);
  Relayout();
  EXPECT_EQ(kindOf(Row(2)), ikMultiDot);
  EXPECT_EQ(kindOf(Row(1)), ikMultiArrow);
  EXPECT_EQ(kindOf(Row(3)), ikNone);
}

TEST_F(TableLayoutTest, HitTestsFindIndicatorRowsAndSizingEdges) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->DataRowSizing = true;
  Relayout();
  // The first two points share their x and differ only in height: five pixels below the cell's top
  // is its inside, Bottom - 1 is its last pixel line, as Bottom itself is already outside.
  TRect item = Info()->IndicatorViewInfo()->GetRowItemBounds(Row(1)->GridRecord());
  ExpectHitTestCodes({
      {"row indicator cell", TPoint{item.Left + 2, item.Top + 5}, 213},
      {"sizing edge at the row's bottom", TPoint{item.Left + 2, item.Bottom - 1}, 214},
      {"data cell", TPoint{Client().Left + 100, Row(1)->Bounds.Top + 5}, 102},
      {"header", TPoint{Client().Left + 10, Info()->HeaderViewInfo()->Bounds.Top + 3}, 202},
  });
}

TEST_F(TableLayoutTest, RowLayoutsForgetRecordsThatWentBeforeTheNextLayout) {
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsView()->SetIndicator(true);
  Relayout();
  ASSERT_NE(Row(0), nullptr);
  // The records are rebuilt on every data change; until the view lays
  // itself out again the old layouts must not reach them.
  View->ViewData()->DestroyRecords();
  EXPECT_EQ(Rows()->FindItem(0), nullptr);
  // Either outcome is accepted, no row layout at all or one that says it is not visible.
  EXPECT_FALSE(Row(0) && Row(0)->GetVisible());
  // Painting between the loss of the records and the next layout must get through without a record
  // to draw from.
  auto picture = RenderControl(View->GetSite());
  EXPECT_NE(picture, nullptr);
  Relayout();
  ASSERT_NE(Row(0), nullptr);
  // The new layout has to be tied to the record that now stands at index 0, not to the destroyed
  // one.
  EXPECT_EQ(Row(0)->GridRecord(), View->ViewData()->Records(0));
}

// Each case lays the view out at `from`, shifts it by `by` records with DoOffset and notes the
// result, then makes a full layout at the same top record. Records, row bounds, indicator cells
// and both row counts must agree.
TEST_F(TableLayoutTest, ScrollingByRecordsKeepsTheLayoutsAFullLayoutWouldMake) {
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetIndicator(true);
  Fill(20);
  Relayout();
  int frame = Grid->Height() - Info()->Bounds.Height();
  // Five rows and seven pixels leave a cut sixth row, so the shown and the fully visible counts
  // differ and both are put to the test.
  LayOut(frame + Info()->HeaderViewInfo()->Height() + 5 * kRowHeight + 7);
  struct Case {
    const char* name;
    int from, by;
  };
  const Case cases[] = {
      {"two rows towards the end", 0, 2},
      {"one row back", 3, -1},
      {"four rows back", 6, -4},
  };
  // Rows kept and rows added mix in each case. From 6 by -4 the rows 6 to 11 become 2 to 7: 6 and
  // 7 stay, 2 to 5 are new at the top.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info()->FirstRecordIndexOverride = c.from;
    Relayout();
    // Scrolling by 2 brings the row at position 2 to position 0, so its layout is noted before the
    // shift. For a scroll back the index is held at 0 and the value is not compared.
    TcxCustomGridRecordViewInfo* kept = Rows()->FindItem(std::max(c.by, 0));
    // Shift the calculated rows, as a scroll by whole records does.
    Info()->FirstRecordIndexOverride = c.from + c.by;
    Info()->DoOffset(c.by, 0, 0);
    // The pixels move against the records: two records towards the end shift the picture up by two
    // row heights, a negative distance.
    EXPECT_EQ(Rows()->PixelScrollSize, -c.by * kRowHeight);
    if (c.by > 0) { EXPECT_EQ(Rows()->FindItem(0), kept) << "a row still shown keeps its layout"; }
    // Copied by value before the full layout below, which works on the same row layouts.
    std::vector<std::pair<TcxCustomGridRecord*, TRect>> shifted;
    std::vector<TRect> indicators;
    for (int i = 0; i < Rows()->Count(); ++i) {
      TcxCustomGridRecordViewInfo* row = Rows()->FindItem(i);
      ASSERT_NE(row, nullptr);
      shifted.emplace_back(row->GridRecord(), row->Bounds);
      indicators.push_back(Info()->IndicatorViewInfo()->GetRowItemBounds(row->GridRecord()));
    }
    int shown = Rows()->RowCount(), visible = Rows()->FullyVisibleRowCount();
    Relayout();
    ASSERT_EQ(Rows()->RowCount(), shown);
    EXPECT_EQ(Rows()->FullyVisibleRowCount(), visible);
    for (int i = 0; i < shown; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shifted[static_cast<size_t>(i)].first, Row(i)->GridRecord());
      EXPECT_EQ(shifted[static_cast<size_t>(i)].second, Row(i)->Bounds);
      EXPECT_EQ(indicators[static_cast<size_t>(i)], Info()->IndicatorViewInfo()->GetRowItemBounds(Row(i)->GridRecord()));
    }
  }
  Info()->FirstRecordIndexOverride = -1;
}

}  // namespace

namespace {

// The footer's layout object exists with the option off and then has no height. Once shown, it
// takes its height from the bottom of the client area.
TEST_F(TableLayoutTest, TheFooterClosesTheViewUnderItsColumnsWithTheirSummaries) {
  auto* count = static_cast<TcxGridTableSummaryItem*>(View->DataController()->Summary().FooterSummaryItems()->Add());
  count->SetColumn(View->Columns(0));
  count->SetKind(skCount);
  ASSERT_NE(Info()->FooterViewInfo(), nullptr);
  EXPECT_EQ(Info()->FooterViewInfo()->Height(), 0) << "no footer while the option is off";

  View->OptionsView()->SetFooter(true);
  Relayout();
  auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(Info()->FooterViewInfo());
  ASSERT_NE(footer, nullptr);
  ASSERT_GT(footer->Height(), 0);
  const TRect b = Info()->Bounds;
  TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
  // Under the rows at the bottom, as wide as the header's columns.
  EXPECT_EQ(footer->Bounds.Bottom, b.Bottom);
  EXPECT_EQ(footer->Bounds.Left, header->Bounds.Left);
  EXPECT_EQ(footer->Bounds.Right, header->Bounds.Right);
  EXPECT_EQ(Client().Bottom, footer->Bounds.Top);
  // The counted column shows its summary; the others have none.
  ASSERT_EQ(footer->Count(), 3);
  EXPECT_TRUE(footer->Cells(0)->GetVisible());
  // The count of the fixture's records, which this test leaves as they are.
  EXPECT_EQ(footer->Cells(0)->Text, "8");
  // The cell may be narrower than its column but must not reach out of it.
  EXPECT_GE(footer->Cells(0)->Bounds.Left, header->Items(0)->Bounds.Left);
  EXPECT_LE(footer->Cells(0)->Bounds.Right, header->Items(0)->Bounds.Right);
  EXPECT_FALSE(footer->Cells(1)->GetVisible());
}

// Expanding and collapsing a group re-lays the rows out through the grid
// control; the site, a window of its own, has to be painted again too.
TEST_F(TableLayoutTest, ExpandingOrCollapsingAGroupRepaintsTheSite) {
  // Grouping turns record 0 into a group row, which is what the loop opens and then closes.
  View->Columns(1)->SetGroupIndex(0);
  Relayout();
  HWND site = View->GetSite()->Handle();
  for (bool expand : {true, false}) {
    SCOPED_TRACE(expand ? "expanding" : "collapsing");
    PumpMessages();
    // Queued messages are handled first and what is still waiting to be painted is then dropped,
    // so an update region found below can only come from the expand or collapse.
    ValidateRect(site, nullptr);
    View->ViewData()->Records(0)->SetExpanded(expand);
    ASSERT_EQ(View->ViewData()->Records(0)->Expanded(), expand);
    // Without a rectangle to fill, the call just tells whether the window has anything to repaint;
    // FALSE keeps it from erasing the background.
    EXPECT_TRUE(GetUpdateRect(site, nullptr, FALSE));
  }
}

// With rows of two heights the highest top row comes from a layout counted
// up from the last row; it has to follow every change of the rows, the
// row heights and the site's size. The view's own layout at that top
// shows the last row whole, and one row higher it would not.
TEST_F(TableLayoutTest, TheHighestTopRowFollowsGroupsRecordsAndSizes) {
  Fill(120);
  View->Columns(1)->SetGroupIndex(0);
  View->ViewData()->Expand(true);
  Relayout();
  auto* controller = View->Controller();
  TcxCustomDataController* data = View->DataController();
  // Searches up from the end at every call, because the steps change the rows and a group row
  // found earlier may be gone. Throwing when there is none ends the test with a message instead of
  // a null dereference in a step.
  auto lastGroup = [&] {
    for (int i = data->GetRowCount() - 1; i >= 0; --i)
      if (auto* group = dynamic_cast<TcxGridGroupRow*>(View->ViewData()->Records(i))) return group;
    throw Exception("no group row");
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps build on each other: "ungrouped" runs with 50 records, the site laid out at 290 and
  // rows of 33 pixels. Their order therefore matters.
  const Step steps[] = {
      {"all groups open", [] {}},
      {"the last group closed", [&] { lastGroup()->SetExpanded(false); }},
      {"the last group open again", [&] { lastGroup()->SetExpanded(true); }},
      {"records deleted", [&] { data->SetRecordCount(50); }},
      {"a lower site", [&] { LayOut(170); }},
      {"a higher site", [&] { LayOut(290); }},
      {"taller data rows", [&] { View->OptionsView()->SetDataRowHeight(33); }},
      {"every group closed", [&] { View->ViewData()->Collapse(true); }},
      {"ungrouped", [&] { View->Columns(1)->SetGroupIndex(-1); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    Relayout();
    const int rows = data->GetRowCount();
    const int highest = controller->GetMaxTopRecordIndex();
    // A top far behind the end must be held at the highest one.
    controller->SetTopRecordIndex(rows + 10);
    Relayout();
    EXPECT_EQ(controller->TopRecordIndex(), highest);
    // With 60 rows and 7 of them whole at the end, the highest top is 53, as 53 + 7 = 60. When all
    // rows fit, it is 0 and the visible count equals the row count.
    EXPECT_EQ(highest + Info()->VisibleRecordCount(), rows) << "the last row is not shown whole";
    // There is no row above row 0 to try.
    if (highest == 0) continue;
    controller->SetTopRecordIndex(highest - 1);
    Relayout();
    ASSERT_EQ(controller->TopRecordIndex(), highest - 1);
    // In the same example, top 52 with 7 whole rows reaches 59 and leaves the last row out.
    EXPECT_LT(highest - 1 + Info()->VisibleRecordCount(), rows) << "a higher top would show the last row whole";
  }
}

} // namespace
