// The colour combo's start-up step.
#include "editors_ext/colorcombo/colorcombomodule.h"

#include "editors_ext/colorcombo/colorcombobox.h"
#include "editors_ext/colorcombo/colorcombostrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Registers the colour combo editor with its properties class under a repository name, and takes
// the same pair out again. EditorsExtColorComboModule hands both functions over as one static
// step, built on the first call and returned by reference.
void InitializeColorCombo() {
  cxRegisterEditor(&TcxColorComboBox::StaticClass(), &TcxColorComboBoxProperties::StaticClass(),
                   scxSEditRepositoryColorComboBoxItem);
}

void FinalizeColorCombo() {
  cxUnregisterEditor(&TcxColorComboBox::StaticClass(), &TcxColorComboBoxProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtColorComboModule() {
  static const TModuleStep step{"editors_ext: colour combo", &InitializeColorCombo, &FinalizeColorCombo};
  return step;
}

}  // namespace tarnel::editors_ext
