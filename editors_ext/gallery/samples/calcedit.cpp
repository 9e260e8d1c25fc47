// The gallery's calc edit with a result.
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/gallery/galleryeditors.h"

using namespace tarnel::editors_ext;

int MakeCalcEdit(const TGalleryCell& cell) {
  auto* edit = new TcxCalcEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetValue(3.14159);
  return 21;
}
