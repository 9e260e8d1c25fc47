// The grid's start-up step.
#include "grid/module/gridmodule.h"

#include "editors_ext/filterdialog/filterdialog.h"
#include "editors_ext/repository/registeredrepositoryitems.h"
#include "grid/control/gridlevel.h"
#include "grid/data/griddatacontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/framework/customgridview.h"
#include "grid/framework/gridcommon.h"
#include "grid/hittest/gridhittest.h"
#include "grid/module/gridfiltercontrollink.h"
#include "grid/table/gridtableview.h"
#include "grid/tableview/filterdialogs.h"
#include "grid/namespace.h"

namespace tarnel::grid {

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
  // A column's "Custom..." filter opens the custom filter dialog.
  TcxGridFilterDialogs& dialogs = cxGridFilterDialogs();
  dialogs.ExecuteFilterDialog = [](TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
                                   TcxLookAndFeel* lookAndFeel, TcxValueTypeClass valueTypeClass,
                                   const std::string& caption) {
    return ExecuteFilterDialog(criteria, itemLink, properties, caption, valueTypeClass, lookAndFeel);
  };
  dialogs.IsFilterControlDialogNeeded = &IsFilterControlDialogNeeded;
  // The filter bar's "Customize..." and conditions the custom filter
  // dialog cannot show open the filter builder.
  dialogs.ExecuteFilterControlDialog = &cxGridExecuteFilterControlDialog;
}

void FinalizeCore() {
  cxGridFilterDialogs() = {};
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

}  // namespace tarnel::grid
