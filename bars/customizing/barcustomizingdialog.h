// The base of the small modal dialogs the customizing tools run.
#pragma once

#include "platform/controls/forms.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// A dialog the customizing tools run modally (a bar or category name, a
// new item, group members). While the customizing window exists it owns
// the dialog's window, so that closing the dialog hands the activation
// straight back to it.
class TdxBarCustomizingDialog : public TForm {
  DECLARE_CLASS(TdxBarCustomizingDialog, TForm)
public:
  explicit TdxBarCustomizingDialog(TComponent* owner);

protected:
  void CreateParams(TCreateParams& params) override;
};

}  // namespace tarnel::bars
