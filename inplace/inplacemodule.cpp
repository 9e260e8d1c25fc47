// The in-place editors' step of the start-up table.
#include "inplace/inplacemodule.h"

#include "inplace/container/container.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/editors/richeditlibrary_internal.h"
#include "inplace/styles/stylecontroller.h"

namespace {
void InitializeInplace() {
  dxCreateCheckerboardBrush();
  dxCreateShadowBrush();
  dxCreateDefaultEditStyleController();
  inplace_detail::LoadRichEdit();
}
void FinalizeInplace() {
  inplace_detail::FreeRichEdit();
  dxFreeDefaultEditStyleController();
  dxDeleteShadowBrush();
  dxDeleteCheckerboardBrush();
}
} // namespace

const TModuleStep& InplaceModule() {
  static const TModuleStep step{"in-place editors", InitializeInplace, FinalizeInplace};
  return step;
}
