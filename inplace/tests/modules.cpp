// The start-up modules every test program of the in-place editors runs:
// the platform, the look-and-feel and bar steps the library stands on, then
// its own step.
#include "bars/barsmodule.h"
#include "inplace/inplacemodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &StatusBarModule(), &BarsModule(),
        &LookAndFeelStylesModule(), &InplaceModule()})
    modules.push_back(*step);
  return modules;
}
