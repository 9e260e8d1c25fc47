// A window for driving a popup edit with real input: its popup hosts a
// panel with a text editor and shows the system panel (close button and
// size grip). After every change it writes whether the popup is open,
// where the panel is, the inner editor's text and focus, and where the
// button, popup, grip and close button are on the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/popupedit/popupedit.h"
#include "editors/textedit/textedit.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;

namespace {

class TPopupEditDrivenForm : public TForm {
public:
  explicit TPopupEditDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Popup edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 520, 420);
    Edit = new TcxPopupEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 160, 24);
    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetBounds(10, 250, 220, 120);
    Panel->SetVisible(false);
    Inner = new TcxTextEdit(this);
    Inner->SetParent(Panel);
    Inner->SetBounds(10, 10, 150, 24);
    Edit->Properties()->SetPopupControl(Panel);
    Edit->Properties()->SetPopupSysPanelStyle(true);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    std::string state = "outside=" + ScreenPoint(this, {400, 200}) + "\n";
    state += "edit.focused=" + std::string(Edit->Focused() ? "1" : "0") + "\n";
    state += "edit.text=" + Edit->Text() + "\n";
    state += "popup.open=" + std::string(Edit->HasPopupWindow() ? "1" : "0") + "\n";
    state += "panel.in=" + std::string(Panel->Parent() == this ? "form" : "popup") + "\n";
    state += "panel.bounds=" + std::to_string(Panel->Left()) + "," + std::to_string(Panel->Top()) + "," +
             std::to_string(Panel->Width()) + "," + std::to_string(Panel->Height()) + "\n";
    state += "inner.text=" + Inner->Text() + "\n";
    state += "inner.focused=" + std::string(Inner->Focused() ? "1" : "0") + "\n";
    TcxCustomEditViewInfo* vi = Edit->EditViewInfo();
    state += "edit.button=" + (vi->ButtonCount() ? Centre(Edit, vi->Button(0)->Bounds) : "none") + "\n";
    TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
    if (Edit->HasPopupWindow()) {
      TRect r = popup->BoundsRect();
      state += "popup.size=" + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "\n";
      const TRect& grip = popup->EditViewInfo()->SizeGripSizingRect;
      state += "popup.grip=" + (IsRectEmpty(grip) ? std::string("none") : Centre(popup, grip)) + "\n";
      const TRect& close = popup->EditViewInfo()->CloseButtonRect;
      state += "popup.close=" + (IsRectEmpty(close) ? std::string("none") : Centre(popup, close)) + "\n";
    }
    state += "kept=" + std::to_string(Edit->Properties()->PopupWidth()) + "x" +
             std::to_string(Edit->Properties()->PopupHeight()) + "\n";
    FState.Write(state);
  }

  TcxPopupEdit* Edit = nullptr;
  TPanel* Panel = nullptr;
  TcxTextEdit* Inner = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "popupeditdriven",
                       [](const std::string& stateFile) { return std::make_unique<TPopupEditDrivenForm>(stateFile); });
}
