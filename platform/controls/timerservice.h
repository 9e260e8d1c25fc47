// The seam under TTimer and under the timers a control runs on its own
// window: the default service runs them through the system (SetTimer);
// tests replace it with the manual one and fire timers when they choose,
// without waiting.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/graphics/gdihandles.h"
#include "platform/rtl/services.h"

class TTimer;

class TTimerService {
public:
  virtual ~TTimerService() = default;
  // (Re)starts the timer to fire every `interval` ms; false when the
  // system refused.
  virtual bool Start(TTimer* timer, uint32_t interval) = 0;
  // Nothing for a timer that is not running.
  virtual void Stop(TTimer* timer) = 0;

  // A timer of a window: WM_TIMER with `id` in WParam reaches the window
  // every `interval` ms until it is killed or the window goes. Setting an
  // id that runs restarts it with the new interval. False when the system
  // refused (no such window).
  virtual bool SetWindowTimer(HWND window, uintptr_t id, uint32_t interval) = 0;
  // False when the window has no timer of that id.
  virtual bool KillWindowTimer(HWND window, uintptr_t id) = 0;

protected:
  // Fires the timer's OnTimer as the system's tick would; an exception goes
  // to the application's handler.
  static void Deliver(TTimer* timer);
};

template <> TTimerService& Service<TTimerService>();
template <> TTimerService* SetService<TTimerService>(TTimerService*);

// The timers of a window through the current timer service.
bool SetWindowTimer(HWND window, uintptr_t id, uint32_t interval);
bool KillWindowTimer(HWND window, uintptr_t id);

// Timers that run only when a test fires them.
class TManualTimers : public TTimerService {
public:
  TManualTimers() : FGuard(*this) {}
  bool Start(TTimer* timer, uint32_t interval) override;
  void Stop(TTimer* timer) override { FRunning.erase(timer); }
  bool SetWindowTimer(HWND window, uintptr_t id, uint32_t interval) override;
  bool KillWindowTimer(HWND window, uintptr_t id) override;

  bool Running(const TTimer* timer) const;
  // The interval the timer runs with; 0 when it does not run.
  uint32_t Interval(const TTimer* timer) const;
  // One tick of a running timer; false (and nothing fired) otherwise.
  bool Fire(TTimer* timer);
  int RunningCount() const { return static_cast<int>(FRunning.size()); }

  // Whether a window's timer runs (a window that is gone has no timers),
  // and its interval (0 when it does not run).
  bool WindowTimerRunning(HWND window, uintptr_t id);
  uint32_t WindowTimerInterval(HWND window, uintptr_t id);
  // One tick of a window's timer: WM_TIMER sent to the window as the
  // message loop would dispatch it. False (nothing sent) when it does not run.
  bool FireWindowTimer(HWND window, uintptr_t id);
  // How many window timers run.
  int WindowTimerCount();

private:
  void DropGoneWindows();
  std::map<const TTimer*, uint32_t> FRunning;
  std::map<std::pair<HWND, uintptr_t>, uint32_t> FWindowTimers;
  TServiceOverride<TTimerService> FGuard;
};
