// The benchmark's connection to the throw-away server: the wizard's session
// over Oracle components. (Apart from the window headers: both declare
// clNone.)
#pragma once

#include <memory>
#include <string>

namespace tarnel::app { class TWizardSession; }
using tarnel::app::TWizardSession;

class TBenchSession {
public:
  // Logs on as ODB to the alias odb.
  TBenchSession();
  ~TBenchSession();
  TWizardSession& Wizard();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
