// The specialised editors' start-up steps.
#include "editors_ext/module/editorsextmodule.h"

std::vector<TModuleStep> EditorsExtModules() {
  return {};
}
