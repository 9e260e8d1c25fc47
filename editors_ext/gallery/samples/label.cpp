// The gallery's label: a raised caption.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/label/label.h"

using namespace tarnel::editors_ext;

// Places a label in the cell, gives it a caption in two languages and returns its height of 21.
int MakeLabel(const TGalleryCell& cell) {
  auto* label = new TcxLabel(cell.Form);
  PlaceGalleryEdit(label, cell, 200, 21);
  label->SetCaption("Мітка / Label");
  label->Properties()->SetLabelStyle(cxlsRaised);
  return 21;
}
