// Dragging controls: the drag object that travels with the mouse, the
// CM_DRAG messages that let targets accept it (OnDragOver) and take it
// (OnDragDrop), and the end notice to the source (OnEndDrag). A drag runs
// while a hidden window holds the mouse capture; Escape or losing the
// capture cancels it.
#pragma once

#include <cstdint>

#include "platform/rtl/object.h"
#include "platform/controls/control.h"
#include "platform/graphics/geometry.h"

class TDragImageList;

enum TDragMessage : uint8_t { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

// What CM_DRAG carries in LParam (WParam is the TDragMessage).
struct TDragRec {
  TPoint Pos;  // screen coordinates
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;
};

// One drag in progress: what is dragged, the cursor it shows over targets
// and the image it moves. Made when a drag starts and told once, through
// Finished, when it ends.
class TDragObject : public TObject {
  DECLARE_CLASS(TDragObject, TObject)
public:
  TDragObject() = default;
  ~TDragObject() override;
  // crDrag over a target that accepts, crNoDrop elsewhere.
  virtual TCursor GetDragCursor(bool accepted, int x, int y);
  // Told once when the drag ends: the target and the point in its client
  // coordinates, or nullptr and the screen point when no target took it.
  virtual void Finished(TObject* target, int x, int y, bool accepted) {}
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual void ShowDragImage() {}
  virtual void HideDragImage() {}
  // The object events see as Source: the dragged control for control drags.
  virtual TObject* SourceObject() { return this; }

  TPoint DragPos() const { return FDragPos; }
  TControl* DragTarget() const { return FDragTarget; }
  bool Dropped() const { return FDropped; }
  bool Cancelling() const { return FCancelling; }

private:
  friend struct TDragSession;
  TPoint FDragPos;
  TControl* FDragTarget = nullptr;
  bool FDropped = false;
  bool FCancelling = false;
};

// Drags a control; the source's OnEndDrag hears how it ended.
class TBaseDragControlObject : public TDragObject {
  DECLARE_CLASS(TBaseDragControlObject, TDragObject)
public:
  explicit TBaseDragControlObject(TControl* control) : FControl(control) {}
  TControl* Control() const { return FControl; }
  void Finished(TObject* target, int x, int y, bool accepted) override;
  TObject* SourceObject() override { return FControl; }

private:
  TControl* FControl;
};

// The default drag object: its cursor is the control's DragCursor.
class TDragControlObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragControlObject, TBaseDragControlObject)
public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool accepted, int x, int y) override;
};

// The running drag's object, or nullptr.
TDragObject* CurrentDragObject();
// The control being dragged (also while waiting for the threshold).
TControl* CurrentDragControl();
// Moves a running drag to a screen point, as a mouse move would.
void DragMoveTo(const TPoint& screenPos);
// Ends the running drag: dropping on the current target or cancelling.
void DragDone(bool drop);

namespace controls_internal {
// Starts dragging `control` (TControl::BeginDrag).
void BeginDragControl(TControl* control, bool immediate, int threshold);
// Forgets a control that goes away (ending its drag).
void ForgetDragControl(TControl* control);
}
