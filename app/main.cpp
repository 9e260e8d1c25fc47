// Tarnel: the wrapping wizard's program.
#include <cstdio>

#include "app/wizardform.h"
#include "app/wizardmodules.h"
#include "platform/controls/application.h"
#include "platform/controls/platformstartup.h"

int main() {
  int status = 0;
  try {
    Startup(WizardModules());
    TFormReportsWizard* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tarnel: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
