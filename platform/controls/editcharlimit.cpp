// TEditCharLimit: typing, pasting and replacing within a character limit.
#include "platform/controls/editcharlimit.h"

#include <algorithm>
#include <utility>

#include "platform/controls/textpositions_internal.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/strings.h"

#include <ole2.h>
#include <richedit.h>
#include <richole.h>

using controls_internal::IsHighSurrogate;
using controls_internal::IsLowSurrogate;

int EditUnitsToChars(const std::wstring& text, int units) { return controls_internal::UnitsToChars(text, units); }

int EditCharsToUnits(const std::wstring& text, int chars) { return controls_internal::CharsToUnits(text, chars); }

namespace {

bool HasStyle(HWND window, LONG_PTR style) { return (GetWindowLongPtrW(window, GWL_STYLE) & style) != 0; }

// The units of the character at `i` and what it counts: a surrogate pair
// is one character, a "\r\n" pair two that never part, and a break kept
// as a lone '\r' or '\n' two where the window's text gives it out as a
// pair.
void NextChar(const std::wstring& text, size_t i, bool returnCountsTwo, size_t& units, int& cost) {
  const wchar_t c = text[i];
  const bool hasNext = i + 1 < text.size();
  if (IsHighSurrogate(c) && hasNext && IsLowSurrogate(text[i + 1])) {
    units = 2;
    cost = 1;
  } else if (c == L'\r' && hasNext && text[i + 1] == L'\n') {
    units = 2;
    cost = 2;
  } else {
    units = 1;
    cost = returnCountsTwo && (c == L'\r' || c == L'\n') ? 2 : 1;
  }
}

// The characters of units [from, to) of `text`.
int CountChars(const std::wstring& text, size_t from, size_t to, bool returnCountsTwo) {
  int chars = 0;
  for (size_t i = from; i < to && i < text.size();) {
    size_t units;
    int cost;
    NextChar(text, i, returnCountsTwo, units, cost);
    // A selection edge inside a pair (the window never leaves one there)
    // counts the half that is inside.
    if (i + units > to) units = to - i, cost = 1;
    chars += cost;
    i += units;
  }
  return chars;
}

// The longest start of `text` of at most `room` characters that splits
// neither a surrogate pair nor a line break's pair.
std::wstring LimitedPrefix(const std::wstring& text, int room, bool returnCountsTwo) {
  size_t cut = 0;
  for (int used = 0; cut < text.size();) {
    size_t units;
    int cost;
    NextChar(text, cut, returnCountsTwo, units, cost);
    if (used + cost > room) break;
    used += cost;
    cut += units;
  }
  return text.substr(0, cut);
}

std::wstring PositionTextOf(const TEditCharLimit::TWindow& window) {
  if (window.PositionText) return window.PositionText();
  const int length = GetWindowTextLengthW(window.Handle);
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  const int got = GetWindowTextW(window.Handle, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void SetLimitOf(const TEditCharLimit::TWindow& window, int units) {
  if (window.SetWindowLimit) window.SetWindowLimit(units);
  else SendMessageW(window.Handle, EM_LIMITTEXT, static_cast<WPARAM>(units), 0);
}

} // namespace

bool TEditCharLimit::Limits(UINT msg) {
  return msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_PASTE || msg == EM_REPLACESEL || msg == EM_PASTESPECIAL;
}

void TEditCharLimit::LiftWindowLimit(const TWindow& window) { SetLimitOf(window, 0); }

bool TEditCharLimit::Handle(const TWindow& window, int limit, TMessage& message) {
  if (limit <= 0 || !window.Handle) {
    FHighSurrogate = 0;
    return false;
  }
  switch (message.Msg) {
  case WM_CHAR:
    // The character of Ctrl+V: the key's press pasted already.
    if (message.WParam == 0x16) {
      FHighSurrogate = 0;
      message.Result = 0;
      return true;
    }
    // Other control characters add nothing: Ctrl+Z undoes inside the
    // window's handling of its character, and under a limit in units the
    // text it brings back would be cut, half a character at a time.
    if (message.WParam < 0x20 && message.WParam != L'\r' && message.WParam != L'\n' && message.WParam != L'\t') {
      FHighSurrogate = 0;
      return false;
    }
    Type(window, message, limit);
    return true;
  case WM_KEYDOWN: {
    // The paste keys: the window would paste by itself, past WM_PASTE.
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    if (message.WParam == VK_RETURN && window.BreakOnKeyDown && !ctrl && !alt && HasStyle(window.Handle, ES_MULTILINE)) {
      // A line break counts two and goes in whole or not at all.
      int chars, units;
      MeasureOutsideSelection(window, chars, units);
      if (limit - chars >= 2) return false;
      message.Result = 0;
      return true;
    }
    const bool paste = !alt && ((message.WParam == VK_INSERT && shift && !ctrl) || (message.WParam == 'V' && ctrl && !shift));
    if (!paste) return false;
    if (!HasStyle(window.Handle, ES_READONLY)) Paste(window, limit);
    message.Result = 0;
    return true;
  }
  case WM_PASTE:
    if (HasStyle(window.Handle, ES_READONLY)) return false;
    Paste(window, limit);
    message.Result = 0;
    return true;
  case EM_PASTESPECIAL:
    // Only a rich edit (the window that breaks on the key's press) knows
    // the message; it pastes the clipboard's text as WM_PASTE does, and
    // nothing of a format without text is counted in.
    if (!window.BreakOnKeyDown || HasStyle(window.Handle, ES_READONLY)) return false;
    if (message.WParam == 0 || message.WParam == CF_UNICODETEXT || message.WParam == CF_TEXT) Paste(window, limit);
    message.Result = 0;
    return true;
  case EM_REPLACESEL:
    if (!message.LParam) return false;
    Replace(window, reinterpret_cast<const wchar_t*>(message.LParam), message.WParam != 0, limit);
    message.Result = 0;
    return true;
  default: return false;
  }
}

void TEditCharLimit::MeasureOutsideSelection(const TWindow& window, int& chars, int& units) {
  const std::wstring text = PositionTextOf(window);
  DWORD s = 0, e = 0;
  SendMessageW(window.Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  const size_t size = text.size();
  const size_t start = std::min<size_t>(std::min(s, e), size);
  const size_t end = std::clamp<size_t>(std::max(s, e), start, size);
  units = static_cast<int>(size - (end - start));
  chars = CountChars(text, 0, start, window.ReturnCountsTwo) + CountChars(text, end, size, window.ReturnCountsTwo);
}

void TEditCharLimit::Type(const TWindow& window, TMessage& m, int limit) {
  const auto typed = static_cast<wchar_t>(m.WParam);
  const wchar_t high = std::exchange(FHighSurrogate, 0);
  if (IsHighSurrogate(typed)) {
    // Held until its partner comes: the pair goes in whole or not at all.
    FHighSurrogate = typed;
    m.Result = 0;
    return;
  }
  if (IsLowSurrogate(typed)) {
    m.Result = 0;
    if (!high || HasStyle(window.Handle, ES_READONLY)) return;
    const wchar_t pair[] = {high, typed, 0};
    if (Replace(window, pair, true, limit)) SendMessageW(window.Handle, EM_SETMODIFY, TRUE, 0);
    return;
  }
  // Any other key goes to the window with a limit in its own units that
  // lets in exactly the characters that fit.
  int chars, units;
  MeasureOutsideSelection(window, chars, units);
  const int room = std::max(limit - chars, 0);
  // A line break counts two, and the window would cut it to its first
  // half where only one character fits: it goes in whole or not at all.
  if ((typed == L'\r' || typed == L'\n') && room < 2 && HasStyle(window.Handle, ES_MULTILINE)) {
    m.Result = 0;
    return;
  }
  SetLimitOf(window, units + room);
  try {
    window.CallDefault(m);
  } catch (...) {
    SetLimitOf(window, 0);
    throw;
  }
  SetLimitOf(window, 0);
}

bool TEditCharLimit::Replace(const TWindow& window, const std::wstring& text, bool canUndo, int limit) {
  int chars, units;
  MeasureOutsideSelection(window, chars, units);
  const std::wstring fitting = LimitedPrefix(text, limit - chars, window.ReturnCountsTwo);
  if (fitting.empty() && !text.empty()) return false;
  TMessage replace{EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(fitting.c_str()), 0};
  window.CallDefault(replace);
  return true;
}

void TEditCharLimit::Paste(const TWindow& window, int limit) {
  if (!Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  std::wstring text = Utf8ToWide(Clipboard()->AsText());
  // A single line takes the clipboard's text up to its first line feed
  // (and the carriage return before it), as the window's own paste does.
  if (!HasStyle(window.Handle, ES_MULTILINE)) {
    const size_t feed = text.find(L'\n');
    if (feed != std::wstring::npos) text.resize(feed > 0 && text[feed - 1] == L'\r' ? feed - 1 : feed);
  }
  if (text.empty()) return;
  if (Replace(window, text, true, limit)) SendMessageW(window.Handle, EM_SETMODIFY, TRUE, 0);
}

bool TEditCharLimit::Fits(const TWindow& window, const std::wstring& text, int limit) {
  if (limit <= 0) return true;
  int chars, units;
  MeasureOutsideSelection(window, chars, units);
  return LimitedPrefix(text, limit - chars, window.ReturnCountsTwo).size() == text.size();
}

namespace {

// The text of an OLE data object; false when it holds none.
bool TextOfData(IDataObject* data, std::wstring& text) {
  if (!data) return false;
  FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return false;
  bool got = false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
      const size_t room = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
      text.assign(chars, std::find(chars, chars + room, L'\0'));
      GlobalUnlock(medium.hGlobal);
      got = true;
    }
  }
  ReleaseStgMedium(&medium);
  return got;
}

bool HasText(IDataObject* data) {
  FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data && data->QueryGetData(&format) == S_OK;
}

class TRichEditImportLimit final : public IRichEditOleCallback {
public:
  TRichEditImportLimit(std::function<TEditCharLimit::TWindow()> window, std::function<int()> limit)
      : FWindow(std::move(window)), FLimit(std::move(limit)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IRichEditOleCallback)) {
      *object = static_cast<IRichEditOleCallback*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --FReferences;
    if (left == 0) delete this;
    return left;
  }

  // Nothing but the import differs from a window without a callback.
  HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ShowContainerUI(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDragDropEffect(BOOL, DWORD, LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT*, DWORD reco, BOOL really, HGLOBAL) override {
    const int limit = FLimit ? FLimit() : 0;
    if (limit <= 0) return S_OK;
    // Only text can be counted against the limit.
    if (!really) return HasText(data) ? S_OK : E_FAIL;
    const TEditCharLimit::TWindow window = FWindow();
    std::wstring text;
    if (!window.Handle || HasStyle(window.Handle, ES_READONLY) || !TextOfData(data, text)) return E_FAIL;
    if (!HasStyle(window.Handle, ES_MULTILINE)) {
      const size_t feed = text.find(L'\n');
      if (feed != std::wstring::npos) text.resize(feed > 0 && text[feed - 1] == L'\r' ? feed - 1 : feed);
    }
    if (reco == RECO_DROP) {
      // The text goes where the mouse let it go.
      CHARRANGE saved{};
      SendMessageW(window.Handle, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
      POINT point{};
      GetCursorPos(&point);
      ScreenToClient(window.Handle, &point);
      POINTL at{point.x, point.y};
      const auto position = static_cast<LONG>(SendMessageW(window.Handle, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)));
      CHARRANGE target{position, position};
      SendMessageW(window.Handle, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&target));
      if (!TEditCharLimit::Fits(window, text, limit)) {
        SendMessageW(window.Handle, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
        return E_FAIL;
      }
    }
    if (text.empty()) return E_FAIL;
    // Through the window's own handling of EM_REPLACESEL, which the limit
    // keeps.
    SendMessageW(window.Handle, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(window.Handle, EM_SETMODIFY, TRUE, 0);
    // Imported here: the window takes nothing more.
    return S_FALSE;
  }

private:
  ULONG FReferences = 1;
  std::function<TEditCharLimit::TWindow()> FWindow;
  std::function<int()> FLimit;
};

} // namespace

IRichEditOleCallback* NewRichEditImportLimit(std::function<TEditCharLimit::TWindow()> window, std::function<int()> limit) {
  return new TRichEditImportLimit(std::move(window), std::move(limit));
}
