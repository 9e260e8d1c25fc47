// The image editor's start-up step.
#include "editors_ext/image/imagemodule.h"

#include "editors_ext/extbase/extregistration.h"
#include "editors_ext/image/image.h"
#include "editors_ext/image/imagestrings.h"
#include "editors_ext/image/picturevalue.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Loads the menu images before the editor class is registered, with its properties class and
// repository description.
void InitializeImage() {
  cxLoadImageMenuImages();
  cxRegisterEditor(&TcxImage::StaticClass(), &TcxImageProperties::StaticClass(), scxSEditRepositoryImageItem);
}

// Undoes the start-up in reverse order. Dropping the class list is not final: a later
// cxGetGraphicClasses call builds it anew.
void FinalizeImage() {
  cxUnregisterEditor(&TcxImage::StaticClass(), &TcxImageProperties::StaticClass());
  cxResetGraphicClasses();
  cxFreeImageMenuImages();
}

} // namespace

const TModuleStep& EditorsExtImageModule() {
  static const TModuleStep step{"editors_ext: image", &InitializeImage, &FinalizeImage};
  return step;
}

}  // namespace tarnel::editors_ext
