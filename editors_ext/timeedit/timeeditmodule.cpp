// The time editor's start-up step.
#include "editors_ext/timeedit/timeeditmodule.h"

#include <memory>

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/timeedit/timeedit.h"
#include "editors_ext/timeedit/timeeditstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Keeps the one format listener in a function-local static, which start-up fills before it
// registers the editor and shut-down empties after it unregisters it.
std::unique_ptr<TcxTimeEditFormatListener>& Listener() {
  static std::unique_ptr<TcxTimeEditFormatListener> listener;
  return listener;
}

void InitializeTimeEdit() {
  Listener() = std::make_unique<TcxTimeEditFormatListener>();
  cxRegisterEditor(&TcxTimeEdit::StaticClass(), &TcxTimeEditProperties::StaticClass(), scxSEditRepositoryTimeItem);
}

void FinalizeTimeEdit() {
  cxUnregisterEditor(&TcxTimeEdit::StaticClass(), &TcxTimeEditProperties::StaticClass());
  Listener().reset();
  // The listener goes first, so that it cannot rebuild the masks once they are back at their
  // initial text.
  ResetTimeEditMasks();
}

} // namespace

const TModuleStep& EditorsExtTimeEditModule() {
  static const TModuleStep step{"editors_ext: time edit", &InitializeTimeEdit, &FinalizeTimeEdit};
  return step;
}

}  // namespace tarnel::editors_ext
