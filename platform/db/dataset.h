// TDataSet: a cursor over records kept in a window of record buffers, with
// states, navigation, editing, bookmarks, fields, filters and the events
// that keep data sources, data links and controls in step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/db/dbtypes.h"
#include "platform/db/plainfield.h"
#include "platform/rtl/variant.h"

class TDataLink;
class TDataSet;
class TDataSetField;
class TDataSource;
class TField;
class TFieldDef;
class TFieldDefList;
class TFieldDefs;
class TFields;
class TObjectField;
class TParams;
class TStream;
class EDatabaseError;

// One record buffer: a block of RecordSize bytes (or more) whose layout the
// descendant chooses. The framework only passes buffers around.
using TRecordBuffer = uint8_t*;
// A bookmark: the descendant's BookmarkSize bytes held in a string; empty
// means "no bookmark".
using TBookmark = std::string;
using TBookmarkStr = std::string;
using TDataSetClass = TClass;

using TDataSetNotifyEvent = TEventHandler<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = TEventHandler<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = TEventHandler<void(TDataSet* DataSet, bool& Accept)>;

// The dataset contract.
//
// Record buffers. While open the dataset keeps BufferCount() buffers plus
// one spare, allocated with AllocRecordBuffer. RecordCount buffers hold
// records in cursor order (a window onto the records); ActiveRecord is the
// one fields read in the browse and edit states; CurrentRecord is the one
// the descendant's cursor stands on (-1: unknown; UpdateCursorPos moves
// the cursor back to the active record). BufferCount is the largest
// BufferCount of the data links of the dataset's data sources (at least 1).
//
// A descendant implements the pure virtual operations below: it fills a
// buffer with GetRecord(buffer, gmCurrent/gmNext/gmPrior) (moving its own
// cursor for next and prior and answering grBOF/grEOF at the ends), keeps a
// bookmark (BookmarkSize bytes) and a TBookmarkFlag in each buffer, moves
// its cursor with InternalFirst/InternalLast (to the crack before the first
// or after the last record), InternalGotoBookmark and InternalSetToRecord,
// reads and writes field values with GetFieldData/SetFieldData, and applies
// edits in InternalPost, InternalDelete and InternalAddRecord. InternalOpen
// typically calls InternalInitFieldDefs, CreateFields when DefaultFields(),
// BindFields(true) and sets FBookmarkSize; InternalClose calls
// BindFields(false) and, with default fields, DestroyFields.
//
// Calculated and lookup fields live in a calculated-field area of
// CalcFieldsSize() bytes that the descendant places in its buffers: each
// such field has a has-value byte at its Offset() followed by its native
// value. GetRecord should call GetCalcFields(buffer) for each record read.
//
// Data events reach the data sources (and through them the data links)
// unless controls are disabled or the dataset is in the block-read state;
// EnableControls then sends one deDataSetChange (or deLayoutChange).
//
// Wrong-state operations raise EDatabaseError naming the dataset; an edit
// whose post fails stays in its state with the edited values, so nothing is
// half-posted.
class TDataSet : public TComponent {
  DECLARE_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  // --- Opening, closing, state ----------------------------------------------------------
  bool Active() const { return FState != dsInactive && FState != dsOpening; }
  // While the dataset is being read from a stream the value is kept until Loaded.
  virtual void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  // A field value changed since the record was put into edit or insert state.
  bool Modified() const { return FModified; }
  bool CanModify() { return GetCanModify(); }
  bool IsEmpty() const { return FActiveRecord >= FRecordCount; }
  bool BOF() const { return FBOF; }
  // EOF: the end was reached (EOF itself is a C macro).
  bool Eof() const { return FEOF; }
  // The last FindFirst/FindNext/FindPrior/FindLast found a record.
  bool Found() const { return FFound; }
  bool DefaultFields() const { return FDefaultFields; }
  bool IsUniDirectional() const { return FIsUniDirectional; }
  virtual bool IsSequenced();
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int value);
  int RecordCount() { return GetRecordCount(); }
  int RecordSize() { return GetRecordSize(); }
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool value) { FAutoCalcFields = value; }
  bool ObjectView() const { return FObjectView; }
  void SetObjectView(bool value);
  // Array columns described by one element field instead of one field per
  // element; the flag is the descendant's to interpret.
  bool SparseArrays() const { return FSparseArrays; }
  void SetSparseArrays(bool value);
  int BlockReadSize() const { return FBlockReadSize; }
  virtual void SetBlockReadSize(int value);
  virtual TUpdateStatus UpdateStatus() { return usUnmodified; }

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }

  // --- Navigation ----------------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by `distance` records; returns how far it moved.
  int MoveBy(int distance);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  // Searching. The defaults find nothing (false, Null); a descendant that
  // can search overrides them. Key fields are a ";" list; key values one
  // value or a variant array with one element per key field.
  virtual bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options);
  virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                         const std::string& resultFields);
  void Refresh();
  // Refills the buffers around the cursor's record. rmExact: that record
  // must still exist ("Record not found" otherwise); rmCenter: it becomes
  // the middle buffer instead of keeping its row.
  virtual void Resync(TResyncMode mode);
  void UpdateCursorPos();
  void CursorPosChanged() { FCurrentRecord = -1; }
  // Posts or cancels a pending edit (posts when modified).
  virtual void CheckBrowseMode();
  // Lets the data links write their pending values (deUpdateRecord).
  void UpdateRecord();
  // Fills `buffer` with the record at the cursor; false when not supported.
  virtual bool GetCurrentRecord(TRecordBuffer buffer);

  // --- Bookmarks -----------------------------------------------------------------------
  // Empty when no record is current (empty dataset, a record being
  // inserted, the crack at either end).
  TBookmark GetBookmark() { return GetBookmarkStr(); }
  void GotoBookmark(const TBookmark& bookmark);
  TBookmarkStr Bookmark() { return GetBookmarkStr(); }
  void SetBookmark(const TBookmarkStr& value) { GotoBookmark(value); }
  bool BookmarkAvailable();
  // Whether the bookmark still names a record; false by default.
  virtual bool BookmarkValid(const TBookmark& bookmark);
  // <0, 0, >0 in cursor order; 0 by default. Empty bookmarks come first.
  virtual int CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2);
  int BookmarkSize() const { return FBookmarkSize; }

  // --- Editing -------------------------------------------------------------------------
  void Edit();
  void Insert();
  void Append();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  // Clears every data field of the record being edited.
  void ClearFields();

  // --- Fields --------------------------------------------------------------------------
  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const;
  TFields* AggFields() const { return FAggFields.get(); }
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  // Every field definition, children included, under full names.
  TFieldDefList* FieldDefList() const;
  // Every field, children of object fields included.
  const std::vector<TField*>& FieldList();
  // Top-level fields, then (with ObjectView) child fields by full name,
  // then aggregate fields; nullptr when absent.
  TField* FindField(std::string_view fieldName);
  // Raises EDatabaseError "<dataset>: Field '<name>' not found".
  TField* FieldByName(std::string_view fieldName);
  TField* FieldByNumber(int fieldNo) const;
  std::vector<std::string> GetFieldNames() const;
  // The fields of a ";" list, in order; raises for an unknown name.
  std::vector<TField*> GetFieldList(std::string_view fieldNames);
  // One field's value, or a variant array (0 .. n-1) of several.
  Variant FieldValues(std::string_view fieldNames);
  void SetFieldValues(std::string_view fieldNames, const Variant& value);
  // Fills the field definitions (opening the cursor for information only
  // when needed).
  void InitFieldDefs();
  // Raises EDatabaseError "<dataset>: Field '<name>' not found" for any
  // unknown name of the list.
  void CheckFieldNames(std::string_view fieldNames);

  // --- Nested datasets -------------------------------------------------------------------
  TDataSetField* DataSetField() const { return FDataSetField; }
  virtual void SetDataSetField(TDataSetField* value);
  TDataSet* ParentDataSet() const { return FParentDataSet; }
  // The class of the datasets dataset fields create for their rows.
  TDataSetClass NestedDataSetClass() const { return FNestedDataSetClass; }
  void SetNestedDataSetClass(TDataSetClass value);
  const std::vector<TDataSet*>& NestedDataSets() const { return FNestedDataSets; }

  // --- BLOBs -------------------------------------------------------------------------------
  // A stream over a BLOB field's value in the current record; the caller
  // owns it. The default raises EDatabaseError (no BLOB support).
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
  // Called when a BLOB field's cached data may be dropped.
  virtual void CloseBlob(TField* field);

  // --- Field data ------------------------------------------------------------------------
  // Reads the field's native value from the buffer of the current state
  // (nullptr: only the null test); true when not null. Defaults: false.
  virtual bool GetFieldData(TField* field, void* buffer);
  virtual bool GetFieldData(int fieldNo, void* buffer);
  // With nativeFormat false the value is converted by DataConvert first.
  virtual bool GetFieldData(TField* field, void* buffer, bool nativeFormat);
  // A text field's value where the dataset keeps it as UTF-8, so that a
  // reader can take it without copying it out first. Text: `text` is the
  // value exactly as GetFieldData followed by Translate(..., false) gives
  // it, valid until the dataset moves or changes. Null: the value is null.
  // None (the default): read through GetFieldData.
  virtual TTextInPlace GetFieldTextInPlace(TField* field, std::string_view& text);
  // Writes the field's native value (nullptr: null) into the buffer of the
  // current state; a descendant validates (field->Validate) and sends
  // deFieldChange. No default.
  virtual void SetFieldData(TField* field, const void* buffer) = 0;
  virtual void SetFieldData(TField* field, const void* buffer, bool nativeFormat);
  // Converts between a field's native form and the form its accessors use:
  // dates, times and date-times (native: 32-bit days since 0001-01-01 plus
  // one, 32-bit milliseconds of the day, 64-bit float milliseconds; else
  // TDateTime), BCD (native TBcd; else Currency) and wide strings (native:
  // zero-terminated UTF-16 of (Size+1)*2 bytes; else a std::wstring object).
  // Every other type is copied unchanged.
  virtual void DataConvert(TField* field, const void* source, void* dest, bool toNative);
  // A field's value as it stands in `state` (old, new, current value ...).
  virtual Variant GetStateFieldValue(TDataSetState state, TField* field);
  virtual void SetStateFieldValue(TDataSetState state, TField* field, const Variant& value);
  // Character conversion of text values; the default copies and returns
  // the length.
  virtual int Translate(const char* source, char* dest, bool toOem);

  // --- Filters ---------------------------------------------------------------------------
  // The framework stores these; a descendant that filters overrides the
  // setters to apply them (and to evaluate the filter text).
  const std::string& Filter() const { return FFilterText; }
  void SetFilter(const std::string& value) { SetFilterText(value); }
  virtual void SetFilterText(const std::string& value);
  bool Filtered() const { return FFiltered; }
  virtual void SetFiltered(bool value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  virtual void SetFilterOptions(TFilterOptions value);
  const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  virtual void SetOnFilterRecord(const TFilterRecordEvent& value);

  // --- Data sources and events -------------------------------------------------------------
  // True when `dataSource` leads (through master or dataset-field links)
  // back to this dataset.
  bool IsLinkedTo(TDataSource* dataSource);
  // The master data source of a detail dataset; none by default.
  virtual TDataSource* GetDataSource() { return nullptr; }
  TDataSource* DataSource() { return GetDataSource(); }
  // Handles an event and passes it to the data sources (unless controls
  // are disabled or the state is block read).
  virtual void DataEvent(TDataEvent event, intptr_t info);

  // A temporary state for reading fields from another buffer; controls
  // hear nothing until RestoreState.
  TDataSetState SetTempState(TDataSetState value);
  void RestoreState(TDataSetState value);

  // --- Buffers (read by data links and descendants) -----------------------------------------
  TRecordBuffer ActiveBuffer() const { return FBuffers.empty() ? nullptr : FBuffers[FActiveRecord]; }
  // The spare buffer after the window; free for searches.
  TRecordBuffer TempBuffer() const { return FBuffers.empty() ? nullptr : FBuffers[FRecordCount]; }
  TRecordBuffer CalcBuffer() const { return FCalcBuffer; }
  int BufferCount() const { return FBufferCount; }
  int CalcFieldsSize() const { return FCalcFieldsSize; }

  // --- Provider support; defaults do nothing useful ------------------------------------------
  virtual int PSExecuteStatement(const std::string& sql, TParams* params);
  virtual void PSExecute();
  virtual TParams* PSGetParams();
  virtual void PSSetParams(TParams* params);
  virtual void PSSetCommandText(const std::string& commandText);
  virtual std::string PSGetQuoteChar();
  virtual std::string PSGetTableName();
  virtual std::string PSGetKeyFields();
  virtual bool PSIsSQLBased();
  virtual bool PSIsSQLSupported();
  virtual bool PSInTransaction();
  virtual void PSStartTransaction();
  virtual void PSEndTransaction(bool commit);
  virtual void PSReset();
  virtual bool PSUpdateRecord(TUpdateKind updateKind, TDataSet* delta);

  // --- Events -----------------------------------------------------------------------------
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

  // --- Component --------------------------------------------------------------------------
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Persistent fields owned by `root` are written as this dataset's children.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;

  // Raises EDatabaseError unless the dataset is open / closed.
  void CheckActive();
  void CheckInactive();

protected:
  // --- The record-buffer contract ---------------------------------------------------------
  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) = 0;
  virtual int GetRecordSize() { return 0; }
  virtual void GetBookmarkData(TRecordBuffer buffer, void* data) = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, const void* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) = 0;
  virtual TBookmarkStr GetBookmarkStr();
  virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
  virtual void InternalCancel() {}
  virtual void InternalClose() = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalEdit() {}
  virtual void InternalFirst() = 0;
  virtual void InternalGotoBookmark(const void* bookmark) = 0;
  virtual void InternalHandleException() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
  virtual void InternalInsert() {}
  virtual void InternalLast() = 0;
  virtual void InternalOpen() = 0;
  // Checks the required data fields ("Field '<name>' must have a value").
  virtual void InternalPost();
  virtual void InternalRefresh() {}
  virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
  virtual bool IsCursorOpen() = 0;

  // Opening and closing the cursor. OpenCursor(true) only fills the field
  // definitions.
  virtual void OpenCursor(bool infoQuery);
  virtual void CloseCursor();

  // --- Records -------------------------------------------------------------------------------
  virtual void InitRecord(TRecordBuffer buffer);
  virtual void ClearCalcFields(TRecordBuffer buffer);
  virtual void CalculateFields(TRecordBuffer buffer);
  // Computes the calculated and lookup fields of `buffer` in the
  // calculated-fields state.
  virtual void GetCalcFields(TRecordBuffer buffer);
  // GetCalcFields for a record just fetched, left out where it would do
  // nothing: no calculated fields and this class's own GetCalcFields.
  void GetCalcFieldsOfFetched(TRecordBuffer buffer) {
    if (FCalcFieldsSize != 0 || FInternalCalcFields || !MovePartsOwn()) GetCalcFields(buffer);
  }
  virtual bool GetCanModify() { return true; }
  virtual int GetRecNo() { return -1; }
  virtual int GetRecordCount() { return -1; }
  virtual bool FindRecord(bool restart, bool goForward);
  virtual TClass GetFieldClass(TFieldType fieldType);
  virtual void CheckFieldCompatibility(TField* field, TFieldDef* fieldDef);
  virtual void SetBookmarkStr(const TBookmarkStr& value) { GotoBookmark(value); }
  virtual void BlockReadNext();
  void SetUniDirectional(bool value) { FIsUniDirectional = value; }
  void SetModified(bool value) { FModified = value; }
  void SetState(TDataSetState value);
  void SetFound(bool value) { FFound = value; }

  // --- Fields ----------------------------------------------------------------------------
  // Creates a field per field definition (children of object fields too).
  virtual void CreateFields();
  virtual void DestroyFields();
  // Gives the fields their record numbers (binding) or 0, and lays out
  // the calculated-field area.
  virtual void BindFields(bool binding);
  // Updates the field definitions from the persistent fields (used when a
  // descendant has no definitions of its own).
  void InitFieldDefsFromFields();

  // --- Event points ---------------------------------------------------------------------------
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoBeforeScroll();
  virtual void DoAfterScroll();
  virtual void DoBeforeRefresh();
  virtual void DoAfterRefresh();
  virtual void DoOnCalcFields();
  // Gives every data field with a DefaultExpression that text as its value
  // (SetAsString), then runs OnNewRecord. The new record counts as
  // unmodified afterwards.
  virtual void DoOnNewRecord();

  // --- Checks -------------------------------------------------------------------------------
  void CheckCanModify();
  void CheckBiDirectional();
  // A nested dataset puts its parent into edit state before editing.
  virtual void CheckParentState();
  // Opens the parent of a nested dataset.
  void OpenParentDataSet(TDataSet* parentDataSet);
  // Runs `operation`; an EDatabaseError goes to `errorEvent`, whose action
  // retries, aborts silently or (the default) raises.
  void CheckOperation(void (TDataSet::*operation)(), TDataSetErrorEvent& errorEvent);

  // --- Buffer window (for descendants with their own navigation) --------------------------
  int ActiveRecord() const { return FActiveRecord; }
  int CurrentRecord() const { return FCurrentRecord; }
  int BufferRecordCount() const { return FRecordCount; }
  TRecordBuffer Buffers(int index) const { return FBuffers[index]; }
  void ClearBuffers();
  void ActivateBuffers();
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void SetCurrentRecord(int index);
  void UpdateBufferCount();
  void SetBufferCount(int value);

  // --- Plain reads ------------------------------------------------------------------
  // A descendant that keeps a field's value plainly in every record buffer
  // (the same bytes at the same place, with a null bit) names that place,
  // and while it allows plain reads the field's getters read a browsed
  // value there instead of asking GetFieldData. It allows them only while
  // GetFieldData in the browse state would give exactly those bytes of the
  // active buffer: `layoutNow` is a counter of its own that moves whenever
  // that may stop being so, and plain reads stop when it no longer shows
  // `layout`. Binding the fields stops them and forgets every place.
  void SetPlainField(TField* field, const TPlainField& value);
  void AllowPlainReads(const uint32_t* layoutNow, uint32_t layout) {
    FPlainLayoutNow = layoutNow;
    FPlainLayout = layout;
  }
  void StopPlainReads() { FPlainLayoutNow = nullptr; }

  int FBookmarkSize = 0;
  bool FInternalCalcFields = false;

private:
  friend class TDataSource;
  friend class TDataLink;
  friend class TField;
  friend class TDataSetField;
  friend class TFieldDef;
  friend class TDefCollection;

  void DoInternalOpen();
  void OpenCursorComplete();
  void BeginInsertAppend();
  void EndInsertAppend();
  void MoveBuffer(int curIndex, int newIndex);
  void SetBufListSize(int value);
  void FreeFieldBuffers();
  bool UpdateCalcFields(TField* changed);
  void AddDataSource(TDataSource* dataSource);
  void RemoveDataSource(TDataSource* dataSource);
  std::vector<TDataLink*> ActiveLinks() const;
  void AdjustLinksFirstRecord(int delta);
  // Whether a step to the next record has no one to hear its scroll round
  // (see Next).
  bool ScrollUnheard() {
    return FState == dsBrowse && !BeforeScroll && !AfterScroll && FDataSources.empty() && FNestedDataSets.empty() &&
           MovePartsOwn();
  }
  // Whether the parts of a move a descendant may override are still this
  // class's own; learnt on the first move, when the object is whole.
  bool MovePartsOwn() { return FMovePartsOwn >= 0 ? FMovePartsOwn != 0 : LearnMoveParts(); }
  bool LearnMoveParts();
  // The functions `ds` runs for those parts.
  static std::array<const void*, 5> MoveParts(TDataSet* ds);
  void NotifyNested(TDataEvent event);
  // Whether a field's getter may read its plain value from the active
  // buffer now (see SetPlainField).
  bool PlainReadable() const {
    return FState == dsBrowse && FPlainLayoutNow && *FPlainLayoutNow == FPlainLayout && FActiveRecord < FRecordCount;
  }
  // DataEvent's work once the event has someone to hear it.
  [[gnu::noinline]] void HandleDataEvent(TDataEvent event, intptr_t info);
  void InvalidateFieldList();
  // Called by the field definitions after any change.
  void FieldDefsChanged();

  TDataSetState FState = dsInactive;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  int FDisableCount = 0;
  bool FModified = false;
  bool FBOF = false;
  bool FEOF = false;
  bool FFound = false;
  bool FDefaultFields = false;
  bool FIsUniDirectional = false;
  bool FAutoCalcFields = true;
  bool FObjectView = false;
  bool FSparseArrays = false;
  bool FStreamedActive = false;
  bool FInternalOpenComplete = false;
  int FBlockReadSize = 0;
  int FCalcFieldsSize = 0;
  int FBlobFieldCount = 0;

  std::vector<TRecordBuffer> FBuffers;  // FBufferCount + 1 while open
  int FBufferCount = 0;
  int FRecordCount = 0;
  int FActiveRecord = 0;
  int FCurrentRecord = -1;
  TRecordBuffer FCalcBuffer = nullptr;

  std::unique_ptr<TFields> FFields;
  std::unique_ptr<TFields> FAggFields;
  std::unique_ptr<TFieldDefs> FFieldDefs;
  mutable std::unique_ptr<TFieldDefList> FFieldDefList;
  std::vector<TField*> FFieldList;
  bool FFieldListValid = false;

  std::vector<TDataSource*> FDataSources;
  TDataSetField* FDataSetField = nullptr;
  TDataSet* FParentDataSet = nullptr;
  TDataSetClass FNestedDataSetClass = nullptr;
  std::vector<TDataSet*> FNestedDataSets;

  // The functions this class runs for the parts of a move a descendant may
  // override, taken while the object was still only a TDataSet; whether
  // they are still the ones run (-1: not known yet).
  std::array<const void*, 5> FOwnMoveParts{};
  int8_t FMovePartsOwn = -1;

  const uint32_t* FPlainLayoutNow = nullptr;  // nullptr: no plain reads
  uint32_t FPlainLayout = 0;

  std::string FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  TFilterRecordEvent FOnFilterRecord;
};
