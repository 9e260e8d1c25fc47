// The spin editor: value, bounds, stepping by keys, buttons and wheel,
// and the button pair in the non-client area.
#include "inplace/numeric/spinedit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "inplace/core/editdatadefinition.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/formats/numberformat.h"
#include "inplace/container/container.h"
#include "inplace/inplace_internal.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include <windowsx.h>
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps a number as text: no field holds the value, so GetValue parses the text on each call and
// SetValue clamps, formats and writes it back. Arrow keys, button presses, repeat ticks and the
// wheel all end in Step, which takes its direction from FPressedHalf. FActiveHalf is the half
// under the pointer, and the hit test has to set it before a press reads it. The mouse capture and
// a timer carry a held button until StopSpin clears both halves. Layout takes the button width off
// the client rectangle, and hit testing and painting find the buttons in that strip.
IMPLEMENT_ENUM_INFO(TdxValueType, "vtInt", "vtFloat")

IMPLEMENT_CLASS(TdxSpinEditViewData)

IMPLEMENT_PUBLISHED_CLASS(TdxInplaceSpinEdit) {
  p.Message<&TdxInplaceSpinEdit::WMNCHitTest>(WM_NCHITTEST);
  p.Message<&TdxInplaceSpinEdit::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
  p.Message<&TdxInplaceSpinEdit::WMNCLButtonDblClk>(WM_NCLBUTTONDBLCLK);
  p.Message<&TdxInplaceSpinEdit::WMTimer>(WM_TIMER);
  // A button press takes the capture, so its release arrives as WM_LBUTTONUP even over the border.
  // A cancelled mode or a lost capture ends the spin the same way.
  p.Message<&TdxInplaceSpinEdit::WMStopSpin>(WM_LBUTTONUP);
  p.Message<&TdxInplaceSpinEdit::WMStopSpin>(WM_CANCELMODE);
  p.Message<&TdxInplaceSpinEdit::WMStopSpin>(WM_CAPTURECHANGED);
  p.Message<&TdxInplaceSpinEdit::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TdxInplaceSpinEdit::WMMouseWheel>(WM_MOUSEWHEEL);
}

using inplace_detail::ToRECT;

TdxInplaceSpinEdit::TdxInplaceSpinEdit(TComponent* owner) : TdxInplaceMaskEdit(owner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  SetText("0");
}

TdxInplaceSpinEdit::~TdxInplaceSpinEdit() = default;

// --- Value and bounds ------------------------------------------------------------------------

namespace {
// An integer value is a 32-bit integer, read and written in that one range.
constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;
} // namespace

// `value` is written only on success. Integers are parsed in 64 bits and then range-tested:
// 2147483647 is read, 2147483648 is refused.
bool TdxInplaceSpinEdit::ReadValue(const std::string& text, double& value) {
  if (FValueType == vtFloat) {
    double number = 0;
    if (!TryStrToFloat(text, number) || !std::isfinite(number)) return false;
    value = number;
    return true;
  }
  int64_t number = 0;
  if (!TryStrToInt64(text, number) || number < kIntMin || number > kIntMax) return false;
  value = static_cast<double>(number);
  return true;
}

double TdxInplaceSpinEdit::GetValue() {
  const std::string text = GetText();
  const double fallback = FValueType == vtInt ? std::trunc(FBounds.Min) : FBounds.Min;
  double value = 0;
  if (text.empty()) return fallback;
  if (ReadValue(text, value)) return value;
  // An integer past the range reads as the limit it passed, never as
  // another number; validation refuses it.
  int64_t number = 0;
  // The 64-bit parse tells a number that is too large from a word: "3000000000" gives 2147483647,
  // while "abc" goes on to the fallback.
  if (FValueType == vtInt && TryStrToInt64(text, number)) return number < 0 ? kIntMin : kIntMax;
  return fallback;
}

// The bounds are applied first and the type's own range after them, so a bound cannot push an
// integer out of 32 bits: a minimum of 3000000000 still ends at 2147483647. A float sum that ran
// to infinity becomes the largest double of the same sign.
void TdxInplaceSpinEdit::SetValue(double value) {
  value = FBounds.Clamp(value);
  // Stepping stops at the integer range's limits.
  if (FValueType == vtInt) value = std::clamp(value, kIntMin, kIntMax);
  // Float steps stop at the double's range as integer steps stop at theirs.
  if (FValueType == vtFloat && !std::isfinite(value) && !std::isnan(value))
    value = std::copysign(std::numeric_limits<double>::max(), value);
  const std::string text = FValueType == vtFloat ? dxFloatToEditText(value) : IntToStr(Round(value));
  if (text != GetText()) SetTextKeepingModified(text);
}

void TdxInplaceSpinEdit::SetTextKeepingModified(const std::string& text) {
  const bool modified = GetModified();
  // Runs on scope exit, so the flag is put back even when SetText throws.
  TScopeExit restore([&] { SetModified(modified); });
  SetText(text);
}

void TdxInplaceSpinEdit::SetMaxValue(double value) {
  if (FBounds.SetMax(value)) SetValue(GetValue());
}

void TdxInplaceSpinEdit::SetMinValue(double value) {
  if (FBounds.SetMin(value)) SetValue(GetValue());
}

// Rewrites the text on every call: in an integer editor with bounds 5 to 10, "12" becomes "10",
// and an empty text reads as the minimum and becomes "5".
void TdxInplaceSpinEdit::DoSetMinMaxValues(double aMin, double aMax) {
  FBounds.SetBoth(aMin, aMax);
  SetValue(GetValue());
}

void TdxInplaceSpinEdit::SetMinMaxValues(double aMin, double aMax) {
  SetStoredValues(StoredValues() | dxStoredValue::MaxValue | dxStoredValue::MinValue);
  DoSetMinMaxValues(aMin, aMax);
}

void TdxInplaceSpinEdit::DoSetValueType(TdxValueType value) {
  if (value == FValueType) return;
  FValueType = value;
  if (!GetText().empty()) SetValue(GetValue());
}

void TdxInplaceSpinEdit::SetValueType(TdxValueType value) {
  SetStoredValues(StoredValues() | dxStoredValue::ValueType);
  DoSetValueType(value);
}

double TdxInplaceSpinEdit::GetDefaultMaxValue() { return DataDefinition() ? DataDefinition()->MaxValue() : 0; }
double TdxInplaceSpinEdit::GetDefaultMinValue() { return DataDefinition() ? DataDefinition()->MinValue() : 0; }
bool TdxInplaceSpinEdit::GetDefaultIsFloat() { return DataDefinition() && DataDefinition()->IsFloat(); }

void TdxInplaceSpinEdit::LoadDataSettings() {
  TdxInplaceMaskEdit::LoadDataSettings();
  const uint16_t stored = StoredValues();
  // A type set through SetValueType has its bit in `stored` and wins over the data definition's
  // type. DoSetValueType leaves the bit clear, so a later load can change the type again.
  if (!(stored & dxStoredValue::ValueType)) DoSetValueType(GetDefaultIsFloat() ? vtFloat : vtInt);
  dxLoadDataBounds(*this, stored);
}

void TdxInplaceSpinEdit::RestoreDefaults() {
  TdxInplaceTextEdit::RestoreDefaults();
  DoSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
  DoSetValueType(GetDefaultIsFloat() ? vtFloat : vtInt);
}

// An unmodified text is not checked here. The checks go from readable to exact to within bounds,
// and the first failure ends the method before the text is rewritten. An empty text skips them and
// becomes the minimum. A text that passes is normalised, so "007" in an integer editor ends as
// "7".
void TdxInplaceSpinEdit::ValidateEdit() {
  TdxInplaceMaskEdit::ValidateEdit();
  if (!GetModified()) return;
  const std::string text = GetText();
  double value = 0;
  if (!text.empty() && !ReadValue(text, value)) {
    dxRefuseNumericText(*this, FValueType == vtInt
                                   ? "'" + text + "' is not an integer from -2147483648 to 2147483647"
                                   : "'" + text + "' is not a number");
    return;
  }
  if (!text.empty() && FValueType == vtFloat && !dxFloatHoldsText(text, value)) {
    dxRefuseNumericText(*this, "'" + text + "' has more digits than a number keeps, or is past its range");
    return;
  }
  if (!text.empty() && !FBounds.Holds(value)) {
    dxRefuseNumericText(*this, dxOutsideBoundsText(FBounds, text, FValueType == vtInt ? "an integer" : "a number"));
    return;
  }
  SetValue(GetValue());
}

// --- Stepping --------------------------------------------------------------------------------

bool TdxInplaceSpinEdit::IsValidSpinChar(wchar_t ch) {
  if (!FEditorEnabled && (ch == L'\b' || ch >= 32)) return false;
  if (ch < 32 || ch == L'+' || ch == L'-' || (ch >= L'0' && ch <= L'9')) return true;
  return FValueType == vtFloat && ch == static_cast<wchar_t>(FormatSettings().DecimalSeparator);
}

// The caller must set FPressedHalf first. With bounds 0 to 10 and increment 5, Up from 8 asks for
// 13 and SetValue writes 10. SetValue keeps the modified flag, so the step sets it here.
void TdxInplaceSpinEdit::Step() {
  if (!CanEditValue()) {
    inplace_detail::RefusalBeep();
    return;
  }
  if (!CanModify()) return;
  if (FPressedHalf == dxSpinHalf::Up) SetValue(GetValue() + GetIncrement());
  else if (FPressedHalf == dxSpinHalf::Down) SetValue(GetValue() - GetIncrement());
  SetModified(true);
}

bool TdxInplaceSpinEdit::HoldsCapture() { return HandleAllocated() && GetCapture() == Handle(); }

void TdxInplaceSpinEdit::RepaintButtons() {
  // wParam 1 asks for the whole frame. SendMessageW returns after the painting, so a pressed
  // button shows before the step that follows.
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TdxInplaceSpinEdit::StopSpin() {
  if (FPressedHalf == dxSpinHalf::None) return;
  // Both halves are cleared before the capture goes, because ReleaseCapture sends
  // WM_CAPTURECHANGED at once and WMStopSpin calls back into this method; the test above then ends
  // the nested call.
  FPressedHalf = dxSpinHalf::None;
  FActiveHalf = dxSpinHalf::None;
  if (HoldsCapture()) ReleaseCapture();
  RepaintButtons();
}

void TdxInplaceSpinEdit::StopRepeat() {
  if (!FRepeating) return;
  FRepeating = false;
  if (HandleAllocated()) KillWindowTimer(Handle(), dxSpinRepeatTimerId);
}

void TdxInplaceSpinEdit::SetActiveHalf(uint8_t value) {
  if (value == FActiveHalf) return;
  FActiveHalf = value;
  RepaintButtons();
}

void TdxInplaceSpinEdit::SetHot(bool value) {
  TdxInplaceMaskEdit::SetHot(value);
  if (!value) SetActiveHalf(dxSpinHalf::None);
}

// --- Keys ------------------------------------------------------------------------------------

void TdxInplaceSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (!FEditorEnabled && IsModifyingKey(key, shift)) key = 0;
  // With FUseCtrlIncrement on, plain arrows go to the base class and only Ctrl with an arrow
  // steps. The half stays pressed until KeyUp.
  if ((key == VK_UP || key == VK_DOWN) && (!FUseCtrlIncrement || shift.Contains(ssCtrl))) {
    FPressedHalf = key == VK_UP ? dxSpinHalf::Up : dxSpinHalf::Down;
    FActiveHalf = FPressedHalf;
    if (HoldsCapture()) ReleaseCapture();
    RepaintButtons();
    Step();
    key = 0;
    return;
  }
  TdxInplaceMaskEdit::KeyDown(key, shift);
}

void TdxInplaceSpinEdit::KeyUp(uint16_t& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) StopSpin();
  TdxInplaceMaskEdit::KeyUp(key, shift);
}

void TdxInplaceSpinEdit::KeyPress(wchar_t& key) {
  // Either key gives the locale's separator: with a decimal comma, '.' becomes ','. In an integer
  // editor the result then fails IsValidSpinChar and beeps.
  if (key == L',' || key == L'.') key = static_cast<wchar_t>(FormatSettings().DecimalSeparator);
  if ((key == L'\b' || key >= 32) && !IsValidSpinChar(key)) {
    key = 0;
    inplace_detail::RefusalBeep();
    return;
  }
  TdxInplaceMaskEdit::KeyPress(key);
}

void TdxInplaceSpinEdit::DefaultHandler(TMessage& message) {
  // The edit's own caret must not move on Up and Down.
  if (message.Msg == WM_KEYDOWN && (message.WParam == VK_UP || message.WParam == VK_DOWN)) return;
  TdxInplaceMaskEdit::DefaultHandler(message);
}

void TdxInplaceSpinEdit::WndProc(TMessage& message) {
  // Cut, paste and clear change the text, which only the buttons may do
  // while the editor is not enabled.
  if ((message.Msg == WM_CUT || message.Msg == WM_PASTE || message.Msg == WM_CLEAR) && !FEditorEnabled) return;
  TdxInplaceMaskEdit::WndProc(message);
}

// --- Mouse -----------------------------------------------------------------------------------

void TdxInplaceSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  StopSpin();
  TdxInplaceMaskEdit::MouseUp(button, shift, x, y);
}

// CalcDrawInfo has already taken the button width off the right edge, so the pair starts at
// ClientRect.Right: an area cut from 200 to 183 puts the buttons at 183 to 200. Hidden buttons
// have width 0, and the empty rectangle contains no point.
TRect TdxInplaceSpinEdit::ButtonRect() {
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), false, drawInfo);
  const TRect& c = drawInfo.ClientRect;
  return Rect(c.Right, c.Top, c.Right + GetButtonWidth(viewData.get()), c.Bottom);
}

void TdxInplaceSpinEdit::WMNCHitTest(TMessage& m) {
  DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
  if (ComponentState().Contains(csDesigning)) {
    FActiveHalf = dxSpinHalf::None;
    return;
  }
  RECT window;
  GetWindowRect(Handle(), &window);
  // Screen coordinates are negative on a monitor left of the primary one, and these macros keep
  // the sign.
  const TPoint p = Point(GET_X_LPARAM(m.LParam) - window.left, GET_Y_LPARAM(m.LParam) - window.top);
  const TRect button = ButtonRect();
  // A capture held while no half is pressed serves some other use of the mouse, so it must not
  // light the buttons.
  if (!PtInRect(button, p) || (GetCapture() != nullptr && FPressedHalf == dxSpinHalf::None)) {
    SetActiveHalf(dxSpinHalf::None);
    return;
  }
  // For buttons from 2 to 22 the middle is 12: y 11 is up and y 12 is down, the same split as in
  // DrawBorder.
  const uint8_t half = p.Y < (button.Top + button.Bottom) / 2 ? dxSpinHalf::Up : dxSpinHalf::Down;
  SetActiveHalf(FPressedHalf != dxSpinHalf::None && FPressedHalf != half ? dxSpinHalf::None : half);
  m.Result = HTBORDER;
}

// Relies on the preceding hit test for FActiveHalf. The capture is taken before the timer is set,
// because WMTimer goes on only while the editor holds it.
void TdxInplaceSpinEdit::WMNCLButtonDown(TMessage& m) {
  DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
  if (FActiveHalf == dxSpinHalf::None) return;
  FPressedHalf = FActiveHalf;
  SetCapture(Handle());
  RepaintButtons();
  Step();
  if (!FRepeating) FRepeating = SetWindowTimer(Handle(), dxSpinRepeatTimerId, dxSpinFirstRepeat);
  else StopRepeat();
  if (!ComponentState().Contains(csDesigning) && GetFocus() != Handle() && CanFocus()) ::SetFocus(Handle());
}

// Windows sends this message in place of the second button down, so it is passed on as one. After
// an ordinary first click FPressedHalf is already clear, so StopSpin returns early and keeps the
// FActiveHalf that the forwarded press needs. StopRepeat ends a timer left from the first click,
// since WMNCLButtonDown starts one only while FRepeating is false.
void TdxInplaceSpinEdit::WMNCLButtonDblClk(TMessage& m) {
  DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
  StopSpin();
  StopRepeat();
  // A double click steps once more.
  SendMessageW(Handle(), WM_NCLBUTTONDOWN, m.WParam, m.LParam);
  SendMessageW(Handle(), WM_NCLBUTTONUP, m.WParam, m.LParam);
}

void TdxInplaceSpinEdit::WMTimer(TMessage& m) {
  if (m.WParam != dxSpinRepeatTimerId) {
    DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
    return;
  }
  // The timer works as a one-shot: killed on each tick and set again below with the shorter
  // interval. StopSpin does not kill it, so after a release it ends here.
  StopRepeat();
  if (FPressedHalf == dxSpinHalf::None || !HoldsCapture()) return;
  // Off the pressed half the stepping pauses, but the timer runs on.
  if (FPressedHalf == FActiveHalf) Step();
  FRepeating = SetWindowTimer(Handle(), dxSpinRepeatTimerId, dxSpinNextRepeat);
}

void TdxInplaceSpinEdit::WMStopSpin(TMessage& m) {
  DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
  StopSpin();
}

void TdxInplaceSpinEdit::WMKillFocus(TMessage& m) {
  DispatchFrom(&TdxInplaceMaskEdit::StaticClass(), m);
  // When focus leaves while an arrow is down, the key-up goes to another window and the half would
  // stay pressed. A half held by the mouse is left to the capture messages.
  if (inplace_detail::AsyncKeyDown(VK_UP) || inplace_detail::AsyncKeyDown(VK_DOWN)) StopSpin();
}

// Borrows FPressedHalf to give Step its direction and puts it back on any exit, so a held button
// or key keeps its half. One message is one step: deltas of 120 and 360 both step once.
void TdxInplaceSpinEdit::WMMouseWheel(TMessage& m) {
  const uint8_t saved = FPressedHalf;
  TScopeExit restore([&] { FPressedHalf = saved; });
  FPressedHalf = GET_WHEEL_DELTA_WPARAM(m.WParam) > 0 ? dxSpinHalf::Up : dxSpinHalf::Down;
  Step();
}

void TdxInplaceSpinEdit::DoHostMouseDown(int x, int y) {
  TCustomdxContainer* container = GetContainer();
  if (!container || !HandleAllocated()) return;
  const TPoint p = container->ClientToScreen(Point(x, y));
  // The hit test gives no active half while a capture is held with nothing pressed, so the capture
  // is released first. The hit test in turn must come before the press, which reads FActiveHalf.
  ReleaseCapture();
  const LPARAM at = MAKELPARAM(p.X, p.Y);
  const LRESULT hit = SendMessageW(Handle(), WM_NCHITTEST, 0, at);
  SendMessageW(Handle(), WM_NCLBUTTONDOWN, hit, at);
}

// --- Layout and painting ---------------------------------------------------------------------

TdxEditViewData* TdxInplaceSpinEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceMaskEdit::CreateViewData(fromData);
  if (auto* spin = dynamic_cast<TdxSpinEditViewData*>(viewData)) {
    spin->ShowButton = IsHot() || Style()->ButtonTransparence() != ebtHideInactive;
    spin->PressedHalf = FPressedHalf;
    // A half pressed by key has no capture and is drawn hot wherever the pointer is. One pressed
    // by mouse is hot only while it is also the active half, and DrawBorder shows it pressed only
    // then.
    spin->HotHalf = FPressedHalf != dxSpinHalf::None && !HoldsCapture() ? FPressedHalf : FActiveHalf;
  }
  return viewData;
}

int TdxInplaceSpinEdit::GetButtonWidth(TdxEditViewData* viewData) {
  auto* spin = dynamic_cast<TdxSpinEditViewData*>(viewData);
  if (!spin || !spin->ShowButton) return 0;
  return dxSpinButtonWidth(GetSystemMetrics(SM_CXVSCROLL), spin->ButtonStyle);
}

void TdxInplaceSpinEdit::CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) {
  TdxInplaceMaskEdit::CalcDrawInfo(viewData, calcSize, drawInfo);
  // ButtonRect and DrawBorder add the same width back on, so the three must change together.
  drawInfo.ClientRect.Right -= GetButtonWidth(viewData);
}

void TdxInplaceSpinEdit::DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData) {
  TdxInplaceMaskEdit::DrawBorder(dc, drawInfo, viewData);
  auto* spin = dynamic_cast<TdxSpinEditViewData*>(viewData);
  if (!spin || !spin->ShowButton) return;
  const TRect& c = drawInfo.ClientRect;
  const TRect button = Rect(c.Right, c.Top, c.Right + GetButtonWidth(viewData), c.Bottom);
  const int middle = (button.Top + button.Bottom) >> 1;
  const bool upHot = spin->HotHalf == dxSpinHalf::Up, downHot = spin->HotHalf == dxSpinHalf::Down;
  dxDrawSpinButton(dc, Rect(button.Left, button.Top, button.Right, middle), true, upHot,
                   upHot && spin->PressedHalf == dxSpinHalf::Up, viewData);
  dxDrawSpinButton(dc, Rect(button.Left, middle, button.Right, button.Bottom), false, downHot,
                   downHot && spin->PressedHalf == dxSpinHalf::Down, viewData);
}

}  // namespace tarnel::inplace
