// The tree list's keys: row, page, cell and column moves with the
// selection they extend or reset, and the characters that expand,
// collapse, copy and open the editor.
#include <algorithm>
#include <utility>

#include "platform/controls/inputservice.h"
#include "platform/rtl/strings.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Turns key presses and typed characters into focus moves, selection, expansion, searching and
// editing. KeyDown hands a key that passes its checks to ProcessKey, which tests the modes in a
// fixed order: sizing or dragging, the open editor, the new item row, the search, Ctrl keys, then
// the plain keys. MoveBy, MovePage, FocusNextColumn and HeaderRowStep carry out the moves, working
// from the focused node and the focused visible column. KeyPress handles characters apart from
// this and feeds them to the search, the editor or the expand and collapse commands.
// FSelectionAnchor and FExtending carry a Shift selection from one key to the next.
bool IsSizingOrDragging(TdxTreeListState state) {
  switch (state) {
  case tsColumnSizing:
  case tsColumnDragging:
  case tsBandSizing:
  case tsBandDragging:
  case tsBandRowSizing:
  case tsHeaderRowSizing:
  case tsRowSizing: return true;
  default: return false;
  }
}
} // namespace

// key is a reference, so setting it to zero also tells the caller that the key is used up. A key
// that is zero after the base call skips both later steps.
void TCustomdxTreeList::KeyDown(uint16_t& key, TShiftState shift) {
  WithSelection([&] {
    TCustomdxContainer::KeyDown(key, shift);
    if (key != 0 && !CanProcessKey(key, shift)) key = 0;
    if (key != 0) ProcessKey(key, shift);
  });
}

void TCustomdxTreeList::ProcessKey(uint16_t& key, TShiftState shift) {
  // Until the sizing or dragging ends, Escape is the one key that acts, so no other key moves the
  // focus here meanwhile.
  if (IsSizingOrDragging(FState)) {
    if (key == VK_ESCAPE) CancelState();
    return;
  }
  // This test follows the sizing one so that Escape still cancels a column sizing in a tree
  // without nodes. Beyond it there is at least one root, but FFocusedNode may still be null.
  if (FRoots.empty()) return;
  const bool ctrl = shift.Contains(ssCtrl);
  const bool withShift = shift.Contains(ssShift);
  const bool rowSelect = FOptions.Contains(tloRowSelect);
  const bool extend = withShift && CanExtendSelection();

  if (FState == tsEditing) {
    // Escape drops the edit and stops here. The other listed keys close the editor and then go on
    // as ordinary moves, so Down leaves the editor and also changes the row.
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      if (key == VK_ESCAPE) {
        CancelEditor();
        return;
      }
      HideEditor();
      break;
    default: break;
    }
  }

  if (FNewItemRowActive && (key == VK_NEXT || key == VK_DOWN)) {
    SetNewItemRowActive(false);
    // Leaving the new item row goes to the top node in view, not to the row after the old focus.
    // With Ctrl or Shift held, the selection and its anchor stay as they were.
    SetFocusedNode(FTopNode, FFocusedColumn, true);
    if (!ctrl && !withShift) {
      ClearSelection();
      FSelectionAnchor = nullptr;
      if (FFocusedNode) SetNodeSelected(FFocusedNode, true);
    }
    return;
  }

  if (FSearching) {
    FSearchColumn = FFocusedColumn;
    // -1 means the key is no search command and goes on to the normal handling below, as a plain
    // Return does. Any other value is passed to Search.
    int direction = -1;
    switch (key) {
    case VK_BACK: {
      size_t end = FSearchText.size();
      // The text is UTF-8, so the cut goes back a whole character: with a two-byte letter last,
      // end drops from 3 to 1 and both its bytes go.
      Utf8Prev(FSearchText, end);
      FSearchText.erase(end);
      direction = 0;
      break;
    }
    case VK_DELETE:
      FSearchText.clear();
      direction = 0;
      break;
    case VK_RETURN:
      if (withShift) direction = 1;
      else if (ctrl) direction = 2;
      break;
    case VK_ESCAPE: EndSearch(); return;
    default: break;
    }
    if (direction >= 0) {
      std::string text = FSearchText;
      Search(text, direction, false);
      FSearchText = text;
      return;
    }
  }

  const int row = GetAbsoluteIndex(FFocusedNode);
  if (ctrl) {
    const bool rangeKey = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP ||
                          key == VK_DOWN;
    // Ctrl+Shift with a row key falls through to the plain keys and extends like Shift alone.
    // Every other Ctrl key ends in this block, which moves the focus without clearing the
    // selection.
    if (!(extend && rangeKey)) {
      // Ends a running Shift extension, so the next Shift+arrow builds its range afresh in MoveBy.
      FExtending = false;
      switch (key) {
      case VK_SPACE:
        // The toggle works only with row select or with editing switched off. The node also
        // becomes the anchor for a later Shift range.
        if ((rowSelect || !FOptions.Contains(tloEditing)) && FFocusedNode) {
          SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
          SetSelectionAnchor(FFocusedNode);
        }
        break;
      case VK_PRIOR: MovePage(false); break;
      case VK_NEXT: MovePage(true); break;
      case VK_HOME: SetFocusedAbsoluteIndex(0); break;
      case VK_END: SetFocusedAbsoluteIndex(GetVisibleNodeCount() - 1); break;
      case VK_LEFT: FocusColumn(0); break;
      case VK_RIGHT: FocusColumn(GetVisibleColumnCount() - 1); break;
      case VK_UP:
        // No test for a shown new item row is needed, as SetNewItemRowActive ignores the call when
        // there is none.
        if (IsFirstRowFocused()) SetNewItemRowActive(true);
        else SetFocusedAbsoluteIndex(row - 1);
        break;
      case VK_DOWN: SetFocusedAbsoluteIndex(row + 1); break;
      case VK_INSERT: CopyToClipboard(); break;
      default: break;
      }
      return;
    }
  }

  // PgUp, PgDn, Home and End: the anchor and range of a Shift move.
  auto rangeMove = [&](auto move) {
    if (extend) {
      // The anchor is set before the move, so it is the row the focus leaves. Shift+PgDn from row
      // 3 to row 12 selects 3 to 12, and the next one again starts at 3. The callers clear the
      // selection first, so each range replaces the last.
      if (!FSelectionAnchor) SetSelectionAnchor(FFocusedNode);
    } else {
      FSelectionAnchor = nullptr;
    }
    move();
    if (extend && FSelectionAnchor && FFocusedNode) SelectRange(FSelectionAnchor, FFocusedNode);
  };

  switch (key) {
  case VK_TAB:
    if (!shift.Contains(ssAlt)) TabMove(withShift);
    break;
  case VK_RETURN:
    if (FOptionsEx.Contains(tlxEnterMovesNext)) {
      // The editor opens only if the focus really moved, so Return on the last tab stop of the
      // last row does nothing.
      if (!FocusNextColumn(false, true)) break;
      ShowEditor();
    }
    break;
  case VK_ESCAPE:
    // The last line of this method selects the focused node again, so Escape reduces the selection
    // to that node.
    ClearSelection();
    HideEditor();
    break;
  case VK_PRIOR:
    ClearSelection();
    rangeMove([&] {
      if (IsFirstRowFocused() && IsNewItemRowShown()) SetNewItemRowActive(true);
      else MovePage(false);
    });
    break;
  case VK_NEXT:
    ClearSelection();
    rangeMove([&] { MovePage(true); });
    break;
  case VK_HOME:
  case VK_END:
    // Shift makes Home and End move by rows even without row select; otherwise they go to the
    // first or last visible column.
    if (rowSelect || withShift) {
      ClearSelection();
      rangeMove([&] { SetFocusedAbsoluteIndex(key == VK_HOME ? 0 : GetVisibleNodeCount() - 1); });
    } else {
      FocusColumn(key == VK_HOME ? 0 : GetVisibleColumnCount() - 1);
    }
    break;
  case VK_LEFT:
    if (rowSelect) {
      MakeVisible(FFocusedNode);
      if (FNewItemRowActive || !FFocusedNode) break;
      // Left first collapses an open node, then goes from a first child to its parent, and
      // otherwise to the row above, which may be a deeper node in an open sibling.
      if (FFocusedNode->Expanded() && FFocusedNode->Count() > 0) {
        FFocusedNode->SetExpanded(false);
      } else if (FFocusedNode->Parent() && FFocusedNode->Index() == 0) {
        ClearSelection();
        TdxTreeListNode* parent = FFocusedNode->Parent();
        SetFocusedNode(parent, FFocusedColumn, true);
        SetNodeSelected(parent, true);
      } else {
        ClearSelection();
        SetFocusedAbsoluteIndex(row - 1);
      }
    } else if (FFocusedColumn <= 0 && FOptionsEx.Contains(tlxArrowKeysCrossRows)) {
      // FocusNextColumn finds nothing left of column 0 and wraps to the last tab stop of the row
      // above; row 0 has none above it.
      if (row > 0) FocusNextColumn(true, true);
    } else {
      FocusColumn(FFocusedColumn - 1);
    }
    break;
  case VK_RIGHT:
    if (rowSelect) {
      MakeVisible(FFocusedNode);
      if (FNewItemRowActive || !FFocusedNode) break;
      if (FFocusedNode->Expanded() && FFocusedNode->Count() > 0) {
        ClearSelection();
        TdxTreeListNode* child = FFocusedNode->GetFirstChild();
        SetFocusedNode(child, FFocusedColumn, true);
        SetNodeSelected(child, true);
      } else if (FFocusedNode->HasChildren() || FFocusedNode->Count() > 0) {
        // HasChildren is enough here, so a node that reports children while its Count is 0 can
        // still be opened.
        FFocusedNode->SetExpanded(true);
      } else {
        ClearSelection();
        SetFocusedAbsoluteIndex(row + 1);
      }
    } else if (FFocusedColumn >= GetVisibleColumnCount() - 1 && FOptionsEx.Contains(tlxArrowKeysCrossRows)) {
      if (!IsLastRowFocused()) FocusNextColumn(false, true);
    } else {
      FocusColumn(FFocusedColumn + 1);
    }
    break;
  case VK_UP:
  case VK_DOWN: {
    const bool up = key == VK_UP;
    if (FOptionsEx.Contains(tlxHeaderRowNavigation)) {
      bool moveNode = false;
      if (HeaderRowStep(up, moveNode) && !moveNode) break;
    }
    if (up && IsFirstRowFocused() && IsNewItemRowShown()) SetNewItemRowActive(true);
    else MoveBy(up ? -1 : 1, shift);
    break;
  }
  case VK_F2: ShowEditor(); break;
  default: return;
  }
  // Runs after every key handled in this switch, so a move that cleared the selection ends with
  // the focused node selected. Unhandled keys return before it.
  if (GetSelectedCount() == 0 && FFocusedNode) SetNodeSelected(FFocusedNode, true);
}

// --- Row and page moves ---------------------------------------------------------------------

int TCustomdxTreeList::CompareWithAnchor(TdxTreeListNode* node) {
  // The result is only a sign: -1 above the anchor, 1 below it, 0 on it. The method does not check
  // for an anchor, so MoveBy does that first.
  const int row = GetAbsoluteIndex(node);
  const int anchor = GetAbsoluteIndex(FSelectionAnchor);
  return row < anchor ? -1 : (row > anchor ? 1 : 0);
}

void TCustomdxTreeList::MoveBy(int delta, TShiftState shift) {
  if (!FFocusedNode || delta == 0) return;
  const bool multi = FOptions.Contains(tloMultiSelect);
  const bool extend = multi && shift.Contains(ssShift);
  // Moving up keeps a single selection on the first row; moving down keeps
  // any selection on the last row: the focus cannot move there.
  auto clearingRule = [&] {
    const bool keep = delta < 0 ? GetSelectedCount() == 1 && IsFirstRowFocused() : IsLastRowFocused();
    if (!keep) ClearSelection();
  };
  bool back = false;
  if (extend) {
    if (FExtending) {
      // A zero sum means a step back towards the anchor: with the anchor at 5 and the focus at 7,
      // going up gives 1 - 1 = 0, so row 7 is deselected and row 6 stays selected. As the
      // comparison yields only a sign, this works only for a delta of 1 or -1.
      if ((FSelectionAnchor ? CompareWithAnchor(FFocusedNode) : 0) + delta == 0) {
        back = true;
        SetNodeSelected(FFocusedNode, false);
      }
    } else {
      clearingRule();
      // The first Shift step rebuilds the range from the anchor. A missing anchor, or one with a
      // negative index, is replaced by the focused node.
      if (CanExtendSelection() && FSelectionAnchor && GetAbsoluteIndex(FSelectionAnchor) >= 0) {
        SelectRange(FSelectionAnchor, FFocusedNode);
        const int side = CompareWithAnchor(FFocusedNode);
        // If the first step heads back to the anchor, the row being left drops out: with the
        // anchor at 5 and the focus at 8, up deselects 8, while down keeps it.
        SetNodeSelected(FFocusedNode, side == 0 || (side > 0) == (delta > 0));
      } else {
        SetSelectionAnchor(FFocusedNode);
        SetNodeSelected(FFocusedNode, true);
      }
      FExtending = true;
    }
  } else if (multi) {
    clearingRule();
    FSelectionAnchor = nullptr;
  }
  SetFocusedAbsoluteIndex(GetAbsoluteIndex(FFocusedNode) + delta);
  if (extend && !back && FFocusedNode) SetNodeSelected(FFocusedNode, true);
}

void TCustomdxTreeList::MovePage(bool down) {
  if (!FFocusedNode) return;
  const int rows = GetVisibleNodeCount();
  const int focused = GetAbsoluteIndex(FFocusedNode);
  if (rows < 2) return;
  const int fit = std::max(1, FRowsFit);
  // With room for a single row, a page is one row, and the move stops at the first and last rows.
  if (fit < 2) {
    if (down ? !IsLastRowFocused() : !IsFirstRowFocused()) SetFocusedAbsoluteIndex(focused + (down ? 1 : -1));
    return;
  }
  const int top = std::max(0, GetAbsoluteIndex(FTopNode));
  const int last = std::min(top + fit - 1, rows - 1);
  // From inside the page the focus first goes to its edge. With top 10 and 8 rows fitting, last is
  // 17: PgDn from 12 goes to 17, and the next one adds 7 and reaches 24, so rows 17 and 24 still
  // fit in one page.
  if (focused > top && focused < last) {
    SetFocusedAbsoluteIndex(down ? last : top);
    return;
  }
  const int step = std::max(1, fit - 1);
  SetFocusedAbsoluteIndex(focused + (down ? step : -step));
}

// --- Column moves ---------------------------------------------------------------------------

bool TCustomdxTreeList::FocusNextColumn(bool backward, bool wrapRows) {
  const int count = GetVisibleColumnCount();
  for (int v = FFocusedColumn + (backward ? -1 : 1); v >= 0 && v < count; v += backward ? -1 : 1) {
    if (!GetColumnTabStop(GetColumnAtVisibleIndex(v))) continue;
    FocusColumn(v);
    return true;
  }
  if (!wrapRows) return false;
  // False means the focus stayed where it was, which keeps Return from opening the editor.
  if (backward ? IsFirstRowFocused() : IsLastRowFocused()) return false;
  ClearSelection();
  SetFocusedAbsoluteIndex(GetAbsoluteIndex(FFocusedNode) + (backward ? -1 : 1));
  for (int v = backward ? count - 1 : 0; v >= 0 && v < count; v += backward ? -1 : 1) {
    if (!GetColumnTabStop(GetColumnAtVisibleIndex(v))) continue;
    SetFocusedNode(FFocusedNode, v, true);
    return true;
  }
  // The row has changed even if none of its columns is a tab stop, so this still counts as a move.
  return true;
}

void TCustomdxTreeList::TabMove(bool backward) {
  if (FOptions.Contains(tloRowSelect)) {
    ClearSelection();
    SetFocusedAbsoluteIndex(GetAbsoluteIndex(FFocusedNode) + (backward ? -1 : 1));
    return;
  }
  // In cell mode Tab stays within the row unless tloTabThrough lets it wrap.
  FocusNextColumn(backward, FOptions.Contains(tloTabThrough));
}

bool TCustomdxTreeList::HeaderRowStep(bool up, bool& moveNode) {
  moveNode = false;
  // False with moveNode unset means that header rows play no part here and the caller makes a
  // plain row move.
  if (FOptions.Contains(tloRowSelect) || !FFocusedNode || IsOneCellRow(FFocusedNode)) return false;
  const int column = GetColumnAtVisibleIndex(FFocusedColumn);
  if (column < 0) return false;
  const int band = GetVisibleBandIndex(GetColumnBand(column));
  const int rows = GetBandHeaderRowCount(band);
  if (rows < 2) return false;
  int target = GetColumnRow(column) + (up ? -1 : 1);
  if (target < 0 || target >= rows) {
    // At the outer edge of the tree the key counts as handled with moveNode still false, so the
    // focus stays put.
    if (up ? IsFirstRowFocused() : IsLastRowFocused()) return true;
    // Stepping past a node's header rows enters the next node at its near side: with 3 rows, down
    // from row 2 gives target 3, which becomes row 0.
    target = up ? rows - 1 : 0;
    moveNode = true;
  }
  const int count = GetHeaderRowColumnCount(band, target);
  if (count <= 0) return false;
  // A shorter header row limits the position: from position 4 into a row of 2 columns, the focus
  // lands on position 1.
  const int position = std::min(GetColumnPosition(column), count - 1);
  const int next = GetVisibleIndexOfColumn(GetHeaderColumn(band, target, position));
  if (moveNode) MoveBy(up ? -1 : 1, TShiftState{});
  if (next >= 0) FocusColumn(next);
  return true;
}

// --- Characters -----------------------------------------------------------------------------

void TCustomdxTreeList::KeyPress(wchar_t& key) {
  // Ctrl together with Alt is how AltGr arrives, and that types real characters, so only Ctrl
  // without Alt counts as a command.
  const bool ctrlOnly = AsyncKeyDown(VK_CONTROL) && !AsyncKeyDown(VK_MENU);
  if (FState == tsNormal && !FSearching && FOptionsEx.Contains(tlxIncrementalSearch) && key != VK_BACK &&
      key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && !ctrlOnly)
    StartSearch(-1, std::string());

  // Taking the held half out first means that only the branch that opens the editor can keep it;
  // any other character drops it.
  const wchar_t heldForEditor = std::exchange(FEditHighSurrogate, 0);
  if (FSearching || !FOptionsEx.Contains(tlxEditOnKeyPress) || FState == tsEditing) {
    TCustomdxContainer::KeyPress(key);
  } else if (key == VK_RETURN) {
    ShowEditor();
  } else if (key == VK_BACK || key == 22 || key == 24 || key >= 32) {
    // The editor opens with a whole character. Both halves of a pair may be
    // queued here before the editor takes the focus, and the second would
    // then come in while editing: the first waits for its partner instead,
    // and a half without one is dropped.
    FEditHighSurrogate = heldForEditor;
    const std::wstring character = JoinTypedUnit(FEditHighSurrogate, key);
    if (character.empty()) {
      key = 0;
    } else {
      ShowEditorChar(character);
      // An open editor already has the character, so key is cleared for the blocks below.
      // Otherwise the base class gets each unit, and the last one stays in key, so a plus sign can
      // still expand the node.
      if (FState == tsEditing) key = 0;
      else
        for (wchar_t unit : character) {
          key = unit;
          TCustomdxContainer::KeyPress(key);
        }
    }
  } else {
    TCustomdxContainer::KeyPress(key);
  }

  if (FState != tsEditing && FFocusedNode && key != 0) {
    switch (key) {
    case 3:
      if (FOptionsEx.Contains(tlxCopyOnCtrlC)) CopyToClipboard();
      break;
    case L'*':
      if (FFocusedNode->Count() > 0) FFocusedNode->Expand(true);
      break;
    case L'+':
      MakeVisible(FFocusedNode);
      FFocusedNode->SetExpanded(true);
      break;
    case L'-':
      MakeVisible(FFocusedNode);
      FFocusedNode->SetExpanded(false);
      break;
    default: break;
    }
  }

  // A character that has just started the search also arrives here and becomes its first letter.
  // Control characters and Ctrl commands are left out.
  if (FSearching && key > 31 && !ctrlOnly) {
    // The search goes by whole characters: the first half of a pair waits
    // for its second, and a half without its partner is dropped.
    const std::wstring typed = JoinTypedUnit(FSearchHighSurrogate, key);
    if (typed.empty()) return;
    FSearchColumn = FFocusedColumn;
    std::string text = FSearchText + WideToUtf8(typed);
    Search(text, 0, false);
    FSearchText = text;
  }
}

}  // namespace tarnel::treelist
