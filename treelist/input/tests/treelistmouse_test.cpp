// The mouse: points of a tree list to what a press there does (focus,
// selection, expansion, sizing, header clicks, the second-click editor and
// the start of a node drag).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/screen.h"
#include "platform/controls/timerservice.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/input/tests/nodetexts.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::treelist;

namespace {

// Roots A (child A1), B, C in one band of two columns, multi-select.
struct TMouseFixture : TColumnTreeListFixture {
  TMouseFixture() : TColumnTreeListFixture(1, {{0, 0}, {0, 0}}) {
    TdxTreeListNode* a = AddNode({"A", "a"});
    AddNode({"A1", "a1"}, a);
    AddNode({"B", "b"});
    AddNode({"C", "c"});
    // With row select off a click keeps the column it hit, which the tests on focused columns
    // need.
    Tree->SetOptions((Tree->Options() + TdxTreeListOptions{tloMultiSelect}) - TdxTreeListOptions{tloRowSelect});
    Tree->LayoutChanged();
    Tree->SetFocus();
    // Handles what the focus change queued, so the first press of a test meets a window that has
    // settled.
    PumpMessages();
  }
  TdxTreeListNode* Node(const std::string& text) { return NodeByText(Tree, text); }
  // The first point of `node`'s row (or of the header row with nullptr)
  // whose hit kind is `kind`, in visible column `column` when given.
  TPoint PointOf(TdxTreeListNode* node, TdxTreeListHitTest kind, int column = -1) {
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    const TRect row = node ? Tree->GetNodeRowRect(node) : info->HeaderRow;
    // Half the row's height keeps clear of the row's lower edge, so this scan is not the way to
    // find htRowEdge.
    const int y = (row.Top + row.Bottom) / 2;
    for (int x = row.Left; x < row.Right; ++x) {
      TdxTreeListHitInfo hit;
      Tree->HitTest(Point(x, y), hit);
      if (hit.Kind != kind) continue;
      // A hit carries a column's own index while callers give a visible position, so it is
      // converted before the comparison.
      if (column >= 0 && Tree->GetVisibleIndexOfColumn(hit.Column) != column) continue;
      // Cells are pressed a little inside, not on their first pixel.
      return Point(kind == htCell ? x + 5 : x, y);
    }
    // This failure does not stop the test, which goes on with the point (0, 0); later failures in
    // the same test may just follow from this one.
    ADD_FAILURE() << "no point of that kind";
    return Point(0, 0);
  }
  // Press and release at one point, so nothing moves far enough to drag or size. The release no
  // longer has ssLeft, as the button is up by then.
  void Click(TPoint p, TShiftState shift = {}, TMouseButton button = mbLeft) {
    Tree->MouseDown(button, shift + TShiftState{ssLeft}, p.X, p.Y);
    Tree->MouseUp(button, shift, p.X, p.Y);
  }
  std::vector<std::string> Selected() { return SelectedTexts(Tree); }
  std::string Rows() { return RowLine(Tree); }
};

TEST(TreeListMouse, PressesFocusSelectAndExpand) {
  struct TCase {
    const char* name;
    const char* node;
    TdxTreeListHitTest kind;
    // A visible position, or -1 to take the first point of that kind wherever it is.
    int column;
    TShiftState shift;
    const char* focused;
    int focusedColumn;
    // Sorted texts. It is empty for the Ctrl+click on A: the row leaves the selection but keeps
    // the focus, so the two are separate things.
    std::vector<std::string> selected;
    const char* rows;
  } cases[] = {
      {"a click focuses the cell and selects its row alone", "B", htCell, 1, {}, "B", 1, {"B"}, "A B C"},
      {"Ctrl+click adds a row", "C", htCell, 0, {ssCtrl}, "C", 0, {"A", "C"}, "A B C"},
      {"Ctrl+click on a selected row removes it", "A", htCell, 0, {ssCtrl}, "A", 0, {}, "A B C"},
      {"Shift+click selects from the anchor", "C", htCell, 0, {ssShift}, "C", 0, {"A", "B", "C"}, "A B C"},
      {"a click on the button expands and keeps the focus", "A", htButton, -1, {}, "A", 0, {"A"}, "A A1 B C"},
      {"a double click on a cell expands", "A", htCell, 0, {ssDouble}, "A", 0, {"A"}, "A A1 B C"},
      {"a right click on another row focuses and selects it", "B", htCell, 0, {}, "B", 0, {"B"}, "A B C"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseFixture f;
    // Each case starts from this click, which makes A the focused row, the only selected one and
    // the anchor. The expected values build on it: Shift+click on C gives A to C, and Ctrl+click
    // on C gives A and C.
    f.Click(f.PointOf(f.Node("A"), htCell, 0));
    ASSERT_EQ(f.Selected(), std::vector<std::string>{"A"});
    // The case's name picks the button: only a name containing "right" is clicked with the right
    // one, so take care when renaming cases.
    const bool right = std::string(c.name).find("right") != std::string::npos;
    f.Click(f.PointOf(f.Node(c.node), c.kind, c.column), c.shift, right ? mbRight : mbLeft);
    EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), c.focused);
    EXPECT_EQ(f.Tree->FocusedColumn(), c.focusedColumn);
    EXPECT_EQ(f.Selected(), c.selected);
    EXPECT_EQ(f.Rows(), c.rows);
    EXPECT_EQ(f.Tree->State(), tsNormal);
  }
}

TEST(TreeListMouse, APressOnASelectedRowDeselectsTheOthersOnRelease) {
  TMouseFixture f;
  f.Click(f.PointOf(f.Node("A"), htCell, 0));
  f.Click(f.PointOf(f.Node("C"), htCell, 0), {ssShift});
  // B was never clicked itself; it is selected as part of the range from A to C. Pressing it
  // therefore has to wait for the release to show whether a plain click was meant.
  const TPoint b = f.PointOf(f.Node("B"), htCell, 0);
  f.Tree->MouseDown(mbLeft, {ssLeft}, b.X, b.Y);
  EXPECT_EQ(f.Selected(), (std::vector<std::string>{"A", "B", "C"})) << "kept while pressed: a drag may start";
  f.Tree->MouseUp(mbLeft, {}, b.X, b.Y);
  EXPECT_EQ(f.Selected(), std::vector<std::string>{"B"});
}

TEST(TreeListMouse, HeaderClicksAndEdgeDrags) {
  TMouseFixture f;
  std::vector<int> clicked;
  // Records each header click by column index, so the sizing below can be shown to add none.
  f.Tree->OnColumnClick = [&](TObject*, TdxTreeListColumn* column) { clicked.push_back(column->Index()); };
  f.Click(f.PointOf(nullptr, htHeader, 1));
  EXPECT_EQ(clicked, std::vector<int>{1});

  // Dragging the first column's right edge 30 pixels widens it.
  const int before = f.Column(0)->Width();
  const TPoint edge = f.PointOf(nullptr, htHeaderEdge);
  f.Tree->MouseDown(mbLeft, {ssLeft}, edge.X, edge.Y);
  // The press alone enters the sizing state, before any move.
  EXPECT_EQ(f.Tree->State(), tsColumnSizing);
  f.Tree->MouseMove({ssLeft}, edge.X + 30, edge.Y);
  f.Tree->MouseUp(mbLeft, {}, edge.X + 30, edge.Y);
  EXPECT_EQ(f.Tree->State(), tsNormal);
  // The pressed point is the first pixel that counts as the edge, which need not be the edge
  // itself, so the result has some slack: a width of 100 may end between 125 and 132.
  EXPECT_GE(f.Column(0)->Width(), before + 25);
  EXPECT_LE(f.Column(0)->Width(), before + 32);
  EXPECT_EQ(clicked.size(), 1u) << "sizing is no click";

  // Escape while sizing puts everything back.
  const int width = f.Column(0)->Width();
  // Searched again because the widening above moved the edge.
  const TPoint edge2 = f.PointOf(nullptr, htHeaderEdge);
  f.Tree->MouseDown(mbLeft, {ssLeft}, edge2.X, edge2.Y);
  f.Tree->MouseMove({ssLeft}, edge2.X + 40, edge2.Y);
  uint16_t escape = VK_ESCAPE;
  f.Tree->KeyDown(escape, {});
  // The button is still down when Escape arrives, so its release comes after the cancel and must
  // not apply the 40 pixels after all.
  f.Tree->MouseUp(mbLeft, {}, edge2.X + 40, edge2.Y);
  EXPECT_EQ(f.Column(0)->Width(), width);
}

TEST(TreeListMouse, ASecondClickOnTheFocusedCellOpensTheEditorAfterTheDoubleClickTime) {
  TMouseFixture f;
  // Timers go off here only when the test fires them, so the test neither waits nor depends on the
  // speed of the machine.
  TManualTimers timers;
  const TPoint a = f.PointOf(f.Node("A"), htCell, 1);
  f.Click(a);
  // The first click only moves the focus to this cell; the second finds it focused and starts the
  // timer. The editor has to wait because until the double-click time is over a second click could
  // still turn out to be a double click.
  f.Click(a);
  HWND window = f.Tree->Handle();
  ASSERT_TRUE(timers.WindowTimerRunning(window, TCustomdxTreeList::kSecondClickTimerId));
  EXPECT_EQ(timers.WindowTimerInterval(window, TCustomdxTreeList::kSecondClickTimerId), GetDoubleClickTime());
  timers.FireWindowTimer(window, TCustomdxTreeList::kSecondClickTimerId);
  EXPECT_EQ(f.Tree->State(), tsEditing);
  // The timer runs once. Left running, it would ask for the editor again and again.
  EXPECT_FALSE(timers.WindowTimerRunning(window, TCustomdxTreeList::kSecondClickTimerId));
  // Closed before the next part, whose clicks must meet a tree in its normal state.
  f.Tree->HideEditor();

  // A double click expands instead and stops the timer.
  const TPoint b = f.PointOf(f.Node("A"), htCell, 0);
  f.Click(b);
  f.Click(b);
  // The click before this one has started the timer on the focused cell again. The double click
  // has to stop it, or the editor would open over the row that was just expanded.
  f.Click(b, {ssDouble});
  EXPECT_FALSE(timers.WindowTimerRunning(window, TCustomdxTreeList::kSecondClickTimerId));
  EXPECT_EQ(f.Rows(), "A A1 B C");
  EXPECT_EQ(f.Tree->State(), tsNormal);
}

TEST(TreeListMouse, MovingAPressedNodePastFivePixelsStartsTheAutomaticDragOnly) {
  struct TCase {
    const char* name;
    TDragMode mode;
    // The distance must exceed five: 5 does not start a drag and 6 does.
    int dx;
    bool drags;
  } cases[] = {
      {"five pixels are no drag", dmAutomatic, 5, false},
      {"six pixels start it", dmAutomatic, 6, true},
      {"never with the manual drag mode", dmManual, 20, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseFixture f;
    f.Tree->SetDragMode(c.mode);
    const TPoint b = f.PointOf(f.Node("B"), htCell, 0);
    f.Tree->MouseDown(mbLeft, {ssLeft}, b.X, b.Y);
    f.Tree->MouseMove({ssLeft}, b.X + c.dx, b.Y);
    EXPECT_EQ(CurrentDragControl() == f.Tree, c.drags);
    if (c.drags) {
      // By the time the platform's threshold passes the mouse is over C;
      // the drag still carries the pressed row.
      DragMoveTo(f.Tree->ClientToScreen(f.PointOf(f.Node("C"), htCell, 0)));
      EXPECT_EQ(f.Tree->State(), tsNodeDragging);
      EXPECT_EQ(f.Tree->DragNode(), f.Node("B"));
    }
    // The current drag belongs to the whole process, not to this tree. It is ended without a drop
    // before the fixture goes away, so the next case starts with none.
    if (CurrentDragControl()) DragDone(false);
    f.Tree->MouseUp(mbLeft, {}, b.X + c.dx, b.Y);
    // A drag over the rows takes the focus along to the drop target.
    EXPECT_EQ(f.Tree->FocusedNode(), f.Node(c.drags ? "C" : "B"));
    EXPECT_EQ(f.Tree->DragNode(), nullptr);
  }
}

TEST(TreeListMouse, DeletingNodesWhileAButtonIsHeldKeepsNoFreedNode) {
  TMouseFixture f;
  const TPoint b = f.PointOf(f.Node("B"), htCell, 0);
  f.Tree->MouseDown(mbLeft, {ssLeft}, b.X, b.Y);
  // Makes sure the tree really holds the pointer that the delete below has to clear; otherwise the
  // check after it would prove nothing.
  ASSERT_EQ(f.Tree->PressedNode(), f.Node("B"));
  delete f.Node("B");
  ExpectNoFreedReferences(f.Tree);
  f.Tree->MouseMove({ssLeft}, b.X, b.Y + 3);
  f.Tree->MouseUp(mbLeft, {}, b.X, b.Y + 3);
  // Checked a second time because the move and the release run their own handling after the delete
  // and could have used or stored the old pointer again.
  ExpectNoFreedReferences(f.Tree);
  EXPECT_EQ(f.Tree->State(), tsNormal);
}

} // namespace

namespace {
TEST(TreeListSelection, ANodeSelectedBeforeMultiSelectWasTurnedOffLeavesTheSelectionWhenDeleted) {
  TMouseFixture f;
  f.Click(f.PointOf(f.Node("B"), htCell, 0));
  f.Click(f.PointOf(f.Node("C"), htCell, 0), {ssCtrl});
  // The selection of B and C was made while several rows could be selected, and turning the option
  // off does not empty it. B must leave it when deleted in this mode too, or its freed pointer
  // would come back once the option is on again. C is then still selected without another click.
  f.Tree->SetOptions(f.Tree->Options() - TdxTreeListOptions{tloMultiSelect});
  delete f.Node("B");
  f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloMultiSelect});
  ExpectNoFreedReferences(f.Tree);
  EXPECT_EQ(f.Selected(), std::vector<std::string>{"C"});
}
} // namespace

namespace {
TEST(TreeListMouse, TheCursorShowsWhereSizingWouldStart) {
  struct TCase {
    const char* name;
    bool header;
    TdxTreeListHitTest kind;
    TCursor cursor;
  } cases[] = {
      {"a header edge", true, htHeaderEdge, crHSplit},
      {"a row edge", false, htRowEdge, crVSplit},
      {"a cell", false, htCell, crDefault},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseFixture f;
    f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxRowSizing});
    // PointOf scans at half the row's height and so can't meet a row edge. For that case a cell's
    // point is taken and moved down to the last pixel line of the row.
    TPoint p = c.kind == htRowEdge ? f.PointOf(f.Node("B"), htCell, 0) : f.PointOf(c.header ? nullptr : f.Node("B"), c.kind);
    if (c.kind == htRowEdge) p.Y = f.Tree->GetNodeRowRect(f.Node("B")).Bottom - 1;
    const TPoint s = f.Tree->ClientToScreen(p);
    // WM_SETCURSOR carries no coordinates, so the real mouse pointer is put on the spot for the
    // tree to read.
    SetCursorPos(s.X, s.Y);
    ::SetCursor(nullptr);
    f.Tree->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Tree->Handle()), HTCLIENT);
    // For a cell the test asks only that the header's sizing cursor is not shown, without naming
    // the cursor that is.
    if (c.cursor == crDefault) EXPECT_NE(GetCursor(), Screen->Cursors(crHSplit));
    else EXPECT_EQ(GetCursor(), Screen->Cursors(c.cursor));
  }
}

TEST(TreeListMouse, LosingTheMouseCancelsSizing) {
  TMouseFixture f;
  const int width = f.Column(0)->Width();
  const TPoint edge = f.PointOf(nullptr, htHeaderEdge);
  f.Tree->MouseDown(mbLeft, {ssLeft}, edge.X, edge.Y);
  f.Tree->MouseMove({ssLeft}, edge.X + 40, edge.Y);
  // Windows sends this message when a mode such as mouse capture has to end. The width must go
  // back as it does with Escape, and the release that follows must not size the column either.
  f.Tree->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(f.Tree->State(), tsNormal);
  f.Tree->MouseUp(mbLeft, {}, edge.X + 40, edge.Y);
  EXPECT_EQ(f.Column(0)->Width(), width);
}

TEST(TreeListHotTracking, MouseMovesMakeCellsHotAndTheEventChoosesTheCursor) {
  struct TStep {
    const char* name;
    const char* node;   // nullptr: the header row
    TdxTreeListHitTest kind;
    int column;
    const char* hotNode;  // expected hot node, nullptr none
    int hotColumn;
    // Counted over all steps so far, so a step that repeats the number of the one before expects
    // no event.
    int events;  // OnHotTrackChanged calls so far
    TCursor cursor;
  } steps[] = {
      {"a cell becomes hot", "B", htCell, 1, "B", 1, 1, crHandPoint},
      {"a move inside the same cell changes nothing", "B", htCell, 1, "B", 1, 1, crHandPoint},
      {"the next cell of the row", "B", htCell, 0, "B", 0, 2, crHandPoint},
      {"another row", "C", htCell, 0, "C", 0, 3, crHandPoint},
      {"the header leaves nothing hot and the default cursor back", nullptr, htHeader, -1, nullptr, -1, 4, crCross},
  };
  // One tree for all steps, as each expects the hot cell the previous one left; they can't be
  // reordered or run alone.
  TMouseFixture f;
  f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxHotTrack});
  f.Tree->SetCursor(crCross);
  std::vector<TdxTreeListHotInfo> seen;
  // The cursor comes in as the tree's default every time, not as the one shown last. That is why
  // leaving it alone for the header, where no node is hot, is enough to bring crCross back.
  f.Tree->OnHotTrackChanged = [&](TObject*, const TdxTreeListHotInfo& info, TCursor& cursor) {
    EXPECT_EQ(cursor, crCross);
    seen.push_back(info);
    if (info.Node) cursor = crHandPoint;
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    TPoint p = f.PointOf(s.node ? f.Node(s.node) : nullptr, s.kind, s.column);
    // PointOf gives the same point for the same cell, so this step is shifted by three pixels to
    // be a real move inside it. The word "inside" in the name triggers the shift.
    if (s.node && std::string(s.name).find("inside") != std::string::npos) p.X += 3;
    f.Tree->MouseMove({}, p.X, p.Y);
    // Fatal, since back() on an empty list is undefined.
    ASSERT_EQ(static_cast<int>(seen.size()), s.events);
    EXPECT_EQ(f.Tree->HotNode(), s.hotNode ? f.Node(s.hotNode) : nullptr);
    // The hot information holds the column's own index, so the expected visible position is
    // converted first; -1 stays -1.
    const int hotColumn = s.hotColumn >= 0 ? f.Tree->GetColumnAtVisibleIndex(s.hotColumn) : -1;
    EXPECT_EQ(f.Tree->HotInfo().Column, hotColumn);
    EXPECT_EQ(seen.back().Node, f.Tree->HotNode());
    EXPECT_EQ(seen.back().Column, hotColumn);
    EXPECT_EQ(f.Tree->Cursor(), s.cursor);
    // With nothing hot this asks about a null node and column -1, which equal the stored values
    // and must still not count as a hot cell.
    EXPECT_EQ(f.Tree->IsHotCell(f.Tree->HotNode(), hotColumn), s.hotNode != nullptr);
  }
  // The application's cursor stays the default whatever hot tracking showed.
  EXPECT_EQ(f.Tree->DefaultCursor(), crCross);
}

TEST(TreeListHotTracking, LeavingTheControlOrDeletingTheHotNodeClearsTheHotCell) {
  struct TCase {
    const char* name;
    bool leave;
  } cases[] = {{"the mouse leaves", true}, {"the hot node is deleted", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseFixture f;
    f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxHotTrack});
    const TPoint p = f.PointOf(f.Node("B"), htCell, 0);
    f.Tree->MouseMove({}, p.X, p.Y);
    // The cell has to be hot first, or the checks below would pass without anything having been
    // cleared.
    ASSERT_EQ(f.Tree->HotNode(), f.Node("B"));
    if (c.leave) f.Tree->Perform(CM_MOUSELEAVE, 0, 0);
    else delete f.Node("B");
    EXPECT_EQ(f.Tree->HotNode(), nullptr);
    // The column is cleared along with the node, so no half of the old hot cell remains.
    EXPECT_EQ(f.Tree->HotInfo().Column, -1);
  }
}

TEST(TreeListHotTracking, WithoutTheOptionNothingBecomesHot) {
  TMouseFixture f;
  // Taken out explicitly, so the test does not depend on whether the option is on by default.
  f.Tree->SetOptionsEx(f.Tree->OptionsEx() - TdxTreeListOptionsEx{tlxHotTrack});
  int events = 0;
  f.Tree->OnHotTrackChanged = [&](TObject*, const TdxTreeListHotInfo&, TCursor&) { ++events; };
  const TPoint p = f.PointOf(f.Node("B"), htCell, 0);
  f.Tree->MouseMove({}, p.X, p.Y);
  EXPECT_EQ(f.Tree->HotNode(), nullptr);
  EXPECT_EQ(events, 0);
}

TEST(TreeListMessages, TheBackgroundIsNeverErasedAndTheNonClientPointIsRemembered) {
  TMouseFixture f;
  // A result of 1 tells Windows that the background is dealt with, so it does not paint it before
  // the tree draws itself.
  EXPECT_EQ(f.Tree->Perform(WM_ERASEBKGND, 0, 0), 1);
  const TPoint s = f.Tree->ClientToScreen(Point(7, 9));
  // The message carries screen coordinates packed into one value, and the point is expected back
  // in screen coordinates, not converted to the client area.
  f.Tree->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y));
  EXPECT_EQ(f.Tree->LastNcMousePos().X, s.X);
  EXPECT_EQ(f.Tree->LastNcMousePos().Y, s.Y);
}
} // namespace
