// The editing controller.
#include "grid/editing/editingcontroller.h"

#include "editors/core/customedit.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/tablecontroller.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/controls/timer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Keeps at most one in-place editor in use for a table view. The ShowEdit methods go through
// PrepareEdit, which makes the item the editing item, takes a cached editor and has InitEdit
// place, load and wire it, after which the editor is activated. Its handlers then lead keys,
// values and focus changes back here, and HideEdit writes or drops the value and returns the focus
// to the site. These steps call into one another, so the setting, preparing and hiding flags stop
// nested calls from repeating work under way. Moving the editor is split: a layout pass records
// the need and UpdateEditIfNeeded applies it.
IMPLEMENT_CLASS(TcxGridEditingController)

namespace {
constexpr TcxEditCapabilities capClickActivation = 1;
}

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* controller)
    : FController(controller), FEditList(std::make_unique<TcxInplaceEditList>()) {}

TcxGridEditingController::~TcxGridEditingController() {
  StopEditingByTimer();
  // The list owns the editors and FEdit only points at one, so it is cleared before they are
  // freed.
  FEdit = nullptr;
  FEditList.reset();
}

TcxCustomGridTableView* TcxGridEditingController::GridView() const { return FController->TableView(); }

TcxCustomEditProperties* TcxGridEditingController::GetEditingProperties() {
  // Asked afresh for the record focused now, so the answer can differ from the properties the
  // editor in use was set up with.
  return FEditingItem ? FEditingItem->GetPropertiesForRecord(FController->FocusedRecord()) : nullptr;
}

bool TcxGridEditingController::SiteFocused() {
  TcxGridSite* site = GridView()->GetSite();
  return site->HandleAllocated() && site->Focused();
}

bool TcxGridEditingController::EditFocused() { return FEdit && FEdit->HandleAllocated() && FEdit->Focused(); }

// --- Editing item ---------------------------------------------------------------------------------------------

void TcxGridEditingController::SetEditingItem(TcxCustomGridTableItem* item) {
  // A call made while an item is still being set is dropped, so the outer call finishes
  // undisturbed.
  if (item == FEditingItem || FEditingItemSetting) return;
  FEditingItemSetting = true;
  auto done = TScopeExit([this] { FEditingItemSetting = false; });
  // The refusals below return before HideEdit, so an item that cannot be edited never replaces the
  // editing item here.
  if (item) {
    if (!item->CanEdit()) return;
    if (!GridView()->DoEditing(item)) return;
    item->SetFocused(true);
    // Focusing may have been refused, or may itself have started editing.
    if (!item->Focused()) return;
  }
  // Closes an editor still up without writing its value; a caller that wants the value kept must
  // call HideEdit(true) first.
  HideEdit(false);
  // Set before ShowEdit because PrepareEdit and GetEditingProperties both read it.
  FEditingItem = item;
  if (!FEditingItem) return;
  try {
    ShowEdit(item);
  } catch (...) {
    FEditingItem = nullptr;
    throw;
  }
  // No editor came up, for instance because the site lacks the focus, so the item is withdrawn.
  // During an outer PrepareEdit the editor is not taken yet: the item stays, and that call goes on
  // with it.
  if (!FEdit && !FEditPreparing) FEditingItem = nullptr;
}

// --- Preparing and showing --------------------------------------------------------------------------------------

TcxCustomEdit* TcxGridEditingController::TakeEdit(TcxCustomGridTableItem* item) {
  try {
    return FEditList->GetEdit(GetEditingProperties());
  } catch (...) {
    FEditingItem = nullptr;
    throw;
  }
}

// An item already being edited only needs an editor that can be activated. Any other item, or one
// SetEditingItem is just setting, goes through the full preparation. On true, FEdit is ready for
// the caller to activate.
bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* item, bool isMouseEvent) {
  FController->CancelCheckEdit();
  if (FEditPreparing || FEditHiding || !item) return false;
  bool result;
  if (item == FEditingItem && !FEditingItemSetting) {
    result = FEdit && (isMouseEvent || SiteFocused());
  } else {
    FEditPreparing = true;
    auto done = TScopeExit([this] { FEditPreparing = false; });
    if (!SiteFocused()) return false;
    item->SetEditing(true);
    // The item may have refused to be edited; without this test the editor would be taken for
    // another item's properties.
    if (item != FEditingItem) return false;
    TcxCustomEdit* edit = TakeEdit(item);
    FEdit = edit;
    try {
      if (TcxGridTableDataCellViewInfo* cell = item->GetFocusedCellViewInfo()) cell->Update(false);
      InitEdit();
    } catch (...) {
      // The editor stays cached; only its use ends.
      FEdit->SetParent(nullptr);
      FEdit = nullptr;
      FEditingItem = nullptr;
      throw;
    }
    result = true;
  }
  // Tab keys stay with the editor while it is up.
  if (result) GridView()->SetTabStop(false);
  return result;
}

void TcxGridEditingController::InitEdit() {
  TcxCustomEditProperties* properties = FEdit->ActiveProperties();
  // Remembered because the focused record may resolve to other properties by the time HideEdit
  // gives the handlers back.
  FHandledProperties = properties;
  FPrevEditOnChange = properties->OnChange;
  FPrevEditOnEditValueChanged = properties->OnEditValueChanged;
  // Both stay empty while the value is loaded below, so that loading is not reported as a change
  // made by the user.
  properties->OnChange = nullptr;
  properties->OnEditValueChanged = nullptr;

  FEdit->SetParent(GridView()->GetSite());
  // PrepareEdit has set FEditPreparing, so the editor moves at once, and the load that follows
  // replaces whatever a reused editor still holds from its last cell.
  UpdateEditPlacement();
  UpdateEditValue();

  FEdit->OnAfterKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { EditAfterKeyDown(s, key, shift); };
  FEdit->OnEditing = [this](TObject* s, bool& canEdit) { EditEditing(s, canEdit); };
  FEdit->OnPostEditValue = [this](TObject* s) { EditPostEditValue(s); };
  properties->OnChange = [this](TObject* s) { EditChanged(s); };
  properties->OnEditValueChanged = [this](TObject* s) { EditValueChanged(s); };
  FEdit->OnExit = [this](TObject* s) { EditExit(s); };
  FEdit->OnFocusChanged = [this](TObject* s) { EditFocusChanged(s); };
  FEdit->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { EditKeyDown(s, key, shift); };

  // Comes last so that the view's handlers get an editor already placed, loaded and wired. An
  // exception from here is undone in PrepareEdit.
  GridView()->DoInitEdit(FEditingItem, FEdit);
}

void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* item) {
  if (!item) item = FController->FocusedItem();
  // With no focused item either, PrepareEdit gets nullptr and returns false, so nothing happens.
  if (PrepareEdit(item, false)) FEdit->Activate(item->EditData());
}

void TcxGridEditingController::ShowEditByKey(TcxCustomGridTableItem* item, char32_t key) {
  if (!item) item = FController->FocusedItem();
  if (!PrepareEdit(item, false)) return;
  if (key < 0x10000) {
    FEdit->ActivateByKey(static_cast<wchar_t>(key), item->EditData());
    return;
  }
  // The first half activates; the second follows it as a key typed into
  // the editor, which joins the two as it does for the user's keys.
  const wchar_t high = static_cast<wchar_t>(0xD800 + ((key - 0x10000) >> 10));
  // For U+1F600 the offset is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200,
  // give 0xDE00.
  const wchar_t low = static_cast<wchar_t>(0xDC00 + ((key - 0x10000) & 0x3FF));
  FEdit->ActivateByKey(high, item->EditData());
  // Activation may already have ended the edit, so FEdit is tested again. Sending rather than
  // posting delivers the second half before any queued key.
  if (FEdit && FEdit->HandleAllocated()) SendMessageW(FEdit->Handle(), WM_CHAR, low, 0);
}

void TcxGridEditingController::ShowEditByMouse(TcxCustomGridTableItem* item, TShiftState shift, int x, int y) {
  if (!item) item = FController->FocusedItem();
  // The mouse flag lets an item already being edited through although the focus is in its editor
  // and not in the site.
  if (PrepareEdit(item, true)) FEdit->ActivateByMouse(shift, x, y, item->EditData());
}

// --- Hiding ---------------------------------------------------------------------------------------------------

void TcxGridEditingController::HideEdit(bool accept) {
  // The pending check, move and delayed start are dropped even when nothing is being edited.
  FController->CancelCheckEdit();
  FEditUpdateNeeded = false;
  StopEditingByTimer();
  // Moving the focus away below can bring EditExit back here; the flag ends that nested call.
  if (FEditHiding || !IsEditing()) return;
  FEditHiding = true;
  auto done = TScopeExit([this] { FEditHiding = false; });

  if (accept && FEdit) {
    // Raising here, or in UpdateValue, comes before anything is taken down, so the editor stays in
    // use and only FEditHiding is reset.
    if (!FEdit->Deactivate()) Abort();
    // The pending field data of the editing record is the editor's value.
    UpdateValue();
    // The record may now resolve to other properties than the editor's; the editor's items are
    // then copied to them.
    TcxCustomEditProperties* target = GetEditingProperties();
    if (target && target != FEdit->ActiveProperties()) FEdit->ActiveProperties()->CopyItemsTo(target);
  }

  // When SetEditingItem started this hide, the call does nothing. Otherwise it clears the item,
  // and the HideEdit nested in it stops at FEditHiding.
  SetEditingItem(nullptr);
  // SetEditingItem returns at once while hiding: the item goes here.
  FEditingItem = nullptr;

  TcxCustomGridTableView* view = GridView();
  TcxGridControl* grid = view->GridControl();
  // A view without a grid control counts as focused. Only a focused view gets back the tab stop
  // that PrepareEdit took away.
  bool viewFocused = !grid || grid->FocusedView() == view;
  if (viewFocused) view->SetTabStop(true);

  if (FEdit) {
    TcxCustomEdit* edit = FEdit;
    if (FHandledProperties) {
      FHandledProperties->OnChange = FPrevEditOnChange;
      FHandledProperties->OnEditValueChanged = FPrevEditOnEditValueChanged;
      FHandledProperties = nullptr;
    }
    if (EditFocused() && viewFocused) {
      // The value has been written above or is being given up, so the editor must not hold it as
      // pending when it loses the focus.
      edit->SetModified(false);
      edit->OnFocusChanged = nullptr;
      // Checking is off while the site regains the focus, so that this does not bring an editor up
      // again halfway through. The former value is restored, not simply true, which keeps an outer
      // caller's setting.
      bool saved = FController->AllowCheckEdit;
      FController->AllowCheckEdit = false;
      auto restore = TScopeExit([&] { FController->AllowCheckEdit = saved; });
      FController->FocusGained();
      // The site takes the focus back from the editor.
      TcxGridSite* site = view->GetSite();
      if (site->HandleAllocated() && site->CanFocus() && !site->Focused()) site->SetFocus();
    } else {
      FController->InvalidateFocusedRecord();
    }
    // The handlers stay: the key being handled (an unused Esc) still
    // reaches the grid through them, and the next InitEdit sets them anew.
    edit->SetVisible(false);
    edit->SetParent(nullptr);
    FEdit = nullptr;
  }
  // Once an edit has ended, a failure noted by an earlier exit no longer counts.
  FIsErrorOnEditExit = false;
}

// --- Values ---------------------------------------------------------------------------------------------------

void TcxGridEditingController::UpdateEditValue() {
  // A reload while the editor posts its value or asks to begin editing would overwrite the very
  // text concerned.
  if (!IsEditing() || !FEdit || FEditHiding || FInitiatingEditing || FEdit->IsPosting()) return;
  // Typed text not yet written to the record stays.
  if (FEdit->ModifiedAfterEnter() && !FEditPreparing) return;
  Variant value;
  FEditingItem->GetEditValue(value);
  FEdit->SetEditValue(value);
  FEdit->SelectAll();
}

void TcxGridEditingController::UpdateValue() {
  if (!IsEditing() || !FEdit || !FEdit->Modified()) return;
  FEdit->ValidateEdit(true);
  // Read after validation, since an OnValidate handler may replace the value. A refusal raises
  // before this, leaving the record untouched.
  Variant value = FEdit->EditValue();
  FEditingItem->SetEditValue(value);
  // Only this mark is cleared: the text counts as written, so reloads are allowed again, while
  // Modified() still tells Esc that something was changed.
  FEdit->SetModifiedAfterEnter(false);
}

void TcxGridEditingController::AcceptBeforeLayoutChange() {
  // Acts only on typed text not yet written, and leaves the editor up.
  if (FEditHiding || FEditPreparing || !IsEditing() || !FEdit || !FEdit->ModifiedAfterEnter()) return;
  UpdateValue();
}

// --- Placement ------------------------------------------------------------------------------------------------

void TcxGridEditingController::UpdateEditPlacement() {
  if (!FEdit || !FEditingItem) return;
  TcxGridTableDataCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
  // Returning here leaves FIsEditPlaced as BeforeViewInfoCalculation reset it, and
  // AfterViewInfoCalculation then parks the editor.
  if (!cell || IsRectEmpty(cell->Bounds)) return;
  // During preparation the editor must be in place before it is activated; at other times the move
  // waits for UpdateEditIfNeeded.
  if (!FInitiatingEditing) {
    if (FEditPreparing) UpdateEditBounds();
    else FEditUpdateNeeded = true;
  }
  FIsEditPlaced = true;
}

void TcxGridEditingController::UpdateEditBounds() {
  FEditUpdateNeeded = false;
  if (!FEdit || !FEditingItem) return;
  TcxGridTableDataCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
  if (!cell || IsRectEmpty(cell->Bounds)) return;
  TRect bounds;
  cell->GetEditBounds(bounds);
  FEdit->SetBoundsRect(bounds);
  cell->Update(false);
  if (TcxCustomEditStyle* style = cell->EditStyle()) FEdit->SetStyle(style);
}

void TcxGridEditingController::UpdateEditIfNeeded() {
  if (FEditUpdateNeeded) UpdateEditBounds();
}

void TcxGridEditingController::AfterViewInfoCalculation() {
  if (!IsEditing()) return;
  if (FIsEditPlaced && !FEditingItem->IsFocusedCellPartlyHidden()) return;
  // A move still pending would bring the parked editor back into sight.
  FEditUpdateNeeded = false;
  // Out of sight but alive: the editor keeps the focus until its cell
  // shows again.
  if (!FEditPreparing && FEdit) FEdit->SetLeft(cxGridParkedLeft);
}

// --- Queries ----------------------------------------------------------------------------------------------------

bool TcxGridEditingController::CanHideEditOnExit() {
  // With AlwaysShowEditor, the editor closes on exit only if the focus went to the site; when it
  // went elsewhere the editor stays up.
  return !(GridView()->OptionsBehavior()->AlwaysShowEditor && !SiteFocused());
}

bool TcxGridEditingController::CanFocusSite() { return !IsEditing() || !EditFocused() || FEditHiding; }

// Tells whether the editor can simply be reloaded for the next record. That needs AlwaysShowEditor
// and nothing that may vary by record: properties, buttons, click activation, or OnEditing and
// OnInitEdit handlers, which have to run for each record.
bool TcxGridEditingController::NeedsHideOnRecordChange() {
  TcxCustomGridTableView* view = GridView();
  if (!view->OptionsBehavior()->AlwaysShowEditor) return true;
  if (!FEditingItem) return false;
  if (FEditingItem->OnGetProperties()) return true;
  if (FEditingItem->ShowButtons(false)) return true;
  TcxCustomEditProperties* properties = GetEditingProperties();
  if (properties && (properties->GetEditCapabilities() & capClickActivation) != 0) return true;
  return static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit);
}

void TcxGridEditingController::RemoveEdit(TcxCustomEditProperties* properties) {
  if (IsEditing() && GetEditingProperties() == properties) SetEditingItem(nullptr);
  // Covers an editor still held under these properties although the focused record now resolves to
  // others: FEdit must not point at an editor the list is about to drop.
  if (FEdit && FEdit->ActiveProperties() == properties) FEdit = nullptr;
  FEditList->RemoveEdit(properties);
}

// --- Delayed start ----------------------------------------------------------------------------------------------

void TcxGridEditingController::StartEditingByTimer(TcxCustomGridTableItem* item) {
  // Each start replaces the pending item and waits the full interval again, reusing the one timer.
  StopEditingByTimer();
  FEditingTimerItem = item;
  if (!FEditingTimer) FEditingTimer = std::make_unique<TTimer>(nullptr);
  FEditingTimer->SetInterval(cxGetDoubleClickTime());
  FEditingTimer->SetOnTimer([this](TObject*) { EditingTimerFired(); });
  FEditingTimer->SetEnabled(true);
}

// A stopped timer is only disabled: it may be the one whose tick is
// running.
void TcxGridEditingController::StopEditingByTimer() {
  if (FEditingTimer) FEditingTimer->SetEnabled(false);
  FEditingTimerItem = nullptr;
}

void TcxGridEditingController::EditingTimerFired() {
  // Copied first because StopEditingByTimer clears the field.
  TcxCustomGridTableItem* item = FEditingTimerItem;
  // The timer goes before the editing starts: that may take long or raise.
  StopEditingByTimer();
  if (item && item->GridView() == GridView()) item->SetEditing(true);
}

// --- Handlers on the editor -------------------------------------------------------------------------------------

void TcxGridEditingController::EditAfterKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  // Keys the controller does not claim stay with the editor. For the others ProcessingEditKey
  // marks their origin, and its former value is restored because key handling can nest.
  if (!FController->IsKeyForController(key)) return;
  bool saved = FController->ProcessingEditKey;
  FController->ProcessingEditKey = true;
  auto restore = TScopeExit([&] { FController->ProcessingEditKey = saved; });
  FController->KeyDown(key, shift);
}

void TcxGridEditingController::EditKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  // The editor may be parked because its cell was scrolled away; a key brings the cell back into
  // view.
  FController->MakeFocusedItemVisible();
  switch (key) {
    case VK_RETURN: {
      // If the value is refused this raises, and the focus does not move on.
      HideEdit(true);
      if (GridView()->OptionsBehavior()->GoToNextCellOnEnter) {
        bool saved = FController->ProcessingEditKey;
        FController->ProcessingEditKey = true;
        auto restore = TScopeExit([&] { FController->ProcessingEditKey = saved; });
        uint16_t forwarded = key;
        FController->KeyDown(forwarded, shift);
        // KeyDown may have moved the focus, so nullptr picks the item focused now: Enter in the
        // first column goes on editing in the second.
        ShowEdit(nullptr);
      } else {
        FController->CheckEdit();
      }
      key = 0;
      break;
    }
    case VK_ESCAPE: {
      // Read before HideEdit, which clears FEdit. Esc on a changed editor is used up here; on an
      // unchanged one it goes on to the grid, where it can cancel the record.
      bool modified = FEdit && FEdit->Modified();
      HideEdit(false);
      FController->CheckEdit();
      if (modified) key = 0;
      break;
    }
    case VK_DELETE:
      // The comparison is exact: Ctrl+Delete goes to the grid, while Delete alone or with further
      // modifiers stays with the editor.
      if (shift == TShiftState{ssCtrl}) FController->KeyDown(key, shift);
      break;
    default:
      break;
  }
}

void TcxGridEditingController::EditEditing(TObject*, bool& canEdit) {
  // While the item is asked, UpdateEditValue and UpdateEditPlacement leave the editor's text and
  // position alone.
  FInitiatingEditing = true;
  auto restore = TScopeExit([this] { FInitiatingEditing = false; });
  canEdit = FEditingItem && FEditingItem->CanInitEditing();
}

void TcxGridEditingController::EditPostEditValue(TObject*) { UpdateValue(); }

void TcxGridEditingController::EditChanged(TObject* sender) {
  // The handler taken over in InitEdit runs first; if it raises, the view is not told of the
  // change.
  if (FPrevEditOnChange) FPrevEditOnChange(sender);
  GridView()->DoEditChanged(FEditingItem);
}

void TcxGridEditingController::EditValueChanged(TObject* sender) {
  if (FPrevEditOnEditValueChanged) FPrevEditOnEditValueChanged(sender);
  GridView()->DoEditValueChanged(FEditingItem);
}

void TcxGridEditingController::EditExit(TObject*) {
  if (!CanHideEditOnExit()) return;
  // The flag tells about this exit only: a press the focus change is made
  // for reads it (see the table controller's MouseDown).
  FIsErrorOnEditExit = false;
  // Kept to tell afterwards whether the failed hide left the same editor in use; only then does it
  // get the focus back.
  TcxCustomEdit* edit = FEdit;
  try {
    HideEdit(!FController->IsCancelOnExitNeeded());
  } catch (...) {
    if (edit && edit == FEdit && edit->HandleAllocated() && edit->CanFocus()) edit->SetFocus();
    FIsErrorOnEditExit = true;
    throw;
  }
}

void TcxGridEditingController::EditFocusChanged(TObject*) { GridView()->GetSite()->FocusChanged(); }

TTimer* TcxGridEditingController::EditingTimer() const {
  return FEditingTimer && FEditingTimer->Enabled() ? FEditingTimer.get() : nullptr;
}

}  // namespace tarnel::grid
