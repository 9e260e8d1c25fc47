// The gallery's stand-alone radio buttons: checked, unchecked, disabled.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"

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
    // Radio buttons that share a parent are one group, where one stays
    // checked: each shows its state in a box of its own.
    auto* box = new TPanel(cell.Form);
    box->SetParent(cell.Form);
    box->SetBevelOuter(bvNone);
    box->SetBounds(left, cell.Bounds.Top, 70, 20);
    auto* button = new TcxRadioButton(cell.Form);
    button->SetParent(box);
    button->SetBounds(0, 0, 70, 20);
    button->SetCaption(s.Caption);
    button->SetChecked(s.Checked);
    button->SetEnabled(s.Enabled);
    SetGalleryLook(button->LookAndFeel(), cell.Look);
    left += 72;
  }
  return 20;
}
