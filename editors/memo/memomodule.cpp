// The memo's start-up step.
#include "editors/memo/memomodule.h"

#include "editors/memo/memo.h"
#include "editors/properties/registeredproperties.h"
#include "editors/textedit/texteditstrings.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Start-up registers the memo's properties class with its description and then both classes for
// streaming; shutdown takes them out again, both functions being bound into one step object.
void InitializeMemo() {
  cxGetRegisteredEditProperties()->Register(&TcxMemoProperties::StaticClass(), cxGetResourceString(cxSMemoDescription));
  RegisterClasses({&TcxMemo::StaticClass(), &TcxMemoProperties::StaticClass()});
}

// Undoes the registrations in reverse order.
void FinalizeMemo() {
  UnRegisterClass(&TcxMemoProperties::StaticClass());
  UnRegisterClass(&TcxMemo::StaticClass());
  cxGetRegisteredEditProperties()->Unregister(&TcxMemoProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsMemoModule() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const TModuleStep step{"editors: memo", &InitializeMemo, &FinalizeMemo};
  return step;
}

}  // namespace tarnel::editors
