// The in-place editors' step of the start-up table, and the steps a program of
// the editors starts.
#include "inplace/inplacemodule.h"

#include "bars/barsmodule.h"
#include "inplace/calendar/calendardates.h"
#include "inplace/container/container.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/resources/editorresources.h"
#include "inplace/styles/stylecontroller.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/richedit.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Sets up the brushes, style controller and resources that the editors share, and wraps that work
// and its teardown in one start-up step. Nothing here calls InitializeInplace or FinalizeInplace:
// InplaceModule hands both out as function pointers, and InplaceProgramModules puts that step
// last.
void InitializeInplace() {
  dxCreateCheckerboardBrush();
  dxCreateShadowBrush();
  dxCreateDefaultEditStyleController();
  LoadRichEditLibrary();
  dxInitFirstDayOfWeek();
  dxInitializeEditorResources();
}
// Releases in the reverse order of creation; the rich edit library and the first day of the week
// have no counterpart here.
void FinalizeInplace() {
  dxFinalizeEditorResources();
  dxFreeDefaultEditStyleController();
  dxDeleteShadowBrush();
  dxDeleteCheckerboardBrush();
}
} // namespace

// The step is built on the first call and then stays, so the reference and the pointers taken
// below remain valid.
const TModuleStep& InplaceModule() {
  static const TModuleStep step{"in-place editors", InitializeInplace, FinalizeInplace};
  return step;
}

std::vector<TModuleStep> InplaceProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &StatusBarModule(), &BarsModule(),
        &LookAndFeelStylesModule(), &InplaceModule()})
    modules.push_back(*step);
  return modules;
}

}  // namespace tarnel::inplace
