// The look-and-feel library's start-up steps.
#include "lookandfeel/lookandfeelmodule.h"

#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/popups/custompopup.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/control/mousetracking.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/painterimages.h"
#include "lookandfeel/styles/styles.h"
#include "lookandfeel/painters/thememanager.h"

namespace tarnel::lookandfeel {

namespace {

// Groups the library's start-up and shut-down calls into six named steps, each a pair of functions
// either of which may be null. The themes, painters and container steps undo their calls in the
// reverse of the order they made them, so a part is taken down before the one set up ahead of it.
// Programs hand the full list to the start-up code before they create any window.
void InitializeThemes() {
  dxInitializeThemeBinding();
  dxInitializeThemeManager();
}

void FinalizeThemes() {
  dxFinalizeThemeManager();
  dxFinalizeThemeBinding();
}

void InitializePainters() {
  cxInitializePainterImages();
  cxInitializeLookAndFeel();
}

void FinalizePainters() {
  cxFinalizeLookAndFeel();
  cxFinalizePainterImages();
}

void InitializeControls() {
  cxRegisterCursors();
  cxInitializeUser32Library();
  RegisterClasses({&TcxScrollBar::StaticClass()});
}

// Mouse tracking and the settings controller are only closed here, with no matching call at
// start-up. Tracking goes first, and it frees any timers still running.
void FinalizeControls() {
  cxFinalizeMouseTracking();
  cxFinalizeUser32Library();
  cxFinalizeSettingsController();
  cxUnregisterCursors();
}

void InitializeContainer() {
  cxInitializeContainerHelpers();
  RegisterClasses({&TcxStyleController::StaticClass()});
  cxInitializePopupHooks();
}

void FinalizeContainer() {
  cxFinalizePopupHooks();
  cxFinalizeContainerHelpers();
}

} // namespace

// The step is a local static, built at the first call, so the returned reference stays valid until
// the program exits.
const TModuleStep& LookAndFeelThemesModule() {
  static const TModuleStep step{"look and feel: themes", &InitializeThemes, &FinalizeThemes};
  return step;
}

// Nothing has to be prepared for this step, so its first function is null and it only releases the
// resource strings at the end.
const TModuleStep& LookAndFeelClassesModule() {
  static const TModuleStep step{"look and feel: classes", nullptr, &cxFinalizeResourceStrings};
  return step;
}

const TModuleStep& LookAndFeelPaintersModule() {
  static const TModuleStep step{"look and feel: painters", &InitializePainters, &FinalizePainters};
  return step;
}

const TModuleStep& LookAndFeelControlsModule() {
  static const TModuleStep step{"look and feel: controls", &InitializeControls, &FinalizeControls};
  return step;
}

const TModuleStep& LookAndFeelContainerModule() {
  static const TModuleStep step{"look and feel: container", &InitializeContainer, &FinalizeContainer};
  return step;
}

const TModuleStep& LookAndFeelStylesModule() {
  static const TModuleStep step{"look and feel: styles", &cxInitializeStyles, nullptr};
  return step;
}

// The list holds copies of the steps. A new step must be added here as well, or a program that
// starts with this list never runs it.
std::vector<TModuleStep> LookAndFeelModules() {
  return {LookAndFeelThemesModule(),  LookAndFeelClassesModule(),   LookAndFeelPaintersModule(),
          LookAndFeelControlsModule(), LookAndFeelContainerModule(), LookAndFeelStylesModule()};
}

}  // namespace tarnel::lookandfeel
