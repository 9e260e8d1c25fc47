// What the grid's benchmarks share: the program's start with the modules a
// grid view needs, and their command line of records and rounds.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/module/gridmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

inline void StartGridModules() {
  Startup([] {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
    for (const TModuleStep& step : GridModules()) modules.push_back(step);
    return modules;
  }());
}

// `name [records] [rounds]`: runs `run(records, rounds)` and turns what it
// raises into a message and exit code 1; bad arguments give the usage and 2.
// Without a count `run` gets defaultRecords, which may be 0 for "every
// size the benchmark knows"; a benchmark with that default takes 0 too.
template <class F>
int RunGridBench(int argc, char** argv, const char* name, int defaultRecords, int defaultRounds, F&& run) {
  const int records = argc > 1 ? std::atoi(argv[1]) : defaultRecords;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : defaultRounds;
  if ((argc > 1 && records < 100 && !(records == 0 && defaultRecords == 0)) || rounds < 1) {
    std::fprintf(stderr, "usage: %s [records (100 or more)] [rounds (1 or more)]\n", name);
    return 2;
  }
  try {
    return run(records, rounds);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    return 1;
  }
}
