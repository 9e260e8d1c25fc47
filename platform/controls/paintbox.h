// Paint boxes: a windowless area whose owner paints it in OnPaint.
#pragma once

#include "platform/controls/control.h"

class TPaintBox : public TGraphicControl {
  DECLARE_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* owner);
  // Runs with the canvas's font and brush set to the control's.
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};
