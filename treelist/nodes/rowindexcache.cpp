// The row index cache: building, lookups and single-node updates.
#include "treelist/nodes/rowindexcache.h"

#include <algorithm>
#include <functional>
#include <utility>
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Node addresses compared as whole pointers.
bool Below(const TdxTreeListNode* a, const TdxTreeListNode* b) { return std::less<const TdxTreeListNode*>()(a, b); }
} // namespace

void TdxTreeListRowIndexCache::Clear() {
  FBuilt = false;
  FRows.clear();
  FByAddress.clear();
  FRowNumbers.clear();
}

// The row number is paired with its address before sorting, so both move together. Rows at 0x30,
// 0x10, 0x20 give FByAddress 0x10, 0x20, 0x30 and FRowNumbers 1, 2, 0.
void TdxTreeListRowIndexCache::Rebuild(std::vector<TdxTreeListNode*> rows) {
  FRows = std::move(rows);
  std::vector<std::pair<TdxTreeListNode*, int>> pairs;
  pairs.reserve(FRows.size());
  for (size_t i = 0; i < FRows.size(); ++i) pairs.emplace_back(FRows[i], static_cast<int>(i));
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return Below(a.first, b.first); });
  FByAddress.resize(pairs.size());
  FRowNumbers.resize(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    FByAddress[i] = pairs[i].first;
    FRowNumbers[i] = pairs[i].second;
  }
  FBuilt = true;
}

TdxTreeListNode* TdxTreeListRowIndexCache::Row(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return FRows[static_cast<size_t>(row)];
}

size_t TdxTreeListRowIndexCache::LowerBound(const TdxTreeListNode* node) const {
  return static_cast<size_t>(std::lower_bound(FByAddress.begin(), FByAddress.end(), node, Below) - FByAddress.begin());
}

int TdxTreeListRowIndexCache::RowOf(const TdxTreeListNode* node) const {
  size_t i = LowerBound(node);
  // The lower bound may be the end or the next higher address, so only an exact match counts as
  // found.
  if (i >= FByAddress.size() || FByAddress[i] != node) return -1;
  return FRowNumbers[i];
}

bool TdxTreeListRowIndexCache::Delete(const TdxTreeListNode* node) {
  size_t i = LowerBound(node);
  if (i >= FByAddress.size() || FByAddress[i] != node) return false;
  const int row = FRowNumbers[i];
  // The node's own number is lowered too, which does no harm because its entry is erased below.
  // Deleting row 1 turns 0, 1, 2, 3 into 0, 1, 2.
  for (int& n : FRowNumbers)
    if (n >= row) --n;
  FByAddress.erase(FByAddress.begin() + static_cast<std::ptrdiff_t>(i));
  FRowNumbers.erase(FRowNumbers.begin() + static_cast<std::ptrdiff_t>(i));
  FRows.erase(FRows.begin() + row);
  return true;
}

void TdxTreeListRowIndexCache::Insert(TdxTreeListNode* node, int row) {
  // A row past the end appends and a negative one goes to the front, which keeps the FRows
  // iterator below in range.
  row = std::clamp(row, 0, RowCount());
  // Numbers shift before the new entry goes in; otherwise the new node's own number would be
  // raised as well.
  for (int& n : FRowNumbers)
    if (n >= row) ++n;
  size_t i = LowerBound(node);
  FByAddress.insert(FByAddress.begin() + static_cast<std::ptrdiff_t>(i), node);
  FRowNumbers.insert(FRowNumbers.begin() + static_cast<std::ptrdiff_t>(i), row);
  FRows.insert(FRows.begin() + row, node);
  // Inserting into a cleared cache makes it count as built, with this node as row 0.
  FBuilt = true;
}

}  // namespace tarnel::treelist
