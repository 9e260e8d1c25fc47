// Benchmark, run by hand: typing a three-letter prefix into a lookup editor
// over 100,000 records, timed until its drop-down shows the first match,
// beside a linear scan of the same strings for each typed prefix (the
// floor a list that filters on every key cannot go under), in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors_ext/lookupedit/tests/lookuptesting.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecords = 100000;
constexpr int kRuns = 5;

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The first name starting with prefix and how many do, case ignored.
int Scan(const std::vector<std::string>& names, const std::string& prefix, int& count) {
  std::string upper = AnsiUpperCase(prefix);
  int first = -1;
  count = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (AnsiUpperCase(names[i]).compare(0, upper.size(), upper) != 0) continue;
    if (count++ == 0) first = static_cast<int>(i);
  }
  return first;
}

void Measure(const std::vector<std::string>& names, TLookupGridListEdit* edit, const std::string& prefix) {
  std::vector<double> ours, floor;
  int expected = -1, count = 0;
  for (int run = 0; run < kRuns; ++run) {
    if (edit->HasPopupWindow()) edit->CloseUp(false);
    edit->SetEditValue(Null());
    edit->SetFocus();
    PumpMessages();
    Clock::time_point start = Clock::now();
    TypeText(prefix);
    TcxCustomDataController* list = edit->ListProperties()->Grid()->DataController();
    bool shown = PumpUntil([&] { return edit->HasPopupWindow() && list->GetFocusedRecordIndex() != -1; }, 20000);
    ours.push_back(Milliseconds(start));
    if (!shown) std::printf("  the drop-down did not show a match for \"%s\"\n", prefix.c_str());
    start = Clock::now();
    // A list that filters on every key scans once per typed letter.
    for (size_t length = 1; length <= Utf8Length(prefix); ++length)
      expected = Scan(names, prefix.substr(0, Utf8ByteIndex(prefix, length)), count);
    floor.push_back(Milliseconds(start));
    if (list->GetFocusedRecordIndex() != expected)
      std::printf("  found record %d, the scan %d\n", list->GetFocusedRecordIndex(), expected);
  }
  double a = Median(ours), b = Median(floor);
  std::printf("%-14s %8d %12.1f %12.1f %8.2f\n", prefix.c_str(), count, a, b, a / b);
}

} // namespace

int main() {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  Startup(modules);
  {
    std::vector<std::string> names = MakeLookupNames(kRecords);
    TFormPtr<TForm> form = MakeForm<TForm>();
    form->SetBounds(0, 0, 400, 300);
    auto* edit = new TLookupGridListEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 220, 24);
    FillLookupList(edit->ListProperties()->Grid(), names);
    edit->ListProperties()->SetListFieldIndex(1);
    form->Show();
    std::printf("Typing a prefix into a lookup over %d records until the drop-down shows the first match\n",
                kRecords);
    std::printf("(median of %d runs, milliseconds; floor: a linear scan per typed letter)\n", kRuns);
    std::printf("%-14s %8s %12s %12s %8s\n", "prefix", "matches", "lookup", "scan", "ratio");
    for (const char* prefix : {"Kal", "Mim", "рус", "тот"}) Measure(names, edit, prefix);
  }
  Shutdown();
  return 0;
}
