// Timers: OnTimer every Interval milliseconds while Enabled, delivered
// through the message loop of the thread that made the timer (or by a test
// through the timer service, see timerservice.h).
#pragma once

#include <cstdint>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"

class TTimerService;

// Calls OnTimer every Interval milliseconds while Enabled and a handler is
// set, through the timer service (by default one hidden window shared by all
// timers). An exception from the handler goes to the application's handler;
// the timer keeps running.
class TTimer : public TComponent {
  DECLARE_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Milliseconds; 0 stops the timer.
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t value);
  // A timer runs only while it has an OnTimer handler.
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& value);

  void Loaded() override;

protected:
  // Fires OnTimer; an exception goes to the application's handler.
  virtual void Timer();

private:
  friend struct TTimerAccess;
  void UpdateTimer();
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  TTimerService* FService = nullptr;
};

namespace controls_internal {
void FinalizeTimers();
}
