// The table painter's grid lines: the data cells' borders collected while
// the rows paint and drawn together afterwards, at exactly the border
// pixels, in every look; and nothing kept when painting a row fails. The
// indicator's corner cells next to columns scrolled sideways, and drawn as
// the strips beside them are (the footer corner's border pixel for pixel);
// the group bitmap under the level indents; the order the strips are
// painted in.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grid/controller/gridtablecontroller.h"
#include "grid/filterbar/filterbar.h"
#include "grid/footers/footers.h"
#include "grid/tablelayout/tablepainter.h"
#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// The four looks a table view paints in.
struct TLook {
  const char* name;
  TcxLookAndFeelKind kind;
  bool native;
};
const TLook kLooks[] = {
    {"flat", lfFlat, false},
    {"standard", lfStandard, false},
    {"ultra-flat", lfUltraFlat, false},
    {"native", lfStandard, true},
};

class TableGridLines : public TableLayoutTest {
public:
  static constexpr TColor kLine = clRed;
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGridLineColor(kLine);
    // Row 0 keeps the focus: the rows checked below show no focus frame.
    View->DataController()->SetFocusedRowIndex(0);
    Relayout();
  }
  TcxGridDataRowViewInfo* DataRow(int index) { return static_cast<TcxGridDataRowViewInfo*>(Row(index)); }
  TcxGridTablePainter* TablePainter() { return static_cast<TcxGridTablePainter*>(View->Painter()); }
};

TEST_F(TableGridLines, LinesCoverExactlyTheCellBordersInEveryLook) {
  const TcxGridLines modes[] = {glBoth, glHorizontal, glVertical, glNone};
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.name);
    Grid->LookAndFeel()->SetKind(look.kind);
    Grid->LookAndFeel()->SetNativeStyle(look.native);
    for (TcxGridLines mode : modes) {
      SCOPED_TRACE(static_cast<int>(mode));
      View->OptionsView()->SetGridLines(mode);
      Relayout();
      auto picture = RenderControl(View->GetSite());
      if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
        if (mode == glBoth) SavePicture(*picture, std::string(out) + "/table-grid-lines-" + look.name + ".bmp");
      for (int r = 1; r <= 3; ++r) {
        for (int i = 0; i < DataRow(r)->CellCount(); ++i) {
          SCOPED_TRACE(testing::Message() << "row " << r << ", cell " << i);
          TcxGridDataCellViewInfo* cell = DataRow(r)->Cells(i);
          EXPECT_EQ(CountColor(*picture, cell->ContentBounds(), kLine), 0) << "no line inside the cell";
          for (TcxBorder side : {bRight, bBottom}) {
            TRect border;
            cell->GetBorderBounds(side, border);
            if (cell->Borders.Contains(side)) {
              EXPECT_TRUE(AreaHasColor(*picture, border, kLine)) << "border " << side;
            } else {
              // Its last pixel may belong to the other side's line.
              (side == bRight ? border.Bottom : border.Right) -= 1;
              EXPECT_EQ(CountColor(*picture, border, kLine), 0) << "no border " << side;
            }
          }
        }
      }
    }
  }
}

// Under a mapping of two pixels a unit a line one unit wide covers two
// pixels, as the border it stands for does.
TEST_F(TableGridLines, UnderAScaledMappingLinesAreAsWideAsTheBordersScaled) {
  View->OptionsView()->SetGridLines(glBoth);
  Relayout();
  TcxGridSite* site = View->GetSite();
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(site->Width() * 2, site->Height() * 2);
  HDC dc = picture.Canvas()->Handle();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  site->PaintTo(picture.Canvas(), 0, 0);
  SetMapMode(dc, MM_TEXT);
  TcxGridDataCellViewInfo* cell = DataRow(1)->Cells(0);
  for (TcxBorder side : {bRight, bBottom}) {
    SCOPED_TRACE(side);
    TRect border;
    cell->GetBorderBounds(side, border);
    const TRect scaled{border.Left * 2, border.Top * 2, border.Right * 2, border.Bottom * 2};
    EXPECT_EQ(CountColor(picture, scaled, kLine), scaled.Width() * scaled.Height());
  }
}

TEST_F(TableGridLines, RowsPaintBeforeAnyGridLine) {
  // While the cells of row 2 paint, the bottom border of row 1 is still
  // unpainted: the lines come after every row.
  View->OptionsView()->SetGridLines(glBoth);
  Relayout();
  TRect earlier;
  DataRow(1)->Cells(0)->GetBorderBounds(bBottom, earlier);
  int checked = 0, redEarlier = 0;
  bool collecting = true;
  View->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* cell,
                               bool&) {
    if (cell->RecordViewInfo() != DataRow(2)) return;
    ++checked;
    if (canvas->Canvas()->Pixels(earlier.Left + 1, earlier.Top) == kLine) ++redEarlier;
    collecting = collecting && TablePainter()->GridLines() != nullptr;
  };
  auto picture = RenderControl(View->GetSite());
  View->OnCustomDrawCell = nullptr;
  EXPECT_GT(checked, 0);
  EXPECT_EQ(redEarlier, 0);
  EXPECT_TRUE(collecting);
  EXPECT_TRUE(AreaHasColor(*picture, earlier, kLine)) << "and after all rows the line is there";
  EXPECT_EQ(TablePainter()->GridLines(), nullptr);
}

TEST_F(TableGridLines, AFailingRowLeavesNoCollectedLinesBehind) {
  View->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo* cell, bool&) {
    if (cell->RecordViewInfo() == DataRow(2)) throw EAbort("custom drawing failed");
  };
  EXPECT_THROW(TablePainter()->DrawRecords(), EAbort);
  EXPECT_EQ(TablePainter()->GridLines(), nullptr);
  EXPECT_THROW(TablePainter()->AddGridLine(Rect(0, 0, 1, 10)), EInvalidOperation)
      << "a line reported outside the rows' painting";

  View->OnCustomDrawCell = nullptr;
  auto picture = RenderControl(View->GetSite());
  TRect border;
  DataRow(2)->Cells(0)->GetBorderBounds(bRight, border);
  EXPECT_TRUE(AreaHasColor(*picture, border, kLine)) << "the next painting draws the lines again";
}

// Columns 240 pixels wide in a narrower site with the indicator, the
// header and the footer, painted at several scroll positions.
class TableIndicatorCorners : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    Grid->SetWidth(200);
    Relayout();
  }
  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }
  // The indicator's item of the class T: its header or its footer corner.
  template <class T> T* Corner() {
    TcxGridIndicatorViewInfo* indicator = Info()->IndicatorViewInfo();
    for (int i = 0; i < indicator->Count(); ++i)
      if (auto* item = dynamic_cast<T*>(indicator->Items(i))) return item;
    return nullptr;
  }
  // The pixels of the indicator's header and footer cells on a full paint.
  std::vector<TColor> CornerPixels() {
    Relayout();
    auto picture = RenderControl(View->GetSite());
    std::vector<TColor> pixels;
    int corners = 0;
    TcxGridIndicatorViewInfo* indicator = Info()->IndicatorViewInfo();
    for (int i = 0; i < indicator->Count(); ++i) {
      TcxCustomGridIndicatorItemViewInfo* item = indicator->Items(i);
      if (dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item)) continue;
      ++corners;
      TRect r = ClientOnPicture(View->GetSite(), item->Bounds);
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) pixels.push_back(picture->Canvas()->Pixels(x, y));
    }
    EXPECT_EQ(corners, 2) << "a header and a footer corner";
    return pixels;
  }
};

TEST_F(TableIndicatorCorners, ColumnsScrolledSidewaysLeaveTheCornerCellsAsTheyAre) {
  Controller()->SetLeftPos(1 << 20);
  const int farthest = Controller()->LeftPos();
  ASSERT_GT(farthest, 30) << "the columns can scroll";
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.name);
    Grid->LookAndFeel()->SetKind(look.kind);
    Grid->LookAndFeel()->SetNativeStyle(look.native);
    Controller()->SetLeftPos(0);
    std::vector<TColor> unscrolled = CornerPixels();
    ASSERT_FALSE(unscrolled.empty());
    for (int leftPos : {1, 30, farthest}) {
      SCOPED_TRACE(leftPos);
      Controller()->SetLeftPos(leftPos);
      ASSERT_EQ(Controller()->LeftPos(), leftPos);
      EXPECT_EQ(CornerPixels(), unscrolled);
    }
  }
}

// A bitmap of one colour, to tell in a picture where it was tiled.
std::unique_ptr<TBitmap> Tile(TColor color) {
  auto tile = std::make_unique<TBitmap>();
  tile->SetPixelFormat(pf24bit);
  tile->SetSize(8, 8);
  tile->Canvas()->Brush()->SetColor(color);
  tile->Canvas()->FillRect(Rect(0, 0, 8, 8));
  return tile;
}

// The indicator's corners take after the header and the footer beside
// them: the header corner is an empty header with the header's background
// bitmap, the footer corner has the footer's separator strip.
TEST_F(TableIndicatorCorners, TheCornersAreDrawnAsTheStripsBesideThem) {
  Grid->SetWidth(400);
  View->OptionsView()->SetGridLineColor(clRed);
  std::unique_ptr<TBitmap> lime = Tile(clLime);
  View->BackgroundBitmaps()->SetByIndex(TcxGridTableBackgroundBitmaps::bbHeader, lime.get());
  Relayout();
  auto picture = RenderControl(View->GetSite());
  auto* header = Corner<TcxGridIndicatorHeaderItemViewInfo>();
  auto* footer = Corner<TcxGridIndicatorFooterItemViewInfo>();
  ASSERT_NE(header, nullptr);
  ASSERT_NE(footer, nullptr);
  TRect inside = ClientOnPicture(View->GetSite(), header->Bounds);
  InflateRect(inside, -3, -3);
  EXPECT_GT(CountColor(*picture, inside, clLime), inside.Width() * inside.Height() / 2)
      << "the header's bitmap behind the header corner";
  TRect separator = footer->GetSeparatorBounds();
  ASSERT_EQ(separator.Height(), 1) << "the footer's separator runs on beside it";
  EXPECT_EQ(footer->GetSeparatorFreeBounds().Top, separator.Bottom);
  EXPECT_TRUE(AreaHasColor(*picture, ClientOnPicture(View->GetSite(), separator), clRed));
  TRect column = static_cast<TcxGridFooterViewInfo*>(Info()->FooterViewInfo())->GetSeparatorBounds();
  EXPECT_EQ(column.Top, separator.Top) << "level with the footer's own";
}

// Under the footer's separator strip the footer corner is the footer's
// border around the corner's background, in every look, as the look draws
// a footer's border on its own: no indicator cell's frame.
TEST_F(TableIndicatorCorners, UnderTheSeparatorTheFooterCornerHasTheFootersBorder) {
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.name);
    Grid->LookAndFeel()->SetKind(look.kind);
    Grid->LookAndFeel()->SetNativeStyle(look.native);
    Relayout();
    auto picture = RenderControl(View->GetSite());
    auto* footer = Corner<TcxGridIndicatorFooterItemViewInfo>();
    ASSERT_NE(footer, nullptr);
    const TRect free = footer->GetSeparatorFreeBounds();
    ASSERT_GT(free.Height(), 4);
    const TRect local = Rect(0, 0, free.Width(), free.Height());
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(local.Width(), local.Height());
    {
      TcxCanvas canvas(expected.Canvas());
      canvas.GetBrush()->SetColor(footer->Params.Color);
      canvas.FillRect(local);
      footer->GetLookAndFeelPainter()->DrawFooterBorder(&canvas, local);
    }
    const TRect shown = ClientOnPicture(View->GetSite(), free);
    int differing = 0;
    for (int y = 0; y < local.Height(); ++y)
      for (int x = 0; x < local.Width(); ++x)
        if (picture->Canvas()->Pixels(shown.Left + x, shown.Top + y) != expected.Canvas()->Pixels(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the corner under the separator unlike a footer border";
  }
}

TEST_F(TableLayoutTest, TheGroupBitmapRunsUnderTheLevelIndents) {
  std::unique_ptr<TBitmap> lime = Tile(clLime);
  View->BackgroundBitmaps()->SetByIndex(TcxGridTableBackgroundBitmaps::bbGroup, lime.get());
  View->Columns(1)->SetGroupIndex(0);
  View->ViewData()->Expand(true);
  Relayout();
  auto picture = RenderControl(View->GetSite());
  int indents = 0;
  for (int i = 0; i < Rows()->RowCount(); ++i) {
    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Row(i));
    if (!row) continue;
    SCOPED_TRACE(i);
    ++indents;
    TRect indent = ClientOnPicture(View->GetSite(), row->GetLevelIndentBackgroundBounds(0));
    ASSERT_FALSE(IsRectEmpty(indent));
    EXPECT_TRUE(AreaHasColor(*picture, indent, clLime));
  }
  EXPECT_GT(indents, 0);
}

// The strips in the order they are painted: the group-by box and the
// filter bar, which span the indicator column, then the indicator, the
// header and the footer.
TEST_F(TableLayoutTest, StripsArePaintedInTheirOrder) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupByBox(true);
  View->Filtering()->SetVisible(fvAlways);
  Relayout();
  std::vector<std::string> order;
  auto note = [&](const std::string& what) {
    if (order.empty() || order.back() != what) order.push_back(what);
  };
  View->OnCustomDrawPartBackground = [&](TcxGridTableView*, TcxCanvas*, TcxCustomGridCellViewInfo* cell, bool&) {
    if (dynamic_cast<TcxGridGroupByBoxViewInfo*>(cell)) note("group-by box");
    else if (dynamic_cast<TcxGridFooterViewInfo*>(cell)) note("footer");
    else if (dynamic_cast<TcxGridHeaderViewInfo*>(cell)) note("header");
    else note("filter bar");
  };
  View->OnCustomDrawIndicatorCell = [&](TcxGridTableView*, TcxCanvas*, TcxCustomGridIndicatorItemViewInfo* item,
                                        bool&) {
    if (!dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item)) note("indicator");
  };
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&) {
    note("header");
  };
  View->OnCustomDrawFooterCell = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&) {
    note("footer");
  };
  RenderControl(View->GetSite());
  EXPECT_EQ(order, (std::vector<std::string>{"group-by box", "filter bar", "indicator", "header", "footer"}));
}

}  // namespace
