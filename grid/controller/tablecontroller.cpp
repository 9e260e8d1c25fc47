// The table controller: focus, navigation, selection, scrolling and the
// data permissions.
#include "grid/controller/tablecontroller.h"

#include <algorithm>
#include <cstdlib>

#include "datacontroller/controller/datacontroller.h"
#include "editors/properties/classinstance.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/hittest/gridhittest.h"
#include "grid/data/griddatacontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/items/gridtableitem.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Moves the focus, the selection and the top record of a table view, while the rows themselves
// stay with the data controller and are addressed by row index, with -1 for none. Keyboard steps
// run through FocusNextItem and FocusNextRecord, which settle a pending edit, search for a
// focusable target and may pass into a detail view or back to the master. Selection follows in a
// separate step that reads the focused record, so the focus has to move first. Scrolling goes
// through SetTopRecordIndex, which clamps the index and, in grid mode, shifts the dataset's window
// before the view is offset or laid out again.
IMPLEMENT_CLASS(TcxCustomGridTableController)
IMPLEMENT_CLASS(TcxGridDragOpenInfoExpand)

namespace {
// Edit operations and edit state bits of the data controller.
constexpr int kOpAppend = 1, kOpDelete = 2, kOpEdit = 4, kOpInsert = 8, kOpProviderChanges = 16;
// These are bits, and several can be set at once. Tests for a new, untouched record mask the state
// with these three first and then compare with kStateInserting, so that a bit outside the mask
// does not spoil the equality.
constexpr int kStateInserting = 1, kStateProviderEditing = 4, kStateModified = 8;
}  // namespace

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* gridView)
    : TcxCustomGridController(gridView) {}

TcxCustomGridTableController::~TcxCustomGridTableController() {
  // The explicit resets fix the order whatever the order of the members: the timer goes first,
  // then the editing controller, both while the other fields of this class still exist.
  FGridModeBufferTimer.reset();
  FEditingController.reset();
}

TcxCustomGridTableView* TcxCustomGridTableController::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

TcxCustomGridTableViewInfo* TcxCustomGridTableController::TableViewInfo() const {
  // The result is nullptr while the view runs under a view info of another kind, so callers test
  // it before asking for laid-out records.
  return dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
}

TClass TcxCustomGridTableController::GetEditingControllerClass() {
  return &TcxGridEditingController::StaticClass();
}

// Made on first use: the class comes from a virtual, which a constructor
// cannot ask.
TcxGridEditingController* TcxCustomGridTableController::EditingController() {
  if (!FEditingController)
    FEditingController =
        cxNewInstance<TcxGridEditingController>(GetEditingControllerClass(), ClassName(), this);
  return FEditingController.get();
}

TcxCustomGridTableItem* TcxCustomGridTableController::EditingItem() {
  // Asks the pointer and not EditingController(), so that a mere question does not create the
  // editing controller.
  return FEditingController ? FEditingController->EditingItem() : nullptr;
}

// --- Properties -------------------------------------------------------------------------------------------------

int TcxCustomGridTableController::FocusedItemIndex() const {
  // The -1 for no focused item is also what FindNextIndex takes as a start from nowhere, so the
  // result can be passed on to FocusNextItem unchecked.
  return FFocusedItem ? FFocusedItem->VisibleIndex() : -1;
}

int TcxCustomGridTableController::FocusedRecordIndex() { return DataController()->GetFocusedRowIndex(); }

TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord() {
  int index = FocusedRecordIndex();
  // The focused row index can be -1, so it is checked against the row count before a record is
  // asked for. The method is virtual: a derived controller can supply a record that has no row
  // index, and the callers here then work on that one.
  if (index < 0 || index >= DataController()->GetRowCount()) return nullptr;
  return TableView()->GetRecordByIndex(index);
}

bool TcxCustomGridTableController::MultiSelect() { return TableView()->OptionsSelection()->MultiSelect(); }

int TcxCustomGridTableController::SelectedRecordCount() { return DataController()->GetSelectedCount(); }

TcxCustomGridRecord* TcxCustomGridTableController::SelectedRecords(int index) {
  // The argument is a position within the selection, not a row index; the data controller
  // translates it, and -1 from there becomes nullptr.
  int row = DataController()->GetSelectedRowIndex(index);
  return row == -1 ? nullptr : TableView()->GetRecordByIndex(row);
}

TcxCustomGridTableController* TcxCustomGridTableController::MasterController() {
  TcxCustomGridView* master = GridView()->GetMasterGridView();
  // Also nullptr when the master view is run by a controller of another kind, in which case the
  // focus and the scrolling stop at this view.
  return master ? dynamic_cast<TcxCustomGridTableController*>(master->Controller()) : nullptr;
}

// --- Permissions ------------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::CanAppend() {
  // While a new record is being inserted no second one can be appended. FocusNextRecordCore relies
  // on this when it runs off the end of the rows.
  return (DataController()->GetEditOperations() & kOpAppend) && !(DataController()->GetEditState() & kStateInserting);
}

bool TcxCustomGridTableController::CanDelete(bool checkOptions) {
  return (DataController()->GetEditOperations() & kOpDelete) &&
         (!checkOptions || TableView()->OptionsData()->Deleting());
}

bool TcxCustomGridTableController::CanInsert(bool checkOptions) {
  return (DataController()->GetEditOperations() & kOpInsert) &&
         (!checkOptions || TableView()->OptionsData()->Inserting());
}

bool TcxCustomGridTableController::CanEdit() {
  int operations = DataController()->GetEditOperations();
  // Both operation bits have to be set, besides the view's own option and a focused item.
  return FFocusedItem && TableView()->OptionsData()->Editing() && (operations & kOpEdit) &&
         (operations & kOpProviderChanges);
}

bool TcxCustomGridTableController::IsCancelOnExitNeeded() {
  // True just for a new record that nobody has changed. Inserting alone gives 1 and passes;
  // inserting and modified gives 9 and does not, so typed values are not dropped.
  int state = DataController()->GetEditState() & (kStateInserting | kStateProviderEditing | kStateModified);
  return TableView()->OptionsData()->CancelOnExit && state == kStateInserting;
}

// --- Focused item -----------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* item) {
  // Only a real item is asked whether it can take the focus; nullptr passes and clears the focus,
  // as ItemRemoved needs.
  if (item && !item->CanFocus()) return false;
  // Focusing the same item again fires no event and leaves the editor alone, but still scrolls the
  // item into view.
  if (item == FFocusedItem) {
    MakeFocusedItemVisible();
    return true;
  }
  if (FFocusedItem && FEditingController && !FEditingController->EditingItemSetting())
    FEditingController->HideEdit(true);
  TcxCustomGridTableItem* prev = FFocusedItem;
  // The field is set before FocusedItemChanged runs, because that method reads the new item from
  // it and gets only the old one as an argument.
  FFocusedItem = item;
  FocusedItemChanged(prev);
  CheckEdit();
  // The change event and CheckEdit run in between and may move the focus again, so the answer
  // comes from where the focus is now.
  return FFocusedItem == item;
}

void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* prevItem) {
  TcxCustomGridTableView* view = TableView();
  // During loading and destruction the new item is kept in the field, but nothing is scrolled,
  // repainted or reported.
  if (view->IsDestroying() || view->ComponentState().Contains(csLoading)) return;
  CancelIncSearching();
  MakeFocusedItemVisible();
  if (TcxCustomGridRecord* record = GetFocusedRecord()) {
    if (prevItem) record->Invalidate(prevItem);
    if (FFocusedItem) record->Invalidate(FFocusedItem);
  }
  // The navigator is updated only when the focus goes from no item to some item or back, not on a
  // step between two items.
  if (!prevItem || !FFocusedItem) view->UpdateNavigator();
  view->DoFocusedItemChanged(prevItem, FFocusedItem);
}

void TcxCustomGridTableController::MakeFocusedItemValid() {
  if (FFocusedItem && !FFocusedItem->CanFocus()) {
    TcxCustomGridTableItem* item = FFocusedItem;
    // The search wraps, since the last argument is true, but stays in the same record, since
    // cycling is off: with items 0 to 3 and item 3 no longer focusable, it goes on to item 0. The
    // focus is cleared only if nothing was found and it still rests on the bad item.
    if (!FocusNextItem(item->VisibleIndex(), true, false, true) && FFocusedItem == item) SetFocusedItem(nullptr);
  }
}

void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* item) {
  // The editor is closed before the focus is cleared, and after that the other references to the
  // item are dropped, so that this controller keeps no pointer to an item that is going away.
  if (FEditingController && FEditingController->EditingItem() == item) FEditingController->HideEdit(false);
  if (FFocusedItem == item) SetFocusedItem(nullptr);
  if (IncSearchingItem() == item) CancelIncSearching();
  if (ForcingWidthItem == item) ForcingWidthItem = nullptr;
}

// --- Finding the next index -------------------------------------------------------------------------------------

namespace {
// The search shared by items and records. It starts one step beside fromIndex and returns the
// first index that passes canFocus, or -1. With five entries, a forward search from 4 returns -1
// without goOnCycle; with it, the search wraps to 0 and sets cycled, which tells FocusNextItem
// that the end was passed.
template <class Test>
int FindNextIndex(int fromIndex, int count, bool goForward, bool goOnCycle, Test canFocus, bool& cycled) {
  cycled = false;
  if (count == 0) return -1;
  int start;
  if (fromIndex == -1) {
    // From nowhere, a forward search begins at 0, but a backward one begins at the last index only
    // when cycling is allowed. GoToLast and backward cell moves depend on passing that flag.
    if (goForward) start = 0;
    else if (goOnCycle) start = count - 1;
    else return -1;
  } else {
    start = goForward ? fromIndex + 1 : fromIndex - 1;
  }
  int index = start;
  for (;;) {
    if (index > count - 1 || index < 0) {
      if (!goOnCycle) return -1;
      index = goForward ? 0 : count - 1;
      cycled = true;
    }
    if (index == fromIndex && !cycled) return -1;
    // After a wrap the starting index is tested too, so a sole focusable entry is found again,
    // with cycled set; only when it fails as well does the next line give up.
    if (canFocus(index)) return index;
    if (index == fromIndex) return -1;
    index += goForward ? 1 : -1;
    // A backward search from nowhere ends when it steps below index 0, having tried each entry
    // once.
    if (index == start || (index == -1 && fromIndex == -1)) return -1;
  }
}
}  // namespace

int TcxCustomGridTableController::FindNextItem(int fromIndex, bool goForward, bool goOnCycle, bool& cycled) {
  TcxCustomGridTableView* view = TableView();
  return FindNextIndex(fromIndex, view->VisibleItemCount(), goForward, goOnCycle,
                       [view](int i) { return view->VisibleItems(i)->CanFocus(); }, cycled);
}

int TcxCustomGridTableController::FindNextRecord(int fromIndex, bool goForward, bool goOnCycle, bool& cycled) {
  TcxCustomGridTableView* view = TableView();
  // In grid mode the records are a window of the dataset: stepping off
  // either end of it moves the window by one record, and the index moves
  // with it so that the step lands on the record just brought in.
  TcxCustomDataController* data = DataController();
  if (data->IsGridMode()) {
    // With ten rows in the window and the focus on row 9, the window moves by one, fromIndex
    // becomes 8 and the search begins at 9, the row just brought in. If the scroll ends at the end
    // of the dataset, fromIndex stays 9 and the search finds nothing further without cycling.
    if (goForward && fromIndex != -1 && fromIndex == data->GetRowCount() - 1 && !data->IsEOF()) {
      data->Scroll(1);
      if (!data->IsEOF()) --fromIndex;
    } else if (!goForward && fromIndex == 0 && !data->IsBOF()) {
      data->Scroll(-1);
      if (!data->IsBOF()) ++fromIndex;
    }
  }
  return FindNextIndex(
      fromIndex, DataController()->GetRowCount(), goForward, goOnCycle,
      [view](int i) {
        TcxCustomGridRecord* record = view->GetRecordByIndex(i);
        return record && record->CanFocus();
      },
      cycled);
}

// --- Focusing records -------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::ChangeFocusedRecordIndex(int index) {
  TcxCustomDataController* data = DataController();
  // Only an index within the rows is checked for a focusable record. Others, such as the -1 that
  // FocusRecord passes for nullptr, go straight to the data controller.
  if (index >= 0 && index < data->GetRowCount()) {
    TcxCustomGridRecord* record = TableView()->GetRecordByIndex(index);
    if (record && !record->CanFocus()) return false;
  }
  int old = data->GetFocusedRowIndex();
  if (!data->ChangeFocusedRowIndex(index)) return false;
  if (!FocusMakesViewFocused) return true;
  // An unchanged index brings no focus change that would scroll, so the record is brought into
  // view here.
  if (index == old) MakeFocusedRecordVisible();
  // The answer also covers the view: with FocusMakesViewFocused set, true needs a focused record
  // and a view that took the focus, or one without a grid control. Clearing the focus with -1
  // therefore returns false there.
  if (GetFocusedRecord()) {
    TableView()->SetFocused(true);
    return TableView()->GetFocused() || !TableView()->GridControl();
  }
  return false;
}

void TcxCustomGridTableController::FocusRecord(TcxCustomGridRecord* record) {
  ChangeFocusedRecordIndex(record ? record->Index() : -1);
}

void TcxCustomGridTableController::UnselectOnExit(TcxCustomGridRecord* record) {
  TcxCustomGridTableView* view = TableView();
  // The record loses its selection only if it is the sole selected one; a larger selection
  // survives leaving the view.
  if (!record || !view->OptionsSelection()->UnselectFocusedRecordOnExit || !MultiSelect()) return;
  if (DataController()->GetSelectedCount() == 1 && DataController()->GetSelectedRowIndex(0) == record->Index())
    record->SetSelected(false);
}

void TcxCustomGridTableController::AfterFocusMove(bool wasFocused, TcxCustomGridRecord* prevFocused) {
  TcxCustomGridTableView* view = TableView();
  // Nothing happens while the view keeps its focus state. When it changed, the old record is
  // unselected first, and then the view that now has the focus gets its anchor and selection on
  // its own focused record.
  if (wasFocused == view->GetFocused()) return;
  UnselectOnExit(prevFocused);
  TcxGridControl* grid = view->GridControl();
  auto* focusedView = grid ? dynamic_cast<TcxCustomGridTableView*>(grid->FocusedView()) : nullptr;
  if (focusedView && focusedView->Controller()->IsMultiSelectActive(false))
    focusedView->Controller()->SetSelectionAnchorToFocused(true);
}

bool TcxCustomGridTableController::FocusNextRecord(int fromIndex, bool goForward, bool goIntoDetail,
                                                   bool goOnCycle) {
  TcxCustomGridTableView* view = TableView();
  TcxCustomDataController* data = DataController();
  // 1. A pending edit is settled first.
  TcxCustomGridView* guard = view;
  // Posting, editor updates and focus events can free the view. The guard pointer turns null then,
  // and it is tested after such calls before the view or its data is touched again.
  view->AddFreeGuard(&guard);
  auto unguard = TScopeExit([&] {
    if (guard) guard->RemoveFreeGuard(&guard);
  });
  if (data->IsEditing()) {
    // The editor's value goes to the data controller first, because only then does the modified
    // bit tell whether there is something to post.
    EditingController()->UpdateValue();
    if (!guard) return true;
    if (data->GetEditState() & kStateModified) {
      data->Post();
      if (!guard) return true;
      // The post may move the edited record among the rows: a step from it
      // starts where it now is. A move from nowhere (to the first or the
      // last record) stays one.
      if (fromIndex != -1) fromIndex = data->GetFocusedRowIndex();
    } else if ((data->GetEditState() & (kStateInserting | kStateProviderEditing | kStateModified)) == kStateInserting) {
      // An untouched new record is dropped on a step back from the dataset's end or a step forward
      // elsewhere, and dropping it is then the whole move. In the other two cases, forward at the
      // end and backward elsewhere, the move goes on below with the record still in place.
      bool cancelled = data->IsEOF() != goForward;
      if (cancelled) {
        data->CancelEdit();
        return true;
      }
    }
  }
  // 2. In grid mode a move from nowhere starts at one of the dataset's
  // ends, whether or not it goes into details: the buffer's last record is
  // not the last one.
  if (data->IsGridMode() && fromIndex == -1) {
    if (goForward) data->GotoFirst();
    else data->GotoLast();
    if (!guard) return true;
  }
  // 3. The closing rule runs on every way out from here.
  bool wasFocused = view->GetFocused();
  TcxCustomGridRecord* prevFocused = GetFocusedRecord();
  // The index is kept and not the pointer, since the move may rebuild the records.
  int prevIndex = prevFocused ? prevFocused->Index() : -1;
  bool result = FocusNextRecordCore(fromIndex, goForward, goIntoDetail, goOnCycle);
  if (!guard) return result;
  // The records may have been made anew meanwhile: look the old one up again.
  AfterFocusMove(wasFocused, prevIndex >= 0 ? view->GetRecordByIndex(prevIndex) : nullptr);
  return result;
}

bool TcxCustomGridTableController::FocusNextRecordCore(int fromIndex, bool goForward, bool goIntoDetail,
                                                       bool goOnCycle) {
  TcxCustomGridTableView* view = TableView();
  // 4. The target record.
  TcxCustomGridRecord* target = nullptr;
  // A forward step into details tries the children of the starting record before its next sibling.
  // A start from nowhere has no such record and skips this.
  if (goForward && goIntoDetail && fromIndex != -1 && view->Level() && view->Level()->Count() > 0) {
    if (TcxCustomGridRecord* from = view->GetRecordByIndex(fromIndex)) target = from->GetFirstFocusableChild();
  }
  if (!target) {
    bool cycled;
    int index = FindNextRecord(fromIndex, goForward, goOnCycle, cycled);
    target = index >= 0 ? view->GetRecordByIndex(index) : nullptr;
    if (!target) {
      // 5. No next record.
      if (goForward && view->OptionsData()->Appending && CanAppend()) {
        CreateNewRecord(true);
        // False although a record may have been appended: the callers then neither move the
        // selection anchor nor set a cell, and CreateNewRecord places the focused item itself.
        return false;
      }
      TcxCustomGridTableController* master = MasterController();
      if (master) {
        TcxCustomGridView* masterView = master->GridView();
        int masterIndex = view->GetMasterGridRecordIndex();
        TcxCustomGridRecord* masterRecord =
            masterIndex >= 0 ? master->TableView()->GetRecordByIndex(masterIndex) : nullptr;
        bool masterFocusable = masterRecord && masterRecord->CanFocus();
        // Leaving a detail of master row 3 forward continues at row 4, with details off so that
        // the same detail is not entered again. Backward goes to row 3 itself; if that cannot take
        // the focus, the master searches back from it with details on, so it may end in the last
        // record of an earlier row's detail. In grid mode the first of these branches stops the
        // move.
        if (goForward || !masterFocusable) {
          if (DataController()->IsGridMode()) return false;
          return master->FocusNextRecord(masterIndex, goForward, !goForward, goOnCycle);
        }
        (void)masterView;
        target = masterRecord;
        master->FocusRecord(target);
        return target->Focused();
      }
      return false;
    }
  }
  // 6. Backward into an expanded master row: its detail's last record.
  if (!goForward && goIntoDetail && target->Expanded())
    if (TcxCustomGridRecord* last = target->GetLastFocusableChild(true)) target = last;
  // 7. The target may sit in a detail view: its own controller focuses it.
  TcxCustomGridTableView* owner = target->GridView();
  // A child record has its index in the detail's own data controller, so focusing it through this
  // one would hit an unrelated row.
  if (owner != view) {
    owner->Controller()->FocusRecord(target);
    return true;
  }
  FocusRecord(target);
  // The data controller may refuse the change, so success means that the focus really is on the
  // target's row.
  return DataController()->GetFocusedRowIndex() == target->Index();
}

bool TcxCustomGridTableController::FocusNextRecordWithSelection(int fromIndex, bool goForward, bool selection,
                                                                bool goIntoDetail, bool goOnCycle) {
  bool result = FocusNextRecord(fromIndex, goForward, goIntoDetail, goOnCycle);
  // The anchor moves only after a successful step and only in a multi-select view; a caller that
  // extends a range passes selection as false to keep the old anchor.
  if (result && selection && IsMultiSelectActive(false)) SetSelectionAnchorToFocused(true);
  return result;
}

bool TcxCustomGridTableController::FocusRecordWithSelection(int index, bool selection) {
  ChangeFocusedRecordIndex(index);
  // Compares the focused index and ignores the result of the call before it, which is also false
  // when the view could not take the focus.
  bool result = FocusedRecordIndex() == index;
  if (result && selection && IsMultiSelectActive(false)) SetSelectionAnchorToFocused(true);
  return result;
}

bool TcxCustomGridTableController::GoToFirst() { return FocusNextRecordWithSelection(-1, true, true, false, false); }

bool TcxCustomGridTableController::GoToLast(bool goIntoDetail) {
  // Cycling is on because a backward search from nowhere finds nothing without it.
  return FocusNextRecordWithSelection(-1, false, true, goIntoDetail, true);
}

bool TcxCustomGridTableController::GoToNext(bool goIntoDetail, bool selection) {
  return FocusNextRecordWithSelection(FocusedRecordIndex(), true, selection, goIntoDetail, false);
}

bool TcxCustomGridTableController::GoToPrev(bool goIntoDetail, bool selection) {
  return FocusNextRecordWithSelection(FocusedRecordIndex(), false, selection, goIntoDetail, false);
}

// With no record focused (a filter hid it, say) neither end is reached
// while some record can take the focus: the navigator's First and Last
// stay enabled and go there. The new item row, when focused, stands above
// the first record.
bool TcxCustomGridTableController::IsFirstRecordFocused() {
  bool cycled;
  const int focused = FocusedRecordIndex();
  // From nowhere a backward search without cycling finds nothing, which would read as standing on
  // the first record, so the question is put forward instead.
  if (focused == -1 && !DataController()->NewItemRowFocused()) return FindNextRecord(-1, true, false, cycled) == -1;
  return FindNextRecord(focused, false, false, cycled) == -1;
}

bool TcxCustomGridTableController::IsLastRecordFocused() {
  bool cycled;
  // With no record focused the search starts at row 0, so this is false while some record can take
  // the focus.
  return FindNextRecord(FocusedRecordIndex(), true, false, cycled) == -1;
}

// --- Focusing items and cells -------------------------------------------------------------------------------------

bool TcxCustomGridTableController::FocusNextItem(int fromItemIndex, bool goForward, bool goOnCycle,
                                                 bool fromNextRecord) {
  bool cycled;
  // The two flags both let the search wrap but differ afterwards: goOnCycle carries a wrapped move
  // on to the next record, while fromNextRecord just starts again within the current one.
  int index = FindNextItem(fromItemIndex, goForward, goOnCycle || fromNextRecord, cycled);
  if (index == -1) return false;
  TcxCustomGridTableItem* item = TableView()->VisibleItems(index);
  if (!cycled || !goOnCycle) {
    SetFocusedItem(item);
    return true;
  }
  TcxCustomDataController* data = DataController();
  TcxCustomGridRecord* focused = GetFocusedRecord();
  // Wrapping in the new-item row posts the record and focuses that row again, so one entry can
  // follow another without leaving it.
  if ((focused && focused->IsNewItemRecord()) || data->NewItemRowFocused()) {
    data->Post();
    data->SetNewItemRowFocused(true);
    // The wrapped item is focused only if the record changed and the new one has cells; at the
    // last record, or on a record without cells, the focused item stays as it was.
    SetFocusedItem(item);
  } else if (FocusNextRecord(FocusedRecordIndex(), goForward, false, false)) {
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (record && record->HasCells() && TableView()->OptionsSelection()->CellSelect()) SetFocusedItem(item);
  }
  return true;
}

bool TcxCustomGridTableController::FocusNextCell(bool goForward, bool cellsOnly) {
  TcxCustomGridRecord* record = GetFocusedRecord();
  TcxCustomGridTableView* view = TableView();
  if (record && record->HasCells() && view->OptionsSelection()->CellSelect())
    return FocusNextItem(FocusedItemIndex(), goForward, view->OptionsBehavior()->FocusCellOnCycle, false);
  if (cellsOnly || !view->OptionsBehavior()->FocusCellOnCycle) return false;
  bool result = FocusNextRecord(FocusedRecordIndex(), goForward, false, false);
  record = GetFocusedRecord();
  // Coming from a record without cells, the search starts from nowhere and may wrap, so of six
  // focusable items a forward move takes item 0 and a backward one item 5.
  if (record && record->HasCells()) FocusNextItem(-1, goForward, false, true);
  return result;
}

void TcxCustomGridTableController::FocusFirstItem() { FocusNextItem(-1, true, false, false); }

// --- Selection --------------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::IsMultiSelectActive(bool checkFocusedView) {
  return MultiSelect() && (!checkFocusedView || TableView()->GetFocused());
}

void TcxCustomGridTableController::ChangeRecordSelection(TcxCustomGridRecord* record, bool value) {
  if (record) record->SetSelected(value);
}

void TcxCustomGridTableController::SelectFocusedRecord() {
  TcxCustomDataController* data = DataController();
  int focused = FocusedRecordIndex();
  // Returns early when the selection is already just this record, which avoids clearing and
  // rebuilding it. Otherwise both changes are made within one update bracket, and without a
  // focused record the selection ends up empty.
  if (data->GetSelectedCount() == 1 && data->GetSelectedRowIndex(0) == focused) return;
  BeginUpdate();
  auto done = TScopeExit([this] { EndUpdate(); });
  data->ClearSelection();
  if (TcxCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(true);
}

void TcxCustomGridTableController::SetSelectionAnchor(int index) { DataController()->SetSelectionAnchor(index); }

void TcxCustomGridTableController::SetSelectionAnchorToFocused(bool selectOnlyFocused) {
  int focused = FocusedRecordIndex();
  if (focused == -1) return;
  SetSelectionAnchor(focused);
  if (selectOnlyFocused) SelectFocusedRecord();
}

void TcxCustomGridTableController::SelectFromAnchorToFocused(bool keepSelection) {
  TcxCustomDataController* data = DataController();
  int focused = FocusedRecordIndex();
  // Needs a focused record, and does nothing while a new record is being inserted. The anchor
  // itself does not move, so repeated calls can grow or shrink the range.
  if (focused == -1 || (data->GetEditState() & kStateInserting)) return;
  data->SelectFromAnchor(focused, keepSelection);
}

void TcxCustomGridTableController::ToggleFocusedRecordSelection() {
  if (TcxCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(!record->Selected());
}

void TcxCustomGridTableController::ClearSelection() { DataController()->ClearSelection(); }

bool TcxCustomGridTableController::IsKeyForMultiSelect(uint16_t key, TShiftState, bool focusChanged) {
  return key == VK_SPACE || key == VK_PRIOR || key == VK_NEXT || focusChanged;
}

bool TcxCustomGridTableController::IsKeySelectionAllowed(uint16_t key, TShiftState shift, bool focusChanged) {
  return IsMultiSelectActive(true) && IsKeyForMultiSelect(key, shift, focusChanged);
}

void TcxCustomGridTableController::DoKeySelection(uint16_t key, TShiftState shift) {
  // Called after the key has moved the focus. Ctrl+Space toggles the record, Shift extends from
  // the anchor, Ctrl alone moves the anchor and leaves the selection, and other combinations
  // select just the focused record. A key of 0 counts as no range key even with Shift down.
  if (key == VK_SPACE && shift == TShiftState{ssCtrl}) {
    ToggleFocusedRecordSelection();
    EatKeyPress = true;
  } else if (shift.Contains(ssShift) && key != 0) {
    SelectFromAnchorToFocused(false);
  } else {
    SetSelectionAnchorToFocused(shift != TShiftState{ssCtrl});
  }
}

bool TcxCustomGridTableController::IsMouseSelectionAllowed(TcxCustomGridHitTest* hitTest) {
  auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest);
  if (!IsMultiSelectActive(false) || !recordHitTest || !recordHitTest->CanSelect()) return false;
  TcxCustomGridRecord* record = recordHitTest->GetGridRecord();
  // The press must already have moved the focus to the clicked record; if the focus was refused,
  // the selection stays as it is.
  return record && record == GetFocusedRecord();
}

void TcxCustomGridTableController::DoMouseSelection(TcxCustomGridHitTest* hitTest, TShiftState shift) {
  // The unchecked cast relies on IsMouseSelectionAllowed having accepted this hit test.
  auto* recordHitTest = static_cast<TcxGridRecordHitTest*>(hitTest);
  TcxCustomGridRecord* record = recordHitTest->GetGridRecord();
  if (!record) return;
  TShiftState keys = shift * TShiftState{ssShift, ssAlt, ssCtrl};
  bool ctrlOnly = keys == TShiftState{ssCtrl};
  // A Shift press leaves the anchor where it was, since the range is measured from it.
  if (keys.Empty() || ctrlOnly) SetSelectionAnchor(record->Index());
  auto deferOrElse = [&](auto action) {
    // A press on a record that is already selected changes nothing until the button comes up, so a
    // multiple selection stays whole while the button is down. A double click acts at once.
    if (record->Selected() && !IsDblClick()) {
      FClickSelectionPending = true;
      FClickSelectionRecordIndex = record->Index();
    } else {
      action();
    }
  };
  if (ctrlOnly) {
    deferOrElse([&] { ToggleFocusedRecordSelection(); });
  } else if (keys == TShiftState{ssShift} || keys == TShiftState{ssShift, ssCtrl}) {
    SelectFromAnchorToFocused(keys.Contains(ssCtrl));
  } else {
    deferOrElse([&] { SelectFocusedRecord(); });
  }
}

void TcxCustomGridTableController::DoMouseUpSelection(TcxCustomGridHitTest* hitTest, TShiftState shift) {
  if (!FClickSelectionPending) return;
  auto* recordHitTest = static_cast<TcxGridRecordHitTest*>(hitTest);
  TcxCustomGridRecord* record = recordHitTest->GetGridRecord();
  // The postponed action runs only if the button comes up over the record it went down on. The
  // keys are read at the release, so letting go of Ctrl in between turns a toggle into a single
  // selection.
  if (!record || record->Index() != FClickSelectionRecordIndex) return;
  TShiftState keys = shift * TShiftState{ssShift, ssAlt, ssCtrl};
  if (keys == TShiftState{ssCtrl}) ToggleFocusedRecordSelection();
  else SelectFocusedRecord();
}

void TcxCustomGridTableController::CancelClickSelection() {
  FClickSelectionPending = false;
  FClickSelectionRecordIndex = -1;
}

void TcxCustomGridTableController::InvalidateFocusedRecord() {
  if (TcxCustomGridRecord* record = GetFocusedRecord()) record->Invalidate(nullptr);
}

void TcxCustomGridTableController::InvalidateSelection() {
  for (int i = 0; i < SelectedRecordCount(); ++i)
    if (TcxCustomGridRecord* record = SelectedRecords(i)) record->Invalidate(nullptr);
  InvalidateFocusedRecord();
}

// --- Top record index and scrolling -----------------------------------------------------------------------------

void TcxCustomGridTableController::InternalSetTopRecordIndex(int value) {
  if (value == FTopRecordIndex) return;
  int previous = FTopRecordIndex;
  // Set before the view is offset or laid out, because both work from the new top.
  FTopRecordIndex = value;
  if (value != -1) {
    TcxCustomGridTableView* view = TableView();
    // A layout made from no top record has no rows to keep. A full layout
    // still checks the new top against the records, so that a position
    // past the end comes back to the last page.
    TcxCustomGridTableViewInfo* info = TableViewInfo();
    // The cheapest way is tried first: with the top going from 10 to 13, the laid-out rows are
    // offset by 3 if both the view and its view info agree, and only otherwise is a new layout
    // made.
    int delta = value - previous;
    TcxGridControl* grid = view->GridControl();
    if (grid && grid->IsLayoutQueued(view)) {
      // The layout queued in the update bracket is made from the new top:
      // asking for another would lay the view out twice.
    } else if (previous != -1 && info && info->RecordsViewInfo() && view->CanOffset(delta) &&
               info->CanOffsetView(delta)) {
      view->Offset(delta, 0, 0);
    } else if (view->Level() && view->Level()->Count() > 0) {
      view->SizeChanged(!view->IsDetail(), false);
    } else {
      view->LayoutChanged(true);
    }
  }
  TableView()->DoTopRecordIndexChanged();
}

void TcxCustomGridTableController::SetTopRecordIndex(int value) {
  CheckTopRecordIndex(value);
  InternalSetTopRecordIndex(value);
}

void TcxCustomGridTableController::CheckTopRecordIndex(int& value) {
  // Scrolling the dataset or counting visible records may lead back here; the nested call then
  // leaves its value as it came, and the outer one does the clamping.
  if (FCheckingTopRecordIndex) return;
  FCheckingTopRecordIndex = true;
  auto done = TScopeExit([this] { FCheckingTopRecordIndex = false; });
  // In grid mode a top index outside the records first moves the dataset's
  // window by as much as is missing.
  TcxCustomDataController* data = DataController();
  bool gridMode = data->IsGridMode();
  if (value < 0) {
    // A top of -2 moves the window back by two records, after which the wanted record is the first
    // row.
    if (gridMode && !data->IsBOF()) data->Scroll(value);
    value = 0;
  }
  int count = data->GetRowCount();
  if (value > count - 1) {
    // With 20 rows and a wanted top of 22 the window moves forward by 3. The row count is read
    // again, since the move may have changed it.
    if (gridMode && !data->IsEOF()) data->Scroll(value - count + 1);
    value = data->GetRowCount() - 1;
  }
  int maxTop = GetMaxTopRecordIndex();
  if (value > maxTop) {
    // The same for a top beyond the last full page: with a limit of 15 and a top of 17, the window
    // moves by 2 and the limit is worked out anew. While a record is being inserted the window
    // stays put and the top is just cut to the limit.
    if (gridMode && !data->IsEOF() && !(data->GetEditState() & kStateInserting)) {
      data->Scroll(value - maxTop);
      maxTop = GetMaxTopRecordIndex();
    }
    value = maxTop;
  }
  // Without rows the steps above leave -1, which ends as 0 here.
  if (value < 0) value = 0;
}

int TcxCustomGridTableController::GetMaxTopRecordIndex() {
  int count = DataController()->GetRowCount();
  // Counts how many records fit upward from the last one: of 100 records with 12 fitting, the
  // highest top is 88, and when they all fit it is 0.
  return std::max(0, count - GetVisibleRecordCount(count - 1, false));
}

int TcxCustomGridTableController::GetVisibleRecordCount(int firstIndex, bool calculateDown) {
  TcxCustomGridViewInfo* viewInfo = ViewInfo();
  // Zero also tells callers that there is no room to count in, and they handle it apart from a
  // short page.
  if (IsRectEmpty(viewInfo->GetClientBounds())) return 0;
  int count = DataController()->GetRowCount();
  int fixed = TableView()->IsEqualHeightRecords() ? viewInfo->GetFixedVisibleRecordCount() : -1;
  if (fixed == -1) {
    // Records of differing heights: only a layout from that record can
    // tell. A view info that lays no records out shows them all.
    TcxCustomGridTableViewInfo* tableViewInfo = TableViewInfo();
    // The standing layout is asked first, and a new calculation is made only when it answers with
    // a negative count. An index outside the rows counts as 0.
    if (!tableViewInfo) fixed = count;
    else if (firstIndex < 0 || firstIndex >= count) return 0;
    else if (int known = tableViewInfo->LaidOutVisibleRecordCount(firstIndex, calculateDown); known >= 0) return known;
    else return tableViewInfo->CalculateVisibleRecordCount(firstIndex, calculateDown);
  }
  // Counting down is limited by the rows that are left, counting up by the rows above: with 12
  // fitting and 100 rows, index 95 gives 5 downward and index 4 gives 5 upward.
  return calculateDown ? std::min(fixed, std::max(0, count - firstIndex)) : std::min(fixed, firstIndex + 1);
}

void TcxCustomGridTableController::ShowNextPage() {
  SetTopRecordIndex(FTopRecordIndex + GetVisibleRecordCount(FTopRecordIndex, true));
}

void TcxCustomGridTableController::ShowPrevPage() {
  SetTopRecordIndex(FTopRecordIndex - GetVisibleRecordCount(FTopRecordIndex, true));
}

void TcxCustomGridTableController::ScrollPage(bool forward) {
  // The data controller services may take over the scrolling; true from them means it is done, and
  // the top index is left alone.
  if (TableView()->DataControllerServices()->DoScrollPage(forward)) return;
  if (forward) ShowNextPage();
  else ShowPrevPage();
}

void TcxCustomGridTableController::ScrollRecords(bool forward, int count) {
  if (TableView()->DataControllerServices()->DoScroll(forward)) return;
  SetTopRecordIndex(FTopRecordIndex + (forward ? count : -count));
}

void TcxCustomGridTableController::FocusNextPage(bool selection) {
  MakeFocusedRecordVisible();
  int visible = GetVisibleRecordCount(FTopRecordIndex, true);
  if (visible == 0) return;
  // With 12 rows from top 20, the first call focuses row 31. The next one finds the focus there,
  // turns the page to 32, counts again because the new page may hold another number, and focuses
  // row 43.
  if (FocusedRecordIndex() == FTopRecordIndex + visible - 1) {
    ShowNextPage();
    visible = GetVisibleRecordCount(FTopRecordIndex, true);
  }
  FocusRecordWithSelection(FTopRecordIndex + visible - 1, selection);
}

void TcxCustomGridTableController::FocusPrevPage(bool selection) {
  MakeFocusedRecordVisible();
  // The page turns only if the focus is already on its first row: from row 25 with top 20, the
  // first call goes to 20 and the second a page further up.
  if (FocusedRecordIndex() == FTopRecordIndex) ShowPrevPage();
  FocusRecordWithSelection(FTopRecordIndex, selection);
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* record) {
  TcxCustomGridTableView* view = TableView();
  if (!record || !view->GridControl()) return;
  int index = record->Index();
  if (index < FTopRecordIndex) SetTopRecordIndex(index);
  for (;;) {
    int visible = GetVisibleRecordCount(FTopRecordIndex, true);
    if (visible == 0) {
      if (FTopRecordIndex < index) SetTopRecordIndex(index);
      break;
    }
    // With top 20, 12 rows and record 40, the top becomes 40 - 12 + 1 = 29, which makes 40 the
    // last visible row. Where heights differ the count may change with the top, so it is checked
    // again until the record fits or the top no longer moves.
    if (index < FTopRecordIndex + visible) break;
    int top = FTopRecordIndex;
    SetTopRecordIndex(index - GetVisibleRecordCount(index, false) + 1);
    if (FTopRecordIndex == top) break;
  }
  if (TcxCustomGridTableController* master = MasterController()) {
    int masterIndex = view->GetMasterGridRecordIndex();
    // A record of a detail is in sight only if its master row is, so the request climbs level by
    // level.
    if (masterIndex >= 0) master->MakeRecordVisible(master->TableView()->GetRecordByIndex(masterIndex));
  }
}

void TcxCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(GetFocusedRecord()); }

void TcxCustomGridTableController::MakeFocusedItemVisible() {
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
}

int TcxCustomGridTableController::GetScrollBarOffsetBegin() {
  // In grid mode the scroll bar gets one extra position at each end where the dataset goes on
  // beyond the window. A window of 50 rows in the middle gives 52 positions, and top row 0 stands
  // at position 1.
  return DataController()->IsGridMode() && !DataController()->IsBOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarOffsetEnd() {
  return DataController()->IsGridMode() && !DataController()->IsEOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarPos() {
  int pos = TableView()->DataControllerServices()->GetScrollBarPos();
  return pos != -1 ? pos : GetScrollBarOffsetBegin() + FTopRecordIndex;
}

int TcxCustomGridTableController::GetScrollBarRecordCount() {
  int count = TableView()->DataControllerServices()->GetScrollBarRecordCount();
  return count != -1 ? count
                     : GetScrollBarOffsetBegin() + DataController()->GetRowCount() + GetScrollBarOffsetEnd();
}

void TcxCustomGridTableController::SetScrollBarPos(int value) {
  if (TableView()->DataControllerServices()->SetScrollBarPos(value)) return;
  // Dragging to position 0 gives a top of -1, which has to pass through the clamping to move the
  // dataset's window. Outside grid mode positions equal row indexes and are set directly.
  if (DataController()->IsGridMode()) SetTopRecordIndex(value - GetScrollBarOffsetBegin());
  else InternalSetTopRecordIndex(value);
}

// Setting the same index again passes it through the clamping, which pulls it back when rows have
// gone or more of them fit.
void TcxCustomGridTableController::RecheckTopRecordIndex() { SetTopRecordIndex(FTopRecordIndex); }

// Opens the bracket that AfterRecordsOffset closes on the editing controller; an offset of the
// rows needs both calls, in this order.
void TcxCustomGridTableController::BeforeRecordsOffset() { EditingController()->BeforeViewInfoCalculation(); }

void TcxCustomGridTableController::AfterRecordsOffset() {
  // The rows moved under a still mouse.
  Site()->RefreshMouseLater();
  EditingController()->UpdateEditPlacement();
  EditingController()->AfterViewInfoCalculation();
  UpdateScrollBars();
}

// The horizontal scroll bar has to stay while the navigator is shown.
bool TcxCustomGridTableController::CanHScrollBarHide() { return !TableView()->OptionsView()->Navigator(); }

// --- New records ------------------------------------------------------------------------------------------------

void TcxCustomGridTableController::CreateNewRecord(bool atEnd) {
  TcxCustomDataController* data = DataController();
  // Read before the new record is made, since that may close the editor. The editor is shown again
  // only after the first focusable item has the focus.
  bool editorShown = EditingController()->IsEditing();
  if (atEnd && CanAppend()) data->Append();
  else if (!atEnd && CanInsert(false)) data->Insert();
  // Tests the resulting state and not whether a call was made, so the focus also goes to the first
  // item when a new record was already being inserted.
  if ((data->GetEditState() & kStateInserting) && TableView()->OptionsBehavior()->FocusFirstCellOnNewRecord) {
    FocusFirstItem();
    if (editorShown) EditingController()->ShowEdit(nullptr);
  }
}

// --- Drag opening -----------------------------------------------------------------------------------------------

bool TcxGridDragOpenInfoExpand::Equals(TcxCustomGridDragOpenInfo* info) {
  // The cast is reached only after the base comparison has accepted the other object, so it relies
  // on that comparison to keep out other kinds.
  return TcxCustomGridDragOpenInfo::Equals(info) &&
         static_cast<TcxGridDragOpenInfoExpand*>(info)->GridRecord == GridRecord;
}

void TcxGridDragOpenInfoExpand::Run() {
  // The record is looked up when the opening runs, and nothing happens if the reference no longer
  // yields one.
  if (TcxCustomGridRecord* record = GridRecord.Get()) record->Expand(false);
}

}  // namespace tarnel::grid
