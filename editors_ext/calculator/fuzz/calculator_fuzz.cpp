// Fuzzes the calculator's text input: characters typed on the keypad, a
// host's display text the engine reads, clipboard text pasted into it,
// and the calc edit's number texts read back and shown again.
//
//   the first character: "U" for the first regional settings, "K" for the
//   Ukrainian ones; the second: "k" types the rest on the keypad (the
//   lower-case letters b c e l r s p q i n stand for Back, C, CE, MC, MR,
//   MS, M+, sqrt, 1/x and the sign), "d" makes the rest the display text
//   and presses each operator on it, "p" pastes the rest, "t" reads the
//   rest as the calc edit's text; the rest is the text.
//
// Each call must return or raise an exception of the platform's tree.
#include <string>

#include "editors/core/editorsmodule.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/calculator/tests/textcalculator.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

using B = TcxCalcButton;

// Silent: a fuzz run beeps on every refused key otherwise.
class TSilentBeep : public TBeepService {
public:
  void MessageBeep(unsigned) override {}
};

B LetterButton(wchar_t ch) {
  switch (ch) {
  case L'b': return B::cbBack;
  case L'c': return B::cbClear;
  case L'e': return B::cbCancel;
  case L'l': return B::cbMC;
  case L'r': return B::cbMR;
  case L's': return B::cbMS;
  case L'p': return B::cbMP;
  case L'q': return B::cbSqrt;
  case L'i': return B::cbRev;
  case L'n': return B::cbSign;
  default: return TcxCustomCalculator::ButtonOfChar(ch);
  }
}

void RunKeys(const std::string& text) {
  TTextCalculator calculator;
  calculator.SetPrecision(static_cast<uint8_t>(text.size() % 20));
  for (wchar_t ch : Utf8ToWide(text)) calculator.ButtonClick(LetterButton(ch));
}

void RunDisplay(const std::string& text) {
  for (B button : {B::cbAdd, B::cbEqual, B::cbPercent, B::cbSign, B::cbSqrt, B::cbRev, B::cbBack, B::cbNum5,
                   B::cbDecimal, B::cbMP}) {
    TTextCalculator calculator;
    calculator.Press("7 *");
    calculator.Display = text;
    calculator.ButtonClick(B::cbNum1);  // typing goes on from the host's text
    calculator.Display = text;
    calculator.ButtonClick(button);
    calculator.ButtonClick(B::cbEqual);
  }
}

void RunPaste(const std::string& text) {
  TMemoryClipboard memory;
  TServiceOverride<TClipboardService> use(memory);
  TTextCalculator calculator;
  Clipboard()->SetAsText(text);
  calculator.PasteFromClipboard();
  calculator.Press("* 3 =");
  calculator.CopyToClipboard();
}

void RunEditText(const std::string& text) {
  double number = 0;
  TcxCustomCalcEditProperties::IsValidFloatText(text, number);
  TcxCalcEdit edit(nullptr);
  Variant value;
  edit.DisplayValueToEditValue(Variant(text), value, true);
  Variant display;
  for (bool focused : {true, false}) {
    edit.Properties()->PrepareDisplayValue(value, display, focused);
    edit.Properties()->PrepareDisplayValue(Variant(text), display, focused);
  }
}

void Run(const std::string& input) {
  TSilentBeep silent;
  TServiceOverride<TBeepService> quiet(silent);
  const char locale = input.empty() ? 'U' : input[0];
  const char mode = input.size() > 1 ? input[1] : 'k';
  const std::string text = input.size() > 2 ? input.substr(2) : std::string();
  TFormatSettingsOverride settings(locale == 'K' ? UkrainianSettings() : EnglishSettings());
  switch (mode) {
  case 'd': RunDisplay(text); break;
  case 'p': RunPaste(text); break;
  case 't': RunEditText(text); break;
  default: RunKeys(text); break;
  }
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_ext_calculator";
  target.Seeds = {
      "Uk2+3*4=",       "Uk50+10%",        "Uk9+16q=",     "Uk5/0=7c",         "Uk1.5.5bbbn",  "Uk7s3pr*r=li",
      "Kk1,5*2=",       "Ud1-2",           "Ud-",          "Ud9.99E4931",      "Ud1E-4950",    "Kd1 234,5",
      "Up$12.5",        "Kp12,5 грн.",     "Up1E99999",    "Upabc",            "Ut12.5",       "Kt1 234,5",
      "Ut1.71E308",     "Ut-",             "Ut5E-324",     "Ut1E",             "Kt12.5",       "Uk99999999999999",
  };
  target.Dictionary = {"0", "1", "9", ".", ",", "+", "-", "*", "/", "%", "=", "@", "E", "e", "E4932", "E-4951",
                       "E308", "$", "грн.", " ", "9999999999999", "q", "i", "n", "s", "r", "p", "b", "c"};
  target.Run = Run;
  std::vector<TModuleStep> modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  target.Modules = modules;
  target.MaxInput = 512;
  return FuzzMain(argc, argv, target);
}
