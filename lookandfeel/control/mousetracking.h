// Mouse-leave tracking by polling: a 10 ms timer per caller that tells the
// caller (and the control, with CM_MOUSELEAVE) when the cursor leaves a
// screen rectangle, then stops.
#pragma once

#include "platform/controls/timer.h"
#include "platform/graphics/geometry.h"

class TWinControl;

namespace tarnel::lookandfeel {

class IcxMouseTrackingCaller {
public:
  virtual void MouseLeave() = 0;

protected:
  ~IcxMouseTrackingCaller() = default;
};

class TMouseTrackingTimer : public TTimer {
  DECLARE_CLASS(TMouseTrackingTimer, TTimer)
public:
  TMouseTrackingTimer(IcxMouseTrackingCaller* caller, TWinControl* control, const TRect& bounds);
  IcxMouseTrackingCaller* Caller() const { return FCaller; }
  TWinControl* Control() const { return FControl; }
  // Screen coordinates.
  TRect Bounds() const { return FBounds; }

protected:
  // Frees the timer (through cxStopMouseTracking) once the cursor left.
  void Timer() override;

private:
  IcxMouseTrackingCaller* FCaller;
  TWinControl* FControl;
  TRect FBounds;
};

// Nothing when the caller is tracked already. With a control, r is in its
// client coordinates; without one, in screen coordinates.
void cxStartMouseTracking(TWinControl* control, const TRect& r, IcxMouseTrackingCaller* caller);
void cxStopMouseTracking(IcxMouseTrackingCaller* caller);
bool cxIsMouseTracking(IcxMouseTrackingCaller* caller);
int cxMouseTrackingCount();
// Shut-down: frees timers nobody stopped (tracking callers may outlive a
// form that was never closed properly; the program must still end cleanly).
void cxFinalizeMouseTracking();

}  // namespace tarnel::lookandfeel
