// The manual timer service; the system one lives with TTimer.
#include "platform/controls/timerservice.h"

bool TManualTimers::Start(TTimer* timer, uint32_t interval) {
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
