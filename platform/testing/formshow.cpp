// Shows a small form made in code (panels aligned to the top, bottom, left
// and the rest, with Cyrillic texts) until it is closed or, with
// "--seconds N", for N seconds: a program to try tools/screenshot.sh on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/controls/platformstartup.h"
#include "platform/win32.h"

namespace {

// A panel that fills itself with its colour and centres its caption.
class TShowPanel : public TCustomControl {
  DECLARE_CLASS(TShowPanel, TCustomControl)
public:
  // One size serves as both width and height, since the alignment decides which of them counts: a
  // top panel of size 46 keeps its height and is stretched in width, and a client panel can pass
  // 0.
  TShowPanel(TComponent* owner, TWinControl* parent, TAlign align, int size, TColor color, const std::string& text)
      : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
    // Turned off so that the panel keeps the colour given here and does not follow its parent's.
    SetParentColor(false);
    SetColor(color);
    SetWidth(size);
    SetHeight(size);
    SetAlign(align);
    SetCaption(text);
    // The parent comes last, so the panel joins the form with its size, alignment and caption
    // already set.
    SetParent(parent);
  }

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Font()->Assign(Font());
    // The clear brush must follow the fill: it keeps the text from painting a background box of
    // its own.
    c->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX draws an ampersand as it is.
    c->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
};

class TShowForm : public TForm {
  DECLARE_CLASS(TShowForm, TForm)
public:
  explicit TShowForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Крок No: 1 з 6");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    // The client area is set, not the outer size, so the border and caption take nothing from the
    // panels.
    SetClientWidth(643);
    SetClientHeight(373);
    Font()->SetName("Tahoma");
    // The edge panels leave the middle to the last one: 643 - 155 = 488 wide and 373 - 46 - 37 =
    // 290 high.
    new TShowPanel(this, this, alTop, 46, clWhite, "Tarnel For Oracle - система кодування процедур та функцій..");
    new TShowPanel(this, this, alBottom, 37, clBtnFace, "Назад   Далі   Виконати   Вихід");
    new TShowPanel(this, this, alLeft, 155, RGBToColor(0, 128, 255), "");
    new TShowPanel(this, this, alClient, 0, clWindow, "Програма кодування процедур, функцій та пакетів");
  }
};

} // namespace

IMPLEMENT_CLASS(TShowPanel)
IMPLEMENT_CLASS(TShowForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    Startup();
    TShowForm* form = nullptr;
    Application->CreateForm(form);
    // The option is recognised only as the first argument, and the count check ensures that
    // argv[2] exists.
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
      auto* timer = new TTimer(form);
      timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[2])) * 1000);
      timer->SetOnTimer([form](TObject*) { form->Close(); });
    }
    Application->Run();
  } catch (const std::exception& e) {
    // Failures in startup, form creation or the message loop end up here and turn the exit code to
    // 1.
    std::fprintf(stderr, "formshow: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
