// The controller of the table view "Table": on top of the table views'
// controller it marks the column a drag is moving or sizing, so that its
// header can show it while the drag runs.
#pragma once

#include "grid/controller/tablecontroller.h"

class TcxGridColumn;
class TcxGridTableView;

class TcxGridTableController : public TcxCustomGridTableController {
  DECLARE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  TcxGridTableView* TableView() const;

  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* value);
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* value);

private:
  TcxGridColumn* FMovingColumn = nullptr;
  TcxGridColumn* FSizingColumn = nullptr;
};
