// The in-place editor: construction, settings, values, focus and hosting.
#include "inplace/core/inplaceedit.h"

#include "inplace/container/container.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/core/editseams_internal.h"
#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Runs an editor in two settings: standing alone on a form, or in place inside a container that
// owns it. Questions such as whether the value may change go to the container first and then to
// the data definition, with a plain default last. Values come in through LoadEditValue and go out
// through PostEditValue, which validates first. FStoredValues marks the settings made explicitly,
// and these win over the data's. SetActive keeps the text and modified flag that RestoreValue
// returns to, so it must run before editing starts.
IMPLEMENT_CLASS(TdxEditDataDefinition)
IMPLEMENT_CLASS(EdxEditInvalidInput)

// The container's area under the editor gets the message handlers; see
// inplaceeditinput.cpp and inplaceeditpaint.cpp for the rest.
IMPLEMENT_PUBLISHED_CLASS(TdxInplaceEdit) {
  // An auto-sized editor takes its height from its content: not stored.
  p.Redeclare("Height").Stored(std::function<bool(TObject*)>([](TObject* o) {
    // An in-place editor's height is stored even when auto-sized.
    auto* e = static_cast<TdxInplaceEdit*>(o);
    return !e->AutoSize() || e->IsInplace();
  }));
  p.Message<&TdxInplaceEdit::WMSetFocus>(WM_SETFOCUS);
  p.Message<&TdxInplaceEdit::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TdxInplaceEdit::WMPaint>(WM_PAINT);
  p.Message<&TdxInplaceEdit::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TdxInplaceEdit::WMNCCalcSize>(WM_NCCALCSIZE);
  p.Message<&TdxInplaceEdit::WMNCPaint>(WM_NCPAINT);
  p.Message<&TdxInplaceEdit::WMSize>(WM_SIZE);
  p.Message<&TdxInplaceEdit::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TdxInplaceEdit::WMSetCursor>(WM_SETCURSOR);
  p.Message<&TdxInplaceEdit::WMMouseWheel>(WM_MOUSEWHEEL);
  p.Message<&TdxInplaceEdit::WMLButtonDown>(WM_LBUTTONDOWN);
  p.Message<&TdxInplaceEdit::WMKeyDown>(WM_KEYDOWN);
  p.Message<&TdxInplaceEdit::WMEditCommand>(WM_CUT);
  p.Message<&TdxInplaceEdit::WMEditCommand>(WM_PASTE);
  p.Message<&TdxInplaceEdit::WMEditCommand>(WM_CLEAR);
  p.Message<&TdxInplaceEdit::WMImeComposition>(WM_IME_COMPOSITION);
  p.Message<&TdxInplaceEdit::CMEnter>(CM_ENTER);
  p.Message<&TdxInplaceEdit::CMExit>(CM_EXIT);
  p.Message<&TdxInplaceEdit::CMLayoutChanged>(CM_COLORCHANGED);
  p.Message<&TdxInplaceEdit::CMLayoutChanged>(CM_ENABLEDCHANGED);
  p.Message<&TdxInplaceEdit::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TdxInplaceEdit::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TdxInplaceEdit::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TdxInplaceEdit::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TdxInplaceEdit::CMShowingChanged>(CM_SHOWINGCHANGED);
}

TdxInplaceEdit::TdxInplaceEdit(TComponent* owner) : TWinControl(owner) {
  FAutoSize = true;
  FDataAlignment = GetDefaultAlignment();
  ApplyPlacementSettings();
}

TdxInplaceEdit::~TdxInplaceEdit() {
  Destroying();
  // A controller being freed has already cleared itself here (Notification).
  if (FStyleController) {
    // Unlinked before the editor goes, so that the controller does not notify a freed object.
    FStyleController->RemoveLink(this);
    FStyleController->RemoveFreeNotification(this);
    FStyleController = nullptr;
  }
  // The definition's events hold a pointer to this editor, so it is freed while the editor's own
  // members still stand.
  FDataDefinition.reset();
  FStyle.reset();
}

// In place, the editor gives up its own tab stop, 3D look and inherited colour; standing alone, it
// takes a starting size of 121 by 21 at its present position.
void TdxInplaceEdit::ApplyPlacementSettings() {
  if (IsInplace()) {
    SetParentColor(false);
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
  } else {
    SetBounds(Left(), Top(), 121, 21);
    SetTabStop(true);
  }
}

TdxEditStyle* TdxInplaceEdit::Style() {
  if (!FStyle) {
    TCustomdxContainer* container = GetContainer();
    TdxEditStyle* style = container ? container->CreateEditStyle(this)
                                    : dynamic_cast<TdxEditStyle*>(GetEditStyleClass()->NewInstanceWith(this));
    FStyle.reset(style);
    // Attached after FStyle holds the style: if attaching leads back to Style(), the call finds
    // this one and does not make a second.
    FStyle->AttachToController();
  }
  return FStyle.get();
}

TdxEditDataDefinition* TdxInplaceEdit::DataDefinition() {
  // Made on first use: the virtual CreateDataDefinition of a descendant
  // answers only once the editor is whole.
  if (!FDataDefinitionMade) {
    // Set before the call, so a nested request returns null and does not recurse, and a null
    // answer is not asked for again.
    FDataDefinitionMade = true;
    FDataDefinition.reset(CreateDataDefinition());
    if (FDataDefinition) {
      FDataDefinition->OnDataChange = [this](TObject*) { DataChanged(); };
      FDataDefinition->OnActiveChange = [this](TObject*) { DataChanged(); };
      FDataDefinition->OnReset = [this](TObject*) { LoadEditValue(); };
      FDataDefinition->OnFocusRequest = [this](TObject*) {
        bool focused = false;
        DoFocusRequest(focused);
      };
      // Posting validates first, so an exception for a refused value can travel out through this
      // event.
      FDataDefinition->OnUpdateRequest = [this](TObject*) { PostEditValue(); };
    }
  }
  return FDataDefinition.get();
}

// Null for a standalone editor and also for an in-place one whose owner is no container; callers
// must test for it.
TCustomdxContainer* TdxInplaceEdit::GetContainer() {
  return IsInplace() ? dynamic_cast<TCustomdxContainer*>(Owner()) : nullptr;
}

// --- Values ----------------------------------------------------------------------------

void TdxInplaceEdit::SetEditValue(const Variant& value) { SetText(VarIsNull(value) ? std::string() : VarToStr(value)); }

// Takes alignment and read-only state from the data unless they were set explicitly. Without a
// definition the read-only state becomes false.
void TdxInplaceEdit::LoadDataSettings() {
  TdxEditDataDefinition* data = DataDefinition();
  if (!(FStoredValues & dxStoredValue::Alignment) && data) {
    TAlignment a = data->Alignment();
    if (a != FDataAlignment) {
      FDataAlignment = a;
      Invalidate();
    }
  }
  if (!(FStoredValues & dxStoredValue::ReadOnly)) DoSetReadOnly(GetDataReadOnly());
}

void TdxInplaceEdit::GetDrawValue(Variant& value, bool fromData) {
  TdxEditDataDefinition* data = DataDefinition();
  if (data && fromData) {
    value = data->DisplayValue();
    // A Null is drawn as an empty string.
    if (VarIsNull(value)) value = Variant(std::string());
  } else {
    value = Variant(GetText());
  }
}

void TdxInplaceEdit::GetEditValue(Variant& value) { value = Variant(GetText()); }

void TdxInplaceEdit::LoadEditValue() {
  if (TdxEditDataDefinition* data = DataDefinition()) SetEditValue(data->StoredValue());
  // Cleared after the text is set, so that loading does not count as the user's edit. Without a
  // definition the text stays and only the flag changes.
  SetModified(false);
}

void TdxInplaceEdit::DoFocusRequest(bool& focused) {
  // An editor that cannot take the focus leaves the caller's flag as it was.
  if (CanFocus()) {
    SetFocus();
    focused = true;
  }
}

void TdxInplaceEdit::DataChanged() {
  LoadDataSettings();
  LoadEditValue();
}

void TdxInplaceEdit::PostEditValue() {
  // A refused value normally throws here, so nothing is stored. When the edit is being closed,
  // ValidateEdit cancels it and returns, and the value read below is the one left after that.
  ValidateEdit();
  Variant value;
  GetEditValue(value);
  if (TdxEditDataDefinition* data = DataDefinition()) data->StoreValue(value);
}

bool TdxInplaceEdit::CanAcceptChar(wchar_t ch) {
  if (IsInplace()) {
    // The container's answer is final: the data definition is not asked as well.
    if (TCustomdxContainer* container = GetContainer()) return container->CanEditAcceptChar(ch);
  }
  if (TdxEditDataDefinition* data = DataDefinition()) return data->CanAcceptChar(ch);
  return true;
}

void TdxInplaceEdit::DoChange() {
  Perform(CM_CHANGED, 0, ObjectParam(this));
  if (OnChange) OnChange(this);
}

// Read-only ends the question at once; otherwise the first of container and data definition that
// exists decides alone.
bool TdxInplaceEdit::CanModify() {
  if (GetReadOnly()) return false;
  if (TCustomdxContainer* container = GetContainer()) return container->CanEditModify();
  if (TdxEditDataDefinition* data = DataDefinition()) return data->CanModify();
  return true;
}

// Unlike CanModify, this leaves the container out and asks the data whether its value can be
// edited at all.
bool TdxInplaceEdit::CanEditValue() {
  if (GetReadOnly()) return false;
  TdxEditDataDefinition* data = DataDefinition();
  return !data || data->CanEditValue();
}

// GetReadOnly falls back to this while no explicit setting exists. It asks the definition's
// ReadOnly, whereas GetDataReadOnly derives its answer from CanEditValue.
bool TdxInplaceEdit::GetDefaultReadOnly() {
  TdxEditDataDefinition* data = DataDefinition();
  return data ? data->ReadOnly() : false;
}

bool TdxInplaceEdit::GetDataReadOnly() {
  TdxEditDataDefinition* data = DataDefinition();
  return data ? !data->CanEditValue() : false;
}

bool TdxInplaceEdit::DrawsWhenInactive() { return DataDefinition() != nullptr || !Enabled(); }

bool TdxInplaceEdit::CanShowButtons() {
  TCustomdxContainer* container = GetContainer();
  return container ? container->CanShowEditButtons() : false;
}

void TdxInplaceEdit::MoveToAdjacentColumn(bool prior) {
  if (TCustomdxContainer* container = GetContainer()) container->FocusAdjacentColumn(prior);
}

void TdxInplaceEdit::RestoreValue() {
  if (!GetModified()) return;
  // The text kept by SetActive goes back if the editor can take it; otherwise the start value is
  // tried. If that fails too, the modified flag stays set.
  if (CanRestoreText()) SetText(FPrevText);
  else if (!RestoreStartValue()) return;
  SetModified(FPrevModified);
}

void TdxInplaceEdit::ReplaceText(const std::string& s) {
  if (CanModify()) SetText(s);
  SetModified(true);
}

void TdxInplaceEdit::ValidateEdit() {
  // An unmodified value is not checked, nor is any value while a lock is held.
  if (!GetModified() || FValidateLock != 0) return;
  bool accept = true;
  // The default message; the handler gets it as a variable and can put its own in its place.
  std::string errorText = LoadStr(38948);
  if (OnValidate) OnValidate(this, errorText, accept);
  if (accept) return;
  // The program is closing the edit (its row, column or control going, a
  // refresh): nobody is left to correct the value, and a raise could leave
  // a destructor. The refused value is dropped, as the masked and numeric
  // editors drop a text they cannot read.
  if (CloseFlag()) {
    CancelEdit();
    return;
  }
  inplace_detail::RefusalBeep();
  // The focus returns before the exception leaves, so the user is back in the editor to correct
  // the value. A hidden window is passed over.
  if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
  throw EdxEditInvalidInput(errorText);
}

void TdxInplaceEdit::CancelEdit() {
  if (TdxEditDataDefinition* data = DataDefinition()) {
    data->Reset();
    SelectAll();
  } else {
    RestoreValue();
  }
}

void TdxInplaceEdit::LockValidate() {
  // Locks are counted, so nested pairs work: two locks and one unlock still leave validation off.
  // Standalone editors ignore both calls.
  if (IsInplace()) ++FValidateLock;
}

void TdxInplaceEdit::UnlockValidate() {
  if (IsInplace() && FValidateLock > 0) --FValidateLock;
}

// --- Settings ------------------------------------------------------------------------

void TdxInplaceEdit::SetAlignment(TAlignment value) {
  // Recorded even when the value equals the current one, so that later data changes do not
  // override the choice.
  FStoredValues |= dxStoredValue::Alignment;
  DoSetAlignment(value);
}

void TdxInplaceEdit::DoSetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  if (HandleAllocated()) RecreateWnd();
}

bool TdxInplaceEdit::GetReadOnly() {
  // An explicit setting wins in both directions: SetReadOnly(false) makes the editor writable even
  // if the definition reports ReadOnly.
  return (FStoredValues & dxStoredValue::ReadOnly) ? FReadOnly : GetDefaultReadOnly();
}

void TdxInplaceEdit::SetReadOnly(bool value) {
  FStoredValues |= dxStoredValue::ReadOnly;
  DoSetReadOnly(value);
}

void TdxInplaceEdit::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  LayoutChanged();
}

void TdxInplaceEdit::SetTextOffsets(const TRect& offsets) {
  if (offsets == FTextOffsets) return;
  FTextOffsets = offsets;
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceEdit::SetStyleController(TdxEditStyleController* value) {
  if (value == FStyleController) return;
  if (FStyleController) {
    // A controller already being destroyed is not called any more; the pointer to it is just
    // dropped.
    if (!FStyleController->ComponentState().Contains(csDestroying)) {
      FStyleController->RemoveLink(this);
      FStyleController->RemoveFreeNotification(this);
    }
  }
  // Set before linking, so that whatever the notification sets off in this editor already sees the
  // new controller.
  FStyleController = value;
  if (value) {
    value->AddLink(this);
    value->FreeNotification(this);
    value->NotifyLink(this);
  } else {
    // With no controller left to send a notification, the editor refreshes its own layout.
    LayoutChanged();
  }
}

void TdxInplaceEdit::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // The controller is going away; without this the editor would keep a dangling pointer.
  if (operation == opRemove && component == FStyleController) SetStyleController(nullptr);
}

void TdxInplaceEdit::RestoreDefaults() {
  // Cleared first, so that the settings count as unset and follow the data again.
  FStoredValues = 0;
  TAlignment before = FAlignment;
  DoSetAlignment(GetDefaultAlignment());
  // An unchanged alignment makes DoSetAlignment return early, so a changed data alignment has to
  // be picked up and repainted here.
  if (FAlignment == before) {
    if (TdxEditDataDefinition* data = DataDefinition()) {
      TAlignment a = data->Alignment();
      if (a != FDataAlignment) {
        FDataAlignment = a;
        Invalidate();
      }
    }
  }
  DoSetReadOnly(GetDataReadOnly());
}

void TdxInplaceEdit::DefineProperties(TFiler& filer) {
  TWinControl::DefineProperties(filer);
  // The marks are stored with the form, as the values alone would not show whether they were set
  // explicitly. Nothing is written when no mark is set.
  filer.DefineProperty(
      "StoredValues", [this](TReader& reader) { FStoredValues = static_cast<uint16_t>(reader.ReadInteger()); },
      [this](TWriter& writer) { writer.WriteInteger(FStoredValues); }, FStoredValues != 0);
}

void TdxInplaceEdit::Loaded() {
  TWinControl::Loaded();
  // The data is read after streaming has ended, when the stored marks are in place and
  // LoadDataSettings can respect them.
  if (DataDefinition()) DataChanged();
}

bool TdxInplaceEdit::ExecuteAction(TBasicAction* action) {
  // The inherited handling goes first; the definition gets the action if that declines it.
  if (TWinControl::ExecuteAction(action)) return true;
  TdxEditDataDefinition* data = DataDefinition();
  return data && data->ExecuteAction(action);
}

bool TdxInplaceEdit::UpdateAction(TBasicAction* action) {
  if (TWinControl::UpdateAction(action)) return true;
  TdxEditDataDefinition* data = DataDefinition();
  return data && data->UpdateAction(action);
}

// --- Activation and hosting -----------------------------------------------------------

void TdxInplaceEdit::SetActive(bool value) {
  const bool inplace = IsInplace();
  // An in-place editor takes this snapshot on each call, a standalone one when its state really
  // changes. Repeating the call after typing in place would therefore make the typed text the one
  // to return to.
  if (inplace || value != FActive) {
    FPrevModified = GetModified();
    FPrevText = GetText();
    KeepStartValue();
  }
  if (inplace || value == FActive) return;
  FActive = value;
  if (DrawsWhenInactive()) Invalidate();
  TdxEditDataDefinition* data = DataDefinition();
  if (!value && data) {
    // Reset can reload the value through OnReset, which clears the modified flag; the old flag is
    // put back whether Reset returns or throws.
    bool modified = GetModified();
    try {
      data->Reset();
    } catch (...) {
      SetModified(modified);
      throw;
    }
    SetModified(modified);
  }
}

void TdxInplaceEdit::ShowEdit(const TRect& r) {
  if (!IsInplace() || IsRectEmpty(r)) return;
  TRect b = r;
  // The window reaches 2 pixels beyond the cell on each side: 10,10,50,30 becomes 8,8,52,32, which
  // is 44 by 24.
  InflateRect(b, 2, 2);
  SetBounds(b.Left, b.Top, b.Width(), b.Height());
  // Read before ShowEditWindow sets it, so that moving an editor already on show does not report
  // it as shown again.
  const bool wasShown = FWindowShown;
  ShowEditWindow();
  if (GetFocus() != Handle()) ::SetFocus(Handle());
  SelectAll();
  if (!wasShown && FShowLock == 0) DoEditShown();
}

void TdxInplaceEdit::ShowEditWindow() {
  if (!IsInplace()) {
    Show();
    return;
  }
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  // The window is shown directly through the system, so this flag is the editor's own record of it
  // until HideEdit clears it.
  FWindowShown = true;
}

void TdxInplaceEdit::HideEdit() {
  if (!IsInplace()) {
    Hide();
    return;
  }
  FWindowShown = false;
  if (!HandleAllocated()) return;
  HWND window = Handle();
  if (IsWindowVisible(window)) {
    // Drops the editor's pending painting, which would be wasted on a window about to vanish.
    ValidateRect(window, nullptr);
    if (HWND parent = GetParent(window)) {
      RECT r;
      GetWindowRect(window, &r);
      // GetWindowRect answers in screen coordinates, while the parent's invalid area needs its
      // client coordinates.
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      // SWP_NOREDRAW below keeps the system from repainting the uncovered area, so the parent is
      // told here to draw the cell again.
      InvalidateRect(parent, &r, FALSE);
    }
  }
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- Focus and look ---------------------------------------------------------------------

bool TdxInplaceEdit::LooksFocusDependent() {
  TdxEditStyle* style = Style();
  TdxEditButtonTransparence t = style->ButtonTransparence();
  // With hot tracking or one of these button settings the look changes with the focus; otherwise
  // FocusLayoutChanged can spare the new layout.
  return style->HotTrack() || t == ebtInactive || t == ebtAlways || t == ebtHideInactive;
}

void TdxInplaceEdit::FocusLayoutChanged() {
  if (!Destroying() && LooksFocusDependent()) LayoutChanged();
}

void TdxInplaceEdit::DoFocusChanged() {
  FocusLayoutChanged();
  if (InvalidatesOnFocusChange()) Invalidate();
}

void TdxInplaceEdit::DoKillFocus(TMessage& message) {
  FocusLayoutChanged();
  TCustomdxContainer* container = GetContainer();
  if (!container) return;
  HWND gaining = reinterpret_cast<HWND>(message.WParam);
  // Focus passing to the container itself stays within the grid of editor and container, so it is
  // not reported as a change. A popup forwards its own WM_KILLFOCUS here, so the test serves it
  // too.
  if (container->HandleAllocated() && gaining == container->Handle()) return;
  container->EditFocusChanged();
}

bool TdxInplaceEdit::IsModifyingKey(uint16_t key, TShiftState shift) {
  // Shift+Insert, Ctrl+V and Ctrl+X are the clipboard keys that change text; Ctrl+C is left out
  // because it changes nothing.
  return key == VK_BACK || key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift)) ||
         ((key == 'V' || key == 'X') && shift.Contains(ssCtrl));
}

bool TdxInplaceEdit::IsCtrlOnlyPressed() {
  // Alt must be up, because AltGr arrives as Ctrl and Alt together and is used to type characters.
  return inplace_detail::AsyncKeyDown(VK_CONTROL) && !inplace_detail::AsyncKeyDown(VK_MENU);
}

void TdxInplaceEdit::LayoutChanged() {
  // The bounds are settled first, so the repaint covers the new size.
  RecalcBounds();
  Invalidate();
}

void TdxInplaceEdit::InvalidateEdit() {
  // Repaints without erasing the background; before the window exists there is nothing to repaint.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

}  // namespace tarnel::inplace
