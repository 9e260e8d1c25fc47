// The combo box's start-up step.
#include "editors/combobox/comboboxmodule.h"

#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxstrings.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Enters the combo box in two registries and takes it out again. The module step holds both
// functions as a pair, and the second undoes the first in reverse order: the properties entry goes
// first, then the streaming class.
void InitializeComboBox() {
  RegisterClasses({&TcxComboBox::StaticClass()});
  cxGetRegisteredEditProperties()->Register(&TcxComboBoxProperties::StaticClass(),
                                            cxGetResourceString(cxSComboBoxDescription));
}

void FinalizeComboBox() {
  cxGetRegisteredEditProperties()->Unregister(&TcxComboBoxProperties::StaticClass());
  UnRegisterClass(&TcxComboBox::StaticClass());
}

} // namespace

// The step is a local static, built at the first call, so the returned reference stays valid and
// names the same step each time.
const TModuleStep& EditorsComboBoxModule() {
  static const TModuleStep step{"editors: combo box", &InitializeComboBox, &FinalizeComboBox};
  return step;
}

}  // namespace tarnel::editors
