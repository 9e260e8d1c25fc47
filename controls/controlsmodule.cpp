// Start-up and shut-down of the window controls: system facts, GIF
// registration, colour tables and the classes form resources create.
#include "controls/controlsmodule.h"

#include <initializer_list>

#include "controls/panels/background.h"
#include "controls/framed/buttonedit.h"
#include "controls/framed/checktree.h"
#include "controls/gif/colorreduction.h"
#include "controls/framed/controlbutton.h"
#include "controls/framed/framecontroller.h"
#include "controls/framed/framededit.h"
#include "controls/framed/framedlistview.h"
#include "controls/gif/gifimage.h"
#include "controls/system/helprouter.h"
#include "controls/system/launcher.h"
#include "controls/panels/rzbuttons.h"
#include "controls/panels/rzlabel.h"
#include "controls/panels/rzpanel.h"
#include "controls/system/systemfacts.h"

namespace tarnel::controls {

namespace {
// Brings the window controls into service and takes them out again as one step of the start-up
// table. Initialization prepares system facts, colour reduction and GIF support, then registers
// the control classes; finalization undoes this and frees shared glyphs. Both walk the same class
// list, so a class added there is registered and unregistered alike.
const std::initializer_list<TClass>& WindowControlClasses() {
  // The static list keeps its backing array for the life of the program, so the returned reference
  // stays valid.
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
  // Form resources name their classes, so this must run before a form holding these controls is
  // read.
  RegisterClasses(WindowControlClasses());
}

void FinalizeWindowControls() {
  for (TClass c : WindowControlClasses()) UnRegisterClass(c);
  FreeKindGlyphs();
  FreeButtonEditGlyphs();
  UnregisterGIFImage();
  // System facts were set up first and are released last, after the glyphs and the GIF format.
  DoneSystemFacts();
}
} // namespace

const TModuleStep& WindowControlsModule() {
  static const TModuleStep step{"window controls", &InitializeWindowControls, &FinalizeWindowControls};
  return step;
}

}  // namespace tarnel::controls
