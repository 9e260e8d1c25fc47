// Record and focused-record change requests.
#include "grid/data/gridrecordchanges.h"

#include "grid/controller/tablecontroller.h"
#include "grid/tableview/customtableview.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridRecordChange)
IMPLEMENT_CLASS(TcxGridFocusedRecordChange)

void TcxGridRecordChange::Execute() {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  if (!view || !Record.Assigned() || view->ViewData() != Record.ViewData) return;
  TcxCustomGridRecord* record = Record.Get();
  if (!record) return;
  if (Item && (Item->GridView() != view || Item->VisibleIndex() < 0)) return;
  if (!view->CanRecalculate()) return;
  TRect bounds;
  if (view->RecalculateRecord(record, Item, bounds)) view->ViewChanged(bounds);
}

bool TcxGridRecordChange::IsCompatibleWith(TcxCustomGridChange* change) {
  auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(change);
  if (!viewChange || viewChange->GridView() != GridView()) return false;
  return dynamic_cast<TcxGridLayoutChange*>(change) || dynamic_cast<TcxGridSizeChange*>(change) ||
         dynamic_cast<TcxGridDataChange*>(change);
}

bool TcxGridRecordChange::IsEqual(TcxCustomGridChange* change) {
  if (!TcxCustomGridViewChange::IsEqual(change)) return false;
  auto* other = static_cast<TcxGridRecordChange*>(change);
  return other->Record == Record && other->RecordIndex == RecordIndex && other->Item == Item;
}

void TcxGridFocusedRecordChange::Execute() {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  if (!view || !view->CanRecalculate()) return;
  TcxCustomGridTableController* controller = view->Controller();
  controller->MakeFocusedItemValid();
  // A record that took the focus is scrolled into view.
  const int layouts = view->ViewInfo()->RepaintedLayoutCount();
  if (FocusedRecordIndex != PrevFocusedRecordIndex || NewItemRecordFocusingChanged)
    controller->MakeFocusedRecordVisible();
  // Laid out in full since the focus moved (by the scroll, or by a layout
  // queued with this change), the rows were laid out with the focus as it
  // is now and are all painted anew: none needs it on its own.
  const int now = view->ViewInfo()->RepaintedLayoutCount();
  if (now != layouts || (RepaintedLayoutsAsked >= 0 && now > RepaintedLayoutsAsked)) return;
  int rowCount = view->DataController()->GetRowCount();
  if (PrevFocusedRecordIndex >= 0 && PrevFocusedRecordIndex < rowCount) view->InvalidateRecord(PrevFocusedRecordIndex);
  if (FocusedRecordIndex >= 0 && FocusedRecordIndex < rowCount) view->InvalidateRecord(FocusedRecordIndex);
  if (NewItemRecordFocusingChanged) view->InvalidateNewItemRecord();
}

}  // namespace tarnel::grid
