// The mask editor over the edit-mask language.
#include "inplace/editors/maskedit.h"

#include <algorithm>
#include <utility>
#include <richedit.h>
#include <windowsx.h>

#include "inplace/container/container.h"
#include "inplace/container/popupcontrol.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/masks/editmasklanguage.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/maskedit.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps typed, pasted and deleted text in the shape of an edit mask. The dxMask functions decide
// what a change does: the methods here read text and selection from the window into a
// TdxMaskEditState, let one of those functions alter it and write it back through ApplyState.
// While the mask is on, the caret is shown as a one-character selection and FMaskPos remembers its
// place. WndProc catches cut, clear, paste and replacement before the control can change the text
// by itself. ValidateEdit refuses a modified value that still has missing positions. Without a
// mask, keys and messages are left to the text editor.
IMPLEMENT_CLASS(TdxInplaceMaskEdit)

namespace {
// The platform's mask error text, two spaces as its resource has them.
constexpr const char* kMaskError = "Invalid input value.  Use escape key to abandon changes";
} // namespace

TdxInplaceMaskEdit::TdxInplaceMaskEdit(TComponent* owner) : TdxInplaceTextEdit(owner) {}

void TdxInplaceMaskEdit::GetSel(int& start, int& stop) {
  start = stop = 0;
  if (HandleAllocated()) GetSelection(start, stop);
}

void TdxInplaceMaskEdit::SelectChars(int start, int stop) { SetSelection(start, stop); }

void TdxInplaceMaskEdit::SetEditMask(const std::string& value) {
  // The stored bit marks the mask as set explicitly, which keeps LoadDataSettings from replacing
  // it with the default one.
  SetStoredValues(StoredValues() | dxStoredValue::EditMask);
  DoSetEditMask(value);
}

void TdxInplaceMaskEdit::DoSetEditMask(const std::string& value) {
  if (value == FEditMask) return;
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) SetText("");
  // The value is read under the old mask, before FEditMask and FMasked change, and is written back
  // through the new mask below.
  const std::string kept = FMasked ? ValueText() : GetText();
  FEditMask = value;
  FCharCount = dxMaskCharCount(value);
  FMasked = !value.empty();
  DoSetMaxLength(0);
  if (FMasked && FCharCount > 0) DoSetMaxLength(FCharCount);
  // SetValueText can move the caret through CheckCursor, so the position is saved before it and
  // restored after the window is recreated.
  const int caret = FMaskPos;
  SetValueText(kept);
  if (HandleAllocated()) {
    const bool focused = Focused();
    RecreateWnd();
    if (focused) SetCursor(caret);
  }
}

std::string TdxInplaceMaskEdit::ValueText() {
  return FMasked ? dxMaskValueText(FEditMask, GetText()) : GetText();
}

void TdxInplaceMaskEdit::SetValueText(const std::string& value) {
  SetEditText(FMasked ? dxMaskEditText(FEditMask, value) : value);
}

void TdxInplaceMaskEdit::SetEditText(const std::string& value) {
  // Equal text is not written again, but the caret is still brought into its one-character form.
  if (GetText() != value) SetText(value);
  CheckCursor();
}

void TdxInplaceMaskEdit::SetEditValue(const Variant& value) {
  if (!FMasked) {
    TdxInplaceTextEdit::SetEditValue(value);
    return;
  }
  // Null becomes the mask's text for an empty value, so the literals still show.
  TdxInplaceTextEdit::SetEditValue(Variant(dxMaskEditText(FEditMask, VarIsNull(value) ? "" : VarToStr(value))));
}

void TdxInplaceMaskEdit::GetEditValue(Variant& value) {
  if (FMasked) value = Variant(ValueText());
  else TdxInplaceTextEdit::GetEditValue(value);
}

void TdxInplaceMaskEdit::GetValueText(std::string& s) {
  s = GetText();
  if (!FMasked || FIgnoreMaskBlank) return;
  // Text with nothing filled in counts as empty. If the empty mask reads "__-__", that exact text
  // gives an empty string, while "1_-__" is returned as it stands.
  if (s == dxFormatMaskText(FEditMask, "", dxMaskBlank(FEditMask))) s.clear();
}

void TdxInplaceMaskEdit::LoadDataSettings() {
  TdxInplaceTextEdit::LoadDataSettings();
  // DoSetEditMask is called directly so that the stored bit stays clear and a later load can bring
  // another default.
  if (!(StoredValues() & dxStoredValue::EditMask)) DoSetEditMask(GetDefaultEditMask());
}

void TdxInplaceMaskEdit::ValidateEdit() {
  // A value the user has not modified passes even when it is incomplete.
  if (FMasked && GetModified()) {
    const int missing = dxMaskFirstMissing(FEditMask, GetText(), FIgnoreMaskBlank);
    if (missing >= 0) {
      // While the editor is being closed the edit is dropped instead of raising an error.
      if (CloseFlag()) {
        CancelEdit();
        return;
      }
      // The flag is set before the focus moves, so that a CM_ENTER brought about by SetFocus
      // already finds it. The caret goes to the first missing position before the throw, as
      // nothing after it runs.
      FReentering = true;
      if (!ComponentState().Contains(csDesigning) && HandleAllocated()) ::SetFocus(Handle());
      SetCursor(missing);
      inplace_detail::RefusalBeep();
      throw EDBEditError(kMaskError);
    }
  }
  CheckCursor();
  TdxInplaceTextEdit::ValidateEdit();
}

// --- Caret ---------------------------------------------------------------------------------

void TdxInplaceMaskEdit::SetCursor(int offset) {
  if (!HandleAllocated()) return;
  offset = std::max(offset, 0);
  FMaskPos = offset;
  if (!FMasked) {
    offset = std::min(offset, static_cast<int>(Utf8Length(GetText())));
    SelectChars(offset, offset);
  } else if (offset < FCharCount) {
    SelectChars(offset, offset + 1);
  } else {
    SelectChars(FCharCount, FCharCount);
  }
}

void TdxInplaceMaskEdit::CheckCursor() {
  if (!FMasked || !HandleAllocated() || !Focused()) return;
  int start, stop;
  GetSel(start, stop);
  // A real selection is left alone. Once the caret covers a character, start and stop differ and a
  // repeated call changes nothing.
  if (start == stop) SetCursor(start);
}

void TdxInplaceMaskEdit::ApplyState(const TdxMaskEditState& state) {
  // The text goes in before the selection, because setting the text moves the caret. The modified
  // flag is raised by a real difference alone.
  if (GetText() != state.Text) {
    SetText(state.Text);
    SetModified(true);
  }
  if (state.SelLength > 0) SelectChars(state.SelStart, state.SelStart + state.SelLength);
  else SetCursor(state.SelStart);
}

void TdxInplaceMaskEdit::BlankSelection(bool backspace) {
  int start, stop;
  GetSel(start, stop);
  BlankSelection(backspace, start, stop);
}

void TdxInplaceMaskEdit::BlankSelection(bool backspace, int start, int stop) {
  // The state holds a length, not an end: start 2 and stop 5 give a SelLength of 3.
  TdxMaskEditState state{GetText(), start, stop - start};
  if (backspace) dxMaskBackspace(FEditMask, state);
  else dxMaskDelete(FEditMask, state);
  ApplyState(state);
}

void TdxInplaceMaskEdit::PasteText(const std::string& text) {
  int start, stop;
  GetSel(start, stop);
  TdxMaskEditState state{GetText(), start, stop - start};
  dxMaskPaste(FEditMask, state, text);
  ApplyState(state);
  SetModified(true);
}

// --- Keys -----------------------------------------------------------------------------------

void TdxInplaceMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The text editor selects a character outside the basic plane before the
  // caret for Backspace to take its two halves; the mask blanks positions
  // from the caret as it stood.
  int start = 0, stop = 0;
  if (FMasked) GetSel(start, stop);
  TdxInplaceTextEdit::KeyDown(key, shift);
  if (!FMasked || key == 0 || shift.Contains(ssAlt)) return;
  const bool extend = shift.Contains(ssShift);
  // Other keys work from the selection as the text editor has just left it.
  if (key != VK_BACK && key != VK_DELETE) GetSel(start, stop);
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT: {
    // Ctrl with an arrow is left to the control; KeyUp then widens the caret it leaves.
    if (shift.Contains(ssCtrl)) return;
    if (extend) {
      const int to = std::clamp(FMaskPos + (key == VK_LEFT ? -1 : 1), 0, FCharCount);
      // From [3, 4) with the caret at 3, Shift+Left selects [2, 4) and remembers 2. Shift+Right
      // then finds the caret at the start, takes 4 as the anchor and shrinks the selection back to
      // [3, 4).
      if (stop - start > 1 && (FMaskPos == start || FMaskPos == stop)) {
        // The end at the remembered caret follows it and the other end
        // stays: back towards that end the selection shrinks.
        const int anchor = FMaskPos == start ? stop : start;
        SelectChars(std::min(anchor, to), std::max(anchor, to));
      } else {
        // The caret's own character stays selected as a selection starts.
        SelectChars(std::min(start, to), std::max(stop, to));
      }
      FMaskPos = to;
    } else if (stop - start <= 1) {
      SetCursor(key == VK_LEFT ? dxMaskPrevInput(FEditMask, start - 1) : dxMaskNextInput(FEditMask, start + 1));
    } else {
      // Either arrow drops a longer selection. For [2, 5) the caret lands on 4 if it was
      // remembered at 5, and on 5 otherwise.
      SetCursor(stop == FMaskPos ? stop - 1 : stop);
    }
    key = 0;
    return;
  }
  case VK_HOME:
  case VK_END: {
    const int to = key == VK_HOME ? 0 : FCharCount;
    // Extending keeps what is already selected: Shift+Home on [3, 4) gives [0, 4).
    if (extend) SelectChars(std::min(start, to), std::max(stop, to));
    else SetCursor(to);
    key = 0;
    return;
  }
  case VK_UP:
  case VK_DOWN: key = 0; return;
  case VK_DELETE:
    if (shift.Contains(ssShift) || shift.Contains(ssCtrl)) return;
    [[fallthrough]];
  case VK_BACK:
    if (CanModify()) BlankSelection(key == VK_BACK, start, stop);
    // The key is consumed even when nothing may be modified, since the control would remove
    // characters and shorten the text.
    key = 0;
    return;
  case 'A':
    if (shift.Contains(ssCtrl)) {
      SelectAll();
      if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
      key = 0;
    }
    return;
  default: CheckCursor(); return;
  }
}

void TdxInplaceMaskEdit::KeyPress(wchar_t& key) {
  TdxInplaceTextEdit::KeyPress(key);
  if (!FMasked || key == 0) return;
  // Ctrl+C, Ctrl+V and Ctrl+X go their own way.
  if (key == 3 || key == 22 || key == 24) return;
  if (key == 27) {
    CancelEdit();
    key = 0;
    return;
  }
  if (key == L'\r') {
    if (!GetContainer()) ValidateEdit();
    key = 0;
    return;
  }
  // Backspace was carried out in KeyDown, and other control characters have no place in the mask.
  if (key == L'\b' || key < 32) {
    key = 0;
    return;
  }
  if (CanModify() && CanEditValue()) {
    // The mask sees whole characters: the halves of a surrogate pair are
    // joined first, and a half without its partner is refused.
    const wchar_t high = std::exchange(FHighSurrogate, 0);
    if (IS_HIGH_SURROGATE(key)) {
      // A second high half drops the first with a beep and then waits for its own partner.
      if (high) inplace_detail::RefusalBeep();
      FHighSurrogate = key;
      key = 0;
      return;
    }
    char32_t typed = key;
    if (IS_LOW_SURROGATE(key)) {
      if (!high) {
        inplace_detail::RefusalBeep();
        key = 0;
        return;
      }
      // For the halves D83D and DE00 this is 10000 + F400 + 200 in hexadecimal, which is 1F600.
      typed = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(key) - 0xDC00);
    } else if (high) {
      // The lone high half is refused, but the character just typed still goes to the mask.
      inplace_detail::RefusalBeep();
    }
    int start, stop;
    GetSel(start, stop);
    TdxMaskEditState state{GetText(), start, stop - start};
    if (dxMaskTypeChar(FEditMask, state, typed) == TdxMaskTyping::Refused) inplace_detail::RefusalBeep();
    ApplyState(state);
  }
  // The control must not insert the character itself: the mask has already placed or refused it.
  key = 0;
}

void TdxInplaceMaskEdit::KeyUp(uint16_t& key, TShiftState shift) {
  TdxInplaceTextEdit::KeyUp(key, shift);
  if (FMasked && (key == VK_LEFT || key == VK_RIGHT) && shift.Contains(ssCtrl)) CheckCursor();
}

void TdxInplaceMaskEdit::WndProc(TMessage& message) {
  if (FMasked) {
    switch (message.Msg) {
    case WM_CUT:
      if (CanModify()) {
        CopyToClipboard();
        BlankSelection(false);
      }
      return;
    case WM_CLEAR:
      if (CanModify()) BlankSelection(false);
      return;
    case WM_PASTE:
      if (CanModify() && CanEditValue()) {
        // A clipboard without text pastes nothing: the selection would go.
        const std::string text = Clipboard()->AsText();
        if (text.empty()) return;
        PasteText(text);
        // An incomplete paste is reported at once, by the exception ValidateEdit throws.
        ValidateEdit();
      }
      return;
    case EM_REPLACESEL: {
      // Only a replacement exactly as long as the selection keeps the mask.
      int start, stop;
      GetSel(start, stop);
      const auto* text = reinterpret_cast<const wchar_t*>(message.LParam);
      // The length is counted in characters, so a surrogate pair counts once. Over a selection of
      // three, "123" goes through and "12" is dropped.
      if (!text || static_cast<int>(Utf8Length(WideToUtf8(std::wstring_view(text)))) != stop - start) return;
      break;
    }
    case CM_WANTSPECIALKEY:
      // Claiming Escape for a modified value keeps a dialog from taking it as its cancel key, so
      // that KeyPress can cancel the edit.
      if (message.WParam == VK_ESCAPE && GetModified()) {
        message.Result = 1;
        return;
      }
      break;
    case CN_COMMAND:
      // A change that bypassed the methods above shows in a length other than the mask's, and the
      // text is then formatted again.
      if (HIWORD(message.WParam) == EN_CHANGE && static_cast<int>(Utf8Length(GetText())) != FCharCount) {
        SetText(dxFormatMaskText(FEditMask, GetText(), dxMaskBlank(FEditMask)));
        SetModified(true);
      }
      break;
    case CM_ENTER:
      // The first entry after a refused value skips the inherited handling, which leaves the caret
      // on the missing position. The flag serves for one entry.
      if (FReentering && !ComponentState().Contains(csDesigning)) {
        FReentering = false;
        CheckCursor();
        return;
      }
      break;
    case WM_SETFOCUS:
    case CM_TEXTCHANGED:
      TdxInplaceTextEdit::WndProc(message);
      CheckCursor();
      return;
    case WM_LBUTTONDOWN:
      FPressX = GET_X_LPARAM(message.LParam);
      break;
    case WM_LBUTTONUP: {
      // A click leaves the caret where it landed, a drag to the right at
      // the end of what it selected.
      TdxInplaceTextEdit::WndProc(message);
      int start, stop;
      GetSel(start, stop);
      // With [2, 5) selected, a release to the right of the press remembers 5 and one to the left
      // remembers 2, the end that a following Shift+arrow moves.
      FMaskPos = start != stop && GET_X_LPARAM(message.LParam) > FPressX ? stop : start;
      CheckCursor();
      return;
    }
    default: break;
    }
  }
  TdxInplaceTextEdit::WndProc(message);
}

}  // namespace tarnel::inplace
