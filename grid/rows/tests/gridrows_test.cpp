// The row kinds of the table view: group rows and the level indents they
// give their children, the new-item row, the preview band, the filler of
// a view without columns, and the colours the rows paint.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include "editors/combobox/comboboxproperties.h"
#include "editors/painting/textoutput.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "editors/core/customedit.h"
#include "platform/testing/activationtesting.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableoptions.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "lookandfeel/painters/painters.h"
#include "lookandfeel/styles/styles.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

// A named change of the view's settings, for tables of cases.
struct TViewSetting {
  const char* name;
  std::function<void()> set;
};

class GridRows : public TableLayoutTest {
public:
  // Grouped by "City", every group expanded: groups of 3, 3 and 2 rows.
  void GroupByCity() {
    View->OptionsView()->SetGroupByBox(false);
    View->Columns(1)->SetGroupIndex(0);
    View->ViewData()->Expand(false);
    LayOut(400);
  }
  // A child level with a one-column detail view "D" of fixed row heights
  // makes the view a master; no group-by box.
  void AddDetailLevel() {
    auto* detail = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    detail->SetName("D");
    detail->CreateColumn()->SetCaption("Detail");
    detail->OptionsView()->SetScrollBars(ssNone);
    detail->OptionsView()->SetDataRowHeight(kRowHeight);
    auto* child = new TcxGridLevel(Form.get());
    Level->AddItem(child);
    child->SetGridView(detail);
    View->OptionsView()->SetGroupByBox(false);
  }
  // Record 1's master row expanded over three detail lines, "Zed" typed
  // into the last one's editor, then `collapse` run (collapsing the row or,
  // with `collapsesGroup`, the group above it).
  void CollapseWhileADetailCellIsTyped(const std::function<void()>& collapse, bool collapsesGroup = false);
  // The group row above record 1's row; -1 when the rows are not grouped.
  int GroupRowOfRecord1 = -1;
  TColor ContentColor() {
    TcxStyleDrawParams params;
    View->Styles()->GetContentParams(nullptr, View->Columns(0), params);
    return params.Color;
  }
  TColor GroupColor(int level) {
    TcxStyleDrawParams params;
    View->Styles()->GetGroupParams(nullptr, level, params);
    return params.Color;
  }
};

TEST_F(GridRows, GroupRowsIndentTheirChildrenByOneLevel) {
  GroupByCity();
  ASSERT_EQ(View->ViewData()->RecordCount(), 11);
  int indent = Info()->LevelIndent;
  EXPECT_EQ(indent, Info()->ExpandButtonSize() + 6);
  EXPECT_EQ(Info()->GetFirstColumnIndent(), indent);
  TRect client = Client();
  TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
  int dataWidth = header->Bounds.Width();
  EXPECT_EQ(header->Items(0)->Bounds.Width(), header->Items(0)->RealWidth() + indent);

  auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Bounds, Rect(client.Left, client.Top, client.Left + dataWidth, client.Top + kGroupRowHeight));
  TcxGridGroupCellViewInfo* cell = group->GroupCellViewInfo();
  EXPECT_EQ(cell->Bounds, group->Bounds);
  EXPECT_NE(cell->Text.find("City 0"), std::string::npos) << cell->Text;
  // The expand button sits in the first indent's width of the cell.
  int size = Info()->ExpandButtonSize();
  TRect button = group->ExpandButtonBounds;
  EXPECT_EQ(button.Left, cell->ContentBounds().Left + 3);
  EXPECT_EQ(button.Width(), size);
  EXPECT_EQ(button.Height(), size);
  TRect content = cell->ContentBounds();
  EXPECT_EQ(button.Top, content.Top + (content.Height() - size) / 2);
  TRect textArea;
  cell->GetTextAreaBounds(textArea);
  EXPECT_GE(textArea.Left, content.Left + indent);

  auto* data = dynamic_cast<TcxGridDataRowViewInfo*>(Row(1));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Bounds, Rect(client.Left, group->Bounds.Bottom, client.Left + dataWidth,
                               group->Bounds.Bottom + kRowHeight));
  EXPECT_EQ(data->GetContentLeft(), client.Left + indent);
  EXPECT_EQ(data->Cells(0)->Bounds.Left, client.Left + indent);
  EXPECT_EQ(data->Cells(0)->Bounds.Left, header->Items(0)->GetRealLeft());
  EXPECT_EQ(data->Cells(0)->Bounds.Width(), header->Items(0)->RealWidth());
  // The next group follows the last child of the first.
  EXPECT_TRUE(dynamic_cast<TcxGridGroupRowViewInfo*>(Row(4)) != nullptr);
  EXPECT_EQ(Row(4)->Bounds.Top, Row(3)->Bounds.Bottom);

  ExpectHitTestCodes({
      {"group row's expand button", TPoint{button.Left + 1, button.Top + 1}, 103},
      {"a child's level indent", TPoint{client.Left + 2, data->Bounds.Top + 5}, 216},
      {"a child's cell", TPoint{data->Cells(0)->Bounds.Left + 5, data->Bounds.Top + 5}, 102},
      {"the group cell's text", TPoint{textArea.Left + 10, group->Bounds.Top + 5}, 101},
  });

  // A press on the expand button collapses the group.
  TcxCustomGridHitTest* hitTest = Info()->GetHitTest(TPoint{button.Left + 1, button.Top + 1});
  EXPECT_TRUE(group->MouseDown(hitTest, mbLeft, {}));
  Relayout();
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  EXPECT_TRUE(dynamic_cast<TcxGridGroupRowViewInfo*>(Row(1)) != nullptr) << "the next group follows at once";

  // A double click on the focused site's group cell expands it again.
  View->GetSite()->SetFocus();
  PumpMessages();
  ASSERT_TRUE(View->GetSite()->IsFocused());
  auto* collapsed = static_cast<TcxGridGroupRowViewInfo*>(Row(0));
  TcxGridGroupCellViewInfo* groupCell = collapsed->GroupCellViewInfo();
  TPoint inCell{groupCell->Bounds.Right - 10, groupCell->Bounds.Top + 5};
  hitTest = Info()->GetHitTest(inCell);
  ASSERT_EQ(hitTest->ViewInfo, groupCell);
  EXPECT_TRUE(groupCell->MouseDown(hitTest, mbLeft, TShiftState{ssDouble}));
  Relayout();
  EXPECT_EQ(View->ViewData()->RecordCount(), 11);
  EXPECT_TRUE(View->ViewData()->Records(0)->Focused());
}

TEST_F(GridRows, GroupRowsAndIndentsPaintInTheGroupColour) {
  View->OptionsSelection()->SetHideSelection(true);
  GroupByCity();
  auto picture = RenderControl(View->GetSite());
  TcxCustomGridRowViewInfo* data = Row(2);
  TColor line = Info()->GetGridLineColor();
  // The child's indent strip, less its grid line on the right.
  TRect indent = data->GetLevelIndentBackgroundBounds(0);
  EXPECT_TRUE(AreaHasColor(*picture, indent, GroupColor(0)));
  EXPECT_TRUE(AreaHasColor(*picture, data->GetLevelIndentVertLineBounds(0), line));
  // A cell: its inside in the content colour, its bottom border a grid line.
  TcxGridDataCellViewInfo* cell = static_cast<TcxGridDataRowViewInfo*>(data)->Cells(1);
  TRect bounds = cell->Bounds;
  EXPECT_TRUE(AreaHasColor(*picture, Rect(bounds.Right - 8, bounds.Top + 1, bounds.Right - 2, bounds.Bottom - 2),
                           ContentColor()));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(bounds.Left, bounds.Bottom - 1, bounds.Right, bounds.Bottom), line));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(bounds.Right - 1, bounds.Top, bounds.Right, bounds.Bottom), line));
  // The group cell left of its text is the group's colour (no selection shown).
  TcxGridGroupCellViewInfo* groupCell = static_cast<TcxGridGroupRowViewInfo*>(Row(0))->GroupCellViewInfo();
  TRect g = groupCell->Bounds;
  EXPECT_GT(CountColor(*picture, Rect(g.Right - 20, g.Top + 1, g.Right - 2, g.Bottom - 2), GroupColor(0)), 0);
}

TEST_F(GridRows, NewItemRowShowsItsTextUntilFocused) {
  View->OptionsView()->SetNewItemRow(true);
  Relayout();
  TcxGridNewItemRowViewInfo* row = Rows()->NewItemRow();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->ShowInfoText());
  EXPECT_EQ(row->Text, "Click here to add a new row");
  // Gray text on the rows' content colour.
  EXPECT_EQ(row->Params.TextColor, clGrayText);
  EXPECT_EQ(row->Params.Color, ContentColor());
  EXPECT_EQ(row->GetSeparatorBounds(), Rect(row->Bounds.Left, row->Bounds.Bottom - 6, row->Bounds.Right,
                                            row->Bounds.Bottom));
  auto picture = RenderControl(View->GetSite());
  TRect text = row->GetInfoTextBounds();
  EXPECT_GT(CountColor(*picture, text, row->Params.TextColor), 0);
  // The text is centred: as much of it left of the middle as right.
  int middle = (text.Left + text.Right) / 2;
  int left = CountColor(*picture, Rect(text.Left, text.Top, middle, text.Bottom), row->Params.TextColor);
  int right = CountColor(*picture, Rect(middle, text.Top, text.Right, text.Bottom), row->Params.TextColor);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(GridRows, PreviewTakesItsBandAboveOrBelowTheCells) {
  TcxGridPreview* preview = View->Preview();
  preview->SetColumn(View->Columns(2));
  preview->SetAutoHeight(false);
  preview->SetMaxLineCount(2);
  preview->SetVisible(true);
  struct Case {
    const char* name;
    TcxGridPreviewPlace place;
  };
  const Case cases[] = {{"bottom", ppBottom}, {"top", ppTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview->SetPlace(c.place);
    Relayout();
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Row(0));
    ASSERT_TRUE(row->HasPreview());
    int previewHeight = row->PreviewHeight();
    EXPECT_GT(previewHeight, 0);
    EXPECT_EQ(row->Bounds.Height(), kRowHeight + previewHeight);
    TRect band = row->PreviewViewInfo()->Bounds;
    TRect cells = row->CellsAreaBounds;
    EXPECT_EQ(cells.Height(), kRowHeight);
    EXPECT_EQ(band.Width(), Info()->DataWidth()) << "the preview column leaves the header";
    if (c.place == ppBottom) {
      EXPECT_EQ(cells.Top, row->Bounds.Top);
      EXPECT_EQ(band.Top, cells.Bottom);
    } else {
      EXPECT_EQ(band.Top, row->Bounds.Top);
      EXPECT_EQ(cells.Top, band.Bottom);
    }
    EXPECT_EQ(row->Cells(0)->Bounds.Top, cells.Top);
    EXPECT_EQ(row->GetCellViewInfoByItem(View->Columns(2)), row->PreviewViewInfo());
  }
}

TEST_F(GridRows, RowsWithoutColumnsShowTheFiller) {
  for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->SetVisible(false);
  View->OptionsView()->SetColumnAutoWidth(true);
  Relayout();
  auto* row = static_cast<TcxGridDataRowViewInfo*>(Row(0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->CellCount(), 0);
  EXPECT_EQ(row->Bounds.Width(), Client().Width());
  TcxGridDataRowCellsAreaViewInfo* filler = row->CellsAreaViewInfo();
  EXPECT_TRUE(filler->GetVisible());
  EXPECT_EQ(filler->Bounds, row->CellsAreaBounds);
  auto picture = RenderControl(View->GetSite());
  TRect inner = filler->ContentBounds();
  EXPECT_TRUE(AreaHasColor(*picture, inner, filler->Params.Color));
}

// Cells keep their item's content params from cell to cell; every kind of
// change that gives other params must show in the cells painted after it.
TEST_F(GridRows, CellsPaintStyleChangesMadeSinceTheLastPaint) {
  TComponent owner(nullptr);
  TcxGridColumn* column = View->Columns(1);
  View->OptionsSelection()->SetHideSelection(true);
  // The colours that the strips right of the texts of rows 0 (even) and 1
  // (odd) show in column 1 after a layout and a paint.
  auto cellColors = [&] {
    Relayout();
    auto picture = RenderControl(View->GetSite());
    auto stripColor = [&](int row) {
      TRect b = static_cast<TcxGridDataRowViewInfo*>(Row(row))->Cells(1)->Bounds;
      TRect strip = Rect(b.Right - 8, b.Top + 1, b.Right - 2, b.Bottom - 2);
      for (TColor color : {clRed, clLime, clWindow})
        if (AreaHasColor(*picture, strip, color)) return color;
      return clNone;
    };
    return std::make_pair(stripColor(0), stripColor(1));
  };
  struct Case {
    const char* name;
    // Run before the first paint, then after it; the cells of rows 0 and 1
    // must then show `even` and `odd`.
    std::function<void(TcxStyle* style)> before, after;
    TColor even, odd;
  };
  const Case cases[] = {
      {"the column's content style assigned", nullptr,
       [&](TcxStyle* style) { column->Styles()->SetContent(style); }, clRed, clRed},
      {"the colour of the column's style changed", [&](TcxStyle* style) { column->Styles()->SetContent(style); },
       [&](TcxStyle* style) { style->SetColor(clLime); }, clLime, clLime},
      {"the column's style deleted", [&](TcxStyle* style) { column->Styles()->SetContent(style); },
       [&](TcxStyle* style) { delete style; }, clWindow, clWindow},
      {"the view's even-row style assigned", nullptr,
       [&](TcxStyle* style) { View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, style); },
       clRed, clWindow},
      {"a sheet with a content style given to the view", nullptr,
       [&](TcxStyle* style) {
         auto* sheet = new TcxGridTableViewStyleSheet(&owner);
         sheet->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContent, style);
         View->Styles()->SetStyleSheet(sheet);
       },
       clRed, clRed},
      {"the view's content event assigned", nullptr,
       [&](TcxStyle* style) {
         View->Styles()->OnGetContentStyle = [style](TcxCustomGridTableView*, TcxCustomGridRecord* record,
                                                     TcxCustomGridTableItem*, TcxStyle*& out) {
           if (record && record->Index() == 1) out = style;
         };
       },
       clWindow, clRed},
      {"the column's content event assigned", nullptr,
       [&](TcxStyle* style) {
         column->Styles()->OnGetContentStyle = [style](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                       TcxCustomGridTableItem*, TcxStyle*& out) { out = style; };
       },
       clRed, clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* style = new TcxStyle(&owner);
    style->SetColor(clRed);
    if (c.before) c.before(style);
    cellColors();
    c.after(style);
    auto [even, odd] = cellColors();
    EXPECT_EQ(even, c.even);
    EXPECT_EQ(odd, c.odd);
    // Back to the view's own defaults for the next case.
    column->Styles()->SetContent(nullptr);
    column->Styles()->OnGetContentStyle = nullptr;
    View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, nullptr);
    View->Styles()->SetStyleSheet(nullptr);
    View->Styles()->OnGetContentStyle = nullptr;
    auto [evenAfter, oddAfter] = cellColors();
    EXPECT_EQ(evenAfter, clWindow);
    EXPECT_EQ(oddAfter, clWindow);
  }
}

// Rows leave saving the clip to cells that may change it: a custom draw
// handler that narrows it (in row 0) must not cut the rows painted after
// its own.
TEST_F(GridRows, ACustomDrawThatNarrowsTheClipLeavesTheNextRowsPainted) {
  View->OptionsSelection()->SetHideSelection(true);
  View->Columns(0)->OnCustomDrawCell = [](TcxCustomGridTableView*, TcxCanvas* canvas,
                                          TcxGridTableDataCellViewInfo* cell, bool&) {
    if (cell->GridRecord()->Index() == 0) canvas->IntersectClipRect(cell->Bounds);
  };
  Relayout();
  auto picture = RenderControl(View->GetSite());
  for (int r = 1; r < 4; ++r) {
    SCOPED_TRACE(r);
    for (int i = 0; i < 3; ++i) {
      TcxGridDataCellViewInfo* cell = static_cast<TcxGridDataRowViewInfo*>(Row(r))->Cells(i);
      EXPECT_GT(CountColor(*picture, cell->ContentBounds(), cell->Params.TextColor), 0) << "cell " << i;
    }
  }
}

// A row learns whether it shows from one read of the clip's bounds, which
// its cells take too: under a clip of one rectangle, of two (a band of rows
// cut out) and of none, the rows the clip shows are painted with their
// texts, and nothing at all is painted over the rows it hides.
TEST_F(GridRows, RowsPaintWhereTheClipShowsThemAndNothingWhereItHides) {
  View->OptionsSelection()->SetHideSelection(true);
  Relayout();
  struct TCase {
    const char* name;
    std::function<void(HDC, const TRect& row1, const TRect& row2)> clip;
    bool shows[4];
  };
  const TCase cases[] = {
      {"one row", [](HDC dc, const TRect&, const TRect& row2) {
         IntersectClipRect(dc, row2.Left, row2.Top, row2.Right, row2.Bottom);
       }, {false, false, true, false}},
      {"a band of rows cut out", [](HDC dc, const TRect& row1, const TRect& row2) {
         ExcludeClipRect(dc, row1.Left, row1.Top, row2.Right, row2.Bottom);
       }, {true, false, false, true}},
      {"nothing", [](HDC dc, const TRect&, const TRect&) { IntersectClipRect(dc, 0, 0, 0, 0); },
       {false, false, false, false}},
  };
  TcxGridSite* site = View->GetSite();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(site->Width(), site->Height());
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect(TRect{0, 0, site->Width(), site->Height()});
    HDC dc = picture.Canvas()->Handle();
    SaveDC(dc);
    c.clip(dc, Row(1)->Bounds, Row(2)->Bounds);
    site->PaintTo(picture.Canvas(), 0, 0);
    RestoreDC(dc, -1);
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      TcxGridDataCellViewInfo* cell = static_cast<TcxGridDataRowViewInfo*>(Row(r))->Cells(0);
      const TRect& row = Row(r)->Bounds;
      if (c.shows[r])
        EXPECT_GT(CountColor(picture, cell->ContentBounds(), cell->Params.TextColor), 0);
      else
        EXPECT_EQ(CountColor(picture, row, clFuchsia), row.Width() * row.Height());
    }
  }
}

// A row whose cells share one background fills it once for all of them,
// and rows of one background one under the other are filled together
// before they paint; the picture must be the one the cells' own fills
// give. A custom draw handler that draws nothing itself keeps the cells to
// their own fills, so the same grid painted with one is the reference.
// The cases add up; the later ones break the rows' runs by colour, by a
// gap between the rows or by rows that fill nothing.
TEST_F(GridRows, ARowFilledOnceForItsCellsLooksAsFilledCellByCell) {
  TComponent owner(nullptr);
  auto* red = new TcxStyle(&owner);
  red->SetColor(clRed);
  auto* window = new TcxStyle(&owner);
  window->SetColor(clWindow);
  const TViewSetting cases[] = {
      {"both grid lines", [] {}},
      {"no grid lines", [&] { View->OptionsView()->SetGridLines(glNone); }},
      {"vertical grid lines", [&] { View->OptionsView()->SetGridLines(glVertical); }},
      {"horizontal grid lines", [&] { View->OptionsView()->SetGridLines(glHorizontal); }},
      {"a column of its own colour", [&] { View->Columns(1)->Styles()->SetContent(red); }},
      {"every column in one style", [&] {
         for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->Styles()->SetContent(window);
       }},
      {"texts wider than their cells", [&] { View->Columns(2)->SetWidth(12); }},
      {"odd records in their own colour", [&] {
         for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->Styles()->SetContent(nullptr);
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentOdd, red);
       }},
      {"records coloured by an event", [&] {
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentOdd, nullptr);
         View->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord* record,
                                                 TcxCustomGridTableItem*, TcxStyle*& style) {
           if (record && record->Index() % 4 < 2) style = red;
         };
       }},
      {"a separator between the rows", [&] {
         View->Styles()->OnGetContentStyle = nullptr;
         View->OptionsView()->SetRowSeparatorWidth(3);
       }},
      {"a preview under each row's cells", [&] {
         View->OptionsView()->SetRowSeparatorWidth(0);
         View->Preview()->SetColumn(View->Columns(1));
         View->Preview()->SetVisible(true);
       }},
      {"grid lines of both kinds again", [&] {
         View->Preview()->SetVisible(false);
         View->OptionsView()->SetGridLines(glBoth);
       }},
  };
  Fill(12);
  for (const TViewSetting& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    View->Controller()->FocusRecordWithSelection(3, true);
    Relayout();
    auto shared = RenderControl(View->GetSite());
    for (int i = 0; i < View->ColumnCount(); ++i)
      View->Columns(i)->OnCustomDrawCell = [](TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*,
                                              bool&) {};
    Relayout();
    auto own = RenderControl(View->GetSite());
    for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->OnCustomDrawCell = nullptr;
    ASSERT_EQ(shared->Width(), own->Width());
    ASSERT_EQ(shared->Height(), own->Height());
    int differing = 0;
    for (int y = 0; y < own->Height(); ++y)
      for (int x = 0; x < own->Width(); ++x)
        if (shared->Canvas()->Pixels(x, y) != own->Canvas()->Pixels(x, y) && differing++ < 5)
          ADD_FAILURE() << "pixel " << x << ", " << y;
    EXPECT_EQ(differing, 0);
  }
}

// The grid lines are drawn for the whole page at once, joined where the
// cells' borders meet; what shows is exactly the cells' borders: every
// border pixel in the line colour, and no other pixel of the rows.
TEST_F(GridRows, GridLinesCoverExactlyTheCellsBorders) {
  const TViewSetting cases[] = {
      {"both grid lines", [] {}},
      {"horizontal grid lines", [&] { View->OptionsView()->SetGridLines(glHorizontal); }},
      {"vertical grid lines", [&] { View->OptionsView()->SetGridLines(glVertical); }},
      {"columns of differing widths", [&] {
         View->OptionsView()->SetGridLines(glBoth);
         View->Columns(0)->SetWidth(37);
         View->Columns(2)->SetWidth(61);
       }},
      {"grouped, group rows between the data rows", [&] { GroupByCity(); }},
  };
  Fill(12);
  View->OptionsView()->SetGridLineColor(clRed);
  View->OptionsSelection()->SetHideSelection(true);
  for (const TViewSetting& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    Relayout();
    auto picture = RenderControl(View->GetSite());
    TRect area = Rows()->RowsAreaBounds();
    std::vector<std::vector<bool>> border(static_cast<size_t>(area.Height()),
                                          std::vector<bool>(static_cast<size_t>(area.Width())));
    int borders = 0;
    for (int i = 0; i < Rows()->Count(); ++i) {
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Row(i));
      if (!row) continue;
      auto mark = [&](const TRect& r) {
        for (int y = std::max(r.Top, area.Top); y < std::min(r.Bottom, area.Bottom); ++y)
          for (int x = std::max(r.Left, area.Left); x < std::min(r.Right, area.Right); ++x)
            border[static_cast<size_t>(y - area.Top)][static_cast<size_t>(x - area.Left)] = true;
      };
      for (int j = 0; j < row->CellCount(); ++j) {
        TcxGridDataCellViewInfo* cell = row->Cells(j);
        for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
          if (!cell->Borders.Contains(side)) continue;
          TRect r;
          cell->GetBorderBounds(side, r);
          ++borders;
          mark(r);
        }
      }
      // Under vertical lines alone the last row closes the grid with a line.
      if (row->HasLastHorzGridLine()) mark(row->GetLastHorzGridLineBounds());
    }
    EXPECT_GT(borders, 0);
    // Checked along the data rows, from their first cell to the area's
    // right: group rows and indents draw lines of their own.
    int wrong = 0;
    for (int i = 0; i < Rows()->Count(); ++i) {
      if (auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(i))) {
        // No column line runs on through a group row.
        TRect inside = group->Bounds;
        InflateRect(inside, -1, -1);
        IntersectRect(inside, inside, area);
        EXPECT_EQ(CountColor(*picture, inside, clRed), 0) << "group row " << i;
        continue;
      }
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Row(i));
      if (!row || row->CellCount() == 0) continue;
      for (int y = std::max(row->Bounds.Top, area.Top); y < std::min(row->Bounds.Bottom, area.Bottom); ++y)
        for (int x = row->Cells(0)->Bounds.Left; x < area.Right; ++x) {
          const bool expected = border[static_cast<size_t>(y - area.Top)][static_cast<size_t>(x - area.Left)];
          const bool red = picture->Canvas()->Pixels(x, y) == clRed;
          if (expected != red && wrong++ < 5)
            ADD_FAILURE() << "pixel " << x << ", " << y << (expected ? " is no line" : " is a line");
        }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(GridRows, TheTableIsPaintedEndToEndInEveryLook) {
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    bool native;
  };
  const Case cases[] = {
      {"flat", lfFlat, false},
      {"standard", lfStandard, false},
      {"ultra-flat", lfUltraFlat, false},
      {"native", lfStandard, true},
  };
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetNewItemRow(true);
  GroupByCity();
  View->DataController()->SetFocusedRowIndex(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->LookAndFeel()->SetKind(c.kind);
    Grid->LookAndFeel()->SetNativeStyle(c.native);
    Relayout();
    auto picture = RenderControl(View->GetSite());
    // Header captions, group captions and cell values all show their text.
    TcxGridColumnHeaderViewInfo* header = Info()->HeaderViewInfo()->Items(0);
    EXPECT_GT(CountColor(*picture, header->TextAreaBounds(), header->Params.TextColor), 0);
    TcxGridGroupCellViewInfo* group = static_cast<TcxGridGroupRowViewInfo*>(Row(0))->GroupCellViewInfo();
    EXPECT_GT(CountColor(*picture, group->ContentBounds(), group->Params.TextColor), 0);
    TcxGridDataCellViewInfo* cell = static_cast<TcxGridDataRowViewInfo*>(Row(2))->Cells(0);
    EXPECT_GT(CountColor(*picture, cell->ContentBounds(), cell->Params.TextColor), 0);
    // The focused row's indicator cell shows the arrow.
    TRect arrow = Info()->IndicatorViewInfo()->GetRowItemBounds(Row(1)->GridRecord());
    EXPECT_GT(CountColor(*picture, arrow, clBlack), 0);
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*picture, std::string(out) + "/table-view-" + c.name + ".bmp");
  }
}

TEST_F(GridRows, GroupingAndSortingThroughColumnsRebuildTheRows) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int rows;
    bool groupFirst;
    int firstRecord;
  };
  const Case cases[] = {
      {"grouped by a column", [&] { View->Columns(1)->SetGroupIndex(0); }, 3, true, -1},
      {"ungrouped", [&] { View->Columns(1)->SetGroupIndex(-1); }, 8, false, 0},
      {"sorted down", [&] { View->Columns(0)->SetSortOrder(soDescending); }, 8, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Relayout();
    EXPECT_EQ(View->ViewData()->RecordCount(), c.rows);
    ASSERT_NE(Row(0), nullptr);
    EXPECT_EQ(dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0)) != nullptr, c.groupFirst);
    if (c.firstRecord >= 0) { EXPECT_EQ(Row(0)->GridRecord()->RecordIndex(), c.firstRecord); }
  }
}

TEST_F(GridRows, MasterRowsKeepAnExpandButtonColumnLeftOfTheirCells) {
  // A child level makes the view a master: its rows get the column.
  auto* detail = new TcxGridTableView(static_cast<TcxControl*>(Grid));
  detail->SetName("D");
  auto* child = new TcxGridLevel(Form.get());
  Level->AddItem(child);
  child->SetGridView(detail);
  View->OptionsView()->SetGroupByBox(false);
  Relayout();
  ASSERT_TRUE(View->IsMaster());
  int indent = Info()->LevelIndent;
  EXPECT_EQ(Info()->GetFirstColumnIndent(), indent);
  auto* row = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(row, nullptr);
  TRect client = Client();
  TcxGridExpandButtonCellViewInfo* button = row->ExpandButtonCellViewInfo();
  EXPECT_EQ(button->Bounds, Rect(client.Left, row->Bounds.Top, client.Left + indent, row->Bounds.Bottom));
  EXPECT_FALSE(button->Borders.Contains(bRight)) << "no line between the button column and the cells";
  EXPECT_EQ(row->Cells(0)->Bounds.Left, client.Left + indent);
  EXPECT_EQ(row->Cells(0)->Bounds.Left, Info()->HeaderViewInfo()->Items(0)->GetRealLeft());
  EXPECT_EQ(row->Cells(0)->Bounds.Width(), 80);
  TRect area;
  row->GetExpandButtonAreaBounds(area);
  EXPECT_EQ(area, Rect(client.Left, row->Bounds.Top, client.Left + indent, row->Bounds.Bottom));
  // Without detail rows the record has nothing to expand.
  EXPECT_TRUE(IsRectEmpty(row->ExpandButtonBounds));
}

TEST_F(GridRows, AnExpandedMasterRowShowsItsDetailUnderItsData) {
  AddDetailLevel();
  LayOut(400);
  TcxCustomDataController* data = View->DataController();
  data->GetDetailDataController(1, 0)->SetRecordCount(3);
  ASSERT_TRUE(data->ChangeDetailExpanding(1, true));
  auto* shown = dynamic_cast<TcxCustomGridView*>(data->GetDetailLinkObject(1, 0));
  ASSERT_NE(shown, nullptr);
  Relayout();

  auto* row = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->DetailsSiteVisible());
  ASSERT_TRUE(row->DetailsCalculated());
  const int indent = Info()->LevelIndent;
  const TRect client = Client();
  TcxGridDetailsSiteViewInfo* site = row->DetailsSiteViewInfo();
  // Under the data part, right of the expand-button column, the row
  // growing by the site; the next row follows it.
  EXPECT_EQ(site->Bounds.Left, client.Left + indent);
  EXPECT_EQ(site->Bounds.Top, row->Bounds.Top + kRowHeight);
  EXPECT_EQ(site->Bounds.Width(), client.Width() - indent);
  EXPECT_GT(site->Bounds.Height(), 3 * kRowHeight) << "room for the detail's three rows";
  EXPECT_EQ(row->Bounds.Height(), kRowHeight + site->Bounds.Height());
  EXPECT_EQ(row->Cells(0)->Bounds.Height(), kRowHeight) << "the cells keep the data part";
  EXPECT_EQ(Row(2)->Bounds.Top, row->Bounds.Bottom);
  EXPECT_EQ(row->DetailsAreaViewInfo()->Bounds, site->Bounds);
  // The expand-button column runs down beside the details, a line
  // between them below the data part.
  TcxGridExpandButtonCellViewInfo* button = row->ExpandButtonCellViewInfo();
  EXPECT_EQ(button->Bounds, Rect(client.Left, row->Bounds.Top, client.Left + indent, row->Bounds.Bottom));
  EXPECT_TRUE(button->Borders.Contains(bRight));
  TRect line;
  button->GetBorderBounds(bRight, line);
  EXPECT_EQ(line, Rect(button->Bounds.Right - 1, site->Bounds.Top, button->Bounds.Right, button->Bounds.Bottom - 1));
  // The detail's own window lies in the site's client area.
  TcxGridSite* detailSite = shown->GetSite();
  EXPECT_EQ(detailSite->Parent(), View->GetSite());
  TRect siteClient;
  site->GetClientBounds(siteClient);
  EXPECT_EQ(detailSite->BoundsRect(), siteClient);
  EXPECT_TRUE(View->IsDetailVisible(shown));
  // Points in the site are the detail view's.
  auto* hitTest = dynamic_cast<TcxCustomGridViewHitTest*>(
      Info()->GetHitTest(TPoint{siteClient.Left + 30, siteClient.Top + 5}));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GridView, shown);
  auto picture = RenderControl(View->GetSite());
  if (const char* out = getenv("TARNEL_GRAPHICS_OUT")) SavePicture(*picture, std::string(out) + "/table-master-detail.bmp");

  // Offset sideways without a new layout, the detail's window follows.
  Info()->DoOffset(0, -10, 0);
  ASSERT_TRUE(row->DetailsCalculated());
  EXPECT_EQ(site->Bounds.Left, client.Left + indent - 10);
  site->GetClientBounds(siteClient);
  EXPECT_EQ(detailSite->BoundsRect(), siteClient);
  Relayout();

  ASSERT_TRUE(data->ChangeDetailExpanding(1, false));
  Relayout();
  row = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->DetailsSiteVisible());
  EXPECT_EQ(row->Bounds.Height(), kRowHeight);
  EXPECT_FALSE(row->ExpandButtonCellViewInfo()->Borders.Contains(bRight));
  EXPECT_FALSE(View->IsDetailVisible(shown));
}

// The master row of a detail whose cell is being edited, collapsed in
// code (through its row or through the data controller), or the group
// holding that row: the editor closes keeping what was typed, and the focus
// (the grid's and the keyboard's) comes up to the master view, onto the row
// collapsed, where keys work. Sorted or grouped, the master row's index is
// not its record's: the detail is still found as the row's own.
TEST_F(GridRows, CollapsingAMasterRowInCodeTakesTheFocusOutOfItsDetail) {
  enum class TRows { AsStored, Sorted, Grouped };
  struct Case {
    const char* name;
    TRows rows;
    std::function<void()> collapse;
    bool collapsesGroup = false;
  };
  auto group = [this] { return View->ViewData()->Records(GroupRowOfRecord1); };
  auto collapseRow = [this] { View->ViewData()->GetRecordByRecordIndex(1)->Collapse(false); };
  auto clearExpanded = [this] { View->ViewData()->GetRecordByRecordIndex(1)->SetExpanded(false); };
  auto changeDetailExpanding = [this] { ASSERT_TRUE(View->DataController()->ChangeDetailExpanding(1, false)); };
  const Case cases[] = {
      {"the row's Collapse", TRows::AsStored, collapseRow},
      {"the row's Expanded cleared", TRows::AsStored, clearExpanded},
      {"the data controller's ChangeDetailExpanding", TRows::AsStored, changeDetailExpanding},
      {"the row's Collapse, rows sorted descending", TRows::Sorted, collapseRow},
      {"the row's Expanded cleared, rows sorted descending", TRows::Sorted, clearExpanded},
      {"the data controller's ChangeDetailExpanding, rows sorted descending", TRows::Sorted, changeDetailExpanding},
      {"the row's Collapse, rows grouped", TRows::Grouped, collapseRow},
      {"its group's Collapse", TRows::Grouped, [&] { group()->Collapse(false); }, true},
      {"its group's Expanded cleared", TRows::Grouped, [&] { group()->SetExpanded(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (c.rows == TRows::Sorted) View->Columns(0)->SetSortOrder(soDescending);
    if (c.rows == TRows::Grouped) GroupByCity();
    ASSERT_NO_FATAL_FAILURE(CollapseWhileADetailCellIsTyped(c.collapse, c.collapsesGroup));
  }
}

void GridRows::CollapseWhileADetailCellIsTyped(const std::function<void()>& collapse, bool collapsesGroup) {
  AddDetailLevel();
  auto* pattern = static_cast<TcxGridTableView*>(Level->Items(0)->GridView());
  pattern->Columns(0)->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
  pattern->Columns(0)->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
  LayOut(400);
  TcxCustomDataController* data = View->DataController();
  TcxCustomDataController* detailData = data->GetDetailDataController(1, 0);
  detailData->SetRecordCount(3);
  for (int r = 0; r < 3; ++r) detailData->SetValue(r, 0, Variant("Line " + std::to_string(r)));
  ASSERT_TRUE(data->ChangeDetailExpanding(1, true));
  auto* detail = dynamic_cast<TcxGridTableView*>(data->GetDetailLinkObject(1, 0));
  ASSERT_NE(detail, nullptr);
  Relayout();
  const int row = data->GetRowIndexByRecordIndex(1, false);
  ASSERT_GE(row, 0);
  GroupRowOfRecord1 = -1;
  for (int r = row - 1; r >= 0 && GroupRowOfRecord1 < 0; --r)
    if (dynamic_cast<TcxGridGroupRow*>(View->ViewData()->Records(r))) GroupRowOfRecord1 = r;
  detail->SetFocused(true);
  ASSERT_TRUE(detail->Controller()->FocusRecordWithSelection(2, false));
  ASSERT_TRUE(detail->Controller()->SetFocusedItem(detail->Columns(0)));
  ASSERT_TRUE(HoldFocus(detail->GetSite()));
  PressKey(VK_F2);
  TcxGridEditingController* editing = detail->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing());
  editing->Edit()->SelectAll();
  TypeText("Zed");
  ASSERT_TRUE(editing->Edit()->ModifiedAfterEnter()) << "the name reached the editor";

  ASSERT_NO_FATAL_FAILURE(collapse());
  PumpMessages();
  // The row collapsed: the master row, or the group row above it.
  const int collapsed = collapsesGroup ? GroupRowOfRecord1 : row;
  ASSERT_GE(collapsed, 0);
  EXPECT_FALSE(View->ViewData()->Records(collapsed)->Expanded());
  EXPECT_EQ(data->GetDetailExpanding(1), collapsesGroup) << "a group keeps its rows' details as they were";
  EXPECT_FALSE(editing->IsEditing()) << "no editor is left in the hidden detail";
  EXPECT_EQ(VarToStr(detailData->GetValue(2, 0)), "Zed");
  EXPECT_EQ(Grid->FocusedView(), View);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), collapsed);
  EXPECT_EQ(GetFocus(), View->GetSite()->Handle());
  PressKey(VK_DOWN);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), collapsed + 1) << "keys reach the master view";
}

TEST_F(GridRows, AMasterViewWithAnExpandedRowScrollsByRecords) {
  // Twenty master rows, the second expanded over a detail of three rows:
  // the rows differ in height, so only a layout can count them.
  AddDetailLevel();
  View->OptionsView()->SetScrollBars(ssVertical);
  constexpr int kRecords = 20;
  Fill(kRecords);
  LayOut(220);
  TcxCustomDataController* data = View->DataController();
  data->GetDetailDataController(1, 0)->SetRecordCount(3);
  ASSERT_TRUE(data->ChangeDetailExpanding(1, true));
  Relayout();
  ASSERT_FALSE(View->IsEqualHeightRecords());
  TcxGridTableController* controller = View->TableController();
  TcxControlScrollBar* bar = View->GetSite()->VScrollBar();

  auto* expanded = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1));
  ASSERT_NE(expanded, nullptr);
  ASSERT_TRUE(expanded->DetailsSiteVisible());
  const int expandedHeight = expanded->Bounds.Height();
  ASSERT_GT(expandedHeight, 4 * kRowHeight);
  const TRect area = Rows()->RowsAreaBounds();
  // From the top: row 0, the expanded row, then plain rows while they fit.
  const int fromTop = 2 + (area.Height() - kRowHeight - expandedHeight) / kRowHeight;
  ASSERT_LT(fromTop, kRecords);
  EXPECT_EQ(Rows()->FullyVisibleRowCount(), fromTop);
  EXPECT_EQ(controller->GetVisibleRecordCount(0, true), fromTop);
  ASSERT_TRUE(bar->Data.Visible) << "the rows do not all fit";
  EXPECT_EQ(bar->Data.PageSize, fromTop);
  EXPECT_EQ(bar->Data.Max, kRecords - 1);
  EXPECT_EQ(bar->Data.Position, 0);

  // One record down: the expanded row is at the top, its details under it.
  controller->ScrollRecords(true, 1);
  Relayout();
  EXPECT_EQ(controller->TopRecordIndex(), 1);
  ASSERT_EQ(Row(0)->GridRecord()->Index(), 1);
  EXPECT_EQ(Row(0)->Bounds, Rect(area.Left, area.Top, area.Right, area.Top + expandedHeight));
  EXPECT_EQ(Row(1)->Bounds,
            Rect(area.Left, area.Top + expandedHeight, area.Right, area.Top + expandedHeight + kRowHeight));
  EXPECT_EQ(bar->Data.Position, 1);
  // Counting from another record lays the rows out elsewhere; the detail's
  // window stays where the real layout put it.
  auto* shown = dynamic_cast<TcxCustomGridView*>(data->GetDetailLinkObject(1, 0));
  ASSERT_NE(shown, nullptr);
  const TRect detailBounds = shown->GetSite()->BoundsRect();
  TRect siteClient;
  dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0))->DetailsSiteViewInfo()->GetClientBounds(siteClient);
  ASSERT_EQ(detailBounds, siteClient);
  EXPECT_EQ(controller->GetVisibleRecordCount(0, true), fromTop);
  EXPECT_EQ(shown->GetSite()->BoundsRect(), detailBounds);

  // Past the end: the last record ends the last fully visible row, as many
  // plain rows as the area holds above it.
  const int fromBottom = area.Height() / kRowHeight;
  controller->SetTopRecordIndex(kRecords);
  Relayout();
  EXPECT_EQ(controller->TopRecordIndex(), kRecords - fromBottom);
  const int last = Rows()->FullyVisibleRowCount() - 1;
  ASSERT_EQ(last, fromBottom - 1);
  EXPECT_EQ(Row(last)->GridRecord()->Index(), kRecords - 1);
  EXPECT_EQ(Row(last)->Bounds,
            Rect(area.Left, area.Top + last * kRowHeight, area.Right, area.Top + fromBottom * kRowHeight));
  EXPECT_EQ(bar->Data.Position, kRecords - fromBottom);

  // Back at the top, the real layout is as it was.
  controller->SetTopRecordIndex(0);
  Relayout();
  EXPECT_EQ(controller->TopRecordIndex(), 0);
  EXPECT_EQ(Row(1)->Bounds.Height(), expandedHeight) << "the counting layouts left the real one alone";
  dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1))->DetailsSiteViewInfo()->GetClientBounds(siteClient);
  EXPECT_EQ(shown->GetSite()->BoundsRect(), siteClient) << "the detail's window goes where the row is drawn";
}

// Scrolling by less than a page keeps the rows still shown and rebinds
// their cells to the records that come in: a kept cell draws through the
// editor its item has now, and copies the editor's text only while that
// editor draws text.
TEST_F(GridRows, CellsKeptWhileScrollingFollowTheirItemsEditor) {
  Fill(40);
  LayOut(5 * kRowHeight + 40);
  TcxCustomGridTableController* controller = View->Controller();
  auto cell = [&](int row, int column) { return static_cast<TcxGridDataRowViewInfo*>(Row(row))->Cells(column); };
  struct Step {
    const char* name;
    TClass properties;  // set on the first column before scrolling; nullptr keeps it
    int top;
    const char* nameText;  // the first row's first cell
    bool drawsText;
  };
  const Step steps[] = {
      {"text editor, one row down", nullptr, 1, "Name 1", true},
      {"editor without text, one row down", &TGridTestProperties::StaticClass(), 2, "", false},
      {"kept rows, one more row down", nullptr, 3, "", false},
      {"text editor again, one row up", &TcxTextEditProperties::StaticClass(), 2, "Name 2", true},
      {"kept rows, two rows down", nullptr, 4, "Name 4", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.properties) {
      View->Columns(0)->SetPropertiesClass(step.properties);
      Relayout();
    }
    controller->SetTopRecordIndex(step.top);
    ASSERT_EQ(controller->TopRecordIndex(), step.top);
    for (int r = 0; r < Rows()->Count(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      ASSERT_EQ(Row(r)->GridRecord()->Index(), step.top + r);
      TcxGridDataCellViewInfo* first = cell(r, 0);
      ASSERT_NE(first->EditViewInfo(), nullptr);
      EXPECT_EQ(first->EditViewInfo()->ClassType(), View->Columns(0)->GetProperties()->GetViewInfoClass());
      EXPECT_EQ(first->Text, step.drawsText ? "Name " + std::to_string(step.top + r) : std::string());
      EXPECT_EQ(cell(r, 1)->Text, "City " + std::to_string((step.top + r) % 3)) << "the other columns draw on";
    }
    EXPECT_EQ(cell(0, 0)->Text, step.nameText);
  }
}

// A scroll by a page rebinds the cells of the rows that leave to the
// records that come in, and a cell may keep its editor's drawing from the
// record before. A change of what that drawing rests on, made between two
// scrolls, shows in every cell after the second one: each cell's drawing
// is then the one a layout of the cell anew gives, and shows the change.
TEST_F(GridRows, CellsScrolledInByAPageShowChangesMadeBetweenScrolls) {
  Fill(300);
  LayOut(5 * kRowHeight + 40);
  TComponent owner(nullptr);
  auto* style = new TcxStyle(&owner);
  style->SetColor(clRed);
  TFont font;
  font.SetName(Grid->Font()->Name());
  font.SetSize(9);
  style->SetFont(&font);
  View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContent, style);
  auto* third = new TcxStyle(&owner);
  third->SetColor(clLime);
  TcxCustomGridTableController* controller = View->Controller();
  auto cell = [&](int row, int column) { return static_cast<TcxGridDataRowViewInfo*>(Row(row))->Cells(column); };
  auto textInfo = [](TcxGridDataCellViewInfo* c) { return dynamic_cast<TcxCustomTextEditViewInfo*>(c->EditViewInfo()); };
  struct TChange {
    const char* name;
    std::function<void()> make;
    // Checks a row's first two cells; `cameIn`: the row was not shown
    // before the last scroll.
    std::function<void(TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo* second, bool cameIn)> shows;
  };
  const TChange changes[] = {
      {"nothing changed", [] {}, [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo*, bool) {
         EXPECT_EQ(first->EditViewInfo()->BackgroundColor, clRed);
       }},
      {"a content event that colours every third record", [&] {
         View->Styles()->OnGetContentStyle = [third](TcxCustomGridTableView*, TcxCustomGridRecord* record,
                                                     TcxCustomGridTableItem*, TcxStyle*& out) {
           if (record && record->Index() % 3 == 0) out = third;
         };
       },
       // An event tells no layout of its change: the rows still shown keep
       // what they were laid out with; those that came in ask it.
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo*, bool cameIn) {
         if (!cameIn) return;
         EXPECT_EQ(first->EditViewInfo()->BackgroundColor, first->GridRecord()->Index() % 3 == 0 ? clLime : clRed);
       }},
      {"the colours of the content style", [&] {
         View->Styles()->OnGetContentStyle = nullptr;
         style->SetColor(clYellow);
         style->SetTextColor(clBlue);
       },
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo* second, bool) {
         EXPECT_EQ(first->EditViewInfo()->BackgroundColor, clYellow);
         EXPECT_EQ(second->EditViewInfo()->TextColor, clBlue);
       }},
      {"the size of the content style's font", [&] { style->Font()->SetSize(15); },
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo*, bool) {
         ASSERT_NE(first->EditViewInfo()->Font, nullptr);
         EXPECT_EQ(first->EditViewInfo()->Font->Size(), 15);
       }},
      {"the width of the first column", [&] { View->Columns(0)->SetWidth(150); },
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo* second, bool) {
         EXPECT_EQ(first->EditViewInfo()->Bounds.Width(), first->ContentBounds().Width());
         EXPECT_GT(first->EditViewInfo()->Bounds.Width(), 140);
         EXPECT_EQ(second->EditViewInfo()->Bounds.Left, second->ContentBounds().Left);
       }},
      {"the alignment of the first column's properties", [&] {
         View->Columns(0)->GetProperties()->Alignment()->SetHorz(taRightJustify);
       },
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo*, bool) {
         ASSERT_NE(textInfo(first), nullptr);
         EXPECT_NE(textInfo(first)->TextFlags & cxtoRight, 0u);
       }},
      {"the first column's editor", [&] { View->Columns(0)->SetPropertiesClass(&TcxComboBoxProperties::StaticClass()); },
       [&](TcxGridDataCellViewInfo* first, TcxGridDataCellViewInfo*, bool) {
         EXPECT_EQ(first->EditViewInfo()->ClassType(), View->Columns(0)->GetProperties()->GetViewInfoClass());
         ASSERT_NE(textInfo(first), nullptr);
         EXPECT_EQ(textInfo(first)->TextFlags & cxtoRight, 0u) << "the new editor's own alignment";
       }},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.name);
    controller->SetTopRecordIndex(0);
    Relayout();
    const int page = Rows()->FullyVisibleRowCount();
    ASSERT_GT(page, 2);
    // Two scrolls by a page: the second lays records out in cells that
    // were laid out by the first.
    controller->SetTopRecordIndex(page);
    controller->SetTopRecordIndex(2 * page);
    change.make();
    PumpMessages();
    const int shownBefore = Rows()->Count();
    controller->SetTopRecordIndex(3 * page);
    PumpMessages();
    ASSERT_EQ(controller->TopRecordIndex(), 3 * page);
    for (int r = 0; r < Rows()->Count(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      ASSERT_EQ(Row(r)->GridRecord()->Index(), 3 * page + r);
      for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        TcxGridDataCellViewInfo* shown = cell(r, c);
        TcxCustomEditViewInfo* kept = shown->EditViewInfo();
        ASSERT_NE(kept, nullptr);
        auto fresh = cxNewInstance<TcxCustomEditViewInfo>(kept->ClassType(), kept->ClassName(), nullptr, false);
        shown->CalculateEditViewInfo(fresh.get(), Info()->MousePos);
        EXPECT_EQ(kept->Bounds, fresh->Bounds);
        EXPECT_EQ(kept->BorderRect, fresh->BorderRect);
        EXPECT_EQ(kept->ClientRect, fresh->ClientRect);
        EXPECT_EQ(kept->ContentRect, fresh->ContentRect);
        EXPECT_EQ(kept->BackgroundColor, fresh->BackgroundColor);
        EXPECT_EQ(kept->TextColor, fresh->TextColor);
        EXPECT_EQ(kept->Font, fresh->Font);
        EXPECT_EQ(kept->Selected, fresh->Selected);
        EXPECT_EQ(kept->Transparent, fresh->Transparent);
        EXPECT_EQ(kept->EditState, fresh->EditState);
        auto* keptText = dynamic_cast<TcxCustomTextEditViewInfo*>(kept);
        auto* freshText = dynamic_cast<TcxCustomTextEditViewInfo*>(fresh.get());
        ASSERT_EQ(keptText != nullptr, freshText != nullptr);
        if (!keptText) continue;
        EXPECT_EQ(keptText->TextRect, freshText->TextRect);
        EXPECT_EQ(keptText->TextFlags, freshText->TextFlags);
        EXPECT_EQ(keptText->Text, freshText->Text);
        EXPECT_EQ(keptText->Text, View->DataController()->GetDisplayText(3 * page + r, c));
      }
      change.shows(cell(r, 0), cell(r, 1), 3 * page + r >= 2 * page + shownBefore);
    }
  }
}

// A cell rebound in a scroll to a record that draws as its last one did
// keeps what its last layout found and reads only the value; a record
// that comes in selected, focused, in another style or with another value
// must show so. Each cell that came in with the third scroll by a page
// is laid out anew afterwards, in full, and must not change.
TEST_F(GridRows, CellsScrolledInByAPageLookAsLaidOutAnewForTheirRecords) {
  Fill(300);
  LayOut(5 * kRowHeight + 40);
  TComponent owner(nullptr);
  auto* content = new TcxStyle(&owner);
  content->SetColor(clRed);
  content->SetTextColor(clBlack);
  View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContent, content);
  auto* other = new TcxStyle(&owner);
  other->SetColor(clLime);
  other->SetTextColor(clNavy);
  auto* like = new TcxStyle(&owner);
  like->SetColor(clRed);
  like->SetTextColor(clBlack);
  TcxCustomGridTableController* controller = View->Controller();
  TcxCustomDataController* data = View->DataController();
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsSelection()->SetHideSelection(false);
  Relayout();
  const int page = Rows()->FullyVisibleRowCount();
  ASSERT_GT(page, 2);
  const int next = 3 * page;  // the first record of the page scrolled to
  auto cell = [&](int row, int column) { return static_cast<TcxGridDataRowViewInfo*>(Row(row))->Cells(column); };
  struct TChange {
    const char* name;
    // `prepare` runs before the first scroll, `make` between the second
    // and the third.
    std::function<void()> prepare, make, undo;
    // The cells not in the content style: by record index and column.
    std::function<bool(int, int)> marked;
    const char* editedText;  // the first cell of the second record; nullptr: as filled
  };
  const auto none = [](int, int) { return false; };
  const TChange changes[] = {
      {"nothing changed", [] {}, [] {}, [] {}, none, nullptr},
      {"a record selected", [] {}, [&] { data->ChangeRowSelection(next + 1, true); }, [&] { data->ClearSelection(); },
       [&](int record, int) { return record == next + 1; }, nullptr},
      {"a record selected, in selection styles of the content's colours",
       [&] {
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsSelection, like);
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsInactive, like);
       },
       [&] { data->ChangeRowSelection(next + 1, true); },
       [&] {
         data->ClearSelection();
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsSelection, nullptr);
         View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsInactive, nullptr);
       },
       none, nullptr},
      {"a record focused", [] {}, [&] { controller->SetFocusedRecordIndex(next + 2); },
       [&] {
         data->ClearSelection();
         controller->SetFocusedRecordIndex(0);
       },
       // Drawn as the others while the site has no focus: its states are
       // for the full layout below to check.
       none, nullptr},
      {"a style for the even records", [] {},
       [&] { View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, other); },
       [&] { View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, nullptr); },
       [](int record, int) { return record % 2 == 0; }, nullptr},
      {"a content event of the first column, which tells no layout", [] {},
       [&] {
         View->Columns(0)->Styles()->OnGetContentStyle = [&, other](TcxCustomGridTableView*, TcxCustomGridRecord* record,
                                                                    TcxCustomGridTableItem*, TcxStyle*& out) {
           if (record && record->Index() == next + 1) out = other;
         };
       },
       [&] { View->Columns(0)->Styles()->OnGetContentStyle = nullptr; },
       [&](int record, int column) { return record == next + 1 && column == 0; }, nullptr},
      {"a value edited", [] {}, [&] { data->SetValue(next + 1, 0, Variant("Edited")); },
       [&] { data->SetValue(next + 1, 0, Variant("Name " + std::to_string(next + 1))); }, none, "Edited"},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.name);
    controller->SetTopRecordIndex(0);
    change.prepare();
    Relayout();
    // The second scroll lays records out in cells the first one laid out.
    controller->SetTopRecordIndex(page);
    controller->SetTopRecordIndex(2 * page);
    change.make();
    PumpMessages();
    controller->SetTopRecordIndex(next);
    PumpMessages();
    ASSERT_EQ(controller->TopRecordIndex(), next);
    for (int r = 0; r < page; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const int record = next + r;
      ASSERT_EQ(Row(r)->GridRecord()->Index(), record);
      EXPECT_EQ(Row(r)->GridRecord()->Focused(), record == View->DataController()->GetFocusedRecordIndex());
      for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        TcxGridDataCellViewInfo* shown = cell(r, c);
        auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(shown->EditViewInfo());
        ASSERT_NE(text, nullptr);
        if (change.marked(record, c)) {
          EXPECT_NE(shown->Params.Color, clRed);
          EXPECT_NE(text->BackgroundColor, clRed);
        } else {
          EXPECT_EQ(text->BackgroundColor, clRed);
        }
        if (c == 0 && change.editedText && record == next + 1) {
          EXPECT_EQ(text->Text, change.editedText);
        }
        EXPECT_EQ(text->Text, data->GetDisplayText(record, c));
        // As it stands, then laid out anew.
        const TcxStyleDrawParams params = shown->Params;
        const TRect bounds = shown->Bounds, contentBounds = shown->ContentBounds();
        const TAlignment horz = shown->AlignmentHorz;
        const TcxAlignmentVert vert = shown->AlignmentVert;
        const TcxBorders borders = shown->Borders;
        const bool multiLine = shown->MultiLine;
        const std::string cellText = shown->Text;
        const TRect drawn = text->Bounds, textRect = text->TextRect;
        const uint32_t flags = text->TextFlags;
        const std::string drawnText = text->Text;
        const TColor background = text->BackgroundColor, textColor = text->TextColor;
        TFont* font = text->Font;
        const bool selected = text->Selected;
        shown->Recalculate();
        EXPECT_EQ(params.Color, shown->Params.Color);
        EXPECT_EQ(params.TextColor, shown->Params.TextColor);
        EXPECT_EQ(params.Font, shown->Params.Font);
        EXPECT_EQ(params.Bitmap, shown->Params.Bitmap);
        EXPECT_EQ(bounds, shown->Bounds);
        EXPECT_EQ(contentBounds, shown->ContentBounds());
        EXPECT_EQ(horz, shown->AlignmentHorz);
        EXPECT_EQ(vert, shown->AlignmentVert);
        EXPECT_EQ(borders, shown->Borders);
        EXPECT_EQ(multiLine, shown->MultiLine);
        EXPECT_EQ(cellText, shown->Text);
        EXPECT_EQ(drawn, text->Bounds);
        EXPECT_EQ(textRect, text->TextRect);
        EXPECT_EQ(flags, text->TextFlags);
        EXPECT_EQ(drawnText, text->Text);
        EXPECT_EQ(background, text->BackgroundColor);
        EXPECT_EQ(textColor, text->TextColor);
        EXPECT_EQ(font, text->Font);
        EXPECT_EQ(selected, text->Selected);
      }
    }
    change.undo();
  }
}

TEST_F(GridRows, CellsHintOnlyTextTheyCutOff) {
  View->OptionsBehavior()->CellHints = true;
  View->DataController()->SetValue(0, 2, Variant(std::string(60, 'W')));
  Relayout();
  auto* row = static_cast<TcxGridDataRowViewInfo*>(Row(0));
  struct Case {
    const char* name;
    TcxGridDataCellViewInfo* cell;
    bool hint;
  };
  const Case cases[] = {
      {"a value wider than its column", row->Cells(2), true},
      {"a value that fits", row->Cells(0), false},
  };
  Form->SetFocus();
  PumpMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.cell->GetShowHint());
    std::string text;
    TRect textBounds;
    bool multiLine = false;
    TPoint p{c.cell->Bounds.Left + 5, c.cell->Bounds.Top + 5};
    EXPECT_EQ(c.cell->NeedShowHint(p, text, textBounds, multiLine), c.hint);
    if (c.hint) { EXPECT_EQ(text, std::string(60, 'W')); }
  }
  TRect area;
  row->Cells(2)->GetHintArea(area);
  EXPECT_EQ(area, row->Cells(2)->ContentBounds());
}

}  // namespace

namespace {

TEST_F(GridRows, TheLastRowOfAGroupCarriesItsGroupFooter) {
  auto* count = static_cast<TcxGridTableSummaryItem*>(
      View->DataController()->Summary().DefaultGroupSummaryItems()->Add());
  count->SetColumn(View->Columns(0));
  count->SetKind(skCount);
  count->SetPosition(spFooter);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  GroupByCity();

  // Rows: group "City 0" with three children, group "City 1" ...
  auto* inner = dynamic_cast<TcxGridDataRowViewInfo*>(Row(1));
  auto* last = dynamic_cast<TcxGridDataRowViewInfo*>(Row(3));
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(inner->CalculatedFootersViewInfo(), nullptr);
  EXPECT_EQ(inner->Bounds.Height(), kRowHeight);
  TcxGridRowFootersViewInfo* footers = last->CalculatedFootersViewInfo();
  ASSERT_NE(footers, nullptr);
  ASSERT_EQ(footers->Count(), 1);
  TcxGridRowFooterViewInfo* footer = footers->Items(0);
  // Under the row's data, inside the row, which grows by the footer.
  EXPECT_EQ(last->Bounds.Height(), kRowHeight + footers->Height());
  EXPECT_EQ(footer->Bounds.Top, last->Bounds.Top + kRowHeight - (last->GetNonContentHeight() - footers->Height()));
  EXPECT_LE(footer->Bounds.Bottom, last->Bounds.Bottom);
  EXPECT_EQ(Row(4)->Bounds.Top, last->Bounds.Bottom);
  EXPECT_EQ(footer->Cells(0)->Text, "3");

  const TRect cell = footer->Cells(0)->Bounds;
  ExpectHitTestCodes({{"the group footer's cell", TPoint{cell.Left + 3, cell.Top + 3}, 208}});
}

TEST_F(GridRows, RowsMakeGroupFootersOnlyWhileTheViewShowsThem) {
  auto* count = static_cast<TcxGridTableSummaryItem*>(
      View->DataController()->Summary().DefaultGroupSummaryItems()->Add());
  count->SetColumn(View->Columns(0));
  count->SetKind(skCount);
  count->SetPosition(spFooter);
  struct Case {
    const char* name;
    TcxGridGroupFootersMode mode;
    bool footers;  // the last row of a group carries one
  };
  const Case cases[] = {
      {"invisible", gfInvisible, false},
      {"visible when expanded", gfVisibleWhenExpanded, true},
      {"always visible", gfAlwaysVisible, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsView()->SetGroupFooters(c.mode);
    GroupByCity();
    for (int i = 0; i < Rows()->RowCount(); ++i) {
      SCOPED_TRACE(i);
      TcxCustomGridRowViewInfo* row = Row(i);
      ASSERT_NE(row, nullptr);
      if (!c.footers) {
        EXPECT_EQ(row->FootersViewInfo(), nullptr) << "no footers object is made at all";
        EXPECT_EQ(row->GetFootersHeight(), 0);
      }
    }
    auto* last = Row(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->CalculatedFootersViewInfo() != nullptr, c.footers);
    EXPECT_EQ(last->Bounds.Height() > kRowHeight, c.footers);
  }
}

// Messages of one kind for the site waiting in the queue, taken out.
std::vector<MSG> TakeSiteMessages(TcxGridSite* site, UINT message) {
  std::vector<MSG> taken;
  MSG msg;
  while (::PeekMessageW(&msg, site->Handle(), message, message, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

TEST_F(GridRows, RowsScrolledUnderAStillMouseGiveItOneFreshMove) {
  Fill(40);
  LayOut(5 * kRowHeight + 40);
  TcxCustomGridTableController* controller = View->Controller();
  TcxGridSite* site = View->GetSite();
  const TPoint inside{40, site->ClientHeight() / 2};
  struct Case {
    const char* name;
    TPoint cursor;  // client point of the site
    bool moved;
  };
  const Case cases[] = {{"over the rows", inside, true}, {"beside the site", {-30, inside.Y}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint screen = site->ClientToScreen(c.cursor);
    ASSERT_TRUE(::SetCursorPos(screen.X, screen.Y));
    PumpMessages();
    controller->SetTopRecordIndex(1);
    controller->SetTopRecordIndex(2);
    controller->SetTopRecordIndex(1);
    // Three steps (each moving the rows by one) before the messages run
    // ask the mouse once.
    std::vector<MSG> refreshes = TakeSiteMessages(site, WM_GRIDSITE_MOUSEREFRESH);
    ASSERT_EQ(refreshes.size(), 1u);
    ::DispatchMessageW(&refreshes[0]);
    std::vector<MSG> moves = TakeSiteMessages(site, WM_MOUSEMOVE);
    if (!c.moved) {
      EXPECT_TRUE(moves.empty());
      continue;
    }
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(static_cast<short>(LOWORD(moves[0].lParam)), c.cursor.X);
    EXPECT_EQ(static_cast<short>(HIWORD(moves[0].lParam)), c.cursor.Y);
    // Once handled, the next step asks again.
    controller->SetTopRecordIndex(2);
    EXPECT_EQ(TakeSiteMessages(site, WM_GRIDSITE_MOUSEREFRESH).size(), 1u);
    // A mouse move (as the taken refresh would have made) lets the next
    // step ask even though the refresh never ran.
    site->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(c.cursor.X, c.cursor.Y));
    controller->SetTopRecordIndex(1);
    refreshes = TakeSiteMessages(site, WM_GRIDSITE_MOUSEREFRESH);
    ASSERT_EQ(refreshes.size(), 1u);
    ::DispatchMessageW(&refreshes[0]);
    TakeSiteMessages(site, WM_MOUSEMOVE);
  }
}

} // namespace
