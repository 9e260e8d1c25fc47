// The group footers of a row: which groups show one, their levels, where
// they stack, their summary texts, hit tests, moving and best fit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/storage/valuetypes.h"
#include "grid/footers/footerhittest.h"
#include "grid/footers/groupfooters.h"
#include "grid/footers/tests/footerstesting.h"
#include "grid/records/gridrecord.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/geometry.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// A row as the table lays it out: it shows the footer of a group its
// record closes, counted from the innermost group; with the footers
// always visible the count starts at 1.
class TTestRow : public IcxGridRowFootersOwner {
public:
  TTestRow(TcxCustomGridViewInfo* viewInfo, TcxCustomGridRecord* record) : FViewInfo(viewInfo), FRecord(record) {}
  TcxCustomGridViewInfo* FootersGridViewInfo() override { return FViewInfo; }
  TcxCustomGridRecord* FootersRecord() override { return FRecord; }
  // Called with a footer index, not a group level. Record 5 has level 2 and closes both its
  // groups, so indexes 0 and 1 pass when footers show on expanding, while 2 fails the range check.
  bool HasFooter(int index) override {
    auto* view = static_cast<TcxGridTableView*>(FRecord->GridView());
    TcxGridGroupFootersMode mode = view->OptionsView()->GroupFooters();
    if (mode == gfInvisible) return false;
    // Shifts the count by one: index 1 now asks about the innermost group, and index 0 becomes -1,
    // which the range check below refuses. That is why the cases for this mode start at level
    // index 1.
    if (mode == gfAlwaysVisible) --index;
    return index >= 0 && index < FRecord->Level() && FRecord->IsLastOfLevel(index);
  }

private:
  TcxCustomGridViewInfo* FViewInfo;
  TcxCustomGridRecord* FRecord;
};

// Records grouped by "Dept", then "Team", fully expanded:
//   0 A, 1 A/x, 2 (10), 3 (20), 4 A/y, 5 (30), 6 B, 7 B/z, 8 (40)
// with the sum of "Age" in the group footers.
class GroupFooters : public FootersTest {
public:
  void SetUp() override {
    FootersTest::SetUp();
    Dept = AddColumn("Dept", TcxStringValueType::Instance(), 80);
    Team = AddColumn("Team", TcxStringValueType::Instance(), 80);
    TcxCustomDataController* data = View->DataController();
    // Cuts the five records of the base fixture to four and then overwrites their ages with 10,
    // 20, 30 and 40. Names and scores keep the values set there.
    data->SetRecordCount(4);
    const char* depts[] = {"A", "A", "A", "B"};
    const char* teams[] = {"x", "x", "y", "z"};
    for (int r = 0; r < 4; ++r) {
      data->SetValue(r, Dept->Index(), Variant(std::string(depts[r])));
      data->SetValue(r, Team->Index(), Variant(std::string(teams[r])));
      data->SetValue(r, Age->Index(), Variant(10 * (r + 1)));
    }
    AddGroupFooterSummary(Age, skSum);
    Dept->SetGroupIndex(0);
    Team->SetGroupIndex(1);
    View->ViewData()->Expand(true);
    // The header is made last, so that it is laid out for the columns as grouped. It must exist
    // before any footer is calculated, because FootersDataWidth and DataWidth read it without a
    // check.
    MakeHeader();
  }
  TcxCustomGridRecord* Record(int index) { return View->ViewData()->Records(index); }
  // The footers get a bare pointer to the row, so Rows keeps the row alive for the whole test.
  // Each row is allocated on its own, so its address holds when the vector grows.
  std::unique_ptr<TcxGridRowFootersViewInfo> FootersOf(int recordIndex, TTestRow*& row) {
    Rows.push_back(std::make_unique<TTestRow>(View->Info(), Record(recordIndex)));
    row = Rows.back().get();
    return std::make_unique<TcxGridRowFootersViewInfo>(row);
  }
  int DataWidth() { return View->Info()->Header->CalculateWidth(); }

  TcxGridColumn* Dept = nullptr;
  TcxGridColumn* Team = nullptr;
  std::vector<std::unique_ptr<TTestRow>> Rows;
};

TEST_F(GroupFooters, FootersStackFromTheInnermostGroup) {
  ASSERT_EQ(View->ViewData()->RecordCount(), 9);
  // Dept rows have level 0, Team rows level 1 and data rows level 2: 2 + 3 + 4 makes the nine
  // rows.
  const int levels[] = {0, 1, 2, 2, 1, 2, 0, 1, 2};
  for (int i = 0; i < 9; ++i) ASSERT_EQ(Record(i)->Level(), levels[i]) << i;

  // levelIndex tells how many indents the footer reaches to the left, groupLevel whose sum it
  // shows: 0 for Dept, 1 for Team. Record 5 closes team y with 30 and Dept A with 10 + 20 + 30 =
  // 60.
  struct Footer {
    int levelIndex, groupLevel;
    const char* text;
  };
  struct Case {
    const char* name;
    TcxGridGroupFootersMode mode;
    int record;
    std::vector<Footer> footers;
  } cases[] = {
      {"inside a group", gfVisibleWhenExpanded, 2, {}},
      {"last of the inner group", gfVisibleWhenExpanded, 3, {{0, 1, "30.00"}}},
      {"last of both groups", gfVisibleWhenExpanded, 5, {{0, 1, "30.00"}, {1, 0, "60.00"}}},
      {"last record", gfVisibleWhenExpanded, 8, {{0, 1, "40.00"}, {1, 0, "40.00"}}},
      {"always visible: last of the inner group", gfAlwaysVisible, 3, {{1, 1, "30.00"}}},
      {"always visible: last of both groups", gfAlwaysVisible, 5, {{1, 1, "30.00"}, {2, 0, "60.00"}}},
      {"invisible", gfInvisible, 5, {}},
  };
  const int indent = View->Info()->LevelIndent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TTestRow reads the mode from the view's options, so it is set before the footers are made.
    View->OptionsView()->SetGroupFooters(c.mode);
    TTestRow* row = nullptr;
    auto footers = FootersOf(c.record, row);
    // A data row starts at 2 * 18 = 36. The top is not zero, so a footer that ignored the given y
    // would be noticed.
    int x = Record(c.record)->Level() * indent, y = 100;
    footers->Calculate(x, y);
    ASSERT_EQ(footers->Count(), static_cast<int>(c.footers.size()));
    int top = y, height = 0;
    for (int i = 0; i < footers->Count(); ++i) {
      SCOPED_TRACE(i);
      TcxGridRowFooterViewInfo* footer = footers->Items(i);
      const Footer& want = c.footers[static_cast<size_t>(i)];
      EXPECT_EQ(footer->LevelIndex(), want.levelIndex);
      EXPECT_EQ(footer->GroupLevel(), want.groupLevel);
      // With x = 36, level index 1 starts at 18 and level index 2 at 0. Only the left edge moves;
      // the right edge stays at the data width.
      EXPECT_EQ(footer->Bounds, Rect(x - want.levelIndex * indent, top, DataWidth(), top + footer->CalculateHeight()))
          << "each reaches one indent further left and ends at the data's right edge";
      EXPECT_FALSE(footer->HasSeparator());
      TcxGridFooterCellViewInfo* cell = footer->Cells(Age->VisibleIndex());
      EXPECT_TRUE(cell->GetVisible());
      EXPECT_EQ(cell->Text, want.text);
      EXPECT_FALSE(footer->Cells(Name->VisibleIndex())->GetVisible());
      // The next footer is expected right where this one ends, so the total height is the plain
      // sum, with no gaps.
      top = footer->Bounds.Bottom;
      height += footer->Bounds.Height();
    }
    EXPECT_EQ(footers->Height(), height);
  }
}

TEST_F(GroupFooters, LeftmostCellLosesTheIndentOffset) {
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  TTestRow* row = nullptr;
  auto footers = FootersOf(5, row);
  footers->Calculate(2 * View->Info()->LevelIndent, 0);
  TcxGridHeaderViewInfo* header = View->Info()->Header.get();
  int offset = Painter()->GetFooterCellOffset();
  for (int i = 0; i < footers->Count(); ++i) {
    SCOPED_TRACE(i);
    TcxGridRowFooterViewInfo* footer = footers->Items(i);
    // Record 5 has two footers: the inner one is indented by 36, the outer one by 18.
    EXPECT_EQ(footer->IndentOffset(), (2 - i) * View->Info()->LevelIndent);
    // Only cell 0 takes up the indent, by starting at the footer's own content edge. Cell 1 below
    // still starts under its header.
    EXPECT_EQ(footer->Cells(0)->Bounds.Left, footer->ContentBounds().Left + offset);
    EXPECT_EQ(footer->Cells(0)->Bounds.Right, header->Items(0)->Bounds.Right - offset)
        << "the leftmost cell still ends where its header ends";
    EXPECT_EQ(footer->Cells(1)->Bounds.Left, header->Items(1)->Bounds.Left + offset);
  }
}

TEST_F(GroupFooters, HitTestsAndMovingReachEveryFooter) {
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  TTestRow* row = nullptr;
  auto footers = FootersOf(5, row);
  // 36 is two indents of 18, the left edge of a level 2 row.
  footers->Calculate(36, 50);
  ASSERT_EQ(footers->Count(), 2);
  footers->Offset(5, 7);
  TcxGridRowFooterViewInfo* outer = footers->Items(1);
  // After the move the outer footer starts at 36 - 18 + 5 = 23, which shows that the offset
  // reaches the second footer and not just the first.
  EXPECT_EQ(outer->Bounds.Left, 36 - View->Info()->LevelIndent + 5);
  EXPECT_EQ(outer->Bounds.Top, 50 + footers->Items(0)->Bounds.Height() + 7);
  TRect cell = outer->Cells(Age->VisibleIndex())->Bounds;
  TcxCustomGridHitTest* hitTest = footers->GetHitTest(TPoint{cell.Left + 1, cell.Top + 1});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ClassType(), &TcxGridGroupFooterCellHitTest::StaticClass());
  EXPECT_EQ(static_cast<TcxCustomGridColumnHitTest*>(hitTest)->Column, Age);
  EXPECT_EQ(hitTest->ViewInfo, outer->Cells(Age->VisibleIndex()));
  // The corner of the footer lies outside its cells, so the hit is on the footer itself and not on
  // a column.
  hitTest = footers->GetHitTest(TPoint{outer->Bounds.Left + 1, outer->Bounds.Top + 1});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ClassType(), &TcxGridGroupFooterHitTest::StaticClass());
  // One pixel further left misses both footers: at this height there is only the outer one, and
  // the inner one starts further right, at 36 + 5 = 41.
  EXPECT_EQ(footers->GetHitTest(TPoint{outer->Bounds.Left - 1, outer->Bounds.Top + 1}), nullptr);
}

TEST_F(GroupFooters, BestFitTakesTheWidestSummaryCell) {
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  // Team y alone sums to 1000000, Dept A to 10030: the inner footer is wider.
  View->DataController()->SetValue(0, Age->Index(), Variant(-999990));
  // Row 5 closes team y and Dept A. The inner footer shows 1000000, while the outer one adds
  // -999990 + 20 + 1000000 = 30. Team x has a long sum as well, but its footer is not under this
  // row.
  View->DataController()->SetValue(2, Age->Index(), Variant(1000000));
  // Expanding again makes sure that row 5 is there after the values have changed.
  View->ViewData()->Expand(true);
  TTestRow* row = nullptr;
  auto footers = FootersOf(5, row);
  footers->Calculate(36, 0);
  int inner = footers->Items(0)->Cells(Age->VisibleIndex())->GetNaturalWidth();
  int outer = footers->Items(1)->Cells(Age->VisibleIndex())->GetNaturalWidth();
  EXPECT_GT(inner, outer) << footers->Items(0)->Cells(Age->VisibleIndex())->Text;
  // The widest cell is in the first footer, so a result taken from the last footer alone would
  // fail here.
  EXPECT_EQ(footers->GetCellBestFitWidth(Age), inner);
  EXPECT_EQ(footers->GetCellBestFitWidth(Name), 0) << "no summary, nothing to fit";
}

}  // namespace
