// Bevels: windowless raised or lowered lines and boxes that group and
// separate other controls.
#pragma once

#include <cstdint>

#include "platform/controls/control.h"

// Declares a bevel control whose look rests on two stored values, a shape and a style; the setters
// change them and Paint draws from them.
enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };
DECLARE_ENUM_INFO(TBevelShape)
DECLARE_ENUM_INFO(TBevelStyle)

class TBevel : public TGraphicControl {
  DECLARE_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

protected:
  void Paint() override;

private:
  // Keep these two initial values equal to the defaults published in bevel.cpp.
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};
