// Window helpers of the control family.
#include "lookandfeel/classes/windowhelpers.h"

#include "platform/win32.h"

namespace tarnel::lookandfeel {

namespace {
// The one handle these functions share. cxInitializeUser32Library fills it, cxGetMonitorWorkArea
// looks its two functions up in it on each call, and cxFinalizeUser32Library clears it. Null is a
// valid state that sends the work area lookup to its fallback.
HMODULE user32 = nullptr;
bool user32Loaded = false;  // loaded by us, so freed by us
} // namespace

void cxMapWindowRect(HWND fromWindow, HWND toWindow, TRect& r) {
  POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
  // With exactly two points the system treats them as a rectangle when a window is mirrored, so
  // left and right stay in order.
  MapWindowPoints(fromWindow, toWindow, corners, 2);
  r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TRect cxGetMonitorWorkArea(const TPoint& p) {
  using TMonitorFromPoint = HMONITOR(WINAPI*)(POINT, DWORD);
  using TGetMonitorInfo = BOOL(WINAPI*)(HMONITOR, MONITORINFO*);
  if (user32) {
    auto fromPoint = reinterpret_cast<TMonitorFromPoint>(
        reinterpret_cast<void*>(GetProcAddress(user32, "MonitorFromPoint")));
    auto getInfo = reinterpret_cast<TGetMonitorInfo>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetMonitorInfoA")));
    if (fromPoint && getInfo) {
      MONITORINFO info{};
      // GetMonitorInfo fails unless cbSize holds the size of the structure before the call.
      info.cbSize = sizeof info;
      if (HMONITOR monitor = fromPoint(POINT{p.X, p.Y}, MONITOR_DEFAULTTONEAREST); monitor && getInfo(monitor, &info))
        return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    }
  }
  // Reached when the library, a function or the monitor query fails. This work area is the primary
  // monitor's, whatever p is.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right, work.bottom};
}

uint16_t cxTranslateKey(uint16_t key) { return key; }

void cxSetDesignerModified(TControl*) {
  // Forms have no designer in this system: nothing to tell.
}

void* cxUser32Library() { return user32; }

void* cxSetUser32Library(void* library) {
  void* previous = user32;
  user32 = static_cast<HMODULE>(library);
  return previous;
}

void cxInitializeUser32Library() {
  // A handle already in place, also one from cxSetUser32Library, is kept.
  if (user32) return;
  user32 = LoadLibraryW(L"USER32");
  user32Loaded = user32 != nullptr;
}

void cxFinalizeUser32Library() {
  if (user32 && user32Loaded) FreeLibrary(user32);
  user32 = nullptr;
  user32Loaded = false;
}

}  // namespace tarnel::lookandfeel
