// A grid control shown on a form, for tests that need the view's site,
// canvas and client width: the form is 500 by 300 pixels, the grid 450 by
// 250 at its top left corner.
#pragma once

#include "grid/framework/tests/gridtesting.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

namespace tarnel::grid { class TcxGridLevel; }

struct TGridOnForm {
  TGridOnForm();
  // Puts the view on a new level under the root and shows the form.
  TcxGridLevel* Show(TcxCustomGridView* view);

  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
};
