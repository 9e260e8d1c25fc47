// The benchmark's wizard side: the real wizard window driven as a user
// drives it (kept apart from the Oracle headers: both declare clNone).
#pragma once

#include <cstdint>
#include <string>

// What one pass of the wizard window took.
struct TFormFigures {
  double List = 0;       // Next on step 2: connecting and listing the procedures, s
  double Run = 0;        // the run, confirmation answered, s
  double MemoryStart = 0, MemoryPeak = 0, MemoryEnd = 0;  // private bytes during the run, MB
  int Listed = 0;        // units the procedure list shows
  int Wrapped = 0;       // protocol lines of wrapped units
};

// Shows the wizard, connects as ODB to the alias odb with the form's own
// texts, lists, ticks the first `ticked` procedures (outside the timing),
// goes to the last step and runs, the utility's settle pause set to
// `settleMs`; the output goes below `outputRoot`. The window is freed after.
TFormFigures RunWizardForm(const std::string& outputRoot, int ticked, uint32_t settleMs);
