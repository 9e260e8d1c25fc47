// The model fuzz runtime: the run loop, the step log, the per-run watchdog
// and the report of a fault.
#include "platform/testing/modelfuzzing.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/controls/platformstartup.h"
#include "platform/testing/owndesktop.h"
#include "platform/win32.h"

namespace {
// The last steps of the current run, kept in a fixed buffer so that the
// crash handler can print them without the heap, whose lock a fault may
// hold.
constexpr size_t kTailLines = 40;
// Longer step lines are cut to 239 characters here, as the last byte holds the closing zero; the
// run's own FLog keeps them whole.
constexpr size_t kTailLine = 240;
struct TTail {
  char Lines[kTailLines][kTailLine] = {};
  size_t Count = 0;     // lines written in this run
  char Header[256] = ""; // "<name>: seed S run I"
};
TTail tail;

// Cuts the text to size - 1 bytes and always ends it with a zero. The size must be at least 1,
// since size - 1 would wrap round at 0.
void CopyText(char* to, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(to, text.data(), n);
  to[n] = 0;
}

// Writes straight to the handle, past the buffers and locks of stdio, which the faulting thread
// may hold.
void WriteErr(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
            nullptr);
}

// Prints the fault and the steps that led to it, using only calls that
// need no heap: this also runs from the crash handler and the watchdog.
void ReportFault(const char* why) {
  WriteErr("FAULT ");
  WriteErr(tail.Header);
  WriteErr(": ");
  WriteErr(why);
  WriteErr("\nlast steps:\n");
  // Lines is a ring: line i sits in slot i % kTailLines. With 45 lines written, first is 5, so
  // slots 5 to 39 are printed and then 0 to 4, oldest step first.
  const size_t first = tail.Count > kTailLines ? tail.Count - kTailLines : 0;
  for (size_t i = first; i < tail.Count; ++i) {
    WriteErr("  ");
    WriteErr(tail.Lines[i % kTailLines]);
    WriteErr("\n");
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  // C++ exceptions pass through here too; only hardware faults end the run.
  if (code != EXCEPTION_ACCESS_VIOLATION && code != EXCEPTION_STACK_OVERFLOW &&
      code != EXCEPTION_INT_DIVIDE_BY_ZERO && code != EXCEPTION_ILLEGAL_INSTRUCTION &&
      code != EXCEPTION_ARRAY_BOUNDS_EXCEEDED && code != EXCEPTION_IN_PAGE_ERROR)
    return EXCEPTION_CONTINUE_SEARCH;
  // The text needs 17 bytes at most: 8 for the prefix, 8 hex digits and the closing zero.
  char why[32] = "crash 0x";
  size_t used = std::strlen(why);
  // Takes the code four bits at a time from the top, so 0xC0000005 prints as C0000005 with its
  // leading digits kept.
  for (int shift = 28; shift >= 0; shift -= 4) why[used++] = "0123456789ABCDEF"[(code >> shift) & 15];
  why[used] = 0;
  ReportFault(why);
  // Ends the process without destructors or exit handlers, which could fault again on broken
  // state. Exit code 3 means a crash or abort, 4 a hang, 2 bad options and 1 a fault that RunOne
  // caught.
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  ReportFault("abort (an exception left a destructor or a noexcept function?)");
  TerminateProcess(GetCurrentProcess(), 3);
}

// Ends the process when one run goes on past the limit by the wall clock:
// a run of a few hundred ordinary steps never takes that long, also on a
// loaded machine, unless something waits for ever or loops.
struct TWatch {
  std::mutex Lock;
  std::condition_variable Wake;
  // Goes up with each run, so the watchdog can tell a new run from the one it was timing even when
  // it slept through the moment between them.
  uint64_t Generation = 0;
  bool Running = false, Quit = false;
  // In seconds. ParseOptions writes it without Lock, which holds only because the watchdog thread
  // starts after the options are read.
  double Limit = 60;
};
TWatch watch;

// Sleeps while no run is going and otherwise gives the current run one deadline. Lock is held
// except while waiting, so the flags cannot change between the test and the wait.
void Watchdog() {
  std::unique_lock<std::mutex> lock(watch.Lock);
  while (!watch.Quit) {
    if (!watch.Running) {
      // Needs no condition of its own: the loop reads Quit and Running again after every wake, a
      // spurious one included.
      watch.Wake.wait(lock);
      continue;
    }
    const uint64_t generation = watch.Generation;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(watch.Limit);
    // True means the run ended, another began or the program is quitting, so the loop starts over
    // with a fresh deadline. False means the deadline passed with the same run still going.
    if (watch.Wake.wait_until(lock, until, [&] {
          return watch.Quit || !watch.Running || watch.Generation != generation;
        }))
      continue;
    ReportFault("hang (the run passed its time limit)");
    TerminateProcess(GetCurrentProcess(), 4);
  }
}

struct TOptions {
  uint64_t Runs = 40;
  // 0 means the target's own step count, so --steps 0 is the same as leaving the option out.
  size_t Steps = 0;
  uint64_t Seed = 1;
  // A negative number means no single run was asked for.
  long long Only = -1;
  // In seconds; 0 means no limit.
  double TimeLimit = 0;
  bool Verbose = false;
  bool NoFixed = false;
  std::set<std::string> KnownOpen;
};

// The fault name a check's message begins with ("[name] ..."), or "".
std::string FaultName(const std::string& message) {
  if (message.empty() || message[0] != '[') return {};
  const size_t end = message.find("] ");
  return end == std::string::npos ? std::string() : message.substr(1, end - 1);
}

std::set<std::string> SplitNames(const std::string& list) {
  std::set<std::string> names;
  size_t from = 0;
  // "a,,b" gives a and b, as empty parts are dropped. The last part ends at list.size(), which
  // moves from one past it and stops the loop.
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    if (comma > from) names.insert(list.substr(from, comma - from));
    from = comma + 1;
  }
  return names;
}

bool ParseOptions(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    // The two flags without a value are tested first. Any other option in last place is then
    // refused before argv[++i] could step past the arguments.
    if (a == "--verbose") o.Verbose = true;
    else if (a == "--no-fixed") o.NoFixed = true;
    else if (!hasValue) return false;
    else if (a == "--runs") o.Runs = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--steps") o.Steps = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seed") o.Seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--only") o.Only = std::strtoll(argv[++i], nullptr, 10);
    else if (a == "--time-limit") o.TimeLimit = std::strtod(argv[++i], nullptr);
    else if (a == "--run-time-limit") watch.Limit = std::strtod(argv[++i], nullptr);
    else if (a == "--known-open") o.KnownOpen = SplitNames(argv[++i]);
    else return false;
  }
  return true;
}

// Runs one run; false on a fault. A fault named in `knownOpen` ends the run
// without failing it: its name goes to `known`.
bool RunOne(const std::string& header, const std::function<void(TModelRun&)>& body, TModelRun& run,
            const std::set<std::string>& knownOpen, std::string& known) {
  // The tail is reset before the watchdog is told of the run, so a hang report cannot show the
  // steps of the run before.
  CopyText(tail.Header, sizeof tail.Header, header);
  tail.Count = 0;
  {
    std::lock_guard<std::mutex> lock(watch.Lock);
    watch.Running = true;
    ++watch.Generation;
  }
  watch.Wake.notify_all();
  bool ok = true;
  // EModelFault is itself a std::exception, so its handler must come first; otherwise known open
  // faults would never be recognised.
  try {
    body(run);
  } catch (const EModelFault& e) {
    const std::string name = FaultName(e.what());
    if (!name.empty() && knownOpen.count(name)) {
      // ok stays true here, so the caller counts the name and goes on with the next run.
      known = name;
      std::fprintf(stderr, "known open fault in %s: %s\n", header.c_str(), e.what());
    } else {
      ReportFault(e.what());
      ok = false;
    }
  } catch (const std::exception& e) {
    const std::string why = std::string("an exception left an ordinary action: ") + e.what();
    ReportFault(why.c_str());
    ok = false;
  } catch (...) {
    ReportFault("an exception of an unknown type left an ordinary action");
    ok = false;
  }
  {
    std::lock_guard<std::mutex> lock(watch.Lock);
    // Reached after a fault too, since every C++ exception is caught above; the time between runs
    // and the final Shutdown is therefore not timed.
    watch.Running = false;
  }
  watch.Wake.notify_all();
  return ok;
}
} // namespace

// The state depends on seed and index alone, not on earlier runs, which is what lets --only replay
// one run. Adding 1 to the index keeps seed 0, run 0 from starting at state 0.
TModelRun::TModelRun(uint64_t seed, uint64_t index, size_t steps, bool verbose)
    : FSeed(seed), FIndex(index), FState(seed * 0x9E3779B97F4A7C15ull ^ (index + 1) * 0xBF58476D1CE4E5B9ull),
      FSteps(steps), FVerbose(verbose) {}

uint64_t TModelRun::Next() {
  // splitmix64: small, fast and the same on every compiler.
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Both ends can come up: 3 and 5 give 3 plus a remainder of 0 to 2. An empty or reversed range
// returns low and draws no number, so the later numbers of the run do not shift.
long long TModelRun::Between(long long low, long long high) {
  if (high <= low) return low;
  return low + static_cast<long long>(Next() % (static_cast<unsigned long long>(high - low) + 1));
}

void TModelRun::Step(const std::string& description) {
  FLog.push_back(std::to_string(FLog.size() + 1) + ". " + description);
  // Step 41 overwrites slot 0, the oldest line. Count runs on past the buffer size, which
  // ReportFault needs to find the order.
  CopyText(tail.Lines[tail.Count % kTailLines], kTailLine, FLog.back());
  ++tail.Count;
  if (FVerbose) std::fprintf(stderr, "%s\n", FLog.back().c_str());
}

void TModelRun::Note(const std::string& detail) {
  // Guarantees a line to add to: without it FLog.back() would have no element and Count - 1 would
  // wrap round.
  if (FLog.empty()) Step("(set-up)");
  FLog.back() += " " + detail;
  CopyText(tail.Lines[(tail.Count - 1) % kTailLines], kTailLine, FLog.back());
  if (FVerbose) std::fprintf(stderr, "   %s\n", detail.c_str());
}

void TModelRun::Check(bool ok, const std::string& what) {
  if (!ok) throw EModelFault(what);
}

void TModelRun::CheckEqual(const std::string& what, const std::string& expected,
                           const std::string& actual) {
  if (expected != actual) throw EModelFault(what + ": expected '" + expected + "', found '" + actual + "'");
}

void TModelRun::CheckEqual(const std::string& what, long long expected, long long actual) {
  if (expected != actual)
    throw EModelFault(what + ": expected " + std::to_string(expected) + ", found " + std::to_string(actual));
}

int ModelFuzzMain(int argc, char** argv, const TModelFuzzTarget& target) {
  // A value here is the exit code of the child that did the whole work on its own desktop, so this
  // process only passes it on. Without a value the program runs on in this process.
  if (std::optional<int> code = RunOnOwnDesktop()) return *code;
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--steps M] [--seed S] [--only I] [--time-limit S]\n"
                 "          [--run-time-limit S] [--verbose] [--no-fixed] [--known-open NAME,...]\n",
                 argv[0]);
    return 2;
  }
  const size_t steps = options.Steps ? options.Steps : target.Steps;
  // A test entry names its known open faults in the environment, so that
  // the list sits beside the entry's other settings.
  if (const char* known = std::getenv("MODELFUZZ_KNOWN_OPEN"); known && options.KnownOpen.empty())
    options.KnownOpen = SplitNames(known);

  // Keeps 64 KiB of stack free for OnCrash after a stack overflow. It applies to the calling
  // thread only, which is also the one that runs the bodies.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  AddVectoredExceptionHandler(1, OnCrash);
  std::signal(SIGABRT, OnAbort);
  // Started before Startup, but it only waits until RunOne sets Running, so module start-up has no
  // time limit.
  std::thread watchdog(Watchdog);

  Startup(target.Modules);
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;
  size_t ran = 0, scenarios = 0;
  std::map<std::string, size_t> knownHits;
  if (options.Only < 0 && !options.NoFixed) {
    for (const auto& [name, body] : target.Scenarios) {
      if (!ok) break;
      TModelRun run(0, 0, steps, options.Verbose);
      std::string known;
      ok = RunOne(target.Name + ": scenario '" + name + "'", body, run, options.KnownOpen, known);
      if (!known.empty()) ++knownHits[known];
      ++scenarios;
    }
  }
  // --only 7 gives the range 7 to 8 with the end left out, and --runs is then ignored.
  const uint64_t first = options.Only >= 0 ? static_cast<uint64_t>(options.Only) : 0;
  const uint64_t last = options.Only >= 0 ? first + 1 : options.Runs;
  for (uint64_t i = first; ok && i < last; ++i) {
    TModelRun run(options.Seed, i, steps, options.Verbose);
    std::string known;
    // The header spells out the options that replay the run, with the step count, as a body that
    // takes another number of steps may not reach the fault.
    ok = RunOne(target.Name + ": --seed " + std::to_string(options.Seed) + " --only " +
                    std::to_string(i) + " --steps " + std::to_string(steps),
                target.Run, run, options.KnownOpen, known);
    if (!known.empty()) ++knownHits[known];
    ++ran;
    // Tested only after a run, so a long run is not cut short, and one random run is made even
    // when the scenarios used up the time.
    if (options.TimeLimit > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            options.TimeLimit)
      break;
  }
  Shutdown();
  {
    std::lock_guard<std::mutex> lock(watch.Lock);
    // Set under Lock so that the wake cannot fall between the watchdog's test and its wait. The
    // join must follow, because destroying a thread still joinable ends the program.
    watch.Quit = true;
  }
  watch.Wake.notify_all();
  watchdog.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string known;
  for (const auto& [name, count] : knownHits)
    known += (known.empty() ? "" : ", ") + name + " x" + std::to_string(count);
  std::printf("%s: %zu scenarios and %zu runs of %zu steps in %.1f s, %s%s%s\n", target.Name.c_str(),
              scenarios, ran, steps, seconds, ok ? "no faults" : "FAULT",
              known.empty() ? "" : ok ? " but known open ones: " : "; known open ones: ", known.c_str());
  return ok ? 0 : 1;
}
