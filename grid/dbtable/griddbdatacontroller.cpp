// The dataset-bound data controller of the table views and its item data binding.
#include "grid/dbtable/griddbdatacontroller.h"

#include <algorithm>
#include <cstdint>

#include "datacontroller/db/dbfieldaccess.h"
#include "grid/controller/tablecontroller.h"
#include "grid/storing/gridstoring.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/styles/styles.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Ties a table view to a dataset: it decides whether scrolling, the scroll bar and the navigator
// follow dataset record numbers or the view's loaded rows, and gives items the caption, width and
// editor defaults of their fields. IsSequencedScrolling is the shared switch; where it fails, the
// scroll methods answer false or -1. A binding holds no field itself: it asks the data controller
// by the item's index and hands the result to the defaults provider, which must be given the field
// again whenever the name or the data changes.
IMPLEMENT_CLASS(TcxGridDBDataController)
IMPLEMENT_CLASS(TcxGridDBDefaultValuesProvider)
IMPLEMENT_CLASS(TcxGridItemDBDataBinding)

namespace {
// Reading and writing match this exact text, so a changed name would no longer find values stored
// under this one.
const char* const kAutoDataSetFilter = "FilterAutoDataSetFilter";
} // namespace

// --- TcxGridDBDataController ---------------------------------------------------------------------------

TcxGridDBDataController::TcxGridDBDataController(TComponent* owner) : TcxGridDataControllerOf(owner) {
  SetOptions({dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding});
}

// Null without a view and also while the view is being destroyed, when its controller must not be
// reached. Callers have to test the result.
TcxCustomGridTableController* TcxGridDBDataController::TableController() {
  TcxCustomGridTableView* view = GetTableView();
  return view && !view->IsDestroying() ? view->Controller() : nullptr;
}

// All four conditions must hold. Equal row heights matter because one scroll step then stands for
// one record.
bool TcxGridDBDataController::IsSequencedScrolling() {
  TcxCustomGridTableView* view = GetTableView();
  return IsGridMode() && IsDataSetSequenced() && view && view->IsEqualHeightRecords();
}

// Scrolls by moving the focused record. False means nothing was moved here.
bool TcxGridDBDataController::DoScroll(bool forward) {
  TcxCustomGridTableController* controller = TableController();
  if (!controller || !IsSequencedScrolling()) return false;
  if (forward) controller->GoToNext(false, false);
  else controller->GoToPrev(false, false);
  return true;
}

bool TcxGridDBDataController::DoScrollPage(bool forward) {
  TcxCustomGridTableController* controller = TableController();
  if (!controller || !IsSequencedScrolling()) return false;
  if (forward) controller->FocusNextPage(false);
  else controller->FocusPrevPage(false);
  return true;
}

TClass TcxGridDBDataController::GetItemDataBindingClass() { return &TcxGridItemDBDataBinding::StaticClass(); }

// InitDefaultValuesProvider casts the provider to this class; with an unrelated class here the
// cast would fail and no field would reach the provider.
TClass TcxGridDBDataController::GetItemDefaultValuesProviderClass() {
  return &TcxGridDBDefaultValuesProvider::StaticClass();
}

void TcxGridDBDataController::CheckGridModeBufferCount() {
  // The check follows every move. A buffer already of the size wanted holds
  // the rows shown: reloading it would report the focused record as changed
  // once more, and an editor opened (or typed into) since the move, with
  // the keys that follow it, would be closed under the user's fingers.
  TcxDBDataLink& link = DBProvider().DataLink();
  if (IsGridMode() && link.Active()) {
    // A count above zero set in the data mode wins; zero or less takes the default derived from
    // the layout.
    int count = DataModeController().GridModeBufferCount();
    int wanted = count > 0 ? count : GetDefaultGridModeBufferCount();
    // Both pairs must agree. With 20 rows wanted and a link buffer of 20, but 18 records in the
    // link and 15 in the controller, the update still runs.
    if (wanted == link.BufferCount() && GetRecordCount() == link.RecordCount()) return;
  }
  UpdateGridModeBufferCount();
}

// In grid mode the dataset's own position decides. Otherwise the view's order does, since sorting
// or filtering can put another record first. Without a controller the dataset answers as well.
bool TcxGridDBDataController::GetNavigatorIsBOF() {
  TcxCustomGridTableController* controller = TableController();
  return IsGridMode() || !controller ? IsBOF() : controller->IsFirstRecordFocused();
}

bool TcxGridDBDataController::GetNavigatorIsEOF() {
  TcxCustomGridTableController* controller = TableController();
  return IsGridMode() || !controller ? IsEOF() : controller->IsLastRecordFocused();
}

bool TcxGridDBDataController::GetFilterPropertyValue(const std::string& name, Variant& value) {
  if (name != kAutoDataSetFilter) return false;
  value = Variant(DBFilter().AutoDataSetFilter());
  return true;
}

bool TcxGridDBDataController::SetFilterPropertyValue(const std::string& name, const Variant& value) {
  if (name != kAutoDataSetFilter) return false;
  DBFilter().SetAutoDataSetFilter(cxStrToBoolean(VarToStr(value)));
  return true;
}

// Record numbers start at 1 and scroll positions at 0: record 7 gives position 6, and
// SetScrollBarPos(6) goes back to record 7. -1 says the position is not tied to record numbers.
int TcxGridDBDataController::GetScrollBarPos() { return IsSequencedScrolling() ? GetRecNo() - 1 : -1; }

int TcxGridDBDataController::GetScrollBarRecordCount() {
  TcxCustomGridTableController* controller = TableController();
  if (!controller || !IsSequencedScrolling()) return -1;
  // The last page ends on the last record: the rows that fit under it
  // stretch the range by all but one.
  int fullyVisible = controller->GetVisibleRecordCount(controller->TopRecordIndex(), true);
  // With 100 records and 10 fully visible rows the range is 109. A page of 10 then leaves 99 as
  // the last position, which SetScrollBarPos turns into record 100.
  return GetDataSetRecordCount() + fullyVisible - 1;
}

bool TcxGridDBDataController::SetScrollBarPos(int value) {
  if (!IsSequencedScrolling()) return false;
  SetRecNo(value + 1);
  return true;
}

void TcxGridDBDataController::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TDataSource* source = GetDataSource();
  TcxCustomGridTableView* view = GetTableView();
  if (!source || !source->Owner() || (view && source->Owner() == view->Owner())) return;
  // The list arrives with entries of other contributors, so an owner already in it is not added
  // twice.
  if (std::find(list.begin(), list.end(), source->Owner()) == list.end()) list.push_back(source->Owner());
}

// Another data source can have another owner, and GetFakeComponentLinks reports that owner, so the
// view has to collect its links again.
void TcxGridDBDataController::DoDataSourceChanged() {
  if (TcxCustomGridTableView* view = GetTableView()) view->UpdateFakeLinks();
}

void TcxGridDBDataController::DoGridModeScrolled() {
  TcxDBDataController::DoGridModeScrolled();
  if (TcxCustomGridTableController* controller = TableController()) controller->UpdateScrollBars();
}

int TcxGridDBDataController::GetDefaultGridModeBufferCount() {
  TcxCustomGridTableView* view = GetTableView();
  auto* viewInfo =
      view && !view->IsDestroying() ? dynamic_cast<TcxCustomGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  // A view being destroyed or a layout of another kind counts as 0, which leads to the base's
  // default below.
  int count = viewInfo ? viewInfo->GetDefaultGridModeBufferCount() : 0;
  return count > 0 ? count : TcxDBDataController::GetDefaultGridModeBufferCount();
}

// --- Default repository items of fields ----------------------------------------------------------------

namespace {
// A local static is built on first use, so installing a lookup during start-up does not depend on
// the order in which source files are initialized.
TcxGridDefaultDBRepositoryItemLookup& DefaultDBRepositoryItemLookup() {
  static TcxGridDefaultDBRepositoryItemLookup lookup;
  return lookup;
}
} // namespace

// Replaces the lookup installed before. An empty function removes it, because
// GetDefaultRepositoryItem tests it before the call.
void cxSetGridDefaultDBRepositoryItemLookup(TcxGridDefaultDBRepositoryItemLookup lookup) {
  DefaultDBRepositoryItemLookup() = std::move(lookup);
}

// --- TcxGridDBDefaultValuesProvider --------------------------------------------------------------------

TcxGridDBDefaultValuesProvider::TcxGridDBDefaultValuesProvider(TcxGridItemDataBinding* owner)
    : TcxGridDefaultValuesProvider(owner), FFreeNotificator(new TcxFreeNotificator()) {
  // The callback keeps a bare pointer to this provider, so the notificator must not outlive it;
  // the destructor deletes it.
  FFreeNotificator->OnFreeNotification = [this](TObject*, TComponent* component) {
    if (component == FField) FField = nullptr;
  };
}

TcxGridDBDefaultValuesProvider::~TcxGridDBDefaultValuesProvider() {
  // The field is released while the notificator still exists, since SetField calls into it.
  // Deleting first would leave that call on a dead object.
  SetField(nullptr);
  delete FFreeNotificator;
}

// The old field is unregistered before FField is overwritten, as FField is the one record of it.
// Both notificator calls receive null when there is no old or no new field.
void TcxGridDBDefaultValuesProvider::SetField(TField* value) {
  if (value == FField) return;
  FFreeNotificator->RemoveSender(FField);
  FField = value;
  FFreeNotificator->AddSender(FField);
}

bool TcxGridDBDefaultValuesProvider::IsDataAvailable() {
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

TAlignment TcxGridDBDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

// DefaultReadOnly is true without data, so the test on its left keeps FField from being used while
// it is null.
bool TcxGridDBDefaultValuesProvider::DefaultCanModify() { return !DefaultReadOnly() && FField->CanModify(); }

// Text fields alone give a length: a string field of size 30 answers 30, an integer field 0.
int TcxGridDBDefaultValuesProvider::DefaultMaxLength() {
  if (!IsDataAvailable()) return 0;
  TFieldType type = FField->DataType();
  return type == ftString || type == ftWideString ? FField->Size() : 0;
}

// Without data nothing can be written.
bool TcxGridDBDefaultValuesProvider::DefaultReadOnly() { return !IsDataAvailable() || FField->ReadOnly(); }

bool TcxGridDBDefaultValuesProvider::DefaultRequired() { return IsDataAvailable() && FField->Required(); }

// --- TcxGridItemDBDataBinding ---------------------------------------------------------------------------

void TcxGridItemDBDataBinding::Assign(TPersistent* source) {
  if (auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(source)) SetFieldName(binding->FieldName());
  TcxGridItemDataBinding::Assign(source);
}

// Null when the item's controller is not dataset-bound; the methods below test for that.
TcxDBDataController* TcxGridItemDBDataBinding::DataController() {
  return dynamic_cast<TcxDBDataController*>(GetDataController());
}

// The name is kept by the controller under the item's index, so an item with a negative index has
// none.
std::string TcxGridItemDBDataBinding::FieldName() {
  TcxDBDataController* controller = DataController();
  return controller && Item()->Index() >= 0 ? controller->GetItemFieldName(Item()->Index()) : std::string();
}

// Without a controller or an index the name is dropped, not kept for later. After a change the
// provider is given the new field, or null if none matches.
void TcxGridItemDBDataBinding::SetFieldName(const std::string& value) {
  TcxDBDataController* controller = DataController();
  if (!controller || Item()->Index() < 0) return;
  controller->ChangeFieldName(Item()->Index(), value);
  InitDefaultValuesProvider();
}

TField* TcxGridItemDBDataBinding::Field() {
  TcxDBDataController* controller = DataController();
  return controller && Item()->Index() >= 0 ? controller->GetItemField(Item()->Index()) : nullptr;
}

bool TcxGridItemDBDataBinding::IsFieldMissing() {
  TcxDBDataController* controller = DataController();
  TDataSet* ds = controller ? controller->GetDataSet() : nullptr;
  std::string names = FieldName();
  if (!ds || names.empty() || (!ds->Active() && ds->Fields()->Count() == 0)) return false;
  std::vector<std::string> list;
  cxGetFieldNames(names, list);
  // The name may list several fields, and one unmatched entry is enough: ID and AGE over a dataset
  // that has only ID counts as missing.
  for (const std::string& name : list)
    if (!ds->FindField(name)) return true;
  return false;
}

void TcxGridItemDBDataBinding::InitDefaultValuesProvider() {
  if (auto* provider = dynamic_cast<TcxGridDBDefaultValuesProvider*>(DefaultValuesProvider()))
    provider->SetField(Field());
}

void TcxGridItemDBDataBinding::GetDefaultCaption(std::string& caption) {
  TField* field = Field();
  caption = field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxGridItemDBDataBinding::GetDefaultRepositoryItem() {
  const TcxGridDefaultDBRepositoryItemLookup& lookup = DefaultDBRepositoryItemLookup();
  // The lookup is called even when no field is found, so it must accept null. A null answer falls
  // through to the base's item.
  if (lookup)
    if (TcxEditRepositoryItem* item = lookup(Field())) return item;
  return TcxGridItemDataBinding::GetDefaultRepositoryItem();
}

int TcxGridItemDBDataBinding::GetDefaultWidth() {
  TField* field = Field();
  TcxCustomGridTableView* view = GetGridView();
  int width = 64;
  if (field && view && !view->IsDestroying()) {
    TcxStyleDrawParams params;
    Item()->Styles()->GetContentParams(nullptr, params);
    TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    // A field's display width is any integer: the product runs in 64 bits
    // and stops at the widest column.
    int64_t zeros = int64_t{canvas->TextWidth("0")} * field->DisplayWidth() + 4;
    // With a zero 7 pixels wide, a display width of 10 gives 7 * 10 + 4 = 74. A display width of
    // 2,000,000,000 gives 14,000,000,004, too large for 32 bits, so the cap is applied before the
    // cast.
    width = static_cast<int>(std::min<int64_t>(zeros, cxGridItemMaxWidth));
  }
  // The item's own minimum holds here as it does for an assigned width.
  return Item()->CanHorzSize() ? std::max(width, Item()->MinWidth()) : width;
}

}  // namespace tarnel::grid
