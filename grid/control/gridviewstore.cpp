// The view store.
#include "grid/control/gridviewstore.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/framework/customgridview.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridViewStore)

TcxGridViewStore::~TcxGridViewStore() {
  // The store does not own the views. Clearing their back pointers keeps a view that outlives the
  // store from pointing at freed memory.
  for (TcxCustomGridView* view : std::vector<TcxCustomGridView*>(FViews)) view->FStore = nullptr;
}

void TcxGridViewStore::AddView(TcxCustomGridView* view) {
  // A view already held keeps its place, and its master relation is not reset a second time.
  if (std::find(FViews.begin(), FViews.end(), view) != FViews.end()) return;
  FViews.push_back(view);
  view->FStore = this;
  view->DataController()->SetMasterRelation(nullptr, true);
}

void TcxGridViewStore::RemoveView(TcxCustomGridView* view) {
  std::erase(FViews, view);
  view->FStore = nullptr;
  if (TcxGridControl* grid = view->GridControl()) grid->RemoveViewChanges(view);
}

}  // namespace tarnel::grid
