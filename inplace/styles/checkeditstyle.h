// The frame of check editors: borderless with 3-D buttons unless a
// controller or the editor's own style says otherwise.
#pragma once

#include "inplace/styles/editstyle.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// An edit style controller whose defaults (after construction and after
// RestoreDefaults, and as published) are no border and 3-D buttons.
class TdxCheckEditStyleController : public TdxEditStyleController {
  DECLARE_CLASS(TdxCheckEditStyleController, TdxEditStyleController)
public:
  explicit TdxCheckEditStyleController(TComponent* owner);
  void RestoreDefaults() override;
};

// A check editor's style: unassigned values follow the check style
// controller of the library.
class TdxCheckEditStyle : public TdxEditStyle {
  DECLARE_CLASS(TdxCheckEditStyle, TdxEditStyle)
public:
  using TdxEditStyle::TdxEditStyle;
  TdxEditStyleController* GetStyleController() const override;
};

// The controller check styles follow; made by the library's start-up step,
// freed by its shut-down (nullptr outside them).
TdxCheckEditStyleController* dxCheckEditStyleController();
void dxCreateCheckEditStyleController();
void dxFreeCheckEditStyleController();

}  // namespace tarnel::inplace
