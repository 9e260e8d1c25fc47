// The currency editor's start-up step.
#include "editors_ext/currencyedit/currencyeditmodule.h"

#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/currencyedit/currencyeditstrings.h"
#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Registers the currency editor together with its properties class and description text, and
// removes the same pair again at the end. Both functions are reached only through the step that
// EditorsExtCurrencyEditModule hands out.
void InitializeCurrencyEdit() {
  cxRegisterEditor(&TcxCurrencyEdit::StaticClass(), &TcxCurrencyEditProperties::StaticClass(),
                   scxSEditRepositoryCurrencyItem);
}

void FinalizeCurrencyEdit() {
  cxUnregisterEditor(&TcxCurrencyEdit::StaticClass(), &TcxCurrencyEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsExtCurrencyEditModule() {
  // Built on the first call and kept from then on, so the returned reference stays valid.
  static const TModuleStep step{"editors_ext: currency edit", &InitializeCurrencyEdit, &FinalizeCurrencyEdit};
  return step;
}

}  // namespace tarnel::editors_ext
