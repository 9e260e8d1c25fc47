// Lookup items of text editors and their list box.
#include "editors/textedit/lookupdata.h"

#include <algorithm>

#include "editors/textedit/textedit.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/classes/stringlist.h"
#include "editors/styles/editstyle.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxCustomTextEditLookupData --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTextEditLookupData)

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* owner)
    : TcxInterfacedPersistent(owner), FOwner(dynamic_cast<TcxCustomTextEdit*>(owner)) {
  // FOwner is used without a null check everywhere below, so an owner that is not a text editor is
  // refused here.
  if (!FOwner) throw EInvalidOperation("lookup data needs a text editor as its owner");
}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() {
  // The list's last messages must not reach back into this object or the
  // editor, which are going away.
  if (FList) {
    FList->SetEdit(nullptr);
    FList->OnSelectItem = nullptr;
  }
  // SetEdit(nullptr) above also keeps the list's destructor from calling ListDestroyed on this
  // object.
  delete FList;
}

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::ActiveProperties() const {
  return FOwner->ActiveProperties();
}

std::string TcxCustomTextEditLookupData::GetItem(int index) { return ActiveProperties()->LookupItems()->Strings(index); }

int TcxCustomTextEditLookupData::GetItemCount() { return ActiveProperties()->LookupItems()->Count(); }

void TcxCustomTextEditLookupData::GetIndexText(int key, std::string& text) {
  // A key outside the items, -1 included, gives an empty text instead of an error, so callers may
  // pass FItemIndex or a row number unchecked.
  text = key >= 0 && key < GetItemCount() ? GetItem(key) : std::string();
}

bool TcxCustomTextEditLookupData::HasItemText(const std::string& text) {
  // Whole texts are compared here, with the same case-insensitive comparison that LocateText
  // applies to beginnings.
  for (int i = 0, n = GetItemCount(); i < n; ++i)
    if (cxStringsEqual(GetItem(i), text, false)) return true;
  return false;
}

TWinControl* TcxCustomTextEditLookupData::GetList() { return FList; }

bool TcxCustomTextEditLookupData::IsMouseOverList(const TPoint& screenPoint) {
  if (!FList || !FList->HandleAllocated()) return false;
  RECT r;
  GetWindowRect(FList->Handle(), &r);
  POINT p{screenPoint.X, screenPoint.Y};
  // PtInRect counts the left and top edges as inside, the right and bottom ones as outside.
  return PtInRect(&r, p) != 0;
}

// Moves the current key and the highlight together without raising an event. -1 means no current
// item; any other key outside the items is ignored and the old one stays.
void TcxCustomTextEditLookupData::InternalSetCurrentKey(int key) {
  if (key < -1 || key >= GetItemCount()) return;
  FCurrentKey = key;
  InternalSetHighlightIndex(key);
}

void TcxCustomTextEditLookupData::InternalSetHighlightIndex(int index) {
  if (index < -1 || index >= GetItemCount() || index == FItemIndex) return;
  // The base's SetItemIndex is named explicitly because the list's own one raises OnSelectItem,
  // which would lead back into ReadItemIndexFromList before FItemIndex is set.
  if (FList && FList->Items()->Count() > 0) {
    if (index == -1) FList->TCustomListBox::SetItemIndex(0);
    FList->TCustomListBox::SetItemIndex(index);
  }
  FItemIndex = index;
}

void TcxCustomTextEditLookupData::SetCurrentKey(int key) {
  int old = FCurrentKey;
  InternalSetCurrentKey(key);
  FOwner->WithLookupTyping([&] {
    bool fire = FCurrentKey != old;
    // Choosing the current key again still counts when the editor shows something else, for
    // example after the user typed over the item's text. The range check keeps GetItem from being
    // asked for -1 or a key that was refused.
    if (!fire && key >= 0 && key < GetItemCount()) fire = FOwner->InternalGetText() != GetItem(key);
    if (fire && OnItemChosen) OnItemChosen(this);
  });
}

// Takes the highlighted row as the current item. Confirming the item that is already current
// raises OnItemChosen too, although the key does not change.
void TcxCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  int old = FCurrentKey;
  SetCurrentKey(FItemIndex);
  if (FCurrentKey == old && OnItemChosen) OnItemChosen(this);
}

// Brings the key in line with the editor's text. If the highlighted item already has that text it
// is kept, so with two equal items the second stays highlighted instead of the search jumping to
// the first. The search works on a local copy, so the editor's text is not rewritten here.
void TcxCustomTextEditLookupData::SyncCurrentKey() {
  std::string text = FOwner->InternalGetText();
  std::string current;
  GetIndexText(FItemIndex, current);
  if (cxStringsEqual(text, current, false)) return;
  std::string tail;
  LocateText(text, tail, false, true);
}

// Mouse tracking and navigation in an open list may have moved only the highlight; closing puts it
// back on the current key.
void TcxCustomTextEditLookupData::CloseUp() { InternalSetHighlightIndex(FCurrentKey); }

bool TcxCustomTextEditLookupData::Locate(std::string& text, std::string& tail, bool next) {
  return LocateText(text, tail, next, false);
}

// On a match, text takes the item's own letters and tail gets the rest: "be" against "Alpha",
// "Beta" gives "Be" and "ta", with key 1. On failure both strings are left alone, and the editing
// style and resetOnFail decide whether the key is cleared.
bool TcxCustomTextEditLookupData::LocateText(std::string& text, std::string& tail, bool fromCurrent,
                                              bool resetOnFail) {
  int count = GetItemCount();
  if (count == 0) return false;
  // The search does not wrap: it runs from the row after the highlight to the last item. With no
  // highlight, or without fromCurrent, it begins at item 0.
  int start = fromCurrent ? FItemIndex : -1;
  // Lengths are compared in characters, since the same letter in another case may take a different
  // number of UTF-8 bytes. The byte position of the cut is worked out for each item.
  size_t length = Utf8Length(text);
  for (int i = start + 1; i < count; ++i) {
    std::string item = GetItem(i);
    if (Utf8Length(item) < length) continue;
    size_t cut = Utf8ByteIndex(item, length);
    if (!cxStringsEqual(item.substr(0, cut), text, false)) continue;
    text = item.substr(0, cut);
    tail = item.substr(cut);
    InternalSetCurrentKey(i);
    return true;
  }
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // A fixed list keeps its current item when nothing matches, even if resetOnFail is set.
  if (style == esFixedList) return false;
  if (resetOnFail) {
    InternalSetCurrentKey(-1);
    return false;
  }
  bool someEmpty = false;
  for (int i = 0; i < count && !someEmpty; ++i) someEmpty = GetItem(i).empty();
  // Empty text means "no item" unless some item is itself empty. With esEdit an unmatched text
  // always clears the key; in the remaining styles an unmatched, non-empty text leaves it.
  if ((text.empty() && !someEmpty) || style == esEdit) InternalSetCurrentKey(-1);
  return false;
}

void TcxCustomTextEditLookupData::Navigate(TcxEditLookupDataGoDirection direction, bool cycle) {
  int count = GetItemCount();
  if (count == 0) return;
  // Starts from the highlight, then from the current key; i stays -1 when there is neither, and
  // the cases below allow for that.
  int i = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  int rows = ActiveProperties()->GetDropDownRowCount();
  int result = i;
  switch (direction) {
  case egdFirst: result = 0; break;
  case egdLast: result = count - 1; break;
  case egdNext: result = i == count - 1 ? (cycle ? 0 : i) : i + 1; break;
  case egdPrior: result = i - 1 < 0 ? (cycle ? count - 1 : i) : i - 1; break;
  case egdPageUp:
    if (i == -1) {
      result = cycle ? count - 1 : -1;
    } else {
      // A page moves by one row less than the list shows: from row 10 with 8 rows, up gives 3 and
      // down gives 17. A page that overshoots stops at the end; only a further one from the end
      // row itself wraps, and only with cycle.
      result = i - rows + 1;
      if (result < 0) result = (cycle && i == 0) ? count - 1 : 0;
    }
    break;
  case egdPageDown:
    result = i == -1 ? rows - 1 : i + rows - 1;
    if (result >= count) result = (cycle && i == count - 1) ? 0 : count - 1;
    break;
  }
  // In a visible list the arrows only move the highlight, and the key waits for SelectItem.
  // Without one, or with ImmediateUpdateText, the key changes at once and OnItemChosen may be
  // raised.
  if (FList && FList->IsVisible() && !ActiveProperties()->ImmediateUpdateText())
    InternalSetHighlightIndex(result);
  else
    SetCurrentKey(result);
}

void TcxCustomTextEditLookupData::ReadItemIndexFromList() { FItemIndex = FList ? FList->ItemIndex() : -1; }

void TcxCustomTextEditLookupData::UpdateListItemCount() {
  // A row or key whose item went with a change of the items no longer
  // exists: the open list must not be asked for it.
  const int count = GetItemCount();
  if (FItemIndex >= count) FItemIndex = -1;
  if (FCurrentKey >= count) FCurrentKey = -1;
  if (FList) FList->SetItemCount(count);
}

void TcxCustomTextEditLookupData::SetListBoxBounds(const TRect& r) {
  if (FList) FList->SetBoundsRect(r);
}

// May be called repeatedly: the list is made once, and later calls refresh its look, parent, rows
// and selection. When GetListBoxClass returns null, as it does by default, no list is made.
void TcxCustomTextEditLookupData::InitializeListBox(TWinControl* parent) {
  if (!FList) {
    TClass cls = GetListBoxClass();
    if (!cls) return;
    TObject* made = cls->NewInstanceWith(nullptr);
    FList = dynamic_cast<TcxCustomEditListBox*>(made);
    if (!FList) {
      delete made;
      throw EInvalidCast(cls->ClassName() + " is no edit list box class");
    }
    FList->SetEdit(FOwner);
  }
  FList->SetColor(FOwner->Style()->Color());
  if (TFont* font = FOwner->Style()->Font()) FList->Font()->Assign(font);
  FList->SetParent(parent);
  FList->OnSelectItem = [this](TObject*) { ReadItemIndexFromList(); };
  FList->SetItemCount(GetItemCount());
  // The rows must exist before one can be selected, and the base's method is used so that no
  // select event is raised.
  FList->TCustomListBox::SetItemIndex(FItemIndex);
  FList->RecreateWindow();
  SyncCurrentKey();
}

// --- TcxCustomEditListBox ---------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditListBox)

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* owner) : TcxCustomInnerListBox(owner) {
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

TcxCustomEditListBox::~TcxCustomEditListBox() {
  // Freed with its parent window before the editor: the lookup data must
  // not free it again.
  if (FEdit)
    if (TcxCustomTextEditLookupData* data = FEdit->LookupData()) data->ListDestroyed(this);
}

// Only the number of rows matters, because their texts are fetched when drawing; an equal count
// therefore needs no refill. Virtual styles take the bare count, the others get empty placeholder
// strings.
void TcxCustomEditListBox::SetItemCount(int count) {
  if (Items()->Count() == count) return;
  if (Style() == lbVirtual || Style() == lbVirtualOwnerDraw) {
    SetCount(count);
    return;
  }
  Items()->BeginUpdate();
  try {
    Items()->Clear();
    for (int i = 0; i < count; ++i) Items()->Add({});
  } catch (...) {
    // BeginUpdate must be balanced even when adding a row fails, or the list would stay locked
    // against repainting.
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

std::string TcxCustomEditListBox::GetItemText(int index) {
  if (!FEdit) return {};
  std::string text;
  FEdit->LookupData()->GetIndexText(index, text);
  return text;
}

// The index is ignored: all rows are as high as the list's font, which is what lets
// GetHeightForRows simply multiply. A descendant with uneven rows has to override both.
int TcxCustomEditListBox::GetItemHeight(int) {
  Canvas()->SetFont(Font());
  return Canvas()->TextHeight("Wg");
}

int TcxCustomEditListBox::GetHeightForRows(int rowCount) { return rowCount * GetItemHeight(-1); }

bool TcxCustomEditListBox::IsVisible() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TcxCustomEditListBox::MeasureItem(int index, int& height) { height = GetItemHeight(index); }

void TcxCustomEditListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (DoDrawItem(index, rect, state)) return;
  Canvas()->FillRect(rect);
  // An index without a row still gets its background, but no text.
  if (index < 0 || index >= Items()->Count()) return;
  TRect r = rect;
  r.Left += 2;
  std::wstring text = Utf8ToWide(GetItemText(index));
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // The canvas's font and colour, selected for this row: the context's own
  // font is whatever the last drawing left in it.
  HDC dc = Canvas()->FontHandle();
  // The text must not paint a background of its own over the row just filled.
  SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  if (OnSelectItem) OnSelectItem(this);
}

// This hides the base's method instead of overriding it, so a call qualified with TCustomListBox
// skips the event.
void TcxCustomEditListBox::SetItemIndex(int value) {
  TCustomListBox::SetItemIndex(value);
  if (OnSelectItem) OnSelectItem(this);
}

void TcxCustomEditListBox::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomInnerListBox::MouseMove(shift, x, y);
  if (MouseCapture()) return;
  int index = ItemAtPos({x, y}, true);
  // ItemAtPos gives a negative index where there is no row, which keeps the last highlight.
  // Skipping the row already selected avoids an event for every mouse movement within it.
  if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TcxCustomInnerListBox::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!HandleAllocated()) return false;
  // Three lines apply if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  for (UINT i = 0; i < lines; ++i)
    SendMessageW(Handle(), WM_VSCROLL, wheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return true;
}

void TcxCustomEditListBox::WndProc(TMessage& message) {
  TcxCustomInnerListBox::WndProc(message);
  // Shown, it draws its focused selection without taking the focus.
  if (message.Msg == WM_SHOWWINDOW && message.WParam) {
    // Sent straight to DefaultHandler, the message reaches the native list box without a real
    // change of focus, so the keyboard stays where it was.
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    TCustomListBox::DefaultHandler(focus);
  }
}

}  // namespace tarnel::editors
