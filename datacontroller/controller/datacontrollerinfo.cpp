// The rebuild pipeline: filter, sort, group, keep expanded groups, selection
// and focus across it; focus changes and row lookups.
#include "datacontroller/controller/datacontrollerinfo.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/storage/datakeysort.h"
#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/slots_internal.h"
#include "datacontroller/storage/variants.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

namespace {
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}
int Sign(double a, double b) { return cxCompareFloats(a, b); }
// As the string value type compares its stored texts.
int CompareText(const std::string* a, const std::string* b) {
  if (!a || !b) return static_cast<int>(a != nullptr) - static_cast<int>(b != nullptr);
  int c = a->compare(*b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
template <class T>
int CompareKeys(T a, T b) {
  return Sign(a, b);
}
int CompareKeys(const std::string* a, const std::string* b) { return CompareText(a, b); }
} // namespace

IMPLEMENT_CLASS(TcxDataFocusingInfo)
IMPLEMENT_CLASS(TcxDataExpandingInfos)
IMPLEMENT_CLASS(TcxDataSelection)
IMPLEMENT_CLASS(TcxCustomDataControllerInfo)

// --- Focusing info --------------------------------------------------------

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo& source) {
  Level = source.Level;
  PrevRecordIndex = source.PrevRecordIndex;
  RecordIndex = source.RecordIndex;
  RowIndex = source.RowIndex;
  Changed = false;
  NewItemRowFocusingChanged = false;
}

bool TcxDataFocusingInfo::IsEqual(const TcxDataFocusingInfo& other) const {
  if (RecordIndex != other.RecordIndex || Level != other.Level) return false;
  return !(FInfo->Changes & cxInfoChange::Sorting) || RowIndex == other.RowIndex;
}

void TcxDataFocusingInfo::ResetFromDataSet() {
  Level = -1;
  RecordIndex = FInfo->DataController()->GetFocusedDataRecordIndex();
}

void TcxDataFocusingInfo::SyncFromRow() {
  if (RowIndex == -1) {
    Level = -1;
    RecordIndex = -1;
  } else {
    TcxRowInfo info;
    FInfo->GetRowInfo(RowIndex, info);
    Level = info.Level;
    RecordIndex = FInfo->DataController()->GetFocusedDataRecordIndex();
  }
  PrevRecordIndex = RecordIndex;
}

// --- Expanding infos ------------------------------------------------------

void TcxDataExpandingInfos::AddField(TcxCustomDataField* field) {
  if (std::find(FFields.begin(), FFields.end(), field) != FFields.end())
    throw EcxInvalidDataControllerOperation(LoadResString(cxSDataItemExistError));
  FFields.push_back(field);
}

void TcxDataExpandingInfos::CheckField(TcxCustomDataField* field) {
  if (std::find(FFields.begin(), FFields.end(), field) != FFields.end()) Clear();
}

// --- Selection ------------------------------------------------------------

void TcxDataSelection::InternalAdd(int index, int rowIndex, int level, int recordIndex) {
  TcxDataSelectionItem item{level, recordIndex, rowIndex};
  if (index < 0 || index > GetCount()) {
    FItems.push_back(item);
  } else {
    FItems.insert(FItems.begin() + index, item);
  }
}

void TcxDataSelection::InternalDelete(int index) {
  if (FItems.at(static_cast<size_t>(index)).RowIndex == AnchorRowIndex) ClearAnchor();
  FItems.erase(FItems.begin() + index);
}

void TcxDataSelection::SetInternalCount(int count) {
  if (count < GetCount()) {
    FItems.resize(static_cast<size_t>(std::max(count, 0)));
  } else {
    for (int i = GetCount(); i < count; ++i) FItems.push_back({0, i, i});
  }
}

void TcxDataSelection::Add(int index, int rowIndex, int level, int recordIndex) {
  InternalAdd(index, rowIndex, level, recordIndex);
  Changed();
}

bool TcxDataSelection::FindByRowIndex(int rowIndex, int& index) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), rowIndex,
                             [](const TcxDataSelectionItem& i, int r) { return i.RowIndex < r; });
  index = static_cast<int>(it - FItems.begin());
  return it != FItems.end() && it->RowIndex == rowIndex;
}

void TcxDataSelection::Clear() {
  InternalClear();
  Changed();
}

void TcxDataSelection::ClearAll() {
  ClearAnchor();
  InternalClear();
  Changed();
}

void TcxDataSelection::Delete(int index) {
  InternalDelete(index);
  Changed();
}

int TcxDataSelection::FindGroupEntry(int groupIndex) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].Level == -1 && FItems[static_cast<size_t>(i)].RecordIndex == groupIndex) return i;
  return -1;
}

int TcxDataSelection::FindRecordEntry(int recordIndex) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].Level != -1 && FItems[static_cast<size_t>(i)].RecordIndex == recordIndex) return i;
  return -1;
}

void TcxDataSelection::SortByRowIndex() {
  std::stable_sort(FItems.begin(), FItems.end(), [](auto& a, auto& b) { return a.RowIndex < b.RowIndex; });
}

// --- Info -----------------------------------------------------------------

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* dataController)
    : FDataController(dataController) {
  GroupingFieldList.OnChanged = [this] {
    Changes |= cxInfoChange::Grouping | cxInfoChange::Sorting | cxInfoChange::Summary;
  };
  SortingFieldList.OnChanged = [this] { Changes |= cxInfoChange::Sorting; };
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

TcxRadixSortBuffers& TcxCustomDataControllerInfo::SortBuffers() {
  if (!FSortBuffers) FSortBuffers = std::make_unique<TcxRadixSortBuffers>();
  return *FSortBuffers;
}

TcxDataSelection& TcxCustomDataControllerInfo::Selection() {
  if (!FSelection) {
    FSelection.reset(static_cast<TcxDataSelection*>(FDataController->GetDataSelectionClass()->NewInstanceWith(FDataController)));
    FSelection->OnChanged = [this] { SelectionChanged(); };
  }
  return *FSelection;
}

void TcxCustomDataControllerInfo::SelectionChanged() {
  Changes |= cxInfoChange::Selection;
  if (FDataController->Summary().GetOptions().Contains(soSelectedRecords)) Changes |= cxInfoChange::Summary;
}

void TcxCustomDataControllerInfo::RecordCountChanged() {
  TcxDataSelection& sel = Selection();
  int count = FDataController->GetRecordCount();
  if (count == 0) {
    if (sel.GetCount() > 0) sel.ClearAll();
    return;
  }
  bool changed = false;
  for (int i = sel.GetCount() - 1; i >= 0; --i)
    if (sel.GetItem(i).Level != -1 && sel.GetItem(i).RecordIndex >= count) {
      sel.InternalDelete(i);
      changed = true;
    }
  if (changed) sel.Changed();
}

void TcxCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

void TcxCustomDataControllerInfo::CheckChanges() {
  if (Changes != 0 && FLockCount == 0 && !FUpdating) Update();
}

void TcxCustomDataControllerInfo::Refresh() {
  Changes |= cxInfoChange::Reload | cxInfoChange::Summary;
  if (SortingFieldList.GetCount() > 0) Changes |= cxInfoChange::Sorting;
  if (GroupingFieldList.GetCount() > 0) Changes |= cxInfoChange::Grouping;
  CheckChanges();
}

void TcxCustomDataControllerInfo::ResetFocus() {
  Changes |= cxInfoChange::ResetFocus;
  // The focus read again onto the record it is on (after that record was
  // posted, or the records reloaded) keeps its level: a data row stays a
  // data row when the record now leads a group it moved into, and a group
  // row stays at its level. Another record has no level yet.
  const int record = FDataController->GetFocusedDataRecordIndex();
  if (record < 0 || record != FocusingInfo.RecordIndex) FocusingInfo.Level = -1;
  FocusingInfo.RecordIndex = record;
  CheckChanges();
}

void TcxCustomDataControllerInfo::SummaryChanged(bool structure) {
  Changes |= structure ? cxInfoChange::Structure : cxInfoChange::Summary;
  CheckChanges();
}

void TcxCustomDataControllerInfo::ExpandingChanged() {
  Changes |= cxInfoChange::Expanding;
  ExpandingFlag = true;
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool keepPrevious) {
  Changes |= cxInfoChange::FocusedRecord;
  if (keepPrevious) PrevFocusingInfo.Changed = true;
}

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder) {
  if (SortingFieldList.GetSortOrder(field) == sortOrder) return;
  FDataController->SortingChangedFlag = true;
  SortingFieldList.ChangeSorting(field, sortOrder);
  GroupingFieldList.SyncSortOrders(SortingFieldList);
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* field, int sortIndex) {
  int cur = SortingFieldList.Find(field);
  if (cur == -1 || sortIndex == cur) return;
  sortIndex = std::clamp(sortIndex, 0, SortingFieldList.GetCount() - 1);
  if (sortIndex == cur) return;
  SortingFieldList.Move(cur, sortIndex);
  FDataController->SortingChangedFlag = true;
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSorting(bool keepGroupedItems) {
  int before = SortingFieldList.GetCount();
  if (keepGroupedItems) {
    for (int i = SortingFieldList.GetCount() - 1; i >= 0; --i)
      if (GroupingFieldList.Find(SortingFieldList.GetItem(i).Field) == -1) SortingFieldList.Delete(i);
  } else {
    SortingFieldList.Clear();
    GroupingFieldList.SyncSortOrders(SortingFieldList);
  }
  if (SortingFieldList.GetCount() != before) FDataController->SortingChangedFlag = true;
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* field, int groupIndex) {
  int cur = GroupingFieldList.Find(field);
  if (groupIndex == cur || (groupIndex < 0 && cur == -1)) return;
  FDataController->GroupingChangedFlag = true;
  GroupingFieldList.ChangeGroupIndex(field, groupIndex);
  GroupingFieldList.SyncSortOrders(SortingFieldList);
  CheckChanges();
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* field) {
  bool grouped = GroupingFieldList.Find(field) != -1;
  SortingFieldList.Remove(field);
  GroupingFieldList.Remove(field);
  TotalSortingFieldList.Remove(field);
  if (grouped) Selection().ClearAll();
  GroupingFieldList.SyncSortOrders(SortingFieldList);
  ExpandingInfo.CheckField(field);
  CheckChanges();
}

void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* field) {
  Changes |= cxInfoChange::Structure;
  SortingFieldList.CheckField(field);
  GroupingFieldList.CheckField(field);
  if (GroupingFieldList.Find(field) != -1) Selection().ClearAll();
  ExpandingInfo.CheckField(field);
  CheckChanges();
}

int TcxCustomDataControllerInfo::GetRecordListIndex(int recordIndex) const {
  // A record is listed at most once, so a hint that still points at it is
  // its place. Otherwise the list changed (or the record left it): one pass
  // makes the hints again for every record.
  if (recordIndex < 0) return -1;
  const size_t r = static_cast<size_t>(recordIndex);
  if (r < FListIndexHint.size()) {
    const int hint = FListIndexHint[r];
    if (hint >= 0 && hint < GetRecordListCount() && RecordList[static_cast<size_t>(hint)] == recordIndex) return hint;
  }
  auto it = std::find(RecordList.begin(), RecordList.end(), recordIndex);
  if (it == RecordList.end()) return -1;
  int largest = 0;
  for (int listed : RecordList) largest = std::max(largest, listed);
  FListIndexHint.assign(static_cast<size_t>(largest) + 1, -1);
  for (size_t p = 0; p < RecordList.size(); ++p)
    if (RecordList[p] >= 0) FListIndexHint[static_cast<size_t>(RecordList[p])] = static_cast<int>(p);
  return static_cast<int>(it - RecordList.begin());
}

void TcxCustomDataControllerInfo::CheckRowIndex(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= GetRowCount())
    throw EcxInvalidDataControllerOperation(LoadResString(cxSDataRowIndexError));
}

void TcxCustomDataControllerInfo::GetRowInfo(int rowIndex, TcxRowInfo& info) const {
  if (!IsGrouped()) {
    info.Expanded = false;
    info.Level = 0;
    info.RecordIndex = GetRecordListItem(rowIndex);
    return;
  }
  TcxGroupsRowInfo g;
  DataGroups.GetRowInfo(rowIndex, g);
  info.Expanded = g.Expanded;
  info.Level = g.Level;
  info.RecordIndex = g.RecordListIndex >= 0 && g.RecordListIndex < GetRecordListCount() ? GetRecordListItem(g.RecordListIndex) : -1;
}

int TcxCustomDataControllerInfo::GetRowRecordIndex(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= GetRowCount()) return -1;
  TcxRowInfo info;
  GetRowInfo(rowIndex, info);
  return info.RecordIndex;
}

int TcxCustomDataControllerInfo::Compare(int recordIndex1, int recordIndex2) {
  for (int i = 0; i < TotalSortingFieldList.GetCount(); ++i) {
    int c = FDataController->CompareBySortingField(recordIndex1, recordIndex2, TotalSortingFieldList.GetItem(i));
    if (c != 0) return c;
  }
  return FDataController->CompareRecordIndexes(recordIndex1, recordIndex2);
}

void TcxCustomDataControllerInfo::QuickSort(int low, int high) {
  // Hoare partition with the middle pivot; the recursion goes to the lower
  // part and the loop continues with the upper one.
  while (low < high) {
    int i = low, j = high;
    int pivot = RecordList[static_cast<size_t>((low + high) / 2)];
    do {
      while (Compare(RecordList[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (Compare(RecordList[static_cast<size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(RecordList[static_cast<size_t>(i)], RecordList[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (low < j) QuickSort(low, j);
    low = i;
  }
}

void TcxCustomDataControllerInfo::DoFilter() {
  TcxCustomDataController* dc = FDataController;
  int editing = dc->Provider().EditingRecordIndex();
  bool incremental = dc->IsIncrementalFiltering();
  bool criteria = dc->Filter().IsFiltering();
  if (!incremental && !criteria) return;
  size_t before = RecordList.size();
  std::vector<int> kept;
  kept.reserve(RecordList.size());
  for (int r : RecordList) {
    if (r == editing || ((!incremental || dc->FitsIncrementalFilter(r)) && (!criteria || dc->Filter().RecordFits(r))))
      kept.push_back(r);
  }
  RecordList.swap(kept);
  if (RecordList.size() != before && Selection().GetCount() > 0) Selection().ClearAll();
}

void TcxCustomDataControllerInfo::DoSort() {
  TotalSortingFieldList.Clear();
  TotalSortingFieldList.AddFields(GroupingFieldList);
  TotalSortingFieldList.AddFields(SortingFieldList);
  TcxCustomDataController* dc = FDataController;
  if (dc->IsGridMode() || RecordList.empty()) return;
  // The conversions stay decided until the groups are built (they compare
  // as the sort did); Update resets them.
  for (int i = 0; i < TotalSortingFieldList.GetCount(); ++i) {
    TcxCustomDataField* f = TotalSortingFieldList.GetItem(i).Field;
    f->SortConversion = !dc->NeedConversion(f) ? -1 : dc->NeedDisplayTextConversion(f) ? 2 : 1;
  }
  if (!RawSort()) QuickSort(0, GetRecordListCount() - 1);
}

bool TcxCustomDataControllerInfo::RawSort() {
  // When every key compares its stored values as they are, the keys are
  // copied once into contiguous arrays and sorted there. Keys plus the record
  // index order the records totally, so the result is the one the quicksort
  // over the comparison chain gives.
  TcxCustomDataController* dc = FDataController;
  if (dc->OnCompare || dc->IsProviderMode()) return false;
  // The common numeric types compare inline; the others through their type.
  enum class KeyKind { Generic, Int32, Int64, Double, String };
  struct Key {
    const TcxValueType* type;
    size_t stride;
    int sign;
    KeyKind kind;
    std::vector<uint8_t> bytes; // per position: a null flag, then the slot
  };
  auto kindOf = [](TcxValueTypeClass type) {
    if (type == TcxIntegerValueType::Instance()) return KeyKind::Int32;
    if (type == TcxLargeIntValueType::Instance()) return KeyKind::Int64;
    if (type == TcxFloatValueType::Instance() || type == TcxDateTimeValueType::Instance()) return KeyKind::Double;
    if (type == TcxStringValueType::Instance()) return KeyKind::String;
    return KeyKind::Generic;
  };
  std::vector<Key> keys;
  const size_t n = RecordList.size();
  TcxDataStorage& storage = dc->Storage();
  for (int i = 0; i < TotalSortingFieldList.GetCount(); ++i) {
    const TcxDataSortingFieldInfo& entry = TotalSortingFieldList.GetItem(i);
    TcxValueDef* def = entry.Field->ValueDef();
    if (entry.Field->SortConversion != -1 || !def || def->ValueDefs()->IsInternal()) return false;
  }
  // No keys: the comparison chain ends in the record index alone, and the
  // list holds each normal record at most once.
  if (TotalSortingFieldList.GetCount() == 0) {
    std::vector<uint8_t> listed(static_cast<size_t>(storage.RecordCount()), 0);
    for (int r : RecordList) {
      if (r < 0 || r >= storage.RecordCount() || listed[static_cast<size_t>(r)]) {
        std::sort(RecordList.begin(), RecordList.end());
        return true;
      }
      listed[static_cast<size_t>(r)] = 1;
    }
    size_t p = 0;
    for (size_t r = 0; r < listed.size(); ++r)
      if (listed[r]) RecordList[p++] = static_cast<int>(r);
    return true;
  }
  // One key of a common type is ranked by a radix sort.
  if (TotalSortingFieldList.GetCount() == 1) {
    const TcxDataSortingFieldInfo& entry = TotalSortingFieldList.GetItem(0);
    TcxValueDef* def = entry.Field->ValueDef();
    const bool descending = entry.SortOrder == soDescending;
    const KeyKind kind = kindOf(def->ValueTypeClass());
    const TcxRadixKeyKind radixKinds[] = {TcxRadixKeyKind::Int32, TcxRadixKeyKind::Int64, TcxRadixKeyKind::Double,
                                          TcxRadixKeyKind::String};
    if (kind != KeyKind::Generic &&
        cxRadixSortRecords(storage, def, radixKinds[static_cast<int>(kind) - 1], descending, RecordList,
                           SortBuffers()))
      return true;
  }
  for (int i = 0; i < TotalSortingFieldList.GetCount(); ++i) {
    const TcxDataSortingFieldInfo& entry = TotalSortingFieldList.GetItem(i);
    TcxValueDef* def = entry.Field->ValueDef();
    Key key{def->ValueTypeClass(), 1 + def->DataSize(), entry.SortOrder == soDescending ? -1 : 1,
            kindOf(def->ValueTypeClass()), {}};
    key.bytes.assign(n * key.stride, 0);
    for (size_t p = 0; p < n; ++p) {
      int r = RecordList[p];
      if (!storage.HasRecordBuffer(r)) continue;
      const void* data;
      if (storage.GetValueData(r, def, data)) continue;
      uint8_t* out = &key.bytes[p * key.stride];
      out[0] = 1;
      // GetValueData points past the pointer of pointer types; the
      // comparison wants the slot itself.
      storage.CopySlot(r, def, out + 1);
    }
    keys.push_back(std::move(key));
  }
  // One key of a common type: sort (null flag, value, record) triples in place.
  if (keys.size() == 1 && keys[0].kind != KeyKind::Generic) {
    const Key& key = keys[0];
    auto sortBy = [&](auto sample) {
      using T = decltype(sample);
      struct Entry {
        bool present;
        T value;
        int record;
      };
      std::vector<Entry> entries(n);
      for (size_t p = 0; p < n; ++p) {
        const uint8_t* k = &key.bytes[p * key.stride];
        entries[p] = {k[0] != 0, k[0] ? cxLoadSlot<T>(k + 1) : T(), RecordList[p]};
      }
      const bool descending = key.sign < 0;
      std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        int c = a.present != b.present ? (a.present ? 1 : -1) : a.present ? CompareKeys(a.value, b.value) : 0;
        if (descending) c = -c;
        return c != 0 ? c < 0 : a.record < b.record;
      });
      for (size_t p = 0; p < n; ++p) RecordList[p] = entries[p].record;
    };
    switch (key.kind) {
      case KeyKind::Int32: sortBy(int32_t()); break;
      case KeyKind::Int64: sortBy(int64_t()); break;
      case KeyKind::String: sortBy(static_cast<const std::string*>(nullptr)); break;
      default: sortBy(double()); break;
    }
    return true;
  }
  std::vector<int> order(n);
  for (size_t p = 0; p < n; ++p) order[p] = static_cast<int>(p);
  const std::vector<int>& records = RecordList;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    for (const Key& key : keys) {
      const uint8_t* ka = &key.bytes[static_cast<size_t>(a) * key.stride];
      const uint8_t* kb = &key.bytes[static_cast<size_t>(b) * key.stride];
      int c;
      if (!ka[0] || !kb[0]) {
        c = static_cast<int>(ka[0]) - static_cast<int>(kb[0]);
      } else {
        switch (key.kind) {
          case KeyKind::Int32: c = Sign(cxLoadSlot<int32_t>(ka + 1), cxLoadSlot<int32_t>(kb + 1)); break;
          case KeyKind::Int64: c = Sign(cxLoadSlot<int64_t>(ka + 1), cxLoadSlot<int64_t>(kb + 1)); break;
          case KeyKind::Double: c = Sign(cxLoadSlot<double>(ka + 1), cxLoadSlot<double>(kb + 1)); break;
          case KeyKind::String: c = CompareText(cxLoadSlot<const std::string*>(ka + 1), cxLoadSlot<const std::string*>(kb + 1)); break;
          default: c = key.type->Compare(ka + 1, kb + 1); break;
        }
      }
      if (c != 0) return c * key.sign < 0;
    }
    return records[static_cast<size_t>(a)] < records[static_cast<size_t>(b)];
  });
  std::vector<int> sorted(n);
  for (size_t p = 0; p < n; ++p) sorted[p] = RecordList[static_cast<size_t>(order[p])];
  RecordList.swap(sorted);
  return true;
}

void TcxCustomDataControllerInfo::BuildGroups() {
  DataGroups.Clear();
  int levels = GroupingFieldList.GetCount();
  for (int i = 0; i < levels; ++i) DataGroups.AddField(GroupingFieldList.GetItem(i).Field);
  int count = GetRecordListCount();
  if (count == 0 || levels == 0) return;
  TcxCustomDataController* dc = FDataController;
  std::vector<int> open(static_cast<size_t>(levels));   // item positions of the open groups
  std::vector<int> reference(static_cast<size_t>(levels)); // list positions of their first records
  // Levels whose values compare as stored (as the sort just compared them)
  // are compared through their slots, read once for the whole list.
  // Float and date levels read the store's column of their values instead.
  std::vector<std::vector<const uint8_t*>> slots(static_cast<size_t>(levels));
  std::vector<TcxValueTypeClass> types(static_cast<size_t>(levels), nullptr);
  std::vector<const TcxFloatColumn*> columns(static_cast<size_t>(levels), nullptr);
  if (!dc->OnCompare && !dc->IsProviderMode()) {
    for (int l = 0; l < levels; ++l) {
      TcxCustomDataField* f = TotalSortingFieldList.GetItem(l).Field;
      TcxValueDef* def = f->ValueDef();
      if (f->SortConversion != -1 || !def || def->ValueDefs()->IsInternal()) continue;
      if ((columns[static_cast<size_t>(l)] = dc->Storage().FloatColumn(def))) continue;
      dc->Storage().GetPresentSlots(RecordList, def, slots[static_cast<size_t>(l)]);
      types[static_cast<size_t>(l)] = def->ValueTypeClass();
    }
  }
  auto differ = [&](int l, int a, int b) {
    const size_t level = static_cast<size_t>(l);
    if (const TcxFloatColumn* column = columns[level]) {
      // As the type compares: values neither less nor greater are equal.
      const size_t ra = static_cast<size_t>(RecordList[static_cast<size_t>(a)]);
      const size_t rb = static_cast<size_t>(RecordList[static_cast<size_t>(b)]);
      if (column->Present[ra] != column->Present[rb]) return true;
      return column->Present[ra] && cxCompareFloats(column->Values[ra], column->Values[rb]) != 0;
    }
    if (types[level]) {
      const uint8_t* sa = slots[level][static_cast<size_t>(a)];
      const uint8_t* sb = slots[level][static_cast<size_t>(b)];
      if (!sa || !sb) return sa != sb;
      return types[level]->Compare(sa, sb) != 0;
    }
    return dc->CompareBySortingField(GetRecordListItem(a), GetRecordListItem(b), TotalSortingFieldList.GetItem(l)) != 0;
  };
  int topCount = 0;
  const bool keepsValues = dc->Options().Contains(dcoSaveExpanding);
  auto openFrom = [&](int level, int listIndex) {
    for (int l = level; l < levels; ++l) {
      TcxDataGroupInfo g;
      g.RowIndex = topCount;
      g.Level = l;
      g.BeginIndex = l == levels - 1 ? listIndex : DataGroups.Count() + 1;
      if (keepsValues) dc->GetGroupingValue(GetRecordListItem(listIndex), DataGroups.Fields[static_cast<size_t>(l)], g.Value);
      open[static_cast<size_t>(l)] = DataGroups.AddGroup(g);
      reference[static_cast<size_t>(l)] = listIndex;
    }
  };
  auto closeFrom = [&](int level, int lastListIndex) {
    for (int l = levels - 1; l >= level; --l) {
      TcxDataGroupInfo& g = DataGroups.Item(open[static_cast<size_t>(l)]);
      g.EndIndex = l == levels - 1 ? lastListIndex : DataGroups.Count() - 1;
    }
  };
  openFrom(0, 0);
  for (int a = 1; a < count; ++a) {
    int k = -1;
    for (int l = 0; l < levels; ++l) {
      if (differ(l, a, reference[static_cast<size_t>(l)])) {
        k = l;
        break;
      }
    }
    if (k == -1) continue;
    if (k == 0) ++topCount;
    closeFrom(k, a - 1);
    openFrom(k, a);
  }
  closeFrom(0, count - 1);
  DataGroups.RecalculateRowIndexes();
}

void TcxCustomDataControllerInfo::RecordsShifted(int recordIndex, int delta) {
  auto shift = [&](int& r) {
    if (r < 0) return;
    if (delta < 0 && r == recordIndex) {
      r = -1;
    } else if (r >= recordIndex + (delta < 0 ? 1 : 0)) {
      r += delta;
    }
  };
  for (int& r : RecordList) shift(r);
  RecordListChanged();
  // A deleted focused record leaves the focus on the record that took its place.
  for (TcxDataFocusingInfo* info : {&FocusingInfo, &PrevFocusingInfo})
    if (info->RecordIndex > recordIndex || (delta > 0 && info->RecordIndex == recordIndex)) info->RecordIndex += delta;
}

int TcxCustomDataControllerInfo::GroupRowIndex(int groupIndex) const { return DataGroups.Item(groupIndex).RowIndex; }

void TcxCustomDataControllerInfo::KeepExpandingStates() {
  // A second reload before the rebuild finds the tree describing records
  // that are gone: what was kept first stays.
  if (!FDataController->Options().Contains(dcoSaveExpanding) || FStatesKept) return;
  ExpandingInfo.Clear();
  SaveStates(1 | (Selection().GetCount() > 0 && !FDataController->IsGridMode() ? 2 : 0));
  FStatesKept = true;
}

void TcxCustomDataControllerInfo::SaveStates(int states) {
  if (states == ExpandingInfo.SaveStates) return;
  bool outOfDate = DataGroups.Count() == 0 || DataGroups.LevelCount() != GroupingFieldList.GetCount();
  for (int i = 0; !outOfDate && i < GroupingFieldList.GetCount(); ++i)
    outOfDate = DataGroups.Fields[static_cast<size_t>(i)] != GroupingFieldList.GetItem(i).Field;
  ExpandingInfo.Clear();
  ExpandingInfo.SaveStates = states;
  if (states == 0 || outOfDate) return;
  for (TcxCustomDataField* f : DataGroups.Fields) ExpandingInfo.AddField(f);
  bool saveSelection = states & 2;
  int skipBelow = INT_MAX;
  for (int g = 0; g < DataGroups.Count(); ++g) {
    const TcxDataGroupInfo& info = DataGroups.Item(g);
    if (info.Level <= skipBelow) skipBelow = INT_MAX;
    if (skipBelow != INT_MAX) continue;
    bool selected = saveSelection && Selection().FindGroupEntry(g) != -1;
    // The value the group was made for: its first record may since have
    // taken another value (typed and posted, or set by the program), which
    // would remember the group it went to instead of this one.
    if (!VarIsEmpty(info.Value)) {
      if (info.Expanded) {
        ExpandingInfo.AddItem(info.Level, info.Value, ((states & 1) ? 1 : 0) | (selected ? 2 : 0));
      } else {
        if (selected) ExpandingInfo.AddItem(info.Level, info.Value, 2);
        skipBelow = info.Level;
      }
      continue;
    }
    // The tree still describes the record list of the last rebuild: any
    // record of the group that still exists gives its value; a group whose
    // records are all gone has nothing to remember, nor have its children.
    int first, last, record = -1;
    DataGroups.GetRecordListRange(g, first, last);
    for (int p = std::max(first, 0); p <= last && p < GetRecordListCount() && record < 0; ++p) {
      int r = GetRecordListItem(p);
      if (r >= 0 && r < FDataController->GetRecordCount()) record = r;
    }
    if (record < 0) {
      skipBelow = info.Level;
      continue;
    }
    Variant value;
    FDataController->GetGroupingValue(record, DataGroups.Fields[static_cast<size_t>(info.Level)], value);
    if (info.Expanded) {
      ExpandingInfo.AddItem(info.Level, value, ((states & 1) ? 1 : 0) | (selected ? 2 : 0));
    } else {
      if (selected) ExpandingInfo.AddItem(info.Level, value, 2);
      skipBelow = info.Level;
    }
  }
}

void TcxCustomDataControllerInfo::RestoreStates() {
  int states = ExpandingInfo.SaveStates;
  if (states == 0) return;
  bool sameFields = ExpandingInfo.GetFieldCount() == GroupingFieldList.GetCount();
  for (int i = 0; sameFields && i < ExpandingInfo.GetFieldCount(); ++i)
    sameFields = ExpandingInfo.GetField(i) == GroupingFieldList.GetItem(i).Field;
  TcxDataSelection& sel = Selection();
  if (!sameFields) {
    if ((states & 2) && sel.GetCount() > 0) sel.ClearAll();
    return;
  }
  int levels = DataGroups.LevelCount();
  if (states & 2)
    for (int i = sel.GetCount() - 1; i >= 0; --i)
      if (sel.GetItem(i).Level != levels) sel.InternalDelete(i);
  if (IsGrouped()) {
    TcxDataControllerGroupLocateObject locate(FDataController);
    TcxValueDefUnboundReader reader;
    for (int i = 0; i < ExpandingInfo.GetItemCount(); ++i) {
      const TcxDataExpandingInfo& item = ExpandingInfo.GetItem(i);
      reader.Truncate(item.Level);
      TcxValueDef* def = DataGroups.Fields[static_cast<size_t>(item.Level)]->ValueDef();
      if (!def) continue;
      reader.SetValue(def, item.Value);
      locate.ReadData(&reader);
      locate.SetLevel(item.Level);
      int r = locate.FindRecordIndex();
      if (r < 0) continue;
      int p = GetRecordListIndex(r);
      int g = DataGroups.FindLastLevelGroup(p, item.Level);
      if (g == -1) continue;
      if ((item.State & 1) && (states & 1)) DataGroups.Item(g).Expanded = true;
      if ((item.State & 2) && sel.FindGroupEntry(g) == -1) sel.InternalAdd(-1, 0, -1, g);
    }
    if (states & 1) DataGroups.RecalculateRowIndexes();
    for (int i = (states & 2) ? sel.GetCount() - 1 : -1; i >= 0; --i) {
      TcxDataSelectionItem& item = sel.GetItem(i);
      if (item.Level == -1) {
        item.RowIndex = GroupRowIndex(item.RecordIndex);
        continue;
      }
      int p = GetRecordListIndex(item.RecordIndex);
      int g = p < 0 ? -1 : DataGroups.FindLastLevelGroupByListIndex(p);
      if (g == -1 || !DataGroups.IsGroupVisible(g) || !DataGroups.Item(g).Expanded) {
        // The focused record's group may be one its new values made, closed
        // as every group is made, which the focus opens next: its entry
        // waits for the focus and is settled with the others' rows after.
        if (g != -1 && item.RecordIndex == FocusingInfo.RecordIndex) continue;
        sel.InternalDelete(i);
      } else {
        item.RowIndex = GroupRowIndex(g) + (p - DataGroups.Item(g).BeginIndex) + 1;
      }
    }
    sel.SortByRowIndex();
  } else if (states & 2) {
    for (int i = 0; i < sel.GetCount(); ++i) sel.GetItem(i).RowIndex = GetRecordListIndex(sel.GetItem(i).RecordIndex);
    sel.SortByRowIndex();
  }
}

int TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(int recordIndex, bool makeVisible) {
  int p = GetRecordListIndex(recordIndex);
  if (p == -1 || !IsGrouped()) return p;
  int g = DataGroups.FindLastLevelGroupByListIndex(p);
  if (g == -1) return -1;
  if (!makeVisible && (!DataGroups.IsGroupVisible(g) || !DataGroups.Item(g).Expanded)) return -1;
  if (makeVisible && DataGroups.ExpandParents(g, true)) {
    ExpandingChanged();
    CheckChanges();
    p = GetRecordListIndex(recordIndex);
    g = p == -1 ? -1 : DataGroups.FindLastLevelGroupByListIndex(p);
    if (g == -1) return -1;
  }
  return GroupRowIndex(g) + (p - DataGroups.Item(g).BeginIndex) + 1;
}

int TcxCustomDataControllerInfo::FindFocusedRow(bool keepLevel) {
  int p = FocusingInfo.RecordIndex < 0 ? -1 : GetRecordListIndex(FocusingInfo.RecordIndex);
  if (!IsGrouped() || p == -1) return p;
  int g = DataGroups.FindLastLevelGroupByListIndex(p);
  if (g == -1) return -1;
  int levels = DataGroups.LevelCount();
  int level = FocusingInfo.Level;
  if (!keepLevel) {
    bool firstRecord = DataGroups.Item(g).BeginIndex == p;
    if (firstRecord && level >= 0 && level < levels) {
      while (DataGroups.Item(g).Level > level) {
        int parent = DataGroups.GetParent(g);
        if (parent == -1 || DataGroups.GetFirstRecordListIndex(parent) != p) break;
        g = parent;
      }
      if (DataGroups.ExpandParents(g, false)) ExpandingChanged();
      return GroupRowIndex(g);
    }
    if (firstRecord && level == -1) {
      for (int parent = DataGroups.GetParent(g); parent != -1 && DataGroups.GetFirstRecordListIndex(parent) == p;
           parent = DataGroups.GetParent(g))
        g = parent;
      if (DataGroups.ExpandParents(g, false)) ExpandingChanged();
      return GroupRowIndex(g);
    }
    if (DataGroups.ExpandParents(g, true)) ExpandingChanged();
    return GroupRowIndex(g) + (p - DataGroups.Item(g).BeginIndex) + 1;
  }
  if (level == levels) {
    if (DataGroups.IsGroupVisible(g) && DataGroups.Item(g).Expanded)
      return GroupRowIndex(g) + (p - DataGroups.Item(g).BeginIndex) + 1;
    level = levels - 1;
  }
  if (level < 0) {
    int shown;
    DataGroups.FindByRowIndex(GroupRowIndex(g), shown);
    return shown == -1 ? -1 : GroupRowIndex(shown);
  }
  for (int i = g; i >= 0; --i)
    if (DataGroups.Item(i).Level == level) return GroupRowIndex(i);
  return -1;
}

void TcxCustomDataControllerInfo::ChangeFocusedRow(int rowIndex, bool force) {
  TcxCustomDataController* dc = FDataController;
  rowIndex = std::clamp(rowIndex, -1, GetRowCount() - 1);
  if (rowIndex == FocusingInfo.RowIndex) return;
  FocusingFlag = true;
  if (!(Changes & cxInfoChange::FocusedRow)) PrevFocusingInfo.Assign(FocusingInfo);
  bool allowed = false;
  auto finish = [&] {
    int rows = GetRowCount();
    if (FocusingInfo.RowIndex >= rows) FocusingInfo.RowIndex = -1;
    if (PrevFocusingInfo.RowIndex >= rows) PrevFocusingInfo.RowIndex = -1;
    if (allowed || PrevFocusingInfo.RowIndex != -1) {
      FocusingInfo.SyncFromRow();
      if (FocusingInfo.RowIndex != -1 && GetRowRecordIndex(FocusingInfo.RowIndex) != FocusingInfo.RecordIndex) {
        // Finding the row may expand groups: the row count is read after.
        int row = FindFocusedRow(false);
        FocusingInfo.RowIndex = std::clamp(row, -1, GetRowCount() - 1);
      }
    }
  };
  try {
    // Leaving a record may post it, and the post may move rows (a sort or
    // a grouping by the value typed): a data row asked for is followed to
    // where its record now stands, not left to whatever row took its place.
    TcxRowInfo asked{};
    if (rowIndex != -1) GetRowInfo(rowIndex, asked);
    const bool dataRow = rowIndex != -1 && asked.RecordIndex >= 0 &&
                         (!IsGrouped() || asked.Level >= GroupingFieldList.GetCount());
    auto stillThere = [&] {
      if (rowIndex >= GetRowCount()) return false;
      TcxRowInfo now{};
      GetRowInfo(rowIndex, now);
      return now.RecordIndex == asked.RecordIndex && now.Level == asked.Level;
    };
    allowed = force || dc->CanFocusRecord(rowIndex == -1 ? -1 : asked.RecordIndex);
    if (allowed && !force && dataRow && !stillThere()) {
      const int row = GetRowIndexByRecordIndex(asked.RecordIndex, false);
      if (row != -1) rowIndex = row;
    }
    if (allowed) {
      dc->FocusChanging(rowIndex);
      FocusingInfo.RowIndex = std::clamp(rowIndex, -1, GetRowCount() - 1);
    }
  } catch (...) {
    finish();
    FocusingFlag = false;
    throw;
  }
  finish();
  if (!FocusingInfo.IsEqual(PrevFocusingInfo)) {
    Changes |= cxInfoChange::FocusedRow | cxInfoChange::FocusedRecord;
    if (dc->NewItemRowFocused()) {
      PrevFocusingInfo.Changed = true;
      dc->FNewItemRowFocused = false;
    }
    dc->SetFocusedRowSelected(true);
  }
  FocusingFlag = false;
}

void TcxCustomDataControllerInfo::ChangeExpanding(int rowIndex, bool expanded, bool recursive) {
  CheckRowIndex(rowIndex);
  if (!IsGrouped()) return;
  BeginUpdate();
  try {
    // A focus inside the group leaves for the group's row before the group
    // closes: in sync mode the data set moves there, and in grid mode that
    // move reloads its window and makes the rows again, which must still
    // find the group open and the focused row where it is.
    if (!expanded && FocusingInfo.RowIndex > rowIndex) {
      TcxRowInfo group, row;
      GetRowInfo(rowIndex, group);
      bool inside = true;
      for (int r = rowIndex + 1; r <= FocusingInfo.RowIndex && inside; ++r) {
        GetRowInfo(r, row);
        inside = row.Level > group.Level;
      }
      if (inside) ChangeFocusedRow(rowIndex, false);
    }
    int before = FocusingInfo.RowIndex;
    DataGroups.ChangeExpanding(rowIndex, expanded, recursive);
    ExpandingChanged();
    if (!expanded) {
      // Not forced: in sync mode the data set must move to the record of
      // the group row taking the focus, or the focus is read back from the
      // data set's record, still inside the closed group, and the group
      // opens again.
      int row = FindFocusedRow(true);
      if (row != before) ChangeFocusedRow(row, false);
      else FocusingInfo.RowIndex = row;
    } else if (FocusingInfo.RecordIndex >= 0) {
      // Rows below the expanded group moved: follow the focused record.
      int row = FindFocusedRow(true);
      if (row != -1) FocusingInfo.RowIndex = row;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataControllerInfo::RestoreFocus() {
  // Finding the row may expand groups: the row count is read after.
  int row = FindFocusedRow(false);
  row = std::clamp(row, -1, GetRowCount() - 1);
  if (row != FocusingInfo.RowIndex) {
    ChangeFocusedRow(row, true);
    // The focus moved with its record: keep the record even if the row
    // number changed while the row index clamp made both equal.
    FocusingInfo.RowIndex = row;
  }
  if ((Changes & cxInfoChange::FocusedRow) && PrevFocusingInfo.RowIndex >= GetRowCount()) PrevFocusingInfo.RowIndex = -1;
}

void TcxCustomDataControllerInfo::CorrectSelectionRows() {
  TcxDataSelection& sel = Selection();
  for (int i = sel.GetCount() - 1; i >= 0; --i) {
    TcxDataSelectionItem& item = sel.GetItem(i);
    if (item.Level == -1) {
      if (DataGroups.IsValid(item.RecordIndex) && DataGroups.IsGroupVisible(item.RecordIndex)) {
        item.RowIndex = GroupRowIndex(item.RecordIndex);
      } else {
        sel.InternalDelete(i);
      }
    } else {
      int row = GetRowIndexByRecordIndex(item.RecordIndex, false);
      if (row == -1) {
        sel.InternalDelete(i);
      } else {
        item.RowIndex = row;
      }
    }
  }
  sel.SortByRowIndex();
}

void TcxCustomDataControllerInfo::Update() {
  TcxCustomDataController* dc = FDataController;
  FUpdating = true;
  uint16_t changes = Changes;
  // The change bits under which the record list is filled and sorted anew.
  const uint16_t arrangingList = cxInfoChange::Reload | cxInfoChange::Grouping | cxInfoChange::Sorting;
  std::exception_ptr failure;
  try {
    bool gridModeBefore = dc->Provider().IsGridMode();
    dc->Provider().GroupedInGridMode = GroupingFieldList.GetCount() > 0;
    if (dc->Provider().IsGridMode() != gridModeBefore) dc->UpdateStructure();
    ExpandingFlag = false;
    // States kept before a reload describe the records as they were.
    if (dc->Options().Contains(dcoSaveExpanding) && !FStatesKept) {
      int states = 0;
      if (changes & (cxInfoChange::Reload | cxInfoChange::Grouping)) states |= 1;
      // Grid mode's selection is the data set's bookmarks, its entries only
      // counting them: rows made again leave it as it is.
      if (Selection().GetCount() > 0 && !dc->IsGridMode() &&
          (changes & (cxInfoChange::Reload | cxInfoChange::Grouping | cxInfoChange::Sorting | cxInfoChange::Expanding)))
        states |= 2;
      SaveStates(states);
    }
    // The anchor's record, read while the rows still stand for the records
    // as they were (a reload that renumbered them tells it instead).
    const uint16_t rearranging =
        cxInfoChange::Reload | cxInfoChange::Grouping | cxInfoChange::Sorting | cxInfoChange::Expanding;
    TcxDataSelection& sel = Selection();
    int anchorRecord = -1;
    bool anchorMoves = sel.AnchorRowIndex != -1 && (changes & rearranging);
    if (anchorMoves) {
      if (sel.ReloadedAnchorRecord >= 0) {
        anchorRecord = sel.ReloadedAnchorRecord;
      } else if (sel.AnchorRowIndex < GetRowCount()) {
        TcxRowInfo row;
        GetRowInfo(sel.AnchorRowIndex, row);
        if (!IsGrouped() || row.Level >= GroupingFieldList.GetCount()) anchorRecord = row.RecordIndex;
      }
    }
    sel.ReloadedAnchorRecord = -1;
    FArranging = true;
    // The list is rebuilt below, with the controller's compare event called
    // on the way: stamped before as well as after.
    if (changes & arrangingList) RecordListChanged();
    if (changes & cxInfoChange::Reload) {
      int count = dc->GetRecordCount();
      RecordList.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) RecordList[static_cast<size_t>(i)] = i;
      DoFilter();
    }
    if (changes & (cxInfoChange::Grouping | cxInfoChange::Sorting)) DoSort();
    if (changes & cxInfoChange::Grouping) BuildGroups();
    FArranging = false;
    RestoreStates();
    RestoreFocus();
    // Rows were renumbered (also by groups expanded to show the focus):
    // every selection entry follows its record or group.
    if (!dc->IsGridMode() &&
        (ExpandingFlag || (changes & (cxInfoChange::Reload | cxInfoChange::Grouping | cxInfoChange::Sorting |
                                      cxInfoChange::Expanding))))
      CorrectSelectionRows();
    if (anchorMoves)
      sel.AnchorRowIndex = anchorRecord >= 0 && anchorRecord < dc->GetRecordCount()
                               ? GetRowIndexByRecordIndex(anchorRecord, false)
                               : -1;
  } catch (...) {
    failure = std::current_exception();
  }
  if (changes & arrangingList) RecordListChanged();
  FArranging = false;
  for (int i = 0; i < TotalSortingFieldList.GetCount(); ++i) TotalSortingFieldList.GetItem(i).Field->SortConversion = 0;
  ExpandingInfo.Clear();
  FStatesKept = false;
  changes |= Changes;
  if (changes & (cxInfoChange::Sorting | cxInfoChange::Expanding)) dc->RefreshSelectionCache();
  if ((changes & cxInfoChange::Summary) && !dc->IsReading() && !dc->IsDestroying()) {
    try {
      dc->Summary().Calculate();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  uint16_t bits = 0;
  if (changes & (cxInfoChange::Structure | cxInfoChange::Sorting)) bits |= cxDataChange::Layout;
  if (changes & (cxInfoChange::Reload | cxInfoChange::Grouping | cxInfoChange::Expanding)) bits |= cxDataChange::Data;
  if (changes & (cxInfoChange::FocusedRow | cxInfoChange::ResetFocus | cxInfoChange::FocusedRecord))
    bits |= cxDataChange::Focus;
  if (changes & cxInfoChange::Selection) bits |= cxDataChange::Selection;
  if (changes & cxInfoChange::Summary) bits |= cxDataChange::Summary;
  if (dc->GroupingChangedFlag) bits |= cxDataChange::GroupingChanged;
  if (dc->SortingChangedFlag) bits |= cxDataChange::SortingChanged;
  dc->GroupingChangedFlag = false;
  dc->SortingChangedFlag = false;
  Changes = 0;
  FUpdating = false;
  dc->FChanges |= bits;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarnel::datacontroller
