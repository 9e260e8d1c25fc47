// The gallery's time edit at 14:35:20.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/timeedit/timeedit.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::editors_ext;

// Places a time edit in the cell, sets a fixed time with no milliseconds and returns its height of
// 21.
int MakeTimeEdit(const TGalleryCell& cell) {
  auto* edit = new TcxTimeEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetTime(EncodeTime(14, 35, 20, 0));
  return 21;
}
