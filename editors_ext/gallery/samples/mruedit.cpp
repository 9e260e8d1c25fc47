// The gallery's MRU edit: three recent texts, the first shown.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/mruedit/mruedit.h"
#include "platform/classes/stringlist.h"

using namespace tarnel::editors_ext;

int MakeMRUEdit(const TGalleryCell& cell) {
  auto* edit = new TcxCustomMRUEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->ActiveProperties()->Items()->SetText("report.sql\nschema.sql\nсхема.sql\n");
  edit->SetText("report.sql");
  return 21;
}
