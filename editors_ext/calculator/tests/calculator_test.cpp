// The calculator keypad: its arithmetic key by key, the precision and
// rounding of what it shows, the memory keys, errors and overflow, the
// regional decimal separator, sizes and key places, the keyboard, the
// mouse and the clipboard.
#include "editors_ext/calculator/calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "editors/formats/tests/regionalsettings.h"
#include "editors_ext/calculator/tests/textcalculator.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

using B = TcxCalcButton;

// The space after each round keeps the key names apart for Press: Repeat("* MR", 2) is "* MR * MR
// ".
std::string Repeat(const std::string& keys, int times) {
  std::string line;
  for (int i = 0; i < times; ++i) line += keys + " ";
  return line;
}

TEST(CalculatorKeys, TheKeyTableAndTheDefaults) {
  struct Case {
    B button;
    const char* text;
    TColor color;
  };
  const Case cases[] = {
      {B::cbBack, "Back", clMaroon}, {B::cbClear, "C", clMaroon}, {B::cbMP, "M+", clRed},
      {B::cbNum0, "0", clBlue},      {B::cbSign, "+/-", clBlue},  {B::cbDecimal, ".", clBlue},
      {B::cbDiv, "/", clRed},        {B::cbRev, "1/x", clNavy},   {B::cbEqual, "=", clRed},
  };
  TTextCalculator calculator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(calculator.Button(c.button).Text, c.text);
    EXPECT_EQ(calculator.Button(c.button).FontColor, c.color);
  }
  EXPECT_TRUE(calculator.AutoFontSize());
  EXPECT_TRUE(calculator.BeepOnError());
  EXPECT_TRUE(calculator.ShowFocusRect());
  EXPECT_EQ(calculator.Precision(), 13);
  // The calculator has no window here, so AdjustSize returns early and the size set at
  // construction stands; with a window it would be fitted to whole keys.
  EXPECT_EQ(calculator.Width(), 198);
  EXPECT_EQ(calculator.Height(), 131);
  EXPECT_EQ(calculator.Color(), clBtnFace);
  EXPECT_TRUE(calculator.TabStop());
  EXPECT_EQ(calculator.PendingOperator(), B::cbEqual);
  TFormatSettingsOverride use(UkrainianSettings());
  // The key's text is taken during layout, so the new settings show only after this call.
  // ButtonOfChar is static and needs no layout to follow them.
  calculator.LayoutButtons();
  EXPECT_EQ(calculator.Button(B::cbDecimal).Text, ",") << "the locale's decimal separator";
  EXPECT_EQ(TcxCustomCalculator::ButtonOfChar(L','), B::cbDecimal);
  EXPECT_EQ(TcxCustomCalculator::ButtonOfChar(L'.'), B::cbNone);
}

TEST(CalculatorEngine, ArithmeticKeyByKey) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    int precision;
    std::string keys;
    std::string display;
    int beeps;
  };
  const std::string nines = "9999999999999";
  // Percent depends on the pending operator: 50 + 10 % adds 10 percent of 50 and gives 55, while
  // 50 / 10 % divides by 0.1 and gives 500. At precision 4, 2 / 3 is shown as 0.6667 and that
  // rounded value is the next operand, hence 0.0667 and not 0.06667. The overflow case multiplies
  // 380 factors of about 1E13, roughly 1E4940, past an extended long double's 1.19E4932; one
  // factor fewer, about 1E4927, would still fit, so the error comes at the final "=" and beeps
  // once.
  const Case cases[] = {
      {"operators apply in the order typed", EnglishSettings(), 13, "2 + 3 * 4 =", "20", 0},
      {"percent of a sum", EnglishSettings(), 13, "50 + 10 %", "55", 0},
      {"percent of a difference", EnglishSettings(), 13, "200 - 10 %", "180", 0},
      {"percent of a product", EnglishSettings(), 13, "50 * 10 %", "5", 0},
      {"percent of a quotient", EnglishSettings(), 13, "50 / 10 %", "500", 0},
      {"a quotient", EnglishSettings(), 13, "1 / 4 =", "0.25", 0},
      {"rounded to the precision", EnglishSettings(), 13, "2 / 3 =", "0.6666666666667", 0},
      {"rounded to a small precision", EnglishSettings(), 4, "2 / 3 =", "0.6667", 0},
      {"the shown value goes on", EnglishSettings(), 4, "2 / 3 - .6 =", "0.0667", 0},
      {"beyond the precision in exponent form", EnglishSettings(), 13, "99999999 * 99999999 =", "9.9999998E15", 0},
      {"an operator twice does not apply twice", EnglishSettings(), 13, "5 + + 2 =", "7", 0},
      {"a square root replaces the pending operand", EnglishSettings(), 13, "9 + 16 sqrt =", "13", 0},
      {"a reciprocal", EnglishSettings(), 13, "4 1/x", "0.25", 0},
      {"the sign", EnglishSettings(), 13, "5 +/- + 2 =", "-3", 0},
      {"Back on -5 gives 0", EnglishSettings(), 13, "5 +/- Back", "0", 0},
      {"Back drops the last digit", EnglishSettings(), 13, "123 Back", "12", 0},
      {"Back after a result starts a number", EnglishSettings(), 13, "2 + 3 = Back", "0", 0},
      {"one decimal separator", EnglishSettings(), 13, "1 . 5 .", "1.5", 0},
      {"a decimal separator starts 0.", EnglishSettings(), 13, ". 5", "0.5", 0},
      {"leading zeros are dropped", EnglishSettings(), 13, "0 0 7", "7", 0},
      {"digits beyond the precision beep", EnglishSettings(), 3, "1234", "123", 1},
      {"a leading minus does not count", EnglishSettings(), 3, "12 +/- 3", "-123", 0},
      {"digits after the point count", EnglishSettings(), 3, "1.23", "1.2", 1},
      {"a precision below 2 counts as 2", EnglishSettings(), 1, "123", "12", 1},
      {"division by zero", EnglishSettings(), 13, "5 / 0 =", "Error", 1},
      {"after Error digits repeat the error", EnglishSettings(), 13, "5 / 0 = 7 +", "Error", 3},
      {"C returns to 0", EnglishSettings(), 13, "5 / 0 = C", "0", 1},
      {"CE returns to a new number", EnglishSettings(), 13, "5 / 0 = CE 3", "3", 1},
      {"the square root of a negative number", EnglishSettings(), 13, "4 +/- sqrt", "Error", 1},
      {"the reciprocal of 0", EnglishSettings(), 13, "0 1/x", "Error", 1},
      {"a product past the largest number", EnglishSettings(), 13, nines + " MS " + Repeat("* MR", 379) + "=",
       "Error", 1},
      {"memory store and recall", EnglishSettings(), 13, "5 MS C MR + 2 =", "7", 0},
      {"memory add", EnglishSettings(), 13, "5 MS 3 M+ C MR", "8", 0},
      {"memory clear", EnglishSettings(), 13, "5 MS MC 1 + MR =", "1", 0},
      {"a recalled value is the operand", EnglishSettings(), 13, "6 MS 4 * MR =", "24", 0},
      {"the Ukrainian decimal comma", UkrainianSettings(), 13, "1 / 4 =", "0,25", 0},
      {"the Ukrainian decimal key", UkrainianSettings(), 13, "1.5 * 2 =", "3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings and the beep counter are in place before the calculator exists and, being
    // destroyed in reverse order, outlive it.
    TFormatSettingsOverride use(c.settings);
    TCountingBeep beeps;
    TTextCalculator calculator;
    calculator.SetPrecision(static_cast<uint8_t>(c.precision));
    calculator.Press(c.keys);
    EXPECT_EQ(calculator.Display, c.display);
    // The count tells a refused key from one that merely changes nothing: a second decimal
    // separator is ignored silently, a digit too many beeps. In the error state each further key
    // of "7 +" beeps again, which with the division makes 3.
    EXPECT_EQ(beeps.Count(), c.beeps);
  }
}

TEST(CalculatorEngine, EventsReportChangesResultsErrorsAndMayReplaceAKey) {
  TTextCalculator calculator;
  int changes = 0, results = 0, errors = 0;
  calculator.OnDisplayChange = [&](TObject*) { ++changes; };
  calculator.OnResult = [&](TObject*) { ++results; };
  calculator.OnError = [&](TObject*) { ++errors; };
  calculator.Press("12 + 3 =");
  EXPECT_EQ(calculator.Display, "15");
  EXPECT_EQ(results, 1);
  EXPECT_EQ(changes, 6);  // "0" started, "1", "12"; "0", "3" of the next number; "15"
  calculator.Press("50 + 10 %");
  // Percent completes the sum by itself, without "=", and counts as one result.
  EXPECT_EQ(results, 2);
  // Goes on from the 55 on the display, so the error comes from 55 / 0.
  calculator.Press("/ 0 =");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(calculator.State(), TcxCalcState::csError);
  // In the error state the value is 0 without the text being read; converting "Error" would throw.
  EXPECT_EQ(calculator.GetDisplayValue(), 0);
  // The key is passed by reference before it acts, so whatever the handler leaves in it is
  // performed: both 1s become 2s. The C pressed first takes the engine out of the error state.
  calculator.OnButtonClick = [](TObject*, TcxCalcButton& button) {
    if (button == B::cbNum1) button = B::cbNum2;
  };
  calculator.Press("C 11");
  EXPECT_EQ(calculator.Display, "22");
}

TEST(CalculatorEngine, MemoryKeysAreDisabledExactlyWhileTheMemoryIsZero) {
  TTextCalculator calculator;
  // Without a window nothing has laid the keys out yet, and the layout also brings the gray state
  // of MC and MR in line with the memory.
  calculator.LayoutButtons();
  EXPECT_TRUE(calculator.Button(B::cbMC).Grayed);
  EXPECT_TRUE(calculator.Button(B::cbMR).Grayed);
  EXPECT_FALSE(calculator.Button(B::cbMS).Grayed);
  calculator.Press("7 MS");
  EXPECT_EQ(calculator.Memory(), 7);
  EXPECT_FALSE(calculator.Button(B::cbMC).Grayed);
  EXPECT_FALSE(calculator.Button(B::cbMR).Grayed);
  // Adding -7 to a memory of 7 leaves 0, so the keys go gray because of the value, not because MC
  // was pressed.
  calculator.Press("7 +/- M+");
  EXPECT_EQ(calculator.Memory(), 0);
  EXPECT_TRUE(calculator.Button(B::cbMR).Grayed);
  calculator.Press("3 MS MC");
  EXPECT_TRUE(calculator.Button(B::cbMC).Grayed);
  // A new layout starts over: memory 0, pending "=", a new number.
  calculator.Press("4 MS 2 +");
  // Memory 4 and a pending "+" give the layout something to clear; on a fresh calculator these
  // checks would pass without it.
  calculator.LayoutButtons();
  EXPECT_EQ(calculator.Memory(), 0);
  EXPECT_EQ(calculator.PendingOperator(), B::cbEqual);
  EXPECT_EQ(calculator.State(), TcxCalcState::csFirst);
}

TEST(CalculatorEngine, ADisplayThatIsNoNumberIsAnErrorNotAnException) {
  TCountingBeep beeps;
  TTextCalculator calculator;
  calculator.Display = "1-2";  // a host's text
  // An operator reads the display through the engine, which turns a failed conversion into its
  // error state with one beep.
  EXPECT_NO_THROW(calculator.Press("+"));
  EXPECT_EQ(calculator.Display, "Error");
  EXPECT_EQ(beeps.Count(), 1);
  // Leaving the error state matters here: in it GetDisplayValue would answer 0 and never try to
  // convert "abc".
  calculator.Press("C");
  calculator.Display = "abc";
  // Called directly, GetDisplayValue lets the conversion error through, so a caller outside the
  // engine must expect it.
  EXPECT_THROW(calculator.GetDisplayValue(), EConvertError);
  calculator.Display = "  ";
  EXPECT_EQ(calculator.GetDisplayValue(), 0) << "an empty display is 0";
}

TEST(CalculatorLayout, SizesFollowTheClientSize) {
  struct Case {
    const char* name;
    int width, height;
    int keyHeight, keyWidth, gap, wideKey, fontSize, calcWidth, calcHeight;
  };
  // At 396 by 262 the key height is 45, as 5 * 45 + 6 * 6 = 261 is nearer than the 266 of height
  // 46. At 396 by 131 the width alone would allow that too, but the height holds the keys at 23.
  // At 100 by 50 even the smallest keypad, 196 by 128, is larger than the client area, and the
  // answer is still that size.
  const Case cases[] = {
      {"the designed size", 198, 131, 23, 29, 3, 49, 8, 202, 133},
      {"twice the size", 396, 262, 45, 57, 6, 97, 16, 394, 261},
      {"the height limits", 396, 131, 23, 29, 3, 49, 8, 202, 133},
      {"never below 22", 100, 50, 22, 28, 3, 48, 8, 196, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextCalculator calculator;
    // CalcSize only stores the measures; the Bounds checked below exist after LayoutButtons.
    const TSize size = calculator.CalcSize(c.width, c.height);
    EXPECT_EQ(calculator.ButtonHeight(), c.keyHeight);
    EXPECT_EQ(calculator.ButtonWidth(), c.keyWidth);
    EXPECT_EQ(calculator.FontSize(), c.fontSize);
    EXPECT_EQ(size.cx, c.calcWidth);
    EXPECT_EQ(size.cy, c.calcHeight);
    calculator.LayoutButtons();
    EXPECT_EQ(calculator.Button(B::cbClear).Bounds.Width(), c.wideKey);
    // The last column ends at 6 keys + 7 gaps + 4, one gap short of the keypad's width. For the
    // designed size that is 174 + 21 + 4 = 199, against 202.
    EXPECT_EQ(calculator.Button(B::cbEqual).Bounds.Right, size.cx - c.gap - 0) << "the keys end a gap inside";
  }
}

TEST(CalculatorLayout, KeysStandInTheirRowsAndColumns) {
  TTextCalculator calculator;
  calculator.CalcSize(100, 50);  // keys 28 by 22, gaps 3, wide keys 48
  calculator.LayoutButtons();
  struct Case {
    B button;
    TRect bounds;
  };
  // A row is 22 + 3 = 25 high, so row 1 starts at 25 + 3 = 28 and row 4 at 103. The main block
  // starts at 28 + 3 * 3 + 4 = 41 and its columns are 31 apart, which puts the fifth at 165. The
  // wide keys run leftwards from 193 in steps of 51, so Back starts at 43, not at 41.
  const Case cases[] = {
      {B::cbBack, Rect(43, 3, 91, 25)},    {B::cbCancel, Rect(94, 3, 142, 25)}, {B::cbClear, Rect(145, 3, 193, 25)},
      {B::cbMC, Rect(3, 28, 31, 50)},      {B::cbMP, Rect(3, 103, 31, 125)},    {B::cbNum7, Rect(41, 28, 69, 50)},
      {B::cbSqrt, Rect(165, 28, 193, 50)}, {B::cbNum0, Rect(41, 103, 69, 125)}, {B::cbDecimal, Rect(103, 103, 131, 125)},
      {B::cbEqual, Rect(165, 103, 193, 125)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(calculator.Button(c.button).Text);
    EXPECT_EQ(calculator.Button(c.button).Bounds, c.bounds);
    const TRect& r = c.bounds;
    EXPECT_EQ(calculator.GetButtonAt({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), c.button);
  }
  // The y of 60 lies inside row 2, which spans 53 to 75, so only the x between 31 and 41 makes
  // this a miss.
  EXPECT_EQ(calculator.GetButtonAt({36, 60}), B::cbNone) << "between the memory column and the main block";
}

// Gives each test a calculator in a shown, focused window, which the keyboard, mouse and painting
// states need and the engine tests above do without.
class CalculatorWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 220);
    // The form owns the calculator, so Calc is a plain pointer that holds only as long as Form
    // does and must not be deleted.
    Calc = new TTextCalculator(Form.get());
    Calc->SetParent(Form.get());
    Calc->SetBounds(10, 10, 198, 131);
    Form->Show();
    // Typed keys go to the focused window, and "=" looks like the default key only with the focus,
    // so the tests depend on this.
    Calc->SetFocus();
    PumpMessages();
  }
  // Asks the laid-out Bounds because the window is fitted to whole keys once it exists; points
  // worked out for 198 by 131 could miss.
  TPoint Centre(B button) {
    const TRect& r = Calc->Button(button).Bounds;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TFormPtr<TForm> Form;
  TTextCalculator* Calc = nullptr;
};

TEST_F(CalculatorWindowTest, KeysOfTheKeyboard) {
  struct Case {
    const char* name;
    std::string typed;
    uint16_t key;
    TShiftState shift;
    std::string display;
  };
  // A key of 0 means the typed characters are the whole case; otherwise the virtual key is pressed
  // after them. The text 100+2002= repeats the 0 with no key release in between, and each one must
  // still count, giving 2102.
  const Case cases[] = {
      {"characters", "12+3=", 0, {}, "15"},
      {"a character again without its key's release", "100+2002=", 0, {}, "2102"},
      {"@ is the square root", "81@", 0, {}, "9"},
      {"% is percent", "50+10%", 0, {}, "55"},
      {"Enter is =", "2*4", VK_RETURN, {}, "8"},
      {"Esc is C", "2*4", VK_ESCAPE, {}, "0"},
      {"Delete is CE", "2*4", VK_DELETE, {}, "0"},
      {"F9 is the sign", "7", VK_F9, {}, "-7"},
      {"Backspace is Back", "123", VK_BACK, {}, "12"},
      {"R is the reciprocal", "4", 'R', {}, "0.25"},
      {"C is C", "4", 'C', {}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One calculator serves all the cases, so C removes the display and the pending operator of
    // the case before.
    Calc->ButtonClick(B::cbClear);
    TypeText(c.typed);
    if (c.key) PressKey(c.key, c.shift);
    EXPECT_EQ(Calc->Display, c.display);
    if (c.key) { EXPECT_FALSE(Calc->Button(B::cbEqual).Down) << "released with its key"; }
  }
}

TEST_F(CalculatorWindowTest, AHeldKeyActsOnceWhateverItRepeats) {
  TypeText("1");
  // Bit 30 of LParam says the key was already down, and that bit alone sets a repeat apart from a
  // new press; the low part is a count of 1 in both.
  const LPARAM first = 1, repeat = 1 | (LPARAM{1} << 30);
  for (LPARAM flags : {first, repeat, repeat}) PostMessageW(Calc->Handle(), WM_CHAR, '0', flags);
  PumpMessages();
  EXPECT_EQ(Calc->Display, "10") << "the auto-repeats of a held key";
  // No key-up was sent since the held 0, yet a character with bit 30 clear is a new press and adds
  // its digit.
  PostMessageW(Calc->Handle(), WM_CHAR, '0', first);
  PumpMessages();
  EXPECT_EQ(Calc->Display, "100") << "pressed again";
  // The sign key shows a wrong repeat clearly: acting twice would turn 100 to -100 and back to
  // 100.
  for (LPARAM flags : {first, repeat}) PostMessageW(Calc->Handle(), WM_KEYDOWN, VK_F9, flags);
  PumpMessages();
  EXPECT_EQ(Calc->Display, "-100") << "a held virtual key acts once too";
}

TEST_F(CalculatorWindowTest, MemoryShortcutsWithCtrl) {
  TypeText("6");
  PressKey('M', {ssCtrl});  // MS
  // Esc is C: it clears the display but keeps the 6 in memory, so M+ with 3 gives 9.
  PressKey(VK_ESCAPE);
  TypeText("3");
  PressKey('P', {ssCtrl});  // M+
  EXPECT_EQ(Calc->Memory(), 9);
  TypeText("+");
  // The recalled 9 becomes the second operand of the pending sum, so Enter shows 3 + 9 = 12.
  PressKey('R', {ssCtrl});  // MR
  PressKey(VK_RETURN);
  EXPECT_EQ(Calc->Display, "12");  // 3 + the memory
  PressKey('L', {ssCtrl});  // MC
  EXPECT_EQ(Calc->Memory(), 0);
}

TEST_F(CalculatorWindowTest, APressedKeyActsWhenReleasedOverIt) {
  MouseClick(Calc, Centre(B::cbNum7));
  MouseClick(Calc, Centre(B::cbAdd));
  MouseClick(Calc, Centre(B::cbNum5));
  MouseDown(Calc, mbLeft, Centre(B::cbEqual));
  EXPECT_TRUE(Calc->Button(B::cbEqual).Down);
  // The move happens with the left button held, so it only lets "=" up; the 9 under the mouse is
  // neither pressed nor made hot.
  MouseMove(Calc, Centre(B::cbNum9), {ssLeft});
  EXPECT_FALSE(Calc->Button(B::cbEqual).Down) << "shown up while the mouse is off it";
  MouseUp(Calc, mbLeft, Centre(B::cbNum9));
  EXPECT_EQ(Calc->Display, "5") << "released elsewhere: nothing";
  // The abandoned press left 7 + pending with 5 on the display, so this click still finds the
  // whole sum and gives 12.
  MouseClick(Calc, Centre(B::cbEqual));
  EXPECT_EQ(Calc->Display, "12");
  MouseClick(Calc, Centre(B::cbMR));
  EXPECT_EQ(Calc->Display, "12") << "MR is disabled while the memory is 0";
}

TEST_F(CalculatorWindowTest, KeyStatesForPainting) {
  EXPECT_EQ(Calc->GetButtonState(B::cbEqual), cxbsDefault) << "focused";
  EXPECT_EQ(Calc->GetButtonState(B::cbNum7), cxbsNormal);
  EXPECT_EQ(Calc->GetButtonState(B::cbMR), cxbsDisabled) << "the memory is 0";
  TypeText("7");  // held: its key has not come up yet
  EXPECT_EQ(Calc->GetButtonState(B::cbNum7), cxbsPressed);
  // Shift stands for no calculator key; its release alone lets the held 7 up.
  PressKey(VK_SHIFT);
  EXPECT_EQ(Calc->GetButtonState(B::cbNum7), cxbsNormal) << "released with a key coming up";
  // Disabling the whole control outranks the other states, so "=" no longer shows as the default
  // key.
  Calc->SetEnabled(false);
  EXPECT_EQ(Calc->GetButtonState(B::cbNum7), cxbsDisabled);
  EXPECT_EQ(Calc->GetButtonState(B::cbEqual), cxbsDisabled);
}

TEST_F(CalculatorWindowTest, ClipboardTextsBecomeNumbers) {
  // Stands in for the system clipboard, so the test neither depends on what the user has copied
  // nor overwrites it.
  TMemoryClipboard memory;
  TServiceOverride<TClipboardService> use(memory);
  struct Case {
    const char* name;
    TFormatSettings settings;
    std::string text;
    std::string display;
  };
  // The currency symbol is the one of the case's settings: "$" for the English ones, "грн." for
  // the Ukrainian ones. Thousand separators are not removed, so 1,234 is refused as a whole and
  // shows 0, not 1234 or 1.
  const Case cases[] = {
      {"the currency symbol is dropped", EnglishSettings(), "$12.5", "12.5"},
      {"blanks are trimmed", EnglishSettings(), "  7  ", "7"},
      {"a Ukrainian amount", UkrainianSettings(), "12,5 грн.", "12,5"},
      {"no number shows 0", EnglishSettings(), "abc", "0"},
      {"a thousand separator is no number", EnglishSettings(), "1,234", "0"},
      {"beyond the range shows 0", EnglishSettings(), "1E99999", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride settings(c.settings);
    // Starting from 3 makes a paste that did nothing visible, as the cases that are refused expect
    // 0 and not the old text.
    Calc->Display = "3";
    Clipboard()->SetAsText(c.text);
    PressKey('V', {ssCtrl});
    EXPECT_EQ(Calc->Display, c.display);
    EXPECT_EQ(Calc->State(), TcxCalcState::csValid) << "the pasted number is being typed";
  }
  Calc->Display = "42";
  PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "42");
  Clipboard()->Clear();
  // Called directly and not through Ctrl+V. An empty clipboard differs from one holding text that
  // is no number: the first leaves 42 alone, the second would show 0.
  Calc->PasteFromClipboard();
  EXPECT_EQ(Calc->Display, "42") << "nothing without text";
}

} // namespace
