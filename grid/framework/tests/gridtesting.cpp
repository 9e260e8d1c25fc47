// Test views and the recording grid control.
#include "grid/framework/tests/gridtesting.h"

#include "grid/framework/gridchanges.h"
#include "grid/site/gridcontroller.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::grid;

// Gives the test view its concrete helper classes and turns each change the recording grid runs
// into a line of its log.
IMPLEMENT_CLASS(TTestGridDataController)
IMPLEMENT_CLASS(TTestGridViewInfo)
IMPLEMENT_CLASS(TTestGridView)
IMPLEMENT_CLASS(TRecordingGridControl)

TClass TTestGridView::GetControllerClass() { return &TcxCustomGridController::StaticClass(); }
TClass TTestGridView::GetDataControllerClass() { return &TTestGridDataController::StaticClass(); }
TClass TTestGridView::GetPainterClass() { return &TcxCustomGridPainter::StaticClass(); }
TClass TTestGridView::GetViewDataClass() { return &TcxCustomGridViewData::StaticClass(); }
TClass TTestGridView::GetViewInfoClass() { return &TTestGridViewInfo::StaticClass(); }

// TcxGridLayoutChange loses its first 7 characters, so on view A it reads LayoutChange(A). A
// change without a view is put down to the grid.
std::string DescribeChange(TcxCustomGridChange* change) {
  std::string name = change->ClassName();
  if (name.rfind("TcxGrid", 0) == 0) name = name.substr(7);
  auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(change);
  std::string target = viewChange && viewChange->GridView() ? viewChange->GridView()->Name() : "grid";
  return name + "(" + target + ")";
}

void TRecordingGridControl::ExecuteChange(TcxCustomGridChange* change) {
  // Logged before running, so a change that raises is still recorded and one it sets off comes
  // after it.
  Log.push_back(DescribeChange(change));
  TcxGridControl::ExecuteChange(change);
}
