// Benchmark, run by hand: sorting and grouping 1,000,000 records of an
// unbound controller beside std::stable_sort of the extracted keys, a footer
// summary beside a plain loop, and LIKE with many '%' on long texts beside a
// linear-time matcher, each pair in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datacontroller/datacontroller.h"
#include "datacontroller/filteroperators.h"
#include "platform/classes/classesmodule.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Report(const char* what, double ours, double baseline) {
  std::printf("%-44s %9.3f s  baseline %9.3f s  ratio %6.2f\n", what, ours, baseline, ours / baseline);
}

// '%'-only patterns in linear time: each literal piece is found at its
// earliest place after the previous one; the first and last pieces are
// anchored.
bool LinearLike(const std::string& text, const std::string& pattern) {
  std::vector<std::string> pieces;
  std::string cur;
  for (char c : pattern) {
    if (c == '%') {
      pieces.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  pieces.push_back(cur);
  if (pieces.size() == 1) return text == pieces[0];
  if (text.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
  size_t pos = pieces.front().size();
  size_t end = text.size();
  const std::string& last = pieces.back();
  if (last.size() > end - std::min(end, pos) || text.compare(end - last.size(), last.size(), last) != 0) return false;
  end -= last.size();
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    size_t at = text.find(pieces[i], pos);
    if (at == std::string::npos || at + pieces[i].size() > end) return false;
    pos = at + pieces[i].size();
  }
  return true;
}

} // namespace

int main() {
  RunModules({ClassesModule()});
  const int count = 1000000;
  std::mt19937 random(12345);
  std::vector<int> ints(count);
  std::vector<std::string> strings(count);
  std::vector<double> floats(count);
  std::vector<double> dates(count);
  for (int i = 0; i < count; ++i) {
    ints[static_cast<size_t>(i)] = static_cast<int>(random() % 100000);
    strings[static_cast<size_t>(i)] = "name" + std::to_string(random() % 50000);
    floats[static_cast<size_t>(i)] = static_cast<double>(random() % 1000000) / 100.0;
    dates[static_cast<size_t>(i)] = 40000.0 + static_cast<double>(random() % 5000);
  }

  TcxDataController dc(nullptr);
  TcxValueTypeClass types[] = {TcxIntegerValueType::Instance(), TcxStringValueType::Instance(),
                               TcxFloatValueType::Instance(), TcxDateTimeValueType::Instance()};
  for (TcxValueTypeClass type : types) dc.AddItem(nullptr)->SetValueTypeClass(type);
  Clock::time_point t = Clock::now();
  dc.BeginUpdate();
  dc.SetRecordCount(count);
  TcxDataStorage& storage = dc.Storage();
  for (int i = 0; i < count; ++i) {
    size_t k = static_cast<size_t>(i);
    storage.SetValue(i, dc.GetItemField(0)->ValueDef(), Variant(ints[k]));
    storage.SetValue(i, dc.GetItemField(1)->ValueDef(), Variant(strings[k]));
    storage.SetValue(i, dc.GetItemField(2)->ValueDef(), Variant(floats[k]));
    storage.SetValue(i, dc.GetItemField(3)->ValueDef(), VarFromDateTime(dates[k]));
  }
  dc.EndUpdate();
  std::printf("%-44s %9.3f s\n", "loading 1,000,000 records", Seconds(t));

  // Each pair runs a few times, the best time of each side counting: the
  // machine is shared, and one slow round says nothing of either side.
  const int rounds = 3;
  const char* names[] = {"sort by integer", "sort by string", "sort by float", "sort by date"};
  for (int item = 0; item < 4; ++item) {
    double ours = 1e9, baseline = 1e9;
    for (int round = 0; round < rounds; ++round) {
      t = Clock::now();
      dc.ChangeSorting(item, soAscending);
      ours = std::min(ours, Seconds(t));
      dc.ChangeSorting(item, soNone);
      t = Clock::now();
      std::vector<std::pair<int, int>> intKeys;
      std::vector<std::pair<std::string, int>> stringKeys;
      std::vector<std::pair<double, int>> floatKeys;
      switch (item) {
        case 0:
          for (int i = 0; i < count; ++i) intKeys.emplace_back(ints[static_cast<size_t>(i)], i);
          std::stable_sort(intKeys.begin(), intKeys.end(), [](auto& a, auto& b) { return a.first < b.first; });
          break;
        case 1:
          for (int i = 0; i < count; ++i) stringKeys.emplace_back(strings[static_cast<size_t>(i)], i);
          std::stable_sort(stringKeys.begin(), stringKeys.end(), [](auto& a, auto& b) { return a.first < b.first; });
          break;
        default:
          for (int i = 0; i < count; ++i)
            floatKeys.emplace_back(item == 2 ? floats[static_cast<size_t>(i)] : dates[static_cast<size_t>(i)], i);
          std::stable_sort(floatKeys.begin(), floatKeys.end(), [](auto& a, auto& b) { return a.first < b.first; });
          break;
      }
      baseline = std::min(baseline, Seconds(t));
    }
    Report(names[item], ours, baseline);
  }

  t = Clock::now();
  dc.Groups().ChangeGrouping(3, 0);
  double grouping = Seconds(t);
  t = Clock::now();
  {
    std::vector<std::pair<double, int>> keys;
    for (int i = 0; i < count; ++i) keys.emplace_back(dates[static_cast<size_t>(i)], i);
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int groups = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (i == 0 || keys[i].first != keys[i - 1].first) ++groups;
    std::printf("%-44s %d groups (controller rows %d)\n", "grouping by date", groups, dc.GetRowCount());
  }
  Report("group by date (sort + group tree)", grouping, Seconds(t));
  dc.Groups().ChangeGrouping(3, -1);

  TcxDataSummaryItem* sum = dc.Summary().FooterSummaryItems()->Add();
  sum->SetKind(skSum);
  TObject floatItem;
  dc.GetItemField(2)->SetItem(&floatItem);
  t = Clock::now();
  sum->SetItemLink(&floatItem);
  double summary = Seconds(t);
  t = Clock::now();
  Variant total;
  for (int i = 0; i < count; ++i) {
    Variant v = storage.GetValue(i, dc.GetItemField(2)->ValueDef());
    total = VarIsEmpty(total) ? v : total + v;
  }
  Report("footer sum of a float column", summary, Seconds(t));
  t = Clock::now();
  double raw = 0;
  for (double f : floats) raw += f;
  Variant footer;
  dc.Summary().GetFooterSummaryValue(0, footer);
  std::printf("%-44s %9.3f s  (sum %.2f, controller %s, loop %s)\n", "  plain loop over doubles", Seconds(t), raw,
              VarToStr(footer).c_str(), VarToStr(total).c_str());

  for (int length : {1000, 10000, 100000}) {
    // No 'b' anywhere: a backtracking matcher retries every split of the
    // text among the 20 pieces; a linear one scans the text once.
    std::string text(static_cast<size_t>(length), 'a');
    text += 'z';
    std::string pattern = "%";
    for (int i = 0; i < 20; ++i) pattern += "b%";
    pattern += "z";
    const int repeats = 100;
    bool ours = false, linear = false;
    t = Clock::now();
    for (int r = 0; r < repeats; ++r) ours = cxLike(text, pattern, '%', '_');
    double like = Seconds(t) / repeats;
    t = Clock::now();
    for (int r = 0; r < repeats; ++r) linear = LinearLike(text, pattern);
    double baseline = Seconds(t) / repeats;
    std::printf("LIKE 21 x '%%' on %6d characters           %9.6f s  baseline %9.6f s  ratio %6.2f\n", length, like,
                baseline, like / baseline);
    if (ours != linear) std::printf("  results differ!\n");
  }
  return 0;
}
