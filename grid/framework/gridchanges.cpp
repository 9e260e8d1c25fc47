// Change requests and their merge rules; drag-open infos.
#include "grid/framework/gridchanges.h"

#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/framework/customgridview.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Carries out requests to lay out, resize or repaint a view or to pass on a new record count, and
// decides which queued requests a later one makes needless. A null view means the whole grid for
// layout and size requests, and nothing to do for repaints and record counts. A size request
// climbs from master to master until a view without one passes it to the grid control. The
// drag-open info compares and activates a level.
IMPLEMENT_CLASS(TcxCustomGridChange)
IMPLEMENT_CLASS(TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridLayoutChange)
IMPLEMENT_CLASS(TcxGridSizeChange)
IMPLEMENT_CLASS(TcxGridViewChange)
IMPLEMENT_CLASS(TcxGridDataChange)
IMPLEMENT_CLASS(TcxCustomGridDragOpenInfo)
IMPLEMENT_CLASS(TcxGridDragOpenInfoTab)

bool TcxCustomGridViewChange::IsEqual(TcxCustomGridChange* change) {
  return TcxCustomGridChange::IsEqual(change) && static_cast<TcxCustomGridViewChange*>(change)->FGridView == FGridView;
}

// The class test comes first because it makes the cast valid, so cls must be a view change class.
// A request for this same view does not count, only one for the whole grid or for a master above
// it. If this request is itself for the whole grid, only another whole-grid request matches.
bool TcxCustomGridViewChange::IsForGridOrMaster(TcxCustomGridChange* change, TClass cls) const {
  if (!change || !change->InheritsFrom(cls)) return false;
  TcxCustomGridView* other = static_cast<TcxCustomGridViewChange*>(change)->FGridView;
  return other == nullptr || (FGridView && FGridView->HasAsMaster(other));
}

void TcxGridLayoutChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view) {
    if (Control) Control->RecalculateLayout();
  } else if (view->CanRecalculate()) {
    TcxGridSite* site = view->GetSite();
    TRect bounds = site->BoundsRect();
    if (!IsRectEmpty(bounds)) {
      // A layout asked for while one is made does not run.
      const bool laidOut = !view->ViewInfo()->IsCalculating();
      view->ViewInfo()->Calculate(bounds);
      site->Invalidate();
      // Uses the flag read before Calculate, so a layout request arriving in the middle of a
      // running calculation does not report a finished layout.
      if (laidOut) view->ViewInfo()->LayoutRepainted();
    }
  }
  if (Control) Control->ViewLayoutChanged(view);
}

bool TcxGridLayoutChange::IsCompatibleWith(TcxCustomGridChange* change) {
  return IsForGridOrMaster(change, &TcxGridLayoutChange::StaticClass()) ||
         IsForGridOrMaster(change, &TcxGridSizeChange::StaticClass());
}

void TcxGridSizeChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view) {
    if (!Control) return;
    TcxGridLevel* active = Control->ActiveLevel();
    if (active && active->GridView())
      active->GridView()->SizeChanged(false, KeepMaster);
    else
      Control->SizeChanged();
    return;
  }
  if (!view->CanRecalculate()) return;
  // Cached values go first, since each path below leads to a new layout that would otherwise reuse
  // them.
  view->ViewInfoCache()->UnassignValues(KeepMaster);
  if (UpdateGridViewOnly && KeepMaster) {
    view->LayoutChanged(true);
  } else if (TcxCustomGridView* master = view->GetMasterGridView()) {
    // The master's request always has UpdateGridViewOnly false, so its own Execute goes on to the
    // next master or the grid control. Changed takes over the new object even when it returns
    // false; this view then lays out alone.
    if (!master->Changed(new TcxGridSizeChange(master, KeepMaster, false))) view->LayoutChanged(true);
  } else if (view->GridControl()) {
    view->GridControl()->SizeChanged();
  } else {
    view->LayoutChanged(true);
  }
}

bool TcxGridSizeChange::IsCompatibleWith(TcxCustomGridChange* change) {
  return change && change->InheritsFrom(&TcxGridDataChange::StaticClass()) &&
         static_cast<TcxCustomGridViewChange*>(change)->GridView() == GridView();
}

bool TcxGridSizeChange::IsEqual(TcxCustomGridChange* change) {
  return TcxCustomGridViewChange::IsEqual(change) &&
         static_cast<TcxGridSizeChange*>(change)->UpdateGridViewOnly == UpdateGridViewOnly;
}

void TcxGridViewChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view || !view->GetSite()) return;
  if (IsRectEmpty(UpdateBounds))
    view->GetSite()->Invalidate();
  else
    view->GetSite()->InvalidateRect(UpdateBounds, false);
}

void TcxGridDataChange::Execute() {
  if (GridView()) GridView()->RecordCountChanged();
}

bool TcxGridDragOpenInfoTab::Equals(TcxCustomGridDragOpenInfo* info) {
  return TcxCustomGridDragOpenInfo::Equals(info) && static_cast<TcxGridDragOpenInfoTab*>(info)->Level == Level;
}

void TcxGridDragOpenInfoTab::Run() {
  if (Level) Level->SetActive(true);
}

}  // namespace tarnel::grid
