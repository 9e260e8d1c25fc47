// The drag machinery: one drag at a time, driven by a hidden window that
// holds the mouse capture while the drag runs.
#include "platform/controls/dragdrop.h"

#include <cstdlib>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/docking.h"
#include "platform/controls/screen.h"
#include "platform/controls/wincontrol.h"
#include "platform/controls/windowproc.h"
#include "platform/win32.h"

// Runs one drag at a time through a single global session: BeginDragControl fills it and captures
// the mouse, DragCaptureProc turns mouse and key messages into DragMoveTo and DragDone, and
// FinishDrag empties it. Targets hear enter, move, leave and drop as CM_DRAG messages, and their
// latest answer decides both the cursor and whether a release counts as a drop. Dock drags take
// the same path and differ in the object made and in how the target is found. Until the mouse
// passes the threshold, or the drag is immediate, no target hears of it.
IMPLEMENT_CLASS(TDragObject)
IMPLEMENT_CLASS(TBaseDragControlObject)
IMPLEMENT_CLASS(TDragControlObject)

TDragObject::~TDragObject() = default;

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool) { FControl->DoEndDrag(target, x, y); }

TCursor TDragControlObject::GetDragCursor(bool accepted, int x, int y) {
  return accepted ? Control()->DragCursor() : TDragObject::GetDragCursor(accepted, x, y);
}

// A set Control marks the session as open, Started that the threshold is behind it. The struct is
// a friend of TDragObject, so the setters below can write that object's private fields.
struct TDragSession {
  TControl* Control = nullptr;
  TDragObject* Object = nullptr;
  bool OwnsObject = false;
  bool Started = false;
  bool Accepted = false;
  int Threshold = 5;
  TPoint StartPos;
  TControl* Target = nullptr;
  HWND CaptureWindow = nullptr;
  bool Ending = false;

  static void SetPos(TDragObject* o, const TPoint& p) { o->FDragPos = p; }
  static void SetTarget(TDragObject* o, TControl* t) { o->FDragTarget = t; }
  static void SetDropped(TDragObject* o, bool d) { o->FDropped = d; }
  static void SetCancelling(TDragObject* o, bool c) { o->FCancelling = c; }
};

namespace {

TDragSession drag;

intptr_t SendDragMessage(TControl* target, TDragMessage msg, const TPoint& pos) {
  TDragRec rec{pos, drag.Object, target};
  return target->Perform(CM_DRAG, msg, reinterpret_cast<intptr_t>(&rec));
}

void ShowDragCursor(const TPoint& pos) {
  if (!Screen) return;
  TPoint local = drag.Target ? drag.Target->ScreenToClient(pos) : pos;
  ::SetCursor(Screen->Cursors(drag.Object->GetDragCursor(drag.Accepted, local.X, local.Y)));
}

void DragCaptureProc(TMessage& m) {
  switch (m.Msg) {
  case WM_MOUSEMOVE: {
    // With the capture held, points left of or above the window arrive too, so each half is read
    // as signed: a low word of 65531 means -5.
    POINT p{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
    ClientToScreen(drag.CaptureWindow, &p);
    DragMoveTo({p.x, p.y});
    return;
  }
  case WM_LBUTTONUP:
  case WM_RBUTTONUP: DragDone(true); return;
  case CN_KEYDOWN:
  case WM_KEYDOWN:
    if (m.WParam == VK_ESCAPE) {
      DragDone(false);
      m.Result = 1;
    }
    return;
  case WM_CAPTURECHANGED:
  case WM_CANCELMODE:
    // DragDone releases the capture itself, which sends this message back here; Ending tells that
    // case from a capture lost to another window.
    if (!drag.Ending) DragDone(false);
    return;
  default: CallDefaultWindowProc(drag.CaptureWindow, m); return;
  }
}

void FinishDrag() {
  HWND capture = drag.CaptureWindow;
  TDragObject* object = drag.Object;
  bool owns = drag.OwnsObject;
  // The session is emptied before the capture and the window go, so the message ReleaseCapture
  // sends finds no drag and DragDone returns at once. The locals hold what is still to be
  // released.
  drag = TDragSession{};
  if (capture) {
    if (GetCapture() == capture) ReleaseCapture();
    DeallocateHWnd(capture);
  }
  if (owns) delete object;
}

} // namespace

TDragObject* CurrentDragObject() { return drag.Started ? drag.Object : nullptr; }

TControl* CurrentDragControl() { return drag.Control; }

namespace controls_internal {

void BeginDragControl(TControl* control, bool immediate, int threshold) {
  if (drag.Control) return;
  // A dock drag carries a dock object, made by OnStartDock or here.
  TDragObject* object = nullptr;
  // An object supplied by the start event stays with whoever made it; only one created here is
  // deleted by FinishDrag.
  bool owns = false;
  if (control->DragKind() == dkDock) {
    TDragDockObject* dock = nullptr;
    control->DoStartDock(dock);
    owns = dock == nullptr;
    object = dock ? dock : new TDragDockObject(control);
  } else {
    control->DoStartDrag(object);
    owns = object == nullptr;
    if (!object) object = new TDragControlObject(control);
  }
  drag.Control = control;
  drag.OwnsObject = owns;
  drag.Object = object;
  drag.Threshold = threshold >= 0 ? threshold : (Mouse ? Mouse->DragThreshold() : 5);
  POINT p;
  GetCursorPos(&p);
  drag.StartPos = {p.x, p.y};
  try {
    drag.CaptureWindow = AllocateHWnd(DragCaptureProc);
  } catch (...) {
    FinishDrag();
    throw;
  }
  SetCapture(drag.CaptureWindow);
  if (immediate) {
    drag.Started = true;
    DragMoveTo(drag.StartPos);
  }
}

void ForgetDragControl(TControl* control) {
  if (drag.Target == control) drag.Target = nullptr;
  // A control that goes away in the middle of its own drag ends it quietly.
  if (drag.Control == control) FinishDrag();
}

} // namespace controls_internal

void DragMoveTo(const TPoint& screenPos) {
  if (!drag.Control || drag.Ending) return;
  if (!drag.Started) {
    // Both distances must stay under the threshold to keep waiting: with 5, a move of (4, 4) does
    // nothing and (5, 0) starts the drag. Once started, coming back nearer does not stop it.
    if (std::abs(screenPos.X - drag.StartPos.X) < drag.Threshold &&
        std::abs(screenPos.Y - drag.StartPos.Y) < drag.Threshold)
      return;
    drag.Started = true;
  }
  TDragSession::SetPos(drag.Object, screenPos);
  auto* dock = dynamic_cast<TDragDockObject*>(drag.Object);
  TControl* target = dock ? FindDockSite(screenPos, drag.Control) : FindDragTarget(screenPos, false);
  if (target != drag.Target) {
    if (drag.Target) SendDragMessage(drag.Target, dmDragLeave, screenPos);
    drag.Target = target;
    drag.Accepted = false;
    TDragSession::SetTarget(drag.Object, target);
    if (target) drag.Accepted = SendDragMessage(target, dmDragEnter, screenPos) != 0;
  }
  // A new target gets dmDragMove right after dmDragEnter, and the answer to the move is the one
  // that stands.
  if (drag.Target) drag.Accepted = SendDragMessage(drag.Target, dmDragMove, screenPos) != 0;
  ShowDragCursor(screenPos);
}

void DragDone(bool drop) {
  if (!drag.Control || drag.Ending) return;
  // Set before the capture is released and handlers run, so a nested DragMoveTo or DragDone
  // returns without touching the ending drag.
  drag.Ending = true;
  // A button released before the threshold leaves no target: Finished still runs, with nullptr and
  // accepted false.
  TControl* target = drag.Started ? drag.Target : nullptr;
  TPoint pos = drag.Object->DragPos();
  bool accepted = drop && target && drag.Accepted;
  TDragSession::SetDropped(drag.Object, accepted);
  TDragSession::SetCancelling(drag.Object, !drop);
  if (drag.CaptureWindow && GetCapture() == drag.CaptureWindow) ReleaseCapture();
  // The source hears the point in the target's coordinates, or on the
  // screen when no target took the drop.
  TPoint local = pos;
  try {
    if (target) {
      if (accepted) local = target->ScreenToClient(pos);
      if (accepted)
        SendDragMessage(target, dmDragDrop, pos);
      else
        SendDragMessage(target, dmDragLeave, pos);
    }
    drag.Object->Finished(accepted ? static_cast<TObject*>(target) : nullptr, local.X, local.Y, accepted);
  } catch (...) {
    FinishDrag();
    throw;
  }
  FinishDrag();
}

TControl* FindDragTarget(const TPoint& screenPos, bool allowDisabled) {
  HWND window = WindowFromPoint({screenPos.X, screenPos.Y});
  TWinControl* control = FindControl(window);
  // A child window that is not ours (the edit of a combo box) belongs to
  // the nearest control of ours above it.
  while (!control && window) {
    window = GetParent(window);
    control = FindControl(window);
  }
  if (!control) return nullptr;
  if (!allowDisabled && !control->Enabled()) return nullptr;
  TPoint client = control->ScreenToClient(screenPos);
  // A control inside the window's own control wins; the window's control is the target only when
  // none lies at the point.
  if (TControl* inner = control->ControlAtPos(client, allowDisabled)) return inner;
  return control;
}
