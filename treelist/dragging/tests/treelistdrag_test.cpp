// Dragging: screen points to the drop targets of bands and headers, what a
// drop does, and nodes dragged over the rows (the focus follows, a held
// button expands, a deleted drag node is forgotten).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/controls/dragdrop.h"
#include "platform/controls/timerservice.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::treelist;

namespace {

// Three bands B0..B2, C0 and C1 in B0, C2 in B1, C3 in B2.
struct TDragFixture : TColumnTreeListFixture {
  // Each node has one text per column. A alone has a child and starts collapsed, so it is the node
  // whose button the expand tests use.
  TDragFixture() : TColumnTreeListFixture(3, {{0, 0}, {0, 0}, {1, 0}, {2, 0}}) {
    for (int b = 0; b < 3; ++b) Tree->Bands()->Items(b)->SetWidth(110);
    A = AddNode({"A", "a", "a2", "a3"});
    AddNode({"A1"}, A);
    B = AddNode({"B", "b", "b2", "b3"});
    C = AddNode({"C", "c", "c2", "c3"});
    // DragOver calls FocusColumn for a move within the focused row only without row select.
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect});
    Tree->LayoutChanged();
  }
  // The drop target calculations and the cursor work in screen coordinates, while the layout gives
  // client ones.
  TPoint Screen(TPoint p) { return Tree->ClientToScreen(p); }
  // A point in visible band `band`'s header, `fraction` of the way across.
  TPoint BandPoint(int band, double fraction) {
    // The layout is calculated on every call, so the point is right after bands were moved or
    // fixed. A band from x 110 with width 110 and fraction 0.25 gives 110 + 27 = 137.
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    for (const TdxTreeListBandInfo& b : info->Bands)
      if (b.Band == band)
        return Point(b.Rect.Left + static_cast<int>(b.Rect.Width() * fraction), (b.Rect.Top + b.Rect.Bottom) / 2);
    // ADD_FAILURE does not stop the test, so a point still has to be returned.
    ADD_FAILURE() << "band " << band << " is not laid out";
    return Point(0, 0);
  }
  // The same for a column's header, by column index. A hidden column has no header and fails here.
  TPoint HeaderPoint(int column, double fraction) {
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    const TdxTreeListHeaderInfo* h = info->FindHeader(column);
    if (!h) {
      ADD_FAILURE() << "column " << column << " is not laid out";
      return Point(0, 0);
    }
    return Point(h->Rect.Left + static_cast<int>(h->Rect.Width() * fraction), (h->Rect.Top + h->Rect.Bottom) / 2);
  }
  // The captions from left to right, read from the laid out headers and not from the column
  // indices. A space follows each caption, so expected strings end in one too.
  std::string HeaderOrder() {
    std::string result;
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    std::vector<std::pair<int, int>> cells;
    for (const TdxTreeListHeaderInfo& h : info->Headers) cells.push_back({h.Rect.Left, h.Column});
    // Pairs sort by left edge first; headers with the same left edge, as in two header rows,
    // follow by column index.
    std::sort(cells.begin(), cells.end());
    for (auto [left, column] : cells) result += Tree->Columns(column)->Caption() + " ";
    return result;
  }
  TdxTreeListNode* A;
  TdxTreeListNode* B;
  TdxTreeListNode* C;
};

// A result of 0 or more is the new visible position, counted with the dragged band taken out: band
// 1 dropped behind band 2 gives 2. -2 means the band stays where it is, -1 that the point is
// outside the band row.
TEST(TreeListDrag, BandDropTargets) {
  struct TCase {
    const char* name;
    bool leftFixed;
    int dragged;  // visible position
    int over;     // visible position, -1: below the band row
    double fraction;
    int target;
  } cases[] = {
      {"before the first band", false, 1, 0, 0.25, 0},
      {"right behind the band before: its own place", false, 1, 0, 0.75, -2},
      {"right before the band after: its own place", false, 1, 2, 0.25, -2},
      {"after the last band", false, 1, 2, 0.75, 2},
      {"after the first band, from the last", false, 2, 0, 0.75, 1},
      {"over itself", false, 1, 1, 0.5, -2},
      {"outside the band row", false, 1, -1, 0.5, -1},
      {"before a left fixed band", true, 2, 0, 0.25, -2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree per case, so the fixed band of one does not reach the next.
    TDragFixture f;
    if (c.leftFixed) f.Tree->Bands()->Items(0)->SetFixed(bfLeft);
    TPoint p = c.over >= 0 ? f.BandPoint(c.over, c.fraction) : f.HeaderPoint(0, 0.5);
    // Keeps the x of a header but takes a y inside a node row, which lies below the bands and
    // headers.
    if (c.over < 0) p.Y = f.Tree->GetNodeRowRect(f.B).Top + 3;
    EXPECT_EQ(f.Tree->CalcBandDropTarget(f.Screen(p), f.Tree->GetBandIndex(c.dragged), c.dragged), c.target);
  }
}

// Code -3 is a real move, -2 the header's own place and -1 a point outside. For a move the
// position leaves out the dragged header: C0 behind C1 gives 1, not 2.
TEST(TreeListDrag, HeaderDropTargets) {
  struct TCase {
    const char* name;
    int dragged;
    int over;  // column, -1: below the header row
    double fraction;
    TdxHeaderDropTarget target;
  } cases[] = {
      {"after the other column of its band", 0, 1, 0.75, {0, 0, 1, -3}},
      {"right before the next column: its own place", 0, 1, 0.25, {0, 0, 1, -2}},
      {"over itself", 0, 0, 0.5, {0, 0, 0, -2}},
      {"into another band", 0, 2, 0.25, {1, 0, 0, -3}},
      {"after the column of another band", 0, 3, 0.75, {2, 0, 1, -3}},
      {"outside the header row", 0, -1, 0.5, {-1, -1, -1, -1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDragFixture f;
    TPoint p = c.over >= 0 ? f.HeaderPoint(c.over, c.fraction) : f.HeaderPoint(0, 0.5);
    if (c.over < 0) p.Y = f.Tree->GetNodeRowRect(f.B).Top + 3;
    const TdxHeaderDropTarget t = f.Tree->CalcHeaderDropTarget(f.Screen(p), c.dragged, false);
    // Compared field by field, so a failure names the part that differs.
    EXPECT_EQ(t.Band, c.target.Band);
    EXPECT_EQ(t.Row, c.target.Row);
    EXPECT_EQ(t.Position, c.target.Position);
    EXPECT_EQ(t.Code, c.target.Code);
  }
}

TEST(TreeListDrag, AHeaderDroppedUnderABandsLastRowStartsANewRow) {
  TDragFixture f;
  // With a second panel row, the point one row height below C3's header is still in the header
  // panel and not over the nodes.
  f.Tree->SetHeaderPanelRowCount(2);
  f.Tree->LayoutChanged();
  TPoint p = f.HeaderPoint(3, 0.5);
  p.Y += f.Tree->HeaderRowHeight();
  const TdxHeaderDropTarget t = f.Tree->CalcHeaderDropTarget(f.Screen(p), 0, false);
  EXPECT_EQ(t.Band, 2);
  // C3 fills row 0 of its band, so the free place under it is row 1.
  EXPECT_EQ(t.Row, 1);
  EXPECT_EQ(t.Code, -3);
}

// A drop at a client point: the drag ends where the cursor is.
void DropHeaderAt(TDragFixture& f, int column, TPoint p) {
  f.Tree->StartHeaderDrag(column);
  const TPoint s = f.Screen(p);
  // EndHeaderDrag takes no point, so the cursor has to be in place before it is called.
  SetCursorPos(s.X, s.Y);
  f.Tree->EndHeaderDrag(true);
}

TEST(TreeListDrag, DroppingAHeaderMovesOrHidesIt) {
  struct TCase {
    const char* name;
    bool dragOutHides;
    bool onlyColumn;
    bool outside;
    bool visibleAfter;
    const char* order;
  } cases[] = {
      {"a drop in place moves it", false, false, false, true, "C1 C0 C2 C3 "},
      {"outside without drag-out-hides nothing happens", false, false, true, true, "C0 C1 C2 C3 "},
      {"outside with drag-out-hides hides it", true, false, true, false, "C1 C2 C3 "},
      {"the only visible column stays", true, true, true, true, "C0 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDragFixture f;
    if (c.dragOutHides) f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloDragOutHides});
    if (c.onlyColumn)
      for (int i = 1; i < 4; ++i) f.Column(i)->SetVisible(false);
    // The point lies in the last quarter of C1, that is behind it. If C0 is the only column shown,
    // C1 has no header to aim at and C0's own is used.
    TPoint p = f.HeaderPoint(c.onlyColumn ? 0 : 1, 0.75);
    if (c.outside) p.Y = f.Tree->GetNodeRowRect(f.B).Top + 3;
    DropHeaderAt(f, 0, p);
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Column(0)->Visible(), c.visibleAfter);
    EXPECT_EQ(f.HeaderOrder(), c.order);
    EXPECT_EQ(f.Tree->DragImages(), nullptr) << "the drag image goes with the drag";
  }
}

TEST(TreeListDrag, TheDraggedHeaderStaysItsColumnWhenColumnsGo) {
  struct TCase {
    const char* name;
    int deleted;
    bool dragging;
    const char* order;
  } cases[] = {
      {"a column before it goes: the dragged one is hidden", 0, true, "C2 C3 "},
      {"the dragged column goes: the drag ends", 1, false, "C0 C2 C3 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDragFixture f;
    f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloDragOutHides});
    // Pointers are taken before the deletion, as the indices shift with it: once C0 is gone, C1
    // has index 0.
    TdxTreeListColumn* dragged = f.Column(1);
    TdxTreeListColumn* next = f.Column(2);
    f.Tree->StartHeaderDrag(1);
    delete f.Column(c.deleted);
    EXPECT_EQ(f.Tree->State() == tsColumnDragging, c.dragging);
    // ColumnLeaving lowers the dragged index from 1 to 0 when C0 goes, and cancels the drag when
    // C1 itself goes.
    EXPECT_EQ(f.Tree->DraggedColumn(), c.dragging ? f.Tree->IndexOfColumn(dragged) : -1);
    // In the other case `dragged` points to the deleted column, so it may be read only in here.
    if (c.dragging) {
      const TPoint s = f.Screen(Point(5, f.Tree->GetNodeRowRect(f.B).Top + 3));
      SetCursorPos(s.X, s.Y);
      f.Tree->EndHeaderDrag(true);
      EXPECT_FALSE(dragged->Visible());
    }
    EXPECT_TRUE(next->Visible()) << "the column after the dragged one is nobody's drag";
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.HeaderOrder(), c.order);
  }
}

TEST(TreeListDrag, DroppingABandMovesIt) {
  TDragFixture f;
  f.Tree->StartBandDrag(f.Tree->GetBandIndex(2));
  EXPECT_EQ(f.Tree->State(), tsBandDragging);
  // The first quarter of the first band means in front of it, so B2 and its C3 come first.
  const TPoint s = f.Screen(f.BandPoint(0, 0.25));
  SetCursorPos(s.X, s.Y);
  f.Tree->EndBandDrag(true);
  EXPECT_EQ(f.HeaderOrder(), "C3 C0 C1 C2 ");
  // Cancelling leaves everything.
  f.Tree->StartBandDrag(f.Tree->GetBandIndex(2));
  f.Tree->CancelState();
  EXPECT_EQ(f.Tree->State(), tsNormal);
  EXPECT_EQ(f.HeaderOrder(), "C3 C0 C1 C2 ");
}

// --- Node drag and drop ----------------------------------------------------------------------

struct TNodeDrag {
  explicit TNodeDrag(TDragFixture& f, TdxTreeListNode* node) : F(f) {
    // Set before BeginDrag, so DoStartDrag takes this node instead of looking for one under the
    // cursor.
    F.Tree->SetDragNode(node);
    F.Tree->BeginDrag(true);
  }
  ~TNodeDrag() {
    // Ends a drag the test left running, also when a failed ASSERT returns early; the current drag
    // is global and would reach the next test.
    if (CurrentDragControl()) DragDone(false);
  }
  void MoveTo(TPoint client) {
    const TPoint s = F.Tree->ClientToScreen(client);
    // The cursor is moved as well as the drag, because DragExpandTick asks for the cursor position
    // and does not use the last drag point.
    SetCursorPos(s.X, s.Y);
    DragMoveTo(s);
  }
  TDragFixture& F;
};

// Tries the pixels along the middle of the row from the left until the hit test reports a button.
// The node needs a child for that; B or C would fail here.
TPoint ButtonOf(TDragFixture& f, TdxTreeListNode* node) {
  const TRect row = f.Tree->GetNodeRowRect(node);
  for (int x = row.Left; x < row.Right; ++x) {
    TdxTreeListHitInfo hit;
    f.Tree->HitTest(Point(x, (row.Top + row.Bottom) / 2), hit);
    if (hit.Kind == htButton) return hit.Point;
  }
  ADD_FAILURE() << "no button";
  return Point(0, 0);
}

TEST(TreeListDrag, ANodeDragStartsWithItsImageAndTheFocusFollowsTheRows) {
  TDragFixture f;
  TNodeDrag drag(f, f.A);
  EXPECT_EQ(f.Tree->State(), tsNodeDragging);
  EXPECT_NE(f.Tree->DragImages(), nullptr);
  // The x comes from C2's header and the y from C's row, so a single move has to change both the
  // focused node and the focused column.
  drag.MoveTo(Point(f.HeaderPoint(2, 0.5).X, f.Tree->GetNodeRowRect(f.C).Top + 3));
  EXPECT_EQ(f.Tree->FocusedNode(), f.C);
  EXPECT_EQ(f.Tree->FocusedColumn(), f.Tree->GetVisibleIndexOfColumn(2));
  // Ends the drag without a drop; the destructor of `drag` then finds none to end.
  DragDone(false);
  EXPECT_EQ(f.Tree->State(), tsNormal);
  EXPECT_EQ(f.Tree->DragNode(), nullptr);
  EXPECT_EQ(f.Tree->DragImages(), nullptr);
}

TEST(TreeListDrag, RestingOnAButtonExpandsAndWithToggleKeepsToggling) {
  struct TCase {
    const char* name;
    bool toggle;
    // One entry per tick. The interval of the same index is the one the timer must have before
    // that tick fires.
    std::vector<bool> expandedAfterTicks;
    std::vector<uint32_t> intervals;
  } cases[] = {
      {"expand once", false, {true}, {500}},
      {"toggle every second", true, {true, false, true}, {500, 1000, 1000}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDragFixture f;
    // Timers are fired by hand here, so the test does not wait; it has to exist before the move
    // that sets one.
    TManualTimers timers;
    if (c.toggle) f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxDragExpandToggle});
    TNodeDrag drag(f, f.C);
    drag.MoveTo(ButtonOf(f, f.A));
    HWND window = f.Tree->Handle();
    for (size_t i = 0; i < c.expandedAfterTicks.size(); ++i) {
      // With toggle the move sets 500, and the first tick expands A and sets 1000. The second
      // collapses it and sets 1000 again, and the third expands it.
      EXPECT_EQ(timers.WindowTimerInterval(window, TCustomdxTreeList::kDragExpandTimerId), c.intervals[i]);
      ASSERT_TRUE(timers.FireWindowTimer(window, TCustomdxTreeList::kDragExpandTimerId));
      EXPECT_EQ(f.A->Expanded(), c.expandedAfterTicks[i]);
    }
    // Without toggle the tick kills the timer and sets no other, so A stays expanded.
    if (!c.toggle) { EXPECT_FALSE(timers.WindowTimerRunning(window, TCustomdxTreeList::kDragExpandTimerId)); }
  }
}

TEST(TreeListDrag, DeletingNodesDuringADragKeepsNoFreedNode) {
  TDragFixture f;
  TManualTimers timers;
  TNodeDrag drag(f, f.B);
  // Now both references are in use: B is the drag node and A the node waiting to be expanded.
  drag.MoveTo(ButtonOf(f, f.A));
  ASSERT_EQ(f.Tree->DragExpandNode(), f.A);
  delete f.B;
  delete f.A;
  ExpectNoFreedReferences(f.Tree);
  // The result is not checked, as it does not matter whether the timer still runs. A tick that
  // does come must not touch the deleted A.
  timers.FireWindowTimer(f.Tree->Handle(), TCustomdxTreeList::kDragExpandTimerId);
  // C's row is asked for after the deletions, since it has moved up.
  drag.MoveTo(Point(20, f.Tree->GetNodeRowRect(f.C).Top + 3));
  EXPECT_EQ(f.Tree->FocusedNode(), f.C);
  DragDone(true);
  ExpectNoFreedReferences(f.Tree);
  EXPECT_EQ(f.Tree->State(), tsNormal);
}

} // namespace

namespace {
TEST(TreeListDrag, TheControlsEventsSeeTheDragAndMayRefuseTheDrop) {
  TDragFixture f;
  std::vector<std::string> log;
  f.Tree->OnStartDragColumn = [&](TObject*, TdxTreeListColumn* c) { log.push_back("start " + c->Caption()); };
  // The handler captures this by reference, so changing it later turns the same handler from
  // refusing to accepting.
  bool refuse = true;
  f.Tree->OnEndDragColumn = [&](TObject*, TdxTreeListColumn* c, TPoint, TdxHeaderDropTarget& target, bool& accept) {
    log.push_back("end " + c->Caption() + " at " + std::to_string(target.Position));
    accept = !refuse;
  };
  DropHeaderAt(f, 0, f.HeaderPoint(1, 0.75));
  // The end event already gets the calculated target: position 1, behind C1 with C0 taken out.
  EXPECT_EQ(log, (std::vector<std::string>{"start C0", "end C0 at 1"}));
  EXPECT_EQ(f.HeaderOrder(), "C0 C1 C2 C3 ") << "refused";
  refuse = false;
  DropHeaderAt(f, 0, f.HeaderPoint(1, 0.75));
  EXPECT_EQ(f.HeaderOrder(), "C1 C0 C2 C3 ");
}
} // namespace
