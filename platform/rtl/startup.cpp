// The ordered start-up and shut-down table.
#include "platform/rtl/startup.h"

#include <cstdio>

#include "platform/classes/threads.h"
#include "platform/controls/controlsmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace {
std::vector<TModuleStep>& Started() {
  static std::vector<TModuleStep> steps;
  return steps;
}
bool started = false;

void PlatformInitialize();
void PlatformFinalize();
} // namespace

const TModuleStep& PlatformModule() {
  static const TModuleStep step{"platform", PlatformInitialize, PlatformFinalize};
  return step;
}

void Startup(std::initializer_list<TModuleStep> modules) {
  Startup(std::vector<TModuleStep>(modules));
}

void Startup(const std::vector<TModuleStep>& modules) {
  if (started) throw EInvalidOperation("The modules are already started");
  started = true;
  std::vector<TModuleStep> all;
  all.push_back(PlatformModule());
  all.insert(all.end(), modules.begin(), modules.end());
  for (const TModuleStep& step : all) {
    if (step.Initialize) step.Initialize();
    Started().push_back(step);
  }
}

void Shutdown() {
  auto& steps = Started();
  while (!steps.empty()) {
    TModuleStep step = steps.back();
    steps.pop_back();
    try {
      if (step.Finalize) step.Finalize();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "shut-down of %s failed: %s\n", step.Name.c_str(), e.what());
    }
  }
  started = false;
}

bool IsStarted() { return started; }

namespace {
void PlatformInitialize() {
  GetFormatSettings();
  InitThreadSynchronization();
  InitializeGraphics();
  RegisterDatabaseClasses();
  InitializeControls();
}
void PlatformFinalize() {
  FinalizeControls();
  FinalizeGraphics();
}
} // namespace
