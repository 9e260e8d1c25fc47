// The blob editor's start-up step.
#include "editors_ext/blobedit/blobeditmodule.h"

#include "editors_ext/blobedit/blobedit.h"
#include "editors_ext/blobedit/blobeditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Ties the blob editor into program start and stop: the start routine loads the icons, then
// registers the editor with its properties class, and the stop routine undoes both in reverse
// order.
void InitializeBlobEdit() {
  cxLoadBlobImages();
  cxRegisterEditor(&TcxCustomBlobEdit::StaticClass(), &TcxBlobEditProperties::StaticClass(),
                   scxSEditRepositoryBlobItem);
}

void FinalizeBlobEdit() {
  cxUnregisterEditor(&TcxCustomBlobEdit::StaticClass(), &TcxBlobEditProperties::StaticClass());
  cxFreeBlobImages();
}

} // namespace

const TModuleStep& EditorsExtBlobEditModule() {
  // Built on the first call; later calls return the same step.
  static const TModuleStep step{"editors_ext: blob edit", &InitializeBlobEdit, &FinalizeBlobEdit};
  return step;
}

}  // namespace tarnel::editors_ext
