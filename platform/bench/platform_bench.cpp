// Benchmark, run by hand: reading a form resource of many components and
// formatting 1,000,000 numbers, each beside the baselines a user would
// otherwise pick, timed in the same run (medians of several runs).
//
//   form resource: the same components created in code, and a plain line
//   scan into structs as the floor; read at n and 2n components to show
//   that the time grows linearly.
//   Format: the C runtime's _snprintf, std::snprintf and std::to_chars
//   giving the same texts.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/format.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/benchclock.h"

namespace {

class TBenchItem : public TComponent {
  DECLARE_CLASS(TBenchItem, TComponent)
public:
  using TComponent::TComponent;
  int Left() const { return FLeft; }
  void SetLeft(int v) { FLeft = v; }
  int Top() const { return FTop; }
  void SetTop(int v) { FTop = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }

private:
  int FLeft = 0, FTop = 0, FWidth = 0;
  std::string FCaption;
};

class TBenchRoot : public TComponent {
  DECLARE_CLASS(TBenchRoot, TComponent)
public:
  using TComponent::TComponent;
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
};

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TBenchItem) {
  p.Property("Left", &TBenchItem::Left, &TBenchItem::SetLeft).Default(0);
  p.Property("Top", &TBenchItem::Top, &TBenchItem::SetTop).Default(0);
  p.Property("Width", &TBenchItem::Width, &TBenchItem::SetWidth).Default(0);
  p.Property("Caption", &TBenchItem::Caption, &TBenchItem::SetCaption);
}
IMPLEMENT_CLASS(TBenchRoot)

namespace {

constexpr int kRuns = 9;

int ItemLeft(int i) { return i % 640; }
int ItemTop(int i) { return i / 64; }
int ItemWidth(int i) { return 75 + i % 10; }

std::string FormText(int components) {
  std::string text = "object Root: TBenchRoot\n";
  for (int i = 0; i < components; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "  object Item%d: TBenchItem\n    Left = %d\n    Top = %d\n    Width = %d\n"
                  "    Caption = 'Item number %d'\n  end\n",
                  i, ItemLeft(i), ItemTop(i), ItemWidth(i), i);
    text += buf;
  }
  return text + "end\n";
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("benchmark check failed: %s\n", what);
  std::exit(1);
}

void ReadForm(const std::string& text, int components) {
  TBenchRoot root(nullptr);
  ReadComponentText(text, &root);
  Check(root.ComponentCount() == components, "components read");
}

// What a program does without a form resource: the same components, names
// and property values set in code.
void CreateInCode(int components) {
  TBenchRoot root(nullptr);
  root.SetName("Root");
  for (int i = 0; i < components; ++i) {
    auto* item = new TBenchItem(&root);
    item->SetName("Item" + std::to_string(i));
    item->SetLeft(ItemLeft(i));
    item->SetTop(ItemTop(i));
    item->SetWidth(ItemWidth(i));
    item->SetCaption("Item number " + std::to_string(i));
  }
  root.Loaded();
  Check(root.ComponentCount() == components, "components created");
}

// The floor: the same lines scanned into plain structs.
struct PlainItem {
  std::string name;
  int left = 0, top = 0, width = 0;
  std::string caption;
};

void PlainScan(const std::string& text, int components) {
  std::vector<PlainItem> items;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string_view line(text.data() + pos, eol - pos);
    pos = eol + 1;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.rfind("object ", 0) == 0) {
      size_t colon = line.find(':');
      items.push_back({std::string(line.substr(7, colon - 7))});
    } else if (!items.empty()) {
      size_t eq = line.find(" = ");
      if (eq == std::string_view::npos) continue;
      std::string_view key = line.substr(0, eq), value = line.substr(eq + 3);
      if (key == "Left") items.back().left = std::atoi(std::string(value).c_str());
      else if (key == "Top") items.back().top = std::atoi(std::string(value).c_str());
      else if (key == "Width") items.back().width = std::atoi(std::string(value).c_str());
      else if (key == "Caption") items.back().caption = std::string(value.substr(1, value.size() - 2));
    }
  }
  Check(items.size() == size_t(components) + 1, "plain scan");  // the root and its items
}

// The q-quantile of a side's round times (0.5 the median, 0.25 and 0.75
// its quartiles).
double RoundQuantile(std::vector<double> times, double q) {
  std::sort(times.begin(), times.end());
  return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
  // "form" or "format" runs that part alone; "form-read" and "form-code"
  // run one side of the form resource alone, 2n components 50 times, for a
  // profile of that side's own work.
  std::string only = argc > 1 ? argv[1] : "";
  Startup();
  RegisterClasses({&TBenchItem::StaticClass(), &TBenchRoot::StaticClass()});

  constexpr int kComponents = 10000;
  if (only == "form-read" || only == "form-code") {
    const std::string text = FormText(2 * kComponents);
    constexpr int kProfileRuns = 50;
    const double cpu = ThreadSeconds(), wall = WallSeconds();
    for (int run = 0; run < kProfileRuns; ++run) {
      if (only == "form-read") ReadForm(text, 2 * kComponents);
      else CreateInCode(2 * kComponents);
    }
    std::printf("%s: %d runs of %d components: wall %.3f s, processor %.3f s; load %s\n", only.c_str(), kProfileRuns,
                2 * kComponents, WallSeconds() - wall, ThreadSeconds() - cpu, LoadAverage().c_str());
    Shutdown();
    return 0;
  }
  if (only.empty() || only == "form") {
    const std::string text = FormText(kComponents), text2 = FormText(2 * kComponents);
    std::vector<std::function<void()>> sides{[&] { ReadForm(text, kComponents); },
                                             [&] { ReadForm(text2, 2 * kComponents); },
                                             [&] { CreateInCode(kComponents); },
                                             [&] { CreateInCode(2 * kComponents); },
                                             [&] { PlainScan(text, kComponents); }};
    // The machine's other work moves single rounds by a third, and the
    // thread clock steps by 10 ms, as long as a few rounds of 10,000
    // components: its mean over 101 rounds resolves the sides where a
    // median of steps would not, and the wall medians hold from run to run.
    constexpr int kFormRuns = 101;
    std::vector<TRoundTimes> times(sides.size());
    // Each round starts with another side: a side run after one that freed
    // much memory finds the heap ready, and no side should have that place
    // every round.
    for (int run = 0; run < kFormRuns; ++run)
      for (size_t k = 0; k < sides.size(); ++k) {
        const size_t i = (k + static_cast<size_t>(run)) % sides.size();
        times[i].Run(sides[i]);
      }
    std::printf("form resource: %d rounds, sides interleaved; load %s\n", kFormRuns, LoadAverage().c_str());
    // Two lines a measure: n components beside the plain scan, then 2n.
    auto report = [&](const char* measure, auto value, auto text) {
      std::printf("  %s: %d components: form resource %s; created in code %s (ratio %.2f); plain scan %.4f s "
                  "(ratio %.1f)\n",
                  measure, kComponents, text(0).c_str(), text(2).c_str(), value(0) / value(2), value(4),
                  value(0) / value(4));
      std::printf("  %s: %d components: form resource %s (%.2f times %d; 2.00 is linear), created in code %s "
                  "(%.2f times; ratio %.2f)\n",
                  measure, 2 * kComponents, text(1).c_str(), value(1) / value(0), kComponents, text(3).c_str(),
                  value(3) / value(2), value(1) / value(3));
    };
    report(
        "wall, median [quartiles]", [&](size_t i) { return times[i].WallMedian(); },
        [&](size_t i) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%.4f s [%.4f-%.4f]", RoundQuantile(times[i].Wall, 0.5),
                        RoundQuantile(times[i].Wall, 0.25), RoundQuantile(times[i].Wall, 0.75));
          return std::string(buf);
        });
    report(
        "processor, mean", [&](size_t i) { return times[i].CpuMean(); },
        [&](size_t i) {
          char buf[32];
          std::snprintf(buf, sizeof buf, "%.4f s", times[i].CpuMean());
          return std::string(buf);
        });
  }

  constexpr int kNumbers = 1000000;
  if (only.empty() || only == "format") {
    // The same text four ways, the sides taking turns each round: Format;
    // the C runtime's _snprintf; std::snprintf, which the cross compiler's
    // headers send to its own printf; and std::to_chars, the floor.
    // The last side is a profile of Format's own work: std::to_chars and
    // the one string a call returns.
    enum { kFormat, kCrt, kStd, kToChars, kToString, kSides };
    const char* const sideNames[kSides] = {"Format", "_snprintf (C runtime)", "std::snprintf", "std::to_chars",
                                           "to_chars into a string"};
    std::vector<double> times[kSides];
    size_t totals[kSides] = {};
    auto side = [&](int which) {
      size_t total = 0;
      char buf[64];
      switch (which) {
        case kFormat:
          for (int i = 0; i < kNumbers; ++i) total += Format("%d: %.2f", {i, i * 0.37}).size();
          break;
        case kCrt:
          for (int i = 0; i < kNumbers; ++i) total += static_cast<size_t>(_snprintf(buf, sizeof buf, "%d: %.2f", i, i * 0.37));
          break;
        case kStd:
          for (int i = 0; i < kNumbers; ++i)
            total += static_cast<size_t>(std::snprintf(buf, sizeof buf, "%d: %.2f", i, i * 0.37));
          break;
        default:
          for (int i = 0; i < kNumbers; ++i) {
            char* p = std::to_chars(buf, buf + sizeof buf, i).ptr;
            *p++ = ':';
            *p++ = ' ';
            p = std::to_chars(p, buf + sizeof buf, i * 0.37, std::chars_format::fixed, 2).ptr;
            if (which == kToString) {
              // Made to size, as Format makes its result: a short text
              // stays inside the string.
              const std::string text(buf, p);
              total += text.size();
            } else {
              total += static_cast<size_t>(p - buf);
            }
          }
          break;
      }
      totals[which] = total;
    };
    // Each round starts with another side, so that no side always follows
    // the same one.
    for (int run = 0; run < kRuns; ++run)
      for (int k = 0; k < kSides; ++k) {
        const int which = (k + run) % kSides;
        auto start = std::chrono::steady_clock::now();
        side(which);
        times[which].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    for (int which = 1; which < kSides; ++which) Check(totals[which] == totals[kFormat], "lengths of the texts");
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const double format = median(times[kFormat]);
    std::printf("\"%%d: %%.2f\" of %d numbers, medians of %d runs, sides interleaved; load %s\n", kNumbers, kRuns,
                LoadAverage().c_str());
    for (int which = 0; which < kSides; ++which)
      std::printf("  %-24s %.3f s   Format / this %.2f\n", sideNames[which], median(times[which]),
                  format / median(times[which]));
  }
  Shutdown();
  return 0;
}
