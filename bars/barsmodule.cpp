// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "platform/rtl/typinfo.h"

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barmanager.h"
#include "bars/barcombocontrol.h"
#include "bars/barcontrol.h"
#include "bars/bargroup.h"
#include "bars/barhint.h"
#include "bars/barlibrary.h"
#include "bars/bardrawing.h"
#include "bars/bareditcontrol.h"
#include "bars/bareditems.h"
#include "bars/barpopupmenu.h"
#include "bars/barsubitem.h"
#include "bars/barsubitemcontrol.h"
#include "bars/dockcontrol.h"
#include "bars/itemcontrolregistry.h"
#include "bars/barcustomizing.h"
#include "bars/barcustomizingpopups.h"
#include "bars/barcustomizingform.h"
#include "bars/barmdi.h"
#include "bars/statusbar.h"

namespace {
// An item kind shown by controls of class TControl; unlisted kinds are internal.
template <class TItem, class TControl>
void Register(bool listed = true) {
  dxBarRegisterItem(
      &TItem::StaticClass(), &TControl::StaticClass(),
      [](TCustomdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* { return new TControl(parent, link); },
      listed);
}

// The classes form resources may name.
void InitializeBars() {
  dxBarInitializeLibrary();
  dxBarCreateDitherBrush();
  RegisterClasses({&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass(), &TdxBarGroup::StaticClass(),
                   &TdxBarPopupMenu::StaticClass()});
  // The item kinds and the controls that show them on bars, in the order
  // the lists of item kinds show them; the internal kinds last.
  Register<TdxBarButton, TdxBarButtonControl>();
  Register<TdxBarEdit, TdxBarEditControl>();
  Register<TCustomdxBarCombo, TCustomdxBarComboControl>();
  Register<TdxBarCombo, TdxBarComboControl>();
  Register<TdxBarSubItem, TdxBarSubItemControl>();
  Register<TdxBarListItem, TdxBarContainerItemControl>();
  Register<TdxBarContainerItem, TdxBarContainerItemControl>();
  // Internal: the quick-customization menu of a bar's mark.
  Register<TdxBarQuickCustExtButton, TdxBarQuickCustExtButtonControl>(false);
  Register<TdxBarQuickCustItem, TdxBarQuickCustItemControl>(false);
  Register<TdxBarQuickSubItem, TdxBarSubItemControl>(false);
  // Internal: the MDI child's system menu entry of a frame's main menu.
  Register<TSystemMenuSubItem, TSystemMenuSubItemControl>(false);
  dxBarSetCustomizingFormFactory(dxBarMakeCustomizingForm);
  dxBarSetCustomizingFormRemovalHandler(dxBarCustomizingFormRemoveComponent);
  TdxBarControl::SetMarkShower(dxBarShowQuickCustomizing);
}
void FinalizeBars() {
  TdxBarControl::SetMarkShower(nullptr);
  dxBarSetCustomizingFormFactory(nullptr);
  dxBarSetCustomizingFormRemovalHandler(nullptr);
  dxBarFreeHints();
  dxBarClearItemRegistry();
  for (TClass cls : {&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass(), &TdxBarGroup::StaticClass(),
                     &TdxBarPopupMenu::StaticClass()})
    UnRegisterClass(cls);
  dxBarDeleteDitherBrush();
  dxBarFinalizeLibrary();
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
