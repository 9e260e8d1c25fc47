// Mouse-leave tracking timers.
#include "lookandfeel/control/mousetracking.h"

#include <algorithm>
#include <vector>

#include "lookandfeel/classes/windowhelpers.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Keeps one timer per tracked caller in a shared list, which is the sole record of who is being
// tracked. Starting adds an entry, and each tick compares the cursor with the screen rectangle
// stored at the start. When the cursor is outside, the control is told first, then the caller, and
// the entry is dropped. The list owns its timers: code that takes one out also deletes it.
IMPLEMENT_CLASS(TMouseTrackingTimer)

namespace {
std::vector<TMouseTrackingTimer*>& TrackingList() {
  static std::vector<TMouseTrackingTimer*> list;
  return list;
}

TMouseTrackingTimer* FindTimer(IcxMouseTrackingCaller* caller) {
  for (TMouseTrackingTimer* t : TrackingList())
    if (t->Caller() == caller) return t;
  return nullptr;
}
} // namespace

TMouseTrackingTimer::TMouseTrackingTimer(IcxMouseTrackingCaller* caller, TWinControl* control, const TRect& bounds)
    : TTimer(nullptr), FCaller(caller), FControl(control), FBounds(bounds) {
  SetInterval(10);
  // A timer runs only with a handler; the work is done in Timer itself.
  SetOnTimer(TNotifyEvent([](TObject*) {}));
}

void TMouseTrackingTimer::Timer() {
  POINT p{};
  GetCursorPos(&p);
  if (PtInRect(FBounds, {p.x, p.y})) return;
  // Held in a local because either notification below may itself stop the tracking and so free
  // this timer; the final stop then finds no entry and returns.
  IcxMouseTrackingCaller* caller = FCaller;
  if (FControl && FControl->HandleAllocated())
    FControl->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<intptr_t>(static_cast<TControl*>(FControl)));
  caller->MouseLeave();
  // Frees this timer; nothing of it is used afterwards.
  cxStopMouseTracking(caller);
}

void cxStartMouseTracking(TWinControl* control, const TRect& r, IcxMouseTrackingCaller* caller) {
  if (!caller || FindTimer(caller)) return;
  TRect bounds = r;
  // Ticks compare with the cursor's screen position. The rectangle is converted once, so it does
  // not follow a control that moves later.
  if (control) cxMapWindowRect(control->Handle(), nullptr, bounds);
  TrackingList().push_back(new TMouseTrackingTimer(caller, control, bounds));
}

void cxStopMouseTracking(IcxMouseTrackingCaller* caller) {
  auto& list = TrackingList();
  auto it = std::find_if(list.begin(), list.end(), [&](auto* t) { return t->Caller() == caller; });
  if (it == list.end()) return;
  TMouseTrackingTimer* timer = *it;
  // Unlinked before the delete, so the list never holds a dead pointer.
  list.erase(it);
  delete timer;
}

bool cxIsMouseTracking(IcxMouseTrackingCaller* caller) { return FindTimer(caller) != nullptr; }
int cxMouseTrackingCount() { return static_cast<int>(TrackingList().size()); }

void cxFinalizeMouseTracking() {
  auto& list = TrackingList();
  while (!list.empty()) {
    TMouseTrackingTimer* timer = list.back();
    list.pop_back();
    delete timer;
  }
}

}  // namespace tarnel::lookandfeel
