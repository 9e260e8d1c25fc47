// The bars' steps of the start-up table.
#include "bars/barsmodule.h"

#include "bars/statusbar.h"

namespace {
// Each part of the library adds its registrations here as it is built.
void InitializeBars() {}
void FinalizeBars() {}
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
