// Window routines shared by the bar windows.
#include "bars/windows/barwindows.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barlibrary.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/controls/wincontrol.h"

#include <mmsystem.h>
#include "bars/namespace.h"

namespace tarnel::bars {

// --- Lookups ---------------------------------------------------------------------------------

TCustomdxBarControl* dxBarGetRootBarControl(TCustomdxBarControl* control) {
  TCustomdxBarControl* root = control;
  // The chain is short; the bound guards a broken link against a loop.
  for (int depth = 0; root && depth < 256; ++depth) {
    // Tested before the links are read, so a window under destruction is itself the root even if
    // it still has a parent.
    if (root->ComponentState().Contains(csDestroying)) return root;
    // The parent bar wins; the owner control continues the walk where there is no parent bar.
    TCustomdxBarControl* next = root->ParentBar() ? root->ParentBar() : root->OwnerControl();
    // IsAlive looks the pointer up in the registry without dereferencing it, so a stale link ends
    // the walk at the last live window.
    if (!next || !TCustomdxBarControl::IsAlive(next)) return root;
    root = next;
  }
  return root;
}

TdxBarControl* dxBarGetRootToolbar(TCustomdxBarControl* control) {
  return dynamic_cast<TdxBarControl*>(dxBarGetRootBarControl(control));
}

TCustomdxBarControl* dxBarGetItemControlRoot(const TdxBarItemControl* control) {
  return control ? dxBarGetRootBarControl(control->Parent()) : nullptr;
}

TdxBarControl* dxBarGetItemControlToolbar(const TdxBarItemControl* control) {
  return control ? dxBarGetRootToolbar(control->Parent()) : nullptr;
}

TWinControl* dxBarFindControl(HWND window) {
  // For a popup window GetParent gives the owner, so the climb can pass from a popup to the window
  // that owns it.
  for (; window; window = GetParent(window))
    if (TWinControl* control = FindControl(window)) return control;
  return nullptr;
}

HWND dxBarWindowFromPoint(TPoint p) {
  POINT pt{p.X, p.Y};
  HWND window = WindowFromPoint(pt);
  if (!window) return nullptr;
  // ChildWindowFromPointEx looks at immediate children, so each turn goes down one level, 64 at
  // most.
  for (int depth = 0; depth < 64; ++depth) {
    POINT local = pt;
    ScreenToClient(window, &local);
    HWND child = ChildWindowFromPointEx(window, local, CWP_SKIPINVISIBLE);
    // Null means the point is outside the window, the window itself that no child is there; both
    // end the descent.
    if (!child || child == window) break;
    window = child;
  }
  return window;
}

bool dxBarIsVerticalToolbar(const TCustomdxBarControl* control) {
  auto* bar = dynamic_cast<const TdxBarControl*>(control);
  return bar && bar->IsVertical();
}

bool dxBarIsRotatedToolbar(const TCustomdxBarControl* control) {
  auto* bar = dynamic_cast<const TdxBarControl*>(control);
  return bar && bar->IsVertical() && bar->Bar()->RotateWhenVertical();
}

// --- Mouse-leave tracking ----------------------------------------------------------------------

namespace {
// State of the polling fallback, which follows one window at a time. System tracking leaves Window
// and Timer alone.
struct TTracking {
  HWND Window = nullptr;
  UINT_PTR Timer = 0;
  bool Emulated = false;
} Tracking;

bool UseSystemTracking() { return !Tracking.Emulated && dxBarUser32().TrackMouseEvent; }

// A timer without a window runs through the thread's message queue, so polling needs a loop that
// dispatches messages.
void CALLBACK TrackingTimerProc(HWND, UINT, UINT_PTR, DWORD) { dxBarMouseTrackingTick(); }
} // namespace

void dxBarSetMouseTrackingEmulated(bool value) { Tracking.Emulated = value; }

bool dxBarIsMouseTracked(HWND window) {
  if (!window) return false;
  if (UseSystemTracking()) {
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof query;
    query.dwFlags = TME_QUERY;
    query.hwndTrack = window;
    // The query overwrites the structure with the current tracking request, so both the window and
    // the leave flag have to be compared afterwards.
    if (!dxBarUser32().TrackMouseEvent(&query)) return false;
    return query.hwndTrack == window && (query.dwFlags & TME_LEAVE) != 0;
  }
  return Tracking.Window == window;
}

void dxBarBeginMouseTracking(HWND window) {
  if (!window || dxBarIsMouseTracked(window)) return;
  if (UseSystemTracking()) {
    TRACKMOUSEEVENT request{};
    request.cbSize = sizeof request;
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = window;
    dxBarUser32().TrackMouseEvent(&request);
    return;
  }
  // The window polled so far gets its WM_MOUSELEAVE before the new one takes over the state.
  if (Tracking.Window) dxBarEndMouseTracking(Tracking.Window);
  Tracking.Window = window;
  // With no window the system picks the timer id; KillTimer needs that returned value.
  Tracking.Timer = SetTimer(nullptr, 0, 50, TrackingTimerProc);
}

void dxBarEndMouseTracking(HWND window) {
  if (!dxBarIsMouseTracked(window)) return;
  if (UseSystemTracking()) {
    TRACKMOUSEEVENT cancel{};
    cancel.cbSize = sizeof cancel;
    cancel.dwFlags = TME_LEAVE | TME_CANCEL;
    cancel.hwndTrack = window;
    dxBarUser32().TrackMouseEvent(&cancel);
    // Cancelling drops the system's own leave message, so it is sent here.
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    return;
  }
  if (Tracking.Timer) KillTimer(nullptr, Tracking.Timer);
  // Cleared before the message goes out: SendMessageW runs the handler at once, and tracking begun
  // there would otherwise be wiped.
  Tracking.Timer = 0;
  Tracking.Window = nullptr;
  SendMessageW(window, WM_MOUSELEAVE, 0, 0);
}

void dxBarMouseTrackingTick() {
  if (!Tracking.Window) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The match is exact, so moving onto a visible child window also counts as leaving.
  if (dxBarWindowFromPoint(TPoint{cursor.x, cursor.y}) != Tracking.Window) dxBarEndMouseTracking(Tracking.Window);
}

// --- Messages, sounds, buttons -------------------------------------------------------------

namespace {
void PumpRange(UINT first, UINT last) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, first, last, PM_REMOVE)) {
    // PeekMessageW returns WM_QUIT whatever the range. The return is needed because this loop
    // would keep fetching the reposted message.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchMessageW(&msg);
  }
  // A quit request queued meanwhile stays for the outer loop.
}
} // namespace

void dxBarPumpMouseMessages() { PumpRange(WM_MOUSEFIRST, WM_MOUSELAST); }
void dxBarPumpPaintMessages() { PumpRange(WM_PAINT, WM_PAINT); }

TdxBarSoundPlayer& dxBarSoundPlayer() {
  static TdxBarSoundPlayer player = [](const wchar_t* alias) {
    PlaySoundW(alias, nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
  };
  return player;
}

void dxBarPlaySound(TdxBarSound sound) {
  const wchar_t* alias = sound == TdxBarSound::MenuPopup ? L"MenuPopup" : L"MenuCommand";
  // An empty player is skipped, so assigning one silences the sounds.
  if (TdxBarSoundPlayer& player = dxBarSoundPlayer()) player(alias);
}

bool dxBarIsPrimaryButtonDown() {
  // GetAsyncKeyState reports physical buttons: with swapped buttons the primary one is VK_RBUTTON.
  // The high bit means down now.
  return (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}

bool dxBarIsSecondaryButtonDown() {
  return (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON) & 0x8000) != 0;
}

// --- Window effects and fonts ----------------------------------------------------------------

void dxBarSetWindowAlpha(HWND window, int alpha) {
  auto setAlpha = dxBarUser32().SetLayeredWindowAttributes;
  if (!window || !setAlpha) return;
  // For example, 300 becomes 255 and takes the opaque path, while -5 becomes 0.
  alpha = std::clamp(alpha, 0, 255);
  LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (alpha < 255) {
    // The layered style has to be set first, since the alpha call fails on a window without it.
    if (!(style & WS_EX_LAYERED)) SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    setAlpha(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    return;
  }
  if (!(style & WS_EX_LAYERED)) return;
  SetWindowLongPtrW(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void dxBarCreateScaledFont(HFONT font, HFONT& handle, bool scaled) {
  // The source font must not be this same handle, as it is deleted before the source is read.
  if (handle) DeleteObject(handle);
  handle = nullptr;
  LOGFONTW lf{};
  if (!GetObjectW(font, sizeof lf, &lf)) return;
  if (scaled) {
    LOGFONTW icon{};
    if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0)) lf.lfHeight = icon.lfHeight;
    // Negative heights are character heights in pixels: -8 becomes -11, -12 stays, and zero or
    // positive heights pass unchanged.
    if (lf.lfHeight >= -10 && lf.lfHeight < 0) lf.lfHeight = -11;
  }
  handle = CreateFontIndirectW(&lf);
}

void dxBarUnionClipRect(HDC dc, const TRect& r) {
  HRGN add = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  ExtSelectClipRgn(dc, add, RGN_OR);
  // The DC works with a copy of the region, so this one is freed here.
  DeleteObject(add);
}

void dxBarExcludeRectFromRegion(HRGN& region, const TRect& r) {
  if (!region) return;
  HRGN cut = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  // The result replaces the contents of the same region handle, which the caller still owns.
  CombineRgn(region, region, cut, RGN_DIFF);
  DeleteObject(cut);
}

}  // namespace tarnel::bars
