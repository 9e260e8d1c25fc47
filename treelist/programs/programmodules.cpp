// The modules below the tree list, in the order the start-up table needs.
#include "treelist/programs/programmodules.h"

#include "bars/barsmodule.h"
#include "inplace/inplacemodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "treelist/treelistmodule.h"

std::vector<TModuleStep> TreeListProgramModules() {
  return {LookAndFeelThemesModule(), LookAndFeelClassesModule(), LookAndFeelPaintersModule(),
          LookAndFeelControlsModule(), LookAndFeelContainerModule(), StatusBarModule(), BarsModule(),
          LookAndFeelStylesModule(), InplaceModule(), TreeListModule()};
}
