// The gallery's push buttons: an enabled and a disabled one.
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/gallery/galleryeditors.h"
#include "platform/controls/forms.h"

using namespace tarnel::editors_ext;

// Puts two buttons side by side in the cell, each 95 wide and 105 apart, enables only the first,
// and returns 25, their fixed height, for the row's layout.
int MakeButton(const TGalleryCell& cell) {
  const char* captions[] = {"&OK", "Disabled"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new TcxButton(cell.Form);
    button->SetParent(cell.Form);
    button->SetBounds(cell.Bounds.Left + i * 105, cell.Bounds.Top, 95, 25);
    button->SetCaption(captions[i]);
    button->SetEnabled(i == 0);
    SetGalleryLook(button->LookAndFeel(), cell.Look);
  }
  return 25;
}
