// A window for driving spin editors with real input: an integer editor
// within 0..1000 and a floating-point one within -1..1 stepping by 0.25.
// After every change it writes their texts, focus and where their spin
// buttons are on the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/spin/spinedit.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;

namespace {

// The screen point in the middle of the spin button of a step.
std::string ButtonAt(TcxSpinEdit* spin, int step) {
  TcxCustomEditViewInfo* vi = spin->EditViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->ButtonIndex == step) {
      const TRect& r = vi->Button(i)->Bounds;
      TPoint p = spin->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      return std::to_string(p.X) + "," + std::to_string(p.Y);
    }
  return "none";
}

class TSpinDrivenForm : public TForm {
public:
  explicit TSpinDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Spin edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 260, 100);
    Spin1 = new TcxSpinEdit(this);
    Spin1->SetParent(this);
    Spin1->SetBounds(10, 10, 120, 24);
    Spin1->Properties()->SetValueType(vtInt);
    Spin1->Properties()->SetMaxValue(1000);
    Spin1->Properties()->SetMinValue(0);
    Spin2 = new TcxSpinEdit(this);
    Spin2->SetParent(this);
    Spin2->SetBounds(10, 50, 120, 24);
    Spin2->Properties()->SetValueType(vtFloat);
    Spin2->Properties()->SetMaxValue(1);
    Spin2->Properties()->SetMinValue(-1);
    Spin2->Properties()->SetIncrement(0.25);
    Spin2->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    std::string state;
    int index = 1;
    for (TcxSpinEdit* spin : {Spin1, Spin2}) {
      std::string name = "spin" + std::to_string(index++);
      state += name + ".text=" + spin->Text() + "\n";
      state += name + ".focused=" + std::string(spin->Focused() ? "1" : "0") + "\n";
      state += name + ".held=" + std::string(spin->RepeatTimer() ? "1" : "0") + "\n";
      state += name + ".up=" + ButtonAt(spin, cxSpinUp) + "\n";
      state += name + ".down=" + ButtonAt(spin, cxSpinDown) + "\n";
    }
    FState.Write(state);
  }

  TcxSpinEdit* Spin1 = nullptr;
  TcxSpinEdit* Spin2 = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "spindriven",
                       [](const std::string& stateFile) { return std::make_unique<TSpinDrivenForm>(stateFile); });
}
