// The memo editor and its line list.
#include "inplace/editors/memoedit.h"

#include <richedit.h>

#include "inplace/container/container.h"
#include "inplace/container/popupcontrol.h"
#include "inplace/core/editdatadefinition.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Runs a multi-line edit control and presents its text as a list of lines. TdxMemoStrings keeps no
// copy of the lines: it turns a line index into a character position and reads or replaces text in
// the memo's window by messages. Word wrap and scroll bars are window styles read in CreateParams,
// so changing one of them recreates an existing window. The three handlers registered here adjust
// or redirect a message around the text editor's own handling, which they reach through
// DispatchFrom.
IMPLEMENT_PUBLISHED_CLASS(TdxInplaceMemoEdit) {
  p.Message<&TdxInplaceMemoEdit::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TdxInplaceMemoEdit::WMKeyDown>(WM_KEYDOWN);
  p.Message<&TdxInplaceMemoEdit::WMSetText>(WM_SETTEXT);
}

namespace {
// Line breaks of any kind (CR LF, CR, LF) as CR LF.
std::string NormalisedBreaks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped so that the pair counts as one break: "a\r\nb\rc"
      // becomes "a\r\nb\r\nc".
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}
} // namespace

// --- TdxMemoStrings ------------------------------------------------------------------------

HWND TdxMemoStrings::Window() const { return FMemo->Handle(); }

int TdxMemoStrings::LineStart(int index) const {
  // EM_LINEINDEX takes -1 to mean the line with the caret, so negative indexes are stopped here.
  // For a line past the end the control itself answers -1, which callers test for.
  if (index < 0) return -1;
  return static_cast<int>(SendMessageW(Window(), EM_LINEINDEX, static_cast<WPARAM>(index), 0));
}

int TdxMemoStrings::LineLength(int start) const {
  // The message expects a character position, not a line number, and the length it returns leaves
  // out the line break.
  return static_cast<int>(SendMessageW(Window(), EM_LINELENGTH, static_cast<WPARAM>(start), 0));
}

void TdxMemoStrings::ReplaceRange(int start, int stop, const std::wstring& text) const {
  // The replacement works on the selection, so the user's selection is lost. FALSE keeps the
  // change out of the undo list.
  CHARRANGE range{start, stop};
  SendMessageW(Window(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendMessageW(Window(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

int TdxMemoStrings::GetCount() const {
  if (!FMemo->HandleAllocated()) return 0;
  // Text "a", break, "b", break has three lines for the control and two here. An empty memo has
  // one line for the control and none here.
  int count = static_cast<int>(SendMessageW(Window(), EM_GETLINECOUNT, 0, 0));
  // The control counts an empty line after a final line break.
  if (count > 0 && LineLength(LineStart(count - 1)) == 0) --count;
  return count;
}

std::string TdxMemoStrings::Get(int index) const {
  // The index is checked against GetCount, so the empty line after a final break cannot be read.
  const int start = index >= 0 && index < GetCount() ? LineStart(index) : -1;
  if (start < 0) Error("List index out of bounds", index);
  const int length = LineLength(start);
  // The first word of the buffer tells the control its size; a line is
  // read whole, however long.
  std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
  buffer[0] = static_cast<wchar_t>(std::min(length + 1, 0xFFFF));
  // A line of 70000 characters takes this path, as 70001 does not fit into 16 bits. The two spare
  // characters in the buffer leave room for the terminating null EM_GETTEXTRANGE writes.
  if (length + 1 > 0xFFFF) {
    // Longer than the size word can say: take the characters from the text.
    TEXTRANGEW range{{start, start + length}, buffer.data()};
    const LRESULT n = SendMessageW(Window(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    buffer.resize(static_cast<size_t>(n));
  } else {
    // EM_GETLINE writes no terminating null, so the returned count sets the length of the string.
    const LRESULT n = SendMessageW(Window(), EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(n));
  }
  while (!buffer.empty() && (buffer.back() == L'\r' || buffer.back() == L'\n')) buffer.pop_back();
  return WideToUtf8(buffer);
}

void TdxMemoStrings::Put(int index, const std::string& s) {
  const int start = LineStart(index);
  if (start < 0) return;
  // The range ends before the line break, so the following line stays a line of its own.
  ReplaceRange(start, start + LineLength(start), Utf8ToWide(s));
}

void TdxMemoStrings::Insert(int index, const std::string& s) {
  if (index < 0) return;
  const int start = LineStart(index);
  if (start >= 0) {
    // Inserting before an existing line puts the new text at its start and a break behind it,
    // which pushes the old line down.
    ReplaceRange(start, start, Utf8ToWide(s + "\r"));
    return;
  }
  const int previous = LineStart(index - 1);
  if (previous < 0) return;
  const int length = LineLength(previous);
  // An empty last line is not counted by GetCount, so an index after it lies past the end and is
  // ignored. With "a" alone in the memo, index 1 adds a break and the new text at position 1.
  if (length == 0) return;
  ReplaceRange(previous + length, previous + length, Utf8ToWide("\r" + s));
}

void TdxMemoStrings::Delete(int index) {
  const int start = LineStart(index);
  if (start < 0) return;
  const int next = LineStart(index + 1);
  // The range runs to the start of the next line and so takes the break along. The last line has
  // no next one: its characters go, the break before it stays, and GetCount does not count the
  // empty line left over.
  ReplaceRange(start, next >= 0 ? next : start + LineLength(start), L"");
}

void TdxMemoStrings::Clear() { FMemo->SetText(""); }

void TdxMemoStrings::SetChangeNotification(bool enabled) {
  if (!FMemo->HandleAllocated()) return;
  LRESULT mask = SendMessageW(Window(), EM_GETEVENTMASK, 0, 0);
  // ENM_CHANGE decides whether the control sends EN_CHANGE; the other bits of the mask are kept.
  mask = enabled ? (mask | ENM_CHANGE) : (mask & ~static_cast<LRESULT>(ENM_CHANGE));
  SendMessageW(Window(), EM_SETEVENTMASK, 0, mask);
}

void TdxMemoStrings::SetUpdateState(bool updating) {
  if (!FMemo->Showing() || !FMemo->HandleAllocated()) return;
  SendMessageW(Window(), WM_SETREDRAW, !updating, 0);
  // Nothing was painted while redrawing was off, so the end of the update repaints the memo and
  // reports the text change once.
  if (!updating) {
    FMemo->Refresh();
    FMemo->Perform(CM_TEXTCHANGED);
  }
}

std::string TdxMemoStrings::GetTextStr() const { return FMemo->GetText(); }

void TdxMemoStrings::SetTextStr(const std::string& value) {
  const std::string text = NormalisedBreaks(value);
  // EN_CHANGE stays off while the whole text is replaced, and one CM_TEXTCHANGED follows at the
  // end. The local object turns it on again when the method is left, also by the exception below.
  SetChangeNotification(false);
  struct TNotifyAgain {
    TdxMemoStrings* Lines;
    ~TNotifyAgain() { Lines->SetChangeNotification(true); }
  } again{this};
  // Both sides are compared with normalised breaks, so a text that differs in the kind of break
  // alone is not written again.
  if (NormalisedBreaks(FMemo->GetText()) != text) {
    const std::wstring wide = Utf8ToWide(text);
    if (!SendMessageW(Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())))
      throw EInvalidOperation("Text exceeds memo capacity");
  }
  FMemo->Perform(CM_TEXTCHANGED);
}

// --- TdxInplaceMemoEdit ------------------------------------------------------------------------

TdxInplaceMemoEdit::TdxInplaceMemoEdit(TComponent* owner)
    : TdxInplaceTextEdit(owner), FLines(std::make_unique<TdxMemoStrings>(this)) {
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSize(false);
  SetSelectionBar(true);
  if (!IsInplace()) SetAutoSelect(false);
}

TdxInplaceMemoEdit::~TdxInplaceMemoEdit() = default;

void TdxInplaceMemoEdit::CreateParams(TCreateParams& params) {
  TdxInplaceTextEdit::CreateParams(params);
  // A multi-line control without ES_AUTOHSCROLL wraps its lines at the window's edge.
  if (FWordWrap) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  // With this style the scroll bars are shown disabled, not hidden, when there is nothing to
  // scroll.
  if (!FHideScrollBars) params.Style |= ES_DISABLENOSCROLL;
  params.Style |= ES_MULTILINE;
}

void TdxInplaceMemoEdit::CreateWnd() {
  // Creating the window can change the size, so the bounds from before are put back.
  const TRect bounds = BoundsRect();
  TdxInplaceTextEdit::CreateWnd();
  if (BoundsRect() != bounds) SetBoundsRect(bounds);
}

void TdxInplaceMemoEdit::Loaded() {
  TdxInplaceTextEdit::Loaded();
  // Setting the text while loading is no edit by the user, so the modified flag is cleared
  // afterwards.
  SetModified(false);
}

void TdxInplaceMemoEdit::Recreate() {
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceMemoEdit::SetHideScrollBars(bool value) {
  if (value == FHideScrollBars) return;
  FHideScrollBars = value;
  Recreate();
}

void TdxInplaceMemoEdit::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  Recreate();
}

void TdxInplaceMemoEdit::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  Recreate();
}

void TdxInplaceMemoEdit::SelectAll() {
  TdxInplaceTextEdit::SelectAll();
  if (IsInplace() && HandleAllocated()) {
    // Selecting everything can leave the view at the end of the text. The large negative line
    // count scrolls an in-place memo back to the top.
    SendMessageW(Handle(), EM_LINESCROLL, 0, -268435455);
    SendMessageW(Handle(), EM_SCROLL, SB_LINEUP, 0);
  }
}

TdxEditViewData* TdxInplaceMemoEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceTextEdit::CreateViewData(fromData);
  viewData->VertPlacement = 3;
  return viewData;
}

void TdxInplaceMemoEdit::GetDrawValue(Variant& value, bool fromData) {
  TdxEditDataDefinition* data = DataDefinition();
  if (data && fromData) {
    value = data->StoredValue();
    // A null value is drawn as an empty string.
    if (VarIsNull(value)) value = Variant(std::string());
    return;
  }
  TdxInplaceTextEdit::GetDrawValue(value, fromData);
}

void TdxInplaceMemoEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomdxContainer* container = GetContainer();
  const bool ctrl = shift.Contains(ssCtrl);
  if (key == VK_RETURN && CanEditValue() && !ctrl) {
    if (CanModify() && HandleAllocated()) {
      // The key's own character would make a second line break. The break
      // goes in as a replacement of the selection: rich edit controls do
      // not all take a carriage-return character as one. It is two
      // characters of the length limit, as the value holds it.
      dxRemovePendingMessage(Handle(), WM_CHAR);
      if (HasRoomFor(2)) SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r"));
    }
    // Enter is consumed even if the text may not be modified or has no room for the break.
    key = 0;
    return;
  }
  bool staysInMemo = false;
  switch (key) {
  case VK_PRIOR:
  case VK_NEXT:
  case VK_UP:
  case VK_DOWN:
    // With the whole text selected, a plain arrow or page key is passed to the text editor. If 5
    // of 12 characters are selected, or a modifier is held, the key stays in the memo. An empty
    // memo counts as wholly selected, 0 being equal to 0.
    staysInMemo = !(GetSelLength() == GetTextLength() && !shift.Contains(ssShift) && !ctrl && !shift.Contains(ssAlt));
    break;
  case VK_TAB: staysInMemo = FWantTabs; break;
  default: break;
  }
  if (staysInMemo && container) {
    // A key that stays in the memo is still shown to the container but skips the text editor's
    // KeyDown.
    container->EditKeyDown(key, shift);
    return;
  }
  TdxInplaceTextEdit::KeyDown(key, shift);
}

void TdxInplaceMemoEdit::WMKeyDown(TMessage& m) {
  const bool ctrlOnly = (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                        !(GetKeyState(VK_MENU) & 0x8000);
  // A memo that does not want returns hands Enter to its parent window. Ctrl+Enter is the
  // exception and goes on to the memo.
  if (m.WParam == VK_RETURN && !FWantReturns && !ctrlOnly && Parent() && Parent()->HandleAllocated()) {
    m.Result = SendMessageW(Parent()->Handle(), WM_KEYDOWN, m.WParam, m.LParam);
    return;
  }
  DispatchFrom(&TdxInplaceTextEdit::StaticClass(), m);
}

void TdxInplaceMemoEdit::WMGetDlgCode(TMessage& m) {
  // The inherited answer must come first, as the lines below add to its flags or take from them.
  // Without DLGC_WANTALLKEYS a dialog can use Enter itself.
  DispatchFrom(&TdxInplaceTextEdit::StaticClass(), m);
  if (FWantTabs) m.Result |= DLGC_WANTTAB;
  if (!FWantReturns) m.Result &= ~static_cast<intptr_t>(DLGC_WANTALLKEYS);
}

void TdxInplaceMemoEdit::WMSetText(TMessage& m) {
  // The control is emptied before the new text goes in. The nested WM_SETTEXT arrives in this same
  // handler, where FClearing sends it straight on instead of clearing again. The flag is reset at
  // the end of this block, before the real text is dispatched.
  if (HandleAllocated() && !FClearing) {
    FClearing = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FClearing};
    SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  }
  DispatchFrom(&TdxInplaceTextEdit::StaticClass(), m);
}

}  // namespace tarnel::inplace
