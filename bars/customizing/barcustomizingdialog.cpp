// The base of the small modal dialogs the customizing tools run.
#include "bars/customizing/barcustomizingdialog.h"

#include "bars/customizing/barcustomizing.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

IMPLEMENT_CLASS(TdxBarCustomizingDialog)

TdxBarCustomizingDialog::TdxBarCustomizingDialog(TComponent* owner) : TForm(owner) {}

void TdxBarCustomizingDialog::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // Owned by the main form, as forms are, the dialog would hand the
  // activation to that form as it closes, before the customizing window
  // takes it back; Wine then raises the main form over the floating bars
  // it owns, which stay under it.
  TCustomForm* customizing = dxBarGetCustomizingForm();
  if (customizing && customizing != this && customizing->HandleAllocated()) params.WndParent = customizing->Handle();
}

}  // namespace tarnel::bars
