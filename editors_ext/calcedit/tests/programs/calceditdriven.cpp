// A window for driving a calc edit with real input: ImmediatePost on, so
// that leaving the keypad with Enter posts the value. After every change
// it writes the text, the value, whether the popup is open, where the focus
// is, and where the drop-down button and the keypad's keys are on the
// screen (key.<name>: key.7, key.add, key.eq, ...).
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/calcedit/popupcalculator.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/rtl/format.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Names a driving script can use in its patterns, in key index order.
const char* const kKeyNames[cxCalcButtonCount] = {
    "back", "ce", "c", "mc", "mr", "ms", "mplus", "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "sign", "dec", "div", "mul", "sub", "add", "sqrt", "pct", "rev", "eq",
};

class TCalcEditDrivenForm : public TForm {
public:
  explicit TCalcEditDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Calc edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 420, 320);
    Edit = new TcxCalcEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 160, 24);
    Edit->Properties()->SetImmediatePost(true);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    const Variant value = Edit->EditValue();
    std::string state = "edit.text=" + Edit->Text() + "\n";
    state += "edit.value=" + (VarIsNull(value) ? std::string("null") : FloatToStr(Edit->Value())) + "\n";
    state += "edit.focused=" + std::string(Edit->Focused() ? "1" : "0") + "\n";
    state += "popup.open=" + std::string(Edit->HasPopupWindow() ? "1" : "0") + "\n";
    TcxPopupCalculator* calc = Edit->Calculator();
    state += "calc.focused=" + std::string(calc->Focused() ? "1" : "0") + "\n";
    TcxCustomEditViewInfo* vi = Edit->EditViewInfo();
    state += "edit.button=" + (vi->ButtonCount() ? Centre(Edit, vi->Button(0)->Bounds) : "none") + "\n";
    if (Edit->HasPopupWindow())
      for (int i = 0; i < cxCalcButtonCount; ++i) {
        const TcxCalcButtonInfo& key = calc->Button(static_cast<TcxCalcButton>(i));
        state += std::string("key.") + kKeyNames[i] + "=" + Centre(calc, key.Bounds) + "\n";
      }
    FState.Write(state);
  }

  TcxCalcEdit* Edit = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "calceditdriven",
                       [](const std::string& stateFile) { return std::make_unique<TCalcEditDrivenForm>(stateFile); });
}
