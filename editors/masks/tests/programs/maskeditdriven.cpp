// A window for driving the masked editor with real input: a standard mask,
// a regular expression and a completing regular expression, each in its
// own editor. Its state (texts, carets, values, beeps, errors) is written
// to the file named on the command line after every change, for the
// driving script to wait on.
#include <memory>
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/masks/maskedit.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"

using namespace tarnel::editors;

namespace {

class TDrivenForm : public TForm {
public:
  explicit TDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Mask edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 260, 120);
    Edits[0] = MakeEdit(10, emkStandard, "99/99;1;_");
    Edits[1] = MakeEdit(40, emkRegExpr, "\\d+");
    Edits[2] = MakeEdit(70, emkRegExprEx, "\\(\\d\\d\\d\\)\\d\\d\\d-\\d\\d\\d\\d");
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
    Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };
  }

  TcxMaskEdit* MakeEdit(int top, TcxEditMaskKind kind, const std::string& mask) {
    auto* edit = new TcxMaskEdit(this);
    edit->SetParent(this);
    edit->SetBounds(10, top, 200, 21);
    edit->Properties()->SetBeepOnError(true);
    edit->Properties()->SetMaskKind(kind);
    edit->Properties()->SetEditMask(mask);
    edit->SetEditValue(Variant(std::string()));
    return edit;
  }

  void WriteState() {
    std::string state;
    for (int i = 0; i < 3; ++i) {
      std::string name = "edit" + std::to_string(i + 1);
      TcxMaskEdit* edit = Edits[i];
      state += name + ".text=" + edit->InnerText() + "\n";
      state += name + ".sel=" + std::to_string(edit->SelStart()) + "," + std::to_string(edit->SelLength()) + "\n";
      state += name + ".value=" + edit->EditValue().AsString() + "\n";
      state += name + ".focused=" + std::string(edit->Focused() ? "1" : "0") + "\n";
    }
    state += "beeps=" + std::to_string(Beeps.Count()) + "\n";
    state += "errors=" + FErrors + "\n";
    FState.Write(state);
  }

  TcxMaskEdit* Edits[3] = {};
  TCountingBeep Beeps;

private:
  TDrivenStateFile FState;
  std::string FErrors;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "maskeditdriven", [](const std::string& stateFile) {
    // The masks are written for these separators, whatever the machine's
    // locale says.
    FormatSettings().DateSeparator = '/';
    FormatSettings().TimeSeparator = ':';
    return std::make_unique<TDrivenForm>(stateFile);
  });
}
