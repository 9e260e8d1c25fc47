// Record objects and the view data of the table views.
#include "grid/records/gridrecord.h"

#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/data/gridrecordchanges.h"
#include "grid/editing/editingcontroller.h"
#include "grid/items/gridtableitem.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridRecord)
IMPLEMENT_CLASS(TcxCustomGridRow)
IMPLEMENT_CLASS(TcxGridDataRow)
IMPLEMENT_CLASS(TcxGridNewItemRow)
IMPLEMENT_CLASS(TcxGridMasterDataRow)
IMPLEMENT_CLASS(TcxGridGroupRow)
IMPLEMENT_CLASS(TcxCustomGridTableViewData)
IMPLEMENT_CLASS(TcxGridViewData)

TcxCustomGridRecord* TcxCustomGridRecordMeta::CreateRecord(TcxCustomGridTableViewData* viewData,
                                                           const TcxRowInfo& rowInfo, int index) const {
  throw EInvalidOperation(std::string("record class ") + ClassName() + " cannot be made");
}

// --- TcxCustomGridRecord ------------------------------------------------------------------------------------

TcxCustomGridRecord::~TcxCustomGridRecord() {
  if (ViewInfoLink) ViewInfoLink->RecordDestroyed();
}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }

TcxCustomDataController* TcxCustomGridRecord::DataController() const { return FViewData->DataController(); }

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData && FViewData->NewItemRecord() == this; }

bool TcxCustomGridRecord::IsEditing() const { return FViewData && FViewData->EditingRecord() == this; }

bool TcxCustomGridRecord::HasDataRecord() const {
  return FRowInfo.RecordIndex >= 0 && FRowInfo.RecordIndex < DataController()->GetRecordCount();
}

bool TcxCustomGridRecord::IsLast() { return FIndex == FViewData->RecordCount() - 1; }

bool TcxCustomGridRecord::IsLastOfLevel(int levelOffset) {
  if (IsLast()) return true;
  return FViewData->Records(FIndex + 1)->Level() < Level() - levelOffset;
}

TcxCustomGridRecord* TcxCustomGridRecord::ParentRecord() {
  if (Level() == 0 || FIndex < 0) return nullptr;
  for (int i = FIndex - 1; i >= 0; --i) {
    TcxCustomGridRecord* record = FViewData->Records(i);
    if (record->Level() < Level()) return record;
  }
  return nullptr;
}

bool TcxCustomGridRecord::Focused() const {
  TcxCustomDataController* data = DataController();
  if (IsNewItemRecord()) return data->NewItemRowFocused();
  return !data->NewItemRowFocused() && data->GetFocusedRowIndex() == FIndex;
}

void TcxCustomGridRecord::SetFocused(bool value) {
  TcxCustomDataController* data = DataController();
  if (IsNewItemRecord()) {
    data->SetNewItemRowFocused(value);
  } else if (value) {
    data->SetNewItemRowFocused(false);
    data->ChangeFocusedRowIndex(FIndex);
  } else if (Focused()) {
    data->ChangeFocusedRowIndex(-1);
  }
}

bool TcxCustomGridRecord::DrawFocused() { return Focused() && GridView()->GetFocused(); }

bool TcxCustomGridRecord::DrawSelected() {
  TcxCustomGridTableView* view = GridView();
  return GetSelected() && (view->GetFocused() || view->OptionsSelection()->MultiSelect());
}

bool TcxCustomGridRecord::GetSelected() {
  if (IsNewItemRecord()) return DataController()->NewItemRowFocused();
  return DataController()->IsRowSelected(FIndex);
}

void TcxCustomGridRecord::SetSelected(bool value) {
  TcxCustomDataController* data = DataController();
  if (IsNewItemRecord()) {
    if (data->NewItemRowFocused() != value) data->SetNewItemRowFocused(value);
  } else if (data->MultiSelect()) {
    data->ChangeRowSelection(FIndex, value);
  }
}

void TcxCustomGridRecord::GetDisplayText(int itemIndex, std::string& text) {
  DataController()->GetRowDisplayText(FRowInfo, itemIndex, text);
}

int TcxCustomGridRecord::GetValueCount() { return DataController()->GetItemCount(); }

Variant TcxCustomGridRecord::GetValue(int itemIndex) {
  Variant value;
  DataController()->GetRowValue(FRowInfo, itemIndex, value);
  return value;
}

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* item) {
  GridView()->Changed(new TcxGridRecordChange(GridView(), item, FRowInfo.RecordIndex, this));
}

void TcxCustomGridRecord::SetExpanded(bool value) {
  if (value == Expanded()) return;
  if (value) Expand(false);
  else Collapse(false);
}

void TcxCustomGridRecord::Expand(bool recursive) {
  if (!Expandable()) return;
  GridView()->Controller()->EditingController()->AcceptBeforeLayoutChange();
  DoExpand(recursive);
}

void TcxCustomGridRecord::Collapse(bool recursive) {
  if (!Expandable()) return;
  GridView()->Controller()->EditingController()->AcceptBeforeLayoutChange();
  DoCollapse(recursive);
}

void TcxCustomGridRecord::RefreshRecordInfo() {
  TcxCustomDataController* data = DataController();
  if (IsNewItemRecord())
    FRowInfo = TcxRowInfo{false, 0, data->GetNewItemRecordIndex()};
  else
    data->GetRowInfo(FIndex, FRowInfo);
}

void TcxCustomGridRecord::KeyDown(uint16_t& key, TShiftState shift) {
  switch (key) {
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
      TcxCustomGridTableItem* item = GridView()->Controller()->FocusedItem();
      bool allowed = shift.Empty() || (key == VK_RETURN && shift == TShiftState{ssShift});
      if (HasCells() && item && allowed) {
        uint16_t pressed = key;
        item->SetEditing(true);
        if (item->Editing() && pressed != VK_PROCESSKEY) key = 0;
      }
      break;
    }
    case VK_LEFT:
      if (Expandable() && Expanded()) {
        key = 0;
        Collapse(false);
      }
      break;
    case VK_RIGHT:
      if (Expandable() && !Expanded()) {
        key = 0;
        Expand(false);
      }
      break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
      if (Expandable()) {
        // The expansion makes the records anew: this one is gone after it.
        TcxCustomGridTableViewData* viewData = FViewData;
        bool keepsChar = KeepsCharAfterExpandKey();
        uint16_t pressed = key;
        key = 0;
        if (pressed == VK_SUBTRACT) Collapse(false);
        else Expand(pressed == VK_MULTIPLY);
        if (!keepsChar) viewData->EatNextKeyPress = true;
      }
      break;
    default:
      break;
  }
}

void TcxCustomGridRecord::KeyPress(char32_t& key) {
  if (FViewData->EatNextKeyPress) {
    FViewData->EatNextKeyPress = false;
    key = 0;
    return;
  }
  constexpr char32_t kBackspace = 8, kPaste = 22, kCut = 24;
  if (key != kBackspace && key != kPaste && key != kCut && key < 32) return;
  TcxCustomGridTableController* controller = GridView()->Controller();
  TcxCustomGridTableItem* item = controller->FocusedItem();
  if (!HasCells() || !item) return;
  // The editor may be shown by the character: the record may be made anew.
  const char32_t ch = key;
  key = 0;
  controller->EditingController()->ShowEditByKey(item, ch);
}

// --- TcxGridMasterDataRow -----------------------------------------------------------------------------------

bool TcxGridMasterDataRow::Expanded() { return HasDataRecord() && DataController()->GetDetailExpanding(RecordIndex()); }

bool TcxGridMasterDataRow::HasChildren() {
  if (!HasDataRecord()) return false;
  TcxGridLevel* level = GridView()->Level();
  TcxCustomDataController* data = DataController();
  if (!level || !data->HasRelations()) return false;
  int count = std::min(level->Count(), data->GetRelations().GetCount());
  for (int i = 0; i < count; ++i)
    if (data->HasDetailChildren(RecordIndex(), i)) return true;
  return false;
}

int TcxGridMasterDataRow::DetailGridViewCount() {
  TcxCustomDataController* data = DataController();
  return data->HasRelations() ? data->GetRelations().GetCount() : 0;
}

TcxCustomGridView* TcxGridMasterDataRow::DetailGridViews(int index) {
  return dynamic_cast<TcxCustomGridView*>(DataController()->GetDetailLinkObject(RecordIndex(), index));
}

int TcxGridMasterDataRow::ActiveDetailIndex() {
  if (!HasDataRecord()) return -1;
  return DataController()->GetDetailActiveRelationIndex(RecordIndex());
}

void TcxGridMasterDataRow::SetActiveDetailIndex(int value) {
  if (value == ActiveDetailIndex()) return;
  DataController()->ChangeDetailActiveRelationIndex(RecordIndex(), value);
}

TcxCustomGridView* TcxGridMasterDataRow::ActiveDetailGridView() {
  int index = ActiveDetailIndex();
  return index >= 0 ? DetailGridViews(index) : nullptr;
}

bool TcxGridMasterDataRow::ActiveDetailGridViewExists() {
  int index = ActiveDetailIndex();
  return HasDataRecord() && index >= 0 && DataController()->IsDetailCreated(RecordIndex(), index);
}

namespace {
// The records of a detail view that is a table view; nullptr for others.
TcxCustomGridTableViewData* TableViewData(TcxCustomGridView* view) {
  auto* table = dynamic_cast<TcxCustomGridTableView*>(view);
  return table ? table->ViewData() : nullptr;
}

// The records of every detail view of the master row that is a table view.
template <class F> void ForEachDetailTableView(TcxGridMasterDataRow* row, F f) {
  for (int i = 0; i < row->DetailGridViewCount(); ++i)
    if (TcxCustomGridTableViewData* data = TableViewData(row->DetailGridViews(i))) f(data);
}
}  // namespace

void TcxGridMasterDataRow::DoCollapse(bool recursive) {
  TcxGridMasterDataRow* row = TakeFocusFromDetails();
  if (!row) return;
  if (recursive && row->Expanded())
    ForEachDetailTableView(row, [](TcxCustomGridTableViewData* data) { data->Collapse(true); });
  row->DataController()->ChangeDetailExpanding(row->RecordIndex(), false);
}

TcxGridMasterDataRow* TcxGridMasterDataRow::TakeFocusFromDetails() {
  TcxCustomGridTableView* master = GridView();
  TcxGridControl* grid = master->GridControl();
  TcxCustomGridView* focused = grid ? grid->FocusedView() : nullptr;
  const int recordIndex = RecordIndex();
  // Is the focused view a detail of this row, or inside one? A detail
  // knows its master by data record; the row's index differs from it once
  // rows are sorted, filtered or grouped.
  TcxCustomGridView* detail = focused;
  while (detail && !(detail->GetMasterGridView() == master && detail->GetMasterRecordIndex() == recordIndex))
    detail = detail->GetMasterGridView();
  if (!detail) return this;
  HWND focus = GetFocus();
  const bool keyboardInGrid = grid->HandleAllocated() && focus && IsChild(grid->Handle(), focus);
  TcxCustomGridTableViewData* viewData = ViewData();
  // Each editor from the focused view up closes as Enter closes it, and
  // its record is posted as leaving the record would post it.
  for (TcxCustomGridView* v = focused; v && v != master; v = v->GetMasterGridView())
    if (auto* table = dynamic_cast<TcxCustomGridTableView*>(v)) {
      table->Controller()->EditingController()->HideEdit(true);
      table->DataController()->Post();
    }
  // A detail dataset's post tells the master, whose rows may have been
  // made anew meanwhile: this object may be gone.
  auto* row = dynamic_cast<TcxGridMasterDataRow*>(viewData->GetRecordByRecordIndex(recordIndex));
  if (!row) return nullptr;
  row->SetFocused(true);
  grid->SetFocusedView(master);
  // The keyboard focus, when the detail had it, goes with the grid's.
  TWinControl* site = master->GetSite();
  if (keyboardInGrid && site && site->HandleAllocated() && site->CanFocus() && GetFocus() != site->Handle())
    site->SetFocus();
  return row;
}

void TcxGridMasterDataRow::DoExpand(bool recursive) {
  TcxCustomGridTableViewData* viewData = ViewData();
  int recordIndex = RecordIndex();
  if (!DataController()->ChangeDetailExpanding(recordIndex, true)) return;
  // The expansion may have rebuilt the rows: this object may be gone.
  TcxCustomGridRecord* current = viewData->GetRecordByRecordIndex(recordIndex);
  if (current != this) {
    if (current) current->DoExpand(recursive);
    return;
  }
  if (recursive && Expanded())
    ForEachDetailTableView(this, [](TcxCustomGridTableViewData* data) { data->Expand(true); });
}

TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild() {
  if (!Expanded()) return nullptr;
  TcxCustomGridTableViewData* data = TableViewData(ActiveDetailGridView());
  if (!data) return nullptr;
  if (data->NewItemRecord()) return data->NewItemRecord();
  for (int i = 0; i < data->RecordCount(); ++i)
    if (data->Records(i)->CanFocus()) return data->Records(i);
  return nullptr;
}

TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool recursive) {
  if (!Expanded()) return nullptr;
  TcxCustomGridTableViewData* data = TableViewData(ActiveDetailGridView());
  if (!data) return nullptr;
  TcxCustomGridRecord* result = nullptr;
  for (int i = data->RecordCount() - 1; i >= 0 && !result; --i)
    if (data->Records(i)->CanFocus()) result = data->Records(i);
  if (!result) return data->NewItemRecord();
  if (recursive)
    if (TcxCustomGridRecord* deeper = result->GetLastFocusableChild(true)) return deeper;
  return result;
}

// --- TcxGridGroupRow ----------------------------------------------------------------------------------------

bool TcxGridGroupRow::IsGroupLevelKind() { return Level() < DataController()->Groups().GetGroupingItemCount(); }

namespace {
// The bracket makes the data controller tell the view of the moved rows,
// which makes every record anew: the group row is gone after it.
void ChangeGroupExpanding(TcxCustomDataController* data, int rowIndex, bool expanded, bool recursive) {
  data->BeginUpdate();
  auto done = TScopeExit([data] { data->EndUpdate(); });
  data->ChangeExpanding(rowIndex, expanded, recursive);
}
}  // namespace

void TcxGridGroupRow::DoCollapse(bool recursive) {
  TcxCustomGridTableViewData* viewData = ViewData();
  const int index = Index();
  if (TcxGridMasterDataRow* row = MasterRowOfFocusedDetail()) {
    // The group hides the detail with the row: the detail gives its editor
    // and the focus up first, as it does when its own row collapses.
    if (!row->TakeFocusFromDetails()) return;
    // Posting may have made the rows anew: the group is found again by its
    // place, which the detail's post leaves as it was.
    if (index >= viewData->RecordCount() || !dynamic_cast<TcxGridGroupRow*>(viewData->Records(index))) return;
  }
  ChangeGroupExpanding(viewData->DataController(), index, false, recursive);
}

TcxGridMasterDataRow* TcxGridGroupRow::MasterRowOfFocusedDetail() {
  TcxCustomGridTableView* master = GridView();
  TcxGridControl* grid = master->GridControl();
  TcxCustomGridView* detail = grid ? grid->FocusedView() : nullptr;
  while (detail && detail->GetMasterGridView() != master) detail = detail->GetMasterGridView();
  if (!detail) return nullptr;
  TcxCustomDataController* data = DataController();
  const int row = data->GetRowIndexByRecordIndex(detail->GetMasterRecordIndex(), false);
  // The group's rows follow it, each a level deeper, up to the next row of
  // its own level or above.
  const int level = Level();
  if (row <= Index()) return nullptr;
  for (int r = Index() + 1; r < row; ++r)
    if (data->GetRowInfo(r).Level <= level) return nullptr;
  return dynamic_cast<TcxGridMasterDataRow*>(ViewData()->GetRecordByRecordIndex(detail->GetMasterRecordIndex()));
}

void TcxGridGroupRow::DoExpand(bool recursive) { ChangeGroupExpanding(DataController(), Index(), true, recursive); }

std::string TcxGridGroupRow::GetGroupDisplayText() {
  TcxCustomGridTableView* view = GridView();
  std::string caption;
  if (Level() < view->GroupedItemCount()) caption = view->GroupedItems(Level())->Caption();
  std::string value;
  GetDisplayText(-1, value);
  std::string text = caption + " : " + value;
  std::string summary;
  DataController()->Summary().GetGroupSummaryDisplayText(Index(), summary);
  if (!summary.empty()) text += " " + summary;
  return text;
}

// --- Record references and holds ----------------------------------------------------------------------------

TcxGridRecordRef TcxGridRecordRef::Of(TcxCustomGridRecord* record) {
  if (!record) return {};
  return {record->ViewData(), record->IsNewItemRecord() ? -1 : record->Index(), record->IsNewItemRecord()};
}

TcxCustomGridRecord* TcxGridRecordRef::Get() const {
  if (!ViewData) return nullptr;
  return NewItemRecord ? ViewData->NewItemRecord() : ViewData->GetRecordByIndex(Index);
}

TcxCustomGridRecord* TcxGridRecordRef::Find() const {
  if (!ViewData) return nullptr;
  return NewItemRecord ? ViewData->NewItemRecord() : ViewData->FindRecord(Index);
}

namespace {
// The grid runs on the thread of its windows only: the holds need no lock.
int gRecordsHolds = 0;
// The view datas whose release waits for the last hold.
std::vector<TcxCustomGridTableViewData*> gPendingReleases;
}  // namespace

TcxGridRecordsHold::TcxGridRecordsHold() { ++gRecordsHolds; }

TcxGridRecordsHold::~TcxGridRecordsHold() {
  if (--gRecordsHolds > 0) return;
  // Releasing lays nothing out, so no new request comes in on the way.
  std::vector<TcxCustomGridTableViewData*> pending;
  pending.swap(gPendingReleases);
  for (TcxCustomGridTableViewData* data : pending) data->DoReleaseUnheldRecords();
}

bool TcxGridRecordsHold::Active() { return gRecordsHolds > 0; }

// --- TcxCustomGridTableViewData -----------------------------------------------------------------------------

TcxCustomGridTableViewData::~TcxCustomGridTableViewData() {
  if (FReleasePending) std::erase(gPendingReleases, this);
  DestroyRecords();
  delete FNewItemRecord;
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

TcxCustomGridRecord* TcxCustomGridTableViewData::Records(int index) {
  if (!IsRecordIndexValid(index))
    throw EListError(Format("record index %d is outside the %d records of the view data", {index, RecordCount()}));
  if (auto it = FRecords.find(index); it != FRecords.end()) return it->second;
  TcxRowInfo rowInfo;
  DataController()->GetRowInfo(index, rowInfo);
  TClass recordClass = GetRecordClass(rowInfo);
  // Metaclasses are static objects: the cast of the last class asked for
  // holds for good, and a page of rows asks for the same one again and again.
  if (recordClass != FLastRecordClass) {
    FLastRecordMeta = dynamic_cast<const TcxCustomGridRecordMeta*>(recordClass);
    FLastRecordClass = recordClass;
  }
  const TcxCustomGridRecordMeta* meta = FLastRecordMeta;
  if (!meta) throw EInvalidOperation(std::string(ClassName()) + ": the record class makes no records");
  TcxCustomGridRecord* record = meta->CreateRecord(this, rowInfo, index);
  FSpareNodes.Insert(FRecords, index, record);
  return record;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByIndex(int index) {
  return IsRecordIndexValid(index) ? Records(index) : nullptr;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::FindRecord(int index) const {
  auto it = FRecords.find(index);
  return it == FRecords.end() ? nullptr : it->second;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int recordIndex) {
  TcxCustomDataController* data = DataController();
  if (FNewItemRecord && recordIndex == data->GetNewItemRecordIndex()) return FNewItemRecord;
  // No record yet (one being inserted into an empty grid-mode window).
  if (recordIndex < 0 || recordIndex >= data->GetRecordCount()) return nullptr;
  return GetRecordByIndex(data->GetRowIndexByRecordIndex(recordIndex, false));
}

void TcxCustomGridTableViewData::Refresh(int recordCount) {
  if (HasNewItemRecord()) RecreateNewItemRecord();
  DestroyRecords();
  FRecordCount = std::max(recordCount, 0);
  UpdateEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern());
}

void TcxCustomGridTableViewData::RefreshRecordsInfo() {
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  for (auto& [index, record] : FRecords) record->RefreshRecordInfo();
  UpdateEditingRecord();
}

void TcxCustomGridTableViewData::UpdateEditingRecord() {
  TcxCustomDataController* data = DataController();
  FEditingRecord = data->IsEditing() ? GetRecordByRecordIndex(data->GetEditingRecordIndex()) : nullptr;
}

void TcxCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRecord()) {
    if (FNewItemRecord) return;
    auto* meta = dynamic_cast<const TcxCustomGridRecordMeta*>(GetNewItemRecordClass());
    if (!meta) throw EInvalidOperation(std::string(ClassName()) + ": the new-item record class makes no records");
    FNewItemRecord = meta->CreateRecord(this, TcxRowInfo{}, -1);
    FNewItemRecord->RefreshRecordInfo();
  } else if (FNewItemRecord) {
    if (FEditingRecord == FNewItemRecord) FEditingRecord = nullptr;
    FreeAndNil(FNewItemRecord);
  }
}

void TcxCustomGridTableViewData::RecreateNewItemRecord() {
  if (FEditingRecord == FNewItemRecord) FEditingRecord = nullptr;
  FreeAndNil(FNewItemRecord);
  CheckNewItemRecord();
}

void TcxCustomGridTableViewData::DestroyRecords() {
  // A record freed may ask for another: the map is taken until none is left.
  while (!FRecords.empty()) {
    std::unordered_map<int, TcxCustomGridRecord*> made;
    made.swap(FRecords);
    for (auto& [index, record] : made) delete record;
  }
  if (FEditingRecord != FNewItemRecord) FEditingRecord = nullptr;
}

bool TcxCustomGridTableViewData::IsRecordHeld(const TcxCustomGridRecord* record, int focusedIndex) const {
  // A layout that shows the record keeps the link; the focused record is
  // looked up on every key and paint, the edited one is kept by pointer.
  return record->ViewInfo != nullptr || record == FEditingRecord || record->Index() == focusedIndex;
}

void TcxCustomGridTableViewData::ReleaseUnheldRecords() {
  if (TcxGridRecordsHold::Active()) {
    if (!FReleasePending) gPendingReleases.push_back(this);
    FReleasePending = true;
    return;
  }
  DoReleaseUnheldRecords();
}

void TcxCustomGridTableViewData::DoReleaseUnheldRecords() {
  FReleasePending = false;
  // A release that waited may come while the view takes its handlers down.
  TcxCustomDataController* data = DataController();
  if (!data) return;
  const int focusedIndex = data->GetFocusedRowIndex();
  // The list's storage is kept from page to page; a release re-entered
  // from a destructor finds none kept and makes its own.
  std::vector<TcxCustomGridRecord*> released;
  released.swap(FReleasedSpare);
  for (auto it = FRecords.begin(); it != FRecords.end();) {
    if (IsRecordHeld(it->second, focusedIndex)) {
      ++it;
    } else {
      released.push_back(it->second);
      it = FSpareNodes.Erase(FRecords, it);
    }
  }
  // Out of the map first: a destructor that looks a record up makes it anew.
  for (TcxCustomGridRecord* record : released) delete record;
  released.clear();
  FReleasedSpare.swap(released);
  if (TcxCustomGridViewInfoCache* cache = GridView()->ViewInfoCache(); cache && cache->ItemCount() > LiveRecordCount())
    cache->DeleteItemsExcept([this](int index) { return FRecords.count(index) != 0; });
}

void TcxCustomGridTableViewData::Collapse(bool recursive) {
  for (int i = RecordCount() - 1; i >= 0; --i)
    if (i < RecordCount()) Records(i)->Collapse(recursive);
}

void TcxCustomGridTableViewData::Expand(bool recursive) {
  // Each expansion inserts rows behind the expanded one: the count is
  // read again at each step.
  for (int i = 0; i < RecordCount(); ++i) Records(i)->Expand(recursive);
}

// --- TcxGridViewData ----------------------------------------------------------------------------------------

TClass TcxGridViewData::GetRecordClass(const TcxRowInfo& rowInfo) {
  if (rowInfo.Level < DataController()->Groups().GetGroupingItemCount()) return &TcxGridGroupRow::StaticClass();
  TcxGridLevel* level = GridView()->Level();
  if (level && level->VisibleCount() > 0) return &TcxGridMasterDataRow::StaticClass();
  return &TcxGridDataRow::StaticClass();
}

bool TcxGridViewData::HasNewItemRecord() { return DataController()->NewItemRow(); }

}  // namespace tarnel::grid
