// The list box's start-up step.
#include "editors/listbox/listboxmodule.h"

#include "editors/listbox/listbox.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Registers the list box class, so that form streaming can find it by name, and unregisters it
// again, the two paired as one start-up step.
void InitializeListBox() { RegisterClasses({&TcxListBox::StaticClass()}); }

void FinalizeListBox() { UnRegisterClass(&TcxListBox::StaticClass()); }

} // namespace

const TModuleStep& EditorsListBoxModule() {
  static const TModuleStep step{"editors: list box", &InitializeListBox, &FinalizeListBox};
  return step;
}

}  // namespace tarnel::editors
