// Panels: containers with a raised or lowered bevel, a border band of the
// face colour, an optional window border, and a caption centred
// vertically and aligned left, right or centre.
#pragma once

#include <cstdint>

#include "platform/controls/textlayout.h"
#include "platform/controls/wincontrol.h"

class TCanvas;

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
DECLARE_ENUM_INFO(TBevelCut)

// Draws `width` one-pixel bands inside `rect`: top and left in topColor,
// bottom and right in bottomColor; `rect` becomes the area inside them.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// The panel's client area (where aligned children go) lies inside its
// border band and bevels.
class TCustomPanel : public TCustomControl {
  DECLARE_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* owner);
  ~TCustomPanel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  int BevelWidth() const { return FBevelWidth; }
  // At least 1; smaller values raise EInvalidOperation.
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  // Not negative; negative values raise EInvalidOperation.
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // bsNone or bsSingle (a sunken window edge).
  void SetBorderStyle(TBorderStyle value);
  // Off: a resize repaints only the uncovered border strips (when there is
  // no caption), which keeps large panels from flickering.
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool value) { FFullRepaint = value; }
  // Kept for containers that host another program's window in place.
  bool Locked() const { return FLocked; }
  void SetLocked(bool value) { FLocked = value; }

protected:
  void CreateParams(TCreateParams& params) override;
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  // The width of the bevels and border band on each side.
  int BorderAndBevelSize() const;

private:
  void CMTextChanged(TMessage& m);
  void WMWindowPosChanged(TMessage& m);

  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
  bool FLocked = false;
};

class TPanel : public TCustomPanel {
  DECLARE_CLASS(TPanel, TCustomPanel)
public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};
