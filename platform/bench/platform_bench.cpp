// Benchmark, run by hand: reading a 10,000-component form resource and
// formatting 1,000,000 numbers, each beside a plain baseline doing the same
// work in the same run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/format.h"
#include "platform/controls/platformstartup.h"
#include "platform/win32.h"

#include <psapi.h>

namespace {

class TBenchItem : public TComponent {
  DECLARE_CLASS(TBenchItem, TComponent)
public:
  using TComponent::TComponent;
  int Left = 0, Top = 0, Width = 0;
  std::string Caption;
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
  p.Property("Left", &TBenchItem::Left).Default(0);
  p.Property("Top", &TBenchItem::Top).Default(0);
  p.Property("Width", &TBenchItem::Width).Default(0);
  p.Property("Caption", &TBenchItem::Caption);
}
IMPLEMENT_CLASS(TBenchRoot)

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t PeakMemoryMB() {
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PeakWorkingSetSize / (1024 * 1024);
}

// The baseline reader: the same lines scanned into plain structs.
struct PlainItem {
  std::string name;
  int left = 0, top = 0, width = 0;
  std::string caption;
};

std::vector<PlainItem> PlainRead(const std::string& text) {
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
  return items;
}

} // namespace

int main() {
  Startup();
  RegisterClasses({&TBenchItem::StaticClass(), &TBenchRoot::StaticClass()});

  constexpr int kComponents = 10000;
  std::string text = "object Root: TBenchRoot\n";
  for (int i = 0; i < kComponents; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "  object Item%d: TBenchItem\n    Left = %d\n    Top = %d\n    Width = %d\n"
                  "    Caption = 'Item number %d'\n  end\n",
                  i, i % 640, i / 64, 75 + i % 10, i);
    text += buf;
  }
  text += "end\n";

  auto t0 = std::chrono::steady_clock::now();
  {
    TBenchRoot root(nullptr);
    ReadComponentText(text, &root);
    if (root.ComponentCount() != kComponents) {
      std::printf("read %d components, expected %d\n", root.ComponentCount(), kComponents);
      return 1;
    }
  }
  double formSeconds = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  auto plain = PlainRead(text);
  double plainSeconds = Seconds(t0);
  if (plain.size() != kComponents + 1) {  // the root and its items
    std::printf("plain scan found %zu objects\n", plain.size());
    return 1;
  }

  constexpr int kNumbers = 1000000;
  size_t total = 0;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kNumbers; ++i) total += Format("%d: %.2f", {i, i * 0.37}).size();
  double formatSeconds = Seconds(t0);
  size_t totalPlain = 0;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kNumbers; ++i) {
    char buf[64];
    totalPlain += static_cast<size_t>(std::snprintf(buf, sizeof buf, "%d: %.2f", i, i * 0.37));
  }
  double snprintfSeconds = Seconds(t0);

  std::printf("form resource, %d components: %.3f s (plain line scan into structs: %.3f s, ratio %.1f)\n",
              kComponents, formSeconds, plainSeconds, formSeconds / plainSeconds);
  std::printf("Format, %d numbers: %.3f s (snprintf: %.3f s, ratio %.1f)%s\n", kNumbers, formatSeconds,
              snprintfSeconds, formatSeconds / snprintfSeconds, total == totalPlain ? "" : " [lengths differ!]");
  std::printf("peak working set: %zu MB\n", PeakMemoryMB());
  Shutdown();
  return 0;
}
