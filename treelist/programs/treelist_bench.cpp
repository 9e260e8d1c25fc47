// Benchmark, run by hand: a column tree list of 10,000, 100,000 and
// 1,000,000 nodes over ten levels, fully expanded, every page painted from
// top to bottom, beside the floor: the same texts, tree lines and buttons
// of each page painted with plain GDI from a flat vector made beforehand,
// into a bitmap of the same size; then the memory a node takes beside a
// plain struct of the same values.
//   treelist_bench.exe [nodes] [rounds]
//   treelist_bench.exe lists [rounds]
// Without a count (or with 0) it runs the three sizes and says where time or memory
// per node does not stay flat. "lists" paints a page of pick and image
// cells whose columns hold 5,000 items beside the same page with 10 items. Scrolling a page (which sets the tree
// list's scroll bar) happens outside the painting's timing: only painting
// is timed on both sides; the floor moves a plain window of its own with
// a scroll bar to each page, outside the timing too. The sides take turns
// round by round; medians of wall time (painting) and processor time (the
// whole pass, page moves included, as the thread clock is too coarse for a
// page) count, each printed
// with its rounds and the machine's load. For a profiler: TARNEL_BENCH_PROFILE=n paints the
// tree list's pages only (each ten times), n passes; TARNEL_BENCH_PICTURES=folder keeps the
// last page each side painted.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "inplace/drawing/bitmapdrawing.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"
#include "platform/classes/stringlist.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/treelistmodule.h"

#include <psapi.h>

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

constexpr int kLevels = 10;
constexpr int kColumns = 3;
constexpr int kWidths[kColumns] = {260, 150, 150};

// The process's committed private memory. Wine leaves PrivateUsage at 0
// and reports the same figure as PagefileUsage.
double PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.PagefileUsage);
}

// Node i's level: at most one deeper than the node before it, spread over
// all ten levels by a fixed hash.
std::vector<int> Levels(int nodes) {
  std::vector<int> levels(static_cast<size_t>(nodes));
  int previous = -1;
  for (int i = 0; i < nodes; ++i) {
    const int wanted = static_cast<int>((static_cast<uint32_t>(i) * 2654435761u >> 7) % kLevels);
    levels[static_cast<size_t>(i)] = std::min(previous + 1, wanted);
    previous = levels[static_cast<size_t>(i)];
  }
  return levels;
}

std::vector<std::string> Texts(int i) {
  return {"Вузол " + std::to_string(i), std::to_string(i * 7919 % 100003), i % 3 ? "item" : "довший текст рядка"};
}

// What a program would keep without the tree list: the same texts and the
// tree's shape in a flat vector.
struct TPlainNode {
  std::vector<std::string> Texts;
  int Level = 0;
  int Parent = -1;
  bool Expanded = true;
};

// What the floor paints a row from, made before the timing: the row's
// texts in UTF-16, its level, whether it has children, and the levels
// whose tree line runs through it (an ancestor with siblings below).
struct TFloorRow {
  std::wstring Texts[kColumns];
  int Level = 0;
  bool HasChildren = false;
  bool First = false;  // the first root: its line starts at the middle
  bool Last = false;   // no sibling below: its line ends at the middle
  uint16_t Through = 0;  // bit k: the line of level k runs through the row
};

std::vector<TFloorRow> FloorRows(const std::vector<TPlainNode>& plain) {
  const int n = static_cast<int>(plain.size());
  std::vector<TFloorRow> rows(plain.size());
  // A node is its parent's last child when no later node has the same
  // parent: walking backwards, the first child met of each parent is last.
  std::vector<char> seen(plain.size() + 1, 0);
  uint16_t through = 0;
  for (int i = n - 1; i >= 0; --i) {
    const TPlainNode& node = plain[static_cast<size_t>(i)];
    TFloorRow& row = rows[static_cast<size_t>(i)];
    const size_t parentSlot = static_cast<size_t>(node.Parent + 1);
    row.Last = !seen[parentSlot];
    seen[parentSlot] = 1;
    row.Level = node.Level;
    row.HasChildren = i + 1 < n && plain[static_cast<size_t>(i) + 1].Level > node.Level;
    for (int c = 0; c < kColumns; ++c) row.Texts[c] = Utf8ToWide(node.Texts[static_cast<size_t>(c)]);
  }
  rows[0].First = true;
  // Forwards: the lines of the levels above a row that continue below it.
  for (int i = 0; i < n; ++i) {
    TFloorRow& row = rows[static_cast<size_t>(i)];
    through &= static_cast<uint16_t>((1u << row.Level) - 1);
    row.Through = through;
    if (!row.Last) through |= static_cast<uint16_t>(1u << row.Level);
  }
  return rows;
}

// A plain window standing for the floor's own view: the tree list's size,
// styles and scroll bars, made with the system's default window procedure.
class TFloorPageWindow {
public:
  TFloorPageWindow(HWND like, int nodes, int rowsPerPage, int rowsTop, int rowsBottom)
      : FNodes(nodes), FRowsPerPage(rowsPerPage) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TreeListBenchFloorPage";
    RegisterClassW(&wc);
    RECT r;
    GetWindowRect(like, &r);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(like, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(like, GWL_EXSTYLE)) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    FHandle = CreateWindowExW(exStyle, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE | style, r.right + 8, r.top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    RECT client;
    GetClientRect(FHandle, &client);
    FRows = RECT{client.left, rowsTop, client.right, std::min<LONG>(rowsBottom, client.bottom)};
  }
  ~TFloorPageWindow() { DestroyWindow(FHandle); }
  TFloorPageWindow(const TFloorPageWindow&) = delete;
  TFloorPageWindow& operator=(const TFloorPageWindow&) = delete;

  void MoveTo(int top, int rowHeight) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMax = FNodes - 1;
    info.nPage = static_cast<UINT>(FRowsPerPage);
    info.nPos = top;
    SetScrollInfo(FHandle, SB_VERT, &info, TRUE);
    ScrollWindowEx(FHandle, 0, (FTop - top) * rowHeight, &FRows, &FRows, nullptr, nullptr, SW_INVALIDATE);
    FTop = top;
  }

private:
  HWND FHandle = nullptr;
  int FNodes, FRowsPerPage;
  RECT FRows{};
  int FTop = 0;
};

// The medians of one side's painting, summed page by page.
struct TPaintTimes {
  std::vector<double> Wall, Cpu;
  std::vector<double> Scroll;  // moving to each page, outside the painting's figures
  double WallMedian() const { return TRoundTimes::Median(Wall); }
  double CpuMedian() const { return TRoundTimes::Median(Cpu); }
};

struct TSizeResult {
  int Nodes = 0;
  double Ours = 0, OursCpu = 0, Floor = 0, FloorCpu = 0;
  double TreeBytes = 0, PlainBytes = 0;
};

void Report(const char* what, const TPaintTimes& ours, const TPaintTimes& floor, int rounds) {
  std::printf("%-30s %8.3f %8.3f   floor %8.3f %8.3f   ratio %5.2f wall %5.2f cpu   %d rounds, load %s\n", what,
              ours.WallMedian(), ours.CpuMedian(), floor.WallMedian(), floor.CpuMedian(),
              ours.WallMedian() / floor.WallMedian(), ours.CpuMedian() / floor.CpuMedian(), rounds,
              LoadAverage().c_str());
}

TSizeResult RunSize(int nodes, int rounds) {
  std::printf("\n--- %d nodes ---\n", nodes);
  const std::vector<int> levels = Levels(nodes);
  TSizeResult result;
  result.Nodes = nodes;

  // Memory: the plain vector first, then the tree beside it.
  const double before = PrivateBytes();
  std::vector<TPlainNode> plain;
  plain.reserve(static_cast<size_t>(nodes));
  {
    std::vector<int> lastAt(kLevels, -1);
    for (int i = 0; i < nodes; ++i) {
      const int level = levels[static_cast<size_t>(i)];
      plain.push_back(TPlainNode{Texts(i), level, level ? lastAt[static_cast<size_t>(level) - 1] : -1, true});
      lastAt[static_cast<size_t>(level)] = i;
    }
  }
  result.PlainBytes = (PrivateBytes() - before) / nodes;

  TForm* form = new TForm(nullptr, TCreateNew{});
  form->SetBounds(0, 0, 640, 520);
  auto* tree = new TCustomdxTreeListControl(form);
  tree->SetParent(form);
  tree->SetBounds(0, 0, 600, 480);
  for (int c = 0; c < kColumns; ++c) {
    TdxTreeListColumn* column = tree->CreateColumn(&TdxTreeListColumn::StaticClass(), form);
    column->SetCaption("Column " + std::to_string(c));
    column->SetWidth(kWidths[c]);
  }
  form->Show();
  Application->ProcessMessages();

  TRoundTimes build, expand;
  const double beforeTree = PrivateBytes();
  build.Run([&] {
    tree->BeginUpdate();
    std::vector<TdxTreeListNode*> lastAt(kLevels, nullptr);
    for (int i = 0; i < nodes; ++i) {
      const int level = levels[static_cast<size_t>(i)];
      TdxTreeListNode* node = level ? tree->AddChild(lastAt[static_cast<size_t>(level) - 1]) : tree->Add();
      static_cast<TdxTreeListTextNode*>(node)->CellStrings = Texts(i);
      lastAt[static_cast<size_t>(level)] = node;
    }
    tree->EndUpdate();
  });
  result.TreeBytes = (PrivateBytes() - beforeTree) / nodes;
  expand.Run([&] {
    tree->BeginUpdate();
    for (TdxTreeListNode* node = tree->Items(0); node; node = node->GetNextSibling()) node->Expand(true);
    tree->EndUpdate();
  });
  std::printf("built in %.3f s, expanded in %.3f s\n", build.WallMedian(), expand.WallMedian());

  TBitmap bitmap;
  bitmap.SetSize(tree->Width(), tree->Height());
  // Asked afresh for each page: saving a picture lets the handle go.
  auto handle = [&bitmap] { return bitmap.Canvas()->Handle(); };
  const int rowsPerPage = std::max(1, tree->GetVisibleRowCount());
  const int pages = (nodes + rowsPerPage - 1) / rowsPerPage;

  // The tree list's geometry of its first page, which the floor follows.
  tree->SetTopIndex(0);
  tree->PaintTo(handle(), 0, 0);
  const std::unique_ptr<TdxTreeListDrawInfo> info = tree->CalcDrawInfo();
  const TdxTreeListDrawInfo& d = *info;
  const int rowHeight = tree->DefaultRowHeight();
  const int indent = tree->LevelIndent();
  // The client area inside the control's edge, where PaintTo draws it.
  RECT window, client;
  GetWindowRect(tree->Handle(), &window);
  ::GetClientRect(tree->Handle(), &client);
  POINT origin{0, 0};
  ClientToScreen(tree->Handle(), &origin);
  const int edgeX = origin.x - window.left, edgeY = origin.y - window.top;

  const std::vector<TFloorRow> floorRows = FloorRows(plain);
  HFONT font = tree->Font()->Handle();
  HBRUSH back = CreateSolidBrush(ColorToRGB(tree->Color()));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  HBRUSH frame = GetSysColorBrush(COLOR_GRAYTEXT);
  HBRUSH mark = GetSysColorBrush(COLOR_WINDOWTEXT);
  HBRUSH dots = dxCheckerboardBrush();
  const std::wstring captions[kColumns] = {L"Column 0", L"Column 1", L"Column 2"};
  std::vector<POINT> edges;
  std::vector<DWORD> edgeCounts;

  // One page of the floor: the background, the header captions and their
  // edges in one polyline call, then each row's tree lines (a vertical
  // line runs the whole page in one fill), button and texts.
  auto floorPage = [&](int top) {
    HDC dc = handle();
    const int saved = SaveDC(dc);
    SetViewportOrgEx(dc, edgeX, edgeY, nullptr);
    RECT all{0, 0, client.right, client.bottom};
    FillRect(dc, &all, back);
    RECT header{d.HeaderRow.Left, d.HeaderRow.Top, d.HeaderRow.Right, d.HeaderRow.Bottom};
    FillRect(dc, &header, face);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    edges.clear();
    edgeCounts.clear();
    for (const TdxTreeListHeaderInfo& h : d.Headers) {
      RECT cell{h.ClipRect.Left, h.ClipRect.Top, h.ClipRect.Right, h.ClipRect.Bottom};
      const std::wstring& caption = captions[h.Column % kColumns];
      ExtTextOutW(dc, cell.left + 4, cell.top + 2, ETO_CLIPPED, &cell, caption.c_str(),
                  static_cast<UINT>(caption.size()), nullptr);
      edges.push_back({cell.right - 1, cell.top});
      edges.push_back({cell.right - 1, cell.bottom});
      edges.push_back({cell.left, cell.bottom - 1});
      edges.push_back({cell.right, cell.bottom - 1});
      edgeCounts.push_back(2);
      edgeCounts.push_back(2);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    PolyPolyline(dc, edges.data(), edgeCounts.data(), static_cast<DWORD>(edgeCounts.size()));
    const bool same = (d.Rows.Left % 2) == (d.Rows.Top % 2);
    const int last = std::min(nodes, top + rowsPerPage + 1);
    const int origin = d.Rows.Left;
    const int treeCut = d.Rows.Left + d.TreeColumnWidth;
    // Tree lines with the checkerboard, as dotted lines are drawn.
    SetBkColor(dc, ColorToRGB(same ? tree->TreeLineColor() : tree->Color()));
    SetTextColor(dc, ColorToRGB(same ? tree->Color() : tree->TreeLineColor()));
    auto line = [&](int l, int t, int r, int b) {
      RECT rc{l, t, r, b};
      if (r > l && b > t) FillRect(dc, &rc, dots);
    };
    const int rowsTop = d.Rows.Top;
    const int rowsBottom = std::min<int>(d.Rows.Bottom, rowsTop + (last - top) * rowHeight);
    // Lines running through the page, one fill each: a level whose line
    // passes a row runs on until a row of that level or above.
    for (int k = 0; k < kLevels; ++k) {
      const int x = origin + k * indent + indent / 2 - 1;
      int from = -1;
      for (int i = top; i <= last; ++i) {
        const bool on = i < last && (floorRows[static_cast<size_t>(i)].Through >> k & 1);
        if (on && from < 0) from = i;
        if (!on && from >= 0) {
          line(x, rowsTop + (from - top) * rowHeight, x + 1, rowsTop + (i - top) * rowHeight);
          from = -1;
        }
      }
    }
    for (int i = top; i < last; ++i) {
      const TFloorRow& row = floorRows[static_cast<size_t>(i)];
      const int y = rowsTop + (i - top) * rowHeight;
      const int m = origin + row.Level * indent + indent / 2 - 1;
      const int mid = y + rowHeight / 2;
      const int right = std::min(origin + (row.Level + 1) * indent - 1, treeCut);
      if (row.HasChildren) {
        line(m + 5, mid, right, mid + 1);
        if (!row.First) line(m, y, m + 1, mid - 5);
        if (!row.Last) line(m, mid + 5, m + 1, y + rowHeight);
      } else {
        line(m, mid, right, mid + 1);
        line(m, row.First ? mid : y, m + 1, row.Last ? mid : y + rowHeight);
      }
    }
    SetTextColor(dc, ColorToRGB(tree->Font()->Color()));
    for (int i = top; i < last; ++i) {
      const TFloorRow& row = floorRows[static_cast<size_t>(i)];
      const int y = rowsTop + (i - top) * rowHeight;
      if (row.HasChildren) {
        const int sx = origin + row.Level * indent + (indent - 1 - 9) / 2;
        RECT square{sx, y + rowHeight / 2 - 4, sx + 9, y + rowHeight / 2 + 5};
        FillRect(dc, &square, back);
        FrameRect(dc, &square, frame);
        RECT minus{square.left + 2, square.top + 4, square.right - 2, square.top + 5};
        FillRect(dc, &minus, mark);
      }
      int x = origin + (row.Level + 1) * indent;
      for (int c = 0; c < kColumns; ++c) {
        const TdxTreeListHeaderInfo& h = d.Headers[static_cast<size_t>(c)];
        RECT cell{c == 0 ? x : h.Rect.Left, y, h.Rect.Right, std::min(y + rowHeight, rowsBottom)};
        const std::wstring& t = row.Texts[c];
        ExtTextOutW(dc, cell.left + 2, cell.top + 1, ETO_CLIPPED, &cell, t.c_str(), static_cast<UINT>(t.size()),
                    nullptr);
      }
    }
    RestoreDC(dc, saved);
  };

  // A side's pass: each page moved to outside the timing (the tree list
  // sets its scroll bar there), then painted inside it.
  // The thread clock moves in steps of 10 ms, longer than a page: it is
  // read once around the whole pass (page moves included, on both sides),
  // never summed page by page, where the steps would add up past the wall.
  auto pass = [&](TPaintTimes& times, auto&& scroll, auto&& paint) {
    double wall = 0, scrolling = 0;
    const double cpu0 = ThreadSeconds();
    for (int page = 0; page < pages; ++page) {
      const int top = std::min(page * rowsPerPage, std::max(0, nodes - rowsPerPage));
      const double scroll0 = WallSeconds();
      scroll(top);
      scrolling += WallSeconds() - scroll0;
      const double wall0 = WallSeconds();
      paint(top);
      wall += WallSeconds() - wall0;
    }
    times.Wall.push_back(wall);
    times.Cpu.push_back(ThreadSeconds() - cpu0);
    times.Scroll.push_back(scrolling);
  };
  auto oursScroll = [&](int top) { tree->SetTopIndex(top); };
  auto oursPaint = [&](int) { tree->PaintTo(handle(), 0, 0); };
  // The floor's page move: a plain window of the tree list's size, styles
  // and scroll bars, its scroll bar set and its rows scrolled with plain
  // calls. Moving a page runs through the system's scroll bar and window
  // code, which leaves the processor's caches to the painting that follows
  // it colder than they were: without a move of its own the floor would
  // paint with warm caches what the tree list paints with cold ones.
  TFloorPageWindow floorWindow(tree->Handle(), nodes, rowsPerPage, d.Rows.Top, d.Rows.Bottom);
  auto floorScroll = [&](int top) { floorWindow.MoveTo(top, rowHeight); };

  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    // Each page painted ten times (TARNEL_BENCH_PROFILE_REPEAT times if
    // set), so that the profile is of painting rather than of the scroll
    // bar.
    const char* repeat = std::getenv("TARNEL_BENCH_PROFILE_REPEAT");
    const int times = repeat ? std::max(1, std::atoi(repeat)) : 10;
    auto paintTen = [&](int top) {
      for (int i = 0; i < times; ++i) oursPaint(top);
    };
    TPaintTimes t;
    for (int i = std::atoi(profile); i > 0; --i) pass(t, oursScroll, paintTen);
    std::printf("painting: %.3f s a pass\n", t.WallMedian());
    std::exit(0);
  }

  // With TARNEL_BENCH_PICTURES set to a folder, the last page of each side.
  auto picture = [&](const char* name) {
    if (const char* folder = std::getenv("TARNEL_BENCH_PICTURES"))
      bitmap.SaveToFile(std::string(folder) + "\\" + name + "-" + std::to_string(nodes) + ".bmp");
  };
  TPaintTimes ours, floor;
  for (int round = 0; round < rounds; ++round) {
    pass(ours, oursScroll, oursPaint);
    if (round == 0) picture("treelist");
    pass(floor, floorScroll, floorPage);
    if (round == 0) picture("floor");
  }
  DeleteObject(back);
  std::printf("%d pages of %d rows of %d pixels, painted        wall s    cpu s             wall s    cpu s\n",
              pages, rowsPerPage, rowHeight);
  Report("paint every page", ours, floor, rounds);
  // What a user's scrolling adds on top: the tree list's move to each page
  // and its scroll bar, which a program painting from a flat vector would
  // pay for its own scroll bar as well; kept out of the ratio.
  std::printf("  moving to every page (scroll bar included, not in the ratio): %.3f s wall beside the floor's %.3f s, "
              "median of %d\n",
              TRoundTimes::Median(ours.Scroll), TRoundTimes::Median(floor.Scroll), rounds);
  std::printf("  per node painted: %.3f us beside %.3f us\n", ours.WallMedian() * 1e6 / nodes,
              floor.WallMedian() * 1e6 / nodes);
  std::printf("  private memory per node: %.1f B beside a plain struct's %.1f B (ratio %.2f)\n", result.TreeBytes,
              result.PlainBytes, result.TreeBytes / result.PlainBytes);
  result.Ours = ours.WallMedian();
  result.OursCpu = ours.CpuMedian();
  result.Floor = floor.WallMedian();
  result.FloorCpu = floor.CpuMedian();
  delete form;
  return result;
}

// Time and memory per node at each size beside the smallest: flat means
// linear. A step of more than a quarter is named.
void ReportScale(const std::vector<TSizeResult>& sizes) {
  std::printf("\nscale (per node; beside the first size)\n");
  std::printf("%9s %12s %12s %12s %10s %10s   %s\n", "nodes", "ours us", "ours cpu us", "floor us", "tree B",
              "plain B", "linear?");
  const TSizeResult& base = sizes.front();
  for (const TSizeResult& s : sizes) {
    const double time = s.Ours / s.Nodes, baseTime = base.Ours / base.Nodes;
    const double cpu = s.OursCpu / s.Nodes, baseCpu = base.OursCpu / base.Nodes;
    std::string verdict;
    if (time > 1.25 * baseTime) verdict += "time per node " + std::to_string(time / baseTime).substr(0, 4) + "x; ";
    if (cpu > 1.25 * baseCpu) verdict += "cpu per node " + std::to_string(cpu / baseCpu).substr(0, 4) + "x; ";
    if (s.TreeBytes > 1.25 * base.TreeBytes)
      verdict += "memory per node " + std::to_string(s.TreeBytes / base.TreeBytes).substr(0, 4) + "x; ";
    std::printf("%9d %12.3f %12.3f %12.3f %10.1f %10.1f   %s\n", s.Nodes, time * 1e6, cpu * 1e6,
                s.Floor / s.Nodes * 1e6, s.TreeBytes, s.PlainBytes, verdict.empty() ? "flat" : verdict.c_str());
  }
}

// A page of pick and image cells: a tree list of one page and a half of
// nodes with a text, a pick and an image column whose lists hold `items`
// entries each (the image column's values, descriptions and image
// indexes).
TCustomdxTreeListControl* ListColumnsTree(TForm* form, int items, TCustomImageList* images) {
  auto* tree = new TCustomdxTreeListControl(form);
  tree->SetParent(form);
  tree->SetBounds(0, 0, 600, 480);
  tree->BeginUpdate();
  TdxTreeListColumn* text = tree->CreateColumn(&TdxTreeListColumn::StaticClass(), form);
  auto* pick = static_cast<TdxTreeListPickColumn*>(tree->CreateColumn(&TdxTreeListPickColumn::StaticClass(), form));
  auto* image = static_cast<TdxTreeListImageColumn*>(tree->CreateColumn(&TdxTreeListImageColumn::StaticClass(), form));
  for (TdxTreeListColumn* c : std::initializer_list<TdxTreeListColumn*>{text, pick, image}) c->SetWidth(190);
  TStringList values, descriptions, indexes;
  for (int i = 0; i < items; ++i) {
    values.Add(std::to_string(i));
    descriptions.Add("Пункт " + std::to_string(i));
    indexes.Add(std::to_string(i % 4));
  }
  pick->SetItems(&descriptions);
  image->SetImages(images);
  image->SetDefaultImages(false);
  image->SetShowDescription(true);
  image->SetValues(&values);
  image->SetDescriptions(&descriptions);
  image->SetImageIndexes(&indexes);
  const int rows = 3 * tree->Height() / (2 * std::max(1, tree->DefaultRowHeight()));
  for (int i = 0; i < rows; ++i) {
    TdxTreeListNode* node = tree->Add();
    static_cast<TdxTreeListTextNode*>(node)->CellStrings = {"Вузол " + std::to_string(i),
                                                            "Пункт " + std::to_string(i % items),
                                                            std::to_string(i * 7 % items)};
  }
  tree->EndUpdate();
  return tree;
}

// The same page painted with 10 and with 5,000 items in each list, the
// sides in turns, each round a run of paints per side.
void RunListColumns(int rounds) {
  constexpr int kFew = 10, kMany = 5000, kPaints = 10;
  TForm* form = new TForm(nullptr, TCreateNew{});
  form->SetBounds(0, 0, 640, 520);
  TCustomImageList images(form, 16, 16);
  TBitmap picture;
  picture.SetSize(16, 16);
  for (int i = 0; i < 4; ++i) images.Add(&picture, nullptr);
  TCustomdxTreeListControl* few = ListColumnsTree(form, kFew, &images);
  TCustomdxTreeListControl* many = ListColumnsTree(form, kMany, &images);
  form->Show();
  Application->ProcessMessages();
  TBitmap bitmap;
  bitmap.SetSize(few->Width(), few->Height());
  TRoundTimes fewTimes, manyTimes;
  auto paint = [&](TCustomdxTreeListControl* tree, TRoundTimes& times) {
    times.Run([&] {
      for (int i = 0; i < kPaints; ++i) tree->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    });
  };
  // A first paint of each outside the timing: the painting editors are
  // made and filled once.
  few->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  many->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  for (int round = 0; round < rounds; ++round) {
    paint(few, fewTimes);
    paint(many, manyTimes);
  }
  const double perFew = fewTimes.WallMedian() / kPaints * 1e3, perMany = manyTimes.WallMedian() / kPaints * 1e3;
  std::printf("pick and image cells, a page of %d rows painted (ms a page, medians of %d rounds of %d paints):\n",
              few->GetVisibleRowCount(), rounds, kPaints);
  std::printf("  %d items %8.3f ms (cpu %8.3f)   %d items %8.3f ms (cpu %8.3f)   ratio %.2f wall %.2f cpu   load %s\n",
              kMany, perMany, manyTimes.CpuMean() / kPaints * 1e3, kFew, perFew, fewTimes.CpuMean() / kPaints * 1e3,
              perMany / perFew, manyTimes.CpuMean() / std::max(fewTimes.CpuMean(), 1e-9), LoadAverage().c_str());
  delete form;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "lists") {
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    if (rounds < 1) {
      std::fprintf(stderr, "usage: treelist_bench lists [rounds (1 or more)]\n");
      return 2;
    }
    Startup(TreeListProgramModules());
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    RunListColumns(rounds);
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    Shutdown();
    return 0;
  }
  const int nodes = argc > 1 ? std::atoi(argv[1]) : 0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if ((argc > 1 && nodes != 0 && nodes < 100) || rounds < 1) {
    std::fprintf(stderr, "usage: treelist_bench [nodes (100 or more; 0 for every size)] [rounds (1 or more)]\n");
    return 2;
  }
  Startup(TreeListProgramModules());
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
  std::vector<TSizeResult> results;
  if (nodes)
    results.push_back(RunSize(nodes, rounds));
  else
    for (int n : {10000, 100000, 1000000}) results.push_back(RunSize(n, rounds));
  ReportScale(results);
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  Shutdown();
  return 0;
}
