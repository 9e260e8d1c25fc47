// The in-place editors' step of the start-up table.
#include "inplace/inplacemodule.h"

#include "inplace/container/container.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/resources/editorresources.h"
#include "inplace/styles/stylecontroller.h"
#include "platform/controls/richedit.h"

namespace {
void InitializeInplace() {
  dxCreateCheckerboardBrush();
  dxCreateShadowBrush();
  dxCreateDefaultEditStyleController();
  LoadRichEditLibrary();
  dxInitializeEditorResources();
}
void FinalizeInplace() {
  dxFinalizeEditorResources();
  dxFreeDefaultEditStyleController();
  dxDeleteShadowBrush();
  dxDeleteCheckerboardBrush();
}
} // namespace

const TModuleStep& InplaceModule() {
  static const TModuleStep step{"in-place editors", InitializeInplace, FinalizeInplace};
  return step;
}
