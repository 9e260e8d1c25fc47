// A radio button that draws itself: with visual styles when its look asks
// for the native style, else from the shared radio image cache in the
// flat, standard or ultra-flat look; it tracks the mouse for its hot and
// pressed looks.
#pragma once

#include <cstdint>
#include <memory>

#include "editors_ext/radiogroup/radioimages.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/control/mousetracking.h"
#include "platform/controls/buttons.h"
#include "editors_ext/namespace.h"

class TControlCanvas;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

// The drawing states of a radio button.
enum TcxRadioButtonDrawState : uint8_t { rbdsDisabled, rbdsHot, rbdsNormal, rbdsPressed };

class TcxRadioButton : public TRadioButton, public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* owner);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }
  void SetChecked(bool value) override;

  TcxRadioButtonDrawState DrawingState() const { return FState; }
  // Where the last paint put the image.
  TRect ImageRect() const { return FImageRect; }
  // The drawing state for a mouse button (0 none), shift state and point.
  virtual void UpdateState(int button, TShiftState shift, const TPoint& p);
  // The caption's room, by alignment, word wrap and look.
  virtual void AdjustCaptionRect(TRect& r, bool native);
  virtual bool IsInplaceButton() const { return false; }
  bool IsNativePainting() const;

  // IcxMouseTrackingCaller
  void MouseLeave() override;

protected:
  void CreateParams(TCreateParams& params) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed);
  virtual void Paint(TcxCanvas* canvas);

private:
  void CNDrawItem(TMessage& m);
  void CNMeasureItem(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMSysColorChange(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void InvalidateImage();

  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TRect FImageRect;
  TcxRadioButtonDrawState FState = rbdsNormal;
};

}  // namespace tarnel::editors_ext
