// A grid control shown on a form.
#include "grid/tableview/tests/gridonform.h"

#include "grid/control/gridlevel.h"

using namespace tarnel::grid;

// Builds a form holding a recording grid; Show then gives the view its level before the form
// appears, and handles the waiting messages before it returns the level.
TGridOnForm::TGridOnForm() : Form(MakeForm<TForm>()) {
  Form->SetBounds(50, 50, 500, 300);
  Grid = new TRecordingGridControl(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 450, 250);
}

TcxGridLevel* TGridOnForm::Show(TcxCustomGridView* view) {
  auto* level = new TcxGridLevel(Form.get());
  Grid->RootLevel()->AddItem(level);
  level->SetGridView(view);
  Form->Show();
  PumpMessages();
  return level;
}
