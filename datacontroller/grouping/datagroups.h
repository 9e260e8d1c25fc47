// Sorting and grouping field lists, and the group tree that turns the
// sorted record list into group rows and data rows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxCustomDataController;
class TcxCustomDataField;

enum TcxDataSortOrder : uint8_t { soNone = 0, soAscending = 1, soDescending = 2 };
DECLARE_ENUM_INFO(TcxDataSortOrder)

struct TcxDataSortingFieldInfo {
  TcxCustomDataField* Field;
  TcxDataSortOrder SortOrder;
};

// An ordered list of fields with a direction each. Every change calls OnChanged.
class TcxSortingFieldList : public TObject {
  DECLARE_CLASS(TcxSortingFieldList, TObject)
public:
  std::function<void()> OnChanged;

  virtual void ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder);
  void Add(TcxCustomDataField* field, TcxDataSortOrder sortOrder);
  void Insert(int index, TcxCustomDataField* field, TcxDataSortOrder sortOrder);
  void Move(int curIndex, int newIndex);
  void Delete(int index);
  void Remove(TcxCustomDataField* field);
  void Clear();
  int Find(const TcxCustomDataField* field) const;
  TcxDataSortOrder GetSortOrder(const TcxCustomDataField* field) const;
  void SetSortOrder(int index, TcxDataSortOrder sortOrder);
  void CheckField(TcxCustomDataField* field);
  void AddFields(const TcxSortingFieldList& list);
  void ChangeGroupIndex(TcxCustomDataField* field, int index);
  int GetCount() const { return static_cast<int>(FItems.size()); }
  const TcxDataSortingFieldInfo& GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }

protected:
  void Changed() {
    if (OnChanged) OnChanged();
  }
  std::vector<TcxDataSortingFieldInfo> FItems;
};

// Grouping levels always have a direction: "none" means ascending.
class TcxGroupingFieldList : public TcxSortingFieldList {
  DECLARE_CLASS(TcxGroupingFieldList, TcxSortingFieldList)
public:
  void ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder sortOrder) override;
  // Each level takes its field's direction in `sortingList`, ascending when unsorted.
  void SyncSortOrders(const TcxSortingFieldList& sortingList);
};

struct TcxDataGroupInfo {
  int RowIndex = 0;
  bool Expanded = false;
  int Level = 0;
  int BeginIndex = 0;
  int EndIndex = 0;
  Variant SummaryValues;
  // The grouping value the group was made for, read while the groups are
  // built for keeping expanded groups (Empty when not read): a record's
  // value changed since then must not rename the group it leads.
  Variant Value;
};

struct TcxGroupsRowInfo {
  bool Expanded = false;
  int Level = 0;
  int RecordListIndex = -1;
};

// Groups in pre-order (a group, then all its descendants). A last-level
// group's range is a range of the sorted record list; an upper group's range
// is the positions of its descendants in this list.
class TcxDataGroups : public TObject {
  DECLARE_CLASS(TcxDataGroups, TObject)
public:
  std::vector<TcxCustomDataField*> Fields;

  int Count() const { return static_cast<int>(FItems.size()); }
  TcxDataGroupInfo& Item(int index) { return FItems.at(static_cast<size_t>(index)); }
  const TcxDataGroupInfo& Item(int index) const { return FItems.at(static_cast<size_t>(index)); }
  int LevelCount() const { return static_cast<int>(Fields.size()); }
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  bool IsLastLevel(int index) const { return Item(index).Level == LevelCount() - 1; }

  int GetRowCount() const;
  void GetRowInfo(int rowIndex, TcxGroupsRowInfo& info) const;
  int FindByRowIndex(int rowIndex, int& group) const;
  int GetDataGroupIndexByRowIndex(int rowIndex) const;
  int GetDataGroupIndexByRowIndexAndLevel(int rowIndex, int level) const;
  int GetLevel(int groupIndex) const { return IsValid(groupIndex) ? Item(groupIndex).Level : -1; }
  int GetParent(int groupIndex) const;
  int GetChildCount(int groupIndex) const;
  int GetChildIndex(int groupIndex, int n) const;
  int GetChildRecordListIndex(int groupIndex, int n) const;
  int FindLastLevelGroup(int recordListIndex, int level) const;
  // The last-level group whose record range holds the position; -1 when none.
  int FindLastLevelGroupByListIndex(int recordListIndex) const;
  // The first record-list position below a group.
  int GetFirstRecordListIndex(int groupIndex) const;
  void GetRecordListRange(int groupIndex, int& first, int& last) const;
  bool IsGroupVisible(int groupIndex) const;
  bool ExpandParents(int groupIndex, bool expandSelf);
  void ChangeExpanding(int rowIndex, bool expanded, bool recursive);
  void RecalculateRowIndexes();
  void Clear() {
    FItems.clear();
    Fields.clear();
  }
  void AddField(TcxCustomDataField* field) { Fields.push_back(field); }
  int AddGroup(const TcxDataGroupInfo& info) {
    FItems.push_back(info);
    return Count() - 1;
  }

private:
  std::vector<TcxDataGroupInfo> FItems;
};

// The grouping face of a controller for the owning control.
class TcxDataControllerGroups : public TObject {
  DECLARE_CLASS(TcxDataControllerGroups, TObject)
public:
  explicit TcxDataControllerGroups(TcxCustomDataController* dataController) : FDataController(dataController) {}

  void ChangeExpanding(int rowIndex, bool expanded, bool recursive);
  void ChangeGrouping(int itemIndex, int groupIndex);
  int GetGroupingItemCount() const;
  int GetGroupingItemIndex(int level) const;
  int GetItemGroupIndex(int itemIndex) const;
  int GetChildCount(int dataGroupIndex) const;
  int GetChildDataGroupIndex(int dataGroupIndex, int n) const;
  int GetChildRecordIndex(int dataGroupIndex, int n) const;
  int GetDataGroupIndexByRowIndex(int rowIndex) const;
  int GetLevel(int dataGroupIndex) const;
  void LoadRecordIndexes(std::vector<int>& list, int dataGroupIndex) const;
  void LoadRecordIndexesByRowIndex(std::vector<int>& list, int rowIndex) const;

private:
  TcxDataGroups& DataGroups() const;
  TcxCustomDataController* FDataController;
};

}  // namespace tarnel::datacontroller
