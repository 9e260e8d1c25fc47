// The gallery's button edit with its ellipsis button.
#include "editors_ext/buttonedit/buttonedit.h"
#include "editors_ext/gallery/galleryeditors.h"

using namespace tarnel::editors_ext;

int MakeButtonEdit(const TGalleryCell& cell) {
  auto* edit = new TcxButtonEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetText("C:\\Data\\report.txt");
  return 21;
}
