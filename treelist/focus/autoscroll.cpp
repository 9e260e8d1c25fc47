// The automatic scrolls of drags and held buttons on timer 1 of the window.
#include "platform/controls/timerservice.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Scrolls the tree list repeatedly from one window timer while a drag or a held button asks for
// it. StartAutoScroll sets the kind, the direction and the timer, WMTimer hands that timer's
// messages to AutoScrollTick, and a tick whose kind no longer fits the current state ends the
// scroll through StopAutoScroll.
constexpr int kHorzStep = 32;

uint32_t IntervalOf(TCustomdxTreeList::TdxAutoScroll kind) {
  return kind == TCustomdxTreeList::TdxAutoScroll::MouseFollow ? 60 : 100;
}
} // namespace

void TCustomdxTreeList::StartAutoScroll(TdxAutoScroll kind, bool forward) {
  if (kind == TdxAutoScroll::None) {
    StopAutoScroll();
    return;
  }
  if (!HandleAllocated()) return;
  // A repeated request leaves the timer alone; restarting it on each call would put off the next
  // tick again and again.
  if (FAutoScroll == kind && FAutoScrollForward == forward) return;
  FAutoScrollForward = forward;
  // Setting the running id again restarts it with the new interval.
  if (SetWindowTimer(Handle(), kAutoScrollTimerId, IntervalOf(kind))) FAutoScroll = kind;
}

void TCustomdxTreeList::StopAutoScroll() {
  if (FAutoScroll == TdxAutoScroll::None) return;
  // Cleared even without a handle. A WM_TIMER already queued survives the kill, and WMTimer then
  // passes it to the inherited handler.
  FAutoScroll = TdxAutoScroll::None;
  if (HandleAllocated()) KillWindowTimer(Handle(), kAutoScrollTimerId);
}

void TCustomdxTreeList::WMTimer(TMessage& m) {
  if (m.WParam == kSecondClickTimerId) {
    StopSecondClickTimer();
    if (FState == tsNormal) ShowEditor();
    return;
  }
  if (m.WParam == kBottomHintHideTimerId) {
    HideBottomHint();
    return;
  }
  if (m.WParam == kBottomHintShowTimerId) {
    ShowBottomHint(true);
    return;
  }
  if (m.WParam == kDragExpandTimerId) {
    DragExpandTick();
    return;
  }
  if (m.WParam != kAutoScrollTimerId || FAutoScroll == TdxAutoScroll::None) {
    DispatchFrom(&TCustomdxContainer::StaticClass(), m);
    return;
  }
  AutoScrollTick();
}

void TCustomdxTreeList::AutoScrollTick() {
  const int step = FAutoScrollForward ? 1 : -1;
  // A case that returns keeps the timer running; a break falls through to StopAutoScroll.
  switch (FAutoScroll) {
  case TdxAutoScroll::Horizontal:
    if (FState != tsColumnDragging && FState != tsNodeDragging && FState != tsBandDragging && !DragObjectOver()) break;
    SetLeftCoord(FLeftCoord + step * kHorzStep);
    UpdateWindow(Handle());
    return;
  case TdxAutoScroll::Vertical: {
    POINT cursor{};
    GetCursorPos(&cursor);
    const bool over = WindowFromPoint(cursor) == Handle();
    if ((FState != tsNodeDragging && !DragObjectOver()) || !over) break;
    // Vertical scrolling moves the focus by one row: from index 7 to 8 forward, to 6 backward.
    SetFocusedAbsoluteIndex(GetAbsoluteIndex(FFocusedNode) + step);
    UpdateWindow(Handle());
    return;
  }
  case TdxAutoScroll::MouseFollow:
    if (FState != tsNodeDown) break;
    SetFocusedAbsoluteIndex(GetAbsoluteIndex(FFocusedNode) + step);
    return;
  case TdxAutoScroll::None:
    return;
  }
  StopAutoScroll();
}

}  // namespace tarnel::treelist
