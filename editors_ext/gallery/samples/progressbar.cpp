// The gallery's progress bar at 60 of 100, its text shown.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/progressbar/progressbar.h"

using namespace tarnel::editors_ext;

int MakeProgressBar(const TGalleryCell& cell) {
  auto* bar = new TcxProgressBar(cell.Form);
  PlaceGalleryEdit(bar, cell, 200, 21);
  bar->Properties()->SetMax(100);
  bar->Properties()->SetShowText(true);
  bar->SetPosition(60);
  return 21;
}
