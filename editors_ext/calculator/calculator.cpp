// The calculator's keys, its engine, the memory register, the keyboard and
// the clipboard.
#include "editors_ext/calculator/calculator.h"

#include <algorithm>
#include <cmath>

#include "editors_ext/calculator/calculatorstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

using B = TcxCalcButton;

// Computes one operator at a time, with the display text itself as the current operand. Characters
// and keys are mapped to buttons and meet in ButtonClick, which edits the text, works the memory
// or hands an operator to PerformOperator; that applies the pending FOperator to FOperand and the
// display. FState steers this: in csFirst the next digit starts a new number, in csValid the
// display holds an operand not yet used, and in csError only C and CE are obeyed. A derived class
// can keep the text elsewhere by overriding GetDisplayText and SetDisplayText.
struct TButtonSpec {
  const char* Text;
  TColor Color;
};

// Index order of TcxCalcButton; the decimal key's caption is the locale's.
constexpr TButtonSpec kButtons[cxCalcButtonCount] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},  {"MC", clRed},   {"MR", clRed},     {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},    {"1", clBlue},    {"2", clBlue},   {"3", clBlue},     {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},    {"7", clBlue},    {"8", clBlue},   {"9", clBlue},     {"+/-", clBlue},
    {"", clBlue},       {"/", clRed},     {"*", clRed},     {"-", clRed},    {"+", clRed},      {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},  {"=", clRed},
};

// Relies on the ten digits being consecutive in TcxCalcButton, as does the arithmetic that turns a
// digit button into its character.
bool IsDigit(B b) { return b >= B::cbNum0 && b <= B::cbNum9; }
bool IsArithmetic(B b) { return b == B::cbDiv || b == B::cbMul || b == B::cbSub || b == B::cbAdd; }
bool IsOperator(B b) { return IsArithmetic(b) || b == B::cbPercent || b == B::cbEqual; }

std::string DecimalSeparator() { return std::string(1, FormatSettings().DecimalSeparator); }

// The text without its last character (a whole UTF-8 sequence).
std::string DropLastChar(const std::string& text) {
  size_t end = text.size();
  // Moves end back to the start of the last character, so that a multi-byte one is removed whole.
  Utf8Prev(text, end);
  return text.substr(0, end);
}

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TcxCustomCalculator) { p.Redeclare("TabStop").Default(true); }

TcxCustomCalculator::TcxCustomCalculator(TComponent* owner) : TcxControl(owner) {
  // The index is both the position in the table and the button's enum value, so the two orders
  // must stay the same.
  for (int i = 0; i < cxCalcButtonCount; ++i) {
    FButtons[i].Kind = static_cast<B>(i);
    FButtons[i].Text = kButtons[i].Text;
    FButtons[i].FontColor = kButtons[i].Color;
  }
  FButtons[Index(B::cbDecimal)].Text = DecimalSeparator();
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetKeys({wkAll, wkArrows, wkChars, wkTab});
  SetWidth(198);
  SetHeight(131);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

// --- Settings -------------------------------------------------------------------------------------

void TcxCustomCalculator::SetAutoFontSize(bool value) {
  if (value == FAutoFontSize) return;
  FAutoFontSize = value;
  Resize();
  Invalidate();
}

void TcxCustomCalculator::SetCalcBorderStyle(TBorderStyle value) {
  if (value == FCalcBorderStyle) return;
  FCalcBorderStyle = value;
  // An existing window has to be made anew to show another border; without one there is nothing to
  // redo yet.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomCalculator::SetShowFocusRect(bool value) {
  if (value == FShowFocusRect) return;
  FShowFocusRect = value;
  InvalidateButton(B::cbEqual);
}

// --- The display ----------------------------------------------------------------------------------

long double TcxCustomCalculator::GetDisplayValue() {
  // The display then holds the error's text, which must not be parsed.
  if (FState == TcxCalcState::csError) return 0;
  std::string text = Trim(GetDisplayText());
  if (text.empty()) text = "0";
  long double value = 0;
  if (!TryStrToFloat(text, value, FormatSettings()) || !std::isfinite(value))
    throw EConvertError("calculator " + Name() + ": the display '" + text + "' is no number");
  return value;
}

void TcxCustomCalculator::SetDisplayValue(long double value) {
  if (value == 0) value = 0;  // no "-0"
  // At least two significant digits are shown, however small the precision is.
  ShowText(FloatToStrF(value, ffGeneral, std::max<int>(2, FPrecision), 0, FormatSettings()));
}

void TcxCustomCalculator::ShowText(const std::string& text) {
  // An unchanged text is neither written nor reported, so a host is not marked as modified for
  // nothing.
  if (text == GetDisplayText()) return;
  SetDisplayText(text);
  if (OnDisplayChange) OnDisplayChange(this);
}

bool TcxCustomCalculator::ReadOperand(long double& value) {
  // Turns the exception for an unreadable display into the calculator's own error state. On false
  // the caller must stop, as Error has already replaced the display.
  try {
    value = GetDisplayValue();
    return true;
  } catch (const EConvertError&) {
    // A host's text that is no number (a lone "-" typed into the editor)
    // cannot take part in a calculation.
    Error();
    return false;
  }
}

void TcxCustomCalculator::ShowResult(long double value) {
  if (!CanShowValue(value)) {
    Error();
    return;
  }
  SetDisplayValue(value);
}

void TcxCustomCalculator::StartNumber() {
  // In any other state the number on the display is still being typed and must be kept.
  if (FState != TcxCalcState::csFirst) return;
  FState = TcxCalcState::csValid;
  SetDisplayText("0");
  if (OnDisplayChange) OnDisplayChange(this);
}

void TcxCustomCalculator::Error() {
  // Callers look at this state after ShowResult to learn whether the result was refused.
  FState = TcxCalcState::csError;
  SetDisplayText(cxGetResourceString(scxSCalcError));
  if (OnDisplayChange) OnDisplayChange(this);
  if (FBeepOnError) SystemBeep(0);
  if (OnError) OnError(this);
}

// --- The engine -----------------------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcButton button) {
  if (OnButtonClick) OnButtonClick(this, button);
  if (button >= B::cbNone) return;
  // In the error state any other button only repeats the error, with its beep and event, until C
  // or CE clears it.
  if (FState == TcxCalcState::csError && button != B::cbClear && button != B::cbCancel) {
    Error();
    return;
  }
  if (button == B::cbDecimal) {
    StartNumber();
    const std::string text = GetDisplayText();
    const std::string separator = DecimalSeparator();
    // A second separator is ignored without a beep.
    if (text.find(separator) == std::string::npos) ShowText(text + separator);
  } else if (IsDigit(button)) {
    StartNumber();
    std::string text = GetDisplayText();
    // A lone "0" is replaced, so that typing 5 gives "5" and not "05".
    if (text == "0") text.clear();
    // Counts characters, the separator among them, and allows one more for a minus: at precision
    // 3, "1.2" and "-1.2" are both full.
    const size_t limit = std::max<size_t>(2, FPrecision) + (!text.empty() && text[0] == '-' ? 1 : 0);
    if (Utf8Length(text) < limit)
      ShowText(text + static_cast<char>('0' + (Index(button) - Index(B::cbNum0))));
    else if (FBeepOnError)
      SystemBeep(0);
  } else if (button == B::cbBack) {
    StartNumber();
    const std::string text = GetDisplayText();
    const size_t length = Utf8Length(text);
    // One digit left, with or without a minus, becomes "0": "-7" must not leave a lone "-", which
    // is no number.
    if (length <= 1 || (length == 2 && text[0] == '-'))
      ShowText("0");
    else
      ShowText(DropLastChar(text));
  } else if (button == B::cbSign) {
    long double value = 0;
    if (ReadOperand(value)) SetDisplayValue(-value);
  } else if (IsOperator(button)) {
    PerformOperator(button);
  } else if (button == B::cbClear || button == B::cbCancel) {
    // Both buttons also forget the pending operator, as cbEqual in FOperator means that none is
    // waiting. The memory is kept.
    FState = TcxCalcState::csFirst;
    SetDisplayValue(0);
    FOperator = B::cbEqual;
  } else if (button == B::cbSqrt || button == B::cbRev) {
    // After an arithmetic operator the result stands for the operand the
    // user would have typed.
    FState = IsArithmetic(FOperator) ? TcxCalcState::csValid : TcxCalcState::csFirst;
    long double value = 0;
    if (!ReadOperand(value)) return;
    // Caught before computing, since the root of a negative number is not a number and 1 / 0 has
    // no finite result.
    if (button == B::cbSqrt ? value < 0 : value == 0)
      Error();
    else
      ShowResult(button == B::cbSqrt ? std::sqrt(value) : 1 / value);
  } else {
    FState = TcxCalcState::csFirst;
    long double value = 0;
    switch (button) {
    case B::cbMP:
      if (!ReadOperand(value)) return;
      // The sum is tested before the register changes, so a refused M+ leaves the memory as it
      // was.
      if (!CanShowValue(FMemory + value)) {
        Error();
        return;
      }
      FMemory += value;
      break;
    case B::cbMS:
      if (!ReadOperand(value)) return;
      FMemory = value;
      break;
    case B::cbMR:
      // The state was set to csFirst just above, so this makes it csValid: the recalled number
      // then counts as a typed operand, and 5 + MR = adds it.
      StartNumber();
      SetDisplayValue(FMemory);
      return;
    default:  // MC
      FMemory = 0;
      break;
    }
    UpdateMemoryButtons();
  }
}

void TcxCustomCalculator::PerformOperator(TcxCalcButton button) {
  // Without a new operand only the operator is exchanged: 5 + * 3 = gives 15, because "*" finds
  // csFirst, skips the calculation and replaces the "+".
  if (FState == TcxCalcState::csValid) {
    FState = TcxCalcState::csFirst;
    long double x = 0;
    if (!ReadOperand(x)) return;
    // For "*" and "/" the percentage is a plain fraction: 200 * 10 % multiplies by 0.1 and gives
    // 20. For "+" and "-" it is a share of the first operand: 200 + 10 % adds 20 and gives 220.
    if (button == B::cbPercent) {
      if (FOperator == B::cbDiv || FOperator == B::cbMul)
        x = x / 100;
      else if (FOperator == B::cbSub || FOperator == B::cbAdd)
        x = FOperand * x / 100;
    }
    switch (FOperator) {
    case B::cbDiv:
      if (x == 0) {
        Error();
        return;
      }
      ShowResult(FOperand / x);
      break;
    case B::cbMul: ShowResult(FOperand * x); break;
    case B::cbSub: ShowResult(FOperand - x); break;
    case B::cbAdd: ShowResult(FOperand + x); break;
    // No arithmetic was waiting, so the typed number itself stands as the result.
    default: break;
    }
    // ShowResult returns normally even when it refuses the value, so the state is the only sign of
    // it.
    if (FState == TcxCalcState::csError) return;
  }
  FOperator = button;
  // The operand is read back from the display and so carries its rounding: at precision 13, 1 / 3
  // goes on as 0.3333333333333, and times 3 shows 0.9999999999999.
  if (!ReadOperand(FOperand)) return;
  if ((button == B::cbPercent || button == B::cbEqual) && OnResult) OnResult(this);
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  // MC and MR are grayed while the memory is 0, whether it was cleared or 0 was stored.
  const bool empty = FMemory == 0;
  for (B b : {B::cbMC, B::cbMR}) {
    FButtons[Index(b)].Grayed = empty;
    InvalidateButton(b);
  }
}

// --- Keyboard and clipboard -----------------------------------------------------------------------

TcxCalcButton TcxCustomCalculator::ButtonOfChar(wchar_t ch) {
  if (ch >= L'0' && ch <= L'9') return static_cast<B>(Index(B::cbNum0) + (ch - L'0'));
  switch (ch) {
  case L'+': return B::cbAdd;
  case L'-': return B::cbSub;
  case L'*': return B::cbMul;
  case L'/': return B::cbDiv;
  case L'%': return B::cbPercent;
  case L'@': return B::cbSqrt;
  case L'=': return B::cbEqual;
  default: break;
  }
  // Goes through unsigned char, so that a separator above 127 is not sign-extended into a
  // different wide character.
  if (ch == static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator))) return B::cbDecimal;
  return B::cbNone;
}

TcxCalcButton TcxCustomCalculator::ButtonOfKey(uint16_t key, bool ctrl) {
  switch (key) {
  case VK_RETURN: return B::cbEqual;
  case VK_ESCAPE: return B::cbClear;
  case VK_DELETE: return B::cbCancel;
  case VK_F9: return B::cbSign;
  case 'C': return ctrl ? B::cbNone : B::cbClear;
  case 'L': return ctrl ? B::cbMC : B::cbNone;
  case 'R': return ctrl ? B::cbMR : B::cbRev;
  case 'M': return ctrl ? B::cbMS : B::cbNone;
  case 'P': return ctrl ? B::cbMP : B::cbNone;
  default: return B::cbNone;
  }
}

void TcxCustomCalculator::PressFromKeyboard(TcxCalcButton button) {
  // A held key acts once, when it goes down: its auto-repeats are left
  // out. The same character again without them is typed again, whether
  // its key's release came first or not (characters need not come from
  // keys at all).
  if (button == FKeyPressed && FKeyRepeats) return;
  // Only one button is drawn as pressed, so the earlier one is let up even if its key is still
  // held.
  if (FKeyPressed != B::cbNone) SetButtonDown(FKeyPressed, false);
  FKeyPressed = button;
  SetButtonDown(button, true);
  ButtonClick(button);
}

void TcxCustomCalculator::KeyDown(uint16_t& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  if (ctrl && key == 'V') {
    PasteFromClipboard();
    key = 0;
    return;
  }
  if (ctrl && key == 'C') {
    CopyToClipboard();
    key = 0;
    return;
  }
  if (key == VK_BACK) {
    // Back acts on each character so that it repeats; here it only shows.
    if (FKeyPressed != B::cbNone && FKeyPressed != B::cbBack) SetButtonDown(FKeyPressed, false);
    FKeyPressed = B::cbBack;
    SetButtonDown(B::cbBack, true);
  } else if (TcxCalcButton button = ButtonOfKey(key, ctrl); button != B::cbNone) {
    PressFromKeyboard(button);
  }
  TcxControl::KeyDown(key, shift);
}

void TcxCustomCalculator::KeyPress(wchar_t& key) {
  TcxControl::KeyPress(key);
  if (key == L'\b') {
    ButtonClick(B::cbBack);
    return;
  }
  // Enter, Esc and the letters handled in KeyDown map to no button here, so the character that
  // follows such a key does not act a second time.
  if (TcxCalcButton button = ButtonOfChar(key); button != B::cbNone) PressFromKeyboard(button);
}

void TcxCustomCalculator::KeyUp(uint16_t& key, TShiftState shift) {
  // Lets up whichever button is shown pressed, without asking which key was released.
  if (FKeyPressed != B::cbNone) {
    SetButtonDown(FKeyPressed, false);
    FKeyPressed = B::cbNone;
  }
  TcxControl::KeyUp(key, shift);
}

void TcxCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(GetDisplayText()); }

void TcxCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_UNICODETEXT) && !Clipboard()->HasFormat(CF_TEXT)) return;
  const std::string text = StringReplace(Clipboard()->AsText(), FormatSettings().CurrencyString, "", rfReplaceAll);
  long double value = 0;
  // A number too large for the host converts no better than a word.
  if (!TryStrToFloat(Trim(text), value, FormatSettings()) || !CanShowValue(value)) value = 0;
  SetDisplayValue(value);
  // Makes the pasted number an operand, as if typed, and also ends an error state.
  FState = TcxCalcState::csValid;
}

void TcxCustomCalculator::HidePopup(bool accept) {
  if (OnHidePopup) OnHidePopup(this, accept);
}

}  // namespace tarnel::editors_ext
