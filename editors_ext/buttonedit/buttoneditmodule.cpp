// The button edit's start-up step.
#include "editors_ext/buttonedit/buttoneditmodule.h"

#include "editors_ext/buttonedit/buttonedit.h"
#include "editors_ext/buttonedit/buttoneditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Enters the button edit, paired with its properties class and a translatable description, in the
// editor registry at start-up and takes the same pair out at shutdown.
void InitializeButtonEdit() {
  cxRegisterEditor(&TcxButtonEdit::StaticClass(), &TcxButtonEditProperties::StaticClass(),
                   scxSEditRepositoryButtonItem);
}

void FinalizeButtonEdit() {
  cxUnregisterEditor(&TcxButtonEdit::StaticClass(), &TcxButtonEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtButtonEditModule() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const TModuleStep step{"editors_ext: button edit", &InitializeButtonEdit, &FinalizeButtonEdit};
  return step;
}

}  // namespace tarnel::editors_ext
