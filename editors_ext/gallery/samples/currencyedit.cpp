// The gallery's currency edit with an amount.
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/gallery/galleryeditors.h"

using namespace tarnel::editors_ext;

int MakeCurrencyEdit(const TGalleryCell& cell) {
  auto* edit = new TcxCurrencyEdit(cell.Form);
  PlaceGalleryEdit(edit, cell, 200, 21);
  edit->SetValue(1234567.89);
  return 21;
}
