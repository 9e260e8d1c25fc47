// Benchmark, run by hand: the table view "DB Table" over a memory dataset of
// 10,000, 100,000 and 1,000,000 records (ID, NAME, CITY, AMOUNT, DAY).
//   dbtableview_bench.exe [records] [rounds]
// Without a count (or with 0) it runs the three sizes and says where time or memory
// per row does not stay flat; sorting and grouping run at the last size.
// 1. Opening: the dataset and the view's data controller loading it, and
//    the memory a row takes.
// 2. Scrolling from the top to the bottom page by page, each frame painted
//    into one bitmap, beside the floor: the same page's texts, made before
//    the timing, painted with plain ExtTextOutW, its grid lines with one
//    PolyPolyline and its backgrounds with FillRect, into the same bitmap.
//    Each page move of the view invalidates its records area and its
//    scroll bar (what any scrolled table asks of the window system); the
//    floor invalidates the same areas of plain windows of the same sizes.
//    The floor's painting alone, without those, is printed beside it.
// 3. Sorting and grouping through the view's columns (a frame painted after
//    each), beside the same change asked of a data controller of the same
//    class alone, bound to the same fields and holding the same records.
// The sides take turns round by round (view, floor, view, ...) so that all
// meet the same load of a shared machine, and the median of each counts;
// each figure is printed with its rounds and the load average. Times are
// wall-clock seconds, with the calling thread's processor time beside them.
// For a profiler: TARNEL_BENCH_PROFILE=n runs n painted passes of the view
// only, each with its time split between moving to the pages and painting
// them, and the pass's processor time, which a busy machine disturbs less
// than the wall clock (TARNEL_BENCH_PROFILE_FLOOR=n runs the floor's passes
// only);
// TARNEL_BENCH_PROFILE_CHANGE=k (0 to 3) the k-th sort or grouping
// change through the view only, five times (see below for the count and
// the other side). TARNEL_BENCH_CHANGES_ONLY set (to anything but nothing)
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
#include "grid/tableparts/columnheaders.h"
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

// The value of the benchmark's environment variable `name`, or nullptr when
// it is unset or set to nothing (a shell's `VAR= cmd` leaves it so): an
// empty value never switches a mode on.
const char* BenchSetting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Wall time as the median of the rounds; processor time as their mean, since
// the thread clock steps by 10 ms under Wine and a median of a few steps
// moves the ratio by a tenth at a time.
void Line(const char* what, const TTiming& ours, const TTiming& floor, const char* floorName, int rounds) {
  std::printf("%-30s %8.3f %8.3f   %-17s %8.3f %8.3f   %5.2f wall %5.2f cpu   %d rounds, load %s\n", what,
              ours.WallMedian(), ours.CpuMean(), floorName, floor.WallMedian(), floor.CpuMean(),
              ours.WallMedian() / floor.WallMedian(), ours.CpuMean() / floor.CpuMean(), rounds,
              LoadAverage().c_str());
}

// The process's committed private memory. Wine leaves PrivateUsage at 0
// and reports the same figure as PagefileUsage.
double PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.PagefileUsage);
}

// The grid's cells of one page, as the floor draws them.
struct TPageLayout {
  int Top = 0;        // the first row's top
  int RowHeight = 0;
  int Rows = 0;       // rows that fit, the last one cut
  std::vector<std::pair<int, int>> Columns;  // left and right of each cell
  std::vector<RECT> Headers;                 // the column headers
  RECT Strip{};       // the group-by box and the header row
  TRect Client;
};

// Every cell's display text in UTF-16, made before the floor's timing:
// one buffer and the start of each text.
struct TFloorTexts {
  std::vector<wchar_t> Chars;
  std::vector<uint32_t> Starts;  // records * columns + 1
  const wchar_t* Text(size_t cell) const { return Chars.data() + Starts[cell]; }
  UINT Length(size_t cell) const { return Starts[cell + 1] - Starts[cell]; }
};

struct TSizeResult {
  int Records = 0;
  double Ours = 0, OursCpu = 0, Floor = 0, FloorCpu = 0;
  double RowBytes = 0, FloorBytes = 0;
};

TSizeResult RunSize(int records, int rounds, bool withChanges) {
  std::printf("\n--- %d records ---\n", records);
  TSizeResult result;
  result.Records = records;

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
  const double memoryBefore = PrivateBytes();
  opening.Run([&] {
    dataSet.Open();
    PumpMessages();
  });
  result.RowBytes = (PrivateBytes() - memoryBefore) / records;
  TcxCustomDataController* data = view->DataController();
  std::printf("opening (dataset and view's data controller): %.3f s (processor %.3f s), %d rows, %.1f B a row\n",
              opening.WallMedian(), opening.CpuMedian(), data->GetRowCount(), result.RowBytes);
  if (data->GetRowCount() != records) throw Exception("the view shows " + std::to_string(data->GetRowCount()) + " rows, not " + std::to_string(records));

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
  if (!first || !second) throw Exception("the first frame has no data rows");
  page.Top = first->Bounds.Top;
  page.RowHeight = second->Bounds.Top - first->Bounds.Top;
  for (int i = 0; i < first->CellCount(); ++i)
    page.Columns.push_back({first->Cells(i)->Bounds.Left, first->Cells(i)->Bounds.Right});
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  for (int i = 0; i < header->Count(); ++i) {
    const TRect& b = header->Items(i)->Bounds;
    page.Headers.push_back(RECT{b.Left, b.Top, b.Right, b.Bottom});
  }
  page.Strip = RECT{page.Client.Left, page.Client.Top, page.Client.Right, header->Bounds.Bottom};
  const int step = rows->FullyVisibleRowCount();
  const int frames = (records + step - 1) / step;
  const int itemCount = static_cast<int>(page.Columns.size());
  std::printf("a page: %d rows of %d pixels (%d fully visible), %d cells a row, %d frames a pass\n", page.Rows,
              page.RowHeight, step, itemCount, frames);

  // The floor's texts, made here, outside its timing.
  TFloorTexts texts;
  const double textsBefore = PrivateBytes();
  texts.Starts.reserve(static_cast<size_t>(records) * itemCount + 1);
  std::wstring wide;
  for (int r = 0; r < records; ++r)
    for (int c = 0; c < itemCount; ++c) {
      texts.Starts.push_back(static_cast<uint32_t>(texts.Chars.size()));
      Utf8ToWide(data->GetDisplayText(r, c), wide);
      texts.Chars.insert(texts.Chars.end(), wide.begin(), wide.end());
    }
  texts.Starts.push_back(static_cast<uint32_t>(texts.Chars.size()));
  texts.Chars.shrink_to_fit();
  result.FloorBytes = (PrivateBytes() - textsBefore) / records;
  std::vector<std::wstring> captions;
  for (int i = 0; i < itemCount; ++i) captions.push_back(Utf8ToWide(view->Columns(i)->Caption()));
  std::string boxText;
  TRect boxArea;
  info->GroupByBoxViewInfo()->GetText(boxText);
  info->GroupByBoxViewInfo()->GetTextAreaBounds(boxArea);
  const std::wstring box = Utf8ToWide(boxText);
  const RECT boxRect{boxArea.Left, boxArea.Top, boxArea.Right, boxArea.Bottom};

  auto viewPass = [&] {
    for (int top = 0; top < records; top += step) {
      controller->SetTopRecordIndex(top);
      site->PaintTo(canvas, 0, 0);
    }
  };
  HFONT font = grid->Font()->Handle();
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  HPEN linePen = CreatePen(PS_SOLID, 1, ColorToRGB(info->GetGridLineColor()));
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  // The plain windows nest as the view's do (form, grid, site, scroll bar)
  // with the same sizes, beside the form so that neither covers the other.
  HWND plainForm = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, form->Left() + form->Width(), form->Top(),
                                   form->Width(), form->Height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  auto plainChild = [&](const wchar_t* cls, DWORD style, const TRect& bounds, HWND parent) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, bounds.Left, bounds.Top, bounds.Width(),
                           bounds.Height(), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  };
  HWND plainGrid = plainForm ? plainChild(L"STATIC", 0, grid->BoundsRect(), plainForm) : nullptr;
  HWND plainSite = plainGrid ? plainChild(L"STATIC", 0, site->BoundsRect(), plainGrid) : nullptr;
  HWND plainBar = plainSite ? plainChild(L"SCROLLBAR", SBS_VERT, site->VScrollBar()->BoundsRect(), plainSite) : nullptr;
  if (!plainBar) throw Exception("no plain windows for the floor's page moves");
  const RECT recordsArea{page.Client.Left, page.Top, page.Client.Right, page.Client.Bottom};
  bool floorMoves = true;
  auto floorPass = [&] {
    HDC dc = canvas->Handle();
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldPen = SelectObject(dc, linePen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT client{page.Client.Left, page.Client.Top, page.Client.Right, page.Client.Bottom};
    for (int start = 0; start < records; start += step) {
      // The last page stands where the grid's stops: the last rows fill it.
      const int top = std::max(0, std::min(start, records - step));
      if (floorMoves) {
        InvalidateRect(plainSite, &recordsArea, TRUE);
        InvalidateRect(plainBar, nullptr, FALSE);
      }
      FillRect(dc, &client, window);
      FillRect(dc, &page.Strip, face);
      ExtTextOutW(dc, boxRect.left, boxRect.top, ETO_CLIPPED, &boxRect, box.c_str(), static_cast<UINT>(box.size()),
                  nullptr);
      points.clear();
      counts.clear();
      for (int c = 0; c < itemCount; ++c) {
        const RECT& h = page.Headers[static_cast<size_t>(c)];
        ExtTextOutW(dc, h.left + 2, h.top + 2, ETO_CLIPPED, &h, captions[static_cast<size_t>(c)].c_str(),
                    static_cast<UINT>(captions[static_cast<size_t>(c)].size()), nullptr);
        points.push_back({h.right - 1, h.top});
        points.push_back({h.right - 1, h.bottom});
        counts.push_back(2);
      }
      const int shown = std::min(page.Rows, records - top);
      const int bottom = page.Top + shown * page.RowHeight;
      for (int r = 0; r < shown; ++r) {
        const int y = page.Top + r * page.RowHeight;
        const size_t row = static_cast<size_t>(top + r) * itemCount;
        for (int c = 0; c < itemCount; ++c) {
          RECT cell{page.Columns[static_cast<size_t>(c)].first, y, page.Columns[static_cast<size_t>(c)].second,
                    std::min<LONG>(y + page.RowHeight - 1, client.bottom)};
          ExtTextOutW(dc, cell.left + 2, cell.top + 2, ETO_CLIPPED, &cell, texts.Text(row + c),
                      texts.Length(row + c), nullptr);
        }
        points.push_back({page.Columns.front().first, y + page.RowHeight - 1});
        points.push_back({page.Columns.back().second, y + page.RowHeight - 1});
        counts.push_back(2);
      }
      for (int c = 0; c < itemCount; ++c) {
        points.push_back({page.Columns[static_cast<size_t>(c)].second - 1, page.Top});
        points.push_back({page.Columns[static_cast<size_t>(c)].second - 1, std::min<int>(bottom, client.bottom)});
        counts.push_back(2);
      }
      PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
  };

  // With TARNEL_BENCH_PROFILE set, only the view's passes, for a profiler;
  // each pass says how much of it went to moving the view to the page (its
  // layout) and how much to painting the page.
  if (const char* profile = BenchSetting("TARNEL_BENCH_PROFILE")) {
    for (int i = std::atoi(profile); i > 0; --i) {
      double moving = 0, painting = 0;
      TTiming t;
      t.Run([&] {
        for (int top = 0; top < records; top += step) {
          const double start = WallSeconds();
          controller->SetTopRecordIndex(top);
          const double moved = WallSeconds();
          site->PaintTo(canvas, 0, 0);
          moving += moved - start;
          painting += WallSeconds() - moved;
        }
      });
      std::printf("%.3f  moving %.3f, painting %.3f, processor %.3f\n", t.WallMedian(), moving, painting,
                  t.CpuMedian());
    }
    std::exit(0);
  }
  // With TARNEL_BENCH_PROFILE_FLOOR set, only the floor's passes, for a
  // profile to hold beside the view's.
  if (const char* profile = BenchSetting("TARNEL_BENCH_PROFILE_FLOOR")) {
    for (int i = std::atoi(profile); i > 0; --i) {
      TTiming t;
      t.Run(floorPass);
      std::printf("%.3f, processor %.3f\n", t.WallMedian(), t.CpuMedian());
    }
    std::exit(0);
  }
  // With TARNEL_BENCH_PICTURES set to a folder, the last page of each side.
  auto picture = [&](const char* name) {
    if (const char* folder = BenchSetting("TARNEL_BENCH_PICTURES"))
      bitmap.SaveToFile(std::string(folder) + "\\" + name + "-" + std::to_string(records) + ".bmp");
  };

  const bool changeOnly = BenchSetting("TARNEL_BENCH_PROFILE_CHANGE") || BenchSetting("TARNEL_BENCH_CHANGES_ONLY");
  if (!changeOnly) {
    TTiming scrolling, drawing, drawingAlone;
    for (int round = 0; round < rounds; ++round) {
      scrolling.Run(viewPass);
      if (round == 0) picture("view");
      floorMoves = true;
      drawing.Run(floorPass);
      if (round == 0) picture("floor");
      floorMoves = false;
      drawingAlone.Run(floorPass);
    }
    // The view ends on the last page.
    std::string lastShown;
    view->ViewData()->Records(controller->TopRecordIndex())->GetDisplayText(0, lastShown);

    std::printf("interleaved: wall median, cpu mean       wall s    cpu s                      wall s    cpu s\n");
    Line("scroll page by page, painted", scrolling, drawing, "plain GDI floor", rounds);
    Line("  the floor without page moves", scrolling, drawingAlone, "floor, painting", rounds);
    std::printf("  per frame: %.3f ms beside %.3f ms; per row %.3f us beside %.3f us; last page from ID %s\n",
                scrolling.WallMedian() * 1000 / frames, drawing.WallMedian() * 1000 / frames,
                scrolling.WallMedian() * 1e6 / records, drawing.WallMedian() * 1e6 / records, lastShown.c_str());
    // What the passes leave behind: the view keeps record objects and
    // layout cache items only for what it shows.
    std::printf("  after the passes: %d record objects, %d layout cache items; %.1f MB private\n",
                view->ViewData()->LiveRecordCount(), view->ViewInfoCache()->ItemCount(), PrivateBytes() / 1048576.0);
    result.Ours = scrolling.WallMedian();
    result.OursCpu = scrolling.CpuMean();
    result.Floor = drawing.WallMedian();
    result.FloorCpu = drawing.CpuMean();
  }
  DeleteObject(linePen);
  DestroyWindow(plainForm);
  controller->SetTopRecordIndex(0);
  if (!withChanges) return result;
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
  if (alone.GetRowCount() != records)
    throw Exception("the controller alone holds " + std::to_string(alone.GetRowCount()) + " rows, not " +
                    std::to_string(records));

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
  if (const char* profile = BenchSetting("TARNEL_BENCH_PROFILE_CHANGE")) {
    const TChange& change = changes[std::clamp(std::atoi(profile), 0, 3)];
    const char* repeat = BenchSetting("TARNEL_BENCH_PROFILE_REPEAT");
    const int times = repeat ? std::max(1, std::atoi(repeat)) : 5;
    const bool onAlone = BenchSetting("TARNEL_BENCH_PROFILE_ALONE") != nullptr;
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
    std::exit(0);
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
    Line(change.name, viaView, viaController, "controller alone", rounds);
    if (viewRows != controllerRows) std::printf("  the rows differ: %d beside %d\n", viewRows, controllerRows);
  }
  return result;
}

// Time and memory per row at each size beside the smallest: flat means
// linear. A step of more than a quarter is named.
void ReportScale(const std::vector<TSizeResult>& sizes) {
  std::printf("\nscale (per row; beside the first size)\n");
  std::printf("%9s %11s %11s %11s %11s %9s %9s   %s\n", "rows", "view us", "view cpu us", "floor us", "floor cpu us",
              "view B", "floor B", "linear?");
  const TSizeResult& base = sizes.front();
  auto step = [](const char* what, double value, double first) {
    if (value <= 1.25 * first) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2fx; ", what, value / first);
    return std::string(text);
  };
  for (const TSizeResult& s : sizes) {
    const std::string verdict = step("time per row", s.Ours / s.Records, base.Ours / base.Records) +
                                step("cpu per row", s.OursCpu / s.Records, base.OursCpu / base.Records) +
                                step("memory per row", s.RowBytes, base.RowBytes);
    std::printf("%9d %11.3f %11.3f %11.3f %11.3f %9.1f %9.1f   %s\n", s.Records, s.Ours / s.Records * 1e6,
                s.OursCpu / s.Records * 1e6, s.Floor / s.Records * 1e6, s.FloorCpu / s.Records * 1e6, s.RowBytes,
                s.FloorBytes, verdict.empty() ? "flat" : verdict.c_str());
  }
}

int Run(int records, int rounds) {
  StartGridModules();
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
  std::vector<TSizeResult> results;
  if (records > 0) {
    results.push_back(RunSize(records, rounds, true));
  } else {
    const int sizes[] = {10000, 100000, 1000000};
    for (int n : sizes) results.push_back(RunSize(n, rounds, n == sizes[2]));
  }
  ReportScale(results);
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  return 0;
}

} // namespace

// Without a count (0) the three sizes run.
int main(int argc, char** argv) { return RunGridBench(argc, argv, "dbtableview_bench", 0, 5, Run); }
