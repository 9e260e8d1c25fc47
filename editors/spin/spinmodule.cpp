// The spin editor's start-up step.
#include "editors/spin/spinmodule.h"

#include "editors/properties/registeredproperties.h"
#include "editors/spin/spinedit.h"
#include "editors/spin/spinstrings.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Registers the spin editor class for streaming and its properties class with a translatable
// description, and undoes both at the end; the two functions leave here as one start-up step.
void InitializeSpin() {
  RegisterClasses({&TcxSpinEdit::StaticClass()});
  cxGetRegisteredEditProperties()->Register(&TcxSpinEditProperties::StaticClass(),
                                            cxGetResourceString(cxSSpinEditDescription));
}

void FinalizeSpin() {
  // Undone in the reverse order of InitializeSpin.
  cxGetRegisteredEditProperties()->Unregister(&TcxSpinEditProperties::StaticClass());
  UnRegisterClass(&TcxSpinEdit::StaticClass());
}

} // namespace

const TModuleStep& EditorsSpinModule() {
  // Built on the first call, so the returned reference stays valid afterwards.
  static const TModuleStep step{"editors: spin edit", &InitializeSpin, &FinalizeSpin};
  return step;
}

}  // namespace tarnel::editors
