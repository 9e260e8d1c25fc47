// The editor library's start-up steps.
#include "editors/core/editorsmodule.h"

#include "datacontroller/filters/filteroperators.h"
#include "editors/checkbox/checkboxmodule.h"
#include "editors/combobox/comboboxmodule.h"
#include "editors/formats/formatsmodule.h"
#include "editors/listbox/listboxmodule.h"
#include "editors/masks/maskeditmodule.h"
#include "editors/memo/memomodule.h"
#include "editors/properties/editrepository.h"
#include "editors/painting/solidbrushcache.h"
#include "editors/popupedit/popupeditmodule.h"
#include "editors/properties/registeredproperties.h"
#include "editors/spin/spinmodule.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/texteditmodule.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

void InitializeCore() {
  // The filter texts are resource strings of this family: let a
  // translation's replacements reach them too.
  SetFilterResourceStringHook([](const TResStringRec& rec) { return cxGetResourceString(rec); });
  // These two classes are registered here so that they can be looked up by name, as the streaming
  // of components requires.
  RegisterClasses({&TcxEditRepository::StaticClass(), &TcxEditStyleController::StaticClass()});
}

// The counterpart of InitializeCore. It frees the shared repository and the registered properties,
// then takes out the hook, after which the filter code no longer calls into this library for its
// texts.
void FinalizeCore() {
  cxFreeDefaultEditRepository();
  cxFreeRegisteredEditProperties();
  SetFilterResourceStringHook(nullptr);
}

} // namespace

const TModuleStep& EditorsCoreModule() {
  // The static local is built on the first call, so other start-up code can ask for the step
  // without depending on the order in which source files are initialised. Later calls return the
  // same object.
  static const TModuleStep step{"editors: core", &InitializeCore, &FinalizeCore};
  return step;
}

const TModuleStep& EditorsUtilitiesModule() {
  static const TModuleStep step{"editors: utilities", &cxInitializeEditorUtilities, &cxFinalizeEditorUtilities};
  return step;
}

// Returns copies of the steps in a new list, with core and utilities ahead of the single editors.
// A new editor module has to be added here to be part of the list.
std::vector<TModuleStep> EditorsModules() {
  return {EditorsCoreModule(), EditorsUtilitiesModule(), EditorsListBoxModule(), EditorsTextEditModule(),
          EditorsMemoModule(), EditorsCheckBoxModule(), EditorsFormatsModule(), EditorsMaskEditModule(),
          EditorsSpinModule(), EditorsComboBoxModule(), EditorsPopupEditModule()};
}

}  // namespace tarnel::editors
