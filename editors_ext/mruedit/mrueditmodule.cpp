// The MRU edit's start-up step.
#include "editors_ext/mruedit/mrueditmodule.h"

#include "editors/properties/registeredproperties.h"
#include "editors_ext/mruedit/mruedit.h"
#include "editors_ext/mruedit/mrueditstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// There is no published MRU editor control, so only the properties class
// is listed.
void InitializeMRUEdit() {
  cxGetRegisteredEditProperties()->Register(&TcxMRUEditProperties::StaticClass(),
                                            cxGetResourceString(scxSEditRepositoryMRUItem));
}

void FinalizeMRUEdit() { cxGetRegisteredEditProperties()->Unregister(&TcxMRUEditProperties::StaticClass()); }

} // namespace

const TModuleStep& EditorsExtMRUEditModule() {
  static const TModuleStep step{"editors_ext: MRU edit", &InitializeMRUEdit, &FinalizeMRUEdit};
  return step;
}

}  // namespace tarnel::editors_ext
