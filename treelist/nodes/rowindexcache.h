// The row index cache of a tree list: its visible nodes in display order,
// and the same nodes sorted by address with their row numbers, so that a
// node's row is found by binary search instead of a walk of the tree.
#pragma once

#include <cstddef>
#include <vector>
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TdxTreeListNode;

// Three parallel lists kept consistent by every operation. Addresses are
// ordered by a full pointer comparison, so the order holds for any address
// a 64-bit heap hands out.
class TdxTreeListRowIndexCache {
public:
  // Whether the lists were built and hold at least one node.
  bool Valid() const { return FBuilt && !FByAddress.empty(); }
  bool Built() const { return FBuilt; }
  void Clear();
  // Replaces the lists with `rows`, the visible nodes in display order.
  void Rebuild(std::vector<TdxTreeListNode*> rows);

  int RowCount() const { return static_cast<int>(FRows.size()); }
  // The node at row `row`; nullptr out of range.
  TdxTreeListNode* Row(int row) const;
  // The row number of `node`; -1 when it is not in the cache.
  int RowOf(const TdxTreeListNode* node) const;

  // A deleted visible node: rows below it move up by one. False when the
  // node was not in the cache.
  bool Delete(const TdxTreeListNode* node);
  // An inserted visible node that shows at row `row`: rows from there on
  // move down by one.
  void Insert(TdxTreeListNode* node, int row);

private:
  // The first position in FByAddress whose node is not below `node`.
  std::size_t LowerBound(const TdxTreeListNode* node) const;

  bool FBuilt = false;
  std::vector<TdxTreeListNode*> FRows;
  std::vector<TdxTreeListNode*> FByAddress;
  std::vector<int> FRowNumbers;
};

}  // namespace tarnel::treelist
