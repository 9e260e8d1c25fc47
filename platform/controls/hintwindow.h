// The hint window: a small borderless pop-up in the hint colour that shows
// a control's short hint near the mouse.
#pragma once

#include <string>

#include "platform/controls/wincontrol.h"

class THintWindow : public TCustomControl {
  DECLARE_CLASS(THintWindow, TCustomControl)
public:
  explicit THintWindow(TComponent* owner);
  // Shows `hint` in `rect` (screen coordinates).
  virtual void ActivateHint(TRect rect, const std::string& hint);
  // The size a hint needs, at most `maxWidth` wide, at (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const std::string& hint, void* data);
  void ReleaseHandle();
  bool Active() const { return FActive; }

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

private:
  void WMNCHitTest(TMessage& m);
  bool FActive = false;
};
