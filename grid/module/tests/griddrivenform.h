// What the grid's driven programs share: a borderless form whose grid
// control, with one table view, fills it but for a 10-pixel margin, shows
// the view and writes the state as it changes, and the start-up steps a
// grid with the editors needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/module/gridmodule.h"
#include "grid/table/gridtableview.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

class TGridDrivenForm : public TForm {
public:
  TGridDrivenForm(const std::string& stateFile, const std::string& caption, int width, int height)
      : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption(caption);
    SetBorderStyle(bsNone);
    SetBounds(0, 0, width, height);
    SetKeyPreview(true);
    Grid = new TcxGridControl(this);
    Grid->SetParent(this);
    Grid->SetBounds(10, 10, width - 20, height - 20);
    View = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    View->SetName("View");
  }

  TcxGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;

protected:
  // Each shown column's caption followed by a blank, "|", then each
  // grouped column's caption after a blank.
  std::string ColumnLayout() {
    std::string layout;
    for (int i = 0; i < View->VisibleColumnCount(); ++i) layout += View->VisibleColumns(i)->Caption() + " ";
    layout += "|";
    for (int i = 0; i < View->GroupedItemCount(); ++i) layout += " " + View->GroupedItems(i)->Caption();
    return layout;
  }
  // Shows the view on a level of the grid and runs `writeState` every
  // 100 ms, so that the state file follows every change.
  void ShowViewWritingState(std::function<void()> writeState) {
    auto* level = new TcxGridLevel(this);
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([writeState = std::move(writeState)](TObject*) { writeState(); });
  }

  TDrivenStateFile FState;
};

inline std::vector<TModuleStep> GridDrivenModules() {
  std::vector<TModuleStep> modules = EditorsExtModules();
  for (const TModuleStep& step : GridModules()) modules.push_back(step);
  return modules;
}
