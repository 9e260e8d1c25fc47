// The gallery's blob editors: a memo blob shown as text and a picture blob
// shown as its icon.
#include "editors_ext/blobedit/blobedit.h"
#include "editors_ext/gallery/galleryeditors.h"

using namespace tarnel::editors_ext;

int MakeBlobEdit(const TGalleryCell& cell) {
  auto* memo = new TcxCustomBlobEdit(cell.Form);
  PlaceGalleryEdit(memo, cell, 95, 21);
  memo->ActiveProperties()->SetBlobEditKind(bekMemo);
  memo->ActiveProperties()->SetBlobPaintStyle(bpsText);
  memo->SetEditValue(Variant(std::string("Нотатки / Notes")));
  auto* picture = new TcxCustomBlobEdit(cell.Form);
  TGalleryCell right{cell.Form, cell.Look, Bounds(cell.Bounds.Left + 105, cell.Bounds.Top, 95, 0)};
  PlaceGalleryEdit(picture, right, 95, 21);
  picture->ActiveProperties()->SetBlobEditKind(bekPict);
  return 21;
}
