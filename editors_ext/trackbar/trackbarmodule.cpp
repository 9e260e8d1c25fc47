// The track bar's start-up step.
#include "editors_ext/trackbar/trackbarmodule.h"

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/trackbar/trackbar.h"
#include "editors_ext/trackbar/trackbarstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

void InitializeTrackBar() {
  cxRegisterEditor(&TcxTrackBar::StaticClass(), &TcxTrackBarProperties::StaticClass(),
                   scxSEditRepositoryTrackBarItem);
}

// Names the same editor and properties pair as InitializeTrackBar, so a change to one call needs
// the same change in the other.
void FinalizeTrackBar() { cxUnregisterEditor(&TcxTrackBar::StaticClass(), &TcxTrackBarProperties::StaticClass()); }

} // namespace

// The step is a function-local static: built on the first call, then the same object for every
// caller.
const TModuleStep& EditorsExtTrackBarModule() {
  static const TModuleStep step{"editors_ext: track bar", &InitializeTrackBar, &FinalizeTrackBar};
  return step;
}

}  // namespace tarnel::editors_ext
