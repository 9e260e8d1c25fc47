// The text editor, continued: keys reaching the inner edit, and typing
// completed from the lookup items with the find selection.
#include "editors/textedit/textedit.h"

#include <utility>

#include "editors/core/editdatabinding.h"
#include "platform/controls/application.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Completes typed text from the lookup items and steers keys between the editor and its inner
// edit. DoEditKeyPress builds the text a key would produce and gives it to CompleteText, which
// locates an item, shows it and selects the part not yet typed; that state is the find selection.
// DoEditKeyDown and DoMouseWheel move through the items instead. In these three, clicks are locked
// while the current lookup key may move, and LookupKeyChanged runs after the lock is released if
// it did. A handler sets key to 0 once it has dealt with it.
std::string TypedCharsLeft(const std::string& s, int count) {
  return s.substr(0, Utf8ByteIndex(s, static_cast<size_t>(std::max(count, 0))));
}

// Selection positions and lengths are counted in characters here, never in bytes: a single
// accented letter of two UTF-8 bytes counts as 1.
int TypedCharCount(const std::string& s) { return static_cast<int>(Utf8Length(s)); }

// Lowers the inner edit's internal-updating flag when a key handler ends,
// also by an exception.
class TInternalUpdating {
public:
  explicit TInternalUpdating(IcxInnerTextEdit* inner) : FInner(inner) {
    if (FInner) FInner->SetInternalUpdating(true);
  }
  ~TInternalUpdating() {
    if (FInner) FInner->SetInternalUpdating(false);
  }

private:
  // Not owned, and may be null, in which case the guard does nothing.
  IcxInnerTextEdit* FInner;
};

} // namespace

void TcxCustomTextEdit::WndProc(TMessage& message) {
  TWinControl* inner = FInnerTextEdit ? FInnerTextEdit->GetControl() : nullptr;
  bool innerShown = inner && inner->HandleAllocated() && inner->Visible();
  switch (message.Msg) {
  case WM_KEYDOWN:
  case WM_KEYUP:
  case WM_CHAR:
    // Keys sent to the editor (activation in place) are typed in the edit.
    if (innerShown) {
      // The inner edit's result is passed back and the base is skipped, so the key is not handled
      // twice.
      message.Result = SendMessageW(inner->Handle(), message.Msg, message.WParam, message.LParam);
      return;
    }
    break;
  case WM_SETFOCUS:
    TcxCustomEdit::WndProc(message);
    if (!ComponentState().Contains(csDestroying) && FInnerTextEdit && ShowsInnerEdit()) {
      AdjustInnerEditPosition();
      // The state is read again instead of using innerShown, because the base handling and the
      // repositioning above may have changed it.
      if (inner && inner->HandleAllocated() && inner->Visible()) FInnerTextEdit->SafelySetFocus();
    }
    return;
  default: break;
  }
  TcxCustomEdit::WndProc(message);
}

void TcxCustomTextEdit::SetFindSelection(bool value) {
  if (value == FFindSelection) return;
  FFindSelection = value;
  if (HandleAllocated()) UpdateDrawValue();
}

// A counter, so locks can nest; a release without a lock leaves it at 0.
void TcxCustomTextEdit::LockClick(bool lock) {
  if (lock)
    ++FClickLock;
  else if (FClickLock > 0)
    --FClickLock;
}

void TcxCustomTextEdit::SetModifiedAndClick() {
  SetModifiedAfterEnter(true);
  // A held click is dropped, not postponed, while the modified mark above is set either way.
  if (FClickLock == 0) Click();
}

void TcxCustomTextEdit::PostEditValueByLookup() {
  // Raised only while PostEditValue runs, and lowered on an exception too.
  FPostingByLookup = true;
  try {
    PostEditValue();
  } catch (...) {
    FPostingByLookup = false;
    throw;
  }
  FPostingByLookup = false;
}

void TcxCustomTextEdit::LookupKeyChanged() {
  SetModifiedAndClick();
  // Posting may change the find selection, so it is remembered here and put back afterwards.
  const bool findSelection = FFindSelection;
  WithChangeEventsLocked([&] {
    if (CanPostEditValue() && ActiveProperties()->ImmediatePost() && ValidateEdit(true)) PostEditValueByLookup();
  });
  SetFindSelection(findSelection);
}

// The list styles can always complete. In the others something must be selected or the caret must
// be at the end: in "abc" a caret at 3 allows completion, a bare caret at 1 does not.
bool TcxCustomTextEdit::CanCompleteText() {
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esEditList || style == esFixedList) return true;
  if (!FInnerTextEdit) return false;
  int length = FInnerTextEdit->GetSelLength();
  if (length > 0 || FFindSelection) return true;
  return FInnerTextEdit->GetSelStart() == TypedCharCount(InternalGetText());
}

bool TcxCustomTextEdit::CompleteText(std::string& s) {
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  std::string tail;
  bool found = LookupData()->Locate(s, tail, false);
  SetFindSelection(found);
  // Nothing left to search for: the shown text is cleared, except in a fixed list, and the find
  // selection ends even if Locate found something.
  if (s.empty()) {
    if (style != esFixedList) DataBinding()->SetDisplayValue(Variant(std::string()));
    SetFindSelection(false);
  }
  if (found) {
    // The text has to be set before the selection that refers to it. With the item "Paris" and
    // "Pa" typed, tail is "ris", so the selection starts at 2 and is 3 long.
    DataBinding()->SetDisplayValue(Variant(s + tail));
    FInnerTextEdit->SetSelStart(TypedCharCount(s));
    FInnerTextEdit->SetSelLength(TypedCharCount(tail));
  }
  UpdateDrawValue();
  return found;
}

void TcxCustomTextEdit::DoEditKeyPress(wchar_t& key) {
  // The first half of a pair already went through here with its partner.
  if (FPassingHighSurrogate) return;
  // Takes the held half and clears it in one step, so it can pair only with the very next key.
  const wchar_t high = std::exchange(FHighSurrogate, 0);
  TInternalUpdating updating(FInnerTextEdit);
  TcxCustomEdit::DoEditKeyPress(key);
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (key == 0 || !LookupData() || !FInnerTextEdit || !properties->UsesLookupData()) return;
  // Completion sees whole characters: a first half waits for its partner,
  // and a half without one is dropped.
  std::wstring units(1, key);
  if (IS_HIGH_SURROGATE(key)) {
    FHighSurrogate = key;
    key = 0;
    return;
  }
  if (IS_LOW_SURROGATE(key)) {
    if (!high) {
      key = 0;
      return;
    }
    units.insert(units.begin(), high);
  }
  FLookupTyping = false;
  // A return inside the lambda leaves only the lambda; the code after it still runs and relies on
  // key being 0 when the key was used up.
  AsUserAction([&] {
    TcxEditEditingStyle style = properties->GetEditingStyle();
    // Without FixedListSelection there is no typed part to shorten, so Backspace just ends the
    // find selection.
    if (style == esFixedList && key == VK_BACK && !properties->FixedListSelection()) {
      key = 0;
      SetFindSelection(false);
      return;
    }
    int oldKey = LookupData()->CurrentKey();
    bool oldFindSelection = FFindSelection;
    bool completed = false;
    // Keeps clicks back while the search moves the current key. The comparison with oldKey comes
    // after the release, so a failed first search followed by a retry still leads to one
    // LookupKeyChanged.
    LockClick(true);
    try {
      std::string text = InternalGetText();
      int selStart = FInnerTextEdit->GetSelStart();
      int selLength = FInnerTextEdit->GetSelLength();
      if (key == VK_BACK) {
        // Treats everything after the caret as a completed tail, so Backspace shortens the search
        // text instead of deleting a character. In "Paris" with the caret at 3, "is" gets
        // selected, "Pa" is searched, and "ris" ends up selected.
        if (style == esEditList && !text.empty() && !FFindSelection) {
          FInnerTextEdit->SetSelLength(TypedCharCount(text) - selStart);
          selLength = FInnerTextEdit->GetSelLength();
          SetFindSelection(true);
        }
        if (FFindSelection) {
          // The lower limit of 0 covers a caret already at the start.
          std::string s = TypedCharsLeft(text, std::max(selStart - 1, 0));
          completed = CompleteText(s);
        }
        if (style == esFixedList) key = 0;
      } else if (key > 31 && CanCompleteText()) {
        std::string typed = WideToUtf8(units);
        std::string s;
        // A selection is replaced by the typed character: "Par" with "is" selected and "k" typed
        // searches "Park". Without one the character is inserted at the caret, so "ac" with the
        // caret at 1 and "b" gives "abc", while a fixed list starts a new search with the
        // character alone.
        if (selLength > 0)
          s = TypedCharsLeft(text, selStart) + typed;
        else if (style != esFixedList)
          s = TypedCharsLeft(text, selStart) + typed + text.substr(TypedCharsLeft(text, selStart).size());
        else
          s = typed;
        completed = CompleteText(s);
        // The longer text matched nothing, so the character is tried as the start of a new search.
        if (!completed && style == esFixedList && !properties->FixedListSelection()) {
          s = typed;
          completed = CompleteText(s);
        }
        // The list styles refuse a character that leads to no item. The failed CompleteText has
        // switched the find selection off, so it is raised again here where the old text still
        // stands.
        if (!completed && (style == esEditList || style == esFixedList)) {
          key = 0;
          if (style == esEditList && !InternalGetText().empty()) SetFindSelection(true);
          if (style == esFixedList && properties->FixedListSelection() && oldFindSelection) SetFindSelection(true);
        }
      }
    } catch (...) {
      LockClick(false);
      throw;
    }
    LockClick(false);
    if (LookupData()->CurrentKey() != oldKey) LookupKeyChanged();
    // CompleteText has already written the text; letting the key through would type it a second
    // time.
    if (completed) key = 0;
  });
  TWinControl* inner = FInnerTextEdit->GetControl();
  if (key != 0 && units.size() == 2 && inner && inner->HandleAllocated()) {
    // The inner edit takes the pair whole: its first half, held back so
    // far, goes ahead of the second.
    FPassingHighSurrogate = true;
    try {
      // Sent, not posted, so the first half has been handled before this returns and the second
      // half follows. The flag makes the nested call of this method return at once.
      SendMessageW(inner->Handle(), WM_CHAR, units[0], 0);
    } catch (...) {
      FPassingHighSurrogate = false;
      throw;
    }
    FPassingHighSurrogate = false;
  }
}

void TcxCustomTextEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  TcxEditEditingStyle style = properties->GetEditingStyle();
  // These keys neither move a caret nor delete in a fixed list. DoAfterKeyDown gets the key before
  // it is cleared.
  if (style == esFixedList && (key == VK_LEFT || key == VK_RIGHT || key == VK_DELETE)) {
    SetFindSelection(false);
    DoAfterKeyDown(key, shift);
    key = 0;
    return;
  }
  TInternalUpdating updating(FInnerTextEdit);
  TcxCustomEdit::DoEditKeyDown(key, shift);
  if (key == 0 || !FInnerTextEdit) return;
  // Enter accepts the completed text and selects all of it, not just the tail.
  if (key == VK_RETURN && FFindSelection) SelectAll();
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT: {
    int length = FInnerTextEdit->GetSelLength();
    if (!shift.Contains(ssShift) && length > 0) {
      int start = FInnerTextEdit->GetSelStart();
      FInnerTextEdit->SetSelLength(0);
      // Collapses the selection to the side of the arrow: with start 2 and length 3, Left puts the
      // caret at 2 and Right at 5. The key is cleared so the caret does not move one further.
      FInnerTextEdit->SetSelStart(key == VK_LEFT ? start : start + length);
      key = 0;
    }
    SetFindSelection(false);
    return;
  }
  case VK_DELETE:
    // In this style Delete is kept from the inner edit, so it cannot leave a text that matches no
    // item.
    if (style == esEditList) {
      DoAfterKeyDown(key, shift);
      key = 0;
    } else {
      SetFindSelection(false);
    }
    return;
  default: break;
  }
  bool navigation = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                    (style == esFixedList && (key == VK_HOME || key == VK_END));
  // Three outcomes: a usable lookup list is navigated, a single-line edit passes the key to
  // DoAfterKeyDown, and a multi-line edit keeps it for moving between rows.
  if (navigation) {
    if (FLookupData && !LookupData()->IsEmpty() && IsLookupNavigationAllowed(false)) {
      int oldKey = LookupData()->CurrentKey();
      LockClick(true);
      try {
        TcxEditLookupDataGoDirection direction = egdNext;
        switch (key) {
        case VK_PRIOR: direction = shift.Contains(ssCtrl) ? egdFirst : egdPageUp; break;
        case VK_NEXT: direction = shift.Contains(ssCtrl) ? egdLast : egdPageDown; break;
        case VK_END: direction = egdLast; break;
        case VK_HOME: direction = egdFirst; break;
        case VK_UP: direction = egdPrior; break;
        default: direction = egdNext; break;
        }
        LookupData()->Navigate(direction, false);
      } catch (...) {
        LockClick(false);
        throw;
      }
      LockClick(false);
      if (LookupData()->CurrentKey() != oldKey) LookupKeyChanged();
    } else if (!FInnerTextEdit->GetMultiLine()) {
      DoAfterKeyDown(key, shift);
    } else {
      return;
    }
    key = 0;
    return;
  }
  if (key == VK_END && style != esFixedList && FInnerTextEdit->GetSelLength() == 0) SetFindSelection(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TcxCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!LookupData() || !IsLookupNavigationAllowed(true) || HasPopupWindow() || LookupData()->IsEmpty()) return false;
  if (IsInplace() && !shift.Contains(ssCtrl) && !ActiveProperties()->UseMouseWheel()) return false;
  // Asked last, after the cheaper refusals, so a wheel turn that would do nothing does not try to
  // start editing.
  if (!DoEditing()) return false;
  int oldKey = LookupData()->CurrentKey();
  LockChangeEvents(true);
  LockClick(true);
  try {
    LookupData()->Navigate(wheelDelta > 0 ? egdPrior : egdNext, false);
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false);
    throw;
  }
  // Both locks are released before LookupKeyChanged, which otherwise could not click. At the end
  // of the list the key stays the same, yet the wheel still counts as handled.
  LockClick(false);
  LockChangeEvents(false);
  if (LookupData()->CurrentKey() != oldKey) LookupKeyChanged();
  return true;
}

void TcxCustomTextEdit::HandleItemChosen(TObject*) {
  Variant value = LookupKeyToEditValue(LookupData()->CurrentKey());
  bool differs = !cxEditVarEquals(value, EditValue());
  // Choosing the item already held needs no permission to edit and does not mark the editor as
  // modified.
  if (differs && !DoEditing()) return;
  // Setting the value must not decide the modified state by itself: the earlier state is restored,
  // also on failure, and the mark is then set only for a real difference.
  SaveModifiedState();
  try {
    SetEditValue(value);
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
  if (differs) SetModifiedAfterEnter(true);
  SelectAll();
  RefreshAtCursor();
}

}  // namespace tarnel::editors
