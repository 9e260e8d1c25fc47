// Window items: text and key events, the edit item and the combo items.
#include "bars/bareditems.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bardrawing.h"
#include "bars/bareditcontrol.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

// --- TdxBarWindowItem ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarWindowItem) {
  using W = TdxBarWindowItem;
  p.Property("Text", &W::Text, &W::SetText);
  p.Event("OnChange", &W::OnChange);
  p.Event("OnCurChange", &W::OnCurChange);
  p.Event("OnEnter", &W::OnEnter);
  p.Event("OnExit", &W::OnExit);
}

// Setting the text it already has does nothing, so OnChange fires only for a real difference.
// Update runs again after the event because a handler may alter the item further.
void TdxBarWindowItem::SetText(const std::string& value) {
  if (FText == value) return;
  FText = value;
  Update();
  DoChange();
  Update();
}

// While one of the item's edits has the focus, its typed text can differ from FText, so the typed
// text is returned. A link without an edit control fails the cast and is passed over.
std::string TdxBarWindowItem::GetCurText() const {
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->Focused())
      return control->GetText();
  return FText;
}

void TdxBarWindowItem::DoChange() {
  // Properties read in while the component loads must not look like a change made by the user.
  if (ComponentState().Contains(csLoading)) return;
  if (OnChange) OnChange(this);
}
void TdxBarWindowItem::DoCurChange() {
  if (OnCurChange) OnCurChange(this);
}
void TdxBarWindowItem::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TdxBarWindowItem::DoExit() {
  if (OnExit) OnExit(this);
}
// The key goes by reference through all three key events, so a handler can replace it for the
// caller.
void TdxBarWindowItem::DoKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TdxBarWindowItem::DoKeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TdxBarWindowItem::DoKeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// --- TdxBarEdit -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarEdit) {
  using E = TdxBarEdit;
  p.Property("ImageIndex", &E::ImageIndex, &E::SetImageIndex).Default(-1);
  p.Property("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
  p.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  p.Property("ShowCaption", &E::ShowCaption, &E::SetShowCaption).Default(false);
  p.Property("Width", &E::Width, &E::SetWidth);
}

void TdxBarEdit::SetShowCaption(bool value) {
  if (FShowCaption == value) return;
  FShowCaption = value;
  UpdateBars();
}

void TdxBarEdit::SetWidth(int value) {
  // The check comes before the comparison, so even a call with the current width goes through it.
  dxBarCheckEditWidth(value);
  if (FWidth == value) return;
  FWidth = value;
  UpdateBars();
}

// An edit on a bar that shows no caption has no visible accelerator letter, so it can't be reached
// by one. In a menu, where the link has no bar, or with a null link, the base rule decides.
bool TdxBarEdit::CanSelectByAccel(const TdxBarItemLink* link) const {
  if (link && link->Bar() && !FShowCaption) return false;
  return TdxBarWindowItem::CanSelectByAccel(link);
}

// The item keeps no dropped flag of its own. It can be shown through several links, so each link's
// edit control is asked.
bool TdxBarEdit::IsDroppedDown() const {
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->DroppedDown())
      return true;
  return false;
}

// --- TCustomdxBarCombo ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomdxBarCombo) {
  using C = TCustomdxBarCombo;
  p.Property("ShowEditor", &C::ShowEditor, &C::SetShowEditor).Default(true);
  p.Event("OnCloseUp", &C::OnCloseUp);
  p.Event("OnDropDown", &C::OnDropDown);
}

void TCustomdxBarCombo::SetShowEditor(bool value) {
  // The flag is stored inverted, so the new value is negated both for the comparison and for the
  // assignment.
  if (FHideEditor == !value) return;
  FHideEditor = !value;
  Update();
}

// Tab, Return and Escape stay with the edit by default. The handler receives that answer in accept
// and may turn it either way.
bool TCustomdxBarCombo::CheckKeyForDropDownWindow(uint16_t key, TShiftState shift) {
  bool accept = key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, key, shift, accept);
  return accept;
}

// The result is null when no handler is set or the handler leaves the window alone; DropDown then
// shows nothing.
HWND TCustomdxBarCombo::GetDropDownWindow() {
  HWND window = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, window);
  return window;
}

void TCustomdxBarCombo::CloseUp() {
  // The window is only hidden, not destroyed, so the next drop can use it again.
  if (HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
  if (OnCloseUp) OnCloseUp(this);
}

// Takes the wished top left corner and flips the window to the other side of the link only when it
// doesn't fit and that side has more room. Dropping below with y 900, a window 300 high, a link 20
// high and a work area from 0 to 1000, the room is 100 below against 880 above, so y becomes 580
// and the window ends at 880, the link's top.
TPoint TCustomdxBarCombo::CalcDropDownPosition(int x, int y, TSize window, TSize link, bool beside) {
  TRect work = dxBarGetWorkArea({x, y});
  if (beside) {
    // Beside the link the flip is horizontal. With x 1800, a window 300 wide, a link 100 wide and
    // a work area from 0 to 1920, x becomes 1400, so the window ends at 1700 where the link
    // starts. Vertically the window is only pushed up.
    if (x + window.cx > work.Right && work.Right - x < x - link.cx - work.Left) x = x - window.cx - link.cx;
    if (y + window.cy > work.Bottom) y = work.Bottom - window.cy;
  } else {
    if (x + window.cx > work.Right) x = work.Right - window.cx;
    if (y + window.cy > work.Bottom && work.Bottom - y < y - link.cy - work.Top) y = y - link.cy - window.cy;
  }
  // The left and top edges are applied last, so a window larger than the work area keeps its top
  // left corner in view.
  return {std::max(x, work.Left), std::max(y, work.Top)};
}

void TCustomdxBarCombo::DropDown(int x, int y) {
  // The event comes first, so a handler can still fill the items before the window is fetched,
  // filled and measured.
  if (OnDropDown) OnDropDown(this);
  HWND window = GetDropDownWindow();
  if (!window) return;
  // This may resize the window, so it has to come before GetWindowRect; otherwise the position
  // would be worked out from the old size.
  InitDropDownWindow();
  RECT r;
  GetWindowRect(window, &r);
  TPoint at = CalcDropDownPosition(x, y, {r.right - r.left, r.bottom - r.top}, DropLinkSize, DropBeside);
  // The window is moved while still hidden and shown by the next call, so it doesn't appear at its
  // former place. Neither call activates it, which leaves the focus with the edit.
  SetWindowPos(window, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  AfterDropDown();
}

// --- TdxBarCustomCombo ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCustomCombo) {
  using C = TdxBarCustomCombo;
  p.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
}

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* owner)
    : TCustomdxBarCombo(owner), FItems(std::make_unique<TStringList>()) {
  // Any edit of the strings comes back through ItemsChanged, which keeps FItemIndex within the
  // list.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  // The callback captures this, so it is cut before the members go.
  FItems->OnChange = nullptr;
  if (FListBox) {
    // The system's procedure is put back and the property removed before the window is destroyed,
    // so messages sent during destruction don't reach this object.
    SetWindowLongPtrW(FListBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FListOldProc));
    RemovePropW(FListBox, L"dxBarCombo");
    DestroyWindow(FListBox);
  }
}

HWND TdxBarCustomCombo::GetDropDownWindow() {
  // A window supplied by the handler takes precedence. The built-in list box is created on the
  // first request and kept until the destructor.
  if (HWND window = TCustomdxBarCombo::GetDropDownWindow()) return window;
  if (!FListBox) {
    // A top-level list that never takes the activation; its rows are the
    // system's.
    FListBox = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"LISTBOX", L"",
                               WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0,
                               0, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FListBox) return nullptr;
    // ListProc finds its combo through this property, so it must be set before the procedure is
    // replaced.
    SetPropW(FListBox, L"dxBarCombo", this);
    FListOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FListBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TdxBarCustomCombo::ListProc)));
    // The list believes it has the focus: it draws its selection as
    // focused and a press in it never takes the focus from the edit.
    CallWindowProcW(FListOldProc, FListBox, WM_SETFOCUS, 0, 0);
  }
  return FListBox;
}

// Without a list box the answer is -1, the same value the list box gives when no row is selected.
int TdxBarCustomCombo::ListSelection() const {
  return FListBox ? static_cast<int>(SendMessageW(FListBox, LB_GETCURSEL, 0, 0)) : -1;
}

// Returns the outer width, wide enough for the longest row. With a box of 120, no fixed width and
// no scroll bar, w starts at 116 and the result is 120; a row measuring 150 raises w to 152 and
// the result to 156.
int TdxBarCustomCombo::GetDropDownWidth(int boxWidth) {
  int scroll = FItems->Count() > FDropDownCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int w = FDropDownWidth;
  if (w <= 0) w = boxWidth - 4 - scroll;
  if (HWND list = GetDropDownWindow(); list && list == FListBox) {
    HDC dc = GetDC(list);
    // The text is measured in the list's own font, and the former font is selected back before the
    // device context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (int i = 0; i < FItems->Count(); ++i) {
      std::wstring text = Utf8ToWide(FItems->Strings(i));
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      w = std::max(w, static_cast<int>(size.cx) + 2);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  return w + 4 + scroll;
}

// Refills the list at every drop, so rows changed since the last one are picked up. A window that
// came from the handler is left untouched.
void TdxBarCustomCombo::InitDropDownWindow() {
  HWND list = GetDropDownWindow();
  if (!list || list != FListBox) return;
  // The rows are written in the font of the bar the combo drops from.
  if (DropFont) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(DropFont), FALSE);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems->Count(); ++i)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(FItems->Strings(i)).c_str()));
  // The height is read after the font is set, because the list box takes its default row height
  // from its font. A positive FItemHeight overrides it.
  int rowHeight = FItemHeight > 0 ? FItemHeight : static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  if (FItemHeight > 0) SendMessageW(list, LB_SETITEMHEIGHT, 0, FItemHeight);
  // The list shows at most FDropDownCount rows. With rows 16 high and a limit of 8, 3 items give a
  // height of 52 and 20 items give 132.
  int rows = std::min(FItems->Count(), FDropDownCount);
  SetWindowPos(list, nullptr, 0, 0, GetDropDownWidth(DropBoxWidth), 4 + rows * rowHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxBarCustomCombo::DropDown(int x, int y) {
  TCustomdxBarCombo::DropDown(x, y);
  // The selection is set after the base call, since SyncListBox ignores a list that isn't visible
  // yet.
  SyncListBox();
}

void TdxBarCustomCombo::AfterDropDown() {
  int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // The press that opened the list may still be held. Capturing the mouse lets ListProc see the
  // pointer arrive or the button come up outside the list.
  FCapturePending = FListBox && IsWindowVisible(FListBox) && GetKeyState(primary) < 0;
  if (FCapturePending) SetCapture(FListBox);
}

void TdxBarCustomCombo::CloseUp() {
  // The pending state and the capture end before the window is hidden, so a hidden list doesn't
  // keep the mouse.
  FCapturePending = false;
  if (FListBox && GetCapture() == FListBox) ReleaseCapture();
  TCustomdxBarCombo::CloseUp();
}

// Typing moves the row in an open list along with the text.
void TdxBarCustomCombo::DoCurChange() {
  TCustomdxBarCombo::DoCurChange();
  SyncListBox();
}

void TdxBarCustomCombo::SyncListBox() {
  if (!FListBox || !IsWindowVisible(FListBox)) return;
  std::string text = GetCurText();
  int index = FItemIndex;
  // The current index is kept while its row equals the text exactly, so the chosen one of two
  // equal rows stays chosen. Otherwise the best prefix match is looked up.
  if (index < 0 || FItems->Count() == 0 || index >= FItems->Count() || FItems->Strings(index) != text)
    index = FindItem(text);
  // Only a full match, ignoring case, is selected. With a row "Courier" and the text "cou" the
  // selection is cleared and that row is scrolled to the top.
  if (index >= 0 && AnsiUpperCase(FItems->Strings(index)) == AnsiUpperCase(text)) {
    SendMessageW(FListBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  } else {
    SendMessageW(FListBox, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (index >= 0) SendMessageW(FListBox, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  }
}

void TdxBarCustomCombo::ListClicked() {
  // The row is read before anything closes, because the steps below may change the list.
  int index = ListSelection();
  // The edit and its drop-down close, then the row becomes the value.
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->DroppedDown()) {
      // The chosen row is what the edit closes with.
      if (index >= 0 && index < FItems->Count()) control->PutText(FItems->Strings(index));
      link->MakeRecent(true);
      control->SetDroppedDown(false);
      control->SetFocused(false);
    }
  if (TdxBarManager* m = BarManager()) m->HideActiveBarControl();
  // The value is set after the closing, so the change handlers run with the drop-down already
  // gone. With no row selected everything still closes but the value stays.
  if (index >= 0) SetItemIndex(index);
}

LRESULT CALLBACK TdxBarCustomCombo::ListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* combo = static_cast<TdxBarCustomCombo*>(GetPropW(window, L"dxBarCombo"));
  if (!combo) return DefWindowProcW(window, msg, wParam, lParam);
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  int count = static_cast<int>(SendMessageW(window, LB_GETCOUNT, 0, 0));
  if (msg == WM_KEYDOWN && count > 0 && SendMessageW(window, LB_GETCURSEL, 0, 0) < 0) {
    // Keys start from the top row shown when nothing is selected yet.
    SendMessageW(window, LB_SETCURSEL, SendMessageW(window, LB_GETTOPINDEX, 0, 0), 0);
  }
  if (msg == WM_MOUSEMOVE && combo->FCapturePending && GetCapture() == window) {
    // The held button reaches the list: from here the list tracks the
    // mouse itself, as if pressed inside.
    RECT client{};
    GetClientRect(window, &client);
    // Under capture the pointer can be left of or above the list, so the words are read as signed:
    // 65526 means -10.
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    if (PtInRect(&client, p)) {
      combo->FCapturePending = false;
      CallWindowProcW(combo->FListOldProc, window, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    }
  }
  if (msg == WM_MOUSEMOVE) {
    // The row under the pointer follows it.
    LRESULT hit = SendMessageW(window, LB_ITEMFROMPOINT, 0, lParam);
    // The low word is the nearest row; a nonzero high word says the point lies outside the client
    // area.
    int row = LOWORD(hit);
    if (HIWORD(hit) == 0 && row < count && SendMessageW(window, LB_GETCURSEL, 0, 0) != row)
      SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  if (msg == WM_LBUTTONUP && combo->FCapturePending) {
    // Released before the pointer came in: the list stays open.
    combo->FCapturePending = false;
    if (GetCapture() == window) ReleaseCapture();
    // The list never saw this press begin, so the release is kept from it and doesn't count as a
    // click on a row.
    return 0;
  }
  // The system's procedure runs first, so the selection is settled when ListClicked reads it.
  LRESULT r = CallWindowProcW(combo->FListOldProc, window, msg, wParam, lParam);
  // Once another window takes the capture, the held button no longer belongs to this list.
  if (msg == WM_CAPTURECHANGED) combo->FCapturePending = false;
  if (msg == WM_LBUTTONUP) {
    // The system calls this procedure, and an exception must not travel through its frames, so it
    // is reported here.
    try {
      combo->ListClicked();
    } catch (...) {
      ApplicationHandleException(combo);
    }
  }
  return r;
}

void TdxBarCustomCombo::SetItems(TStrings* value) { FItems->Assign(value); }

void TdxBarCustomCombo::ItemsChanged() {
  // When the items shrink below the selected row, the index is reset, which clears the text as
  // well. With row 4 selected and 3 items left, the index becomes -1.
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
  else Update();
}

void TdxBarCustomCombo::SetItemIndex(int value) {
  if (value < 0 || value >= FItems->Count()) value = -1;
  if (value == FItemIndex) return;
  // The index is stored before the text changes, so an OnChange handler already reads the new row.
  FItemIndex = value;
  std::string text = value < 0 ? std::string() : FItems->Strings(value);
  if (Text() != text) {
    TdxBarWindowItem::SetText(text);
  } else {
    // Two rows can hold the same text. Moving from one to the other leaves the text equal, and
    // SetText would return early, so the change is announced here.
    Update();
    DoChange();
    Update();
  }
}

void TdxBarCustomCombo::SetSorted(bool value) {
  FSorted = value;
  FItems->SetSorted(value);
  // Sorting moves the rows, so the index is found again from the text.
  FItemIndex = FItems->IndexOf(Text());
}

void TdxBarCustomCombo::SetText(const std::string& value) {
  // Text that isn't in the list is allowed and gives index -1. The present row is kept when it
  // already holds the value, so a duplicate isn't swapped for the first of its kind.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != value)
    FItemIndex = FItems->IndexOf(value);
  TdxBarWindowItem::SetText(value);
}

// Finds the first item that starts with the whole text, ignoring case, or else the one sharing the
// longest beginning. For "cob" among "Arial", "Courier" and "Cambria", the shared lengths are 0, 2
// and 1, so the result is 1. Ties go to the earlier item; empty text or no shared letter gives -1.
int TdxBarCustomCombo::FindItem(const std::string& text) const {
  std::string typed = AnsiUpperCase(text);
  if (typed.empty()) return -1;
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    std::string item = AnsiUpperCase(FItems->Strings(i));
    size_t n = 0;
    while (n < typed.size() && n < item.size() && typed[n] == item[n]) ++n;
    if (n == typed.size()) return i;
    if (n > bestLength) {
      best = i;
      bestLength = n;
    }
  }
  return best;
}

// Only unmodified arrow and page keys move the list; the rest stay with the edit. The base method
// isn't called, so OnCheckKeyForDropDownWindow isn't raised from here.
bool TdxBarCustomCombo::CheckKeyForDropDownWindow(uint16_t key, TShiftState shift) {
  return shift.Empty() && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN);
}

// --- TdxBarCombo -------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCombo) {
  using C = TdxBarCombo;
  // With 0 the rows keep the height the list box derives from its font.
  p.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  p.Property("Items", &C::Items, &C::SetItems);
  p.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  // The setter turns an index without a row into -1, so the items have to be present before it is
  // set.
  p.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
}
