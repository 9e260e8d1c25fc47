// The mouse machinery shared by the family's controls: the in-control
// drag-and-drop operation, the drag object of platform drags with a copy
// cursor, the modal drag detector, the drag threshold, nested hourglass
// cursors and the family's cursors.
#pragma once

#include <cstdint>

#include "platform/controls/control.h"
#include "platform/controls/dragdrop.h"
#include "platform/graphics/geometry.h"

namespace tarnel::lookandfeel {

class TcxCanvas;
class TcxControl;

// The family's cursors in the screen's cursor table.
constexpr TCursor crcxDragCopy = 2100;
constexpr TCursor crcxFullScroll = 2101;
constexpr TCursor crcxHorScroll = 2102;
constexpr TCursor crcxVerScroll = 2103;
constexpr TCursor crcxUpScroll = 2104;
constexpr TCursor crcxRightScroll = 2105;
constexpr TCursor crcxDownScroll = 2106;
constexpr TCursor crcxLeftScroll = 2107;
constexpr TCursor crcxRemove = 2108;
constexpr TCursor crcxVertSize = 2109;
constexpr TCursor crcxHorzSize = 2110;
constexpr TCursor crcxMultiDrag = 2111;
constexpr TCursor crcxNoDrop = 2112;
constexpr TCursor crcxDrag = 2113;

// One drag-and-drop operation inside a control (a grid dragging a column
// header derives its own). Points are in the control's client coordinates.
class TcxDragAndDropObject : public TObject {
  DECLARE_CLASS(TcxDragAndDropObject, TObject)
public:
  explicit TcxDragAndDropObject(TcxControl* control);
  ~TcxDragAndDropObject() override;

  TcxControl* Control() const { return FControl; }
  TcxCanvas* Canvas() const { return FCanvas; }
  bool Dirty() const { return FDirty; }
  void SetDirty(bool value);
  TPoint CurrentPoint() const { return FCurrentPoint; }
  TPoint PreviousPoint() const { return FPreviousPoint; }

  // Both points become the cursor position, then BeginDragAndDropImpl.
  void BeginDragAndDrop();
  void DragAndDrop(const TPoint& p, bool& accepted);
  void EndDragAndDrop(bool accepted);

  virtual void DirtyChanged() {}
  // crDrag when accepted, crNoDrop otherwise.
  virtual TCursor GetDragCursor(bool accepted);
  // False: the mouse must leave the drag threshold first.
  virtual bool GetImmediateStart() { return false; }
  virtual void EndDragAndDropImpl(bool accepted) {}
  virtual void BeginDragAndDropImpl() { DirtyChanged(); }
  // Dirty becomes false and the screen shows GetDragCursor.
  virtual void DragAndDropMove(const TPoint& p, bool& accepted);
  virtual void DragAndDropFinish(bool accepted) { SetDirty(true); }

private:
  TcxControl* FControl;
  TcxCanvas* FCanvas;
  bool FDirty = false;
  TPoint FCurrentPoint{-1, -1};
  TPoint FPreviousPoint{-1, -1};
};
using TcxDragAndDropObjectClass = const TMetaClass*;

// The drag object of platform drags: the copy cursor while Ctrl is held
// over an accepting target.
class TcxDragControlObject : public TDragControlObject {
  DECLARE_CLASS(TcxDragControlObject, TDragControlObject)
public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool accepted, int x, int y) override;
};

enum TcxDragDetectResult : uint8_t { ddrReleased, ddrDrag, ddrCancelled };

// Captures the mouse for `window` and reads messages until the cursor
// leaves a square of twice the drag threshold around where it started
// (ddrDrag), a button is released (ddrReleased) or Escape is pressed
// (ddrCancelled). Every message read is dispatched.
TcxDragDetectResult cxDetectDrag(HWND window);
TPoint cxGetMousePos();
unsigned cxGetDoubleClickTime();
bool cxPointWithinDragThreshold(const TPoint& downPos, int x, int y);
// Posts a mouse move (no keys) to a windowed control at p, or at the
// cursor when p is nullptr, so that it refreshes its hot tracking.
void cxPostMouseMove(TWinControl* control, const TPoint* p = nullptr);

// Nested hourglass: the first show saves the screen cursor, the last hide
// restores it; a hide without a show does nothing.
void cxShowHourglass();
void cxHideHourglass();
int cxHourglassCount();

// Registers the family's cursors with the screen; shut-down removes them.
void cxRegisterCursors();
void cxUnregisterCursors();

}  // namespace tarnel::lookandfeel
