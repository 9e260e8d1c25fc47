// The start-up steps of the wizard's libraries.
#include "app/wizardmodules.h"

#include "controls/controlsmodule.h"
#include "app/orawizardsession.h"
#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "memo/memo.h"
#include "app/namespace.h"

namespace tarnel::app {

std::vector<TModuleStep> WizardModules() {
  std::vector<TModuleStep> modules = OracleWizardModules();
  modules.push_back(MemoModule());
  modules.push_back(WindowControlsModule());
  // The viewer's bars and status bar: the look-and-feel's steps with the bar
  // library's before the styles step.
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &StatusBarModule(), &BarsModule(),
        &LookAndFeelStylesModule()})
    modules.push_back(*step);
  return modules;
}

}  // namespace tarnel::app
