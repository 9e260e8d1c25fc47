// The bars' tests start the platform, the look-and-feel steps with the bar
// library's steps before the styles step, as a program's table runs them.
#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/testing/testmodules.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

std::vector<TModuleStep> TestProgramModules() {
  std::vector<TModuleStep> modules = PlatformModules();
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &StatusBarModule(), &BarsModule(),
        &LookAndFeelStylesModule()})
    modules.push_back(*step);
  return modules;
}
