// The tree list's side of its customizing form: making, showing and
// closing it, and whether a screen point lies over it.
#include "treelist/customizing/customizingform.h"
#include "treelist/core/customtreelist.h"

#include "platform/graphics/geometry.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

bool TCustomdxTreeList::IsOverCustomizingForm(const TPoint& screenPos) {
  if (!FCustomizingForm || !FCustomizingForm->Visible() || !FCustomizingForm->HandleAllocated()) return false;
  return PtInRect(FCustomizingForm->ClientRect(), FCustomizingForm->ScreenToClient(screenPos));
}

void TCustomdxTreeList::ShowCustomizingForm() {
  if (!FCustomizingForm) {
    FCustomizingForm = new TdxTreeListCustomizingForm(this);
    FCustomizingForm->SetFlat(FLook != TdxTreeListLook::Standard);
    FCustomizingForm->RefreshLists();
  }
  FCustomizingForm->Show();
}

void TCustomdxTreeList::CloseCustomizingForm() {
  TdxTreeListCustomizingForm* form = FCustomizingForm;
  FCustomizingForm = nullptr;
  delete form;
}

void TCustomdxTreeList::SetCustomizingHiddenBandColumns(bool value) {
  if (FCustomizingHiddenBandColumns == value) return;
  FCustomizingHiddenBandColumns = value;
  if (FCustomizingForm) FCustomizingForm->RefreshLists();
}

}  // namespace tarnel::treelist
