// Sorting node lists by the sort values of one or more columns, by the
// locale's string order, or by the application's comparison.
#include <algorithm>
#include <functional>

#include "platform/controls/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// A node with its sort values, one per sort column.
struct TSortRecord {
  TdxTreeListNode* Node = nullptr;
  std::vector<Variant> Keys;
};
} // namespace

int TCustomdxTreeList::CompareValues(const Variant& a, const Variant& b) {
  try {
    if (a == b) return 0;
    if (VarIsNull(a)) return -1;
    if (VarIsNull(b)) return 1;
    return a < b ? -1 : 1;
  } catch (const EVariantError&) {
    // Values of kinds that do not compare keep one order: by kind.
    const TVarType ta = VarType(a), tb = VarType(b);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
  }
}

int TCustomdxTreeList::CompareNodes(TdxTreeListNode* node1, TdxTreeListNode* node2) {
  // The full addresses: a difference of two addresses cut to 32 bits can
  // have either sign.
  if (std::less<TdxTreeListNode*>()(node1, node2)) return -1;
  return node1 == node2 ? 0 : 1;
}

void TCustomdxTreeList::SortNodeList(std::vector<TdxTreeListNode*>& list, int column, bool descending) {
  if (list.size() < 2) return;
  const int keys = FOptionsEx.Contains(tlxMultiSort) ? SortKeyCount() : 0;
  const bool multi = keys > 1;
  std::vector<int> columns{multi ? SortKeyColumn(0) : column};
  std::vector<bool> directions{multi ? SortKeyDescending(0) : descending};
  for (int k = 1; multi && k < keys; ++k) {
    columns.push_back(SortKeyColumn(k));
    directions.push_back(SortKeyDescending(k));
  }
  std::vector<TSortRecord> records;
  records.reserve(list.size());
  for (TdxTreeListNode* node : list) {
    TSortRecord r{node, std::vector<Variant>(columns.size())};
    for (size_t k = 0; k < columns.size(); ++k) GetSortValue(node, columns[k], r.Keys[k]);
    records.push_back(std::move(r));
  }
  const bool locale = FOptionsEx.Contains(tlxLocaleStringSort);
  auto compareKey = [&](const Variant& a, const Variant& b, bool descending) {
    int result = locale && VarIsStr(a) ? AnsiCompareStr(VarToStr(a), VarToStr(b)) : CompareValues(a, b);
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return descending ? -result : result;
  };
  auto compare = [&](const TSortRecord& a, const TSortRecord& b) {
    if (OnCompare) {
      int result = 0;
      OnCompare(this, a.Node, b.Node, result);
      return result != 0 ? result : CompareNodes(a.Node, b.Node);
    }
    for (size_t k = 0; k < a.Keys.size(); ++k)
      if (int result = compareKey(a.Keys[k], b.Keys[k], directions[k])) return result;
    return CompareNodes(a.Node, b.Node);
  };
  // A merge sort never reads past the list, whatever an application's
  // comparison answers.
  std::stable_sort(records.begin(), records.end(),
            [&](const TSortRecord& a, const TSortRecord& b) { return compare(a, b) < 0; });
  for (size_t i = 0; i < records.size(); ++i) list[i] = records[i].Node;
}

void TCustomdxTreeList::SortNodes(int level, int column, bool descending) {
  const bool hourglass = FOptionsEx.Contains(tlxSortHourglass) && Screen;
  const TCursor saved = hourglass ? Screen->Cursor() : crDefault;
  if (hourglass) Screen->SetCursor(crHourGlass);
  TScopeExit restore([&] {
    if (hourglass) Screen->SetCursor(saved);
  });
  WithUpdate([&] {
    // Depth first from the roots; `depth` is the depth of `list`.
    std::function<void(std::vector<TdxTreeListNode*>&, int)> sort = [&](std::vector<TdxTreeListNode*>& list,
                                                                          int depth) {
      if (level < 0 || depth == level) SortNodeList(list, column, descending);
      if (level >= 0 && depth >= level) return;
      for (TdxTreeListNode* node : list)
        if (node->FChildren) sort(*node->FChildren, depth + 1);
    };
    sort(FRoots, 0);
  });
}

}  // namespace tarnel::treelist
