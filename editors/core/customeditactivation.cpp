// The editor base, continued: in-place activation, the view and its
// refresh, buttons under the mouse, focus, sizing and the inner control.
#include "editors/core/customedit.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors/painting/editpainting.h"
#include "editors/properties/classinstance.h"
#include "editors/painting/solidbrushcache.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/timer.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- Small routines editors share -------------------------------------------------------------

TShiftState cxMouseButtonToShift(TMouseButton button) {
  // Anything that is neither left nor right counts as the middle button, so the result is never
  // empty, unlike that of cxMouseButtonToShiftState.
  switch (button) {
  case mbLeft: return {ssLeft};
  case mbRight: return {ssRight};
  default: return {ssMiddle};
  }
}

// Takes the button as a number from 1 to 3. Any other value, such as the 0 that CalculateViewInfo
// passes on for "no button", gives the empty set.
TShiftState cxMouseButtonToShiftState(int button) {
  switch (button) {
  case 1: return {ssLeft};
  case 2: return {ssRight};
  case 3: return {ssMiddle};
  default: return {};
  }
}

// Builds the flag word that mouse messages carry in WPARAM. Shift with the left button gives
// MK_SHIFT | MK_LBUTTON, that is 4 + 1 = 5; members without a flag here are dropped.
uintptr_t cxShiftStateToMouseKeys(TShiftState shift) {
  uintptr_t keys = 0;
  if (shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

TComponent* cxGetOwnerComponent(TPersistent* persistent) {
  // The walk starts with the object itself, so a component is its own answer. The limit of 64
  // steps ends it even if the owners form a ring.
  for (int depth = 0; persistent && depth < 64; ++depth) {
    if (auto* component = dynamic_cast<TComponent*>(persistent)) return component;
    persistent = persistent->GetOwner();
  }
  return nullptr;
}

// Each axis grows on its own: 10x40 with 30x20 becomes 30x40, a size neither argument had.
void cxSizeMax(TSize& size, const TSize& size2) {
  size.cx = std::max(size.cx, size2.cx);
  size.cy = std::max(size.cy, size2.cy);
}

bool cxIsRegionEmpty(TcxRegion* region) {
  RECT box;
  return !region || GetRgnBox(region->Handle(), &box) == NULLREGION;
}

void cxRegionUnion(TcxRegion* region, TcxRegion* region2) {
  if (region && region2) region->Combine(region2, rcmUnion, false);
}

// SendMessageW returns only after the editor has handled the key. The zero LPARAM means that no
// repeat count or scan code comes with it.
void cxSendKeyDown(TcxCustomEdit* edit, uint16_t key) { SendMessageW(edit->Handle(), WM_KEYDOWN, key, 0); }

void cxSendChar(TcxCustomEdit* edit, wchar_t ch) { SendMessageW(edit->Handle(), WM_CHAR, static_cast<WPARAM>(ch), 0); }

// --- The inner control ------------------------------------------------------------------------

void TcxCustomEdit::ConstructInnerEdit() {
  // The field is set only after CreateInnerEdit has returned, so an exception there leaves
  // FInnerEdit as it was.
  IcxCustomInnerEdit* inner = nullptr;
  CreateInnerEdit(inner);
  FInnerEdit = inner;
  if (FInnerEdit) InitializeInnerEdit();
  // In place, Tab is the grid's unless the inner control takes it.
  if (FIsInplace && FInnerEdit) SetKeys(TcxWantedKeys{wkAll, wkArrows});
}

void TcxCustomEdit::CreateInnerEdit(IcxCustomInnerEdit*& innerEdit) {
  innerEdit = nullptr;
  TClass cls = GetInnerEditClass();
  // No class means an editor without an inner control. FInnerEdit then stays null, which is why
  // the other methods test it before use.
  if (!cls) return;
  TObject* made = cls->NewInstanceWith(this);
  innerEdit = dynamic_cast<IcxCustomInnerEdit*>(made);
  if (!innerEdit) {
    // Nobody owns the new object yet, so it has to be freed here before the exception leaves.
    delete made;
    throw EInvalidCast(cls->ClassName() + " is no inner edit class");
  }
}

void TcxCustomEdit::InitializeInnerEdit() {
  FInnerEdit->SetParent(this);
  FInnerEdit->SetOnChange([this](TObject* sender) { ChangeHandler(sender); });
}

// Does nothing when a hook is already in place or the inner control has no window yet, so repeated
// calls never stack hooks. ActivateByKey sets the hook and removes it again.
void TcxCustomEdit::HookInnerEditWndProc() {
  if (!FInnerEdit || FInnerEditHook) return;
  TWinControl* inner = FInnerEdit->GetControl();
  if (!inner || !inner->HandleAllocated()) return;
  FInnerEditHook = std::make_unique<TWindowHook>(inner->Handle(), [this](TMessage& m) { InnerEditWndProc(m); });
}

void TcxCustomEdit::UnhookInnerEditWndProc() { FInnerEditHook.reset(); }

void TcxCustomEdit::InnerEditWndProc(TMessage& message) {
  if (FInnerEditHook) FInnerEditHook->CallDefault(message);
}

// --- Activation -------------------------------------------------------------------------------

void TcxCustomEdit::Activate(TcxCustomEditData*& editData) {
  // A caller without data gets a new object through the reference. The release() gives up
  // ownership here, so the caller must keep and free it.
  if (!editData && GetEditDataClass()) {
    editData = cxNewInstance<TcxCustomEditData>(GetEditDataClass(), Name(), this).release();
  }
  SetEditData(editData);
  SetVisible(true);
  // Selecting waits for the focus: an editor that has no window or cannot take the focus is still
  // shown and updated, but its text is not selected.
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAll();
  }
  UpdateDisplayValue();
  // Comes last, so that nothing done to the value during activation counts as a change by the
  // user.
  SetModified(false);
}

void TcxCustomEdit::ActivateByKey(wchar_t key, TcxCustomEditData*& editData) {
  // The hook is meant to last only for this call, so both the normal path and the exception path
  // below remove it.
  HookInnerEditWndProc();
  try {
    Activate(editData);
    // The key goes out after Activate, when the focus is set and AutoSelect has already made its
    // selection. Sent earlier, it would reach an editor that is not ready for typing.
    if (CanForwardActivationKey(key) && HandleAllocated())
      SendMessageW(Handle(), WM_CHAR, static_cast<WPARAM>(key), 0);
  } catch (...) {
    UnhookInnerEditWndProc();
    throw;
  }
  UnhookInnerEditWndProc();
}

void TcxCustomEdit::ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData) {
  Activate(editData);
  if (!HandleAllocated()) return;
  // The point arrives in the coordinates that Left and Top use, and the message needs it relative
  // to the editor: x = 110 with Left = 100 becomes 10.
  TPoint p{x - Left(), y - Top()};
  // Without the left button in the shift state the press is taken as already over, and the editor
  // gets the release instead.
  UINT msg = shift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  // X fills the low word and Y the high word. Going through uint16_t keeps the sign bits of a
  // negative X out of Y's half: (-1, 2) becomes 0x0002FFFF.
  LPARAM point = static_cast<LPARAM>(static_cast<uint16_t>(p.X) | (static_cast<uint32_t>(static_cast<uint16_t>(p.Y)) << 16));
  SendMessageW(Handle(), msg, static_cast<WPARAM>(cxShiftStateToMouseKeys(shift)), point);
  // Started only after the message, because MouseDown reads an enabled timer as "second press of a
  // double click" and would otherwise take this first press for one.
  FClickTimer->SetEnabled(true);
}

bool TcxCustomEdit::Deactivate() {
  bool valid = ValidateEdit(true);
  // On failed validation the display text is left alone, so the user's input is still there to
  // correct; the false result tells the caller that the editor is not done.
  if (valid) UpdateDisplayValue();
  return valid;
}

// --- The view ---------------------------------------------------------------------------------

TcxCustomEditViewInfo* TcxCustomEdit::EditViewInfo() const {
  return static_cast<TcxCustomEditViewInfo*>(ViewInfo());
}

void TcxCustomEdit::CalculateEditViewInfo(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  // The view data is a throwaway calculator. Its results go into EditViewInfo, which is
  // overwritten in place, so a caller that needs the old state must copy it first, as
  // RefreshContainer does.
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  viewData->Calculate(Canvas(), {0, 0, Width(), Height()}, isMouseEvent, EditViewInfo(), shift, button, p);
}

void TcxCustomEdit::CalculateViewInfo(const TPoint& p, bool) {
  CalculateEditViewInfo(p, 0, cxGetShiftState(), false);
}

// Recalculates the view and brings the screen, the inner control, the window region and the button
// events in line with it. A false result means that nothing was done or, for a mouse event, that
// Repaint found nothing to redraw.
bool TcxCustomEdit::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying) || IsContainerDestroying()) return false;
  // A button stays pressed only while the mouse is captured; once the capture is gone the
  // remembered index is stale.
  if (!MouseCapture()) FPressedButtonIndex = -1;
  // While MouseDown or MouseUp is running, the shift state of that very event takes precedence
  // over the one passed in.
  if (isMouseEvent && FMouseEventShift) shift = *FMouseEventShift;
  std::unique_ptr<TcxCustomEditViewInfo> old;
  if (isMouseEvent) {
    // The copy must be made before the calculation below overwrites the view. It serves twice: to
    // find what to repaint and to see which button changed.
    old = cxNewInstance<TcxCustomEditViewInfo>(GetViewInfoClass(), Name(), nullptr, false);
    old->Assign(EditViewInfo());
  }
  CalculateEditViewInfo(p, button, shift, isMouseEvent);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  TRect inner = ShowsInnerEdit() ? vi->InnerEditRect : vi->ClientRect;
  if (old) {
    // Leaving here also skips the bounds, the region and the button events, so a mouse move that
    // changes nothing stays cheap.
    if (!vi->Repaint(this, old.get(), inner)) return false;
  } else if (ShowsInnerEdit()) {
    vi->Repaint(this, nullptr, inner);
  } else {
    // A state change may touch the content as well as the frame.
    TcxControl::InvalidateRect({0, 0, Width(), Height()}, vi->NeedsEraseBackground);
  }
  AdjustInnerControlBounds();
  // Tells WMNCCalcSize that the request it is about to get comes from the region call and not from
  // a changed frame.
  FSettingRegion = true;
  cxSetEditWindowRegion(vi, Handle());
  FSettingRegion = false;
  // Button events run last, when view, bounds and region are settled, since they may call the
  // application's handler. Only mouse events have an old state to compare with.
  if (old) UpdatePressedButton(old.get());
  return true;
}

// The result is a position among the view's buttons, not an index into the Buttons collection, and
// -1 when no button is hit. PtInRect leaves out the right and bottom edges, so bounds from 0 to 10
// contain 9 but not 10.
int TcxCustomEdit::GetButtonIndexAt(const TPoint& p) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i)
    if (PtInRect(vi->Button(i)->Bounds, p)) return i;
  return -1;
}

// Turns the difference between two views into button events. Releasing over button 0 (old pressed
// 0, new pressed -1, hot 0) gives up and then click; releasing outside (hot -1) gives up alone.
void TcxCustomEdit::UpdatePressedButton(TcxCustomEditViewInfo* old) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  if (vi->PressedButton == old->PressedButton && vi->HotButton == old->HotButton) return;
  if (old->PressedButton != -1) {
    DoButtonUp(old->PressedButton);
    // Released over the button it went down on: a click.
    if (old->PressedButton == vi->HotButton) DoButtonClick(old->PressedButton);
  }
  if (vi->PressedButton != -1 && old->PressedButton == -1) DoButtonDown(vi->PressedButton);
}

void TcxCustomEdit::DoButtonClick(int buttonVisibleIndex) {
  TcxCustomEditProperties* properties = ActiveProperties();
  TcxCustomEditViewInfo* vi = EditViewInfo();
  if (!properties->OnButtonClick || buttonVisibleIndex < 0 || buttonVisibleIndex >= vi->ButtonCount()) return;
  // The handler receives the button's own ButtonIndex, which counts in the Buttons collection,
  // while the argument counts the view's buttons. The two need not agree.
  properties->OnButtonClick(this, vi->Button(buttonVisibleIndex)->ButtonIndex);
}

void TcxCustomEdit::ClickDefaultButton() {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  TcxEditButtons* buttons = ActiveProperties()->Buttons();
  for (int i = 0; i < vi->ButtonCount(); ++i) {
    int index = vi->Button(i)->ButtonIndex;
    // The view's index is checked against the collection before it is used. The first default
    // button found in the view wins, and it gets a click without the down and up events.
    if (index < buttons->Count() && buttons->Items(index)->Default()) {
      DoButtonClick(i);
      return;
    }
  }
}

// --- Mouse ------------------------------------------------------------------------------------

void TcxCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FClickTimer->Enabled()) {
    // The timer must be off before DblClick runs, because DblClick can call MouseDown again and
    // would otherwise come back into this branch. A press on a button is no double click here and
    // goes on as a normal press.
    FClickTimer->SetEnabled(false);
    if (GetButtonIndexAt({x, y}) < 0) DblClick();
  }
  // Holds the event's shift state for RefreshContainer while the base class handles the press. It
  // is cleared on both ways out, so that later refreshes do not see an old state.
  FMouseEventShift = shift;
  try {
    TcxContainer::MouseDown(button, shift, x, y);
  } catch (...) {
    FMouseEventShift.reset();
    throw;
  }
  FMouseEventShift.reset();
  // By now the base class has handled the press, so the view shows whether a button really went
  // down. The index is kept only under mouse capture, as RefreshContainer drops it otherwise.
  if (button == mbLeft && MouseCapture()) {
    int index = GetButtonIndexAt({x, y});
    if (index >= 0 && EditViewInfo()->Button(index)->State == ebsPressed) FPressedButtonIndex = index;
  }
}

void TcxCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FMouseEventShift = shift;
  try {
    TcxContainer::MouseUp(button, shift, x, y);
  } catch (...) {
    FMouseEventShift.reset();
    throw;
  }
  FMouseEventShift.reset();
}

void TcxCustomEdit::DblClick() {
  // A double click brings no position of its own, so the cursor is read and turned into client
  // coordinates.
  TPoint p = ScreenToClient(cxGetCursorPos());
  if (GetButtonIndexAt(p) < 0) {
    TcxContainer::DblClick();
    return;
  }
  // A fast second click on a button is a second click of the button.
  TShiftState shift = cxGetShiftState();
  // The left button is put in by hand, so the repeated press counts as a left press even if the
  // button is already up.
  shift.Include(ssLeft);
  MouseDown(mbLeft, shift, p.X, p.Y);
  Click();
}

void TcxCustomEdit::Click() {
  if (ComponentState().Contains(csDestroying)) return;
  if (ComponentState().Contains(csLoading) && !IsClickEnabledWhileLoading()) return;
  TcxContainer::Click();
}

void TcxCustomEdit::DoMouseLeave(TControl* control) {
  TcxContainer::DoMouseLeave(control);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // The hot look is taken off directly, without recalculating the view. Pressed and disabled
  // buttons keep their state, and only the changed ones are redrawn.
  for (auto& b : vi->ButtonsInfo)
    if (b->State == ebsSelected) {
      b->State = ebsNormal;
      cxInvalidateControlRect(this, b->Bounds, b->NeedsEraseBackground);
    }
  // Has to follow the states above, or the next comparison in UpdatePressedButton would start from
  // a button the mouse has left.
  vi->HotButton = -1;
}

// --- Focus ------------------------------------------------------------------------------------

void TcxCustomEdit::SetFocus() {
  // Focused also counts the inner control, so a call while the user is typing there does not pull
  // the focus out and back.
  if (IsDesigning() || Focused()) return;
  TcxContainer::SetFocus();
  if (!FInnerEdit) return;
  TWinControl* inner = FInnerEdit->GetControl();
  // The focus moves on to the inner control only if this window really received it. If it went
  // elsewhere meanwhile, it is not taken back.
  if (inner && inner->HandleAllocated() && HandleAllocated() && GetFocus() == Handle()) {
    FInnerEdit->SafelySetFocus();
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(inner);
  }
}

void TcxCustomEdit::CreateHandle() {
  TcxContainer::CreateHandle();
  // When the window is made anew while the editor has the focus, the focus must be handed to the
  // inner control again.
  if (FInnerEdit && Focused()) FInnerEdit->SafelySetFocus();
}

void TcxCustomEdit::GetTabOrderList(std::vector<TWinControl*>& list) {
  TcxContainer::GetTabOrderList(list);
  TWinControl* inner = FInnerEdit ? FInnerEdit->GetControl() : nullptr;
  TCustomForm* form = GetParentForm(this);
  if (!inner || !form || form->ActiveControl() != inner || !CanFocus()) return;
  // The editor itself would be found before its inner control going
  // backwards, and focusing it only hands the focus back.
  auto self = std::find(list.begin(), list.end(), static_cast<TWinControl*>(this));
  if (self == list.end()) return;
  // Later entries of the inner control go first, so it is not listed twice: [A, editor, inner, B]
  // becomes [A, inner, B]. The erasing starts behind self, which keeps that iterator valid for the
  // assignment.
  list.erase(std::remove(self + 1, list.end(), inner), list.end());
  *self = inner;
}

// To callers the editor and its inner control are one: the system focus in either counts. At
// design time only the base class's answer is used.
bool TcxCustomEdit::Focused() {
  if (TcxContainer::Focused()) return true;
  if (IsDesigning() || !FInnerEdit) return false;
  TWinControl* inner = FInnerEdit->GetControl();
  return inner && inner->HandleAllocated() && GetFocus() == inner->Handle();
}

bool TcxCustomEdit::ContainsFocus() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  TWinControl* active = form->ActiveControl();
  // The form's active control counts too, so this can be true while the system focus is in another
  // window.
  return active == this || (FInnerEdit && active == FInnerEdit->GetControl());
}

TPopupMenu* TcxCustomEdit::GetPopupMenu() {
  if (PopupMenu()) return PopupMenu();
  // The default menu is built anew on each call, so a pointer from an earlier call is dead after
  // the next one. An assigned PopupMenu takes precedence and leaves the default menu untouched.
  FDefaultPopupMenu.reset();
  FDefaultPopupMenu.reset(GetDefaultPopupMenu());
  return FDefaultPopupMenu.get();
}

void TcxCustomEdit::WMContextMenu(TMessage& message) {
  // The order of the tests matters: only when PopupMenu is null does GetPopupMenu fill
  // FDefaultPopupMenu, which the last test then uses.
  if (message.Result != 0 || PopupMenu() || !GetPopupMenu() || !FDefaultPopupMenu->AutoPopup()) {
    DispatchFrom(&TcxContainer::StaticClass(), message);
    return;
  }
  // The platform's handling with the default menu in place of PopupMenu.
  TPoint screen{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
  // The position (-1, -1) stands for a menu opened from the keyboard. It is passed to
  // DoContextPopup unconverted, and the menu then opens at the editor's top left corner.
  bool byKeyboard = screen.X == -1 && screen.Y == -1;
  bool handled = false;
  DoContextPopup(byKeyboard ? TPoint{-1, -1} : ScreenToClient(screen), handled);
  message.Result = 1;
  if (handled) return;
  if (byKeyboard) screen = ClientToScreen({0, 0});
  FDefaultPopupMenu->SetPopupComponent(this);
  FDefaultPopupMenu->Popup(screen.X, screen.Y);
}

void TcxCustomEdit::WMNCCalcSize(TMessage& message) {
  // Setting the region makes the system ask again; the frame did not change.
  if (FSettingRegion) {
    message.Result = 0;
    return;
  }
  DispatchFrom(&TcxContainer::StaticClass(), message);
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* action) {
  // The binding is asked only when the base class did not take the action.
  return TcxContainer::ExecuteAction(action) || DataBinding()->ExecuteAction(action);
}

bool TcxCustomEdit::UpdateAction(TBasicAction* action) {
  return TcxContainer::UpdateAction(action) || DataBinding()->UpdateAction(action);
}

// --- Sizing -----------------------------------------------------------------------------------

void TcxCustomEdit::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 1;
  properties.Width = Width();
}

void TcxCustomEdit::AdjustInnerControlBounds() {
  // SetBounds and the inner control's move can lead back here; the flag stops that recursion. It
  // also makes CanResize accept the size below without measuring again.
  if (!HandleAllocated() || FAdjustingBounds) return;
  FAdjustingBounds = true;
  try {
    std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
    TcxEditSizeProperties sizeProperties;
    GetSizeProperties(sizeProperties);
    TSize size = viewData->GetEditSize(Canvas(), EditValue(), sizeProperties, EditViewInfo());
    // The height follows the content, the width only where CanAutoWidth allows it.
    if (FAutoSize && CanAutoSize()) SetBounds(Left(), Top(), CanAutoWidth() ? size.cx : Width(), size.cy);
    if (FInnerEdit) AdjustInnerEditPosition();
  } catch (...) {
    FAdjustingBounds = false;
    throw;
  }
  FAdjustingBounds = false;
}

// Never refuses a size; it replaces the height instead. If 40 is asked for and the content
// measures 21, the height becomes 21. In place, the given height stands.
bool TcxCustomEdit::CanResize(int&, int& newHeight) {
  if (!FAutoSize || FIsInplace || !CanAutoSize() || GetIsLoading() || !HandleAllocated() || FAdjustingBounds ||
      ComponentState().Contains(csDestroying))
    return true;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  TcxEditSizeProperties sizeProperties;
  GetSizeProperties(sizeProperties);
  newHeight = viewData->GetEditSize(Canvas(), EditValue(), sizeProperties).cy;
  return true;
}

void TcxCustomEdit::SetBounds(int left, int top, int width, int height) {
  // Both sizes go in by reference, so the height passed on below may already be the measured one.
  if (!CanResize(width, height)) return;
  TcxContainer::SetBounds(left, top, width, height);
}

void TcxCustomEdit::AdjustInnerEditPosition() {
  if (!FInnerEdit || !FInnerEdit->GetControl()) return;
  FInnerEdit->GetControl()->SetBoundsRect(EditViewInfo()->ClientRect);
}

void TcxCustomEdit::CMShowingChanged(TMessage& message) {
  DispatchFrom(&TcxContainer::StaticClass(), message);
  // The base class goes first, as the measuring needs a window; a hidden editor is left until it
  // is shown.
  if (Showing()) AdjustInnerControlBounds();
}

// --- System changes ---------------------------------------------------------------------------

void TcxCustomEdit::CMSysColorChange(TMessage& message) {
  DispatchFrom(&TcxContainer::StaticClass(), message);
  // Cached brushes still hold the old colours, so they are dropped and made again when next
  // needed.
  cxResetSolidBrushCache();
}

void TcxCustomEdit::ThemeChanged() {
  TcxContainer::ThemeChanged();
  cxResetSolidBrushCache();
}

}  // namespace tarnel::editors
