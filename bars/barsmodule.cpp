// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "platform/rtl/typinfo.h"

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/manager/barmanager.h"
#include "bars/itemcontrols/barcombocontrol.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/bargroup.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/manager/barlibrary.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/manager/barmdi.h"
#include "bars/statusbar/statusbar.h"
#include "bars/namespace.h"

namespace tarnel::bars {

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

}  // namespace tarnel::bars
