// Benchmark, run by hand: the table view "DB Table" over a memory dataset of
// 1,000,000 records (ID, NAME, CITY, AMOUNT, DAY).
//   dbtableview_bench.exe [records] [rounds]
// 1. Opening: the dataset and the view's data controller loading it.
// 2. Scrolling from the top to the bottom page by page, each frame painted
//    into one bitmap, beside the floor: the same cells' texts (from the same
//    data controller) drawn into the same bitmap with ExtTextOutW over one
//    background fill.
// 3. Sorting and grouping through the view's columns (a frame painted after
//    each), beside the same change asked of a data controller of the same
//    class alone, bound to the same fields and holding the same records.
// The sides take turns round by round (view, floor, view, ...) so that all
// meet the same load of a shared machine, and the median of each counts;
// the load average is printed before and after. Times are wall-clock
// seconds, with the calling thread's processor time beside them.
// For a profiler: TARNEL_BENCH_PROFILE=n runs n painted passes of the view
// only; TARNEL_BENCH_PROFILE_CHANGE=k (0 to 3) the k-th sort or grouping
// change through the view only, five times (see below for the count and
// the other side). TARNEL_BENCH_CHANGES_ONLY set
// skips the scrolling and measures only the sorting and grouping sides.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "grid/bench/gridbench.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/largedataset.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/db/datalink.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <psapi.h>

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

using TTiming = TRoundTimes;

void Line(const char* what, const TTiming& ours, const TTiming& floor, const char* floorName) {
  std::printf("%-34s %9.3f %9.3f   %-18s %9.3f %9.3f   %6.2f\n", what, ours.WallMedian(), ours.CpuMedian(), floorName,
              floor.WallMedian(), floor.CpuMedian(), ours.WallMedian() / floor.WallMedian());
}

// The process's committed private memory. Wine leaves PrivateUsage at 0
// and reports the same figure as PagefileUsage.
double PrivateMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

// The grid's cells of one page, as the floor draws them.
struct TPageLayout {
  int Top = 0;        // the first row's top
  int RowHeight = 0;
  int Rows = 0;       // rows that fit, the last one cut
  std::vector<std::pair<int, int>> Columns;  // left and right of each cell
  TRect Client;
};

int Run(int records, int rounds) {
  StartGridModules();
  std::printf("load average at the start: %s\n", LoadAverage().c_str());

  TLargeDataSet dataSet(records);
  TDataSource source(nullptr);
  source.SetDataSet(&dataSet);
  TFormPtr<TForm> form = MakeForm<TForm>();
  form->SetBounds(0, 0, 640, 720);
  auto* grid = new TcxGridControl(form.get());
  grid->SetParent(form.get());
  grid->SetAlign(alClient);
  auto* view = new TcxGridDBTableView(static_cast<TcxControl*>(grid));
  const char* fields[] = {"ID", "NAME", "CITY", "AMOUNT", "DAY"};
  for (const char* field : fields) view->CreateColumn()->DataBinding()->SetFieldName(field);
  view->DataController()->SetDataSource(&source);
  auto* level = new TcxGridLevel(form.get());
  grid->RootLevel()->AddItem(level);
  level->SetGridView(view);
  form->Show();
  PumpMessages();

  TTiming opening;
  opening.Run([&] {
    dataSet.Open();
    PumpMessages();
  });
  TcxCustomDataController* data = view->DataController();
  std::printf("opening %d records (dataset and view's data controller): %.3f s (processor %.3f s), %d rows\n",
              records, opening.WallMedian(), opening.CpuMedian(), data->GetRowCount());
  if (data->GetRowCount() != records) {
    std::printf("the view shows %d rows, not %d\n", data->GetRowCount(), records);
    return 1;
  }

  TcxGridSite* site = view->GetSite();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(site->Width(), site->Height());
  TCanvas* canvas = bitmap.Canvas();
  TcxCustomGridTableController* controller = view->Controller();

  // The page as the grid laid it out for its first frame.
  site->PaintTo(canvas, 0, 0);
  auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxGridRowsViewInfo* rows = info->RowsViewInfo();
  TPageLayout page;
  page.Client = site->GetClientRect();
  page.Rows = rows->Count();
  auto* first = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Items(0));
  auto* second = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Items(1));
  if (!first || !second) {
    std::printf("the first frame has no data rows\n");
    return 1;
  }
  page.Top = first->Bounds.Top;
  page.RowHeight = second->Bounds.Top - first->Bounds.Top;
  for (int i = 0; i < first->CellCount(); ++i)
    page.Columns.push_back({first->Cells(i)->Bounds.Left, first->Cells(i)->Bounds.Right});
  const int step = rows->FullyVisibleRowCount();
  const int frames = (records + step - 1) / step;
  std::printf("a page: %d rows of %d pixels (%d fully visible), %d cells a row, %d frames a pass\n", page.Rows,
              page.RowHeight, step, static_cast<int>(page.Columns.size()), frames);

  auto viewPass = [&] {
    for (int top = 0; top < records; top += step) {
      controller->SetTopRecordIndex(top);
      site->PaintTo(canvas, 0, 0);
    }
  };
  HFONT font = grid->Font()->Handle();
  auto floorPass = [&] {
    HDC dc = canvas->Handle();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    RECT client{page.Client.Left, page.Client.Top, page.Client.Right, page.Client.Bottom};
    const int itemCount = static_cast<int>(page.Columns.size());
    std::wstring text;
    for (int start = 0; start < records; start += step) {
      // The last page stands where the grid's stops: the last rows fill it.
      const int top = std::max(0, std::min(start, records - step));
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      for (int r = 0; r < page.Rows && top + r < records; ++r) {
        const int y = page.Top + r * page.RowHeight;
        for (int c = 0; c < itemCount; ++c) {
          text = Utf8ToWide(data->GetDisplayText(top + r, c));
          RECT cell{page.Columns[static_cast<size_t>(c)].first, y, page.Columns[static_cast<size_t>(c)].second,
                    y + page.RowHeight - 1};
          ExtTextOutW(dc, cell.left + 2, cell.top + 2, ETO_CLIPPED | ETO_OPAQUE, &cell, text.c_str(),
                      static_cast<UINT>(text.size()), nullptr);
        }
      }
    }
    SelectObject(dc, oldFont);
  };

  // With TARNEL_BENCH_PROFILE set, only the view's passes, for a profiler.
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    for (int i = std::atoi(profile); i > 0; --i) {
      TTiming t;
      t.Run(viewPass);
      std::printf("%.3f\n", t.WallMedian());
    }
    return 0;
  }

  const bool changeOnly =
      std::getenv("TARNEL_BENCH_PROFILE_CHANGE") != nullptr || std::getenv("TARNEL_BENCH_CHANGES_ONLY") != nullptr;
  if (!changeOnly) {
    TTiming scrolling, drawing;
    const double memoryBefore = PrivateMegabytes();
    for (int round = 0; round < rounds; ++round) {
      scrolling.Run(viewPass);
      drawing.Run(floorPass);
    }
    const double memoryAfter = PrivateMegabytes();
    // The view ends on the last page.
    std::string lastShown;
    view->ViewData()->Records(controller->TopRecordIndex())->GetDisplayText(0, lastShown);

    std::printf("\nmedians of %d rounds, sides interleaved        wall s    cpu s                         wall s "
                "   cpu s    ratio\n",
                rounds);
    Line("scroll page by page, painted", scrolling, drawing, "ExtTextOutW floor");
    std::printf("  per frame: %.3f ms beside %.3f ms; last page from ID %s\n", scrolling.WallMedian() * 1000 / frames,
                drawing.WallMedian() * 1000 / frames, lastShown.c_str());
    // What the passes leave behind: the view keeps record objects and
    // layout cache items only for what it shows.
    std::printf("  after the passes: %d record objects, %d layout cache items; %.1f MB private (%.1f MB before)\n",
                view->ViewData()->LiveRecordCount(), view->ViewInfoCache()->ItemCount(), memoryAfter, memoryBefore);
  }
  controller->SetTopRecordIndex(0);

  TcxDBDataController alone(nullptr);
  std::vector<std::unique_ptr<TObject>> aloneItems;
  for (const char* field : fields) {
    aloneItems.push_back(std::make_unique<TObject>());
    alone.AddItem(aloneItems.back().get());
    alone.ChangeFieldName(alone.GetItemCount() - 1, field);
  }
  // The view's own settings of its controller (saving expanded groups
  // among them) hold for the other one too.
  alone.SetOptions(data->Options());
  alone.SetDataSource(&source);
  if (alone.GetRowCount() != records) {
    std::printf("the controller alone holds %d rows, not %d\n", alone.GetRowCount(), records);
    return 1;
  }

  struct TChange {
    const char* name;
    std::function<void(bool)> throughView;
    std::function<void(bool)> onController;
  };
  auto column = [&](int item) { return view->Columns(item); };
  const TChange changes[] = {
      {"sort by CITY", [&](bool on) { column(2)->SetSortOrder(on ? soAscending : soNone); },
       [&](bool on) { alone.ChangeSorting(2, on ? soAscending : soNone); }},
      {"sort by DAY", [&](bool on) { column(4)->SetSortOrder(on ? soAscending : soNone); },
       [&](bool on) { alone.ChangeSorting(4, on ? soAscending : soNone); }},
      {"group by CITY", [&](bool on) { column(2)->SetGroupIndex(on ? 0 : -1); },
       [&](bool on) { alone.Groups().ChangeGrouping(2, on ? 0 : -1); }},
      {"group by DAY", [&](bool on) { column(4)->SetGroupIndex(on ? 0 : -1); },
       [&](bool on) { alone.Groups().ChangeGrouping(4, on ? 0 : -1); }},
  };
  // With TARNEL_BENCH_PROFILE_CHANGE set to a change's number (0 to 3),
  // only that change through the view, five times (TARNEL_BENCH_PROFILE_REPEAT
  // times if set), for a profiler; with TARNEL_BENCH_PROFILE_ALONE set, on
  // the controller alone instead.
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE_CHANGE")) {
    const TChange& change = changes[std::clamp(std::atoi(profile), 0, 3)];
    const char* repeat = std::getenv("TARNEL_BENCH_PROFILE_REPEAT");
    const int times = repeat ? std::max(1, std::atoi(repeat)) : 5;
    const bool onAlone = std::getenv("TARNEL_BENCH_PROFILE_ALONE") != nullptr;
    for (int i = 0; i < times; ++i) {
      TTiming t;
      if (onAlone) {
        t.Run([&] { change.onController(true); });
        change.onController(false);
      } else {
        t.Run([&] {
          change.throughView(true);
          site->PaintTo(canvas, 0, 0);
        });
        change.throughView(false);
      }
      std::printf("%s %.3f\n", change.name, t.WallMedian());
    }
    return 0;
  }
  for (const TChange& change : changes) {
    TTiming viaView, viaController;
    int viewRows = 0, controllerRows = 0;
    for (int round = 0; round < rounds; ++round) {
      viaView.Run([&] {
        change.throughView(true);
        site->PaintTo(canvas, 0, 0);
      });
      viewRows = data->GetRowCount();
      change.throughView(false);
      site->PaintTo(canvas, 0, 0);
      viaController.Run([&] { change.onController(true); });
      controllerRows = alone.GetRowCount();
      change.onController(false);
    }
    Line(change.name, viaView, viaController, "controller alone");
    if (viewRows != controllerRows) std::printf("  the rows differ: %d beside %d\n", viewRows, controllerRows);
  }
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv) { return RunGridBench(argc, argv, "dbtableview_bench", 1000000, 5, Run); }
