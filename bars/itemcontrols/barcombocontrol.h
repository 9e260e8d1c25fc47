// The controls of combo items. They are edit controls (the edit control
// already opens a combo's list); their own classes let the registry tell
// the combo kinds apart from plain edits.
#pragma once

#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TCustomdxBarComboControl : public TdxBarEditControl {
  DECLARE_CLASS(TCustomdxBarComboControl, TdxBarEditControl)
public:
  using TdxBarEditControl::TdxBarEditControl;
  // The colours of the drop-down button (the painter's combo button
  // colours; pressed: the list is open).
  void GetColorAndBrush(bool pressed, bool selected, TColor& text, TColor& brush) const override;
};

class TdxBarComboControl : public TCustomdxBarComboControl {
  DECLARE_CLASS(TdxBarComboControl, TCustomdxBarComboControl)
public:
  using TCustomdxBarComboControl::TCustomdxBarComboControl;
};

}  // namespace tarnel::bars
