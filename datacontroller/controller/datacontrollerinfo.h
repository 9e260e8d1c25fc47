// The rows a controller shows: the filtered and sorted record list, the
// group tree, focus, selection and saved expanded states, and the rebuild
// that recomputes them when the collected changes ask for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datacontroller/grouping/datagroups.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
struct TcxRadixSortBuffers;

struct TcxRowInfo {
  bool Expanded = false;
  int Level = 0;
  int RecordIndex = -1;
};

// Where the focus is, kept by record (and level for a group row) so that
// it survives renumbering.
class TcxDataFocusingInfo : public TObject {
  DECLARE_CLASS(TcxDataFocusingInfo, TObject)
public:
  explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* info) : FInfo(info) {}
  int Level = -1;
  int PrevRecordIndex = -1;
  int RecordIndex = -1;
  int RowIndex = -1;
  bool Changed = false;
  bool NewItemRowFocusingChanged = false;

  void Assign(const TcxDataFocusingInfo& source);
  bool IsEqual(const TcxDataFocusingInfo& other) const;
  void ResetFromDataSet();
  void SyncFromRow();

private:
  TcxCustomDataControllerInfo* FInfo;
};

struct TcxDataExpandingInfo {
  int Level;
  Variant Value;
  int State; // 1 expanded, 2 selected, 3 both
};

class TcxDataExpandingInfos : public TObject {
  DECLARE_CLASS(TcxDataExpandingInfos, TObject)
public:
  int SaveStates = 0; // 1 expanded groups, 2 selected group rows
  void AddField(TcxCustomDataField* field);
  void AddItem(int level, const Variant& value, int state) { FItems.push_back({level, value, state}); }
  void CheckField(TcxCustomDataField* field);
  void Clear() {
    FFields.clear();
    FItems.clear();
    SaveStates = 0;
  }
  int GetFieldCount() const { return static_cast<int>(FFields.size()); }
  TcxCustomDataField* GetField(int index) const { return FFields.at(static_cast<size_t>(index)); }
  int GetItemCount() const { return static_cast<int>(FItems.size()); }
  const TcxDataExpandingInfo& GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataExpandingInfo> FItems;
};

struct TcxDataSelectionItem {
  int Level;       // -1 for a group row
  int RecordIndex; // the group index for a group row
  int RowIndex;
};

// The selected rows of a multi-select controller, in row order.
class TcxDataSelection : public TObject {
  DECLARE_CLASS(TcxDataSelection, TObject)
public:
  using CreateArgType = TcxCustomDataController;
  explicit TcxDataSelection(TcxCustomDataController* dataController) : FDataController(dataController) {}

  TcxCustomDataController* DataController() const { return FDataController; }
  // The row a Shift selection extends from. Rows renumber when the records
  // are sorted, grouped, expanded or reloaded: the anchor then moves to the
  // row of the record it stood on.
  int AnchorRowIndex = -1;
  // Set by a reload that found the anchor's record again (under its new
  // index) until the rows are made anew; -1 otherwise.
  int ReloadedAnchorRecord = -1;
  std::function<void()> OnChanged;

  virtual void ClearAnchor() {
    AnchorRowIndex = -1;
    ReloadedAnchorRecord = -1;
  }
  virtual void InternalAdd(int index, int rowIndex, int level, int recordIndex);
  virtual void InternalClear() { FItems.clear(); }
  virtual void InternalDelete(int index);
  virtual void SetInternalCount(int count);
  virtual void Add(int index, int rowIndex, int level, int recordIndex);
  virtual bool FindByRowIndex(int rowIndex, int& index) const;

  void Clear();
  void ClearAll();
  void Delete(int index);
  int FindGroupEntry(int groupIndex) const;
  int FindRecordEntry(int recordIndex) const;
  bool IsRecordSelected(int recordIndex) const { return FindRecordEntry(recordIndex) != -1; }
  bool IsRowSelected(int rowIndex) const {
    int i;
    return FindByRowIndex(rowIndex, i);
  }
  void SortByRowIndex();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TcxDataSelectionItem& GetItem(int index) { return FItems.at(static_cast<size_t>(index)); }
  const TcxDataSelectionItem& GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }
  void Changed() {
    if (OnChanged) OnChanged();
  }

private:
  TcxCustomDataController* FDataController;
  std::vector<TcxDataSelectionItem> FItems;
};

// Bits of the info's change set.
namespace cxInfoChange {
inline constexpr uint16_t Reload = 0x001, Grouping = 0x002, Sorting = 0x004, FocusedRow = 0x008, Structure = 0x010,
                          Expanding = 0x020, ResetFocus = 0x040, Selection = 0x080, Summary = 0x100,
                          FocusedRecord = 0x200;
}

class TcxCustomDataControllerInfo : public TObject {
  DECLARE_CLASS(TcxCustomDataControllerInfo, TObject)
public:
  explicit TcxCustomDataControllerInfo(TcxCustomDataController* dataController);
  ~TcxCustomDataControllerInfo() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  uint16_t Changes = 0;
  int LockCount() const { return FLockCount; }
  // The records shown, in row order. Whoever changes it calls
  // RecordListChanged after (and before, where code that may call back runs
  // in between): bulk readers keep copies of values made in its order.
  std::vector<int> RecordList;
  uint64_t RecordListStamp() const { return FRecordListStamp; }
  void RecordListChanged() { ++FRecordListStamp; }
  TcxGroupingFieldList GroupingFieldList;
  TcxSortingFieldList SortingFieldList;
  TcxSortingFieldList TotalSortingFieldList;
  TcxDataGroups DataGroups;
  TcxDataExpandingInfos ExpandingInfo;
  TcxDataFocusingInfo FocusingInfo{this};
  TcxDataFocusingInfo PrevFocusingInfo{this};
  TcxDataSelection& Selection();
  bool FocusingFlag = false;
  bool ExpandingFlag = false;

  virtual void RecordCountChanged();
  virtual void Update();

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CheckChanges();
  void Refresh();
  void ResetFocus();
  void SummaryChanged(bool structure);
  void ExpandingChanged();
  void FocusedRecordChanged(bool keepPrevious);
  void SelectionChanged();

  void ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder);
  void ChangeSortIndex(TcxCustomDataField* field, int sortIndex);
  void ClearSorting(bool keepGroupedItems);
  void ChangeGrouping(TcxCustomDataField* field, int groupIndex);
  void RemoveField(TcxCustomDataField* field);
  void FieldChanged(TcxCustomDataField* field);

  int GetRecordListCount() const { return static_cast<int>(RecordList.size()); }
  int GetRecordListItem(int index) const { return RecordList.at(static_cast<size_t>(index)); }
  int GetRecordListIndex(int recordIndex) const;
  bool IsGrouped() const { return DataGroups.Count() > 0; }
  // True while the records are filtered, sorted and grouped anew: rows do
  // not stand for records until that ends.
  bool IsArranging() const { return FArranging; }
  int GetRowCount() const { return IsGrouped() ? DataGroups.GetRowCount() : GetRecordListCount(); }
  void CheckRowIndex(int rowIndex) const;

  // Rows and focus.
  void GetRowInfo(int rowIndex, TcxRowInfo& info) const;
  int GetRowRecordIndex(int rowIndex) const;
  int GetFocusedRowIndex() const { return FocusingInfo.RowIndex; }
  void ChangeFocusedRow(int rowIndex, bool force);
  int FindFocusedRow(bool keepLevel);
  int GetRowIndexByRecordIndex(int recordIndex, bool makeVisible);
  void ChangeExpanding(int rowIndex, bool expanded, bool recursive);
  int Compare(int recordIndex1, int recordIndex2);
  // Records were inserted or deleted at `recordIndex` (`delta` +1 or -1):
  // the record list of the last rebuild and the focus keep naming the same
  // records until the next rebuild; a deleted record's entry becomes -1.
  void RecordsShifted(int recordIndex, int delta);
  // Saves the expanded groups and selected group rows now, from the records
  // as they are, for the rebuild after a reload that replaces them.
  void KeepExpandingStates();

private:
  bool FStatesKept = false;
  void DoFilter();
  void DoSort();
  void BuildGroups();
  void QuickSort(int low, int high);
  bool RawSort();
  TcxRadixSortBuffers& SortBuffers();
  void SaveStates(int states);
  void RestoreStates();
  void RestoreFocus();
  void CorrectSelectionRows();
  int GroupRowIndex(int groupIndex) const;

  TcxCustomDataController* FDataController;
  // Where each record stood in RecordList when last looked up: a hint that
  // is checked against the list on each use, so the list's many writers need
  // not keep it up to date.
  mutable std::vector<int> FListIndexHint;
  uint64_t FRecordListStamp = 1;
  int FLockCount = 0;
  bool FUpdating = false;
  bool FArranging = false;
  std::unique_ptr<TcxDataSelection> FSelection;
  // The key sort's work arrays, kept for the next sort.
  std::unique_ptr<TcxRadixSortBuffers> FSortBuffers;
};

}  // namespace tarnel::datacontroller
