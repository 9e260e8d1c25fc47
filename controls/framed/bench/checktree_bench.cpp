// The check tree on a shown form beside a plain tree-view control filled the
// same way, in the same run: each side makes its nodes, changes check marks
// and expands through its own calls, then handles every queued message and
// paints what is due, so that a figure holds what a user waits for. The
// plain control is the system's tree view on a window of its own class, with
// a state image list of four 16 x 16 images, and holds no code of ours: its
// check marks are state images set by TVM_SETITEM.
//
// Scenarios (each side's median over the rounds, the sides taking turns
// round by round):
//   check 2,000    a parent of 2,000 shown children checked as a click
//                  checks it (the cascade down, then up);
//   add 1,000      1,000 children added to a new parent, then expanded;
//   list 2,000     2,000 units listed the way the wizard lists them (each
//                  first at the top, with its images), then painted;
//   add 100,000    100,000 nodes (500 parents of 199 children) added and
//                  every parent expanded.
// The fills run with redrawing off on both sides (BeginUpdate and
// EndUpdate, WM_SETREDRAW on the plain control), as a program filling a
// tree does.
//
// Usage: checktree_bench.exe [rounds [scenario]] (default 5 rounds, every
// scenario; a scenario is picked by a part of its name). Run by hand; with
// a DISPLAY under Xvfb it shows both windows as a user would see them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/controlsmodule.h"
#include "controls/framed/checktree.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/treeview.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

#include <commctrl.h>
#include <psapi.h>

using namespace tarnel::controls;

namespace {

// Handles every queued message and paints what is due, on both sides.
void Settle() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::string UnitName(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "UNIT_%06d", i);
  return text;
}

// --- The plain control ---------------------------------------------------------------------

class PlainTree {
public:
  PlainTree() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlainTreeHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    FHost = CreateWindowExW(0, L"PlainTreeHost", L"plain", WS_OVERLAPPEDWINDOW, 340, 20, 320, 320, nullptr, nullptr,
                            wc.hInstance, nullptr);
    FTree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 4, 4, 300, 280,
                            FHost, nullptr, wc.hInstance, nullptr);
    FImages = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 4; ++i) {
      HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
      HDC dc = CreateCompatibleDC(screen);
      HGDIOBJ old = SelectObject(dc, bitmap);
      RECT r{0, 0, 16, 16};
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      RECT box{2, 2, 15, 15};
      FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      if (i >= 2) {
        RECT mark{5, 5, 12, 12};
        FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      SelectObject(dc, old);
      DeleteDC(dc);
      ImageList_AddMasked(FImages, bitmap, RGB(128, 128, 0));
      DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);
    SendMessageW(FTree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FImages));
    ShowWindow(FHost, SW_SHOWNOACTIVATE);
  }
  ~PlainTree() {
    DestroyWindow(FHost);
    ImageList_Destroy(FImages);
  }
  void Clear() { SendMessageW(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }
  HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const std::string& text, int image = -1) {
    std::wstring wide(text.begin(), text.end());
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | (image >= 0 ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
    insert.item.pszText = wide.data();
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessageW(FTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  void SetState(HTREEITEM item, int state) {
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.state = INDEXTOSTATEIMAGEMASK(state);
    SendMessageW(FTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  }
  // Redrawing off and on again, and the repaint after.
  void Redraw(bool on) {
    SendMessageW(FTree, WM_SETREDRAW, on, 0);
    if (on) InvalidateRect(FTree, nullptr, TRUE);
  }
  void Expand(HTREEITEM item) { SendMessageW(FTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)); }
  HWND Handle() const { return FTree; }

private:
  HWND FHost = nullptr;
  HWND FTree = nullptr;
  HIMAGELIST FImages = nullptr;
};

// --- The check tree ---------------------------------------------------------------------

struct Ours {
  Ours() {
    Form = TCustomForm::Create<TForm>(nullptr);
    Form->SetBounds(20, 20, 320, 320);
    Tree = new TRzCheckTree(Form);
    Tree->SetBounds(4, 4, 300, 280);
    Tree->SetParent(Form);
    Form->Show();
    Settle();
  }
  ~Ours() { delete Form; }
  TForm* Form;
  TRzCheckTree* Tree;
};

// One side's work: made ready outside the timing, timed, then undone.
struct Scenario {
  const char* Name;
  std::function<void()> PrepareOurs, Ours, PreparePlain, Plain;
};

double Once(const std::function<void()>& prepare, const std::function<void()>& work) {
  if (prepare) prepare();
  Settle();
  double start = WallSeconds();
  work();
  Settle();
  return WallSeconds() - start;
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  Startup({WindowControlsModule()});
  InitCommonControls();
  Ours ours;
  PlainTree plain;
  TTreeNodes* nodes = ours.Tree->Items();

  // check 2,000: the parent with its children made once per round.
  TTreeNode* parent = nullptr;
  HTREEITEM plainParent = nullptr;
  std::vector<HTREEITEM> plainChildren;
  auto prepareCheck = [&] {
    nodes->Clear();
    parent = nodes->Add(nullptr, "PARENT");
    for (int i = 0; i < 2000; ++i) nodes->AddChild(parent, UnitName(i));
    parent->Expand(false);
  };
  auto preparePlainCheck = [&] {
    plain.Clear();
    plainChildren.clear();
    plainParent = plain.Insert(nullptr, TVI_LAST, "PARENT");
    for (int i = 0; i < 2000; ++i) plainChildren.push_back(plain.Insert(plainParent, TVI_LAST, UnitName(i)));
    plain.Expand(plainParent);
  };
  // The plain side's cascade: each child, then the parent from its children.
  auto plainCascade = [&](int state) {
    for (HTREEITEM child : plainChildren) plain.SetState(child, state);
    plain.SetState(plainParent, state);
  };

  // Both sides fill with redrawing off, as a program filling a tree does.
  auto addChildren = [&](int parents, int children) {
    nodes->BeginUpdate();
    nodes->Clear();
    for (int p = 0; p < parents; ++p) {
      TTreeNode* top = nodes->Add(nullptr, UnitName(p));
      for (int c = 0; c < children; ++c) nodes->AddChild(top, UnitName(c));
      top->Expand(false);
    }
    nodes->EndUpdate();
  };
  auto addPlainChildren = [&](int parents, int children) {
    plain.Redraw(false);
    plain.Clear();
    for (int p = 0; p < parents; ++p) {
      HTREEITEM top = plain.Insert(nullptr, TVI_LAST, UnitName(p));
      for (int c = 0; c < children; ++c) plain.Insert(top, TVI_LAST, UnitName(c));
      plain.Expand(top);
    }
    plain.Redraw(true);
  };
  // The wizard's listing: each unit first at the top, with image 5.
  auto listUnits = [&](int count) {
    nodes->BeginUpdate();
    nodes->Clear();
    for (int i = 0; i < count; ++i) {
      TTreeNode* node = nodes->AddFirst(nullptr, UnitName(i));
      node->SetImageIndex(5);
      node->SetSelectedIndex(5);
    }
    nodes->EndUpdate();
  };
  auto listPlainUnits = [&](int count) {
    plain.Redraw(false);
    plain.Clear();
    for (int i = 0; i < count; ++i) plain.Insert(nullptr, TVI_FIRST, UnitName(i), 5);
    plain.Redraw(true);
  };

  const Scenario scenarios[] = {
      {"check 2,000 children", prepareCheck, [&] { ours.Tree->ToggleState(parent); }, preparePlainCheck,
       [&] { plainCascade(2); }},
      {"add 1,000, expand", nullptr, [&] { addChildren(1, 1000); }, nullptr, [&] { addPlainChildren(1, 1000); }},
      {"list 2,000 units", nullptr, [&] { listUnits(2000); }, nullptr, [&] { listPlainUnits(2000); }},
      {"add 100,000, expand", nullptr, [&] { addChildren(500, 199); }, nullptr, [&] { addPlainChildren(500, 199); }},
  };

  std::printf("medians of %d rounds, sides interleaved; load %s\n", rounds, LoadAverage().c_str());
  std::printf("%-24s %12s %12s %8s\n", "scenario", "ours s", "plain s", "ratio");
  for (const Scenario& s : scenarios) {
    if (!only.empty() && std::string(s.Name).find(only) == std::string::npos) continue;
    std::vector<double> oursTimes, plainTimes;
    for (int r = 0; r < rounds; ++r) {
      oursTimes.push_back(Once(s.PrepareOurs, s.Ours));
      plainTimes.push_back(Once(s.PreparePlain, s.Plain));
    }
    double o = TRoundTimes::Median(oursTimes), p = TRoundTimes::Median(plainTimes);
    std::printf("%-24s %12.3f %12.3f %8.2f\n", s.Name, o, p, o / p);
    std::fflush(stdout);
  }
  nodes->Clear();
  plain.Clear();
  std::printf("peak working set %.1f MB; load %s\n", PeakMegabytes(), LoadAverage().c_str());
  return 0;
}
