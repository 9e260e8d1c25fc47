#include "grid/controller/gridtablecontroller.h"

#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridTableController)

TcxGridTableView* TcxGridTableController::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

void TcxGridTableController::SetMovingColumn(TcxGridColumn* value) {
  if (FMovingColumn == value) return;
  FMovingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}

void TcxGridTableController::SetSizingColumn(TcxGridColumn* value) {
  if (FSizingColumn == value) return;
  FSizingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}
