// The start-up steps of the wizard's libraries.
#include "app/wizardmodules.h"

#include "controls/controlsmodule.h"
#include "app/orawizardsession.h"
#include "memo/memo.h"

std::vector<TModuleStep> WizardModules() {
  std::vector<TModuleStep> modules = OracleWizardModules();
  modules.push_back(MemoModule());
  modules.push_back(WindowControlsModule());
  return modules;
}
