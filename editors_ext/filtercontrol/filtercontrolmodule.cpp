// The filter control's start-up step.
#include "editors_ext/filtercontrol/filtercontrolmodule.h"

#include "editors_ext/filtercontrol/filtercontrol.h"

const TModuleStep& EditorsExtFilterControlModule() {
  static const TModuleStep step{"editors_ext: filter control", &cxInitializeFilterControl, &cxFinalizeFilterControl};
  return step;
}
