// The progress bar's start-up step.
#include "editors_ext/progressbar/progressbarmodule.h"

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/progressbar/progressbar.h"
#include "editors_ext/progressbar/progressbarstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Enters the progress bar editor in the editor registry with its properties class and takes the
// same pair out again, through one step object that is built on first request, holds both
// functions and is handed out by reference afterwards.
void InitializeProgressBar() {
  cxRegisterEditor(&TcxProgressBar::StaticClass(), &TcxProgressBarProperties::StaticClass(),
                   scxSEditRepositoryProgressBarItem);
}

void FinalizeProgressBar() {
  cxUnregisterEditor(&TcxProgressBar::StaticClass(), &TcxProgressBarProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtProgressBarModule() {
  static const TModuleStep step{"editors_ext: progress bar", &InitializeProgressBar, &FinalizeProgressBar};
  return step;
}

}  // namespace tarnel::editors_ext
