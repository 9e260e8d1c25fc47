// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "platform/rtl/typinfo.h"

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barmanager.h"
#include "bars/dockcontrol.h"
#include "bars/statusbar.h"

namespace {
// The classes form resources may name.
void InitializeBars() {
  RegisterClasses({&TdxBarManager::StaticClass(), &TdxBarItem::StaticClass(), &TdxBarButton::StaticClass(),
                   &TdxBarDockControl::StaticClass(), &TdxBar::StaticClass()});
}
void FinalizeBars() {
  for (TClass cls : {&TdxBarManager::StaticClass(), &TdxBarItem::StaticClass(), &TdxBarButton::StaticClass(),
                     &TdxBarDockControl::StaticClass(), &TdxBar::StaticClass()})
    UnRegisterClass(cls);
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
