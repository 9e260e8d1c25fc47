// The masked editor's start-up step.
#include "editors/masks/maskeditmodule.h"

#include "editors/masks/maskedit.h"
#include "editors/masks/maskstrings.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Hooks the masked editor into the program: the step returned below registers the properties class
// with its description and both classes for streaming, and its second function takes those
// registrations back in reverse order.
void InitializeMaskEdit() {
  cxGetRegisteredEditProperties()->Register(&TcxMaskEditProperties::StaticClass(),
                                            cxGetResourceString(scxSEditMaskDescription));
  RegisterClasses({&TcxMaskEdit::StaticClass(), &TcxMaskEditProperties::StaticClass()});
}

void FinalizeMaskEdit() {
  UnRegisterClass(&TcxMaskEditProperties::StaticClass());
  UnRegisterClass(&TcxMaskEdit::StaticClass());
  cxGetRegisteredEditProperties()->Unregister(&TcxMaskEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsMaskEditModule() {
  // A function-local static is built on the first call, so the reference stays valid for later
  // callers.
  static const TModuleStep step{"editors: mask edit", &InitializeMaskEdit, &FinalizeMaskEdit};
  return step;
}

}  // namespace tarnel::editors
