// The grid's start-up step.
#include "grid/module/gridmodule.h"

#include "grid/control/gridlevel.h"
#include "grid/data/griddatacontroller.h"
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
}

void FinalizeCore() {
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
          GridTableViewModule()};
}
