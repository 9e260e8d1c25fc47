// A window for driving a push button, a radio group of three items and a
// navigator over a memory dataset of four records with real input. After
// every change it writes the button's clicks and focus, the group's item,
// the current record, whether Prior is enabled, and where the things to
// click are on the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/navigator/tests/navigatorhost.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

class TExtControlsDrivenForm : public TForm {
public:
  explicit TExtControlsDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Controls driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 420, 260);
    Button = new TcxButton(this);
    Button->SetParent(this);
    Button->SetBounds(10, 10, 100, 28);
    Button->SetCaption("Go");
    Button->OnClick = [this](TObject*) { ++Clicks; };

    Group = new TcxRadioGroup(this);
    Group->SetParent(this);
    Group->SetBounds(10, 50, 200, 110);
    for (const char* caption : {"Red", "Green", "Blue"}) Group->Properties()->Items()->Add()->SetCaption(caption);
    Group->SetItemIndex(0);

    DataSet = std::make_unique<TTestDataSet>(nullptr);
    DataSet->AddDef("ID", ftInteger);
    DataSet->AddDef("NAME", ftString, 10);
    for (int i = 1; i <= 4; ++i) DataSet->AddRow({Variant(i), Variant("Row " + std::to_string(i))});
    DataSet->Open();
    Host = new TNavigatorHost(this);
    Host->SetParent(this);
    Host->SetBounds(10, 180, 400, 40);
    Target = std::make_unique<TDataSetNavigatorTarget>(DataSet.get(), Host->NavigatorButtons());
    Host->SetNavigatorBounds(Rect(0, 0, 380, 30));
    Host->SetTarget(Target.get());

    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }
  ~TExtControlsDrivenForm() override { Host->SetTarget(nullptr); }

  void WriteState() {
    std::string state;
    state += "clicks=" + std::to_string(Clicks) + "\n";
    state += "buttonfocused=" + std::string(Button->Focused() ? "1" : "0") + "\n";
    state += "item=" + std::to_string(Group->ItemIndex()) + "\n";
    state += "record=" + std::to_string(DataSet->FieldByName("ID")->AsInteger()) + "\n";
    state += "prior=" + std::string(1, Host->EnabledStates()[nbPrior]) + "\n";
    state += "button=" + Centre(Button, Button->ClientRect()) + "\n";
    state += "second=" + Centre(Group->Buttons(1), Group->Buttons(1)->ClientRect()) + "\n";
    // The middle of the third item's unchecked radio image: its fill.
    TRect image = Group->Buttons(2)->ImageRect();
    TPoint middle{(image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2};
    state += "thirdimage=" + ScreenPoint(Group->Buttons(2), middle) + "\n";
    for (auto [name, index] : {std::pair{"first", nbFirst}, {"prior", nbPrior}, {"next", nbNext}, {"last", nbLast}})
      state += std::string("at") + name + "=" + ScreenPoint(Host, Host->ButtonCentre(index)) + "\n";
    FState.Write(state);
  }

  TcxButton* Button = nullptr;
  TcxRadioGroup* Group = nullptr;
  TNavigatorHost* Host = nullptr;
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSetNavigatorTarget> Target;
  int Clicks = 0;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "extcontrolsdriven",
                       [](const std::string& stateFile) { return std::make_unique<TExtControlsDrivenForm>(stateFile); },
                       EditorsExtModules());
}
