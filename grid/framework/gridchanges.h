// Change requests: what a view asks its grid control to recalculate,
// resize or repaint. The grid control runs a request at once or, inside an
// update bracket, queues it and merges the queue when the bracket closes:
// a cumulative request equal to one already queued is dropped, and a
// request that a later one makes superfluous (IsCompatibleWith) is dropped.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridView;
class TcxGridControl;
class TcxGridLevel;

class TcxCustomGridChange : public TObject {
  DECLARE_CLASS(TcxCustomGridChange, TObject)
public:
  TcxCustomGridChange() = default;
  // The grid control that runs the change; nullptr for a view without one.
  TcxGridControl* Control = nullptr;

  virtual void Execute() = 0;
  // Whether the later queued `change` makes this one superfluous.
  virtual bool IsCompatibleWith(TcxCustomGridChange* change) { return false; }
  // An equal change already queued absorbs this one.
  virtual bool IsCumulative() { return true; }
  virtual bool IsEqual(TcxCustomGridChange* change) { return change && change->ClassType() == ClassType(); }
  // May wait while the grid is locked.
  virtual bool IsLockable() { return true; }
};

class TcxCustomGridViewChange : public TcxCustomGridChange {
  DECLARE_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)
public:
  using CreateArgType = TcxCustomGridView;
  // A null view stands for the whole grid.
  explicit TcxCustomGridViewChange(TcxCustomGridView* gridView) : FGridView(gridView) {}
  TcxCustomGridView* GridView() const { return FGridView; }
  bool IsEqual(TcxCustomGridChange* change) override;

protected:
  // Whether `change` is of class `cls` (or a descendant) and bound to the
  // whole grid or to a master of this change's view, at any depth.
  bool IsForGridOrMaster(TcxCustomGridChange* change, TClass cls) const;

private:
  TcxCustomGridView* FGridView;
};

class TcxGridLayoutChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  // A later layout or size change of the whole grid or of a master.
  bool IsCompatibleWith(TcxCustomGridChange* change) override;
};

class TcxGridSizeChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)
public:
  explicit TcxGridSizeChange(TcxCustomGridView* gridView, bool keepMaster = false, bool updateGridViewOnly = false)
      : TcxCustomGridViewChange(gridView), KeepMaster(keepMaster), UpdateGridViewOnly(updateGridViewOnly) {}
  bool KeepMaster;
  bool UpdateGridViewOnly;
  void Execute() override;
  // A later data change of the same view.
  bool IsCompatibleWith(TcxCustomGridChange* change) override;
  bool IsEqual(TcxCustomGridChange* change) override;
};

// A repaint of the whole view (empty bounds) or of a rectangle; repaints
// are never merged.
class TcxGridViewChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridViewChange, TcxCustomGridViewChange)
public:
  explicit TcxGridViewChange(TcxCustomGridView* gridView) : TcxCustomGridViewChange(gridView) {}
  TcxGridViewChange(TcxCustomGridView* gridView, const TRect& updateBounds)
      : TcxCustomGridViewChange(gridView), UpdateBounds(updateBounds) {}
  TRect UpdateBounds;
  void Execute() override;
  bool IsCumulative() override { return false; }
};

// The record count of a view changed. It never waits for the grid lock:
// the records in front of the data must follow the data at once.
class TcxGridDataChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool IsLockable() override { return false; }
};

// What a drag hovering over a spot would open once it rests there.
class TcxCustomGridDragOpenInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridDragOpenInfo, TObject)
public:
  virtual bool Equals(TcxCustomGridDragOpenInfo* info) { return info && info->ClassType() == ClassType(); }
  virtual void Run() = 0;
};

class TcxGridDragOpenInfoTab : public TcxCustomGridDragOpenInfo {
  DECLARE_CLASS(TcxGridDragOpenInfoTab, TcxCustomGridDragOpenInfo)
public:
  explicit TcxGridDragOpenInfoTab(TcxGridLevel* level) : Level(level) {}
  TcxGridLevel* Level;
  bool Equals(TcxCustomGridDragOpenInfo* info) override;
  // Makes the level the active one.
  void Run() override;
};

}  // namespace tarnel::grid
