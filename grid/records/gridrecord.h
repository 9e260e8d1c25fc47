// The record objects in front of a view's data-controller rows and the
// view data that holds them; a record is short-lived: every change of the
// row set rebuilds them, and a record nothing holds is released once it
// leaves the screen, so nothing keeps one across data changes or layouts
// without holding it. The data stays in the data controller; a record
// keeps only the row's placement.
#pragma once

#include <unordered_map>
#include <vector>

#include "datacontroller/controller/datacontrollerinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "grid/viewinfo/keptblocks.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxCustomDataController;
}

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridTableViewData;

// What a record's layout object answers: the record tells it when it goes,
// so that no layout keeps a destroyed record.
class TcxGridRecordViewInfoLink {
public:
  virtual void RecordDestroyed() = 0;

protected:
  ~TcxGridRecordViewInfoLink() = default;
};

// Records take three arguments to be made, so their classes carry a factory.
class TcxCustomGridRecordMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxCustomGridRecord* CreateRecord(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo,
                                            int index) const;
};
template <class T> class TcxGridRecordMetaOf : public TcxCustomGridRecordMeta {
public:
  using TcxCustomGridRecordMeta::TcxCustomGridRecordMeta;
  TcxCustomGridRecord* CreateRecord(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo,
                                    int index) const override {
    return new T(viewData, rowInfo, index);
  }
};

class TcxCustomGridRecord : public TObject {
  DECLARE_CLASS_META(TcxCustomGridRecord, TObject, TcxGridRecordMetaOf<TcxCustomGridRecord>)
public:
  TCX_GRID_KEPT_BLOCKS
  // Index -1 is the new-item record.
  TcxCustomGridRecord(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo, int index)
      : FViewData(viewData), FIndex(index), FRowInfo(rowInfo) {}
  ~TcxCustomGridRecord() override;

  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  int Index() const { return FIndex; }
  const TcxRowInfo& RowInfo() const { return FRowInfo; }
  int Level() const { return FRowInfo.Level; }
  int RecordIndex() const { return FRowInfo.RecordIndex; }
  bool IsNewItemRecord() const;
  bool IsEditing() const;
  bool HasDataRecord() const;
  // The record's current layout object; nullptr while it is not laid out.
  TObject* ViewInfo = nullptr;
  // The layout's link back, set with ViewInfo.
  TcxGridRecordViewInfoLink* ViewInfoLink = nullptr;
  bool Visible() const { return ViewInfo != nullptr; }

  virtual void DoCollapse(bool recursive) {}
  virtual void DoExpand(bool recursive) {}
  virtual bool KeepsCharAfterExpandKey() { return false; }
  virtual bool Expandable() { return false; }
  virtual bool Expanded() { return false; }
  virtual bool DrawFocused();
  virtual bool DrawSelected();
  virtual bool HasCells() { return false; }
  virtual bool IsDataRowKind() { return true; }
  virtual bool IsFirst() { return FIndex == 0; }
  virtual bool IsLast();
  virtual bool IsGroupLevelKind() { return false; }
  virtual TcxCustomGridRecord* ParentRecord();
  virtual bool GetSelected();
  virtual bool IsFullyVisible() { return IsNewItemRecord(); }
  virtual void SetSelected(bool value);
  virtual void GetDisplayText(int itemIndex, std::string& text);
  virtual int GetValueCount();
  virtual Variant GetValue(int itemIndex);
  virtual bool CanFocus() { return true; }
  virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TcxCustomGridRecord* GetLastFocusableChild(bool recursive) { return nullptr; }
  // Queues a repaint of the item's cell, of the whole record for nullptr.
  virtual void Invalidate(TcxCustomGridTableItem* item);
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);

  bool Focused() const;
  void SetFocused(bool value);
  bool Selected() { return GetSelected(); }
  void SetExpanded(bool value);
  void Expand(bool recursive);
  void Collapse(bool recursive);
  // The last record of its level: the next record lies outside it.
  bool IsLastOfLevel(int levelOffset);
  void RefreshRecordInfo();

private:
  friend class TcxCustomGridTableViewData;
  TcxCustomGridTableViewData* FViewData;
  int FIndex;
  TcxRowInfo FRowInfo;
};

// A row of the table views.
class TcxCustomGridRow : public TcxCustomGridRecord {
  DECLARE_CLASS_META(TcxCustomGridRow, TcxCustomGridRecord, TcxGridRecordMetaOf<TcxCustomGridRow>)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  virtual bool ExpandOnDblClick() { return Expandable(); }
};

class TcxGridDataRow : public TcxCustomGridRow {
  DECLARE_CLASS_META(TcxGridDataRow, TcxCustomGridRow, TcxGridRecordMetaOf<TcxGridDataRow>)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  bool HasCells() override { return true; }
};

class TcxGridNewItemRow : public TcxGridDataRow {
  DECLARE_CLASS_META(TcxGridNewItemRow, TcxGridDataRow, TcxGridRecordMetaOf<TcxGridNewItemRow>)
public:
  using TcxGridDataRow::TcxGridDataRow;
};

// A data row of a view with detail levels: its expansion shows detail
// views, which the data controller creates and keeps.
class TcxGridMasterDataRow : public TcxGridDataRow {
  DECLARE_CLASS_META(TcxGridMasterDataRow, TcxGridDataRow, TcxGridRecordMetaOf<TcxGridMasterDataRow>)
public:
  using TcxGridDataRow::TcxGridDataRow;
  bool Expandable() override { return HasChildren() || Expanded(); }
  bool Expanded() override;
  void DoCollapse(bool recursive) override;
  void DoExpand(bool recursive) override;
  TcxCustomGridRecord* GetFirstFocusableChild() override;
  TcxCustomGridRecord* GetLastFocusableChild(bool recursive) override;
  // Whether any child level has detail rows for this record.
  bool HasChildren();
  // A focus inside one of this row's details (an editor open there, say)
  // would stay in windows a collapse hides: the editors from the focused
  // view up close keeping their values, and this row takes the focus. A
  // refused value raises with its editor kept. Answers the row that now
  // stands for this row's record (this one unless posting made the rows
  // anew), nullptr when the record went.
  TcxGridMasterDataRow* TakeFocusFromDetails();
  int DetailGridViewCount();
  TcxCustomGridView* DetailGridViews(int index);
  int ActiveDetailIndex();
  void SetActiveDetailIndex(int value);
  TcxCustomGridView* ActiveDetailGridView();
  bool ActiveDetailGridViewExists();
};

class TcxGridGroupRow : public TcxCustomGridRow {
  DECLARE_CLASS_META(TcxGridGroupRow, TcxCustomGridRow, TcxGridRecordMetaOf<TcxGridGroupRow>)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  bool KeepsCharAfterExpandKey() override { return true; }
  bool Expandable() override { return true; }
  bool Expanded() override { return RowInfo().Expanded; }
  bool IsDataRowKind() override { return false; }
  bool IsGroupLevelKind() override;
  void DoCollapse(bool recursive) override;
  void DoExpand(bool recursive) override;
  // The master row among the group's rows whose detail (or a detail inside
  // it) holds the grid's focus; nullptr when none does.
  TcxGridMasterDataRow* MasterRowOfFocusedDetail();
  // "<caption of the grouped item> : <group value>", then the group's
  // summary text when it has one.
  std::string GetGroupDisplayText();
};

// A record held by its place rather than by its object, for whatever
// outlives a layout (a drag's pending action, a queued repaint, a
// highlight): the object may be released and made again meanwhile.
struct TcxGridRecordRef {
  TcxCustomGridTableViewData* ViewData = nullptr;
  // The row; -1 with NewItemRecord.
  int Index = -1;
  bool NewItemRecord = false;

  static TcxGridRecordRef Of(TcxCustomGridRecord* record);
  bool Assigned() const { return ViewData != nullptr; }
  // The record at the place, made again when released; nullptr when the
  // place is empty or past the records.
  TcxCustomGridRecord* Get() const;
  // The record only while its object lives (nothing else is on screen).
  TcxCustomGridRecord* Find() const;
  bool operator==(const TcxGridRecordRef&) const = default;
};

// While one lives, record objects that nothing holds are not released:
// the release asked for by a layout waits until the last one goes. Input
// handlers take one, so that a record they looked up survives the layouts
// their work causes.
class TcxGridRecordsHold {
public:
  TcxGridRecordsHold();
  ~TcxGridRecordsHold();
  TcxGridRecordsHold(const TcxGridRecordsHold&) = delete;
  TcxGridRecordsHold& operator=(const TcxGridRecordsHold&) = delete;
  static bool Active();
};

// Owns the record objects of a table view. A record object is made when
// its row is first asked for and lives while something holds it: a layout
// that shows it, the focus, the edit. ReleaseUnheldRecords frees the rest
// with their layout cache items; every real layout asks for it, so the
// objects alive stay a few screens' worth whatever the records scrolled
// past. Whatever must outlive a layout keeps a TcxGridRecordRef.
class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  DECLARE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
  using TcxCustomGridViewData::TcxCustomGridViewData;
  ~TcxCustomGridTableViewData() override;
  TcxCustomGridTableView* GridView() const;

  virtual TClass GetRecordClass(const TcxRowInfo& rowInfo) = 0;
  virtual TClass GetNewItemRecordClass() = 0;
  // Takes the data controller's new row count; every record object goes.
  virtual void Refresh(int recordCount);
  virtual bool HasNewItemRecord() { return false; }

  int RecordCount() const { return FRecordCount; }
  // Made on first request; the index must lie among the records.
  TcxCustomGridRecord* Records(int index);
  // nullptr outside the records.
  TcxCustomGridRecord* GetRecordByIndex(int index);
  // The record's object while it lives, never made: nullptr for a record
  // that is not shown, focused or edited.
  TcxCustomGridRecord* FindRecord(int index) const;
  // How many record objects live, the new-item record left out.
  int LiveRecordCount() const { return static_cast<int>(FRecords.size()); }
  // Frees the record objects nothing holds, and their layout cache items;
  // waits while a TcxGridRecordsHold lives.
  void ReleaseUnheldRecords();
  // The new-item record for its record index, or the record of that
  // record's row; nullptr when it has none (nothing is expanded to reach it).
  TcxCustomGridRecord* GetRecordByRecordIndex(int recordIndex);
  bool IsRecordIndexValid(int index) const { return index >= 0 && index < RecordCount(); }
  TcxCustomGridRecord* EditingRecord() const { return FEditingRecord; }
  // Swallow the next character: set by a numeric-pad expand key. Kept
  // here, as the expansion makes the records anew.
  bool EatNextKeyPress = false;
  TcxCustomGridRecord* NewItemRecord() const { return FNewItemRecord; }
  // Row placements changed but not their count.
  void RefreshRecordsInfo();
  void CheckNewItemRecord();
  void RecreateNewItemRecord();
  void DestroyRecords();
  void Collapse(bool recursive);
  void Expand(bool recursive);

private:
  friend class TcxGridRecordsHold;
  void UpdateEditingRecord();
  bool IsRecordHeld(const TcxCustomGridRecord* record, int focusedIndex) const;
  void DoReleaseUnheldRecords();
  // The made records by row: a few screens' worth, so a map keeps neither
  // the memory nor a change of the row count growing with the rows.
  using TRecords = std::unordered_map<int, TcxCustomGridRecord*>;
  TRecords FRecords;
  TcxSpareMapNodes<TRecords> FSpareNodes;
  // Storage for the list of records a release frees.
  std::vector<TcxCustomGridRecord*> FReleasedSpare;
  // The record class Records last made a record of, and its metaclass.
  TClass FLastRecordClass = nullptr;
  const TcxCustomGridRecordMeta* FLastRecordMeta = nullptr;
  int FRecordCount = 0;
  bool FReleasePending = false;
  TcxCustomGridRecord* FEditingRecord = nullptr;
  TcxCustomGridRecord* FNewItemRecord = nullptr;
};

// The view data of the grid's table views: group rows, master rows when
// the view has detail levels, data rows otherwise.
class TcxGridViewData : public TcxCustomGridTableViewData {
  DECLARE_CLASS(TcxGridViewData, TcxCustomGridTableViewData)
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  TClass GetRecordClass(const TcxRowInfo& rowInfo) override;
  TClass GetNewItemRecordClass() override { return &TcxGridNewItemRow::StaticClass(); }
  bool HasNewItemRecord() override;
  int RowCount() const { return RecordCount(); }
  TcxCustomGridRow* Rows(int index) { return static_cast<TcxCustomGridRow*>(Records(index)); }
  TcxCustomGridRow* NewItemRow() const { return static_cast<TcxCustomGridRow*>(NewItemRecord()); }
};

}  // namespace tarnel::grid
