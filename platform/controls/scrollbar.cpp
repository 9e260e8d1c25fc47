// TScrollBar and the scroll enumerations.
#include "platform/controls/scrollbar.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "platform/win32.h"

// Wraps the system's scroll bar control and keeps range, position and page size in fields, which
// outlive the window and are written to it whenever it is created. Changes to the range or
// position go through SetParams, which checks, clamps, updates the window and calls Change. Scroll
// notifications arrive in CNScroll, which works out a new position, offers it to Scroll for
// adjustment and then stores it through SetPosition.
IMPLEMENT_ENUM_INFO(TScrollBarKind, "sbHorizontal", "sbVertical")
IMPLEMENT_ENUM_INFO(TScrollCode, "scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition", "scTrack",
                    "scTop", "scBottom", "scEndScroll")
IMPLEMENT_ENUM_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

RESOURCESTRING(SScrollBarRange, "Scrollbar property out of range")

IMPLEMENT_PUBLISHED_CLASS(TScrollBar) {
  // The defaults here repeat the field initialisers in the class and should be changed together
  // with them.
  p.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  p.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  p.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  p.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  p.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  p.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
  p.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", &TScrollBar::OnChange);
  p.Event("OnScroll", &TScrollBar::OnScroll);
  // One handler serves both directions, as the position arithmetic is the same.
  p.Message<&TScrollBar::CNScroll>(CN_HSCROLL);
  p.Message<&TScrollBar::CNScroll>(CN_VSCROLL);
  p.Message<&TScrollBar::WMPaint>(WM_PAINT);
}

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

// Callers check before they touch a field, so the throw leaves the scroll bar as it was.
void TScrollBar::RangeError(const std::string& what) const {
  throw EInvalidOperation(LoadResString(SScrollBarRange) + ": " + what + " of '" + Name() + "'");
}

void TScrollBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"SCROLLBAR");
  params.Style |= FKind == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window knows nothing of the fields, so range, page and position are all sent in one
  // call.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, FMin, FMax, static_cast<UINT>(FPageSize), FPosition, 0};
  SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind value) {
  if (FKind == value) return;
  FKind = value;
  // Turning a bar of 121 by 17 gives 17 by 121. During loading the size is left as it is read.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  // The direction is a window style chosen in CreateParams, so the window has to be made again.
  RecreateWnd();
}

void TScrollBar::SetParams(int position, int min, int max) {
  if (max < min)
    RangeError("Max " + std::to_string(max) + " below Min " + std::to_string(min));
  if (max < FPageSize)
    RangeError("Max " + std::to_string(max) + " below PageSize " + std::to_string(FPageSize));
  // Shrinking the range pulls the position along: at position 80, SetMax(50) stores 50 and calls
  // Change once.
  position = std::clamp(position, min, max);
  if (FMin != min || FMax != max) {
    FMin = min;
    FMax = max;
    // Redraws here only when the position stays; otherwise SetScrollPos below does it, and the bar
    // is not painted twice.
    if (HandleAllocated()) SetScrollRange(Handle(), SB_CTL, min, max, FPosition == position);
  }
  // Change runs only for a real move, and after the field is stored, so a handler reads the new
  // position.
  if (FPosition != position) {
    FPosition = position;
    if (HandleAllocated()) SetScrollPos(Handle(), SB_CTL, position, TRUE);
    Change();
  }
}

void TScrollBar::SetPageSize(int value) {
  if (value < 0 || value > FMax)
    RangeError("PageSize " + std::to_string(value) + " outside 0.." + std::to_string(FMax));
  if (FPageSize == value) return;
  FPageSize = value;
  if (HandleAllocated()) {
    // SIF_PAGE limits the call to the page size; the zeros for range and position are ignored.
    SCROLLINFO info{sizeof info, SIF_PAGE, 0, 0, static_cast<UINT>(value), 0, 0};
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
  }
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
  if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

void TScrollBar::WMPaint(TMessage& m) {
  // The callback passes the message on to TWinControl's handling, as dispatching it from this
  // class would lead back here.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}

void TScrollBar::CNScroll(TMessage& m) {
  // TScrollCode follows the order of the system's SB_ codes, so the low word converts directly.
  // Larger values count as scEndScroll, which moves nothing.
  auto code = static_cast<TScrollCode>(std::min<unsigned>(LOWORD(m.WParam), scEndScroll));
  int position = FPosition;
  switch (code) {
  case scLineUp: position -= FSmallChange; break;
  case scLineDown: position += FSmallChange; break;
  case scPageUp: position -= FLargeChange; break;
  case scPageDown: position += FLargeChange; break;
  case scPosition:
  case scTrack: {
    // The 32-bit track position; the message carries only 16 bits.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    // Read from the control, a position of 70000 stays whole; cut to 16 bits it would be 4464.
    GetScrollInfo(Handle(), SB_CTL, &info);
    position = info.nTrackPos;
    break;
  }
  case scTop: position = FMin; break;
  case scBottom: position = FMax; break;
  case scEndScroll: break;
  }
  // Steps may overshoot: 95 plus a LargeChange of 10 becomes 100 with Max at 100.
  position = std::clamp(position, FMin, FMax);
  // The handler may rewrite `position`, even on scEndScroll. SetPosition clamps the result again
  // and does nothing if it equals the current position.
  Scroll(code, position);
  SetPosition(position);
}
