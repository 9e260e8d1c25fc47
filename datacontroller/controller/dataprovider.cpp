// The provider's editing state machine, the data fields and the readers.
#include "datacontroller/controller/dataprovider.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/controller/dcmessages.h"
#include "platform/rtl/exceptions.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Fields hold or share a value definition, and that definition is the key under which the
// controller's storage and the readers find a field's values. The provider tracks one record in
// edit through FEditingRecordIndex and its inserting, changed and modified states. BeginEdit or
// DoInsert opens the edit, SetEditValue writes into it, and Post or Cancel ends it through
// ResetEditState. When a record source is attached, it is reached through Source(), and the handle
// field in storage translates between record indexes and the source's handles.
IMPLEMENT_CLASS(TcxRecordSource)
IMPLEMENT_CLASS(TcxCustomDataField)
IMPLEMENT_CLASS(TcxCustomDataFieldList)
IMPLEMENT_CLASS(TcxValueDefRecordReader)
IMPLEMENT_CLASS(TcxValueDefUnboundReader)
IMPLEMENT_CLASS(TcxDataControllerNotifier)
IMPLEMENT_CLASS(TcxCustomDataProvider)

// --- Fields ---------------------------------------------------------------

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* fieldList) : FFieldList(fieldList) {}

// The order matters: the controller is told while the field is still in the list, and a shared
// definition is handed over before FreeValueDef, which would otherwise delete it under the fields
// that still use it. After a handover FValueDef is null, so the final call deletes nothing. A
// field that was never added to a list only frees its own definition.
TcxCustomDataField::~TcxCustomDataField() {
  if (FFieldList) {
    TcxCustomDataFieldList* list = FFieldList;
    list->FieldDestroyed = true;
    list->DataController()->FieldRemoved(this);
    HandOverValueDef();
    auto it = std::find(list->FItems.begin(), list->FItems.end(), this);
    if (it != list->FItems.end()) list->FItems.erase(it);
    list->RecountInternal();
  }
  FreeValueDef();
}

// List order decides the heir: if A owns the definition and B and C share it, destroying A leaves
// B as owner and C referring to B. With no sharing field nothing moves, and the destructor frees
// the definition.
void TcxCustomDataField::HandOverValueDef() {
  if (!FFieldList) return;
  // The first field that shares this one's definition takes it over; the
  // others then share the new owner's.
  TcxCustomDataField* heir = nullptr;
  for (TcxCustomDataField* f : FFieldList->FItems) {
    if (f == this || f->FReferenceField != this) continue;
    if (!heir) {
      heir = f;
      heir->TakeOverValueDef(this);
    } else {
      f->FReferenceField = heir;
    }
  }
}

// These getters follow one reference only, which is enough because SetReferenceField resolves a
// chain to its end before storing it.
TcxValueDef* TcxCustomDataField::ValueDef() const { return FReferenceField ? FReferenceField->FValueDef : FValueDef; }
TcxValueTypeClass TcxCustomDataField::ValueTypeClass() const {
  return FReferenceField ? FReferenceField->FValueTypeClass : FValueTypeClass;
}
bool TcxCustomDataField::TextStored() const { return FReferenceField ? FReferenceField->FTextStored : FTextStored; }

// A sharing field ignores the call, since its type comes from the owner. A null class drops the
// definition and creates no new one, because CreateValueDef needs a class.
void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass value) {
  if (FReferenceField || FValueTypeClass == value) return;
  BeginRecreateValueDef();
  FValueTypeClass = value;
  EndRecreateValueDef();
}

// The flag is handed to storage only when the definition is added, so changing it means making the
// definition anew.
void TcxCustomDataField::SetTextStored(bool value) {
  if (FReferenceField || FTextStored == value) return;
  BeginRecreateValueDef();
  FTextStored = value;
  EndRecreateValueDef();
}

// Shares the definition of another field. Passing null ends the sharing and leaves the field
// without a definition until it is given a type class.
void TcxCustomDataField::SetReferenceField(TcxCustomDataField* value) {
  if (value == FReferenceField) return;
  while (value && value->FReferenceField) value = value->FReferenceField;
  // The chain led back to this field, so a reference would make it point at itself and leave
  // nobody owning a definition.
  if (value == this) return;
  // An owner gives up its own definition first. This must precede the assignment below, because
  // SetValueTypeClass does nothing once FReferenceField is set.
  if (!FReferenceField) SetValueTypeClass(nullptr);
  FReferenceField = value;
}

// Moves ownership rather than copying it: the source's pointer is cleared so that its destructor
// does not delete the definition now held here.
void TcxCustomDataField::TakeOverValueDef(TcxCustomDataField* source) {
  FReferenceField = nullptr;
  FValueDef = source->FValueDef;
  FValueTypeClass = source->FValueTypeClass;
  FTextStored = source->FTextStored;
  source->FValueDef = nullptr;
  source->FValueTypeClass = nullptr;
  // FieldOf finds a definition's field through the link object, so it must name the new owner
  // before the old one is gone.
  if (FValueDef) FValueDef->SetLinkObject(this);
}

bool TcxCustomDataField::CanEditValue(int) {
  return ValueDef() != nullptr || GetDataController()->IsProviderMode();
}

// Begin and End calls nest: with two nested pairs the count runs 1, 2, 1, 0, the definition is
// freed at the first step and created again at the last. Several properties can thus change for
// one recreation.
void TcxCustomDataField::BeginRecreateValueDef() {
  if (FRecreateLockCount++ == 0) FreeValueDef();
}

void TcxCustomDataField::EndRecreateValueDef() {
  if (--FRecreateLockCount == 0) CreateValueDef();
}

void TcxCustomDataField::CreateValueDef() {
  if (FReferenceField || !FValueTypeClass || FValueDef) return;
  FValueDef = GetDataController()->Storage().ValueDefs()->Add(FValueTypeClass, true, FTextStored, this);
}

// The member is cleared before the delete, so code that runs during the deletion sees no
// definition instead of a dying one.
void TcxCustomDataField::FreeValueDef() {
  TcxValueDef* def = FValueDef;
  FValueDef = nullptr;
  delete def;
}

int TcxCustomDataField::GetIndex() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }
void TcxCustomDataField::SetIndex(int value) { FFieldList->Move(GetIndex(), value); }
// Needs a field that is already in a list, unlike GetIndex, which answers -1 for a detached one.
TcxCustomDataController* TcxCustomDataField::GetDataController() const { return FFieldList->DataController(); }
TcxDataControllerNotifier* TcxCustomDataField::GetNotifier() const { return &GetDataController()->Notifier(); }

TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

// Iterates over a copy, so a change to FItems during these calls does not invalidate the loop.
void TcxCustomDataFieldList::ComponentRemoved(TComponent* component) {
  for (TcxCustomDataField* f : std::vector<TcxCustomDataField*>(FItems)) f->ComponentRemoved(component);
}

TcxCustomDataField* TcxCustomDataFieldList::FindByItem(TObject* item) const {
  for (TcxCustomDataField* f : FItems)
    if (f->Item() == item) return f;
  return nullptr;
}

// Internal fields go to the end and others just before the internal block. With five fields of
// which two are internal, a new ordinary field lands at index 3. FInternalCount must be current
// for this, hence the recount after each change.
void TcxCustomDataFieldList::Add(TcxCustomDataField* field) {
  if (field->IsInternal()) {
    FItems.push_back(field);
  } else {
    FItems.insert(FItems.begin() + (GetCount() - FInternalCount), field);
  }
  field->FFieldList = this;
  RecountInternal();
}

// The loop ends because a field's destructor erases the field from FItems. Fields are owned by the
// list.
void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TcxCustomDataFieldList::Remove(TcxCustomDataField* field) { delete field; }

int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* field) const {
  auto it = std::find(FItems.begin(), FItems.end(), field);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// The new index is the field's final position, counted after its removal: moving index 0 to 2 in A
// B C D gives B C A D. Indexes out of range are ignored.
void TcxCustomDataFieldList::Move(int curIndex, int newIndex) {
  if (curIndex < 0 || newIndex < 0 || curIndex >= GetCount() || newIndex >= GetCount() || curIndex == newIndex) return;
  TcxCustomDataField* f = FItems[static_cast<size_t>(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, f);
}

void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](auto* f) { return f->IsInternal(); }));
}

// --- Readers --------------------------------------------------------------

namespace {
// Null when the definition has no link object or is linked to something other than a field; the
// callers treat that case separately.
TcxCustomDataField* FieldOf(TcxValueDef* valueDef) {
  return dynamic_cast<TcxCustomDataField*>(valueDef->GetLinkObject());
}
} // namespace

void TcxValueDefRecordReader::GetDisplayText(TcxValueDef* valueDef, std::string& text) {
  TcxCustomDataField* f = FieldOf(valueDef);
  if (!f || f->IsInternal()) {
    text.clear();
    return;
  }
  FDataController->GetInternalDisplayText(FRecordIndex, f, text);
}

void TcxValueDefRecordReader::GetValue(TcxValueDef* valueDef, Variant& value) {
  TcxCustomDataField* f = FieldOf(valueDef);
  if (!f) {
    value = Null();
    return;
  }
  FDataController->GetInternalValue(FRecordIndex, f, value);
}

// A definition without a field counts as internal here, whereas the unbound reader answers false
// for it.
bool TcxValueDefRecordReader::IsInternal(TcxValueDef* valueDef) {
  TcxCustomDataField* f = FieldOf(valueDef);
  return !f || f->IsInternal();
}

// An internal definition is looked up through its normal one, so both give the same stored value.
// A definition that was never set reads as Null.
void TcxValueDefUnboundReader::GetValue(TcxValueDef* valueDef, Variant& value) {
  TcxValueDef* key = valueDef;
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(valueDef)) key = internal->NormalValueDef();
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), key);
  value = it == FValueDefs.end() ? Null() : FValues[static_cast<size_t>(it - FValueDefs.begin())];
}

bool TcxValueDefUnboundReader::IsInternal(TcxValueDef* valueDef) {
  TcxValueDef* key = valueDef;
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(valueDef)) key = internal->NormalValueDef();
  TcxCustomDataField* f = key ? FieldOf(key) : nullptr;
  return f && f->IsInternal();
}

// FValueDefs and FValues run in parallel: entry i of one belongs to entry i of the other, so they
// must grow and shrink together. Setting a definition again overwrites its entry and keeps its
// position.
void TcxValueDefUnboundReader::SetValue(TcxValueDef* valueDef, const Variant& value) {
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), valueDef);
  if (it == FValueDefs.end()) {
    FValueDefs.push_back(valueDef);
    FValues.push_back(value);
  } else {
    FValues[static_cast<size_t>(it - FValueDefs.begin())] = value;
  }
}

// Drops the entries added last: with five entries, a count of 2 keeps the first two. A negative
// count empties the reader, and a count above the current one changes nothing.
void TcxValueDefUnboundReader::Truncate(int count) {
  if (count < 0) count = 0;
  if (count < Count()) {
    FValueDefs.resize(static_cast<size_t>(count));
    FValues.resize(static_cast<size_t>(count));
  }
}

void TcxDataControllerNotifier::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component != this) FDataController->ComponentRemoved(component);
}

// --- Provider -------------------------------------------------------------

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* dataController)
    : FDataController(dataController) {}

// Freeing the saved record goes through the controller's storage, which must therefore still exist
// here. The source's back pointer is cleared only if it names this provider, since another one may
// hold it.
TcxCustomDataProvider::~TcxCustomDataProvider() {
  FreeSavedRecord();
  if (FRecordSource && FRecordSource->Provider == this) FRecordSource->Provider = nullptr;
}

// Marks this provider as the current one before handing out the source, as a source's Provider
// member keeps naming the first provider when several share it. Calls to the source should go
// through here and not through FRecordSource.
TcxRecordSource* TcxCustomDataProvider::Source() {
  if (FRecordSource) FRecordSource->CurrentProvider = this;
  return FRecordSource;
}

bool TcxCustomDataProvider::CanDelete() { return FDataController->GetRecordCount() > 0; }

// DoEdit may decline to start an edit, so the state is tested again before the record is marked
// changed. The result is true in either case.
bool TcxCustomDataProvider::Edit(int recordIndex) {
  FDataController->CheckRecordIndex(recordIndex);
  if (!IsEditing()) DoEdit();
  if (IsEditing()) SetChanged();
  return true;
}

void TcxCustomDataProvider::GetEditValue(int recordIndex, TcxCustomDataField* field, Variant& value, int) {
  if (recordIndex == cxNullEditingRecordIndex)
    throw EcxInvalidDataControllerOperation(LoadResString(cxSDataRecordIndexError));
  FDataController->GetInternalValue(recordIndex, field, value);
}

// The controller is notified while the changed flag is still set; the flag is cleared only
// afterwards.
void TcxCustomDataProvider::ResetChanged() {
  if (FChanged) FDataController->NotifyEditingEnd();
  ClearChanged();
}

bool TcxCustomDataProvider::SetEditValue(int recordIndex, TcxCustomDataField* field, int valueKind,
                                         const Variant& value) {
  Variant v = value;
  // For value kind 1 a value whose text is empty is stored as Null; other kinds keep it as given.
  // The null and array tests come first so that VarToStr is not called on such values.
  if (valueKind == 1 && !VarIsNull(v) && !VarIsArray(v) && VarToStr(v).empty()) v = Null();
  FDataController->SetValue(recordIndex, field->GetIndex(), v);
  // Post relies on this mark: an inserted record that was not modified is cancelled instead of
  // kept.
  SetModified();
  return true;
}

// Unlike SetEditValue, this does not call SetModified, as prefilled group values are not input
// from the user.
void TcxCustomDataProvider::AssignGroupingValue(int recordIndex, TcxCustomDataField* field, const Variant& value) {
  FDataController->SetValue(recordIndex, field->GetIndex(), value);
}

// Value i belongs to grouping field i, and the shorter of the two lists sets the limit: with three
// grouping fields and two values, only the first two fields are filled.
void TcxCustomDataProvider::AssignGroupingValues(int recordIndex, const std::vector<Variant>& values) {
  TcxGroupingFieldList& grouping = FDataController->Info().GroupingFieldList;
  if (grouping.GetCount() == 0 || !FDataController->Options().Contains(dcoAssignGroupingValues)) return;
  for (int i = 0; i < grouping.GetCount() && i < static_cast<int>(values.size()); ++i)
    AssignGroupingValue(recordIndex, grouping.GetItem(i).Field, values[static_cast<size_t>(i)]);
}

void TcxCustomDataProvider::BeginEdit() {
  TcxCustomDataController* dc = FDataController;
  // Typing into the new item row begins an insertion, which sets up its own record in edit, so the
  // rest of this method is skipped.
  if (dc->NewItemRow() && dc->IsNewItemRowEditing() && !IsInserting()) {
    Insert();
    return;
  }
  FEditingRecordIndex = dc->CalcEditingRecordIndex();
  if (FEditingRecordIndex == cxNullEditingRecordIndex) return;
  // Cancel restores an existing record from this copy. An inserted record needs none, because
  // Cancel removes it instead.
  if (!IsDataSetOpen() && !IsInserting()) SaveEditingRecord(FEditingRecordIndex);
  dc->Change(cxDataChange::UpdateRecord);
}

// Zero means that no copy exists. The internal record is made once per edit and then reused; the
// arguments of UpdateRecordFromReader are source first, then target.
void TcxCustomDataProvider::SaveEditingRecord(int recordIndex) {
  if (FSavedRecordIndex == 0) FSavedRecordIndex = FDataController->Storage().AppendInternalRecord();
  FDataController->UpdateRecordFromReader(recordIndex, FSavedRecordIndex);
}

// The index is zeroed before the deletion, so a nested call finds nothing left to free.
void TcxCustomDataProvider::FreeSavedRecord() {
  if (FSavedRecordIndex != 0) {
    int r = FSavedRecordIndex;
    FSavedRecordIndex = 0;
    FDataController->Storage().DeleteInternalRecord(r);
  }
}

void TcxCustomDataProvider::DoInsert(bool append) {
  TcxCustomDataController* dc = FDataController;
  // A second insert on a new record that is still untouched keeps that record instead of adding
  // another.
  if (!IsDataSetOpen() && IsInserting() && !IsChanged() && !IsModified()) return;
  // A pending edit is posted before a new record is made. ResetChanged clears the changed flag, so
  // Post does not send the end notification a second time.
  if (IsEditing() && (IsChanged() || IsModified()) && !IsDataSetOpen()) {
    if (IsChanged()) ResetChanged();
    Post();
  }
  // Holds the grouping values of a neighbouring record, so the new one starts in the same group.
  // They are read before the insertion because inserting shifts record indexes.
  std::vector<Variant> values;
  dc->BeginUpdate();
  try {
    if (dc->NewItemRow()) {
      int r = dc->GetFocusedRecordIndex();
      if (r < 0 && dc->GetRowCount() > 0) r = dc->GetRowInfo(0).RecordIndex;
      dc->GetGroupingValues(r, values);
      // Focusing the new item row posts an edit of another record, so it
      // happens before the new item row's record is the one in edit.
      dc->SetNewItemRowFocused(true);
      FEditingRecordIndex = dc->GetNewItemRecordIndex();
    } else if (IsGridMode()) {
      if (!append) dc->ClearSelection();
      int r = dc->GetFocusedRecordIndex();
      dc->GetGroupingValues(r, values);
      // Grid mode adds no record at this point; the focused record's index becomes the one in
      // edit.
      FEditingRecordIndex = r;
    } else if (append) {
      int rows = dc->GetRowCount();
      dc->GetGroupingValues(rows > 0 ? dc->GetRowInfo(rows - 1).RecordIndex : -1, values);
      FEditingRecordIndex = dc->InternalAppendRecord();
    } else {
      dc->ClearSelection();
      int r = dc->GetFocusedRecordIndex();
      // With no focused record the new one goes in at index 0.
      if (r < 0) r = 0;
      dc->GetGroupingValues(r, values);
      FEditingRecordIndex = dc->InternalInsertRecord(r);
    }
    AssignGroupingValues(FEditingRecordIndex, values);
    ClearChanged();
    FInserting = true;
  } catch (...) {
    dc->EndUpdate();
    throw;
  }
  dc->EndUpdate();
  // Focus moves after EndUpdate, so the pending changes can be worked off first. The new item
  // row's record has a negative index and is skipped, as that row was focused above.
  if (FEditingRecordIndex >= 0) dc->ChangeFocusedRecordIndex(FEditingRecordIndex);
}

void TcxCustomDataProvider::Post() {
  TcxCustomDataController* dc = FDataController;
  // Comes before the tests below, so a modification made during the notification still counts and
  // keeps an inserted record from being cancelled.
  if (IsChanged()) dc->NotifyEditingEnd();
  int reported;
  if (IsInserting() && !IsModified()) {
    Cancel();
    reported = -1;
  } else {
    // Taken now because ResetEditState overwrites the index.
    reported = FEditingRecordIndex;
    if (IsInserting() && dc->NewItemRow() && IsEditing()) {
      // Appending can come back through DataChanged, which normally calls ResetEditState and would
      // delete the new item row's record before it is copied. While this flag is set, DataChanged
      // clears only the changed flag. It is reset on failure too, and the edit state is then left
      // in place.
      FPostingAppend = true;
      try {
        int r = dc->InternalAppendRecord();
        LastAppendedRecordIndex = r;
        dc->UpdateRecordFromReader(FEditingRecordIndex, r);
      } catch (...) {
        FPostingAppend = false;
        throw;
      }
      FPostingAppend = false;
      reported = LastAppendedRecordIndex;
    }
    ResetEditState();
  }
  dc->DataChanged(TcxDataChangeKind::RecordChanged, -1, reported);
}

void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* dc = FDataController;
  dc->BeginUpdate();
  try {
    // The record in edit may have vanished, for example when the record count shrank; then there
    // is nothing to delete or restore. The new item row's record lies outside the normal range and
    // is tested by its own index.
    if (IsEditing() &&
        (FEditingRecordIndex < dc->GetRecordCount() || FEditingRecordIndex == dc->GetNewItemRecordIndex())) {
      if (IsInserting()) {
        int focused = dc->GetFocusedRecordIndex();
        // A negative index is the new item row's internal record, which ResetEditState deletes.
        if (FEditingRecordIndex >= 0) {
          dc->InternalDeleteRecord(FEditingRecordIndex);
          // If the deleted record was the last one and had the focus, the focus steps back: with
          // five records and focus on 4, four remain, and 4 is no longer valid, so 3 is focused.
          if (focused >= dc->GetRecordCount() && focused - 1 >= 0) dc->ChangeFocusedRecordIndex(focused - 1);
        }
      } else if (FSavedRecordIndex != 0) {
        // Must run before ResetEditState, which frees the saved copy.
        dc->UpdateRecordFromReader(FSavedRecordIndex, FEditingRecordIndex);
      }
    }
  } catch (...) {
    dc->EndUpdate();
    ResetEditState();
    throw;
  }
  dc->EndUpdate();
  ResetEditState();
}

void TcxCustomDataProvider::ResetEditState() {
  TcxCustomDataController* dc = FDataController;
  // Only the new item row's record is deleted here. Its index is cleared in the controller first,
  // so the controller does not name a record that is being deleted.
  if (FEditingRecordIndex < 0 && FEditingRecordIndex != cxNullEditingRecordIndex &&
      FEditingRecordIndex == dc->FNewItemRecordIndex) {
    dc->FNewItemRecordIndex = 0;
    dc->Storage().DeleteInternalRecord(FEditingRecordIndex);
  }
  FEditingRecordIndex = cxNullEditingRecordIndex;
  FInserting = false;
  ClearChanged();
  ClearModified();
  FreeSavedRecord();
}

void TcxCustomDataProvider::DeleteFocused() {
  TcxCustomDataController* dc = FDataController;
  int r = dc->GetFocusedRecordIndex();
  if (r >= 0) dc->InternalDeleteRecord(r);
  dc->RepairFocusAfterDelete();
}

// The list must be ascending and free of duplicates, as DeleteSelection prepares it.
void TcxCustomDataProvider::DeleteRecords(std::vector<int> list) {
  TcxCustomDataController* dc = FDataController;
  dc->BeginUpdate();
  try {
    // Runs from the highest index down, because each deletion shifts the records behind it. For 2
    // and 5, deleting 2 first would turn record 5 into 4, and the wrong one would go next.
    for (auto it = list.rbegin(); it != list.rend(); ++it) dc->InternalDeleteRecord(*it);
  } catch (...) {
    dc->EndUpdate();
    throw;
  }
  dc->EndUpdate();
  // Inside an outer update the rows are not settled yet, so the focus is repaired only when no
  // lock remains.
  if (dc->LockCount() == 0) dc->RepairFocusAfterDelete();
}

void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* dc = FDataController;
  std::vector<int> list;
  TcxDataSelection& sel = dc->GetSelection();
  for (int i = 0; i < sel.GetCount(); ++i) {
    const TcxDataSelectionItem& item = sel.GetItem(i);
    // For a group row the RecordIndex member holds a group index, so the records have to be
    // collected from the group.
    if (item.Level == -1) {
      dc->Groups().LoadRecordIndexes(list, item.RecordIndex);
    } else {
      list.push_back(item.RecordIndex);
    }
  }
  // A record can be listed both by itself and through a selected group. Without removing
  // duplicates the second deletion would hit its neighbour: 7, 3, 7 becomes 3, 7.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  DeleteRecords(list);
  dc->ClearSelection();
}

// The result is -1 both when there is no handle field with a definition and when the record's
// handle is Null.
int TcxCustomDataProvider::GetRecordHandle(int recordIndex) {
  TcxCustomDataField* f = FDataController->RecordHandleField();
  if (!f || !f->ValueDef()) return -1;
  Variant v = FDataController->Storage().GetValue(recordIndex, f->ValueDef());
  return VarIsNull(v) ? -1 : v.AsInteger();
}

// Scans the records from the start, so the cost grows with their number; if a handle occurs twice,
// the lowest index is returned.
int TcxCustomDataProvider::GetRecordIndexByHandle(int handle) {
  for (int i = 0; i < FDataController->GetRecordCount(); ++i)
    if (GetRecordHandle(i) == handle) return i;
  return -1;
}

// The source answers with a handle. The result is -1 if no record with that handle is in storage
// by the time the source returns.
int TcxCustomDataProvider::SourceAppendRecord() {
  if (!Source()) return -1;
  return GetRecordIndexByHandle(Source()->AppendRecord());
}

void TcxCustomDataProvider::SourceDeleteRecord(int recordIndex) {
  if (Source()) Source()->DeleteRecord(GetRecordHandle(recordIndex));
}

bool TcxCustomDataProvider::SourceHasDetailChildren(int recordIndex, int relationIndex) {
  return Source() ? Source()->HasDetailChildren(recordIndex, relationIndex) : false;
}

void TcxCustomDataProvider::SourceGetDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text) {
  text.clear();
  if (Source()) Source()->GetDisplayText(GetRecordHandle(recordIndex), Source()->GetItemHandle(field->GetIndex()), text);
}

void TcxCustomDataProvider::SourceGetValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  value = Null();
  if (Source()) Source()->GetValue(GetRecordHandle(recordIndex), Source()->GetItemHandle(field->GetIndex()), value);
}

// A source that cannot insert appends instead, so the new record may not stand at the requested
// position.
int TcxCustomDataProvider::SourceInsertRecord(int recordIndex) {
  if (!Source()) return -1;
  int handle = Source()->IsInsertSupported() ? Source()->InsertRecord(GetRecordHandle(recordIndex))
                                              : Source()->AppendRecord();
  return GetRecordIndexByHandle(handle);
}

int TcxCustomDataProvider::CompareRecordValues(int recordIndex1, int recordIndex2, TcxCustomDataField* field) {
  TcxValueDef* def = field->ValueDef();
  if (!def) return 0;
  TcxDataStorage& storage = FDataController->Storage();
  // Negative indexes are internal records, which live in storage only, so two of them are compared
  // there without the source.
  if (recordIndex1 < 0 && recordIndex2 < 0) return storage.CompareRecords(recordIndex1, recordIndex2, def);
  std::vector<uint8_t> b1, b2;
  const void* d1 = nullptr;
  const void* d2 = nullptr;
  bool null1, null2;
  // Returns true for a null value and points d at the data. Since d can point into the buffer
  // passed in, b1 and b2 are declared outside and must live until CompareValues has run.
  auto load = [&](int r, std::vector<uint8_t>& buf, const void*& d) {
    if (r < 0) return storage.GetValueData(r, def, d);
    buf.assign(def->DataSize() + 16, 0);
    bool present = Source() && Source()->GetValueBuffer(GetRecordHandle(r), Source()->GetItemHandle(field->GetIndex()), buf);
    d = buf.data();
    if (present) def->ValueTypeClass()->PrepareValueBuffer(d);
    return !present;
  };
  null1 = load(recordIndex1, b1, d1);
  null2 = load(recordIndex2, b2, d2);
  return def->CompareValues(null1, null2, d1, d2);
}

int TcxCustomDataProvider::SourceCompare(int recordIndex1, int recordIndex2, TcxCustomDataField* field) {
  if (!Source()) return 0;
  return Source()->NativeCompare(GetRecordHandle(recordIndex1), GetRecordHandle(recordIndex2),
                                 Source()->GetItemHandle(field->GetIndex()));
}

void TcxCustomDataProvider::SetRecordCount(int count) {
  if (Source()) Source()->SetRecordCount(count);
}

void TcxCustomDataProvider::SetValue(int recordIndex, TcxCustomDataField* field, const Variant& value) {
  if (Source()) Source()->SetValue(GetRecordHandle(recordIndex), Source()->GetItemHandle(field->GetIndex()), value);
}

void TcxCustomDataProvider::ActiveChanged(bool active) {
  FDataController->ActiveChanged(active);
  ClearChanged();
}

// While the lock count is above zero a change is dropped, not queued. Otherwise, outside the
// append in Post, the edit state is discarded after the controller has been told, and the saved
// copy goes unused.
void TcxCustomDataProvider::DataChanged(TcxDataChangeKind kind, int itemIndex, int recordIndex) {
  if (FDataChangedLockCount > 0) return;
  FDataController->DataChanged(kind, itemIndex, recordIndex);
  if (FPostingAppend) {
    ClearChanged();
  } else {
    ResetEditState();
  }
}

void TcxCustomDataProvider::DataScrolled(int distance) {
  FDataController->DataScrolled(distance);
  ClearChanged();
}

void TcxCustomDataProvider::LayoutChanged() { FDataController->LayoutChanged(); }

// The source is not owned. It keeps the first provider that claims it, so a later provider
// attaches without replacing the earlier one.
void TcxCustomDataProvider::SetRecordSource(TcxRecordSource* source) {
  if (!CanUseRecordSource() || source == FRecordSource) return;
  if (FRecordSource && FRecordSource->Provider == this) FRecordSource->Provider = nullptr;
  FRecordSource = source;
  if (source && !source->Provider) source->Provider = this;
  if (!FDataController->IsDestroying()) FDataController->UpdateStructure();
}

// Stores the source's handle beside the new record, which is what lets GetRecordHandle and
// GetRecordIndexByHandle translate later. Without a handle field the record is still added, but
// its handle reads as -1.
int TcxCustomDataProvider::AddSourceRecord(int handle) {
  TcxCustomDataController* dc = FDataController;
  int r = dc->Storage().AppendRecord();
  if (TcxCustomDataField* f = dc->RecordHandleField(); f && f->ValueDef())
    dc->Storage().SetValue(r, f->ValueDef(), Variant(handle));
  return r;
}

void TcxCustomDataProvider::LoadSourceRecords() {
  if (Source()) Source()->LoadRecords();
}

}  // namespace tarnel::datacontroller
