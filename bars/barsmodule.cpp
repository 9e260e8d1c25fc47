// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "platform/rtl/typinfo.h"

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barmanager.h"
#include "bars/barcontrol.h"
#include "bars/bargroup.h"
#include "bars/barhint.h"
#include "bars/barlibrary.h"
#include "bars/bardrawing.h"
#include "bars/dockcontrol.h"
#include "bars/itemcontrolregistry.h"
#include "bars/barcustomizing.h"
#include "bars/barcustomizingform.h"
#include "bars/barmdi.h"
#include "bars/statusbar.h"

namespace {
// The classes form resources may name.
void InitializeBars() {
  dxBarInitializeLibrary();
  dxBarCreateDitherBrush();
  RegisterClasses({&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass(), &TdxBarGroup::StaticClass()});
  // The item kinds and the controls that show them on bars.
  dxBarRegisterItem(
      &TdxBarButton::StaticClass(), &TdxBarButtonControl::StaticClass(),
      [](TCustomdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
        return new TdxBarButtonControl(parent, link);
      },
      true);
  dxBarSetCustomizingFormFactory(dxBarMakeCustomizingForm);
  // Internal: the MDI child's system menu entry of a frame's main menu.
  dxBarRegisterItem(
      &TSystemMenuSubItem::StaticClass(), &TSystemMenuSubItemControl::StaticClass(),
      [](TCustomdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
        return new TSystemMenuSubItemControl(parent, link);
      },
      false);
}
void FinalizeBars() {
  dxBarSetCustomizingFormFactory(nullptr);
  dxBarFreeHints();
  dxBarClearItemRegistry();
  for (TClass cls : {&TdxBarManager::StaticClass(), &TdxBarDockControl::StaticClass(), &TdxBarGroup::StaticClass()})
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
