// The gallery's track bar at 3 of 10.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/trackbar/trackbar.h"

using namespace tarnel::editors_ext;

// Places a track bar in the cell, sets its maximum before its position and returns its height of
// 40.
int MakeTrackBar(const TGalleryCell& cell) {
  auto* bar = new TcxTrackBar(cell.Form);
  PlaceGalleryEdit(bar, cell, 200, 40);
  bar->Properties()->SetMax(10);
  bar->SetPosition(3);
  return 40;
}
