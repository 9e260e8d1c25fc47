// The radio group's start-up step.
#include "editors_ext/radiogroup/radiogroupmodule.h"

#include "editors/properties/registeredproperties.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/radiogroup/radiogroupstrings.h"
#include "editors_ext/radiogroup/radioimages.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Readies the radio group at start-up and undoes it at shutdown, the two functions being paired in
// one step object. The shared images are made before the classes are registered and freed last.
void InitializeRadioGroup() {
  cxInitializeRadioImages();
  RegisterClasses({&TcxRadioButton::StaticClass(), &TcxRadioGroup::StaticClass()});
  cxGetRegisteredEditProperties()->Register(&TcxRadioGroupProperties::StaticClass(),
                                            cxGetResourceString(scxSEditRepositoryRadioGroupItem));
}

void FinalizeRadioGroup() {
  // Undoes the set-up in reverse, so the images outlive the registrations of the classes that draw
  // with them.
  cxGetRegisteredEditProperties()->Unregister(&TcxRadioGroupProperties::StaticClass());
  UnRegisterClass(&TcxRadioGroup::StaticClass());
  UnRegisterClass(&TcxRadioButton::StaticClass());
  cxFinalizeRadioImages();
}

} // namespace

const TModuleStep& EditorsExtRadioGroupModule() {
  // Built on the first call; later calls return the same object.
  static const TModuleStep step{"editors_ext: radio group", &InitializeRadioGroup, &FinalizeRadioGroup};
  return step;
}

}  // namespace tarnel::editors_ext
