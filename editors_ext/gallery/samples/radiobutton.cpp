// The gallery's stand-alone radio buttons: checked, unchecked, disabled.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "platform/controls/forms.h"

using namespace tarnel::editors_ext;

int MakeRadioButton(const TGalleryCell& cell) {
  struct TState {
    const char* Caption;
    bool Checked;
    bool Enabled;
  };
  const TState states[] = {{"On", true, true}, {"Off", false, true}, {"Disabled", true, false}};
  int left = cell.Bounds.Left;
  for (const TState& s : states) {
    auto* button = new TcxRadioButton(cell.Form);
    button->SetParent(cell.Form);
    button->SetBounds(left, cell.Bounds.Top, 70, 20);
    button->SetCaption(s.Caption);
    button->SetChecked(s.Checked);
    button->SetEnabled(s.Enabled);
    SetGalleryLook(button->LookAndFeel(), cell.Look);
    left += 72;
  }
  return 20;
}
