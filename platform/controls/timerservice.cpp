// The manual timer service; the system one lives with TTimer.
#include "platform/controls/timerservice.h"

#include "platform/win32.h"

// Keeps timers as plain table entries that nothing ticks until Fire or FireWindowTimer is called,
// and forwards the free window-timer functions to whichever service is current. Start and
// SetWindowTimer write the tables; the queries and the firing calls read them. Window entries are
// pruned with IsWindow before each read, so a destroyed window reports no timers.
bool SetWindowTimer(HWND window, uintptr_t id, uint32_t interval) {
  return Service<TTimerService>().SetWindowTimer(window, id, interval);
}

bool KillWindowTimer(HWND window, uintptr_t id) { return Service<TTimerService>().KillWindowTimer(window, id); }

bool TManualTimers::Start(TTimer* timer, uint32_t interval) {
  // Starting a running timer overwrites its interval, so a timer never has two entries.
  FRunning[timer] = interval;
  return true;
}

bool TManualTimers::Running(const TTimer* timer) const { return FRunning.count(timer) != 0; }

uint32_t TManualTimers::Interval(const TTimer* timer) const {
  auto it = FRunning.find(timer);
  return it == FRunning.end() ? 0 : it->second;
}

bool TManualTimers::Fire(TTimer* timer) {
  if (!Running(timer)) return false;
  Deliver(timer);
  return true;
}

bool TManualTimers::SetWindowTimer(HWND window, uintptr_t id, uint32_t interval) {
  if (!IsWindow(window)) return false;
  FWindowTimers[{window, id}] = interval;
  return true;
}

bool TManualTimers::KillWindowTimer(HWND window, uintptr_t id) {
  DropGoneWindows();
  return FWindowTimers.erase({window, id}) != 0;
}

bool TManualTimers::WindowTimerRunning(HWND window, uintptr_t id) {
  DropGoneWindows();
  return FWindowTimers.count({window, id}) != 0;
}

uint32_t TManualTimers::WindowTimerInterval(HWND window, uintptr_t id) {
  if (!WindowTimerRunning(window, id)) return 0;
  // The key is known to exist here, so operator[] cannot add an entry.
  return FWindowTimers[{window, id}];
}

bool TManualTimers::FireWindowTimer(HWND window, uintptr_t id) {
  if (!WindowTimerRunning(window, id)) return false;
  // SendMessageW returns after the window has handled the tick, so its effects are visible to the
  // caller.
  SendMessageW(window, WM_TIMER, id, 0);
  return true;
}

int TManualTimers::WindowTimerCount() {
  DropGoneWindows();
  return static_cast<int>(FWindowTimers.size());
}

// The system kills a window's timers with the window; the list drops the
// timers of windows that are gone whenever it is looked at.
void TManualTimers::DropGoneWindows() {
  for (auto it = FWindowTimers.begin(); it != FWindowTimers.end();)
    it = IsWindow(it->first.first) ? std::next(it) : FWindowTimers.erase(it);
}
