// The image combo's start-up step.
#include "editors_ext/imagecombo/imagecombomodule.h"

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "editors_ext/imagecombo/imagecombostrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Supplies one module step whose first function registers the image combo's editor class with its
// properties class and a repository text, and whose second takes the same pair out again, so a
// change of either class must be made in both.
void InitializeImageCombo() {
  cxRegisterEditor(&TcxImageComboBox::StaticClass(), &TcxImageComboBoxProperties::StaticClass(),
                   scxSEditRepositoryImageComboBoxItem);
}

void FinalizeImageCombo() {
  cxUnregisterEditor(&TcxImageComboBox::StaticClass(), &TcxImageComboBoxProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtImageComboModule() {
  static const TModuleStep step{"editors_ext: image combo", &InitializeImageCombo, &FinalizeImageCombo};
  return step;
}

}  // namespace tarnel::editors_ext
