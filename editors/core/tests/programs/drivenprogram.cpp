// The run of the editors' driven programs.
#include "editors/core/tests/programs/drivenprogram.h"

#include <cstdio>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

// Gives a driving script its click points as screen text and runs one form from start-up to
// shut-down. RunDrivenForm starts the modules in dependency order, hands the state file's path to
// the form's maker and pumps messages until the form is hidden or the application ends. A missing
// argument returns 2 before anything is started.
std::string ScreenPoint(TControl* control, TPoint p) {
  TPoint s = control->ClientToScreen(p);
  return std::to_string(s.X) + "," + std::to_string(s.Y);
}

std::string Centre(TControl* control, const TRect& r) {
  return ScreenPoint(control, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

int RunDrivenForm(int argc, char** argv, const char* programName,
                  const std::function<std::unique_ptr<TForm>(const std::string& stateFile)>& makeForm,
                  const std::vector<TModuleStep>& moreModules) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s STATEFILE\n", programName);
    return 2;
  }
  int status = 0;
  try {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    for (const TModuleStep& step : moreModules) modules.push_back(step);
    Startup(modules);
    {
      std::unique_ptr<TForm> form = makeForm(argv[1]);
      form->Show();
      while (form->Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programName, e.what());
    status = 1;
  }
  // Runs after an exception too, which gives exit code 1. The inner block has already destroyed
  // the form by now, so no control outlives the modules it was built on.
  Shutdown();
  return status;
}
