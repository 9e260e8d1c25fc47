// The text editor over the rich edit control.
#include "inplace/editors/textedit.h"

#include <algorithm>
#include <richedit.h>
#include <utility>
#include <windowsx.h>

#include "inplace/core/editdatadefinition.h"
#include "inplace/drawing/textdrawing.h"
#include "inplace/editors/texteditmenu.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/editcharlimit.h"
#include "platform/controls/richedit.h"
#include "platform/controls/menus.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

IMPLEMENT_CLASS(TdxTextEditViewData)

IMPLEMENT_PUBLISHED_CLASS(TdxInplaceTextEdit) {
  p.Message<&TdxInplaceTextEdit::CNCommand>(CN_COMMAND);
  p.Message<&TdxInplaceTextEdit::CNNotify>(CN_NOTIFY);
  p.Message<&TdxInplaceTextEdit::CMEnter>(CM_ENTER);
  p.Message<&TdxInplaceTextEdit::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TdxInplaceTextEdit::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TdxInplaceTextEdit::WMSize>(WM_SIZE);
  p.Message<&TdxInplaceTextEdit::WMSetFont>(WM_SETFONT);
  p.Message<&TdxInplaceTextEdit::WMSetText>(WM_SETTEXT);
  p.Message<&TdxInplaceTextEdit::WMChar>(WM_CHAR);
  p.Message<&TdxInplaceTextEdit::WMKeyDown>(WM_KEYDOWN);
  p.Message<&TdxInplaceTextEdit::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TdxInplaceTextEdit::WMRButtonUp>(WM_RBUTTONUP);
  p.Message<&TdxInplaceTextEdit::WMPaste>(WM_PASTE);
  p.Message<&TdxInplaceTextEdit::WMContextMenu>(WM_CONTEXTMENU);
}

namespace {

// The UTF-16 unit of a rich edit's text at `pos`, or 0 outside the text.
wchar_t UnitAt(HWND handle, LONG pos) {
  if (pos < 0) return 0;
  wchar_t buffer[2] = {};
  TEXTRANGEW range{{pos, pos + 1}, buffer};
  return SendMessageW(handle, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)) == 1 ? buffer[0] : 0;
}

// Whether `pos` falls between the two halves of a character outside the
// basic plane.
bool InsidePair(HWND handle, LONG pos) {
  const wchar_t before = UnitAt(handle, pos - 1), at = UnitAt(handle, pos);
  return before >= 0xD800 && before <= 0xDBFF && at >= 0xDC00 && at <= 0xDFFF;
}

std::string Recased(const std::string& s, TEditCharCase charCase) {
  switch (charCase) {
  case ecUpperCase: return AnsiUpperCase(s);
  case ecLowerCase: return AnsiLowerCase(s);
  default: return s;
  }
}

// Sets a flag for the length of a scope, also when it is left by an exception.
struct TFlagScope {
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  bool& Flag;
};
} // namespace

std::string dxShownText(const std::string& text, TEditCharCase charCase, char32_t passwordChar) {
  if (!passwordChar) return Recased(text, charCase);
  std::string hidden;
  for (size_t i = 0, n = Utf8Length(Recased(text, charCase)); i < n; ++i) hidden += CodePointToUtf8(passwordChar);
  return hidden;
}

TdxInplaceTextEdit::TdxInplaceTextEdit(TComponent* owner) : TdxInplaceEdit(owner) {}

TdxInplaceTextEdit::~TdxInplaceTextEdit() = default;

// --- Window ---------------------------------------------------------------------------------

void TdxInplaceTextEdit::CreateParams(TCreateParams& params) {
  LoadRichEditLibrary();
  TdxInplaceEdit::CreateParams(params);
  // A descendant without an edit window paints its text itself.
  if (HasEditWindow()) CreateSubClass(params, RichEditClassName());
  params.Style |= ES_AUTOVSCROLL | ES_AUTOHSCROLL;
  static constexpr DWORD kAlign[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  params.Style |= kAlign[Alignment()];
  if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) params.Style |= ES_OEMCONVERT;
  if (FPasswordChar) params.Style |= ES_PASSWORD;
  if (!CanEditValue()) params.Style |= ES_READONLY;
  if (FSelectionBar) params.Style |= ES_SELECTIONBAR;
}

void TdxInplaceTextEdit::CreateWnd() {
  const std::string text = GetText();
  {
    TFlagScope creating(FCreating);
    TdxInplaceEdit::CreateWnd();
    HWND window = Handle();
    if (HasEditWindow()) {
      SetWindowTextW(window, L"");
      SetRichEditPlainText(window);
      SetWindowTextW(window, Utf8ToWide(text).c_str());
      ApplyMaxLength(FMaxLength);
      SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DRAGDROPDONE | ENM_SELCHANGE);
      Perform(CM_COLORCHANGED);
      if (FPasswordChar) SendMessageW(window, EM_SETPASSWORDCHAR, FPasswordChar, 0);
      if (BlocksOleDrop()) {
        if (!FOleCallback) FOleCallback = std::make_unique<TdxRichEditOleCallback>();
        SendMessageW(window, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(FOleCallback.get()));
      }
    }
  }
  SetModified(FModifiedWindowless);
}

void TdxInplaceTextEdit::DestroyWnd() {
  FModifiedWindowless = GetModified();
  TdxInplaceEdit::DestroyWnd();
}

void TdxInplaceTextEdit::UpdateFormatRect() {
  if (!HandleAllocated()) return;
  TRect r = GetClientRect();
  InflateRect(r, -1, -1);
  if (GetWindowLongW(Handle(), GWL_STYLE) & ES_SELECTIONBAR) r.Left += 8;
  if (Alignment() == taRightJustify) r.Right -= 1;
  r.Left += TextOffsets().Left;
  r.Top += TextOffsets().Top;
  r.Right -= TextOffsets().Right;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  SendMessageW(Handle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rc));
}

void TdxInplaceTextEdit::ApplyFontColor() {
  if (!HandleAllocated()) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_COLOR;
  TColor color = Font()->Color();
  if (color == clWindowText || color == clDefault) format.dwEffects = CFE_AUTOCOLOR;
  else format.crTextColor = ColorToRGB(color);
  SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// --- Messages ---------------------------------------------------------------------------------

void TdxInplaceTextEdit::WMSize(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  UpdateFormatRect();
}

void TdxInplaceTextEdit::CMColorChanged(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TdxInplaceTextEdit::WMSetFont(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  ApplyFontColor();
}

void TdxInplaceTextEdit::WMSetText(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  ApplyMaxLength(FMaxLength);
}

namespace {
// The characters (code points) among UTF-16 units [from, to) of `s`. The
// control keeps a line break as one '\r'; the value holds it as "\r\n".
int CodePoints(const std::wstring& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) {
    if (IS_LOW_SURROGATE(s[i])) continue;
    ++n;
    if (s[i] == L'\r' && (i + 1 >= s.size() || s[i + 1] != L'\n')) ++n;
  }
  return n;
}
} // namespace

bool TdxInplaceTextEdit::IsMultiLine() {
  return HandleAllocated() && (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_MULTILINE) != 0;
}

bool TdxInplaceTextEdit::HasRoomFor(int chars) {
  return FMaxLength <= 0 || CharsBesideSelection() + chars <= FMaxLength;
}

int TdxInplaceTextEdit::CharsBesideSelection() {
  if (!HandleAllocated()) return static_cast<int>(Utf8Length(GetText()));
  const std::wstring text = PositionText();
  CHARRANGE selection{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const auto from = static_cast<size_t>(std::max<LONG>(0, selection.cpMin));
  const auto to = static_cast<size_t>(std::max<LONG>(selection.cpMin, selection.cpMax));
  return CodePoints(text, 0, from) + CodePoints(text, to, text.size());
}

std::wstring TdxInplaceTextEdit::PositionText() {
  if (!HandleAllocated()) return Utf8ToWide(GetText());
  GETTEXTLENGTHEX how{GTL_DEFAULT, 1200};
  const auto length = static_cast<size_t>(SendMessageW(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
  std::wstring text(length + 1, L'\0');
  GETTEXTEX get{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
  const auto copied =
      SendMessageW(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
  return text;
}

void TdxInplaceTextEdit::WMChar(TMessage& m) {
  // The length limit counts characters, as a paste does: the window's own
  // limit counts UTF-16 units and is set past any text that fits.
  const auto typed = static_cast<wchar_t>(m.WParam);
  // What the key puts in, in characters: a line break two, as the value
  // holds it; keys that put nothing in (Backspace, Ctrl+Backspace) none.
  int adds = 0;
  if (typed == L'\t' || (typed >= 32 && typed != 127)) adds = 1;
  else if ((typed == L'\r' || typed == L'\n') && IsMultiLine()) adds = 2;
  if (FMaxLength > 0 && adds > 0 && HandleAllocated()) {
    if (IS_LOW_SURROGATE(typed)) {
      if (std::exchange(FDroppedHighSurrogate, false)) return;
    } else {
      FDroppedHighSurrogate = false;
      if (!HasRoomFor(adds)) {
        FDroppedHighSurrogate = IS_HIGH_SURROGATE(typed);
        return;
      }
    }
  }
  if (FCharCase != ecNormal && m.WParam >= 32) {
    wchar_t c = static_cast<wchar_t>(m.WParam);
    if (FCharCase == ecUpperCase) CharUpperBuffW(&c, 1);
    else CharLowerBuffW(&c, 1);
    m.WParam = c;
  }
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
}

void TdxInplaceTextEdit::WMGetDlgCode(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  if (!GetContainer()) m.Result &= ~static_cast<intptr_t>(DLGC_WANTTAB);
}

// Both paste keys become a WM_PASTE of ours, after the validation an
// Insert key asks for: the control's own paste would bypass the mask of a
// descendant, and some rich edit versions replace the whole plain text
// instead of the selection.
void TdxInplaceTextEdit::KeyDown(uint16_t& key, TShiftState shift) {
  const bool onlyShift = shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  const bool onlyCtrl = shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt);
  if ((key == 'V' && onlyCtrl) || (key == VK_INSERT && onlyShift)) {
    if (key == VK_INSERT && GetContainer()) ValidateEdit();
    LockValidate();
    struct TUnlock {
      TdxInplaceEdit* Edit;
      ~TUnlock() { Edit->UnlockValidate(); }
    } unlock{this};
    if (HandleAllocated()) PostMessageW(Handle(), WM_PASTE, 0, 0);
    key = 0;
    return;
  }
  TdxInplaceEdit::KeyDown(key, shift);
  // The rich edit deletes one UTF-16 unit: a character outside the basic
  // plane is selected whole first, so the key takes it whole.
  if ((key == VK_BACK || key == VK_DELETE) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt) &&
      HandleAllocated()) {
    CHARRANGE r{};
    SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    if (r.cpMin == r.cpMax) {
      if (key == VK_BACK && InsidePair(Handle(), r.cpMin - 1)) r.cpMin -= 2;
      if (key == VK_DELETE && InsidePair(Handle(), r.cpMax + 1)) r.cpMax += 2;
      if (r.cpMin != r.cpMax) SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    }
  }
}

// The rich edit moves the caret by UTF-16 units: an end of the selection
// a caret key left between the halves of a character goes on to the
// character's edge in the direction of the move, the other end staying.
void TdxInplaceTextEdit::WMKeyDown(TMessage& m) {
  CHARRANGE before{};
  const bool handle = HandleAllocated();
  const auto key = static_cast<uint16_t>(m.WParam);
  const bool back = key == VK_LEFT || key == VK_UP || key == VK_HOME || key == VK_PRIOR;
  const bool forward = key == VK_RIGHT || key == VK_DOWN || key == VK_END || key == VK_NEXT;
  // The window's final paragraph mark is no character of the text: a
  // selection reaching past it (a select-all, Shift+Right at the end) ends
  // at the text's end for the caret keys, or the first of them would act
  // on the mark alone and seem to do nothing (Shift+Left after a
  // select-all leaves the last character out, as in an edit box).
  const auto size = handle && (back || forward) ? static_cast<LONG>(PositionText().size()) : 0;
  if (handle) SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&before));
  if ((back || forward) && before.cpMax > size) {
    before = {std::min(before.cpMin, size), size};
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(before.cpMin), static_cast<LPARAM>(before.cpMax));
  }
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  if (!handle || !HandleAllocated() || (!back && !forward)) return;
  CHARRANGE r{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  // An end a caret key took past the mark (Shift+Right at the end) comes
  // back the same way.
  if (r.cpMax > size) {
    CHARRANGE inside{std::min(r.cpMin, size), size};
    SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&inside));
    return;
  }
  const LONG step = back ? -1 : 1;
  LONG anchor = r.cpMin, active = r.cpMax;
  if (r.cpMin != r.cpMax && r.cpMax == before.cpMax && r.cpMin != before.cpMin) std::swap(anchor, active);
  if (r.cpMin == r.cpMax) anchor = active;
  const bool fixAnchor = anchor != active && InsidePair(Handle(), anchor);
  const bool fixActive = InsidePair(Handle(), active);
  if (!fixAnchor && !fixActive) return;
  if (!fixAnchor && (key == VK_LEFT || key == VK_RIGHT) && GetKeyState(VK_CONTROL) >= 0) {
    // A unit more by the window's own step: it keeps which end of the
    // selection moves, where a selection set from here would put that end
    // at the far side and the next Shift+Left would shrink it instead.
    TMessage again = m;
    DefaultHandler(again);
    return;
  }
  if (fixActive) active += step;
  if (fixAnchor) anchor += step;
  if (r.cpMin == r.cpMax) anchor = active;
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(anchor), static_cast<LPARAM>(active));
}

// The clipboard's text replaces the selection, cut to the length limit.
void TdxInplaceTextEdit::WMPaste(TMessage& m) {
  if (!CanModify() || !CanEditValue() || !HandleAllocated()) return;
  std::string text = Clipboard()->AsText();
  // A clipboard without text pastes nothing: the selection would go.
  if (text.empty()) {
    m.Result = 0;
    return;
  }
  if (FMaxLength > 0) {
    const int room = FMaxLength - CharsBesideSelection();
    if (room <= 0) return;
    // Whole characters and whole line breaks, a break counting two in a
    // memo as it does in the value.
    const bool multiLine = IsMultiLine();
    size_t end = 0;
    for (int used = 0; end < text.size();) {
      size_t next = end;
      const char32_t c = Utf8Next(text, next);
      int cost = 1;
      if (multiLine && (c == '\r' || c == '\n')) {
        if (c == '\r' && next < text.size() && text[next] == '\n') ++next;
        cost = 2;
      }
      if (used + cost > room) break;
      used += cost;
      end = next;
    }
    text.resize(end);
  }
  const std::wstring wide = Utf8ToWide(text);
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
  m.Result = 0;
}

// The rich edit's own right-click handling is replaced by our menu.
void TdxInplaceTextEdit::WMRButtonUp(TMessage& m) {
  POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  ::ClientToScreen(Handle(), &p);
  PostMessageW(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(p.x, p.y));
}

void TdxInplaceTextEdit::WMContextMenu(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  if (!HasEditWindow() || m.Result != 0) return;
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu()) return;
  POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  const TRect client = GetClientRect();
  if (p.x == -1 && p.y == -1) {
    ::GetCaretPos(&p);
    p.x = std::min<LONG>(p.x, client.Right);
    ::ClientToScreen(Handle(), &p);
  } else {
    POINT local = p;
    ::ScreenToClient(Handle(), &local);
    if (!PtInRect(client, TPoint{local.x, local.y})) return;
  }
  if (!FEditMenu) {
    FEditMenu = std::make_unique<TPopupMenu>(nullptr);
    dxTextEditMenu::Fill(FEditMenu.get(), this);
  }
  dxTextEditMenu::Enable(FEditMenu.get(), this);
  m.Result = 1;
  PopupEditMenu(FEditMenu.get(), p.x, p.y);
}

void TdxInplaceTextEdit::PopupEditMenu(TPopupMenu* menu, int x, int y) { menu->Popup(x, y); }

void TdxInplaceTextEdit::TextChanged() {
  if (ComponentState().Contains(csLoading) || FChangingCase) return;
  ApplyCharCase();
  if (!FCreating && !FAssigningText) DoChange();
}

void TdxInplaceTextEdit::CNCommand(TMessage& m) {
  if (HIWORD(m.WParam) == EN_CHANGE) TextChanged();
}

void TdxInplaceTextEdit::CNNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  if (header && header->code == EN_SELCHANGE && !ComponentState().Contains(csLoading)) DoSelectionChange();
}

void TdxInplaceTextEdit::CMTextChanged(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  // Text set before the window exists reports no EN_CHANGE.
  if (!HandleAllocated()) TextChanged();
}

void TdxInplaceTextEdit::CMEnter(TMessage& m) {
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
}

void TdxInplaceTextEdit::WndProc(TMessage& message) {
  TdxInplaceEdit::WndProc(message);
  // A press that left the focus elsewhere must not keep the mouse.
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    if (HandleAllocated() && GetFocus() != Handle() && GetCapture() == Handle()) {
      ReleaseCapture();
      if (message.Msg == WM_MBUTTONDOWN) PostMessageW(Handle(), WM_MBUTTONUP, 0, 0);
    }
    break;
  default: break;
  }
}

// --- Values ----------------------------------------------------------------------------------

void TdxInplaceTextEdit::SetEditValue(const Variant& value) {
  {
    TFlagScope assigning(FAssigningText);
    TdxInplaceEdit::SetEditValue(value);
  }
  ClearUndo();
}

void TdxInplaceTextEdit::LoadDataSettings() {
  TdxInplaceEdit::LoadDataSettings();
  if (!(StoredValues() & dxStoredValue::MaxLength)) DoSetMaxLength(GetDefaultMaxLength());
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, !CanEditValue(), 0);
}

bool TdxInplaceTextEdit::GetModified() {
  if (HandleAllocated() && HasEditWindow()) return SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
  return FModifiedWindowless;
}

void TdxInplaceTextEdit::SetModified(bool value) {
  if (HandleAllocated() && HasEditWindow()) SendMessageW(Handle(), EM_SETMODIFY, value, 0);
  else FModifiedWindowless = value;
  TdxInplaceEdit::SetModified(value);
}

void TdxInplaceTextEdit::DoSetReadOnly(bool value) {
  TdxInplaceEdit::DoSetReadOnly(value);
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

void TdxInplaceTextEdit::RestoreDefaults() {
  TdxInplaceEdit::RestoreDefaults();
  DoSetMaxLength(GetDefaultMaxLength());
}

void TdxInplaceTextEdit::SelectAll() {
  if (!HandleAllocated()) return;
  CHARRANGE all{0, -1};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
}

void TdxInplaceTextEdit::HandleF2() {
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, 0x7FFFFFFF, -1);
}

void TdxInplaceTextEdit::ApplyCharCase() {
  if (FCharCase == ecNormal) return;
  const std::string text = GetText();
  const std::string recased = Recased(text, FCharCase);
  if (recased == text) return;
  int start = 0, stop = 0;
  if (HandleAllocated()) GetSelection(start, stop);
  const bool modified = GetModified();
  try {
    TFlagScope changing(FChangingCase);
    SetText(recased);
  } catch (...) {
    SetModified(modified);
    throw;
  }
  SetModified(modified);
  if (HandleAllocated()) SetSelection(start, stop);
}

void TdxInplaceTextEdit::ApplyMaxLength(int limit) {
  // Two units a character: the window never refuses what the character
  // count lets in (WMChar and WMPaste keep the limit).
  if (HandleAllocated()) SendMessageW(Handle(), EM_EXLIMITTEXT, 0, limit > 0 ? 2 * limit : 0x7FFFFFF0);
}

void TdxInplaceTextEdit::DoSetMaxLength(int value) {
  if (value < 0) value = 0;
  if (value == FMaxLength) return;
  FMaxLength = value;
  ApplyMaxLength(value);
}

void TdxInplaceTextEdit::SetMaxLength(int value) {
  SetStoredValues(StoredValues() | dxStoredValue::MaxLength);
  DoSetMaxLength(value);
}

void TdxInplaceTextEdit::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

// --- Selection and clipboard ----------------------------------------------------------------

// The control counts UTF-16 units; positions a user sees count characters,
// a character outside the basic plane being one.
void TdxInplaceTextEdit::GetSelection(int& start, int& stop) {
  start = stop = 0;
  if (!HandleAllocated()) return;
  CHARRANGE r{0, 0};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  const std::wstring text = PositionText();
  // The control's final paragraph mark is no character of the text.
  const LONG size = static_cast<LONG>(text.size());
  start = EditUnitsToChars(text, std::clamp<LONG>(r.cpMin, 0, size));
  stop = EditUnitsToChars(text, std::clamp<LONG>(r.cpMax, 0, size));
}

void TdxInplaceTextEdit::SetSelection(int start, int stop) {
  const std::wstring text = PositionText();
  // A negative position keeps the control's meaning (-1: the end).
  CHARRANGE r{start < 0 ? start : EditCharsToUnits(text, start), stop < 0 ? stop : EditCharsToUnits(text, stop)};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

int TdxInplaceTextEdit::GetSelStart() {
  int start, stop;
  GetSelection(start, stop);
  return start;
}

int TdxInplaceTextEdit::GetSelLength() {
  int start, stop;
  GetSelection(start, stop);
  return stop - start;
}

void TdxInplaceTextEdit::SetSelStart(int value) { SetSelection(value, value); }

void TdxInplaceTextEdit::SetSelLength(int value) {
  int start = GetSelStart();
  SetSelection(start, start + value);
}

std::string TdxInplaceTextEdit::GetSelText() {
  if (!HandleAllocated()) return {};
  CHARRANGE r{0, 0};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  if (r.cpMax <= r.cpMin) return {};
  std::wstring buffer(static_cast<size_t>(r.cpMax - r.cpMin) + 1, L'\0');
  LRESULT n = SendMessageW(Handle(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, r.cpMax - r.cpMin)));
  return WideToUtf8(buffer);
}

void TdxInplaceTextEdit::Clear() { SetText(""); }
void TdxInplaceTextEdit::ClearSelection() { Perform(WM_CLEAR); }
void TdxInplaceTextEdit::CopyToClipboard() { Perform(WM_COPY); }
void TdxInplaceTextEdit::CutToClipboard() { Perform(WM_CUT); }
void TdxInplaceTextEdit::PasteFromClipboard() { Perform(WM_PASTE); }
void TdxInplaceTextEdit::Undo() { Perform(EM_UNDO); }
void TdxInplaceTextEdit::Redo() { Perform(EM_REDO); }

void TdxInplaceTextEdit::ClearUndo() {
  if (HandleAllocated()) SendMessageW(Handle(), EM_EMPTYUNDOBUFFER, 0, 0);
}

bool TdxInplaceTextEdit::CanUndo() { return HandleAllocated() && SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }
bool TdxInplaceTextEdit::CanRedo() { return HandleAllocated() && SendMessageW(Handle(), EM_CANREDO, 0, 0) != 0; }

bool TdxInplaceTextEdit::CanPaste() {
  return CanEditValue() && HandleAllocated() && SendMessageW(Handle(), EM_CANPASTE, 0, 0) != 0;
}

int TdxInplaceTextEdit::GetTextLength() {
  if (!HandleAllocated()) return static_cast<int>(Utf8Length(GetText()));
  const std::wstring text = PositionText();
  return EditUnitsToChars(text, static_cast<int>(text.size()));
}

// --- Settings ----------------------------------------------------------------------------------

void TdxInplaceTextEdit::SetCharCase(TEditCharCase value) {
  if (value == FCharCase) return;
  FCharCase = value;
  ApplyCharCase();
}

void TdxInplaceTextEdit::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceTextEdit::SetOEMConvert(bool value) {
  if (value == FOEMConvert) return;
  FOEMConvert = value;
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceTextEdit::SetSelectionBar(bool value) {
  if (value == FSelectionBar) return;
  FSelectionBar = value;
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceTextEdit::SetPasswordChar(char32_t value) {
  if (value == FPasswordChar) return;
  FPasswordChar = value;
  if (HandleAllocated()) {
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, value, 0);
    const std::string text = GetText();
    TFlagScope assigning(FAssigningText);
    SetText(text);
  }
}

// --- Drawing -----------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceTextEdit::CreateViewData(bool fromData) {
  auto* viewData = dynamic_cast<TdxTextEditViewData*>(TdxInplaceEdit::CreateViewData(fromData));
  viewData->CharCase = FCharCase;
  viewData->PasswordChar = FPasswordChar;
  viewData->SelectionBar = FSelectionBar;
  return viewData;
}

bool TdxInplaceTextEdit::Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) {
  if (viewData->HasEditWindow && windowPaint) return true;
  auto* textData = dynamic_cast<TdxTextEditViewData*>(viewData);
  std::string text = VarIsNull(viewData->Value) ? std::string() : VarToStr(viewData->Value);
  if (textData) text = dxShownText(text, textData->CharCase, textData->PasswordChar);
  TRect textRect = r;
  if (textData && textData->SelectionBar) textRect.Left += 8;
  if (viewData->StandaloneLook) {
    InflateRect(textRect, -2, -2);
  } else {
    InflateRect(textRect, -1, -1);
    textRect.Left += viewData->TextOffsets.Left;
    textRect.Top += viewData->TextOffsets.Top;
    textRect.Right -= viewData->TextOffsets.Right;
    if (viewData->Alignment == taRightJustify) textRect.Right -= 1;
  }
  namespace F = dxDrawTextFlags;
  static constexpr uint16_t kAlign[] = {F::AlignLeft, F::AlignRight, F::AlignCenter};
  static constexpr uint16_t kVert[] = {F::VertTop, F::VertCenter, F::VertBottom, F::WordWrap};
  uint16_t flags = kAlign[viewData->Alignment] | kVert[viewData->VertPlacement & 3];
  if (textData && textData->EndEllipsis) flags |= F::EndEllipsis;
  if (viewData->Focused && viewData->StandaloneLook) flags |= F::FocusRect;
  if (viewData->KeepBkMode) flags |= F::KeepBkMode;
  if (viewData->Transparent) flags |= F::Transparent;
  if (viewData->MeasureOnly) {
    viewData->LineCount = 0;
    viewData->TextHeight = 0;
    int lineHeight = 0;
    int height = dxDrawText(dc, text, &lineHeight, viewData->TextColor, viewData->BkColor, viewData->Font,
                            viewData->Brush, flags | F::MeasureOnly, textRect, r);
    viewData->LineHeight = lineHeight;
    if (height) height -= viewData->StandaloneLook ? 2 : viewData->TextOffsets.Top + 2;
    viewData->TextHeight = height;
    viewData->LineCount = lineHeight > 0 ? height / lineHeight : 0;
    return true;
  }
  // A positive value length draws only that start of the value, in its place.
  dxDrawText(dc, text, viewData->ValueLength, nullptr, viewData->TextColor, viewData->BkColor, viewData->Font,
             viewData->Brush, flags, textRect, r);
  return true;
}

}  // namespace tarnel::inplace
