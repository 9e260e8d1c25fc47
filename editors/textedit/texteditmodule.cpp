// The text editor's start-up step.
#include "editors/textedit/texteditmodule.h"

#include "editors/properties/registeredproperties.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditstrings.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Makes the text editor known at start-up by entering its properties class, with a description
// from the resource strings, in the registered edit properties and both classes for streaming, and
// hands out the step that also undoes this.
void InitializeTextEdit() {
  cxGetRegisteredEditProperties()->Register(&TcxTextEditProperties::StaticClass(),
                                            cxGetResourceString(cxSTextEditDescription));
  RegisterClasses({&TcxTextEdit::StaticClass(), &TcxTextEditProperties::StaticClass()});
}

// Undoes the registrations in the reverse order of InitializeTextEdit.
void FinalizeTextEdit() {
  UnRegisterClass(&TcxTextEditProperties::StaticClass());
  UnRegisterClass(&TcxTextEdit::StaticClass());
  cxGetRegisteredEditProperties()->Unregister(&TcxTextEditProperties::StaticClass());
}

} // namespace

const TModuleStep& EditorsTextEditModule() {
  // Built on the first call; later calls return the same object.
  static const TModuleStep step{"editors: text edit", &InitializeTextEdit, &FinalizeTextEdit};
  return step;
}

}  // namespace tarnel::editors
