// The gallery's colour combo: the HTML colours, navy chosen.
#include "editors_ext/colorcombo/colorcombobox.h"
#include "editors_ext/gallery/galleryeditors.h"

using namespace tarnel::editors_ext;

int MakeColorComboBox(const TGalleryCell& cell) {
  auto* combo = new TcxColorComboBox(cell.Form);
  PlaceGalleryEdit(combo, cell, 200, 21);
  combo->ActiveProperties()->SetPrepareList(cxplHTML4);
  combo->ActiveProperties()->SetPrepareInfo("html");
  combo->SetColorValue(0x800000);
  return 21;
}
