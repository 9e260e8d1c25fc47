// The data controller bound to a dataset through a data source: its data
// link, the provider that turns dataset events into controller notices and
// loads the dataset's records (or, in grid mode, only the link's buffered
// window), the value reader over dataset fields, the data mode settings and
// the key fields that identify records across reloads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "datacontroller/grouping/datasummary.h"
#include "platform/db/datalink.h"
#include "datacontroller/namespace.h"

class TBasicAction;
class TDataSet;
class TField;

namespace tarnel::datacontroller {

class TcxDBDataController;
class TcxDBDataProvider;

// A controller field that takes its values from the dataset field of the
// same name. Bound on every structure preparation; unbound when the
// dataset's default fields go away.
class TcxDBDataField : public TcxCustomDataField {
  DECLARE_CLASS(TcxDBDataField, TcxCustomDataField)
public:
  using TcxCustomDataField::TcxCustomDataField;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& value) { FFieldName = value; }
  // A field that shares another's value definition answers that one's.
  TField* Field() const;
  void SetField(TField* value) { FField = value; }
  bool IsInternalField() override;
  // The heir of a shared definition takes the dataset field and subfields too.
  void TakeOverValueDef(TcxCustomDataField* source) override;
  // A bound dataset field that goes away leaves the field unbound.
  void ComponentRemoved(TComponent* component) override;
  ~TcxDBDataField() override;

  // A lookup field's key fields, or the fields a name list names, as
  // internal fields of the controller.
  const std::vector<TcxDBDataField*>& SubFields() const;
  TcxDBDataField* ParentField() const { return FParentField; }
  // Raises EcxInvalidDataControllerOperation for a subfield of another field.
  void AddSubField(TcxDBDataField* subField);
  void RemoveSubField(TcxDBDataField* subField);
  void ClearSubFields();
  bool IsLookup() const;
  // A bound field the dataset lets change; a lookup field only through its
  // key value (kind 2) with every key field changeable.
  bool CanEditValue(int valueKind) override;

private:
  std::string FFieldName;
  TField* FField = nullptr;
  std::vector<TcxDBDataField*> FSubFields; // owned
  TcxDBDataField* FParentField = nullptr;
};

// A relation that links detail records to the master record by field
// values: the detail's DetailKeyFieldNames against the master's fields
// named by the detail's MasterKeyFieldNames.
class TcxDBDataRelation : public TcxCustomDataRelation {
  DECLARE_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
public:
  using TcxCustomDataRelation::TcxCustomDataRelation;
  ~TcxDBDataRelation() override;

  // Internal fields of the master, one per master key field name.
  const std::vector<TcxDBDataField*>& MasterKeyFields() const { return FMasterKeyFields; }
  bool IsLinked();
  // The master record's key values: one value or an array; unassigned
  // when the relation is not linked.
  Variant GetMasterKeyValues(int recordIndex);
  std::string GetDetailKeyFieldNames();
  std::string GetMasterKeyFieldNames();
  void UpdateMasterDetailKeyFieldNames();
  void RemoveDataField(TcxCustomDataField* field) override;

  // The relation's pattern detail when it is dataset-bound.
  TcxDBDataController* DBDetail() const;

private:
  friend class TcxDBDataController;
  std::vector<TcxDBDataField*> FMasterKeyFields;
  std::string FMasterKeyFieldNames;
};

// Reads the dataset's current record through the bound dataset fields.
class TcxValueDefDBReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefDBReader, TcxValueDefReader)
public:
  explicit TcxValueDefDBReader(TcxDBDataController* dataController) : FDataController(dataController) {}
  void GetDisplayText(TcxValueDef* valueDef, std::string& text) override;
  void GetValue(TcxValueDef* valueDef, Variant& value) override;
  bool IsInternal(TcxValueDef* valueDef) override;

private:
  TcxDBDataController* FDataController;
};

class TcxDBDataLink : public TDataLink {
  DECLARE_CLASS(TcxDBDataLink, TDataLink)
public:
  explicit TcxDBDataLink(TcxDBDataProvider* provider);
  TcxDBDataProvider* Provider() const { return FProvider; }
  bool LayoutChangePending() const { return FLayoutChangePending; }

protected:
  void ActiveChanged() override;
  void DataEvent(TDataEvent event, intptr_t info) override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

private:
  friend class TcxDBDataProvider;
  TcxDBDataProvider* FProvider;
  bool FLayoutChangePending = false;
  // A source that opens follows the activation with a layout notice.
  bool FOpeningLayoutNoticeDue = false;
};

class TcxDBDataProvider : public TcxCustomDataProvider {
  DECLARE_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
public:
  explicit TcxDBDataProvider(TcxCustomDataController* dataController);
  ~TcxDBDataProvider() override;

  TcxDBDataLink& DataLink() { return *FDataLink; }
  TDataSet* DataSet() const { return FDataLink->DataSet(); }
  TcxDBDataController* DBDataController() const;
  int CurrentRecordIndex = 0;
  bool ChangedByOther() const { return FChangedByOther; }
  void ClearChangedByOther() { FChangedByOther = false; }
  // Providers of the same dataset to tell after this one's lock ends.
  const std::vector<TcxDBDataProvider*>& Dependents() const { return FDependents; }
  bool IsKeyNavigation();
  bool IsSmartRefresh();

  bool IsGridMode() override;
  bool IsDataSetOpen() override;
  bool IsDataSetShared() override;
  bool IsSyncMode() override;
  bool IsActive() override;
  bool IsStructureReady() override;
  bool IsBOF() override;
  bool IsEOF() override;
  bool IsEditing() override;
  bool IsInserting() override;
  bool IsModified() override;
  void RecordLoaded(int recordIndex) override;
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(int distance) override;
  void Scroll(int distance) override;
  void BeginLoadRecords() override;
  void EndLoadRecords() override;
  void BeginLocate() override;
  void LockDataChanged() override;
  void UnlockDataChanged() override;
  void GetGridModeDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text) override;
  void GetGridModeValue(int recordIndex, TcxCustomDataField* field, Variant& value) override;
  int GetDataSetRecordIndex() override;
  std::unique_ptr<TcxValueDefReader> GetRecordReader() override;
  void LoadGridModeRecords() override;
  void ActiveChanged(bool active) override;
  void DataScrolled(int distance) override;
  void LayoutChanged() override;
  virtual void RecordChanged(TField* field);
  void ReadRecordAgain();

  // Editing goes through the dataset.
  bool CanModify() override;
  bool CanDelete() override;
  bool Edit(int recordIndex) override;
  bool PositionOnRecord(int recordIndex);
  bool IsOffRecord(int recordIndex);
  void EditFocused() override;
  void Append() override;
  void Insert() override;
  void Cancel() override;
  void Post() override;
  void ResetChanged() override;
  void GetEditValue(int recordIndex, TcxCustomDataField* field, Variant& value, int valueKind) override;
  bool SetEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value) override;
  void AssignGroupingValue(int recordIndex, TcxCustomDataField* field, const Variant& value) override;
  // A new record gets its group's values and, in a detail, its master's key.
  void AssignGroupingValues(int recordIndex, const std::vector<Variant>& values) override;
  void DeleteFocused() override;
  void DeleteRecords(std::vector<int> list) override;
  void DeleteSelection() override;

  // The record edited last, kept past the end of the edit for the refresh
  // that follows the post.
  int EditedRecordIndex = cxNullEditingRecordIndex;
  bool WasInserting = false;
  int InsertedRecordIndex = -1;
  int DeletedRecordIndex = -1;
  // After a post under smart refresh: re-reads the edited record from the
  // dataset instead of reloading everything, or drops it when its key no
  // longer matches.
  void UpdateEditedRecord();
  void ResetEditingInfo();
  // Grid mode's incremental search: walks the dataset from its current
  // record for a search text starting with `text`.
  bool LocateByText(const std::string& text, bool down, bool next);
  // Whether a master record has detail records, asked for its expand button.
  bool SourceHasDetailChildren(int recordIndex, int relationIndex) override;

  // Whether this detail clone owns the shared dataset's position.
  bool DetailPositioned() const { return FDetailPositioned; }
  // Takes the shared dataset's position for this clone: every other clone
  // of the same relation loses the mark and its focused record.
  void SetDetailPositioned();

  // Marks every provider of this dataset (patterns aside) as changed by
  // another one: its next move reloads instead of merely scrolling.
  void MarkDataSetChanged();
  // Tells the providers that were held back by this one's locks.
  void NotifyDependents();
  // Every provider of `dataSet`, this one included.
  static std::vector<TcxDBDataProvider*> ProvidersOf(TDataSet* dataSet);

private:
  friend class TcxDBDataLink;
  friend class TcxDBDataController;
  friend class TcxDBDataField;
  void LinkDataSetChanged();
  void LinkEditingChanged();
  void DoDataSetOperation(bool append);
  bool FInsertingThroughProvider = false;
  bool FEditingThroughLink = false;

  std::unique_ptr<TcxDBDataLink> FDataLink;
  bool FInActiveChange = false;
  bool FInFirst = false;
  bool FInGridModeReload = false;
  bool FNotifyingDependents = false;
  bool FChangedByOther = false;
  bool FDetailPositioned = false;
  std::vector<TcxDBDataProvider*> FDependents;
  // Position kept over a reload.
  std::string FSavedBookmark;
  int FSavedActiveRecord = 0;
  bool FSavedBOF = false;
  bool FSavedEOF = false;
};

// The selection of a dataset-bound controller. In grid mode only a window
// of records is loaded, so the selection is a list of dataset bookmarks in
// dataset order, one per entry; in other modes it is the base selection.
class TcxDBDataSelection : public TcxDataSelection {
  DECLARE_CLASS(TcxDBDataSelection, TcxDataSelection)
public:
  using TcxDataSelection::TcxDataSelection;

  const std::vector<std::string>& Bookmarks() const { return FBookmarks; }
  std::string AnchorBookmark;

  void ClearAnchor() override;
  void InternalAdd(int index, int rowIndex, int level, int recordIndex) override;
  void InternalClear() override;
  void InternalDelete(int index) override;
  bool FindByRowIndex(int rowIndex, int& index) const override;

  // Every record of the dataset.
  void SelectAll();
  // The records from the anchor to `bookmark`, added to the selection or
  // replacing it.
  void SelectRange(const std::string& bookmark, bool keepSelection);
  // The dataset's order; -1 while the link is inactive.
  int CompareBookmarks(const std::string& a, const std::string& b) const;
  bool FindBookmark(const std::string& bookmark, int& index) const;
  std::string GetRowBookmark(int rowIndex) const;
  // Drops the entries whose bookmarks the dataset no longer accepts; true
  // when there were some.
  bool CheckBookmarks();
  void SyncCount();

private:
  bool IsGridMode() const;
  void InsertBookmark(const std::string& bookmark);
  std::vector<std::string> FBookmarks;
  bool FInSync = false;
  // The bookmarks are every record from the first to the last, as a range
  // or Select All left them: only then does moving a range's free end by
  // one record change one bookmark. A row added or taken out on its own
  // (a Ctrl+click) ends it.
  bool FContiguous = false;
};

// A filter leaf whose operators follow the dataset's kind (null tests of
// query datasets, for one).
class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  DECLARE_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  TClass GetFilterOperatorClass() override;
};

using TcxDBDataFilterBeforeChangeEvent =
    std::function<void(TcxFilterCriteria* sender, TDataSet* dataSet, const std::string& filterText)>;

// Filter criteria that can hand their text to the dataset, which then
// filters instead of the controller.
class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  DECLARE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
  explicit TcxDBDataFilterCriteria(TcxDBDataController* dataController);

  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool value);
  // Field names in the filter text ignore the fields' origin.
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool value) { FIgnoreOrigin = value; }
  TcxDBDataFilterBeforeChangeEvent OnBeforeChange;

  void Assign(TPersistent* source) override;
  void AssignEvents(TPersistent* source) override;
  void DoChanged() override;
  TClass GetItemClass() override { return &TcxDBDataFilterCriteriaItem::StaticClass(); }
  void GetItemExpression(TcxFilterCriteriaItem* item, bool display, std::string& text) override;
  void RestoreDefaults() override;
  bool IsFiltering() override;
  // The filter text as the dataset's Filter reads it: FilterText with each
  // condition the dataset's filter operator adapter writes its own way.
  std::string DataSetFilterText();

private:
  bool IsDataSetFiltering();
  // Takes back the filter this criteria gave the dataset once it no longer
  // filters through the dataset; a filter the program set since stays.
  void ClearDataSetFilter(TDataSet* ds);
  bool FAutoDataSetFilter = false;
  bool FIgnoreOrigin = true;
  bool FWritingDataSetFilter = false;
  // The dataset this criteria last wrote its filter into, and the text.
  TDataSet* FFilteredDataSet = nullptr;
  std::string FDataSetFilter;
};

// A summary item that may name the dataset field it summarises instead of
// an item of the control.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  DECLARE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  ~TcxDBDataSummaryItem() override;
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& value);
  TcxCustomDataField* GetField() const override;
  void Assign(TPersistent* source) override;

private:
  std::string FFieldName;
  TcxDBDataField* FDataField = nullptr; // an internal field of the controller
};

class TcxDBDataModeController;
using TcxDBDataModeControllerDetailFirstEvent =
    std::function<void(TcxDBDataModeController* sender, TDataSet* dataSet, const std::string& masterDetailKeyFieldNames,
                       const Variant& masterDetailKeyValues, bool& reopened)>;
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    std::function<bool(TcxDBDataModeController* sender, TDataSet* dataSet, const std::string& masterDetailKeyFieldNames,
                       const Variant& masterDetailKeyValues)>;

// How the controller works with its dataset.
using TcxDBDataDetailHasChildrenEvent =
    std::function<void(TcxDBDataController* sender, int recordIndex, int relationIndex,
                       const std::string& masterDetailKeyFieldNames, const Variant& masterDetailKeyValues,
                       bool& hasChildren)>;

class TcxDBDataModeController : public TPersistent {
  DECLARE_CLASS(TcxDBDataModeController, TPersistent)
public:
  explicit TcxDBDataModeController(TcxDBDataController* dataController) : FDataController(dataController) {}

  TcxDBDataController* DataController() const { return FDataController; }
  bool DetailInSQLMode = false;
  bool DetailInSyncMode = true;
  bool SyncInsert = true;
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool value);
  // 0 stands for the controller's default window (100 records).
  int GridModeBufferCount() const { return FGridModeBufferCount; }
  void SetGridModeBufferCount(int value);
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool value);
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool value);
  TcxDBDataModeControllerDetailFirstEvent OnDetailFirst;
  TcxDBDataModeControllerDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;

  void Assign(TPersistent* source) override;
  virtual bool DetailIsCurrentQuery(const std::string& detailKeyFieldNames, const Variant& masterKeyValues);
  virtual void DetailFirst(const std::string& detailKeyFieldNames, const Variant& masterKeyValues, bool& reOpened);

private:
  TcxDBDataController* FDataController;
  bool FGridMode = false;
  int FGridModeBufferCount = 0;
  bool FSmartRefresh = false;
  bool FSyncMode = true;
};

class TcxDBDataController : public TcxCustomDataController {
  DECLARE_CLASS(TcxDBDataController, TcxCustomDataController)
public:
  explicit TcxDBDataController(TComponent* owner);
  ~TcxDBDataController() override;
  void Assign(TPersistent* source) override;

  TcxDBDataProvider& DBProvider() { return static_cast<TcxDBDataProvider&>(Provider()); }
  TcxDBDataModeController& DataModeController() { return FDataModeController; }
  void SetDataModeController(TcxDBDataModeController* value) { FDataModeController.Assign(value); }
  TDataSet* GetDataSet();
  TDataSource* GetDataSource();
  void SetDataSource(TDataSource* value);
  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const std::string& value);
  const std::string& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const std::string& value);
  const std::string& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const std::string& value);
  // DetailKeyFieldNames when MasterKeyFieldNames is set, else empty.
  std::string EffectiveDetailKeyFieldNames() const {
    return FMasterKeyFieldNames.empty() ? std::string() : FDetailKeyFieldNames;
  }
  Variant MasterKeyValues;
  TcxDBDataDetailHasChildrenEvent OnDetailHasChildren;
  // The key fields, one per name of KeyFieldNames (internal fields).
  const std::vector<TcxDBDataField*>& KeyFields() const { return FKeyFields; }

  int GetDataSetRecordCount();
  int GetRecNo();
  void SetRecNo(int value);
  bool IsDataSetSequenced();
  TField* GetItemField(int itemIndex);
  std::string GetItemFieldName(int itemIndex);
  void ChangeFieldName(int itemIndex, const std::string& fieldName);
  Variant GetRecordKeyValue(int recordIndex);
  int FindRecordIndexByKey(const Variant& keyValue);
  bool LocateByKey(const Variant& keyValue);
  void UpdateGridModeBufferCount();
  // The bookmark that stands for the controller's bookmark in grid mode.
  const std::string& SavedBookmark() const { return FSavedBookmark; }

  TClass GetDataProviderClass() override { return &TcxDBDataProvider::StaticClass(); }
  TClass GetFieldClass() override { return &TcxDBDataField::StaticClass(); }
  std::unique_ptr<TcxDataFilterCriteria> CreateFilter() override;
  TcxDBDataFilterCriteria& DBFilter() { return static_cast<TcxDBDataFilterCriteria&>(Filter()); }
  void GetFilterItemFieldName(TObject* item, std::string& text) override;
  void GetFilterDataValue(int recordIndex, TcxCustomDataField* field, Variant& value) override;
  void GetGroupingValue(int recordIndex, TcxCustomDataField* field, Variant& value) override;
  TClass GetDataSelectionClass() override { return &TcxDBDataSelection::StaticClass(); }
  TcxDBDataSelection& DBSelection() { return static_cast<TcxDBDataSelection&>(GetSelection()); }
  // Grid mode only ("DataController not in GridMode" otherwise).
  std::string GetSelectedBookmark(int index);
  std::string GetSelectionAnchorBookmark();
  bool IsBookmarkAvailable() override;
  bool IsBookmarkRow(int rowIndex) override;
  bool InternalSaveBookmark() override;
  void InternalClearBookmark() override;
  void InternalGotoBookmark() override;
  int GetSelectedRowIndex(int index) override;
  // Grid mode's selection holds records' bookmarks: a group row, whose
  // record is its first one's, takes no part in it.
  bool CanSelectRow(int rowIndex) override;
  bool IsGroupRowInGridMode(int rowIndex);
  int GetSelectionAnchorRowIndex() override;
  bool IsSelectionAnchorSet() override;
  void SelectAll() override;
  void SelectFromAnchor(int rowIndex, bool keepSelection) override;
  void SetSelectionAnchor(int rowIndex) override;
  bool IsProviderField(TcxCustomDataField* field) override;
  bool IsDataLoadRequired() override { return true; }
  bool IsRecordReaderMode() override { return true; }
  void PrepareField(TcxCustomDataField* field) override;
  void ChangeValueTypeClass(int itemIndex, TcxValueTypeClass value) override;
  bool CanFocusRecord(int recordIndex) override;
  void CheckBrowseMode() override;
  bool CheckMasterBrowseMode() override;
  TClass GetSummaryItemClass() override { return &TcxDBDataSummaryItem::StaticClass(); }
  TClass GetRelationClass() override { return &TcxDBDataRelation::StaticClass(); }
  void RelationsChanged(TcxCustomDataRelation* relation) override;
  void InternalSetMasterRelation(TcxCustomDataRelation* relation, int masterRecordIndex) override;
  // A detail in SQL mode whose dataset no longer holds this clone's master
  // key values: its dataset changes are not its own.
  bool IsDetailOutOfSync();
  // Whether the dataset's current record is one of this detail's master
  // record (true when nothing links the two).
  bool IsMasterDataSetRecord();
  // Re-opens a detail query for this clone's master key values unless it
  // holds them already.
  void SyncDetailSQL();
  // Brings the masters onto the records that lead to the dataset's current
  // detail record; answers the clone that shows it, or nullptr.
  TcxDBDataController* SyncMasterDetailChain();
  bool PositioningMaster() const { return FPositioningMaster; }
  // The dataset fields of the effective detail key field names.
  std::vector<TField*> GetDetailKeyFields();
  int GetActiveRecordIndex() override;
  bool IsBookmarkInvalid(int recordIndex) override;
  void LoadData() override;
  void DoDataLoaded() override;
  void AdjustDetailsBeforeDelete(int recordIndex) override;
  void UpdateStructure() override;
  void ResyncFocus() override;
  void RefreshExternalData() override;
  void ForEachRow(bool selectedOnly, const TcxForEachRowProc& proc) override;
  bool SearchInGridMode(const std::string& text, bool forward, bool next) override;
  bool CanChangeDetailExpanding(int recordIndex, bool expanded) override;
  void Loaded() override;
  // Dataset actions of the owning control act on the data link's dataset.
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);

  virtual void DoDataSourceChanged() {}
  // Called once a new record got its grouping and master key values.
  virtual void DoInitInsertingRecord(int recordIndex) {}
  // Copies the dataset's current record into the record in edit.
  void UpdateEditingRecord();
  void ReadRecordFromDataSet(int recordIndex);
  virtual int GetDefaultGridModeBufferCount() { return 100; }
  virtual void DoDataSetScrolled() { Change(cxDataChange::Layout); }
  // Fills the list with the fields to compare; the answer is the loaded
  // record whose values equal the dataset's current ones there, or -1.
  virtual int LocateByKeyFields(
      const std::function<void(std::vector<TcxCustomDataField*>& fields)>& fillKeyFields);
  virtual void DoGridModeScrolled() {}

  // Moves the focus to the record that shows the dataset's current record.
  void SyncFocusWithDataSet();
  // Forgets every dataset field binding (the fields are being destroyed).
  void UnbindFields();

private:
  friend class TcxDBDataProvider;
  friend class TcxDBDataSummaryItem;
  void BindDataField(TcxDBDataField* field);
  // Gives the field internal subfields, one per name.
  void SetSubFieldNames(TcxDBDataField* field, const std::string& names);
  void ClearKeyFields();

  TcxDBDataModeController FDataModeController{this};
  std::string FSavedBookmark;
  std::string FKeyFieldNames;
  std::string FDetailKeyFieldNames;
  std::string FMasterKeyFieldNames;
  std::vector<TcxDBDataField*> FKeyFields;
  bool FSyncingFocus = false;
  bool FInCheckBrowseMode = false;
  bool FLocatingDetail = false;
  bool FDetailReset = false;
  bool FPositioningMaster = false;
};

}  // namespace tarnel::datacontroller
