// Registering an editor at start-up.
#include "editors_ext/extbase/extregistration.h"

#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

void cxRegisterEditor(TClass editClass, TClass propertiesClass, const TResStringRec& description) {
  RegisterClasses({editClass});
  cxGetRegisteredEditProperties()->Register(propertiesClass, cxGetResourceString(description));
}

void cxUnregisterEditor(TClass editClass, TClass propertiesClass) {
  // The list itself goes with the editor core's shut-down, which runs later.
  cxGetRegisteredEditProperties()->Unregister(propertiesClass);
  UnRegisterClass(editClass);
}

}  // namespace tarnel::editors_ext
