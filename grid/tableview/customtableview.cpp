// The custom table view.
#include "grid/tableview/customtableview.h"

#include <algorithm>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/data/gridrecordchanges.h"
#include "grid/editing/editingcontroller.h"
#include "editors/core/customedit.h"
#include "grid/framework/gridchanges.h"
#include "grid/framework/gridcommon.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/tablenavigator.h"
#include "grid/tableview/tableviewoptions.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "editors/properties/classinstance.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Keeps the items of a table view in order and stands between its data controller, its controller
// and its view info. Notices from the data arrive in UpdateControl, which sends each to a handler
// that passes on a change, has records laid out again and refreshes the open editor. AddItem,
// RemoveItem and ChangeItemIndex alter FItems, and the visible and filterable lists are derived
// from it. The item's cached index, its visible index and the data controller's items must stay in
// step with that list, so the order of steps in these methods matters. Handlers and options are
// made in pairs of create and destroy methods, and the destructor repeats the destroying for this
// class's own parts.
IMPLEMENT_CLASS(TcxCustomGridTableView)

// --- TcxCustomGridTableView: life ---------------------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner) : TcxCustomGridView(owner) {}

// A view can be built on a component owner or directly on a control. Neither constructor makes
// handlers or options itself, so code that may run early asks HandlersCreated() first.
TcxCustomGridTableView::TcxCustomGridTableView(TcxControl* control) : TcxCustomGridView(control) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  // Editing stops and the items go while this class's parts still exist:
  // the base's destructor no longer reaches this class's overrides.
  if (HandlersCreated() && Controller()->EditingControllerMade()) Controller()->EditingController()->HideEdit(false);
  // The focus leaves too: a detail view freed with its records (its master's
  // dataset closed or unbound) hands the focus to its master, whose site
  // then tells this view's controller it was left; later that controller
  // would find this class's options gone.
  if (HandlersCreated()) SetFocused(false);
  // Set before the items are deleted: RemoveItem then skips hiding the item and rebuilding the
  // lists, and UpdateControl drops notices that arrive while the view is half gone.
  FTableDestroying = true;
  while (!FItems.empty()) delete FItems.back();
  // ReleaseID takes back only the highest ID, so removing the items one by one does not surely
  // bring the counter to zero.
  FNextID = 0;
  // The base's destructor reaches only its own DestroyHandlers and
  // DestroyOptions: what this class made goes here, or it would leak.
  delete FNavigatorButtons;
  FNavigatorButtons = nullptr;
  // The buttons went first because their GetTarget callback hands out this target.
  delete FNavigatorTarget;
  FNavigatorTarget = nullptr;
  delete FNavigatorNotifier;
  FNavigatorNotifier = nullptr;
  // These and the pointers above are null if DestroyOptions or DestroyHandlers has already run,
  // and deleting null does nothing, so both ways of teardown can follow each other.
  FreeAndNil(FOptionsData);
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FOptionsBehavior);
  FreeAndNil(FFiltering);
}

// True in three cases: this class's destructor is past its first steps, the base reports
// destruction, or the component is still being streamed in. FTableDestroying is a flag of its own
// because it also steers RemoveItem.
bool TcxCustomGridTableView::IsDestroyingOrLoading() {
  return FTableDestroying || IsDestroying() || ComponentState().Contains(csLoading);
}

void TcxCustomGridTableView::CreateHandlers() {
  // The notifier is made before the base's handlers and deleted after them in DestroyHandlers, so
  // it is there for as long as they are.
  FNavigatorNotifier = new TcxNavigatorControlNotifier();
  TcxCustomGridView::CreateHandlers();
  // The view info shows the buttons in the navigator site.
  FNavigatorTarget = new TcxGridTableViewNavigatorTarget(this);
  auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  // This has to follow the base call, since the buttons' owner comes from the view info. A view
  // info of another class gives the buttons a null owner.
  FNavigatorButtons = new TcxNavigatorControlButtons(info ? info->NavigatorOwner() : nullptr);
  FNavigatorButtons->SetConfirmDelete(false);
  // The callback reads the member each time it is asked, so it returns the current target, or null
  // once DestroyHandlers has cleared it. The captured view must outlive the buttons, which it does
  // by deleting them itself.
  FNavigatorButtons->GetTarget = [this]() -> IcxNavigatorTarget* { return FNavigatorTarget; };
}

// Undoes CreateHandlers backwards. The items go first, while the controller and data controller
// that RemoveItem calls still exist. The loop relies on each deleted item taking itself out of
// FItems; without that it would not end.
void TcxCustomGridTableView::DestroyHandlers() {
  while (!FItems.empty()) delete FItems.back();
  delete FNavigatorButtons;
  FNavigatorButtons = nullptr;
  delete FNavigatorTarget;
  FNavigatorTarget = nullptr;
  TcxCustomGridView::DestroyHandlers();
  delete FNavigatorNotifier;
  FNavigatorNotifier = nullptr;
}

// The settings are assigned into the object made by CreateHandlers. The pointer is not taken over,
// so the caller keeps its own object and the GetTarget callback stays in place.
void TcxCustomGridTableView::SetNavigatorButtons(TcxNavigatorControlButtons* value) { FNavigatorButtons->Assign(value); }

// Three audiences are told in turn: the view's own navigator when the option shows it, the
// controls registered with the notifier, and the grid's navigators. The last are told only if this
// view has the focus, so a change in another view does not disturb them.
void TcxCustomGridTableView::UpdateNavigator() {
  if (auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo()); info && OptionsView()->Navigator())
    info->UpdateNavigatorButtons();
  if (FNavigatorNotifier) FNavigatorNotifier->NotifyAll();
  if (TcxGridControl* grid = GridControl(); grid && grid->FocusedView() == this) grid->NotifyNavigators();
}

// The base's options come first and DestroyOptions removes them last. Each part is made from the
// class its Get...Class method names, and release() hands the bare pointer to the view, which must
// free it.
void TcxCustomGridTableView::CreateOptions() {
  TcxCustomGridView::CreateOptions();
  FFiltering = cxNewInstance<TcxCustomGridTableFiltering>(GetFilteringClass(), ClassName(), this).release();
  FOptionsBehavior =
      cxNewInstance<TcxCustomGridTableOptionsBehavior>(GetOptionsBehaviorClass(), ClassName(), this).release();
  FOptionsCustomize =
      cxNewInstance<TcxCustomGridTableOptionsCustomize>(GetOptionsCustomizeClass(), ClassName(), this).release();
  FOptionsData = cxNewInstance<TcxCustomGridTableOptionsData>(GetOptionsDataClass(), ClassName(), this).release();
}

// Frees this class's options in the reverse order of their making, then lets the base free its
// own. The fields end up null, which RemoveItem tests for when it runs late.
void TcxCustomGridTableView::DestroyOptions() {
  FreeAndNil(FOptionsData);
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FOptionsBehavior);
  FreeAndNil(FFiltering);
  TcxCustomGridView::DestroyOptions();
}

TClass TcxCustomGridTableView::GetDataControllerClass() { return &TcxGridDataController::StaticClass(); }
// Controller() casts to TcxCustomGridTableController without a check, so a replacement class named
// here must descend from it. The same holds for the selection, view, style and bitmap classes
// below and their accessors.
TClass TcxCustomGridTableView::GetControllerClass() { return &TcxCustomGridTableController::StaticClass(); }
TClass TcxCustomGridTableView::GetBackgroundBitmapsClass() {
  return &TcxCustomGridTableBackgroundBitmaps::StaticClass();
}
TClass TcxCustomGridTableView::GetOptionsSelectionClass() {
  return &TcxCustomGridTableOptionsSelection::StaticClass();
}
TClass TcxCustomGridTableView::GetOptionsViewClass() { return &TcxCustomGridTableOptionsView::StaticClass(); }
TClass TcxCustomGridTableView::GetStylesClass() { return &TcxCustomGridTableViewStyles::StaticClass(); }
TClass TcxCustomGridTableView::GetFilteringClass() { return &TcxCustomGridTableFiltering::StaticClass(); }
TClass TcxCustomGridTableView::GetOptionsBehaviorClass() {
  return &TcxCustomGridTableOptionsBehavior::StaticClass();
}
TClass TcxCustomGridTableView::GetOptionsCustomizeClass() {
  return &TcxCustomGridTableOptionsCustomize::StaticClass();
}
TClass TcxCustomGridTableView::GetOptionsDataClass() { return &TcxCustomGridTableOptionsData::StaticClass(); }

// --- Accessors ----------------------------------------------------------------------------------------------

IcxGridDataControllerServices* TcxCustomGridTableView::DataControllerServices() {
  // This is a cast across to an interface, so it depends on the actual class of the data
  // controller. A class that lacks the interface is reported by name at once rather than by a null
  // pointer further on.
  auto* services = dynamic_cast<IcxGridDataControllerServices*>(DataController());
  if (!services)
    throw EInvalidOperation(std::string(ClassName()) + ": the data controller " + DataController()->ClassName() +
                            " answers no grid services");
  return services;
}

// Returns null for an index out of range, such as -1 for no item. Items() throws std::out_of_range
// instead, so callers unsure of their index come through here.
TcxCustomGridTableItem* TcxCustomGridTableView::ItemByIndex(int itemIndex) const {
  return itemIndex >= 0 && itemIndex < ItemCount() ? Items(itemIndex) : nullptr;
}

TcxCustomGridTableViewData* TcxCustomGridTableView::ViewData() {
  // Asked for each record a frame reaches: the class chain, not a dynamic_cast.
  return ClassCast<TcxCustomGridTableViewData>(TcxCustomGridView::ViewData());
}

// Also answers null when there is no view data, so callers test the result before using it.
TcxCustomGridRecord* TcxCustomGridTableView::GetRecordByIndex(int index) {
  TcxCustomGridTableViewData* viewData = ViewData();
  return viewData ? viewData->GetRecordByIndex(index) : nullptr;
}

// The cast is unchecked and holds only as long as GetControllerClass names a descendant of the
// table controller.
TcxCustomGridTableController* TcxCustomGridTableView::Controller() {
  return static_cast<TcxCustomGridTableController*>(TcxCustomGridView::Controller());
}

// Assigns into the controller the view already has; the view does not switch to the object passed
// in.
void TcxCustomGridTableView::SetDataController(TcxCustomDataController* value) { DataController()->Assign(value); }

// Each accessor first calls the base's Controller() for its effect and drops the result, and only
// then reads the field. Code that may run during teardown reads the field directly and tests it
// for null, as RemoveItem does with FOptionsBehavior.
#define TABLE_VIEW_OPTION(Type, Name, Field)                                                                \
  Type* TcxCustomGridTableView::Name() {                                                                    \
    TcxCustomGridView::Controller();                                                                        \
    return Field;                                                                                           \
  }
TABLE_VIEW_OPTION(TcxCustomGridTableFiltering, Filtering, FFiltering)
TABLE_VIEW_OPTION(TcxCustomGridTableOptionsBehavior, OptionsBehavior, FOptionsBehavior)
TABLE_VIEW_OPTION(TcxCustomGridTableOptionsCustomize, OptionsCustomize, FOptionsCustomize)
TABLE_VIEW_OPTION(TcxCustomGridTableOptionsData, OptionsData, FOptionsData)
#undef TABLE_VIEW_OPTION

TcxCustomGridTableOptionsSelection* TcxCustomGridTableView::OptionsSelection() {
  return static_cast<TcxCustomGridTableOptionsSelection*>(TcxCustomGridView::OptionsSelection());
}
TcxCustomGridTableOptionsView* TcxCustomGridTableView::OptionsView() {
  return static_cast<TcxCustomGridTableOptionsView*>(TcxCustomGridView::OptionsView());
}
TcxCustomGridTableViewStyles* TcxCustomGridTableView::Styles() {
  return static_cast<TcxCustomGridTableViewStyles*>(TcxCustomGridView::Styles());
}
TcxCustomGridTableBackgroundBitmaps* TcxCustomGridTableView::BackgroundBitmaps() {
  return static_cast<TcxCustomGridTableBackgroundBitmaps*>(TcxCustomGridView::BackgroundBitmaps());
}

// --- Items --------------------------------------------------------------------------------------------------

TcxCustomGridTableItem* TcxCustomGridTableView::Items(int index) const { return FItems.at(static_cast<size_t>(index)); }

// The index counts visible items only and matches the item's FVisibleIndex. A hidden item's -1
// becomes a huge unsigned number here, so at() throws.
TcxCustomGridTableItem* TcxCustomGridTableView::VisibleItems(int index) const {
  return FVisibleItems.at(static_cast<size_t>(index));
}

TcxCustomGridTableItem* TcxCustomGridTableView::FilterableItems(int index) const {
  return FFilterableItems.at(static_cast<size_t>(index));
}

// The smart pointer holds the item until AddItem has returned, so an exception there frees it. The
// item is created with the view's own Owner, and release() then gives up the pointer.
TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  auto item = cxNewInstance<TcxCustomGridTableItem>(GetItemClass(), ClassName(), Owner());
  AddItem(item.get());
  return item.release();
}

// One update bracket surrounds all the removals, so they are handled as one change. The scope
// guard closes it on an exception too.
void TcxCustomGridTableView::ClearItems() {
  BeginUpdate();
  auto done = TScopeExit([this] { EndUpdate(); });
  while (!FItems.empty()) delete FItems.back();
  // Deleting from the back does not always lower the counter fully. With IDs in the order 2, 0, 1
  // and the counter at 3, removing 1 and 0 leaves it at 3, and removing 2 brings it to 2. The
  // reset makes new items start again at 0.
  FNextID = 0;
}

// Compares the exact name, case included, and returns the first match in item order, or null.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const std::string& name) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Name() == name) return item;
  return nullptr;
}

// An ID stays with its item when ChangeItemIndex moves it, while the index does not, so lasting
// references go through here. Null means no item has that ID.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int id) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->ID() == id) return item;
  return nullptr;
}

// Searches the list instead of trusting the item's cached index, so an item of another view, or
// null, gives -1.
int TcxCustomGridTableView::IndexOfItem(TcxCustomGridTableItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Only the most recent ID can be taken back. With FNextID at 5, releasing 4 lowers it to 4, while
// releasing 2 changes nothing and leaves a gap, because 3 and 4 may still be in use.
void TcxCustomGridTableView::ReleaseID(int id) {
  if (id == FNextID - 1) --FNextID;
}

int TcxCustomGridTableView::GroupedItemCount() { return DataController()->Groups().GetGroupingItemCount(); }

// The index counts grouping levels. The data controller turns it into an item index, which works
// only while both sides list the items in the same order.
TcxCustomGridTableItem* TcxCustomGridTableView::GroupedItems(int index) {
  return Items(DataController()->Groups().GetGroupingItemIndex(index));
}

// Must run after each change to the order or length of FItems. ChangeItemIndex uses the cached
// index as the position to erase, so a stale one would take out the wrong item.
void TcxCustomGridTableView::ReindexItems() {
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

// Does nothing for null or for an item already here. An item of another view leaves that view
// first, so it is never in two lists. It has its index and ID before the data controller is told
// of it, and it gets a new ID here even if it had one elsewhere.
void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* item) {
  if (!item || item->FGridView == this) return;
  if (item->FGridView) item->FGridView->RemoveItem(item);
  FItems.push_back(item);
  ReindexItems();
  item->FID = GetNextID();
  DataController()->AddItem(item);
  item->SetGridView(this);
  // The field is cleared directly so that SetVisible(true) meets a real change from hidden to
  // visible, whatever state the item brought along.
  item->FVisible = false;
  item->SetVisible(true);
  RefreshFilterableItemsList();
}

// Does nothing for null or for an item of another view. The order matters: the edit, the search
// and the visibility are settled while the item is still in the list, and the data controller is
// told after it has left.
void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* item) {
  if (!item || item->FGridView != this) return;
  // A leaving item's edit is abandoned, not validated: nothing would be
  // left to take its value.
  if (item->Editing()) Controller()->EditingController()->HideEdit(false);
  // The field is read without the accessor because the options may already be freed when items go
  // late.
  if (FOptionsBehavior && FOptionsBehavior->IncSearchItem == item) FOptionsBehavior->IncSearchItem = nullptr;
  // Hidden while it still has its place in FItems and its link to the view, so that the steps that
  // follow hiding find both intact.
  if (!FTableDestroying) item->SetVisible(false);
  Controller()->ItemRemoved(item);
  FItems.erase(std::find(FItems.begin(), FItems.end(), item));
  // The stored items and the restored sort indexes hold bare pointers to items. An entry left
  // behind would point to a deleted item.
  FStoredItems.erase(std::remove(FStoredItems.begin(), FStoredItems.end(), item), FStoredItems.end());
  std::erase_if(FRestoredSortIndexes, [item](const auto& restored) { return restored.first == item; });
  item->FIndex = -1;
  ReindexItems();
  item->SetGridView(nullptr);
  DataController()->RemoveItem(item);
  // Frees the ID only if it was the highest one given out; otherwise the number stays unused until
  // the counter is reset.
  ReleaseID(item->FID);
  if (FTableDestroying) {
    // Lists are not rebuilt on the way out; just drop the item.
    FVisibleItems.erase(std::remove(FVisibleItems.begin(), FVisibleItems.end(), item), FVisibleItems.end());
    FFilterableItems.erase(std::remove(FFilterableItems.begin(), FFilterableItems.end(), item),
                           FFilterableItems.end());
    return;
  }
  RefreshFilterableItemsList();
}

// The index is the final position, counted after the item has been taken out. Moving A to 2 in A B
// C D gives B C D and then B C A D. An index past the ends is clamped, so 9 among four items means
// 3.
void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* item, int index) {
  int count = ItemCount();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (item->Index() == index) return;
  // Comes after the tests above, so a move that changes nothing leaves the open editor alone, and
  // before the lists change, while the editor's item still has its old place.
  Controller()->EditingController()->AcceptBeforeLayoutChange();
  // Index() is still the old position here; it becomes wrong with this erase and stays so until
  // ReindexItems.
  FItems.erase(FItems.begin() + item->Index());
  FItems.insert(FItems.begin() + index, item);
  ReindexItems();
  // Moving a hidden item does not alter the order of the visible ones, so their list can stay.
  if (item->Visible()) RefreshVisibleItemsList();
  DataController()->UpdateItemIndexes();
}

// Showing rebuilds the list first, so that an item focused afterwards already has its visible
// index. Hiding goes the other way round and ends search and focus before the rebuild.
void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* item, bool visible) {
  if (visible) {
    RefreshVisibleItemsList();
    SizeChanged(false, false);
    // The first item shown in a view without a focused item takes the focus.
    if (!Controller()->FocusedItem()) Controller()->SetFocusedItem(item);
  } else {
    if (Controller()->IncSearchingItem() == item) Controller()->CancelIncSearching();
    // Must precede the rebuild: the item still has its visible index, from which a neighbour can
    // be found. Afterwards the index would be -1.
    item->MoveFocusAway();
    RefreshVisibleItemsList();
    SizeChanged(false, false);
  }
}

// Keeps both directions in step: VisibleItems(n) is the item whose FVisibleIndex is n. With A
// shown, B hidden and C shown, the indexes become 0, -1 and 1. GetActuallyVisible decides, not the
// plain Visible setting.
void TcxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TcxCustomGridTableItem* item : FItems) {
    item->FVisibleIndex = -1;
    if (item->GetActuallyVisible()) {
      item->FVisibleIndex = static_cast<int>(FVisibleItems.size());
      FVisibleItems.push_back(item);
    }
  }
}

// Keeps the items in FItems order. During loading or destruction it returns before clearing, so
// the old list stays as it was.
void TcxCustomGridTableView::RefreshFilterableItemsList() {
  if (IsDestroyingOrLoading()) return;
  FFilterableItems.clear();
  for (TcxCustomGridTableItem* item : FItems)
    if (item->IsFilterable()) FFilterableItems.push_back(item);
}

TClass TcxCustomGridTableView::GetItemDataBindingClass() { return DataControllerServices()->GetItemDataBindingClass(); }

// --- Data controller notices --------------------------------------------------------------------------------

void TcxCustomGridTableView::UpdateControl(TcxUpdateControlInfo* info) {
  // Notices during loading are dropped here, not queued; LoadedUpdate makes up for them with one
  // DataChanged.
  if (IsDestroyingOrLoading()) return;
  // The kind of notice is told by its class and the first match wins, so a class derived from
  // another must be tested before its parent. A kind not listed here still updates the navigator.
  if (dynamic_cast<TcxDataChangedInfo*>(info)) {
    DataChanged();
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(info)) {
    DataLayoutChanged();
  } else if (auto* focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(info)) {
    FocusedRecordChanged(focus->PrevFocusedRowIndex, focus->FocusedRowIndex, focus->NewItemRowFocusingChanged);
  } else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(info)) {
    SelectionChanged(selection);
  } else if (dynamic_cast<TcxSearchChangedInfo*>(info)) {
    SearchChanged();
  } else if (auto* record = dynamic_cast<TcxUpdateRecordInfo*>(info)) {
    RecordChanged(record->RecordIndex);
  }
  UpdateNavigator();
}

// Without a records view info the answer comes from the CellAutoHeight option, so it can be given
// before a layout exists.
bool TcxCustomGridTableView::IsEqualHeightRecords() {
  auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  TcxCustomGridRecordsViewInfo* records = info ? info->RecordsViewInfo() : nullptr;
  return records ? !records->GetAutoHeight() : !OptionsView()->CellAutoHeight();
}

void TcxCustomGridTableView::DataChanged() {
  TcxCustomGridTableController* controller = Controller();
  // The highlighted record may not outlast the data change, so the link to it is dropped first.
  controller->SetDragHighlightedRecord(nullptr);
  // The items take in the new data before the view's change is raised, so a layout made from that
  // change sees them up to date.
  for (TcxCustomGridTableItem* item : FItems) item->DataChanged();
  Changed(new TcxGridDataChange(this));
  TcxGridEditingController* editing = controller->EditingController();
  // A record that is gone (the dataset closed, the rows went) takes its
  // edit with it: nothing is left to write the editor's value to.
  if (editing->IsEditing() && !controller->FocusedRecord()) editing->HideEdit(false);
  else editing->UpdateEditValue();
}

void TcxCustomGridTableView::DataLayoutChanged() {
  // Grouping and expansion move rows: the records are made anew.
  if (TcxCustomGridTableViewData* viewData = ViewData()) viewData->Refresh(DataController()->GetRowCount());
  else SizeChanged(false, false);
  // The row under the editor may now show other data, so the editor's value is brought up to date
  // after the records are refreshed.
  Controller()->EditingController()->UpdateEditValue();
}

// Runs in a fixed order: the old edit is closed, the selection anchor set, the repaint asked for,
// the editor brought up to date, and the grid and the event handler told last.
void TcxCustomGridTableView::FocusedRecordChanged(int prevIndex, int index, bool newItemRecordFocusingChanged) {
  TcxCustomDataController* dataController = DataController();
  TcxCustomGridTableController* controller = Controller();
  TcxGridEditingController* editing = controller->EditingController();
  // The edit is hidden with true here, while the paths that abandon an edit pass false.
  if (editing->NeedsHideOnRecordChange()) editing->HideEdit(true);
  // No row, no anchor: an empty table or a filter that took the focused
  // record leaves the focus nowhere.
  if (index >= 0 && !dataController->IsSelectionAnchorSet()) dataController->SetSelectionAnchor(index);
  // Rows that moved under a queued layout (sorted inside an update bracket)
  // bring the focused record into view now, so that the layout is made once
  // from the new top rather than at the old top and again for the scroll.
  // Records of one height tell without a layout how many fit; the change
  // below checks again once the layout is made. In grid mode a scroll may
  // move the dataset, which waits until the data controller has told all.
  TcxGridControl* grid = GridControl();
  if ((index != prevIndex || newItemRecordFocusingChanged) && grid && grid->IsLayoutQueued(this) &&
      IsEqualHeightRecords() && !dataController->IsGridMode())
    controller->MakeFocusedRecordVisible();
  auto* change = new TcxGridFocusedRecordChange(this, newItemRecordFocusingChanged, index, prevIndex);
  // The count is taken before Changed receives the object, so it describes the moment of asking.
  // Without a view info it is -1.
  change->RepaintedLayoutsAsked = ViewInfo() ? ViewInfo()->RepaintedLayoutCount() : -1;
  Changed(change);
  if (dataController->IsGridMode()) controller->StartGridModeBufferCountUpdate();
  controller->CheckEdit();
  editing->UpdateEditValue();
  if (grid) grid->SendNotifications(1);
  // Raised last, so a handler finds the view already moved to the new record.
  if (OnFocusedRecordChanged)
    OnFocusedRecordChanged(this, GetRecordByIndex(prevIndex), GetRecordByIndex(index), newItemRecordFocusingChanged);
}

void TcxCustomGridTableView::RecordChanged(int recordIndex) {
  // The notice names a record of the data, while the view data counts rows, so the number is
  // translated first. A record that has no row gives a negative result, and the whole layout is
  // redone instead of one record.
  int row = DataController()->GetRowIndexByRecordIndex(recordIndex, false);
  TcxCustomGridRecord* record = row >= 0 ? GetRecordByIndex(row) : nullptr;
  if (record) Changed(new TcxGridRecordChange(this, nullptr, recordIndex, record));
  else LayoutChanged(true);
  Controller()->EditingController()->UpdateEditValue();
}

void TcxCustomGridTableView::RecordCountChanged() {
  // The cache gets the new row count before the records are refreshed with it, so both agree on
  // the number when the records are made.
  ViewInfoCache()->SetCount(DataController()->GetRowCount());
  if (TcxCustomGridTableViewData* viewData = ViewData()) viewData->Refresh(DataController()->GetRowCount());
  if (TcxGridControl* grid = GridControl()) grid->SendNotifications(2);
}

// Narrows the repaint to the searched item's cell in the focused record. Without a focused row or
// a searched item there is nothing to mark and no change is raised.
void TcxCustomGridTableView::SearchChanged() {
  int row = DataController()->GetFocusedRowIndex();
  TcxCustomGridTableItem* item = Controller()->IncSearchingItem();
  TcxCustomGridRecord* record = row >= 0 ? GetRecordByIndex(row) : nullptr;
  if (record && item) Changed(new TcxGridRecordChange(this, item, record->RecordIndex(), record));
}

void TcxCustomGridTableView::SelectionChanged(TcxSelectionChangedInfo* info) {
  // A count of zero does not mean that nothing changed: it means no rows are named, so whatever is
  // on screen has to be redone.
  if (info->GetCount() == 0) {
    // Every shown record is laid out again: its cells keep whether they
    // are selected from their last calculation.
    auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
    TcxCustomGridRecordsViewInfo* records = viewInfo ? viewInfo->RecordsViewInfo() : nullptr;
    for (int i = 0; records && i < records->Count(); ++i)
      if (TcxCustomGridRecordViewInfo* item = records->FindItem(i); item && item->GridRecord())
        item->GridRecord()->Invalidate(nullptr);
    // The new-item record has no row index, so it is marked on its own.
    InvalidateNewItemRecord();
    ViewChanged();
  } else {
    // Rows are named, so only they are repainted; InvalidateRecord skips those whose record object
    // was not made.
    for (int i = 0; i < info->GetCount(); ++i) InvalidateRecord(info->GetRowIndex(i));
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TcxCustomGridTableView::ItemValueTypeClassChanged(int itemIndex) {
  if (TcxCustomGridTableItem* item = ItemByIndex(itemIndex)) item->ValueTypeClassChanged();
}

void TcxCustomGridTableView::SetControl(TcxControl* value) {
  // The site leaves with the grid: so does an editor placed on it.
  if (!value && HandlersCreated() && Controller()->EditingControllerMade())
    Controller()->EditingController()->HideEdit(false);
  // Comes after the edit is hidden, while the site the editor sits on is still there. The tests
  // above avoid making a controller or editing controller just to hide nothing.
  TcxCustomGridView::SetControl(value);
}

// While an editor exists the view is no tab stop itself.
bool TcxCustomGridTableView::CanTabStop() {
  return TcxCustomGridView::CanTabStop() && !Controller()->EditingController()->Edit();
}

// Focus inside the editor counts as focus of the view. Otherwise the selection would be painted as
// inactive as soon as a cell is edited.
bool TcxCustomGridTableView::IsControlFocused() {
  if (TcxCustomGridView::IsControlFocused()) return true;
  return Controller()->EditingController()->EditFocused();
}

bool TcxCustomGridTableView::IsDetailVisible(TcxCustomGridView* detail) {
  int index = detail ? detail->GetMasterGridRecordIndex() : -1;
  // A null detail arrives as -1 and is turned away with the other indexes out of range. A record
  // that is not laid out has no view info link, so its detail counts as not visible.
  if (index < 0 || index >= ViewData()->RecordCount()) return false;
  TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(index);
  auto* layout = record ? dynamic_cast<TcxCustomGridRecordViewInfo*>(record->ViewInfoLink) : nullptr;
  return layout && layout->IsDetailVisible(detail);
}

// Hands on the editor's value but leaves the editor open, unlike the calls to HideEdit.
void TcxCustomGridTableView::PostEditingData() { Controller()->EditingController()->UpdateValue(); }

// --- Virtual operations -------------------------------------------------------------------------------------

bool TcxCustomGridTableView::CanOffset(int) {
  // Under an update lock the layout may be out of date, so moving what is painted is refused. A
  // view without a grid has no such lock.
  TcxGridControl* grid = GridControl();
  return !(grid && grid->IsUpdateLocked());
}

// Scrolls by moving what is already laid out and painted, which both the view info and the painter
// must agree to. Otherwise a new layout is asked for, through SizeChanged when the level has child
// levels. The view info and the painter must exist when this is called.
void TcxCustomGridTableView::Offset(int recordCountDelta, int deltaX, int deltaY) {
  auto* info = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  auto* painter = static_cast<TcxCustomGridTablePainter*>(Painter());
  if (!info->CanOffset(recordCountDelta, deltaX, deltaY) || !painter->CanOffset(recordCountDelta, deltaX, deltaY)) {
    if (Level() && Level()->Count() > 0)
      SizeChanged(!IsDetail(), false);
    else
      LayoutChanged(true);
    return;
  }
  // The layout moves before the painter: for a scroll by records the painter reads PixelScrollSize
  // afterwards, and deltaX and deltaY serve only the scroll by pixels.
  info->DoOffset(recordCountDelta, deltaX, deltaY);
  if (recordCountDelta != 0)
    painter->OffsetRecords(info->RecordsViewInfo()->PixelScrollSize);
  else
    painter->Offset(deltaX, deltaY);
}

// Selection is allowed unless a handler clears the flag. The index is looked up in the view data,
// where records are counted by row.
bool TcxCustomGridTableView::DoCanSelectRecord(int recordIndex) {
  bool allow = true;
  if (OnCanSelectRecord) OnCanSelectRecord(this, GetRecordByIndex(recordIndex), allow);
  return allow;
}

void TcxCustomGridTableView::StartItemEditing(int itemIndex, bool& editing) {
  TcxCustomGridTableItem* item = ItemByIndex(itemIndex);
  if (item) item->SetFocused(true);
  // Focusing the item may or may not open an editor, so the answer is read back from the item and
  // not assumed. An unknown index gives false.
  editing = item && item->Editing();
}

// Returns -1 if the view has no level or the level has no visible child.
int TcxCustomGridTableView::GetDefaultActiveDetailIndex() {
  TcxGridLevel* level = Level();
  TcxGridLevel* first = level ? level->GetFirstVisibleItem() : nullptr;
  return first ? first->Index() : -1;
}

// Without a handler the click counts as not handled, so the caller goes on with its own treatment.
bool TcxCustomGridTableView::DoCellClick(TcxGridTableDataCellViewInfo* cell, TMouseButton button, TShiftState shift) {
  bool handled = false;
  if (OnCellClick) OnCellClick(this, cell, button, shift, handled);
  return handled;
}

// The default is the opposite of DoCellClick: editing is allowed unless a handler refuses it.
bool TcxCustomGridTableView::DoEditing(TcxCustomGridTableItem* item) {
  bool allow = true;
  if (OnEditing) OnEditing(this, item, allow);
  return allow;
}

void TcxCustomGridTableView::DoGetDisplayText(TcxCustomGridRecord* record, int itemIndex, std::string& text) {
  if (TcxCustomGridTableItem* item = ItemByIndex(itemIndex)) item->DoGetDisplayText(record, text);
}

void TcxCustomGridTableView::DoTopRecordIndexChanged() {
  if (OnTopRecordIndexChanged) OnTopRecordIndexChanged(this);
}

void TcxCustomGridTableView::DoFocusedItemChanged(TcxCustomGridTableItem* prev, TcxCustomGridTableItem* focused) {
  if (OnFocusedItemChanged) OnFocusedItemChanged(this, prev, focused);
}

// The done flag is left as the caller set it when there is no handler.
void TcxCustomGridTableView::DoCustomDrawCell(TcxCanvas* canvas, TcxGridTableDataCellViewInfo* viewInfo, bool& done) {
  if (OnCustomDrawCell) OnCustomDrawCell(this, canvas, viewInfo, done);
}

void TcxCustomGridTableView::DoEditChanged(TcxCustomGridTableItem* item) {
  if (OnEditChanged) OnEditChanged(this, item);
}

void TcxCustomGridTableView::DoEditValueChanged(TcxCustomGridTableItem* item) {
  if (OnEditValueChanged) OnEditValueChanged(this, item);
}

void TcxCustomGridTableView::DoInitEdit(TcxCustomGridTableItem* item, TcxCustomEdit* edit) {
  if (OnInitEdit) OnInitEdit(this, item, edit);
}

// --- Selection painting -------------------------------------------------------------------------------------

bool TcxCustomGridTableView::DrawSelectionActive(TcxCustomGridRecord* record) { return IsControlFocused(); }

// The record answers for the new-item record too, which has no row.
bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* record) { return record && record->DrawFocused(); }

// --- Record repaints ---------------------------------------------------------------------------------------

bool TcxCustomGridTableView::RecalculateRecord(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                               TRect& repaintBounds) {
  auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  TcxCustomGridRecordsViewInfo* records = info ? info->RecordsViewInfo() : nullptr;
  if (!records || !record) return false;
  // The new-item record has no row, so -1 stands in for its index and the record itself has to
  // tell GetRealItem which one is meant.
  int index = record->IsNewItemRecord() ? -1 : record->Index();
  TcxCustomGridRecordViewInfo* recordViewInfo = records->GetRealItem(record, index);
  // A record scrolled out of view has no layout to recalculate.
  if (!recordViewInfo || !recordViewInfo->Calculated || recordViewInfo->GridRecord() != record) return false;
  // Must precede the bounds, which would otherwise come from the old layout. When the method
  // returns false, repaintBounds has not been touched.
  recordViewInfo->Recalculate();
  recordViewInfo->GetBoundsForItem(item, repaintBounds);
  return true;
}

void TcxCustomGridTableView::InvalidateRecord(int rowIndex) {
  // A record whose object is not made is not shown: nothing to repaint.
  TcxCustomGridTableViewData* data = ViewData();
  if (TcxCustomGridRecord* record = data ? data->FindRecord(rowIndex) : nullptr) record->Invalidate(nullptr);
}

// Asks HasNewItemRecord before fetching the record, so nothing happens in a view that shows none.
void TcxCustomGridTableView::InvalidateNewItemRecord() {
  TcxCustomGridTableViewData* data = ViewData();
  if (TcxCustomGridRecord* record = data && data->HasNewItemRecord() ? data->NewItemRecord() : nullptr)
    record->Invalidate(nullptr);
}

bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* record) { return record && record->DrawSelected(); }

// Decides per cell within a selected record. Take items A, B and C with B focused in the focused
// record: InvertSelect marks A and C, plain single selection marks only B, and MultiSelect marks
// all three. InvertSelect is tested first and so wins over MultiSelect.
bool TcxCustomGridTableView::DrawRecordItemSelected(TcxCustomGridRecord* record, TcxCustomGridTableItem* item) {
  if (!record || !DrawRecordSelected(record)) return false;
  bool focusedCell = item && item->Focused() && DrawRecordFocused(record);
  bool selected;
  if (OptionsSelection()->InvertSelect())
    selected = !focusedCell;
  else if (!OptionsSelection()->MultiSelect())
    selected = focusedCell;
  else
    selected = true;
  // With HideSelection on, the marks vanish while neither the view nor its editor has the focus.
  return selected && (IsControlFocused() || !OptionsSelection()->HideSelection());
}

void TcxCustomGridTableView::GetDataCellParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                               TcxStyleDrawParams& params) {
  // A cell not drawn as selected takes its own content style. The others take one of two view-wide
  // styles, depending on whether the view has the focus.
  if (!DrawRecordItemSelected(record, item)) {
    Styles()->GetDataCellContentParams(record, item, params);
    return;
  }
  TcxGridDataCellPos pos(record, item);
  int index = DrawSelectionActive(record) ? TcxCustomGridTableViewStyles::vsSelection
                                          : TcxCustomGridTableViewStyles::vsInactive;
  Styles()->GetStyleParams(index, &pos, nullptr, params);
}

// --- Overrides of the view base -----------------------------------------------------------------------------

void TcxCustomGridTableView::UpdateItems() {
  // The base goes first; then the items restore their defaults within one update bracket, so the
  // view settles once for all of them.
  TcxCustomGridView::UpdateItems();
  BeginUpdate();
  auto done = TScopeExit([this] { EndUpdate(); });
  for (TcxCustomGridTableItem* item : FItems) item->RestoreDefaults();
}

void TcxCustomGridTableView::SetName(const std::string& newName) {
  std::string oldName = Name();
  TcxCustomGridView::SetName(newName);
  // Compares the name actually held after the base call, not the one asked for. Without an owner
  // there is no set of components in which to rename the items.
  if (Name() == oldName || !Owner()) return;
  RenameComponents(this, Owner(), Name(), oldName, ItemCount(),
                   [](TObject* caller, int index) -> TComponent* {
                     // The callback captures nothing and gets the view back as caller; the cast is
                     // right because this same view is passed as the first argument.
                     return static_cast<TcxCustomGridTableView*>(caller)->Items(index);
                   });
}

void TcxCustomGridTableView::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TcxCustomGridView::GetFakeComponentLinks(list);
  for (TcxCustomGridTableItem* item : FItems) item->Styles()->GetFakeComponentLinks(list);
}

void TcxCustomGridTableView::AfterRestoring() {
  TcxCustomGridView::AfterRestoring();
  // The focused item is checked only after the base has finished restoring, since the item focused
  // before may no longer be fit for it.
  Controller()->MakeFocusedItemValid();
}

// A pattern changes nothing for itself and passes the notice to its clones, each in an update
// bracket that closes before the next clone's turn. Other views react only when the count reaches
// or leaves zero: 0 to 1 or 2 to 0 rebuilds the data, 1 to 2 does not.
void TcxCustomGridTableView::DetailVisibleCountChanged(TcxGridLevel* level, int prevCount, int count) {
  if (IsPattern()) {
    for (int i = 0; i < GetCloneCount(); ++i) {
      TcxCustomGridView* clone = GetClone(i);
      clone->BeginUpdate();
      auto done = TScopeExit([clone] { clone->EndUpdate(); });
      clone->DetailVisibleCountChanged(level, prevCount, count);
    }
  } else if (prevCount == 0 || count == 0) {
    DataChanged();
  }
}

void TcxCustomGridTableView::LoadedUpdate() {
  BeginUpdate();
  auto done = TScopeExit([this] { EndUpdate(); });
  TcxCustomGridView::LoadedUpdate();
  // Stands in for the notices that UpdateControl ignored during loading, and runs inside the
  // bracket so that the base's changes and this one are settled together.
  DataChanged();
}

// Copies the items, options and event handlers of another table view in place of its own. The
// existing items are deleted first, so pointers to them are no longer valid afterwards.
void TcxCustomGridTableView::AssignLayout(TcxCustomGridView* source) {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(source);
  if (view) {
    BeginUpdate();
    auto done = TScopeExit([this] { EndUpdate(); });
    ClearItems();
    for (TcxCustomGridTableItem* sourceItem : view->FItems) {
      TcxCustomGridTableItem* item = CreateItem();
      // The copy keeps the source's ID: stored layouts and filters name
      // items by it.
      ReleaseID(item->FID);
      item->FID = sourceItem->FID;
      item->Assign(sourceItem);
    }
    // The releases in the loop keep lowering the counter. With source IDs 0 and 3 and the source's
    // counter at 5, it would stand at 0 here, and the next new item would repeat ID 0. Taking over
    // 5 avoids that.
    FNextID = view->FNextID;
    Filtering()->Assign(view->Filtering());
    NavigatorButtons()->Assign(view->NavigatorButtons());
    OptionsBehavior()->Assign(view->OptionsBehavior());
    OptionsCustomize()->Assign(view->OptionsCustomize());
    OptionsData()->Assign(view->OptionsData());
    // The handlers are copied one by one, so an event added to this class reaches copies only if
    // it gets a line here.
    OnCanSelectRecord = view->OnCanSelectRecord;
    OnCellClick = view->OnCellClick;
    OnCustomDrawCell = view->OnCustomDrawCell;
    OnEditing = view->OnEditing;
    OnEditChanged = view->OnEditChanged;
    OnEditValueChanged = view->OnEditValueChanged;
    OnFilterControlDialogShow = view->OnFilterControlDialogShow;
    OnFocusedItemChanged = view->OnFocusedItemChanged;
    OnFocusedRecordChanged = view->OnFocusedRecordChanged;
    OnInitEdit = view->OnInitEdit;
    OnSelectionChanged = view->OnSelectionChanged;
    OnTopRecordIndexChanged = view->OnTopRecordIndexChanged;
  }
  // Runs for a source of another class too, which then gives only what the base can take from it.
  // The bracket above has already closed at this point.
  TcxCustomGridView::AssignLayout(source);
}

// --- Filterable component -----------------------------------------------------------------------------------

std::string TcxCustomGridTableView::GetItemCaption(int index) { return FilterableItems(index)->Caption(); }

// Hands out the data controller's own filter, not a copy, so changes made through the pointer act
// on this view's data.
TcxFilterCriteria* TcxCustomGridTableView::GetCriteria() { return &DataController()->Filter(); }

// The indexes in this group are positions in the filterable list, not in FItems, so they shift
// when that list is rebuilt, and one out of range throws.
TObject* TcxCustomGridTableView::GetItemLink(int index) { return FilterableItems(index); }

// Unlike the index, the ID stays the same when items are moved or the filterable list changes, so
// it suits a filter that is stored.
int TcxCustomGridTableView::GetItemLinkID(int index) { return FilterableItems(index)->ID(); }

TcxCustomEditProperties* TcxCustomGridTableView::GetItemProperties(int index) {
  return FilterableItems(index)->GetProperties();
}

TcxValueTypeClass TcxCustomGridTableView::GetItemValueTypeClass(int index) {
  return FilterableItems(index)->DataBinding()->GetValueTypeClass();
}

}  // namespace tarnel::grid
