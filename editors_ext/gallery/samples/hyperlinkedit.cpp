// The gallery's hyperlink edit with a link.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"

using namespace tarnel::editors_ext;

int MakeHyperLinkEdit(const TGalleryCell& cell) {
  auto* edit = new TcxHyperLinkEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetText("https://example.org/");
  return 21;
}
