// Column widths of the table view: a forced width with and without auto
// width, and a column's best fit with its grid lines and header.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "editors/textedit/texteditproperties.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableview/tests/gridonform.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/graphics/geometry.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

// Checks how column widths are forced, spread, clamped and fitted, on a real form showing three
// text columns of 80, 60 and 100. Widths gives what the columns store and OnScreen what a freshly
// calculated header strip shows; the two part ways under auto width until the shown widths are
// written back. Tests that loop over cases put the widths or the visibility back after each round,
// since all rounds share one view.
class ColumnWidths : public ::testing::Test {
protected:
  void SetUp() override {
    Grid = Shown.Grid;
    View = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    for (const char* name : {"First", "Second", "Third"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("V") + name);
      column->SetCaption(name);
      column->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
      column->Options()->SetFiltering(false);
    }
    View->Columns(0)->SetWidth(80);
    View->Columns(1)->SetWidth(60);
    View->Columns(2)->SetWidth(100);
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(2);
    // The texts are chosen for the best-fit test: the first is narrower than its caption, the
    // third much wider than its own.
    const char* texts[] = {"a", "b", "a cell text much wider than its caption"};
    for (int c = 0; c < 3; ++c) {
      data->SetValue(0, c, Variant(std::string(texts[c])));
      data->SetValue(1, c, Variant(std::string("x")));
    }
    Shown.Show(View);
    // The stored widths total 80 + 60 + 100 = 240, well under the 400 set here, so auto width has
    // to stretch the columns.
    View->ViewInfo()->SetClientBounds(Rect(0, 0, 400, 200));
  }
  // The widths the header strip shows now.
  std::vector<int> OnScreen() {
    // A new header strip is calculated on each call, so the result follows the current options and
    // widths. The items can be read only after CalculatePart.
    TcxGridHeaderViewInfo header(View->ViewInfo());
    header.CalculatePart();
    std::vector<int> widths;
    for (int i = 0; i < header.Count(); ++i) widths.push_back(header.Items(i)->RealWidth());
    return widths;
  }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int i = 0; i < View->ColumnCount(); ++i) widths.push_back(View->Columns(i)->Width());
    return widths;
  }

  TGridOnForm Shown;
  TRecordingGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
};

// Without auto width, forcing the middle column to 150 gives 80, 150, 100. With auto width the
// first column keeps its shown width and the third takes what is left of the client width.
TEST_F(ColumnWidths, ForcedWidthStartsFromTheWidthsOnScreen) {
  struct Case {
    const char* name;
    bool autoWidth;
    int column;
    // Columns that keep the width they had on screen.
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"no auto width", false, 1, {0, 2}},
      {"auto width, first column", true, 0, {}},
      {"auto width, middle column: those left of it stay", true, 1, {0}},
      {"auto width, last column", true, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsView()->SetColumnAutoWidth(c.autoWidth);
    // Taken after the mode is switched, because the widths to keep are those shown in that mode,
    // not the stored ones.
    std::vector<int> before = OnScreen();
    View->Columns(c.column)->ForceWidth(150);

    std::vector<int> widths = Widths();
    EXPECT_EQ(widths[c.column], 150);
    for (int kept : c.kept) EXPECT_EQ(widths[kept], before[kept]) << "column " << kept;
    if (c.autoWidth) {
      EXPECT_EQ(widths[0] + widths[1] + widths[2], View->ViewInfo()->GetClientWidth());
      EXPECT_EQ(OnScreen(), widths) << "the widths written are the ones shown";
    }
    // The controller's mark for the column being forced must be gone afterwards, or IsForcingWidth
    // would go on treating columns as fixed.
    EXPECT_EQ(View->Controller()->ForcingWidthItem, nullptr);
    // Puts the starting widths back, as the forced ones would otherwise carry over into the next
    // case.
    View->Columns(0)->SetWidth(80);
    View->Columns(1)->SetWidth(60);
    View->Columns(2)->SetWidth(100);
  }
}

TEST_F(ColumnWidths, AutoWidthsAreWrittenOnlyInAutoWidthMode) {
  View->Columns(0)->ApplyAutoWidths();
  EXPECT_EQ(Widths(), (std::vector<int>{80, 60, 100}));
  View->OptionsView()->SetColumnAutoWidth(true);
  std::vector<int> shown = OnScreen();
  // If the shown widths equalled the stored ones, the comparison after the second call would prove
  // nothing.
  ASSERT_NE(shown, (std::vector<int>{80, 60, 100}));
  Grid->Log.clear();
  View->Columns(0)->ApplyAutoWidths();
  EXPECT_EQ(Widths(), shown);
  EXPECT_EQ(Grid->Log.size(), 1u) << "one change for all columns";
}

// A width stays between the column's minimum and the items' maximum, so
// that the widths of many columns, summed by the layout, stay integers.
TEST_F(ColumnWidths, WidthsStayBetweenTheMinimumAndTheMaximum) {
  TcxGridColumn* column = View->Columns(0);
  const int minimum = column->MinWidth();
  // With a minimum of zero, the cases for zero and for negative widths would not show that the
  // width is raised.
  ASSERT_GT(minimum, 0);
  struct Case {
    const char* name;
    int width;
    int expected;
  };
  const Case cases[] = {
      {"negative", -5, minimum},
      {"zero", 0, minimum},
      {"an ordinary width", 150, 150},
      {"the maximum", cxGridItemMaxWidth, cxGridItemMaxWidth},
      {"past the maximum", cxGridItemMaxWidth + 1, cxGridItemMaxWidth},
      {"the largest integer", INT_MAX, cxGridItemMaxWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    column->SetWidth(c.width);
    EXPECT_EQ(column->Width(), c.expected);
  }
  // The minimum is held to the same limit as the width; otherwise it could lie above every width a
  // column may have.
  column->SetMinWidth(INT_MAX);
  EXPECT_EQ(column->MinWidth(), cxGridItemMaxWidth);
  EXPECT_EQ(column->Width(), cxGridItemMaxWidth);

  // Every column as wide as it can be: the header strip is their sum and
  // the view scrolls sideways across all of it.
  for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->SetWidth(INT_MAX);
  View->ViewInfo()->Recalculate();
  TcxGridHeaderViewInfo header(View->ViewInfo());
  header.CalculatePart();
  // The sum of three columns at the limit still fits an int, which is what the limit is for.
  EXPECT_EQ(header.CalculateWidth(), 3 * cxGridItemMaxWidth);
  auto* controller = static_cast<TcxGridTableController*>(View->Controller());
  // Asking for the largest integer must stop where the right edge of the last column meets the
  // right edge of the client area.
  controller->SetLeftPos(INT_MAX);
  EXPECT_EQ(controller->LeftPos(), 3 * cxGridItemMaxWidth - View->ViewInfo()->GetClientWidth());
}

TEST_F(ColumnWidths, BestFitCountsGridLinesAndTheHeader) {
  TcxGridHeaderViewInfo header(View->ViewInfo());
  header.CalculatePart();
  int captionFirst = header.Items(0)->GetNaturalWidth();
  // The qualified call bypasses the grid column's own version and measures the cells alone,
  // without grid lines or header.
  int cellsFirst = View->Columns(0)->TcxCustomGridTableItem::CalculateBestFitWidth();
  int cellsThird = View->Columns(2)->TcxCustomGridTableItem::CalculateBestFitWidth();
  // The margin of one leaves room for the grid line: the caption must win even against the cells
  // plus that line.
  ASSERT_GT(captionFirst, cellsFirst + 1) << "a short cell text under a longer caption";
  ASSERT_GT(cellsThird, header.Items(2)->GetNaturalWidth()) << "a cell text wider than its caption";

  struct Case {
    const char* name;
    TcxGridLines lines;
    bool header;
    bool visible;
    int column;
    int expected;
  };
  // A right grid line adds 1 to the cells, and the caption counts only while the header is shown
  // and the column visible. With both lines and a header, the first column gets captionFirst,
  // since that exceeds cellsFirst + 1; without the header it gets cellsFirst + 1.
  const Case cases[] = {
      {"the caption is wider", glBoth, true, true, 0, captionFirst},
      {"no header: cells and the right grid line", glBoth, false, true, 0, cellsFirst + 1},
      {"no grid lines", glNone, false, true, 0, cellsFirst},
      {"horizontal lines: none beside a middle column", glHorizontal, false, true, 0, cellsFirst},
      {"horizontal lines: the rightmost column closes the table", glHorizontal, true, true, 2, cellsThird + 1},
      {"vertical lines", glVertical, true, true, 2, cellsThird + 1},
      {"invisible: cells and grid lines only", glBoth, true, false, 0, cellsFirst + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsView()->SetGridLines(c.lines);
    View->OptionsView()->SetHeader(c.header);
    View->Columns(c.column)->SetVisible(c.visible);
    EXPECT_EQ(View->Columns(c.column)->CalculateBestFitWidth(), c.expected);
    // The last case hides a column, so visibility is put back to keep the cases independent.
    View->Columns(c.column)->SetVisible(true);
  }
}

} // namespace
