// The calc edit's start-up step.
#include "editors_ext/calcedit/calceditmodule.h"

#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/calcedit/calceditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Registers the calc edit class with its properties class and repository text, and undoes it for
// the same pair; both functions are reached only through the step returned below.
void InitializeCalcEdit() {
  cxRegisterEditor(&TcxCalcEdit::StaticClass(), &TcxCalcEditProperties::StaticClass(), scxSEditRepositoryCalcItem);
}

void FinalizeCalcEdit() {
  // The pair must match the one registered above, so change both together.
  cxUnregisterEditor(&TcxCalcEdit::StaticClass(), &TcxCalcEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtCalcEditModule() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const TModuleStep step{"editors_ext: calc edit", &InitializeCalcEdit, &FinalizeCalcEdit};
  return step;
}

}  // namespace tarnel::editors_ext
