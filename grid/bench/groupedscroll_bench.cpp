// Benchmark, run by hand: a table view over unbound records grouped by one
// column with every group expanded, so that group rows and data rows differ
// in height, scrolled from the top to the bottom page by page with each
// frame painted into one bitmap; beside the floor: the same view ungrouped,
// whose rows are all of one height, scrolled over the same records. Then
// both again with the frames laid out but not painted.
//   groupedscroll_bench.exe [records] [rounds]
// The sides take turns round by round; the medians count, with the load
// average before and after. Times are wall-clock seconds, with the calling
// thread's processor time beside them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/textedit/texteditproperties.h"
#include "grid/bench/gridbench.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

using TTiming = TRoundTimes;

int Run(int records, int rounds) {
  StartGridModules();
  std::printf("load average at the start: %s\n", LoadAverage().c_str());

  TFormPtr<TForm> form = MakeForm<TForm>();
  form->SetBounds(0, 0, 640, 720);
  auto* grid = new TcxGridControl(form.get());
  grid->SetParent(form.get());
  grid->SetAlign(alClient);
  auto* view = new TcxGridTableView(static_cast<TcxControl*>(grid));
  for (const char* caption : {"Name", "City", "Note"}) {
    TcxGridColumn* column = view->CreateColumn();
    column->SetCaption(caption);
    column->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
    column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    column->SetWidth(150);
  }
  TcxCustomDataController* data = view->DataController();
  data->SetRecordCount(records);
  // Groups of ten records.
  for (int r = 0; r < records; ++r) {
    data->SetValue(r, 0, Variant("Name " + std::to_string(r)));
    data->SetValue(r, 1, Variant("City " + std::to_string(r / 10)));
    data->SetValue(r, 2, Variant("Note " + std::to_string(r)));
  }
  auto* level = new TcxGridLevel(form.get());
  grid->RootLevel()->AddItem(level);
  level->SetGridView(view);
  form->Show();
  PumpMessages();

  TcxGridSite* site = view->GetSite();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(site->Width(), site->Height());
  TCanvas* canvas = bitmap.Canvas();
  TcxCustomGridTableController* controller = view->Controller();
  auto group = [&](bool on) {
    view->Columns(1)->SetGroupIndex(on ? 0 : -1);
    if (on) view->ViewData()->Expand(true);
    controller->SetTopRecordIndex(0);
    PumpMessages();
  };

  group(true);
  const int rows = data->GetRowCount();
  int frames = 0;
  bool painting = true;
  auto pass = [&] {
    frames = 0;
    int top = -1;
    controller->SetTopRecordIndex(0);
    while (controller->TopRecordIndex() != top) {
      top = controller->TopRecordIndex();
      if (painting) site->PaintTo(canvas, 0, 0);
      ++frames;
      controller->ScrollPage(true);
    }
  };
  pass();
  const int groupedFrames = frames;
  std::printf("%d records in %d rows grouped, %d frames a pass\n", records, rows, groupedFrames);
  group(false);
  pass();
  std::printf("%d rows ungrouped, %d frames a pass\n", data->GetRowCount(), frames);

  TTiming grouped, plain, groupedLayouts, plainLayouts;
  for (int round = 0; round < rounds; ++round) {
    for (bool paint : {true, false}) {
      painting = paint;
      group(true);
      (paint ? grouped : groupedLayouts).Run(pass);
      group(false);
      (paint ? plain : plainLayouts).Run(pass);
    }
  }
  painting = true;
  std::printf("\nmedians of %d rounds                 wall s    cpu s                wall s    cpu s   ratio\n", rounds);
  std::printf("%-34s %9.3f %9.3f   %-12s %9.3f %9.3f   %6.2f\n", "scrolling grouped, page by page", grouped.WallMedian(),
              grouped.CpuMedian(), "ungrouped", plain.WallMedian(), plain.CpuMedian(),
              grouped.WallMedian() / plain.WallMedian());
  std::printf("%-34s %9.3f %9.3f   %-12s %9.3f %9.3f   %6.2f\n", "the same, laid out but not painted",
              groupedLayouts.WallMedian(), groupedLayouts.CpuMedian(), "ungrouped", plainLayouts.WallMedian(),
              plainLayouts.CpuMedian(), groupedLayouts.WallMedian() / plainLayouts.WallMedian());
  std::printf("  per frame: %.3f ms grouped beside %.3f ms ungrouped\n", grouped.WallMedian() * 1000 / groupedFrames,
              plain.WallMedian() * 1000 / std::max(frames, 1));
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunGridBench(argc, argv, "groupedscroll_bench", 20000, 5, Run); }
