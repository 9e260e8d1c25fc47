// What the grid's benchmarks share: the program's start with the modules a
// grid view needs.
#pragma once

#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/module/gridmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"

inline void StartGridModules() {
  Startup([] {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
    for (const TModuleStep& step : GridModules()) modules.push_back(step);
    return modules;
  }());
}
