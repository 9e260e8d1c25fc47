// Tree list painting: pixels and rectangles in memory bitmaps.
#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/painting/treelistdrawing.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// Renders a small tree list, or calls one drawing routine directly, and compares single pixels or
// areas of the resulting bitmap with the colours expected there. Tests of the whole control set up
// a tree, change its options, let the pending messages run and take their coordinates from
// CalcDrawInfo, so the picture and the rectangles describe the same layout. Tests of a single
// routine draw into a bitmap from MakeBitmap, whose background colour tells drawn pixels from
// untouched ones. Several cases sit on the two sides of a limit in the drawing code, so changing
// such a limit means changing the numbers here too.
TColor Sys(int index) { return static_cast<TColor>(GetSysColor(index)); }

// Roots A (expanded: A1, A2), B (collapsed: B1), C; one band of two
// columns; solid tree lines so that single pixels can be told apart.
struct TPaintFixture : TTreeListFixture {
  TPaintFixture() : TTreeListFixture(300, 200) {
    // Scroll bars would take part of the 300 by 200 area whose pixels the tests read.
    Tree->SetScrollBars(ssNone);
    Tree->SetTreeLineStyle(TdxTreeListTreeLineStyle::Solid);
    Tree->SetLayout({{{100, 100}}}, 200);
    A = Tree->AddNode(nullptr, {"A", "a"});
    A1 = Tree->AddNode(A, {"A1", "a1"});
    A2 = Tree->AddNode(A, {"A2", "a2"});
    B = Tree->AddNode(nullptr, {"B", "b"});
    Tree->AddNode(B, {"B1", "b1"});
    C = Tree->AddNode(nullptr, {"C", "c"});
    // With A open and B closed the visible rows are A 0, A1 1, A2 2, B 3 and C 4; the tests use
    // these row numbers.
    A->SetExpanded(true);
    Tree->LayoutChanged();
  }
  // Handles the waiting messages before rendering, so that a change of focus or layout made just
  // before is in the picture. It may be called only inside a running test, since
  // current_test_info() is null outside one.
  std::unique_ptr<TBitmap> Paint() {
    PumpMessages();
    auto picture = RenderControl(Tree);
    SaveForLooking(*picture, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    return picture;
  }
  // The middle of row `row`, and the square of the expand button there.
  int RowMid(int row) {
    // Steps down from the top of the row area by the default height, so the result holds only
    // while the rows have that height and the list is not scrolled. With a height of 17, row 3
    // gives Top + 51 + 8.
    auto d = Tree->CalcDrawInfo();
    return d->Rows.Top + row * Tree->DefaultRowHeight() + Tree->DefaultRowHeight() / 2;
  }
  TModelNode *A, *A1, *A2, *B, *C;
};

TEST(TreeListPaint, ExpandButtonsAndTreeLines) {
  TPaintFixture f;
  auto pic = f.Paint();
  TCanvas* c = pic->Canvas();
  // The root level cell is 16 wide: its button square spans x 3..11
  // (centred in 15 pixels), y mid-4..mid+4; the line runs at x 7.
  struct TCase {
    const char* name;
    int x;
    int row;
    // Offset from the row's middle. On a row with a button, -2 misses the minus bar and meets only
    // the upright of a plus, while 7 is already below the button, on the tree line.
    int dy;
    TColor expected;
  };
  const int rowOfB = 3, rowOfC = 4;
  const TCase cases[] = {
      {"button frame of an expanded node", 3, 0, 0, Sys(COLOR_GRAYTEXT)},
      {"minus bar", 7, 0, 0, Sys(COLOR_WINDOWTEXT)},
      {"an expanded node has no plus bar", 7, 0, -2, f.Tree->Color()},
      {"plus bar of a collapsed node", 7, rowOfB, -2, Sys(COLOR_WINDOWTEXT)},
      {"no line above the first root's button", 7, 0, -6, f.Tree->Color()},
      {"line between roots below a button", 7, 0, 7, ColorToRGB(clGrayText)},
      {"a leaf's connector", 13, rowOfC, 0, ColorToRGB(clGrayText)},
      {"no line below the last root", 7, rowOfC, 4, f.Tree->Color()},
      {"a leaf has no button", 3, rowOfC, 0, f.Tree->Color()},
      {"the ancestor's line passes a child's row", 7, 1, -3, ColorToRGB(clGrayText)},
      {"a child's connector in its own level", 16 + 10, 1, 0, ColorToRGB(clGrayText)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Both sides go through ColorToRGB because the expected values mix plain RGB colours with
    // symbolic ones.
    EXPECT_EQ(ColorToRGB(c->Pixels(k.x, f.RowMid(k.row) + k.dy)), ColorToRGB(k.expected));
  }
}

TEST(TreeListPaint, SelectionColoursFollowTheFocus) {
  struct TCase {
    const char* name;
    bool focused;
    bool hideSelection;
    TColor back;
  };
  const TCase cases[] = {
      {"focused", true, true, clHighlight},
      {"unfocused hides the selection", false, true, clWindow},
      {"unfocused shows the inactive selection", false, false, clBtnFace},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A new fixture for each case keeps the focus and the selection of one case out of the next.
    TPaintFixture f;
    f.Tree->SetHideSelection(k.hideSelection);
    f.Tree->SetFocusedNode(f.B);
    if (k.focused)
      f.Tree->SetFocus();
    else
      SetFocus(nullptr);
    PumpMessages();
    // The expected colour depends on the focus, so the test stops here if the window did not get
    // it or did not lose it.
    ASSERT_EQ(f.Tree->HasFocus(), k.focused);
    auto pic = f.Paint();
    // The second cell of B's row, away from its text; and of C's row.
    const int y = f.RowMid(3) + 5;
    // x 195 lies in the second column, which spans 100 to 199.
    EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(195, y)), ColorToRGB(k.back));
    EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(195, f.RowMid(4) + 5)), ColorToRGB(clWindow)) << "other rows";
  }
}

// The focused row's frame runs along the content left; a first cell that
// started at the indent put its text under the frame.
TEST(TreeListPaint, TheFirstCellStartsRightOfTheNodesImages) {
  TPaintFixture f;
  TImageList images(nullptr, 16, 16);
  TBitmap square;
  square.SetSize(16, 16);
  square.Canvas()->Brush()->SetColor(clRed);
  square.Canvas()->FillRect(Rect(0, 0, 16, 16));
  images.Add(&square, nullptr);
  f.Tree->SetImages(&images);
  // Image 0 is the red square; giving it to the nodes makes room for an image cell between the
  // indent and the text.
  for (TdxTreeListNode* n = f.Tree->Items(0); n; n = n->GetNext()) static_cast<TModelNode*>(n)->Image = 0;
  f.Tree->SetFocusedNode(f.B);
  f.Tree->SetFocus();
  f.Tree->LayoutChanged();
  auto pic = f.Paint();
  auto d = f.Tree->CalcDrawInfo();
  int indentLeft = 0, contentLeft = 0;
  f.Tree->GetNodeIndent(f.B, indentLeft, contentLeft);
  // Were the two equal, there would be no image cell and the checks below would prove nothing.
  ASSERT_GT(contentLeft, indentLeft);
  const int y = f.RowMid(3);
  EXPECT_NE(ColorToRGB(pic->Canvas()->Pixels(d->Rows.Left + contentLeft - 2, y + 5)), ColorToRGB(clHighlight))
      << "the first cell leaves the image cells to the images";
  EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(d->Rows.Left + contentLeft + 3, y + 5)), ColorToRGB(clHighlight))
      << "and starts right of them, where the focus frame does";
  // The image list is declared after the fixture and so is destroyed before it; the tree has to
  // let go of it while it still exists.
  f.Tree->SetImages(nullptr);
}

TEST(TreeListPaint, BandsWithoutColumnsTakeTheRowColours) {
  TPaintFixture f;
  f.Tree->SetLayout({{{100}}, {}}, 100);
  f.Tree->SetFocusedNode(f.C);
  f.Tree->SetFocus();
  auto pic = f.Paint();
  auto d = f.Tree->CalcDrawInfo();
  // Of the two bands only the second has no columns.
  ASSERT_EQ(d->EmptyBands.size(), 1u);
  const int x = d->Bands[1].Rect.Left + 20;
  EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(x, f.RowMid(4))), ColorToRGB(clHighlight)) << "the focused row";
  EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(x, f.RowMid(3))), ColorToRGB(clWindow)) << "another row";
}

TEST(TreeListPaint, GridLinesAndTheEmptyArea) {
  TPaintFixture f;
  f.Tree->SetShowGrid(true);
  f.Tree->SetGridLineColor(clRed);
  auto pic = f.Paint();
  auto d = f.Tree->CalcDrawInfo();
  TCanvas* c = pic->Canvas();
  // A grid line takes the last pixel of its cell: the first column covers x 0 to 99, so its line
  // is at 99. clRed is a plain RGB value and needs no conversion.
  EXPECT_EQ(c->Pixels(99, f.RowMid(4)), clRed) << "the column's right edge";
  EXPECT_EQ(c->Pixels(50, d->Rows.Top + f.Tree->DefaultRowHeight() - 1), clRed) << "under a row";
  EXPECT_EQ(c->Pixels(d->ContentRight, f.RowMid(2)), clRed) << "the content's right edge";
  EXPECT_TRUE(AreaHasColor(*pic, TRect{d->ContentRight + 1, d->Rows.Top, 300, d->Rows.Bottom}, clWindow))
      << "right of the bands";
  // The rows are numbered 0 to 4, so RowMid(5) already lies below the last of them.
  EXPECT_TRUE(AreaHasColor(*pic, TRect{0, f.RowMid(5) + 10, 150, d->Rows.Bottom}, clWindow)) << "under the rows";
}

// dxPaintHeaderCell wants more than 15 pixels for a sort arrow and more than 14 for a drop-down
// button, and each pair of cases takes the two sides of one limit. A width of 20 leaves 20 - 4 =
// 16 and shows the arrow; 19 leaves 15 and does not.
TEST(TreeListPaint, HeaderCellMarksNeedRoom) {
  struct TCase {
    const char* name;
    int width;
    int dropDown;
    TdxTreeListColumnSort sort;
    bool marked;
  };
  const TCase cases[] = {
      // Ultra-flat: a frame and an inset take two pixels on each side.
      {"a sort arrow in 16 pixels", 20, 0, csUp, true},
      {"no sort arrow in 15 pixels", 19, 0, csUp, false},
      {"a drop-down button in 15 pixels", 19, 1, csNone, true},
      {"no drop-down button in 14 pixels", 18, 1, csNone, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto bitmap = MakeBitmap(40, 20, clWhite);
    auto scratch = std::make_unique<TBitmap>();
    HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
    // The text stays empty, so no letter can be taken for a mark.
    TdxHeaderCellParams p;
    p.Rect = TRect{0, 0, k.width, 20};
    p.Clip = p.Rect;
    p.Look = TdxTreeListLook::UltraFlat;
    p.DropDownState = k.dropDown;
    p.Sort = k.sort;
    p.Brush = face;
    dxDrawHeaderCell(bitmap->Canvas()->Handle(), scratch.get(), p);
    DeleteObject(face);
    // Inside the frame, anything but the face colour is a mark.
    const TRect inside{1, 1, k.width - 1, 19};
    EXPECT_EQ(!AreaHasColor(*bitmap, inside, clBtnFace), k.marked);
  }
}

TEST(TreeListPaint, APressedFlatHeaderIsInverted) {
  auto normal = MakeBitmap(60, 20, clWhite);
  auto pressed = MakeBitmap(60, 20, clWhite);
  auto scratch = std::make_unique<TBitmap>();
  HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
  TdxHeaderCellParams p;
  p.Rect = TRect{0, 0, 60, 20};
  p.Clip = p.Rect;
  p.Look = TdxTreeListLook::Flat;
  p.Brush = face;
  dxDrawHeaderCell(normal->Canvas()->Handle(), scratch.get(), p);
  p.Pressed = true;
  dxDrawHeaderCell(pressed->Canvas()->Handle(), scratch.get(), p);
  DeleteObject(face);
  // The middle and two opposite corners: the inversion has to cover the edges of the cell as well
  // as its face.
  for (TPoint at : {Point(30, 10), Point(0, 0), Point(59, 19)}) {
    SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y));
    // DSTINVERT flips all the bits of a pixel, which for an RGB value is an exclusive or with
    // 0xFFFFFF. The flat look draws nothing else differently when pressed, so the two pictures
    // differ by this alone.
    EXPECT_EQ(ColorToRGB(pressed->Canvas()->Pixels(at.X, at.Y)),
              ColorToRGB(normal->Canvas()->Pixels(at.X, at.Y)) ^ 0xFFFFFF);
  }
}

TEST(TreeListPaint, DragArrowsPointAtTheDropPosition) {
  auto bitmap = MakeBitmap(30, 50, clWhite);
  // The box covers y 5 to 40. The down arrow's tip is at 5 + 8 = 13 and the up arrow's at 41 - 9 =
  // 32, which leaves y 25 untouched between them.
  dxDrawDragArrows(bitmap->Canvas()->Handle(), Point(5, 5), 36, clLime);
  TCanvas* c = bitmap->Canvas();
  struct TCase {
    const char* name;
    int x, y;
    TColor expected;
  };
  const TCase cases[] = {
      {"the down arrow's stem", 10, 7, clLime},
      {"the down arrow's tip", 10, 13, clBlack},
      {"beside the down arrow's stem", 6, 6, clWhite},
      {"the up arrow's stem", 10, 5 + 36 - 3, clLime},
      {"the up arrow's tip", 10, 5 + 36 - 9, clBlack},
      {"between the arrows", 10, 25, clWhite},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c->Pixels(k.x, k.y), k.expected);
  }
  // The right and bottom sides are exclusive: x 5 to 15 is 11 pixels.
  EXPECT_EQ(InkBounds(*bitmap, clWhite), Rect(5, 5, 16, 5 + 36)) << "11 wide, the box's height";
}

TEST(TreeListPaint, TheIndicatorMarksRows) {
  class TIndicatedTreeList : public TModelTreeList {
  public:
    using TModelTreeList::TModelTreeList;
    // Image numbers start at 1 and 0 means no image, as dxDrawIndicatorCell takes them.
    int GetIndicatorImage(TdxTreeListNode* node, bool selected) override { return node == FocusedNode() ? 1 : 0; }
  };
  TTreeListOn<TIndicatedTreeList> f(200, 120);
  TIndicatedTreeList* t = f.Tree;
  t->SetScrollBars(ssNone);
  t->SetShowIndicator(true);
  t->SetLayout({{{100}}}, 100);
  t->AddNode(nullptr, {"a"});
  auto* second = t->AddNode(nullptr, {"b"});
  t->SetFocusedNode(second);
  PumpMessages();
  auto pic = RenderControl(t);
  auto d = t->CalcDrawInfo();
  const int rh = t->DefaultRowHeight();
  // Both areas stay 2 pixels away from the row's top and bottom, so that the cell's edges are not
  // counted.
  const TRect first{1, d->Rows.Top + 2, 10, d->Rows.Top + rh - 2};
  const TRect focused{1, d->Rows.Top + rh + 2, 10, d->Rows.Top + 2 * rh - 2};
  EXPECT_EQ(CountColor(*pic, first, clBlack), 0);
  // A lower bound instead of an exact count leaves the arrow's shape free to change.
  EXPECT_GT(CountColor(*pic, focused, clBlack), 5) << "the arrow";
}

} // namespace
