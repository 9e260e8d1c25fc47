// The in-place editors' step of the start-up table.
#include "inplace/inplacemodule.h"

#include "inplace/container/container.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/drawing/checkglyph.h"
#include "inplace/styles/checkeditstyle.h"
#include "inplace/formats/datetext.h"
#include "inplace/styles/stylecontroller.h"
#include "platform/controls/richedit.h"

namespace {
void InitializeInplace() {
  dxCreateCheckerboardBrush();
  dxCreateShadowBrush();
  dxCreateDefaultEditStyleController();
  LoadRichEditLibrary();
  dxLoadCheckBoxSize();
  dxCreateCheckEditStyleController();
  dxLoadDateKeywords();
}
void FinalizeInplace() {
  dxFreeCheckEditStyleController();
  dxFreeDateKeywords();
  dxFreeDefaultEditStyleController();
  dxDeleteShadowBrush();
  dxDeleteCheckerboardBrush();
}
} // namespace

const TModuleStep& InplaceModule() {
  static const TModuleStep step{"in-place editors", InitializeInplace, FinalizeInplace};
  return step;
}
