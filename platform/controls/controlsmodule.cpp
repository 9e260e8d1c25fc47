// The controls' start-up and shut-down.
#include "platform/controls/controlsmodule.h"

#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/stdctrlsmodule.h"
#include "platform/controls/timer.h"

namespace {
// Creates the global screen, mouse and application objects at start-up and deletes them at
// shut-down. One list of classes serves both their registration and their removal, so the two stay
// in step. The screen is made before the application and outlives it. ControlsModule offers both
// functions as a single step of the start-up table.
const std::initializer_list<TClass>& StreamedClasses() {
  static const std::initializer_list<TClass> classes{
      &TForm::StaticClass(),      &TActionList::StaticClass(), &TAction::StaticClass(),
      &TPopupMenu::StaticClass(), &TMenuItem::StaticClass(),   &TTimer::StaticClass(),
      &TMainMenu::StaticClass()};
  return classes;
}
} // namespace

void InitializeControls() {
  Screen = new TScreen(nullptr);
  Mouse = new TMouse;
  Application = new TApplication(nullptr);
  RegisterClasses(StreamedClasses());
  RegisterStandardControls();
}

void FinalizeControls() {
  for (TClass c : StreamedClasses()) UnRegisterClass(c);
  // Forms go with the application while the screen still knows them.
  delete Application;
  Application = nullptr;
  controls_internal::FinalizeTimers();
  controls_internal::FinalizeMenus();
  delete Mouse;
  Mouse = nullptr;
  delete Screen;
  Screen = nullptr;
  // Windows refuses to unregister a class that still has windows, so this waits until the
  // application and the screen are deleted.
  controls_internal::UnregisterControlClasses();
  UnregisterStandardControls();
}

const TModuleStep& ControlsModule() {
  static const TModuleStep step{"controls", InitializeControls, FinalizeControls};
  return step;
}
