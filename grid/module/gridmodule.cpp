// The grid's start-up step.
#include "grid/module/gridmodule.h"

#include "editors_ext/repository/registeredrepositoryitems.h"
#include "grid/control/gridlevel.h"
#include "grid/data/griddatacontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/framework/customgridview.h"
#include "grid/framework/gridcommon.h"
#include "grid/hittest/gridhittest.h"
#include "grid/table/gridtableview.h"

namespace {

void InitializeCore() {
  cxGridInitializeCursors();
  RegisterClass(&TcxGridLevel::StaticClass());
  RegisterClass(&TcxGridItemDataBinding::StaticClass());
  cxGridCreateRegisteredViews();
  cxGridCreateHitTests();
  // Items without properties of their own show with the default editor of
  // their value type.
  cxSetGridDefaultRepositoryItemLookup([](TcxValueTypeClass valueTypeClass) {
    return GetDefaultEditDataRepositoryItems()->GetItemByValueTypeClass(valueTypeClass);
  });
}

void FinalizeCore() {
  cxSetGridDefaultRepositoryItemLookup(nullptr);
  cxGridFreeHitTests();
  cxGridFreeRegisteredViews();
  UnRegisterClass(&TcxGridItemDataBinding::StaticClass());
  UnRegisterClass(&TcxGridLevel::StaticClass());
}

} // namespace

const TModuleStep& GridCoreModule() {
  static const TModuleStep step{"grid: core", &InitializeCore, &FinalizeCore};
  return step;
}

std::vector<TModuleStep> GridModules() {
  return {GridCoreModule(),
          GridTableViewModule(),
          GridDBTableViewModule()};
}
