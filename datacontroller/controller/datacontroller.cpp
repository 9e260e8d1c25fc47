// The data controller: items, records, editing entry points, rows, focus,
// selection, sorting, comparison, change notification and data loading.
#include "datacontroller/controller/datacontroller.h"

#include <algorithm>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/controller/databinding.h"
#include "datacontroller/storage/variants.h"
#include "platform/rtl/strings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Keeps a controller's fields, records, rows and change notices in step. Reads and writes are
// routed to the provider or to the internal storage according to the mode, and a write ends in
// DataChanged, which notes what changed and refreshes the rows. Change bits gather in FChanges
// while LockCount() is not 0; when the outermost update ends, CheckChanges first runs a load that
// was put off, and Dispatch then turns the bits into notice objects and events. Changes of
// structure go through StructureChanged, UpdateData and LoadData, which refill the storage from
// the provider. BeginUpdate and EndUpdate must therefore pair, also when an exception is thrown,
// which Locked sees to.
IMPLEMENT_CLASS(TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxDataChangedInfo)
IMPLEMENT_CLASS(TcxLayoutChangedInfo)
IMPLEMENT_CLASS(TcxUpdateRecordInfo)
IMPLEMENT_CLASS(TcxFocusedRowChangedInfo)
IMPLEMENT_CLASS(TcxFocusedRecordChangedInfo)
IMPLEMENT_CLASS(TcxSelectionChangedInfo)
IMPLEMENT_CLASS(TcxSearchChangedInfo)
IMPLEMENT_CLASS(TcxBookmarkChangedInfo)
IMPLEMENT_CLASS(TcxCustomDataController)
IMPLEMENT_CLASS(TcxDataController)

namespace {
// Does not return, so a check that calls it guards the lines after it: past CheckItemIndex the
// index may be taken as valid.
[[noreturn]] void Raise(const TResStringRec& rec) { throw EcxInvalidDataControllerOperation(LoadResString(rec)); }

// Runs the body inside BeginUpdate/EndUpdate; EndUpdate also on an exception.
template <class F>
void Locked(TcxCustomDataController* dc, F&& body) {
  // Stands before the try, so that EndUpdate is called only for a lock that was really taken.
  dc->BeginUpdate();
  try {
    body();
  } catch (...) {
    // If this was the outermost lock the change notices go out from here, before the exception
    // travels on.
    dc->EndUpdate();
    throw;
  }
  dc->EndUpdate();
}
} // namespace

// The row info is made at once because the other methods use FInfo without a test. The filter, the
// summary and the provider are made on first use instead.
TcxCustomDataController::TcxCustomDataController(TComponent* owner) : FOwner(owner) {
  FOptions = TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  FInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
  // Indexes of internal records mean nothing once the storage has dropped those records. The
  // handler holds `this`, so the destructor unhooks it before the parts are freed.
  FStorage.OnClearInternalRecords = [this](TObject*) { StorageCleared(); };
}

// The order matters. FDestroying is set first, which makes FieldRemoved and CheckChanges return
// early while the parts go. The relations and fields are then freed ahead of the row info,
// summary, filter and provider.
TcxCustomDataController::~TcxCustomDataController() {
  BeforeDestruction();
  FStorage.OnClearInternalRecords = nullptr;
  // A relation must not keep pointing at its freed pattern controller.
  if (FMasterRelation && FMasterRelation->FDetailDataController == this) FMasterRelation->FDetailDataController = nullptr;
  FRelations.reset();
  FFields.Clear();
  FInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FProvider.reset();
  // Each flag lives on the stack of a Post or EndUpdate call that is still running. Setting it to
  // false tells that call not to touch a member when control comes back to it.
  for (bool* alive : FPostCalls) *alive = false;
}

void TcxCustomDataController::BeforeDestruction() { FDestroying = true; }

// Makes the filter on first use. Code that has to leave a missing filter missing tests FFilter
// itself, as FieldRemoved does; Summary and Provider follow the same pattern.
TcxDataFilterCriteria& TcxCustomDataController::Filter() {
  if (!FFilter) FFilter = CreateFilter();
  return *FFilter;
}

TcxDataSummary& TcxCustomDataController::Summary() {
  if (!FSummary) FSummary = std::make_unique<TcxDataSummary>(this);
  return *FSummary;
}

TcxCustomDataProvider& TcxCustomDataController::Provider() {
  if (!FProvider)
    FProvider.reset(static_cast<TcxCustomDataProvider*>(GetDataProviderClass()->NewInstanceWith(this)));
  // A call is thus enough to bring a provider into being. StorageCleared looks at FProvider
  // directly, so clearing the storage does not create one.
  return *FProvider;
}

void TcxCustomDataController::SetOptions(TcxDataControllerOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  // Whether a field needs conversion depends on the options for string and display text sorting. 0
  // stands for undecided, so NeedConversion works the answer out again.
  for (int i = 0; i < FFields.GetCount(); ++i) FFields.GetItem(i)->CachedNeedConversion = 0;
  Refresh();
}

// Copies the filter, the summary and the event handlers listed here; fields, records, options and
// OnUpdateControl stay as they are. Reading the source through Filter() and Summary() may create
// those objects in the source. A source of another class is left to the base class.
void TcxCustomDataController::Assign(TPersistent* source) {
  if (auto* dc = dynamic_cast<TcxCustomDataController*>(source)) {
    Filter().Assign(&dc->Filter());
    Summary().Assign(&dc->Summary());
    OnCompare = dc->OnCompare;
    OnDataChanged = dc->OnDataChanged;
    OnGroupingChanged = dc->OnGroupingChanged;
    OnRecordChanged = dc->OnRecordChanged;
    OnSortingChanged = dc->OnSortingChanged;
  } else {
    TPersistent::Assign(source);
  }
}

// The owner's state counts too: an owner may already be in its destruction while this controller
// is still whole.
bool TcxCustomDataController::IsDestroying() {
  return FDestroying || (FOwner && FOwner->ComponentState().Contains(csDestroying));
}
bool TcxCustomDataController::IsLoading() { return FOwner && FOwner->ComponentState().Contains(csLoading); }
bool TcxCustomDataController::IsReading() { return FOwner && FOwner->ComponentState().Contains(csReading); }

// --- Items and fields -----------------------------------------------------

TcxCustomDataField* TcxCustomDataController::AddField() {
  auto* f = static_cast<TcxCustomDataField*>(GetFieldClass()->NewInstanceWith(&FFields));
  FFields.Add(f);
  return f;
}

TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  auto* f = static_cast<TcxCustomDataField*>(GetFieldClass()->NewInstanceWith(&FFields));
  // The field is marked before it joins the list, so whatever looks at it from then on sees an
  // internal field.
  f->SetIsInternal(true);
  FFields.Add(f);
  return f;
}

// An item may be linked to one field at most, since fields are looked up by their item. Null is
// exempt, so several fields may go without an item.
TcxCustomDataField* TcxCustomDataController::AddItem(TObject* item) {
  if (item && FFields.FindByItem(item)) Raise(cxSDataItemExistError);
  TcxCustomDataField* f = AddField();
  f->SetItem(item);
  return f;
}

void TcxCustomDataController::RemoveItem(TObject* item) {
  TcxCustomDataField* f = FFields.FindByItem(item);
  if (!f) return;
  // The row info lets go of the field while the pointer is still good, and the lock holds the
  // notices back until the field is gone. An item without a field is ignored.
  Locked(this, [&] {
    FInfo->RemoveField(f);
    delete f;
  });
}

void TcxCustomDataController::UpdateItemIndexes() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TcxCustomDataField* f = FFields.FindByItem(GetItem(i))) f->SetIndex(i);
  Change(cxDataChange::Layout);
}

TObject* TcxCustomDataController::GetItem(int index) {
  CheckItemIndex(index);
  return FFields.GetItem(index)->Item();
}

int TcxCustomDataController::GetItemID(TObject* item) {
  if (!item) return -1;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItem(i) == item) return i;
  return -1;
}

// The inverse of GetItemID. It asks that method about each item and does not index by `id`, so the
// two agree by construction; a negative or unknown ID gives null.
TObject* TcxCustomDataController::FindItemByID(int id) {
  if (id < 0) return nullptr;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemID(GetItem(i)) == id) return GetItem(i);
  return nullptr;
}

// An internal field that refers to a normal field counts as the provider's, because its values
// come from there. One without such a reference, like FRecordHandleField, is read from the storage
// even in provider mode.
bool TcxCustomDataController::IsProviderField(TcxCustomDataField* field) {
  return !field->IsInternal() || (field->ReferenceField() && !field->ReferenceField()->IsInternal());
}

TcxCustomDataField* TcxCustomDataController::GetItemField(int itemIndex) { return FFields.GetItem(itemIndex); }

void TcxCustomDataController::CheckItemIndex(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= GetItemCount()) Raise(cxSDataItemIndexError);
}

void TcxCustomDataController::CheckRecordIndex(int recordIndex) {
  // 0 means that no new item record exists yet. It is made before the comparison below, or index 0
  // would equal FNewItemRecordIndex and pass even when there are no records at all.
  if (FNewItemRecordIndex == 0) GetNewItemRecordIndex();
  if (recordIndex == FNewItemRecordIndex) return;
  if (recordIndex < 0 || recordIndex >= GetRecordCount()) Raise(cxSDataRecordIndexError);
}

bool TcxCustomDataController::GetItemForcedConversion(int itemIndex) {
  CheckItemIndex(itemIndex);
  return GetItemField(itemIndex)->ForcedConversion;
}

bool TcxCustomDataController::GetItemTextStored(int itemIndex) {
  CheckItemIndex(itemIndex);
  return GetItemField(itemIndex)->TextStored();
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(int itemIndex) {
  CheckItemIndex(itemIndex);
  return GetItemField(itemIndex)->ValueTypeClass();
}

void TcxCustomDataController::ChangeItemForcedConversion(int itemIndex, bool value) {
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  if (f->ForcedConversion == value) return;
  f->ForcedConversion = value;
  // The cached answer was worked out with the old flag. It goes before the row info is told, so
  // that a comparison made from there decides afresh.
  f->CachedNeedConversion = 0;
  FInfo->FieldChanged(f);
}

void TcxCustomDataController::ChangeTextStored(int itemIndex, bool value) {
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  if (f->TextStored() == value) return;
  f->SetTextStored(value);
  FInfo->FieldChanged(f);
}

void TcxCustomDataController::ChangeValueTypeClass(int itemIndex, TcxValueTypeClass value) {
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  if (f->ValueTypeClass() == value) return;
  f->SetValueTypeClass(value);
  f->CachedNeedConversion = 0;
  FInfo->FieldChanged(f);
  // The provider's storage layout depends on the value types, so it is cleared and reloaded.
  // DoValueTypeClassChanged comes last and finds the new type in place.
  if (IsProviderMode()) UpdateStructure();
  DoValueTypeClassChanged(itemIndex);
}

void TcxCustomDataController::PrepareFields() {
  // PrepareField may delete other fields, which shifts the positions the loop walks by. With
  // fields A, B, C, preparing B at index 1 and deleting A moves C to index 1, and going on to
  // index 2 would miss it. So the pass starts over, and the Prepared flags keep finished fields
  // from being done twice. The field being prepared must itself survive, as its flag is set right
  // afterwards.
  for (int i = 0; i < FFields.GetCount(); ++i) FFields.GetItem(i)->Prepared = false;
  bool again = true;
  while (again) {
    again = false;
    FFields.FieldDestroyed = false;
    for (int i = 0; i < FFields.GetCount(); ++i) {
      TcxCustomDataField* f = FFields.GetItem(i);
      if (f->Prepared) continue;
      PrepareField(f);
      f->Prepared = true;
      if (FFields.FieldDestroyed) {
        again = true;
        break;
      }
    }
  }
}

void TcxCustomDataController::FieldRemoved(TcxCustomDataField* field) {
  // While the controller goes away its parts are freed right after the fields.
  if (FDestroying) return;
  // From here on each part that keeps pointers to fields lets go of this one. The parts made on
  // demand are tested first, so that a removal does not create them. A new place that remembers a
  // field has to be added to this list.
  if (field == FRecordHandleField) FRecordHandleField = nullptr;
  if (FRelations) FRelations->RemoveDataField(field);
  if (FFilter) FFilter->RemoveItemByItemLink(field);
  if (FSummary) FSummary->RemoveField(field);
  if (FInfo) {
    FInfo->SortingFieldList.Remove(field);
    FInfo->GroupingFieldList.Remove(field);
    FInfo->TotalSortingFieldList.Remove(field);
    FInfo->ExpandingInfo.CheckField(field);
  }
  if (field == FIncrementalFilterField) ResetIncrementalFilter();
  if (field == SearchField) {
    FSearch.Cancel();
    SearchField = nullptr;
  }
}

// --- Records and values ---------------------------------------------------

void TcxCustomDataController::SetRecordCount(int count) {
  // In grid mode the records stand for the dataset's window, so a count given from outside is
  // ignored. In the other modes a negative count is taken as 0.
  if (IsGridMode()) return;
  count = std::max(count, 0);
  if (count == GetRecordCount()) return;
  if (IsProviderMode()) {
    Provider().SetRecordCount(count);
    return;
  }
  bool more = count > GetRecordCount();
  FStorage.SetRecordCount(count);
  // Entries for records cut off are gone until the next rebuild.
  for (int& r : FInfo->RecordList)
    if (r >= count) r = -1;
  FInfo->RecordListChanged();
  FInfo->RecordCountChanged();
  // -1 names no single record, so this call and the next test against the new count alone or the
  // record list. Cutting 10 records down to 6 drops a bookmark on record 7 and resets an edit of
  // record 6.
  CheckBookmarkValid(-1);
  ResetEditingRecord(-1);
  DataChanged(more ? TcxDataChangeKind::RecordAdded : TcxDataChangeKind::RecordDeleted, -1, -1);
}

void TcxCustomDataController::GetValue(int recordIndex, int itemIndex, Variant& value) {
  CheckRecordIndex(recordIndex);
  CheckItemIndex(itemIndex);
  GetInternalValue(recordIndex, GetItemField(itemIndex), value);
}

void TcxCustomDataController::GetDisplayText(int recordIndex, int itemIndex, std::string& text) {
  CheckRecordIndex(recordIndex);
  CheckItemIndex(itemIndex);
  GetInternalDisplayText(recordIndex, GetItemField(itemIndex), text);
}

void TcxCustomDataController::SetValue(int recordIndex, int itemIndex, const Variant& value) {
  if (IsGridMode()) return;
  CheckRecordIndex(recordIndex);
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  // Negative indexes name internal records, such as that of the new item row. They are kept in the
  // storage even in provider mode, so only real records go to the provider.
  if (IsProviderMode() && recordIndex >= 0) {
    Provider().SetValue(recordIndex, f, value);
  } else if (f->ValueDef()) {
    FStorage.SetValue(recordIndex, f->ValueDef(), value);
  }
  // Sent whichever way the value went, also when the field has no value definition and nothing was
  // stored.
  DataChanged(TcxDataChangeKind::ValueChanged, itemIndex, recordIndex);
}

void TcxCustomDataController::SetDisplayText(int recordIndex, int itemIndex, const std::string& text) {
  if (IsGridMode()) return;
  CheckRecordIndex(recordIndex);
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  if (IsProviderMode() && recordIndex >= 0) {
    Provider().SetDisplayText(recordIndex, f, text);
  } else if (f->ValueDef()) {
    FStorage.SetDisplayText(recordIndex, f->ValueDef(), text);
  }
  DataChanged(TcxDataChangeKind::ValueChanged, itemIndex, recordIndex);
}

// The first source that applies answers: the provider for a real record in provider mode, the
// provider again in grid mode, then the storage, and null for a field without a value definition.
// The grid mode branch does not test the index, so negative ones are passed on to the provider
// too. No index is checked here; GetValue does that for its callers.
void TcxCustomDataController::GetInternalValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  if (recordIndex >= 0 && IsProviderMode() && IsProviderField(field)) {
    Provider().SourceGetValue(recordIndex, field, value);
  } else if (IsProviderField(field) && IsGridMode()) {
    Provider().GetGridModeValue(recordIndex, field, value);
  } else if (field->ValueDef()) {
    FStorage.GetValue(recordIndex, field->ValueDef(), value);
  } else {
    value = Null();
  }
}

// Picks the source by the same tests as GetInternalValue. The two have to stay alike, or the text
// and the value of one cell would come from different places.
void TcxCustomDataController::GetInternalDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text) {
  if (recordIndex >= 0 && IsProviderMode() && IsProviderField(field)) {
    Provider().SourceGetDisplayText(recordIndex, field, text);
  } else if (IsProviderField(field) && IsGridMode()) {
    Provider().GetGridModeDisplayText(recordIndex, field, text);
  } else if (field->ValueDef()) {
    FStorage.GetDisplayText(recordIndex, field->ValueDef(), text);
  } else {
    text.clear();
  }
}

void TcxCustomDataController::GetGroupingValues(int recordIndex, std::vector<Variant>& values) {
  int levels = FInfo->GroupingFieldList.GetCount();
  // Filled with nulls first, so a record index out of range, internal records included, still
  // gives one entry for each grouping level.
  values.assign(static_cast<size_t>(levels), Null());
  if (recordIndex < 0 || recordIndex >= GetRecordCount()) return;
  for (int i = 0; i < levels; ++i)
    GetGroupingValue(recordIndex, FInfo->GroupingFieldList.GetItem(i).Field, values[static_cast<size_t>(i)]);
}

int TcxCustomDataController::AppendRecord() {
  int r;
  if (IsProviderMode()) {
    r = Provider().SourceAppendRecord();
  } else {
    std::unique_ptr<TcxValueDefReader> reader = Provider().GetRecordReader();
    r = FStorage.AppendRecord();
    // Without a reader the new record is left as the storage made it.
    if (reader) FStorage.ReadRecord(r, reader.get(), true);
  }
  DataChanged(TcxDataChangeKind::RecordAdded, -1, -1);
  return r;
}

// Copies one record over another. A real record in provider mode is written through the provider;
// any other target is written into the storage by the value definitions that apply to that record.
void TcxCustomDataController::UpdateRecordFromReader(int sourceRecordIndex, int recordIndex) {
  TcxValueDefRecordReader reader(this, sourceRecordIndex);
  if (IsProviderMode() && recordIndex >= 0) {
    TcxValueDefs* defs = FStorage.ValueDefs();
    for (int i = 0; i < defs->Count(); ++i) WriteRecordValueToProvider(defs->Items(i), recordIndex, &reader);
  } else {
    TcxValueDefs* defs = FStorage.GetValueDefsByRecordIndex(recordIndex);
    for (int i = 0; i < defs->Count(); ++i) {
      TcxValueDef* def = defs->Items(i);
      // Internal mirrors read through the normal definition they stand for.
      TcxValueDef* source = def;
      if (auto* internal = dynamic_cast<TcxInternalValueDef*>(def)) source = internal->NormalValueDef();
      auto* field = dynamic_cast<TcxCustomDataField*>(source->GetLinkObject());
      if (!field || field->IsInternal()) continue;
      Variant v;
      GetInternalValue(sourceRecordIndex, field, v);
      // Read through the normal field but written through the target's own definition, as an
      // internal record can have definitions of its own.
      FStorage.SetValue(recordIndex, def, v);
      if (def->GetTextStored()) {
        std::string t;
        GetInternalDisplayText(sourceRecordIndex, field, t);
        FStorage.SetDisplayText(recordIndex, def, t);
      }
    }
  }
  // Filling an internal record raises no notice.
  if (recordIndex >= 0) DataChanged(TcxDataChangeKind::RecordChanged, -1, -1);
}

void TcxCustomDataController::WriteRecordValueToProvider(TcxValueDef* valueDef, int recordIndex,
                                                        TcxValueDefReader* reader) {
  auto* field = dynamic_cast<TcxCustomDataField*>(valueDef->GetLinkObject());
  // Definitions without a normal field behind them, such as the one for the record handles, have
  // nothing to write in the provider.
  if (!field || field->IsInternal()) return;
  Variant v;
  reader->GetValue(valueDef, v);
  Provider().SetValue(recordIndex, field, v);
  if (valueDef->GetTextStored()) {
    std::string t;
    reader->GetDisplayText(valueDef, t);
    Provider().SetDisplayText(recordIndex, field, t);
  }
}

int TcxCustomDataController::AppendRecordFromReader(TcxValueDefReader* reader) {
  if (IsProviderMode()) return Provider().AddSourceRecord(-1);
  int r = FStorage.AppendRecord();
  FStorage.ReadRecord(r, reader, true);
  // The new record is reported as loaded, but no data change is raised and no rows are rebuilt.
  // The caller has to see to that; the refresh in EndRecordsLoading is one way.
  RecordLoaded(r);
  return r;
}

// Removes the data and nothing more: the bookmark, selection, details and row list are not
// adjusted and no notice is sent. InternalDeleteRecord does those steps for records in the
// storage.
void TcxCustomDataController::DeleteRecordData(int recordIndex) {
  if (IsProviderMode()) Provider().SourceDeleteRecord(recordIndex);
  FStorage.DeleteRecord(recordIndex);
}

int TcxCustomDataController::InternalAppendRecord() {
  if (IsProviderMode()) return Provider().SourceAppendRecord();
  int r = FStorage.AppendRecord();
  DataChanged(TcxDataChangeKind::RecordAdded, -1, -1);
  return r;
}

int TcxCustomDataController::InternalInsertRecord(int recordIndex) {
  // An index equal to the record count is allowed and puts the new record at the end.
  if (recordIndex < 0 || recordIndex > GetRecordCount()) Raise(cxSDataRecordIndexError);
  if (IsProviderMode()) return Provider().SourceInsertRecord(recordIndex);
  FStorage.InsertRecord(recordIndex);
  FInfo->RecordsShifted(recordIndex, 1);
  // The records from the insertion point on have moved down by one. After an insert at 3, a
  // bookmark on 3 becomes 4 and one on 2 stays; no bookmark is -1, which is below every index
  // accepted above.
  if (FBookmark >= recordIndex) ++FBookmark;
  AdjustDetailsAfterInsert(recordIndex);
  DataChanged(TcxDataChangeKind::RecordAdded, -1, -1);
  return recordIndex;
}

void TcxCustomDataController::InternalDeleteRecord(int recordIndex) {
  CheckRecordIndex(recordIndex);
  // Done before the record goes. Afterwards the same index would name the record that moved up,
  // and the edit would seem to belong to it.
  if (recordIndex == Provider().EditingRecordIndex()) Provider().SetEditingRecordIndex(cxNullEditingRecordIndex);
  if (IsProviderMode() && recordIndex >= 0) {
    Provider().SourceDeleteRecord(recordIndex);
    return;
  }
  // Clears a bookmark on this very record while the index still names it, so that only bookmarks
  // further down are left to shift below.
  CheckBookmarkValid(recordIndex);
  FStorage.DeleteRecord(recordIndex);
  FInfo->RecordsShifted(recordIndex, -1);
  AdjustDetailsBeforeDelete(recordIndex);
  // The bookmark and the selection name records by index: later ones moved up.
  if (FBookmark > recordIndex) --FBookmark;
  TcxDataSelection& sel = GetSelection();
  // Walks backwards because InternalDelete takes out the entry at `i` and moves up those behind
  // it. Deleting record 4 turns selected records 2, 4 and 7 into 2 and 6.
  for (int i = sel.GetCount() - 1; i >= 0; --i) {
    TcxDataSelectionItem& item = sel.GetItem(i);
    // Group rows are entered with level -1 and a data group index in place of a record index (see
    // ChangeRowSelection), so they must not be shifted as records.
    if (item.Level == -1) continue;
    if (item.RecordIndex == recordIndex) {
      sel.InternalDelete(i);
    } else if (item.RecordIndex > recordIndex) {
      --item.RecordIndex;
    }
  }
  FInfo->RecordCountChanged();
  // 0 makes GetNewItemRecordIndex append a fresh internal record on its next call.
  if (recordIndex == FNewItemRecordIndex) FNewItemRecordIndex = 0;
  DataChanged(TcxDataChangeKind::RecordDeleted, -1, -1);
}

// --- Editing --------------------------------------------------------------

void TcxCustomDataController::Append() {
  if (Provider().CanAppend()) Provider().Append();
}

void TcxCustomDataController::Insert() {
  if (Provider().CanInsert()) Provider().Insert();
}

void TcxCustomDataController::Edit() {
  if (Provider().CanModify()) Provider().EditFocused();
}

// Starts an edit if it can, and answers whether the item may now be changed. The field itself can
// refuse, and so can the lack of a record to edit; after that the provider decides.
bool TcxCustomDataController::EditItem(int itemIndex) {
  CheckItemIndex(itemIndex);
  if (!Provider().CanModify() || !GetItemField(itemIndex)->CanEditValue(GetItemValueKind(itemIndex))) return false;
  int r = GetEditingRecordIndex();
  if (r == cxNullEditingRecordIndex) return false;
  return Provider().Edit(r);
}

// Posting can run handlers that free this controller. The address of a local flag goes into
// FPostCalls, the destructor sets the flag to false, and members are used after the call only
// while it is still true. The entry is looked up by address because calls nest and EndUpdate
// shares the list.
void TcxCustomDataController::Post() {
  bool alive = true;
  FPostCalls.push_back(&alive);
  try {
    if (Provider().IsEditing()) Provider().Post();
  } catch (...) {
    if (alive) {
      FPostCalls.erase(std::find(FPostCalls.begin(), FPostCalls.end(), &alive));
      Provider().LastAppendedRecordIndex = -1;
    }
    throw;
  }
  if (alive) {
    FPostCalls.erase(std::find(FPostCalls.begin(), FPostCalls.end(), &alive));
    Provider().LastAppendedRecordIndex = -1;
  }
}

// Leaves the edit running as far as this method goes: it calls ResetChanged and not Cancel on the
// provider. CancelEdit is the one that cancels.
void TcxCustomDataController::Cancel() { Provider().ResetChanged(); }

void TcxCustomDataController::CancelEdit() {
  if (Provider().IsEditing()) Provider().Cancel();
}

void TcxCustomDataController::DeleteFocused() {
  int row = GetFocusedRowIndex();
  if (row == -1 || !Provider().CanDelete()) return;
  TcxRowInfo info = GetRowInfo(row);
  // Rows below the grouping level count are group rows. With two grouping levels, levels 0 and 1
  // are groups and level 2 is a data row. A group stands for the records under it, which are put
  // in ascending index order before they are handed on.
  if (info.Level < FInfo->DataGroups.LevelCount()) {
    std::vector<int> list;
    FGroups.LoadRecordIndexesByRowIndex(list, row);
    std::sort(list.begin(), list.end());
    Provider().DeleteRecords(list);
  } else {
    Provider().DeleteFocused();
  }
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !Provider().CanDelete()) return;
  // In single selection the selected row is the focused row, so both deletions are the same.
  if (IsSingleSelect()) {
    Provider().DeleteFocused();
  } else {
    Provider().DeleteSelection();
  }
}

void TcxCustomDataController::RepairFocusAfterDelete() {
  // With the focused record gone and rows left, the focus goes to the last row. An empty list
  // keeps no focus.
  if (GetFocusedRecordIndex() == -1 && GetRowCount() > 0) ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::GetEditValue(int itemIndex, int valueKind, Variant& value) {
  CheckItemIndex(itemIndex);
  // Nothing has been typed on the new item row until an edit starts, so it shows null.
  if (IsNewItemRowEditing() && !Provider().IsEditing()) {
    value = Null();
    return;
  }
  Provider().GetEditValue(GetEditingRecordIndex(), GetItemField(itemIndex), value, valueKind);
}

bool TcxCustomDataController::SetEditValue(int itemIndex, const Variant& value, int valueKind) {
  // Setting a value begins the edit by itself, and nothing is written if that is refused.
  if (!EditItem(itemIndex)) return false;
  return Provider().SetEditValue(GetEditingRecordIndex(), GetItemField(itemIndex), valueKind, value);
}

int TcxCustomDataController::GetEditingRecordIndex() {
  return Provider().IsEditing() ? Provider().EditingRecordIndex() : CalcEditingRecordIndex();
}

// Gives 0 outside an edit. Otherwise the low two bits hold 1 for an insert or 2 for an edit of an
// existing record, with 4 added when changed and 8 when modified: an existing record both changed
// and modified gives 2 + 4 + 8 = 14. IsEditing masks with 3 to look at the low bits alone.
int TcxCustomDataController::GetEditState() {
  if (!Provider().IsEditing()) return 0;
  int state = Provider().IsInserting() ? 1 : 2;
  if (Provider().IsChanged()) state |= 4;
  if (Provider().IsModified()) state |= 8;
  return state;
}

bool TcxCustomDataController::IsEditing() { return (GetEditState() & 3) != 0 && Provider().IsEditing(); }

// A sum of bits: 1 append, 2 delete, 4 modify, 8 insert. 16 is set unless an open dataset runs
// outside sync mode. A provider with no open dataset that can append and modify gives 1 + 4 + 16 =
// 21.
int TcxCustomDataController::GetEditOperations() {
  int ops = 0;
  if (Provider().CanAppend()) ops |= 1;
  if (Provider().CanDelete()) ops |= 2;
  if (Provider().CanModify()) ops |= 4;
  if (Provider().CanInsert()) ops |= 8;
  if (!Provider().IsDataSetOpen() || Provider().IsSyncMode()) ops |= 16;
  return ops;
}

bool TcxCustomDataController::CanFocusRecord(int recordIndex) {
  // The answer is true in each case; the work is in posting the edited record before the focus
  // leaves it, when no dataset is open to do so. A move is stopped here only by an exception from
  // Post.
  if (!Provider().IsDataSetOpen() && Provider().IsEditing() && recordIndex != Provider().EditingRecordIndex()) Post();
  return true;
}

void TcxCustomDataController::ResetEditingRecord(int recordIndex) {
  if (!Provider().IsEditing()) return;
  int editing = Provider().EditingRecordIndex();
  // A change at or before the edited record makes its index unreliable, and so does an index
  // beyond the count. While record 5 is edited, a change at 3 resets the edit and one at 7 does
  // not. A negative editing index, that of an internal record, is left alone.
  if ((recordIndex >= 0 && editing >= 0 && recordIndex <= editing) ||
      (editing >= 0 && editing >= GetRecordCount()))
    Provider().ResetEditState();
}

int TcxCustomDataController::CalcEditingRecordIndex() {
  // Asked first because the new item row has row index -1, which the next test would take for no
  // focus at all.
  if (IsNewItemRowEditing()) return GetNewItemRecordIndex();
  int row = GetFocusedRowIndex();
  if (row == -1) return cxNullEditingRecordIndex;
  return FInfo->GetRowRecordIndex(row);
}

int TcxCustomDataController::GetFocusedDataRecordIndex() {
  // In sync mode over an open dataset the dataset's own position counts, whatever row has the
  // focus.
  if (Provider().IsSyncMode() && Provider().IsDataSetOpen()) return Provider().GetDataSetRecordIndex();
  return GetFocusedRecordIndex();
}

// --- Bookmarks ------------------------------------------------------------

void TcxCustomDataController::SaveBookmark() {
  if (InternalSaveBookmark()) Change(cxDataChange::Bookmark);
}

bool TcxCustomDataController::InternalSaveBookmark() {
  // Without a focused record this is -1, so saving then removes the bookmark. True is returned
  // only when the bookmark really moved, which spares a needless notice.
  int r = GetFocusedRecordIndex();
  if (r == FBookmark) return false;
  FBookmark = r;
  return true;
}

void TcxCustomDataController::ClearBookmark() {
  // Asked before the bookmark is cleared, as afterwards there is nothing left to tell whether a
  // notice is due.
  bool was = IsBookmarkAvailable();
  InternalClearBookmark();
  if (was) Change(cxDataChange::Bookmark);
}

void TcxCustomDataController::MoveBookmark(int recordIndex) {
  if (FBookmark == recordIndex) return;
  FBookmark = recordIndex < 0 ? -1 : recordIndex;
  Change(cxDataChange::Bookmark);
}

void TcxCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) InternalGotoBookmark();
}

bool TcxCustomDataController::IsBookmarkRow(int rowIndex) {
  return IsBookmarkAvailable() && FInfo->GetRowRecordIndex(rowIndex) == FBookmark;
}

void TcxCustomDataController::CheckBookmarkValid(int recordIndex) {
  if (IsBookmarkAvailable() && IsBookmarkInvalid(recordIndex)) {
    FBookmark = -1;
    Change(cxDataChange::Bookmark);
  }
}

// A bookmark is lost when its record is the one named, when it lies beyond the count, or when it
// is not in the record list, as for a record the filter hides. -1 names no record and leaves just
// the last two tests.
bool TcxCustomDataController::IsBookmarkInvalid(int recordIndex) {
  if (recordIndex != -1 && recordIndex == FBookmark) return true;
  return FBookmark >= GetRecordCount() || FInfo->GetRecordListIndex(FBookmark) == -1;
}

// --- Rows, focus and selection ----------------------------------------------

void TcxCustomDataController::GetRowInfo(int rowIndex, TcxRowInfo& info) {
  FInfo->CheckRowIndex(rowIndex);
  FInfo->GetRowInfo(rowIndex, info);
}

int TcxCustomDataController::GetRowIndexByRecordIndex(int recordIndex, bool makeVisible) {
  // A new item record needs no check. Index 0 is checked even so, because FNewItemRecordIndex is 0
  // while there is no such record and would match it.
  if (recordIndex != FNewItemRecordIndex || recordIndex == 0) CheckRecordIndex(recordIndex);
  return FInfo->GetRowIndexByRecordIndex(recordIndex, makeVisible);
}

// A group row reads its level's grouping item. The new item row is an
// internal record (negative; 0 means there is none, so record 0 is never
// taken for it) and reads the item asked for.
bool TcxCustomDataController::IsGroupRowOf(const TcxRowInfo& rowInfo) {
  bool newItemRow = FNewItemRecordIndex != 0 && rowInfo.RecordIndex == FNewItemRecordIndex;
  return rowInfo.Level < FInfo->DataGroups.LevelCount() && !newItemRow;
}

void TcxCustomDataController::GetRowDisplayText(const TcxRowInfo& rowInfo, int itemIndex, std::string& text) {
  int item = itemIndex;
  // For a group row `itemIndex` is ignored: the text is that of the level's grouping item, read
  // from the record the row info names.
  if (IsGroupRowOf(rowInfo)) item = FGroups.GetGroupingItemIndex(rowInfo.Level);
  GetDisplayText(rowInfo.RecordIndex, item, text);
}

void TcxCustomDataController::GetRowValue(const TcxRowInfo& rowInfo, int itemIndex, Variant& value) {
  int item = itemIndex;
  if (IsGroupRowOf(rowInfo)) item = FGroups.GetGroupingItemIndex(rowInfo.Level);
  GetValue(rowInfo.RecordIndex, item, value);
}

void TcxCustomDataController::ForEachRow(bool selectedOnly, const TcxForEachRowProc& proc) {
  // The count and the rows are read anew at each step, so a callback that changes the selection or
  // the rows also changes the walk.
  if (selectedOnly) {
    for (int i = 0; i < GetSelectedCount(); ++i) {
      int row = GetSelectedRowIndex(i);
      proc(row, GetRowInfo(row));
    }
  } else {
    for (int row = 0; row < GetRowCount(); ++row) proc(row, GetRowInfo(row));
  }
}

int TcxCustomDataController::GetFocusedRecordIndex() { return FInfo->GetRowRecordIndex(GetFocusedRowIndex()); }

bool TcxCustomDataController::ChangeFocusedRowIndex(int rowIndex) {
  // In sync mode a real change of row can be vetoed by CheckMasterBrowseMode, and false then means
  // that the focus stayed. Neither a move made while ExternalMoving is set nor one to the same row
  // asks.
  if (Provider().IsSyncMode() && !Provider().ExternalMoving && rowIndex != GetFocusedRowIndex() &&
      !CheckMasterBrowseMode())
    return false;
  FInfo->ChangeFocusedRow(rowIndex, false);
  // The row info goes first, because the notices the controller then sends take their positions
  // from it.
  FInfo->CheckChanges();
  CheckChanges();
  return true;
}

void TcxCustomDataController::ChangeFocusedRecordIndex(int recordIndex) {
  ChangeFocusedRowIndex(GetRowIndexByRecordIndex(recordIndex, true));
}

void TcxCustomDataController::GotoFirst() {
  if (IsGridMode()) Provider().First();
  else ChangeFocusedRowIndex(0);
}
void TcxCustomDataController::GotoLast() {
  if (IsGridMode()) Provider().Last();
  else ChangeFocusedRowIndex(GetRowCount() - 1);
}
void TcxCustomDataController::GotoNext() {
  // In grid mode the navigation methods move the dataset, since only a window of it is present as
  // records. Elsewhere they move the row focus; with no focused row, -1 + 1 leads to the first
  // row.
  if (IsGridMode()) Provider().Next();
  else ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}
void TcxCustomDataController::GotoPrev() {
  // -1 would mean no focused row, so moves towards the start end at row 0. MoveBy(-5) from row 3
  // gives -2 and is raised to 0.
  if (IsGridMode()) Provider().Prior();
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}
void TcxCustomDataController::MoveBy(int distance) {
  if (IsGridMode()) Provider().MoveBy(distance);
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + distance, 0));
}
void TcxCustomDataController::Scroll(int distance) {
  if (IsGridMode()) Provider().Scroll(distance);
}
bool TcxCustomDataController::IsBOF() {
  if (IsGridMode()) return Provider().IsBOF();
  // An empty list is at its start and at its end at once. A list with rows but no focused one, at
  // index -1, is at neither.
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}
bool TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return Provider().IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

void TcxCustomDataController::ChangeRowSelection(int rowIndex, bool selected) {
  if (!FMultiSelect) return;
  FInfo->CheckRowIndex(rowIndex);
  TcxDataSelection& sel = GetSelection();
  int index;
  // When the row is not found, `index` is the place where Add puts the new entry.
  bool found = sel.FindByRowIndex(rowIndex, index);
  if (found && !selected) {
    sel.Delete(index);
  } else if (!found && selected && CanSelectRow(rowIndex)) {
    TcxRowInfo info = GetRowInfo(rowIndex);
    if (info.Level < FInfo->DataGroups.LevelCount()) {
      // A group row has no record of its own to remember, so it is entered under level -1 with its
      // data group index.
      sel.Add(index, rowIndex, -1, FInfo->DataGroups.GetDataGroupIndexByRowIndex(rowIndex));
    } else {
      sel.Add(index, rowIndex, info.Level, info.RecordIndex);
    }
  }
  FInfo->CheckChanges();
  CheckChanges();
}

void TcxCustomDataController::ClearSelection() {
  if (GetSelection().GetCount() > 0) GetSelection().Clear();
  FInfo->CheckChanges();
  CheckChanges();
}

int TcxCustomDataController::GetSelectedCount() {
  // In single selection the selection is not a list but follows the focus. FFocusedRowSelected
  // allows the focused row to be unselected.
  if (IsSingleSelect()) return FFocusedRowSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
  return GetSelection().GetCount();
}

int TcxCustomDataController::GetSelectedRowIndex(int index) {
  if (IsSingleSelect()) return index == 0 ? GetFocusedRowIndex() : -1;
  return GetSelection().GetItem(index).RowIndex;
}

bool TcxCustomDataController::IsRowSelected(int rowIndex) {
  if (IsSingleSelect()) return FFocusedRowSelected && rowIndex != -1 && rowIndex == GetFocusedRowIndex();
  FInfo->CheckRowIndex(rowIndex);
  return GetSelection().IsRowSelected(rowIndex);
}

void TcxCustomDataController::SelectRows(int fromRowIndex, int toRowIndex) {
  if (!FMultiSelect) return;
  // The range may be given in either direction. The single lock gathers the changes of all the
  // rows into one round of notices, and ChangeRowSelection still decides for each row whether it
  // can be selected.
  if (toRowIndex < fromRowIndex) std::swap(fromRowIndex, toRowIndex);
  Locked(this, [&] {
    for (int i = fromRowIndex; i <= toRowIndex; ++i) ChangeRowSelection(i, true);
  });
}

void TcxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SelectFromAnchor(int rowIndex, bool keepSelection) {
  if (!IsSelectionAnchorSet()) return;
  Locked(this, [&] {
    if (!keepSelection) GetSelection().Clear();
    // The anchor is read after Clear, so this relies on Clear leaving it in place. It then serves
    // as the fixed end for the next call as well.
    SelectRows(GetSelection().AnchorRowIndex, rowIndex);
  });
}

void TcxCustomDataController::SetSelectionAnchor(int rowIndex) {
  FInfo->CheckRowIndex(rowIndex);
  GetSelection().AnchorRowIndex = rowIndex;
}

void TcxCustomDataController::SelectFocusedRow() {
  Locked(this, [&] {
    GetSelection().Clear();
    if (GetFocusedRowIndex() != -1) ChangeRowSelection(GetFocusedRowIndex(), true);
  });
}

void TcxCustomDataController::SetFocusedRowSelected(bool value) {
  if (!IsSingleSelect() || FFocusedRowSelected == value) return;
  FFocusedRowSelected = value;
  if (GetFocusedRowIndex() != -1) FInfo->SelectionChanged();
}

void TcxCustomDataController::SetMultiSelect(bool value) {
  if (FMultiSelect == value) return;
  FMultiSelect = value;
  // Gives the focused row back its plain meaning, that focus implies selection, whichever way the
  // mode is switched.
  FFocusedRowSelected = true;
  if (!value) ClearSelection();
}

void TcxCustomDataController::SetNewItemRow(bool value) {
  if (FNewItemRow == value) return;
  // The edit and the selection are dropped while FNewItemRow still has its old value, since
  // IsNewItemRowEditing depends on it and the edited record may be that of the new item row.
  CancelEdit();
  ClearSelection();
  FNewItemRow = value;
  Change(cxDataChange::Data);
}

void TcxCustomDataController::SetNewItemRowFocused(bool value) {
  if (FNewItemRowFocused == value) return;
  Locked(this, [&] {
    if (value) {
      // The new item row counts as being edited only while no ordinary row is focused.
      ChangeFocusedRowIndex(-1);
    } else if (!IsDestroying()) {
      // Leaving the row posts what was typed in it. The flag changes last, so the post still runs
      // as on the new item row, and if it throws the row keeps its state.
      Post();
    }
    FInfo->FocusedRecordChanged(true);
    FNewItemRowFocused = value;
  });
}

bool TcxCustomDataController::IsNewItemRowEditing() {
  return FNewItemRow && FNewItemRowFocused && GetFocusedRowIndex() == -1;
}

int TcxCustomDataController::GetNewItemRecordIndex() {
  // Made when first needed and then kept. StorageCleared sets the index back to 0, so it should be
  // asked for again and not held across a load.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FStorage.AppendInternalRecord();
  return FNewItemRecordIndex;
}

// Remembers what the last notice told, for SendSelectionNotice to compare with. The row is kept
// only for a selection of exactly one; otherwise it is -1.
void TcxCustomDataController::RefreshSelectionCache() {
  FLastSelectedCount = GetSelectedCount();
  FLastSingleSelectedRow = FLastSelectedCount == 1 ? GetSelectedRowIndex(0) : -1;
}

// --- Sorting and comparison -----------------------------------------------

void TcxCustomDataController::ChangeSorting(int itemIndex, TcxDataSortOrder sortOrder) {
  CheckItemIndex(itemIndex);
  Locked(this, [&] { FInfo->ChangeSorting(GetItemField(itemIndex), sortOrder); });
}

void TcxCustomDataController::ChangeSortIndex(int itemIndex, int sortIndex) {
  CheckItemIndex(itemIndex);
  Locked(this, [&] { FInfo->ChangeSortIndex(GetItemField(itemIndex), sortIndex); });
}

void TcxCustomDataController::ClearSorting(bool keepGroupedItems) {
  Locked(this, [&] { FInfo->ClearSorting(keepGroupedItems); });
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(int itemIndex) {
  CheckItemIndex(itemIndex);
  TcxCustomDataField* f = GetItemField(itemIndex);
  // The grouping list is asked first, so a grouped item gives its grouping order and falls back to
  // the plain sorting only without one.
  TcxDataSortOrder order = FInfo->GroupingFieldList.GetSortOrder(f);
  return order != soNone ? order : FInfo->SortingFieldList.GetSortOrder(f);
}

int TcxCustomDataController::GetItemSortIndex(int itemIndex) {
  CheckItemIndex(itemIndex);
  return FInfo->SortingFieldList.Find(GetItemField(itemIndex));
}

int TcxCustomDataController::CompareBySortingField(int recordIndex1, int recordIndex2,
                                                   const TcxDataSortingFieldInfo& entry) {
  int c = CompareRecordsByField(recordIndex1, recordIndex2, entry.Field);
  return entry.SortOrder == soDescending ? -c : c;
}

// Tries the cheapest way first: a direct comparison inside the provider or the storage, then the
// record source's own comparison, and last a comparison of fetched values. SortConversion is 0
// when undecided, -1 for no conversion, 1 for values and 2 for display texts. An OnCompare handler
// forces the last way, because it needs both values.
int TcxCustomDataController::CompareRecordsByField(int recordIndex1, int recordIndex2, TcxCustomDataField* field) {
  // During a sort the conversion was decided once for the whole sort.
  bool needConversion = field->SortConversion != 0 ? field->SortConversion != -1 : NeedConversion(field);
  // Grid mode keeps no values in the storage, only a slot for each record
  // of the dataset's window: its values are read from the dataset, or every
  // record compares equal and the rows fall into one group.
  if (IsGridMode() && IsProviderField(field)) needConversion = true;
  if (!OnCompare && !needConversion) {
    if (IsProviderMode()) return Provider().CompareRecordValues(recordIndex1, recordIndex2, field);
    if (!field->ValueDef()) return 0;
    return FStorage.CompareRecords(recordIndex1, recordIndex2, field->ValueDef());
  }
  // Internal records, with negative indexes, are unknown to the source, so both records must be
  // real ones.
  if (!OnCompare && IsProviderMode() && Provider().RecordSource()->IsNativeCompare() && recordIndex1 >= 0 &&
      recordIndex2 >= 0)
    return Provider().SourceCompare(recordIndex1, recordIndex2, field);
  Variant v1, v2;
  GetSortingValue(recordIndex1, field, v1);
  GetSortingValue(recordIndex2, field, v2);
  if (OnCompare) {
    // A handler that leaves the result alone thereby says that the records are equal.
    int compare = 0;
    OnCompare(this, recordIndex1, recordIndex2, field->GetIndex(), v1, v2, compare);
    return compare;
  }
  if (NeedStringConversion(field)) {
    // Null is treated as the empty text, so the two compare equal for string fields here.
    std::string s1 = VarIsNull(v1) ? std::string() : VarToStr(v1);
    std::string s2 = VarIsNull(v2) ? std::string() : VarToStr(v2);
    if (FOptions.Contains(dcoAnsiSort))
      return FOptions.Contains(dcoCaseInsensitive) ? AnsiCompareText(s1, s2) : AnsiCompareStr(s1, s2);
    if (FOptions.Contains(dcoCaseInsensitive)) {
      // Without dcoAnsiSort the upper-cased texts are compared by their bytes: "abc" and "ABD"
      // become "ABC" and "ABD", which gives -1.
      std::string u1 = AnsiUpperCase(s1), u2 = AnsiUpperCase(s2);
      return u1 < u2 ? -1 : u1 > u2 ? 1 : 0;
    }
    return cxVarCompare(Variant(s1), Variant(s2));
  }
  return cxVarCompare(v1, v2);
}

void TcxCustomDataController::GetSortingValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  // Display texts are fetched only when the conversion was decided beforehand. With the undecided
  // 0 the raw value is used.
  if (field->SortConversion == 2) {
    std::string text;
    GetDisplayText(recordIndex, field->GetIndex(), text);
    value = Variant(text);
  } else {
    GetInternalValue(recordIndex, field, value);
  }
}

bool TcxCustomDataController::NeedConversion(TcxCustomDataField* field) {
  // Above 0 is yes, below 0 is no, and 0 means that it must be worked out. The result worked out
  // below is returned without being stored.
  if (field->CachedNeedConversion != 0) return field->CachedNeedConversion > 0;
  bool result = field->ForcedConversion || NeedStringConversion(field) || NeedDisplayTextConversion(field);
  // A record source without value buffers cannot take the direct comparison, so its values have to
  // be fetched.
  if (!result && IsProviderMode()) result = !Provider().RecordSource()->IsValueBufferSupported();
  return result;
}

bool TcxCustomDataController::NeedStringConversion(TcxCustomDataField* field) {
  return (FOptions.Contains(dcoAnsiSort) || FOptions.Contains(dcoCaseInsensitive)) && field->ValueDef() &&
         field->ValueTypeClass()->IsString();
}

bool TcxCustomDataController::NeedDisplayTextConversion(TcxCustomDataField* field) {
  return FOptions.Contains(dcoSortByDisplayText) && !DisplayTextSortingSuspended && !field->IsInternal() &&
         GetItemSortByDisplayText(field->GetIndex());
}

// --- Filtering ------------------------------------------------------------

bool TcxCustomDataController::FitsIncrementalFilter(int recordIndex) {
  // This runs once for each record, and a matcher builds a table of its own, so it is kept until
  // the text differs. Comparing the prefix here means that those who set the text need not reset
  // the matcher.
  if (!FIncrementalMatcher || FIncrementalMatcher->Prefix() != FIncrementalFilterText)
    FIncrementalMatcher = std::make_unique<TcxTextPrefixMatcher>(FIncrementalFilterText, true);
  std::string text;
  return TextMatches(*FIncrementalMatcher, recordIndex, FIncrementalFilterField, text);
}

bool TcxCustomDataController::TextMatches(const TcxTextPrefixMatcher& matcher, int recordIndex,
                                          TcxCustomDataField* field, std::string& scratch) {
  // Where the text lives in the storage it is compared in place.
  std::string_view view;
  // These are the cases where GetInternalDisplayText would itself end up in the storage, and the
  // conditions must follow its choice. Otherwise the text is fetched into `scratch`, a buffer the
  // caller can reuse from record to record.
  if (field->ValueDef() && !(IsProviderField(field) && (IsProviderMode() || IsGridMode())) &&
      FStorage.PeekDisplayText(recordIndex, field->ValueDef(), view))
    return matcher.Matches(view);
  GetInternalDisplayText(recordIndex, field, scratch);
  return matcher.Matches(scratch);
}

void TcxCustomDataController::FilterChanged() {
  // The record being edited stays shown and in edit (the filter keeps it)
  // until it is posted: a new filter gives up nothing the user typed.
  Refresh();
  // The bookmarked record may now be hidden, in which case the bookmark goes. The remembered
  // selection is then taken from the new rows, so that the next notice does not compare with row
  // numbers from before the filter.
  CheckBookmarkValid(-1);
  RefreshSelectionCache();
}

int TcxCustomDataController::ChangeIncrementalFilterText(int itemIndex, const std::string& text) {
  CheckItemIndex(itemIndex);
  // Field and text are both set before the refresh, which filters by them. The result is the first
  // record that remains, or -1 when none does.
  FIncrementalFilterField = GetItemField(itemIndex);
  FIncrementalFilterText = text;
  Refresh();
  return FInfo->GetRecordListCount() > 0 ? FInfo->GetRecordListItem(0) : -1;
}

bool TcxCustomDataController::SetIncrementalFilterText(const std::string& text) {
  if (!FIncrementalFilterField || text == FIncrementalFilterText) return false;
  ChangeIncrementalFilterText(FIncrementalFilterField->GetIndex(), text);
  return true;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  // Asked before the field and text are cleared. They must be gone by the time of the refresh, as
  // FieldRemoved calls this for a field that is about to disappear.
  bool was = IsIncrementalFiltering();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (was && !IsDestroying()) Refresh();
}

// --- Search and locate ----------------------------------------------------

int TcxCustomDataController::FindRowByText(int startIndex, int itemIndex, const std::string& text, bool partial,
                                           bool circular, bool forward) {
  // `startIndex` is a position in the record list, while the result is a record index, or -1 when
  // nothing matches or the start is out of range.
  CheckItemIndex(itemIndex);
  int count = FInfo->GetRecordListCount();
  if (startIndex < 0 || startIndex >= count) return -1;
  TcxCustomDataField* f = GetItemField(itemIndex);
  const TcxTextPrefixMatcher matcher(text, partial);
  std::string t;
  auto matches = [&](int p) { return TextMatches(matcher, FInfo->GetRecordListItem(p), f, t); };
  // Tries the positions from `from` up to and including `to`. A `to` that lies one step behind
  // `from` makes an empty walk.
  auto walk = [&](int from, int to, int step) {
    for (int p = from; p != to + step; p += step)
      if (matches(p)) return p;
    return -1;
  };
  int p = forward ? walk(startIndex, count - 1, 1) : walk(startIndex, 0, -1);
  // Goes on with the part not yet looked at. In a list of 10 with start 7, a forward search tries
  // 7 to 9 and then 0 to 6, a backward one 7 to 0 and then 9 to 8.
  if (p == -1 && startIndex != 0 && circular)
    p = forward ? walk(0, startIndex - 1, 1) : (startIndex + 1 <= count - 1 ? walk(count - 1, startIndex + 1, -1) : -1);
  return p == -1 ? -1 : FInfo->GetRecordListItem(p);
}

// Calls are counted and may nest. Each needs its EndLocate, which undoes the two steps in the
// opposite order.
void TcxCustomDataController::BeginLocate() {
  ++FLocateCount;
  Provider().BeginLocate();
}

void TcxCustomDataController::EndLocate() {
  Provider().EndLocate();
  --FLocateCount;
}

// A binary search, which holds only while the record list is sorted by TotalSortingFieldList. It
// compares just the first `fieldCount` of those fields and returns whichever matching record it
// meets, not necessarily the first of the group. In a list of 7 it looks at position 3 and, if
// that sorts before the key, at position 5 next.
int TcxCustomDataController::FindGroupRecord(int keyRecordIndex, int fieldCount) {
  int lo = 0, hi = FInfo->GetRecordListCount() - 1;
  TcxSortingFieldList& total = FInfo->TotalSortingFieldList;
  fieldCount = std::min(fieldCount, total.GetCount());
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int r = FInfo->GetRecordListItem(mid);
    int c = 0;
    for (int i = 0; i < fieldCount && c == 0; ++i) c = CompareBySortingField(r, keyRecordIndex, total.GetItem(i));
    if (c == 0) return r;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

int TcxCustomDataController::FindRecordByFields(int keyRecordIndex, const std::vector<TcxCustomDataField*>& fields) {
  // With no fields to compare, record 0 would count as equal to any key.
  if (fields.empty()) return -1;
  struct Reset {
    const std::vector<TcxCustomDataField*>& f;
    // Runs on each way out, exceptions included. A mark left behind would override NeedConversion
    // in later comparisons.
    ~Reset() {
      for (auto* x : f) x->SortConversion = 0;
    }
  } reset{fields};
  // Settles the conversion once for each field, so the loop over the records does not ask again. 2
  // also makes GetSortingValue read display texts.
  for (auto* f : fields) f->SortConversion = !NeedConversion(f) ? -1 : NeedDisplayTextConversion(f) ? 2 : 1;
  for (int r = 0; r < GetRecordCount(); ++r) {
    bool equal = true;
    for (auto* f : fields)
      if (CompareRecordsByField(r, keyRecordIndex, f) != 0) {
        equal = false;
        break;
      }
    if (equal) return r;
  }
  return -1;
}

// --- Change notification --------------------------------------------------

void TcxCustomDataController::EndUpdate() {
  // The row info ends its update first, so the notices sent below find rows that are up to date.
  FInfo->EndUpdate();
  // An update ended inside the dispatch of an outer one is not the end of
  // the load: the outer dispatch has notices left to send.
  if (LockCount() != 0 || FEndingUpdate) {
    CheckChanges();
    return;
  }
  // A handler told of the changes may free this controller (a detail
  // whose master row went): it then has nothing left to tell.
  bool alive = true;
  FPostCalls.push_back(&alive);
  // Answers whether the controller still exists, and if so takes the flag out of the list and
  // leaves the dispatching state. When it is gone, no member is touched.
  auto ended = [&] {
    if (!alive) return false;
    FPostCalls.erase(std::find(FPostCalls.begin(), FPostCalls.end(), &alive));
    FEndingUpdate = false;
    return true;
  };
  // Until this is cleared, updates that handlers begin and end take the short way out above, and
  // DataLoaded puts its call off.
  FEndingUpdate = true;
  try {
    CheckChanges();
  } catch (...) {
    // Needed on failure too: with FEndingUpdate left set, later updates would take the short way
    // out and a deferred DoDataLoaded would not be made.
    ended();
    throw;
  }
  if (!ended()) return;
  if (FDataLoadedDeferred && !FDestroying) {
    // Cleared before the call, so that a load started from within it can be deferred in its turn.
    FDataLoadedDeferred = false;
    DoDataLoaded();
  }
}

void TcxCustomDataController::Refresh() {
  Locked(this, [&] { FInfo->Refresh(); });
}

void TcxCustomDataController::Change(uint16_t bits) {
  // Bits of several changes add up under a lock and go out together; without a lock this one is
  // sent at once.
  FChanges |= bits;
  CheckChanges();
}

void TcxCustomDataController::CheckChanges() {
  // Nothing is told to the owner while the controller goes away.
  if (FDestroying) {
    FChanges = 0;
    return;
  }
  if (FChanges == 0 || LockCount() != 0) return;
  if (FLoadDeferred) {
    // Cleared before the load, because UpdateData skips LoadData while it is set. The load comes
    // ahead of the notices so that they describe the new records.
    FLoadDeferred = false;
    LayoutChanged();
    if (LockCount() != 0) return;
  }
  Dispatch();
}

void TcxCustomDataController::Dispatch() {
  uint16_t changes = FChanges;
  // Taken and cleared before any handler runs, so a change made by a handler counts as a new one
  // and is not wiped afterwards.
  FChanges = 0;
  // Only the widest of these notices goes out: data before layout, layout before a single record.
  // Data, layout and focus bits together give one data notice, followed by the focus notices.
  if (changes & cxDataChange::Data) {
    SendDataNotice();
  } else if (changes & (cxDataChange::Layout | cxDataChange::Detail | cxDataChange::Summary)) {
    TcxLayoutChangedInfo info;
    UpdateControl(&info);
  } else if (changes & cxDataChange::UpdateRecord) {
    TcxUpdateRecordInfo info(GetFocusedRecordIndex());
    UpdateControl(&info);
  }
  if (changes & cxDataChange::Focus) SendFocusNotices();
  if (changes & cxDataChange::Selection) SendSelectionNotice();
  if (changes & cxDataChange::Search) {
    TcxSearchChangedInfo info;
    UpdateControl(&info);
  }
  if (changes & cxDataChange::Bookmark) {
    TcxBookmarkChangedInfo info;
    UpdateControl(&info);
  }
  if ((changes & cxDataChange::GroupingChanged) && !IsReading() && OnGroupingChanged) OnGroupingChanged(this);
  if ((changes & cxDataChange::SortingChanged) && !IsReading() && !FSortingEventRunning && OnSortingChanged) {
    // A handler that changes the sorting itself does not get the event again from within.
    FSortingEventRunning = true;
    try {
      OnSortingChanged(this);
    } catch (...) {
      FSortingEventRunning = false;
      throw;
    }
    FSortingEventRunning = false;
  }
  if ((changes & cxDataChange::CloneDataLoaded) && GetDetailMode() == 2) {
    TcxCustomDataController* pattern = GetPatternDataController();
    if (pattern && pattern != this) pattern->ResyncFocus();
  }
}

void TcxCustomDataController::SendDataNotice() {
  // Copied, since a handler may report a further change and overwrite the fields.
  // NotifyDataChanged still reads the fields, so they are reset only after it.
  TcxDataChangeKind kind = FDataChangeKind;
  int item = FDataChangeItemIndex, record = FDataChangeRecordIndex;
  // The kind is widened until it fits what is known. A value change in record 4 without an item
  // becomes a change of record 4, and a kind numbered below 2 without a record becomes a change of
  // all data.
  if (kind == TcxDataChangeKind::ValueChanged && item == -1) kind = TcxDataChangeKind::RecordChanged;
  if (static_cast<int>(kind) < 2 && record == -1) kind = TcxDataChangeKind::All;
  try {
    TcxDataChangedInfo info(kind, item, record);
    UpdateControl(&info);
    NotifyDataChanged();
  } catch (...) {
    FDataChangeKind = TcxDataChangeKind::All;
    FDataChangeItemIndex = FDataChangeRecordIndex = -1;
    throw;
  }
  FDataChangeKind = TcxDataChangeKind::All;
  FDataChangeItemIndex = FDataChangeRecordIndex = -1;
}

void TcxCustomDataController::SendFocusNotices() {
  TcxDataFocusingInfo& prev = FInfo->PrevFocusingInfo;
  TcxDataFocusingInfo& cur = FInfo->FocusingInfo;
  if (prev.RowIndex != cur.RowIndex) {
    TcxFocusedRowChangedInfo info(prev.RowIndex, cur.RowIndex);
    UpdateControl(&info);
  }
  // Moving between internal records or no record at all is not reported, unless the focus of the
  // new item row changed.
  if (prev.RecordIndex >= 0 || cur.RecordIndex >= 0 || prev.Changed) {
    TcxFocusedRecordChangedInfo info;
    info.PrevFocusedRecordIndex = prev.RecordIndex;
    info.FocusedRecordIndex = cur.RecordIndex;
    info.FocusedRowIndex = cur.RowIndex;
    info.PrevFocusedRowIndex = prev.RowIndex;
    info.NewItemRowFocusingChanged = prev.Changed;
    UpdateControl(&info);
    if (!FSearch.Locked()) FSearch.Cancel();
  }
  // Comes last, as the notices above need both states; the next comparison starts from here.
  prev.Assign(cur);
}

void TcxCustomDataController::SendSelectionNotice() {
  TcxSelectionChangedInfo info;
  int count = GetSelectedCount();
  // The rows are named only when at most one was selected before and at most one is now. Going
  // from row 3 to row 5 lists 3 and 5, and going from row 3 to none lists 3. With more rows the
  // list stays empty.
  if (FLastSelectedCount <= 1 && count <= 1) {
    if (FLastSingleSelectedRow != -1) info.RowIndexes.push_back(FLastSingleSelectedRow);
    int now = count == 1 ? GetSelectedRowIndex(0) : -1;
    if (now != -1 && now != FLastSingleSelectedRow) info.RowIndexes.push_back(now);
  }
  RefreshSelectionCache();
  UpdateControl(&info);
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* info) {
  if (OnUpdateControl) OnUpdateControl(info);
}

void TcxCustomDataController::DataChanged(TcxDataChangeKind kind, int itemIndex, int recordIndex) {
  // Folds this change into one still waiting to be sent. Under one lock, a change of item 1 and
  // then item 2 of record 4 becomes a record change of record 4 with item -1; a change of record 5
  // right after one of record 4 becomes a change of all data.
  if (FDataChangeRecordIndex != -1 && recordIndex != FDataChangeRecordIndex) {
    FDataChangeKind = TcxDataChangeKind::All;
  } else if (kind != TcxDataChangeKind::ValueChanged || FDataChangeItemIndex == -1 ||
             itemIndex == FDataChangeItemIndex) {
    FDataChangeKind = kind;
  } else {
    FDataChangeKind = TcxDataChangeKind::RecordChanged;
    itemIndex = -1;
  }
  FDataChangeItemIndex = itemIndex;
  FDataChangeRecordIndex = recordIndex;
  if (kind == TcxDataChangeKind::All) {
    UpdateData(false);
  } else {
    // Adding or deleting can leave the focused row with another record even though its row number
    // is the same.
    if (kind == TcxDataChangeKind::RecordAdded || kind == TcxDataChangeKind::RecordDeleted)
      FInfo->FocusedRecordChanged(false);
    Locked(this, [&] { FInfo->Refresh(); });
  }
  // What the master knows of its details having records may be out of date now. While the detail
  // is being edited this is left until a later change.
  if (IsDetailMode() && !IsEditing())
    if (TcxCustomDataController* master = GetMasterDataController()) master->ClearDetailHasChildren();
}

void TcxCustomDataController::NotifyDataChanged() {
  if (IsDestroying()) return;
  if (!OnDataChanged && !OnRecordChanged && FNotifyHandlers.empty()) return;
  if (IsLoading()) {
    // However many changes come while the owner loads, Loaded sends one notification for them.
    FNotifyDeferred = true;
    return;
  }
  // A pattern controller does not raise its own events, but the registered handlers below are
  // still called.
  if (!IsPattern()) {
    if (static_cast<int>(FDataChangeKind) < 2 && FDataChangeRecordIndex != -1 && OnRecordChanged)
      OnRecordChanged(this, FDataChangeRecordIndex, FDataChangeItemIndex);
    if (OnDataChanged) OnDataChanged(this);
  }
  // Goes over a copy, so handlers may add or remove entries meanwhile. One removed during the walk
  // is still called this time.
  if (!(IsGridMode() && Provider().LocateLockCount() > 0))
    for (const NotifyHandler& h : std::vector<NotifyHandler>(FNotifyHandlers)) h.Handler(this);
}

void TcxCustomDataController::AddNotifyHandler(const TcxDataControllerNotifyHandler& handler, const void* tag) {
  FNotifyHandlers.push_back({handler, tag});
}

void TcxCustomDataController::RemoveNotifyHandler(const void* tag) {
  // Takes out the first entry with this tag only, so a tag added twice needs two calls. An unknown
  // tag is ignored.
  auto it = std::find_if(FNotifyHandlers.begin(), FNotifyHandlers.end(), [&](auto& h) { return h.Tag == tag; });
  if (it != FNotifyHandlers.end()) FNotifyHandlers.erase(it);
}

void TcxCustomDataController::Loaded() {
  if (FNotifyDeferred) {
    // Cleared before the call, so a notice put off again from inside it is not lost.
    FNotifyDeferred = false;
    NotifyDataChanged();
  }
  if (FAfterSummaryDeferred) {
    FAfterSummaryDeferred = false;
    Summary().DoAfterSummary();
  }
}

void TcxCustomDataController::StructureChanged(bool prepareFields) {
  // UpdateData is already at work, and the calls that its own steps and notices cause must not
  // start it again.
  if (FStructureChanging) return;
  // Under a lock the fields may be prepared now, but UpdateData sees this flag and leaves out
  // LoadData; CheckChanges makes up for it when the lock is gone.
  if (LockCount() != 0) FLoadDeferred = true;
  if (IsDataLoadRequired()) UpdateData(prepareFields);
}

void TcxCustomDataController::UpdateData(bool prepareFields) {
  FStructureChanging = true;
  try {
    Locked(this, [&] {
      if (IsDataLoadRequired()) {
        if (prepareFields || Provider().IsStructureReady()) PrepareFields();
        if (!FLoadDeferred) LoadData();
      }
      FInfo->Refresh();
    });
  } catch (...) {
    FStructureChanging = false;
    FStructureRebuildPending = false;
    throw;
  }
  // The flag outlasts the lock above, so notices sent when that lock ends still count as part of
  // this change.
  FStructureChanging = false;
  FStructureRebuildPending = false;
}

void TcxCustomDataController::LoadData() {
  // The storage is cleared before the provider is asked whether it is active, so one that has been
  // closed does not keep its loaded rows. The data notice and DataLoaded follow in both cases.
  FStorage.Clear(Provider().PostingAppend());
  TcxCustomDataProvider& p = Provider();
  if (p.IsActive()) {
    // A pattern detail controller only describes its clones: it holds no records.
    if (!IsPattern()) LoadProviderRecords();
    FInfo->RecordCountChanged();
    CheckBookmarkValid(-1);
    ResyncFocus();
  }
  Change(cxDataChange::Data);
  DataLoaded();
}

void TcxCustomDataController::LoadProviderRecords() {
  TcxCustomDataProvider& p = Provider();
  // Here the provider itself decides which part of the dataset becomes records, so there is no
  // walk from first to last.
  if (p.IsGridMode()) {
    FStorage.BeginLoad();
    p.LoadGridModeRecords();
    FStorage.EndLoad();
    return;
  }
  // Held while the load moves through the source, and released on an exception as well, or the
  // provider would stay locked.
  p.LockDataChanged();
  try {
    p.BeginLoadRecords();
    p.First();
    // Opening the source may show that its fields changed. They are prepared before the storage
    // starts loading, because the records are written by the fields' value definitions.
    if (p.FieldsChanged) PrepareFields();
    FStorage.BeginLoad();
    if (IsProviderMode()) {
      p.LoadSourceRecords();
    } else if (std::unique_ptr<TcxValueDefReader> reader = p.GetRecordReader()) {
      // Starts at the record First moved to. Each record is filled before RecordLoaded hears of
      // it, and a source without records adds nothing.
      while (!p.IsEOF()) {
        int r = FStorage.AppendRecord();
        FStorage.ReadRecord(r, reader.get(), true);
        RecordLoaded(r);
        p.Next();
      }
    }
    FStorage.EndLoad();
    p.EndLoadRecords();
  } catch (...) {
    p.UnlockDataChanged();
    throw;
  }
  p.UnlockDataChanged();
}

void TcxCustomDataController::DataLoaded() {
  if (GetDetailMode() == 2) Change(cxDataChange::CloneDataLoaded);
  // Those told of the load may lay out a grid that reads these rows, which
  // are rebuilt only when the update around the load ends.
  if (LockCount() != 0 || FEndingUpdate) FDataLoadedDeferred = true;
  else DoDataLoaded();
}

void TcxCustomDataController::UpdateStructure() {
  Locked(this, [&] {
    // The edit state refers to a record by index, so it is dropped before the records are cleared.
    Provider().ResetEditState();
    FStorage.Clear(false);
    ClearBookmark();
    FInfo->RecordCountChanged();
    // In these two modes the values stay with the provider and the storage does not hold a second
    // copy of them.
    FStorage.SetStoredValuesOnly(IsProviderMode() || IsGridMode());
    if (IsProviderMode()) {
      // The internal integer field for the record handles exists only in provider mode. An
      // existing one is kept, so repeated calls do not add more.
      if (!FRecordHandleField) {
        FRecordHandleField = AddInternalField();
        FRecordHandleField->SetValueTypeClass(TcxIntegerValueType::Instance());
      }
    } else if (FRecordHandleField) {
      TcxCustomDataField* f = FRecordHandleField;
      // The pointer is cleared first, so that nothing reached during the deletion finds the dying
      // field through it.
      FRecordHandleField = nullptr;
      delete f;
    }
    FStructureRebuildPending = true;
    // The lock is still held here, so this prepares the load and CheckChanges carries it out after
    // the lock ends.
    LayoutChanged();
  });
}

void TcxCustomDataController::ActiveChanged(bool active) {
  FActive = active;
  StructureChanged(Provider().IsActive());
  // Opening or closing a detail can change whether the master's records have children, so the
  // master has to find out again.
  if (TcxCustomDataController* master = GetMasterDataController()) master->ClearDetailHasChildren();
}

void TcxCustomDataController::LayoutChanged() { StructureChanged(Provider().IsActive()); }

// The distance is not used: the focus is taken anew from the provider's position, however far it
// moved.
void TcxCustomDataController::DataScrolled(int) { ResyncFocus(); }

void TcxCustomDataController::ResyncFocus() {
  if (Provider().LocateLockCount() > 0 && FInfo->FocusingFlag) return;
  FInfo->ResetFocus();
}

void TcxCustomDataController::StorageCleared() {
  if (FProvider) FProvider->ForgetSavedRecord();
  FNewItemRecordIndex = 0;
}

// For callers that add records themselves. Each call must be matched by EndRecordsLoading, also
// after an exception, or the provider stays locked and the storage stays in its loading state.
void TcxCustomDataController::BeginRecordsLoading() {
  Provider().LockDataChanged();
  Provider().BeginLoadRecords();
  FStorage.BeginLoad();
}

// Undoes the three steps in reverse order. The focus and the rows are brought up to date only once
// the provider is unlocked again.
void TcxCustomDataController::EndRecordsLoading() {
  FStorage.EndLoad();
  Provider().EndLoadRecords();
  Provider().UnlockDataChanged();
  ResyncFocus();
  FInfo->Refresh();
}

// --- Unbound controller ---------------------------------------------------

TcxDataController::TcxDataController(TComponent* owner) : TcxCustomDataController(owner) { ActiveChanged(true); }

}  // namespace tarnel::datacontroller
