// The specialised editors' start-up steps.
#include "editors_ext/module/editorsextmodule.h"

#include "editors_ext/buttons/buttonsmodule.h"
#include "editors_ext/navigator/navigatormodule.h"
#include "editors_ext/radiogroup/radiogroupmodule.h"

std::vector<TModuleStep> EditorsExtModules() {
  return {
      EditorsExtButtonsModule(),
      EditorsExtRadioGroupModule(),
      EditorsExtNavigatorModule(),
  };
}
