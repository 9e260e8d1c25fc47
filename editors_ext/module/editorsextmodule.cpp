// The specialised editors' start-up steps.
#include "editors_ext/module/editorsextmodule.h"

#include "editors_ext/blobedit/blobeditmodule.h"
#include "editors_ext/buttonedit/buttoneditmodule.h"
#include "editors_ext/buttons/buttonsmodule.h"
#include "editors_ext/calcedit/calceditmodule.h"
#include "editors_ext/colorcombo/colorcombomodule.h"
#include "editors_ext/currencyedit/currencyeditmodule.h"
#include "editors_ext/dateedit/dateeditmodule.h"
#include "editors_ext/dblookup/dblookupmodule.h"
#include "editors_ext/dbrepository/dbrepositorymodule.h"
#include "editors_ext/filtercontrol/filtercontrolmodule.h"
#include "editors_ext/filteredit/filtereditmodule.h"
#include "editors_ext/hyperlinkedit/hyperlinkeditmodule.h"
#include "editors_ext/image/imagemodule.h"
#include "editors_ext/imagecombo/imagecombomodule.h"
#include "editors_ext/label/labelmodule.h"
#include "editors_ext/mruedit/mrueditmodule.h"
#include "editors_ext/navigator/navigatormodule.h"
#include "editors_ext/progressbar/progressbarmodule.h"
#include "editors_ext/radiogroup/radiogroupmodule.h"
#include "editors_ext/repository/repositorymodule.h"
#include "editors_ext/timeedit/timeeditmodule.h"
#include "editors_ext/trackbar/trackbarmodule.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Gathers the start-up steps of the specialised editors into one list by calling a step function
// for each part and copying what it returns into a vector. The caller receives its own vector and
// can append it to others, as the test program does after the platform, look-and-feel and editor
// library steps. Nothing is started here; the steps only carry the functions that whoever runs the
// list will call.
std::vector<TModuleStep> EditorsExtModules() {
  // The order of this list is the order of the steps in the result. The single editors come first,
  // then the repository items and default editors, then their DB counterparts, and the filter
  // editors last. A step left out here is missing for every caller of this function, even if its
  // code is linked in.
  return {
      EditorsExtLabelModule(),
      EditorsExtProgressBarModule(),
      EditorsExtTrackBarModule(),
      EditorsExtButtonEditModule(),
      EditorsExtTimeEditModule(),
      EditorsExtCurrencyEditModule(),
      EditorsExtHyperLinkEditModule(),
      EditorsExtButtonsModule(),
      EditorsExtRadioGroupModule(),
      EditorsExtNavigatorModule(),
      EditorsExtColorComboModule(),
      EditorsExtImageComboModule(),
      EditorsExtMRUEditModule(),
      EditorsExtCalcEditModule(),
      EditorsExtImageModule(),
      EditorsExtBlobEditModule(),
      EditorsExtDateEditModule(),
      EditorsExtRepositoryItemsModule(),
      EditorsExtDefaultEditorsModule(),
      EditorsExtDBLookupModule(),
      EditorsExtDBRepositoryItemsModule(),
      EditorsExtDBDefaultEditorsModule(),
      EditorsExtFilterEditModule(),
      EditorsExtFilterControlModule(),
  };
}

}  // namespace tarnel::editors_ext
