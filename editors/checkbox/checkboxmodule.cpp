// The check box's start-up step.
#include "editors/checkbox/checkboxmodule.h"

#include "editors/checkbox/checkbox.h"
#include "editors/checkbox/checkboxstrings.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

void InitializeCheckBox() {
  RegisterClasses({&TcxCheckBox::StaticClass()});
  cxGetRegisteredEditProperties()->Register(&TcxCheckBoxProperties::StaticClass(),
                                            cxGetResourceString(scxSEditRepositoryCheckBoxItem));
}

void FinalizeCheckBox() {
  // The list itself goes with the editor core's shut-down, which runs later.
  cxGetRegisteredEditProperties()->Unregister(&TcxCheckBoxProperties::StaticClass());
  UnRegisterClass(&TcxCheckBox::StaticClass());
}

} // namespace

const TModuleStep& EditorsCheckBoxModule() {
  static const TModuleStep step{"editors: check box", &InitializeCheckBox, &FinalizeCheckBox};
  return step;
}

}  // namespace tarnel::editors
