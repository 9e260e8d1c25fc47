// A window for driving the in-place editors without a drop-down list with
// real input: text, mask, memo, spin, time, currency, check, button,
// hyperlink and graphic editors, each open in a container of its own. The
// hyperlink editor starts its links through a shell that only counts them.
// Its state (values, focus and where the places to click are on the
// screen) is written to the file named on the command line, for the
// driving script to wait on.
#include <cstdio>
#include <string>

#include "inplace/editors/buttonedit.h"
#include "inplace/editors/checkedit.h"
#include "inplace/editors/hyperlinkedit.h"
#include "inplace/editors/memoedit.h"
#include "inplace/graphic/graphicedit.h"
#include "inplace/numeric/currencyedit.h"
#include "inplace/numeric/timeedit.h"
#include "inplace/tests/programs/drivenform.h"
#include "platform/controls/speedbutton.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

using namespace tarnel::inplace;

namespace {

// A shell that keeps the last file it was asked to open.
class TCountingShell : public TShellService {
public:
  bool Execute(TShellExecuteInfo& info) override {
    ++Starts;
    Last = info.File;
    info.InstApp = 33;
    return true;
  }
  int Starts = 0;
  std::string Last;
};

template <class E>
class TSpinned : public E {
public:
  using E::E;
  using E::ButtonRect;
};

// "x,y" of the upper or lower half of a spin editor's buttons.
template <class E>
std::string SpinHalf(TSpinned<E>* edit, bool up) {
  const TRect r = edit->ButtonRect();
  RECT window;
  GetWindowRect(edit->Handle(), &window);
  const int quarter = r.Height() / 4;
  return ScreenPoint(window.left + (r.Left + r.Right) / 2, window.top + (up ? r.Top + quarter : r.Bottom - quarter));
}

// A line's ends as "|", so that a multi-line text stays one state line.
std::string OneLine(std::string text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    line += text[i] == '\n' ? '|' : text[i];
  }
  return line;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

class TEditorsForm : public TDrivenForm {
public:
  explicit TEditorsForm(const std::string& stateFile) : TDrivenForm(stateFile, "In-place editors driven", 520, 420) {
    Text = HostEditor<TdxInplaceTextEdit>(this, 10);
    Mask = HostEditor<TdxInplaceMaskEdit>(this, 40, 200, 21,
                                          [](TdxInplaceMaskEdit* e) { e->SetEditMask("(000) 000-0000;1;_"); });
    Memo = HostEditor<TdxInplaceMemoEdit>(this, 70, 200, 50);
    Spin = HostEditor<TSpinned<TdxInplaceSpinEdit>>(this, 130);
    Spin->SetValue(5);
    Time = HostEditor<TSpinned<TdxInplaceTimeEdit>>(this, 160);
    Time->SetValue(EncodeTime(10, 30, 0, 0));
    Currency = HostEditor<TdxInplaceCurrencyEdit>(this, 190);
    Check = HostEditor<TdxInplaceCheckEdit>(this, 220);
    Button = HostEditor<TdxInplaceButtonEdit>(this, 250);
    Button->Buttons()->Add()->SetKind(bkDown);
    Button->OnButtonClick = [this](TObject*, int index) { FButtonClicks += std::to_string(index); };
    Link = HostEditor<TdxInplaceHyperLinkEdit>(this, 280);
    Link->SetText("https://example.org/");
    // Its commands on the floating tool bar rather than a context menu.
    Graphic = HostEditor<TdxInplaceGraphicEdit>(
        this, 310, 200, 60, [](TdxInplaceGraphicEdit* e) { e->PopupToolBar()->SetIsPopupMenu(false); });
    TBitmap bitmap;
    bitmap.SetSize(30, 20);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(0, 0, 30, 20));
    Graphic->Picture()->Assign(&bitmap);
  }

  TWinControl* FirstFocus() override { return Text; }

  std::string State() override {
    std::string state;
    const std::pair<const char*, TdxInplaceEdit*> editors[] = {
        {"text", Text},   {"mask", Mask},         {"memo", Memo},   {"spin", Spin},  {"time", Time},
        {"currency", Currency}, {"check", Check}, {"button", Button}, {"link", Link}, {"graphic", Graphic}};
    for (const auto& [name, edit] : editors) {
      state += std::string(name) + ".focused=" + Flag(edit->Focused()) + "\n";
      state += std::string(name) + ".cell=" + CellPoint(edit) + "\n";
    }
    state += "text.text=" + Text->GetText() + "\n";
    state += "mask.text=" + Mask->GetText() + "\n";
    state += "memo.text=" + OneLine(Memo->GetText()) + "\n";
    state += "spin.value=" + Number(Spin->GetValue()) + "\n";
    state += "spin.up=" + SpinHalf(Spin, true) + "\n";
    state += "spin.down=" + SpinHalf(Spin, false) + "\n";
    state += "time.text=" + Time->GetText() + "\n";
    state += "time.up=" + SpinHalf(Time, true) + "\n";
    state += "currency.text=" + Currency->GetText() + "\n";
    state += "currency.value=" + Number(Currency->GetValue()) + "\n";
    state += "check.state=" + std::to_string(static_cast<int>(Check->State())) + "\n";
    state += "button.clicks=" + FButtonClicks + "\n";
    state += "button.first=" + ButtonCentre(Button, 0) + "\n";
    state += "button.second=" + ButtonCentre(Button, 1) + "\n";
    state += "link.starts=" + std::to_string(FShell.Starts) + "\n";
    state += "link.last=" + FShell.Last + "\n";
    state += "graphic.width=" + std::to_string(Graphic->Picture()->Width()) + "\n";
    TdxPopupToolBar* bar = Graphic->ToolBar();
    state += "graphic.toolbar=" + WindowPlace(bar) + "\n";
    const std::pair<const char*, int> tools[] = {{"cut", ptbCut}, {"paste", ptbPaste}};
    for (const auto& [name, index] : tools) {
      TSpeedButton* tool = bar->Button(index);
      state += std::string("graphic.") + name + "=" +
               (bar->HandleAllocated() && tool && tool->Enabled() ? ClientCentre(bar->Handle(), tool->BoundsRect())
                                                                   : std::string("none")) +
               "\n";
    }
    return state;
  }

  TdxInplaceTextEdit* Text = nullptr;
  TdxInplaceMaskEdit* Mask = nullptr;
  TdxInplaceMemoEdit* Memo = nullptr;
  TSpinned<TdxInplaceSpinEdit>* Spin = nullptr;
  TSpinned<TdxInplaceTimeEdit>* Time = nullptr;
  TdxInplaceCurrencyEdit* Currency = nullptr;
  TdxInplaceCheckEdit* Check = nullptr;
  TdxInplaceButtonEdit* Button = nullptr;
  TdxInplaceHyperLinkEdit* Link = nullptr;
  TdxInplaceGraphicEdit* Graphic = nullptr;

private:
  TCountingShell FShell;
  TServiceOverride<TShellService> FUseShell{FShell};
  std::string FButtonClicks;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "editorsdriven",
                       [](const std::string& stateFile) { return std::make_unique<TEditorsForm>(stateFile); });
}
