// The fuzz runtime: mutation, the run loop, the memory cap, the per-input
// watchdog and the saving of faulting inputs.
#include "platform/testing/fuzzing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/controls/platformstartup.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/owndesktop.h"
#include "platform/win32.h"

// --- counted allocation ------------------------------------------------------
// Every operator new goes through a 16-byte header holding the size, so that
// live bytes are known and a runaway allocation hits the cap as bad_alloc
// instead of exhausting the machine.
namespace {
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> memoryCap{size_t(512) << 20};
constexpr size_t kHeader = 16;

void* CountedAlloc(size_t size) {
  if (size > memoryCap.load() || liveBytes.load() + size > memoryCap.load()) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!p) return nullptr;
  std::memcpy(p, &size, sizeof size);
  liveBytes += size;
  return p + kHeader;
}

void CountedFree(void* ptr) {
  if (!ptr) return;
  auto* p = static_cast<unsigned char*>(ptr) - kHeader;
  size_t size;
  std::memcpy(&size, p, sizeof size);
  liveBytes -= size;
  std::free(p);
}
} // namespace

void* operator new(size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

size_t FuzzLiveBytes() { return liveBytes.load(); }

// --- mutation -----------------------------------------------------------------
TFuzzMutator::TFuzzMutator(uint64_t seed, const std::vector<std::string>& seeds,
                           const std::vector<std::string>& dictionary, size_t maxInput)
    : FState(seed), FSeeds(seeds), FDictionary(dictionary), FMaxInput(maxInput) {}

uint64_t TFuzzMutator::Next() {
  // splitmix64: small, fast and the same on every machine.
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string TFuzzMutator::Mutate(const std::string& input) {
  static const char* const kNumbers[] = {"0", "-1", "1", "255", "256", "65535", "65536",
                                         "2147483647", "2147483648", "-2147483649",
                                         "4294967296", "9223372036854775808", "1e308",
                                         "1e-400", "NaN", "99999999999999999999"};
  std::string s = input;
  const size_t steps = 1 + Below(4);
  for (size_t step = 0; step < steps; ++step) {
    const size_t at = Below(s.size() + 1);
    switch (Below(10)) {
    case 0: // flip a bit
      if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
      break;
    case 1: // set a byte to anything
      if (!s.empty()) s[Below(s.size())] = static_cast<char>(Next());
      break;
    case 2: { // insert a few random bytes
      const size_t n = 1 + Below(8);
      for (size_t k = 0; k < n; ++k) s.insert(s.begin() + at, static_cast<char>(Next()));
      break;
    }
    case 3: { // delete a range
      if (s.empty()) break;
      const size_t from = Below(s.size());
      s.erase(from, 1 + Below(std::min<size_t>(s.size() - from, 64)));
      break;
    }
    case 4: { // duplicate a range in place
      if (s.empty()) break;
      const size_t from = Below(s.size());
      const std::string chunk = s.substr(from, 1 + Below(64));
      s.insert(Below(s.size() + 1), chunk);
      break;
    }
    case 5: { // splice in a piece of another seed
      if (FSeeds.empty()) break;
      const std::string& other = FSeeds[Below(FSeeds.size())];
      if (other.empty()) break;
      const size_t from = Below(other.size());
      s.insert(at, other.substr(from, 1 + Below(256)));
      break;
    }
    case 6: case 7: // insert or overwrite with a token of the format
      if (FDictionary.empty()) break;
      {
        const std::string& token = FDictionary[Below(FDictionary.size())];
        if (Next() & 1 || s.empty()) s.insert(at, token);
        else s.replace(Below(s.size()), token.size(), token);
      }
      break;
    case 8: { // an interesting number
      const char* n = kNumbers[Below(std::size(kNumbers))];
      s.insert(at, n);
      break;
    }
    case 9: { // repeat a short chunk many times: deep nesting, long runs
      if (s.empty()) break;
      const size_t from = Below(s.size());
      const std::string chunk = s.substr(from, 1 + Below(8));
      const size_t times = 16u << Below(10);
      std::string run;
      run.reserve(chunk.size() * times);
      for (size_t k = 0; k < times && run.size() < FMaxInput; ++k) run += chunk;
      s.insert(at, run);
      break;
    }
    }
    if (s.size() > FMaxInput) s.resize(FMaxInput);
  }
  return s;
}

// --- the run --------------------------------------------------------------------
namespace {
struct TRunState {
  std::string Name;
  std::string Current; // the input being run, saved when it faults
  std::string Label; // "seed-3" or "17": what --only or the seed list reproduces
  std::mutex Lock;
  std::condition_variable Wake;
  bool Running = false;
  bool Quit = false;
  uint64_t Generation = 0;
  double InputLimit = 10;
  HANDLE Thread = nullptr; // the thread that runs the inputs
  double StartCpu = 0;     // its processor seconds when the input began
};
TRunState* state = nullptr;

// Appends text to a fixed buffer; no heap, since a fault may have happened
// inside the allocator with its lock held.
void Append(char* buffer, size_t size, const char* text) {
  size_t used = std::strlen(buffer);
  while (*text && used + 1 < size) buffer[used++] = *text++;
  buffer[used] = 0;
}

// Saves the current input and says so, using only Win32 calls that need no
// heap and little stack: this runs from the crash handler and the watchdog.
void SaveFault(const char* why) {
  if (!state) return;
  char file[256] = "";
  Append(file, sizeof file, state->Name.c_str());
  Append(file, sizeof file, "-fault-");
  Append(file, sizeof file, state->Label.c_str());
  Append(file, sizeof file, ".bin");
  HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(h, state->Current.data(), static_cast<DWORD>(state->Current.size()), &written, nullptr);
    CloseHandle(h);
  }
  char line[512] = "FAULT ";
  Append(line, sizeof line, state->Name.c_str());
  Append(line, sizeof line, ": ");
  Append(line, sizeof line, why);
  Append(line, sizeof line, " at input ");
  Append(line, sizeof line, state->Label.c_str());
  Append(line, sizeof line, ", saved as ");
  Append(line, sizeof line, file);
  Append(line, sizeof line, "\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  // C++ exceptions and debugger notices pass through this handler too; only
  // hardware faults end the run here.
  if (code != EXCEPTION_ACCESS_VIOLATION && code != EXCEPTION_STACK_OVERFLOW &&
      code != EXCEPTION_INT_DIVIDE_BY_ZERO && code != EXCEPTION_ILLEGAL_INSTRUCTION &&
      code != EXCEPTION_ARRAY_BOUNDS_EXCEEDED && code != EXCEPTION_IN_PAGE_ERROR)
    return EXCEPTION_CONTINUE_SEARCH;
  char why[32] = "crash 0x";
  for (int shift = 28; shift >= 0; shift -= 4) {
    const char digit[2] = {"0123456789ABCDEF"[(code >> shift) & 15], 0};
    Append(why, sizeof why, digit);
  }
  SaveFault(why);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  SaveFault("abort");
  TerminateProcess(GetCurrentProcess(), 3);
}

// Processor seconds (user and kernel) a thread has used.
double CpuSeconds(HANDLE thread) {
  FILETIME created, ended, kernel, user;
  if (!thread || !GetThreadTimes(thread, &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Ends the process when one input runs longer than the limit: a hang. An
// input counts by the processor time it takes, so that a loaded machine
// that leaves the run waiting for a processor is not taken for a hang; one
// that waits without working (a deadlock, a wait nobody ends) is a hang
// once the wall clock reaches kWaitingHangFactor times the limit.
constexpr double kWaitingHangFactor = 6;
void Watchdog() {
  std::unique_lock<std::mutex> lock(state->Lock);
  while (!state->Quit) {
    if (!state->Running) {
      state->Wake.wait(lock);
      continue;
    }
    const uint64_t generation = state->Generation;
    const auto began = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(state->InputLimit);
    auto until = began + limit;
    bool ended = false;
    while (!(ended = state->Wake.wait_until(lock, until, [&] {
               return state->Quit || !state->Running || state->Generation != generation;
             }))) {
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      const double cpu = CpuSeconds(state->Thread) - state->StartCpu;
      if (cpu >= state->InputLimit || wall >= kWaitingHangFactor * state->InputLimit) break;
      until = std::chrono::steady_clock::now() + std::chrono::duration<double>(
                                                     std::max(0.5, state->InputLimit - cpu));
    }
    if (ended) continue;
    SaveFault("hang");
    TerminateProcess(GetCurrentProcess(), 4);
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct TOptions {
  uint64_t Iterations = 2000;
  uint64_t Seed = 1;
  std::string SeedFolder;
  long long Only = -1;
  std::string InputFile;
  double TimeLimit = 0;
  bool Verbose = false;
};

bool ParseOptions(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--verbose") o.Verbose = true;
    else if (!hasValue) return false;
    else if (a == "--iterations") o.Iterations = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seed") o.Seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seeds") o.SeedFolder = argv[++i];
    else if (a == "--only") o.Only = std::strtoll(argv[++i], nullptr, 10);
    else if (a == "--input") o.InputFile = argv[++i];
    else if (a == "--time-limit") o.TimeLimit = std::strtod(argv[++i], nullptr);
    else if (a == "--input-time-limit") state->InputLimit = std::strtod(argv[++i], nullptr);
    else if (a == "--max-memory") memoryCap = std::strtoull(argv[++i], nullptr, 10) << 20;
    else return false;
  }
  return true;
}

// Runs one input; returns false on a fault.
bool RunOne(const TFuzzTarget& target, const std::string& input, std::string label,
            size_t& exceptions) {
  {
    std::lock_guard<std::mutex> lock(state->Lock);
    state->Current = input;
    state->Label = std::move(label);
    state->Running = true;
    state->StartCpu = CpuSeconds(state->Thread);
    ++state->Generation;
  }
  state->Wake.notify_all();
  bool ok = true;
  try {
    target.Run(input);
  } catch (const Exception&) {
    ++exceptions;
  } catch (const std::bad_alloc&) {
    SaveFault("memory cap exceeded");
    ok = false;
  } catch (const std::exception& e) {
    std::string why = std::string("unexpected exception: ") + e.what();
    SaveFault(why.c_str());
    ok = false;
  } catch (...) {
    SaveFault("unexpected exception of an unknown type");
    ok = false;
  }
  {
    std::lock_guard<std::mutex> lock(state->Lock);
    state->Running = false;
  }
  state->Wake.notify_all();
  return ok;
}
} // namespace

int FuzzMain(int argc, char** argv, const TFuzzTarget& target) {
  if (std::optional<int> code = RunOnOwnDesktop()) return *code;
  TRunState run;
  run.Name = target.Name;
  state = &run;
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--iterations N] [--seed S] [--seeds DIR] [--only I] [--input FILE]\n"
                 "          [--time-limit S] [--input-time-limit S] [--max-memory MB] [--verbose]\n",
                 argv[0]);
    return 2;
  }

  // Room for the handler to run after a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  AddVectoredExceptionHandler(1, OnCrash);
  std::signal(SIGABRT, OnAbort);
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &run.Thread,
                  THREAD_QUERY_INFORMATION, FALSE, 0);
  std::thread watchdog(Watchdog);

  std::vector<std::string> seeds = target.Seeds;
  if (!options.SeedFolder.empty()) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(options.SeedFolder, error))
      if (entry.is_regular_file()) seeds.push_back(ReadFile(entry.path()));
    if (error) {
      std::fprintf(stderr, "%s: cannot read the seed folder %s: %s\n", target.Name.c_str(),
                   options.SeedFolder.c_str(), error.message().c_str());
      return 2;
    }
  }
  if (seeds.empty()) seeds.push_back({});

  Startup(target.Modules);
  const auto start = std::chrono::steady_clock::now();
  size_t exceptions = 0, ran = 0;
  bool ok = true;
  if (!options.InputFile.empty()) {
    ok = RunOne(target, ReadFile(options.InputFile), "input", exceptions);
    ran = 1;
  } else {
    // The seeds themselves run first, unmutated.
    for (size_t i = 0; ok && i < seeds.size() && options.Only < 0; ++i, ++ran)
      ok = RunOne(target, seeds[i], "seed-" + std::to_string(i), exceptions);
    const uint64_t first = options.Only >= 0 ? options.Only : 0;
    const uint64_t last = options.Only >= 0 ? options.Only + 1 : options.Iterations;
    for (uint64_t i = first; ok && i < last; ++i, ++ran) {
      TFuzzMutator mutator(options.Seed * 0x100000001B3ull ^ i, seeds, target.Dictionary,
                           target.MaxInput);
      std::string input = seeds[mutator.Below(seeds.size())];
      // Mutate a few generations deep so that edits accumulate.
      const size_t depth = 1 + mutator.Below(3);
      for (size_t d = 0; d < depth; ++d) input = mutator.Mutate(input);
      ok = RunOne(target, input, std::to_string(i), exceptions);
      if (options.Verbose && i % 1000 == 0)
        std::fprintf(stderr, "%s: %llu inputs, live heap %zu bytes\n", target.Name.c_str(),
                     static_cast<unsigned long long>(i), FuzzLiveBytes());
      if (options.TimeLimit > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
              options.TimeLimit)
        break;
    }
  }
  Shutdown();
  {
    std::lock_guard<std::mutex> lock(run.Lock);
    run.Quit = true;
  }
  run.Wake.notify_all();
  watchdog.join();
  if (run.Thread) CloseHandle(run.Thread);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu inputs in %.1f s, %zu rejected with an exception, %s\n", target.Name.c_str(),
              ran, seconds, exceptions, ok ? "no faults" : "FAULT");
  state = nullptr;
  return ok ? 0 : 1;
}
