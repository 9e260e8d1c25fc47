// The gallery's date edit with a date.
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/gallery/galleryeditors.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::editors_ext;

int MakeDateEdit(const TGalleryCell& cell) {
  auto* edit = new TcxDateEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetDate(EncodeDate(2024, 3, 15));
  return 21;
}
