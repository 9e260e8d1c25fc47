// The popup edit's start-up step.
#include "editors/popupedit/popupeditmodule.h"

#include "editors/popupedit/popupedit.h"
#include "editors/popupedit/popupeditstrings.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Makes the popup edit known to the program at start-up and takes it out again at the end, in
// reverse order. The description is read through the resource lookup, so a translation has to be
// in place before this step runs.
void InitializePopupEdit() {
  RegisterClasses({&TcxPopupEdit::StaticClass()});
  cxGetRegisteredEditProperties()->Register(&TcxPopupEditProperties::StaticClass(),
                                            cxGetResourceString(cxSPopupEditDescription));
}

void FinalizePopupEdit() {
  cxGetRegisteredEditProperties()->Unregister(&TcxPopupEditProperties::StaticClass());
  UnRegisterClass(&TcxPopupEdit::StaticClass());
}

} // namespace

const TModuleStep& EditorsPopupEditModule() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const TModuleStep step{"editors: popup edit", &InitializePopupEdit, &FinalizePopupEdit};
  return step;
}

}  // namespace tarnel::editors
