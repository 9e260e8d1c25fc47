// The grid control: the custom control that owns the level tree and runs
// the change requests of its views: at once, or queued while it is locked
// and merged when the outermost update bracket closes. It also keeps the
// focused view, the active top level and the notification listeners.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "lookandfeel/control/cxcontrol.h"
#include "platform/rtl/sets.h"
#include "grid/namespace.h"

class TTimer;

namespace tarnel::editors_ext {
class TcxNavigatorControlNotifier;
}

namespace tarnel::grid {

class TcxCustomGridChange;
class TcxCustomGridDragOpenInfo;
class TcxCustomGridView;
class TcxGridControl;
class TcxGridLevel;

// The grid's own controller: the timer that opens what a hovering drag
// rests on (a tab, an expand button) once it rested for DragOpenDelay.
class TcxGridControlController : public TObject {
  DECLARE_CLASS(TcxGridControlController, TObject)
public:
  explicit TcxGridControlController(TcxGridControl* control) : FControl(control) {}
  ~TcxGridControlController() override;
  TcxGridControl* Control() const { return FControl; }
  TcxCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo; }
  TTimer* DragOpenTimer() const { return FDragOpenTimer; }
  // Takes the info over: an equal one keeps the running timer; another
  // replaces it and restarts the timer.
  void SetDragOpenInfo(TcxCustomGridDragOpenInfo* info);
  void ClearDragOpenInfo();
  // Runs the info and frees it and the timer, also when running raises.
  void DragOpenTimerFired();

private:
  TcxGridControl* FControl;
  TcxCustomGridDragOpenInfo* FDragOpenInfo = nullptr;
  TTimer* FDragOpenTimer = nullptr;
  struct TTimerDeleter {
    void operator()(TTimer* timer) const;
  };
  std::unique_ptr<TTimer, TTimerDeleter> FRetiredTimer;
};

// A listener of grid notifications: kinds 0 to 7 it subscribes to; for a
// key message it may set the message's Result to mark it handled.
struct TcxGridNotificationListener {
  uint8_t Kinds = 0; // bit n: kind n
  std::function<void(int kind, TMessage* message)> Notify;
};

class TcxGridControl : public TcxControl {
  DECLARE_CLASS(TcxGridControl, TcxControl)
public:
  explicit TcxGridControl(TComponent* owner);
  ~TcxGridControl() override;

  // --- Update bracket and change queue -----------------------------------------------
  void BeginUpdate();
  // At zero the queued changes are merged and run.
  void EndUpdate();
  // At zero the queued changes are dropped.
  void CancelUpdate();
  bool IsUpdateLocked() const { return FLockCount > 0; }
  int LockCount() const { return FLockCount; }
  // Takes the change over: queued when lockable and locked, else run.
  void AddChange(TcxCustomGridChange* change);
  // Runs the change (unless the grid is being destroyed) and frees it,
  // also when it raises.
  virtual void ExecuteChange(TcxCustomGridChange* change);
  // Drops every queued change bound to the view.
  void RemoveViewChanges(TcxCustomGridView* view);
  int QueuedChangeCount() const { return static_cast<int>(FChanges.size()); }
  // Whether the view is laid out anew when the update bracket closes: the
  // grid is locked with a size or layout change of the view or of the
  // whole grid queued, and the view is the active level's (the one such a
  // change lays out).
  bool IsLayoutQueued(TcxCustomGridView* view) const;
  // Told after every executed layout change (nullptr: the whole grid).
  virtual void ViewLayoutChanged(TcxCustomGridView* view) {}
  // The lighter re-layout refits the views in the current structure; the
  // stronger one rebuilds it.
  virtual void SizeChanged();
  virtual void LayoutChanged();
  // Recalculates and repaints the grid's own layout.
  virtual void RecalculateLayout();

  // --- Levels, views and focus -------------------------------------------------------
  TcxGridLevel* RootLevel() const { return FRootLevel; }
  TcxGridLevel* ActiveLevel() const { return FActiveLevel; }
  // nullptr means the first visible top level.
  void SetActiveLevel(TcxGridLevel* value);
  TcxCustomGridView* FocusedView() const { return FFocusedView; }
  void SetFocusedView(TcxCustomGridView* value);
  void CheckFocusedView();
  bool FocusedState() const { return FFocusedState; }
  void SetFocusedState(bool value);
  // While set, sites act as focused whatever the window focus is.
  bool ActsFocused() const { return FActsFocused; }
  void SetActsFocused(bool value) { FActsFocused = value; }
  bool IsFocused() override;
  void BoundsChanged() override;
  // The views attached to the grid, in attaching order.
  int ViewCount() const { return static_cast<int>(FViews.size()); }
  TcxCustomGridView* Views(int index) const { return FViews.at(static_cast<size_t>(index)); }
  void AddChildComponent(TcxControlChildComponent* component) override;
  void RemoveChildComponent(TcxControlChildComponent* component) override;

  TcxGridControlController* Controller() const { return FController.get(); }
  // Milliseconds a drag rests on a spot before it opens.
  uint32_t DragOpenDelay() const { return FDragOpenDelay; }
  void SetDragOpenDelay(uint32_t value) { FDragOpenDelay = value; }

  // --- Notifications -----------------------------------------------------------------
  void AddListener(TcxGridNotificationListener* listener);
  void RemoveListener(TcxGridNotificationListener* listener);
  void SendNotifications(int kind, TMessage* message = nullptr);
  // A structure display (a design tool) that refreshes on NotifyStructureChanged.
  std::function<void()> StructureNavigator;
  void NotifyStructureChanged();
  // The external navigators that follow the grid's focused view.
  TcxNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier.get(); }
  // The navigators re-read their button states.
  void NotifyNavigators();
  // Told after the active top level or the focused view changed.
  virtual void ActiveTabChanged(TcxGridLevel* level) {}
  virtual void FocusedViewChanged(TcxCustomGridView* prev, TcxCustomGridView* focused) {}

private:
  TcxCustomGridView* FindViewToFocus();
  void ProcessChanges(std::vector<TcxCustomGridChange*>& queue);

  std::unique_ptr<TcxGridControlController> FController;
  std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  uint32_t FDragOpenDelay = 800;
  int FLockCount = 0;
  std::vector<TcxCustomGridChange*> FChanges;
  TcxGridLevel* FRootLevel = nullptr;
  TcxGridLevel* FActiveLevel = nullptr;
  TcxCustomGridView* FFocusedView = nullptr;
  bool FFocusedState = false;
  bool FActsFocused = false;
  std::vector<TcxCustomGridView*> FViews;
  std::vector<TcxGridNotificationListener*> FListeners;
};

}  // namespace tarnel::grid
