// Focus, tab order and the key path of windowed controls: CN_KEYDOWN (menu
// shortcuts, then dialog keys for keys the control does not want), then
// WM_KEYDOWN with the form's key preview before the control's own events.
#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/wincontrol.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// --- Focus ---------------------------------------------------------------------

bool TWinControl::CanFocus() {
  // Climbs from the control to its form, and one hidden or disabled link is enough to refuse. The
  // form itself is left out of the walk, so a control on a form not yet shown can still qualify
  // and become its active control.
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

// The handle is tested first because GetFocus returns null when no window of this thread has the
// focus; without that test a control with no window would compare null with null and count as
// focused.
bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

// A control on a form goes through FocusControl, so that the form records its active control and
// is activated if need be. A control hosted directly in a foreign window has no form to tell and
// takes the focus itself.
void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    // GetParentForm has just returned null, so this call is made for the exception it throws,
    // which names the control.
    ValidParentForm(this);
  }
}

// Lets the form drop its references to this control and whatever it contains. With removing set
// the form moves its focus state up to the parent as well, and the screen forgets the control if
// the active one lies inside it.
void TWinControl::RemoveFocus(bool removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, removing);
  if (Screen && Screen->ActiveControl() && ContainsControl(Screen->ActiveControl()) && removing)
    Screen->ForgetControl(this);
}

void TWinControl::WMSetFocus(TMessage& m) { DefaultHandler(m); }

void TWinControl::WMKillFocus(TMessage& m) { DefaultHandler(m); }

// SetFocusedControl on the form performs CM_ENTER from the outside in: a panel hears it before the
// edit it holds.
void TWinControl::CMEnter(TMessage&) { DoEnter(); }

// CM_EXIT travels the other way, from the inside out. An exception raised by OnExit passes through
// here to the form, where LeaveFocusedControl puts the control back as the focused one.
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMFocusChanged(TMessage& m) { Broadcast(m); }

// --- Tab order ----------------------------------------------------------------------

void TWinControl::SetTabStop(bool value) {
  if (FTabStop == value) return;
  FTabStop = value;
  // A live window has its style bit changed in place and need not be recreated; without a window
  // the field alone holds the choice.
  if (FHandle) {
    LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    SetWindowLongPtrW(FHandle, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED);
}

// The tab order is the position in the parent's FTabList, not a stored number: in the list A, B, C
// control B answers 1. FTabOrder counts only during reading, when the list is not sorted yet.
// Without a parent, or when not listed, the answer is -1.
int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  if (ComponentState().Contains(csReading)) return FTabOrder;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  // While a form is read the siblings that come later are not there yet:
  // remember the place and sort the list when the parent is loaded.
  if (ComponentState().Contains(csReading) || (FParent && FParent->ComponentState().Contains(csReading))) {
    FTabOrder = value;
    return;
  }
  UpdateTabOrder(value);
}

// The control is taken out before it is put back, so value is an index into the shortened list.
// Moving A to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D, where TabOrder answers 2
// for A.
void TWinControl::UpdateTabOrder(int value) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // A negative value means the end, and one past the end is cut back: with three siblings left,
  // both -1 and 9 give 3. The size must be read after the erase, or the insertion could run one
  // past the end.
  int index = std::clamp(value < 0 ? static_cast<int>(list.size()) : value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void TWinControl::FixupTabList() {
  // Children read with a TabOrder go to that place; the others keep theirs
  // relative to each other after them.
  std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* a, const TWinControl* b) {
    // No stored order ranks as the largest number. Children A(-1), B(1), C(0), D(-1) sort to C, B,
    // A, D; the stable sort is what keeps A before D.
    int ka = a->FTabOrder < 0 ? 0x7FFFFFFF : a->FTabOrder;
    int kb = b->FTabOrder < 0 ? 0x7FFFFFFF : b->FTabOrder;
    return ka < kb;
  });
  // The stored numbers have served their purpose. Were they kept, a later sort would undo moves
  // made through UpdateTabOrder in the meantime.
  for (TWinControl* w : FTabList) w->FTabOrder = -1;
}

// Depth first, with a container ahead of its contents: a panel P holding E1 and E2, followed by a
// button B, gives P, E1, E2, B. Entries are appended, so the caller passes an empty list.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* w : FTabList) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

// Flattens the whole tree below this control and goes round it once, wrapping at the ends. With
// checkParent, direct children alone qualify. Null means that no other control fits.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  // A current that is null or not in the list starts just outside the first candidate: going
  // forward with three controls, 2 steps to 0; going backward, 0 steps to 2.
  int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    if (goForward) {
      i = (i + 1) % count;
    } else {
      i = (i == 0 ? count : i) - 1;
    }
    TWinControl* c = list[static_cast<size_t>(i)];
    // The loop reaches the start position last. The test against current keeps a control from
    // being its own successor, while an assumed start position still gets its turn.
    if (c != current && c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
      return c;
  } while (i != start);
  return nullptr;
}

// The last argument is the reverse of checkTabStop: a Tab move crosses containers but needs
// TabStop, an arrow move stays among siblings and ignores TabStop. If nothing fits, the focus
// stays where it is.
void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

// --- Keys ----------------------------------------------------------------------------------

bool TWinControl::IsMenuKey(TMessage& message) {
  if (ComponentState().Contains(csDesigning)) return false;
  // Pop-up menus are asked from the control outwards, so the innermost one wins a shortcut that
  // several share; the form's menu and action lists come last.
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(message)) return true;
  TCustomForm* form = GetParentForm(this);
  return form && form->IsShortCut(message);
}

// The key is passed by reference: a handler sets it to 0 to swallow the key, or to another code to
// replace it.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Returns true when the key is used up. A form with KeyPreview sees it first; the test against
// this stops the form, which runs the same method for itself, from calling itself without end.
bool TWinControl::DoKeyDown(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(message)) return true;
  // csNoStdEvents silences this control's own event but not the form's preview above.
  if (!FControlStyle.Contains(csNoStdEvents)) {
    auto key = static_cast<uint16_t>(message.WParam);
    KeyDown(key, KeyDataToShiftState(message.LParam));
    // Written back so that the default handler works with the key the handler left, not the one
    // that arrived.
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    auto key = static_cast<uint16_t>(message.WParam);
    KeyUp(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

// The same path as DoKeyDown for typed characters, without a shift state; a character set to 0
// goes no further.
bool TWinControl::DoKeyPress(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    auto key = static_cast<wchar_t>(message.WParam);
    KeyPress(key);
    message.WParam = static_cast<uintptr_t>(key);
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& m) {
  if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMSysKeyDown(TMessage& m) {
  if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
  if (!DoKeyUp(m)) DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
  if (!DoKeyPress(m)) DefaultHandler(m);
}

void TWinControl::WMSysChar(TMessage& m) { DefaultHandler(m); }

// Result 1 tells the sender that the key is used up. It is set in advance for the early returns
// and goes back to 0 at the end, which lets the key continue as WM_KEYDOWN.
void TWinControl::CNKeyDown(TMessage& m) {
  m.Result = 1;
  if (IsMenuKey(m)) return;
  if (!ComponentState().Contains(csDesigning)) {
    // The parents get a say before the dialog keys; LParam carries the control the key was meant
    // for.
    if (Perform(CM_CHILDKEY, m.WParam, ObjectParam(this)) != 0) return;
    uintptr_t mask = 0;
    // Picks the WM_GETDLGCODE bit by which a control claims the key. Other keys leave the mask at
    // 0 and are not sent on as dialog keys.
    switch (m.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    // The control can keep the key in two ways, by answering CM_WANTSPECIALKEY or by its dialog
    // code. An editor that reports DLGC_WANTTAB gets Tab as input; for one that does not, the form
    // moves the focus.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, m.WParam) == 0 &&
        (static_cast<uintptr_t>(Perform(WM_GETDLGCODE)) & mask) == 0) {
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) return;
    }
  }
  m.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& m) { m.Result = 0; }

// Keys with Alt are tried as menu shortcuts here; Alt with a letter reaches the form as a
// character in CNSysChar.
void TWinControl::CNSysKeyDown(TMessage& m) {
  m.Result = 1;
  if (IsMenuKey(m)) return;
  m.Result = 0;
}

void TWinControl::CNChar(TMessage& m) {
  if (ComponentState().Contains(csDesigning)) return;
  m.Result = 1;
  TCustomForm* form = GetParentForm(this);
  // A control that wants characters gets them as typed text. For the others a plain letter may
  // serve as an accelerator through CM_DIALOGCHAR.
  if ((static_cast<uintptr_t>(Perform(WM_GETDLGCODE)) & DLGC_WANTCHARS) == 0 && form &&
      form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0)
    return;
  m.Result = 0;
}

// Alt+Space is left alone so that Windows can open the system menu with it.
void TWinControl::CNSysChar(TMessage& m) {
  if (ComponentState().Contains(csDesigning) || m.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm(this)) m.Result = form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam);
}

void TWinControl::CMDialogKey(TMessage& m) { Broadcast(m); }

void TWinControl::CMDialogChar(TMessage& m) { Broadcast(m); }

// Passes the message up one parent at a time with LParam unchanged, so an outer container still
// learns which control the key came from. A control without a parent ends the climb.
void TWinControl::CMChildKey(TMessage& m) {
  if (FParent) m.Result = FParent->Perform(CM_CHILDKEY, m.WParam, m.LParam);
}
