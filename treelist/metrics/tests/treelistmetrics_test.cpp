// Tree list metrics, scroll positions, scroll messages and scroll bars.
#include <gtest/gtest.h>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// Measures the same "Wg" sample on a screen DC as CalcMetrics does, so the expected heights follow
// the fonts of the machine running the tests. The canvas gives up the handle before the DC is
// released.
int TextHeightOf(TFont* font) {
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(font);
  const int h = canvas.TextHeight("Wg");
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return h;
}

// HasBottomPanel makes CalcMetrics reserve a bottom panel height, which is otherwise 0. With Keep
// left false, CheckScrollBarsNeeded is free to remove the bars; setting it true makes that method
// return early.
class TPanelTreeList : public TModelTreeList {
public:
  using TModelTreeList::TModelTreeList;
  bool HasBottomPanel() override { return true; }
  bool KeepScrollBars() override { return Keep; }
  bool Keep = false;
};

TEST(TreeListMetrics, FollowTheFontsAndTheLook) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  // The footer has to be on, or FooterHeight would be 0 in both looks.
  t->SetShowFooter(true);
  const int text = TextHeightOf(t->Font());
  struct TCase {
    const char* name;
    TdxTreeListLook look;
    int standard;
  };
  // The third value is the extra pixel that the Standard look adds to band rows, header rows and
  // the footer as a whole, though not to a single footer row.
  const TCase cases[] = {{"standard look", TdxTreeListLook::Standard, 1}, {"flat look", TdxTreeListLook::Flat, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLookAndFeel(c.look);
    EXPECT_EQ(t->BandRowHeight(), TextHeightOf(t->BandFont()) + 5 + c.standard);
    EXPECT_EQ(t->HeaderRowHeight(), TextHeightOf(t->HeaderFont()) + 5 + c.standard);
    EXPECT_EQ(t->HeaderHeight(), t->HeaderRowHeight());
    EXPECT_EQ(t->FooterRowHeight(), text + 7);
    // With a text height of 13 this is 13 + 7 + 3 + 1 = 24 in the standard look and 23 in the flat
    // one.
    EXPECT_EQ(t->FooterHeight(), text + 7 + 3 + c.standard);
    EXPECT_EQ(t->NewItemRowSeparator(), c.standard ? 6 : 5);
  }
  EXPECT_EQ(t->NodeFooterLineHeight(), text + 7 + 2);
  // A text height of 13 gives 16 because of the floor; a text height of 20 gives 23.
  EXPECT_EQ(t->MinRowHeight(), std::max(text + 3, 16));
  // No row height has been assigned yet, so the row height follows the minimum.
  EXPECT_EQ(t->DefaultRowHeight(), t->MinRowHeight());
  t->SetShowBands(false);
  t->SetShowHeader(false);
  EXPECT_EQ(t->BandRowHeight(), 0);
  EXPECT_EQ(t->HeaderHeight(), 0);
}

TEST(TreeListMetrics, RowHeightAndBottomPanelLimits) {
  TTreeListOn<TPanelTreeList> f;
  TPanelTreeList* t = f.Tree;
  t->Font()->SetHeight(-8);
  t->LayoutChanged();
  EXPECT_EQ(t->BottomPanelHeight(), 17) << "an 8-pixel font still gets 17 pixels";
  // LayoutChanged isn't called here: the font change alone must bring the new metrics.
  t->Font()->SetHeight(-30);
  EXPECT_EQ(t->BottomPanelHeight(), TextHeightOf(t->Font()) + 5);
  const int minimum = t->MinRowHeight();
  // CalcMetrics raises a height below the minimum and then treats it as not assigned.
  t->SetDefaultRowHeight(minimum - 5);
  EXPECT_EQ(t->DefaultRowHeight(), minimum) << "below the minimum reads back as the minimum";
  t->SetDefaultRowHeight(minimum + 7);
  EXPECT_EQ(t->DefaultRowHeight(), minimum + 7);
  // The grid pixel counts only when both options are on, so both are set before the check.
  t->SetShowGrid(true);
  t->SetShowPreviewGrid(true);
  EXPECT_EQ(t->MinRowHeight(), minimum + 1) << "the grid line is added";
  // The focus frame adds 2 pixels on top of the grid pixel, which makes 3 over the first minimum.
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxRowFocusFrame});
  EXPECT_EQ(t->MinRowHeight(), minimum + 3);
}

// A tree of root rows whose layout is wider than its scroll area, so both scroll positions have
// room to move when there are enough rows.
struct TScrollFixture : TTreeListFixture {
  explicit TScrollFixture(int rows) : TTreeListFixture(300, 200) {
    Tree->SetLayout({{{400}}, {{600}}}, 400);
    for (int i = 0; i < rows; ++i) Tree->AddNode(nullptr, {"r" + std::to_string(i)});
    Tree->LayoutChanged();
  }
  int Rows() { return Tree->GetVisibleNodeCount(); }
};

TEST(TreeListScrolling, TheTopIndexStaysWithinAFullPage) {
  TScrollFixture f(50);
  TModelTreeList* t = f.Tree;
  const int fit = t->RowsFit();
  ASSERT_GT(fit, 2);
  struct TCase {
    const char* name;
    int set;
    int expected;
  };
  // If 8 rows fit, asking for 1000 measures a page from the last row and ends at 50 - 8 = 42, so
  // the last page has no gap under it.
  const TCase cases[] = {
      {"within range", 10, 10},
      {"beyond the end shows a full last page", 1000, 50 - fit},
      {"below zero", -5, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetTopIndex(c.set);
    EXPECT_EQ(t->TopIndex(), c.expected);
  }
  int min, max, page, pos;
  t->SetTopIndex(7);
  t->GetScrollMetrics(min, max, page, pos);
  EXPECT_EQ(min, 0);
  // The maximum is the index of the last row, not the last top index; the page size accounts for
  // the difference.
  EXPECT_EQ(max, 49);
  EXPECT_EQ(page, fit);
  EXPECT_EQ(pos, 7);
  // A negative count means the top moves towards the end, so the content moves up and the distance
  // is negative.
  EXPECT_EQ(t->RowScrollDistance(-2), -2 * t->DefaultRowHeight());
  EXPECT_EQ(t->RowScrollDistance(3), 3 * t->DefaultRowHeight());
  // Row 30 becomes the last full row of the page: with 8 rows fitting, the top is 30 - 8 + 1 = 23.
  EXPECT_EQ(t->FitTopIndex(30), 30 - fit + 1);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
  t->GetFlatScrollInfo(SB_VERT, info);
  EXPECT_EQ(info.nPos, 7) << "the bar follows";
  EXPECT_EQ(static_cast<int>(info.nPage), fit);

  TScrollFixture one(1);
  one.Tree->SetTopIndex(5);
  EXPECT_EQ(one.Tree->TopIndex(), 0) << "with fewer than two rows nothing moves";
}

TEST(TreeListScrolling, AHugeRowHeightStopsAtWhatCanBePaintedAndStillScrolls) {
  TScrollFixture f(50);
  TModelTreeList* t = f.Tree;
  // The first height is the largest int, where adding even the grid pixel would overflow; the
  // second overflows as soon as two rows are summed.
  for (int height : {2147483647, 1 << 30}) {
    SCOPED_TRACE(height);
    t->SetDefaultRowHeight(height);
    t->SetShowGrid(true);
    const int row = t->CalcRowHeight(t->Items(0), t->DefaultRowHeight(), true);
    EXPECT_EQ(row, TCustomdxTreeList::kMaxPaintedSize) << "never a wrapped, negative height";
    // A row taller than the view still counts as one fitting row, so top index 10 is within range.
    t->SetTopIndex(10);
    EXPECT_EQ(t->TopIndex(), 10) << "one row a page still scrolls";
    EXPECT_GT(t->RowScrollDistance(1), 0);
    // Back to 0, because setting 10 again in the next pass would otherwise return early and test
    // nothing.
    t->SetTopIndex(0);
  }
}

TEST(TreeListScrolling, AShortScrollMovesTheWindowContentALongOneRepaints) {
  TScrollFixture f(50);
  TModelTreeList* t = f.Tree;
  // Dotted tree lines draw their column again on every scroll.
  t->SetTreeLineStyle(TdxTreeListTreeLineStyle::Solid);
  // Row 0 is out of view at each top index measured below, so repainting the focused row doesn't
  // enlarge the update rectangle.
  t->SetFocusedNode(t->Items(0));
  auto d = t->CalcDrawInfo();
  const int rh = t->DefaultRowHeight();
  struct TCase {
    const char* name;
    int rows;
    bool whole;
  };
  const TCase cases[] = {{"one row down", 1, false}, {"two rows up", -2, false}, {"more than a page", 20, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from row 10 with an empty update region, so GetUpdateRect reports just the
    // scroll that follows.
    t->SetTopIndex(10);
    PumpMessages();
    ValidateRect(t->Handle(), nullptr);
    t->SetTopIndex(10 + c.rows);
    RECT r{};
    ASSERT_TRUE(GetUpdateRect(t->Handle(), &r, FALSE));
    if (c.whole) {
      EXPECT_EQ(r.top, 0);
      EXPECT_EQ(r.bottom, t->ClientHeight());
    } else {
      // Only the rows scrolled in are drawn again.
      EXPECT_LE(r.bottom - r.top, std::abs(c.rows) * rh) << r.top << ".." << r.bottom;
      // Scrolling down uncovers rows at the bottom edge, scrolling up at the top edge.
      EXPECT_TRUE(c.rows > 0 ? r.bottom == d->Rows.Bottom : r.top == d->Rows.Top);
    }
  }
  t->SetTreeLineStyle(TdxTreeListTreeLineStyle::Dotted);
  t->SetTopIndex(10);
  PumpMessages();
  ValidateRect(t->Handle(), nullptr);
  t->SetTopIndex(11);
  RECT r{};
  GetUpdateRect(t->Handle(), &r, FALSE);
  // One row was scrolled, yet the tree column is invalidated over the full height of the rows, and
  // the update rectangle encloses it.
  EXPECT_EQ(r.bottom - r.top, d->Rows.Height()) << "the dotted tree column is drawn again whole";
}

TEST(TreeListScrolling, ScrollMessagesMoveThePositions) {
  TScrollFixture f(50);
  TModelTreeList* t = f.Tree;
  const int fit = t->RowsFit();
  struct TCase {
    const char* name;
    int code;
    int startTop;
    int expected;
  };
  // Page up from 5 expects 0, so a page must hold at least five rows here. Bottom asks for row 50
  // and SetTopIndex pulls it back to a full last page.
  const TCase vertical[] = {
      {"line down", SB_LINEDOWN, 5, 6}, {"line up", SB_LINEUP, 5, 4},     {"page down", SB_PAGEDOWN, 5, 5 + fit},
      {"page up", SB_PAGEUP, 5, 0},     {"top", SB_TOP, 5, 0},            {"bottom", SB_BOTTOM, 5, 50 - fit},
      {"an unknown code", SB_ENDSCROLL, 5, 5},
  };
  for (const TCase& c : vertical) {
    SCOPED_TRACE(c.name);
    t->SetTopIndex(c.startTop);
    SendMessageW(t->Handle(), WM_VSCROLL, c.code, 0);
    EXPECT_EQ(t->TopIndex(), c.expected);
  }
  const int content = t->ContentWidth();
  const int area = t->ScrollAreaWidth();
  ASSERT_GT(content, area);
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(t->Font());
  // One line step is the width of "0" in the tree's font, as CalcMetrics measures it.
  const int step = canvas.TextWidth("0");
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // The case type is shared with the vertical part; here startTop holds the starting LeftCoord.
  const TCase horizontal[] = {
      {"line right", SB_LINERIGHT, 100, 100 + step},
      {"line left stops at 0", SB_LINELEFT, 1, 0},
      {"page right", SB_PAGERIGHT, 10, 10 + area},
      {"bottom reaches the end", SB_BOTTOM, 0, content - area},
      {"top", SB_TOP, 50, 0},
  };
  for (const TCase& c : horizontal) {
    SCOPED_TRACE(c.name);
    t->SetLeftCoord(c.startTop);
    SendMessageW(t->Handle(), WM_HSCROLL, c.code, 0);
    EXPECT_EQ(t->LeftCoord(), c.expected);
  }
  // The thumb: positions snap to multiples of 4 except at the right end.
  struct TThumb {
    const char* name;
    int track;
    int expected;
  };
  // 101 becomes 102 / 4 * 4 = 100 and 103 becomes 104 / 4 * 4 = 104, in whole-number division. At
  // the right end the snapping is skipped and SetLeftCoord clamps the result.
  const TThumb thumbs[] = {
      {"snaps down", 101, 100},
      {"snaps after the next pixel", 103, 104},
      {"zero", 0, 0},
      {"the right end is exact", content - area, content - area},
  };
  for (const TThumb& c : thumbs) {
    SCOPED_TRACE(c.name);
    // The position is set without a drag: the test relies on an idle bar reporting its position as
    // the track position.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, c.track, 0};
    SetScrollInfo(t->Handle(), SB_HORZ, &info, FALSE);
    SendMessageW(t->Handle(), WM_HSCROLL, SB_THUMBTRACK, 0);
    EXPECT_EQ(t->LeftCoord(), c.expected);
  }
}

TEST(TreeListFeedback, DropArrowsLeaveTheScreenAsTheyFoundIt) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  HDC screen = GetDC(nullptr);
  const COLORREF before = GetPixel(screen, 105, 101);
  if (before == CLR_INVALID) {
    ReleaseDC(nullptr, screen);
    GTEST_SKIP() << "this display keeps no screen pixels";
  }
  // Must match the height used by ShowDragArrows, since the up arrow's stem is found by counting
  // back from the bottom.
  const int height = t->HeaderRowHeight() + 18;
  t->ShowDragArrows(Point(100, 100));
  EXPECT_TRUE(t->DragArrowsShown());
  EXPECT_EQ(GetPixel(screen, 105, 102), ColorToRGB(clLime)) << "the down arrow's stem";
  EXPECT_EQ(GetPixel(screen, 105, 100 + height - 3), ColorToRGB(clLime)) << "the up arrow's stem";
  // The same call works as a toggle: with the arrows shown, it puts the saved pixels back.
  t->ShowDragArrows(Point(100, 100));
  EXPECT_FALSE(t->DragArrowsShown());
  EXPECT_EQ(GetPixel(screen, 105, 101), before);
  ReleaseDC(nullptr, screen);
}

TEST(TreeListScrolling, BothBarsGoWhenEverythingFitsWithoutThem) {
  // With one row neither bar may remain. With 50 rows the vertical bar stays, and the narrow
  // layout still fits beside it without a horizontal one.
  for (int rows : {1, 50}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    TTreeListOn<TPanelTreeList> f;
    TPanelTreeList* t = f.Tree;
    t->SetLayout({{{100}}}, 100);
    for (int i = 0; i < rows; ++i) t->AddNode(nullptr, {"a"});
    t->LayoutChanged();
    const LONG_PTR style = GetWindowLongPtrW(t->Handle(), GWL_STYLE);
    EXPECT_EQ((style & WS_VSCROLL) != 0, rows > 1);
    EXPECT_EQ((style & WS_HSCROLL) != 0, false);
  }
}

} // namespace
