// TCustomEdit, TEdit, TCustomMemo, TMemo and the memo's line list.
#include "platform/controls/edit.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/controls/textpositions_internal.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Wraps the Windows EDIT control, single-line and multi-line. The settings live in fields that
// CreateParams and CreateWnd apply to each new window, while DestroyWnd saves the modified flag
// and selection so that a recreated window carries on where the old one stopped. The window counts
// positions in UTF-16 units and the selection properties count characters, so they convert through
// the text from PositionText. DefaultHandler steps in before the window to keep surrogate pairs
// whole and to apply the length limit. The memo's line list stores no lines: it works them out
// from the text on each call and writes changes back through ReplaceRange.
IMPLEMENT_ENUM_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

using controls_internal::CharsToUnits;
using controls_internal::IsHighSurrogate;
using controls_internal::IsLowSurrogate;
using controls_internal::UnitsToChars;

// --- TCustomEdit -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomEdit) {
  p.Message<&TCustomEdit::CMEnter>(CM_ENTER);
  p.Message<&TCustomEdit::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TCustomEdit::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TCustomEdit::CNCommand>(CN_COMMAND);
  p.Message<&TCustomEdit::WMPaint>(WM_PAINT);
}

IMPLEMENT_PUBLISHED_CLASS(TEdit) {
  p.Property("Text", &TEdit::Text, &TEdit::SetText);
  p.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize).Default(true);
  p.Property("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  p.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  p.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  p.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  p.Property("OEMConvert", &TEdit::OEMConvert, &TEdit::SetOEMConvert).Default(false);
  p.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(0);
  p.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  // These two defaults restate what the TCustomEdit constructor sets, so the two places have to
  // change together.
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", static_cast<TNotifyEvent TEdit::*>(&TEdit::OnChange));
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  AdjustHeight();
}

TCustomEdit::~TCustomEdit() = default;

// Most of these styles are read by the window only at creation, which is why their setters call
// RecreateWnd. ES_READONLY is the exception: SetReadOnly changes it on a living window, and the
// test here carries it over to the next one.
void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"EDIT");
  params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FPasswordChar != 0) params.Style |= ES_PASSWORD;
  if (FReadOnly) params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) params.Style |= ES_OEMCONVERT;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  // While this is set, CNCommand ignores EN_CHANGE, so text given to the window during its
  // creation does not fire OnChange. It is cleared on the exception path too, or later edits would
  // go unreported.
  FCreating = true;
  try {
    TWinControl::CreateWnd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  // MaxLength is kept here in characters (DefaultHandler): the window's own
  // limit counts UTF-16 units and would split a character.
  SetWindowLimit(0);
  SendMessageW(Handle(), EM_SETMODIFY, FModified, 0);
  // A window made again for a new style keeps the caret and selection.
  if (FSavedSelection) {
    // The saved values are the window's own units, as DestroyWnd read them, so they go back
    // without conversion. The flag is dropped afterwards so that they are used once.
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(FSavedSelStart), FSavedSelEnd);
    FSavedSelection = false;
  }
  // ES_PASSWORD alone shows the system's default mask; this message puts in the chosen character.
  // The cast keeps a negative char from being sign-extended: -73 goes out as 183.
  if (FPasswordChar != 0) SendMessageW(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(FPasswordChar), 0);
  AdjustHeight();
}

void TCustomEdit::DestroyWnd() {
  // Both the flag and the selection are asked of the window, so they must be read before the base
  // class destroys it.
  FModified = Modified();
  if (HandleAllocated()) {
    GetSelection(FSavedSelStart, FSavedSelEnd);
    FSavedSelection = true;
  }
  TWinControl::DestroyWnd();
}

void TCustomEdit::Loaded() {
  TWinControl::Loaded();
  AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
  // Fits the height to the font only for a bordered edit with AutoSize and csFixedHeight; the memo
  // drops that style and keeps its own height. During loading nothing happens, since font and
  // border may still change, and Loaded calls this again at the end.
  if (!FAutoSize || FBorderStyle != bsSingle || !FControlStyle.Contains(csFixedHeight)) return;
  if (ComponentState().Contains(csLoading)) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Font height plus eight border widths: a 15-pixel font with 1-pixel borders gives 23. The
  // metrics come from a screen DC, so no window is needed.
  SetHeight(metrics.tmHeight + GetSystemMetrics(SM_CYBORDER) * 8);
}

void TCustomEdit::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (value != bsNone && value != bsSingle)
    throw EInvalidOperation("BorderStyle of edit '" + Name() + "' must be bsNone or bsSingle");
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  AdjustHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (FCharCase == value) return;
  FCharCase = value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(int value) {
  if (value < 0)
    throw EInvalidOperation("MaxLength " + std::to_string(value) + " of edit '" + Name() + "' is negative");
  // Only stored, not sent to the window: DefaultHandler applies the limit to the messages that
  // follow, and text already present is not shortened here.
  FMaxLength = value;
}

void TCustomEdit::SetWindowLimit(int units) {
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(units), 0);
}

TEditCharLimit::TWindow TCustomEdit::LimitedWindow() {
  TEditCharLimit::TWindow window;
  window.Handle = Handle();
  // Goes straight to the TWinControl handler. Through this class's own DefaultHandler the message
  // would meet the limit again and recurse.
  window.CallDefault = [this](TMessage& m) { TWinControl::DefaultHandler(m); };
  window.PositionText = [this] { return PositionText(); };
  window.SetWindowLimit = [this](int units) { SetWindowLimit(units); };
  return window;
}

namespace {

// The window's text in its own units, which its positions count.
std::wstring WindowUnits(HWND handle) {
  const int length = GetWindowTextLengthW(handle);
  // One unit more than the length, for the terminating null that GetWindowTextW writes. The resize
  // below then cuts the string to the count really copied, or to nothing on failure.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(handle, text.data(), length + 1), 0)));
  return text;
}

// Whether unit `at` of `text` lies between the halves of a pair.
bool InsidePair(const std::wstring& text, size_t at) {
  // For "a" followed by a pair, the units are 0 for the letter and 1 and 2 for the halves:
  // position 2 is inside, 1 and 3 are not. The size test keeps the end of the text from being read
  // past.
  return at > 0 && at < text.size() && IsHighSurrogate(text[at - 1]) && IsLowSurrogate(text[at]);
}

bool IsCaretKey(WPARAM key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END ||
         key == VK_PRIOR || key == VK_NEXT;
}

// Backspace, Delete and Shift+Delete with nothing selected remove one
// unit in the window, half of a character outside the basic plane: the
// character's pair is selected first, so the window removes it whole (as
// one change to undo). Shift+Delete would cut a selection, so it clears
// the pair itself. True when the message was handled here.
bool DeletesWholeCharacter(HWND handle, TMessage& message, const std::function<void(TMessage&)>& window) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  const bool back = message.Msg == WM_CHAR && message.WParam == VK_BACK && !ctrl;
  const bool del = message.Msg == WM_KEYDOWN && message.WParam == VK_DELETE && !ctrl && !alt;
  // A read-only window would ignore the deletion but still obey the EM_SETSEL below, so the
  // selection would jump for nothing.
  if ((!back && !del) || (GetWindowLongW(handle, GWL_STYLE) & ES_READONLY)) return false;
  DWORD s = 0, e = 0;
  SendMessageW(handle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  if (s != e) return false;
  const std::wstring text = WindowUnits(handle);
  const bool leftwards = back || shift;
  // Backspace and Shift+Delete look at the two units before the caret, Delete at the two after it.
  // With a pair in units 1 and 2, Backspace at 3 and Delete at 1 both give pairStart 1. For s
  // below 2 the subtraction wraps, and the next line returns before the value is used.
  const size_t pairStart = leftwards ? size_t{s} - 2 : size_t{s};
  if ((leftwards && s < 2) || !InsidePair(text, pairStart + 1)) return false;
  SendMessageW(handle, EM_SETSEL, pairStart, static_cast<LPARAM>(pairStart + 2));
  // For plain Backspace and Delete the pair is now selected and the answer is still false: the
  // caller passes the message on, and the window deletes the selection.
  if (!del || !shift) return false;
  TMessage clear{WM_CLEAR, 0, 0, 0};
  window(clear);
  message.Result = 0;
  return true;
}

// After a caret key the window may leave the caret between the halves of
// a pair; it goes on to the character's edge in the key's direction, the
// other end of the selection staying.
void StepOverPair(HWND handle, WPARAM key, DWORD oldStart, DWORD oldEnd) {
  DWORD s = 0, e = 0;
  SendMessageW(handle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  const std::wstring text = WindowUnits(handle);
  if (!InsidePair(text, s) && !InsidePair(text, e)) return;
  // The end that moved is the caret; when both did, the selection fell
  // to the caret.
  DWORD caret = e, anchor = s;
  // EM_GETSEL returns the lower and the higher end without saying which is the caret, so it is
  // told by comparison with the old ends. With a pair in units 1 and 2, Shift+Left from 3 gives 2
  // to 3: only the start moved, so the caret is 2 and the anchor 3, and the final selection runs
  // from 3 back to 1.
  if (s != oldStart && e == oldEnd) std::swap(caret, anchor);
  else if (s != oldStart && e != oldEnd) caret = anchor = s;
  const bool collapsed = caret == anchor;
  // Only Right goes forward, from 2 to 3 in that text; the other caret keys settle before the
  // pair, at 1.
  if (InsidePair(text, caret)) caret = key == VK_RIGHT ? caret + 1 : caret - 1;
  if (collapsed) anchor = caret;
  else if (InsidePair(text, anchor)) anchor = anchor - 1;
  SendMessageW(handle, EM_SETSEL, anchor, static_cast<LPARAM>(caret));
}

} // namespace

void TCustomEdit::DefaultHandler(TMessage& message) {
  const auto window = [this](TMessage& m) { TWinControl::DefaultHandler(m); };
  const auto limited = [&] {
    const int limit = HandleAllocated() ? CharLimit() : 0;
    // Without a limit, state kept from an earlier one is dropped and the window gets the message
    // directly. With one, FCharLimit may deal with the message itself, and then it must not reach
    // the window a second time.
    if (limit <= 0) FCharLimit.Reset();
    else if (TEditCharLimit::Limits(message.Msg) && FCharLimit.Handle(LimitedWindow(), limit, message)) return;
    window(message);
  };
  // Comes before the limit and the caret handling: a true result means the pair is already gone
  // and the window must not see the key.
  if (HandleAllocated() && DeletesWholeCharacter(Handle(), message, window)) return;
  if (HandleAllocated() && message.Msg == WM_KEYDOWN && IsCaretKey(message.WParam)) {
    // The selection before the key is needed afterwards, as StepOverPair finds the caret by seeing
    // which end moved. The handle is checked again because the handlers run in between may have
    // destroyed the window.
    DWORD s = 0, e = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    limited();
    if (HandleAllocated()) StepOverPair(Handle(), message.WParam, s, e);
    return;
  }
  limited();
}

void TCustomEdit::SetOEMConvert(bool value) {
  if (FOEMConvert == value) return;
  FOEMConvert = value;
  RecreateWnd();
}

void TCustomEdit::SetPasswordChar(char value) {
  if (FPasswordChar == value) return;
  FPasswordChar = value;
  // ES_PASSWORD must be set when the window is made.
  RecreateWnd();
}

void TCustomEdit::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  // The style can be switched on a living window, so caret, undo and scrolling survive; the field
  // serves the next CreateParams.
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

bool TCustomEdit::Modified() {
  // While a window exists its flag is the valid one, and FModified may be out of date. DestroyWnd
  // copies the flag back into the field and CreateWnd hands it to the next window.
  if (HandleAllocated()) return SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool value) {
  if (HandleAllocated())
    SendMessageW(Handle(), EM_SETMODIFY, value, 0);
  else
    FModified = value;
}

bool TCustomEdit::CanUndo() { return HandleAllocated() && SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }

std::wstring TCustomEdit::PositionText() { return Utf8ToWide(GetText()); }

void TCustomEdit::GetSelection(int& start, int& end) {
  DWORD s = 0, e = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

int TCustomEdit::SelStart() {
  int start, end;
  GetSelection(start, end);
  return UnitsToChars(PositionText(), start);
}

void TCustomEdit::SetSelStart(int value) {
  int units = CharsToUnits(PositionText(), std::max(value, 0));
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(units), units);
}

int TCustomEdit::SelLength() {
  int start, end;
  GetSelection(start, end);
  std::wstring text = PositionText();
  // Each end is converted by itself, as the distance in units can be larger than in characters: a
  // selected pair in units 1 to 3 gives 2 - 1 = 1.
  return UnitsToChars(text, end) - UnitsToChars(text, start);
}

void TCustomEdit::SetSelLength(int value) {
  int start, end;
  GetSelection(start, end);
  std::wstring text = PositionText();
  // The length is added in characters and only the sum is converted. For a letter, a pair and a
  // letter, with the start at unit 1, a length of 1 makes character 2, which is unit 3, so the
  // whole pair is selected. A negative value selects backwards, no further than the start of the
  // text.
  int stop = CharsToUnits(text, std::max(UnitsToChars(text, start) + value, 0));
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), stop);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

std::string TCustomEdit::SelText() {
  int start, end;
  GetSelection(start, end);
  std::wstring text = PositionText();
  // The positions come from the window and the text from PositionText; the clamps keep substr
  // within the string, and taking start as the lower bound for end keeps the length from going
  // negative.
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  end = std::clamp(end, start, static_cast<int>(text.size()));
  return WideToUtf8(std::wstring_view(text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

void TCustomEdit::SetSelText(const std::string& value) {
  std::wstring wide = Utf8ToWide(value);
  // TRUE makes the replacement undoable, unlike the line edits in ReplaceRange. With nothing
  // selected the text goes in at the caret.
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SendMessageW(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessageW(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessageW(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessageW(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessageW(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessageW(Handle(), WM_UNDO, 0, 0); }
void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::CMEnter(TMessage& m) {
  // A click that brings the focus places the caret itself, so text is selected only when the edit
  // is entered without the left button down. The style test leaves multi-line windows out.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && HandleAllocated() &&
      !(GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  DispatchFrom(&TWinControl::StaticClass(), m);
}

void TCustomEdit::CMTextChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  // A window reports its own changes (EN_CHANGE); a multi-line one does
  // not report text set by WM_SETTEXT.
  if (!HandleAllocated() || (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_MULTILINE)) Change();
}

void TCustomEdit::CMFontChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  AdjustHeight();
}

void TCustomEdit::WMPaint(TMessage& m) {
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}

void TCustomEdit::CNCommand(TMessage& m) {
  if (HIWORD(m.WParam) == EN_CHANGE && !FCreating) Change();
}

// --- The memo's lines -------------------------------------------------------------------

// The memo's text as lines: what lies between line breaks. A text that
// ends with a line break has no further (empty) line. Changes replace only
// the lines concerned.
class TMemoLines : public TStrings {
  DECLARE_CLASS(TMemoLines, TStrings)
public:
  explicit TMemoLines(TCustomMemo* memo) : FMemo(memo) {}

  // Goes through ReplaceRange like the other edits; an empty text is left alone so that no
  // needless change is made.
  void Clear() override {
    std::wstring text = FMemo->LinesText();
    if (!text.empty()) FMemo->ReplaceRange(0, static_cast<int>(text.size()), std::wstring());
  }
  void Delete(int index) override {
    TLayout layout = Layout();
    CheckIndex(layout, index, false);
    int start = layout.Starts[static_cast<size_t>(index)];
    int end;
    if (index + 1 < static_cast<int>(layout.Starts.size())) {
      end = layout.Starts[static_cast<size_t>(index) + 1];
    } else {
      // The last line has no break after it: take the one before it.
      end = static_cast<int>(layout.Text.size());
      if (index > 0) start -= static_cast<int>(layout.Break.size());
    }
    FMemo->ReplaceRange(start, end, std::wstring());
  }
  void LoadFromStream(TStream& stream) override {
    if (!FMemo->LoadLines(stream)) TStrings::LoadFromStream(stream);
  }
  void SaveToStream(TStream& stream) override {
    if (!FMemo->SaveLines(stream)) TStrings::SaveToStream(stream);
  }
  void Insert(int index, const std::string& s) override {
    TLayout layout = Layout();
    CheckIndex(layout, index, true);
    std::wstring line = Utf8ToWide(s);
    // The test is against the segments, not Count, so a text that ends in a break takes the new
    // line at its empty last segment and still ends in a break. An empty text has one segment at
    // 0, so its first line also gets a break after it. Only a text whose last line is unfinished
    // reaches the other branch, where the break goes first.
    if (index < static_cast<int>(layout.Starts.size())) {
      int start = layout.Starts[static_cast<size_t>(index)];
      FMemo->ReplaceRange(start, start, line + layout.Break);
    } else {
      int end = static_cast<int>(layout.Text.size());
      FMemo->ReplaceRange(end, end, layout.Break + line);
    }
  }

protected:
  std::string Get(int index) const override {
    TLayout layout = Layout();
    CheckIndex(layout, index, false);
    return WideToUtf8(layout.Line(index));
  }
  int GetCount() const override { return Layout().Count; }
  void Put(int index, const std::string& s) override {
    TLayout layout = Layout();
    CheckIndex(layout, index, false);
    int start = layout.Starts[static_cast<size_t>(index)];
    // Replaces the line's content and leaves its break in place. A value that itself contains
    // breaks therefore turns into several lines.
    FMemo->ReplaceRange(start, start + static_cast<int>(layout.Line(index).size()), Utf8ToWide(s));
  }
  std::string GetTextStr() const override { return FMemo->Text(); }
  void SetTextStr(const std::string& value) override { FMemo->SetText(value); }
  void SetUpdateState(bool updating) override {
    if (!FMemo->HandleAllocated()) return;
    SendMessageW(FMemo->Handle(), WM_SETREDRAW, !updating, 0);
    // Nothing was drawn while redrawing was off, so the window has to be repainted once it is on
    // again.
    if (!updating) FMemo->Invalidate();
  }

private:
  struct TLayout {
    std::wstring Text;
    std::wstring Break;
    std::vector<int> Starts;  // every segment, the empty one after a final break included
    int Count = 0;            // the lines: segments without that empty last one
    std::wstring Line(int index) const {
      size_t start = static_cast<size_t>(Starts[static_cast<size_t>(index)]);
      size_t end = static_cast<size_t>(index) + 1 < Starts.size()
                       ? static_cast<size_t>(Starts[static_cast<size_t>(index) + 1]) - Break.size()
                       : Text.size();
      return Text.substr(start, end - start);
    }
  };

  // Scans the whole text on every call, so a layout is valid only until the next change, and
  // reading many lines one by one repeats the scan for each.
  TLayout Layout() const {
    TLayout layout;
    layout.Text = FMemo->LinesText();
    layout.Break = FMemo->LineBreak();
    layout.Starts.push_back(0);
    for (size_t at = layout.Text.find(layout.Break); at != std::wstring::npos;
         at = layout.Text.find(layout.Break, at + layout.Break.size()))
      layout.Starts.push_back(static_cast<int>(at + layout.Break.size()));
    layout.Count = static_cast<int>(layout.Starts.size());
    // A last segment that starts at the very end of the text is empty and does not count. Thus an
    // empty text has 0 lines, "a" has 1, and "a" followed by two breaks has 2, the second of them
    // empty.
    if (layout.Starts.back() == static_cast<int>(layout.Text.size())) --layout.Count;
    return layout;
  }

  static void CheckIndex(const TLayout& layout, int index, bool insert) {
    // Inserting may name the place just after the last line; reading, writing and deleting need a
    // line that exists.
    if (index < 0 || index > layout.Count || (!insert && index == layout.Count))
      Error("List index out of bounds", index);
  }

  TCustomMemo* FMemo;
};

IMPLEMENT_CLASS(TMemoLines)

// --- TCustomMemo -----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomMemo) { p.Message<&TCustomMemo::WMGetDlgCode>(WM_GETDLGCODE); }

IMPLEMENT_PUBLISHED_CLASS(TMemo) {
  p.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  p.Property("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  p.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  p.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  p.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  p.Property("OEMConvert", &TMemo::OEMConvert, &TMemo::SetOEMConvert).Default(false);
  p.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  p.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", static_cast<TNotifyEvent TMemo::*>(&TMemo::OnChange));
}

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), FLines(std::make_unique<TMemoLines>(this)) {
  // Without csFixedHeight, AdjustHeight returns early, so font and border changes leave the memo's
  // height alone.
  FControlStyle -= csFixedHeight;
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSize(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style |= ES_MULTILINE;
  // A multi-line window wraps its lines when it may not scroll sideways, so wrapping means taking
  // away the bit that the base class set.
  if (FWordWrap) params.Style &= ~static_cast<uint32_t>(ES_AUTOHSCROLL);
  if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) params.Style |= ES_CENTER;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
}

void TCustomMemo::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  RecreateWnd();
}

void TCustomMemo::SetLines(TStrings* value) { FLines->Assign(value); }

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  RecreateWnd();
}

int TCustomMemo::LineFromChar(int position) {
  // The position counts the window's UTF-16 units, as CaretPos passes it. With word wrap on, the
  // window counts lines as displayed, so the result can be higher than the index in Lines.
  return static_cast<int>(SendMessageW(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(position), 0));
}

TPoint TCustomMemo::CaretPos() {
  int start, end;
  GetSelection(start, end);
  // The caret is at the end of the selection the user made.
  int line = LineFromChar(end);
  int lineStart = static_cast<int>(SendMessageW(Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  std::wstring text = PositionText();
  // The column is the difference of two character counts, so a pair between the line's start and
  // the caret counts as one.
  return {UnitsToChars(text, end) - UnitsToChars(text, lineStart), line};
}

void TCustomMemo::SetCaretPos(const TPoint& value) {
  int lineStart = static_cast<int>(SendMessageW(Handle(), EM_LINEINDEX, static_cast<WPARAM>(std::max(value.Y, 0)), 0));
  // EM_LINEINDEX answers -1 for a line the window does not have; the caret then stays where it is.
  // Negative coordinates count as 0.
  if (lineStart < 0) return;
  std::wstring text = PositionText();
  int position = CharsToUnits(text, UnitsToChars(text, lineStart) + std::max(value.X, 0));
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(position), position);
}

std::wstring TCustomMemo::LinesText() { return Utf8ToWide(GetText()); }

void TCustomMemo::ReplaceRange(int start, int end, const std::wstring& text) {
  // Without a window the stored text is edited and set as a whole. With one, only the range is
  // replaced, which moves the selection to the end of the new text; FALSE keeps the change out of
  // the undo buffer.
  if (!HandleAllocated()) {
    std::wstring all = Utf8ToWide(GetText());
    all.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
    SetText(WideToUtf8(all));
    return;
  }
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), end);
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomMemo::KeyPress(wchar_t& key) {
  TCustomEdit::KeyPress(key);
  // The base class sees the key first, and only then is a Return the memo does not want turned
  // into no key at all.
  if (key == L'\r' && !FWantReturns) key = 0;
}

void TCustomMemo::WMGetDlgCode(TMessage& m) {
  DispatchFrom(&TCustomEdit::StaticClass(), m);
  if (FWantTabs)
    m.Result |= DLGC_WANTTAB;
  else
    m.Result &= ~static_cast<intptr_t>(DLGC_WANTTAB);
  // A multi-line window asks for all keys by itself; without this bit a dialog can use Return for
  // its default button. The Tab bit above is set or cleared outright, whatever the window
  // answered.
  if (!FWantReturns) m.Result &= ~static_cast<intptr_t>(DLGC_WANTALLKEYS);
}
