// The graphics layer's start-up and shut-down.
#include "platform/graphics/graphicsmodule.h"

#include "platform/graphics/clipboard.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"

// Supplies the start-up step that resets the picture formats and registers TImageList by class;
// shut-down undoes this in reverse order, running the clipboard's finalizer in between.
void InitializeGraphics() {
  ResetGraphicFormats();
  RegisterClass(&TImageList::StaticClass());
}

void FinalizeGraphics() {
  UnRegisterClass(&TImageList::StaticClass());
  FinalizeClipboard();
  ClearGraphicFormats();
}

const TModuleStep& GraphicsModule() {
  static const TModuleStep step{"graphics", InitializeGraphics, FinalizeGraphics};
  return step;
}
