// The label's start-up step.
#include "editors_ext/label/labelmodule.h"

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/label/label.h"
#include "editors_ext/label/labelstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// The item text is handed over as the resource itself, without reading it through
// cxGetResourceString here.
void InitializeLabel() {
  cxRegisterEditor(&TcxLabel::StaticClass(), &TcxLabelProperties::StaticClass(), scxSEditRepositoryLabelItem);
}

// Names the same class pair as InitializeLabel, so keep the two in step.
void FinalizeLabel() { cxUnregisterEditor(&TcxLabel::StaticClass(), &TcxLabelProperties::StaticClass()); }

} // namespace

// The step is built on the first call; later calls return the same object.
const TModuleStep& EditorsExtLabelModule() {
  static const TModuleStep step{"editors_ext: label", &InitializeLabel, &FinalizeLabel};
  return step;
}

}  // namespace tarnel::editors_ext
