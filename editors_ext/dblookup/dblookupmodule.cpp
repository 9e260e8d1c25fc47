// The dataset lookup editors' start-up step.
#include "editors_ext/dblookup/dblookupmodule.h"

#include "editors_ext/dblookup/dblookupstrings.h"
#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Editor and settings classes are registered as a pair; FinalizeDBLookup must name the same pair
// to take the entry out again.
void InitializeDBLookup() {
  cxRegisterEditor(&TcxLookupComboBox::StaticClass(), &TcxLookupComboBoxProperties::StaticClass(),
                   scxSEditRepositoryLookupComboBoxItem);
}

void FinalizeDBLookup() {
  cxUnregisterEditor(&TcxLookupComboBox::StaticClass(), &TcxLookupComboBoxProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtDBLookupModule() {
  // A function-local static is built on the first call, so the step is ready whatever order the
  // program's static objects are initialised in.
  static const TModuleStep step{"editors_ext: dataset lookup editors", &InitializeDBLookup, &FinalizeDBLookup};
  return step;
}

}  // namespace tarnel::editors_ext
