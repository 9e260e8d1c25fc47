// The in-place editor's keys, mouse and focus: what goes to the container,
// what is refused, and the window messages behind them.
#include "inplace/container/container.h"
#include "inplace/container/popupcontrol.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/core/inplaceedit.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Keys that make KeyDown validate the value before anything else happens. The set is wider than
// IsNavigationKey: Alt+Tab and Insert with a modifier validate too, but are not handed over as
// navigation.
bool IsValidationKey(uint16_t key) {
  switch (key) {
  case VK_TAB:
  case VK_RETURN:
  case VK_ESCAPE:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_UP:
  case VK_DOWN:
  case VK_INSERT: return true;
  default: return false;
  }
}

// The keys the container handles for an open editor.
bool IsNavigationKey(uint16_t key, TShiftState shift) {
  // Tab and Insert depend on the shift state. Shift+Insert answers false here, so KeyDown can
  // treat it as a paste, while a plain Insert goes to the container.
  switch (key) {
  case VK_TAB: return !shift.Contains(ssAlt);
  case VK_INSERT: return shift.Empty();
  default: return IsValidationKey(key);
  }
}

bool OnlyShift(TShiftState shift) { return shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt); }
} // namespace

void TdxInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // Escape is also a validation key, so the cancel must come first. Otherwise a refused value
  // would raise below and Escape could not discard it.
  if (key == VK_ESCAPE) CancelEdit();
  TCustomdxContainer* container = GetContainer();
  if (!container) {
    if (IsModifyingKey(key, shift) && (!CanEditValue() || !CanModify())) key = 0;
    if (key == VK_RETURN && ValidatesOnEnter()) ValidateEdit();
    TWinControl::KeyDown(key, shift);
    return;
  }
  // A refusal raises here, so the key goes nowhere.
  if (IsValidationKey(key)) ValidateEdit();
  // The value has just been checked, and the container may move the focus while it handles the
  // key, which can lead to ValidateEdit again through CMExit. The guard releases the lock on each
  // return and on an exception, so the editor must still exist when this method ends.
  LockValidate();
  struct TUnlock {
    TdxInplaceEdit* Edit;
    ~TUnlock() { Edit->UnlockValidate(); }
  } unlock{this};
  if (IsNavigationKey(key, shift)) {
    // The container gets the key first. Zeroing it afterwards ends the method at the zero test
    // below, so neither EditKeyDown nor the inherited handler sees it.
    container->KeyDown(key, shift);
    key = 0;
  } else if (key == VK_INSERT && OnlyShift(shift)) {
    if (!container->CanEditModify()) key = 0;
  } else if (key == VK_F2) {
    container->EditKeyDown(key, shift);
    // The key is passed by reference, so the container can take F2 by changing it; HandleF2 runs
    // only if it is still there.
    if (key == VK_F2) {
      HandleF2();
      return;
    }
  }
  if (key == VK_DELETE && !container->CanEditModify()) key = 0;
  if (key == 0) return;
  container->EditKeyDown(key, shift);
  // Tested after EditKeyDown, so the check applies to whatever key the container left. A refused
  // key still reaches the inherited handler, as 0.
  if (IsModifyingKey(key, shift) && (!CanEditValue() || !CanModify())) key = 0;
  TWinControl::KeyDown(key, shift);
}

void TdxInplaceEdit::KeyPress(wchar_t& key) {
  TCustomdxContainer* container = GetContainer();
  if (container) container->KeyPress(key);
  // Only codes above 31 are put to CanAcceptChar; Backspace (8) and Ctrl+V (22) pass this test and
  // the read-only test below.
  if (key > 31 && !CanAcceptChar(key)) {
    key = 0;
    inplace_detail::RefusalBeep();
  }
  if (container && key == L'\t' && !WantsTabKey()) key = 0;
  if ((key == L'\t' || key > 31) && HasEditWindow() && !CanModify()) key = 0;
  if (key == 27) key = 0;
  if (key) TWinControl::KeyPress(key);
}

void TdxInplaceEdit::KeyUp(uint16_t& key, TShiftState shift) {
  if (TCustomdxContainer* container = GetContainer()) container->KeyUp(key, shift);
  else TWinControl::KeyUp(key, shift);
}

void TdxInplaceEdit::DblClick() {
  if (TCustomdxContainer* container = GetContainer()) container->DblClick();
  else TWinControl::DblClick();
}

void TdxInplaceEdit::WndProc(TMessage& message) {
  TCustomdxContainer* container = GetContainer();
  switch (message.Msg) {
  case WM_SETFOCUS:
    if (container) {
      // The form keeps the container as its focused control.
      TCustomForm* form = GetParentForm(this);
      // Windows has already moved the focus here, so the form is told that its focused control is
      // the container. DoFocusChanged is called directly because this branch returns before
      // WMSetFocus could run. If the form refuses and the container is not in the middle of
      // focusing, the message is dropped.
      if (!form || form->SetFocusedControl(container) || container->ControlState().Contains(csFocusing)) {
        DefaultHandler(message);
        container->EditFocusChanged();
        DoFocusChanged();
      }
      return;
    }
    break;
  case WM_KEYDOWN:
  case WM_CHAR:
  case WM_SYSKEYDOWN:
    if (container && container->IsEditOutdated()) return;
    break;
  case WM_LBUTTONDOWN:
    if (container) {
      // The first click of a double click landed on the container and opened the editor, so the
      // second arrives here as a plain press. With an opening click at 10000 ms, a press at 10300
      // and a double-click time of 500, the difference of 300 turns it into WM_LBUTTONDBLCLK.
      if (container->WantEditDblClick() && GetMessageTime() - static_cast<LONG>(FClickTime) <
                                               static_cast<LONG>(GetDoubleClickTime()))
        message.Msg = WM_LBUTTONDBLCLK;
      // Used once, so a later press is not paired with the same opening click.
      FClickTime = 0;
    }
    break;
  default: break;
  }
  const bool press = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK ||
                     message.Msg == WM_RBUTTONDOWN || message.Msg == WM_MBUTTONDOWN;
  if (press && !HasEditWindow() && !ComponentState().Contains(csDesigning) && HandleAllocated() &&
      GetFocus() != Handle() && CanFocus())
    ::SetFocus(Handle());
  TWinControl::WndProc(message);
}

void TdxInplaceEdit::WMSetFocus(TMessage& m) {
  DoFocusChanged();
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMKillFocus(TMessage& m) {
  DoKillFocus(m);
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMLButtonDown(TMessage& m) { DispatchFrom(&TWinControl::StaticClass(), m); }

void TdxInplaceEdit::WMKeyDown(TMessage& m) {
  const auto key = static_cast<uint16_t>(m.WParam);
  if (GetContainer() && (key == VK_RETURN || (key == VK_TAB && !WantsTabKey()))) {
    // The character the key would make must not reach the next window.
    if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMMouseWheel(TMessage& m) {
  TCustomdxContainer* container = GetContainer();
  if (container && !HandlesMouseWheel()) {
    container->Perform(CM_CANCELMODE);
    if (container->HandleAllocated()) SendMessageW(container->Handle(), WM_MOUSEWHEEL, m.WParam, m.LParam);
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMEditCommand(TMessage& m) {
  if (CanModify()) DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMImeComposition(TMessage& m) {
  // Only the message carrying the finished text is refused; the composition steps before it pass.
  if ((m.LParam & GCS_RESULTSTR) && HasEditWindow() && !CanModify()) return;
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::WMGetDlgCode(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  m.Result |= DLGC_WANTCHARS;
  TCustomdxContainer* container = GetContainer();
  if (container) {
    m.Result |= DLGC_WANTALLKEYS;
    // The container alone decides about Tab, so the bit is cleared even if the inherited handler
    // set it.
    if (container->WantEditTabs()) m.Result |= DLGC_WANTTAB;
    else m.Result &= ~static_cast<intptr_t>(DLGC_WANTTAB);
  }
}

void TdxInplaceEdit::WMSetCursor(TMessage& m) {
  if (LOWORD(m.LParam) == HTCLIENT && Screen) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
    TCursor cursor = GetCursorAt(p.x, p.y, viewData.get());
    if (cursor != crDefault) {
      ::SetCursor(Screen->Cursors(cursor));
      // A nonzero result tells Windows that the cursor is set, so it does not replace it.
      m.Result = 1;
      return;
    }
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::CMEnter(TMessage& m) {
  SetActive(true);
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::CMExit(TMessage& m) {
  // The value becomes final first; a refusal keeps the focus here.
  if (TdxEditDataDefinition* data = DataDefinition()) {
    try {
      // When this raises, the text is selected, the focus is taken back and the exception goes on,
      // so SetActive(false) is not reached and the editor stays active.
      data->UpdateRecord();
    } catch (...) {
      SelectAll();
      if (HandleAllocated()) ::SetFocus(Handle());
      throw;
    }
  } else {
    ValidateEdit();
  }
  SetActive(false);
  DispatchFrom(&TWinControl::StaticClass(), m);
}

// The platform's handling fires OnMouseEnter and OnMouseLeave for the
// editor itself; children's notices pass through unchanged.
void TdxInplaceEdit::CMMouseEnter(TMessage& m) {
  if (m.LParam == 0 || MessageObject<TControl>(m) == this) {
    SetHot(true);
    FocusLayoutChanged();
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::CMMouseLeave(TMessage& m) {
  if (m.LParam == 0 || MessageObject<TControl>(m) == this) {
    SetHot(false);
    FocusLayoutChanged();
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TdxInplaceEdit::CMTextChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  // Without an edit window the editor paints the text itself and has to ask for the repaint.
  if (!HasEditWindow()) Invalidate();
}

void TdxInplaceEdit::CMShowingChanged(TMessage& m) {
  // In place, ShowEditWindow and HideEdit alone show and hide the window.
  if (!GetContainer()) DispatchFrom(&TWinControl::StaticClass(), m);
}

}  // namespace tarnel::inplace
