// A window for driving the filter control with real input: the control
// linked to the people component and an Apply button. After every change
// it writes the control's rows as an outline, its focus and what it has
// open, where the rows' parts are on the screen, and the people
// component's filter and the names it lets through.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "editors_ext/filtercontrol/filtercontrolview.h"
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"
#include "editors_ext/module/editorsextmodule.h"
#include "datacontroller/filters/datafilter.h"
#include "platform/controls/buttons.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Shows a filter control above an Apply button and reports their state as key=value lines.
// Reporting runs from a timer rather than from change events: each 50 ms tick rebuilds the
// complete text and passes it to the state file object. The control edits the link's criteria,
// which is the people controller's filter, so the filter text and visible names in a report follow
// from what Apply last did.
class TFilterControlDrivenForm : public TForm {
public:
  explicit TFilterControlDrivenForm(const std::string& stateFile)
      : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Filter control driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 620, 360);
    Link = new TFilterLink(this);
    Control = new TcxFilterControl(this);
    Control->SetParent(this);
    Control->SetBounds(10, 10, 600, 280);
    Control->SetLinkComponent(Link);
    Apply = new TButton(this);
    Apply->SetParent(this);
    Apply->SetBounds(10, 300, 100, 28);
    Apply->SetCaption("Apply");
    // The control's rows go into the criteria first, and then the filter is switched on, so that
    // it acts on the new conditions.
    Apply->OnClick = [this](TObject*) {
      Control->ApplyFilter();
      Link->Controller.Filter().SetActive(true);
    };
    SetActiveControl(Control);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  // Each report is complete in itself, so a reader needs no earlier one to make sense of it.
  void WriteState() {
    std::string s;
    s += "control.focused=" + std::string(Control->Focused() ? "1" : "0") + "\n";
    s += "control.state=" + std::to_string(int(Control->State())) + "\n";
    const TcxFilterControlHitInfo& f = Control->FocusedInfo();
    // Row index, then the hit test as a number: row 2 with hit test value 5 gives "focus=2,5".
    s += "focus=" + std::to_string(Control->RowSet()->IndexOf(f.Row)) + "," + std::to_string(int(f.HitTest)) + "\n";
    s += "rows=" + std::to_string(Control->RowCount()) + "\n";
    for (int i = 0; i < Control->RowCount(); ++i) {
      TcxCustomRowViewInfo* row = Control->Rows(i);
      std::string name = "row" + std::to_string(i);
      s += name + "=" + FilterRowText(row) + "\n";
      s += name + ".button=" + Centre(Control, row->ButtonRect) + "\n";
      if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) {
        s += name + ".boolop=" + Centre(Control, group->BoolOperatorRect) + "\n";
      } else if (auto* c = dynamic_cast<TcxConditionViewInfo*>(row)) {
        s += name + ".item=" + Centre(Control, c->ItemRect) + "\n";
        s += name + ".operator=" + Centre(Control, c->OperatorRect) + "\n";
        // The first value alone gets a position. The key is left out when the condition has no
        // values, so a reader must allow for its absence.
        if (c->HasValues() && c->Values()->Count() > 0)
          s += name + ".value0=" + Centre(Control, c->Values()->Values(0)->ValueRect) + "\n";
      }
    }
    s += "addcondition=" + Centre(Control, Control->ViewInfo()->AddConditionRect) + "\n";
    // The rectangle is in the button's own coordinates, so the button is passed as the reference
    // here instead of the filter control.
    s += "apply=" + Centre(Apply, Apply->ClientRect()) + "\n";
    s += "filter=" + Link->Controller.Filter().FilterText() + "\n";
    std::string visible;
    // The comma goes in front of each name but the first: Smith and Smart give
    // "visible=Smith,Smart", and no rows give "visible=".
    for (const std::string& name : Link->Controller.VisibleNames()) visible += (visible.empty() ? "" : ",") + name;
    s += "visible=" + visible + "\n";
    FState.Write(s);
  }

  TFilterLink* Link = nullptr;
  TcxFilterControl* Control = nullptr;
  TButton* Apply = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  // The form is built inside the callback because its constructor needs the state file name that
  // RunDrivenForm passes in.
  return RunDrivenForm(
      argc, argv, "filtercontroldriven",
      [](const std::string& stateFile) { return std::make_unique<TFilterControlDrivenForm>(stateFile); },
      EditorsExtModules());
}
