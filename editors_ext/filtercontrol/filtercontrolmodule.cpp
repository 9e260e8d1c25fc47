// The filter control's start-up step.
#include "editors_ext/filtercontrol/filtercontrolmodule.h"

#include "editors_ext/filtercontrol/filtercontrol.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Hands out one shared step that pairs the filter control's initialize and finalize routines by
// address; calling this runs neither.
const TModuleStep& EditorsExtFilterControlModule() {
  // A local static exists by the first call, whatever order other files' statics initialize in.
  static const TModuleStep step{"editors_ext: filter control", &cxInitializeFilterControl, &cxFinalizeFilterControl};
  return step;
}

}  // namespace tarnel::editors_ext
