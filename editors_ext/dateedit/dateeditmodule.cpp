// The date editor's start-up step.
#include "editors_ext/dateedit/dateeditmodule.h"

#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/dateedit/dateeditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Links the date editor's start-up to its shut-down: the step's finalizer unregisters the same
// class pair its initializer registered, so a change to one must be made in both.
void InitializeDateEdit() {
  cxRegisterEditor(&TcxDateEdit::StaticClass(), &TcxDateEditProperties::StaticClass(), scxSEditRepositoryDateItem);
}

void FinalizeDateEdit() { cxUnregisterEditor(&TcxDateEdit::StaticClass(), &TcxDateEditProperties::StaticClass()); }

} // namespace

const TModuleStep& EditorsExtDateEditModule() {
  // Built on the first call, so the returned reference stays valid for later callers.
  static const TModuleStep step{"editors_ext: date edit", &InitializeDateEdit, &FinalizeDateEdit};
  return step;
}

}  // namespace tarnel::editors_ext
