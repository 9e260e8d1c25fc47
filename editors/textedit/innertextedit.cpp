// The inner single-line edit of text editors and its interface helper.
#include "editors/textedit/innertextedit.h"

#include <algorithm>

#include "editors/textedit/textedit.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Alignment a new inner edit starts with; the constructor copies it into FAlignment.
TAlignment gDefaultAlignment = taLeftJustify;

} // namespace

// --- Helpers ----------------------------------------------------------------------------------

bool cxInnerEditUsesLeftAlignment(TWinControl* container) {
  // A container that is null or not a text editor gives false, so the alignment asked for is then
  // kept.
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(container);
  return edit && edit->ActiveProperties()->UseLeftAlignmentOnEditing();
}

void cxInnerEditCopyText(const std::string& text) {
  // An empty selection leaves what is already on the clipboard in place.
  if (!text.empty()) Clipboard()->SetAsText(text);
}

// --- TcxInnerEditLink -------------------------------------------------------------------------

bool TcxInnerEditLink::IsDestroying(TcxCustomTextEdit* edit, TWinControl* inner) {
  // A missing editor counts as being destroyed, so code that has checked this may use the editor
  // without a null check of its own.
  return !edit || cxIsDestroying(edit) || cxIsDestroying(inner);
}

void TcxInnerEditLink::MouseDown(TcxCustomTextEdit* edit, TControl* inner, TMouseButton button, TShiftState shift,
                                 int x, int y) {
  if (!edit) return;
  // The flag is up only while the editor handles a press that came from its inner edit. It has to
  // come down on an exception too, or later presses would look forwarded.
  edit->SetInnerMouseDownForwarding(true);
  try {
    // The inner edit's coordinates become the editor's by adding its position: with the inner edit
    // at (3, 2), a press at (10, 5) arrives as (13, 7).
    edit->MouseDown(button, shift, x + inner->Left(), y + inner->Top());
  } catch (...) {
    edit->SetInnerMouseDownForwarding(false);
    throw;
  }
  edit->SetInnerMouseDownForwarding(false);
}

void TcxInnerEditLink::MouseMove(TcxCustomTextEdit* edit, TControl* inner, TShiftState shift, int x, int y) {
  if (edit) edit->MouseMove(shift, x + inner->Left(), y + inner->Top());
}

void TcxInnerEditLink::MouseUp(TcxCustomTextEdit* edit, TControl* inner, TMouseButton button, TShiftState shift, int x,
                               int y) {
  if (edit) edit->MouseUp(button, shift, x + inner->Left(), y + inner->Top());
}

void TcxInnerEditLink::KeyDown(TcxCustomTextEdit* edit, uint16_t& key, TShiftState shift) {
  // The editor sees the key first and may set it to 0 to consume it, hence the second test of key
  // on the next line.
  if (edit && key != 0) edit->KeyDown(key, shift);
  if (!edit || key == 0) return;
  // The native control would paste, copy and cut these keys itself, past
  // the editing permission, the mask, the length limit and the editor's own
  // paste (the calc edit's goes through its keypad): they go the way of the
  // clipboard messages instead.
  uint32_t clipboard = 0;
  // The character TranslateMessage made of a Ctrl+letter key.
  wchar_t character = 0;
  // The whole shift state is compared, so Ctrl+Shift+V or Ctrl+Alt+V does not count as Ctrl+V.
  const bool ctrl = shift == TShiftState{ssCtrl};
  // Cutting needs a selection. Without one, Shift+Delete and Ctrl+X keep their key and go on to
  // the native control.
  const bool selection = edit->InnerTextEdit() && edit->InnerTextEdit()->GetSelLength() > 0;
  if (key == VK_INSERT && shift == TShiftState{ssShift}) {
    clipboard = WM_PASTE;
  } else if (key == 'V' && ctrl) {
    clipboard = WM_PASTE;
    // Ctrl with a letter gives the letter's place in the alphabet: V is the 22nd, 0x16, C is 0x03
    // and X is 0x18. Insert and Delete queue no character, so theirs stays 0.
    character = 0x16;
  } else if (key == VK_INSERT && ctrl) {
    clipboard = WM_COPY;
  } else if (key == 'C' && ctrl) {
    clipboard = WM_COPY;
    character = 0x03;
  } else if (key == VK_DELETE && shift == TShiftState{ssShift} && selection) {
    clipboard = WM_CUT;
  } else if (key == 'X' && ctrl && selection) {
    clipboard = WM_CUT;
    character = 0x18;
  }
  if (!clipboard) return;
  // The key is consumed before the handle is checked, so the caller stops here even when no
  // message can be sent.
  key = 0;
  TWinControl* inner = edit->InnerTextEdit()->GetControl();
  if (!inner || !inner->HandleAllocated()) return;
  // The key's character is queued already: the native control would act
  // on it a second time.
  MSG pending;
  // The queued character is looked at first and removed only if it is the one this key made;
  // another waiting character stays in the queue.
  if (character && PeekMessageW(&pending, inner->Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
      pending.wParam == static_cast<WPARAM>(character))
    PeekMessageW(&pending, inner->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
  // Sent, not posted: the message comes back through the inner edit's WndProc to HandleMessage,
  // which calls the editor's clipboard methods before this returns.
  SendMessageW(inner->Handle(), clipboard, 0, 0);
}

void TcxInnerEditLink::KeyPress(TcxCustomTextEdit* edit, wchar_t& key) {
  // A key already set to 0, such as the Tab that the inner edit drops, never reaches the editor.
  if (edit && key != 0) edit->KeyPress(key);
}

void TcxInnerEditLink::KeyUp(TcxCustomTextEdit* edit, uint16_t& key, TShiftState shift) {
  if (edit && key != 0) edit->KeyUp(key, shift);
}

void TcxInnerEditLink::MoveInside(TcxCustomTextEdit* edit, const std::function<void()>& move) {
  // Every raise of the lock is matched by one release, also when the move throws. Without an
  // editor the move simply runs.
  if (edit) edit->LockAlignControls(true);
  try {
    move();
  } catch (...) {
    if (edit) edit->LockAlignControls(false);
    throw;
  }
  if (edit) edit->LockAlignControls(false);
}

// True tells the calling WndProc to stop; false lets it go on with its own handling. Cases that
// use the editor first check destroying, which also covers a null editor.
bool TcxInnerEditLink::HandleMessage(TcxCustomTextEdit* edit, TWinControl* inner, TMessage& message, bool clearPasses,
                                     const std::function<void(TMessage&)>& inherited) {
  bool destroying = IsDestroying(edit, inner);
  auto readOnly = [&] { return edit->ActiveProperties()->GetReadOnly(); };
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    // With automatic dragging a press starts a drag and the native control never sees it. At
    // design time the press is left to the normal handling.
    if (destroying || edit->DragMode() != dmAutomatic || edit->IsDesigning()) return false;
    edit->BeginDrag(false);
    return true;
  case WM_GETDLGCODE:
    // The inherited answer comes first because it sets Result; the bits below are only added to
    // it.
    inherited(message);
    message.Result |= DLGC_WANTCHARS;
    // Tab is claimed unless Ctrl is held, which leaves Ctrl+Tab to the surrounding window.
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) message.Result |= DLGC_WANTTAB;
    // Inside another control, or with a popup, keys such as Enter and Escape must also arrive here
    // instead of working the dialog.
    if (!destroying && (edit->IsInplace() || edit->HasPopupWindow())) message.Result |= DLGC_WANTALLKEYS;
    return true;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: {
    inherited(message);
    // WM_SETFOCUS carries the window that lost the focus. If that is the editor itself, focus only
    // moved inward and the editor is not told of a change.
    bool fromEditor = message.Msg == WM_SETFOCUS && edit && edit->HandleAllocated() &&
                      reinterpret_cast<HWND>(message.WParam) == edit->Handle();
    if (!destroying && !fromEditor) edit->FocusChanged();
    return true;
  }
  case WM_CUT:
    if (destroying) return false;
    edit->AsUserAction([&] {
      // Cutting from a read-only editor still copies the selection but removes nothing.
      if (readOnly())
        edit->CopyToClipboard();
      else
        edit->CutToClipboard();
    });
    return true;
  case WM_COPY:
    if (destroying) return false;
    edit->CopyToClipboard();
    return true;
  case WM_PASTE:
    if (destroying) return false;
    // For a read-only editor the paste is dropped, and still counts as handled so that the native
    // control does not do it.
    if (!readOnly()) edit->AsUserAction([&] { edit->PasteFromClipboard(); });
    return true;
  case WM_CLEAR:
    if (destroying || clearPasses) return false;
    if (!readOnly()) edit->AsUserAction([&] { edit->ClearSelection(); });
    return true;
  case WM_UNDO:
  case EM_UNDO:
  case EM_REPLACESEL:
    // Changes the native control makes itself (Ctrl+Z, Alt+Backspace, a
    // replacement sent from outside) ask for permission as typing does; the
    // editor's own replacements asked before they began.
    if (destroying || (message.Msg == EM_REPLACESEL && edit->InnerTextEdit() &&
                       edit->InnerTextEdit()->ReplacingSelection()))
      return false;
    // With permission the native control goes on to make the change itself; otherwise the message
    // ends here with a result of 0. DoEditing is not asked at all when the editor is read-only.
    if (!readOnly() && edit->DoEditing()) return false;
    message.Result = 0;
    return true;
  default: return false;
  }
}

// --- TcxCustomInnerTextEdit -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomInnerTextEdit)

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* owner) : TCustomEdit(owner) {
  // While this is set, SetBounds ignores every call, so the setters below cannot move the
  // half-built control.
  FCreatingInner = true;
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  SetTabStop(false);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  SetParentColor(true);
  SetParentFont(false);
  FAlignment = gDefaultAlignment;
  FEcho = false;
  FInternalUpdating = false;
  FCreatingInner = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() {
  // The change handler goes first so that nothing during the teardown calls it. From the next line
  // on InnerTextEdit() returns null.
  OnChange = nullptr;
  FHelper.reset();
}

TcxCustomTextEdit* TcxCustomInnerTextEdit::Container() const { return dynamic_cast<TcxCustomTextEdit*>(Owner()); }

void TcxCustomInnerTextEdit::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  // The alignment is a window style applied in CreateParams, so an existing window has to be made
  // again. Without a handle the new value waits for the first creation.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomInnerTextEdit::LockBounds(bool lock) {
  if (lock)
    ++FBoundsLock;
  else if (FBoundsLock > 0)
    --FBoundsLock;
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // Both bits are cleared before one is set, because left alignment is the absence of both.
  params.Style &= ~(ES_RIGHT | ES_CENTER);
  if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) params.Style |= ES_CENTER;
  params.Style |= ES_AUTOHSCROLL;
  params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TcxCustomInnerTextEdit::SetMargins() {
  // The low word is the left margin and the high word the right one: 0 and 1 pixel. CreateWnd and
  // Resize both call this, so a new window and a resized one have the same margins.
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  SetMargins();
}

void TcxCustomInnerTextEdit::Resize() {
  TCustomEdit::Resize();
  SetMargins();
}

void TcxCustomInnerTextEdit::SetBounds(int left, int top, int width, int height) {
  // Bounds set while locked are dropped, not remembered; they have to be set again after the
  // unlock.
  if (FCreatingInner || FBoundsLock > 0) return;
  TcxInnerEditLink::MoveInside(Container(), [&] { TCustomEdit::SetBounds(left, top, width, height); });
}

bool TcxCustomInnerTextEdit::CanFocus() {
  TcxCustomTextEdit* edit = Container();
  // Inside an editor it is the editor that decides whether its inner edit may take the focus.
  return edit ? edit->CanFocus() : TCustomEdit::CanFocus();
}

bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* action) {
  TcxCustomTextEdit* edit = Container();
  // The editor is offered the action only if the inner edit did not carry it out itself.
  return TCustomEdit::ExecuteAction(action) || (edit && edit->ExecuteAction(action));
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* action) {
  TcxCustomTextEdit* edit = Container();
  return TCustomEdit::UpdateAction(action) || (edit && edit->UpdateAction(action));
}

void TcxCustomInnerTextEdit::Click() {
  TCustomEdit::Click();
  if (TcxCustomTextEdit* edit = Container()) edit->Click();
}

void TcxCustomInnerTextEdit::DblClick() {
  TCustomEdit::DblClick();
  if (TcxCustomTextEdit* edit = Container()) edit->DblClick();
}

// --- Keys -------------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // Cleared for each key and set when the key was consumed; WndProc reads it after the message to
  // decide whether the key had its normal course.
  FKeyEaten = false;
  TcxInnerEditLink::KeyDown(Container(), key, shift);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TcxCustomInnerTextEdit::KeyPress(wchar_t& key) {
  FKeyEaten = false;
  // The Tab character is dropped before the editor is asked, and ends up marked as eaten below.
  if (key == L'\t') key = 0;
  TcxCustomTextEdit* edit = Container();
  TcxInnerEditLink::KeyPress(edit, key);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  if (key == L'\r' && edit) {
    // The mark is read and cleared at once, so it covers a single Enter. If a key has just closed
    // the popup, this Enter is swallowed; the next one is judged by the in-place and beep settings
    // alone.
    bool closedByKey = edit->PopupClosedByKey();
    edit->SetPopupClosedByKey(false);
    // A single-line native edit beeps on Enter, so the character reaches it only in a standalone
    // editor that wants the beep.
    if (edit->IsInplace() || !edit->BeepOnEnter() || closedByKey) {
      key = 0;
      FKeyEaten = true;
      return;
    }
  }
  TCustomEdit::KeyPress(key);
}

void TcxCustomInnerTextEdit::KeyUp(uint16_t& key, TShiftState shift) {
  FKeyEaten = false;
  if (key == VK_TAB) key = 0;
  TcxInnerEditLink::KeyUp(Container(), key, shift);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  TCustomEdit::KeyUp(key, shift);
}

// WndProc takes one state before a key and one after, and compares them to see whether the key did
// anything. Without a window the selection is left at 0.
TcxCustomInnerTextEditPrevState TcxCustomInnerTextEdit::SaveState() {
  TcxCustomInnerTextEditPrevState state;
  state.Text = GetText();
  if (HandleAllocated()) {
    state.SelStart = SelStart();
    state.SelLength = SelLength();
  }
  return state;
}

// Bisects until low and high are neighbours, then compares both with the caret. With characters at
// x = 0, 8, 16, 24 and the caret at 16, the range shrinks from 0..3 to 1..3 to 1..2, and index 2
// matches. With the caret at 32 neither 2 nor 3 matches, so the result is 4, the end of the text.
int TcxCustomInnerTextEdit::CharIndexAtCaret() {
  if (!HandleAllocated()) return 0;
  int length = static_cast<int>(Utf8ToWide(GetText()).size());
  if (length == 0) return 0;
  POINT caret{};
  GetCaretPos(&caret);
  auto xOf = [this](int index) {
    // The position is a signed 16-bit value: characters scrolled out on the left have a negative
    // x, which an unsigned word would turn into a large one.
    return static_cast<int16_t>(LOWORD(SendMessageW(Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0)));
  };
  int low = 0, high = length - 1;
  do {
    int middle = (low + high) / 2;
    if (xOf(middle) < caret.x)
      low = middle;
    else
      high = middle;
  } while (high - low >= 2);
  if (xOf(low) == caret.x) return low;
  if (xOf(high) == caret.x) return high;
  return high + 1;
}

// --- Mouse and drag ---------------------------------------------------------------------------

void TcxCustomInnerTextEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // For the mouse the native handling comes first and the editor second, the reverse of the order
  // for keys.
  TCustomEdit::MouseDown(button, shift, x, y);
  TcxInnerEditLink::MouseDown(Container(), this, button, shift, x, y);
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState shift, int x, int y) {
  TCustomEdit::MouseMove(shift, x, y);
  TcxInnerEditLink::MouseMove(Container(), this, shift, x, y);
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomEdit::MouseUp(button, shift, x, y);
  TcxInnerEditLink::MouseUp(Container(), this, button, shift, x, y);
}

void TcxCustomInnerTextEdit::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  if (TcxCustomTextEdit* edit = Container())
    edit->DragOver(source, x + Left(), y + Top(), state, accept);
  else
    TCustomEdit::DragOver(source, x, y, state, accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* source, int x, int y) {
  if (TcxCustomTextEdit* edit = Container())
    edit->DragDrop(source, x + Left(), y + Top());
  else
    TCustomEdit::DragDrop(source, x, y);
}

// --- Messages ---------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::WndProc(TMessage& message) {
  TcxCustomTextEdit* edit = Container();
  // Messages common to both kinds of inner edit are dealt with first. The false argument means
  // WM_CLEAR is handled there as a user's change.
  if (TcxInnerEditLink::HandleMessage(edit, this, message, false, [this](TMessage& m) { TCustomEdit::WndProc(m); }))
    return;
  bool destroying = TcxInnerEditLink::IsDestroying(edit, this);
  switch (message.Msg) {
  // Reports the background as erased without painting it.
  case WM_ERASEBKGND: message.Result = 1; return;
  case WM_NCPAINT: message.Result = 0; return;
  case WM_KEYDOWN: {
    if (destroying) break;
    TShiftState shift = KeyDataToShiftState(message.LParam);
    uint16_t key = static_cast<uint16_t>(message.WParam);
    IcxTextEditLookupData* lookup = edit->ILookupData();
    if (edit->HasPopupWindow() && lookup && edit->ActiveProperties()->IsLookupNavigationKey(key, shift)) {
      TWinControl* list = lookup->GetList();
      if (list && list->HandleAllocated()) {
        // While the popup is open, navigation keys go to its list. A result of 0 ends the key
        // here; any other lets the edit process it as well.
        message.Result = SendMessageW(list->Handle(), message.Msg, message.WParam, message.LParam);
        if (message.Result == 0) return;
      }
    }
    TcxCustomInnerTextEditPrevState before = SaveState();
    TCustomEdit::WndProc(message);
    // The editor gets its follow-up only for a key that nobody consumed and that left text and
    // selection as they were, such as Left at the start of the text. The key code was copied
    // earlier, so the processing in between cannot change it.
    if (!FKeyEaten && key != 0 && SaveState() == before && !cxIsDestroying(edit)) edit->DoAfterKeyDown(key, shift);
    return;
  }
  case WM_CHAR: {
    if (destroying) break;
    TcxCustomInnerTextEditPrevState before = SaveState();
    TCustomEdit::WndProc(message);
    if (cxIsDestroying(edit)) return;
    // Each WM_CHAR takes one off the count set by WM_IME_CHAR. Until it reaches 0 the helper reads
    // and writes the saved selection instead of the real one; the last character then applies that
    // selection, if a found part is being shown selected.
    if (FImeCharCount > 0 && --FImeCharCount == 0 && edit->FindSelection()) {
      SetSelStart(FHelper->SavedSelStart);
      SetSelLength(FHelper->SavedSelLength);
    }
    edit->SetLookupTyping(false);
    TcxCustomInnerTextEditPrevState after = SaveState();
    bool changed = before.SelStart != after.SelStart || before.SelLength != after.SelLength ||
                   !cxStringsEqual(before.Text, after.Text, false);
    // A character that went through and changed something ends the find selection; one that was
    // eaten or had no effect leaves it.
    if (!FKeyEaten && changed) edit->SetFindSelection(false);
    return;
  }
  case WM_IME_CHAR:
    // A value that does not fit in 16 bits is awaited as two characters, any other as one. The
    // selection is saved now, before the first of them can change it.
    FImeCharCount = message.WParam > 0xFFFF ? 2 : 1;
    FImeLastChar = static_cast<wchar_t>(message.WParam);
    FHelper->SavedSelStart = HandleAllocated() ? SelStart() : 0;
    FHelper->SavedSelLength = HandleAllocated() ? SelLength() : 0;
    break;
  case WM_CONTEXTMENU:
    // No context menu opens from the inner edit while the editor is not showing it.
    if (!destroying && !edit->ShowsInnerEdit()) return;
    break;
  default: break;
  }
  TCustomEdit::WndProc(message);
}

}  // namespace tarnel::editors
