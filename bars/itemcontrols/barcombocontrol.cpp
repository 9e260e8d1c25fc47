// The combo item controls.
#include "bars/itemcontrols/barcombocontrol.h"

#include "bars/painters/itemcontrolpainter.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

IMPLEMENT_CLASS(TCustomdxBarComboControl)
IMPLEMENT_CLASS(TdxBarComboControl)

void TCustomdxBarComboControl::GetColorAndBrush(bool pressed, bool selected, TColor& text, TColor& brush) const {
  TdxBarItemDrawInfo info = DrawInfo();
  info.Selected = selected;
  info.OpensMenu = pressed;
  Painter()->GetComboButtonColors(info, text, brush);
}

}  // namespace tarnel::bars
