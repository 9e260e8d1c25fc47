// Model fuzzing for the paths where users put data in.
//
// A model fuzz program drives a real control or dataset with deterministic
// random runs of ordinary actions (keys, clicks, edits, sorts, saves...) and
// after each step compares what the control and its data hold with a plain
// model of what the user meant. Run i of a program is seeded with (seed, i),
// so a finding is replayed exactly with `--seed S --only i`.
//
// A target's Run builds its fixture, takes run.Steps() steps, each announced
// with run.Step("...") and followed by run.Check(...)s, and frees everything
// it built. Scenarios are fixed runs of faults found from outside; they run
// first, before the random runs, on every invocation but --no-fixed.
//
// Verdicts: a failed Check, any exception escaping the run (also a clear
// Exception: an ordinary action that raises out of an ordinary call is the
// fault this looks for; a step that may rightly be refused catches its
// refusal itself and tells the model), a crash, an abort or a run past the
// time limit is a fault. The program prints the seed, the run and the steps
// that led there, and exits non-zero.
//
// Options: --runs N (default 40), --steps M (default: the target's), --seed S
// (default 1), --only I (run I alone, scenarios skipped), --time-limit SECONDS
// (whole run; stops early, still green), --run-time-limit SECONDS (one run,
// default 60, wall clock), --verbose (print every step as it is taken),
// --no-fixed (skip the scenarios: shows that random runs alone find a
// fault), --known-open NAME,NAME... (see below).
//
// Named faults: a check whose message begins with "[name] " names the kind
// of fault it finds (TModelRun::Fault builds such messages), so a report
// says which known fault a run hit. A fault named in --known-open is one
// already reported and not yet mended: the run that hits it ends, is
// counted and printed as such, and the program goes on with the next run
// and stays green. Only the names listed are let through; every other
// fault still fails the program. Without the option the list is read from
// the environment variable MODELFUZZ_KNOWN_OPEN (a test entry sets it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/startup.h"

// Raised by TModelRun::Check; carries what differed.
class EModelFault : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One run's random source, step log and checks.
class TModelRun {
public:
  TModelRun(uint64_t seed, uint64_t index, size_t steps, bool verbose);

  uint64_t Seed() const { return FSeed; }
  uint64_t Index() const { return FIndex; }
  size_t Steps() const { return FSteps; }

  uint64_t Next();
  // A number in [0, n); 0 for n == 0.
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
  // A number in [low, high].
  long long Between(long long low, long long high);
  // True in percent of the calls.
  bool Chance(unsigned percent) { return Below(100) < percent; }
  template <class T> const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

  // Announces the next step; the last steps are printed with a fault.
  void Step(const std::string& description);
  // Adds a detail to the current step (a value typed, a record chosen).
  void Note(const std::string& detail);
  // Raises EModelFault naming what differed when ok is false.
  void Check(bool ok, const std::string& what);
  // Check for two values that print with std::to_string or are strings.
  void CheckEqual(const std::string& what, const std::string& expected, const std::string& actual);
  void CheckEqual(const std::string& what, long long expected, long long actual);
  // "[name] what": the message of a check that finds the fault `name`.
  static std::string Fault(const std::string& name, const std::string& what) { return "[" + name + "] " + what; }

  const std::vector<std::string>& Log() const { return FLog; }

private:
  uint64_t FSeed, FIndex, FState;
  size_t FSteps;
  bool FVerbose;
  std::vector<std::string> FLog;
};

struct TModelFuzzTarget {
  std::string Name;
  // Modules started around the whole program after the platform's steps.
  std::vector<TModuleStep> Modules;
  // Steps of one random run unless --steps says otherwise.
  size_t Steps = 150;
  // One random run.
  std::function<void(TModelRun&)> Run;
  // Fixed runs of faults found from outside, by name; each gets a TModelRun
  // of its own (index 0 of seed 0) for its checks.
  std::vector<std::pair<std::string, std::function<void(TModelRun&)>>> Scenarios;
};

// Runs the target as the command line asks; returns the process exit code.
int ModelFuzzMain(int argc, char** argv, const TModelFuzzTarget& target);
