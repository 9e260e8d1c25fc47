// Moving the focus between nodes and columns, scrolling bands and columns
// into view, selecting ranges of rows and copying rows as text.
#include <algorithm>

#include "platform/classes/stringlist.h"
#include "platform/graphics/clipboard.h"
#include "treelist/core/customtreelist.h"
#include "treelist/layout/layout_internal.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Calls without a focused node, with an index outside the visible columns or with the column
// already focused do nothing, so no focus event comes from them.
void TCustomdxTreeList::FocusColumn(int column) {
  if (!FFocusedNode || column < 0 || column >= GetVisibleColumnCount() || column == FFocusedColumn) return;
  SetFocusedNode(FFocusedNode, column, true);
}

// Moves the focus to the node GetNavigationTarget finds for this kind, keeping the column. Without
// a focused node or a target nothing changes.
void TCustomdxTreeList::MoveFocus(int kind, bool flag) {
  if (!FFocusedNode) return;
  TdxTreeListNode* target = GetNavigationTarget(FFocusedNode, kind, flag);
  if (!target) return;
  // This has to be worked out before the focus moves, because it asks whether the node being left
  // is the one selected node.
  const bool follow =
      FOptions.Contains(tloMultiSelect) && GetSelectedCount() == 1 && IsNodeSelected(FFocusedNode);
  SetFocusedNode(target, FFocusedColumn, true);
  // The focus may not have ended up on the target. The selection then stays as it was rather than
  // moving to a node without the focus.
  if (!follow || target != FFocusedNode) return;
  WithSelection([&] {
    ClearSelection();
    SetNodeSelected(target, true);
  });
}

namespace {
// Scrolls so that [offset, offset + width) shows in the scrolling area,
// its left edge first when it does not fit.
void ScrollIntoView(TCustomdxTreeList& tree, int offset, int width) {
  // With left 0 and an area of 250, a column at 400 of width 100 gives min(400, 250) = 250, so its
  // right edge meets the view's. A band at 300 of width 300 gives min(300, 350) = 300 and shows
  // its left edge.
  const int left = tree.LeftCoord();
  const int area = tree.ScrollAreaWidth();
  if (offset < left) tree.SetLeftCoord(offset);
  else if (offset + width > left + area) tree.SetLeftCoord(std::min(offset, offset + width - area));
}
} // namespace

// Fixed bands are skipped, as is a tree with a single band. Band 0 is measured with the indent
// extra width added, since GetBandWidths leaves it out.
void TCustomdxTreeList::MakeBandVisible(int band) {
  const int count = GetVisibleBandCount();
  if (count < 2 || band < 0 || band >= count || band == GetLeftFixedBand() || band == GetRightFixedBand()) return;
  const std::vector<int> widths = GetBandWidths();
  ScrollIntoView(*this, GetBandOffset(band), widths[band] + (band == 0 ? GetIndentExtraWidth() : 0));
}

// The column's offset is that of its band plus the display widths of the cells before it in the
// same header row; cells in other header rows don't count.
void TCustomdxTreeList::MakeColumnVisible(int column) {
  if (column < 0 || column >= GetColumnCount() || !IsColumnVisible(column)) return;
  const int band = GetVisibleBandIndex(GetColumnBand(column));
  if (band < 0 || band == GetLeftFixedBand() || band == GetRightFixedBand()) return;
  const int row = GetColumnRow(column);
  const int position = GetColumnPosition(column);
  int offset = GetBandOffset(band);
  for (int p = 0; p < position; ++p) offset += GetColumnDisplayWidth(GetHeaderColumn(band, row, p));
  ScrollIntoView(*this, offset, GetColumnDisplayWidth(column));
}

// Adds the rows between both nodes, ends included, to the selection without clearing it first. If
// either node has no absolute index, nothing is selected.
void TCustomdxTreeList::SelectRange(TdxTreeListNode* from, TdxTreeListNode* to) {
  int first = GetAbsoluteIndex(from);
  int last = GetAbsoluteIndex(to);
  if (first < 0 || last < 0) return;
  if (first > last) std::swap(first, last);
  WithSelection([&] {
    for (int row = first; row <= last; ++row)
      if (TdxTreeListNode* node = GetAbsoluteNode(row)) SetNodeSelected(node, true);
  });
}

void TCustomdxTreeList::InvalidateSelection() {
  // Above ten selected nodes the whole control is redrawn, which saves the walk over the visible
  // rows below.
  if (GetSelectedCount() > 10) {
    Invalidate();
    return;
  }
  InvalidateNode(FFocusedNode, false);
  for (TdxTreeListNode* node = GetFirstVisibleNode(); node; node = node->GetNextVisible())
    if (IsNodeSelected(node)) InvalidateNode(node, false);
}

// --- Rows as text ---------------------------------------------------------------------------

std::string TCustomdxTreeList::GetRowText(TdxTreeListNode* node) {
  std::string result;
  // Such a row has one text, taken from column 0, so it is copied without tabs.
  if (IsOneCellRow(node)) {
    GetNodeString(node, 0, result);
    return result;
  }
  const int count = GetVisibleColumnCount();
  for (int i = 0; i < count; ++i) {
    std::string text;
    GetNodeString(node, GetColumnAtVisibleIndex(i), text);
    if (i > 0) result += '\t';
    result += text;
  }
  return result;
}

std::string TCustomdxTreeList::GetHeaderText() {
  std::string result;
  const int count = GetVisibleColumnCount();
  for (int i = 0; i < count; ++i) {
    std::string caption;
    GetColumnHeaderText(GetColumnAtVisibleIndex(i), caption);
    if (i > 0) result += '\t';
    result += caption;
  }
  // The break belongs to the header string itself, so a list that adds its own line ends shows an
  // empty line after it.
  return result + "\r\n";
}

// The header is added even when no row follows. Without multi-selection the focused row is copied,
// whether or not it is selected.
void TCustomdxTreeList::CopySelectedToStrings(TStrings* list) {
  list->Add(GetHeaderText());
  if (!FOptions.Contains(tloMultiSelect)) {
    if (FFocusedNode) list->Add(GetRowText(FFocusedNode));
    return;
  }
  // A walk of the whole tree meets the selected nodes in tree order,
  // collapsed ones included.
  for (TdxTreeListNode* node = Items(0); node; node = node->GetNext())
    if (IsNodeSelected(node)) list->Add(GetRowText(node));
}

// Follows the visible rows and ignores the selection, so children of collapsed nodes are left out,
// unlike in CopySelectedToStrings.
void TCustomdxTreeList::CopyAllToStrings(TStrings* list) {
  list->Add(GetHeaderText());
  for (TdxTreeListNode* node = GetFirstVisibleNode(); node; node = node->GetNextVisible())
    list->Add(GetRowText(node));
}

void TCustomdxTreeList::CopyToClipboard() {
  TStringList list;
  CopySelectedToStrings(&list);
  TClipboard clipboard;
  clipboard.SetAsText(list.Text());
}

}  // namespace tarnel::treelist
