// The gallery's radio group: five items in two columns, the second chosen.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/radiogroup/radiogroup.h"

using namespace tarnel::editors_ext;

int MakeRadioGroup(const TGalleryCell& cell) {
  auto* group = new TcxRadioGroup(cell.Form);
  PlaceGalleryEdit(group, cell, 200, 90);
  group->SetCaption("Колір / Colour");
  group->Properties()->SetColumns(2);
  for (const char* caption : {"Червоний", "Green", "Blue", "Cyan", "Magenta"})
    group->Properties()->Items()->Add()->SetCaption(caption);
  group->SetItemIndex(1);
  return 90;
}
