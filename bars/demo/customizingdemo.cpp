// A form with a tool bar and commands in two categories, for driving the
// quick-customization menu of the bar's mark and the customizing window
// with real input. With TARNEL_DEMO_POINTS set it writes the screen points
// a driver needs (one "name x y" a line), kept up to date: the bar's mark
// and last item, each floating bar's window (rectangle, visibility, whether
// it lies above the form), the customizing window's controls while it shows. When the
// customizing window closes it writes the bars and their links to
// TARNEL_DEMO_STATE (a "bar: link, link" line each, a hidden link with a
// "-" before it) and ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class TCustomizingDemoForm : public TForm {
  DECLARE_CLASS(TCustomizingDemoForm, TForm)
public:
  explicit TCustomizingDemoForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}

  void Build() {
    SetCaption("Customizing demo");
    SetBounds(20, 20, 460, 220);
    FManager = new TdxBarManager(this);
    FManager->SetStyle(bmsFlat);
    FManager->Categories()->Clear();
    FManager->Categories()->Add("File");
    FManager->Categories()->Add("Edit");
    TdxBar* bar = FManager->Bars()->Add();
    bar->SetCaption("Standard");
    bar->SetName("Standard");
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    for (const char* caption : {"Open", "Save", "Print"}) AddCommand(caption, 0, bar);
    for (const char* caption : {"Cut", "Copy", "Paste"}) AddCommand(caption, 1, nullptr);
    FManager->OnHideCustomizingForm = [this](TObject*) { Finish(); };
  }

  void Start() {
    Application->ProcessMessages();
    std::string path = Env("TARNEL_DEMO_POINTS");
    if (path.empty()) return;
    // The bar's points move as links come and go, the customizing
    // window's appear with it: they are written again and again.
    WritePoints(path);
    auto* timer = new TTimer(this);
    timer->SetInterval(250);
    timer->SetOnTimer([this, path](TObject*) { WritePoints(path); });
  }

private:
  void AddCommand(const std::string& caption, int category, TdxBar* bar) {
    auto* button = new TdxBarButton(this);
    button->SetBarManager(FManager);
    button->SetName(caption + "Command");
    button->SetCaption(caption);
    button->SetCategory(category);
    button->SetDescription(caption + " the document");
    if (bar) bar->ItemLinks()->Add(button);
  }

  static void Point(std::ofstream& out, const char* name, TControl* control, int x, int y) {
    TPoint p = control->ClientToScreen(TPoint{x, y});
    out << name << ' ' << p.X << ' ' << p.Y << '\n';
  }

  // Written aside and moved over the old file, so that a reader never sees
  // it half written.
  void WritePoints(const std::string& path) {
    std::string aside = path + ".new";
    {
      std::ofstream out(aside);
      TdxBarControl* bar = FManager->Bars()->Items(0)->Control();
      TRect mark = bar->MarkRect();
      Point(out, "mark", bar, (mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2);
      if (bar->ItemControlCount() > 0) {
        TdxBarItemControl* last = bar->ItemControls(bar->ItemControlCount() - 1);
        TRect r = bar->GetItemRect(last);
        Point(out, "bar_last", bar, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Point(out, "bar_end", bar, r.Right - 3, (r.Top + r.Bottom) / 2);
      }
      WriteFloatingBars(out);
      if (auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm())) WriteFormPoints(out, form);
    }
    MoveFileExW(Utf8ToWide(aside).c_str(), Utf8ToWide(path).c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  // "floating CAPTION left top width height visible above" for each floating
  // bar's window: its screen rectangle, whether it is visible, and whether
  // it lies above this form in the z-order (the form comes after it going
  // down from it).
  void WriteFloatingBars(std::ofstream& out) {
    for (int i = 0; i < FManager->Bars()->Count(); ++i) {
      TdxBar* bar = FManager->Bars()->Items(i);
      TdxBarControl* control = bar->Control();
      if (!control || !control->IsFloating() || !control->HandleAllocated()) continue;
      HWND window = control->Handle();
      RECT r{};
      GetWindowRect(window, &r);
      bool above = false;
      for (HWND next = GetWindow(window, GW_HWNDNEXT); next && !above; next = GetWindow(next, GW_HWNDNEXT))
        above = next == Handle();
      out << "floating " << bar->Caption() << ' ' << r.left << ' ' << r.top << ' ' << r.right - r.left << ' '
          << r.bottom - r.top << ' ' << (IsWindowVisible(window) ? 1 : 0) << ' ' << (above ? 1 : 0) << '\n';
    }
  }

  void WriteFormPoints(std::ofstream& out, TdxBarCustomizingForm* form) {
    auto centre = [&](const char* name, const char* component) {
      auto* control = dynamic_cast<TControl*>(form->FindComponent(component));
      Point(out, name, control, control->Width() / 2, control->Height() / 2);
    };
    centre("tab_toolbars", "TabToolbars");
    centre("tab_commands", "TabCommands");
    centre("tab_options", "TabOptions");
    centre("new", "BNew");
    centre("rename", "BRename");
    centre("close", "BClose");
    // The right end of its caption bar, to bring it forward.
    out << "form_caption " << form->Left() + form->Width() - 60 << ' ' << form->Top() + 10 << '\n';
    TListBox* categories = form->CategoryList();
    TRect edit = categories->ItemRect(1);
    Point(out, "category1", categories, edit.Left + 20, edit.Top + edit.Height() / 2);
    TListBox* commands = form->CommandList();
    TRect first = commands->ItemRect(0);
    Point(out, "command0", commands, first.Left + 40, first.Top + first.Height() / 2);
  }

  void Finish() {
    if (std::string path = Env("TARNEL_DEMO_STATE"); !path.empty()) {
      std::ofstream out(path);
      for (int i = 0; i < FManager->Bars()->Count(); ++i) {
        TdxBar* bar = FManager->Bars()->Items(i);
        out << bar->Caption() << ':';
        for (int j = 0; j < bar->ItemLinks()->Count(); ++j)
          out << (j ? ", " : " ") << (bar->ItemLinks()->Items(j)->Visible() ? "" : "-")
              << bar->ItemLinks()->Items(j)->GetCaption();
        out << '\n';
      }
    }
    // The window is going away inside its own close; end after it.
    auto* timer = new TTimer(this);
    timer->SetInterval(200);
    timer->SetOnTimer([this](TObject*) { Close(); });
  }

  TdxBarManager* FManager = nullptr;
};

std::vector<TModuleStep> DemoModules() {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  modules.insert(modules.end() - 1, {StatusBarModule(), BarsModule()});
  return modules;
}

} // namespace

IMPLEMENT_CLASS(TCustomizingDemoForm)

int main() {
  int status = 0;
  try {
    Startup(DemoModules());
    TCustomizingDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->Build();
    form->Show();
    form->Start();
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "customizingdemo: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
