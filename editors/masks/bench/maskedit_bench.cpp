// Benchmark, run by hand: a key typed into the masked editor, mask by mask,
// beside the same editor with no mask and a bare edit control taking the
// same characters, in the same run: the keys a mask takes and one it
// refuses, each round a fresh value, the sides in turns.
//   editors_maskedit_bench [rounds]     (medians over the rounds, default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors/masks/maskedit.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::editors;
using namespace tarnel::lookandfeel;

namespace {

// A refused key beeps; the beep is not what is measured.
class TQuietBeeps : public TMessageBoxService {
public:
  int Show(void*, const std::string&, const std::string&, unsigned) override { return IDOK; }
};

struct TSide {
  const char* name;
  TcxEditMaskKind kind;
  const char* mask;
  // The characters typed, all taken; then one the mask refuses.
  const char* keys;
  const char* refused;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  try {
    std::vector<TModuleStep> modules = PlatformModules();
    for (const TModuleStep& step : LookAndFeelModules()) modules.push_back(step);
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    RunModules(modules);
    TQuietBeeps boxes;
    SetService<TMessageBoxService>(&boxes);
    auto form = MakeForm<TForm>();
    form->SetBounds(40, 40, 400, 200);
    form->Show();
    PumpMessages();

    const TSide sides[] = {
        {"no mask", emkStandard, "", "5551234567", nullptr},
        {"\\d{10}", emkRegExpr, "\\d{10}", "5551234567", "x"},
        {"\\d{4}", emkRegExpr, "\\d{4}", "5551", "x"},
        {"(\\d\\d\\d)\\d{3}-\\d{4}", emkRegExprEx, "\\(\\d\\d\\d\\)\\d{3}-\\d{4}", "5551234567", "x"},
        {"(\\d\\d\\d)\\d\\d\\d-\\d\\d\\d\\d", emkRegExprEx, "\\(\\d\\d\\d\\)\\d\\d\\d-\\d\\d\\d\\d", "5551234567", "x"},
        {"standard !\\(999\\)000-0000", emkStandard, "!\\(999\\)000-0000;1;_", "5551234567", "x"},
    };
    constexpr int kSides = static_cast<int>(std::size(sides));
    std::vector<TcxMaskEdit*> edits;
    for (const TSide& side : sides) {
      auto* edit = new TcxMaskEdit(form.get());
      edit->SetParent(form.get());
      edit->SetBounds(10, 10, 200, 21);
      edit->Properties()->SetMaskKind(side.kind);
      edit->Properties()->SetEditMask(side.mask);
      edits.push_back(edit);
    }
    auto* bare = new TEdit(form.get());
    bare->SetParent(form.get());
    bare->SetBounds(10, 60, 200, 21);

    std::vector<double> taken[kSides], refused[kSides], floor;
    for (int round = 0; round < rounds; ++round)
      for (int turn = 0; turn <= kSides; ++turn) {
        // The side that goes first changes round by round.
        const int k = (turn + round) % (kSides + 1);
        if (k == kSides) {
          bare->SetText("");
          bare->SetFocus();
          PumpMessages();
          const auto start = std::chrono::steady_clock::now();
          TypeText("5551234567");
          floor.push_back(Seconds(start) / 10);
          continue;
        }
        const TSide& side = sides[k];
        TcxMaskEdit* edit = edits[static_cast<size_t>(k)];
        edit->SetEditValue(Variant(std::string()));
        edit->SetFocus();
        PumpMessages();
        // Typing goes on at the end of a regular expression's text; a
        // standard mask's keys fill its blanks from the first.
        edit->SetSelStart(side.kind == emkStandard ? 0 : static_cast<int>(edit->InnerText().size()));
        const std::string keys = side.keys;
        auto start = std::chrono::steady_clock::now();
        TypeText(keys);
        taken[k].push_back(Seconds(start) / static_cast<double>(keys.size()));
        if (side.refused) {
          start = std::chrono::steady_clock::now();
          TypeText(side.refused);
          refused[k].push_back(Seconds(start));
        }
      }
    std::printf("a key typed, medians of %d rounds, sides in turns; load %s\n", rounds, LoadAverage().c_str());
    std::printf("%-30s %12s %10s %14s %10s\n", "mask", "ms a key", "ratio", "ms refused", "ratio");
    const double base = Median(floor);
    std::printf("%-30s %12.3f %10.2f\n", "bare edit control", base * 1000, 1.0);
    for (int k = 0; k < kSides; ++k) {
      std::printf("%-30s %12.3f %10.2f", sides[k].name, Median(taken[k]) * 1000, Median(taken[k]) / base);
      if (!refused[k].empty()) std::printf(" %14.3f %10.2f", Median(refused[k]) * 1000, Median(refused[k]) / base);
      std::printf("   shown '%s'\n", edits[static_cast<size_t>(k)]->InnerText().c_str());
    }
    std::printf("load after: %s\n", LoadAverage().c_str());
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    return 1;
  }
  Shutdown();
  return 0;
}
