// The calculator's arithmetic, keys, mouse and clipboard.
#include "inplace/calculator/calculator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "inplace/core/editseams_internal.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// A calculator driven by keys, mouse and clipboard. Key presses and clicks end in ExecuteButton,
// which works on the number in the display, a pending operator with its left operand, and a
// memory. FStatus steers it: First means that the next digit starts a new number, Valid that the
// display holds an operand, Error that only the two clearing buttons work. The display is reached
// through GetDisplayText and SetDisplayText, which a derived class can tie to an editor's text, so
// numbers are read back from text and checked each time.
IMPLEMENT_ENUM_INFO(TdxButtonStyle, "bsStandard", "bsFlat", "bsExtraFlat")

IMPLEMENT_PUBLISHED_CLASS(TCustomdxCalculator) {
  p.Message<&TCustomdxCalculator::WMSize>(WM_SIZE);
  p.Message<&TCustomdxCalculator::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TCustomdxCalculator::WMEraseBkgnd>(WM_ERASEBKGND);
  // Gaining and losing the focus need the same redraw, so one handler serves both.
  p.Message<&TCustomdxCalculator::WMFocusChanged>(WM_SETFOCUS);
  p.Message<&TCustomdxCalculator::WMFocusChanged>(WM_KILLFOCUS);
  p.Message<&TCustomdxCalculator::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TCustomdxCalculator::CMRepaint>(CM_ENABLEDCHANGED);
  p.Message<&TCustomdxCalculator::CMFontChanged>(CM_FONTCHANGED);
}

// The popup calculator compares the editor's text with this string when it closes, so whatever
// shows an error must take the text from here.
std::string dxCalcErrorText() { return LoadStr(38951); }

// Tells whether a result survives being stored as a double. Infinity, NaN and sizes above 1.7E+308
// are refused; so is a value such as 1E-400, where long double can hold it, because it would turn
// into 0. Zero itself passes.
bool dxCalcHolds(long double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.7E+308L) return false;
  return value == 0 || static_cast<double>(value) != 0;
}

namespace {
// The rows are looked up by the value of the button kind, so a new kind needs its row at the same
// position.
struct TButtonLook {
  const char* Caption;
  TColor Color;
};
// Index 18 (the decimal separator) takes the locale's separator.
constexpr TButtonLook kButtons[cbNone] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},  {"MC", clRed},    {"MR", clRed},   {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},    {"1", clBlue},    {"2", clBlue},    {"3", clBlue},   {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},    {"7", clBlue},    {"8", clBlue},    {"9", clBlue},   {"+/-", clBlue},
    {"", clBlue},       {"/", clRed},     {"*", clRed},     {"-", clRed},     {"+", clRed},    {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},  {"=", clRed},
};

// Both range checks rely on the enum's order: the ten digits in a row, and the four operators in a
// row from cbDiv to cbAdd.
bool IsDigit(TdxCalcButtonKind kind) { return kind >= cbNum0 && kind <= cbNum9; }
bool IsArithmetic(TdxCalcButtonKind kind) { return kind >= cbDiv && kind <= cbAdd; }
} // namespace

TCustomdxCalculator::TCustomdxCalculator(TComponent* owner) : TdxInplacePopupControl(owner) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetTabStop(true);
  SetColor(clBtnFace);
  for (int i = 0; i < cbNone; ++i) {
    FButtons[i].Kind = static_cast<TdxCalcButtonKind>(i);
    FButtons[i].Caption = kButtons[i].Caption;
    FButtons[i].Color = kButtons[i].Color;
  }
  // The caption is taken from the locale here, while the key and entry code ask for the separator
  // at each use.
  FButtons[cbDecimal].Caption = std::string(1, FormatSettings().DecimalSeparator);
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
  CalcLayout();
}

// --- Display ---------------------------------------------------------------------------------

std::string TCustomdxCalculator::DisplayText() {
  std::string s;
  GetDisplayText(s);
  return s;
}

void TCustomdxCalculator::ShowText(const std::string& s) {
  // Text that stays the same is not written again, so the change event fires only for a real
  // change.
  if (s == DisplayText()) return;
  SetDisplayText(s);
  if (OnCalcDisplayChange) OnCalcDisplayChange(this);
}

// An empty display counts as 0. Text that is no finite number gives false and leaves `value`
// untouched.
bool TCustomdxCalculator::ReadDisplay(long double& value) {
  std::string s = Trim(DisplayText());
  if (s.empty()) s = "0";
  long double read = 0;
  if (!TryStrToFloat(s, read) || !std::isfinite(read)) return false;
  value = read;
  return true;
}

long double TCustomdxCalculator::GetValue() {
  long double value = 0;
  // The error state and unreadable text both give 0, so a caller cannot tell them from a real 0.
  if (FStatus == TdxCalcStatus::Error || !ReadDisplay(value)) return 0;
  return value;
}

bool TCustomdxCalculator::ShowResult(long double value) {
  // The display is the editor's value, which its host keeps as a double: a
  // result past a double's range would be stored as infinity or, when it
  // is not 0 but below the smallest double, as 0.
  if (!dxCalcHolds(value)) {
    // False means that the error state is already set and shown; the caller has to stop there.
    Error();
    return false;
  }
  SetValue(value);
  return true;
}

void TCustomdxCalculator::SetValue(long double x) {
  // Rounds to the set number of significant digits, at least 2: with a precision of 13, one third
  // is shown as 0.3333333333333.
  ShowText(FloatToStrF(x, ffGeneral, std::max<int>(2, FPrecision), 0));
}

void TCustomdxCalculator::Error() {
  FStatus = TdxCalcStatus::Error;
  // Written directly, not through ShowText, so an error raises OnCalcError and no display change
  // event.
  SetDisplayText(dxCalcErrorText());
  if (FBeepOnError) inplace_detail::RefusalBeep();
  if (OnCalcError) OnCalcError(this);
}

void TCustomdxCalculator::ResetArithmetic() {
  // cbEqual as the operator stands for nothing pending. The display is left as it is.
  FOperator = cbEqual;
  FStatus = TdxCalcStatus::First;
  FMemory = 0;
  FOperand = 0;
  UpdateMemoryButtons();
}

void TCustomdxCalculator::UpdateMemoryButtons() {
  const bool grayed = FMemory == 0;
  // MC and MR are greyed together, so looking at one is enough to skip a needless redraw.
  if (FButtons[cbMC].Grayed == grayed) return;
  FButtons[cbMC].Grayed = FButtons[cbMR].Grayed = grayed;
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

// --- Arithmetic --------------------------------------------------------------------------------

void TCustomdxCalculator::ExecuteButton(TdxCalcButtonKind button) {
  // The click event comes before any check, so it is also raised for a press that the error state
  // refuses.
  if (OnCalcButtonClick) OnCalcButtonClick(this, button);
  if (button >= cbNone) return;
  if (FStatus == TdxCalcStatus::Error && button != cbCancel && button != cbClear) {
    // Repeats the error, with its beep and event, at each refused press until one of the clearing
    // buttons is used.
    Error();
    return;
  }
  // The mark of a recalled value lasts for one press: it is taken and cleared here, and only the
  // sign and recall buttons set it again.
  const bool recalled = std::exchange(FRecalled, false);
  // The display's number for the buttons that compute; a display that is
  // no number (a cell's text) is the error state.
  long double v = 0;
  const bool reads = button == cbSign || button == cbSqrt || button == cbRev || IsArithmetic(button) ||
                     button == cbPercent || button == cbEqual || button == cbMS || button == cbMP;
  if (reads && !ReadDisplay(v)) {
    Error();
    return;
  }
  // A new entry starts from "0" when the display holds a result or a
  // recalled value.
  auto startEntry = [this, recalled] {
    // After 2 + 3 = shows 5, a 7 starts over and gives "7", not "57". An entry still being typed
    // is left alone, so its digits add up to one number.
    if (FStatus != TdxCalcStatus::First && !recalled) return;
    FStatus = TdxCalcStatus::Valid;
    ShowText("0");
  };
  const char decimal = FormatSettings().DecimalSeparator;
  if (button == cbDecimal) {
    startEntry();
    const std::string s = DisplayText();
    // A second separator in the same number is ignored.
    if (s.find(decimal) == std::string::npos) ShowText(s + decimal);
  } else if (IsDigit(button)) {
    startEntry();
    std::string s = DisplayText();
    // The leading zero gives way to the first digit, so 0 and then 5 read "5".
    if (s == "0") s.clear();
    // A minus sign takes no place but a separator does: with a precision of 13, "-" and 13 digits
    // fit, while a number with a point stops at 12 digits.
    const size_t limit = std::max<size_t>(2, FPrecision) + (!s.empty() && s[0] == '-' ? 1 : 0);
    if (s.size() < limit) ShowText(s + static_cast<char>('0' + (button - cbNum0)));
    else if (FBeepOnError) inplace_detail::RefusalBeep();
  } else if (button == cbBack) {
    startEntry();
    const std::string s = DisplayText();
    // Taking the last digit leaves "0", never an empty text or a lone minus: "7" and "-7" both
    // become "0", and "12" becomes "1".
    if (s.size() <= 1 || (s.size() == 2 && s[0] == '-')) ShowText("0");
    else ShowText(s.substr(0, s.size() - 1));
  } else if (button == cbSign) {
    // An entry being typed changes its sign as text, keeping a typed point.
    const std::string s = DisplayText();
    // As text, "5." becomes "-5."; going through the number would lose the point.
    if (FStatus == TdxCalcStatus::Valid && s != "0") ShowText(s[0] == '-' ? s.substr(1) : "-" + s);
    else SetValue(-v);
    // A recalled value stays recalled after its sign changes, so the next digit still replaces it.
    FRecalled = recalled;
  } else if (button == cbSqrt || button == cbRev) {
    // With an operator pending the result is its right operand: 9 + 16, sqrt, = turns 16 into 4
    // and gives 13. Without one it is a finished result, and the next digit starts a new number.
    FStatus = IsArithmetic(FOperator) ? TdxCalcStatus::Valid : TdxCalcStatus::First;
    if ((button == cbSqrt && v < 0) || (button == cbRev && v == 0)) {
      Error();
      return;
    }
    ShowResult(button == cbSqrt ? std::sqrt(v) : 1 / v);
  } else if (IsArithmetic(button) || button == cbPercent || button == cbEqual) {
    // Computes only when a right operand was entered. In 5 + * 2 = the "*" finds First and merely
    // replaces the "+", so the answer is 10.
    if (FStatus == TdxCalcStatus::Valid) {
      FStatus = TdxCalcStatus::First;
      // After * or / the percentage is a plain fraction; after + or - it is a share of the left
      // operand. So 200 * 10 % gives 20, and 200 + 10 % adds 20 and gives 220.
      if (button == cbPercent) {
        if (FOperator == cbDiv || FOperator == cbMul) v = v / 100;
        else if (FOperator == cbSub || FOperator == cbAdd) v = FOperand * v / 100;
      }
      // With no arithmetic pending, the entry itself is the result.
      long double result = v;
      switch (FOperator) {
      case cbDiv:
        if (v == 0) {
          Error();
          return;
        }
        result = FOperand / v;
        break;
      case cbMul: result = FOperand * v; break;
      case cbSub: result = FOperand - v; break;
      case cbAdd: result = FOperand + v; break;
      default: break;
      }
      if (!ShowResult(result)) return;
    }
    FOperator = button;
    // The left operand is read back from the display, so rounding carries over: at a precision of
    // 13, 1 / 3 * 3 = gives 0.9999999999999.
    FOperand = GetValue();
    // Raised for "=" and "%" even when nothing was left to compute, but not after an error, which
    // returns earlier.
    if ((button == cbPercent || button == cbEqual) && OnCalcResult) OnCalcResult(this);
  } else if (button == cbCancel || button == cbClear) {
    // Both buttons do the same here: they end the error state and drop the pending operator, but
    // keep the memory.
    FStatus = TdxCalcStatus::First;
    FOperator = cbEqual;
    SetValue(0);
  } else if (button == cbMS || button == cbMP || button == cbMR) {
    FStatus = TdxCalcStatus::First;
    if (button == cbMS) {
      FMemory = v;
    } else if (button == cbMP) {
      // The sum is tested before it is stored, so a sum too large leaves the memory as it was.
      if (!dxCalcHolds(FMemory + v)) {
        Error();
        return;
      }
      FMemory += v;
    } else {
      // A recalled value is an entry: a pending operator takes it.
      SetValue(FMemory);
      // Set to Valid so that a pending operator uses the value: with 5 in memory, 2 + MR = gives
      // 7. The recalled mark makes a digit typed next replace the 5 instead of extending it.
      FStatus = TdxCalcStatus::Valid;
      FRecalled = true;
    }
    UpdateMemoryButtons();
  } else if (button == cbMC) {
    FMemory = 0;
    UpdateMemoryButtons();
  }
}

// --- Clipboard -----------------------------------------------------------------------------

void TCustomdxCalculator::CopyToClipboard() { Clipboard()->SetAsText(DisplayText()); }

void TCustomdxCalculator::PasteFromClipboard() {
  // Without text on the clipboard, the display and the state stay as they are.
  if (!Clipboard()->HasFormat(CF_UNICODETEXT) && !Clipboard()->HasFormat(CF_TEXT)) return;
  std::string s = Clipboard()->AsText();
  const std::string& currency = FormatSettings().CurrencyString;
  // A copied amount carries its currency sign, which the conversion would refuse; with "$" as the
  // currency, "$12" reads as 12.
  if (!currency.empty()) s = StringReplace(s, currency, "", rfReplaceAll);
  long double value = 0;
  // A number the display may not show converts no better than a word.
  if (!TryStrToFloat(Trim(s), value) || !dxCalcHolds(value)) value = 0;
  // The pasted number counts as a typed operand for a pending operator, and pasting also ends the
  // error state.
  FStatus = TdxCalcStatus::Valid;
  SetValue(value);
}

// --- Keys -------------------------------------------------------------------------------------

void TCustomdxCalculator::WndProc(TMessage& message) {
  if (message.Msg != WM_KEYDOWN && message.Msg != WM_CHAR) {
    TdxInplacePopupControl::WndProc(message);
    return;
  }
  // Bit 30: the key was already down, so this is an auto-repeat.
  const bool previous = FKeyRepeats;
  FKeyRepeats = (message.LParam & (LPARAM{1} << 30)) != 0;
  try {
    TdxInplacePopupControl::WndProc(message);
  } catch (...) {
    FKeyRepeats = previous;
    throw;
  }
  FKeyRepeats = previous;
}

void TCustomdxCalculator::PressKeyButton(TdxCalcButtonKind kind) {
  // A held key acts once, when it goes down: its auto-repeats are left
  // out. The same character again without them is typed again, whether its
  // key's release came first or not (characters need not come from keys).
  if (kind == FPressedButton && FKeyRepeats) return;
  ReleasePressedButton();
  // Recorded before the button runs, so the key's release lifts the button even if running it
  // throws.
  FPressedButton = kind;
  FButtons[kind].Down = true;
  InvalidateButton(kind);
  ExecuteButton(kind);
}

void TCustomdxCalculator::ReleasePressedButton() {
  if (FPressedButton == cbNone) return;
  FButtons[FPressedButton].Down = false;
  InvalidateButton(FPressedButton);
  FPressedButton = cbNone;
}

void TCustomdxCalculator::KeyDown(uint16_t& key, TShiftState shift) {
  TdxInplacePopupControl::KeyDown(key, shift);
  const bool ctrl = shift.Contains(ssCtrl);
  // Shift is tested first, so Ctrl+Shift+Insert pastes.
  if (key == VK_INSERT && shift.Contains(ssShift)) PasteFromClipboard();
  else if (key == VK_INSERT && ctrl) CopyToClipboard();
  TdxCalcButtonKind kind = cbNone;
  switch (key) {
  case VK_RETURN: kind = cbEqual; break;
  case VK_ESCAPE: kind = cbClear; break;
  case VK_DELETE: kind = cbCancel; break;
  // With Ctrl, C must not clear: the copy follows in KeyPress as character 3. The letters are key
  // codes, so upper and lower case act alike.
  case 'C': kind = ctrl ? cbNone : cbClear; break;
  case 'L': kind = ctrl ? cbMC : cbNone; break;
  // Plain R is 1/x, while Ctrl+R recalls the memory.
  case 'R': kind = ctrl ? cbMR : cbRev; break;
  case 'M': kind = ctrl ? cbMS : cbNone; break;
  case 'P': kind = ctrl ? cbMP : cbNone; break;
  case VK_F9: kind = cbSign; break;
  default: break;
  }
  if (kind != cbNone) PressKeyButton(kind);
}

void TCustomdxCalculator::KeyPress(wchar_t& key) {
  TdxInplacePopupControl::KeyPress(key);
  // Ctrl+V arrives as character 22 and Ctrl+C as character 3.
  if (key == 22) {
    PasteFromClipboard();
    return;
  }
  if (key == 3) {
    CopyToClipboard();
    return;
  }
  TdxCalcButtonKind kind = cbNone;
  switch (key) {
  case L'\b': kind = cbBack; break;
  case L'%': kind = cbPercent; break;
  case L'*': kind = cbMul; break;
  case L'+': kind = cbAdd; break;
  case L'-': kind = cbSub; break;
  case L'/': kind = cbDiv; break;
  case L'=': kind = cbEqual; break;
  case L'@': kind = cbSqrt; break;
  default:
    // Relies on the digit kinds following one another: '7' becomes cbNum0 + 7.
    if (key >= L'0' && key <= L'9') kind = static_cast<TdxCalcButtonKind>(cbNum0 + (key - L'0'));
    else if (key == static_cast<wchar_t>(FormatSettings().DecimalSeparator)) kind = cbDecimal;
    break;
  }
  if (kind != cbNone) PressKeyButton(kind);
}

void TCustomdxCalculator::KeyUp(uint16_t& key, TShiftState shift) {
  TdxInplacePopupControl::KeyUp(key, shift);
  // The release of any key lifts the button, not only that of the key which pressed it.
  ReleasePressedButton();
}

// Asks for the arrow keys alone, so a dialog's own handling of Tab stays in force.
void TCustomdxCalculator::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

// --- Mouse ------------------------------------------------------------------------------------

TdxCalcButtonKind TCustomdxCalculator::ButtonAt(int x, int y) const {
  // PtInRect leaves out the right and bottom edges, so a point on the border of two touching
  // buttons belongs to one of them.
  for (const TdxCalcButton& b : FButtons)
    if (PtInRect(b.Bounds, Point(x, y))) return b.Kind;
  return cbNone;
}

void TCustomdxCalculator::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A popup does not take the focus on a click, and neither does a calculator being designed.
  if (!ComponentState().Contains(csDesigning) && !IsPopup() && (CanFocus() || !GetParentForm(this)) &&
      HandleAllocated() && GetFocus() != Handle())
    SetFocus();
  TdxInplacePopupControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const TdxCalcButtonKind kind = ButtonAt(x, y);
  if (kind == cbNone) return;
  // With the mouse captured, a release outside the window still arrives and ends the press.
  if (HandleAllocated()) SetCapture(Handle());
  FTracking = true;
  // The press only marks the button; it runs in MouseUp, and only if released over the same one.
  FDownButton = kind;
  FButtons[kind].Down = true;
  InvalidateButton(kind);
}

void TCustomdxCalculator::MouseMove(TShiftState shift, int x, int y) {
  TdxInplacePopupControl::MouseMove(shift, x, y);
  const TdxCalcButtonKind kind = ButtonAt(x, y);
  if (FTracking) {
    // While pressed, the button goes up when the mouse leaves it and down again when it returns,
    // with a redraw only at the change.
    const bool over = kind == FDownButton;
    if (FButtons[FDownButton].Down != over) {
      FButtons[FDownButton].Down = over;
      InvalidateButton(FDownButton);
    }
  } else if (FButtonStyle == bsExtraFlat && kind != FHotButton) {
    // Both the old and the new hot button need drawing; either may be cbNone.
    InvalidateButton(FHotButton);
    FHotButton = kind;
    InvalidateButton(FHotButton);
  }
}

void TCustomdxCalculator::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TdxInplacePopupControl::MouseUp(button, shift, x, y);
  // The press is copied and cleared before the capture is released and the button runs, since both
  // can call back into this control.
  const TdxCalcButtonKind down = FDownButton;
  const bool wasTracking = FTracking;
  FTracking = false;
  FDownButton = cbNone;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (!wasTracking || down == cbNone) return;
  FButtons[down].Down = false;
  InvalidateButton(down);
  if (button == mbLeft && ButtonAt(x, y) == down) ExecuteButton(down);
}

void TCustomdxCalculator::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TdxInplacePopupControl::StaticClass(), m);
  if (FHotButton == cbNone) return;
  InvalidateButton(FHotButton);
  FHotButton = cbNone;
}

void TCustomdxCalculator::WMFocusChanged(TMessage& m) {
  DispatchFrom(&TdxInplacePopupControl::StaticClass(), m);
  // The same button is redrawn when the focus rectangle is switched on or off.
  InvalidateButton(cbEqual);
}

void TCustomdxCalculator::CMRepaint(TMessage& m) {
  DispatchFrom(&TdxInplacePopupControl::StaticClass(), m);
  Invalidate();
}

void TCustomdxCalculator::CMFontChanged(TMessage& m) {
  DispatchFrom(&TdxInplacePopupControl::StaticClass(), m);
  // A font set on the control itself cuts it loose from its parent's font; during loading the
  // stored setting is left alone.
  if (!ComponentState().Contains(csLoading)) SetParentFont(false);
  Invalidate();
}

// --- Settings ---------------------------------------------------------------------------------

void TCustomdxCalculator::SetButtonStyle(TdxButtonStyle value) {
  if (value == FButtonStyle) return;
  FButtonStyle = value;
  Invalidate();
}

void TCustomdxCalculator::SetShowButtonFrame(bool value) {
  if (value == FShowButtonFrame) return;
  FShowButtonFrame = value;
  Invalidate();
}

void TCustomdxCalculator::SetShowFocusRect(bool value) {
  if (value == FShowFocusRect) return;
  FShowFocusRect = value;
  InvalidateButton(cbEqual);
}

void TCustomdxCalculator::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // Unlike the settings above, which only repaint, a new border needs a new window. Before the
  // window exists there is nothing to redo.
  if (HandleAllocated()) RecreateWnd();
}

}  // namespace tarnel::inplace
