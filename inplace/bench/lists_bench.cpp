// List editors' benchmark (run by hand): many items handed to a pick editor
// and to an image editor and their first drop-down, each round a new
// editor, beside a bare list box on the same form filled with the same
// texts and shown, in the same run; then the same items handed over again
// to an editor that holds them, as a host painting cells does for every
// cell: compared string by string, and by their stamp.
//   lists_bench [items (100 or more)] [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "inplace/inplacemodule.h"
#include "inplace/lists/imageedit.h"
#include "inplace/lists/listfill.h"
#include "inplace/lists/pickedit.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// The editors as standalone controls, as a form would hold them.
template <class E>
class TStandalone : public E {
public:
  explicit TStandalone(TComponent* owner) : E(owner) { this->ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};

// A new editor of class E on `form`, focused; then, timed until the list
// has painted, its items handed over by `fill` and its first drop-down:
// the floor fills its list box inside the clock too, and a user waits for
// both (a form hands the items over as it opens).
template <class E, class F>
void FirstDropDown(TForm* form, TRoundTimes& times, F&& fill) {
  auto* edit = new TStandalone<E>(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 200, 22);
  edit->SetFocus();
  PumpMessages();
  times.Run([&] {
    fill(edit);
    edit->DropDown();
    PumpMessages();
  });
  if (!edit->ListVisible()) throw Exception("the list did not open");
  edit->CloseUp(false);
  PumpMessages();
  delete edit;
}

// The floor: a bare list box on the form, filled with the same texts in
// one update and shown until painted.
void BareListBox(TForm* form, TStrings* texts, TRoundTimes& times) {
  auto* box = new TListBox(form);
  box->SetParent(form);
  box->SetBounds(240, 10, 200, 200);
  box->HandleNeeded();
  times.Run([&] {
    box->Items()->Assign(texts);
    box->SetItemIndex(0);
    box->Update();
    PumpMessages();
  });
  delete box;
}

void Report(const char* what, const TRoundTimes& ours, const TRoundTimes& floor) {
  std::printf("%-22s ours %7.3f s (cpu %7.3f)   bare list box %7.3f s (cpu %7.3f)   ratio %.2fx\n", what,
              ours.WallMedian(), ours.CpuMedian(), floor.WallMedian(), floor.CpuMedian(),
              ours.WallMedian() / std::max(floor.WallMedian(), 1e-6));
}

} // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (count < 100 || rounds < 1) {
    std::fprintf(stderr, "usage: lists_bench [items (100 or more)] [rounds (1 or more)]\n");
    return 2;
  }
  try {
    Startup(InplaceProgramModules());
    auto form = MakeForm<TForm>();
    form->SetBounds(40, 40, 480, 320);
    form->Show();
    PumpMessages();

    TStringList texts;
    TStringList indexes;
    for (int i = 0; i < count; ++i) {
      texts.Add("Item " + std::to_string(i) + (i % 7 == 0 ? " with a longer description" : ""));
      indexes.Add(std::to_string(i % 4));
    }
    TCustomImageList images(form.get(), 16, 16);
    TBitmap picture;
    picture.SetSize(16, 16);
    for (int i = 0; i < 4; ++i) images.Add(&picture, nullptr);

    std::printf("items %d, rounds %d, load %s\n", count, rounds, LoadAverage().c_str());
    TRoundTimes pick, image, floor;
    for (int round = 0; round < rounds; ++round) {
      FirstDropDown<TdxInplacePickEdit>(form.get(), pick, [&](TdxInplacePickEdit* e) {
        e->SetItems(&texts);
        e->SetText("Item 5000");
      });
      FirstDropDown<TdxInplaceImageEdit>(form.get(), image, [&](TdxInplaceImageEdit* e) {
        e->SetImages(&images);
        e->SetDefaultImages(false);
        e->SetValues(&texts);
        e->SetDescriptions(&texts);
        e->SetImageIndexes(&indexes);
        e->SetText("Item 5000");
      });
      BareListBox(form.get(), &texts, floor);
    }
    std::printf("first drop-down, medians of %d rounds (load after: %s):\n", rounds, LoadAverage().c_str());
    Report("pick editor", pick, floor);
    Report("image editor", image, floor);

    // The items handed over again, a thousand times a round, to an editor
    // that holds them: the sides take turns.
    constexpr int kHandOvers = 1000;
    TStandalone<TdxInplacePickEdit> held(nullptr);
    TdxItemsStamp stamp;
    held.SetItems(&texts, stamp.Value());
    TRoundTimes compared, stamped;
    for (int round = 0; round < rounds; ++round) {
      compared.Run([&] {
        for (int i = 0; i < kHandOvers; ++i) held.SetItems(&texts);
      });
      stamped.Run([&] {
        for (int i = 0; i < kHandOvers; ++i) held.SetItems(&texts, stamp.Value());
      });
    }
    std::printf("the same items handed over again, us a hand-over, medians of %d rounds of %d (load %s):\n", rounds,
                kHandOvers, LoadAverage().c_str());
    std::printf("  by stamp %10.3f us   compared %10.3f us   ratio %.4f\n", stamped.WallMedian() * 1e6 / kHandOvers,
                compared.WallMedian() * 1e6 / kHandOvers, stamped.WallMedian() / std::max(compared.WallMedian(), 1e-9));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    return 1;
  }
  Shutdown();
  return 0;
}
