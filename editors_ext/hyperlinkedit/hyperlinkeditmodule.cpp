// The hyperlink edit's start-up step.
#include "editors_ext/hyperlinkedit/hyperlinkeditmodule.h"

#include "editors_ext/hyperlinkedit/hyperlinkedit.h"
#include "editors_ext/hyperlinkedit/hyperlinkeditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Registers the editor together with its properties class and its descriptive text, and undoes
// that with the same pair of classes. Both functions are handed out as one module step, for
// whoever runs start-up and shut-down.
void InitializeHyperLinkEdit() {
  cxRegisterEditor(&TcxHyperLinkEdit::StaticClass(), &TcxHyperLinkEditProperties::StaticClass(),
                   scxSEditRepositoryHyperLinkItem);
}

void FinalizeHyperLinkEdit() {
  cxUnregisterEditor(&TcxHyperLinkEdit::StaticClass(), &TcxHyperLinkEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtHyperLinkEditModule() {
  // Built at the first call and kept, so each caller gets a reference to the same step.
  static const TModuleStep step{"editors_ext: hyperlink edit", &InitializeHyperLinkEdit, &FinalizeHyperLinkEdit};
  return step;
}

}  // namespace tarnel::editors_ext
