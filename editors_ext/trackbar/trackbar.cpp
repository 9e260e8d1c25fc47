// The track bar editor, its properties and its style; its keys and mouse.
#include "editors_ext/trackbar/trackbar.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/trackbar/trackbarview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Turns keys and mouse actions into an integer position and publishes the settings that shape the
// bar. Keys, clicks beside the thumb and drags each work out a target in 64 bits, clamp it with
// CorrectPosition and end in SetPosition, which stores the edit value, fires OnChange and
// announces the change. The control and its view meet in the properties object: mouse code here
// reads ThumbRect, TrackRect and PixelsPerValue from it and writes the MouseState bits back. Hover
// and press changes take a separate route, PositionChanged, which flags the notice as not touching
// the settings.
IMPLEMENT_ENUM_INFO(TcxTrackBarTextOrientation, "tbtoHorizontal", "tbtoVertical")
IMPLEMENT_ENUM_INFO(TcxTrackBarThumbType, "cxttNone", "cxttRegular", "cxttCustom")
IMPLEMENT_ENUM_INFO(TcxTrackBarTickType, "tbttTicks", "tbttNumbers", "tbttValueNumber")
IMPLEMENT_ENUM_INFO(TcxTrackBarTickMarks, "cxtmBoth", "cxtmTopLeft", "cxtmBottomRight")
IMPLEMENT_ENUM_INFO(TcxTrackBarThumbStep, "cxtsNormal", "cxtsJump")

// --- TcxCustomTrackBarProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTrackBarProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxTrackBarProperties) {
  using P = TcxCustomTrackBarProperties;
  // The defaults listed here repeat the initial values of the fields in the class, so a change to
  // one needs the same change to the other.
  p.Property("AutoSize", &P::AutoSize, &P::SetAutoSize).Default(true);
  p.Property("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).Default(0);
  p.Property("Frequency", &P::Frequency, &P::SetFrequency).Default(1);
  // Min before Max: Max is checked against the Min read before it.
  p.Property("Min", &P::Min, &P::SetMin).Default(0);
  // With Min -20 and Max -5, reading Max first would test -5 against the initial Min of 0 and drop
  // it.
  p.Property("Max", &P::Max, &P::SetMax).Default(10);
  p.Property("Orientation", &P::Orientation, &P::SetOrientation).Default(tboHorizontal);
  p.Property("PageSize", &P::PageSize, &P::SetPageSize).Default(1);
  p.Property("SelectionColor", &P::SelectionColor, &P::SetSelectionColor).Default(clHighlight);
  p.Property("SelectionEnd", &P::SelectionEnd, &P::SetSelectionEnd).Default(0);
  p.Property("SelectionStart", &P::SelectionStart, &P::SetSelectionStart).Default(0);
  p.Property("ShowTicks", &P::ShowTicks, &P::SetShowTicks).Default(true);
  p.Property("ShowTrack", &P::ShowTrack, &P::SetShowTrack).Default(true);
  p.Property("TextOrientation", &P::TextOrientation, &P::SetTextOrientation).Default(tbtoHorizontal);
  p.Property("ThumbColor", &P::ThumbColor, &P::SetThumbColor).Default(clBtnFace);
  p.Property("ThumbHeight", &P::ThumbHeight, &P::SetThumbHeight).Default(12);
  p.Property("ThumbHighlightColor", &P::ThumbHighlightColor, &P::SetThumbHighlightColor).Default(clSilver);
  p.Property("ThumbStep", &P::ThumbStep, &P::SetThumbStep).Default(cxtsNormal);
  p.Property("ThumbType", &P::ThumbType, &P::SetThumbType).Default(cxttRegular);
  p.Property("ThumbWidth", &P::ThumbWidth, &P::SetThumbWidth).Default(7);
  p.Property("TickColor", &P::TickColor, &P::SetTickColor).Default(clWindowText);
  p.Property("TickMarks", &P::TickMarks, &P::SetTickMarks).Default(cxtmBottomRight);
  p.Property("TickSize", &P::TickSize, &P::SetTickSize).Default(3);
  p.Property("TickType", &P::TickType, &P::SetTickType).Default(tbttTicks);
  p.Property("TrackColor", &P::TrackColor, &P::SetTrackColor).Default(clWindow);
  p.Property("TrackSize", &P::TrackSize, &P::SetTrackSize).Default(5);
  cxPublishEditProperties(p, {"OnChange"});
  p.Event("OnDrawThumb", &P::OnDrawThumb);
  p.Event("OnGetThumbRect", &P::OnGetThumbRect);
}

TcxCustomTrackBarProperties::TcxCustomTrackBarProperties(TPersistent* owner) : TcxCustomEditProperties(owner) {}
TcxCustomTrackBarProperties::~TcxCustomTrackBarProperties() = default;

// Copies through the setters, so their limits hold for the copy as well. MouseState, the two
// rectangles and the scale are left out: they describe this object's own bar on screen, not a
// setting.
void TcxCustomTrackBarProperties::Assign(TPersistent* source) {
  cxAssignSettings<TcxCustomTrackBarProperties>(this, source, [this](TcxCustomTrackBarProperties& s) {
    SetAutoSize(s.FAutoSize);
    SetBorderWidth(s.FBorderWidth);
    SetFrequency(s.FFrequency);
    // Widen first so that neither bound is refused against the old other.
    SetMin(std::min(FMin, s.FMin));
    // Going from 0..10 to 20..30, Min stays 0, Max becomes 30, then Min rises to 20. Going from
    // 50..60 to 0..10, Min drops to 0 first, since a Max of 10 would be refused against 50.
    SetMax(s.FMax);
    SetMin(s.FMin);
    SetOrientation(s.FOrientation);
    SetTextOrientation(s.FTextOrientation);
    SetPageSize(s.FPageSize);
    SetSelectionStart(s.FSelectionStart);
    SetSelectionEnd(s.FSelectionEnd);
    SetSelectionColor(s.FSelectionColor);
    SetShowTicks(s.FShowTicks);
    SetThumbType(s.FThumbType);
    SetShowTrack(s.FShowTrack);
    SetTickColor(s.FTickColor);
    SetTickType(s.FTickType);
    SetTickMarks(s.FTickMarks);
    SetTickSize(s.FTickSize);
    SetTrackColor(s.FTrackColor);
    SetTrackSize(s.FTrackSize);
    SetThumbHeight(s.FThumbHeight);
    SetThumbWidth(s.FThumbWidth);
    SetThumbColor(s.FThumbColor);
    SetThumbHighlightColor(s.FThumbHighlightColor);
    SetThumbStep(s.FThumbStep);
    OnChange = s.OnChange;
    OnGetThumbRect = s.OnGetThumbRect;
    OnDrawThumb = s.OnDrawThumb;
  });
}

namespace {

// Throws while the setter's argument is still being evaluated, so a refused value leaves the field
// as it was. The name serves only the message.
int32_t AtLeastOne(const char* name, int32_t value) {
  if (value < 1) throw EPropertyError(std::string("track bar ") + name + " must be at least 1, not " + std::to_string(value));
  return value;
}

} // namespace

void TcxCustomTrackBarProperties::SetAutoSize(bool value) { cxSetSetting(this, FAutoSize, value); }
void TcxCustomTrackBarProperties::SetBorderWidth(int32_t value) { cxSetSetting(this, FBorderWidth, std::max(value, 0)); }
void TcxCustomTrackBarProperties::SetFrequency(int32_t value) { cxSetSetting(this, FFrequency, std::max(value, 0)); }
void TcxCustomTrackBarProperties::SetOrientation(TcxTrackBarOrientation value) { cxSetSetting(this, FOrientation, value); }
void TcxCustomTrackBarProperties::SetTextOrientation(TcxTrackBarTextOrientation value) {
  cxSetSetting(this, FTextOrientation, value);
}
void TcxCustomTrackBarProperties::SetPageSize(int32_t value) { cxSetSetting(this, FPageSize, AtLeastOne("PageSize", value)); }
void TcxCustomTrackBarProperties::SetSelectionStart(int32_t value) { cxSetSetting(this, FSelectionStart, value); }
void TcxCustomTrackBarProperties::SetSelectionEnd(int32_t value) { cxSetSetting(this, FSelectionEnd, value); }
void TcxCustomTrackBarProperties::SetSelectionColor(TColor value) { cxSetSetting(this, FSelectionColor, value); }
void TcxCustomTrackBarProperties::SetShowTicks(bool value) { cxSetSetting(this, FShowTicks, value); }
void TcxCustomTrackBarProperties::SetThumbType(TcxTrackBarThumbType value) { cxSetSetting(this, FThumbType, value); }
void TcxCustomTrackBarProperties::SetShowTrack(bool value) { cxSetSetting(this, FShowTrack, value); }
void TcxCustomTrackBarProperties::SetTickColor(TColor value) { cxSetSetting(this, FTickColor, value); }
void TcxCustomTrackBarProperties::SetTickType(TcxTrackBarTickType value) { cxSetSetting(this, FTickType, value); }
void TcxCustomTrackBarProperties::SetTickMarks(TcxTrackBarTickMarks value) { cxSetSetting(this, FTickMarks, value); }
void TcxCustomTrackBarProperties::SetTickSize(int32_t value) { cxSetSetting(this, FTickSize, AtLeastOne("TickSize", value)); }
void TcxCustomTrackBarProperties::SetTrackColor(TColor value) { cxSetSetting(this, FTrackColor, value); }
void TcxCustomTrackBarProperties::SetTrackSize(int32_t value) { cxSetSetting(this, FTrackSize, value); }
void TcxCustomTrackBarProperties::SetThumbHeight(int32_t value) { cxSetSetting(this, FThumbHeight, value); }
void TcxCustomTrackBarProperties::SetThumbWidth(int32_t value) { cxSetSetting(this, FThumbWidth, value); }
void TcxCustomTrackBarProperties::SetThumbColor(TColor value) { cxSetSetting(this, FThumbColor, value); }
void TcxCustomTrackBarProperties::SetThumbHighlightColor(TColor value) { cxSetSetting(this, FThumbHighlightColor, value); }

// Writes both bounds before the single Changed, so listeners never see Min above Max. With 0..10,
// a Min of 15 gives 15..15.
void TcxCustomTrackBarProperties::SetMin(int32_t value) {
  if (value == FMin) return;
  FMin = value;
  FMax = std::max(FMax, value);
  Changed();
}

// A value equal to Min is dropped too, without an exception or a notice. Together with SetMin this
// keeps Min <= Max, which CorrectPosition depends on.
void TcxCustomTrackBarProperties::SetMax(int32_t value) {
  if (value <= FMin) return;
  cxSetSetting(this, FMax, value);
}

// Takes the ends as given, without sorting them. The caller has to follow up with a notice, as
// FollowWithSelection does through SetPosition and MouseDown through PositionChanged.
void TcxCustomTrackBarProperties::StoreSelection(int32_t start, int32_t end) {
  FSelectionStart = start;
  FSelectionEnd = end;
}

// std::clamp is undefined when the lower bound exceeds the upper one, so any new code that writes
// FMin or FMax must keep them in order.
int32_t TcxCustomTrackBarProperties::CorrectPosition(int32_t value) const { return std::clamp(value, FMin, FMax); }

// The flag is up only while Changed runs, so listeners can ask IsPositionOnlyChange during the
// notice. It is lowered on an exception as well; left up, it would mark later changes of real
// settings as position-only.
void TcxCustomTrackBarProperties::PositionChanged() {
  FPositionOnlyChange = true;
  try {
    Changed();
  } catch (...) {
    FPositionOnlyChange = false;
    throw;
  }
  FPositionOnlyChange = false;
}

// Min is the fallback for a value that gives no integer. A number outside Min..Max passes through,
// so callers that need a valid position add CorrectPosition.
int32_t TcxCustomTrackBarProperties::GetPositionFromValue(const Variant& value) const {
  return cxIntegerOfValue(value, FMin);
}

TClass TcxCustomTrackBarProperties::GetEditClass() const { return &TcxTrackBar::StaticClass(); }
TClass TcxCustomTrackBarProperties::GetStyleClass() const { return &TcxTrackBarStyle::StaticClass(); }
TClass TcxCustomTrackBarProperties::GetViewDataClass() const { return &TcxCustomTrackBarViewData::StaticClass(); }
TClass TcxCustomTrackBarProperties::GetViewInfoClass() const { return &TcxCustomTrackBarViewInfo::StaticClass(); }

// Only the displayed value is clamped: with 0..10, an edit value of 25 shows as 10 while the edit
// value itself stays 25.
void TcxCustomTrackBarProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  displayValue = Variant(CorrectPosition(GetPositionFromValue(editValue)));
}

// Takes the same two steps as PrepareDisplayValue, so text and display value agree. Keep them in
// line when changing either.
std::string TcxCustomTrackBarProperties::GetDisplayText(const Variant& editValue, bool) {
  return std::to_string(CorrectPosition(GetPositionFromValue(editValue)));
}

// --- TcxTrackBarStyle, TcxCustomTrackBar ------------------------------------------------------

IMPLEMENT_CLASS(TcxTrackBarStyle)
IMPLEMENT_CLASS(TcxCustomTrackBar)

IMPLEMENT_PUBLISHED_CLASS(TcxTrackBar) {
  p.Property("Position", &TcxCustomTrackBar::Position, &TcxCustomTrackBar::SetPosition).Default(0);
  p.Property("Properties", &TcxCustomTrackBar::Properties, &TcxCustomTrackBar::SetProperties);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
  p.Redeclare("ParentColor").Default(true);
}

// The starting value goes straight into the field rather than through SetPosition, so construction
// neither asks DoEditing nor fires this control's OnChange. It matches the published default of
// Position.
TcxCustomTrackBar::TcxCustomTrackBar(TComponent* owner) : TcxCustomEdit(owner) {
  SetAutoSize(false);
  cxSetDisplayControlStyle(this);
  SetBounds(Left(), Top(), 196, 76);
  SetEditValueField(Variant(0));
}

TcxCustomTrackBar::~TcxCustomTrackBar() = default;

// Properties() casts statically to TcxTrackBarProperties, so a descendant that overrides this must
// name that class or one derived from it.
TClass TcxCustomTrackBar::GetPropertiesClass() const { return &TcxTrackBarProperties::StaticClass(); }

// May lie outside Min..Max, because the edit value is read without clamping.
int32_t TcxCustomTrackBar::Position() { return ActiveTrackBarProperties()->GetPositionFromValue(EditValue()); }

void TcxCustomTrackBar::SetPosition(int32_t value) {
  // Equality is tested first, so setting the present value does not ask DoEditing for permission
  // to edit.
  if (value == Position() || !DoEditing()) return;
  TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
  // Stored before OnChange, so a handler that reads Position gets the new value.
  SetEditValueField(Variant(value));
  if (properties->OnChange) properties->OnChange(this);
  properties->Changed();
  SetModified(true);
  SetModifiedAfterEnter(true);
  // Posting comes last, once the handler has run and both modified flags are set.
  if (CanPostEditValue()) PostEditValue();
}

// The text area of the view gives the width; without a track bar view info, the width of the
// control stands in.
void TcxCustomTrackBar::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 1;
  auto* vi = dynamic_cast<TcxCustomTrackBarViewInfo*>(EditViewInfo());
  properties.Width = vi ? vi->TextRect.Width() : Width();
}

// Only the height is replaced, and no resize is refused. In-place editors and controls being
// loaded or destroyed keep the height they were asked to take.
bool TcxCustomTrackBar::CanResize(int&, int& newHeight) {
  if (!AutoSize() || IsInplace() || GetIsLoading() || ComponentState().Contains(csDestroying)) return true;
  newHeight = cxAutoSizeHeight(this);
  return true;
}

void TcxCustomTrackBar::UpdateDisplayValue() { ActiveProperties()->Changed(); }

void TcxCustomTrackBar::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying)) return;
  // The old text goes before the inherited handler runs, so that nothing it recalculates can pick
  // up the text of the previous position.
  if (auto* vi = dynamic_cast<TcxCustomTrackBarViewInfo*>(EditViewInfo())) vi->Text.clear();
  TcxCustomEdit::PropertiesChanged(sender);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomTrackBar::WndProc(TMessage& message) {
  switch (message.Msg) {
  // Without this answer a dialog would use the arrow keys to move the focus, and KeyDown would not
  // get them.
  case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS; return;
  case WM_LBUTTONUP: {
    // A press on the bar moves the thumb; it is never a click.
    TControlState state = ControlState();
    // Has to happen before the message reaches the inherited WndProc after the switch.
    state.Exclude(csClicked);
    SetControlState(state);
    break;
  }
  case WM_ERASEBKGND:
    // A transparent bar standing on its own shows its parent's background. The result 1 tells
    // Windows that erasing is done, so the inherited handling is skipped.
    if (auto* vi = EditViewInfo(); vi && vi->Transparent && !IsInplace()) {
      cxDrawParentBackground(this, reinterpret_cast<HDC>(message.WParam), true);
      message.Result = 1;
      return;
    }
    break;
  default: break;
  }
  TcxCustomEdit::WndProc(message);
}

// The selection always spans from the anchor to the new value, lower end first: with anchor 4,
// moving to 2 stores 2..4 and moving on to 6 stores 4..6. It is stored before SetPosition, whose
// change notice then covers both.
void TcxCustomTrackBar::FollowWithSelection(int32_t value) {
  if (FSelecting)
    ActiveTrackBarProperties()->StoreSelection(std::min(FSelectionAnchor, value), std::max(FSelectionAnchor, value));
  SetPosition(value);
}

void TcxCustomTrackBar::KeyDown(uint16_t& key, TShiftState shift) {
  if (Enabled()) {
    TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
    const int32_t position = Position();
    if (key == VK_SHIFT || shift.Contains(ssShift)) {
      // The anchor is taken only when selecting begins. Shift repeats while held down, and moving
      // the anchor each time would lose the start of the range.
      if (!FSelecting) FSelectionAnchor = position;
      FSelecting = true;
    } else {
      // A Shift released while the focus was elsewhere ends selecting too.
      FSelecting = false;
    }
    std::optional<int64_t> target;
    switch (key) {
    // Computed in 64 bits, because a position near the end of the int32 range plus or minus
    // PageSize could overflow.
    case VK_PRIOR: target = int64_t{position} - properties->PageSize(); break;
    case VK_NEXT: target = int64_t{position} + properties->PageSize(); break;
    case VK_END: target = properties->Max(); break;
    case VK_HOME: target = properties->Min(); break;
    case VK_LEFT:
    case VK_UP: target = int64_t{position} - 1; break;
    case VK_RIGHT:
    case VK_DOWN: target = int64_t{position} + 1; break;
    default: break;
    }
    if (target) {
      // With 0..10, position 8 and PageSize 5, Page Down aims at 13 and lands on 10. At 10
      // already, the value equals the position and nothing is fired.
      int32_t value = properties->CorrectPosition(
          static_cast<int32_t>(std::clamp<int64_t>(*target, INT32_MIN, INT32_MAX)));
      if (value != position) FollowWithSelection(value);
    }
  }
  TcxCustomEdit::KeyDown(key, shift);
}

void TcxCustomTrackBar::KeyUp(uint16_t& key, TShiftState shift) {
  // Ends the extending only; the stored selection stays.
  if (Enabled() && key == VK_SHIFT) FSelecting = false;
  TcxCustomEdit::KeyUp(key, shift);
}

void TcxCustomTrackBar::SetMouseState(uint8_t state) {
  TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
  // Mouse moves arrive in great numbers, so a notice goes out only when a bit really changes.
  if (state == properties->MouseState) return;
  properties->MouseState = state;
  properties->PositionChanged();
}

void TcxCustomTrackBar::DoMouseEnter(TControl* control) {
  TcxCustomEdit::DoMouseEnter(control);
  uint8_t state = ActiveTrackBarProperties()->MouseState | cxtbMouseInside;
  // The button may have been released where this control got no message. GetKeyState is negative
  // while the key is down; if it is not, the drag is over: bits 6 become 7 on entering and then 1.
  if ((state & cxtbMousePressed) && !(GetKeyState(VK_LBUTTON) < 0))
    state &= static_cast<uint8_t>(~(cxtbMousePressed | cxtbMouseOverThumb));
  SetMouseState(state);
}

void TcxCustomTrackBar::DoMouseLeave(TControl* control) {
  TcxCustomEdit::DoMouseLeave(control);
  // The pressed bit survives, so a drag goes on outside the control: 7 becomes 6.
  SetMouseState(ActiveTrackBarProperties()->MouseState & static_cast<uint8_t>(~cxtbMouseInside));
}

void TcxCustomTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomEdit::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // Capture keeps moves and the release coming while the pointer is outside; MouseUp gives it
  // back.
  SetMouseCapture(true);
  TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
  const TPoint p{x, y};
  const TRect thumb = properties->ThumbRect;
  if (PtInRect(thumb, p)) {
    // Set directly rather than through SetMouseState, because the notice below must go out even if
    // the bits are unchanged: Ctrl may have just reset the selection.
    properties->MouseState |= cxtbMousePressed;
    if (shift.Contains(ssCtrl)) {
      FSelecting = false;
      properties->StoreSelection(0, 0);
    }
    properties->PositionChanged();
    return;
  }
  if (!PtInRect(GetClientRect(), p)) return;
  const bool vertical = properties->Orientation() == tboVertical;
  const int at = vertical ? y : x;
  const int32_t position = Position();
  int64_t value = position;
  if (properties->ThumbStep() == cxtsJump && properties->PixelsPerValue > 0) {
    const int start = vertical ? properties->TrackRect.Top : properties->TrackRect.Left;
    // In 64 bits: the offset from Min spans up to 2^32 - 1 values. The
    // bound keeps a click far past the end a number int64 holds.
    const double offset = std::clamp(std::trunc((at - start) / properties->PixelsPerValue), -0x1p33, 0x1p33);
    // With Min 0, the track starting at 10 and 20 pixels per value, a click at 75 gives 65 / 20 =
    // 3.25, cut to 3. While PixelsPerValue is still 0, the click steps by one instead.
    value = properties->Min() + static_cast<int64_t>(offset);
  } else if (at >= (vertical ? thumb.Bottom : thumb.Right)) {
    // Right and Bottom lie just past the thumb, as in PtInRect, hence >= here and < on the other
    // side. A click level with the thumb but off it leaves the value alone.
    value = int64_t{position} + 1;
  } else if (at < (vertical ? thumb.Top : thumb.Left)) {
    value = int64_t{position} - 1;
  }
  // A click beside the ends stays inside the range.
  value = properties->CorrectPosition(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
  // Goes to SetPosition directly, so a click does not extend a selection, even with Shift held.
  if (value != position) SetPosition(static_cast<int32_t>(value));
}

void TcxCustomTrackBar::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomEdit::MouseMove(shift, x, y);
  TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
  const TRect thumb = properties->ThumbRect;
  // The pressed bit alone is not enough: if the left button is no longer held, the move counts as
  // hovering.
  if ((properties->MouseState & cxtbMousePressed) && shift.Contains(ssLeft)) {
    const bool vertical = properties->Orientation() == tboVertical;
    const double span = vertical ? Height() : Width();
    const int offset = vertical ? y - thumb.Top - thumb.Height() / 2 : x - thumb.Left - thumb.Width() / 2;
    const int32_t position = Position();
    // Pointer distance from the thumb's centre, scaled by the control's full length. With a width
    // of 196 and 0..10, 30 pixels give 1.53, rounded to 2 steps, and 5 pixels give 0.26, so
    // nothing moves. The range is widened to 64 bits because Max - Min can exceed int32.
    const int64_t delta =
        span > 0 ? std::llround((int64_t{properties->Max()} - properties->Min()) / span * offset) : 0;
    const int32_t value =
        properties->CorrectPosition(static_cast<int32_t>(std::clamp<int64_t>(position + delta, INT32_MIN, INT32_MAX)));
    if (value == position) return;
    // FSelecting is set by KeyDown alone. Checking Shift as well keeps a leftover flag from
    // stretching the selection during a plain drag.
    if (shift.Contains(ssShift) && FSelecting)
      FollowWithSelection(value);
    else
      SetPosition(value);
    return;
  }
  uint8_t state = properties->MouseState;
  if (PtInRect(thumb, {x, y}))
    state |= cxtbMouseOverThumb;
  else
    state &= static_cast<uint8_t>(~cxtbMouseOverThumb);
  SetMouseState(state);
}

void TcxCustomTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomEdit::MouseUp(button, shift, x, y);
  TcxCustomTrackBarProperties* properties = ActiveTrackBarProperties();
  uint8_t state = properties->MouseState & static_cast<uint8_t>(~cxtbMousePressed);
  // Dragging returns before the hover bit is updated, so it is worked out anew here from where the
  // pointer was released.
  if (PtInRect(properties->ThumbRect, {x, y}))
    state |= cxtbMouseOverThumb;
  else
    state &= static_cast<uint8_t>(~cxtbMouseOverThumb);
  SetMouseState(state);
  SetMouseCapture(false);
}

}  // namespace tarnel::editors_ext
