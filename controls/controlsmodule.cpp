// Start-up and shut-down of the window controls: system facts, GIF
// registration, colour tables and the classes form resources create.
#include "controls/controlsmodule.h"

#include "controls/colorreduction.h"
#include "controls/gifimage.h"
#include "controls/systemfacts.h"

namespace {
void InitializeWindowControls() {
  InitSystemFacts();
  InitColorReduction();
  RegisterGIFImage();
}

void FinalizeWindowControls() {
  UnregisterGIFImage();
  DoneSystemFacts();
}
} // namespace

const TModuleStep& WindowControlsModule() {
  static const TModuleStep step{"window controls", &InitializeWindowControls, &FinalizeWindowControls};
  return step;
}
