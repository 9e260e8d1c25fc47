// Tree list hit testing: tables of points and the hit information each
// gives.
#include "treelist/hittest/hitinfo.h"

#include <gtest/gtest.h>

#include "platform/graphics/imagelist.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// Runs tables of client points through HitTest and compares the results with the expected values.
// Check walks a table; THitFixture builds a small tree, its layout and the measures from which the
// tables compute their points. A test that changes options must take a new draw info before
// computing points, because the fixture's copy describes the layout at construction. Band, column
// and row are -1 and the node is null where a point has none.
struct THit {
  const char* name;
  TPoint p;
  TdxTreeListHitTest kind;
  int band;
  int column;
  const char* node; // first text, or nullptr
  int row;
};

// A null node becomes "nil", so a miss is compared as text just like a hit. A node in a test must
// not carry that text itself.
std::string NodeName(TdxTreeListNode* n) { return n ? TModelTreeList::Model(n)->Texts.at(0) : "nil"; }

void Check(TModelTreeList* t, const std::vector<THit>& cases) {
  for (const THit& c : cases) {
    // The cases share the expectations below, so the trace is what tells which point failed.
    SCOPED_TRACE(std::string(c.name) + " at (" + std::to_string(c.p.X) + ", " + std::to_string(c.p.Y) + ")");
    TdxTreeListHitInfo hit;
    t->HitTest(c.p, hit);
    EXPECT_EQ(hit.Kind, c.kind);
    EXPECT_EQ(hit.Band, c.band);
    EXPECT_EQ(hit.Column, c.column);
    EXPECT_EQ(NodeName(hit.Node), c.node ? c.node : "nil");
    EXPECT_EQ(hit.Row, c.row);
    // HitTest stores the point before it tests the client area, so this holds for outside points
    // too.
    EXPECT_EQ(hit.Point, c.p);
  }
}

// Two bands (200 and 150 wide; columns 0 and 1 in the first, 2 in the
// second) over the rows A (expanded, with A1), B, with an indicator.
struct THitFixture : TTreeListFixture {
  // The bands add up to 350. After the 12 pixel indicator they end at x 362, which leaves empty
  // space for the points at 364 and 390. LayoutChanged has to come before the draw info is taken,
  // so that A1 counts as the second row.
  THitFixture() : TTreeListFixture(400, 200) {
    Tree->SetScrollBars(ssNone);
    Tree->SetLayout({{{100, 100}}, {{150}}});
    Tree->Bands[0].Width = 200;
    Tree->Bands[1].Width = 150;
    Tree->SetShowIndicator(true);
    A = Tree->AddNode(nullptr, {"A"});
    A1 = Tree->AddNode(A, {"A1"});
    B = Tree->AddNode(nullptr, {"B"});
    A->SetExpanded(true);
    Tree->LayoutChanged();
    d = Tree->CalcDrawInfo();
    bh = Tree->BandRowHeight();
    hh = Tree->HeaderHeight();
    rh = Tree->DefaultRowHeight();
    top = d->Rows.Top;
  }
  TModelNode *A, *A1, *B;
  std::unique_ptr<TdxTreeListDrawInfo> d;
  int bh, hh, rh, top;
};

TEST(TreeListHitTest, BandsHeadersIndicatorAndRows) {
  THitFixture f;
  // The table's literal x values rest on rows that start at 12, so another indicator width stops
  // the test here.
  ASSERT_EQ(f.d->Rows.Left, 12);
  ASSERT_EQ(f.d->Bands.size(), 2u);
  const int hy = f.bh + 2;
  const int r0 = f.top + f.rh / 2, r1 = f.top + f.rh + f.rh / 2, r2 = f.top + 2 * f.rh + f.rh / 2;
  // Band 0 covers x 12 to 211 and band 1 starts at 212. With a sizing reach of 4, x 210 lies past
  // 208 and 213 lies before 216, so both size band 0. In the header, column 0 ends at 112, so 109
  // and 114 both give its edge.
  Check(f.Tree, {
                    {"outside the client", {-1, 5}, htOutside, -1, -1, nullptr, -1},
                    {"band corner", {5, 2}, htBandCorner, -1, -1, nullptr, -1},
                    {"band", {50, 2}, htBand, 0, -1, nullptr, -1},
                    {"a band's right edge", {210, 2}, htBandEdge, 0, -1, nullptr, -1},
                    {"the next band's left strip sizes the band before", {213, 2}, htBandEdge, 0, -1, nullptr, -1},
                    {"the middle of the second band", {300, 2}, htBand, 1, -1, nullptr, -1},
                    {"just right of the last band", {364, 2}, htBandEdge, 1, -1, nullptr, -1},
                    {"far right of the band row", {390, 2}, htNowhere, -1, -1, nullptr, -1},
                    {"header corner", {5, hy}, htHeaderCorner, -1, -1, nullptr, -1},
                    {"header cell", {50, hy}, htHeader, 0, 0, nullptr, -1},
                    {"a column's right edge", {109, hy}, htHeaderEdge, 0, 0, nullptr, -1},
                    {"the right neighbour's left strip", {114, hy}, htHeaderEdge, 0, 0, nullptr, -1},
                    {"the second column", {150, hy}, htHeader, 0, 1, nullptr, -1},
                    {"a band's last column sizes the band", {210, hy}, htBandEdge, 0, 1, nullptr, -1},
                    {"the next band's first column's left strip", {213, hy}, htBandEdge, 0, 2, nullptr, -1},
                    {"just right of the header row", {363, hy}, htBandEdge, 1, -1, nullptr, -1},
                    {"indicator", {5, r0}, htIndicator, -1, -1, "A", 0},
                    {"expand button", {12 + 8, r0}, htButton, -1, -1, "A", 0},
                    {"cell", {60, r0}, htCell, 0, 0, "A", 0},
                    {"indent of a child", {12 + 5, r1}, htIndent, -1, -1, "A1", 1},
                    {"child's first cell after the indent", {12 + 40, r1}, htCell, 0, 0, "A1", 1},
                    {"second band's cell", {300, r2}, htCell, 1, 2, "B", 2},
                    {"a leaf has no button where a parent has one", {12 + 8, r2}, htIndent, -1, -1, "B", 2},
                    {"right of the last column", {380, r2}, htRowSpace, -1, -1, "B", 2},
                    {"below the last row", {100, f.top + 3 * f.rh + 5}, htNowhere, -1, -1, nullptr, -1},
                });
  EXPECT_EQ(f.Tree->GetNodeAt(60, r1), f.A1);
  EXPECT_EQ(f.Tree->GetNodeAt(60, 2), nullptr);
}

TEST(TreeListHitTest, SizingEdgesFollowTheOptions) {
  THitFixture f;
  TModelTreeList* t = f.Tree;
  const int hy = f.bh + 2;
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxRowSizing, tlxBandRowSizing, tlxHeaderRowSizing});
  t->SetShowBands(false); // bands now follow their columns
  // Without the indicator the rows start at 0 instead of 12, and row edges are found across the
  // rows' width. Column 1 now ends at 200, so x 198 lies in its last four pixels.
  t->SetShowIndicator(false);
  auto d = t->CalcDrawInfo();
  const int top = d->Rows.Top;
  const int rh = t->DefaultRowHeight();
  const int headerBottom = d->HeaderRow.Bottom;
  Check(t, {
               {"header row sizing edge", {50, headerBottom - 2}, htHeaderRowEdge, -1, -1, nullptr, -1},
               {"a band's last column now sizes the column", {200 - 12 - 2 + 12, 2}, htHeaderEdge, 0, 1, nullptr, -1},
               {"a row's bottom edge without an indicator", {60, top + rh - 2}, htRowEdge, -1, -1, "A", 0},
               {"the next row's top strip sizes the row above", {60, top + rh + 2}, htRowEdge, -1, -1, "A", 0},
               {"below the last row", {60, top + 3 * rh + 2}, htRowEdge, -1, -1, "B", 2},
               {"the middle of a row is still a cell", {60, top + rh + rh / 2}, htCell, 0, 0, "A1", 1},
           });
  (void)hy;
  t->SetOptions(t->Options() - TdxTreeListOptions{tloColumnSizing});
  TdxTreeListHitInfo hit;
  t->HitTest(Point(109, 2), hit);
  EXPECT_EQ(hit.Kind, htHeader) << "without column sizing no column edge";
}

TEST(TreeListHitTest, ImagesFootersAndPreview) {
  THitFixture f;
  TModelTreeList* t = f.Tree;
  auto images = std::make_unique<TImageList>(nullptr, 16, 16);
  t->SetImages(images.get());
  // No picture is added to the list; the hit test asks only for an index of 0 or more.
  f.A1->Image = 0;
  f.B->Image = 0;
  t->SetShowFooter(true);
  t->SetOptionsEx(t->OptionsEx() - TdxTreeListOptionsEx{tlxAutoPreviewLineCount});
  t->SetOptions(t->Options() + TdxTreeListOptions{tloPreview});
  t->SetPreviewLines(1);
  auto d = t->CalcDrawInfo();
  const int top = d->Rows.Top;
  // Rows now hold a preview too, so their heights are read from the new layout and not from
  // DefaultRowHeight.
  const int rowA = d->RowInfos[0].Height;
  const int rowA1 = d->RowInfos[1].Height;
  Check(t, {
               {"image of a child", {12 + 32 + 5, top + rowA + 3}, htImage, -1, -1, "A1", 1},
               {"preview of a row", {100, top + rowA - 3}, htPreview, -1, -1, "A", 0},
               {"the row's cell above its preview", {100, top + 3}, htCell, 0, 0, "A", 0},
               {"footer cell", {50, d->Footer.Top + 4}, htFooter, 0, 0, nullptr, -1},
           });
  (void)rowA1;
  // The tree holds a bare pointer, and images, declared after the fixture, is destroyed before it,
  // so the tree has to let go first.
  t->SetImages(nullptr);
}

} // namespace
