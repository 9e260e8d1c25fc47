// Tree list layout: areas, band widths, header cells, rows, indents, row
// heights and cell rectangles.
#include "treelist/layout/drawinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// A fixture without scroll bars, so that the client is the control.
struct TLayoutFixture : TTreeListFixture {
  // Tests that count pixels rely on the default client of 300 by 200. With scroll bars on, a bar
  // could take part of that width or height and shift the expected edges.
  explicit TLayoutFixture(int width = 300, int height = 200) : TTreeListFixture(width, height) {
    Tree->SetScrollBars(ssNone);
  }
};

// One band of 200 pixels in a client of 300 leaves room at the right, so the test covers both the
// vertical stacking of the areas and the cut at the last band.
TEST(TreeListLayout, AreasStackFromTheTop) {
  TLayoutFixture f;
  TModelTreeList* t = f.Tree;
  t->SetLayout({{{100, 100}}}, 200);
  t->SetShowIndicator(true);
  t->SetShowFooter(true);
  auto d = t->CalcDrawInfo();
  const int ind = t->IndicatorWidth();
  const int band = t->BandRowHeight();
  const int header = t->HeaderHeight();
  ASSERT_EQ(ind, 12);
  struct TCase {
    const char* name;
    TRect actual;
    TRect expected;
  };
  // The band and header rows stop at 12 + 200 = 212, where the empty right area starts, but the
  // rows area keeps the full client width up to 300. Areas of zero height are expected as an
  // all-zero rectangle, not as a flat strip at their position.
  const TCase cases[] = {
      {"band corner", d->BandCorner, Rect(0, 0, ind, band)},
      {"band row ends at the last band", d->BandRow, Rect(ind, 0, ind + 200, band)},
      {"header corner", d->HeaderCorner, Rect(0, band, ind, band + header)},
      {"header row", d->HeaderRow, Rect(ind, band, ind + 200, band + header)},
      {"rows", d->Rows, Rect(ind, band + header, 300, 200 - t->FooterHeight())},
      {"footer", d->Footer, Rect(0, 200 - t->FooterHeight(), 300, 200)},
      {"empty right area", d->EmptyRight, Rect(ind + 200, 0, 300, 200 - t->FooterHeight())},
      {"no top panel", d->TopPanel, TRect{}},
      {"no new-item row", d->NewItemRow, TRect{}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  // ContentRight is the last pixel that belongs to the content, not the edge after it: 12 + 200 -
  // 1 = 211.
  EXPECT_EQ(d->ContentRight, ind + 199);
}

// With no bands the total width is 0, so the band row's right edge is pulled back to its left
// edge. It is empty for lack of width, although showing bands is switched on.
TEST(TreeListLayout, ATreeListWithoutBandsHasNoHeaderCells) {
  TLayoutFixture f;
  f.Tree->SetShowBands(true);
  auto d = f.Tree->CalcDrawInfo();
  EXPECT_TRUE(d->Bands.empty());
  EXPECT_TRUE(d->Headers.empty());
  EXPECT_EQ(f.Tree->GetTotalBandsWidth(), 0);
  EXPECT_EQ(d->TreeColumnWidth, 0);
  EXPECT_TRUE(IsRectEmpty(d->BandRow)) << "the band row ends where the (no) bands end";
}

// Each case gives the bands' own widths, minimums and sizable flags and the widths expected from
// them. In the case with minimum 40, the first band's share is 300 * 20 / 420 = 14, so it is held
// at 40. The second gets its minimum 30 plus the whole surplus of 300 - 70 = 230, which makes 260.
TEST(TreeListLayout, BandWidths) {
  struct TCase {
    const char* name;
    bool autoWidth;
    int client;
    std::vector<int> natural, minimum;
    std::vector<bool> sizable;
    std::vector<int> expected;
  };
  const TCase cases[] = {
      {"natural widths without auto width", false, 300, {100, 150}, {30, 30}, {true, true}, {100, 150}},
      {"auto width shares in proportion", true, 300, {100, 200}, {30, 30}, {true, true}, {100, 200}},
      {"auto width grows every band", true, 300, {50, 100}, {30, 30}, {true, true}, {100, 200}},
      {"the last band takes the rounding", true, 301, {100, 100, 100}, {10, 10, 10}, {true, true, true}, {100, 100, 101}},
      {"a share at its minimum holds the minimum", true, 300, {20, 400}, {40, 30}, {true, true}, {40, 260}},
      {"a narrow client keeps the minimums", true, 50, {100, 100}, {60, 70}, {true, true}, {60, 70}},
      {"a band that is not sizable keeps its width", true, 300, {100, 100}, {30, 30}, {false, true}, {100, 200}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f(c.client);
    TModelTreeList* t = f.Tree;
    // The bands get no header rows, so no column widths or minimums mix into the result and only
    // the values set on the bands below count.
    std::vector<std::vector<std::vector<int>>> layout(c.natural.size());
    t->SetLayout(layout);
    for (size_t b = 0; b < c.natural.size(); ++b) {
      t->Bands[b].Width = c.natural[b];
      t->Bands[b].MinWidth = c.minimum[b];
      t->Bands[b].Sizable = c.sizable[b];
    }
    TdxTreeListOptions options = t->Options();
    if (c.autoWidth) options.Include(tloAutoWidth);
    t->SetOptions(options);
    EXPECT_EQ(t->GetBandWidths(), c.expected);
    // The total also contains the indent extra width. Comparing it with the plain sum of the bands
    // holds here because this fixture leaves that extra at 0.
    EXPECT_EQ(t->GetTotalBandsWidth(), std::accumulate(c.expected.begin(), c.expected.end(), 0));
  }
}

// The cells of one header row have to fill a band of 250 pixels. In the indent case the band is
// drawn 280 wide: both columns share 250 as 125 each, then the first one gets the 30 on top.
TEST(TreeListLayout, HeaderCellsShareTheirBand) {
  struct TCase {
    const char* name;
    std::vector<int> widths, minimum;
    std::vector<bool> sizing;
    int indentExtra;
    std::vector<int> expected;
  };
  const TCase cases[] = {
      {"widths that fill the band", {100, 50, 100}, {20, 20, 20}, {true, true, true}, 0, {100, 50, 100}},
      {"shares in proportion", {100, 100}, {20, 20}, {true, true}, 0, {125, 125}},
      {"a column below its minimum holds it", {10, 90, 100}, {60, 20, 20}, {true, true, true}, 0, {60, 90, 100}},
      {"a column whose sizing is off keeps its width", {100, 100}, {20, 20}, {false, true}, 0, {100, 150}},
      {"the first column takes the indent extra", {100, 100}, {20, 20}, {true, true}, 30, {155, 125}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f;
    TModelTreeList* t = f.Tree;
    // With this option on, the band would take the sum of its columns, 200 in the second case, and
    // there would be nothing left over to share out.
    t->SetOptionsEx(t->OptionsEx() - TdxTreeListOptionsEx{tlxBandWidthFromColumns});
    t->IndentExtra = c.indentExtra;
    t->SetLayout({{c.widths}}, 250);
    for (size_t i = 0; i < c.widths.size(); ++i) {
      t->Columns[i].MinWidth = c.minimum[i];
      t->Columns[i].SizingOn = c.sizing[i];
    }
    auto d = t->CalcDrawInfo();
    ASSERT_EQ(d->Headers.size(), c.expected.size());
    // The cells must join without gaps or overlaps, so each left edge is checked against the right
    // edge of the cell before it, starting from the left edge of the rows.
    int x = d->Rows.Left;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const TdxTreeListHeaderInfo& h = d->Headers[i];
      EXPECT_EQ(h.Rect.Left, x) << "cell " << i;
      EXPECT_EQ(h.Rect.Width(), c.expected[i]) << "cell " << i;
      x = h.Rect.Right;
    }
    EXPECT_EQ(x, d->Bands[0].Rect.Right) << "the row ends at the band's edge";
    EXPECT_TRUE(d->Headers.front().FirstOfFirstBand);
    EXPECT_TRUE(d->Headers.back().LastOfLastBand);
  }
}

// Three header rows are available, but the first band uses two, the second none and the third one.
// This covers a spanning cell, an empty band and a filler below a short column in a single layout.
TEST(TreeListLayout, HeaderRowsSpansFillersAndEmptyBands) {
  TLayoutFixture f(600);
  TModelTreeList* t = f.Tree;
  t->HeaderPanelRows = 3;
  t->SetLayout({{{100, 100}, {200}}, {}, {{150}}});
  t->Columns[2].RowSpan = 0; // down to the last header row
  auto d = t->CalcDrawInfo();
  const int rh = t->HeaderRowHeight();
  // Headers are stored band by band, and row by row inside a band. Entries 0 to 2 therefore belong
  // to the first band and entry 3 to the third.
  ASSERT_EQ(d->Headers.size(), 4u);
  EXPECT_EQ(d->Headers[0].RowSpan, 1) << "only the band's last row spans";
  EXPECT_EQ(d->Headers[2].Row, 1);
  EXPECT_EQ(d->Headers[2].RowSpan, 2);
  EXPECT_EQ(d->Headers[2].Rect.Height(), 2 * rh);
  EXPECT_TRUE(IsRectEmpty(d->Headers[2].FillerRect));
  EXPECT_EQ(d->Headers[3].RowSpan, 1) << "the third band's column spans one row";
  EXPECT_EQ(d->Headers[3].FillerRect, Rect(d->Headers[3].Rect.Left, d->HeaderRow.Top + rh, d->Headers[3].Rect.Right,
                                           d->HeaderRow.Top + 3 * rh));
  ASSERT_EQ(d->EmptyBands.size(), 1u);
  EXPECT_EQ(d->EmptyBands[0].Band, 1);
  EXPECT_EQ(d->EmptyBands[0].Rect, Rect(d->Bands[1].Rect.Left, d->HeaderRow.Top, d->Bands[1].Rect.Right, d->HeaderRow.Bottom));
  // Visible indexes run in another order than the stored header cells: the first header row across
  // all bands, then the second row. Column 3 in the third band thus comes before column 2 in the
  // first band's second row.
  EXPECT_EQ(t->GetColumnAtVisibleIndex(0), 0);
  EXPECT_EQ(t->GetColumnAtVisibleIndex(2), 3) << "row 0 of every band comes first";
  EXPECT_EQ(t->GetColumnAtVisibleIndex(3), 2);
  EXPECT_EQ(t->GetVisibleIndexOfColumn(2), 3);
}

// The bands are 100, 200, 200 and 80 wide, with the first and last fixed. The middle two hold 400
// pixels and show through a gap of 400 - 100 - 80 = 220, so a scroll position of 150 is within the
// 180 that are available.
TEST(TreeListLayout, FixedBandsStayWhileTheOthersScroll) {
  TLayoutFixture f(400);
  TModelTreeList* t = f.Tree;
  t->SetLayout({{{100}}, {{200}}, {{200}}, {{80}}}, 100);
  for (auto& b : t->Bands) b.Width = 100;
  t->Bands[1].Width = t->Bands[2].Width = 200;
  t->Bands[3].Width = 80;
  t->LeftFixed = 0;
  t->RightFixed = 3;
  t->LayoutChanged();
  EXPECT_EQ(t->ScrollAreaWidth(), 400 - 100 - 80);
  EXPECT_EQ(t->ContentWidth(), 400);
  t->SetLeftCoord(150);
  EXPECT_EQ(t->LeftCoord(), 150);
  auto d = t->CalcDrawInfo();
  EXPECT_EQ(d->LeftFixedArea.Left, 0);
  EXPECT_EQ(d->LeftFixedArea.Right, 100);
  EXPECT_EQ(d->RightFixedArea, Rect(320, d->LeftFixedArea.Top, 400, d->LeftFixedArea.Bottom));
  ASSERT_EQ(d->Bands.size(), 4u);
  // The separator takes two pixels out of each fixed band: the left one ends at 98 instead of 100,
  // and the right one starts at 322 instead of 320.
  EXPECT_EQ(d->Bands[0].Rect, Rect(0, 0, 98, t->BandRowHeight())) << "the separator follows the left band";
  // The scrolling bands start at the left band's edge less the scroll position, 100 - 150 = -50.
  // Rect keeps this unclipped position, while ClipRect is cut to the gap from 100 to 320.
  EXPECT_EQ(d->Bands[1].Rect.Left, 100 - 150);
  EXPECT_EQ(d->Bands[1].ClipRect.Left, 100) << "clipped to the scrolling part";
  EXPECT_EQ(d->Bands[2].ClipRect.Right, 320);
  EXPECT_EQ(d->LastScrollingBand, 2);
  EXPECT_EQ(d->Bands[3].Rect.Left, 322);
  EXPECT_EQ(t->GetBandOffset(2), 200);
  EXPECT_EQ(t->GetBandOffset(0), 0) << "a fixed band has no offset";
}

// One indent level is 16 pixels. The standard style counts a button level for leaves as well, so a
// child leaf gets 2 * 16 = 32, while the outline style counts it only for nodes with children.
// Without a root button column one level is taken off again.
TEST(TreeListLayout, NodeIndents) {
  struct TCase {
    const char* name;
    int level;
    bool children;
    TdxTreeListPaintStyle style;
    bool showRoot;
    int state;
    int indentLeft;
  };
  const TCase cases[] = {
      {"a root leaf", 0, false, TdxTreeListPaintStyle::Standard, true, -1, 16},
      {"a root parent", 0, true, TdxTreeListPaintStyle::Standard, true, -1, 16},
      {"a child leaf", 1, false, TdxTreeListPaintStyle::Standard, true, -1, 32},
      {"an outline leaf has no button level", 1, false, TdxTreeListPaintStyle::Outline, true, -1, 16},
      {"an outline parent", 1, true, TdxTreeListPaintStyle::Outline, true, -1, 32},
      {"no root button column", 1, false, TdxTreeListPaintStyle::Standard, false, -1, 16},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f;
    TModelTreeList* t = f.Tree;
    t->SetPaintStyle(c.style);
    t->SetShowRoot(c.showRoot);
    TModelNode* n = t->AddNode(nullptr, {"r"});
    // Each round adds a child to the node just made, so n ends as the deepest node, at the level
    // the case asks for. A further child only serves to turn it into a parent.
    for (int l = 0; l < c.level; ++l) n = t->AddNode(n, {"c"});
    if (c.children) t->AddNode(n, {"leaf"});
    int indent = 0, content = 0;
    t->GetNodeIndent(n, indent, content);
    EXPECT_EQ(indent, c.indentLeft);
    EXPECT_EQ(content, c.indentLeft) << "no images";
  }
}

// The expected extras add up the single terms of the height. The grid line adds 1, and with both
// grids on that 1 is taken off again. Preview text adds its lines and 2 more pixels.
TEST(TreeListLayout, RowHeights) {
  struct TCase {
    const char* name;
    bool grid, previewGrid, preview, outline, parent;
    int extra; // beyond the base row height
  };
  // The preview line height depends on the fixture's font, so it is read from a separate tree list
  // before the table that needs it is built.
  TLayoutFixture probe;
  const int previewLine = probe.Tree->PreviewLineHeight();
  const TCase cases[] = {
      {"a plain row", false, true, false, false, false, 0},
      {"with the grid", true, false, false, false, false, 1},
      {"with both grids", true, true, false, false, false, 0},
      {"an outline parent without grid", false, true, false, true, true, 1},
      {"two preview lines", false, true, true, false, false, 2 * previewLine + 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f;
    TModelTreeList* t = f.Tree;
    t->SetShowGrid(c.grid);
    t->SetShowPreviewGrid(c.previewGrid);
    if (c.outline) t->SetPaintStyle(TdxTreeListPaintStyle::Outline);
    if (c.preview) {
      t->SetOptionsEx(t->OptionsEx() - TdxTreeListOptionsEx{tlxAutoPreviewLineCount});
      t->SetOptions(t->Options() + TdxTreeListOptions{tloPreview});
    }
    TModelNode* n = t->AddNode(nullptr, {"r"});
    if (c.parent) t->AddNode(n, {"c"});
    const int base = t->DefaultRowHeight();
    // A cached height of 0 counts as not measured. Without this reset the third check could pass
    // on a height stored earlier instead of a newly computed one.
    n->SetCachedHeight(0, 0);
    // The call that bypasses the cache has to come first, since the later one stores its result
    // and the check for an untouched 0 would then fail.
    EXPECT_EQ(t->CalcRowHeight(n, base, true), base + c.extra);
    EXPECT_EQ(n->CachedHeight(), 0) << "no cache asked for";
    EXPECT_EQ(t->CalcRowHeight(n, base, false), base + c.extra);
    EXPECT_EQ(n->CachedHeight(), base + c.extra);
  }
}

TEST(TreeListLayout, MultiLineRowsGrowByTheirTallestCell) {
  class TLinesTreeList : public TModelTreeList {
  public:
    using TModelTreeList::TModelTreeList;
    // One line per text line of the cell.
    bool CalcCellTextHeight(TdxTreeListNode*, int, const std::string& text, int width, int, int, bool, bool, int&,
                            int& lines) override {
      // The width offered for each cell is recorded, so the test can check what the tree list
      // passes in. The unnamed height argument is left as it came, so the row has to grow by its
      // line count.
      Widths.push_back(width);
      lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      return true;
    }
    std::vector<int> Widths;
  };
  TTreeListOn<TLinesTreeList> f;
  TLinesTreeList* t = f.Tree;
  t->SetScrollBars(ssNone);
  t->SetLayout({{{100, 100}}}, 200);
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxMultiLineRows});
  TModelNode* n = t->AddNode(nullptr, {"one", "a\nb\nc"});
  const int base = t->DefaultRowHeight();
  const int text = t->TextHeight();
  n->SetCachedHeight(0, 0); // the texts came after the node was measured
  // Earlier calls may have measured cells too, so the list is emptied to leave exactly one entry
  // per column from the next call.
  t->Widths.clear();
  // The tallest cell has three lines. The base height already covers one of them, so two text
  // heights are added.
  EXPECT_EQ(t->CalcRowHeight(n, base, true), base + 2 * text);
  ASSERT_EQ(t->Widths.size(), 2u);
  EXPECT_EQ(t->Widths[0], 100 - 16) << "the first column loses the node's indent";
  EXPECT_EQ(t->Widths[1], 100);
  int height = base;
  EXPECT_EQ(t->GetRowLineCount(n, height), 3);
  t->SetMaxRowLineCount(0);
  EXPECT_EQ(t->CalcRowHeight(n, base, true), base) << "a line limit of 0 turns multi-line rows off";
}

// Eleven rows can show, more than the area of a control 100 pixels high is meant to hold. The
// child of the collapsed parent has no row, so the first of the later roots is the second row.
TEST(TreeListLayout, RowsAndCellRectangles) {
  TLayoutFixture f(300, 100);
  TModelTreeList* t = f.Tree;
  t->SetLayout({{{100, 100}}}, 200);
  TModelNode* parent = t->AddNode(nullptr, {"p"});
  TModelNode* hidden = t->AddNode(parent, {"h"});
  std::vector<TModelNode*> roots;
  for (int i = 0; i < 10; ++i) roots.push_back(t->AddNode(nullptr, {"r"}));
  auto d = t->CalcDrawInfo();
  const int rh = t->DefaultRowHeight();
  const int rowsHeight = d->Rows.Height();
  // The division rounds up, because a row is recorded as soon as its top lies inside the area.
  // Rows of 20 in an area of 85 pixels would give 104 / 20 = 5.
  const size_t expected = static_cast<size_t>((rowsHeight + rh - 1) / rh);
  EXPECT_EQ(d->RowInfos.size(), expected) << "the last recorded row may reach below the rows area";
  EXPECT_EQ(t->GetNodeRowRect(hidden), Rect(-1, -1, -1, -1));
  // A row rectangle covers the whole client width of 300, although the columns end at 200.
  EXPECT_EQ(t->GetNodeRowRect(roots[0]), Rect(0, d->Rows.Top + rh, 300, d->Rows.Top + 2 * rh));
  EXPECT_EQ(t->GetNodeRowRect(roots[0], true).Bottom, d->Rows.Bottom);
  const TRect first = t->GetCellRect(roots[0], 0);
  EXPECT_EQ(first.Left, 16) << "the first cell starts after the indent";
  EXPECT_EQ(first.Top, d->Rows.Top + rh);
  EXPECT_EQ(first.Right, 100);
  EXPECT_EQ(t->GetCellRect(roots[0], 1), Rect(100, d->Rows.Top + rh, 200, d->Rows.Top + 2 * rh));
  // Only the last column of the last band gives up a pixel without a grid, hence 199 here and the
  // full 100 for the first column.
  EXPECT_EQ(t->GetEditRect(roots[0], 1), Rect(100, d->Rows.Top + rh, 199, d->Rows.Top + 2 * rh))
      << "the last cell leaves the content's edge";
  EXPECT_EQ(t->GetEditRect(roots[0], 0).Right, 100);
  t->SetShowGrid(true);
  EXPECT_EQ(t->GetEditRect(roots[0], 0).Right, 99) << "inside the grid line";
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxRowFocusFrame});
  const TRect framed = t->GetEditRect(roots[0], 0);
  const TRect cell = t->GetCellRect(roots[0], 0);
  EXPECT_EQ(framed.Top, cell.Top + 1) << "inside the row focus frame";
  EXPECT_EQ(framed.Bottom, cell.Bottom - 1);
  EXPECT_EQ(t->GetCellRect(hidden, 0), Rect(-1, -1, -1, -1));
}

} // namespace
