// TCustomMaskEdit and TMaskEdit.
#include "platform/controls/maskedit.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/editmask.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Fits what the user types, deletes and pastes into an edit window to a mask, one fixed position
// per mask character. Key presses and clipboard messages are taken from the window, turned into
// same-length replacements of its text, and followed by a new caret position. The mask, its length
// and its blank character are derived together when the mask is set, and the position arithmetic
// relies on them. Entering the edit stores the text that Escape restores, and leaving it validates
// before the inherited exit runs. Without a mask the handlers pass on to the plain edit.
IMPLEMENT_CLASS(EDBEditError)

RESOURCESTRING(SMaskEditErr, "Invalid input value.  Use escape key to abandon changes")

IMPLEMENT_PUBLISHED_CLASS(TCustomMaskEdit) {
  p.Message<&TCustomMaskEdit::CMEnter>(CM_ENTER);
  p.Message<&TCustomMaskEdit::CMExit>(CM_EXIT);
  // The clipboard messages need handlers of their own, since the window's default handling would
  // insert or remove characters and shift the literals off their positions.
  p.Message<&TCustomMaskEdit::WMPaste>(WM_PASTE);
  p.Message<&TCustomMaskEdit::WMCut>(WM_CUT);
  p.Message<&TCustomMaskEdit::WMClear>(WM_CLEAR);
}

IMPLEMENT_PUBLISHED_CLASS(TMaskEdit) {
  using M = TMaskEdit;
  // The mask first: a streamed Text is formatted into it.
  p.Property("EditMask", &M::EditMask, &M::SetEditMask);
  p.Property("Text", &M::Text, &M::SetText);
  p.Property("AutoSelect", &M::AutoSelect, &M::SetAutoSelect).Default(true);
  p.Property("AutoSize", &M::AutoSize, &M::SetAutoSize).Default(true);
  p.Property("BorderStyle", &M::BorderStyle, &M::SetBorderStyle).Default(bsSingle);
  p.Property("CharCase", &M::CharCase, &M::SetCharCase).Default(ecNormal);
  p.Property("MaxLength", &M::MaxLength, &M::SetMaxLength).Default(0);
  p.Property("PasswordChar", &M::PasswordChar, &M::SetPasswordChar).Default(0);
  p.Property("ReadOnly", &M::ReadOnly, &M::SetReadOnly).Default(false);
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", static_cast<TNotifyEvent M::*>(&M::OnChange));
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

TCustomMaskEdit::~TCustomMaskEdit() = default;

std::string TCustomMaskEdit::EditText() { return TCustomEdit::Text(); }

void TCustomMaskEdit::SetEditText(const std::string& value) { TCustomEdit::SetText(value); }

std::string TCustomMaskEdit::Text() {
  if (!IsMasked()) return TCustomEdit::Text();
  return WideToUtf8(MaskGetValue(FMask, Utf8ToWide(EditText())));
}

void TCustomMaskEdit::SetText(const std::string& value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(value);
    return;
  }
  SetEditText(WideToUtf8(MaskGetEditText(FMask, Utf8ToWide(value))));
}

void TCustomMaskEdit::SetEditMask(const std::string& value) {
  if (value == FEditMask) return;
  // Read before FMask changes: Text() takes the literals out by the old mask, and SetText below
  // puts the bare value into the new one.
  std::string current = Text();
  FEditMask = value;
  std::wstring mask = Utf8ToWide(value);
  // A mask of fields only ("; 0; _") has no picture and masks nothing.
  FMask = MaskGetCharCount(mask) > 0 ? mask : std::wstring();
  FMaxChars = MaskGetCharCount(FMask);
  FBlank = MaskGetMaskBlank(FMask);
  SetText(current);
  SetWindowLimit(IsMasked() ? FMaxChars : 0);
}

// An unmodified text passes even when it is incomplete, so a user can walk through an untouched
// blank field. The caret is placed before ValidateError, because that normally throws.
void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  int position = 0;
  if (!MaskValidate(FMask, Utf8ToWide(EditText()), position)) {
    if (HandleAllocated()) SetCursor(position);
    ValidateError();
  }
}

void TCustomMaskEdit::ValidateError() {
  SystemBeep(0);
  throw EDBEditError(LoadResString(SMaskEditErr));
}

void TCustomMaskEdit::Reset() {
  if (!IsMasked() || !Modified()) return;
  // FOldValue was taken from EditText, literals and blanks included, so it goes back through
  // SetEditText and is not formatted again.
  SetEditText(FOldValue);
  // With the flag cleared, a second Escape is no longer taken by KeyDown and goes on to whoever
  // else handles the key.
  SetModified(false);
}

// --- The caret and the text ----------------------------------------------------------------

void TCustomMaskEdit::GetSel(int& start, int& stop) {
  DWORD s = 0, e = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(std::min(s, e));
  stop = static_cast<int>(std::max(s, e));
}

// Takes any position: negative ones become 0, those past the end become the end. Literals are not
// skipped here; callers that want an input position pass the result of NextInput or PrevInput.
void TCustomMaskEdit::SetCursor(int position) {
  position = std::max(position, 0);
  if (!IsMasked()) {
    int length = static_cast<int>(Utf8ToWide(EditText()).size());
    position = std::min(position, length);
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(position), position);
    return;
  }
  // Behind the last character there is nothing to select, so the caret is an empty selection
  // there.
  if (position >= FMaxChars) {
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(FMaxChars), FMaxChars);
    return;
  }
  // From the end of the character back to its start: the caret stands
  // before the character, which is selected.
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(position) + 1, position);
}

// Returns `offset` itself when it is an input position, and FMaxChars when only literals follow.
// In "12/34", NextInput(2) gives 3.
int TCustomMaskEdit::NextInput(int offset) const {
  while (offset < FMaxChars && IsMaskLiteral(FMask, offset)) ++offset;
  return offset;
}

// When no input position lies before `offset`, the first one is returned, so Left on the first
// field stays there.
int TCustomMaskEdit::PrevInput(int offset) const {
  for (int p = offset - 1; p >= 0; --p)
    if (!IsMaskLiteral(FMask, p)) return p;
  return NextInput(0);
}

// `text` must be as long as the range it replaces; otherwise the characters behind it no longer
// match their mask positions. The modified flag is set explicitly because ValidateEdit and Reset
// do nothing without it.
void TCustomMaskEdit::ReplaceChars(int start, int stop, const std::wstring& text) {
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), stop);
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(Handle(), EM_SETMODIFY, TRUE, 0);
}

// Literals inside the range stay: blanking 1 to 4 of "12/34" with the blank '_' gives "1_/_4". A
// range reaching past the text is cut at its end.
void TCustomMaskEdit::BlankRange(int start, int stop) {
  std::wstring text = Utf8ToWide(EditText());
  std::wstring replacement;
  for (int p = start; p < stop && p < static_cast<int>(text.size()); ++p)
    replacement += IsMaskLiteral(FMask, p) ? text[static_cast<size_t>(p)] : FBlank;
  ReplaceChars(start, start + static_cast<int>(replacement.size()), replacement);
}

void TCustomMaskEdit::InputChar(wchar_t c) {
  int start, stop;
  GetSel(start, stop);
  // A selection of one character is just the caret and is overwritten; a longer one is a real
  // selection and is blanked first.
  if (stop - start > 1) {
    BlankRange(start, stop);
    start = NextInput(start);
  }
  int position = NextInput(start);
  // At the end of the mask there is no position to ask about, so the character counts as refused
  // and takes the branch below.
  wchar_t accepted = position < FMaxChars ? MaskAcceptChar(FMask, position, c) : 0;
  if (!accepted) {
    // Typing the literal that comes next moves past it.
    int literal = start;
    while (literal < FMaxChars && !IsMaskLiteral(FMask, literal)) ++literal;
    // In "1_/__" with the caret on 1, typing '/' finds the literal at 2 and moves the caret to 3;
    // the skipped position stays blank.
    std::wstring text = Utf8ToWide(EditText());
    if (literal < FMaxChars && literal < static_cast<int>(text.size()) && text[static_cast<size_t>(literal)] == c) {
      SetCursor(NextInput(literal + 1));
      return;
    }
    SystemBeep(0);
    SetCursor(position);
    return;
  }
  // The character written is the one MaskAcceptChar returned, which need not be the one typed.
  ReplaceChars(position, position + 1, std::wstring(1, accepted));
  SetCursor(NextInput(position + 1));
}

void TCustomMaskEdit::DeleteKey(uint16_t key) {
  int start, stop;
  GetSel(start, stop);
  // Backspace with a mere caret blanks the nearest input position before it, passing over
  // literals: with the caret on 3 in "12/34" it gives "1_/34" and the caret on 1. With no such
  // position nothing happens.
  if (key == VK_BACK && stop - start <= 1) {
    int p = start - 1;
    while (p >= 0 && IsMaskLiteral(FMask, p)) --p;
    if (p < 0) return;
    start = p;
    stop = p + 1;
  } else if (stop == start) {
    stop = std::min(start + 1, FMaxChars);
  }
  if (start >= FMaxChars) return;
  bool single = stop - start <= 1;
  BlankRange(start, stop);
  // After a single position the caret stays on it, ready for retyping; after a longer range it
  // goes to the first input position.
  SetCursor(single ? start : NextInput(start));
}

// A longer selection collapses first: Left goes to its last character and Right to the position
// behind it. Home may land on a literal, which InputChar then steps over.
void TCustomMaskEdit::ArrowKey(uint16_t key) {
  int start, stop;
  GetSel(start, stop);
  switch (key) {
  case VK_HOME: SetCursor(0); break;
  case VK_END: SetCursor(FMaxChars); break;
  case VK_LEFT:
    if (stop - start <= 1)
      SetCursor(PrevInput(start));
    else
      SetCursor(stop - 1);
    break;
  case VK_RIGHT:
    if (stop == start)
      SetCursor(start);
    else if (stop - start == 1)
      SetCursor(std::min(NextInput(start + 1), FMaxChars));
    else
      SetCursor(stop);
    break;
  default: break;
  }
}

void TCustomMaskEdit::PasteText(const std::wstring& pasted) {
  int start, stop;
  GetSel(start, stop);
  if (stop > start) BlankRange(start, stop);
  std::wstring text = Utf8ToWide(EditText());
  // Brings the text to the full mask length, so that indexing by position below stays in range.
  text.resize(static_cast<size_t>(FMaxChars), FBlank);
  int position = start;
  // `position` moves on every pass but `i` only when a character is used up, so "1234" and "12/34"
  // both turn "__/__" into "12/34". A refused character is used up too and leaves a blank.
  for (size_t i = 0; i < pasted.size() && position < FMaxChars;) {
    wchar_t c = pasted[i];
    if (IsMaskLiteral(FMask, position)) {
      // A matching literal is taken; another one stands before the character.
      if (text[static_cast<size_t>(position)] == c) ++i;
      ++position;
      continue;
    }
    wchar_t accepted = MaskAcceptChar(FMask, position, c);
    text[static_cast<size_t>(position)] = accepted ? accepted : FBlank;
    ++position;
    ++i;
  }
  ReplaceChars(0, FMaxChars, text);
  SetCursor(position);
}

// --- Keys and messages ------------------------------------------------------------------------

void TCustomMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The inherited handler runs first, so it can take the key by setting it to 0.
  TCustomEdit::KeyDown(key, shift);
  if (key == 0 || !IsMasked()) return;
  if (key == VK_ESCAPE && Modified() && shift.Empty()) {
    Reset();
    key = 0;
    return;
  }
  // Escape is handled above this test. In a read-only edit the remaining keys go to the window
  // unchanged.
  if (ReadOnly()) return;
  if ((key == VK_DELETE || key == VK_BACK) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    DeleteKey(key);
    key = 0;
  } else if ((key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END) && shift.Empty()) {
    ArrowKey(key);
    key = 0;
  }
}

void TCustomMaskEdit::KeyPress(wchar_t& key) {
  TCustomEdit::KeyPress(key);
  if (key == 0 || !IsMasked()) return;
  if (key == L'\b') {
    key = 0;  // done by the key press itself
    return;
  }
  // Control characters, such as those of Ctrl+C and Ctrl+V, are left to the window.
  if (key < L' ' || ReadOnly()) return;
  InputChar(key);
  key = 0;
}

void TCustomMaskEdit::CMEnter(TMessage& m) {
  // Coming back after a refused exit keeps the text to go back to.
  if (IsMasked() && !FReEntering) FOldValue = EditText();
  FReEntering = false;
  DispatchFrom(&TCustomEdit::StaticClass(), m);
  if (IsMasked() && HandleAllocated()) {
    int start, stop;
    GetSel(start, stop);
    // A selection made by the inherited enter handling is kept; only a bare caret becomes the
    // one-character selection.
    if (start == stop) SetCursor(start);
  }
}

void TCustomMaskEdit::CMExit(TMessage& m) {
  try {
    ValidateEdit();
  } catch (...) {
    // The incomplete text keeps the focus.
    FReEntering = true;
    // The flag must already be set here, because taking the focus back can bring in CMEnter, which
    // would otherwise store the refused text as FOldValue.
    if (CanFocus()) SetFocus();
    throw;
  }
  DispatchFrom(&TCustomEdit::StaticClass(), m);
}

void TCustomMaskEdit::WMPaste(TMessage& m) {
  if (!IsMasked() || ReadOnly()) {
    if (!IsMasked()) DefaultHandler(m);
    return;
  }
  std::wstring text;
  if (OpenClipboard(Handle())) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        // Copied while the memory is locked, since the block belongs to the clipboard.
        text = chars;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  PasteText(text);
}

void TCustomMaskEdit::WMCut(TMessage& m) {
  if (!IsMasked()) {
    DefaultHandler(m);
    return;
  }
  // Copying comes before blanking, and works in a read-only edit as well.
  CopyToClipboard();
  if (ReadOnly()) return;
  int start, stop;
  GetSel(start, stop);
  if (stop > start) {
    BlankRange(start, stop);
    SetCursor(NextInput(start));
  }
}

void TCustomMaskEdit::WMClear(TMessage& m) {
  if (!IsMasked()) {
    DefaultHandler(m);
    return;
  }
  if (ReadOnly()) return;
  int start, stop;
  GetSel(start, stop);
  if (stop > start) {
    BlankRange(start, stop);
    SetCursor(NextInput(start));
  }
}
