// Benchmark, run by hand: 100,000 inputs matched against 20 regular-expression
// masks by the mask automaton, beside std::regex_match on the same patterns
// and inputs, in the same run, mask by mask (a total would be the time
// std::regex spends backtracking on two of them); then, for the masks
// without a length bound, the automaton's time per character on short and
// on long inputs, and the compile and one key of runs of 1,000 to 64,000
// optional items, with the memory the longest holds; each growth check
// takes its sizes in turns.
//
//   editors_mask_bench [rounds] [runs]   (medians over the rounds, default
//                                         21; "runs": the optional runs only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "editors/masks/regexpr.h"
#include "platform/classes/classesmodule.h"
#include "platform/rtl/startup.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

#include <psapi.h>

using namespace tarnel::editors;

namespace {

using Clock = std::chrono::steady_clock;
using Rng = std::mt19937;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The process's private memory in MB.
double PrivateMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

char Pick(Rng& rng, const char* set) {
  const size_t n = std::char_traits<char>::length(set);
  return set[rng() % n];
}

std::string Digits(Rng& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Pick(rng, "0123456789");
  return s;
}

std::string Letters(Rng& rng, int n, const char* set = "abcdefghijklmnopqrstuvwxyz") {
  std::string s;
  for (int i = 0; i < n; ++i) s += Pick(rng, set);
  return s;
}

std::string Cyrillic(Rng& rng, int n) {
  static const char* letters[] = {"а", "б", "в", "г", "ж", "к", "л", "м", "о", "п", "Ж", "К", "Я", "ю"};
  std::string s;
  for (int i = 0; i < n; ++i) s += letters[rng() % (sizeof letters / sizeof *letters)];
  return s;
}

int Between(Rng& rng, int low, int high) { return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1)); }

// A mask, the same pattern in both dialects (our blanks would be ignored,
// so there are none), and a maker of inputs that fit it, of about the
// length asked for where the mask has no length bound.
struct TMask {
  const char* name;
  const char* pattern;
  bool unbounded;
  std::function<std::string(Rng&, int)> make;
  // The longest input of the side-by-side run: the backtracking baseline
  // takes time exponential in the length on the two ambiguous masks.
  int shortest = 4;
  int longest = 24;
};

std::vector<TMask> Masks() {
  return {
      {"social number", "\\d{3}-\\d{2}-\\d{4}", false,
       [](Rng& r, int) { return Digits(r, 3) + "-" + Digits(r, 2) + "-" + Digits(r, 4); }},
      {"capitalised word", "[A-Z][a-z]+", true,
       [](Rng& r, int n) { return Letters(r, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") + Letters(r, n - 1); }},
      {"hexadecimal", "[0-9a-f]+", true, [](Rng& r, int n) { return Letters(r, n, "0123456789abcdef"); }},
      {"decimal number", "-?\\d+(\\.\\d+)?", true,
       [](Rng& r, int n) { return (r() % 2 ? "-" : "") + Digits(r, n / 2 + 1) + "." + Digits(r, n / 2); }},
      {"mail address", "[a-z]+@[a-z]+\\.(com|org|net)", true,
       [](Rng& r, int n) { return Letters(r, n / 2 + 1) + "@" + Letters(r, n / 2 + 1) + ".org"; }},
      {"ISO date", "(19|20)\\d\\d-(0[1-9]|1[012])-(0[1-9]|[12]\\d|3[01])", false,
       [](Rng& r, int) {
         char buf[16];
         std::snprintf(buf, sizeof buf, "%d-%02d-%02d", Between(r, 1900, 2099), Between(r, 1, 12), Between(r, 1, 31));
         return std::string(buf);
       }},
      {"phone number", "\\+?\\d{1,3}-\\d{3}-\\d{3}-\\d{4}", false,
       [](Rng& r, int) { return "+" + Digits(r, Between(r, 1, 3)) + "-" + Digits(r, 3) + "-" + Digits(r, 3) + "-" + Digits(r, 4); }},
      {"time of day", "([01]\\d|2[0-3]):[0-5]\\d(:[0-5]\\d)?", false,
       [](Rng& r, int) {
         char buf[16];
         std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", Between(r, 0, 23), Between(r, 0, 59), Between(r, 0, 59));
         return std::string(buf);
       }},
      {"passport", "[A-Z]{2}\\d{6}", false,
       [](Rng& r, int) { return Letters(r, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") + Digits(r, 6); }},
      {"ends with abb", "(a|b)*abb", true, [](Rng& r, int n) { return Letters(r, n, "ab") + "abb"; }},
      {"ab or a, then b", "(ab|a)*b", true, [](Rng& r, int n) { return Letters(r, n, "a") + "b"; }},
      {"holds an x", "[a-z]*x[a-z]*", true, [](Rng& r, int n) { return Letters(r, n / 2, "abcdyz") + "x" + Letters(r, n / 2); }},
      {"digits by threes", "(\\d\\d\\d)*", true, [](Rng& r, int n) { return Digits(r, n / 3 * 3); }},
      {"Cyrillic word", "[А-Яа-я]+", true, [](Rng& r, int n) { return Cyrillic(r, n); }},
      {"nested repetition", "(x+x+)+y", true, [](Rng& r, int n) { return std::string(static_cast<size_t>(std::max(n, 2)), 'x') + (r() % 2 ? "y" : ""); },
       4, 16},
      {"grouped thousands", "\\d{1,3}(,\\d{3})*", true,
       [](Rng& r, int n) {
         std::string s = Digits(r, Between(r, 1, 3));
         for (int i = 0; i < n / 4; ++i) s += "," + Digits(r, 3);
         return s;
       }},
      {"yes or no", "(true|false|yes|no)", false,
       [](Rng& r, int) { static const char* w[] = {"true", "false", "yes", "no"}; return std::string(w[r() % 4]); }},
      {"identifier", "[A-Za-z_]\\w*", true, [](Rng& r, int n) { return "_" + Letters(r, n - 1, "abcXYZ_019"); }},
      {"IPv4 address", "(\\d{1,3}\\.){3}\\d{1,3}", false,
       [](Rng& r, int) { return Digits(r, 3) + "." + Digits(r, 1) + "." + Digits(r, 2) + "." + Digits(r, 3); }},
      {"a or aa, then c", "(a|aa)*c", true, [](Rng& r, int n) { return Letters(r, n, "a") + (r() % 2 ? "c" : ""); }, 4, 16},
  };
}

// A fitting input with one character in three changed somewhere, so that
// about a third of the inputs fail at a random place.
std::string Spoil(Rng& rng, std::string s) {
  if (s.empty() || rng() % 3) return s;
  s[rng() % s.size()] = Pick(rng, "a9-Z.");
  return s;
}

bool MatchOurs(TcxRegExpr& expr, const std::u32string& input) {
  expr.Reset();
  for (char32_t c : input) {
    if (!expr.Next(c)) return false;
  }
  return expr.IsFinal();
}

std::u32string ToUtf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += Utf8Next(s, i);
  return out;
}

std::wstring ToWide(const std::u32string& s) {
  std::wstring out;
  for (char32_t c : s) out += static_cast<wchar_t>(c);  // all of the inputs lie in the basic plane
  return out;
}

} // namespace

int main(int argc, char** argv) {
  RunModules({ClassesModule()});
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const bool runsOnly = argc > 2 && std::string(argv[2]) == "runs";
  const std::vector<TMask> masks = runsOnly ? std::vector<TMask>{} : Masks();
  const int perMask = 100000 / std::max(1, static_cast<int>(masks.size()));

  std::vector<std::unique_ptr<TcxRegExpr>> ours;
  std::vector<std::wregex> theirs;
  std::vector<std::vector<std::u32string>> inputs(masks.size());
  std::vector<std::vector<std::wstring>> wideInputs(masks.size());
  Rng rng(20261213);
  for (size_t m = 0; m < masks.size(); ++m) {
    ours.push_back(std::make_unique<TcxRegExpr>());
    ours.back()->Compile(masks[m].pattern);
    theirs.emplace_back(ToWide(ToUtf32(masks[m].pattern)), std::regex::ECMAScript | std::regex::optimize);
    for (int i = 0; i < perMask; ++i) {
      // Short inputs so that the backtracking baseline stays in its
      // comfortable range; the long ones come below.
      std::u32string input =
          ToUtf32(Spoil(rng, masks[m].make(rng, Between(rng, masks[m].shortest, masks[m].longest))));
      inputs[m].push_back(input);
      wideInputs[m].push_back(ToWide(input));
    }
  }

  // The two engines must agree on every input before their times mean
  // anything.
  int disagreements = 0;
  int matched = 0;
  for (size_t m = 0; m < masks.size(); ++m) {
    for (size_t i = 0; i < inputs[m].size(); ++i) {
      const bool a = MatchOurs(*ours[m], inputs[m][i]);
      const bool b = std::regex_match(wideInputs[m][i], theirs[m]);
      matched += a;
      if (a != b && ++disagreements <= 5) {
        std::printf("disagree on %s: \"%s\" ours %d std %d\n", masks[m].name,
                    WideToUtf8(wideInputs[m][i]).c_str(), a, b);
      }
    }
  }
  std::printf("%d inputs, %d masks, %d fitting, %d disagreements\n\n", perMask * static_cast<int>(masks.size()),
              static_cast<int>(masks.size()), matched, disagreements);

  std::printf("medians of %d rounds, sides interleaved; load %s\n", rounds, LoadAverage().c_str());
  std::printf("%-20s %12s %12s %8s\n", "mask", "ours (ms)", "std (ms)", "ratio");
  std::vector<double> ratios;
  for (size_t m = 0; m < masks.size(); ++m) {
    std::vector<double> a;
    std::vector<double> b;
    int sink = 0;
    for (int round = 0; round < rounds; ++round) {
      auto start = Clock::now();
      for (const std::u32string& input : inputs[m]) sink += MatchOurs(*ours[m], input);
      a.push_back(Seconds(start));
      start = Clock::now();
      for (const std::wstring& input : wideInputs[m]) sink += std::regex_match(input, theirs[m]);
      b.push_back(Seconds(start));
    }
    const double ma = Median(a);
    const double mb = Median(b);
    ratios.push_back(ma / mb);
    std::printf("%-20s %12.2f %12.2f %8.2f%s\n", masks[m].name, ma * 1000, mb * 1000, ma / mb, sink < 0 ? "!" : "");
  }
  std::sort(ratios.begin(), ratios.end());
  if (!ratios.empty()) {
    std::printf("ratios over the %zu masks: lowest %.2f, median %.2f, highest %.2f; load %s\n\n", ratios.size(),
                ratios.front(), Median(ratios), ratios.back(), LoadAverage().c_str());
  }

  // Growth: the time per character of fitting inputs of 100 and of 3,200
  // characters, the two lengths timed in turns round by round; a ratio near
  // 1 is linear.
  std::printf("%-20s %14s %14s %8s\n", "mask", "ns/char @100", "ns/char @3200", "growth");
  for (size_t m = 0; m < masks.size(); ++m) {
    if (!masks[m].unbounded) continue;
    const int lengths[2] = {100, 3200};
    std::vector<std::u32string> batches[2];
    size_t chars[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
      while (chars[k] < 200000) {
        batches[k].push_back(ToUtf32(masks[m].make(rng, lengths[k])));
        chars[k] += batches[k].back().size();
      }
    std::vector<double> times[2];
    int sink = 0;
    for (int round = 0; round < rounds; ++round)
      for (int turn = 0; turn < 2; ++turn) {
        // The length that goes first changes round by round.
        const int k = (turn + round) % 2;
        auto start = Clock::now();
        for (const std::u32string& input : batches[k]) sink += MatchOurs(*ours[m], input);
        times[k].push_back(Seconds(start));
      }
    double perChar[2];
    for (int k = 0; k < 2; ++k)
      perChar[k] = Median(times[k]) * 1e9 / static_cast<double>(chars[k]) + (sink < 0 ? 1 : 0);
    std::printf("%-20s %14.1f %14.1f %8.2f\n", masks[m].name, perChar[0], perChar[1], perChar[1] / perChar[0]);
  }

  // Runs of optional items ("a?" n times, then "b"): the compile, and one
  // typed character taken back again after ten, which may stand at any of
  // the items, should grow with n, not its square. The sizes take turns
  // round by round; "per n" divides by n, so a linear cost keeps it flat.
  const int sizes[] = {1000, 2000, 4000, 8000, 16000, 32000, 64000};
  constexpr int kSizes = static_cast<int>(std::size(sizes));
  std::vector<std::string> patterns;
  std::vector<std::unique_ptr<TcxRegExpr>> typed;
  double memoryBefore = 0, memoryLongest = 0;
  for (int n : sizes) {
    memoryBefore = PrivateMegabytes();
    std::string pattern;
    for (int i = 0; i < n; ++i) pattern += "a?";
    patterns.push_back(pattern + "b");
    typed.push_back(std::make_unique<TcxRegExpr>());
    typed.back()->Compile(patterns.back());
    memoryLongest = PrivateMegabytes() - memoryBefore;
    for (int i = 0; i < 10; ++i) {
      char32_t c = U'a';
      typed.back()->Next(c);
    }
  }
  std::vector<double> compiles[kSizes], steps[kSizes];
  for (int round = 0; round < rounds; ++round)
    for (int turn = 0; turn < kSizes; ++turn) {
      const int k = (turn + round) % kSizes;
      TcxRegExpr expr;
      auto start = Clock::now();
      expr.Compile(patterns[static_cast<size_t>(k)]);
      compiles[k].push_back(Seconds(start));
      start = Clock::now();
      for (int i = 0; i < 100; ++i) {
        char32_t c = U'a';
        typed[static_cast<size_t>(k)]->Next(c);
        typed[static_cast<size_t>(k)]->Prev();
      }
      steps[k].push_back(Seconds(start) / 100);
    }
  std::printf("\noptional run, medians of %d rounds, sizes in turns; load %s\n", rounds, LoadAverage().c_str());
  std::printf("%-8s %12s %14s %14s %14s\n", "n", "compile ms", "compile ns/n", "us a key", "key ns/n");
  for (int k = 0; k < kSizes; ++k) {
    const double c = Median(compiles[k]), t = Median(steps[k]);
    std::printf("%-8d %12.2f %14.1f %14.1f %14.2f\n", sizes[k], c * 1000, c * 1e9 / sizes[k], t * 1e6,
                t * 1e9 / sizes[k]);
  }
  std::printf("growth from %d to %d, per n (1 is linear): compile %.2f, key %.2f\n", sizes[0], sizes[kSizes - 1],
              Median(compiles[kSizes - 1]) / Median(compiles[0]) * sizes[0] / sizes[kSizes - 1],
              Median(steps[kSizes - 1]) / Median(steps[0]) * sizes[0] / sizes[kSizes - 1]);
  std::printf("the run of %d holds %.1f MB compiled (the process's private memory)\n", sizes[kSizes - 1],
              memoryLongest);
  Shutdown();
  return 0;
}
