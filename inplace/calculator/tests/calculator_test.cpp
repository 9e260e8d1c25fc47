// The calculator: arithmetic with its precision and rounding, the error
// state, the memory, keys and mouse, clipboard, and the scaled layout.
#include "inplace/calculator/calculator.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// A calculator with a display of its own.
class TTestCalculator : public TCustomdxCalculator {
public:
  using TCustomdxCalculator::TCustomdxCalculator;
  // The base class versions do nothing, so these two give the arithmetic its display. Display is
  // public so that tests can also plant text no button could produce.
  void GetDisplayText(std::string& s) override { s = Display; }
  void SetDisplayText(const std::string& s) override { Display = s; }
  std::string Display = "0";
};

TdxCalcButtonKind ButtonOf(const std::string& token) {
  // The order must match TdxCalcButtonKind, because the index is cast to the button: "+/-" stands
  // at 17, which is cbSign.
  static const char* const kNames[cbNone] = {"Back", "CE", "C", "MC", "MR", "MS", "M+", "0", "1",
                                             "2",    "3",  "4", "5",  "6",  "7",  "8",  "9", "+/-",
                                             ".",    "/",  "*", "-",  "+",  "sqrt", "%", "1/x", "="};
  for (int i = 0; i < cbNone; ++i)
    if (token == kNames[i]) return static_cast<TdxCalcButtonKind>(i);
  // Marks the test as failed but lets it run on, so a mistyped token is reported by name and
  // cbNone goes to ExecuteButton.
  ADD_FAILURE() << "no button " << token;
  return cbNone;
}

class Calculator : public ::testing::Test {
protected:
  void SetUp() override {
    // The whole settings object is saved, so TearDown also undoes what a single test changes, such
    // as the currency string.
    FSaved = FormatSettings();
    FormatSettings().DecimalSeparator = '.';
    Calc = std::make_unique<TTestCalculator>(nullptr);
  }
  void TearDown() override {
    Calc.reset();
    FormatSettings() = FSaved;
  }
  // Presses the buttons named in `keys` (separated by spaces).
  void Press(const std::string& keys) {
    // Splitting at spaces lets one token be a name of several characters, such as "sqrt" or "1/x".
    // Numbers therefore have to be spelled digit by digit.
    std::istringstream in(keys);
    std::string token;
    while (in >> token) Calc->ExecuteButton(ButtonOf(token));
  }

  std::unique_ptr<TTestCalculator> Calc;

private:
  TFormatSettings FSaved;
};

// Percent depends on the pending operator: 50 + 10 % is 50 + 5 = 55, 50 * 10 % is 5, and 50 / 10 %
// is 50 / 0.1 = 500. In the repeated error the "=" beeps once, then "5" and "+" beep once each,
// which makes 3.
TEST_F(Calculator, Arithmetic) {
  struct Case {
    const char* name;
    const char* keys;
    const char* display;
    size_t beeps;
  } cases[] = {
      {"addition", "1 2 + 3 =", "15", 0},
      {"chained operators apply in order", "2 + 3 * 4 =", "20", 0},
      {"percent of a sum", "5 0 + 1 0 %", "55", 0},
      {"percent of a product", "5 0 * 1 0 %", "5", 0},
      {"percent of a quotient", "5 0 / 1 0 %", "500", 0},
      {"an operator after an operator only replaces it", "2 + =", "2", 0},
      {"division by zero", "1 0 / 0 =", "Error", 1},
      {"error repeats on every button", "1 0 / 0 = 5 +", "Error", 3},
      {"clear ends the error", "1 0 / 0 = C 7", "7", 1},
      {"square root", "1 6 sqrt", "4", 0},
      {"root of a negative", "4 +/- sqrt", "Error", 1},
      {"reciprocal", "4 1/x", "0.25", 0},
      {"reciprocal of zero", "0 1/x", "Error", 1},
      {"thirteen significant digits", "1 / 3 =", "0.3333333333333", 0},
      {"rounded at the last digit", "2 / 3 =", "0.6666666666667", 0},
      {"binary fractions do not show", "0 . 1 + 0 . 2 =", "0.3", 0},
      {"sign of an entry", "1 2 +/-", "-12", 0},
      {"back removes a digit", "1 2 3 Back", "12", 0},
      {"back of a negative digit", "5 +/- Back", "0", 0},
      {"one decimal separator", "1 . . 5", "1.5", 0},
      {"a result then a digit starts over", "2 + 2 = 7", "7", 0},
      {"the fourteenth digit is refused", "1 2 3 4 5 6 7 8 9 0 1 2 3 4", "1234567890123", 1},
      {"a leading minus does not count", "1 2 3 4 5 6 7 8 9 0 1 2 +/- 3", "-1234567890123", 0},
      {"a recalled value is an operand", "5 MS 3 + MR =", "8", 0},
      {"a digit after a recall starts a new entry", "5 MS C MR 7", "7", 0},
      {"the sign keeps a typed point", "0 . +/- 5", "-0.5", 0},
      {"the sign keeps a point after digits", "1 . +/- 5", "-1.5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends an error left by the case before. It comes ahead of the beep counter, so only the
    // case's own keys are counted.
    Press("C");
    Calc->Display = "0";
    TCountingBeep beeps;
    Press(c.keys);
    EXPECT_EQ(Calc->Display, c.display);
    EXPECT_EQ(beeps.Types.size(), c.beeps);
  }
}

// The bounds are those of a double. 1E300 squared is 1E600, the reciprocal of 1E-310 is 1E310, and
// 1E308 added to itself is 2E308, all above 1.7E+308. At the low end 1E-200 squared is 1E-400. In
// the last case the first division gives 1E-312, which a double still holds, and the second gives
// 1E-324, which it does not.
TEST_F(Calculator, AResultPastTheNumberRangeIsAnError) {
  struct Case {
    const char* name;
    const char* pasted;
    const char* keys;  // "paste" pastes again
  } cases[] = {
      {"a product", "1E300", "* paste ="},
      {"a reciprocal", "1E-310", "1/x"},
      {"the memory", "1E308", "MS M+"},
      // The display is a value its host keeps as a double: not 0, it would
      // be stored as 0.
      {"a product below the smallest double", "1E-200", "* paste ="},
      {"a quotient below the smallest double", "1E-300", "/ 1 0 0 0 0 0 0 0 0 0 0 0 0 = / 1 0 0 0 0 0 0 0 0 0 0 0 0 ="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // C goes first, since in the error state other buttons only repeat the error. MC then drops
    // the 1E308 that the memory case stored.
    Press("C MC");
    Clipboard()->SetAsText(c.pasted);
    Calc->PasteFromClipboard();
    TCountingBeep beeps;
    std::istringstream in(c.keys);
    std::string token;
    while (in >> token) {
      // Pasting is no button, so this word is handled before ButtonOf would report it as unknown.
      if (token == "paste") Calc->PasteFromClipboard();
      else Press(token);
    }
    EXPECT_EQ(Calc->Display, "Error");
    EXPECT_EQ(Calc->Status(), TdxCalcStatus::Error);
    // Exactly one beep shows that the steps before the last one, such as the first of two
    // divisions, were still in range.
    EXPECT_EQ(beeps.Types.size(), 1u);
    EXPECT_NO_THROW(Press("+ 1 ="));
  }
}

// The display belongs to a descendant and may hold anything. Each of these keys has to read it as
// a number, so "12a" must end in the error state, where GetValue returns 0.
TEST_F(Calculator, ADisplayThatIsNoNumberIsAnErrorNotAnException) {
  for (const char* key : {"+", "=", "+/-", "sqrt", "M+", "%"}) {
    SCOPED_TRACE(key);
    Press("C");
    Calc->Display = "12a";
    EXPECT_NO_THROW(Press(key));
    EXPECT_EQ(Calc->Display, "Error");
    EXPECT_EQ(Calc->GetValue(), 0);
  }
  Press("C");
  Calc->Display = "12a";
  // A digit does not need the old display: after C it starts a new entry, so the same "12a" is
  // simply replaced.
  Press("7");
  EXPECT_EQ(Calc->Display, "7") << "a digit after a result starts a new entry";
}

TEST_F(Calculator, MemoryGreysItsButtonsWhileZero) {
  EXPECT_TRUE(Calc->Button(cbMC).Grayed);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Press("4 MS");
  EXPECT_FALSE(Calc->Button(cbMR).Grayed);
  // "3" starts a new entry after MS, so M+ makes 4 + 3 = 7. C clears the display but not the
  // memory, and MR brings the 7 back.
  Press("3 M+ C MR");
  EXPECT_EQ(Calc->Display, "7");
  Press("MC");
  EXPECT_EQ(Calc->Memory(), 0);
  EXPECT_TRUE(Calc->Button(cbMC).Grayed);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
}

TEST_F(Calculator, EventsSeeButtonsResultsAndErrors) {
  int results = 0, errors = 0, changes = 0;
  Calc->OnCalcResult = [&](TObject*) { ++results; };
  Calc->OnCalcError = [&](TObject*) { ++errors; };
  Calc->OnCalcDisplayChange = [&](TObject*) { ++changes; };
  // A handler may replace the button: every "+" becomes "*".
  Calc->OnCalcButtonClick = [](TObject*, TdxCalcButtonKind& b) {
    // The button is passed by reference and the calculator executes what the handler leaves in it,
    // so "3 + 4 =" computes 3 * 4 = 12.
    if (b == cbAdd) b = cbMul;
  };
  TCountingBeep beeps;
  Press("3 + 4 =");
  EXPECT_EQ(Calc->Display, "12");
  // Only "=" counts as a result here; the operator key before it raised no event.
  EXPECT_EQ(results, 1);
  // Goes on from the 12 on the display, so this is 12 / 0.
  Press("/ 0 =");
  EXPECT_EQ(errors, 1);
  EXPECT_GT(changes, 0);
}

// The currency string may stand on either side of the number, with blanks around it. Text that is
// no number, or one outside a double's range, pastes as "0" with the status Valid: a bad paste is
// not a calculation error.
TEST_F(Calculator, PasteDropsTheCurrencyString) {
  FormatSettings().CurrencyString = "грн";
  struct Case {
    const char* name;
    const char* text;
    const char* display;
  } cases[] = {
      {"number with currency", "1234грн ", "1234"},
      {"currency in front", " грн12.5", "12.5"},
      {"not a number", "abc", "0"},
      {"a number past a double", "1E400", "0"},
      {"a number not 0 below the smallest double", "1E-400", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard()->SetAsText(c.text);
    Calc->PasteFromClipboard();
    EXPECT_EQ(Calc->Display, c.display);
    EXPECT_EQ(Calc->Status(), TdxCalcStatus::Valid);
  }
  // Copies the "0" that the last case left on the display.
  Calc->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "0");
}

// The 100 by 60 case grows, since 22-pixel buttons are the minimum and need 204 by 134. For 207 by
// 137 the goal is 137, and 139 is nearer than 134, so 23 wins. For 414 by 274 the goal is 274 and
// 45-pixel buttons come to 273.
TEST_F(Calculator, LayoutScalesAndNeverShrinksBelowDefaultButtons) {
  struct Case {
    const char* name;
    int width, height;
    int buttonHeight;
    int calcWidth, calcHeight;
  } cases[] = {
      {"smaller than the default", 100, 60, 22, 204, 134},
      {"the constructed size fits 23-pixel buttons", 207, 137, 23, 210, 139},
      {"twice as large", 414, 274, 45, 410, 273},
  };
  auto form = MakeForm<TForm>();
  form->SetBounds(40, 40, 500, 400);
  // The form is the owner and frees the calculator, so there is no delete here.
  auto* calc = new TTestCalculator(form.get());
  calc->SetParent(form.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calc->SetBounds(0, 0, c.width, c.height);
    // WMSize does nothing without a window, so the handle must exist before the geometry is read.
    calc->HandleNeeded();
    RECT client;
    ::GetClientRect(calc->Handle(), &client);
    EXPECT_EQ(calc->ButtonHeight(), c.buttonHeight);
    EXPECT_EQ(client.right, c.calcWidth);
    EXPECT_EQ(client.bottom, c.calcHeight);
    // The "=" button ends at the right edge less the gap, the memory
    // column starts at the gap.
    const int gap = MulDiv(c.buttonHeight, 4, 22);
    // The layout and the client size are computed by separate formulas; this checks that they
    // agree.
    EXPECT_EQ(calc->Button(cbEqual).Bounds.Right, c.calcWidth - gap);
    EXPECT_EQ(calc->Button(cbMC).Bounds.Left, gap);
    EXPECT_EQ(calc->Button(cbClear).Bounds.Right, calc->Button(cbEqual).Bounds.Right);
    EXPECT_EQ(calc->ButtonAt(calc->Button(cbNum5).Bounds.Left + 1, calc->Button(cbNum5).Bounds.Top + 1), cbNum5);
  }
  // The corner lies in the gap before the first column and above the first row.
  EXPECT_EQ(calc->ButtonAt(0, 0), cbNone);
}

// Keys and mouse on a calculator standing on a form.
TEST_F(Calculator, KeysAndMousePressButtons) {
  // The fixture's calculator has no parent, so key and mouse messages need this one: it stands on
  // a shown form and holds the focus.
  auto form = MakeForm<TForm>();
  form->SetBounds(40, 40, 300, 220);
  auto* calc = new TTestCalculator(form.get());
  calc->SetParent(form.get());
  form->Show();
  calc->SetFocus();
  PumpMessages();
  TypeText("12*3");
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_EQ(calc->Display, "36");
  // On a standalone calculator Esc acts as C and brings back "0".
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(calc->Display, "0");
  // "@" is the square root key, so 9 becomes 3, and "R" below takes the reciprocal of that 3.
  TypeText("9@");
  PumpMessages();
  EXPECT_EQ(calc->Display, "3");
  PressKey('R');
  PumpMessages();
  EXPECT_EQ(calc->Display, "0.3333333333333");
  // A press on "7" released over "8" does nothing; released on it, types it.
  const TRect seven = calc->Button(cbNum7).Bounds, eight = calc->Button(cbNum8).Bounds;
  PressKey(VK_ESCAPE);
  // The press and the release must fall on the same button. Going from "7" to "8" types neither
  // digit, so the display keeps the "0" from Esc.
  MousePressRelease(calc, Point(seven.Left + 3, seven.Top + 3), Point(eight.Left + 3, eight.Top + 3));
  PumpMessages();
  EXPECT_EQ(calc->Display, "0");
  MouseClick(calc, Point(seven.Left + 3, seven.Top + 3));
  PumpMessages();
  EXPECT_EQ(calc->Display, "7");
  auto picture = RenderControl(calc);
  // The gap is at least 4 pixels at every size, so this corner square holds no part of a button.
  // It shows that Paint fills the background, which WM_ERASEBKGND leaves to it.
  EXPECT_TRUE(AreaHasColor(*picture, ClientOnPicture(calc, Rect(0, 0, 4, 4)), clBtnFace)) << "the gap is the background";
}

// A character acts each time it comes, with or without its key's press
// and release around it (characters need not come from keys); only the
// auto-repeats of a held key are left out.
TEST_F(Calculator, EveryCharacterActsButAHeldKeysRepeats) {
  auto form = MakeForm<TForm>();
  form->SetBounds(40, 40, 300, 220);
  auto* calc = new TTestCalculator(form.get());
  calc->SetParent(form.get());
  form->Show();
  calc->SetFocus();
  PumpMessages();
  // Three equal characters in a row must all count; equality with the previous character is no
  // sign of a repeat.
  TypeText("1000");
  EXPECT_EQ(calc->Display, "1000");
  // A held "0": its first character, then auto-repeats (bit 30 of the key
  // data).
  const LPARAM first = 1, repeat = 1 | (LPARAM{1} << 30);
  // Posted as bare WM_CHAR messages with no key press around them. Of the three only the first
  // acts, so 1000 gains one zero and not three.
  for (LPARAM flags : {first, repeat, repeat}) PostMessageW(calc->Handle(), WM_CHAR, '0', flags);
  PumpMessages();
  EXPECT_EQ(calc->Display, "10000") << "the auto-repeats of a held key";
  // Bit 30 is clear again, which marks a new press, so the same character acts although no release
  // was seen in between.
  PostMessageW(calc->Handle(), WM_CHAR, '0', first);
  PumpMessages();
  EXPECT_EQ(calc->Display, "100000") << "pressed again";
}

} // namespace
