// The tree list's mouse: presses that focus and select nodes, toggle
// expansion and start sizing, pressing and dragging; moves that carry
// them on; releases that finish them. Also the state they run in and the
// second-click timer that opens the editor on a slow second click.
#include <algorithm>
#include <cstdlib>

#include "inplace/core/inplaceedit.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/inputservice.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/core/customtreelist.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Runs the mouse as a state machine held in FState: a press stores what it hit in FLastHit and
// picks a state, moves carry that state on, and the release completes it and returns to tsNormal.
// Presses on edges start sizing, presses on bands and headers may become clicks or drags, and
// presses on nodes go through MouseDownOnNode for focus and selection. Flags such as
// FDeselectOnRelease and FEditorOnRelease put a decision off until the release, and a new press
// resets them. CancelState abandons a press, sizing or header drag, and WndProc takes some
// messages before the base class sees them.
constexpr int kMouseDragThreshold = 5;

// Either axis is enough, and the limit itself still counts as a click: 5 pixels off starts
// nothing, 6 pixels does.
bool PastThreshold(const TPoint& from, int x, int y) {
  return std::abs(x - from.X) > kMouseDragThreshold || std::abs(y - from.Y) > kMouseDragThreshold;
}

bool IsSizing(TdxTreeListState state) {
  return state == tsColumnSizing || state == tsBandSizing || state == tsBandRowSizing ||
         state == tsHeaderRowSizing || state == tsRowSizing;
}

bool IsFocusingKind(TdxTreeListHitTest kind) { return dxTreeListFocusHitTests.Contains(kind); }
} // namespace

// The reference is to the live record that the next press overwrites. Moves and releases test into
// their own local records, so it keeps the pressed spot until then.
const TdxTreeListHitInfo& TCustomdxTreeList::LastHit() const { return *FLastHit; }

void TCustomdxTreeList::SetState(TdxTreeListState value) {
  const TdxTreeListState old = FState;
  FState = value;
  // Search and editing exclude each other. FState already holds the new value when EndSearch runs.
  if (value == tsEditing && FSearching) EndSearch();
  // Windows asks for the cursor when the mouse moves, so after a sizing or drag the control asks
  // for it itself; otherwise the old cursor would stay until the next move.
  if (value == tsNormal && old != tsNormal && old != tsEditing && HandleAllocated())
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), HTCLIENT);
}

// Takes back what the current state has put on screen and returns to tsNormal, except from
// editing, which stays open. It also resets the pressed fields, so the release code copies the
// band, column or flag it needs before calling it.
void TCustomdxTreeList::CancelState() {
  switch (FState) {
  case tsColumnSizing:
  case tsBandSizing:
  case tsBandRowSizing:
  case tsHeaderRowSizing:
  case tsRowSizing:
    // Calling ShowSizingLine while the line is shown takes it away, so FSizingPos must still hold
    // the place where it was drawn.
    if (FSizingLineShown) ShowSizingLine();
    break;
  case tsBandDown:
    FPressedBand = -1;
    InvalidateBandRow();
    break;
  case tsBandDragging:
    // False gives the drag up; the release passes true to carry it out.
    EndBandDrag(false);
    break;
  case tsHeaderButtonDown:
  case tsColumnDown:
    FPressedColumn = -1;
    FHeaderButtonColumn = -1;
    InvalidateHeaderRow();
    break;
  case tsBottomButtonDown:
    FBottomButtonPressed = false;
    Invalidate();
    break;
  case tsColumnDragging:
    EndHeaderDrag(false);
    break;
  case tsBandCornerDown:
    FBandCornerPressed = false;
    InvalidateBandRow();
    break;
  case tsHeaderCornerDown:
    FHeaderCornerPressed = false;
    InvalidateHeaderRow();
    break;
  default: break;
  }
  FPressedShown = false;
  if (FState != tsEditing) SetState(tsNormal);
}

void TCustomdxTreeList::SetNewItemRowActive(bool value) {
  // Switching on is refused while the row is not shown, but switching off always works, so callers
  // need no test of their own.
  if (FNewItemRowActive == value || (value && !IsNewItemRowShown())) return;
  FNewItemRowActive = value;
  // The focus look passes between the focused node and the new item row, so both are repainted.
  if (FFocusedNode) InvalidateNode(FFocusedNode, false);
  InvalidateNewItemRow();
}

void TCustomdxTreeList::StartSecondClickTimer() {
  // A timer already running is left alone, not restarted.
  if (FSecondClickPending || FState == tsEditing || !HandleAllocated()) return;
  // The wait is the system's double-click time, so a real double-click arrives first and its press
  // stops the timer. The flag takes the call's result, so a timer that failed to start does not
  // count as pending.
  FSecondClickPending = SetWindowTimer(Handle(), kSecondClickTimerId, GetDoubleClickTime());
}

void TCustomdxTreeList::StopSecondClickTimer() {
  if (!FSecondClickPending) return;
  FSecondClickPending = false;
  if (HandleAllocated()) KillWindowTimer(Handle(), kSecondClickTimerId);
}

// --- Press ----------------------------------------------------------------------------------

void TCustomdxTreeList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // An editor that must stay open swallows the press before any state or flag changes.
  if (FState == tsEditing && FInplaceEditor && FInplaceEditor->KeepsEditorOpen()) return;
  // A press outside the open editor (it takes its own) ends the editing.
  if (FState == tsEditing) HideEditor(false);
  FSelectionByPress = FDeselectOnRelease = FEditorOnRelease = false;
  if (button == mbLeft) StopSecondClickTimer();
  // Read before SetFocus, so that a click which only brings the focus to the control does not
  // count as the first of two slow clicks.
  bool hadFocus = HasFocus();
  if (!ComponentState().Contains(csDesigning)) {
    if (CanFocus() || !GetParentForm(this)) {
      if (!hadFocus) SetFocus();
    }
    // If the focus could not be taken, the press is dropped and the mouse capture given back, so
    // nothing is selected or sized.
    if (!HasFocus()) {
      ReleaseCapture();
      return;
    }
  }
  HitTest(Point(x, y), *FLastHit);
  // The copy keeps this method's values steady should a call below change FLastHit, which itself
  // stays for the move and release code.
  const TdxTreeListHitInfo hit = *FLastHit;
  const bool left = button == mbLeft;
  const bool dbl = shift.Contains(ssDouble);
  // A right press abandons a sizing or drag under way. The state is then normal, so the same press
  // can still focus a node below.
  if (button == mbRight && FState != tsNormal && FState != tsEditing) CancelState();

  if (left && FState == tsNormal) {
    switch (hit.Kind) {
    case htBandEdge:
      if (hit.Band < 0) break;
      // A double press on an edge is handled at once and returns before a sizing state is set, so
      // its release has no sizing to finish.
      if (dbl) {
        BandEdgeDblClick(hit.Band);
        return;
      }
      FSizingBand = hit.Band;
      FSizingPos = x;
      SetState(tsBandSizing);
      ShowSizingLine();
      // Sizing presses return here and never reach the base MouseDown, while band and header
      // presses break out and do.
      return;
    case htHeaderEdge:
      if (hit.Column < 0) break;
      if (dbl) {
        ColumnEdgeDblClick(hit.Column);
        return;
      }
      FSizingColumn = hit.Column;
      FSizingPos = x;
      SetState(tsColumnSizing);
      ShowSizingLine();
      return;
    case htBandRowEdge:
    case htHeaderRowEdge:
    case htRowEdge:
      // The row sizings use FSizingPos for a vertical position, the band and column ones for a
      // horizontal one; MouseMove makes the same split.
      FSizingPos = y;
      SetState(hit.Kind == htBandRowEdge ? tsBandRowSizing
                                         : hit.Kind == htHeaderRowEdge ? tsHeaderRowSizing : tsRowSizing);
      ShowSizingLine();
      return;
    case htBand:
      if (hit.Band < 0) break;
      FPressedBand = hit.Band;
      FPressedShown = true;
      FPressPoint = Point(x, y);
      SetState(tsBandDown);
      InvalidateBandRow();
      break;
    case htHeader: {
      if (hit.Column < 0) break;
      int part = 0;
      // Only part 2 of the header arms its button. A press elsewhere on the header may become a
      // sort click or a column drag.
      if (HasHeaderDropDowns() && HeaderDropDownHit(x, y, hit.Column, part) && part == 2) {
        FHeaderButtonColumn = hit.Column;
        FPressedColumn = hit.Column;
        FPressedShown = true;
        SetState(tsHeaderButtonDown);
        HotTrack(hit);
      } else {
        FPressedColumn = hit.Column;
        FPressedShown = true;
        FPressPoint = Point(x, y);
        SetState(tsColumnDown);
      }
      InvalidateHeaderRow();
      break;
    }
    case htBandCorner:
      if (!FOptionsEx.Contains(tlxBandCornerButton)) break;
      FBandCornerPressed = FPressedShown = true;
      SetState(tsBandCornerDown);
      InvalidateBandRow();
      break;
    case htBottomPanel:
      // The button must already be hot when pressed; a press elsewhere on the panel changes no
      // state.
      if (!FBottomButtonHot) break;
      HideBottomHint();
      FBottomButtonPressed = true;
      SetState(tsBottomButtonDown);
      Invalidate();
      break;
    case htHeaderCorner:
      if (!FOptionsEx.Contains(tlxHeaderCornerButton)) break;
      FHeaderCornerPressed = FPressedShown = true;
      SetState(tsHeaderCornerDown);
      InvalidateHeaderRow();
      break;
    default: break;
    }
  }

  bool platformDown = true;
  // A band or header press has already changed FState, so this block is skipped for it. The right
  // button gets in only on hits that can take the focus.
  if (FState == tsNormal && (left || (button == mbRight && IsFocusingKind(hit.Kind)))) {
    if (hit.Kind == htNewItemRow) {
      if (!FFocusedNode) NewItemRowClickNoFocus();
      // Tested again because the call above may have given the tree a focused node.
      if (FFocusedNode) {
        // The old row and column are saved before the focus moves, since the slow second click
        // counts only on a cell that was already active.
        const bool wasActive = FNewItemRowActive;
        const int oldColumn = FFocusedColumn;
        if (hit.Column >= 0) FocusColumn(GetVisibleIndexOfColumn(hit.Column));
        SetNewItemRowActive(true);
        // This press never enters tsNodeDown, so the flag is what lets the release open the
        // editor.
        FEditorOnRelease = true;
        if (left && !FOptions.Contains(tloRowSelect) && hit.Column >= 0 && wasActive && oldColumn == FFocusedColumn &&
            hadFocus)
          StartSecondClickTimer();
      }
    } else if (hit.Node && (hit.Kind == htButton || (dbl && IsFocusingKind(hit.Kind)))) {
      StopSecondClickTimer();
      // The expand button toggles on any press, other places only on a double press with
      // FDblClkExpand set. The return below skips the base MouseDown.
      if (hit.Kind == htButton || FDblClkExpand) hit.Node->SetExpanded(!hit.Node->Expanded());
      if (dbl && CanDblClick()) DblClick();
      return;
    } else if (hit.Node && (IsFocusingKind(hit.Kind) || hit.Kind == htIndicator)) {
      WithSelection([&] { platformDown = MouseDownOnNode(button, shift, x, y, hadFocus); });
    }
  }
  // The range test relies on the declared order of the hit kinds from htButton to htOutside, so a
  // kind added between them is included.
  if (left && dbl && (hit.Kind == htNowhere || (hit.Kind >= htButton && hit.Kind <= htOutside)) && CanDblClick())
    DblClick();
  if (button == mbMiddle && FState == tsNormal) {
    OpenPanningWindow(ClientToScreen(Point(x, y)));
  }
  if (platformDown) TCustomdxContainer::MouseDown(button, shift, x, y);
}

// Returns false when Shift or Ctrl has changed the selection, and the caller then skips the base
// MouseDown.
bool TCustomdxTreeList::MouseDownOnNode(TMouseButton button, TShiftState shift, int x, int y, bool hadFocus) {
  const TdxTreeListHitInfo hit = *FLastHit;
  const bool left = button == mbLeft;
  // An indicator press or a right press stays out of tsNodeDown, so later moves neither drag the
  // node nor let the focus follow the mouse.
  if (left && hit.Kind != htIndicator) SetState(tsNodeDown);
  FPressedNode = hit.Node;
  SetNewItemRowActive(false);
  TdxTreeListNode* previous = FFocusedNode;
  FMouseDownFocus = previous;
  FPreviousFocusColumn = FFocusedColumn;
  const int column = hit.Column >= 0 ? GetVisibleIndexOfColumn(hit.Column) : FFocusedColumn;
  // A press outside any column, or on one without a visible index, keeps the focused column and
  // changes only the row.
  SetFocusedNode(hit.Node, column >= 0 ? column : FFocusedColumn, true);
  FPressPoint = Point(x, y);
  if (FOptions.Contains(tloMultiSelect) && FFocusedNode) {
    FExtending = false;
    if (shift.Contains(ssShift)) {
      // An anchor hidden by a collapsed parent cannot start a range, so the node focused before
      // this press takes over.
      if (!FSelectionAnchor || !FSelectionAnchor->IsVisible()) SetSelectionAnchor(previous);
      TdxTreeListNode* from = previous;
      // Shift alone replaces the selection with the range from the anchor; Ctrl+Shift adds the
      // range from the old focus. With the anchor at 2, the old focus at 4 and a press on 7, the
      // first selects 2 to 7 and the second adds 4 to 7.
      if (!shift.Contains(ssCtrl)) {
        ClearSelection();
        from = FSelectionAnchor;
      }
      if (from) SelectRange(from, FFocusedNode);
      else SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
      // Tells a drag begun by this press to keep the selection just made.
      FSelectionByPress = true;
      return false;
    }
    if (shift.Contains(ssCtrl)) {
      SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
      SetSelectionAnchor(FFocusedNode);
      FSelectionByPress = true;
      return false;
    }
    if (IsNodeSelected(FFocusedNode)) {
      // The other selected nodes stay until the release, so a drag can start with all of them. The
      // release reduces the selection to this node, unless a drag has cleared the flag. A right
      // press keeps them for good.
      if (button != mbRight) FDeselectOnRelease = true;
    } else {
      ClearSelection();
      SetNodeSelected(FFocusedNode, true);
      SetSelectionAnchor(FFocusedNode);
    }
  }
  if (left && hit.Kind == htCell && !FOptions.Contains(tloRowSelect)) {
    if (ImmediateEditor(x, y, previous == FFocusedNode, hit.Column)) {
      // Leaves tsNodeDown before the editor opens, so a move with the button still down cannot
      // start a node drag.
      SetState(tsNormal);
      ShowEditorMouse(x, y);
    } else if (previous == FFocusedNode && FPreviousFocusColumn == FFocusedColumn && hadFocus) {
      // Only a press on the cell that was already focused, in a control that already had the
      // focus, counts as the slow second click.
      StartSecondClickTimer();
    }
  }
  return true;
}

// --- Move -----------------------------------------------------------------------------------

void TCustomdxTreeList::MouseMove(TShiftState shift, int x, int y) {
  TdxTreeListHitInfo hit;
  HitTest(Point(x, y), hit);
  HotTrack(hit);
  // If the release never reached this control, a move without the left button ends the node press
  // here.
  if (!shift.Contains(ssLeft) && FState == tsNodeDown) SetState(tsNormal);

  if (IsSizing(FState)) {
    int minPos = 0, maxPos = 0;
    const bool vertical = FState == tsBandRowSizing || FState == tsHeaderRowSizing || FState == tsRowSizing;
    const int index = FState == tsBandSizing ? FSizingBand : FSizingColumn;
    GetSizingBounds(FState, index, FLastHit->Node, minPos, maxPos);
    // std::clamp needs its lower bound not above its upper one. With bounds 40 and 30 the upper
    // becomes 40, so the position is 40.
    int pos = std::clamp(vertical ? y : x, minPos, std::max(minPos, maxPos));
    pos = SnapSizingPos(FState, pos);
    if (pos != FSizingPos) {
      // The old line is removed before FSizingPos changes, then drawn at the new place.
      if (FSizingLineShown) ShowSizingLine();
      FSizingPos = pos;
      ShowSizingLine();
    }
  } else if (FState == tsBandDragging || FState == tsColumnDragging) {
    DragHeaderOrBand(ClientToScreen(Point(x, y)));
  } else if (FState == tsBandDown && PastThreshold(FPressPoint, x, y) && CanMoveBand(GetBandIndex(FPressedBand))) {
    StartBandDrag(GetBandIndex(FPressedBand));
  } else if (FState == tsColumnDown && PastThreshold(FPressPoint, x, y) && CanMoveColumn(FPressedColumn)) {
    StartHeaderDrag(FPressedColumn);
  } else if (FState == tsNodeDown) {
    if (DragMode() == dmAutomatic && PastThreshold(FPressPoint, x, y)) {
      TdxTreeListNode* node = FPressedNode ? FPressedNode : hit.Node;
      if (node) {
        // The focus may have left the pressed node since, so it goes back there before the drag.
        // The rest of the selection is cleared only if the press did not make it with Shift or
        // Ctrl.
        if (node != FFocusedNode) {
          if (!FSelectionByPress) ClearSelection();
          SetFocusedNode(node, FFocusedColumn, true);
        }
        SetNodeSelected(node, true);
      }
      // The release that ends this drag must not cut the selection down or open the editor.
      FSelectionByPress = FDeselectOnRelease = FEditorOnRelease = false;
      // The drag carries the pressed node, not whatever row the mouse has
      // reached once the platform's own threshold is passed.
      FDragNode = node;
      BeginDrag(false);
    } else if (MouseFollowsRows() && !FRoots.empty()) {
      std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
      // Above the rows the focus goes to the top node and scrolling runs up; below them it goes to
      // the last row in view and scrolling runs down. Back inside, the scrolling stops.
      if (y < info->Rows.Top) {
        if (FFocusedNode != FTopNode) SetFocusedNode(FTopNode, FFocusedColumn, true);
        StartAutoScroll(TdxAutoScroll::MouseFollow, false);
      } else if (y >= info->Rows.Bottom) {
        // The row is limited to the last one in the tree: with top row 10, room for 8 and 15 rows
        // in all, 17 becomes 14.
        const int last = std::min(GetVisibleNodeCount() - 1, std::max(0, TopIndex()) + std::max(1, FRowsFit) - 1);
        SetFocusedAbsoluteIndex(last);
        StartAutoScroll(TdxAutoScroll::MouseFollow, true);
      } else {
        if (FAutoScroll == TdxAutoScroll::MouseFollow) StopAutoScroll();
        // The left edge of the rows serves as x, so the mouse may stray sideways and still pick
        // the row at its height.
        if (TdxTreeListNode* node = GetNodeAt(info->Rows.Left, y)) {
          SetFocusedNode(node, FFocusedColumn, true);
          if (FOptions.Contains(tloMultiSelect)) {
            ClearSelection();
            SetNodeSelected(node, true);
          }
        }
      }
    }
  }

  // A pressed button shows pressed only while the mouse is over it.
  bool over = false;
  switch (FState) {
  case tsBandDown: over = hit.Kind == htBand && hit.Band == FPressedBand; break;
  case tsColumnDown:
  case tsHeaderButtonDown: over = hit.Kind == htHeader && hit.Column == FPressedColumn; break;
  case tsBandCornerDown: over = hit.Kind == htBandCorner; break;
  case tsHeaderCornerDown: over = hit.Kind == htHeaderCorner; break;
  // In other states this equals FPressedShown, so nothing is repainted below.
  default: over = FPressedShown; break;
  }
  if (over != FPressedShown) {
    FPressedShown = over;
    if (FState == tsBandDown || FState == tsBandCornerDown) InvalidateBandRow();
    else InvalidateHeaderRow();
  }
  TCustomdxContainer::MouseMove(shift, x, y);
}

// --- Release --------------------------------------------------------------------------------

void TCustomdxTreeList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  WithSelection([&] { ProcessMouseUp(button, shift, x, y); });
}

void TCustomdxTreeList::ProcessMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TdxTreeListHitInfo hit;
  HitTest(Point(x, y), hit);
  // The cases below reset FState, so the checks after the switch use this copy to tell what the
  // release has ended.
  const TdxTreeListState state = FState;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  switch (state) {
  case tsBandSizing: {
    // The line is removed while the layout it was drawn over still stands, before any width
    // changes.
    if (FSizingLineShown) ShowSizingLine();
    SetState(tsNormal);
    for (const TdxTreeListBandInfo& b : info->Bands) {
      if (b.Band != FSizingBand) continue;
      // The width runs from the band's left edge to the line plus 2: with the edge at 100 and the
      // line at 178 it is 80. An unchanged width is not applied, so Sized is not called.
      const int width = FSizingPos - b.Rect.Left + 2;
      if (width != b.Rect.Width()) {
        if (FOptions.Contains(tloAutoWidth)) SetBandWidthAuto(FSizingBand, width);
        else SetBandWidthScaled(FSizingBand, width);
        Sized();
      }
    }
    break;
  }
  case tsColumnSizing: {
    if (FSizingLineShown) ShowSizingLine();
    SetState(tsNormal);
    const TdxTreeListHeaderInfo* cell = info->FindHeader(FSizingColumn);
    if (!cell) break;
    const int width = FSizingPos - cell->Rect.Left + 1;
    if (width == cell->Rect.Width()) break;
    // With a single header row and no auto width, the band may grow along with its column. In
    // other cases SetColumnWidthShared applies the new width.
    if (FOptionsEx.Contains(tlxBandWidthFromColumns) && !FOptions.Contains(tloAutoWidth) &&
        GetBandHeaderRowCount(cell->Band) <= 1)
      SetColumnWidthGrowBand(cell->Band, FSizingColumn, width);
    else
      SetColumnWidthShared(cell->Band, FSizingColumn, width);
    Sized();
    break;
  }
  case tsBandRowSizing:
  case tsHeaderRowSizing:
    if (FSizingLineShown) ShowSizingLine();
    SetState(tsNormal);
    // However far up the line is dropped, at least one band line remains.
    if (state == tsBandRowSizing) BandRowCountChanged(std::max(1, BandLineCountAt(FSizingPos)));
    else HeaderRowCountChanged(HeaderRowCountAt(FSizingPos));
    break;
  case tsRowSizing: {
    if (FSizingLineShown) ShowSizingLine();
    SetState(tsNormal);
    // The node comes from the press, as the mouse may be over another row by now.
    TdxTreeListNode* node = FLastHit->Node;
    if (node && FSizingPos != GetNodeRowRect(node).Bottom) RowHeightChanged(RowHeightAt(node, FSizingPos));
    break;
  }
  case tsBandDown: {
    const int band = FPressedBand;
    // CancelState sets FPressedBand to -1, hence the copy above. The click counts only if the
    // release is on the same band.
    CancelState();
    if (hit.Kind == htBand && hit.Band == band) BandClick(band);
    break;
  }
  case tsBandDragging: EndBandDrag(true); break;
  case tsColumnDragging: EndHeaderDrag(true); break;
  case tsHeaderButtonDown: {
    const int column = FHeaderButtonColumn;
    CancelState();
    int part = 0;
    // The release must be on the same button of the same column, and in the designer the button
    // does nothing.
    if (hit.Kind == htHeader && hit.Column == column && HeaderDropDownHit(x, y, column, part) && part == 2 &&
        !ComponentState().Contains(csDesigning))
      HeaderButtonClick(column);
    break;
  }
  case tsBottomButtonDown: {
    const bool hot = FBottomButtonHot;
    CancelState();
    if (hot) BottomButtonClick();
    break;
  }
  case tsColumnDown: {
    const int column = FPressedColumn;
    CancelState();
    if (hit.Kind == htHeader && hit.Column == column) {
      FSortAdding = shift.Contains(ssShift) && FOptionsEx.Contains(tlxMultiSort);
      FSortCtrl = shift.Contains(ssCtrl);
      // HeaderClick reads how to sort from these two fields, and the scope exit resets them even
      // if it throws.
      TScopeExit clear([this] { FSortAdding = FSortCtrl = false; });
      HeaderClick(column);
    }
    break;
  }
  case tsBandCornerDown:
  case tsHeaderCornerDown: {
    // MouseMove keeps this flag in step with the mouse, so a corner button left before the release
    // does not click.
    const bool pressed = FPressedShown;
    CancelState();
    if (pressed) {
      if (state == tsBandCornerDown) BandCornerClick();
      else HeaderCornerClick();
    }
    break;
  }
  default: break;
  }

  // Carries out the deselection that a press on an already selected node put off.
  if (FDeselectOnRelease) {
    FDeselectOnRelease = false;
    ClearSelection();
    if (FFocusedNode) {
      SetNodeSelected(FFocusedNode, true);
      SetSelectionAnchor(FFocusedNode);
    }
  }
  const bool nodeState = state == tsEditing || state == tsNodeDragging || state == tsNodeDown;
  // The editor opens only if press and release hit the same cell, and that cell is in the focused
  // node or the new item row, so sliding to another cell opens nothing. Shift and Ctrl clicks
  // select without editing.
  if ((nodeState || FEditorOnRelease) && FOptions.Contains(tloEditOnClick) && !FOptions.Contains(tloRowSelect) &&
      button == mbLeft && (hit.Kind == htCell || hit.Kind == htNewItemRow) && hit.Kind == FLastHit->Kind &&
      hit.Column == FLastHit->Column && hit.Node == FLastHit->Node &&
      (hit.Node == FFocusedNode || hit.Kind == htNewItemRow)) {
    if (FState == tsNodeDown) SetState(tsNormal);
    if (!shift.Contains(ssShift) && !shift.Contains(ssCtrl)) ShowEditorSelectAll();
  }
  FEditorOnRelease = false;
  if (FState == tsNodeDown) SetState(tsNormal);
  // A drag that never passed the platform's threshold carries nothing.
  if (FState != tsNodeDragging && !Dragging()) FDragNode = nullptr;
  // Click is raised for presses on nodes, not for header, band or sizing releases.
  if (nodeState) Click();
  TCustomdxContainer::MouseUp(button, shift, x, y);
}

void TCustomdxTreeList::DoExit() {
  TCustomdxContainer::DoExit();
  // The editor closes only after the base class has handled the exit.
  HideEditor(false);
}

void TCustomdxTreeList::WndProc(TMessage& message) {
  const uint32_t msg = message.Msg;
  // During a header or band drag the moves go straight to the drag code and skip the normal move
  // handling.
  if (msg == WM_MOUSEMOVE && (FState == tsColumnDragging || FState == tsBandDragging)) {
    DragHeaderOrBand(ClientToScreen(
        Point(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)))));
    return;
  }
  const bool automatic = DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning);
  if (msg == WM_KEYDOWN && Dragging()) {
    if (message.WParam == VK_ESCAPE && automatic) {
      EndDrag(false);
      return;
    }
    // During a node drag, plus and minus on the number pad open and close the node under the
    // cursor. They are used up even when no node is there.
    if (message.WParam == VK_ADD || message.WParam == VK_SUBTRACT) {
      POINT cursor{};
      GetCursorPos(&cursor);
      ::ScreenToClient(Handle(), &cursor);
      TdxTreeListNode* node = GetNodeAt(cursor.x, cursor.y);
      if (node && node->Count() > 0) node->SetExpanded(message.WParam == VK_ADD);
      return;
    }
  }
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && automatic && !Dragging()) {
    const TPoint p = Point(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
    // In automatic drag mode the base WndProc would begin a drag at the press itself. Dispatch
    // goes past it, so MouseDown can focus and select first and MouseMove starts the drag after
    // the threshold. Presses over a child control take the normal way.
    if (!ControlAtPos(p, false)) {
      // The skipped base code would have set this flag, so it is set by hand before the message is
      // dispatched.
      SetControlState(ControlState() + csLButtonDown);
      Dispatch(message);
      return;
    }
  }
  TCustomdxContainer::WndProc(message);
}

}  // namespace tarnel::treelist
