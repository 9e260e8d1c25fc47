// The painted push button's start-up step.
#include "editors_ext/buttons/buttonsmodule.h"

#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Registers TcxButton with the streaming system at start-up, so that forms can name it, and
// withdraws it at shutdown.
void InitializeButtons() { RegisterClasses({&TcxButton::StaticClass()}); }
void FinalizeButtons() { UnRegisterClass(&TcxButton::StaticClass()); }

} // namespace

const TModuleStep& EditorsExtButtonsModule() {
  // One step object, made on the first call and reused.
  static const TModuleStep step{"editors_ext: buttons", &InitializeButtons, &FinalizeButtons};
  return step;
}

}  // namespace tarnel::editors_ext
