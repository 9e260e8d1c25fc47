// The ordered start-up and shut-down table.
#include "platform/rtl/startup.h"

#include <cstdio>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace {
std::vector<TModuleStep>& Started() {
  static std::vector<TModuleStep> steps;
  return steps;
}
bool started = false;
} // namespace

const TModuleStep& RtlModule() {
  static const TModuleStep step{"rtl", [] { GetFormatSettings(); }, nullptr};
  return step;
}

void RunModules(const std::vector<TModuleStep>& modules) {
  if (started) throw EInvalidOperation("The modules are already started");
  started = true;
  std::vector<TModuleStep> all;
  all.push_back(RtlModule());
  all.insert(all.end(), modules.begin(), modules.end());
  try {
    for (const TModuleStep& step : all) {
      if (step.Initialize) step.Initialize();
      Started().push_back(step);
    }
  } catch (...) {
    Shutdown(); // what started is undone before the failure goes on
    throw;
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
      // Shut-down goes on with the other steps; the failure is still told.
      std::fprintf(stderr, "shut-down of %s failed: %s\n", step.Name.c_str(), e.what());
    }
  }
  started = false;
}

bool IsStarted() { return started; }
