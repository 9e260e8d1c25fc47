// Tarnel: the wrapping wizard's program.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/wizardform.h"
#include "app/wizardmodules.h"
#include "platform/controls/application.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/files.h"

using namespace tarnel::app;

int main() {
  int status = 0;
  try {
    Startup(WizardModules());
    // Printing goes to page pictures in this folder instead of the system's
    // printers: for a machine without a printer and for runs driven from
    // outside the program.
    std::unique_ptr<TPageFilePrinterTarget> pageFiles;
    std::optional<TServiceOverride<TPrinterTarget>> usePageFiles;
    std::string printFolder = GetEnvironmentVariable("TARNEL_PRINT_FOLDER");
    if (!printFolder.empty()) {
      pageFiles = std::make_unique<TPageFilePrinterTarget>(printFolder);
      usePageFiles.emplace(*pageFiles);
    }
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
