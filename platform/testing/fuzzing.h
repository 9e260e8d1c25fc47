// Deterministic mutation fuzzing for the parsers of outside input.
//
// A fuzz program describes one target (seed inputs, a dictionary of tokens
// the format uses, the function that parses one input) and hands it to
// FuzzMain. Input i of a run is the seed chosen by i, mutated by a generator
// seeded with (seed, i), so any finding is reproduced with `--only i`.
//
// The target's verdicts:
//   - returns, or raises an Exception of the platform's tree: right answer;
//   - raises anything else (std::out_of_range, std::bad_alloc from the memory
//     cap, ...), crashes, overflows the stack, aborts, or runs past the time
//     limit for one input (processor time, so that a loaded machine is no
//     hang; or six times the limit by the wall clock, for an input that
//     waits without working): a fault. The input is saved beside the program's
//     working folder as `<name>-fault-<i>.bin` and the program exits non-zero.
//     Under Wine a stack overflow is not always delivered to the process's
//     handler; the watchdog then reports it as a hang.
//
// Options: --iterations N (default 2000), --seed S (default 1), --seeds DIR
// (extra seed files), --only I (run input I alone), --input FILE (run one
// file as it is), --time-limit SECONDS (whole run; stops early, still green),
// --input-time-limit SECONDS (default 10), --max-memory MB (live heap cap,
// default 512), --verbose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/startup.h"

struct TFuzzTarget {
  std::string Name;
  // Inputs the mutations start from; files of the --seeds folder join them.
  std::vector<std::string> Seeds;
  // Tokens of the format (keywords, tags, delimiters) that mutations insert.
  std::vector<std::string> Dictionary;
  // Parses one input. Must free everything it created, also on failure.
  std::function<void(const std::string& input)> Run;
  // Modules started around the run after the whole platform's steps.
  std::vector<TModuleStep> Modules;
  // Mutated inputs are cut to this size.
  size_t MaxInput = 64 * 1024;
};

// Live bytes allocated through operator new in this program (the fuzz
// runtime replaces the global allocation functions to count them).
size_t FuzzLiveBytes();

// One deterministic mutation step, exposed for the harness's own tests.
class TFuzzMutator {
public:
  TFuzzMutator(uint64_t seed, const std::vector<std::string>& seeds,
               const std::vector<std::string>& dictionary, size_t maxInput);
  std::string Mutate(const std::string& input);
  uint64_t Next();
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

private:
  uint64_t FState;
  const std::vector<std::string>& FSeeds;
  const std::vector<std::string>& FDictionary;
  size_t FMaxInput;
};

// Runs the target as the command line asks; returns the process exit code.
int FuzzMain(int argc, char** argv, const TFuzzTarget& target);
