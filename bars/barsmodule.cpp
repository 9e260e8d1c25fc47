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
// A listed item kind shown by controls of class TControl.
template <class TItem, class TControl>
void Register() {
  dxBarRegisterItem(
      &TItem::StaticClass(), &TControl::StaticClass(),
      [](TdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* { return new TControl(parent, link); },
      true);
}

// The classes form resources may name.
void InitializeBars() {
  dxBarCreateDitherBrush();
  RegisterClasses({&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass()});
  // The item kinds and the controls that show them on bars.
  Register<TdxBarButton, TdxBarButtonControl>();
  Register<TdxBarSubItem, TdxBarSubItemControl>();
  Register<TdxBarListItem, TdxBarContainerItemControl>();
  Register<TdxBarContainerItem, TdxBarContainerItemControl>();
  Register<TdxBarEdit, TdxBarEditControl>();
  Register<TdxBarCombo, TdxBarEditControl>();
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
