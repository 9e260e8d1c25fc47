// The data controller: the hub that holds a control's items as data fields,
// stores or fetches their records and offers rows, focus, selection,
// sorting, grouping, filtering, summaries, search and record editing; its
// change notices; and the unbound controller.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontrollerinfo.h"
#include "datacontroller/filters/datafilter.h"
#include "datacontroller/controller/dataprovider.h"
#include "datacontroller/controller/datarelations.h"
#include "datacontroller/controller/datasearch.h"
#include "datacontroller/grouping/datasummary.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Ties a control to its data through two numberings: record indexes address the storage, row
// indexes address the rows held by the info object. Row, lock and expanding calls go to that info
// object, while record sources are attached through the provider. Changes are described by bits in
// a change set and reach the owning control as small notice objects, one class for each kind of
// change. Derived controllers adapt the behaviour by overriding methods that answer classes,
// values or texts. BeginUpdate pairs with EndUpdate, and the controller can be freed while an
// EndUpdate or Post is still running.
enum TcxDataControllerOption : uint8_t {
  dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding,
  dcoSortByDisplayText
};
using TcxDataControllerOptions = TSet<TcxDataControllerOption>;

// Bits of the controller's change set.
namespace cxDataChange {
// Each constant is one separate bit, so several changes fit in one uint16_t: Data | Focus is 2 + 4
// = 6, and 6 & Focus gives 4, which tests as set. A new constant must be an unused power of two no
// higher than 32768, or it overlaps another change or falls outside the type.
inline constexpr uint16_t Layout = 1, Data = 2, Focus = 4, Selection = 8, Detail = 16, Summary = 32, Search = 64,
                          SortingChanged = 128, GroupingChanged = 256, CloneDataLoaded = 512, Bookmark = 1024,
                          UpdateRecord = 2048;
}

// What the owning control hears, one notice at a time.
class TcxUpdateControlInfo : public TObject {
  // The base carries no data, so a receiver has to find out the derived class before it can read
  // details. Notices without fields, such as those for layout and search, say everything by their
  // class alone.
  DECLARE_CLASS(TcxUpdateControlInfo, TObject)
};
// The controller's pending copies of these three values start as All, -1 and -1, the state in
// which neither index points at a particular item or record. A receiver must therefore check an
// index for -1 before using it.
class TcxDataChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
public:
  TcxDataChangedInfo(TcxDataChangeKind kind, int itemIndex, int recordIndex)
      : Kind(kind), ItemIndex(itemIndex), RecordIndex(recordIndex) {}
  TcxDataChangeKind Kind;
  int ItemIndex, RecordIndex;
};
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
};
// Carries a record index, not a row index. A receiver that draws rows has to translate it first,
// for instance with GetRowIndexByRecordIndex, because sorting, grouping and filtering make the two
// numbers differ.
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
public:
  explicit TcxUpdateRecordInfo(int recordIndex) : RecordIndex(recordIndex) {}
  int RecordIndex;
};
class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
public:
  // The previous row comes first. Both arguments are plain ints, so a swapped pair compiles
  // without complaint and reports the move backwards.
  TcxFocusedRowChangedInfo(int prev, int focused) : PrevFocusedRowIndex(prev), FocusedRowIndex(focused) {}
  int PrevFocusedRowIndex, FocusedRowIndex;
};
// Separate from the row notice because a record can keep the focus while its row number changes:
// if sorting moves record 7 from row 2 to row 5, both record fields hold 7 and the row fields hold
// 2 and 5. There is no constructor with arguments; the sender fills the fields after creation, and
// one it leaves out stays at -1, meaning none.
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
public:
  int PrevFocusedRecordIndex = -1, FocusedRecordIndex = -1, FocusedRowIndex = -1, PrevFocusedRowIndex = -1;
  bool NewItemRowFocusingChanged = false;
};
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
public:
  std::vector<int> RowIndexes;
  int GetCount() const { return static_cast<int>(RowIndexes.size()); }
  // An index outside the list throws std::out_of_range instead of reading past the end. A negative
  // index is caught too: the cast turns -1 into the largest size_t, which at() rejects. Valid
  // values run from 0 to GetCount() - 1.
  int GetRowIndex(int index) const { return RowIndexes.at(static_cast<size_t>(index)); }
};
class TcxSearchChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
};

// Declared ahead of its definition because the callback types below name it as their sender, and
// the class in turn has members of those types.
class TcxCustomDataController;
// Left incomplete here, as references and a unique_ptr need no more. The controller's destructor
// must be defined where the full class is known, since that is where the unique_ptr deletes the
// matcher.
class TcxTextPrefixMatcher;
using TcxDataControllerCompareEvent = std::function<void(TcxCustomDataController* sender, int recordIndex1,
                                                         int recordIndex2, int itemIndex, const Variant& v1,
                                                         const Variant& v2, int& compare)>;
using TcxDataRecordChangedEvent =
    std::function<void(TcxCustomDataController* sender, int recordIndex, int itemIndex)>;
using TcxUpdateControlEvent = std::function<void(TcxUpdateControlInfo* info)>;
using TcxDataControllerNotifyHandler = std::function<void(TcxCustomDataController* sender)>;
using TcxForEachRowProc = std::function<void(int rowIndex, const TcxRowInfo& rowInfo)>;

class TcxCustomDataController : public TPersistent {
  DECLARE_CLASS(TcxCustomDataController, TPersistent)
public:
  // The info object must exist before any method that forwards to it is called: Info(),
  // GetRowCount(), BeginUpdate() and others dereference FInfo without a check, and the field
  // itself starts out empty.
  explicit TcxCustomDataController(TComponent* owner);
  ~TcxCustomDataController() override;
  // Groups, fields, search and notifier each receive a pointer to this controller when they are
  // built, so a copied controller would hold parts that point back at the original. Declaring this
  // also leaves the class without an implicit move constructor; pass controllers by pointer or
  // reference.
  TcxCustomDataController(const TcxCustomDataController&) = delete;

  TPersistent* GetOwner() override { return FOwner; }
  TComponent* Owner() const { return FOwner; }
  bool Active() const { return FActive; }
  TcxDataStorage& Storage() { return FStorage; }
  TcxCustomDataFieldList& Fields() { return FFields; }
  TcxDataControllerGroups& Groups() { return FGroups; }
  // Creation on first use lets an override of CreateFilter take part. A virtual call made in this
  // class's constructor would reach only the base version.
  TcxDataFilterCriteria& Filter();
  // The filter criteria class of the controller, made on first use.
  virtual std::unique_ptr<TcxDataFilterCriteria> CreateFilter() {
    return std::make_unique<TcxDataFilterCriteria>(this);
  }
  TcxDataControllerSearch& Search() { return FSearch; }
  TcxDataSummary& Summary();
  TcxCustomDataProvider& Provider();
  TcxCustomDataControllerInfo& Info() { return *FInfo; }
  TcxDataControllerNotifier& Notifier() { return FNotifier; }
  TcxDataControllerOptions Options() const { return FOptions; }
  void SetOptions(TcxDataControllerOptions value);

  TcxDataControllerCompareEvent OnCompare;
  TNotifyEvent OnDataChanged;
  TNotifyEvent OnGroupingChanged;
  TcxDataRecordChangedEvent OnRecordChanged;
  TNotifyEvent OnSortingChanged;
  TcxUpdateControlEvent OnUpdateControl;
  void Assign(TPersistent* source) override;

  // Items and fields.
  virtual TcxCustomDataField* AddInternalField();
  virtual TcxCustomDataField* AddField();
  virtual TcxCustomDataField* AddItem(TObject* item);
  virtual void RemoveItem(TObject* item);
  virtual void UpdateItemIndexes();
  // The control item of an index; the base answers the object the field serves.
  virtual TObject* GetItem(int index);
  virtual int GetItemCount() { return FFields.GetItemCount(); }
  // Items of this class carry no ID of their own: an item's position among
  // the items stands for one, so that a filter written and read back, or
  // copied to a controller with the same items, keeps each condition on its
  // item. -1 for an object that is no item here.
  virtual int GetItemID(TObject* item);
  // The first item whose ID is `id`; nullptr for a negative or unknown ID.
  virtual TObject* FindItemByID(int id);
  // Works by chaining the two lookups: the object's ID is taken first and then searched for among
  // the items here. An object that is no item here gets -1 from GetItemID, which FindItemByID
  // turns into nullptr. A derived class with real IDs has to override both methods together, or
  // the ID of one scheme is looked up in the other.
  virtual TObject* FindCorrespondingItem(TObject* item) { return FindItemByID(GetItemID(item)); }
  // This and the next two methods answer a class object, not an instance, so a derived controller
  // chooses its field, provider and selection types by overriding them.
  virtual TClass GetFieldClass() { return &TcxCustomDataField::StaticClass(); }
  virtual TClass GetDataProviderClass() { return &TcxCustomDataProvider::StaticClass(); }
  virtual TClass GetDataSelectionClass() { return &TcxDataSelection::StaticClass(); }
  virtual bool IsProviderField(TcxCustomDataField* field);
  virtual bool GetItemForcedConversion(int itemIndex);
  virtual bool GetItemTextStored(int itemIndex);
  virtual bool GetItemSortByDisplayText(int itemIndex) { return false; }
  virtual int GetItemValueKind(int itemIndex) { return 1; }
  virtual void ChangeItemForcedConversion(int itemIndex, bool value);
  virtual void ChangeTextStored(int itemIndex, bool value);
  virtual void ChangeValueTypeClass(int itemIndex, TcxValueTypeClass value);
  TcxValueTypeClass GetItemValueTypeClass(int itemIndex);
  virtual void DoValueTypeClassChanged(int itemIndex) {}
  virtual void PrepareField(TcxCustomDataField* field) {}
  virtual void PrepareFields();
  // An override has to call this base version as well, or the field list does not hear that the
  // component is gone.
  virtual void ComponentRemoved(TComponent* component) { FFields.ComponentRemoved(component); }
  virtual void FieldRemoved(TcxCustomDataField* field);
  TcxCustomDataField* GetItemField(int itemIndex);
  void CheckItemIndex(int itemIndex);
  void CheckRecordIndex(int recordIndex);

  // Records and values.
  virtual int GetRecordCount() { return FStorage.RecordCount(); }
  virtual void SetRecordCount(int count);
  virtual void GetValue(int recordIndex, int itemIndex, Variant& value);
  // Forwards to the virtual overload, so an override of that one serves both forms. If the
  // override leaves `v` untouched, the caller gets a default Variant. A derived class that
  // declares only one GetValue hides the other by name and needs a using declaration to keep both
  // callable on its own type.
  Variant GetValue(int recordIndex, int itemIndex) {
    Variant v;
    GetValue(recordIndex, itemIndex, v);
    return v;
  }
  virtual void SetValue(int recordIndex, int itemIndex, const Variant& value);
  virtual void GetDisplayText(int recordIndex, int itemIndex, std::string& text);
  // Same arrangement as the short form of GetValue: the virtual overload does the work, and a text
  // it does not fill in comes back empty.
  std::string GetDisplayText(int recordIndex, int itemIndex) {
    std::string t;
    GetDisplayText(recordIndex, itemIndex, t);
    return t;
  }
  virtual void SetDisplayText(int recordIndex, int itemIndex, const std::string& text);
  virtual void GetInternalValue(int recordIndex, TcxCustomDataField* field, Variant& value);
  virtual void GetInternalDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text);
  // Grouping has a hook of its own so that a derived class can group by something other than the
  // stored value, a part of it for example, without changing what GetInternalValue gives to
  // filters and other callers.
  virtual void GetGroupingValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
    GetInternalValue(recordIndex, field, value);
  }
  virtual void GetGroupingValues(int recordIndex, std::vector<Variant>& values);
  virtual int AppendRecord();
  virtual void RecordLoaded(int recordIndex) { Provider().RecordLoaded(recordIndex); }
  virtual void UpdateRecordFromReader(int sourceRecordIndex, int recordIndex);
  virtual void WriteRecordValueToProvider(TcxValueDef* valueDef, int recordIndex, TcxValueDefReader* reader);
  virtual int AppendRecordFromReader(TcxValueDefReader* reader);
  virtual void DeleteRecordData(int recordIndex);
  // A detail knows its master by record index, and those indexes shift. After an insert at 2, a
  // detail of record 5 belongs to record 6; after record 2 is deleted, a detail of record 5
  // belongs to record 4. Without the adjustment, details would show up under the wrong master.
  virtual void AdjustDetailsAfterInsert(int recordIndex);
  virtual void AdjustDetailsBeforeDelete(int recordIndex);
  int InternalAppendRecord();
  int InternalInsertRecord(int recordIndex);
  void InternalDeleteRecord(int recordIndex);

  // Editing.
  virtual void Append();
  virtual void Insert();
  virtual void Edit();
  virtual bool EditItem(int itemIndex);
  virtual void Post();
  virtual void Cancel();
  virtual void CancelEdit();
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  virtual void GetEditValue(int itemIndex, int valueKind, Variant& value);
  virtual bool SetEditValue(int itemIndex, const Variant& value, int valueKind);
  virtual int GetEditingRecordIndex();
  virtual int GetEditState();
  virtual int GetEditOperations();
  bool IsEditing();
  virtual bool CanFocusRecord(int recordIndex);
  virtual bool CanSelectRow(int rowIndex) { return true; }
  virtual void ResetEditingRecord(int recordIndex);
  virtual void NotifyEditingEnd() {}
  // Writes `done` itself, so whatever the caller had stored there is lost: the base always reports
  // that no control was focused.
  virtual void FocusControl(int itemIndex, bool& done) { done = false; }
  virtual void CheckBrowseMode() {}
  virtual bool CheckMasterBrowseMode() { return true; }
  virtual int CalcEditingRecordIndex();
  virtual int GetActiveRecordIndex() { return GetFocusedRecordIndex(); }
  virtual int GetFocusedDataRecordIndex();
  virtual void RefreshExternalData() {}

  // Bookmarks.
  void SaveBookmark();
  void ClearBookmark();
  void GotoBookmark();
  // Looks at the record index alone. A controller that keeps another kind of bookmark has to
  // override this together with the saving, clearing and going-to methods below, or it would be
  // asked about an index it never sets.
  virtual bool IsBookmarkAvailable() { return FBookmark != -1; }
  virtual bool IsBookmarkRow(int rowIndex);
  // What a bookmark is: the base keeps a record index; a controller that
  // holds only part of its records keeps something of its own. Saving
  // answers whether the bookmark changed.
  virtual bool InternalSaveBookmark();
  virtual void InternalClearBookmark() { FBookmark = -1; }
  // Hands the kept index on as it is, -1 included, so whoever calls this directly should first ask
  // IsBookmarkAvailable.
  virtual void InternalGotoBookmark() { ChangeFocusedRecordIndex(FBookmark); }
  virtual void CheckBookmarkValid(int recordIndex);
  virtual bool IsBookmarkInvalid(int recordIndex);
  int Bookmark() const { return FBookmark; }
  // A reload renumbered the records: the bookmark goes to its record's new
  // index, or (-1) goes when its record is gone.
  void MoveBookmark(int recordIndex);

  // A count, not a flag, so locks can nest: after two locks, one unlock leaves the count at 1 and
  // lookup stays locked. Each lock needs exactly one unlock, on early exits and exceptions too,
  // because IsLookupLocked takes every value other than 0 as locked.
  void LockLookup() { ++FLookupLockCount; }
  void UnlockLookup() { --FLookupLockCount; }
  bool IsLookupLocked() const { return FLookupLockCount != 0; }

  virtual bool IsDestroying();
  virtual bool IsLoading();
  bool IsReading();
  bool IsGridMode() { return Provider().IsGridMode(); }
  // The presence of a record source decides, not that of a provider: Provider() answers a
  // reference in either case.
  virtual bool IsProviderMode() { return Provider().RecordSource() != nullptr; }
  virtual bool IsSingleSelect() { return !FMultiSelect; }
  // Without a record source this is true only while a rebuild of the structure is pending; with
  // one it is true at all times, because the records then have to come through the provider.
  virtual bool IsDataLoadRequired() { return IsProviderMode() || FStructureRebuildPending; }
  virtual bool IsRecordReaderMode() { return false; }

  // Master side of master-detail.
  TcxCustomDataRelationList& GetRelations();
  // Asks without touching the list. GetRelations answers a reference and so must have a list to
  // give, which makes this the call for code that merely wants to know.
  bool HasRelations() const { return FRelations != nullptr; }
  virtual TClass GetRelationClass() { return &TcxCustomDataRelation::StaticClass(); }
  TObject* GetDetailLinkObject(int recordIndex, int relationIndex);
  TcxCustomDataController* GetDetailDataController(int recordIndex, int relationIndex);
  bool IsDetailCreated(int recordIndex, int relationIndex);
  bool HasDetailChildren(int recordIndex, int relationIndex);
  int GetDetailActiveRelationIndex(int recordIndex);
  void ChangeDetailActiveRelationIndex(int recordIndex, int relationIndex);
  bool GetDetailExpanding(int recordIndex);
  bool ChangeDetailExpanding(int recordIndex, bool expanded);
  void ClearDetails(int recordIndex, int relationIndex);
  void ClearAllDetails();
  void CollapseDetails();
  void ClearDetailHasChildren();
  void ForEachDetail(TcxCustomDataRelation* relation, const std::function<void(TcxCustomDataController*)>& proc);
  // The link object is opaque to this class: this method makes it for a master record, and the
  // next one finds the detail's controller from it. Both answer nullptr here, so a class that
  // supports details has to override the two as a pair, and callers have to expect nullptr.
  virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) { return nullptr; }
  virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* linkObject) { return nullptr; }
  virtual bool CanChangeDetailExpanding(int recordIndex, bool expanded) { return true; }
  virtual int GetDefaultActiveRelationIndex() { return 0; }
  virtual void ClearDetailsOfItem(TObject* item);
  virtual void RelationsChanged(TcxCustomDataRelation* relation);

  // Detail side of master-detail.
  TcxCustomDataRelation* GetMasterRelation() const { return FMasterRelation; }
  TcxCustomDataController* GetMasterDataController() const;
  int GetMasterRecordIndex() const { return FMasterRecordIndex; }
  // Tests the relation alone and so does not tell a pattern from a clone. Code that relies on a
  // bound master record has to ask GetDetailMode for 2.
  bool IsDetailMode() const { return FMasterRelation != nullptr; }
  // 0 not a detail, 1 pattern, 2 clone bound to a master record.
  int GetDetailMode() const;
  bool IsPattern() const { return GetDetailMode() == 1; }
  TcxCustomDataController* GetPatternDataController();
  TcxCustomDataController* GetRootDataController();
  void SetMasterRelation(TcxCustomDataRelation* relation, bool isPattern);
  virtual void InternalSetMasterRelation(TcxCustomDataRelation* relation, int masterRecordIndex);
  void SetIsPattern(bool value);
  // Calls that may free the controller on the way watch for it: `*alive`
  // turns false when the controller is destroyed while watched.
  void WatchDestruction(bool* alive) { FPostCalls.push_back(alive); }
  // Takes out one entry per call and ignores a pointer that is not in the list. A watcher must
  // unwatch before its bool goes out of scope, or the controller would later write through a
  // dangling pointer. Once the bool has turned false, the controller no longer exists and this
  // must not be called on it.
  void UnwatchDestruction(bool* alive) {
    auto it = std::find(FPostCalls.begin(), FPostCalls.end(), alive);
    if (it != FPostCalls.end()) FPostCalls.erase(it);
  }
  // True while a detail's link object is being created for a master record.
  bool IsCreatingLinkObject() const { return FCreatingLinkObject; }
  // Set by the owning control on the controllers of its cloned detail views.
  bool DetailClone = false;

  // Rows, focus, selection.
  int GetRowCount() { return FInfo->GetRowCount(); }
  void GetRowInfo(int rowIndex, TcxRowInfo& info);
  TcxRowInfo GetRowInfo(int rowIndex) {
    TcxRowInfo r;
    GetRowInfo(rowIndex, r);
    return r;
  }
  int GetRowIndexByRecordIndex(int recordIndex, bool makeVisible);
  void GetRowDisplayText(const TcxRowInfo& rowInfo, int itemIndex, std::string& text);
  void GetRowValue(const TcxRowInfo& rowInfo, int itemIndex, Variant& value);
  virtual void ForEachRow(bool selectedOnly, const TcxForEachRowProc& proc);
  int GetFocusedRowIndex() { return FInfo->GetFocusedRowIndex(); }
  int GetFocusedRecordIndex();
  bool ChangeFocusedRowIndex(int rowIndex);
  // Drops the answer of ChangeFocusedRowIndex; call that one directly where the result matters.
  void SetFocusedRowIndex(int rowIndex) { ChangeFocusedRowIndex(rowIndex); }
  void ChangeFocusedRecordIndex(int recordIndex);
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrev();
  void MoveBy(int distance);
  void Scroll(int distance);
  bool IsBOF();
  bool IsEOF();
  virtual void FocusChanging(int rowIndex) {}
  virtual void ChangeRowSelection(int rowIndex, bool selected);
  void ClearSelection();
  TcxDataSelection& GetSelection() { return FInfo->Selection(); }
  int GetSelectedCount();
  virtual int GetSelectedRowIndex(int index);
  bool IsRowSelected(int rowIndex);
  virtual void SelectAll();
  void SelectRows(int fromRowIndex, int toRowIndex);
  virtual void SelectFromAnchor(int rowIndex, bool keepSelection);
  virtual void SetSelectionAnchor(int rowIndex);
  // This and the next method each read AnchorRowIndex from the selection and do not go through one
  // another. A class that keeps its anchor elsewhere has to override both, along with
  // SetSelectionAnchor, to keep their answers in agreement.
  virtual int GetSelectionAnchorRowIndex() { return GetSelection().AnchorRowIndex; }
  virtual bool IsSelectionAnchorSet() { return GetSelection().AnchorRowIndex != -1; }
  virtual void SelectFocusedRow();
  bool FocusedRowSelected() const { return FFocusedRowSelected; }
  void SetFocusedRowSelected(bool value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool value);
  bool NewItemRowFocused() const { return FNewItemRowFocused; }
  void SetNewItemRowFocused(bool value);
  bool IsNewItemRowEditing();
  virtual int GetNewItemRecordIndex();
  // Selection cache: the previous count and single row, for the selection notice.
  void RefreshSelectionCache();

  // Sorting and grouping.
  void ChangeSorting(int itemIndex, TcxDataSortOrder sortOrder);
  void ChangeSortIndex(int itemIndex, int sortIndex);
  void ClearSorting(bool keepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(int itemIndex);
  int GetItemSortIndex(int itemIndex);
  void ChangeExpanding(int rowIndex, bool expanded, bool recursive) { FInfo->ChangeExpanding(rowIndex, expanded, recursive); }
  bool GroupingChangedFlag = false;
  bool SortingChangedFlag = false;

  // Comparison chain of sorting and grouping.
  virtual int CompareRecordsByField(int recordIndex1, int recordIndex2, TcxCustomDataField* field);
  // Negative when the first record comes earlier: 3 against 7 gives -4, 7 against 3 gives 4. Zero
  // comes only from equal indexes, so a comparison that ends here puts any two different records
  // in a definite order. Indexes from 0 upwards cannot overflow the subtraction.
  virtual int CompareRecordIndexes(int recordIndex1, int recordIndex2) { return recordIndex1 - recordIndex2; }
  virtual int CompareBySortingField(int recordIndex1, int recordIndex2, const TcxDataSortingFieldInfo& entry);
  virtual void GetSortingValue(int recordIndex, TcxCustomDataField* field, Variant& value);
  virtual bool NeedConversion(TcxCustomDataField* field);
  virtual bool NeedStringConversion(TcxCustomDataField* field);
  virtual bool NeedDisplayTextConversion(TcxCustomDataField* field);
  bool DisplayTextSortingSuspended = false;

  // Filtering.
  virtual bool FitsIncrementalFilter(int recordIndex);
  // Whether the display text of the field in the record passes `matcher`;
  // `scratch` holds a text that has to be made.
  bool TextMatches(const TcxTextPrefixMatcher& matcher, int recordIndex, TcxCustomDataField* field,
                   std::string& scratch);
  // Filtering by value and filtering by text have separate hooks. A class that changes what a
  // filter sees has to decide about this one and GetFilterDisplayText alike, since neither calls
  // the other.
  virtual void GetFilterDataValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
    GetInternalValue(recordIndex, field, value);
  }
  virtual void GetFilterDisplayText(int recordIndex, int itemIndex, std::string& text) {
    GetDisplayText(recordIndex, itemIndex, text);
  }
  virtual void GetFilterItemFieldCaption(TObject* item, std::string& text) { text.clear(); }
  // Falls back on the caption, so overriding GetFilterItemFieldCaption alone serves both. With
  // neither overridden, the text comes back empty, whatever it held before.
  virtual void GetFilterItemFieldName(TObject* item, std::string& text) { GetFilterItemFieldCaption(item, text); }
  virtual void FilterChanged();
  int ChangeIncrementalFilterText(int itemIndex, const std::string& text);
  bool SetIncrementalFilterText(const std::string& text);
  const std::string& GetIncrementalFilterText() const { return FIncrementalFilterText; }
  // Needs a field and a text. A field chosen with an empty text filters nothing, so the pointer
  // alone does not show that rows are being held back.
  bool IsIncrementalFiltering() const { return FIncrementalFilterField && !FIncrementalFilterText.empty(); }
  void ResetIncrementalFilter();
  TcxCustomDataField* IncrementalFilterField() const { return FIncrementalFilterField; }

  // Summaries.
  virtual TClass GetSummaryItemClass() { return &TcxDataSummaryItem::StaticClass(); }
  virtual TClass GetSummaryGroupItemLinkClass() { return &TcxDataSummaryGroupItemLink::StaticClass(); }
  virtual void SummaryChanged(bool structure) { FInfo->SummaryChanged(structure); }

  // Search and locate.
  virtual int FindRowByText(int startIndex, int itemIndex, const std::string& text, bool partial, bool circular,
                            bool forward);
  // False tells the caller that the base did not carry out such a search; a controller that can
  // search in grid mode overrides this.
  virtual bool SearchInGridMode(const std::string& text, bool forward, bool next) { return false; }
  virtual void GetSearchDisplayText(int recordIndex, int itemIndex, std::string& text) {
    GetDisplayText(recordIndex, itemIndex, text);
  }
  void BeginLocate();
  void EndLocate();
  int FindGroupRecord(int keyRecordIndex, int fieldCount);
  int FindRecordByFields(int keyRecordIndex, const std::vector<TcxCustomDataField*>& fields);
  TcxCustomDataField* SearchField = nullptr;
  bool Searching = false;
  std::string SearchText;

  // Change notification, locking, loading.
  void BeginUpdate() { FInfo->BeginUpdate(); }
  // Does more than lower the lock count, unlike BeginUpdate, which merely forwards. The control
  // and its handlers may free the controller during this call, so a caller that goes on using it
  // afterwards has to watch with WatchDestruction and test its flag first.
  void EndUpdate();
  // The count lives in the info object, so a lock taken directly on Info() counts here as well and
  // needs its own release there.
  int LockCount() const { return FInfo->LockCount(); }
  virtual void Refresh();
  // Takes a combination of cxDataChange bits, so one call can report several changes: Layout |
  // Data passes 3.
  void Change(uint16_t bits);
  void CheckChanges();
  virtual void DataChanged(TcxDataChangeKind kind, int itemIndex, int recordIndex);
  virtual void NotifyDataChanged();
  virtual void UpdateControl(TcxUpdateControlInfo* info);
  // The tag identifies the subscription, because two std::function objects cannot be compared with
  // each other. Use an address that belongs to the subscriber alone, usually its own, and remove
  // the handler before the subscriber dies, as whatever the handler captured would dangle.
  void AddNotifyHandler(const TcxDataControllerNotifyHandler& handler, const void* tag);
  void RemoveNotifyHandler(const void* tag);
  virtual void Loaded();
  virtual void LoadData();
  virtual void UpdateStructure();
  void StructureChanged(bool prepareFields);
  void UpdateData(bool prepareFields);
  virtual void ActiveChanged(bool active);
  virtual void LayoutChanged();
  virtual void DataScrolled(int distance);
  virtual void ResyncFocus();
  virtual void DataLoaded();
  // Told once a load is over: after the rows were rebuilt and the owner was
  // told of the new data, never from inside the update that loaded.
  virtual void DoDataLoaded() {}
  virtual void StorageCleared();
  virtual void BeginRecordsLoading();
  virtual void EndRecordsLoading();
  // IsProviderMode reads the source back from the same provider, so attaching or detaching one
  // also affects IsDataLoadRequired.
  void SetRecordSource(TcxRecordSource* source) { Provider().SetRecordSource(source); }
  TcxCustomDataField* RecordHandleField() const { return FRecordHandleField; }
  uint16_t ChangeSet() const { return FChanges; }

protected:
  // Protected and not virtual, so a derived destructor can call it while the derived overrides
  // still take part. Once the base destructor runs, virtual calls reach only the base versions.
  void BeforeDestruction();

private:
  void Dispatch();
  void LoadProviderRecords();
  void SendDataNotice();
  void SendFocusNotices();
  void SendSelectionNotice();
  void RepairFocusAfterDelete();
  bool IsGroupRowOf(const TcxRowInfo& rowInfo);
  friend class TcxCustomDataProvider;
  friend class TcxCustomDataControllerInfo;

  // A plain pointer: the controller does not delete its owner.
  TComponent* FOwner;
  bool FActive = false;
  TcxDataControllerOptions FOptions;
  struct NotifyHandler {
    TcxDataControllerNotifyHandler Handler;
    const void* Tag;
  };
  std::vector<NotifyHandler> FNotifyHandlers;
  // Members are destroyed in reverse order of declaration, so the relations, info object,
  // provider, summary and fields all go before the storage. Moving this line below them would
  // leave their destructors without the records they may still reach for.
  TcxDataStorage FStorage;
  // Receives the controller while it is still being built. The members declared further down, the
  // field list and the info object among them, do not exist yet, so the constructor called here
  // may keep the pointer but must not use those members through it. The same holds for the other
  // members initialised with `this`.
  TcxDataControllerGroups FGroups{this};
  TcxCustomDataFieldList FFields{this};
  std::unique_ptr<TcxDataFilterCriteria> FFilter;
  TcxDataControllerSearch FSearch{this};
  std::unique_ptr<TcxDataSummary> FSummary;
  std::unique_ptr<TcxCustomDataProvider> FProvider;
  std::unique_ptr<TcxCustomDataControllerInfo> FInfo;
  TcxDataControllerNotifier FNotifier{this};
  std::unique_ptr<TcxCustomDataRelationList> FRelations;
  // Not owned, and nullptr for a controller that is no detail. FMasterRecordIndex has a meaning
  // only together with it.
  TcxCustomDataRelation* FMasterRelation = nullptr;
  int FMasterRecordIndex = -1;
  bool FPatternFlag = false;
  bool FCreatingLinkObject = false;
  bool FLinkRetried = false;
  int FBookmark = -1;
  bool FMultiSelect = false;
  bool FFocusedRowSelected = true;
  bool FNewItemRow = false;
  bool FNewItemRowFocused = false;
  int FNewItemRecordIndex = 0;
  int FLastSelectedCount = 0;
  int FLastSingleSelectedRow = -1;
  // Points at a field without owning it, so it has to be dropped when that field is removed.
  // Otherwise IsIncrementalFiltering would go on answering true for a field that is gone.
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  std::string FIncrementalFilterText;
  // The incremental filter text, prepared; made again when the text changed.
  std::unique_ptr<TcxTextPrefixMatcher> FIncrementalMatcher;
  TcxCustomDataField* FRecordHandleField = nullptr;
  uint16_t FChanges = 0;
  // This and the next two fields form a single slot, not a list. Two different changes held back
  // together cannot both be described by it: records 3 and 8 do not fit in one index. The starting
  // values, All with -1 and -1, are the form that covers everything.
  TcxDataChangeKind FDataChangeKind = TcxDataChangeKind::All;
  int FDataChangeItemIndex = -1;
  int FDataChangeRecordIndex = -1;
  int FLookupLockCount = 0;
  int FLocateCount = 0;
  // Flags of the Post and EndUpdate calls under way, cleared when the
  // controller is freed beneath them.
  std::vector<bool*> FPostCalls;
  bool FDestroying = false;
  // The deferred marks are flags and not counts, so however often the same work is put off, it is
  // owed once.
  bool FNotifyDeferred = false;
  bool FAfterSummaryDeferred = false;
  bool FLoadDeferred = false;
  bool FDataLoadedDeferred = false;
  bool FEndingUpdate = false;
  bool FStructureChanging = false;
  // Makes IsDataLoadRequired answer true even without a record source, so it has to be reset once
  // the rebuild is done.
  bool FStructureRebuildPending = false;
  bool FSortingEventRunning = false;
  bool FDeletingThroughProvider = false;

  // These friends, like the provider and the info object above, can reach the private fields.
  // Before changing what such a field means or when it is set, look through those classes as well
  // as this one.
  friend class TcxDataSummary;
  friend class TcxDataControllerSearch;
  friend class TcxCustomDataRelation;
  friend class TcxCustomDataRelationList;
};

// The controller without a data set: its records live in its own storage
// (or in an attached record source). Active from construction on.
class TcxDataController : public TcxCustomDataController {
  // Adds no state and overrides nothing, so everything that sets it apart happens in its
  // constructor.
  DECLARE_CLASS(TcxDataController, TcxCustomDataController)
public:
  // FActive is private to the base, so this constructor cannot set it directly and has to become
  // active through a method of the base.
  explicit TcxDataController(TComponent* owner);
};

}  // namespace tarnel::datacontroller
