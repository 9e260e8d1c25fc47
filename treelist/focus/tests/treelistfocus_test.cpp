// Focus, selection, scrolling into view, copying rows as text, the widths a
// sizing drag hands on and the bounds of the sizing line.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "platform/classes/stringlist.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/clipboard.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/columntreelist.h"

using namespace tarnel::treelist;

namespace {

// A model tree list that keeps a selection and logs the focus events.
class TSelectingTreeList : public TModelTreeList {
public:
  using TModelTreeList::TModelTreeList;
  // Nodes are kept by pointer, so the set is ordered by address and not by place in the tree.
  // Tests that compare selections first turn the nodes into names or walk the rows.
  bool IsNodeSelected(TdxTreeListNode* node) override { return Selected.count(node) != 0; }
  void SetNodeSelected(TdxTreeListNode* node, bool value) override {
    if (value) Selected.insert(node);
    else Selected.erase(node);
  }
  int GetSelectedCount() override { return static_cast<int>(Selected.size()); }
  void ClearSelection() override { Selected.clear(); }
  // Only the node that gains the focus is logged, by the text of its first cell, and a null node
  // is logged as "-". The old node is left out, so an expected log reads as a list of
  // destinations.
  void DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node) override {
    Log.push_back("node " + (node ? node->Strings(0) : std::string("-")));
  }
  void DoChangeColumn(TdxTreeListNode* node, int column) override { Log.push_back("column " + std::to_string(column)); }
  std::set<TdxTreeListNode*> Selected;
  std::vector<std::string> Log;
};

// Five roots "r0".."r4", "r1" with two children "c0" and "c1", in one band
// of three 100-pixel columns.
struct TFocusFixture : TTreeListOn<TSelectingTreeList> {
  // The children are added to "r1" but nothing expands it, so the visible rows are the five roots
  // until a test calls SetExpanded. Tests that count rows or expect collapsed nodes rely on this.
  TFocusFixture() {
    Tree->SetLayout({{{100, 100, 100}}}, 300);
    for (int i = 0; i < 5; ++i) Roots.push_back(Tree->AddNode(nullptr, {"r" + std::to_string(i), "x", "y"}));
    Children.push_back(Tree->AddNode(Roots[1], {"c0", "a", "b"}));
    Children.push_back(Tree->AddNode(Roots[1], {"c1", "a", "b"}));
    Tree->LayoutChanged();
  }
  std::vector<TModelNode*> Roots;
  std::vector<TModelNode*> Children;
};

// Checks the event log after calls that change the node, the column or nothing at all. The first
// SetFocusedNode only sets the starting point, and its events are cleared before the checks begin.
TEST(TreeListFocus, FocusMovesFireOnlyOnChange) {
  TFocusFixture f;
  TSelectingTreeList* t = f.Tree;
  t->SetOptions(t->Options() - TdxTreeListOptions{tloRowSelect});
  t->SetFocusedNode(f.Roots[0], 0, true);
  t->Log.clear();
  t->SetFocusedNode(f.Roots[0], 0, true);
  EXPECT_TRUE(t->Log.empty()) << "the same node and column";
  // The three visible columns have indexes 0 to 2, so 7 and -1 are turned away by the guard in
  // FocusColumn. Only the move to column 2 may reach the log.
  t->FocusColumn(2);
  t->FocusColumn(7);
  t->FocusColumn(-1);
  t->BeginUpdate();
  // The column is already 2 here, so the call changes the node alone and adds one entry. The log
  // is compared before EndUpdate to show that the event was not held back.
  t->SetFocusedNode(f.Roots[2], 2, true);
  EXPECT_EQ(t->Log, (std::vector<std::string>{"column 2", "node r2"})) << "events fire at once inside an update";
  t->EndUpdate();
  // Kind 1 leads from "r2" to the row above it, and kind 2 in the next test leads to the row
  // below.
  t->MoveFocus(1, false);
  EXPECT_EQ(t->FocusedNode(), f.Roots[1]);
}

// Exercises the follow condition of MoveFocus: multi-selection is on, exactly one node is
// selected, and that node has the focus. The cases that stay put break one part of it each.
TEST(TreeListFocus, ASelectionOfTheFocusedNodeAloneFollowsTheFocus) {
  struct TCase {
    const char* name;
    bool multiSelect;
    int selectedRows;
    std::set<std::string> after;
  };
  // The focus goes from "r2" to "r3" in each case. With "r2" alone selected the selection becomes
  // "r3"; with "r1" selected too, the count is 2 and both stay; without tloMultiSelect the
  // selection is left on "r2".
  const TCase cases[] = {
      {"the one selected node is the focused one", true, 1, {"r3"}},
      {"two selected nodes stay", true, 2, {"r2", "r1"}},
      {"without multi-selection nothing follows", false, 1, {"r2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFocusFixture f;
    TSelectingTreeList* t = f.Tree;
    if (c.multiSelect) t->SetOptions(t->Options() + TdxTreeListOptions{tloMultiSelect});
    t->SetFocusedNode(f.Roots[2]);
    t->SetNodeSelected(f.Roots[2], true);
    if (c.selectedRows == 2) t->SetNodeSelected(f.Roots[1], true);
    t->MoveFocus(2, false);
    EXPECT_EQ(t->FocusedNode(), f.Roots[3]);
    std::set<std::string> after;
    for (TdxTreeListNode* n : t->Selected) after.insert(n->Strings(0));
    EXPECT_EQ(after, c.after);
  }
}

// With "r1" expanded the rows are r0, r1, c0, c1, r2, at absolute indexes 0 to 4. The range is
// given from 4 to 0, so SelectRange has to swap its ends before it walks them.
TEST(TreeListFocus, SelectRangeTakesRowsInEitherOrder) {
  TFocusFixture f;
  f.Roots[1]->SetExpanded(true);
  f.Tree->SelectRange(f.Roots[2], f.Roots[0]);
  std::vector<std::string> selected;
  // Walking the visible rows gives the names in row order, which the pointer-ordered set could
  // not.
  for (TdxTreeListNode* n = f.Tree->Items(0); n; n = n->GetNextVisible())
    if (f.Tree->IsNodeSelected(n)) selected.push_back(n->Strings(0));
  EXPECT_EQ(selected, (std::vector<std::string>{"r0", "r1", "c0", "c1", "r2"}));
}

// Each case sets its own starting scroll position, so the cases don't depend on one another. The
// expected values follow from column offsets of 0, 100, 200 in the first band and 300, 400, 500 in
// the second.
TEST(TreeListFocus, ColumnsAndBandsScrollIntoView) {
  TTreeListOn<TModelTreeList> f(250, 150);
  TModelTreeList* t = f.Tree;
  t->SetScrollBars(ssNone);
  // Two bands of 300 pixels, three 100-pixel columns each.
  t->SetLayout({{{100, 100, 100}}, {{100, 100, 100}}}, 300);
  t->LayoutChanged();
  const int area = t->ScrollAreaWidth();
  struct TCase {
    const char* name;
    bool band;
    int index;
    int startLeft;
    int expectedLeft;
  };
  // Column 4 spans 400 to 500, so the view must end at 500 and start at 500 - area. Band 1 spans
  // 300 to 600, wider than the 250-pixel window; aligning its right edge would hide its left one,
  // so the view starts at 300.
  const TCase cases[] = {
      {"a column past the right edge ends at it", false, 4, 0, 500 - area},
      {"a column left of the view starts it", false, 1, 400, 100},
      {"a column in view stays", false, 0, 0, 0},
      {"a band wider than the view starts it", true, 1, 0, 300},
      {"the first band", true, 0, 300, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLeftCoord(c.startLeft);
    if (c.band) t->MakeBandVisible(c.index);
    else t->MakeColumnVisible(c.index);
    EXPECT_EQ(t->LeftCoord(), c.expectedLeft);
  }
  // Focusing a cell brings its column into view.
  t->SetOptions(t->Options() - TdxTreeListOptions{tloRowSelect});
  // From position 0, focusing column 4 must give the same position as the first case above, and
  // column 0 then lies left of the view and pulls it back to 0.
  t->SetLeftCoord(0);
  TModelNode* node = t->AddNode(nullptr, {"a"});
  t->SetFocusedNode(node, 4, true);
  EXPECT_EQ(t->LeftCoord(), 500 - area);
  t->FocusColumn(0);
  EXPECT_EQ(t->LeftCoord(), 0);
}

// Covers the text of selected rows, of the focused row, of a tree without nodes, of the clipboard
// and of all visible rows.
TEST(TreeListFocus, RowsAsText) {
  // The in-memory clipboard takes the place of the clipboard service while the guard is in scope,
  // so CopyToClipboard can be read back below.
  TMemoryClipboard memory;
  TServiceOverride<TClipboardService> clipboardGuard(memory);
  struct TCase {
    const char* name;
    bool multiSelect;
    std::vector<int> selected;  // indexes into roots then children
    std::vector<std::string> lines;
  };
  // The header line carries its own line break inside the string. In the list it is still one
  // entry, which is why the cases compare it with the break included.
  const std::string header = "C0\tC1\tC2\r\n";
  // Indexes 3, 5 and 0 mean "r3", "c0" and "r0", since 5 is the first child. The output must be in
  // tree order, not in the order of selection, and must include "c0" although its parent is
  // collapsed. In the second case "r3" is selected, but the focused "r2" is copied.
  const TCase cases[] = {
      {"selected rows in tree order, collapsed ones too", true, {3, 5, 0},
       {header, "r0\tx\ty", "c0\ta\tb", "r3\tx\ty"}},
      {"without multi-selection the focused row", false, {3}, {header, "r2\tx\ty"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFocusFixture f;
    TSelectingTreeList* t = f.Tree;
    if (c.multiSelect) t->SetOptions(t->Options() + TdxTreeListOptions{tloMultiSelect});
    t->SetFocusedNode(f.Roots[2]);
    for (int i : c.selected) t->SetNodeSelected(i < 5 ? f.Roots[i] : f.Children[i - 5], true);
    TStringList list;
    t->CopySelectedToStrings(&list);
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    EXPECT_EQ(lines, c.lines);
  }
  TTreeListOn<TSelectingTreeList> empty;
  empty.Tree->SetLayout({{{100, 100, 100}}}, 300);
  TStringList headerOnly;
  empty.Tree->CopySelectedToStrings(&headerOnly);
  EXPECT_EQ(headerOnly.Count(), 1) << "nothing focused: the header alone";
  TFocusFixture f;
  f.Tree->SetFocusedNode(f.Roots[4]);
  f.Tree->CopyToClipboard();
  TClipboard clipboard;
  // The header ends in a line break and the list's text adds another after each entry, which makes
  // the empty line.
  EXPECT_EQ(clipboard.AsText(), header + "\r\nr4\tx\ty\r\n") << "an empty line after the header";
  TStringList all;
  // Copying all rows walks the visible ones, so "c0" and "c1" under the collapsed "r1" don't
  // count: one header and five roots make 6.
  f.Tree->CopyAllToStrings(&all);
  EXPECT_EQ(all.Count(), 6) << "the header and the five visible roots";
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// Resizes one of three bands under tloAutoWidth and checks that the others absorb the change.
// Which ones do depends on the position: those to the right, or all others for the last band.
TEST(TreeListSizing, AutoWidthBandsShareTheDifference) {
  struct TCase {
    const char* name;
    int band;
    int delta;
  };
  const TCase cases[] = {
      {"the first band grows, the others give", 0, 60},
      {"a middle band shrinks, the right one takes", 1, -40},
      {"the last band grows, all others give", 2, 50},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f(3, {{0, 0}, {1, 0}, {2, 0}, {2, 0}});
    TCustomdxTreeListControl* t = f.Tree;
    t->SetOptions(t->Options() + TdxTreeListOptions{tloAutoWidth});
    t->LayoutChanged();
    const std::vector<int> before = t->GetBandWidths();
    // SetBandWidthAuto takes the indent extra width off the width given for band 0, while
    // GetBandWidths reports widths without it. Adding it here makes the net change equal to the
    // delta of the case.
    const int extra = c.band == 0 ? t->GetIndentExtraWidth() : 0;
    t->SetBandWidthAuto(c.band, before[c.band] + extra + c.delta);
    const std::vector<int> after = t->GetBandWidths();
    EXPECT_EQ(Sum(after), Sum(before)) << "the total stays";
    EXPECT_NEAR(after[c.band], before[c.band] + c.delta, 2);
    // Equal ratios are compared as cross products to stay in integers. One pixel of error in
    // after[2] moves its product by before[1], so the tolerance stands for about three pixels.
    if (c.band == 0) { EXPECT_NEAR(after[1] * before[2], after[2] * before[1], before[1] * 3) << "in proportion"; }
  }
}

// Contrasts the two ways to size a column: SetColumnWidthShared takes the pixels from the
// neighbours, and SetColumnWidthGrowBand from the band. The second step starts from the widths the
// first one left.
TEST(TreeListSizing, AColumnSharesItsRowOrGrowsItsBand) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}, {0, 0}});
  TCustomdxTreeListControl* t = f.Tree;
  t->SetShowRoot(false);
  t->SetShowButtons(false);
  t->LayoutChanged();
  auto displayWidths = [&] {
    std::vector<int> w;
    for (int i = 0; i < 3; ++i) w.push_back(t->GetColumnDisplayWidth(i));
    return w;
  };
  const std::vector<int> before = displayWidths();
  // Only column 2 lies to the right of column 1, so it alone gives up the 30 pixels and column 0
  // must match exactly.
  t->SetColumnWidthShared(0, 1, before[1] + 30);
  std::vector<int> after = displayWidths();
  EXPECT_EQ(Sum(after), Sum(before)) << "the row keeps its width";
  EXPECT_EQ(after[0], before[0]) << "columns left of it keep theirs";
  EXPECT_NEAR(after[1], before[1] + 30, 1);
  const int band = t->GetBandWidths()[0];
  t->SetColumnWidthGrowBand(0, 0, after[0] + 25);
  EXPECT_NEAR(t->GetBandWidths()[0], band + 25, 1) << "the band grows by the difference";
  EXPECT_NEAR(t->GetColumnDisplayWidth(0), after[0] + 25, 1);
  EXPECT_NEAR(t->GetColumnDisplayWidth(2), after[2], 1) << "the others keep theirs";
}

// Checks the snapping of the header row line, the bounds for columns and bands, and the row height
// found for a drag position.
TEST(TreeListSizing, TheSizingLineSnapsAndIsBounded) {
  TTreeListFixture f(300, 300);
  TModelTreeList* t = f.Tree;
  t->SetLayout({{{100, 100}}}, 200);
  t->Columns[0].MinWidth = 40;
  t->LayoutChanged();
  std::unique_ptr<TdxTreeListDrawInfo> info = t->CalcDrawInfo();
  const int headerTop = info->HeaderRow.Top;
  const int rowHeight = t->HeaderRowHeight();
  struct TCase {
    const char* name;
    int pos;
    int rows;
  };
  // With a row height of 20 the switch from one row to two lies 30 pixels below the header top: 29
  // gives (29 + 10) / 20 = 1, and 31 gives 41 / 20 = 2. Positions above the header or far below it
  // are clamped.
  const TCase cases[] = {
      {"above the header: one row", headerTop - 50, 1},
      {"just under one and a half rows: one", headerTop + rowHeight + rowHeight / 2 - 1, 1},
      {"past one and a half rows: two", headerTop + rowHeight + rowHeight / 2 + 1, 2},
      {"far below: the most there may be", headerTop + 100 * rowHeight, t->GetHeaderPanelMaxRowCount()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t->HeaderRowCountAt(c.pos), c.rows);
    EXPECT_EQ(t->SnapSizingPos(tsHeaderRowSizing, c.pos), headerTop + c.rows * rowHeight);
  }
  int minPos = 0, maxPos = 0;
  const TdxTreeListHeaderInfo* cell = info->FindHeader(1);
  ASSERT_TRUE(cell);
  // The lower bound for column 1 is 20 pixels from its left edge; the MinWidth of 40 set on column
  // 0 must not carry over to it.
  t->GetSizingBounds(tsColumnSizing, 1, nullptr, minPos, maxPos);
  EXPECT_EQ(minPos, cell->Rect.Left + 20);
  t->GetSizingBounds(tsBandSizing, 0, nullptr, minPos, maxPos);
  EXPECT_EQ(maxPos, t->ClientWidth() - 2);
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxUnboundedSizing});
  t->GetSizingBounds(tsBandSizing, 0, nullptr, minPos, maxPos);
  EXPECT_EQ(maxPos, 100000);

  TModelNode* node = t->AddNode(nullptr, {"a"});
  t->LayoutChanged();
  const int top = t->GetNodeRowRect(node).Top;
  EXPECT_EQ(t->RowHeightAt(node, top + 2), t->DefaultRowHeight()) << "below the minimum: unchanged";
  // RowHeightAt returns a base height, not the height of the finished row. The two checks below
  // pin it from both sides: this base still fits in 40 pixels, and the next one does not.
  const int dragged = t->RowHeightAt(node, top + 40);
  EXPECT_LE(t->CalcRowHeight(node, dragged, true), 40);
  EXPECT_GT(t->CalcRowHeight(node, dragged + 1, true), 40) << "the largest that fits";
}

// Fires the window timer by hand to follow one scroll kind after another. Each tick must look at
// the state first, so a drag that has ended takes no further step and stops the timer.
TEST(TreeListAutoScroll, OneTimerRunsWhileItsStateLasts) {
  class TStateTreeList : public TSelectingTreeList {
  public:
    using TSelectingTreeList::TSelectingTreeList;
    // Writes the state directly, so the test can put the tree list into a drag without sending
    // mouse messages.
    void SetState(TdxTreeListState state) { FState = state; }
  };
  TManualTimers timers;
  TTreeListOn<TStateTreeList> f(200, 150);
  TStateTreeList* t = f.Tree;
  t->SetLayout({{{300, 300}}}, 600);
  for (int i = 0; i < 4; ++i) t->AddNode(nullptr, {"n" + std::to_string(i)});
  t->LayoutChanged();
  const HWND w = t->Handle();
  using K = TCustomdxTreeList::TdxAutoScroll;

  t->SetState(tsColumnDragging);
  t->StartAutoScroll(K::Horizontal, true);
  EXPECT_EQ(timers.WindowTimerInterval(w, 1), 100u);
  timers.FireWindowTimer(w, 1);
  timers.FireWindowTimer(w, 1);
  // Two ticks move 32 pixels each. The content is 600 pixels wide in a 200-pixel window, so the
  // step is not cut short at the end of the range.
  EXPECT_EQ(t->LeftCoord(), 64);
  // Starting again with false reverses the direction: one tick takes 64 back to 32.
  t->StartAutoScroll(K::Horizontal, false);
  timers.FireWindowTimer(w, 1);
  EXPECT_EQ(t->LeftCoord(), 32);
  t->SetState(tsNormal);
  timers.FireWindowTimer(w, 1);
  EXPECT_EQ(t->LeftCoord(), 32) << "the drag ended: no step";
  EXPECT_FALSE(timers.WindowTimerRunning(w, 1)) << "and the timer stopped";
  EXPECT_EQ(t->AutoScrollKind(), K::None);

  t->SetFocusedNode(t->Items(0));
  t->SetState(tsNodeDown);
  t->StartAutoScroll(K::Vertical, true);
  // The second start replaces the first on the same timer id, and the interval becomes 60 instead
  // of the 100 of the horizontal kind. Two ticks then take the focus from item 0 to item 2.
  t->StartAutoScroll(K::MouseFollow, true);
  EXPECT_EQ(timers.WindowTimerCount(), 1) << "one timer for all three";
  EXPECT_EQ(timers.WindowTimerInterval(w, 1), 60u);
  timers.FireWindowTimer(w, 1);
  timers.FireWindowTimer(w, 1);
  EXPECT_EQ(t->FocusedNode(), t->Items(2));
  t->SetState(tsNormal);
  timers.FireWindowTimer(w, 1);
  EXPECT_EQ(t->FocusedNode(), t->Items(2));
  EXPECT_FALSE(timers.WindowTimerRunning(w, 1));
}

} // namespace
