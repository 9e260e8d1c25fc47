// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "platform/rtl/typinfo.h"

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barmanager.h"
#include "bars/barcontrol.h"
#include "bars/bareditcontrol.h"
#include "bars/bareditems.h"
#include "bars/barpopupmenu.h"
#include "bars/barsubitem.h"
#include "bars/barsubitemcontrol.h"
#include "bars/bardrawing.h"
#include "bars/dockcontrol.h"
#include "bars/itemcontrolregistry.h"
#include "bars/statusbar.h"

namespace {
// The classes form resources may name.
void InitializeBars() {
  dxBarCreateDitherBrush();
  RegisterClasses({&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass()});
  // The item kinds and the controls that show them on bars.
  dxBarRegisterItem(
      &TdxBarButton::StaticClass(), &TdxBarButtonControl::StaticClass(),
      [](TdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
        return new TdxBarButtonControl(parent, link);
      },
      true);
  dxBarRegisterItem(
      &TdxBarSubItem::StaticClass(), &TdxBarSubItemControl::StaticClass(),
      [](TdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
        return new TdxBarSubItemControl(parent, link);
      },
      true);
  for (TClass container : {&TdxBarListItem::StaticClass(), &TdxBarContainerItem::StaticClass()})
    dxBarRegisterItem(
        container, &TdxBarContainerItemControl::StaticClass(),
        [](TdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
          return new TdxBarContainerItemControl(parent, link);
        },
        true);
  for (TClass edit : {&TdxBarEdit::StaticClass(), &TdxBarCombo::StaticClass()})
    dxBarRegisterItem(
        edit, &TdxBarEditControl::StaticClass(),
        [](TdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
          return new TdxBarEditControl(parent, link);
        },
        true);
  RegisterClasses({&TdxBarPopupMenu::StaticClass()});
}
void FinalizeBars() {
  dxBarClearItemRegistry();
  UnRegisterClass(&TdxBarPopupMenu::StaticClass());
  for (TClass cls : {&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass()}) UnRegisterClass(cls);
  dxBarDeleteDitherBrush();
}
void InitializeStatusBar() { dxInitializeStatusBar(); }
void FinalizeStatusBar() { dxFinalizeStatusBar(); }
} // namespace

const TModuleStep& BarsModule() {
  static const TModuleStep step{"bars", InitializeBars, FinalizeBars};
  return step;
}

const TModuleStep& StatusBarModule() {
  static const TModuleStep step{"status bar", InitializeStatusBar, FinalizeStatusBar};
  return step;
}
