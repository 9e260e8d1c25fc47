// Data cells.
#include "grid/viewinfo/datacellviewinfo.h"

#include "editors/properties/editproperties.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/items/gridtableitem.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridTableDataCellViewInfo)

namespace {
constexpr TcxEditCapabilities capClickActivation = 1;
}

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxCustomGridViewInfo* gridViewInfo,
                                                           TcxCustomGridRecord* record, TcxCustomGridTableItem* item)
    : TcxCustomGridViewCellViewInfo(gridViewInfo), FRecord(record), FItem(item) {
  FItem->AddCell(this);
  FEditStyle = FItem->GetEditStyle();
}

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo() {
  MarkDestroying();
  if (FItem) {
    FItem->RemoveCell(this);
    FItem->ReleaseEditStyle();
  }
}

void TcxGridTableDataCellViewInfo::ItemRemoved() {
  FItem = nullptr;
  FEditStyle = nullptr;
}

TcxCustomGridTableView* TcxGridTableDataCellViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomEditProperties* TcxGridTableDataCellViewInfo::Properties() {
  return FItem ? FItem->GetPropertiesForRecord(FRecord) : nullptr;
}

bool TcxGridTableDataCellViewInfo::IsFocused() {
  return FItem && FItem->Focused() && FRecord->DrawFocused() && FItem->GetFocusedCellViewInfo() == this;
}

bool TcxGridTableDataCellViewInfo::IsEditing() { return IsFocused() && FItem->Editing(); }

bool TcxGridTableDataCellViewInfo::CanShowEditByMouse() {
  if (!FItem) return false;
  if (FItem->ShowButtons(FRecord->Focused())) return true;
  TcxCustomEditProperties* properties = Properties();
  return properties && (properties->GetEditCapabilities() & capClickActivation) != 0 &&
         (GridView()->OptionsBehavior()->ImmediateEditor || IsFocused());
}

void TcxGridTableDataCellViewInfo::GetEditBounds(TRect& r) {
  GetContentBounds(r);
  InflateRect(r, -1, -1);
  TRect area;
  GridViewInfo()->GetRecordsAreaBounds(area);
  if (r.Right > area.Right) r.Right = area.Right;
  if (r.Bottom > area.Bottom) r.Bottom = area.Bottom;
}

void TcxGridTableDataCellViewInfo::Update(bool recalculate) {
  TcxGridEditingController* editing = GridView()->Controller()->EditingController();
  bool wasNeeded = editing->EditUpdateNeeded();
  if (recalculate) Recalculate();
  Invalidate();
  if (!wasNeeded) editing->SetEditUpdateNeeded(false);
}

TClass TcxGridTableDataCellViewInfo::GetHitTestClass() { return &TcxGridRecordCellHitTest::StaticClass(); }

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
  auto* cellHitTest = static_cast<TcxGridRecordCellHitTest*>(hitTest);
  cellHitTest->GridView = GetGridView();
  cellHitTest->SetGridRecord(FRecord);
  cellHitTest->Item = FItem;
}

bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  if (!FItem) return false;
  FWasFocusedOnMouseDown = IsFocused();
  bool showByMouse = CanShowEditByMouse();
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableController* controller = view->Controller();
  TcxCustomGridView* guard = view;
  view->AddFreeGuard(&guard);
  bool savedAllow = controller->AllowCheckEdit;
  controller->AllowCheckEdit = false;
  auto restore = TScopeExit([&] {
    if (!guard) return;
    controller->AllowCheckEdit = savedAllow;
    guard->RemoveFreeGuard(&guard);
  });
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  viewInfo->AddWatchedCell(this);
  auto unwatch = TScopeExit([&] {
    if (guard) viewInfo->RemoveWatchedCell(this);
  });
  // The record takes a press of either button first: it becomes focused.
  bool handled = false;
  if ((button == mbLeft || button == mbRight) && static_cast<TcxGridRecordHitTest*>(hitTest)->CanSelect() &&
      view->GetSite()->IsFocused()) {
    controller->FocusRecord(FRecord);
    handled = true;
  }
  if (!guard || !viewInfo->IsCellAlive(this)) return handled;
  TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  if (!handled || controller->EditingController()->IsErrorOnEditExit() || !FItem) return handled;
  FItem->SetFocused(true);
  if (button == mbLeft && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && showByMouse && FItem)
    controller->EditingController()->ShowEditByMouse(FItem, shift, hitTest->Pos.X, hitTest->Pos.Y);
  return handled;
}

bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  TcxCustomGridViewCellViewInfo::MouseUp(hitTest, button, shift);
  TcxCustomGridTableView* view = GridView();
  if (view->DoCellClick(this, button, shift)) return true;
  if (!FItem || button != mbLeft || shift.Contains(ssShift) || shift.Contains(ssCtrl) || !IsFocused()) return false;
  if (IsEditing()) return false;
  TcxGridEditingController* editing = view->Controller()->EditingController();
  if (view->OptionsBehavior()->ImmediateEditor)
    editing->ShowEditByMouse(FItem, shift, hitTest->Pos.X, hitTest->Pos.Y);
  else if (FWasFocusedOnMouseDown && !view->Controller()->IsDblClick())
    editing->StartEditingByTimer(FItem);
  return true;
}
