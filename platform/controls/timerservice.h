// The seam under TTimer: the default service runs timers through the
// system (SetTimer on one hidden window); tests replace it with the manual
// one and fire timers when they choose, without waiting.
#pragma once

#include <cstdint>
#include <map>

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

protected:
  // Fires the timer's OnTimer as the system's tick would; an exception goes
  // to the application's handler.
  static void Deliver(TTimer* timer);
};

template <> TTimerService& Service<TTimerService>();
template <> TTimerService* SetService<TTimerService>(TTimerService*);

// Timers that run only when a test fires them.
class TManualTimers : public TTimerService {
public:
  TManualTimers() : FGuard(*this) {}
  bool Start(TTimer* timer, uint32_t interval) override;
  void Stop(TTimer* timer) override { FRunning.erase(timer); }

  bool Running(const TTimer* timer) const;
  // The interval the timer runs with; 0 when it does not run.
  uint32_t Interval(const TTimer* timer) const;
  // One tick of a running timer; false (and nothing fired) otherwise.
  bool Fire(TTimer* timer);
  int RunningCount() const { return static_cast<int>(FRunning.size()); }

private:
  std::map<const TTimer*, uint32_t> FRunning;
  TServiceOverride<TTimerService> FGuard;
};
