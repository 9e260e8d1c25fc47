// Data sources and data links.
#include "platform/db/datalink.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

namespace {
// Carries state and data events from a dataset through a data source to its links, and gives each
// link a window onto the dataset's records. A source mirrors the dataset's state, or is inactive
// when disabled or without a dataset; links derive their active and editing flags from it. The
// state has to reach a link before data events do, since an inactive link drops those. A link
// shifts its window to keep the active record inside. The master link uses the same events to make
// a detail dataset follow its master.
constexpr int MaxLinkBufferCount = 1024;
}

// --- TDataSource --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TDataSource) {
  p.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  p.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  p.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  p.Event("OnDataChange", &TDataSource::OnDataChange);
  p.Event("OnStateChange", &TDataSource::OnStateChange);
  p.Event("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // Detaching the dataset changes the state; with the handler still set, it would be called for a
  // source that is being destroyed.
  OnStateChange = nullptr;
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) RemoveDataLink(FDataLinks.back());
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (IsLinkedTo(value)) DatabaseError(dbmsg::SCircularDataLink, this);
  if (FDataSet) {
    TDataSet* old = FDataSet;
    FDataSet = nullptr;
    old->RemoveFreeNotification(this);
    old->RemoveDataSource(this);
    // The links leave the old dataset even when the new one is in the
    // same state: they must not keep its window.
    UpdateState();
  }
  if (value) {
    FDataSet = value;
    value->FreeNotification(this);
    value->AddDataSource(this);
  }
  UpdateState();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FDataSet) SetDataSet(nullptr);
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  // Sent directly because DataEvent drops events while the source is inactive. Links hear of
  // disabling before the state falls to inactive, and of enabling after it has been restored.
  if (!value) NotifyDataLinks(deDisabledStateChange, 0);
  UpdateState();
  if (value) NotifyDataLinks(deDisabledStateChange, 1);
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

// Follows the chain of masters: a dataset, its data source, that source's dataset, and so on.
// Meeting this source means that linking would close a loop. The list of visited datasets ends the
// walk on a loop that does not contain this source.
bool TDataSource::IsLinkedTo(TDataSet* dataSet) {
  std::vector<TDataSet*> seen;
  while (dataSet) {
    TDataSource* source = dataSet->DataSource();
    if (!source) break;
    if (source == this) return true;
    if (std::find(seen.begin(), seen.end(), dataSet) != seen.end()) break;
    seen.push_back(dataSet);
    dataSet = source->DataSet();
  }
  return false;
}

void TDataSource::AddDataLink(TDataLink* link) {
  FDataLinks.push_back(link);
  link->FDataSource = this;
  if (FDataSet) FDataSet->UpdateBufferCount();
  link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  // Detached first, so that UpdateState finds no source and turns the link inactive before the
  // dataset recounts its buffers.
  link->FDataSource = nullptr;
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), link), FDataLinks.end());
  link->UpdateState();
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::NotifyDataLinks(TDataEvent event, intptr_t info) {
  // Details first, so that a detail dataset has followed its master before
  // the controls showing both repaint; later links first within each kind.
  for (bool visual : {false, true}) {
    std::vector<TDataLink*> links = FDataLinks;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
      TDataLink* link = *it;
      if (link->FVisualControl != visual) continue;
      if (std::find(FDataLinks.begin(), FDataLinks.end(), link) == FDataLinks.end()) continue;
      link->DataEvent(event, info);
    }
  }
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  // Handled even while inactive, because this event is what brings the source out of that state.
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  NotifyDataLinks(event, info);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default: break;
  }
}

void TDataSource::SetState(TDataSetState value) {
  if (value == FState) return;
  TDataSetState prior = FState;
  FState = value;
  NotifyDataLinks(deUpdateState, 0);
  if (ComponentState().Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // Sent last: a link ignores deLayoutChange until the deUpdateState above has made it active.
  if (prior == dsInactive) NotifyDataLinks(deLayoutChange, 0);
}

void TDataSource::UpdateState() {
  SetState(FEnabled && FDataSet ? FDataSet->State() : dsInactive);
}

// --- TDataLink ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TDataLink)

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // With both flags already down, the UpdateState call inside RemoveDataLink finds nothing to
  // change and calls no virtual notification from this destructor.
  FActive = false;
  FEditing = false;
  FDataSourceFixed = false;
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSourceFixed) DatabaseError(dbmsg::SDataSourceChange, value);
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (value) value->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TDataLink::BOF() const { return DataSet() && DataSet()->BOF(); }

bool TDataLink::Eof() const { return DataSet() && DataSet()->Eof(); }

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While set, field changes caused by UpdateData do not come back as RecordChanged. It is reset
  // on an exception too, or later changes would stay ignored.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

int TDataLink::MoveBy(int distance) {
  TDataSet* ds = DataSet();
  return ds ? ds->MoveBy(distance) : 0;
}

int TDataLink::GetActiveRecord() const {
  if (!FActive || FDataSource->State() == dsSetKey) return 0;
  // Counted from the start of the window: dataset record 5 with the window starting at 3 gives 2.
  return DataSet()->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecordImpl(int value) {
  if (!FActive || FDataSource->State() == dsSetKey) return;
  TDataSet* ds = DataSet();
  int index = value + FFirstRecord;
  // With 6 records, 3 buffers and the window starting at 3, value 2 gives index 5, the last one
  // allowed, and value 3 raises. The lower bound of 0 lets an empty dataset accept index 0.
  int last = std::max(ds->FRecordCount - 1, 0);
  if (value < 0 || index > last || value >= FBufferCount)
    DatabaseErrorFmt(dbmsg::SRecordIndexError, {value, std::max(GetRecordCount() - 1, 0)}, ds);
  ds->FActiveRecord = index;
}

void TDataLink::SetBufferCountImpl(int value) {
  if (value < 1 || value > MaxLinkBufferCount)
    DatabaseErrorFmt(dbmsg::SInvalidBufferCount, {value, MaxLinkBufferCount}, DataSet());
  if (value == FBufferCount) return;
  FBufferCount = value;
  if (FActive) {
    // The first call fits the window to the new size, the second to whatever the dataset holds
    // after UpdateBufferCount.
    Reposition(FFirstRecord);
    DataSet()->UpdateBufferCount();
    Reposition(FFirstRecord);
  }
}

int TDataLink::GetRecordCount() const {
  if (!FActive) return 0;
  return std::min(DataSet()->FRecordCount, FBufferCount);
}

// Moves the window no further than needed to contain the active record, and returns how far it
// ended from the requested start. With first 0, 5 buffers, 10 records and active record 7, the
// last visible record is 4, so the start becomes 7 - 5 + 1 = 3 and the result is 3. The limit of
// 10 - 5 = 5 keeps the window full near the end; with fewer records than buffers it starts at 0.
int TDataLink::Reposition(int first) {
  TDataSet* ds = DataSet();
  int active = ds->FActiveRecord;
  int last = first + FBufferCount - 1;
  int target = first;
  if (active > last)
    target = active - FBufferCount + 1;
  else if (active < first)
    target = active;
  target = std::min(target, std::max(0, ds->FRecordCount - FBufferCount));
  target = std::max(target, 0);
  FFirstRecord = target;
  return target - first;
}

void TDataLink::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (value)
    Reposition(FFirstRecord);
  else
    FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
  if (value == FEditing) return;
  FEditing = value;
  EditingChanged();
}

void TDataLink::UpdateState() {
  // Activity is settled first, so when a dataset closes during an edit, ActiveChanged runs before
  // EditingChanged.
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  SetEditing(FDataSource && dsEditModes.Contains(FDataSource->State()));
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      int moved = 0;
      // The info value shifts the window start, and moved is what the window had to shift beyond
      // that. From start 3 with info -1, start 2 is requested; if the active record is 1, the
      // window starts at 1 and moved is -1.
      if (FDataSource->State() != dsSetKey) moved = Reposition(FFirstRecord + static_cast<int>(info));
      if (event == deDataSetChange)
        DataSetChanged();
      else if (event == deDataSetScroll)
        DataSetScrolled(moved);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(info)); break;
    default: break;
  }
}

// --- TDetailDataLink, TMasterDataLink -----------------------------------------------------

IMPLEMENT_CLASS(TDetailDataLink)
IMPLEMENT_CLASS(TMasterDataLink)

TMasterDataLink::TMasterDataLink(TDataSet* dataSet) : FDataSet(dataSet) {}

void TMasterDataLink::SetFieldNames(const std::string& value) {
  if (value == FFieldNames) return;
  FFieldNames = value;
  ActiveChanged();
}

// DataSet() is the master, reached through the data source, while FDataSet is the detail that
// follows it. The link fields are looked up anew, and the list stays empty if that raises. An
// active detail is then told to follow, or, without an active master or link fields, that the link
// is off.
void TMasterDataLink::ActiveChanged() {
  FFields.clear();
  if (Active()) {
    try {
      FFields = DataSet()->GetFieldList(FFieldNames);
    } catch (...) {
      FFields.clear();
      throw;
    }
  }
  if (FDataSet->Active() && !FDataSet->ComponentState().Contains(csDestroying)) {
    if (Active() && !FFields.empty()) {
      if (OnMasterChange) OnMasterChange(this);
    } else if (OnMasterDisable) {
      OnMasterDisable(this);
    }
  }
}

void TMasterDataLink::CheckBrowseMode() {
  // The detail has to settle its own pending edit before the master leaves its record.
  if (FDataSet->Active()) FDataSet->CheckBrowseMode();
}

// A new layout can bring new field objects, so the pointers in FFields are looked up again.
void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* field) {
  // A null field stands for the whole record and passes the test; a single field counts only if it
  // is one of the link fields. In dsSetKey the master holds a search key, not a record to follow.
  if (DataSource()->State() != dsSetKey && FDataSet->Active() && !FFields.empty() &&
      (!field || std::find(FFields.begin(), FFields.end(), field) != FFields.end()) && OnMasterChange)
    OnMasterChange(this);
}

// The data source decides; a link without one answers false.
bool TDataLink::ExecuteAction(TBasicAction* action) {
  return FDataSource && FDataSource->ExecuteAction(action);
}

bool TDataLink::UpdateAction(TBasicAction* action) {
  return FDataSource && FDataSource->UpdateAction(action);
}
