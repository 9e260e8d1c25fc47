/*
 * Ties a data controller to a dataset. The link receives the dataset's events and hands them to
 * the provider, which loads the records into storage, re-reads a single record, or in grid mode
 * shows just the rows the link buffers. Focus travels both ways: focusing a record moves the
 * dataset, and a moved dataset moves the focus, with flags and lock counts that keep one from
 * setting off the other again. Several providers may share one dataset, so a provider checks the
 * others' locks, edits and position before it reacts. Work that locks, disables controls or sets a
 * flag undoes it on failure too.
 */
#include "datacontroller/db/dbdatacontroller.h"

#include <algorithm>
#include <utility>

#include "datacontroller/controller/databinding.h"
#include "datacontroller/controller/datasearch.h"
#include "datacontroller/db/dbadapters.h"
#include "datacontroller/db/dbfieldaccess.h"
#include "datacontroller/db/dbkeys.h"
#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/storage/valuetypes.h"
#include "datacontroller/storage/variants.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/scopeexit.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

IMPLEMENT_CLASS(TcxDBDataField)
IMPLEMENT_CLASS(TcxValueDefDBReader)
IMPLEMENT_CLASS(TcxDBDataLink)
IMPLEMENT_CLASS(TcxDBDataProvider)
IMPLEMENT_CLASS(TcxDBDataModeController)
IMPLEMENT_CLASS(TcxDBDataSelection)
IMPLEMENT_CLASS(TcxDBDataRelation)
IMPLEMENT_CLASS(TcxDBDataSummaryItem)
IMPLEMENT_CLASS(TcxDBDataFilterCriteriaItem)
IMPLEMENT_CLASS(TcxDBDataFilterCriteria)
IMPLEMENT_CLASS(TcxDBDataController)

namespace {

// Hands key values over for the key fields, which are internal fields.
class TcxKeyValueReader : public TcxValueDefUnboundReader {
public:
  bool IsInternal(TcxValueDef*) override { return false; }
};

// Every provider alive; several of them may share one dataset.
std::vector<TcxDBDataProvider*>& DBProviders() {
  // Constructors add and destructors remove the entries, so finding a pointer in this list is the
  // test for a provider still being alive after handlers have run.
  static std::vector<TcxDBDataProvider*> list;
  return list;
}

// The field as a dataset-bound one, or nullptr. These and the reader's
// answers below run for each value read: the class chain, not a dynamic_cast.
TcxDBDataField* AsDBField(TcxCustomDataField* field) { return ClassCast<TcxDBDataField>(field); }

// The dataset field behind a value definition, or nullptr.
TField* BoundField(TcxValueDef* valueDef) {
  TcxDBDataField* f = valueDef ? ClassCast<TcxDBDataField>(valueDef->GetLinkObject()) : nullptr;
  return f ? f->Field() : nullptr;
}

// Null is taken from IsNull(), not from what Value() answers for an empty field.
Variant FieldValue(TField* field) { return field->IsNull() ? Null() : field->Value(); }

} // namespace

// --- Fields and reader ---------------------------------------------------------------

TField* TcxDBDataField::Field() const {
  // A field that refers to another has no binding of its own that counts: the question goes to the
  // field it refers to, so items sharing one dataset field read the same TField.
  if (auto* ref = dynamic_cast<TcxDBDataField*>(ReferenceField())) return ref->Field();
  return FField;
}

TcxDBDataField::~TcxDBDataField() {
  HandOverValueDef();
  // Leaving the parent's list first keeps that list free of a dead pointer. When the parent itself
  // is clearing its subfields it has already set FParentField to null, so this step is skipped and
  // does not reach back into it.
  if (FParentField) FParentField->RemoveSubField(this);
  ClearSubFields();
}

const std::vector<TcxDBDataField*>& TcxDBDataField::SubFields() const {
  if (auto* ref = dynamic_cast<TcxDBDataField*>(ReferenceField())) return ref->SubFields();
  return FSubFields;
}

void TcxDBDataField::AddSubField(TcxDBDataField* subField) {
  // Adding a subfield a second time does nothing, while one that belongs to another parent is
  // refused. A field added here is owned by this one and goes with it in ClearSubFields.
  if (std::find(FSubFields.begin(), FSubFields.end(), subField) != FSubFields.end()) return;
  if (subField->FParentField)
    throw EcxInvalidDataControllerOperation(LoadResString(cxSDataParentFieldError));
  FSubFields.push_back(subField);
  subField->FParentField = this;
}

void TcxDBDataField::RemoveSubField(TcxDBDataField* subField) {
  // Takes the subfield out without deleting it; the subfield's destructor comes through here.
  FSubFields.erase(std::remove(FSubFields.begin(), FSubFields.end(), subField), FSubFields.end());
  subField->FParentField = nullptr;
}

void TcxDBDataField::ClearSubFields() {
  // The list is moved to a local first and each parent pointer cleared before the delete, because
  // a subfield's destructor would otherwise call RemoveSubField and change the list being walked.
  std::vector<TcxDBDataField*> fields;
  fields.swap(FSubFields);
  for (TcxDBDataField* f : fields) {
    f->FParentField = nullptr;
    delete f;
  }
}

// An ordinary field asks the dataset field whether it can be modified. A lookup field holds no
// value of its own to write: it is editable for kind 2 alone, and then only when it has key
// subfields and each of them can be edited.
bool TcxDBDataField::CanEditValue(int valueKind) {
  if (!TcxCustomDataField::CanEditValue(valueKind) || !Field()) return false;
  if (!IsLookup()) return cxCanModifyField(Field(), valueKind == 0);
  if (valueKind != 2 || SubFields().empty()) return false;
  for (TcxDBDataField* sub : SubFields())
    if (!sub->CanEditValue(0)) return false;
  return true;
}

bool TcxDBDataField::IsLookup() const {
  TField* f = Field();
  return f && f->FieldKind() == fkLookup;
}

// Moves the dataset binding and the subfields from the source to this field. The source's FField
// is cleared, so one of the two holds the binding. The subfields must be pointed at their new
// parent, since their destructors use FParentField to leave its list.
void TcxDBDataField::TakeOverValueDef(TcxCustomDataField* source) {
  TcxCustomDataField::TakeOverValueDef(source);
  auto* other = dynamic_cast<TcxDBDataField*>(source);
  if (!other) return;
  FField = other->FField;
  other->FField = nullptr;
  FSubFields.swap(other->FSubFields);
  for (TcxDBDataField* sub : FSubFields) sub->FParentField = this;
}

// Called when a component this field asked to be notified about goes away. FField has to be
// dropped at once or later reads would use a freed field. A referring field does nothing, as the
// field it refers to holds the pointer.
void TcxDBDataField::ComponentRemoved(TComponent* component) {
  if (ReferenceField()) return;
  TcxCustomDataField::ComponentRemoved(component);
  if (!FField || component != FField) return;
  FField = nullptr;
  auto* dc = dynamic_cast<TcxDBDataController*>(GetDataController());
  if (dc) {
    TcxDBDataProvider& p = dc->DBProvider();
    TDataSet* ds = p.DataSet();
    // The fields are vanishing because First() re-opens a detail query: the link still counts as
    // active while the dataset is closed. The flag marks the structure as changed.
    if (p.FInFirst && p.DataLink().Active() && ds && !ds->Active()) p.FieldsChanged = true;
  }
  // The layout change is left out while the controller is being destroyed, and while the
  // provider's data changes are locked.
  if (dc && !dc->IsDestroying() && dc->DBProvider().DataChangedLockCount() == 0) dc->LayoutChanged();
}

// Tells the reader which values it does not take from the dataset. Unbound fields have none there,
// and in grid mode the values stay in the link's buffers and are not copied into storage.
bool TcxDBDataField::IsInternalField() {
  if (!Field()) return true;
  TcxCustomDataController* dc = GetDataController();
  return dc && dc->IsGridMode();
}

void TcxValueDefDBReader::GetDisplayText(TcxValueDef* valueDef, std::string& text) {
  if (TField* f = BoundField(valueDef)) {
    text = f->DisplayText();
  } else {
    TcxValueDefReader::GetDisplayText(valueDef, text);
  }
}

void TcxValueDefDBReader::GetValue(TcxValueDef* valueDef, Variant& value) {
  if (TField* f = BoundField(valueDef)) {
    value = FieldValue(f);
  } else {
    TcxValueDefReader::GetValue(valueDef, value);
  }
}

// A definition with no link object, or with one that is not a dataset field, counts as internal
// too.
bool TcxValueDefDBReader::IsInternal(TcxValueDef* valueDef) {
  auto* f = valueDef ? ClassCast<TcxDBDataField>(valueDef->GetLinkObject()) : nullptr;
  return !f || f->IsInternalField();
}

// --- Data link -----------------------------------------------------------------------

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* provider) : FProvider(provider) { SetVisualControl(true); }

// While the flag is set, SyncFocusWithDataSet does not position a master-detail chain: the
// activation is still under way. It is cleared on an exception as well, or that positioning would
// stay switched off.
void TcxDBDataLink::ActiveChanged() {
  FProvider->FInActiveChange = true;
  try {
    FProvider->ActiveChanged(Active());
  } catch (...) {
    FProvider->FInActiveChange = false;
    throw;
  }
  FProvider->FInActiveChange = false;
}

void TcxDBDataLink::DataEvent(TDataEvent event, intptr_t info) {
  // Read before the base handles the event, since the base may change it; the comparison below
  // needs the state from before.
  const bool wasActive = Active();
  // A new state event ends the claim of an earlier opening, so an old flag cannot swallow a later,
  // genuine layout notice.
  if (event == deUpdateState) FOpeningLayoutNoticeDue = false;
  TDataLink::DataEvent(event, info);
  // The activation read the fields and loaded the records; the layout
  // notice the opening source sends next has nothing new to tell.
  if (event == deUpdateState && !wasActive && Active()) FOpeningLayoutNoticeDue = true;
  // The source is about to be disabled: its next data change is a layout one.
  if (event == deDisabledStateChange && info == 0) FLayoutChangePending = true;
}

void TcxDBDataLink::DataSetChanged() { FProvider->LinkDataSetChanged(); }

void TcxDBDataLink::DataSetScrolled(int distance) { FProvider->DataScrolled(distance); }

void TcxDBDataLink::EditingChanged() { FProvider->LinkEditingChanged(); }

// Finds the first visible item bound to the field and asks the controller to focus it. Clearing
// the caller's pointer reports that the request was met; if the controller does not do it, the
// pointer stays and no further item is tried.
void TcxDBDataLink::FocusControl(TField** field) {
  if (!field || !*field) return;
  TcxCustomDataController* dc = FProvider->DataController();
  for (int i = 0; i < dc->GetItemCount(); ++i) {
    TcxDBDataField* f = AsDBField(dc->Fields().GetItem(i));
    if (!f || f->IsInternal() || f->Field() != *field) continue;
    bool done = false;
    dc->FocusControl(i, done);
    if (done) *field = nullptr;
    return;
  }
}

void TcxDBDataLink::LayoutChanged() {
  // Loading a million records twice over for one opening would double its
  // time. A field changed in between (from the source's state change
  // handler) sends a notice of its own first, which takes this place; the
  // opening's own notice then loads again.
  if (std::exchange(FOpeningLayoutNoticeDue, false)) {
    // The pending mark goes with the skipped notice. Left set, the next LinkDataSetChanged would
    // take an ordinary change for a layout change and load again.
    FLayoutChangePending = false;
    return;
  }
  FProvider->LayoutChanged();
  FLayoutChangePending = false;
}

void TcxDBDataLink::RecordChanged(TField* field) { FProvider->RecordChanged(field); }

// Called before the dataset uses its current record. A value still in the editor is written by
// NotifyEditingEnd first; with smart refresh the controller's copy of the record is then read
// again. The changed mark is cleared in either case, so the same edit is not handed over twice.
void TcxDBDataLink::UpdateData() {
  if (FProvider->IsChanged()) {
    FProvider->DataController()->NotifyEditingEnd();
    if (FProvider->IsSmartRefresh()) FProvider->RecordChanged(nullptr);
  }
  FProvider->ClearChanged();
}

// --- Provider ------------------------------------------------------------------------

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* dataController)
    : TcxCustomDataProvider(dataController), FDataLink(std::make_unique<TcxDBDataLink>(this)) {
  DBProviders().push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // The provider leaves the global list and every other provider's dependents before its link is
  // destroyed. A notice sent later by one of them therefore cannot reach a freed provider. The
  // link goes here, while the provider it points to still has its members.
  auto& list = DBProviders();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  for (TcxDBDataProvider* p : list)
    p->FDependents.erase(std::remove(p->FDependents.begin(), p->FDependents.end(), this), p->FDependents.end());
  FDataLink.reset();
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  // The cast is unchecked, so this provider must be created for a TcxDBDataController.
  return static_cast<TcxDBDataController*>(DataController());
}

// Answers a copy that includes the asking provider. The copy can be walked while handlers create
// or free providers, but its pointers may then be stale; SetDetailPositioned checks each one
// against the live list. No dataset gives an empty result, so providers without one do not count
// as sharing.
std::vector<TcxDBDataProvider*> TcxDBDataProvider::ProvidersOf(TDataSet* dataSet) {
  std::vector<TcxDBDataProvider*> result;
  if (!dataSet) return result;
  for (TcxDBDataProvider* p : DBProviders())
    if (p->DataSet() == dataSet) result.push_back(p);
  return result;
}

// Records are found by key when key fields are named and the records are in storage. Grid mode
// holds a window of rows only and works with bookmarks instead.
bool TcxDBDataProvider::IsKeyNavigation() { return !DBDataController()->KeyFieldNames().empty() && !IsGridMode(); }

// The SmartRefresh setting has an effect only with key navigation, because single records are
// matched by their keys there.
bool TcxDBDataProvider::IsSmartRefresh() {
  return IsKeyNavigation() && DBDataController()->DataModeController().SmartRefresh();
}

// The GridMode setting is a wish; this is the answer in force. A one-way dataset, a record source
// of its own or being a pattern switches grid mode off, while having no dataset does not.
bool TcxDBDataProvider::IsGridMode() {
  TDataSet* ds = DataSet();
  return DBDataController()->DataModeController().GridMode() && !(ds && ds->IsUniDirectional()) &&
         !RecordSource() && !DataController()->IsPattern();
}

bool TcxDBDataProvider::IsDataSetOpen() {
  TDataSet* ds = DataSet();
  return ds && ds->State() != dsInactive;
}

// Answers not whether others use the dataset but whether another of its providers is posting an
// append right now.
bool TcxDBDataProvider::IsDataSetShared() {
  for (TcxDBDataProvider* p : ProvidersOf(DataSet()))
    if (p != this && p->PostingAppend()) return true;
  return false;
}

// True when the focused record and the dataset's current record are to be kept the same. That
// needs an active dataset that can move both ways, and grid mode or the SyncMode setting. A detail
// needs its own setting as well, keys or grid mode to find a record, and with SQL-restricted
// details it must be the one that last positioned the shared dataset.
bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsUniDirectional()) return false;
  if (!IsGridMode() && !DBDataController()->DataModeController().SyncMode()) return false;
  if (DataController()->IsDetailMode()) {
    const TcxDBDataModeController& m = DBDataController()->DataModeController();
    if (!m.DetailInSyncMode) return false;
    if (m.DetailInSQLMode && !FDetailPositioned) return false;
    if (!IsKeyNavigation() && !IsGridMode()) return false;
  }
  return true;
}

// Disabled controls count as inactive, so between DisableControls and EnableControls this answers
// false although the dataset is open.
bool TcxDBDataProvider::IsActive() {
  TDataSet* ds = DataSet();
  return FDataLink->Active() && ds && !ds->ControlsDisabled();
}

// Default fields exist only while the dataset is open; fields created beforehand make the
// structure usable on a closed dataset too.
bool TcxDBDataProvider::IsStructureReady() {
  TDataSet* ds = DataSet();
  return ds && ds->Fields()->Count() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TcxDBDataProvider::IsBOF() { return DataSet() ? DataSet()->BOF() : true; }

bool TcxDBDataProvider::IsEOF() {
  TDataSet* ds = DataSet();
  if (!ds) return true;
  TcxDBDataController* dc = DBDataController();
  if (!dc->IsDetailMode() || IsGridMode()) return ds->Eof();
  // A detail without master key values has no range to walk and is at its end from the start.
  if (VarIsEmpty(dc->MasterKeyValues) || ds->Eof()) return true;
  // During an edit the key fields may hold half-entered values, so they are not used to judge the
  // range. Otherwise the range ends at the first record with another key: with master key 7 and
  // details keyed 7, 7, 8, the walk stops on the third record. The detail's records must therefore
  // lie together.
  if (IsEditing()) return false;
  // The cursor left the detail range.
  return !dc->IsMasterDataSetRecord();
}

bool TcxDBDataProvider::IsEditing() {
  TDataSet* ds = DataSet();
  return ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey);
}

bool TcxDBDataProvider::IsInserting() { return DataSet() && DataSet()->State() == dsInsert; }

bool TcxDBDataProvider::IsModified() { return DataSet() && DataSet()->Modified(); }

// Without keys, the row the dataset stood on is recognised during the load by its bookmark, saved
// by BeginLoadRecords. With key navigation the record is found by key instead.
void TcxDBDataProvider::RecordLoaded(int recordIndex) {
  if (IsKeyNavigation() || FSavedBookmark.empty()) return;
  if (DataSet()->Bookmark() == FSavedBookmark) CurrentRecordIndex = recordIndex;
}

void TcxDBDataProvider::First() {
  // A detail query re-opened here takes its default fields with it: the
  // fields that go meanwhile mark the structure changed (FieldsChanged).
  FInFirst = true;
  try {
    TcxCustomDataProvider::First();
    TDataSet* ds = DataSet();
    TcxDBDataController* dc = DBDataController();
    if (ds && (!dc->IsDetailMode() || IsGridMode())) {
      ds->First();
    } else if (ds && !VarIsEmpty(dc->MasterKeyValues) && !dc->EffectiveDetailKeyFieldNames().empty()) {
      bool reOpened = false;
      // A detail starts at the first record of its master's range: the call either locates it or
      // re-opens the query with the master's values.
      dc->DataModeController().DetailFirst(dc->EffectiveDetailKeyFieldNames(), dc->MasterKeyValues, reOpened);
      // The position saved before belongs to the result that was just closed, so it is taken again
      // from the new one.
      if (reOpened) BeginLoadRecords();
      SetDetailPositioned();
    }
  } catch (...) {
    FInFirst = false;
    throw;
  }
  FInFirst = false;
}

// Makes this provider the owner of the shared dataset's position. The other mode 2 details of the
// same relation lose both the ownership and their focused record, since the dataset no longer
// stands on a record of theirs. Ownership decides in IsSyncMode, for details in SQL mode, whether
// focusing may move the dataset.
void TcxDBDataProvider::SetDetailPositioned() {
  TcxCustomDataController* dc = DataController();
  for (TcxDBDataProvider* p : ProvidersOf(DataSet())) {
    // Taking the focus from one detail may free others of the list.
    if (std::find(DBProviders().begin(), DBProviders().end(), p) == DBProviders().end()) continue;
    TcxDBDataController* other = p->DBDataController();
    // Providers of other relations, and details not in mode 2, keep their position and focus even
    // when they use the same dataset.
    if (p == this || other->GetDetailMode() != 2 || other->GetMasterRelation() != dc->GetMasterRelation()) continue;
    p->FDetailPositioned = false;
    // Focusing during the hand-over must not move the dataset.
    other->FDetailReset = true;
    try {
      other->ChangeFocusedRecordIndex(-1);
    } catch (...) {
      other->FDetailReset = false;
      throw;
    }
    other->FDetailReset = false;
  }
  FDetailPositioned = true;
}

void TcxDBDataProvider::Prior() {
  if (DataSet()) DataSet()->Prior();
}

void TcxDBDataProvider::Next() {
  if (DataSet()) DataSet()->Next();
}

void TcxDBDataProvider::Last() {
  if (DataSet()) DataSet()->Last();
}

void TcxDBDataProvider::MoveBy(int distance) {
  if (DataSet()) DataSet()->MoveBy(distance);
}

void TcxDBDataProvider::Scroll(int distance) {
  TDataSet* ds = DataSet();
  // Works in grid mode on an open dataset; a distance of 0 is ignored, as the correction below
  // would turn it into a real move.
  if (!IsGridMode() || !ds || !ds->Active() || distance == 0) return;
  // Move past the buffered window rather than within it.
  if (distance < 0) {
    // The cursor first has to reach the top of the window. From buffer row 3, a distance of -1
    // becomes -4 and lands on the record just above the window.
    distance -= FDataLink->ActiveRecord();
  } else {
    // Downwards the rest of the window is added. With 10 buffered rows and the cursor on row 3, a
    // distance of 1 becomes 1 + 10 - 3 - 1 = 7, the first record below.
    distance += FDataLink->RecordCount() - FDataLink->ActiveRecord() - 1;
  }
  ds->MoveBy(distance);
  DataController()->RefreshSelectionCache();
  DataController()->SetFocusedRowSelected(true);
}

// Saves where the dataset stands so that EndLoadRecords can return there: the bookmark, the buffer
// row and the two end states. The dataset must exist. A new call replaces what the previous one
// saved.
void TcxDBDataProvider::BeginLoadRecords() {
  TDataSet* ds = DataSet();
  FSavedBookmark = ds->BookmarkAvailable() ? ds->Bookmark() : std::string();
  FSavedActiveRecord = FDataLink->ActiveRecord();
  FSavedBOF = ds->BOF();
  FSavedEOF = ds->Eof();
}

void TcxDBDataProvider::EndLoadRecords() {
  TDataSet* ds = DataSet();
  try {
    // The saved record may have been deleted meanwhile, so the bookmark is tested before it is
    // used.
    if (!FSavedBookmark.empty() && ds->BookmarkValid(FSavedBookmark)) {
      ds->GotoBookmark(FSavedBookmark);
      // Put the record back on the buffer row it was shown on.
      int a = FSavedActiveRecord;
      int current = FDataLink->ActiveRecord();
      int count = FDataLink->BufferCount();
      // The two moves cancel out but scroll the window. With 10 rows, saved row 2 and current row
      // 5, moving 7 down scrolls three rows and ends on row 9; moving 7 up then ends on row 2. In
      // the other direction, with saved row 7, moving 7 up reaches row 0 and 7 down reaches row 7.
      // Near the ends of the dataset the moves may be cut short.
      if (a < current) {
        ds->MoveBy(count - a - 1);
        ds->MoveBy(a - count + 1);
      } else if (a > current) {
        ds->MoveBy(-a);
        ds->MoveBy(a);
      }
    }
    // Going to a bookmark loses the states "before the first" and "after the last" record. A step
    // over that end sets them again.
    if (FSavedBOF && !ds->BOF()) ds->Prior();
    if (FSavedEOF && !ds->Eof()) ds->Next();
  } catch (const EDatabaseError&) {
    // The position is a courtesy: a dataset that cannot return to it keeps its own.
  }
}

// Locating ends a pending edit, so the providers of the dataset are told that more than the
// position is about to change; otherwise they would treat the notice that follows as a mere move.
void TcxDBDataProvider::BeginLocate() {
  TcxCustomDataProvider::BeginLocate();
  if (IsEditing()) MarkDataSetChanged();
}

// Takes the lock and disables the dataset's controls, to be undone by UnlockDataChanged. A pending
// edit is cancelled, not posted, so anything worth keeping must be posted before this call.
void TcxDBDataProvider::LockDataChanged() {
  TcxCustomDataProvider::LockDataChanged();
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  if (IsEditing()) {
    // Marked before the cancel, because the state that shows the edit is gone afterwards.
    MarkDataSetChanged();
    ds->Cancel();
  }
}

void TcxDBDataProvider::UnlockDataChanged() {
  // The dataset's change notice that enabling raises still sees the lock:
  // it is a mere move for this provider.
  try {
    if (DataSet()) DataSet()->EnableControls();
  } catch (...) {
    TcxCustomDataProvider::UnlockDataChanged();
    throw;
  }
  TcxCustomDataProvider::UnlockDataChanged();
}

// In grid mode no text is stored. The link is switched to the buffer row for a moment, the field
// then reads that row, and the old row is put back even when the read throws; left elsewhere,
// other readers would see the wrong record. An index outside the window gives an empty text,
// except while inserting or searching, when the dataset's current record is read.
void TcxDBDataProvider::GetGridModeDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text) {
  text.clear();
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->Field() || !FDataLink->Active()) return;
  if (recordIndex >= 0 && recordIndex < FDataLink->RecordCount()) {
    int saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(recordIndex);
    try {
      text = f->Field()->DisplayText();
    } catch (...) {
      FDataLink->SetActiveRecord(saved);
      throw;
    }
    FDataLink->SetActiveRecord(saved);
  } else if (IsInserting() || DataController()->Searching) {
    text = f->Field()->DisplayText();
  }
}

// Reads the value in the same way as GetGridModeDisplayText reads the text, starting from Null in
// place of an empty text.
void TcxDBDataProvider::GetGridModeValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  value = Null();
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->Field() || !FDataLink->Active()) return;
  if (recordIndex >= 0 && recordIndex < FDataLink->RecordCount()) {
    int saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(recordIndex);
    try {
      value = FieldValue(f->Field());
    } catch (...) {
      FDataLink->SetActiveRecord(saved);
      throw;
    }
    FDataLink->SetActiveRecord(saved);
  } else if (IsInserting() || DataController()->Searching) {
    value = FieldValue(f->Field());
  }
}

// Tells which record of the controller stands for the dataset's current one. For an insert in
// progress it is the record being edited, since CurrentRecordIndex still describes a loaded row.
int TcxDBDataProvider::GetDataSetRecordIndex() {
  if (!FInGridModeReload && IsInserting()) return EditingRecordIndex();
  // The window reloads around the record the new-item row inserts (the
  // dataset announces the change before it enters insert state): the
  // new-item row's record stands for it, not a buffer row.
  if (FInGridModeReload && DataController()->IsNewItemRowEditing()) return DataController()->GetNewItemRecordIndex();
  return CurrentRecordIndex;
}

std::unique_ptr<TcxValueDefReader> TcxDBDataProvider::GetRecordReader() {
  return std::make_unique<TcxValueDefDBReader>(DBDataController());
}

// Sizes the window and gives storage that many records, while GetGridModeValue and
// GetGridModeDisplayText answer for their contents. The buffer count is set first because the
// link's record count depends on it; a setting of 0 means the controller's default count.
void TcxDBDataProvider::LoadGridModeRecords() {
  if (!FDataLink->Active()) return;
  TcxDBDataController* dc = DBDataController();
  int count = dc->DataModeController().GridModeBufferCount();
  FDataLink->SetBufferCount(count > 0 ? count : dc->GetDefaultGridModeBufferCount());
  dc->Storage().Clear(false);
  dc->Storage().SetRecordCount(FDataLink->RecordCount());
  CurrentRecordIndex = FDataLink->ActiveRecord();
}

void TcxDBDataProvider::ActiveChanged(bool active) {
  TcxCustomDataProvider::ActiveChanged(active);
  TDataSet* ds = DataSet();
  // Default fields die with the closed dataset: nothing may point to them.
  if (ds && !ds->Active() && ds->DefaultFields()) DBDataController()->UnbindFields();
}

// Follows a move of the dataset. A distance of 0 is used by other methods of the provider and the
// settings to bring the focus into step without any move.
void TcxDBDataProvider::DataScrolled(int distance) {
  TcxDBDataController* dc = DBDataController();
  if (IsGridMode()) {
    // In grid mode the record index is the buffer row, so it is read from the link; the distance
    // may have scrolled the window instead of moving the row.
    CurrentRecordIndex = FDataLink->ActiveRecord();
    if (distance != 0) dc->DoDataSetScrolled();
    bool anyDetails = false;
    if (dc->HasRelations())
      for (int i = 0; i < dc->GetRelations().GetCount(); ++i)
        if (dc->GetRelations().GetItem(i)->DetailDataController()) anyDetails = true;
    // Details are collapsed when no relation has a detail controller to show.
    if (!anyDetails) dc->CollapseDetails();
  } else {
    // With the records loaded, the index moves along with the dataset: from record 4, a distance
    // of 2 gives 6.
    CurrentRecordIndex += distance;
  }
  TcxCustomDataProvider::DataScrolled(distance);
  if (IsGridMode() && DataSet() && DataSet()->IsSequenced()) dc->DoGridModeScrolled();
}

// A detail that is editing the shared dataset must not have it moved by somebody else's reload. In
// that case the fields are bound again, if the link is active, and the reload is left out.
void TcxDBDataProvider::LayoutChanged() {
  for (TcxDBDataProvider* p : ProvidersOf(DataSet()))
    if (p != this && p->IsEditing() && p->DataController()->IsDetailMode()) {
      if (IsActive()) DataController()->PrepareFields();
      return;
    }
  TcxCustomDataProvider::LayoutChanged();
}

// Called for one changed field, or with nullptr for the whole record. During an edit the editing
// record takes the new values. In browse state only the whole-record notice leads to reading
// again. The changed mark is cleared even when the record is foreign, as the notice has been dealt
// with.
void TcxDBDataProvider::RecordChanged(TField* field) {
  TcxDBDataController* dc = DBDataController();
  // Every clone of a shared detail dataset enters the edit with it; a clone
  // takes the record only when it is one of its master's (its own edit).
  // Another clone's record would overwrite its focused one, whichever of the
  // two last positioned the dataset.
  bool foreign = dc->IsDetailMode() && IsSyncMode() && !dc->IsMasterDataSetRecord();
  if (IsEditing() && !foreign) dc->UpdateEditingRecord();
  else if (!field && !foreign) ReadRecordAgain();
  ClearChanged();
}

// The dataset's current record took new values in browse state (read
// again from the server): the controller's copy of it is read again, or
// the rows go on showing the old values until a full reload. Grid mode
// reads the dataset's buffers as it draws and only repaints.
void TcxDBDataProvider::ReadRecordAgain() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  // Reading now is pointless or harmful while the dataset is editing, empty or has its controls
  // disabled, and while a load or a locate is moving it: the current record is then not the one
  // shown.
  if (!ds || ds->State() != dsBrowse || ds->IsEmpty() || !IsActive() || DataChangedLockCount() > 0 ||
      LocateLockCount() > 0)
    return;
  if (!IsGridMode()) {
    int r = CurrentRecordIndex;
    // With keys the record is looked up by its values, since the kept index may be out of date. A
    // record not found in storage, or an index outside it, is left alone.
    if (IsKeyNavigation())
      r = dc->LocateByKeyFields([dc](std::vector<TcxCustomDataField*>& fields) {
        fields.assign(dc->FKeyFields.begin(), dc->FKeyFields.end());
      });
    if (r < 0 || r >= dc->GetRecordCount()) return;
    // The groups open and selected are named by their records' values:
    // read before the record takes its new ones, or the group it leaves is
    // remembered under its new value and closes.
    dc->Info().KeepExpandingStates();
    dc->ReadRecordFromDataSet(r);
    dc->DataChanged(TcxDataChangeKind::RecordChanged, -1, r);
    return;
  }
  dc->DataChanged(TcxDataChangeKind::RecordChanged, -1, -1);
}

// Asks for sync mode too: without it the dataset's current record need not be the focused one, and
// a change would land in the wrong record.
bool TcxDBDataProvider::CanModify() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->CanModify() && IsSyncMode();
}

bool TcxDBDataProvider::CanDelete() { return CanModify() && !DataSet()->IsEmpty(); }

// Puts the dataset on the record and starts the edit through the link. The answer is false when
// the dataset no longer holds the record or does not enter the edit, and the changed mark is set
// only after a successful start.
bool TcxDBDataProvider::Edit(int recordIndex) {
  DataController()->CheckRecordIndex(recordIndex);
  if (!PositionOnRecord(recordIndex)) return false;
  // While this is set, ReadRecordFromDataSet sends no record update and AssignGroupingValues fills
  // its values in. Both paths below must clear it.
  FEditingThroughLink = true;
  bool editing = false;
  try {
    editing = FDataLink->Edit();
  } catch (...) {
    FEditingThroughLink = false;
    throw;
  }
  FEditingThroughLink = false;
  if (editing) SetChanged();
  return editing;
}

// The details of one pattern share its dataset, which stands where the last
// of them put it: a detail made on expanding focuses its first row without
// moving the dataset, and focusing a row already focused moves nothing. An
// edit starts from the dataset, so it is put on the row's own record first;
// a record the dataset no longer holds is not edited at all.
bool TcxDBDataProvider::IsOffRecord(int recordIndex) {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  // The question matters only for a detail in sync mode that finds records by key. During an edit
  // the answer is no, which also keeps PositionOnRecord from moving the dataset under that edit.
  if (!ds || recordIndex < 0 || IsEditing() || !dc->IsDetailMode() || !IsSyncMode() || !IsKeyNavigation())
    return false;
  std::vector<TField*> keyFields;
  for (TcxDBDataField* f : dc->KeyFields()) {
    // Without all key fields the two records cannot be compared, and the dataset counts as
    // standing where it should.
    if (!f->Field()) return false;
    keyFields.push_back(f->Field());
  }
  if (keyFields.empty() || recordIndex >= dc->GetRecordCount()) return false;
  const Variant key = dc->GetRecordKeyValue(recordIndex);
  Variant current;
  cxGetFieldValues(ds, keyFields, current);
  bool same = true;
  // Composite keys are compared element by element: (7, 2) against (7, 3) differs at the second
  // element, so the dataset is off the record.
  if (VarIsArray(key) && VarIsArray(current)) {
    for (int i = VarArrayLowBound(key, 1); i <= VarArrayHighBound(key, 1) && same; ++i)
      same = cxVarEquals(VarArrayGet(key, {i}), VarArrayGet(current, {i}));
  } else {
    same = cxVarEquals(key, current);
  }
  return !same;
}

// Answers true when the dataset already stands right or could be moved there by key. The lock
// would cancel an edit, but none can be pending here, because IsOffRecord answers false during
// one.
bool TcxDBDataProvider::PositionOnRecord(int recordIndex) {
  if (!IsOffRecord(recordIndex)) return true;
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  // A mere move: no provider of the dataset reloads under the editor
  // that is starting the edit.
  bool found = false;
  LockDataChanged();
  try {
    found = ds->Locate(dc->KeyFieldNames(), dc->GetRecordKeyValue(recordIndex), TLocateOptions());
    if (found) CurrentRecordIndex = recordIndex;
  } catch (...) {
    UnlockDataChanged();
    throw;
  }
  UnlockDataChanged();
  return found;
}

void TcxDBDataProvider::EditFocused() {
  if (DataSet()) DataSet()->Edit();
}

void TcxDBDataProvider::Append() { DoDataSetOperation(true); }

void TcxDBDataProvider::Insert() { DoDataSetOperation(false); }

// Ends an edit in progress and starts a new record. The three stages are finishing the old edit,
// asking the dataset for the new record, and having the controller show it.
void TcxDBDataProvider::DoDataSetOperation(bool append) {
  TDataSet* ds = DataSet();
  if (!ds) return;
  // Tells LinkDataSetChanged that the coming insert is this provider's own, so that it does not
  // start a second one, and lets AssignGroupingValues fill in the new record.
  FInsertingThroughProvider = true;
  try {
    if (IsEditing()) {
      // Without smart refresh a pending insert is finished while the controls are still enabled,
      // so the controller hears of the result. With smart refresh the edit is ended below with the
      // controls disabled, and the edited record is brought up to date directly.
      if (!IsSmartRefresh() && ds->State() == dsInsert) ds->CheckBrowseMode();
      ds->DisableControls();
      try {
        if (IsSmartRefresh() && IsEditing()) {
          FDataLink->UpdateData();
          // A record that was touched is posted; an untouched one is cancelled, which leaves no
          // empty record behind.
          if (ds->Modified()) {
            ds->Post();
          } else {
            ds->Cancel();
          }
          UpdateEditedRecord();
          ResetEditingInfo();
        }
      } catch (...) {
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
    }
    if (append) {
      ds->Append();
    } else {
      ds->Insert();
    }
    // The controller shows the new record while the dataset holds it.
    // The focus goes to the record the dataset already holds: nothing may
    // post or cancel it on the way.
    if (ds->State() == dsInsert && DBDataController()->DataModeController().SyncInsert) {
      bool wasMoving = ExternalMoving;
      ExternalMoving = true;
      try {
        // The new record is shown at the end for an append, and also when the dataset reports its
        // end after an insert.
        TcxCustomDataProvider::DoInsert(append || ds->Eof());
      } catch (...) {
        ExternalMoving = wasMoving;
        throw;
      }
      ExternalMoving = wasMoving;
    }
  } catch (...) {
    FInsertingThroughProvider = false;
    throw;
  }
  FInsertingThroughProvider = false;
}

void TcxDBDataProvider::Cancel() {
  if (DataSet()) DataSet()->Cancel();
}

void TcxDBDataProvider::Post() {
  if (DataSet()) DataSet()->Post();
}

void TcxDBDataProvider::ResetChanged() { FDataLink->UpdateData(); }

// Normally answers from the dataset's current record, whatever index is passed. Kind 1 asks for
// the field's editing text, other kinds for its value; an item with no dataset field gets Null.
void TcxDBDataProvider::GetEditValue(int recordIndex, TcxCustomDataField* field, Variant& value, int valueKind) {
  TcxDBDataField* f = AsDBField(field);
  // The shared dataset standing on another detail's record: the editor
  // opens on the row's own value, and the edit itself moves the dataset.
  if (f && f->Field() && IsOffRecord(recordIndex)) {
    TcxCustomDataProvider::GetEditValue(recordIndex, field, value, valueKind);
    if (valueKind == 1 && !VarIsNull(value)) value = VarToStr(value);
  } else if (!f || !f->Field()) {
    value = Null();
  } else if (valueKind == 1) {
    value = f->Field()->Text();
  } else {
    value = FieldValue(f->Field());
  }
}

// Writes to the dataset's current record; the record index is not used. A field with its own
// OnSetText handler gets text for any kind, so that the handler runs, and Null then becomes an
// empty text. False means that the item has no dataset field to write to.
bool TcxDBDataProvider::SetEditValue(int, TcxCustomDataField* field, int valueKind, const Variant& value) {
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->Field()) return false;
  if (valueKind == 1 || f->Field()->OnSetText) {
    f->Field()->SetText(VarIsNull(value) ? std::string() : VarToStr(value));
  } else {
    f->Field()->SetValue(value);
  }
  return true;
}

void TcxDBDataProvider::AssignGroupingValue(int, TcxCustomDataField* field, const Variant& value) {
  TcxDBDataField* f = AsDBField(field);
  if (f && f->Field()) f->Field()->SetValue(value);
}

// Gives a new or edited record the values of the group it appears in. The values are written when
// this provider began the insert or edit, or when another provider is posting an append; in other
// cases the record is just read again.
void TcxDBDataProvider::AssignGroupingValues(int recordIndex, const std::vector<Variant>& values) {
  TcxDBDataController* dc = DBDataController();
  if (FInsertingThroughProvider || FEditingThroughLink || IsDataSetShared()) {
    TcxCustomDataProvider::AssignGroupingValues(recordIndex, values);
    // A new detail record gets its master's key values, so that it belongs to the range shown.
    // This comes after the grouping values and therefore wins where both set the same field.
    if (dc->Options().Contains(dcoAssignMasterDetailKeys) && dc->IsDetailMode() && !VarIsEmpty(dc->MasterKeyValues)) {
      std::vector<TField*> fields = dc->GetDetailKeyFields();
      if (!fields.empty()) cxSetFieldValues(DataSet(), fields, dc->MasterKeyValues);
    }
    // The initialising call follows the automatic values and so sees them already in place. The
    // final update copies the result into the controller's record.
    dc->DoInitInsertingRecord(recordIndex);
  }
  dc->UpdateEditingRecord();
}

void TcxDBDataProvider::DeleteFocused() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  // A detail's shared dataset may stand on another detail's record: the
  // focused row's own record is the one that goes, or none when the dataset
  // no longer holds it.
  if (!PositionOnRecord(DataController()->GetFocusedRecordIndex())) return;
  // Without smart refresh the dataset's own change notice brings the controller up to date.
  if (!IsSmartRefresh()) {
    ds->Delete();
    return;
  }
  TcxCustomDataController* dc = DataController();
  int r = dc->GetFocusedRecordIndex();
  if (r == -1) return;
  // The index is remembered across the delete. If the record is removed from the controller
  // meanwhile, AdjustDetailsBeforeDelete sets it to -1, and the check below does not remove
  // another record in its place.
  DeletedRecordIndex = r;
  ds->Delete();
  if (DeletedRecordIndex != -1 && DeletedRecordIndex < dc->GetRecordCount()) {
    dc->InternalDeleteRecord(DeletedRecordIndex);
    dc->ResyncFocus();
  }
  DeletedRecordIndex = -1;
}

namespace {
// Runs `work` with the dataset's controls disabled, enabling them again
// also on failure.
template <typename F>
void WithControlsDisabled(TDataSet* ds, F&& work) {
  ds->DisableControls();
  try {
    work();
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}
} // namespace

void TcxDBDataProvider::DeleteRecords(std::vector<int> list) {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  if (!ds || list.empty()) return;
  // Sorted and without duplicates, the list can be walked in one direction, and no record is
  // marked for deletion twice.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  if (IsKeyNavigation()) {
    // Keys, not positions: a delete shifts the dataset's positions.
    std::vector<Variant> keys;
    // The keys are all read before the first delete, while the record indexes still hold.
    for (int r : list) keys.push_back(dc->GetRecordKeyValue(r));
    bool smart = IsSmartRefresh();
    WithControlsDisabled(ds, [&] {
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        // A record that somebody else has already removed is passed over, and the rest are still
        // deleted.
        if (!ds->Locate(dc->KeyFieldNames(), *it, TLocateOptions())) continue;
        // The controller's index is looked up anew for each key, since every InternalDeleteRecord
        // may shift the ones behind it.
        int r = smart ? dc->FindRecordIndexByKey(*it) : -1;
        ds->Delete();
        if (r != -1) dc->InternalDeleteRecord(r);
      }
    });
    if (smart) dc->ResyncFocus();
    return;
  }
  // Without keys a record is known by its place in the walk that loaded
  // it. Every delete moves the cursor in a way the dataset chooses (back
  // after the last record, on to the next one elsewhere), so relative steps
  // between deletes land on records nobody selected: each record is found
  // from the first one and marked before anything goes.
  if (!ds->Active()) return;
  dc->CheckBrowseMode();
  std::vector<std::string> marks;
  WithControlsDisabled(ds, [&] {
    // This is the provider's own First(), so for a detail the positions are counted from the start
    // of its master's range.
    First();
    int position = 0;
    for (int r : list) {
      // For the list 2, 5 the moves are 2 and then 3. MoveBy answers how far it really went, so a
      // shorter walk shows in position and raises the error below before any record has been
      // deleted.
      if (r > position) position += ds->MoveBy(r - position);
      if (r < 0 || position != r || IsEOF() || !ds->BookmarkAvailable())
        throw EcxInvalidDataControllerOperation("Cannot delete record " + std::to_string(r) + " of " +
                                                ds->Name() + ": the dataset holds no such record");
      marks.push_back(ds->Bookmark());
    }
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
      ds->GotoBookmark(*it);
      ds->Delete();
    }
  });
}

// Outside grid mode the base deletes by record. In grid mode the selection is a list of bookmarks;
// it is walked from the end because each step removes its entry from that list.
void TcxDBDataProvider::DeleteSelection() {
  TDataSet* ds = DataSet();
  if (!IsGridMode() || !ds) {
    TcxCustomDataProvider::DeleteSelection();
    return;
  }
  TcxDBDataSelection& sel = DBDataController()->DBSelection();
  WithControlsDisabled(ds, [&] {
    for (int i = sel.GetCount() - 1; i >= 0; --i) {
      ds->GotoBookmark(sel.Bookmarks().at(static_cast<size_t>(i)));
      ds->Delete();
      sel.Delete(i);
    }
  });
}

// Walks the dataset for a record whose display text begins with the text. On success the dataset
// stays on that record and the window is drawn again; on failure it returns to where it was. It
// does not run during an edit, which the lock would cancel, nor on an empty dataset.
bool TcxDBDataProvider::LocateByText(const std::string& text, bool down, bool next) {
  TDataSet* ds = DataSet();
  TcxCustomDataController* dc = DataController();
  if (!ds || !ds->Active() || IsEditing() || (ds->BOF() && ds->Eof())) return false;
  TcxDBDataField* f = AsDBField(dc->SearchField);
  if (!f || !f->Field()) return false;
  auto matches = [&] { return cxTextStartsWith(f->Field()->DisplayText(), text, true); };
  // The current record is good enough unless the next match is asked for, so typing one more
  // letter need not move anything.
  if (!next && matches()) {
    dc->ResyncFocus();
    return true;
  }
  bool found = false;
  LockDataChanged();
  try {
    BeginLoadRecords();
    // stopMark stays empty during the first stretch. Once the walk has turned round at an end it
    // holds the starting record, and reaching that record again ends the search.
    std::string start = ds->Bookmark(), stopMark;
    auto step = [&] {
      if (down) {
        ds->Next();
      } else {
        ds->Prior();
      }
    };
    if (next) step();
    while (!ds->Eof() || next) {
      if (!stopMark.empty() && ds->CompareBookmarks(ds->Bookmark(), stopMark) == 0) break;
      if (matches()) {
        found = true;
        break;
      }
      step();
      if (down ? ds->Eof() : ds->BOF()) {
        // Without Next the walk goes round once, back to where it started.
        if (next || !stopMark.empty()) break;
        if (down) {
          ds->First();
        } else {
          ds->Last();
        }
        stopMark = start;
      }
    }
    // Restored while the lock still holds, so the way back is not shown.
    if (!found) EndLoadRecords();
  } catch (...) {
    UnlockDataChanged();
    throw;
  }
  UnlockDataChanged();
  if (found) {
    dc->RefreshSelectionCache();
    dc->Change(cxDataChange::Layout);
  }
  return found;
}

// Tells whether a master record has details in the dataset. The event handler decides if there is
// one. Otherwise details in grid or SQL mode are taken to have some without looking, and the
// remaining ones are located by the master's key values. A closed detail dataset has none.
bool TcxDBDataProvider::SourceHasDetailChildren(int recordIndex, int relationIndex) {
  TcxDBDataController* dc = DBDataController();
  auto* relation = dynamic_cast<TcxDBDataRelation*>(dc->GetRelations().GetItem(relationIndex));
  TcxDBDataController* detail = relation ? relation->DBDetail() : nullptr;
  if (!detail) return TcxCustomDataProvider::SourceHasDetailChildren(recordIndex, relationIndex);
  Variant values = relation->GetMasterKeyValues(recordIndex);
  std::string names = detail->DetailKeyFieldNames();
  if (dc->OnDetailHasChildren) {
    bool hasChildren = true;
    dc->OnDetailHasChildren(dc, recordIndex, relationIndex, names, values, hasChildren);
    return hasChildren;
  }
  if (detail->IsGridMode() || detail->DataModeController().DetailInSQLMode) return true;
  TDataSet* ds = detail->GetDataSet();
  if (!ds || !ds->Active()) return false;
  TcxDBDataProvider& p = detail->DBProvider();
  bool found = false;
  p.LockDataChanged();
  try {
    // The detail dataset is shared, so its position is saved and restored around the search. It
    // goes back before the unlock, while the controls are still disabled.
    p.BeginLoadRecords();
    try {
      found = ds->Locate(names, values, TLocateOptions());
    } catch (...) {
      p.EndLoadRecords();
      throw;
    }
    p.EndLoadRecords();
  } catch (...) {
    p.UnlockDataChanged();
    throw;
  }
  p.UnlockDataChanged();
  return found;
}

// Forgets the last edit. Otherwise the next change notice could apply UpdateEditedRecord to a
// record that has nothing to do with it.
void TcxDBDataProvider::ResetEditingInfo() {
  EditedRecordIndex = cxNullEditingRecordIndex;
  InsertedRecordIndex = -1;
  WasInserting = false;
}

// Brings one record up to date after an edit, in place of a full reload. It compares the record's
// key with the key the dataset now stands on: the same key means reading it again, a key newly
// given by the server means adopting the new record, and otherwise the record may have to leave
// the list.
void TcxDBDataProvider::UpdateEditedRecord() {
  TcxDBDataController* dc = DBDataController();
  TDataSet* ds = DataSet();
  int a = dc->GetFocusedRecordIndex();
  // Acts only if the record last edited is still the focused one; otherwise the dataset's current
  // record says nothing about it.
  if (EditedRecordIndex == cxNullEditingRecordIndex || EditedRecordIndex != a || !ds) {
    FChangedByOther = false;
    return;
  }
  // The new-item row has a negative index. If LinkEditingChanged has already given its contents a
  // record of their own, that record is used from here on.
  if (a < 0 && InsertedRecordIndex != -1) a = InsertedRecordIndex;
  // The new-item row's record before it got a record of its own has no key yet.
  const bool newItemRecord = a < 0;
  if (a >= dc->GetRecordCount() || (newItemRecord && !WasInserting)) {
    FChangedByOther = false;
    return;
  }
  std::vector<TField*> keyFields;
  for (TcxDBDataField* f : dc->KeyFields()) keyFields.push_back(f->Field());
  Variant k = newItemRecord ? Null() : dc->GetRecordKeyValue(a);
  Variant d;
  // With a key field not bound, d stays unassigned and is not read from the dataset.
  if (std::find(keyFields.begin(), keyFields.end(), nullptr) == keyFields.end()) cxGetFieldValues(ds, keyFields, d);
  bool sameKey = !newItemRecord;
  if (sameKey && VarIsArray(k) && VarIsArray(d)) {
    for (int i = VarArrayLowBound(k, 1); i <= VarArrayHighBound(k, 1) && sameKey; ++i)
      sameKey = cxVarEquals(VarArrayGet(k, {i}), VarArrayGet(d, {i}));
  } else if (sameKey) {
    sameKey = cxVarEquals(k, d);
  }
  // A new record whose key the server assigns on post (a single
  // auto-increment key field) arrives with a key nobody here holds.
  const bool serverKey = WasInserting && VarIsNull(k) && keyFields.size() == 1 && keyFields[0] &&
                         keyFields[0]->DataType() == ftAutoInc && dc->FindRecordIndexByKey(d) == -1;
  if (sameKey) {
    dc->ReadRecordFromDataSet(a);
  } else if (serverKey) {
    if (dc->IsNewItemRowEditing() || newItemRecord) {
      // The entry in the new-item row needs a proper record. It is appended once and filled from
      // the editing record before the dataset's values are read over it.
      if (InsertedRecordIndex == -1) {
        InsertedRecordIndex = dc->InternalAppendRecord();
        dc->UpdateRecordFromReader(EditedRecordIndex, InsertedRecordIndex);
      }
      a = InsertedRecordIndex;
    }
    dc->ReadRecordFromDataSet(a);
  } else if (!newItemRecord) {
    int b = dc->FindRecordIndexByKey(k);
    if (b == -1 || b == a) {
      // The record no longer belongs to what this controller shows.
      dc->InternalDeleteRecord(a);
      dc->ResyncFocus();
    }
  }
  dc->DataChanged(TcxDataChangeKind::RecordChanged, -1, -1);
  FChangedByOther = false;
}

// Tells every provider of the dataset, this one included but patterns left out, that a coming
// notice is more than a move. LinkDataSetChanged checks the flag, and a load or UpdateEditedRecord
// clears it.
void TcxDBDataProvider::MarkDataSetChanged() {
  for (TcxDBDataProvider* p : ProvidersOf(DataSet()))
    if (!p->DataController()->IsPattern()) p->FChangedByOther = true;
}

// Delivers the notices other providers held back while this one was working. The list is moved
// away first, so a dependent that has to wait again can join a fresh one. The flag prevents a
// nested run and makes providers of the same dataset treat the notices as mere moves unless they
// are marked as changed.
void TcxDBDataProvider::NotifyDependents() {
  if (FDependents.empty() || FNotifyingDependents) return;
  std::vector<TcxDBDataProvider*> dependents;
  dependents.swap(FDependents);
  FNotifyingDependents = true;
  try {
    for (TcxDBDataProvider* p : dependents)
      // A dependent freed by an earlier one's handler has left the list.
      if (std::find(DBProviders().begin(), DBProviders().end(), p) != DBProviders().end()) p->LinkDataSetChanged();
  } catch (...) {
    FNotifyingDependents = false;
    throw;
  }
  FNotifyingDependents = false;
}

// Decides what a change notice of the dataset means here. In order: a pending layout change
// reloads everything; a notice during another provider's work is put off; one caused by moving the
// cursor only brings the focus into step; grid mode refreshes its window; an ended edit updates
// one record or reloads; and an insert begun elsewhere is shown. The order matters, because the
// later cases assume that the earlier ones have been ruled out.
void TcxDBDataProvider::LinkDataSetChanged() {
  if (FDataLink->LayoutChangePending()) {
    LayoutChanged();
    FDataLink->FLayoutChangePending = false;
    return;
  }
  TcxDBDataController* dc = DBDataController();
  std::vector<TcxDBDataProvider*> same = ProvidersOf(DataSet());
  for (TcxDBDataProvider* p : same) {
    if (p == this) continue;
    if (p->DataChangedLockCount() > 0 || (IsKeyNavigation() && p->LocateLockCount() > 0)) {
      // Heard once the other provider's work ends.
      if (p->DataController()->Searching == false &&
          std::find(p->FDependents.begin(), p->FDependents.end(), this) == p->FDependents.end())
        p->FDependents.push_back(this);
      return;
    }
  }
  // The open result belongs to another master record, so loading it would show foreign rows in
  // this detail.
  if (dc->IsDetailOutOfSync()) return;
  bool mereMove = false;
  // This provider is in the list as well, so its own locks count here. Locate locks matter only to
  // providers that follow the dataset by key or by window.
  for (TcxDBDataProvider* p : same) {
    if (p->DataChangedLockCount() > 0 || p->FNotifyingDependents ||
        (p->LocateLockCount() > 0 && (IsKeyNavigation() || IsGridMode())))
      mereMove = true;
  }
  // A marked change overrides the mere move: the records themselves may differ, and moving the
  // focus would leave old values on the screen.
  if (mereMove && !FChangedByOther) {
    DataScrolled(0);
    return;
  }
  if (IsGridMode()) {
    FInGridModeReload = true;
    try {
      dc->BeginUpdate();
      try {
        int count = dc->DataModeController().GridModeBufferCount();
        FDataLink->SetBufferCount(count > 0 ? count : dc->GetDefaultGridModeBufferCount());
        CurrentRecordIndex = FDataLink->ActiveRecord();
        // A different number of buffered rows needs the records rebuilt. With the same number the
        // rows are only drawn again and the focus brought to the current one.
        if (dc->Storage().RecordCount() != FDataLink->RecordCount()) {
          DataChanged(TcxDataChangeKind::All, -1, -1);
        } else {
          DataChanged(TcxDataChangeKind::RecordChanged, -1, -1);
          dc->ResyncFocus();
        }
        // Records deleted from the dataset leave bookmarks that lead nowhere; these are dropped
        // from the selection and from the saved bookmark's check.
        if (!dc->IsSingleSelect()) dc->DBSelection().CheckBookmarks();
        dc->CheckBookmarkValid(-1);
      } catch (...) {
        dc->EndUpdate();
        throw;
      }
      dc->EndUpdate();
    } catch (...) {
      FInGridModeReload = false;
      throw;
    }
    FInGridModeReload = false;
    return;
  }
  if (!IsEditing()) {
    // With smart refresh only the edited record is touched and the others stay as loaded. Without
    // it everything is loaded again, as the notice does not tell what changed.
    if (IsSmartRefresh()) {
      UpdateEditedRecord();
      DataScrolled(0);
    } else {
      DataChanged(TcxDataChangeKind::All, -1, -1);
    }
    ResetEditingInfo();
    return;
  }
  // A new record of the shared dataset belongs to the clone that owns its position.
  if (dc->IsDetailMode() && !FDetailPositioned) return;
  // Another user of the dataset began a new record: show it here too.
  if (DataSet()->State() == dsInsert && !FInsertingThroughProvider && !TcxCustomDataProvider::IsEditing() &&
      dc->DataModeController().SyncInsert) {
    bool wasMoving = ExternalMoving;
    ExternalMoving = true;
    try {
      TcxCustomDataProvider::DoInsert(DataSet()->Eof());
    } catch (...) {
      ExternalMoving = wasMoving;
      throw;
    }
    ExternalMoving = wasMoving;
  }
}

// Reacts to the dataset entering or leaving an edit. Only dsEdit begins an edit here; a new record
// is begun by the insert path, which also has to create the row for it.
void TcxDBDataProvider::LinkEditingChanged() {
  if (!FDataLink->Active() || !IsEditing()) {
    TcxCustomDataController* dc = DataController();
    int r = EditingRecordIndex();
    // The values are copied before ResetEditState gives up the editing record that holds them. The
    // remembered index lets UpdateEditedRecord find the new record afterwards.
    if (r != cxNullEditingRecordIndex && r < 0 && r == dc->GetEditingRecordIndex() && WasInserting) {
      // The new-item row's record becomes a record of its own.
      InsertedRecordIndex = dc->InternalAppendRecord();
      dc->UpdateRecordFromReader(r, InsertedRecordIndex);
    }
    ResetEditState();
  } else if (DataSet()->State() == dsEdit) {
    BeginEdit();
  }
}

// --- Selection -----------------------------------------------------------------------

bool TcxDBDataSelection::IsGridMode() const { return DataController()->IsGridMode(); }

void TcxDBDataSelection::ClearAnchor() {
  TcxDataSelection::ClearAnchor();
  AnchorBookmark.clear();
}

// Keeps one bookmark for each entry of the base selection, at the same index. While SyncCount
// adjusts the base to bookmarks that are already right, nothing is added. An entry added singly
// may leave a gap, so the selection no longer counts as one contiguous range.
void TcxDBDataSelection::InternalAdd(int index, int rowIndex, int level, int recordIndex) {
  TcxDataSelection::InternalAdd(index, rowIndex, level, recordIndex);
  if (FInSync || !IsGridMode()) return;
  FContiguous = false;
  std::string bookmark = GetRowBookmark(rowIndex);
  if (index < 0 || index > static_cast<int>(FBookmarks.size())) {
    FBookmarks.push_back(bookmark);
  } else {
    FBookmarks.insert(FBookmarks.begin() + index, bookmark);
  }
}

void TcxDBDataSelection::InternalClear() {
  TcxDataSelection::InternalClear();
  // When SyncCount resizes the base, a clear must not throw away the bookmarks it is being matched
  // to.
  if (!FInSync) {
    FBookmarks.clear();
    FContiguous = false;
  }
}

void TcxDBDataSelection::InternalDelete(int index) {
  if (!FInSync && IsGridMode() && index < static_cast<int>(FBookmarks.size())) {
    // If the record that leaves the selection is the anchor, the anchor goes with it, so a later
    // range does not start from a record no longer selected.
    if (FBookmarks[static_cast<size_t>(index)] == AnchorBookmark) ClearAnchor();
    FBookmarks.erase(FBookmarks.begin() + index);
    FContiguous = false;
  }
  TcxDataSelection::InternalDelete(index);
}

bool TcxDBDataSelection::FindByRowIndex(int rowIndex, int& index) const {
  if (!IsGridMode()) return TcxDataSelection::FindByRowIndex(rowIndex, index);
  const bool found = FindBookmark(GetRowBookmark(rowIndex), index);
  // A group row shares its first record's bookmark without being selected.
  return found && !static_cast<TcxDBDataController*>(DataController())->IsGroupRowInGridMode(rowIndex);
}

// Orders bookmarks by the dataset's own comparison. Without an open dataset it answers -1, that is
// "before" and not "equal", so lookups fail and no record is wrongly taken as found.
int TcxDBDataSelection::CompareBookmarks(const std::string& a, const std::string& b) const {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TDataSet* ds = dc->GetDataSet();
  if (!ds || !dc->DBProvider().DataLink().Active()) return -1;
  return ds->CompareBookmarks(a, b);
}

// A binary search, which needs FBookmarks in dataset order. On a miss the index is the place to
// insert at: among records 2, 5 and 9, looking for 7 tries 5, then 9, and ends with index 2.
bool TcxDBDataSelection::FindBookmark(const std::string& bookmark, int& index) const {
  int low = 0, high = static_cast<int>(FBookmarks.size()) - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = CompareBookmarks(FBookmarks[static_cast<size_t>(mid)], bookmark);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  index = low;
  return false;
}

// Switches the link to the row's buffer, reads the bookmark there and switches back, also on
// failure. The result is empty outside grid mode, without an active link, or for a record not in
// the buffers.
std::string TcxDBDataSelection::GetRowBookmark(int rowIndex) const {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TcxDBDataLink& link = dc->DBProvider().DataLink();
  TDataSet* ds = dc->GetDataSet();
  if (!IsGridMode() || !ds || !link.Active()) return {};
  int record = dc->GetRowInfo(rowIndex).RecordIndex;
  if (record < 0 || record >= link.RecordCount()) return {};
  int saved = link.ActiveRecord();
  link.SetActiveRecord(record);
  std::string bookmark;
  try {
    bookmark = ds->Bookmark();
  } catch (...) {
    link.SetActiveRecord(saved);
    throw;
  }
  link.SetActiveRecord(saved);
  return bookmark;
}

// Keeps the order the binary search depends on and leaves out a bookmark already present, so
// overlapping ranges add no record twice.
void TcxDBDataSelection::InsertBookmark(const std::string& bookmark) {
  int index;
  if (!FindBookmark(bookmark, index)) FBookmarks.insert(FBookmarks.begin() + index, bookmark);
}

// Gives the base as many entries as there are bookmarks. FInSync keeps the base's calls to the
// overridden methods from changing the bookmarks in return.
void TcxDBDataSelection::SyncCount() {
  FInSync = true;
  SetInternalCount(static_cast<int>(FBookmarks.size()));
  FInSync = false;
}

namespace {
// Locks the provider's data changes and keeps the dataset's position
// while the selection walks the dataset.
template <typename F>
void WalkDataSet(TcxDBDataProvider& p, F&& walk) {
  // The position is restored before the unlock, so the dataset is back in place when its controls
  // are enabled.
  p.LockDataChanged();
  try {
    p.BeginLoadRecords();
    try {
      walk();
    } catch (...) {
      p.EndLoadRecords();
      throw;
    }
    p.EndLoadRecords();
  } catch (...) {
    p.UnlockDataChanged();
    throw;
  }
  p.UnlockDataChanged();
}
} // namespace

void TcxDBDataSelection::SelectAll() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TDataSet* ds = dc->GetDataSet();
  if (!ds) return;
  try {
    WalkDataSet(dc->DBProvider(), [&] {
      ds->First();
      // The walk collects the bookmarks in dataset order, which gives FindBookmark a sorted list
      // without a search for each record.
      InternalClear();
      while (!ds->Eof()) {
        FBookmarks.push_back(ds->Bookmark());
        ds->Next();
      }
      SyncCount();
      FContiguous = true;
    });
  } catch (...) {
    // A walk that broke off would leave bookmarks and base entries out of step, so the selection
    // is emptied as a whole.
    FBookmarks.clear();
    FContiguous = false;
    SyncCount();
    throw;
  }
  Changed();
  dc->Info().CheckChanges();
}

// Selects from the anchor to the given bookmark in either direction. The usual case, a range
// growing or shrinking by one record, changes one entry; any other range is walked from end to
// end. The anchor must be set, which SelectFromAnchor checks.
void TcxDBDataSelection::SelectRange(const std::string& bookmark, bool keepSelection) {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TDataSet* ds = dc->GetDataSet();
  if (!ds || (ds->State() == dsInsert && ds->Eof())) return;
  WalkDataSet(dc->DBProvider(), [&] {
    std::string from = AnchorBookmark, to = bookmark;
    // The ends are swapped if needed so that from comes first; anchorFirst remembers which end is
    // the fixed one.
    bool anchorFirst = CompareBookmarks(from, to) <= 0;
    if (!anchorFirst) std::swap(from, to);
    if (!keepSelection && FContiguous && !FBookmarks.empty()) {
      if (CompareBookmarks(from, to) == 0) {
        FBookmarks.assign(1, from);
        SyncCount();
        return;
      }
      // Moving the range's free end by one record changes one bookmark.
      auto neighbour = [&](const std::string& at, int step) {
        ds->GotoBookmark(at);
        if (ds->MoveBy(step) == 0) return std::string();
        return ds->Bookmark();
      };
      // The anchor is the lower end and still matches the old range. With records 3 to 6 selected,
      // going to 5 finds 6 as its next neighbour and drops it; going to 7 finds 6 just before it
      // and adds 7.
      if (anchorFirst && FBookmarks.front() == from) {
        if (neighbour(to, 1) == FBookmarks.back()) {
          FBookmarks.pop_back();
          SyncCount();
          return;
        }
        if (neighbour(to, -1) == FBookmarks.back()) {
          FBookmarks.push_back(to);
          SyncCount();
          return;
        }
      } else if (!anchorFirst && FBookmarks.back() == to) {
        // The same upwards, with the anchor as the last record: with 3 to 6 selected, going to 4
        // drops 3, and going to 2 puts 2 in front.
        if (neighbour(from, -1) == FBookmarks.front()) {
          FBookmarks.erase(FBookmarks.begin());
          SyncCount();
          return;
        }
        if (neighbour(from, 1) == FBookmarks.front()) {
          FBookmarks.insert(FBookmarks.begin(), from);
          SyncCount();
          return;
        }
      }
    }
    // The full walk. Keeping the selection means that the range is merged into the existing
    // bookmarks, in order and without duplicates.
    if (!keepSelection) FBookmarks.clear();
    ds->GotoBookmark(from);
    while (!ds->Eof()) {
      std::string current = ds->Bookmark();
      InsertBookmark(current);
      if (CompareBookmarks(current, to) >= 0) break;
      ds->Next();
    }
    SyncCount();
    // Together with kept bookmarks the range may have gaps, and the one-record shortcut would then
    // work from a wrong end.
    FContiguous = !keepSelection;
  });
  Changed();
  dc->Info().CheckChanges();
}

// Drops bookmarks the dataset no longer accepts, from the end so that the indexes still to be
// visited hold. The base count is matched once at the end, and the result tells whether anything
// went.
bool TcxDBDataSelection::CheckBookmarks() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TDataSet* ds = dc->GetDataSet();
  bool deleted = false;
  for (int i = static_cast<int>(FBookmarks.size()) - 1; i >= 0; --i) {
    const std::string& b = FBookmarks[static_cast<size_t>(i)];
    if (b.empty() || !ds || !ds->BookmarkValid(b)) {
      FBookmarks.erase(FBookmarks.begin() + i);
      deleted = true;
    }
  }
  if (deleted) {
    SyncCount();
    FContiguous = false;
  }
  return deleted;
}

// --- Relations -----------------------------------------------------------------------

TcxDBDataRelation::~TcxDBDataRelation() {
  // The member list is emptied first, so it is not being walked if deleting a field leads back to
  // RemoveDataField.
  std::vector<TcxDBDataField*> fields;
  fields.swap(FMasterKeyFields);
  for (TcxDBDataField* f : fields) delete f;
}

TcxDBDataController* TcxDBDataRelation::DBDetail() const {
  return dynamic_cast<TcxDBDataController*>(DetailDataController());
}

bool TcxDBDataRelation::IsLinked() {
  TcxDBDataController* detail = DBDetail();
  return !FMasterKeyFields.empty() && detail && !detail->DetailKeyFieldNames().empty();
}

// One key field gives its plain value, several give an array in field order; IsMasterDataSetRecord
// and the detail filter expect this form. A relation without keys on both sides gives an
// unassigned value, which the callers recognise with VarIsEmpty.
Variant TcxDBDataRelation::GetMasterKeyValues(int recordIndex) {
  TcxCustomDataController* master = GetDataController();
  master->CheckRecordIndex(recordIndex);
  if (!IsLinked()) return Unassigned();
  std::vector<Variant> values(FMasterKeyFields.size());
  for (size_t i = 0; i < FMasterKeyFields.size(); ++i) master->GetInternalValue(recordIndex, FMasterKeyFields[i], values[i]);
  return values.size() == 1 ? values[0] : VarArrayOf(values);
}

std::string TcxDBDataRelation::GetDetailKeyFieldNames() {
  TcxDBDataController* detail = DBDetail();
  return detail ? detail->DetailKeyFieldNames() : std::string();
}

std::string TcxDBDataRelation::GetMasterKeyFieldNames() {
  TcxDBDataController* detail = DBDetail();
  return detail ? detail->MasterKeyFieldNames() : std::string();
}

void TcxDBDataRelation::UpdateMasterDetailKeyFieldNames() {
  if (GetDataController()->GetDetailMode() != 2) Changed();
}

void TcxDBDataRelation::RemoveDataField(TcxCustomDataField* field) {
  TcxCustomDataRelation::RemoveDataField(field);
  // The field is taken out of the key list without being deleted here, so no pointer to it remains
  // in the relation.
  FMasterKeyFields.erase(std::remove(FMasterKeyFields.begin(), FMasterKeyFields.end(), field), FMasterKeyFields.end());
}

// --- Filter --------------------------------------------------------------------------

TClass TcxDBDataFilterCriteriaItem::GetFilterOperatorClass() {
  TClass result = TcxDataFilterCriteriaItem::GetFilterOperatorClass();
  auto* criteria = dynamic_cast<TcxDBDataFilterCriteria*>(GetCriteria());
  TDataSet* ds = criteria ? static_cast<TcxDBDataController*>(criteria->DataController())->GetDataSet() : nullptr;
  // The adapter for the dataset's class may replace the operator, as it does with null tests for
  // query datasets. Without a dataset or an entry the base's choice stands.
  if (TcxDBFilterOperatorAdapter* adapter = cxGetDBFilterOperatorAdapter(ds))
    adapter->PrepareOperatorClass(this, ds, result);
  return result;
}

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxDBDataController* dataController)
    : TcxDataFilterCriteria(dataController) {}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool value) {
  if (FAutoDataSetFilter == value) return;
  FAutoDataSetFilter = value;
  Changed();
}

// With smart refresh a change of the dataset does not reload the records, so rows excluded by the
// dataset would stay visible. The controller then filters by itself.
bool TcxDBDataFilterCriteria::IsDataSetFiltering() {
  return FAutoDataSetFilter && !static_cast<TcxDBDataController*>(DataController())->DBProvider().IsSmartRefresh();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxDBDataFilterCriteria*>(source);
  if (!other) {
    TcxDataFilterCriteria::Assign(source);
    return;
  }
  // Inside the update the two flags are copied before the change is acted on, so the new filter is
  // not applied with the old settings.
  BeginUpdate();
  try {
    TcxDataFilterCriteria::Assign(source);
    FAutoDataSetFilter = other->FAutoDataSetFilter;
    FIgnoreOrigin = other->FIgnoreOrigin;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxDBDataFilterCriteria::AssignEvents(TPersistent* source) {
  TcxDataFilterCriteria::AssignEvents(source);
  if (auto* other = dynamic_cast<TcxDBDataFilterCriteria*>(source)) OnBeforeChange = other->OnBeforeChange;
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  try {
    TcxDataFilterCriteria::RestoreDefaults();
    FAutoDataSetFilter = false;
    FIgnoreOrigin = true;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// While the dataset's filter text is being written, the adapter may put a condition into the
// dataset's own grammar. Display texts, and conditions the adapter declines, use the criteria's
// usual form.
void TcxDBDataFilterCriteria::GetItemExpression(TcxFilterCriteriaItem* item, bool display, std::string& text) {
  if (FWritingDataSetFilter && !display) {
    TDataSet* ds = static_cast<TcxDBDataController*>(DataController())->GetDataSet();
    if (TcxDBFilterOperatorAdapter* adapter = cxGetDBFilterOperatorAdapter(ds))
      if (adapter->GetDataSetItemExpression(item, ds, text)) return;
  }
  TcxDataFilterCriteria::GetItemExpression(item, display, text);
}

// Builds the text with the flag set that makes GetItemExpression ask the adapter. The flag is
// reset on every way out, so later calls of FilterText give the usual form.
std::string TcxDBDataFilterCriteria::DataSetFilterText() {
  FWritingDataSetFilter = true;
  TScopeExit done([this]() noexcept { FWritingDataSetFilter = false; });
  return FilterText();
}

// The controller filters rows itself only if nobody else does: neither the dataset, nor a handler
// of OnBeforeChange, which is handed the text to apply.
bool TcxDBDataFilterCriteria::IsFiltering() {
  return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !IsDataSetFiltering();
}

// Removes the filter this object set earlier. If the dataset's filter text has been changed by
// someone else since then, it is not ours any more and stays.
void TcxDBDataFilterCriteria::ClearDataSetFilter(TDataSet* ds) {
  if (!FFilteredDataSet) return;
  TDataSet* filtered = FFilteredDataSet;
  FFilteredDataSet = nullptr;
  // Only the controller's current dataset is known to be alive.
  if (filtered != ds || ds->Filter() != FDataSetFilter) return;
  ds->DisableControls();
  try {
    ds->SetFiltered(false);
    ds->SetFilter("");
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

// Applies a changed filter. The handler comes first, then the old dataset filter goes if it no
// longer applies, then the new one is set, and at the end the base does the controller's part.
// During destruction the dataset is not touched.
void TcxDBDataFilterCriteria::DoChanged() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  if (dc->IsDestroying()) {
    TcxDataFilterCriteria::DoChanged();
    return;
  }
  TDataSet* ds = dc->GetDataSet();
  if (OnBeforeChange && !dc->IsLoading()) OnBeforeChange(this, ds, FilterText());
  if (!IsDataSetFiltering() || ds != FFilteredDataSet) ClearDataSetFilter(ds);
  if (IsDataSetFiltering() && ds) {
    std::string text = DataSetFilterText();
    ds->DisableControls();
    try {
      // Dataset and text are noted so that ClearDataSetFilter can later tell its own filter from
      // one set by others.
      FFilteredDataSet = ds;
      FDataSetFilter = text;
      ds->SetFilter(text);
      TFilterOptions options = ds->FilterOptions();
      if (Options().Contains(fcoCaseInsensitive)) {
        options.Include(foCaseInsensitive);
      } else {
        options.Exclude(foCaseInsensitive);
      }
      ds->SetFilterOptions(options);
      // An empty text switches filtering off, as does an inactive criteria, although the text is
      // stored in the dataset.
      ds->SetFiltered(Active() && !text.empty());
    } catch (...) {
      ds->EnableControls();
      throw;
    }
    ds->EnableControls();
  }
  TcxDataFilterCriteria::DoChanged();
  // The filter may have hidden the focused record; in sync mode the focus is then taken from the
  // dataset's current record.
  if (dc->DBProvider().IsSyncMode() && dc->GetFocusedRecordIndex() == -1) dc->ResyncFocus();
}

// --- Data mode settings --------------------------------------------------------------

void TcxDBDataModeController::SetGridMode(bool value) {
  if (FGridMode == value) return;
  bool was = FDataController->IsGridMode();
  FGridMode = value;
  // Compares the mode in force, not the setting: on a pattern, for example, the setting changes
  // nothing yet and the structure need not be rebuilt.
  if (FDataController->IsGridMode() != was) FDataController->UpdateStructure();
}

void TcxDBDataModeController::SetGridModeBufferCount(int value) {
  // Negative counts become 0, which the provider reads as "use the default count".
  value = std::max(value, 0);
  if (FGridModeBufferCount == value) return;
  FGridModeBufferCount = value;
  FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool value) {
  if (FSmartRefresh == value) return;
  FSmartRefresh = value;
  // No records are loaded here; the zero move just brings the focus and the dataset together under
  // the new rule.
  if (!FDataController->IsGridMode()) FDataController->DBProvider().DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool value) {
  if (FSyncMode == value) return;
  FSyncMode = value;
  if (FDataController->DBProvider().IsActive()) FDataController->DBProvider().DataScrolled(0);
}

void TcxDBDataModeController::Assign(TPersistent* source) {
  auto* m = dynamic_cast<TcxDBDataModeController*>(source);
  if (!m) {
    TPersistent::Assign(source);
    return;
  }
  // Fields without side effects are copied directly. The others go through their setters, which
  // rebuild or resynchronise the target when the value really differs.
  DetailInSQLMode = m->DetailInSQLMode;
  DetailInSyncMode = m->DetailInSyncMode;
  SetGridMode(m->GridMode());
  SetGridModeBufferCount(m->GridModeBufferCount());
  SetSmartRefresh(m->SmartRefresh());
  SyncInsert = m->SyncInsert;
  SetSyncMode(m->SyncMode());
  OnDetailFirst = m->OnDetailFirst;
  OnDetailIsCurrentQuery = m->OnDetailIsCurrentQuery;
}

namespace {
// Details cannot be restricted without an adapter, so a missing dataset or an unregistered class
// is an error here and not a null result.
TcxDBProviderDetailFilterAdapter* DetailFilterAdapter(TDataSet* dataSet) {
  TcxDBAdapterList& list = cxGetDetailFilterAdapters();
  int index = -1;
  if (!dataSet || !list.Find(dataSet->ClassType(), index))
    throw EcxInvalidDataControllerOperation(LoadResString(cxSDataDetailFilterControllerError));
  return static_cast<TcxDBProviderDetailFilterAdapter*>(list.Items(index));
}
} // namespace

// A handler replaces the adapter's answer completely. SyncDetailSQL uses the result to avoid
// re-opening a query that already shows the right details.
bool TcxDBDataModeController::DetailIsCurrentQuery(const std::string& names, const Variant& values) {
  TDataSet* ds = FDataController->GetDataSet();
  if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, ds, names, values);
  return DetailFilterAdapter(ds)->IsCurrentQuery(ds, names, values);
}

// A handler that re-opens the dataset must set reOpened itself: the provider then saves its
// position anew, since the old bookmark belongs to the closed result.
void TcxDBDataModeController::DetailFirst(const std::string& names, const Variant& values, bool& reOpened) {
  reOpened = false;
  TDataSet* ds = FDataController->GetDataSet();
  if (OnDetailFirst) {
    OnDetailFirst(this, ds, names, values, reOpened);
  } else {
    DetailFilterAdapter(ds)->DetailFirst(ds, names, reOpened, DetailInSQLMode, values);
  }
}

// --- Controller ----------------------------------------------------------------------

TcxDBDataController::TcxDBDataController(TComponent* owner) : TcxCustomDataController(owner) {}

TcxDBDataController::~TcxDBDataController() {
  BeforeDestruction();
  // The link goes first, so that no dataset event reaches a half-destroyed controller.
  DBProvider().DataLink().SetDataSource(nullptr);
}

TDataSet* TcxDBDataController::GetDataSet() { return DBProvider().DataSet(); }

TDataSource* TcxDBDataController::GetDataSource() { return DBProvider().DataLink().DataSource(); }

void TcxDBDataController::SetDataSource(TDataSource* value) {
  if (GetDataSource() == value) return;
  DBProvider().DataLink().SetDataSource(value);
  DoDataSourceChanged();
}

void TcxDBDataController::ClearKeyFields() {
  std::vector<TcxDBDataField*> fields;
  fields.swap(FKeyFields);
  for (TcxDBDataField* f : fields) delete f;
}

// The names become internal fields that are stored with each record, so keys can be compared
// without the dataset. Records already loaded lack values for new key fields, hence the layout
// change on an active provider.
void TcxDBDataController::SetKeyFieldNames(const std::string& value) {
  if (FKeyFieldNames == value) return;
  FKeyFieldNames = value;
  ClearKeyFields();
  std::vector<std::string> names;
  cxGetFieldNames(value, names);
  for (const std::string& name : names) {
    auto* f = static_cast<TcxDBDataField*>(AddInternalField());
    f->SetFieldName(name);
    FKeyFields.push_back(f);
    BindDataField(f);
  }
  if (Provider().IsActive()) LayoutChanged();
}

int TcxDBDataController::GetDataSetRecordCount() {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TcxDBDataController::GetRecNo() {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecNo() : -1;
}

void TcxDBDataController::SetRecNo(int value) {
  if (TDataSet* ds = GetDataSet()) ds->SetRecNo(value);
}

bool TcxDBDataController::IsDataSetSequenced() {
  TDataSet* ds = GetDataSet();
  return ds && ds->IsSequenced();
}

TField* TcxDBDataController::GetItemField(int itemIndex) {
  CheckItemIndex(itemIndex);
  TcxDBDataField* f = AsDBField(Fields().GetItem(itemIndex));
  return f ? f->Field() : nullptr;
}

std::string TcxDBDataController::GetItemFieldName(int itemIndex) {
  CheckItemIndex(itemIndex);
  TcxDBDataField* f = AsDBField(Fields().GetItem(itemIndex));
  return f ? f->FieldName() : std::string();
}

// Renames an item's field and decides how it gets its values: as a list of subfields, by sharing
// the field of an earlier item, or by a binding of its own. The old binding and subfields go
// first, so nothing of the former name remains.
void TcxDBDataController::ChangeFieldName(int itemIndex, const std::string& fieldName) {
  CheckItemIndex(itemIndex);
  TcxDBDataField* f = AsDBField(Fields().GetItem(itemIndex));
  if (!f || f->FieldName() == fieldName) return;
  f->SetFieldName(fieldName);
  f->SetField(nullptr);
  f->ClearSubFields();
  if (cxIsMultipleFieldNames(fieldName)) {
    // A name list stands for its fields: each becomes a subfield.
    f->SetReferenceField(nullptr);
    SetSubFieldNames(f, fieldName);
    LayoutChanged();
    return;
  }
  // Items of one dataset field share one stored value.
  TcxDBDataField* same = nullptr;
  // Looks for an item that holds the named field itself. Items that are references are passed
  // over, so references do not form chains. With two items on the same field, the second refers to
  // the first.
  for (int i = 0; i < GetItemCount() && !same && !fieldName.empty(); ++i) {
    TcxDBDataField* other = AsDBField(Fields().GetItem(i));
    if (other && other != f && !other->ReferenceField() && cxSameFieldName(other->FieldName(), fieldName)) same = other;
  }
  f->SetReferenceField(same);
  // An item with no value type yet is bound at once to get one; otherwise the layout change below
  // does the binding.
  if (!same && f->ReferenceField() == nullptr && f->ValueTypeClass() == nullptr) BindDataField(f);
  if (same) {
    // A shared field is already loaded, so a data notice is enough and the records need not be
    // read again.
    Change(cxDataChange::Data);
  } else {
    LayoutChanged();
  }
}

// Connects a controller field to the dataset field of its name, and makes its value type and
// stored text follow. It is called again on layout changes, so it has to do little when nothing
// changed. Referring fields are skipped, as they use the binding of another field.
void TcxDBDataController::BindDataField(TcxDBDataField* field) {
  if (field->ReferenceField()) return;
  TDataSet* ds = GetDataSet();
  TField* bound = ds && !field->FieldName().empty() ? ds->FindField(field->FieldName()) : nullptr;
  // A field on its way out can still be found by name; binding to it would leave a dangling
  // pointer soon after.
  if (bound && bound->ComponentState().Contains(csDestroying)) bound = nullptr;
  bool changed = bound != field->Field();
  // The notification is what later calls ComponentRemoved when the dataset field is freed.
  if (changed && bound) bound->FreeNotification(&Notifier());
  field->SetField(bound);
  // A name list keeps its subfields: they bind by their own names.
  if (changed && !cxIsMultipleFieldNames(field->FieldName())) field->ClearSubFields();
  // A lookup field's key fields give its grouping and filter values.
  if (changed && bound && bound->FieldKind() == fkLookup && !bound->KeyFields().empty())
    SetSubFieldNames(field, bound->KeyFields());
  if (!bound) return;
  // The value type follows the dataset field's; fields whose texts the
  // dataset formats keep those texts beside their values.
  bool defaultText = !field->IsInternal() && GetItemValueKind(field->GetIndex()) == 1;
  bool textStored = cxFieldNeedsDisplayText(bound, defaultText);
  TcxValueTypeClass type = GetValueTypeClassByField(bound);
  bool typeChanged = field->ValueTypeClass() != type;
  // Recreating a value definition is avoided when type and text storage are already right.
  if (!typeChanged && field->TextStored() == textStored) return;
  // Both properties change inside one recreation, so the definition is not rebuilt with only half
  // of them set.
  field->BeginRecreateValueDef();
  field->SetValueTypeClass(type);
  field->SetTextStored(textStored);
  field->EndRecreateValueDef();
  // The items sharing the field follow its type.
  if (typeChanged)
    for (int i = 0; i < GetItemCount(); ++i)
      if (Fields().GetItem(i) == field || Fields().GetItem(i)->ReferenceField() == field) DoValueTypeClassChanged(i);
}

void TcxDBDataController::SetSubFieldNames(TcxDBDataField* field, const std::string& names) {
  std::vector<std::string> list;
  cxGetFieldNames(names, list);
  // Each name becomes an internal field owned by the given field. A subfield that is a lookup
  // itself gets subfields of its own through BindDataField.
  BeginUpdate();
  try {
    for (const std::string& name : list) {
      auto* sub = static_cast<TcxDBDataField*>(AddInternalField());
      sub->SetFieldName(name);
      field->AddSubField(sub);
      BindDataField(sub);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Drops the pointers to dataset fields but keeps the names, so PrepareField can bind the fields
// again when the dataset opens.
void TcxDBDataController::UnbindFields() {
  for (int i = 0; i < Fields().GetCount(); ++i)
    if (TcxDBDataField* f = AsDBField(Fields().GetItem(i))) f->SetField(nullptr);
}

bool TcxDBDataController::IsProviderField(TcxCustomDataField* field) {
  if (TcxCustomDataController::IsProviderField(field)) return true;
  TcxDBDataField* f = AsDBField(field);
  return f && f->Field();
}

void TcxDBDataController::PrepareField(TcxCustomDataField* field) {
  TcxCustomDataController::PrepareField(field);
  if (TcxDBDataField* f = AsDBField(field)) BindDataField(f);
}

void TcxDBDataController::ChangeValueTypeClass(int itemIndex, TcxValueTypeClass value) {
  CheckItemIndex(itemIndex);
  TcxDBDataField* f = AsDBField(Fields().GetItem(itemIndex));
  // A bound item takes its type from the dataset field, so a request for another type is ignored.
  if (f && f->Field()) return;
  TcxCustomDataController::ChangeValueTypeClass(itemIndex, value);
}

// Before a record gets the focus, the dataset is moved to it; false refuses the focus. With key
// navigation the record is located by key, otherwise the cursor moves by the difference of the
// indexes. Outside sync mode the base decides and the dataset stays put.
bool TcxDBDataController::CanFocusRecord(int recordIndex) {
  TcxDBDataProvider& p = DBProvider();
  TDataSet* ds = GetDataSet();
  // The focus following the dataset moves nothing back.
  if (FSyncingFocus || p.ExternalMoving || !ds) return true;
  // The dataset already stands on the record it is inserting, and moving it would end the insert.
  if (p.IsInserting() && recordIndex == p.EditingRecordIndex()) return true;
  if (NewItemRow() && recordIndex < 0 && recordIndex != -1) {
    // Going to the new-item row finishes the pending edit of another record first; an insert in
    // progress is the row's own and stays.
    if (!p.IsInserting()) Post();
    return true;
  }
  // No focus at all asks nothing of the dataset.
  if (recordIndex == -1) return true;
  bool result = true;
  // During the locate the other key-navigating providers of the dataset put their notices off;
  // DataLoaded() below delivers them.
  p.BeginLocate();
  try {
    // The shared query may show another master's details. It has to be re-opened for this one
    // before a record can be found in it.
    if (IsDetailMode() && FDataModeController.DetailInSyncMode && !FDetailReset) SyncDetailSQL();
    if (FDetailReset || !p.IsSyncMode()) {
      result = TcxCustomDataController::CanFocusRecord(recordIndex);
    } else if (recordIndex < 0) {
      result = false;
    } else if (p.IsKeyNavigation()) {
      // A pending edit is ended before the move. If the record is gone, Locate fails and the focus
      // is refused.
      ds->CheckBrowseMode();
      result = ds->Locate(FKeyFieldNames, GetRecordKeyValue(recordIndex), TLocateOptions());
      if (result) p.CurrentRecordIndex = recordIndex;
    } else if (recordIndex != p.CurrentRecordIndex) {
      ds->CheckBrowseMode();
      // With the dataset on record 4 and the focus going to 9, the cursor moves by 5. This relies
      // on the records being held in the dataset's order.
      p.MoveBy(recordIndex - p.CurrentRecordIndex);
    }
  } catch (...) {
    p.EndLocate();
    throw;
  }
  p.EndLocate();
  // Providers that held back meanwhile hear of it now.
  DataLoaded();
  return result;
}

void TcxDBDataController::CheckBrowseMode() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  // Ending an edit can move the dataset; while this is set, SyncFocusWithDataSet does not drag the
  // masters along.
  FInCheckBrowseMode = true;
  try {
    ds->CheckBrowseMode();
  } catch (...) {
    FInCheckBrowseMode = false;
    throw;
  }
  FInCheckBrowseMode = false;
}

int TcxDBDataController::GetActiveRecordIndex() {
  if (IsGridMode()) return DBProvider().DataLink().ActiveRecord();
  return TcxCustomDataController::GetActiveRecordIndex();
}

bool TcxDBDataController::IsBookmarkInvalid(int recordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkInvalid(recordIndex);
  TDataSet* ds = GetDataSet();
  return !ds || !ds->BookmarkValid(FSavedBookmark);
}

void TcxDBDataController::LoadData() {
  // The controller's state is saved around the load and put back on the new records. The load has
  // taken in whatever others changed, so the changed mark is cleared.
  TcxSaveObject saved;
  saved.Save(this);
  TcxCustomDataController::LoadData();
  saved.Restore(this);
  DBProvider().ClearChangedByOther();
}

void TcxDBDataController::DoDataLoaded() { DBProvider().NotifyDependents(); }

// Indexes remembered for an edit or a delete must not outlive their record: after the removal
// another record could have the same index.
void TcxDBDataController::AdjustDetailsBeforeDelete(int recordIndex) {
  TcxCustomDataController::AdjustDetailsBeforeDelete(recordIndex);
  TcxDBDataProvider& p = DBProvider();
  if (recordIndex == p.EditedRecordIndex) p.ResetEditingInfo();
  if (recordIndex == p.DeletedRecordIndex) p.DeletedRecordIndex = -1;
}

// Notes the edited record and whether it is an insert before reading it, because the dataset has
// left that state by the time UpdateEditedRecord and LinkEditingChanged ask.
void TcxDBDataController::UpdateEditingRecord() {
  TcxDBDataProvider& p = DBProvider();
  int r = p.EditingRecordIndex();
  if (r == cxNullEditingRecordIndex) return;
  p.EditedRecordIndex = r;
  p.WasInserting = p.IsInserting();
  ReadRecordFromDataSet(r);
}

// Copies the dataset's current record into the given one. The caller must have made sure that the
// two belong together. During an edit started through the link no update notice is sent.
void TcxDBDataController::ReadRecordFromDataSet(int recordIndex) {
  TcxValueDefDBReader reader(this);
  Storage().ReadRecord(recordIndex, &reader, true);
  RecordLoaded(recordIndex);
  if (!DBProvider().FEditingThroughLink) Change(cxDataChange::UpdateRecord);
}

void TcxDBDataController::UpdateStructure() {
  // With all records in storage the link needs a buffer for the current record only.
  if (!IsGridMode()) DBProvider().DataLink().SetBufferCount(1);
  TcxCustomDataController::UpdateStructure();
}

void TcxDBDataController::ResyncFocus() {
  // While the provider loads, the records are not yet counted in; the load
  // ends with a resynchronisation of its own.
  if (DBProvider().DataChangedLockCount() > 0) return;
  BeginUpdate();
  try {
    TcxCustomDataController::ResyncFocus();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Runs after the update has ended, because SyncFocusWithDataSet behaves differently under a
  // lock, when the rows may not match the records.
  if (DBProvider().IsSyncMode()) SyncFocusWithDataSet();
}

// Moves the focus to the dataset's current record, the opposite direction of CanFocusRecord. A
// controller in detail mode 1 focuses nothing itself but brings its masters and the fitting detail
// into position. If the current record is not among the loaded ones, the focus stays as it is.
void TcxDBDataController::SyncFocusWithDataSet() {
  TcxDBDataProvider& p = DBProvider();
  if (GetDetailMode() == 1) {
    if (p.FInActiveChange) return;
    for (TcxDBDataProvider* other : TcxDBDataProvider::ProvidersOf(GetDataSet()))
      if (other != &p && (other->DataChangedLockCount() > 0 || other->FNotifyingDependents ||
                          (other->LocateLockCount() > 0 && (p.IsKeyNavigation() || p.IsGridMode()))))
        return;
    if (!FPositioningMaster && !FInCheckBrowseMode) SyncMasterDetailChain();
    return;
  }
  // The call is ignored while the focus is already being moved, during a locate, whose final
  // position is still to come, and while the dataset's controls are disabled.
  if (FSyncingFocus || p.LocateLockCount() > 0 || !p.IsActive()) return;
  // The new-item row keeps its focus while the window reloads around it.
  int r = p.GetDataSetRecordIndex();
  bool stale = false;
  if (p.IsKeyNavigation()) {
    const int kept = r;
    r = LocateByKeyFields([this](std::vector<TcxCustomDataField*>& fields) {
      fields.assign(FKeyFields.begin(), FKeyFields.end());
    });
    if (r != -1) p.CurrentRecordIndex = r;
    // If the provider had 3 and the keys are found at 5, the kept position was out of date and the
    // focus must be taken anew.
    stale = r != -1 && r != kept;
  }
  if (r < 0 || r >= GetRecordCount()) return;
  // Under a lock the rows may still stand for the records as they were
  // before a reload renumbered them: a record missing from them is left to
  // the rebuild that follows, which focuses it where the filter shows it,
  // rather than the focus taken away now for a row it no longer finds.
  if (LockCount() > 0 && Info().GetRecordListIndex(r) == -1) {
    TcxCustomDataController::ResyncFocus();
    return;
  }
  // With these two set, CanFocusRecord agrees at once and does not move the dataset that is being
  // followed.
  FSyncingFocus = true;
  p.ExternalMoving = true;
  try {
    // The position the provider kept was not the dataset's (deletes by key
    // leave the cursor where the dataset puts it): the focus takes the
    // record found even when a filter hides it and no row changes, or a
    // later rebuild focuses the old record while the dataset stands on
    // this one, and what is typed there goes into this one.
    if (stale) TcxCustomDataController::ResyncFocus();
    ChangeFocusedRecordIndex(r);
  } catch (...) {
    FSyncingFocus = false;
    p.ExternalMoving = false;
    throw;
  }
  FSyncingFocus = false;
  p.ExternalMoving = false;
}

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* ds = GetDataSet()) ds->Refresh();
}

// In grid mode the dataset is moved from record to record and the callback gets the focused row
// each time, so it should read the current record and not count on differing row numbers. The
// dataset stays where the walk ended.
void TcxDBDataController::ForEachRow(bool selectedOnly, const TcxForEachRowProc& proc) {
  if (!IsGridMode()) {
    TcxCustomDataController::ForEachRow(selectedOnly, proc);
    return;
  }
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  auto callFocused = [&] {
    int row = GetFocusedRowIndex();
    proc(row, GetRowInfo(row));
  };
  if (selectedOnly && IsSingleSelect()) {
    callFocused();
    return;
  }
  if (selectedOnly) {
    // A copy is walked, because moving the dataset can change the selection.
    std::vector<std::string> bookmarks = DBSelection().Bookmarks();
    for (const std::string& b : bookmarks) {
      ds->GotoBookmark(b);
      callFocused();
    }
    return;
  }
  ds->First();
  while (!ds->Eof()) {
    callFocused();
    ds->Next();
  }
}

// Gives the key in the form that FindRecordIndexByKey and Locate take: a plain value for one key
// field, an array for several, Null without key fields.
Variant TcxDBDataController::GetRecordKeyValue(int recordIndex) {
  CheckRecordIndex(recordIndex);
  if (FKeyFields.empty()) return Null();
  if (FKeyFields.size() == 1) {
    Variant v;
    GetInternalValue(recordIndex, FKeyFields[0], v);
    return v;
  }
  std::vector<Variant> values(FKeyFields.size());
  for (size_t i = 0; i < FKeyFields.size(); ++i) GetInternalValue(recordIndex, FKeyFields[i], values[i]);
  return VarArrayOf(values);
}

// Answers the record with the given key, or -1. A composite key must come as an array with one
// element per key field, counted from the array's own low bound. Grid mode compares the buffered
// rows one by one and finds no record outside the window.
int TcxDBDataController::FindRecordIndexByKey(const Variant& keyValue) {
  if (FKeyFields.empty()) return -1;
  if (FKeyFields.size() > 1 && !VarIsArray(keyValue)) return -1;
  std::vector<Variant> keys;
  if (FKeyFields.size() == 1) {
    keys.push_back(keyValue);
  } else {
    int low = VarArrayLowBound(keyValue, 1);
    for (size_t i = 0; i < FKeyFields.size(); ++i) keys.push_back(VarArrayGet(keyValue, {low + static_cast<int>(i)}));
  }
  if (IsGridMode()) {
    // The window's values live in the link's buffers, not in the storage.
    for (int r = 0; r < GetRecordCount(); ++r) {
      bool same = true;
      for (size_t i = 0; i < FKeyFields.size() && same; ++i) {
        Variant v;
        GetInternalValue(r, FKeyFields[i], v);
        same = cxVarEquals(v, keys[i]);
      }
      if (same) return r;
    }
    return -1;
  }
  TcxDataControllerKeyLocateObject locate(this);
  locate.Fields.assign(FKeyFields.begin(), FKeyFields.end());
  TcxKeyValueReader reader;
  // The values go through a reader so that they are converted like stored data before the
  // comparison. The key fields are internal, and an ordinary reader would skip them.
  for (size_t i = 0; i < FKeyFields.size(); ++i) reader.SetValue(FKeyFields[i]->ValueDef(), keys[i]);
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

bool TcxDBDataController::LocateByKey(const Variant& keyValue) {
  int r = FindRecordIndexByKey(keyValue);
  // Outside the buffered window the dataset itself is asked, and the window follows its cursor. In
  // the other cases a key not found takes the focus away, as the row is then -1.
  if (r == -1 && IsGridMode()) {
    TcxDBDataProvider& p = DBProvider();
    TDataSet* ds = GetDataSet();
    if (!ds) return false;
    p.BeginLocate();
    bool found = false;
    try {
      found = ds->Locate(FKeyFieldNames, keyValue, TLocateOptions());
    } catch (...) {
      p.EndLocate();
      throw;
    }
    p.EndLocate();
    if (found) SetFocusedRowSelected(true);
    return found;
  }
  int row = r == -1 ? -1 : GetRowIndexByRecordIndex(r, true);
  ChangeFocusedRowIndex(row);
  return row != -1;
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  TcxDBDataProvider& p = DBProvider();
  if (!IsGridMode() || !p.DataLink().Active()) return;
  // The old count is taken before the buffers are resized; the comparison below decides between a
  // rebuild and a mere redraw.
  int n = GetRecordCount();
  int count = FDataModeController.GridModeBufferCount();
  p.DataLink().SetBufferCount(count > 0 ? count : GetDefaultGridModeBufferCount());
  p.CurrentRecordIndex = p.DataLink().ActiveRecord();
  if (n != p.DataLink().RecordCount()) {
    DataChanged(TcxDataChangeKind::All, -1, -1);
  } else {
    DataChanged(TcxDataChangeKind::RecordChanged, -1, -1);
    ResyncFocus();
  }
}

// Finds the stored record that matches the dataset's current one. The callback names the key
// fields, and the provider's reader fetches their values from the dataset. No key fields give -1.
int TcxDBDataController::LocateByKeyFields(
    const std::function<void(std::vector<TcxCustomDataField*>& fields)>& fillKeyFields) {
  TcxDataControllerKeyLocateObject locate(this);
  fillKeyFields(locate.Fields);
  if (locate.Fields.empty()) return -1;
  std::unique_ptr<TcxValueDefReader> reader = Provider().GetRecordReader();
  locate.ReadData(reader.get());
  return locate.FindRecordIndex();
}

// --- Grid-mode bookmark and selection ---------------------------------------------------

namespace {
[[noreturn]] void RaiseNotInGridMode() {
  throw EcxInvalidDataControllerOperation(LoadResString(cxSDataNotInGridModeError));
}
} // namespace

std::string TcxDBDataController::GetSelectedBookmark(int index) {
  if (!IsGridMode()) RaiseNotInGridMode();
  // With single selection the focused row is the selection and the index is not used.
  if (IsSingleSelect()) return DBSelection().GetRowBookmark(GetFocusedRowIndex());
  return DBSelection().Bookmarks().at(static_cast<size_t>(index));
}

std::string TcxDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) RaiseNotInGridMode();
  return DBSelection().AnchorBookmark;
}

bool TcxDBDataController::IsBookmarkAvailable() {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkAvailable();
  return !FSavedBookmark.empty();
}

bool TcxDBDataController::IsBookmarkRow(int rowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRow(rowIndex);
  TDataSet* ds = GetDataSet();
  return IsBookmarkAvailable() && ds &&
         ds->CompareBookmarks(DBSelection().GetRowBookmark(rowIndex), FSavedBookmark) == 0;
}

bool TcxDBDataController::InternalSaveBookmark() {
  if (!IsGridMode()) return TcxCustomDataController::InternalSaveBookmark();
  TDataSet* ds = GetDataSet();
  // The current record's bookmark is always taken: a dataset's comparison
  // orders bookmarks, and one kept from before a record was inserted or
  // deleted above it can compare equal to another record's, which Go to
  // Bookmark would then not reach.
  if (ds) FSavedBookmark = ds->Bookmark();
  // The window moves with the dataset: no bookmark change is reported.
  return false;
}

void TcxDBDataController::InternalClearBookmark() {
  FSavedBookmark.clear();
  TcxCustomDataController::InternalClearBookmark();
}

void TcxDBDataController::InternalGotoBookmark() {
  if (!IsGridMode()) {
    TcxCustomDataController::InternalGotoBookmark();
    return;
  }
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  ds->GotoBookmark(FSavedBookmark);
  RefreshSelectionCache();
}

int TcxDBDataController::GetSelectedRowIndex(int index) {
  if (!IsGridMode() || IsSingleSelect()) return TcxCustomDataController::GetSelectedRowIndex(index);
  TcxDBDataSelection& sel = DBSelection();
  const std::string& b = sel.Bookmarks().at(static_cast<size_t>(index));
  int rows = GetRowCount();
  if (rows == 0) return -1;
  // A bookmark before the first or after the last row shown is selected but outside the window, so
  // it has no row and the answer is -1.
  if (sel.CompareBookmarks(sel.GetRowBookmark(0), b) > 0 || sel.CompareBookmarks(b, sel.GetRowBookmark(rows - 1)) > 0)
    return -1;
  // Group rows are skipped: they share the bookmark of their first record and would be found
  // before it.
  for (int row = 0; row < rows; ++row)
    if (!IsGroupRowInGridMode(row) && sel.CompareBookmarks(sel.GetRowBookmark(row), b) == 0) return row;
  return -1;
}

bool TcxDBDataController::CanSelectRow(int rowIndex) {
  return !IsGroupRowInGridMode(rowIndex) && TcxCustomDataController::CanSelectRow(rowIndex);
}

// With two grouping levels, rows of level 0 and 1 are groups and rows of level 2 are records.
bool TcxDBDataController::IsGroupRowInGridMode(int rowIndex) {
  return IsGridMode() && rowIndex >= 0 && rowIndex < GetRowCount() &&
         GetRowInfo(rowIndex).Level < Info().DataGroups.LevelCount();
}

int TcxDBDataController::GetSelectionAnchorRowIndex() {
  // In grid mode the anchor is kept as a bookmark and may lie outside the window, so there is no
  // row number to give.
  return IsGridMode() ? -1 : TcxCustomDataController::GetSelectionAnchorRowIndex();
}

bool TcxDBDataController::IsSelectionAnchorSet() {
  return IsGridMode() ? !DBSelection().AnchorBookmark.empty() : TcxCustomDataController::IsSelectionAnchorSet();
}

void TcxDBDataController::SelectAll() {
  if (IsGridMode()) {
    DBSelection().SelectAll();
  } else {
    TcxCustomDataController::SelectAll();
  }
}

void TcxDBDataController::SelectFromAnchor(int rowIndex, bool keepSelection) {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectFromAnchor(rowIndex, keepSelection);
    return;
  }
  Info().CheckRowIndex(rowIndex);
  // Without an anchor there is no range, and the selection stays as it is.
  if (!DBSelection().AnchorBookmark.empty())
    DBSelection().SelectRange(DBSelection().GetRowBookmark(rowIndex), keepSelection);
}

void TcxDBDataController::SetSelectionAnchor(int rowIndex) {
  if (!IsGridMode()) {
    TcxCustomDataController::SetSelectionAnchor(rowIndex);
    return;
  }
  Info().CheckRowIndex(rowIndex);
  DBSelection().AnchorBookmark = DBSelection().GetRowBookmark(rowIndex);
}

std::unique_ptr<TcxDataFilterCriteria> TcxDBDataController::CreateFilter() {
  return std::make_unique<TcxDBDataFilterCriteria>(this);
}

// A lookup field is not stored in the dataset, so a condition has to name its key field; the first
// one is used. The text stays empty if there is no bound field to name.
void TcxDBDataController::GetFilterItemFieldName(TObject* item, std::string& text) {
  text.clear();
  TcxCustomDataField* field = dynamic_cast<TcxCustomDataField*>(item);
  if (!field) field = Fields().FindByItem(item);
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->Field()) return;
  TField* named = f->Field();
  if (f->IsLookup()) {
    if (f->SubFields().empty() || !f->SubFields()[0]->Field()) return;
    named = f->SubFields()[0]->Field();
  }
  cxGetFilterFieldName(named, DBFilter().IgnoreOrigin(), text);
}

// A lookup is filtered by its first key field, the same one that GetFilterItemFieldName names.
// Without key fields the value is Null.
void TcxDBDataController::GetFilterDataValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->IsLookup()) {
    TcxCustomDataController::GetFilterDataValue(recordIndex, field, value);
  } else if (f->SubFields().empty()) {
    value = Null();
  } else {
    GetFilterDataValue(recordIndex, f->SubFields()[0], value);
  }
}

void TcxDBDataController::GetGroupingValue(int recordIndex, TcxCustomDataField* field, Variant& value) {
  TcxDBDataField* f = AsDBField(field);
  if (!f || !f->IsLookup() || f->SubFields().empty()) {
    TcxCustomDataController::GetGroupingValue(recordIndex, field, value);
    return;
  }
  // A lookup groups by its key values.
  const std::vector<TcxDBDataField*>& subs = f->SubFields();
  if (subs.size() == 1) {
    TcxCustomDataController::GetGroupingValue(recordIndex, subs[0], value);
    return;
  }
  // Several key fields are combined into an array, so records fall into one group only when all
  // their keys agree.
  std::vector<Variant> values(subs.size());
  for (size_t i = 0; i < subs.size(); ++i) TcxCustomDataController::GetGroupingValue(recordIndex, subs[i], values[i]);
  value = VarArrayOf(values);
}

// --- Master-detail ------------------------------------------------------------------------

void TcxDBDataController::SetDetailKeyFieldNames(const std::string& value) {
  if (FDetailKeyFieldNames == value) return;
  FDetailKeyFieldNames = value;
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) relation->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::SetMasterKeyFieldNames(const std::string& value) {
  if (FMasterKeyFieldNames == value) return;
  FMasterKeyFieldNames = value;
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) relation->UpdateMasterDetailKeyFieldNames();
}

// An empty list means that the detail has no key fields, and callers then treat it as not
// restricted.
std::vector<TField*> TcxDBDataController::GetDetailKeyFields() {
  TDataSet* ds = GetDataSet();
  std::string names = EffectiveDetailKeyFieldNames();
  if (!ds || names.empty()) return {};
  return ds->GetFieldList(names);
}

// Rebuilds the master key fields of relations whose names have changed. They are internal fields
// of the master, so the master's records store the values that pick their details.
void TcxDBDataController::RelationsChanged(TcxCustomDataRelation* relation) {
  TcxCustomDataController::RelationsChanged(relation);
  if (IsDestroying() || !HasRelations()) return;
  for (int i = 0; i < GetRelations().GetCount(); ++i) {
    auto* r = dynamic_cast<TcxDBDataRelation*>(GetRelations().GetItem(i));
    if (!r) continue;
    std::string names = r->GetMasterKeyFieldNames();
    // Unchanged names keep their bound fields and loaded values; without this check each notice
    // would cause a reload.
    if (names == r->FMasterKeyFieldNames) continue;
    r->FMasterKeyFieldNames = names;
    std::vector<TcxDBDataField*> old;
    old.swap(r->FMasterKeyFields);
    for (TcxDBDataField* f : old) delete f;
    std::vector<std::string> list;
    cxGetFieldNames(names, list);
    for (const std::string& name : list) {
      auto* f = static_cast<TcxDBDataField*>(AddInternalField());
      f->SetFieldName(name);
      r->FMasterKeyFields.push_back(f);
      BindDataField(f);
    }
    // The records already loaded have no values for the new key fields.
    if (!list.empty() && Provider().IsActive()) LayoutChanged();
  }
}

void TcxDBDataController::InternalSetMasterRelation(TcxCustomDataRelation* relation, int masterRecordIndex) {
  BeginUpdate();
  try {
    TcxCustomDataController::InternalSetMasterRelation(relation, masterRecordIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  auto* r = dynamic_cast<TcxDBDataRelation*>(relation);
  if (r && masterRecordIndex != -1) {
    // The key values must be known before the load that follows, since they decide which records
    // belong to this detail.
    MasterKeyValues = r->GetMasterKeyValues(masterRecordIndex);
    LayoutChanged();
  }
}

// Applies to details whose query is opened with the master's values. Such a detail is out of step
// if it does not follow the dataset at all, or if it lost the position and the dataset now stands
// on another master's record.
bool TcxDBDataController::IsDetailOutOfSync() {
  if (!IsDetailMode() || !FDataModeController.DetailInSQLMode) return false;
  if (!FDataModeController.DetailInSyncMode) return true;
  if (DBProvider().DetailPositioned() || VarIsEmpty(MasterKeyValues)) return false;
  return !IsMasterDataSetRecord();
}

// Compares the detail key fields of the current record with the master's values. Without key
// fields or values there is no restriction, and any record belongs.
bool TcxDBDataController::IsMasterDataSetRecord() {
  std::vector<TField*> fields = GetDetailKeyFields();
  if (fields.empty() || VarIsEmpty(MasterKeyValues)) return true;
  Variant values;
  cxGetFieldValues(GetDataSet(), fields, values);
  return cxVarEquals(values, MasterKeyValues);
}

// Re-opens the detail query for this master if it shows another one's records. Everything happens
// under the lock, so the providers sharing the dataset do not react to the intermediate states.
void TcxDBDataController::SyncDetailSQL() {
  if (!FDataModeController.DetailInSQLMode) return;
  if (FDataModeController.DetailIsCurrentQuery(EffectiveDetailKeyFieldNames(), MasterKeyValues)) return;
  TcxDBDataProvider& p = DBProvider();
  p.LockDataChanged();
  FLocatingDetail = true;
  try {
    p.First();
    p.BeginLoadRecords();
    p.EndLoadRecords();
    p.CurrentRecordIndex = 0;
  } catch (...) {
    FLocatingDetail = false;
    p.UnlockDataChanged();
    throw;
  }
  FLocatingDetail = false;
  p.UnlockDataChanged();
}

// Ends pending edits from the top master down to this detail. False means that this controller or
// its master was destroyed on the way, and the caller must not touch either any more.
bool TcxDBDataController::CheckMasterBrowseMode() {
  if (!dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) return true;
  auto* master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  if (!master) return true;
  // A clone giving the shared dataset's position up to a sibling moves no
  // record of the master: the master's pending edit stays as the user left
  // it. A sibling is made whenever an expanded row is laid out, so posting
  // or cancelling the master here would end an insert (not typed into yet)
  // under the layout that shows its row.
  if (FDetailReset) {
    bool selfAlive = true;
    WatchDestruction(&selfAlive);
    try {
      CheckBrowseMode();
    } catch (...) {
      if (selfAlive) UnwatchDestruction(&selfAlive);
      throw;
    }
    if (selfAlive) UnwatchDestruction(&selfAlive);
    return selfAlive;
  }
  if (!master->CheckMasterBrowseMode()) return false;
  // The master's pending edit goes first. Posting it may reload the master
  // and free its details, this one among them.
  bool masterAlive = true, selfAlive = true;
  master->WatchDestruction(&masterAlive);
  WatchDestruction(&selfAlive);
  auto unwatch = [&] {
    // A destroyed controller must not be called, so each one is asked only if its flag still says
    // that it is alive. The flags are local and have to be withdrawn before this method ends.
    if (masterAlive) master->UnwatchDestruction(&masterAlive);
    if (selfAlive) UnwatchDestruction(&selfAlive);
  };
  try {
    master->CheckBrowseMode();
    if (selfAlive) CheckBrowseMode();
  } catch (...) {
    unwatch();
    throw;
  }
  unwatch();
  return masterAlive && selfAlive;
}

// --- Summary items --------------------------------------------------------------------

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  // The field was made for this item, so it goes with it. While the controller is being destroyed
  // it is not deleted from here.
  TcxDBDataField* f = FDataField;
  FDataField = nullptr;
  if (f && !GetDataController()->IsDestroying()) delete f;
}

void TcxDBDataSummaryItem::SetFieldName(const std::string& value) {
  if (FFieldName == value) return;
  FFieldName = value;
  auto* dc = static_cast<TcxDBDataController*>(GetDataController());
  if (value.empty()) {
    TcxDBDataField* f = FDataField;
    FDataField = nullptr;
    delete f;
  } else {
    // One internal field is created on the first name and reused for later ones. Binding and a
    // layout change then bring in its values; an empty name deletes the field, and GetField falls
    // back to the base.
    if (!FDataField) FDataField = static_cast<TcxDBDataField*>(dc->AddInternalField());
    FDataField->SetFieldName(value);
    FDataField->SetField(nullptr);
    dc->BindDataField(FDataField);
    if (dc->Provider().IsActive()) dc->LayoutChanged();
  }
  Changed(true);
}

TcxCustomDataField* TcxDBDataSummaryItem::GetField() const {
  return FDataField ? FDataField : TcxDataSummaryItem::GetField();
}

void TcxDBDataSummaryItem::Assign(TPersistent* source) {
  TcxDataSummaryItem::Assign(source);
  if (auto* other = dynamic_cast<TcxDBDataSummaryItem*>(source)) SetFieldName(other->FieldName());
}

bool TcxDBDataController::SearchInGridMode(const std::string& text, bool forward, bool next) {
  return DBProvider().LocateByText(text, forward, next);
}

namespace {
// A master follows its detail's cursor only when it locates by key, is not
// editing, and the same holds for its own masters.
bool CanFollow(TcxDBDataController* dc) {
  TcxDBDataProvider& p = dc->DBProvider();
  if (!p.IsSyncMode() || !p.IsKeyNavigation() || p.IsEditing()) return false;
  auto* master = dynamic_cast<TcxDBDataController*>(dc->GetMasterDataController());
  return !master || !dynamic_cast<TcxDBDataRelation*>(dc->GetMasterRelation()) || CanFollow(master);
}

std::vector<TField*> FieldsOf(TDataSet* ds, const std::string& names) {
  return ds && !names.empty() ? ds->GetFieldList(names) : std::vector<TField*>();
}
} // namespace

// Brings the masters to the record the shared detail dataset stands on and answers the controller
// that shows it, or nullptr if that cannot be done. It moves the master's dataset by the detail's
// key values, repeats this for the master's own master, and on the way back expands the focused
// row at each level. A controller without a dataset relation or detail keys ends the recursion
// with itself.
TcxDBDataController* TcxDBDataController::SyncMasterDetailChain() {
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  if (!relation || EffectiveDetailKeyFieldNames().empty()) return this;
  auto* master = dynamic_cast<TcxDBDataController*>(relation->GetDataController());
  if (!master || !DBProvider().IsSyncMode() || !CanFollow(master) || master->IsCreatingLinkObject()) return nullptr;
  bool positioned = false;
  // Keeps the master from starting the same synchronisation again while its dataset is being
  // moved.
  master->FPositioningMaster = true;
  try {
    Variant vd, vm;
    std::vector<TField*> detailFields = GetDetailKeyFields();
    std::vector<TField*> masterFields = FieldsOf(master->GetDataSet(), FMasterKeyFieldNames);
    if (!detailFields.empty() && !masterFields.empty()) {
      cxGetFieldValues(GetDataSet(), detailFields, vd);
      cxGetFieldValues(master->GetDataSet(), masterFields, vm);
      positioned = cxVarEquals(vd, vm);
      // If both datasets already hold the same key values, the master is not moved, which leaves
      // its focus and window alone.
      if (!positioned) {
        TcxDBDataProvider& mp = master->DBProvider();
        mp.BeginLocate();
        try {
          positioned = master->GetDataSet()->Locate(FMasterKeyFieldNames, vd, TLocateOptions());
        } catch (...) {
          mp.EndLocate();
          throw;
        }
        mp.EndLocate();
        // The master's focus follows its moved cursor.
        if (positioned) master->SyncFocusWithDataSet();
      }
    }
  } catch (...) {
    master->FPositioningMaster = false;
    throw;
  }
  master->FPositioningMaster = false;
  if (!positioned) return nullptr;
  TcxDBDataController* p = master->SyncMasterDetailChain();
  if (!p) return nullptr;
  // The detail hangs on the focused row of the controller found above. No row, no record, or a
  // refusal to expand ends the attempt.
  int row = p->GetFocusedRowIndex();
  if (row == -1) return nullptr;
  int record = p->GetRowInfo(row).RecordIndex;
  if (record < 0) return nullptr;
  int index = relation->GetIndex();
  p->ChangeDetailExpanding(record, true);
  if (!p->GetDetailExpanding(record)) return nullptr;
  p->ChangeDetailActiveRelationIndex(record, index);
  return dynamic_cast<TcxDBDataController*>(p->GetDetailDataController(record, index));
}

void TcxDBDataController::Assign(TPersistent* source) {
  TcxCustomDataController::Assign(source);
  auto* other = dynamic_cast<TcxDBDataController*>(source);
  if (!other) return;
  // The mode settings come first, so the loads that a new data source or new key names start
  // already run under them.
  FDataModeController.Assign(&other->FDataModeController);
  SetDataSource(other->GetDataSource());
  SetKeyFieldNames(other->KeyFieldNames());
  SetDetailKeyFieldNames(other->DetailKeyFieldNames());
  SetMasterKeyFieldNames(other->MasterKeyFieldNames());
  OnDetailHasChildren = other->OnDetailHasChildren;
}

bool TcxDBDataController::CanChangeDetailExpanding(int recordIndex, bool expanded) {
  if (!IsGridMode()) return TcxCustomDataController::CanChangeDetailExpanding(recordIndex, expanded);
  // In grid mode a record shows its details only as the dataset's current one.
  if (expanded) ChangeFocusedRecordIndex(recordIndex);
  return true;
}

void TcxDBDataController::Loaded() {
  // The layout is built here once the dataset can supply its fields; otherwise it waits for the
  // dataset to open.
  if (DBProvider().IsStructureReady()) LayoutChanged();
  TcxCustomDataController::Loaded();
}

bool TcxDBDataController::ExecuteAction(TBasicAction* action) { return DBProvider().DataLink().ExecuteAction(action); }

bool TcxDBDataController::UpdateAction(TBasicAction* action) { return DBProvider().DataLink().UpdateAction(action); }

}  // namespace tarnel::datacontroller
