// Running the small modal dialogs of the customizing tools.
#pragma once

#include "bars/customizing/barcustomizing.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Makes a dialog from its form resource with the customizing window's
// font, lets `setup` fill it, runs it modally and lets `accept` read it
// when it closed with OK (the answer). The dialog is freed in every case.
template <class TDialog, class TSetup, class TAccept>
bool dxBarRunDialog(TSetup setup, TAccept accept) {
  TDialog* dialog = TCustomForm::Create<TDialog>(nullptr);
  TScopeExit free([dialog] { dialog->Free(); });
  if (TCustomForm* owner = dxBarGetCustomizingForm()) dialog->Font()->Assign(owner->Font());
  setup(dialog);
  if (dialog->ShowModal() != mrOk) return false;
  accept(dialog);
  return true;
}

}  // namespace tarnel::bars
