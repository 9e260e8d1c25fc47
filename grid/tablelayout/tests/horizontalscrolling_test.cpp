// Columns wider than the site scroll sideways: a layout at a horizontal
// scroll position moves the header, the footer and the rows left, keeps
// the group-by box and the indicator, and drops the cells of columns out
// of view; offsetting a laid-out view gives the same rectangles.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <vector>

using namespace tarnel::grid;

namespace {

// A view info at a scroll position the test sets.
class TScrolledTableViewInfo : public TcxGridTableViewInfo {
  DECLARE_CLASS(TScrolledTableViewInfo, TcxGridTableViewInfo)
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  static inline int Pos = 0;
  int LeftPos() override { return Pos; }
};

class TScrolledTableView : public TcxGridTableView {
  DECLARE_CLASS(TScrolledTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoClass() override { return &TScrolledTableViewInfo::StaticClass(); }
};

IMPLEMENT_CLASS(TScrolledTableViewInfo)
IMPLEMENT_CLASS(TScrolledTableView)

class HorizontalScrolling : public TableLayoutTest {
public:
  TcxGridTableView* CreateView() override { return new TScrolledTableView(static_cast<TcxControl*>(Grid)); }
  void SetUp() override {
    TScrolledTableViewInfo::Pos = 0;
    TableLayoutTest::SetUp();
    // 240 pixels of columns in a site 130 wide.
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetGroupByBox(true);
    Grid->SetWidth(130 + View->OptionsView()->IndicatorWidth());
    Relayout();
  }
  void TearDown() override {
    TableLayoutTest::TearDown();
    TScrolledTableViewInfo::Pos = 0;
  }
  void LayOutAt(int pos) {
    TScrolledTableViewInfo::Pos = pos;
    Relayout();
  }
  TcxGridDataRowViewInfo* DataRow(int index) { return static_cast<TcxGridDataRowViewInfo*>(Row(index)); }
  // The rectangles that move: the headers, and the calculated cells of the
  // first two rows (empty for a cell not there).
  std::vector<TRect> Rectangles() {
    std::vector<TRect> result;
    TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
    for (int i = 0; i < header->Count(); ++i) result.push_back(header->Items(i)->Bounds);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < DataRow(r)->CellCount(); ++i) {
        TcxGridDataCellViewInfo* cell = DataRow(r)->FindCell(i);
        result.push_back(cell && cell->Calculated ? cell->Bounds : TRect{});
      }
    return result;
  }
};

TEST_F(HorizontalScrolling, ALayoutAtAScrollPositionMovesTheColumnsLeft) {
  const TRect client = Client();
  const TRect box = Info()->GroupByBoxViewInfo()->Bounds;
  const TRect indicator = Info()->IndicatorViewInfo()->Bounds;
  struct Case {
    const char* name;
    int pos;
    bool nameShown;  // the first column, 80 wide
    bool noteShown;  // the last column, from 140 to 240
  };
  const Case cases[] = {
      {"at the left", 0, true, false},
      {"the first column partly out", 70, true, true},
      {"the first column wholly out", 90, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOutAt(c.pos);
    TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
    EXPECT_EQ(header->Items(0)->Bounds.Left, client.Left - c.pos);
    EXPECT_EQ(header->Items(2)->Bounds.Left, client.Left + 140 - c.pos);
    EXPECT_EQ(header->Items(0)->Visible, c.nameShown);
    EXPECT_EQ(header->Items(2)->Visible, c.noteShown);
    EXPECT_EQ(Row(0)->Bounds.Left, client.Left - c.pos) << "the rows move with the columns";
    EXPECT_EQ(DataRow(0)->Cells(1)->Bounds.Left, header->Items(1)->Bounds.Left);
    TcxGridDataCellViewInfo* first = DataRow(0)->FindCell(0);
    EXPECT_EQ(first && first->Calculated, c.nameShown) << "only columns in view get cells laid out";
    EXPECT_EQ(Info()->GroupByBoxViewInfo()->Bounds, box) << "the group-by box stays";
    EXPECT_EQ(Info()->IndicatorViewInfo()->Bounds, indicator) << "the indicator stays";
    EXPECT_EQ(Info()->IndicatorViewInfo()->GetRowItemBounds(Row(0)->GridRecord()).Left, indicator.Left);
  }
}

TEST_F(HorizontalScrolling, OffsettingGivesTheLayoutOfTheNewPosition) {
  struct Case {
    const char* name;
    int from, to;
  };
  const Case cases[] = {
      {"to the right, the first column leaving", 0, 90},
      {"back to the left, the first column coming in", 90, 0},
      {"a few pixels", 20, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOutAt(c.to);
    std::vector<TRect> expected = Rectangles();
    LayOutAt(c.from);
    TScrolledTableViewInfo::Pos = c.to;
    Info()->DoOffset(0, c.from - c.to, 0);
    EXPECT_EQ(Rectangles(), expected);
  }
}

}  // namespace
