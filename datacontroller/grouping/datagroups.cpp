// Sorting and grouping field lists, the group tree and its row numbering.
#include "datacontroller/grouping/datagroups.h"

#include <algorithm>
#include <climits>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Keeps ordered lists of sort and group fields, and a flat array of groups that maps rows on
// screen to groups and to positions in the sorted record list. Edits to a list end in Changed,
// which tells the listener. The group array is in pre-order, so parents, children and descendants
// are found by comparing levels of nearby entries instead of following links.
// RecalculateRowIndexes must run after groups or their expanded flags change, because the row
// lookups search the row numbers it assigns. The facade at the end turns item and row indexes into
// calls on the controller's own list and tree.
IMPLEMENT_ENUM_INFO(TcxDataSortOrder, "soNone", "soAscending", "soDescending")
IMPLEMENT_CLASS(TcxSortingFieldList)
IMPLEMENT_CLASS(TcxGroupingFieldList)
IMPLEMENT_CLASS(TcxDataGroups)
IMPLEMENT_CLASS(TcxDataControllerGroups)

// --- Field lists ----------------------------------------------------------

void TcxSortingFieldList::ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder) {
  // Looking the field up first keeps it from being listed twice: a listed field changes direction
  // in place, keeping its priority, and soNone takes it out.
  int i = Find(field);
  if (i != -1) {
    if (sortOrder == soNone) {
      Delete(i);
    } else {
      SetSortOrder(i, sortOrder);
    }
  } else if (sortOrder != soNone) {
    Add(field, sortOrder);
  }
}

void TcxSortingFieldList::Add(TcxCustomDataField* field, TcxDataSortOrder sortOrder) {
  FItems.push_back({field, sortOrder});
  Changed();
}

void TcxSortingFieldList::Insert(int index, TcxCustomDataField* field, TcxDataSortOrder sortOrder) {
  // Out-of-range positions are pulled in: with two entries, 9 becomes 2 and appends, and -5
  // becomes 0.
  index = std::clamp(index, 0, GetCount());
  FItems.insert(FItems.begin() + index, {field, sortOrder});
  Changed();
}

void TcxSortingFieldList::Move(int curIndex, int newIndex) {
  // newIndex is the position the entry ends up at, so GetCount() itself is refused. Moving 0 to 2
  // in A, B, C first leaves B, C and then inserts at 2, giving B, C, A.
  if (curIndex == newIndex || curIndex < 0 || curIndex >= GetCount() || newIndex < 0 || newIndex >= GetCount()) return;
  TcxDataSortingFieldInfo item = FItems[static_cast<size_t>(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, item);
  Changed();
}

void TcxSortingFieldList::Delete(int index) {
  // The index must be valid, since erase does no range check; Remove and ChangeSorting pass what
  // Find answered.
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TcxSortingFieldList::Remove(TcxCustomDataField* field) {
  int i = Find(field);
  if (i != -1) Delete(i);
}

void TcxSortingFieldList::Clear() {
  FItems.clear();
  Changed();
}

int TcxSortingFieldList::Find(const TcxCustomDataField* field) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].Field == field) return i;
  return -1;
}

TcxDataSortOrder TcxSortingFieldList::GetSortOrder(const TcxCustomDataField* field) const {
  int i = Find(field);
  return i == -1 ? soNone : FItems[static_cast<size_t>(i)].SortOrder;
}

void TcxSortingFieldList::SetSortOrder(int index, TcxDataSortOrder sortOrder) {
  // A bad index raises here through at(). Setting the direction an entry already has raises no
  // notice.
  auto& item = FItems.at(static_cast<size_t>(index));
  if (item.SortOrder == sortOrder) return;
  item.SortOrder = sortOrder;
  Changed();
}

void TcxSortingFieldList::CheckField(TcxCustomDataField* field) {
  // Raises the change notice for a listed field without editing the list.
  if (Find(field) != -1) Changed();
}

void TcxSortingFieldList::AddFields(const TcxSortingFieldList& list) {
  // Entries already here keep their place and direction. The new ones are pushed directly, so the
  // whole merge gives a single notice, even when nothing was added.
  for (const auto& item : list.FItems)
    if (Find(item.Field) == -1) FItems.push_back(item);
  Changed();
}

void TcxSortingFieldList::ChangeGroupIndex(TcxCustomDataField* field, int index) {
  int cur = Find(field);
  // A negative index takes the field out, an unlisted field comes in ascending, and a listed one
  // moves with its direction kept.
  if (index < 0) {
    if (cur != -1) Delete(cur);
  } else if (cur == -1) {
    Insert(std::min(index, GetCount()), field, soAscending);
  } else {
    // The limit is one lower than for Insert because Move refuses GetCount(). With three entries,
    // index 3 puts a new field at 3 but a listed one at 2.
    Move(cur, std::min(index, GetCount() - 1));
  }
}

void TcxGroupingFieldList::ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder) {
  // soNone is replaced before the base sees it, so this call does not remove a level; an unlisted
  // field is added ascending instead.
  TcxSortingFieldList::ChangeSorting(field, sortOrder == soNone ? soAscending : sortOrder);
}

void TcxGroupingFieldList::SyncSortOrders(const TcxSortingFieldList& sortingList) {
  for (int i = 0; i < GetCount(); ++i) {
    TcxDataSortOrder order = sortingList.GetSortOrder(FItems[static_cast<size_t>(i)].Field);
    SetSortOrder(i, order == soNone ? soAscending : order);
  }
}

// --- Group tree -----------------------------------------------------------

int TcxDataGroups::GetParent(int groupIndex) const {
  // In pre-order the nearest earlier entry with a smaller level is the parent. For levels 0 1 1,
  // entry 2 skips its sibling at 1 and answers 0. Top groups and invalid indexes give -1.
  if (!IsValid(groupIndex)) return -1;
  int level = Item(groupIndex).Level;
  for (int i = groupIndex - 1; i >= 0; --i)
    if (Item(i).Level < level) return i;
  return -1;
}

bool TcxDataGroups::IsGroupVisible(int groupIndex) const {
  // The group's own Expanded flag plays no part: a collapsed group still shows its own row.
  for (int p = GetParent(groupIndex); p != -1; p = GetParent(p))
    if (!Item(p).Expanded) return false;
  return IsValid(groupIndex);
}

// Example with two levels: an expanded top group gets row 0, its expanded child with 3 records row
// 1 (data rows 2 to 4), and a collapsed second child row 5. A collapsed top group then gets row 6,
// and its hidden child shares row 6.
void TcxDataGroups::RecalculateRowIndexes() {
  int row = 0;
  // While inside a collapsed group: its level and row, which its hidden
  // descendants share.
  int hiddenLevel = INT_MAX, hiddenRow = 0;
  for (auto& g : FItems) {
    // A group no deeper than the collapsed one lies outside it and ends the hidden stretch.
    if (g.Level <= hiddenLevel) hiddenLevel = INT_MAX;
    if (hiddenLevel != INT_MAX) {
      g.RowIndex = hiddenRow;
      continue;
    }
    g.RowIndex = row++;
    if (!g.Expanded) {
      hiddenLevel = g.Level;
      hiddenRow = g.RowIndex;
    } else if (g.Level == LevelCount() - 1) {
      // Only a last-level range counts records; an upper group's range holds positions in this
      // array, and its children take their rows as the loop reaches them.
      row += g.EndIndex - g.BeginIndex + 1;
    }
  }
}

// The result is the group's index for a group row and -1 for a data row, while `group` also names
// the owner of a data row. A row before the first group leaves `group` at -1; a row past the end
// is not told apart from a data row.
int TcxDataGroups::FindByRowIndex(int rowIndex, int& group) const {
  group = -1;
  // The first item whose row is not before rowIndex; a group shares its row
  // only with its hidden descendants, which follow it, so the first item of
  // a run is the group shown there.
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (Item(mid).RowIndex < rowIndex) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (lo < Count() && Item(lo).RowIndex == rowIndex) {
    group = lo;
    return lo;
  }
  // A data row: it belongs to the last group that starts before it.
  group = lo - 1;
  return -1;
}

int TcxDataGroups::GetRowCount() const {
  if (FItems.empty()) return 0;
  // The last entry may be hidden, so the group shown at its row is looked up. If that one is
  // expanded with 3 records at row 4, the count is 4 + 2 + 2 = 8, for rows 0 to 7.
  int r = FItems.back().RowIndex;
  int g;
  FindByRowIndex(r, g);
  const TcxDataGroupInfo& shown = Item(g);
  return shown.Expanded ? r + (shown.EndIndex - shown.BeginIndex + 2) : r + 1;
}

int TcxDataGroups::FindLastLevelGroupByListIndex(int recordListIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (IsLastLevel(i) && Item(i).BeginIndex <= recordListIndex && recordListIndex <= Item(i).EndIndex) return i;
  return -1;
}

int TcxDataGroups::GetFirstRecordListIndex(int groupIndex) const {
  // An upper group's BeginIndex is the position of its first child, so the walk goes down until
  // BeginIndex is a record position.
  int g = groupIndex;
  while (IsValid(g) && !IsLastLevel(g)) g = Item(g).BeginIndex;
  return IsValid(g) ? Item(g).BeginIndex : -1;
}

void TcxDataGroups::GetRecordListRange(int groupIndex, int& first, int& last) const {
  first = last = -1;
  if (!IsValid(groupIndex)) return;
  if (IsLastLevel(groupIndex)) {
    first = Item(groupIndex).BeginIndex;
    last = Item(groupIndex).EndIndex;
    return;
  }
  first = GetFirstRecordListIndex(groupIndex);
  int g = Item(groupIndex).EndIndex;
  while (IsValid(g) && !IsLastLevel(g)) g = Item(g).EndIndex;
  last = IsValid(g) ? Item(g).EndIndex : -1;
}

void TcxDataGroups::GetRowInfo(int rowIndex, TcxGroupsRowInfo& info) const {
  int g;
  if (FindByRowIndex(rowIndex, g) != -1) {
    info.Expanded = Item(g).Expanded;
    info.Level = Item(g).Level;
    info.RecordListIndex = GetFirstRecordListIndex(g);
  } else {
    info.Expanded = false;
    info.Level = LevelCount();
    // With a group at row 5 whose records start at position 10, row 7 gives 7 + 10 - 5 - 1 = 11,
    // its second record.
    info.RecordListIndex = g == -1 ? -1 : rowIndex + Item(g).BeginIndex - Item(g).RowIndex - 1;
  }
}

int TcxDataGroups::GetDataGroupIndexByRowIndex(int rowIndex) const {
  int g;
  FindByRowIndex(rowIndex, g);
  return g;
}

int TcxDataGroups::GetDataGroupIndexByRowIndexAndLevel(int rowIndex, int level) const {
  int g = GetDataGroupIndexByRowIndex(rowIndex);
  if (g == -1 || level == -1) return g;
  // A group above the asked level is searched forward, towards its first descendant there;
  // otherwise the search goes back from the group itself to its ancestor.
  if (Item(g).Level < level) {
    for (int i = g; i < Count(); ++i)
      if (Item(i).Level == level) return i;
    return -1;
  }
  for (int i = g; i >= 0; --i)
    if (Item(i).Level == level) return i;
  return -1;
}

int TcxDataGroups::GetChildCount(int groupIndex) const {
  if (groupIndex == -1)
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](auto& g) { return g.Level == 0; }));
  if (!IsValid(groupIndex)) return 0;
  const TcxDataGroupInfo& g = Item(groupIndex);
  if (IsLastLevel(groupIndex)) return g.EndIndex - g.BeginIndex + 1;
  int n = 0;
  // The range spans deeper descendants too, so the level test picks the direct children: levels 1
  // 2 2 1 2 under a top group count 2.
  for (int i = g.BeginIndex; i <= g.EndIndex; ++i)
    if (Item(i).Level == g.Level + 1) ++n;
  return n;
}

int TcxDataGroups::GetChildIndex(int groupIndex, int n) const {
  if (n < 0) return -1;
  int from = 0, to = Count() - 1, level = 0;
  if (groupIndex != -1) {
    if (!IsValid(groupIndex) || IsLastLevel(groupIndex)) return -1;
    from = Item(groupIndex).BeginIndex;
    to = Item(groupIndex).EndIndex;
    level = Item(groupIndex).Level + 1;
  }
  // n counts down only on entries of the right level, because the level test comes first.
  for (int i = from; i <= to; ++i)
    if (Item(i).Level == level && n-- == 0) return i;
  return -1;
}

int TcxDataGroups::GetChildRecordListIndex(int groupIndex, int n) const {
  if (!IsValid(groupIndex) || !IsLastLevel(groupIndex)) return -1;
  const TcxDataGroupInfo& g = Item(groupIndex);
  return n >= 0 && n <= g.EndIndex - g.BeginIndex ? g.BeginIndex + n : -1;
}

int TcxDataGroups::FindLastLevelGroup(int recordListIndex, int level) const {
  int latest = -1;
  for (int i = 0; i < Count(); ++i) {
    // The last group passed at `level` is the ancestor of the group that holds the record, or that
    // group itself when `level` is the deepest.
    if (Item(i).Level == level) latest = i;
    if (IsLastLevel(i) && Item(i).BeginIndex <= recordListIndex && recordListIndex <= Item(i).EndIndex) return latest;
  }
  return -1;
}

bool TcxDataGroups::ExpandParents(int groupIndex, bool expandSelf) {
  bool changed = false;
  int g = expandSelf ? groupIndex : GetParent(groupIndex);
  for (; g != -1; g = GetParent(g)) {
    if (!Item(g).Expanded) {
      Item(g).Expanded = true;
      changed = true;
    }
  }
  // Rows are renumbered once, after the whole chain of parents, and only if a flag changed.
  if (changed) RecalculateRowIndexes();
  return changed;
}

void TcxDataGroups::ChangeExpanding(int rowIndex, bool expanded, bool recursive) {
  int g;
  if (FindByRowIndex(rowIndex, g) == -1) return;
  Item(g).Expanded = expanded;
  // Descendants follow the group directly, so the run ends at the first entry that is no deeper.
  if (recursive)
    for (int i = g + 1; i < Count() && Item(i).Level > Item(g).Level; ++i) Item(i).Expanded = expanded;
  RecalculateRowIndexes();
}

// --- Facade ---------------------------------------------------------------

TcxDataGroups& TcxDataControllerGroups::DataGroups() const { return FDataController->Info().DataGroups; }

void TcxDataControllerGroups::ChangeExpanding(int rowIndex, bool expanded, bool recursive) {
  FDataController->ChangeExpanding(rowIndex, expanded, recursive);
}

void TcxDataControllerGroups::ChangeGrouping(int itemIndex, int groupIndex) {
  FDataController->CheckItemIndex(itemIndex);
  FDataController->Info().ChangeGrouping(FDataController->GetItemField(itemIndex), groupIndex);
}

int TcxDataControllerGroups::GetGroupingItemCount() const { return FDataController->Info().GroupingFieldList.GetCount(); }

int TcxDataControllerGroups::GetGroupingItemIndex(int level) const {
  const TcxGroupingFieldList& list = FDataController->Info().GroupingFieldList;
  if (level < 0 || level >= list.GetCount()) return -1;
  return list.GetItem(level).Field->GetIndex();
}

int TcxDataControllerGroups::GetItemGroupIndex(int itemIndex) const {
  FDataController->CheckItemIndex(itemIndex);
  return FDataController->Info().GroupingFieldList.Find(FDataController->GetItemField(itemIndex));
}

int TcxDataControllerGroups::GetChildCount(int dataGroupIndex) const { return DataGroups().GetChildCount(dataGroupIndex); }

int TcxDataControllerGroups::GetChildDataGroupIndex(int dataGroupIndex, int n) const {
  return DataGroups().GetChildIndex(dataGroupIndex, n);
}

int TcxDataControllerGroups::GetChildRecordIndex(int dataGroupIndex, int n) const {
  // The tree knows positions in the sorted list; the controller turns a position into a record
  // index.
  int p = DataGroups().GetChildRecordListIndex(dataGroupIndex, n);
  return p == -1 ? -1 : FDataController->Info().GetRecordListItem(p);
}

int TcxDataControllerGroups::GetDataGroupIndexByRowIndex(int rowIndex) const {
  return DataGroups().GetDataGroupIndexByRowIndex(rowIndex);
}

int TcxDataControllerGroups::GetLevel(int dataGroupIndex) const { return DataGroups().GetLevel(dataGroupIndex); }

void TcxDataControllerGroups::LoadRecordIndexes(std::vector<int>& list, int dataGroupIndex) const {
  int first, last;
  DataGroups().GetRecordListRange(dataGroupIndex, first, last);
  // An invalid group yields -1 and adds nothing. The list is appended to, not cleared.
  if (first < 0) return;
  for (int p = first; p <= last; ++p) list.push_back(FDataController->Info().GetRecordListItem(p));
}

void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<int>& list, int rowIndex) const {
  int g;
  // A group row brings in all records below it, collapsed or not; a data row brings in just its
  // own.
  if (DataGroups().FindByRowIndex(rowIndex, g) != -1) {
    LoadRecordIndexes(list, g);
  } else if (g != -1) {
    TcxGroupsRowInfo info;
    DataGroups().GetRowInfo(rowIndex, info);
    if (info.RecordListIndex >= 0) list.push_back(FDataController->Info().GetRecordListItem(info.RecordListIndex));
  }
}

}  // namespace tarnel::datacontroller
