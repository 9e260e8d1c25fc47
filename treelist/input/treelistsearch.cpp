// The incremental search: typed characters find the next row whose text in
// the search column starts with them.
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

bool TCustomdxTreeList::StartSearch(int column, const std::string& text) {
  HideEditor(false);
  SetNewItemRowActive(false);
  if (column < 0) column = FFocusedColumn;
  FSearchColumn = column;
  if (column >= 0) FocusColumn(column);
  FSearching = true;
  std::string found = text;
  Search(found, 0, true);
  FSearchText = found;
  return !FSearchText.empty();
}

void TCustomdxTreeList::EndSearch() {
  FSearching = false;
  FSearchText.clear();
  if (!IsUpdating() && !IsDestroying() && FFocusedNode) InvalidateNode(FFocusedNode, false);
}

void TCustomdxTreeList::Search(std::string& text, int direction, bool clearOnFailure) {
  ++FSearchDepth;
  TScopeExit leave([this] { --FSearchDepth; });
  if (FSearchColumn < 0 || FRoots.empty()) {
    text.clear();
  } else {
    TdxTreeListNode* node = nullptr;
    if (FindText(GetColumnAtVisibleIndex(FSearchColumn), text, direction, node)) {
      SetFocusedNode(node, FFocusedColumn, true);
    } else if (clearOnFailure) {
      text.clear();
    } else if (direction == 0) {
      // The character that matched nothing goes again.
      size_t end = text.size();
      Utf8Prev(text, end);
      text.erase(end);
    }
    if (FFocusedNode) {
      if (FOptions.Contains(tloMultiSelect) && !IsNodeSelected(FFocusedNode)) {
        ClearSelection();
        SetNodeSelected(FFocusedNode, true);
      }
      MakeVisible(FFocusedNode);
      InvalidateNode(FFocusedNode, false);
    }
  }
}

bool TCustomdxTreeList::FindText(int column, const std::string& text, int direction, TdxTreeListNode*& node) {
  node = nullptr;
  TdxTreeListNode* start = FFocusedNode;
  if (!start || column < 0) return false;
  const std::string wanted = AnsiUpperCase(text);
  const size_t length = Utf8Length(text);
  const bool all = FAutoExpandOnSearch;
  // A walk over shown rows only would never come back to a hidden start.
  if (!all && !start->IsVisible()) return false;
  auto step = [&](TdxTreeListNode* n) -> TdxTreeListNode* {
    TdxTreeListNode* next = direction == 1 ? (all ? n->GetPrev() : n->GetPrevVisible())
                                           : (all ? n->GetNext() : n->GetNextVisible());
    if (next) return next;
    // Off either end the walk goes on at the other.
    if (direction != 1) return GetFirstVisibleNode();
    // Backward: the last row, shown or (through collapsed nodes) not.
    if (!all) return GetLastVisibleNode();
    TdxTreeListNode* last = Items(Count() - 1);
    while (last && last->Count() > 0) last = last->GetLastChild();
    return last;
  };
  TdxTreeListNode* n = direction != 0 ? step(start) : start;
  std::string cell;
  while (n) {
    GetNodeString(n, column, cell);
    if (AnsiUpperCase(cell.substr(0, Utf8ByteIndex(cell, length))) == wanted) {
      node = n;
      return true;
    }
    n = step(n);
    if (n == start) break;
  }
  return false;
}

}  // namespace tarnel::treelist
