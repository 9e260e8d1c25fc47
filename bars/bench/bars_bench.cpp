// Benchmark, run by hand: (1) opening a bar combo's drop-down list of 20,
// 1,000 and 5,000 rows, first with a fresh list and then again with the
// same rows, beside filling and showing a plain list box with the same
// texts; (2) restoring a stored layout of one docked, shown tool bar with
// 1,250 to 10,000 links, then laying it out and painting it, beside
// reading the same stored values and drawing the same captions with plain
// GDI. Each figure is the median of interleaved rounds, with the time per
// row or link, so that a cost growing faster than the count shows as a
// growing per-link time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bars/barsmodule.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/inifiles.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The machine's load while the benchmark runs, as Linux reports it (Wine
// shows the Unix root as drive Z:).
std::string Load() {
  FILE* f = std::fopen("Z:\\proc\\loadavg", "r");
  if (!f) return "unknown";
  char line[64] = {};
  std::fgets(line, sizeof line, f);
  std::fclose(f);
  std::string s = line;
  return s.substr(0, s.find(' ', s.find(' ') + 1));
}

std::vector<TModuleStep> BenchModules() {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  // The bar library's steps come before the styles step, the last one.
  modules.insert(modules.end() - 1, {StatusBarModule(), BarsModule()});
  return modules;
}

void Pump() { Application->ProcessMessages(); }

// --- Combo lists -------------------------------------------------------------------------------

void ComboLists() {
  std::printf("\nOpening a combo's list (median of the rounds, per row in microseconds)\n");
  std::printf("%7s %6s  %12s %9s  %12s %9s  %12s %9s\n", "rows", "rounds", "first drop", "/row", "same rows",
              "/row", "plain list", "/row");
  for (int rows : {20, 1000, 5000}) {
    TForm* form = new TForm(nullptr, TCreateNew{});
    form->SetBounds(20, 20, 400, 200);
    form->Show();
    auto* manager = new TdxBarManager(form);
    auto* combo = new TdxBarCombo(form);
    std::vector<std::wstring> texts;
    combo->Items()->BeginUpdate();
    for (int i = 0; i < rows; ++i) {
      std::string text = "Рядок " + std::to_string(i * 7919 % 100003);
      combo->Items()->Add(text);
      texts.push_back(Utf8ToWide(text));
    }
    combo->Items()->EndUpdate();
    (void)manager;
    HWND plain = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"LISTBOX", L"",
                                 WS_POPUP | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0, 0, 200, 150,
                                 form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    const int rounds = rows <= 1000 ? 21 : 7;
    std::vector<double> first, again, baseline;
    for (int round = 0; round < rounds; ++round) {
      // A changed row: the next drop fills the list afresh.
      combo->Items()->SetStrings(0, "Рядок " + std::to_string(round));
      auto start = Clock::now();
      combo->DropDown(40, 60);
      Pump();
      first.push_back(Seconds(start));
      combo->CloseUp();
      start = Clock::now();
      combo->DropDown(40, 60);
      Pump();
      again.push_back(Seconds(start));
      combo->CloseUp();
      start = Clock::now();
      SendMessageW(plain, LB_RESETCONTENT, 0, 0);
      for (const std::wstring& t : texts) SendMessageW(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
      SetWindowPos(plain, HWND_TOPMOST, 40, 60, 200, 150, SWP_SHOWWINDOW | SWP_NOACTIVATE);
      Pump();
      baseline.push_back(Seconds(start));
      ShowWindow(plain, SW_HIDE);
    }
    double f = Median(first), a = Median(again), b = Median(baseline);
    std::printf("%7d %6d  %10.2f ms %9.2f  %10.2f ms %9.2f  %10.2f ms %9.2f\n", rows, rounds, f * 1e3, f * 1e6 / rows,
                a * 1e3, a * 1e6 / rows, b * 1e3, b * 1e6 / rows);
    DestroyWindow(plain);
    delete form;
  }
}

// --- Layout of a long tool bar ------------------------------------------------------------------

const char* const ItemNames[] = {"ButtonA", "ButtonB", "ButtonC", "ButtonD"};

// One shown bar docked at the top with `links` links, every third one
// hidden, stored in reverse recent order.
void WriteLayout(const std::string& file, int links) {
  TMemIniFile ini(file);
  ini.WriteInteger("LayoutForm.Manager1.Main", "BarCount", 1);
  const std::string bar = "LayoutForm.Manager1.Bar0";
  ini.WriteString(bar, "Caption", "Long");
  ini.WriteInteger(bar, "Row", 0);
  ini.WriteInteger(bar, "DockingStyle", dsTop);
  ini.WriteInteger(bar, "Visible", 1);
  ini.WriteInteger(bar, "ItemLinkCount", links);
  for (int k = 0; k < links; ++k) {
    std::string link = bar + ".ItemLink" + std::to_string(k);
    ini.WriteString(link, "ItemName", ItemNames[k % 4]);
    ini.WriteInteger(link, "Visible", k % 3 != 2);
    ini.WriteInteger(link, "UseCount", k);
    ini.WriteInteger(link, "RecentIndex", links - 1 - k);
  }
  ini.UpdateFile();
}

struct TTimes {
  double Restore, Layout, Read, Draw;
};

TTimes LayoutRound(const std::string& file, int links) {
  TTimes t{};
  TForm* form = new TForm(nullptr, TCreateNew{});
  form->SetName("LayoutForm");
  form->SetBounds(0, 0, 800, 400);
  auto* manager = new TdxBarManager(form);
  manager->SetName("Manager1");
  for (const char* name : ItemNames) {
    auto* button = new TdxBarButton(form);
    button->SetBarManager(manager);
    button->SetName(name);
    button->SetCaption(name);
  }
  form->Show();
  Pump();
  auto start = Clock::now();
  manager->RestoreLayoutFromIni(file);
  t.Restore = Seconds(start);
  start = Clock::now();
  Pump();
  TdxBarControl* window = manager->Bars()->Items(0)->Control();
  if (window && window->HandleAllocated()) {
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  t.Layout = Seconds(start);
  if (!window || manager->Bars()->Items(0)->ItemLinks()->Count() != links) {
    std::printf("the bar did not come back whole\n");
    std::exit(1);
  }
  delete form;

  // The floor: the same values read from the same file, and the captions
  // of the links drawn side by side on a bitmap as wide as the bar's row.
  start = Clock::now();
  {
    TMemIniFile ini(file);
    const std::string bar = "LayoutForm.Manager1.Bar0";
    int count = ini.ReadInteger(bar, "ItemLinkCount", 0);
    long long sum = 0;
    for (int k = 0; k < count; ++k) {
      std::string link = bar + ".ItemLink" + std::to_string(k);
      sum += static_cast<long long>(ini.ReadString(link, "ItemName", "").size()) + ini.ReadInteger(link, "Visible", 0) +
             ini.ReadInteger(link, "UseCount", 0) + ini.ReadInteger(link, "RecentIndex", 0);
    }
    if (sum < 0) std::printf(" ");
  }
  t.Read = Seconds(start);
  start = Clock::now();
  {
    TBitmap bitmap;
    bitmap.SetSize(800, 30);
    HDC dc = bitmap.Canvas()->Handle();
    int x = 0;
    for (int k = 0; k < links; ++k) {
      const wchar_t* text = k % 2 ? L"ButtonA" : L"ButtonB";
      SIZE size{};
      GetTextExtentPoint32W(dc, text, 7, &size);
      if (x < 800) TextOutW(dc, x, 4, text, 7);
      x += size.cx + 8;
    }
  }
  t.Draw = Seconds(start);
  return t;
}

void LongBars() {
  std::printf("\nA shown docked bar restored, laid out and painted (median; per link in microseconds)\n");
  std::printf("%7s %6s  %10s %7s  %10s %7s  %10s %7s  %10s %7s\n", "links", "rounds", "restore", "/link", "layout",
              "/link", "read ini", "/link", "plain GDI", "/link");
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  for (int links : {1250, 2500, 5000, 10000}) {
    std::string file = std::string(folder) + "bars_bench_" + std::to_string(links) + ".ini";
    WriteLayout(file, links);
    const int rounds = links <= 2500 ? 7 : 5;
    std::vector<double> restore, layout, read, draw;
    for (int round = 0; round < rounds; ++round) {
      TTimes t = LayoutRound(file, links);
      restore.push_back(t.Restore);
      layout.push_back(t.Layout);
      read.push_back(t.Read);
      draw.push_back(t.Draw);
    }
    DeleteFileA(file.c_str());
    double r = Median(restore), l = Median(layout), i = Median(read), d = Median(draw);
    std::printf("%7d %6d  %8.3f s %7.1f  %8.3f s %7.1f  %8.3f s %7.1f  %8.3f s %7.1f\n", links, rounds, r,
                r * 1e6 / links, l, l * 1e6 / links, i, i * 1e6 / links, d, d * 1e6 / links);
  }
}

} // namespace

int main(int argc, char** argv) {
  try {
    Startup(BenchModules());
    std::printf("bars_bench: load %s at the start\n", Load().c_str());
    bool all = argc < 2;
    std::string only = argc >= 2 ? argv[1] : "";
    if (all || only == "combo") ComboLists();
    if (all || only == "layout") LongBars();
    std::printf("load %s at the end\n", Load().c_str());
  } catch (const Exception& e) {
    std::printf("bars_bench: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
