// Start-up and shut-down of the window controls: system facts, GIF
// registration, colour tables and the classes form resources create.
#include "controls/controlsmodule.h"

#include <initializer_list>

#include "controls/background.h"
#include "controls/buttonedit.h"
#include "controls/checktree.h"
#include "controls/colorreduction.h"
#include "controls/controlbutton.h"
#include "controls/framecontroller.h"
#include "controls/framededit.h"
#include "controls/framedlistview.h"
#include "controls/gifimage.h"
#include "controls/helprouter.h"
#include "controls/launcher.h"
#include "controls/rzbuttons.h"
#include "controls/rzlabel.h"
#include "controls/rzpanel.h"
#include "controls/systemfacts.h"

namespace {
const std::initializer_list<TClass>& WindowControlClasses() {
  static const std::initializer_list<TClass> classes{
      &TRzFrameController::StaticClass(), &TRzRegIniFile::StaticClass(), &TRzPanel::StaticClass(),
      &TRzBackground::StaticClass(),      &TRzLabel::StaticClass(),      &TRzButton::StaticClass(),
      &TRzBitBtn::StaticClass(),          &TRzEdit::StaticClass(),       &TRzRichEdit::StaticClass(),
      &TRzControlButton::StaticClass(),   &TRzButtonEdit::StaticClass(), &TRzCheckTree::StaticClass(),
      &TRzListView::StaticClass(),        &TRzLauncher::StaticClass(),   &THelpRouter::StaticClass()};
  return classes;
}

void InitializeWindowControls() {
  InitSystemFacts();
  InitColorReduction();
  RegisterGIFImage();
  RegisterClasses(WindowControlClasses());
}

void FinalizeWindowControls() {
  for (TClass c : WindowControlClasses()) UnRegisterClass(c);
  FreeKindGlyphs();
  FreeButtonEditGlyphs();
  UnregisterGIFImage();
  DoneSystemFacts();
}
} // namespace

const TModuleStep& WindowControlsModule() {
  static const TModuleStep step{"window controls", &InitializeWindowControls, &FinalizeWindowControls};
  return step;
}
