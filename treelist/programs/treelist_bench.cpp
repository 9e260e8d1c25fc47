// Benchmark, run by hand: a column tree list of 100,000 nodes over ten
// levels, fully expanded and scrolled from top to bottom a page at a time
// with every page painted, beside painting the same texts from a flat
// vector with plain GDI calls into a bitmap of the same size, in the same
// run; then the memory a node takes beside a plain struct of the same
// values.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/treelistmodule.h"

#include <psapi.h>

using namespace tarnel::treelist;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNodes = 100000;
constexpr int kLevels = 10;
constexpr int kColumns = 3;
constexpr int kRuns = 5;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The process's committed private memory. Wine leaves PrivateUsage at 0
// and reports the same figure as PagefileUsage.
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PagefileUsage;
}

// Node i's level: at most one deeper than the node before it, spread over
// all ten levels by a fixed hash.
std::vector<int> Levels() {
  std::vector<int> levels(kNodes);
  int previous = -1;
  for (int i = 0; i < kNodes; ++i) {
    const int wanted = static_cast<int>((static_cast<uint32_t>(i) * 2654435761u >> 7) % kLevels);
    levels[i] = std::min(previous + 1, wanted);
    previous = levels[i];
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

void Report(const char* what, double ours, double baseline) {
  std::printf("%-52s %9.3f s  baseline %9.3f s  ratio %5.2f\n", what, ours, baseline, ours / baseline);
}

} // namespace

int main() {
  Startup(TreeListProgramModules());
  const std::vector<int> levels = Levels();

  // Memory: the plain vector first, then the tree beside it.
  const size_t before = PrivateBytes();
  std::vector<TPlainNode> plain;
  plain.reserve(kNodes);
  {
    std::vector<int> lastAt(kLevels, -1);
    for (int i = 0; i < kNodes; ++i) {
      plain.push_back(TPlainNode{Texts(i), levels[i], levels[i] ? lastAt[levels[i] - 1] : -1, true});
      lastAt[levels[i]] = i;
    }
  }
  const size_t afterPlain = PrivateBytes();

  TForm* form = new TForm(nullptr, TCreateNew{});
  form->SetBounds(0, 0, 640, 520);
  auto* tree = new TCustomdxTreeListControl(form);
  tree->SetParent(form);
  tree->SetBounds(0, 0, 600, 480);
  for (int c = 0; c < kColumns; ++c) {
    TdxTreeListColumn* column = tree->CreateColumn(&TdxTreeListColumn::StaticClass(), form);
    column->SetCaption("Column " + std::to_string(c));
    column->SetWidth(c == 0 ? 260 : 150);
  }
  form->Show();
  Application->ProcessMessages();

  auto start = Clock::now();
  const size_t beforeTree = PrivateBytes();
  tree->BeginUpdate();
  {
    std::vector<TdxTreeListNode*> lastAt(kLevels, nullptr);
    for (int i = 0; i < kNodes; ++i) {
      TdxTreeListNode* node = levels[i] ? tree->AddChild(lastAt[levels[i] - 1]) : tree->Add();
      static_cast<TdxTreeListTextNode*>(node)->CellStrings = Texts(i);
      lastAt[levels[i]] = node;
    }
  }
  tree->EndUpdate();
  const size_t afterTree = PrivateBytes();
  const double build = Seconds(start);
  start = Clock::now();
  tree->BeginUpdate();
  for (TdxTreeListNode* node = tree->Items(0); node; node = node->GetNextSibling()) node->Expand(true);
  tree->EndUpdate();
  const double expand = Seconds(start);
  std::printf("built %d nodes in %.3f s, expanded in %.3f s\n", kNodes, build, expand);

  // Paging: the tree list scrolls by a page (which updates its scroll bar)
  // and paints the page; the baseline sets the scroll bar of a plain
  // window of the same size, fills the same bitmap and draws the same
  // rows' texts at the same cell places. Scrolling and painting are timed
  // apart, since Wine spends most of a scroll in the scroll bar.
  TBitmap bitmap;
  bitmap.SetSize(tree->Width(), tree->Height());
  HDC dc = bitmap.Canvas()->Handle();
  const int rowsPerPage = std::max(1, tree->GetVisibleRowCount());
  const int rowHeight = tree->DefaultRowHeight();
  std::vector<std::wstring> flat;
  flat.reserve(static_cast<size_t>(kNodes) * kColumns);
  for (const TPlainNode& n : plain)
    for (const std::string& t : n.Texts) flat.push_back(Utf8ToWide(t));
  HFONT font = tree->Font()->Handle();
  HBRUSH back = GetSysColorBrush(COLOR_WINDOW);
  const int widths[kColumns] = {260, 150, 150};

  HWND plainWindow = CreateWindowExW(0, L"STATIC", L"plain", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0,
                                     tree->Width(), tree->Height(), nullptr, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
  std::vector<double> oursScroll, oursPaint, plainScroll, plainPaint;
  int pages = 0;
  for (int run = 0; run < kRuns; ++run) {
    double scroll = 0, paint = 0;
    pages = 0;
    tree->SetTopIndex(0);
    for (int top = 0; top < kNodes; top += rowsPerPage, ++pages) {
      start = Clock::now();
      tree->SetTopIndex(top);
      scroll += Seconds(start);
      start = Clock::now();
      tree->PaintTo(dc, 0, 0);
      paint += Seconds(start);
    }
    oursScroll.push_back(scroll);
    oursPaint.push_back(paint);

    start = Clock::now();
    for (int top = 0; top < kNodes; top += rowsPerPage) {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, kNodes - 1,
                      static_cast<UINT>(rowsPerPage), top, 0};
      SetScrollInfo(plainWindow, SB_VERT, &info, TRUE);
    }
    plainScroll.push_back(Seconds(start));
    start = Clock::now();
    HGDIOBJ oldFont = SelectObject(dc, font);
    for (int top = 0; top < kNodes; top += rowsPerPage) {
      RECT all{0, 0, tree->Width(), tree->Height()};
      FillRect(dc, &all, back);
      for (int row = 0; row < rowsPerPage && top + row < kNodes; ++row) {
        const int i = top + row;
        int x = 12 + 16 * (plain[i].Level + 1);
        for (int c = 0; c < kColumns; ++c) {
          const std::wstring& t = flat[static_cast<size_t>(i) * kColumns + c];
          RECT cell{x, 20 + row * rowHeight, x + widths[c], 20 + (row + 1) * rowHeight};
          ExtTextOutW(dc, cell.left + 2, cell.top + 1, ETO_OPAQUE | ETO_CLIPPED, &cell, t.c_str(),
                      static_cast<UINT>(t.size()), nullptr);
          x += widths[c];
        }
      }
    }
    SelectObject(dc, oldFont);
    plainPaint.push_back(Seconds(start));
  }
  DestroyWindow(plainWindow);
  std::vector<double> oursTotal, plainTotal;
  for (int run = 0; run < kRuns; ++run) {
    oursTotal.push_back(oursScroll[run] + oursPaint[run]);
    plainTotal.push_back(plainScroll[run] + plainPaint[run]);
  }
  std::printf("%d pages of %d rows, %d runs, medians:\n", pages, rowsPerPage, kRuns);
  Report("paint every page", Median(oursPaint), Median(plainPaint));
  Report("scroll a page (scroll bar included)", Median(oursScroll), Median(plainScroll));
  Report("scroll top to bottom, paint every page", Median(oursTotal), Median(plainTotal));

  const double perNodeTree = static_cast<double>(afterTree - beforeTree) / kNodes;
  const double perNodePlain = static_cast<double>(afterPlain - before) / kNodes;
  std::printf("%-52s %9.1f B  baseline %9.1f B  ratio %5.2f\n", "private memory per node", perNodeTree, perNodePlain,
              perNodeTree / perNodePlain);
  delete form;
  Shutdown();
  return 0;
}
