// The table controller's input: keys and characters, incremental search,
// deleting, the automatic editor, focus following, the mouse, pull
// focusing, drag-and-drop and its timers.
#include "grid/controller/tablecontroller.h"

#include <utility>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/controllerstrings.h"
#include "grid/data/griddatacontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/items/gridtableitem.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "editors/core/customedit.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/timer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

namespace {
// Set to nullptr when the view goes while it is watched.
class TViewGuard {
public:
  // Registers the address of the FView member itself, so the view can null it when it goes.
  // Alive() then answers without touching the view.
  explicit TViewGuard(TcxCustomGridView* view) : FView(view) { FView->AddFreeGuard(&FView); }
  ~TViewGuard() {
    // A view that is gone has already nulled FView, so only a living one is asked to drop the
    // registration. Without this it would keep a pointer into a dead stack frame.
    if (FView) FView->RemoveFreeGuard(&FView);
  }
  // A copy would hold its FView at an address that was never registered, and would go on pointing
  // at a view that is gone.
  TViewGuard(const TViewGuard&) = delete;
  TViewGuard& operator=(const TViewGuard&) = delete;
  bool Alive() const { return FView != nullptr; }

private:
  TcxCustomGridView* FView;
};

// The modifier keys held are exactly `keys`.
bool OnlyShift(TShiftState shift, TShiftState keys) { return shift * TShiftState{ssShift, ssAlt, ssCtrl} == keys; }

// The timer is made without an owner component, so the unique_ptr alone holds it; callers keep it
// in a member and end the ticking by resetting that member.
std::unique_ptr<TTimer> MakeTimer(uint32_t interval, TNotifyEvent onTimer) {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(interval);
  timer->SetOnTimer(std::move(onTimer));
  return timer;
}
}  // namespace

// --- Keys -------------------------------------------------------------------------------------------------------

void TcxCustomGridTableController::KeyDown(uint16_t& key, TShiftState shift) {
  // Handling the key can destroy the view, and this controller with it, so no member may be read
  // after the base call until the guard has been asked.
  TViewGuard guard(GridView());
  int top = FTopRecordIndex;
  // A running search sees the key first. If it uses the key it sets it to 0, and the steps below
  // then find nothing to act on.
  if (IsIncSearching()) ProcessIncSearchKeyDown(key, shift);
  // Taken after the search step, so a record move made by the search does not count as a focus
  // change caused by this key.
  int focused = FocusedRecordIndex();
  TcxCustomGridController::KeyDown(key, shift);
  if (!guard.Alive()) {
    // The view is gone: the key is marked as used and the method leaves without touching any
    // member.
    key = 0;
    return;
  }
  // Selection follows the focus move, since it needs to know whether the key changed the focused
  // record. It gets the key as the handlers above left it, possibly 0.
  if (IsKeySelectionAllowed(key, shift, FocusedRecordIndex() != focused)) DoKeySelection(key, shift);
  // After a scroll the window is repainted at once instead of waiting for the next paint message.
  // A site without a handle has nothing to paint.
  if (FTopRecordIndex != top && Site()->HandleAllocated()) Site()->Update();
}

void TcxCustomGridTableController::DoKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomGridTableView* view = TableView();
  // The focused record has the first chance and may zero the key, which then matches no case
  // below. A key passed on by the editor skips the record and goes straight to the switch.
  if (!ProcessingEditKey)
    if (TcxCustomGridRecord* record = GetFocusedRecord()) record->KeyDown(key, shift);
  bool plainOrShift = OnlyShift(shift, {}) || OnlyShift(shift, {ssShift});
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
      // Tab and Enter each answer to their own option. With the option on, the key is consumed
      // even if FocusNextCell finds nowhere to go; with Ctrl or Alt held it is left alone.
      if ((key == VK_TAB ? view->OptionsBehavior()->FocusCellOnTab() : view->OptionsBehavior()->GoToNextCellOnEnter) &&
          plainOrShift) {
        FocusNextCell(!shift.Contains(ssShift), false);
        key = 0;
      }
      break;
    case VK_ESCAPE:
      DataController()->CancelEdit();
      break;
    case VK_PRIOR:
      FocusPrevPage(false);
      break;
    case VK_NEXT:
      FocusNextPage(false);
      break;
    case VK_INSERT:
      if (OnlyShift(shift, {}) && CanInsert(true)) CreateNewRecord(false);
      break;
    case VK_DELETE:
      // Delete, plain or with Ctrl, is consumed even when CanDelete refuses. The options are
      // checked here, because DeleteSelection itself asks CanDelete without them.
      if (OnlyShift(shift, {}) || OnlyShift(shift, {ssCtrl})) {
        if (CanDelete(true)) DeleteSelection();
        key = 0;
      }
      break;
    case 'A':
      if (OnlyShift(shift, {ssCtrl})) DataController()->SelectAll();
      break;
    default:
      break;
  }
}

bool TcxCustomGridTableController::IsKeyForController(uint16_t key) {
  switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and right are claimed only while the editor is permanently shown; otherwise they
      // answer false like the unlisted keys.
      return TableView()->OptionsBehavior()->AlwaysShowEditor;
    default:
      return false;
  }
}

void TcxCustomGridTableController::KeyPress(wchar_t& key) {
  TcxCustomGridController::KeyPress(key);
  // Works once: the first character to arrive resets the flag and reaches neither the search nor
  // the focused record.
  if (EatKeyPress) {
    EatKeyPress = false;
    return;
  }
  // Lets in backspace (8) and everything from the space (32) up; other control characters, such as
  // Enter (13), skip the search.
  if (key == 8 || key >= 32) {
    TcxCustomGridTableItem* item = GetItemForIncSearching();
    if (item && item->CanIncSearch() && !DataController()->IsEditing()) {
      // The search goes by whole characters: the first half of a pair
      // waits for its second, and a half without its partner is dropped.
      const std::wstring typed = JoinTypedUnit(FIncSearchHighSurrogate, key);
      // Backspace adds nothing here, because ProcessIncSearchKeyDown has already shortened the
      // text on the key press. Its character is still consumed below, so it does not reach the
      // record.
      if (key != 8 && !typed.empty()) SetIncSearchingText(IncSearchingText() + WideToUtf8(typed));
      key = 0;
    }
  }
  // Any half held for the record is taken out first and put back only if this character gets as
  // far as the record. One consumed by the search, or typed with no record focused, thereby drops
  // the held half.
  const wchar_t heldForEditor = std::exchange(FEditHighSurrogate, 0);
  if (key == 0) return;
  TcxCustomGridRecord* record = GetFocusedRecord();
  if (!record) return;
  // The record gets whole characters, so that the editor it starts by key
  // gets one. Both halves of a pair may be queued here before the editor
  // takes the focus, and the second would then find the grid editing: the
  // first waits for its partner instead, and a half without one is dropped.
  FEditHighSurrogate = heldForEditor;
  const std::wstring character = JoinTypedUnit(FEditHighSurrogate, key);
  if (character.empty()) {
    // Nothing complete to deliver yet, so the unit is consumed and the record is not called.
    key = 0;
    return;
  }
  char32_t ch = key;
  // Joins a surrogate pair into one code point. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  if (character.size() == 2)
    ch = 0x10000 + ((char32_t(character[0]) - 0xD800) << 10) + (char32_t(character[1]) - 0xDC00);
  record->KeyPress(ch);
  // The record may zero or replace the character. A replacement is written back only for a single
  // unit, as a joined pair does not fit in `key`.
  if (ch == 0) key = 0;
  else if (character.size() == 1) key = static_cast<wchar_t>(ch);
}

// --- Incremental search -----------------------------------------------------------------------------------------

TcxCustomGridTableItem* TcxCustomGridTableController::GetItemForIncSearching() {
  TcxCustomGridTableView* view = TableView();
  // With cell selection the search goes to the focused item, which may be nullptr. Otherwise the
  // configured item wins, then the first visible one; with no visible items there is nothing to
  // search.
  if (view->OptionsSelection()->CellSelect()) return FFocusedItem;
  if (TcxCustomGridTableItem* item = view->OptionsBehavior()->IncSearchItem) return item;
  return view->VisibleItemCount() > 0 ? view->VisibleItems(0) : nullptr;
}

// There is no separate flag: a search is running exactly while its text is not empty.
bool TcxCustomGridTableController::IsIncSearching() { return !DataController()->Search().GetSearchText().empty(); }

TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() {
  return IsIncSearching() ? TableView()->ItemByIndex(DataController()->Search().GetItemIndex()) : nullptr;
}

std::string TcxCustomGridTableController::IncSearchingText() { return DataController()->Search().GetSearchText(); }

void TcxCustomGridTableController::SetIncSearchingText(const std::string& value) {
  if (value == IncSearchingText()) return;
  // A running search stays with the item it began on, even if the focus has since moved to
  // another; only a new search picks its item afresh.
  TcxCustomGridTableItem* item = IsIncSearching() ? IncSearchingItem() : GetItemForIncSearching();
  if (!item) return;
  if (value.empty()) CancelIncSearching();
  else DataController()->Search().Locate(item->Index(), value);
}

void TcxCustomGridTableController::CancelIncSearching() {
  DataController()->Search().Cancel();
}

void TcxCustomGridTableController::ProcessIncSearchKeyDown(uint16_t& key, TShiftState shift) {
  switch (key) {
    case VK_BACK: {
      std::wstring text = Utf8ToWide(IncSearchingText());
      // Removing the last unit leaves an empty text, which SetIncSearchingText turns into a
      // cancel: backspace on "a" ends the search.
      if (!text.empty()) text.pop_back();
      SetIncSearchingText(WideToUtf8(text));
      key = 0;
      break;
    }
    case VK_ESCAPE:
      CancelIncSearching();
      // Consuming Escape keeps DoKeyDown from also cancelling the record's edit: the first press
      // ends the search, and a second one gets through.
      key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      // Only Ctrl with an arrow steps between matches; without it the key stays unused here and
      // moves the focus as usual.
      if (OnlyShift(shift, {ssCtrl})) {
        DataController()->Search().LocateNext(key == VK_DOWN);
        key = 0;
      }
      break;
    default:
      break;
  }
}

// --- Deleting ---------------------------------------------------------------------------------------------------

void TcxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TcxCustomDataController* data = DataController();
  int selected = data->GetSelectedCount();
  // Decides between deleting the selection and the focused record. With only row 4 selected and
  // the focus on row 4 it is false, so the prompt speaks of the focused record; with the focus on
  // row 7 it is true, and row 4 is what goes.
  bool several = MultiSelect() && selected > 0 && !(selected == 1 && data->GetSelectedRowIndex(0) == FocusedRecordIndex());
  if (TableView()->OptionsData()->DeletingConfirmation) {
    std::string text = cxGetResourceString(several ? scxGridDeletingSelectedConfirmationText
                                                   : scxGridDeletingFocusedConfirmationText);
    TcxGridSite* site = Site();
    void* owner = site->HandleAllocated() ? site->Handle() : nullptr;
    int answer = Service<TMessageBoxService>().Show(owner, text, cxGetResourceString(scxGridDeletingConfirmationCaption),
                                                    MB_OKCANCEL | MB_ICONQUESTION);
    if (answer != IDOK) return;
  }
  if (several) data->DeleteSelection();
  else data->DeleteFocused();
}

// --- The automatic editor ---------------------------------------------------------------------------------------

void TcxCustomGridTableController::CheckEdit() {
  // Cleared before the editor is shown, so a request made while it opens is kept for the next
  // paint. A request is used up even when the options then show no editor.
  FCheckEditPending = false;
  if (AllowCheckEdit && TableView()->OptionsBehavior()->AlwaysShowEditor) EditingController()->ShowEdit(nullptr);
}

void TcxCustomGridTableController::ScheduleCheckEdit() {
  // Only notes the wish; AfterPaint fulfils it through CheckEditIfScheduled, once the view has
  // been painted. CheckEdit is the way to do it at once.
  if (AllowCheckEdit) FCheckEditPending = true;
}

void TcxCustomGridTableController::CheckEditIfScheduled() {
  if (FCheckEditPending) CheckEdit();
}

void TcxCustomGridTableController::BeforePaint() {
  TcxCustomGridController::BeforePaint();
  EditingController()->UpdateEditIfNeeded();
}

void TcxCustomGridTableController::AfterPaint() {
  TcxCustomGridController::AfterPaint();
  CheckEditIfScheduled();
}

// --- Focus ------------------------------------------------------------------------------------------------------

void TcxCustomGridTableController::FocusGained() {
  // When the editing controller does not let the site take the focus, the whole step is skipped,
  // the base's part included.
  if (!EditingController()->CanFocusSite()) return;
  TcxCustomGridController::FocusGained();
  InvalidateFocusedRecord();
  ScheduleCheckEdit();
}

void TcxCustomGridTableController::FocusLost() {
  TcxCustomGridController::FocusLost();
  UnselectOnExit(GetFocusedRecord());
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::BeforeFocusLost() {
  bool destroying = GridView()->IsDestroying();
  // The editor closes before the post, so that its value is already in the record when that is
  // saved. A view being destroyed neither accepts the value nor posts.
  EditingController()->HideEdit(!destroying);
  if (!destroying && DataController()->IsEditing()) DataController()->Post();
}

void TcxCustomGridTableController::DoExit() {
  // Either the whole edit is dropped or the editor's value is handed over; posting the record is
  // left to BeforeFocusLost.
  if (IsCancelOnExitNeeded()) DataController()->CancelEdit();
  else EditingController()->UpdateValue();
}

void TcxCustomGridTableController::DetailFocused(TcxCustomGridView* detail) {
  int masterIndex = detail->GetMasterGridRecordIndex();
  bool saved = FocusMakesViewFocused;
  // The focus is in the detail, so the master only moves its focused record to the one holding it,
  // without taking the focus back or scrolling. The old setting returns on scope exit, even if the
  // move raises.
  FocusMakesViewFocused = false;
  auto restore = TScopeExit([&] { FocusMakesViewFocused = saved; });
  ChangeFocusedRecordIndex(masterIndex);
}

void TcxCustomGridTableController::MakeDetailVisible(TcxCustomGridView* detail) {
  MakeRecordVisible(TableView()->GetRecordByIndex(detail->GetMasterGridRecordIndex()));
}

bool TcxCustomGridTableController::MayFocus() {
  if (!TcxCustomGridController::MayFocus()) return false;
  TcxGridEditingController* editing = EditingController();
  // Without the focus on the site or without an open editor there is nothing to ask. Otherwise a
  // permanently shown editor always answers no, and any other lets its validation decide.
  if (!Site()->IsFocused() || !editing->Edit()) return true;
  if (TableView()->OptionsBehavior()->AlwaysShowEditor) return false;
  return editing->Edit()->ValidateEdit(false);
}

bool TcxCustomGridTableController::HasFocusedControls() {
  if (TcxCustomGridController::HasFocusedControls()) return true;
  // The member is tested directly, since a controller not yet made can have no focused editor.
  return FEditingController && FEditingController->EditFocused();
}

void TcxCustomGridTableController::ViewShown() {
  TcxCustomGridController::ViewShown();
  InvalidateSelection();
}

bool TcxCustomGridTableController::IsDataFullyVisible() {
  // Counts from the top record, so a scrolled view answers false: of 10 rows with the top at 3, at
  // most 7 can be counted.
  return GetVisibleRecordCount(FTopRecordIndex, true) == DataController()->GetRowCount();
}

// --- Mouse ------------------------------------------------------------------------------------------------------

void TcxCustomGridTableController::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  EditingController()->StopEditingByTimer();
  // Taking the focus for the press asked the editor to close, and its value
  // was refused: the error is told and the editor took the focus back with
  // the typed text. The press ends there, as a refused Enter or Tab does:
  // focusing a record or an item would only ask the editor again.
  FPressRefused = IsPressRefusedByEdit();
  if (FPressRefused) return;
  TViewGuard guard(GridView());
  // Runs after the base handler whether it returned or raised, so the press still selects; an
  // exception then continues on its way. The hit test is taken afresh, because the handler may
  // have scrolled or changed the records.
  auto after = [&] {
    if (!guard.Alive()) return;
    TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
    if (IsMouseSelectionAllowed(hitTest)) DoMouseSelection(hitTest, shift);
    if (dynamic_cast<TcxGridRecordHitTest*>(hitTest) && TableView()->OptionsBehavior()->PullFocusing &&
        Site()->MouseCapture())
      StartPullFocusing();
  };
  try {
    TcxCustomGridController::MouseDown(button, shift, x, y);
  } catch (...) {
    after();
    throw;
  }
  after();
}

TcxCustomGridRecord* TcxCustomGridTableController::RecordAt(int x, int y) {
  // A hit on anything but a record fails the cast and gives nullptr, so callers can treat the
  // result as "over a record or not".
  auto* hitTest = dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(x, y));
  return hitTest ? hitTest->GetGridRecord() : nullptr;
}

void TcxCustomGridTableController::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomGridController::MouseMove(shift, x, y);
  if (!FPullFocusing) return;
  if (TcxCustomGridRecord* record = RecordAt(x, y)) {
    // Back over a record, the automatic scrolling ends and the focus follows the mouse directly
    // again.
    FPullFocusingScrollTimer.reset();
    FocusRecord(record);
    if (Site()->HandleAllocated()) Site()->Update();
  } else {
    bool goForward;
    // A spot inside the records area but on no record gives no direction, and a timer already
    // running is left as it is.
    if (GetPullFocusingScrollingDirection(x, y, goForward)) StartPullFocusingScrolling(goForward);
  }
}

void TcxCustomGridTableController::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FPressRefused) {
    // The base never saw this press, so it is not given the release either; only the flag and a
    // pending click are cleared.
    FPressRefused = false;
    CancelClickSelection();
    return;
  }
  TcxCustomGridController::MouseUp(button, shift, x, y);
  // Following stops on the release of any button, while only the left one goes on to select.
  StopPullFocusing();
  if (button == mbLeft) {
    TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
    if (IsMouseSelectionAllowed(hitTest)) DoMouseUpSelection(hitTest, shift);
  }
  CancelClickSelection();
}

bool TcxCustomGridTableController::StartDragAndDrop(const TPoint& p) {
  // Nothing is dragged from a press the editor's refusal ended (see
  // MouseDown): the drag would start before the press is turned away.
  if (IsPressRefusedByEdit()) return false;
  return TcxCustomGridController::StartDragAndDrop(p);
}

// A refusal an earlier exit left, with the editor no longer focused (the
// application went inactive), is not this press's: the press then closes
// the editor as any focus move does, which tells the refusal again.
bool TcxCustomGridTableController::IsPressRefusedByEdit() {
  TcxGridEditingController* editing = EditingController();
  return editing->IsEditing() && editing->IsErrorOnEditExit() && editing->EditFocused();
}

void TcxCustomGridTableController::CancelMouseOperations() {
  TcxCustomGridController::CancelMouseOperations();
  StopPullFocusing();
  CancelClickSelection();
}

bool TcxCustomGridTableController::GetPullFocusingScrollingDirection(int x, int y, bool& goForward) {
  TRect area;
  ViewInfo()->GetRecordsAreaBounds(area);
  bool horizontal = IsRecordsScrollHorizontal();
  int pos = horizontal ? x : y;
  // The area is half-open. With Top 20 and Bottom 220, y = 19 scrolls back, 20 to 219 give no
  // direction, and 220 scrolls forward. goForward is set only when the result is true.
  if (pos < (horizontal ? area.Left : area.Top)) {
    goForward = false;
    return true;
  }
  if (pos >= (horizontal ? area.Right : area.Bottom)) {
    goForward = true;
    return true;
  }
  return false;
}

void TcxCustomGridTableController::StopPullFocusing() {
  FPullFocusingScrollTimer.reset();
  FPullFocusing = false;
}

void TcxCustomGridTableController::StartPullFocusingScrolling(bool goForward) {
  // Stored before the timer check, so a timer already running just turns round instead of starting
  // over.
  FPullFocusingScrollDirection = goForward;
  if (!FPullFocusingScrollTimer)
    FPullFocusingScrollTimer = MakeTimer(10, [this](TObject*) { PullFocusingTimerFired(); });
}

void TcxCustomGridTableController::PullFocusingTimerFired() {
  // Each tick moves one record on from the focused one. It neither enters details nor wraps, so it
  // comes to rest at the first or last record.
  FocusNextRecord(FocusedRecordIndex(), FPullFocusingScrollDirection, false, false);
  if (Site()->HandleAllocated()) Site()->Update();
}

// --- Drag and drop ----------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::CanDrag(int x, int y) {
  return TcxCustomGridController::CanDrag(x, y) && RecordAt(x, y) != nullptr;
}

void TcxCustomGridTableController::BeforeStartDrag() {
  TcxCustomGridController::BeforeStartDrag();
  TcxCustomDataController* data = DataController();
  if (data->IsEditing()) {
    // An edit under way is ended either way, posted or cancelled, before the drag goes on.
    if (data->GetEditState() & 8) data->Post();
    else data->CancelEdit();
  }
}

void TcxCustomGridTableController::StartDrag(TDragObject*& dragObject) {
  TcxCustomGridController::StartDrag(dragObject);
  Site()->SetDragCursor(SelectedRecordCount() >= 2 ? crcxMultiDrag : crcxDrag);
}

void TcxCustomGridTableController::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  TcxCustomGridController::DragOver(source, x, y, state, accept);
  TcxCustomGridTableOptionsBehavior* behavior = TableView()->OptionsBehavior();
  // On leaving, each enabled effect gets its off state here: scrolling stops, the opening info is
  // cleared and the highlight goes.
  bool leaving = state == dsDragLeave;
  if (behavior->DragScrolling) {
    TcxDirection direction = GetDragScrollDirection(x, y);
    if (direction != dirNone && !leaving) StartDragScrolling(direction);
    else StopDragScrolling();
  }
  if (behavior->DragOpening)
    if (TcxGridControl* grid = TableView()->GridControl()) {
      TcxCustomGridDragOpenInfo* info = leaving ? nullptr : GetDragOpenInfo(ViewInfo()->GetHitTest(x, y));
      if (info) grid->Controller()->SetDragOpenInfo(info);
      else grid->Controller()->ClearDragOpenInfo();
    }
  if (behavior->DragHighlighting) SetDragHighlightedRecord(leaving ? nullptr : RecordAt(x, y));
  // Skipped on leaving, so dragging out of the view does not move the focus.
  if (!leaving && behavior->DragFocusing == dfDragOver) ProcessDragFocusing(x, y);
}

void TcxCustomGridTableController::DragDrop(TObject* source, int x, int y) {
  // The focus moves before the base handles the drop, so whatever handles it already finds the
  // target record focused.
  if (TableView()->OptionsBehavior()->DragFocusing == dfDragDrop) ProcessDragFocusing(x, y);
  TcxCustomGridController::DragDrop(source, x, y);
}

void TcxCustomGridTableController::EndDrag(TObject* target, int x, int y) {
  // Everything DragOver may have switched on is cleared without asking the options, so nothing
  // stays behind once the drag is over.
  SetDragHighlightedRecord(nullptr);
  if (TcxGridControl* grid = TableView()->GridControl()) grid->Controller()->ClearDragOpenInfo();
  StopDragScrolling();
  TcxCustomGridController::EndDrag(target, x, y);
}

TcxDirection TcxCustomGridTableController::GetDragScrollDirection(int x, int y) {
  TcxCustomGridRecord* record = RecordAt(x, y);
  if (!record) return dirNone;
  bool horizontal = IsRecordsScrollHorizontal();
  // With the top at 10 and 5 records visible, record 10 scrolls back, 14 (14 - 10 >= 4) forward,
  // and 12 not at all. If only one record is visible, this test comes first and the direction is
  // back.
  if (record->Index() == FTopRecordIndex) return horizontal ? dirLeft : dirUp;
  if (record->Index() - FTopRecordIndex >= GetVisibleRecordCount(FTopRecordIndex, true) - 1)
    return horizontal ? dirRight : dirDown;
  return dirNone;
}

void TcxCustomGridTableController::StartDragScrolling(TcxDirection direction) {
  FDragScrollDirection = direction;
  if (!FDragScrollTimer) FDragScrollTimer = MakeTimer(20, [this](TObject*) { DragScrollTimerFired(); });
}

void TcxCustomGridTableController::StopDragScrolling() {
  FDragScrollTimer.reset();
  FDragScrollDirection = dirNone;
}

void TcxCustomGridTableController::DragScrollTimerFired() {
  Site()->ScrollFromBar(FDragScrollDirection);
  if (Site()->HandleAllocated()) Site()->Update();
}

TcxCustomGridDragOpenInfo* TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* hitTest) {
  auto* expand = dynamic_cast<TcxGridExpandButtonHitTest*>(hitTest);
  TcxCustomGridRecord* record = expand ? expand->GetGridRecord() : nullptr;
  // A new object per call, made only over an expand button; DragOver hands it to the grid's
  // controller and does not delete it.
  return record ? new TcxGridDragOpenInfoExpand(record) : nullptr;
}

void TcxCustomGridTableController::ProcessDragFocusing(int x, int y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(x, y);
  if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) {
    // Goes through the record's own view, so the right controller moves its focus even if the
    // record is not one of this view's.
    if (TcxCustomGridRecord* record = recordHitTest->GetGridRecord()) record->GridView()->Controller()->FocusRecord(record);
  } else if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest)) {
    // Over a part of a view without records, the view takes the focus and its focused record is
    // not set here.
    if (viewHitTest->GridView) viewHitTest->GridView->SetFocused(true);
  }
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* record) {
  TcxGridRecordRef ref = TcxGridRecordRef::Of(record);
  if (ref == FDragHighlightedRecord) return;
  TcxGridRecordRef old = FDragHighlightedRecord;
  // Stored before either record is invalidated, so both are repainted against the new highlight.
  FDragHighlightedRecord = ref;
  // A record without an object is not shown: nothing to repaint.
  if (TcxCustomGridRecord* shown = old.Find()) shown->Invalidate(nullptr);
  if (record) record->Invalidate(nullptr);
}

void TcxCustomGridTableController::BeginDragAndDrop() {
  EditingController()->HideEdit(true);
  TcxCustomGridController::BeginDragAndDrop();
}

void TcxCustomGridTableController::EndDragAndDrop(bool accepted) {
  TcxCustomGridController::EndDragAndDrop(accepted);
  // Brings back a permanently shown editor, which BeginDragAndDrop had closed, whether or not the
  // drop was accepted.
  CheckEdit();
}

// --- Grid mode buffer -------------------------------------------------------------------------------------------

void TcxCustomGridTableController::StartGridModeBufferCountUpdate() {
  // One check at a time: requests made while one is pending merge into it, and outside grid mode
  // there is no buffer to check.
  if (!DataController()->IsGridMode() || FGridModeBufferUpdatePending) return;
  FGridModeBufferUpdatePending = true;
  FGridModeBufferTimer = MakeTimer(1, [this](TObject*) { GridModeBufferTimerFired(); });
}

void TcxCustomGridTableController::GridModeBufferTimerFired() {
  // While the layout is being calculated, the timer is left running and the next tick tries again.
  if (ViewInfo()->IsCalculating()) return;
  // Disabled rather than reset: this code runs inside the timer's own handler, and destroying the
  // timer here would destroy that handler too. The next request replaces it.
  FGridModeBufferTimer->SetEnabled(false);
  // The check reloads the window, and the reload reports the focused record
  // as changed, which asks for a check: still pending meanwhile, that ask
  // is dropped, or the check would run again on every tick for ever.
  auto done = TScopeExit([this] { FGridModeBufferUpdatePending = false; });
  TableView()->DataControllerServices()->CheckGridModeBufferCount();
}

}  // namespace tarnel::grid
