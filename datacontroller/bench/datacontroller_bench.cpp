// Benchmark, run by hand: sorting and grouping 1,000,000 records of an
// unbound controller beside std::sort and std::stable_sort of an index
// array, a footer summary (the records in their natural order and sorted by
// a date column) beside a plain loop over the doubles, and LIKE
// with many '%' on long texts beside a linear-time matcher; the sides of
// each take turns round by round in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/filteroperators.h"
#include "platform/classes/classesmodule.h"
#include "platform/testing/benchclock.h"

using namespace tarnel::datacontroller;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Line(const char* what, double ours, double sorted, double stable) {
  std::printf("%-36s %9.3f %9.3f %9.3f %8.2f %8.2f\n", what, ours, sorted, stable, ours / sorted, ours / stable);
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

  // The footer's first calculation makes the store's column of the float
  // field from the record buffers; sorting by that field makes it too, so
  // it is timed here, before any sort. The item goes away again so that the
  // sorts below are not followed by footer calculations.
  TObject floatItem;
  dc.GetItemField(2)->SetItem(&floatItem);
  auto addFooterSum = [&] {
    TcxDataSummaryItem* sum = dc.Summary().FooterSummaryItems()->Add();
    sum->SetKind(skSum);
    sum->SetItemLink(&floatItem);
  };
  addFooterSum();
  t = Clock::now();
  dc.Summary().Calculate();
  const double firstFooter = Seconds(t);
  Variant firstValue;
  dc.Summary().GetFooterSummaryValue(0, firstValue);
  dc.Summary().FooterSummaryItems()->Clear();

  // Every side of a measurement runs once per round, the sides taking
  // turns (ours, std::sort, std::stable_sort, ours, ...), and each side's
  // median over the rounds counts: the machine is shared, and turns make the
  // load weigh on every side alike.
  const int rounds = 5;
  const char* names[] = {"sort by integer", "sort by string", "sort by float", "sort by date"};
  std::printf("medians of %d rounds, sides interleaved, load %s; baselines: std::sort and std::stable_sort of a\n"
              "reserved index array comparing the keys through it\n",
              rounds, LoadAverage().c_str());
  std::printf("%-36s %9s %9s %9s %8s %8s\n", "", "ours s", "sort s", "stable s", "/sort", "/stable");
  std::vector<int> index;
  index.reserve(static_cast<size_t>(count));
  auto sortIndexes = [&](int item, bool stable) {
    index.resize(static_cast<size_t>(count));
    std::iota(index.begin(), index.end(), 0);
    auto run = [&](const auto& keys) {
      auto less = [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; };
      if (stable) std::stable_sort(index.begin(), index.end(), less);
      else std::sort(index.begin(), index.end(), less);
    };
    switch (item) {
      case 0: run(ints); break;
      case 1: run(strings); break;
      case 2: run(floats); break;
      default: run(dates); break;
    }
  };
  for (int item = 0; item < 4; ++item) {
    std::vector<double> ours, sorted, stable;
    for (int round = 0; round < rounds; ++round) {
      t = Clock::now();
      dc.ChangeSorting(item, soAscending);
      ours.push_back(Seconds(t));
      dc.ChangeSorting(item, soNone);
      t = Clock::now();
      sortIndexes(item, false);
      sorted.push_back(Seconds(t));
      t = Clock::now();
      sortIndexes(item, true);
      stable.push_back(Seconds(t));
    }
    Line(names[item], Median(ours), Median(sorted), Median(stable));
  }

  {
    std::vector<double> ours, sorted, stable;
    int groups = 0;
    for (int round = 0; round < rounds; ++round) {
      t = Clock::now();
      dc.Groups().ChangeGrouping(3, 0);
      ours.push_back(Seconds(t));
      dc.Groups().ChangeGrouping(3, -1);
      for (bool isStable : {false, true}) {
        t = Clock::now();
        sortIndexes(3, isStable);
        groups = 0;
        for (size_t i = 0; i < index.size(); ++i)
          if (i == 0 || dates[static_cast<size_t>(index[i])] != dates[static_cast<size_t>(index[i - 1])]) ++groups;
        (isStable ? stable : sorted).push_back(Seconds(t));
      }
    }
    Line("group by date (sort + group tree)", Median(ours), Median(sorted), Median(stable));
    dc.Groups().ChangeGrouping(3, 0);
    std::printf("  %d groups (controller rows %d)\n", groups, dc.GetRowCount());
    dc.Groups().ChangeGrouping(3, -1);
  }

  // The footer: the controller's summary calculation beside a plain loop
  // over the same doubles in their natural order, first over the records in
  // their natural order, then sorted by the date column (the values are then
  // read out of order).
  addFooterSum();
  std::printf("footer sum of a float column: the first calculation, making the column from the record buffers: "
              "%.5f s (sum %s)\n",
              firstFooter, VarToStr(firstValue).c_str());
  // A pass takes about a millisecond: many rounds, so that the median
  // stands clear of the machine's other work.
  const int footerRounds = 301, sortedRounds = 51;
  volatile double raw = 0;
  // Sorted, a plain loop reading the doubles through the same order (the
  // stable sort of an index by date) is printed beside as well: what
  // reading out of order costs any program.
  sortIndexes(3, true);
  for (bool sortedByDate : {false, true}) {
    dc.ChangeSorting(3, sortedByDate ? soAscending : soNone);
    // The first calculation after the sort reads the column in the new
    // order once (sorted, a copy in list order is made); the rounds read
    // what it kept.
    t = Clock::now();
    dc.Summary().Calculate();
    const double firstAfterSort = Seconds(t);
    std::vector<double> ours, plain, ratios, gathered, remade;
    for (int round = 0; round < footerRounds; ++round) {
      t = Clock::now();
      dc.Summary().Calculate();
      ours.push_back(Seconds(t));
      t = Clock::now();
      double total = 0;
      for (double f : floats) total += f;
      raw = total;
      plain.push_back(Seconds(t));
      ratios.push_back(ours.back() / plain.back());
    }
    // Sorted, the sides that read out of order take turns in rounds of
    // their own: run between the two above, their long reads would leave
    // ours to start each round just after them, when a busy machine
    // preempts it most.
    for (int round = 0; sortedByDate && round < sortedRounds; ++round) {
      t = Clock::now();
      double total = 0;
      for (int r : index) total += floats[static_cast<size_t>(r)];
      raw = total;
      gathered.push_back(Seconds(t));
      // A value edited (the same value stored again) makes the copy in
      // list order stale: the next calculation makes it again.
      storage.SetValue(0, dc.GetItemField(2)->ValueDef(), Variant(floats[0]));
      t = Clock::now();
      dc.Summary().Calculate();
      remade.push_back(Seconds(t));
    }
    Variant footer;
    dc.Summary().GetFooterSummaryValue(0, footer);
    std::printf("%-36s %9.5f s  plain loop over the doubles %9.5f s  ratio %6.2f, median of the rounds' ratios %6.2f"
                "  (medians of %d rounds, load %s)\n",
                sortedByDate ? "  sorted by the date column" : "  records in their natural order", Median(ours),
                Median(plain), Median(ours) / Median(plain), Median(ratios), footerRounds, LoadAverage().c_str());
    // Sorted, the figure above sums a copy kept in list order, which every
    // edit and sort makes again: what a user pays after an edit stands
    // beside it, on the headline.
    if (sortedByDate)
      std::printf("%-36s %9.5f s  plain loop in the sorted order  %9.5f s  ratio %6.2f  (medians of %d rounds)\n",
                  "  sorted, the first after an edit", Median(remade), Median(gathered),
                  Median(remade) / Median(gathered), sortedRounds);
    std::printf("    (plain sum %.2f, controller %s); the first calculation after the sort %.5f s\n",
                static_cast<double>(raw), VarToStr(footer).c_str(), firstAfterSort);
    if (sortedByDate)
      std::printf("    a plain loop over the doubles in the sorted order: %.5f s; ours beside it %.2f; ours after a value\n"
                  "    was edited (the copy in list order made again) %.5f s, beside the sorted plain loop %.2f\n"
                  "    (medians of %d rounds of their own, load %s)\n",
                  Median(gathered), Median(ours) / Median(gathered), Median(remade),
                  Median(remade) / Median(gathered), sortedRounds, LoadAverage().c_str());
  }
  dc.ChangeSorting(3, soNone);

  for (int length : {1000, 10000, 100000}) {
    // No 'b' anywhere: a backtracking matcher retries every split of the
    // text among the 20 pieces; a linear one scans the text once.
    std::string text(static_cast<size_t>(length), 'a');
    text += 'z';
    std::string pattern = "%";
    for (int i = 0; i < 20; ++i) pattern += "b%";
    pattern += "z";
    // Batches of the two matchers take turns, as the other sides do.
    const int repeats = 20;
    bool ours = false, linear = false;
    std::vector<double> likes, baselines;
    for (int round = 0; round < rounds; ++round) {
      t = Clock::now();
      for (int r = 0; r < repeats; ++r) ours = cxLike(text, pattern, '%', '_');
      likes.push_back(Seconds(t) / repeats);
      t = Clock::now();
      for (int r = 0; r < repeats; ++r) linear = LinearLike(text, pattern);
      baselines.push_back(Seconds(t) / repeats);
    }
    const double like = Median(likes), baseline = Median(baselines);
    std::printf("LIKE 21 x '%%' on %6d characters           %9.6f s  baseline %9.6f s  ratio %6.2f\n", length, like,
                baseline, like / baseline);
    if (ours != linear) std::printf("  results differ!\n");
  }
  return 0;
}
