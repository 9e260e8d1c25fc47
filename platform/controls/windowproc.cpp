// The one window procedure of our controls, the handle-to-control map,
// window-class registration, utility windows and window hooks.
#include "platform/controls/windowproc.h"

#include <cstdio>
#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

// Windows belong to the thread that made them, but lookups may come from
// any thread that sends a message, so the maps take a lock.
struct TWindowMaps {
  std::mutex Lock;
  std::unordered_map<HWND, TWinControl*> Controls;
  std::unordered_map<HWND, std::function<void(TMessage&)>*> Utilities;
  // The hooks of each window, oldest first: a message goes to the newest,
  // and each one's CallDefault to the one before it.
  std::unordered_map<HWND, std::vector<TWindowHook*>> Hooks;
  // Procedures to pass messages to for windows whose hook was removed while
  // a later hook still sat on top of ours.
  std::unordered_map<HWND, void*> Orphans;
  struct TClassEntry {
    const TMetaClass* Class;
    void* DefProc;
    uint32_t Style;
    int ClassExtra;
    int WindowExtra;
  };
  std::map<std::wstring, TClassEntry> Classes;
  bool UtilityClassRegistered = false;
};

TWindowMaps& Maps() {
  static TWindowMaps maps;
  return maps;
}

thread_local TWinControl* creationControl = nullptr;

TWinControl* Lookup(HWND window) {
  auto& m = Maps();
  std::lock_guard guard(m.Lock);
  auto it = m.Controls.find(window);
  return it == m.Controls.end() ? nullptr : it->second;
}

// Every top-level window hears of changed system colours and settings; the
// kept colours and locale texts must go before anyone paints with them.
void NoteSystemChange(UINT msg) {
  if (msg == WM_SYSCOLORCHANGE || msg == WM_SETTINGCHANGE) ForgetSystemColors();
  if (msg == WM_SETTINGCHANGE) ForgetLocaleTexts();
}

LRESULT CALLBACK StdWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  NoteSystemChange(msg);
  TWinControl* control = Lookup(window);
  if (!control) {
    // The first message of a window being made by CreateWindowEx.
    control = creationControl;
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    creationControl = nullptr;
    controls_internal::BindWindow(control, window);
  }
  TMessage m{msg, wParam, lParam, 0};
  control->MainWndProc(m);
  return m.Result;
}

constexpr const wchar_t* UtilityClassName = L"TUtilityWindow";

LRESULT CALLBACK UtilityWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  NoteSystemChange(msg);
  std::function<void(TMessage&)>* method = nullptr;
  {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    auto it = m.Utilities.find(window);
    if (it != m.Utilities.end()) method = it->second;
  }
  if (!method) return DefWindowProcW(window, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    (*method)(m);
  } catch (...) {
    HandleCallbackException(nullptr);
  }
  return m.Result;
}

} // namespace

struct TWindowHookAccess {
  static LRESULT CALLBACK HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWindowHook* hook = nullptr;
    void* orphan = nullptr;
    {
      auto& m = Maps();
      std::lock_guard guard(m.Lock);
      auto it = m.Hooks.find(window);
      if (it != m.Hooks.end() && !it->second.empty()) {
        hook = it->second.back();
      } else if (auto o = m.Orphans.find(window); o != m.Orphans.end()) {
        orphan = o->second;
        if (msg == WM_NCDESTROY) m.Orphans.erase(o);
      }
    }
    if (orphan) return CallWindowProcW(reinterpret_cast<WNDPROC>(orphan), window, msg, wParam, lParam);
    if (!hook) return DefWindowProcW(window, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    Run(hook, m);
    if (msg == WM_NCDESTROY) {
      // The window is gone: its hooks have nothing left to restore.
      auto& maps = Maps();
      std::lock_guard guard(maps.Lock);
      if (auto it = maps.Hooks.find(window); it != maps.Hooks.end()) {
        for (TWindowHook* h : it->second) h->FWindow = nullptr;
        maps.Hooks.erase(it);
      }
    }
    return m.Result;
  }

  static void Run(TWindowHook* hook, TMessage& m) {
    try {
      hook->FHandler(m);
    } catch (...) {
      HandleCallbackException(nullptr);
    }
  }

  // The oldest hook of a window passes on to `from`: make it pass on to
  // `to`. False when no hook sits on the window.
  static bool Redirect(HWND window, void* from, void* to) {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    if (auto it = m.Hooks.find(window); it != m.Hooks.end() && !it->second.empty()) {
      TWindowHook* oldest = it->second.front();
      if (oldest->FPrevious == from) oldest->FPrevious = to;
      return true;
    }
    if (auto o = m.Orphans.find(window); o != m.Orphans.end()) {
      if (o->second == from) o->second = to;
      return true;
    }
    return false;
  }

  // The hook installed just before `hook` on its window, or nullptr when
  // `hook` is the oldest (it passes on to the window's own procedure).
  static TWindowHook* Older(TWindowHook* hook) {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    auto it = m.Hooks.find(hook->FWindow);
    if (it == m.Hooks.end()) return nullptr;
    auto& chain = it->second;
    auto at = std::find(chain.begin(), chain.end(), hook);
    return at == chain.end() || at == chain.begin() ? nullptr : *(at - 1);
  }
};

namespace controls_internal {

void SetCreationControl(TWinControl* control) { creationControl = control; }

void* StdWndProcAddress() { return reinterpret_cast<void*>(&StdWndProc); }

void MapWindow(HWND window, TWinControl* control) {
  auto& m = Maps();
  std::lock_guard guard(m.Lock);
  m.Controls[window] = control;
}

void UnmapWindow(HWND window) {
  auto& m = Maps();
  std::lock_guard guard(m.Lock);
  m.Controls.erase(window);
}

void ReleaseWindow(HWND window, void* defaultProc) {
  UnmapWindow(window);
  void* ours = reinterpret_cast<void*>(&StdWndProc);
  if (TWindowHookAccess::Redirect(window, ours, defaultProc)) return;
  if (reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == ours)
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc));
}

std::wstring RegisterControlClass(const TCreateParams& params, const TMetaClass* cls) {
  std::wstring base = params.WinClassName.empty() ? Utf8ToWide(cls->ClassName()) : params.WinClassName;
  auto& m = Maps();
  std::lock_guard guard(m.Lock);
  // Two classes of the same name (local classes of different modules) or one
  // class registering different system classes must not share a window
  // class: the second gets a numbered name.
  std::wstring name = base;
  for (int n = 1;; ++n) {
    auto it = m.Classes.find(name);
    if (it == m.Classes.end()) break;
    const auto& e = it->second;
    if (e.Class == cls && e.DefProc == params.DefaultProc && e.Style == params.ClassStyle &&
        e.ClassExtra == params.ClassExtra && e.WindowExtra == params.WindowExtra)
      return name;
    name = base + L"." + std::to_wstring(n);
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = params.ClassStyle;
  wc.lpfnWndProc = &StdWndProc;
  wc.cbClsExtra = params.ClassExtra;
  wc.cbWndExtra = params.WindowExtra;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = static_cast<HICON>(params.Icon);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) RaiseLastOSError("RegisterClassExW '" + WideToUtf8(name) + "'");
  m.Classes[name] = {cls, params.DefaultProc, params.ClassStyle, params.ClassExtra, params.WindowExtra};
  return name;
}

void UnregisterControlClasses() {
  auto& m = Maps();
  std::lock_guard guard(m.Lock);
  for (auto& [name, entry] : m.Classes) UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
  m.Classes.clear();
  if (m.UtilityClassRegistered) UnregisterClassW(UtilityClassName, GetModuleHandleW(nullptr));
  m.UtilityClassRegistered = false;
}

} // namespace controls_internal

TWinControl* FindControl(HWND window) { return window ? Lookup(window) : nullptr; }

HWND AllocateHWnd(std::function<void(TMessage&)> method) {
  auto& m = Maps();
  {
    std::lock_guard guard(m.Lock);
    if (!m.UtilityClassRegistered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &UtilityWndProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = UtilityClassName;
      if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        RaiseLastOSError("RegisterClassExW 'TUtilityWindow'");
      m.UtilityClassRegistered = true;
    }
  }
  // A top-level tool window, never shown: it receives posted and sent
  // messages and timers, and broadcasts such as WM_SETTINGCHANGE, which
  // message-only windows do not.
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, UtilityClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) RaiseLastOSError("CreateWindowExW 'TUtilityWindow'");
  std::lock_guard guard(m.Lock);
  m.Utilities[window] = new std::function<void(TMessage&)>(std::move(method));
  return window;
}

void DeallocateHWnd(HWND window) {
  if (!window) return;
  std::function<void(TMessage&)>* method = nullptr;
  {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    auto it = m.Utilities.find(window);
    if (it != m.Utilities.end()) {
      method = it->second;
      m.Utilities.erase(it);
    }
  }
  DestroyWindow(window);
  delete method;
}

void CallDefaultWindowProc(HWND window, TMessage& message) {
  message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
}

TWindowHook::TWindowHook(HWND window, std::function<void(TMessage&)> handler)
    : FWindow(window), FPrevious(nullptr), FHandler(std::move(handler)) {
  if (!IsWindow(window)) throw EInvalidOperation("Cannot hook window " + IntToHex(reinterpret_cast<intptr_t>(window), 8) + ": no such window");
  bool first;
  {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    auto& chain = m.Hooks[window];
    first = chain.empty();
    chain.push_back(this);
  }
  // Only the oldest hook takes the window's procedure over; later ones
  // join the chain in front of it.
  if (first)
    FPrevious = reinterpret_cast<void*>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWindowHookAccess::HookProc)));
}

TWindowHook::~TWindowHook() {
  if (!FWindow) return;
  bool last = false;
  void* previous = nullptr;
  {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    auto it = m.Hooks.find(FWindow);
    if (it == m.Hooks.end()) return;
    auto& chain = it->second;
    auto at = std::find(chain.begin(), chain.end(), this);
    if (at == chain.end()) return;
    bool oldest = at == chain.begin();
    chain.erase(at);
    if (oldest && !chain.empty()) {
      // The next one passes on to the window's procedure now.
      chain.front()->FPrevious = FPrevious;
    } else if (chain.empty()) {
      m.Hooks.erase(it);
      last = true;
      previous = FPrevious;
    }
  }
  if (!last) return;
  // Only put the old procedure back when nobody subclassed the window after
  // us; otherwise our procedure stays and passes messages straight on.
  bool ours = reinterpret_cast<void*>(GetWindowLongPtrW(FWindow, GWLP_WNDPROC)) ==
              reinterpret_cast<void*>(&TWindowHookAccess::HookProc);
  if (ours) {
    SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  } else {
    auto& m = Maps();
    std::lock_guard guard(m.Lock);
    m.Orphans[FWindow] = previous;
  }
}

void TWindowHook::CallDefault(TMessage& message) {
  if (TWindowHook* older = TWindowHookAccess::Older(this)) {
    TWindowHookAccess::Run(older, message);
    return;
  }
  message.Result = CallWindowProcW(reinterpret_cast<WNDPROC>(FPrevious), FWindow, message.Msg, message.WParam,
                                   message.LParam);
}

void HandleCallbackException(TObject* sender) noexcept {
  try {
    if (Application) {
      Application->HandleException(sender);
      return;
    }
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unhandled exception in a window procedure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unhandled exception in a window procedure\n");
  }
}
