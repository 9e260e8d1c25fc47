// A window for driving the time edit, the currency edit, two hyperlink
// edits and the button edit with real input. The shell is replaced by a
// recorder, so that no link ever starts anything, and beeps are counted.
// After every change it writes the editors' texts and values, the
// beeps, the errors shown, the links handed to the shell, the button
// clicks and where things are on the screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/buttonedit/buttonedit.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"
#include "editors_ext/timeedit/timeedit.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Records what would be started instead of starting it.
class TShellRecorder : public TShellService {
public:
  // Returning true answers as a successful start would, though no process is made. Count grows
  // with each request and Last keeps the file of the latest one.
  bool Execute(TShellExecuteInfo& info) override {
    ++Count;
    Last = info.File;
    // Windows' ShellExecute reports success with an instance value above 32, so 33 is the lowest
    // value that reads as a start that worked.
    info.InstApp = 33;
    return true;
  }
  int Count = 0;
  std::string Last;
};

// The form is passed as owner to the editors and the timer, so the raw pointers below are not
// deleted here.
class TExtEditsDrivenForm : public TForm {
public:
  // The recorder takes the shell's place in the initializer list, before the body makes any editor
  // or sets a link's text.
  explicit TExtEditsDrivenForm(const std::string& stateFile)
      : TForm(nullptr, TCreateNew{}), FState(stateFile), FShellGuard(FShell) {
    SetCaption("Edits driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 420, 260);
    // Messages are joined with semicolons in the order they come and are not cleared, so the state
    // shows the errors of the whole run.
    Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };

    Time = new TcxTimeEdit(this);
    Time->SetParent(this);
    Time->SetBounds(10, 10, 120, 21);
    // Two days and 10:59:00: the days must survive every edit.
    Time->SetEditValue(VarFromDateTime(2 + (10 * 60 + 59) / 1440.0));

    Currency = new TcxCurrencyEdit(this);
    Currency->SetParent(this);
    Currency->SetBounds(10, 50, 120, 21);
    Currency->Properties()->SetMinValue(0);
    Currency->Properties()->SetMaxValue(1000);
    Currency->Properties()->SetDisplayFormat("0.00");
    Currency->SetValue(12.5);

    Link = new TcxHyperLinkEdit(this);
    Link->SetParent(this);
    Link->SetBounds(10, 90, 260, 21);
    Link->SetText("https://example.org/");

    ClickLink = new TcxHyperLinkEdit(this);
    ClickLink->SetParent(this);
    ClickLink->SetBounds(10, 130, 260, 21);
    // The two hyperlink edits differ in this setting but report to the same recorder, so "started"
    // counts both together.
    ClickLink->Properties()->SetSingleClick(true);
    ClickLink->SetText("file:///C:/windows/notepad.exe");

    Buttons = new TcxButtonEdit(this);
    Buttons->SetParent(this);
    Buttons->SetBounds(10, 170, 160, 21);
    Buttons->SetText("abc");
    Buttons->Properties()->OnButtonClick = [this](TObject*, int index) {
      ++FButtonClicks;
      FLastButton = index;
    };

    // The state is polled rather than written on events, so after sending input a reader has to
    // wait for a later tick to see its effect.
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }
  // The handler captures this form, which Application does not belong to. Left in place, it would
  // append to FErrors of a destroyed form.
  ~TExtEditsDrivenForm() override { Application->OnException = nullptr; }

  // Builds the whole text anew, one key=value line for each item, and hands it over in a single
  // Write.
  void WriteState() {
    std::string state;
    state += "timetext=" + Time->Text() + "\n";
    state += "time=" + FormatDateTime("hh:nn:ss", Time->Time()) + "\n";
    const Variant value = Time->EditValue();
    // Truncation drops the time of day, so 2.4576 is written as 2. An edit that lost the date part
    // would show 0 here.
    state += "timedays=" + std::to_string(static_cast<long>(std::trunc(value.AsDouble()))) + "\n";
    state += "timecaret=" + std::to_string(Time->SelStart()) + "," + std::to_string(Time->SelLength()) + "\n";
    state += "timefocused=" + std::string(Time->Focused() ? "1" : "0") + "\n";
    state += "currencytext=" + Currency->Text() + "\n";
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", Currency->Value());
    state += "currencyvalue=" + std::string(amount) + "\n";
    state += "currencyfocused=" + std::string(Currency->Focused() ? "1" : "0") + "\n";
    state += "currencyselected=" + std::to_string(Currency->SelLength()) + "\n";
    state += "linktext=" + Link->Text() + "\n";
    state += "started=" + std::to_string(FShell.Count) + "\n";
    state += "lastlink=" + FShell.Last + "\n";
    state += "buttontext=" + Buttons->Text() + "\n";
    state += "buttonclicks=" + std::to_string(FButtonClicks) + "\n";
    state += "lastbutton=" + std::to_string(FLastButton) + "\n";
    state += "beeps=" + std::to_string(FBeeps.Count()) + "\n";
    state += "errors=" + FErrors + "\n";
    state += "timepoint=" + ScreenPoint(Time, {30, 10}) + "\n";
    state += "currencypoint=" + ScreenPoint(Currency, {30, 10}) + "\n";
    state += "linkpoint=" + ScreenPoint(Link, {40, 10}) + "\n";
    state += "clicklinkpoint=" + ScreenPoint(ClickLink, {40, 10}) + "\n";
    state += "buttontextpoint=" + ScreenPoint(Buttons, {20, 10}) + "\n";
    TcxCustomEditViewInfo* vi = Buttons->EditViewInfo();
    // Without view info or buttons the "ellipsis" line is left out, so a reader must cope with its
    // absence.
    if (vi && vi->ButtonCount() > 0) {
      const TRect& r = vi->Button(0)->Bounds;
      // The middle of the button's bounds: edges at 140 and 158 would give 149.
      state += "ellipsis=" + ScreenPoint(Buttons, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}) + "\n";
    }
    FState.Write(state);
  }

  TcxTimeEdit* Time = nullptr;
  TcxCurrencyEdit* Currency = nullptr;
  TcxHyperLinkEdit* Link = nullptr;
  TcxHyperLinkEdit* ClickLink = nullptr;
  TcxButtonEdit* Buttons = nullptr;

private:
  TDrivenStateFile FState;
  // Must stay declared before FShellGuard. Members are built in this order and destroyed in
  // reverse, so the recorder is alive for as long as the guard refers to it.
  TShellRecorder FShell;
  TServiceOverride<TShellService> FShellGuard;
  TCountingBeep FBeeps;
  std::string FErrors;
  int FButtonClicks = 0;
  // -1 stands for no click yet, because 0 is a real button index.
  int FLastButton = -1;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "exteditsdriven",
                       [](const std::string& stateFile) { return std::make_unique<TExtEditsDrivenForm>(stateFile); });
}
