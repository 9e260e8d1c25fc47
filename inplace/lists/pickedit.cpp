// The pick editor.
#include "inplace/lists/pickedit.h"

#include <algorithm>

#include "inplace/container/popupcontrol.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Completes typed text from a string list, steps through that list and shows it in a popup that
// reads its rows from FItems by callback. KeyPress gathers the typed prefix in FFindText, Complete
// looks it up and selects the part it added, and ResetCompletion ends the search unless
// FRefreshLock is held. A change of FItems first notes the highlighted row, then drops the cached
// width and updates the open list. FItemsAsGiven and FGivenStamp tell SetItems when a hand-over
// can be skipped.
IMPLEMENT_CLASS(TdxInplacePickEdit)

namespace {
// Raises the counter for one scope. The destructor lowers it even when setting the text throws,
// and a counter, unlike a flag, lets scopes nest.
struct TRefreshLock {
  explicit TRefreshLock(int& lock) : Lock(lock) { ++Lock; }
  ~TRefreshLock() { --Lock; }
  int& Lock;
};
} // namespace

TdxInplacePickEdit::TdxInplacePickEdit(TComponent* owner)
    : TdxInplaceDropDownEdit(owner),
      FItems(std::make_unique<TStringList>()),
      FGivenItems(std::make_unique<TStringList>()) {
  FPickList = new TdxPopupPickListBox(this);
  FPickList->SetVisible(false);
  TControlStyle listStyle = FPickList->ControlStyle();
  listStyle.Include(csReplicatable);
  FPickList->SetControlStyle(listStyle);
  FPickList->SetIntegralHeight(true);
  FPickList->SetItemHeight(11);
  // The list shows the editor's own items: nothing is copied into it.
  FPickList->SetStyle(lbVirtualOwnerDraw);
  FPickList->OnData = [this](TWinControl*, int index, std::string& data) {
    if (index >= 0 && index < FItems->Count()) data = FItems->Strings(index);
  };
  FPickList->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    ListMouseUp(sender, button, shift, x, y);
  };
  // New given items void the old stamp, so a plain SetItems cannot leave a stamp that belongs to
  // other strings.
  FGivenItems->OnChange = [this](TObject*) { FGivenStamp = 0; };
  SetSearchStyle(true);
  FItems->OnChanging = [this](TObject*) { NoteListChoice(); };
  FItems->OnChange = [this](TObject*) {
    // A change made directly through Items() also lands here, so the next SetItems takes the
    // host's items again even if they equal the last ones given.
    FItemsAsGiven = false;
    FListFill.ItemsChanged();
    ListFollowsItems();
  };
}

TdxInplacePickEdit::~TdxInplacePickEdit() {
  SetActiveList(nullptr);
  // The list goes while this editor, the owner of its window, still exists.
  delete FPickList;
  FPickList = nullptr;
}

TStrings* TdxInplacePickEdit::Items() const { return FItems.get(); }

void TdxInplacePickEdit::SetItems(TStrings* value) {
  if (value && FItemsAsGiven && dxSameItems(FGivenItems.get(), value)) return;
  FItems->Assign(value);
  FGivenItems->Assign(value);
  // Set last, because the Assign to FItems clears it through OnChange.
  FItemsAsGiven = true;
}

void TdxInplacePickEdit::SetItems(TStrings* value, uint64_t stamp) {
  if (value && stamp && stamp == FGivenStamp && FItemsAsGiven) return;
  SetItems(value);
  // Stored after SetItems, whose Assign to FGivenItems resets the stamp to 0. When the comparison
  // found equal items and nothing was assigned, the new stamp still replaces the old one and saves
  // the next comparison.
  if (value) FGivenStamp = stamp;
}

void TdxInplacePickEdit::SetItemsSorted(bool value) {
  if (value == FItemsSorted) return;
  SetDroppedDown(false);
  FItemsSorted = value;
  // Sorting keeps the items taken, in another order; unsorting leaves them
  // sorted, so the next hand-over puts back the order given.
  const bool asGiven = FItemsAsGiven && value;
  FItems->SetSorted(value);
  // SetSorted can fire OnChange, which clears the flag, so the value worked out beforehand is put
  // back.
  FItemsAsGiven = asGiven;
}

void TdxInplacePickEdit::SetDropDownListStyle(bool value) {
  if (value == FDropDownListStyle) return;
  FDropDownListStyle = value;
  // Runs the read-only step again so that an existing window takes on the new style at once.
  DoSetReadOnly(GetReadOnly());
}

void TdxInplacePickEdit::ClearText() {
  if (!CanModify()) return;
  TRefreshLock lock(FRefreshLock);
  SetValueText("");
}

void TdxInplacePickEdit::SetValueText(const std::string& text) {
  if (text == GetText()) return;
  SetText(text);
  SetModified(true);
}

void TdxInplacePickEdit::ResetCompletion() {
  if (FRefreshLock) return;
  FFinding = false;
  FFindText.clear();
}

int TdxInplacePickEdit::FindItem(const std::string& text) {
  if (text.empty()) return -1;
  // The first match wins, even over a later exact one: with "Tea pot" and "Tea" listed, "Tea"
  // finds index 0. Callers that need the exact item ask IndexOf first.
  for (int i = 0; i < FItems->Count(); ++i)
    if (StartsText(text, FItems->Strings(i))) return i;
  return -1;
}

// --- Protocol ----------------------------------------------------------------------------------------

void TdxInplacePickEdit::SetEditValue(const Variant& value) {
  TdxInplaceDropDownEdit::SetEditValue(value);
  ResetCompletion();
}

void TdxInplacePickEdit::SetActive(bool value) {
  TdxInplaceDropDownEdit::SetActive(value);
  ResetCompletion();
}

void TdxInplacePickEdit::DoSetReadOnly(bool value) {
  TdxInplaceDropDownEdit::DoSetReadOnly(value);
  // The window stays read-only whatever `value` is: the native control inserts no typed character,
  // and changes come through code such as Complete and ClearText.
  if (FDropDownListStyle && HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, TRUE, 0);
}

void TdxInplacePickEdit::CreateWnd() {
  TdxInplaceDropDownEdit::CreateWnd();
  // A new window starts writable.
  if (FDropDownListStyle) SendMessageW(Handle(), EM_SETREADONLY, TRUE, 0);
}

bool TdxInplacePickEdit::CanEditValue() { return !FDropDownListStyle && TdxInplaceDropDownEdit::CanEditValue(); }

// --- Typing and completion -------------------------------------------------------------------------------

bool TdxInplacePickEdit::WholeTextSelected() {
  int start = 0, stop = 0;
  GetSelection(start, stop);
  const int length = GetTextLength();
  return length > 0 && start == 0 && stop >= length;
}

// With "Be" typed and "Berlin" listed, the text becomes "Berlin" and positions 2 to 6 are
// selected, so the next key continues after "Be". A match counts as found even when CanModify
// refuses the new text.
bool TdxInplacePickEdit::Complete() {
  const int index = FindItem(FFindText);
  if (index < 0) return false;
  {
    TRefreshLock lock(FRefreshLock);
    if (CanModify()) SetValueText(FItems->Strings(index));
  }
  SetSelection(static_cast<int>(Utf8Length(FFindText)), GetTextLength());
  return true;
}

void TdxInplacePickEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_ESCAPE) ResetCompletion();
  // The read-only window ignores Delete in this style, so a permitted deletion of the whole text
  // is done here.
  if (key == VK_DELETE && FDropDownListStyle && WholeTextSelected() && FCanDeleteText) ClearText();
  // In place these keys are left to the inherited handling; otherwise they step the value and are
  // cleared so the caret does not move as well.
  if (!IsInplace() && FItems->Count() > 0) {
    switch (key) {
    // A page is one row less than the list shows: 8 rows step by 7.
    case VK_PRIOR: StepValue(1 - DropDownRows(), false); key = 0; break;
    case VK_NEXT: StepValue(DropDownRows() - 1, false); key = 0; break;
    case VK_UP: StepValue(-1, false); key = 0; break;
    case VK_DOWN: StepValue(1, false); key = 0; break;
    default: break;
    }
  }
  TdxInplaceDropDownEdit::KeyDown(key, shift);
}

void TdxInplacePickEdit::KeyPress(wchar_t& key) {
  // The WM_CHAR sent further down comes back into this method. Without this branch the first half
  // would be held again instead of reaching the window.
  if (FPassingHighSurrogate) {
    TdxInplaceDropDownEdit::KeyPress(key);
    return;
  }
  if (GetReadOnly()) {
    FHighSurrogate = 0;
    key = 0;
    TdxInplaceDropDownEdit::KeyPress(key);
    return;
  }
  // The search sees whole characters: a first half waits for its partner,
  // and a half without one is dropped.
  const std::wstring typedUnits = JoinTypedUnit(FHighSurrogate, key);
  if (typedUnits.empty()) {
    key = 0;
    return;
  }
  bool found = false;
  // The caret of a completion sits at the end of its selection.
  int selStart = 0, caret = 0;
  GetSelection(selStart, caret);
  const std::string text = GetText();
  const int length = static_cast<int>(Utf8Length(text));
  if (key == VK_BACK) {
    // A Backspace inside free text is an ordinary edit, so the search ends and the window does the
    // deleting.
    if (caret < length && !FDropDownListStyle) ResetCompletion();
    if (FDropDownListStyle) {
      if (WholeTextSelected() && FCanDeleteText) {
        ClearText();
      } else if (!FFinding) {
        // With no search running, the whole text becomes the prefix, so each Backspace shortens
        // the search by one character.
        FFinding = true;
        FFindText = text;
      }
    }
    if (FFinding) {
      if (!FFindText.empty()) {
        size_t end = FFindText.size();
        // Steps back over a whole character, so no partial UTF-8 sequence stays in the prefix.
        Utf8Prev(FFindText, end);
        FFindText.erase(end);
      }
      if (!FFindText.empty() || (FDropDownListStyle && !FCanDeleteText)) {
        // The tail is selected before the search: if no item matches, the key goes on and a
        // writable window deletes that selection. With "Ber" cut to "Be", the selection starts at
        // 2.
        SetSelection(static_cast<int>(Utf8Length(FFindText)), GetTextLength());
        found = Complete();
      } else {
        ClearText();
      }
    }
  } else if (key > 31) {
    const std::string typed = WideToUtf8(typedUnits);
    // After a completion the text is longer than the prefix, so the search restarts and the prefix
    // is rebuilt below. With "Berlin" shown and 2 to 6 selected, typing r gives "Be" + "" + "r" =
    // "Ber".
    if (caret < length || length != static_cast<int>(Utf8Length(FFindText))) ResetCompletion();
    if (FFinding && (MaxLength() == 0 || length < MaxLength())) {
      FFindText += typed;
    } else {
      FFinding = true;
      const size_t from = Utf8ByteIndex(text, static_cast<size_t>(selStart));
      const size_t to = Utf8ByteIndex(text, static_cast<size_t>(caret));
      FFindText = text.substr(0, from) + text.substr(to) + typed;
    }
    found = Complete();
    if (ImmediateDropDown() && !ListVisible()) {
      DropDown();
      // A list opening under the pointer can get a mouse move nobody made, and with hot tracking
      // that would move the highlight off the match.
      if (ListVisible() && FPickList->HandleAllocated()) dxRemovePendingMessage(FPickList->Handle(), WM_MOUSEMOVE);
      SearchList(GetText());
    }
  }
  if (found) {
    // Complete has already set the text, so the window must not insert the character too.
    key = 0;
  } else if (typedUnits.size() == 2 && HandleAllocated()) {
    // The window takes the pair whole: its first half, held back so far,
    // goes ahead of the second.
    FPassingHighSurrogate = true;
    // The flag has to be cleared when the message throws as well, or later keys would bypass the
    // search.
    try {
      SendMessageW(Handle(), WM_CHAR, typedUnits[0], 0);
    } catch (...) {
      FPassingHighSurrogate = false;
      throw;
    }
    FPassingHighSurrogate = false;
  }
  TdxInplaceDropDownEdit::KeyPress(key);
}

void TdxInplacePickEdit::StepValue(int delta, bool cyclic) {
  if (GetReadOnly() || FItems->Count() == 0) return;
  ResetCompletion();
  const int count = FItems->Count();
  // The step starts from the value shown: the last step's item while it
  // is still that value (items may repeat), else the value's own item.
  const std::string text = GetText();
  int position = FItemIndex;
  // The remembered index matters for repeated items: with a, a, b and the second a current,
  // IndexOf would return 0 and a step down would never reach b.
  if (position < 0 || position >= count || FItems->Strings(position) != text) {
    position = FItems->IndexOf(text);
    if (position < 0) position = FindItem(text);
  }
  // A text that matches no item starts at the first one, whatever the direction.
  int next = 0;
  if (position >= 0 && position < count) {
    // With 5 items, position 3 and delta 7 give 10, which becomes 4, or 0 when cyclic. Going back
    // stops at 0 in both cases.
    next = std::max(position + delta, 0);
    if (next >= count) next = cyclic ? 0 : count - 1;
  }
  FItemIndex = next;
  if (CanModify()) SetValueText(FItems->Strings(next));
  SelectAll();
}

void TdxInplacePickEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && shift.Contains(ssDouble) && FRevertable && FItems->Count() > 1) {
    StepValue(1, true);
    SearchList(GetText());
  }
  TdxInplaceDropDownEdit::MouseDown(button, shift, x, y);
}

// --- The list --------------------------------------------------------------------------------------------

void TdxInplacePickEdit::DropDown() {
  if (GetDataReadOnly()) return;
  if (!Focused() && CanFocus()) SetFocus();
  if (!Focused()) return;
  // Called before the items are counted, so items filled in during this call are shown.
  DoEditButtonClick();
  SetActiveList(FPickList);
  if (FItems->Count() == 0) return;

  TdxPopupPickListBox* list = FPickList;
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetPopupBorderStyle(GetPopupBorder());
  list->SetShadow(Style()->Shadow());
  // Comes after the font, border and shadow: it measures the row height that the client height
  // below uses, and a border or shadow change may have recreated the window.
  list->SetVirtualCount(FItems->Count());

  const int rows = std::min(FItems->Count(), DropDownRows());
  if (DropDownWidth() != 0) {
    list->SetWidth(DropDownWidth());
  } else {
    // Measured once for the items as they are.
    const int widest = FListFill.Widest(list->Font(), [&] {
      return dxWidestText(list->Font(), FItems->Count(), [&](int i) { return FItems->Strings(i); });
    });
    // Even with empty texts the client area is 14 wide.
    list->SetClientWidth(std::max(10, widest) + 4);
  }
  list->SetClientHeight(rows * list->RealItemHeight());
  list->SetItemIndex(FItems->IndexOf(GetText()));
  ShowPopupList(list);
}

// Runs while FItems still holds the old strings, the last moment at which the row index names the
// right one. The text is kept because the index may shift.
void TdxInplacePickEdit::NoteListChoice() {
  FListChoice.clear();
  if (!ListVisible() || ActiveList() != FPickList) return;
  const int index = FPickList->ItemIndex();
  if (index >= 0 && index < FItems->Count()) FListChoice = FItems->Strings(index);
}

void TdxInplacePickEdit::ListFollowsItems() {
  if (!ListVisible() || ActiveList() != FPickList) return;
  if (FItems->Count() == 0) {
    // CloseUp checks the row against the items, now empty, so it falls back to the editor's text.
    CloseUp(false);
    return;
  }
  // The open list counts the items as they are now, and its highlight stays
  // on the item it was on; when that one went, it goes to the text's item
  // (none when the text is no item), never to whatever took its place.
  FPickList->SetVirtualCount(FItems->Count());
  // With "b" highlighted at 1, inserting an item at 0 moves it to 2, and the lookup by text finds
  // it there.
  int index = FListChoice.empty() ? -1 : FItems->IndexOf(FListChoice);
  if (index < 0) index = FItems->IndexOf(GetText());
  FPickList->SetItemIndex(index);
  FPickList->Invalidate();
}

void TdxInplacePickEdit::SearchList(const std::string& text) {
  if (!ListVisible()) return;
  // Outside a search the stepped index is used, which tells repeated items apart; during one the
  // typed prefix decides, and no match clears the highlight.
  if (!FFinding && FItemIndex >= 0 && FItemIndex < FPickList->Count()) FPickList->SetItemIndex(FItemIndex);
  else FPickList->SetItemIndex(FindItem(text));
}

void TdxInplacePickEdit::CloseUp(bool accept) {
  // A second call made once the list is hidden does nothing.
  if (!ListVisible()) return;
  ResetCompletion();
  HidePopupList(FPickList);
  // Without a highlighted row the current text is the value, so accepting changes nothing.
  Variant value(GetText());
  const int index = FPickList->ItemIndex();
  if (index >= 0 && index < FItems->Count()) value = Variant(FItems->Strings(index));
  // Also called for a cancelled close, with `accept` false; the text is set only afterwards.
  DoCloseUp(value, accept);
  if (accept && CanModify()) {
    SetValueText(VarToStr(value));
    SelectAll();
  }
}

}  // namespace tarnel::inplace
