// The grid control's change queue, focus and level services.
#include "grid/control/gridcontrol.h"

#include <algorithm>
#include <memory>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/control/gridlevel.h"
#include "grid/framework/customgridview.h"
#include "grid/framework/gridchanges.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/timer.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridControlController)
IMPLEMENT_CLASS(TcxGridControl)

// --- The grid's controller -------------------------------------------------------------------------------

void TcxGridControlController::TTimerDeleter::operator()(TTimer* timer) const { delete timer; }

TcxGridControlController::~TcxGridControlController() { ClearDragOpenInfo(); }

void TcxGridControlController::SetDragOpenInfo(TcxCustomGridDragOpenInfo* info) {
  FRetiredTimer.reset();
  if (FDragOpenInfo && FDragOpenInfo->Equals(info)) {
    delete info;
    return;
  }
  delete FDragOpenInfo;
  FDragOpenInfo = info;
  if (FDragOpenTimer) {
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetEnabled(true);
  } else {
    FDragOpenTimer = new TTimer(nullptr);
    FDragOpenTimer->SetInterval(FControl->DragOpenDelay());
    FDragOpenTimer->SetOnTimer([this](TObject*) { DragOpenTimerFired(); });
  }
}

void TcxGridControlController::ClearDragOpenInfo() {
  FRetiredTimer.reset();
  FreeAndNil(FDragOpenTimer);
  FreeAndNil(FDragOpenInfo);
}

void TcxGridControlController::DragOpenTimerFired() {
  TcxCustomGridDragOpenInfo* info = FDragOpenInfo;
  FDragOpenInfo = nullptr;
  std::unique_ptr<TcxCustomGridDragOpenInfo> owned(info);
  // The timer goes before the info runs (running may start another
  // drag-open); it is only stopped here, since this runs inside its own
  // handler, and freed on the next use.
  if (FDragOpenTimer) {
    FDragOpenTimer->SetEnabled(false);
    FRetiredTimer.reset(FDragOpenTimer);
    FDragOpenTimer = nullptr;
  }
  if (owned) owned->Run();
}

// --- The grid control ----------------------------------------------------------------------------------

TcxGridControl::TcxGridControl(TComponent* owner) : TcxControl(owner) {
  FController = std::make_unique<TcxGridControlController>(this);
  FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
  FRootLevel = new TcxGridLevel(nullptr);
  FRootLevel->SetControlOfTree(this);
  SetTabStop(true);
}

TcxGridControl::~TcxGridControl() {
  Destroying();
  for (TcxCustomGridChange* change : FChanges) delete change;
  FChanges.clear();
  FController.reset();
  FFocusedView = nullptr;
  FActiveLevel = nullptr;
  // The views usually outlive the grid (a form frees its child controls
  // before its components): they take their sites back first, or the
  // window tree and the component list would free the sites under them.
  for (TcxCustomGridView* view : std::vector<TcxCustomGridView*>(FViews)) RemoveChildComponent(view);
  delete FRootLevel;
  FRootLevel = nullptr;
}

// --- Change queue ---------------------------------------------------------------------------------------

void TcxGridControl::BeginUpdate() { ++FLockCount; }

void TcxGridControl::EndUpdate() {
  if (FLockCount <= 0) return;
  if (--FLockCount == 0) ProcessChanges(FChanges);
}

void TcxGridControl::CancelUpdate() {
  if (FLockCount <= 0) return;
  if (--FLockCount == 0) {
    for (TcxCustomGridChange* change : FChanges) delete change;
    FChanges.clear();
  }
}

void TcxGridControl::AddChange(TcxCustomGridChange* change) {
  if (!IsUpdateLocked()) {
    ExecuteChange(change);
    return;
  }
  if (change->IsLockable()) {
    FChanges.push_back(change);
    return;
  }
  // A change that may not wait runs now, and so comes after everything
  // queued: queued changes it makes superfluous are dropped, as they would
  // be had it been queued behind them.
  std::erase_if(FChanges, [change](TcxCustomGridChange* queued) {
    if (!queued->IsCompatibleWith(change)) return false;
    delete queued;
    return true;
  });
  ExecuteChange(change);
}

void TcxGridControl::ExecuteChange(TcxCustomGridChange* change) {
  std::unique_ptr<TcxCustomGridChange> owned(change);
  owned->Control = this;
  if (!GetIsDestroying()) owned->Execute();
}

void TcxGridControl::ProcessChanges(std::vector<TcxCustomGridChange*>& queue) {
  // The working list is taken out of the queue first, so that changes
  // raised while it runs start a fresh queue (and, unlocked, run at once).
  std::vector<std::unique_ptr<TcxCustomGridChange>> work;
  std::vector<TcxCustomGridChange*> taken;
  taken.swap(queue);
  for (TcxCustomGridChange* change : taken) {
    std::unique_ptr<TcxCustomGridChange> owned(change);
    bool absorbed = owned->IsCumulative() &&
                    std::any_of(work.begin(), work.end(), [&](const auto& e) { return e->IsEqual(owned.get()); });
    if (!absorbed) work.push_back(std::move(owned));
  }
  for (size_t i = 0; i < work.size();) {
    bool superfluous = false;
    for (size_t j = i + 1; j < work.size() && !superfluous; ++j)
      superfluous = work[i]->IsCompatibleWith(work[j].get());
    if (superfluous)
      work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  // Each change is freed as it runs; a raising one leaves the rest freed
  // unrun by the list going out of scope.
  for (auto& change : work) ExecuteChange(change.release());
}

bool TcxGridControl::IsLayoutQueued(TcxCustomGridView* view) const {
  if (!IsUpdateLocked() || !view || !FActiveLevel || FActiveLevel->GridView() != view) return false;
  return std::any_of(FChanges.begin(), FChanges.end(), [view](TcxCustomGridChange* change) {
    if (!change->InheritsFrom(&TcxGridLayoutChange::StaticClass()) &&
        !change->InheritsFrom(&TcxGridSizeChange::StaticClass()))
      return false;
    TcxCustomGridView* target = static_cast<TcxCustomGridViewChange*>(change)->GridView();
    return !target || target == view;
  });
}

void TcxGridControl::RemoveViewChanges(TcxCustomGridView* view) {
  std::erase_if(FChanges, [view](TcxCustomGridChange* change) {
    auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(change);
    if (!viewChange || viewChange->GridView() != view) return false;
    delete change;
    return true;
  });
}

void TcxGridControl::SizeChanged() { RecalculateLayout(); }
void TcxGridControl::LayoutChanged() { RecalculateLayout(); }

void TcxGridControl::RecalculateLayout() {
  // The grid shows the active top level's view over its whole client area.
  if (FActiveLevel && FActiveLevel->GridView() && !GetIsDestroying()) {
    TcxCustomGridView* view = FActiveLevel->GridView();
    if (view->CanRecalculate()) {
      // A layout asked for while one is made does not run.
      const bool laidOut = !view->ViewInfo()->IsCalculating();
      view->ViewInfo()->Calculate(GetClientBounds());
      // The view paints in a window of its own, which invalidating the grid
      // leaves as it was: rows that moved (sorted, grouped) would stay.
      if (TcxGridSite* site = view->GetSite()) {
        site->Invalidate();
        if (laidOut) view->ViewInfo()->LayoutRepainted();
      }
    }
  }
  Invalidate();
}

void TcxGridControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  SizeChanged();
}

// --- Levels, views and focus ------------------------------------------------------------------------------

void TcxGridControl::SetActiveLevel(TcxGridLevel* value) {
  if (!value) value = FRootLevel ? FRootLevel->GetFirstVisibleItem() : nullptr;
  if (FActiveLevel == value) return;
  FActiveLevel = value;
  LayoutChanged();
  if (!GetIsLoading()) ActiveTabChanged(value);
  SetFocusedView(value ? value->GridView() : nullptr);
}

TcxCustomGridView* TcxGridControl::FindViewToFocus() {
  for (TcxCustomGridView* view = FFocusedView ? FFocusedView->GetMasterGridView() : nullptr; view;
       view = view->GetMasterGridView())
    if (!view->IsDestroying()) return view;
  if (FRootLevel)
    for (int i = 0; i < FRootLevel->Count(); ++i) {
      TcxCustomGridView* view = FRootLevel->Items(i)->GridView();
      if (view && !view->IsDestroying()) return view;
    }
  return nullptr;
}

void TcxGridControl::SetFocusedView(TcxCustomGridView* value) {
  if (value && !value->CanFocus()) return;
  if (value && value == FFocusedView) return;
  if (!GetIsDestroying() &&
      ((!value && FActiveLevel && FActiveLevel->GridView()) || (value && value->IsDestroying())))
    value = FindViewToFocus();
  if (value == FFocusedView) return;
  TcxCustomGridView* prev = FFocusedView;
  FFocusedView = value;
  if (prev && !prev->IsDestroying()) {
    bool hadFocus = HandleAllocated() && Focused();
    try {
      prev->FocusedChanged(false);
    } catch (...) {
      FFocusedView = prev;
      throw;
    }
    if (hadFocus && !Focused() && CanFocus()) TcxControl::SetFocus();
  }
  if (value) {
    value->FocusedChanged(true);
    if (value->Level()) value->Level()->SetActive(true);
  } else if (IsFocused() && CanFocusEx() && HandleAllocated() && !Focused()) {
    TcxControl::SetFocus();
  }
  FocusedViewChanged(prev, value);
}

void TcxGridControl::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TcxCustomGridView* active = FActiveLevel ? FActiveLevel->GridView() : nullptr;
  if (active && active->CanFocus())
    SetFocusedView(active);
  else
    SetFocusedView(nullptr);
}

void TcxGridControl::SetFocusedState(bool value) {
  if (GetIsDestroying()) return;
  if ((value && !FFocusedState) || (!value && !IsFocused())) FFocusedState = value;
}

bool TcxGridControl::IsFocused() {
  // One question to the window system answers for the grid and every view's
  // site: under Wine each is a round trip to the server, and painting the
  // focused row asks once a frame.
  HWND focus = GetFocus();
  if (!focus) return false;
  if (HandleAllocated() && Handle() == focus) return true;
  // A site of one of the views holds the focus for the grid.
  for (TcxCustomGridView* view : FViews)
    if (view->GetSite() && view->GetSite()->HandleAllocated() && view->GetSite()->Handle() == focus) return true;
  return false;
}

void TcxGridControl::AddChildComponent(TcxControlChildComponent* component) {
  TcxControl::AddChildComponent(component);
  if (auto* view = dynamic_cast<TcxCustomGridView*>(component))
    if (std::find(FViews.begin(), FViews.end(), view) == FViews.end()) FViews.push_back(view);
}

void TcxGridControl::RemoveChildComponent(TcxControlChildComponent* component) {
  if (auto* view = dynamic_cast<TcxCustomGridView*>(component)) {
    // No queued change of a view that leaves may run.
    RemoveViewChanges(view);
    std::erase(FViews, view);
    if (FFocusedView == view) FFocusedView = nullptr;
  }
  TcxControl::RemoveChildComponent(component);
}

// --- Notifications ----------------------------------------------------------------------------------------

void TcxGridControl::AddListener(TcxGridNotificationListener* listener) {
  if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end()) FListeners.push_back(listener);
}

void TcxGridControl::RemoveListener(TcxGridNotificationListener* listener) { std::erase(FListeners, listener); }

void TcxGridControl::SendNotifications(int kind, TMessage* message) {
  for (TcxGridNotificationListener* listener : std::vector<TcxGridNotificationListener*>(FListeners))
    if (kind >= 0 && kind < 8 && (listener->Kinds & (1u << kind)) && listener->Notify) listener->Notify(kind, message);
}

void TcxGridControl::NotifyStructureChanged() {
  if (StructureNavigator) StructureNavigator();
}

void TcxGridControl::NotifyNavigators() {
  if (FNavigatorNotifier) FNavigatorNotifier->NotifyAll();
}

}  // namespace tarnel::grid
