// The clipboard.
#include "platform/graphics/clipboard.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/graphics/graphic.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "platform/rtl/typinfo.h"

namespace {
// Frees a clipboard handle of `format` as the system does when it empties.
void FreeClipboardData(unsigned format, void* data) {
  if (!data) return;
  // The handle's kind follows from the format: bitmaps and palettes are GDI objects, enhanced
  // metafiles have their own delete call, and other formats are taken to be global memory blocks.
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
    case CF_PALETTE: DeleteObject(static_cast<HGDIOBJ>(data)); break;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE: DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data)); break;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      // The block only refers to its metafile, so the metafile is deleted first; freeing the block
      // alone would leak it.
      if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data))) {
        DeleteMetaFile(picture->hMF);
        GlobalUnlock(data);
      }
      GlobalFree(data);
      break;
    default: GlobalFree(data); break;
  }
}

using TClipboardListenerCall = BOOL(WINAPI*)(HWND);

// Declared ahead because Window() registers it, while its body needs SystemClipboard(), which can
// only follow the class.
LRESULT CALLBACK ClipboardWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The system clipboard. Writing needs an owner window: a hidden
// message-only window made on first use. The same window hears of changes:
// as a format listener where the system has them, else as a link of the
// clipboard-viewer chain, which it passes every chain message on along.
class TSystemClipboard : public TClipboardService {
public:
  static constexpr int kOpenAttempts = 25;
  static constexpr DWORD kOpenRetryMs = 10;
  ~TSystemClipboard() override { DestroyWindowNow(); }
  // Another program may hold the clipboard for a moment (copying, or a
  // clipboard viewer reading what changed): try again for a short while
  // before reporting it busy.
  bool Open() override {
    for (int attempt = 0;; ++attempt) {
      // The window passed here becomes the owner once the clipboard is emptied; with a null owner,
      // SetClipboardData would fail after EmptyClipboard.
      if (OpenClipboard(Window())) return true;
      // Tested after the call, so attempts 0 to 25 make 26 tries with 25 sleeps of 10 ms between
      // them: the calling thread may block for about a quarter of a second.
      if (attempt == kOpenAttempts) return false;
      Sleep(kOpenRetryMs);
    }
  }
  void Close() override { CloseClipboard(); }
  bool Empty() override { return EmptyClipboard(); }
  bool IsFormatAvailable(unsigned format) override { return IsClipboardFormatAvailable(format); }
  void* GetData(unsigned format) override { return GetClipboardData(format); }
  bool SetData(unsigned format, void* data) override { return SetClipboardData(format, data) != nullptr; }
  std::vector<unsigned> Formats() override {
    std::vector<unsigned> formats;
    // Passing 0 starts the enumeration and a result of 0 ends it. A closed clipboard also yields
    // 0, hence an empty list.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    return formats;
  }
  void DestroyWindowNow() {
    if (FWindow) {
      // Leaving the viewer chain needs a live window handle, so this comes before DestroyWindow.
      StopListening();
      DestroyWindow(FWindow);
    }
    FWindow = nullptr;
  }

  // Uses the `window` parameter, not FWindow, because messages already arrive during
  // CreateWindowExW, before FWindow is assigned.
  LRESULT Message(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_CLIPBOARDUPDATE:
        Changed();
        return 0;
      case WM_DRAWCLIPBOARD:
        // The system sends one while the window joins the chain: no change.
        if (!FJoining) Changed();
        // While joining, FNextViewer is still null, as it is set only when SetClipboardViewer
        // returns, so nothing is forwarded then.
        if (FNextViewer) SendMessageW(FNextViewer, msg, wParam, lParam);
        return 0;
      case WM_CHANGECBCHAIN:
        // wParam is the window leaving and lParam the one after it. With the chain this, B, C:
        // when B leaves, FNextViewer becomes C. If a window further along leaves, the message is
        // passed on so that its predecessor can relink.
        if (reinterpret_cast<HWND>(wParam) == FNextViewer)
          FNextViewer = reinterpret_cast<HWND>(lParam);
        else if (FNextViewer)
          SendMessageW(FNextViewer, msg, wParam, lParam);
        return 0;
      default: return DefWindowProcW(window, msg, wParam, lParam);
    }
  }

protected:
  // Reached from Subscribe for the first subscriber and from Unsubscribe after the last. A failure
  // to start leaves as an exception, on which Subscribe drops the new entry.
  void Listen(bool on) override {
    if (!on) {
      StopListening();
      return;
    }
    HWND window = Window();
    HMODULE user = GetModuleHandleW(L"user32.dll");
    // Looked up at run time so that the program still loads where user32 lacks the function; the
    // viewer chain below is then used.
    auto add = reinterpret_cast<TClipboardListenerCall>(
        reinterpret_cast<void*>(GetProcAddress(user, "AddClipboardFormatListener")));
    if (add && add(window)) {
      FListener = true;
      return;
    }
    FJoining = true;
    // SetClipboardViewer returns null both on failure and when no other viewer exists. Only the
    // last error tells these apart, so it must be cleared beforehand.
    SetLastError(0);
    FNextViewer = SetClipboardViewer(window);
    FJoining = false;
    if (!FNextViewer && GetLastError() != 0) RaiseLastOSError("SetClipboardViewer (clipboard change notices)");
    FViewer = true;
  }

private:
  // Undoes whichever registration is active; with neither flag set it only resets fields.
  // FNextViewer is cleared last because ChangeClipboardChain needs it to close the gap.
  void StopListening() {
    if (FListener) {
      auto remove = reinterpret_cast<TClipboardListenerCall>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "RemoveClipboardFormatListener")));
      if (remove) remove(FWindow);
    }
    if (FViewer) ChangeClipboardChain(FWindow, FNextViewer);
    FListener = FViewer = FJoining = false;
    FNextViewer = nullptr;
  }
  HWND Window() {
    if (!FWindow) {
      // Registered once per process and kept, so a window made again after DestroyWindowNow reuses
      // the class.
      static const ATOM windowClass = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = ClipboardWindowProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"TClipboardWindow";
        return RegisterClassExW(&c);
      }();
      if (!windowClass) RaiseLastOSError("RegisterClassExW 'TClipboardWindow'");
      FWindow = CreateWindowExW(0, L"TClipboardWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
      if (!FWindow) RaiseLastOSError("CreateWindowExW (clipboard owner)");
    }
    return FWindow;
  }
  HWND FWindow = nullptr;
  // The next window in the viewer chain; null when this one is last or when the format listener is
  // in use.
  HWND FNextViewer = nullptr;
  // At most one of FListener and FViewer is set, and only after its registration succeeded, so
  // that StopListening undoes the right one.
  bool FListener = false;
  bool FViewer = false;
  bool FJoining = false;
};

// Built on first call, but its window waits for Window(), so FinalizeClipboard can come here
// without creating one.
TSystemClipboard& SystemClipboard() {
  static TSystemClipboard clipboard;
  return clipboard;
}

LRESULT CALLBACK ClipboardWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SystemClipboard().Message(window, msg, wParam, lParam);
}

// Not owned; null selects the system clipboard.
TClipboardService* currentService = nullptr;
std::unique_ptr<TClipboard> currentClipboard;

// Keeps the clipboard open for a scope, exceptions included. If Open throws, the destructor does
// not run, so the open count stays balanced.
class TOpened {
public:
  explicit TOpened(TClipboard& clipboard) : FClipboard(clipboard) { clipboard.Open(); }
  ~TOpened() { FClipboard.Close(); }

private:
  TClipboard& FClipboard;
};
} // namespace

template <>
TClipboardService& Service<TClipboardService>() {
  return currentService ? *currentService : SystemClipboard();
}

// Returns null if the system clipboard was in use, so passing the result back restores the earlier
// state. Swap only while no TClipboard is open: Open and Close each look the service up anew.
template <>
TClipboardService* SetService<TClipboardService>(TClipboardService* replacement) {
  TClipboardService* previous = currentService;
  currentService = replacement;
  return previous;
}

// --- Change notices ---------------------------------------------------------------

TClipboardService::~TClipboardService() = default;

int TClipboardService::Subscribe(std::function<void()> handler) {
  int id = FSubscribers->NextId++;
  FSubscribers->List.emplace_back(id, std::move(handler));
  // The first subscriber starts the listening. If that throws, the list holds just this new entry,
  // so clearing it removes nobody else.
  if (FSubscribers->List.size() == 1) {
    try {
      Listen(true);
    } catch (...) {
      FSubscribers->List.clear();
      throw;
    }
  }
  return id;
}

void TClipboardService::Unsubscribe(int id) {
  auto& list = FSubscribers->List;
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& s) { return s.first == id; });
  if (it == list.end()) return;
  list.erase(it);
  if (list.empty()) Listen(false);
}

void TClipboardService::Changed() {
  // A subscriber may come or go while the others are told: each is looked
  // up again before it runs, and the service itself may go meanwhile.
  std::weak_ptr<TSubscribers> alive = FSubscribers;
  // Ids are copied because handlers may alter the list. With subscribers 1, 2 and 3, if 1 removes
  // 2 and adds 4, then 2 is skipped, 3 is told, and 4 waits for the next change.
  std::vector<int> ids;
  for (const auto& s : FSubscribers->List) ids.push_back(s.first);
  for (int id : ids) {
    auto subscribers = alive.lock();
    if (!subscribers) return;
    auto it = std::find_if(subscribers->List.begin(), subscribers->List.end(),
                           [id](const auto& s) { return s.first == id; });
    if (it == subscribers->List.end()) continue;
    // Copied so that a handler which unsubscribes itself does not destroy the function object it
    // is running in.
    std::function<void()> handler = it->second;
    try {
      handler();
    } catch (...) {
      // A failing handler is reported and the rest still run; an exception from the reporting
      // itself is swallowed so that it cannot break the loop.
      try {
        ApplicationHandleException(nullptr);
      } catch (...) {
      }
    }
  }
}

// Remembers the service it subscribed to, so a later SetService does not misdirect the
// unsubscribe. FAlive and FId read FService, which must therefore be declared before them.
TClipboardWatch::TClipboardWatch(std::function<void()> onChange)
    : FService(&Service<TClipboardService>()), FAlive(FService->FSubscribers),
      FId(FService->Subscribe(std::move(onChange))) {}

TClipboardWatch::~TClipboardWatch() {
  // An expired list means that the service is gone and FService dangles.
  if (!FAlive.expired()) FService->Unsubscribe(FId);
}

// --- TMemoryClipboard -----------------------------------------------------------------

TMemoryClipboard::~TMemoryClipboard() { Empty(); }

// Does not nest: a second Open is refused, as if another program held the clipboard. Nesting is
// counted in TClipboard.
bool TMemoryClipboard::Open() {
  if (FOpen) return false;
  FOpen = true;
  return true;
}

void TMemoryClipboard::Close() {
  // Both flags are cleared before the notice, so a handler can open the clipboard to read it
  // without causing another notice. One session gives one notice: Empty and two SetData calls
  // still report a single change.
  FOpen = false;
  if (!FChanged) return;
  FChanged = false;
  Changed();
}

bool TMemoryClipboard::Empty() {
  for (auto& [format, data] : FData) FreeClipboardData(format, data);
  FData.clear();
  // Emptying while closed, as the destructor may do, leaves no notice pending.
  if (FOpen) FChanged = true;
  return true;
}

bool TMemoryClipboard::IsFormatAvailable(unsigned format) {
  return std::any_of(FData.begin(), FData.end(), [format](const auto& e) { return e.first == format; });
}

// The handle still belongs to the clipboard and is freed when its format is replaced or the
// clipboard is emptied.
void* TMemoryClipboard::GetData(unsigned format) {
  for (auto& [f, data] : FData)
    if (f == format) return data;
  return nullptr;
}

// Takes ownership of `data` only when it returns true. Setting a format again frees the old handle
// and keeps its place in the order of Formats().
bool TMemoryClipboard::SetData(unsigned format, void* data) {
  if (!FOpen) return false;
  FChanged = true;
  for (auto& [f, old] : FData) {
    if (f == format) {
      FreeClipboardData(f, old);
      old = data;
      return true;
    }
  }
  FData.emplace_back(format, data);
  return true;
}

std::vector<unsigned> TMemoryClipboard::Formats() {
  std::vector<unsigned> formats;
  // As the system's clipboard: its formats are listed only while it is open.
  if (!FOpen) return formats;
  for (const auto& e : FData) formats.push_back(e.first);
  return formats;
}

// --- TClipboard -----------------------------------------------------------------------------

IMPLEMENT_CLASS(TClipboard)

TClipboard::~TClipboard() {
  // One Close is enough at any nesting depth, because the service was opened only once.
  if (FOpenCount > 0) Service<TClipboardService>().Close();
}

void TClipboard::Open() {
  if (FOpenCount == 0) {
    if (!Service<TClipboardService>().Open())
      throw EInvalidOperation("Cannot open the clipboard: another program is using it");
    // Each outermost Open starts a new session, whose first write empties the clipboard again. A
    // failed Open leaves the count at 0.
    FEmptied = false;
  }
  ++FOpenCount;
}

void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0) Service<TClipboardService>().Close();
}

// Only the first write of a session empties the clipboard. To offer several formats together, wrap
// the writes in one Open and Close; otherwise each write is its own session and discards the one
// before.
void TClipboard::Adding() {
  if (!FEmptied) {
    Service<TClipboardService>().Empty();
    FEmptied = true;
  }
}

void TClipboard::Clear() {
  TOpened opened(*this);
  Service<TClipboardService>().Empty();
  // Spares a later write in the same session from emptying again.
  FEmptied = true;
}

bool TClipboard::HasFormat(unsigned format) {
  TClipboardService& service = Service<TClipboardService>();
  if (format != 0 && format == CF_PICTURE()) {
    // The formats are listed only while the clipboard is open; one that
    // another program holds counts as holding no picture.
    const bool opening = FOpenCount == 0;
    // Opens the service directly, not through Open(), so a busy clipboard gives false instead of
    // an exception and FEmptied stays untouched.
    if (opening && !service.Open()) return false;
    const std::vector<unsigned> formats = service.Formats();
    if (opening) service.Close();
    return std::any_of(formats.begin(), formats.end(), [](unsigned f) { return TPicture::SupportsClipboardFormat(f); });
  }
  return service.IsFormatAvailable(format);
}

int TClipboard::FormatCount() {
  TOpened opened(*this);
  return static_cast<int>(Service<TClipboardService>().Formats().size());
}

// To walk the formats by index, hold the clipboard open around the whole loop; between separate
// calls another program could change the list.
unsigned TClipboard::Formats(int index) {
  TOpened opened(*this);
  std::vector<unsigned> formats = Service<TClipboardService>().Formats();
  if (index < 0 || index >= static_cast<int>(formats.size()))
    throw EListError("Clipboard format index " + std::to_string(index) + " out of range (" +
                     std::to_string(formats.size()) + " formats)");
  return formats[index];
}

std::string TClipboard::AsText() {
  TOpened opened(*this);
  HGLOBAL data = static_cast<HGLOBAL>(Service<TClipboardService>().GetData(CF_UNICODETEXT));
  if (!data) return {};
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return {};
  // The block may be larger than the text; the text ends at its first NUL.
  size_t limit = GlobalSize(data) / sizeof(wchar_t);
  // A 16-byte block gives a limit of 8; holding "Hi" and a NUL, it yields 2 characters. Without a
  // NUL the text stops at the limit.
  std::string result = WideToUtf8(std::wstring_view(text, std::find(text, text + limit, L'\0') - text));
  GlobalUnlock(data);
  return result;
}

void TClipboard::SetAsText(const std::string& value) {
  std::wstring text = Utf8ToWide(value);
  // Counts UTF-16 units plus the closing NUL: "Hi" takes (2 + 1) * 2 = 6 bytes.
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!data) throw EOutOfMemory("No memory for " + std::to_string(bytes) + " bytes of clipboard text");
  std::memcpy(GlobalLock(data), text.c_str(), bytes);
  GlobalUnlock(data);
  SetAsHandle(CF_UNICODETEXT, data);
}

// The clipboard keeps ownership, so the caller must not free the result. Hold the clipboard open
// around the call and the use of the handle, as this method's own opening ends on return.
void* TClipboard::GetAsHandle(unsigned format) {
  TOpened opened(*this);
  return Service<TClipboardService>().GetData(format);
}

void TClipboard::SetAsHandle(unsigned format, void* value) {
  TOpened opened(*this);
  Adding();
  if (!Service<TClipboardService>().SetData(format, value)) {
    // Read before the cleanup, whose calls could overwrite the last error. The refused handle was
    // not taken over, so it is freed here and the caller must not free it again.
    DWORD error = GetLastError();
    FreeClipboardData(format, value);
    throw EOSError("SetClipboardData (format " + std::to_string(format) + ") failed", error);
  }
}

void TClipboard::Assign(TPersistent* source) {
  TGraphic* graphic = dynamic_cast<TGraphic*>(source);
  auto* picture = dynamic_cast<TPicture*>(source);
  if (picture) graphic = picture->Graphic();
  if (!graphic && !picture) {
    inherited::Assign(source);
    return;
  }
  if (!graphic) throw EInvalidGraphicOperation("An empty picture cannot go to the clipboard");
  // Opened first: a clipboard that cannot be had never receives handles
  // that would then be lost.
  TOpened opened(*this);
  unsigned format = 0;
  void* data = nullptr;
  HPALETTE palette = nullptr;
  graphic->SaveToClipboardFormat(format, data, palette);
  try {
    SetAsHandle(format, data);
  } catch (...) {
    // SetAsHandle has already freed refused data, leaving just the palette to release.
    if (palette) DeleteObject(palette);
    throw;
  }
  // Still within the session opened above, so the palette is added beside the picture instead of
  // replacing it.
  if (palette) SetAsHandle(CF_PALETTE, palette);
}

void TClipboard::AssignTo(TPersistent* dest) {
  TOpened opened(*this);
  TClipboardService& service = Service<TClipboardService>();
  HPALETTE palette = static_cast<HPALETTE>(service.GetData(CF_PALETTE));
  if (auto* picture = dynamic_cast<TPicture*>(dest)) {
    // The first supported format in the clipboard's own order wins. `palette` is null when the
    // clipboard offers none.
    for (unsigned format : service.Formats()) {
      if (TPicture::SupportsClipboardFormat(format)) {
        picture->LoadFromClipboardFormat(format, service.GetData(format), palette);
        return;
      }
    }
    throw EInvalidGraphic("The clipboard holds no picture");
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(dest)) {
    // A format registered for the graphic's class or an ancestor of it.
    for (unsigned format : service.Formats()) {
      TGraphicClass cls = GraphicClassOfClipboardFormat(format);
      if (cls && graphic->InheritsFrom(cls)) {
        graphic->LoadFromClipboardFormat(format, service.GetData(format), palette);
        return;
      }
    }
    throw EInvalidGraphic("The clipboard holds no picture a " + graphic->ClassName() + " can read");
  }
  inherited::AssignTo(dest);
}

TClipboard* Clipboard() {
  if (!currentClipboard) currentClipboard = std::make_unique<TClipboard>();
  return currentClipboard.get();
}

// Takes ownership of `clipboard` and hands that of the previous one, possibly null, to the caller.
// After a null argument the next Clipboard() call makes a new object.
TClipboard* SetClipboard(TClipboard* clipboard) {
  TClipboard* previous = currentClipboard.release();
  currentClipboard.reset(clipboard);
  return previous;
}

void FinalizeClipboard() {
  // Goes first because its destructor may still have to close the service, which the window
  // serves.
  currentClipboard.reset();
  SystemClipboard().DestroyWindowNow();
}
