// TTimer and the system's timer service: every timer of the program shares
// one hidden window; WM_TIMER carries the timer's identifier, which maps
// back to its component.
#include "platform/controls/timer.h"

#include <map>

#include "platform/rtl/typinfo.h"
#include "platform/controls/timerservice.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace {
HWND timerWindow = nullptr;
std::map<uintptr_t, TTimer*>& Timers() {
  static std::map<uintptr_t, TTimer*> timers;
  return timers;
}
uintptr_t nextId = 1;
} // namespace

struct TTimerAccess {
  static void Fire(TTimer* timer) { timer->Timer(); }
};

void TTimerService::Deliver(TTimer* timer) {
  try {
    TTimerAccess::Fire(timer);
  } catch (...) {
    HandleCallbackException(timer);
  }
}

namespace {
void TimerWindowProc(TMessage& m);

HWND TimerWindow() {
  if (!timerWindow) timerWindow = AllocateHWnd(TimerWindowProc);
  return timerWindow;
}

void TimerWindowProc(TMessage& m) {
  if (m.Msg != WM_TIMER) {
    CallDefaultWindowProc(timerWindow, m);
    return;
  }
  auto it = Timers().find(m.WParam);
  if (it == Timers().end()) return;
  TTimer* timer = it->second;
  try {
    TTimerAccess::Fire(timer);
  } catch (...) {
    HandleCallbackException(timer);
  }
}

// The system's timers: one identifier per running TTimer.
class TSystemTimers : public TTimerService {
public:
  bool Start(TTimer* timer, uint32_t interval) override {
    Stop(timer);
    uintptr_t id = nextId++;
    if (!SetTimer(TimerWindow(), id, interval, nullptr)) return false;
    Timers()[id] = timer;
    return true;
  }
  void Stop(TTimer* timer) override {
    for (auto it = Timers().begin(); it != Timers().end(); ++it) {
      if (it->second != timer) continue;
      if (timerWindow) KillTimer(timerWindow, it->first);
      Timers().erase(it);
      return;
    }
  }
  // A null window would make a thread timer with an id of the system's
  // choosing, which the caller could never kill by its own id.
  bool SetWindowTimer(HWND window, uintptr_t id, uint32_t interval) override {
    return window && ::SetTimer(window, id, interval, nullptr) != 0;
  }
  bool KillWindowTimer(HWND window, uintptr_t id) override { return window && ::KillTimer(window, id) != FALSE; }
};

TTimerService* currentTimers = nullptr;

TTimerService& SystemTimers() {
  static TSystemTimers timers;
  return timers;
}

} // namespace

namespace controls_internal {
void FinalizeTimers() {
  for (auto& [id, timer] : Timers())
    if (timerWindow) KillTimer(timerWindow, id);
  Timers().clear();
  if (timerWindow) DeallocateHWnd(timerWindow);
  timerWindow = nullptr;
}
} // namespace controls_internal

template <> TTimerService& Service<TTimerService>() { return currentTimers ? *currentTimers : SystemTimers(); }

template <> TTimerService* SetService<TTimerService>(TTimerService* replacement) {
  TTimerService* previous = currentTimers;
  currentTimers = replacement;
  return previous;
}

IMPLEMENT_PUBLISHED_CLASS(TTimer) {
  p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  p.Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  FEnabled = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t value) {
  if (FInterval == value) return;
  FInterval = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& value) {
  FOnTimer = value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // The service that started the timer stops it, even when a test has
  // swapped services since.
  if (FService) {
    FService->Stop(this);
    FService = nullptr;
  }
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (FInterval == 0 || !FEnabled || !FOnTimer) return;
  TTimerService& service = Service<TTimerService>();
  if (!service.Start(this, FInterval))
    RaiseLastOSError("SetTimer for " + (Name().empty() ? ClassName() : Name()));
  FService = &service;
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}
