// The navigator's start-up step.
#include "editors_ext/navigator/navigatormodule.h"

#include "editors_ext/navigator/navigatorbuttons.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Packs an empty start-up function and a shut-down function into one step record, a function-local
// static built on the first call and returned by reference.
void InitializeNavigator() {}
void FinalizeNavigator() { cxFinalizeNavigatorImages(); }

} // namespace

const TModuleStep& EditorsExtNavigatorModule() {
  static const TModuleStep step{"editors_ext: navigator", &InitializeNavigator, &FinalizeNavigator};
  return step;
}

}  // namespace tarnel::editors_ext
