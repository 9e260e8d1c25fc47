// The family's own-drawn scroll bar.
#include "lookandfeel/control/cxscrollbar.h"

#include <algorithm>
#include <iterator>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/lookandfeel_internal.h"
#include "lookandfeel/painters/painterimages.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

using lookandfeel_internal::cxMulDiv64;

// Keeps a position within a range and shows it as five parts: two arrow buttons, a thumb and the
// page areas on either side. CalcLayout places the buttons and CalcThumb derives the rest from
// range, page size and position, while a thumb drag goes the other way through PositionFromThumb.
// Mouse, timer and scroll messages all end in ScrollBy, which lets OnScroll adjust the value
// before it is stored. FPressedPart marks a running operation and EndScroll closes it. Paint
// compares a snapshot of the look with FDrawn, the record of what the kept bitmap holds, and
// redraws what differs.
RESOURCESTRING(scxScrollBarPropertyOutOfRange, "Scrollbar property out of range")

namespace {
// Milliseconds from the press to the first repeated step; the next constant is the gap between
// later ones.
constexpr uint32_t FirstRepeatDelay = 400;
constexpr uint32_t NextRepeatDelay = 60;
// Pixels the cursor may stray past the bar's ends, and past its sides in the next constant, before
// a thumb drag snaps back.
constexpr int TrackingAlong = 34;
constexpr int TrackingAcross = 136;
} // namespace

TSize cxGetScrollBarSize() { return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

IMPLEMENT_PUBLISHED_CLASS(TcxScrollBar) {
  p.Property("Kind", &TcxScrollBar::Kind, &TcxScrollBar::SetKind).Default(sbHorizontal);
  p.Property("LargeChange", &TcxScrollBar::LargeChange, &TcxScrollBar::SetLargeChange).Default(1);
  p.Property("LookAndFeel", &TcxScrollBar::LookAndFeel, &TcxScrollBar::SetLookAndFeel);
  p.Property("Max", &TcxScrollBar::Max, &TcxScrollBar::SetMax).Default(100);
  p.Property("Min", &TcxScrollBar::Min, &TcxScrollBar::SetMin).Default(0);
  p.Property("PageSize", &TcxScrollBar::PageSize, &TcxScrollBar::SetPageSize);
  p.Property("Position", &TcxScrollBar::Position, &TcxScrollBar::SetPosition).Default(0);
  p.Property("SmallChange", &TcxScrollBar::SmallChange, &TcxScrollBar::SetSmallChange).Default(1);
  p.Property("UnlimitedTracking", &TcxScrollBar::UnlimitedTracking, &TcxScrollBar::SetUnlimitedTracking)
      .Default(false);
  p.Event("OnChange", &TcxScrollBar::OnChange);
  p.Event("OnScroll", &TcxScrollBar::OnScroll);
  p.Message<&TcxScrollBar::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TcxScrollBar::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TcxScrollBar::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TcxScrollBar::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TcxScrollBar::CMVisibleChanged>(CM_VISIBLECHANGED);
  p.Message<&TcxScrollBar::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TcxScrollBar::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TcxScrollBar::CNScroll>(CN_HSCROLL);
  p.Message<&TcxScrollBar::CNScroll>(CN_VSCROLL);
}

TcxScrollBar::TcxScrollBar(TComponent* owner)
    : TCustomControl(owner),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)),
      FBitmap(std::make_unique<TBitmap>()),
      FThemeNotificator(std::make_unique<TdxThemeChangedNotificator>()),
      FTimer(std::make_unique<TTimer>(nullptr)) {
  // This canvas draws on the bitmap's own canvas, so it must not outlive FBitmap.
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FControlStyle = TControlStyle{csCaptureMouse, csFramed, csOpaque};
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
    LookAndFeelChanged(sender, changed);
  };
  FThemeNotificator->OnThemeChanged = [this] {
    // The minimum size comes first because CalcThumb, called by CalcLayout, reads it.
    CalcMinThumbSize();
    CalcLayout();
    cxRefreshScrollBarPatterns();
    InvalidateBar();
    if (Parent()) Parent()->Realign();
  };
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent([this](TObject* sender) { TimerTick(sender); }));
  // Must come before SetBounds, which sizes the bitmap and lays out the parts with this minimum.
  CalcMinThumbSize();
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

TcxScrollBar::~TcxScrollBar() {
  // The timer, the notificator and the look-and-feel go first, since their callbacks use this
  // object and its parts. The canvas goes before the bitmap it draws on.
  FTimer.reset();
  FThemeNotificator.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

void TcxScrollBar::SetKind(TScrollBarKind value) {
  if (value == FKind) return;
  FKind = value;
  CalcLayout();
  InvalidateBar();
}

void TcxScrollBar::SetLargeChange(int value) {
  if (value < 1 || value > 32767)
    throw EInvalidOperation("LargeChange " + std::to_string(value) + " of '" + Name() + "' is out of range 1..32767");
  FLargeChange = value;
}

void TcxScrollBar::SetSmallChange(int value) {
  if (value < 1 || value > 32767)
    throw EInvalidOperation("SmallChange " + std::to_string(value) + " of '" + Name() + "' is out of range 1..32767");
  FSmallChange = value;
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }

void TcxScrollBar::SetScrollParams(int min, int max, int position, int pageSize, bool redraw) {
  // The checks come before any field is written, so a refused call leaves the bar as it was. A
  // position outside the range is not refused but clamped.
  if (max < min || max < pageSize)
    throw EInvalidOperation(cxGetResourceString(scxScrollBarPropertyOutOfRange));
  redraw = redraw && HandleAllocated();
  position = std::clamp(position, min, max);
  if (min == FMin && max == FMax && pageSize == FPageSize && position == FPosition) return;
  FMin = min;
  FMax = max;
  FPageSize = pageSize;
  // The bar shows only its parts: over a long range most steps leave the
  // thumb on the same pixels, and repainting it would be wasted.
  const bool changed = position != FPosition;
  TRect before[std::size(FParts)];
  std::copy(std::begin(FParts), std::end(FParts), before);
  if (changed) {
    // A new position enables a disabled bar; without this CalcThumb would leave it without a
    // thumb.
    SetEnabled(true);
    FPosition = position;
  }
  CalcThumb();
  // The kept image stays: the parts that moved are told from its record.
  if (redraw && !std::equal(std::begin(FParts), std::end(FParts), before)) Invalidate();
  // Called last, when range, position and parts agree, so a handler may read them or set new
  // values. It is called even if the thumb did not move a pixel.
  if (changed) Change();
}

void TcxScrollBar::SetBounds(int left, int top, int width, int height) {
  const int oldWidth = Width(), oldHeight = Height();
  TCustomControl::SetBounds(left, top, width, height);
  // The parts and the kept image are in the bar's own coordinates: a move,
  // or bounds set again as they are (a scrolled control places its bars
  // after every scroll), keeps both.
  if (Width() == oldWidth && Height() == oldHeight && FBitmap && FBitmap->Width() == Width() &&
      FBitmap->Height() == Height())
    return;
  // A zero width or height leaves the old bitmap and parts alone; they are made again when the bar
  // next gets a real size.
  if (Width() > 0 && Height() > 0 && FBitmap) {
    FDrawn = {};  // the bitmap is made anew
    FBitmap->SetSize(Width(), Height());
    CalcLayout();
  }
}

void TcxScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TcxScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
  if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

void TcxScrollBar::ScrollBy(TScrollCode code) {
  int64_t next = FPosition;  // 64 bits: a step past the int range is clamped, not wrapped
  switch (code) {
  case scLineUp: next -= FSmallChange; break;
  case scLineDown: next += FSmallChange; break;
  case scPageUp: next -= FLargeChange; break;
  case scPageDown: next += FLargeChange; break;
  case scTop: next = FMin; break;
  case scBottom: next = FMax; break;
  // scTrack, scPosition and scEndScroll start from the current position, so they serve to notify
  // and move the bar only if OnScroll changes the value.
  default: break;
  }
  int value = static_cast<int>(std::clamp<int64_t>(next, FMin, FMax));
  Scroll(code, value);
  // OnScroll may have written a value outside the range, hence the second clamp.
  value = std::clamp(value, FMin, FMax);
  if (value == FPosition) return;
  if (code == scTrack) {
    // Tracking stores the position without a new layout: CalcThumb would pull the thumb from the
    // cursor to the pixel of the rounded position.
    FPosition = value;
    InvalidateBar();
  } else {
    SetPosition(value);
  }
}

// --- Layout ---------------------------------------------------------------------------------------

TRect TcxScrollBar::PartRect(TcxScrollBarPart part) const { return part <= sbpPageDown ? FParts[part] : TRect{}; }

// Returns the near or the far edge of r on the scrolling axis, which lets the track and thumb
// arithmetic ignore the bar's kind.
int TcxScrollBar::Along(const TRect& r, bool start) const {
  if (FKind == sbHorizontal) return start ? r.Left : r.Right;
  return start ? r.Top : r.Bottom;
}

int TcxScrollBar::TrackStart() const { return Along(FParts[sbpLineUp], false); }

int TcxScrollBar::TrackLength() const { return Along(FParts[sbpLineDown], true) - TrackStart(); }

void TcxScrollBar::CalcMinThumbSize() {
  // The fallback for painters that are not native, a missing theme or a failed size query, each of
  // which returns early below.
  FMinThumbSize = 8;
  if (!FLookAndFeel || !FLookAndFeel->GetPainter()->IsNativePainter()) return;
  HTHEME theme = dxOpenTheme(tckScrollBar);
  if (!theme) return;
  int gripper = FKind == sbHorizontal ? 9 : 8;
  TSize minimum;
  if (GetThemePartSize(theme, nullptr, gripper, 1, nullptr, 0, minimum) != 0) return;
  TSize natural;
  int size = FKind == sbHorizontal ? minimum.cx : minimum.cy;
  if (GetThemePartSize(theme, nullptr, gripper, 1, nullptr, 1, natural) == 0)
    size = std::max(size, (FKind == sbHorizontal ? natural.cx : natural.cy) + 4);
  FMinThumbSize = size <= 7 ? 8 : size;
}

void TcxScrollBar::CalcLayout() {
  int w = Width();
  int h = Height();
  if (FKind == sbHorizontal) {
    // Half the length caps the buttons so that they never overlap: a bar 20 long gets two of at
    // most 10 and no track.
    int size = std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
    FParts[sbpLineUp] = Rect(0, 0, size, h);
    FParts[sbpLineDown] = Rect(w - size, 0, w, h);
  } else {
    int size = std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2);
    FParts[sbpLineUp] = Rect(0, 0, w, size);
    FParts[sbpLineDown] = Rect(0, h - size, w, h);
  }
  CalcThumb();
}

void TcxScrollBar::CalcThumb() {
  // The early returns below leave these three parts empty, which Paint takes as a bar without a
  // thumb and PtInRect never hits.
  FParts[sbpThumbnail] = FParts[sbpPageUp] = FParts[sbpPageDown] = TRect{};
  if (!Enabled()) return;
  int start = TrackStart();
  int t = TrackLength();
  int size = 0;
  int offset = 0;
  // Ranges are computed in 64 bits: max - min of two ints may not fit one.
  int64_t min = FMin, max = FMax, page = FPageSize, position = FPosition;
  if (FPageSize != 0) {
    // The thumb takes the page's share of the track: page 10 in the range 0..99 on a track of 100
    // gives 100 * 10 / 100 = 10 pixels.
    size = static_cast<int>(std::min<int64_t>(t, cxMulDiv64(page, t, max - min + 1)));
    if (t < FMinThumbSize || FMax == FMin) return;
    // Growing the thumb here also shortens its travel, t - size, so the last position still ends
    // at the track's end.
    size = std::max(size, FMinThumbSize);
    // A page that covers the whole range leaves a zero divisor: the thumb
    // then stays at the track start instead of jumping.
    offset = static_cast<int>(std::clamp<int64_t>(
        cxMulDiv64(t - size, std::min(position, max - page + 1) - min, max - min - page + 1), 0, t));
  } else {
    // Without a page size the thumb has the system's fixed length and the whole range min..max is
    // reachable.
    size = GetSystemMetrics(FKind == sbHorizontal ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (t < size) return;
    offset = t - size <= 0 || FMax == FMin
                 ? 0
                 : static_cast<int>(std::clamp<int64_t>(cxMulDiv64(t - size, position - min, max - min), 0, t));
  }
  offset = std::clamp(offset, 0, std::max(0, t - size));
  int thumbStart = start + offset;
  int thumbEnd = thumbStart + size;
  int trackEnd = start + t;
  if (FKind == sbHorizontal) {
    // The page areas take what the thumb leaves of the track, so the parts cover the bar without
    // gaps; partial painting depends on that.
    FParts[sbpThumbnail] = Rect(thumbStart, 0, thumbEnd, Height());
    FParts[sbpPageUp] = Rect(start, 0, thumbStart, Height());
    FParts[sbpPageDown] = Rect(thumbEnd, 0, trackEnd, Height());
  } else {
    FParts[sbpThumbnail] = Rect(0, thumbStart, Width(), thumbEnd);
    FParts[sbpPageUp] = Rect(0, start, Width(), thumbStart);
    FParts[sbpPageDown] = Rect(0, thumbEnd, Width(), trackEnd);
  }
}

// The inverse of CalcThumb, working from the thumb's pixels. With range 0..99, page 10, a track of
// 100 and the thumb 45 pixels in, the reachable range is 90 and the result 90 * 45 / (100 - 10) =
// 45. Where there are more positions than pixels, a drag cannot reach them all.
int TcxScrollBar::PositionFromThumb() const {
  int64_t range = static_cast<int64_t>(FMax) - FMin;
  if (FPageSize > 0) range += 1 - static_cast<int64_t>(FPageSize);
  const TRect& thumb = FParts[sbpThumbnail];
  int thumbLength = Along(thumb, false) - Along(thumb, true);
  int64_t position = FMin + cxMulDiv64(range, Along(thumb, true) - TrackStart(), TrackLength() - thumbLength);
  return static_cast<int>(std::clamp<int64_t>(position, FMin, FMax));
}

TcxScrollBarPart TcxScrollBar::PartAt(int x, int y) const {
  static const TcxScrollBarPart order[] = {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown};
  for (TcxScrollBarPart part : order)
    if (PtInRect(FParts[part], {x, y})) return part;
  return sbpNone;
}

TScrollCode TcxScrollBar::RepeatCode(TcxScrollBarPart part) const {
  switch (part) {
  case sbpLineUp: return scLineUp;
  case sbpLineDown: return scLineDown;
  case sbpPageUp: return scPageUp;
  // Callers rule out the thumb and sbpNone first, so what remains here is the lower page area.
  default: return scPageDown;
  }
}

uint32_t TcxScrollBar::RepeatInterval() const { return FTimer->Interval(); }
bool TcxScrollBar::RepeatTimerEnabled() const { return FTimer->Enabled(); }

// --- Mouse -----------------------------------------------------------------------------------------

void TcxScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  TcxScrollBarPart part = PartAt(x, y);
  if (part == sbpNone) return;
  FPressedPart = FHotPart = part;
  if (part == sbpThumbnail) {
    // Moves are measured from these three saved values: where the press was, the position to
    // return to, and where the thumb stood.
    FDownPoint = {x, y};
    FSavedPosition = FPosition;
    FSavedThumbCorner = FParts[sbpThumbnail].TopLeft();
    ScrollBy(scTrack);
  } else {
    // The first step comes at once, and the long delay keeps a short click from repeating.
    ScrollBy(RepeatCode(part));
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
  InvalidateBar();
}

void TcxScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (FPressedPart == sbpThumbnail) {
    TRect tracking = Rect(0, 0, Width(), Height());
    if (FKind == sbHorizontal)
      InflateRect(tracking, TrackingAlong, TrackingAcross);
    else
      InflateRect(tracking, TrackingAcross, TrackingAlong);
    if (!FUnlimitedTracking && !PtInRect(tracking, {x, y})) {
      // Straying too far takes back the drag's position; the operation stays open, so coming back
      // within reach resumes it.
      SetPosition(FSavedPosition);
      ScrollBy(scTrack);
      return;
    }
    int delta = FKind == sbHorizontal ? x - FDownPoint.X : y - FDownPoint.Y;
    if (delta == 0) return;
    TRect& thumb = FParts[sbpThumbnail];
    int length = Along(thumb, false) - Along(thumb, true);
    int start = FKind == sbHorizontal ? FSavedThumbCorner.X : FSavedThumbCorner.Y;
    // The start is the saved corner plus the whole distance, not a sum of small moves. After an
    // overshoot past the track's end the thumb therefore meets the cursor again at the same grip.
    start = std::clamp(start + delta, TrackStart(), TrackStart() + TrackLength() - length);
    if (FKind == sbHorizontal) {
      thumb = Rect(start, 0, start + length, Height());
      // The page areas follow the thumb, keeping the bar covered while CalcThumb is not used.
      FParts[sbpPageUp].Right = start;
      FParts[sbpPageDown].Left = start + length;
    } else {
      thumb = Rect(0, start, Width(), start + length);
      FParts[sbpPageUp].Bottom = start;
      FParts[sbpPageDown].Top = start + length;
    }
    InvalidateBar();
    int position = std::clamp(PositionFromThumb(), FMin, FMax);
    if (position != FPosition) {
      // Stored first because ScrollBy(scTrack) reports the current position. Moves between pixels
      // of the same position are not reported.
      FPosition = position;
      ScrollBy(scTrack);
    }
    return;
  }
  TcxScrollBarPart part = PartAt(x, y);
  // Repeating pauses while the cursor is off the pressed part and goes on when it returns.
  if (FPressedPart != sbpNone) FTimer->SetEnabled(part == FPressedPart);
  if (part != FHotPart) {
    FHotPart = part;
    if (Painter()->ButtonsHotTrack()) InvalidateBar();
  }
}

void TcxScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FPressedPart == sbpNone) return;
  EndScroll(true);
  // EndScroll cleared the hot part, so it is found again for a cursor still over the bar.
  FHotPart = PartAt(x, y);
  InvalidateBar();
}

void TcxScrollBar::EndScroll(bool) {
  // Several messages may end the same operation; after the first, the others find nothing pressed
  // and send no second scEndScroll.
  if (FPressedPart == sbpNone) return;
  if (FPressedPart == sbpThumbnail) {
    // The thumb's pixels decide the final position, so this must run before anything lays out the
    // parts again.
    FPosition = std::clamp(PositionFromThumb(), FMin, FMax);
    ScrollBy(scPosition);
  }
  FTimer->SetEnabled(false);
  FPressedPart = FHotPart = sbpNone;
  ScrollBy(scEndScroll);
  // The thumb snaps from where the mouse left it to the exact place of the stored position.
  CalcThumb();
  InvalidateBar();
}

void TcxScrollBar::TimerTick(TObject*) {
  bool repeating = FPressedPart != sbpNone && FPressedPart != sbpThumbnail;
  // A repeat needs the mouse capture; if another window took it, no button release would arrive
  // here to stop the steps.
  if (!repeating || !HandleAllocated() || GetCapture() != Handle()) {
    EndScroll(false);
    return;
  }
  // The first tick came after the long delay; from here on the short one applies.
  FTimer->SetInterval(NextRepeatDelay);
  ScrollBy(RepeatCode(FPressedPart));
  POINT p{};
  // The scroll may have moved the thumb under the cursor, so the part is looked up again. Paging
  // thus pauses once the thumb arrives.
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  FTimer->SetEnabled(PartAt(p.x, p.y) == FPressedPart);
}

// --- Painting -----------------------------------------------------------------------------------------

TcxButtonState TcxScrollBar::PartState(TcxScrollBarPart part) const {
  if (!Enabled()) return cxbsDisabled;
  if (part == sbpThumbnail && !Painter()->ButtonsHotTrack()) return cxbsNormal;
  // While a part is held the others show no hot look, and the held one looks pressed only with the
  // cursor over it.
  if (FPressedPart != sbpNone) return part == FPressedPart && part == FHotPart ? cxbsPressed : cxbsNormal;
  if (part == FHotPart && !ComponentState().Contains(csDesigning)) return cxbsHot;
  return cxbsNormal;
}

// Gathers what the drawing depends on, so that two equal states mean the same picture. A new input
// to the drawing belongs here, or its changes need InvalidateBar.
TcxScrollBar::TDrawnState TcxScrollBar::DrawnState() const {
  TDrawnState state;
  state.Painter = Painter();
  state.Kind = FKind;
  state.Width = Width();
  state.Height = Height();
  for (size_t part = 0; part < std::size(FParts); ++part) {
    state.Parts[part] = FParts[part];
    state.States[part] = PartState(static_cast<TcxScrollBarPart>(part));
  }
  return state;
}

// Tells whether the kept image can be updated part by part: it needs the same painter, kind and
// size, a thumb both before and now, and no pressed part in either state.
bool TcxScrollBar::KeepsPartsOf(const TDrawnState& state) const {
  const TDrawnState& kept = FDrawn;
  if (!kept.Painter || kept.Painter != state.Painter || kept.Kind != state.Kind || kept.Width != state.Width ||
      kept.Height != state.Height || IsRectEmpty(kept.Parts[sbpThumbnail]) || IsRectEmpty(state.Parts[sbpThumbnail]))
    return false;
  for (size_t part = 0; part < std::size(kept.States); ++part)
    if (kept.States[part] == cxbsPressed || state.States[part] == cxbsPressed) return false;
  return true;
}

void TcxScrollBar::Paint() {
  if (FBitmap->Empty()) return;
  TDrawnState state = DrawnState();
  if (!(state == FDrawn)) {
    // Drawn from the state itself: the kept image is exactly what it records.
    TcxCustomLookAndFeelPainterClass painter = state.Painter;
    bool horizontal = state.Kind == sbHorizontal;
    TcxCanvas* c = FBitmapCanvas.get();
    auto draw = [&](TcxScrollBarPart part) {
      painter->DrawScrollBarPart(c, horizontal, state.Parts[part], part, state.States[part]);
    };
    // A scroll moves the thumb and the two page areas; the arrow buttons
    // stay as they were drawn. The parts tile the bar, so a part whose
    // place and state are those of the kept image still shows right. A
    // pressed button draws a pixel past its place, and a bar without a
    // thumb is drawn as one track: those are drawn whole.
    const bool partly = KeepsPartsOf(state);
    auto changed = [&](TcxScrollBarPart part) {
      return !partly || state.Parts[part] != FDrawn.Parts[part] || state.States[part] != FDrawn.States[part];
    };
    if (IsRectEmpty(state.Parts[sbpThumbnail])) {
      painter->DrawScrollBarPart(c, horizontal, Rect(0, 0, state.Width, state.Height), sbpPageUp, cxbsNormal);
    } else {
      if (changed(sbpThumbnail)) draw(sbpThumbnail);
      for (TcxScrollBarPart part : {sbpPageUp, sbpPageDown})
        if (!IsRectEmpty(state.Parts[part]) && changed(part)) draw(part);
    }
    // The buttons are drawn last so that the page areas do not cover a pressed button's extra
    // pixel.
    for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown})
      if (changed(part)) draw(part);
    FDrawn = state;
  }
  Canvas()->CopyRect(Rect(0, 0, Width(), Height()), FBitmap->Canvas(), Rect(0, 0, Width(), Height()));
}

void TcxScrollBar::InvalidateBar() {
  // Forgetting the record forces a full redraw, which is needed when colours or patterns change
  // but the parts and states do not. SetScrollParams calls Invalidate alone to keep it.
  FDrawn = {};
  if (HandleAllocated()) Invalidate();
}

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  CalcMinThumbSize();
  CalcLayout();
  InvalidateBar();
}

// --- Messages --------------------------------------------------------------------------------------

void TcxScrollBar::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

void TcxScrollBar::CMMouseEnter(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  if (Painter()->ButtonsHotTrack() || (FPressedPart != sbpNone && FPressedPart != sbpThumbnail)) InvalidateBar();
}

void TcxScrollBar::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // A dragged thumb stays hot, and so keeps its pressed look, when the cursor slips off the bar.
  if (FPressedPart != sbpThumbnail) FHotPart = sbpNone;
  if (Painter()->ButtonsHotTrack() || (FPressedPart != sbpNone && FPressedPart != sbpThumbnail)) InvalidateBar();
}

void TcxScrollBar::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // Ends the operation before the new layout, because EndScroll reads the dragged thumb that
  // CalcLayout clears on a disabled bar.
  if (!Enabled()) EndScroll(false);
  CalcLayout();
  InvalidateBar();
}

void TcxScrollBar::CMVisibleChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // A hidden bar gets no button release, so a drag or repeat is closed here.
  if (!Visible()) EndScroll(false);
}

void TcxScrollBar::CMSysColorChange(TMessage& m) {
  // The patterns are renewed before the message goes on to the inherited handling.
  cxRefreshScrollBarPatterns();
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

void TcxScrollBar::WMCancelMode(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  EndScroll(false);
}

// Serves both orientations; the cast relies on TScrollCode having the same numbers as the system's
// scroll codes in the low word.
void TcxScrollBar::CNScroll(TMessage& m) { ScrollBy(static_cast<TScrollCode>(LOWORD(m.WParam))); }

}  // namespace tarnel::lookandfeel
