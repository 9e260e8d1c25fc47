// A growing protocol in the framed list view on a shown form beside the
// system's list view filled the same way, in the same run: each line is
// added with its image and its text in the second column, selected, given
// the focus and scrolled into view, and the window is painted before the
// next line, as a program logging its steps as they happen does (the
// wrapping wizard's protocol during a run). The plain control holds no code
// of ours: a list view on a window of its own class, texts and images given
// to it directly, the same styles, columns and 16 x 16 image list.
//
// Figures: ms a line, each side's median over the rounds, the sides taking
// turns round by round, and the ratio. A second table splits one round of
// our side into adding the item, selecting it and painting.
//
// Usage: protocollist_bench.exe [rounds [lines]] (default 5 rounds of 300
// lines). Run by hand.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/controlsmodule.h"
#include "controls/framed/framedlistview.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

#include <commctrl.h>

using namespace tarnel::controls;

namespace {

// Wide enough for a horizontal scroll bar, as the wizard's fitted column is.
constexpr int kTextColumnWidth = 750;

// Handles every queued message and paints what is due.
void Settle() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::string LineText(int i) {
  char text[96];
  std::snprintf(text, sizeof text, "Закодовано PROCEDURE - UNIT_%06d ", i);
  return text;
}

HBITMAP Square(HDC screen, COLORREF colour) {
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, 16, 16};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// --- The plain control ---------------------------------------------------------------------

class PlainList {
public:
  PlainList() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlainListHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    FHost = CreateWindowExW(0, L"PlainListHost", L"plain", WS_OVERLAPPEDWINDOW, 540, 20, 500, 320, nullptr, nullptr,
                            wc.hInstance, nullptr);
    FList = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS |
                                LVS_SINGLESEL,
                            0, 0, 488, 290, FHost, nullptr, wc.hInstance, nullptr);
    SendMessageW(FList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    FImages = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    HDC screen = GetDC(nullptr);
    for (COLORREF c : {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(160, 160, 0)}) {
      HBITMAP b = Square(screen, c);
      ImageList_AddMasked(FImages, b, RGB(128, 128, 0));
      DeleteObject(b);
    }
    ReleaseDC(nullptr, screen);
    SendMessageW(FList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FImages));
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 40;
    SendMessageW(FList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = kTextColumnWidth;
    SendMessageW(FList, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    ShowWindow(FHost, SW_SHOWNOACTIVATE);
  }
  ~PlainList() {
    DestroyWindow(FHost);
    ImageList_Destroy(FImages);
  }
  void Clear() { SendMessageW(FList, LVM_DELETEALLITEMS, 0, 0); }
  void AddLine(int image, const std::string& text) {
    int index = static_cast<int>(SendMessageW(FList, LVM_GETITEMCOUNT, 0, 0));
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_TEXT;
    item.iItem = index;
    item.iImage = image;
    item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(FList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    std::wstring wide(text.size(), L' ');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = wide.data();
    SendMessageW(FList, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(FList, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    SendMessageW(FList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), TRUE);
    RedrawWindow(FHost, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }

private:
  HWND FHost = nullptr;
  HWND FList = nullptr;
  HIMAGELIST FImages = nullptr;
};

// --- The framed list view ---------------------------------------------------------------------

struct Ours {
  Ours() {
    Form = TCustomForm::Create<TForm>(nullptr);
    Form->SetBounds(20, 20, 500, 320);
    Images = new TImageList(Form);
    HDC screen = GetDC(nullptr);
    for (COLORREF c : {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(160, 160, 0)}) {
      TBitmap bitmap;
      bitmap.SetHandle(Square(screen, c));
      Images->AddMasked(&bitmap, clOlive);
    }
    ReleaseDC(nullptr, screen);
    List = new TRzListView(Form);
    List->SetBounds(0, 0, 488, 290);
    List->SetViewStyle(vsReport);
    List->SetShowColumnHeaders(false);
    List->SetReadOnly(true);
    List->SetRowSelect(true);
    List->SetSmallImages(Images);
    List->Columns()->Add()->SetWidth(40);
    List->Columns()->Add()->SetWidth(kTextColumnWidth);
    List->SetParent(Form);
    Form->Show();
    Settle();
  }
  ~Ours() { delete Form; }
  // The wizard's way of logging a line.
  void AddLine(int image, const std::string& text, double* add = nullptr, double* select = nullptr,
               double* paint = nullptr) {
    double start = WallSeconds();
    TListItem* item = List->Items()->Add();
    item->SetImageIndex(image);
    item->SubItems()->Add(text);
    double added = WallSeconds();
    item->SetSelected(true);
    item->SetFocused(true);
    item->MakeVisible(true);
    double selected = WallSeconds();
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    double painted = WallSeconds();
    if (add) *add += added - start;
    if (select) *select += selected - added;
    if (paint) *paint += painted - selected;
  }
  TForm* Form;
  TImageList* Images;
  TRzListView* List;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  Startup({WindowControlsModule()});
  InitCommonControls();
  Ours ours;
  PlainList plain;
  std::vector<std::string> texts;
  for (int i = 0; i < lines; ++i) texts.push_back(LineText(i));

  std::printf("medians of %d rounds of %d lines, sides in turns; load %s\n", rounds, lines, LoadAverage().c_str());
  std::vector<double> oursTimes, plainTimes;
  double add = 0, select = 0, paint = 0;
  for (int r = 0; r < rounds; ++r) {
    ours.List->Items()->Clear();
    Settle();
    double start = WallSeconds();
    for (int i = 0; i < lines; ++i)
      ours.AddLine(i % 4, texts[static_cast<size_t>(i)], r == 0 ? &add : nullptr, r == 0 ? &select : nullptr,
                   r == 0 ? &paint : nullptr);
    Settle();
    oursTimes.push_back(WallSeconds() - start);
    plain.Clear();
    Settle();
    start = WallSeconds();
    for (int i = 0; i < lines; ++i) plain.AddLine(i % 4, texts[static_cast<size_t>(i)]);
    Settle();
    plainTimes.push_back(WallSeconds() - start);
  }
  double o = TRoundTimes::Median(oursTimes) * 1000 / lines, p = TRoundTimes::Median(plainTimes) * 1000 / lines;
  std::printf("%-28s %10s %10s %8s\n", "a line logged", "ours ms", "plain ms", "ratio");
  std::printf("%-28s %10.3f %10.3f %8.2f\n", "add, select, show, paint", o, p, o / p);
  std::printf("ours, first round, ms a line: add %.3f, select and show %.3f, paint %.3f\n", add * 1000 / lines,
              select * 1000 / lines, paint * 1000 / lines);
  std::printf("load %s\n", LoadAverage().c_str());
  return 0;
}
