// The filter edit helpers' start-up step.
#include "editors_ext/filteredit/filtereditmodule.h"

#include "editors_ext/filteredit/filteredithelpers.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Hands out one constant step, built on the first call, that pairs the setting up of the filter
// edits controller with its tearing down.
const TModuleStep& EditorsExtFilterEditModule() {
  static const TModuleStep step{"editors_ext: filter edit helpers", &cxInitializeFilterEditsController,
                                &cxFinalizeFilterEditsController};
  return step;
}

}  // namespace tarnel::editors_ext
