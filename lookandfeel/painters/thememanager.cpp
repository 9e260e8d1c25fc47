// The theme manager over the platform's visual-styles library service.
#include "lookandfeel/painters/thememanager.h"

#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/themelibrary.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Keeps one cached handle and one class list per theme kind in a single state object, and passes
// drawing calls to a bound table of library entries. Binding has to run before the manager starts,
// because the manager does nothing until a table is bound; shutting down goes the other way round,
// so that closing the handles still reaches the library. In between, a hidden window answers
// WM_THEMECHANGED by dropping the handles, re-reading the active flag and calling the
// notificators. Handles are then reopened on demand by dxOpenTheme, from the remembered class
// lists.
IMPLEMENT_ENUM_INFO(TdxThemeClassKind, "tckButton", "tckClock", "tckComboBox", "tckEdit", "tckExplorerBar",
                    "tckHeader", "tckListView", "tckMenu", "tckPage", "tckProgress", "tckRebar", "tckScrollBar",
                    "tckSpin", "tckStartPanel", "tckStatus", "tckTab", "tckTaskBand", "tckTaskBar", "tckToolBar",
                    "tckToolTip", "tckTrackBar", "tckTrayNotify", "tckTreeView", "tckWindow")

namespace {

// What the forwarders returning long answer when no table is bound or an entry is null. As a
// 32-bit long it is negative, so the usual test for a failed HRESULT catches it.
constexpr long E_FAIL_RESULT = static_cast<long>(0x80004005L);

// Indexed by the enum value, so the order must follow TdxThemeClassKind: tckComboBox is 2 and
// finds L"ComboBox". A name left out would shift the rest and leave a null pointer at the end.
const wchar_t* const DefaultClassNames[dxThemeClassKindCount] = {
    L"Button", L"Clock", L"ComboBox", L"Edit", L"ExplorerBar", L"Header", L"ListView", L"Menu",
    L"Page", L"Progress", L"Rebar", L"ScrollBar", L"Spin", L"StartPanel", L"Status", L"Tab",
    L"TaskBand", L"TaskBar", L"ToolBar", L"ToolTip", L"TrackBar", L"TrayNotify", L"TreeView", L"Window"};

struct TThemeState {
  bool WinXPOrLater = false;
  const TThemeLibrary* Library = nullptr;  // set while the library is bound
  bool ThemesActive = false;
  HTHEME Handles[dxThemeClassKindCount] = {};
  // The list each handle was opened with. It outlives dxCloseAllThemes, so a kind reopens with the
  // same classes; dxCloseTheme, a failed open and shut-down clear it.
  std::wstring ClassLists[dxThemeClassKindCount];
  // Live notificators that joined while the library was loaded.
  std::vector<TdxThemeChangedNotificator*> Notificators;
  HWND Receiver = nullptr;
};

TThemeState& State() {
  static TThemeState state;
  return state;
}

// The invariant locale keeps the answer the same for every user language. Lengths are passed
// explicitly, and differing sizes are rejected before the comparison.
bool SameTextW(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

void ReceiverProc(TMessage& m) {
  HWND window = State().Receiver;
  if (m.Msg != WM_THEMECHANGED) {
    CallDefaultWindowProc(window, m);
    return;
  }
  // The cached handles belong to the old theme, so they go first. The flag is refreshed before the
  // notificators run, because a listener may call dxOpenTheme at once and that depends on it.
  dxCloseAllThemes();
  CallDefaultWindowProc(window, m);
  State().ThemesActive = IsThemeActive() != 0;
  m.Result = 0;
  // An exception must not unwind through the window procedure into the system, so it is reported
  // here.
  try {
    dxHandleThemeChanged();
  } catch (...) {
    HandleCallbackException(nullptr);
  }
}

} // namespace

bool dxIsWinXPOrLater() { return State().WinXPOrLater; }
bool dxIsThemeLibraryLoaded() { return State().Library != nullptr; }
bool dxThemesActive() { return State().ThemesActive; }

// An empty set tests only the flag and the library. dxOpenTheme calls it that way, which is what
// stops the two from recursing endlessly. With kinds given, the handles opened by the test stay
// cached.
bool dxThemesAvailable(TdxThemeClassKinds kinds) {
  if (!State().ThemesActive || !dxIsThemeLibraryLoaded()) return false;
  for (int k = 0; k < dxThemeClassKindCount; ++k) {
    auto kind = static_cast<TdxThemeClassKind>(k);
    if (kinds.Contains(kind) && !dxOpenTheme(kind)) return false;
  }
  return true;
}

HTHEME dxOpenTheme(TdxThemeClassKind kind, const std::wstring& classList) {
  if (!dxThemesAvailable()) return nullptr;
  TThemeState& s = State();
  if (s.Handles[kind]) {
    // An empty list means "whatever is cached". With L"Button" cached, a request for L"BUTTON"
    // gets the same handle, while a different list closes it and opens again.
    if (classList.empty() || SameTextW(classList, s.ClassLists[kind])) return s.Handles[kind];
    dxCloseTheme(kind);
  }
  // The explicit list wins, then the remembered one, then the default name. After a theme switch
  // the handle is null but the list remains, so a call without a list restores the earlier choice.
  std::wstring open = !classList.empty() ? classList
                      : !s.ClassLists[kind].empty() ? s.ClassLists[kind]
                                                    : std::wstring(DefaultClassNames[kind]);
  HTHEME handle = OpenThemeData(nullptr, open);
  if (handle) {
    s.Handles[kind] = handle;
    s.ClassLists[kind] = open;
  } else {
    // Forgetting the list lets the next call without one fall back to the default name instead of
    // repeating the failed open.
    s.ClassLists[kind].clear();
  }
  return handle;
}

// Unlike dxCloseAllThemes this also forgets the class list, so the next open without a list uses
// the default name. The cache entry is emptied even if the library reports a failure.
long dxCloseTheme(TdxThemeClassKind kind) {
  if (!dxThemesAvailable()) return 1;
  TThemeState& s = State();
  if (!s.Handles[kind]) return 0;
  long result = CloseThemeData(s.Handles[kind]);
  s.Handles[kind] = nullptr;
  s.ClassLists[kind].clear();
  return result;
}

// Does not ask whether themes are available, since dxFinalizeThemeManager calls it after clearing
// the active flag.
void dxCloseAllThemes() {
  TThemeState& s = State();
  for (HTHEME& handle : s.Handles) {
    if (handle) CloseThemeData(handle);
    handle = nullptr;
  }
}

std::wstring dxThemeClassName(TdxThemeClassKind kind) { return DefaultClassNames[kind]; }

// --- Forwarders -------------------------------------------------------------------------------

namespace {
const TThemeLibrary* Lib() { return State().Library; }
} // namespace

// The forwarders share one pattern: both the table and the single entry are checked before the
// call. When either is null, output parameters are left as they were.
long CloseThemeData(HTHEME theme) {
  auto* l = Lib();
  return l && l->CloseThemeData ? l->CloseThemeData(theme) : E_FAIL_RESULT;
}

long DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const TRect& rect, const TRect* clip) {
  auto* l = Lib();
  return l && l->DrawThemeBackground ? l->DrawThemeBackground(theme, dc, part, state, &rect, clip) : E_FAIL_RESULT;
}

long DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const TRect& rect, unsigned edge, unsigned flags,
                   TRect* content) {
  auto* l = Lib();
  return l && l->DrawThemeEdge ? l->DrawThemeEdge(theme, dc, part, state, &rect, edge, flags, content)
                               : E_FAIL_RESULT;
}

long DrawThemeParentBackground(HWND window, HDC dc, const TRect* rect) {
  auto* l = Lib();
  return l && l->DrawThemeParentBackground ? l->DrawThemeParentBackground(window, dc, rect) : E_FAIL_RESULT;
}

long DrawThemeText(HTHEME theme, HDC dc, int part, int state, const std::wstring& text, unsigned long flags,
                   unsigned long flags2, const TRect& rect) {
  auto* l = Lib();
  return l && l->DrawThemeText ? l->DrawThemeText(theme, dc, part, state, text.c_str(), static_cast<int>(text.size()),
                                                  flags, flags2, &rect)
                               : E_FAIL_RESULT;
}

long GetCurrentThemeName(std::wstring& fileName) {
  auto* l = Lib();
  if (!l || !l->GetCurrentThemeName) return E_FAIL_RESULT;
  // Zero-filled, so a call that fails without writing gives an empty name; fileName is assigned
  // whatever the library's result. The colour and size names are declined with null buffers.
  wchar_t buffer[MAX_PATH] = {};
  long result = l->GetCurrentThemeName(buffer, MAX_PATH, nullptr, 0, nullptr, 0);
  fileName = buffer;
  return result;
}

long GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const TRect& bounds, TRect& content) {
  auto* l = Lib();
  return l && l->GetThemeBackgroundContentRect
             ? l->GetThemeBackgroundContentRect(theme, dc, part, state, &bounds, &content)
             : E_FAIL_RESULT;
}

long GetThemeColor(HTHEME theme, int part, int state, int property, unsigned long& color) {
  auto* l = Lib();
  return l && l->GetThemeColor ? l->GetThemeColor(theme, part, state, property, &color) : E_FAIL_RESULT;
}

long GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const TRect* rect, int sizeKind, TSize& size) {
  auto* l = Lib();
  return l && l->GetThemePartSize ? l->GetThemePartSize(theme, dc, part, state, rect, sizeKind, &size)
                                  : E_FAIL_RESULT;
}

int IsThemeActive() {
  auto* l = Lib();
  return l && l->IsThemeActive ? l->IsThemeActive() : 0;
}

int IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  auto* l = Lib();
  return l && l->IsThemeBackgroundPartiallyTransparent ? l->IsThemeBackgroundPartiallyTransparent(theme, part, state)
                                                        : 0;
}

HTHEME OpenThemeData(HWND window, const std::wstring& classList) {
  auto* l = Lib();
  return l && l->OpenThemeData ? l->OpenThemeData(window, classList.c_str()) : nullptr;
}

// --- Notificators -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxThemeChangedNotificator)

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  // FListed records whether this object joined, so the destructor searches the list only for one
  // that did.
  if (dxIsThemeLibraryLoaded()) {
    State().Notificators.push_back(this);
    FListed = true;
  }
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  if (!FListed) return;
  auto& list = State().Notificators;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == this) {
      list.erase(it);
      break;
    }
}

void dxHandleThemeChanged() {
  auto& list = State().Notificators;
  // A listener may free itself (or another) while it is told.
  for (size_t i = 0; i < list.size();) {
    TdxThemeChangedNotificator* n = list[i];
    size_t count = list.size();
    if (n->OnThemeChanged) n->OnThemeChanged();
    // The list's size tells whether the current entry went away. With A, B, C and A freeing itself
    // at index 0, the size drops from 3 to 2, B moves to index 0 and the index stays. The pointer
    // is not used after the call, as its object may be gone.
    if (list.size() == count) ++i;
  }
}

HWND dxThemeChangedReceiverWindow() { return State().Receiver; }

// --- Start-up ------------------------------------------------------------------------------------

void dxInitializeThemeBinding() {
  TThemeState& s = State();
  TVersionFacts facts = Service<TVersionService>().Facts();
  // 5.0 fails, 5.1 passes, and 6.0 passes on the major number alone.
  s.WinXPOrLater = facts.Win32MajorVersion > 5 || (facts.Win32MajorVersion == 5 && facts.Win32MinorVersion >= 1);
  // Reset first, so a repeated start-up that returns early does not keep a table from the previous
  // run.
  s.Library = nullptr;
  if (!s.WinXPOrLater) return;
  TThemeLibraryService& library = Service<TThemeLibraryService>();
  if (library.Loaded()) s.Library = &library.Entries();
}

void dxFinalizeThemeBinding() { State().Library = nullptr; }

void dxInitializeThemeManager() {
  TThemeState& s = State();
  if (!dxIsThemeLibraryLoaded()) return;
  // Needs the bound library, as IsThemeActive answers 0 without one. Later changes of the flag
  // come through the receiver window.
  s.ThemesActive = IsThemeActive() != 0;
  s.Receiver = AllocateHWnd(&ReceiverProc);
}

void dxFinalizeThemeManager() {
  TThemeState& s = State();
  if (dxIsThemeLibraryLoaded()) {
    // The shared field is emptied before the window is destroyed, so dxThemeChangedReceiverWindow
    // cannot hand out a dying handle.
    HWND receiver = s.Receiver;
    s.Receiver = nullptr;
    DeallocateHWnd(receiver);
    s.ThemesActive = false;
    // Must happen while the library is still bound; afterwards CloseThemeData would only return
    // the failure code and the handles would stay open in the library.
    dxCloseAllThemes();
  }
  s.ThemesActive = false;
  // dxCloseAllThemes keeps these lists for reopening, so they are cleared here and a restarted
  // manager begins with the default names.
  for (auto& list : s.ClassLists) list.clear();
}

}  // namespace tarnel::lookandfeel
