// The painted push button's start-up step.
#include "editors_ext/buttons/buttonsmodule.h"

#include "editors_ext/buttons/cxbutton.h"

namespace {

void InitializeButtons() { RegisterClasses({&TcxButton::StaticClass()}); }
void FinalizeButtons() { UnRegisterClass(&TcxButton::StaticClass()); }

} // namespace

const TModuleStep& EditorsExtButtonsModule() {
  static const TModuleStep step{"editors_ext: buttons", &InitializeButtons, &FinalizeButtons};
  return step;
}
