// Scrolling a laid-out table view by a few records or a few pixels: the
// kept rows are shifted instead of laid out anew, the site's pixels move
// and only the uncovered strip is repainted; what the window then shows is
// what a full repaint at the new position shows. Background bitmaps and the
// other cases where moved pixels would be wrong repaint the whole view.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "grid/controller/gridtablecontroller.h"
#include "grid/table/gridtableoptions.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/controls/screen.h"
#include "platform/controls/windowscroll.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/activationtesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

// Keeps the region of every paint the site and its child windows (the
// scroll bars) receive, in the site's client coordinates, so that a repaint
// made at once (the site's Update) is not lost to the test.
class TPaintRegionWatch {
public:
  explicit TPaintRegionWatch(HWND window) : FWindow(window), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    Current = this;
    Watch(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM self) -> BOOL {
          reinterpret_cast<TPaintRegionWatch*>(self)->Watch(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }
  ~TPaintRegionWatch() {
    for (const TWatched& w : FWatched) SetWindowLongPtrW(w.Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w.Previous));
    Current = nullptr;
    DeleteObject(FRegion);
  }
  // The painted regions so far, with what is still waiting to be painted.
  HRGN Region() {
    for (const TWatched& w : FWatched) Add(w.Window);
    return FRegion;
  }

private:
  struct TWatched {
    HWND Window;
    WNDPROC Previous;
  };
  void Watch(HWND window) {
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TPaintRegionWatch::Proc)));
    FWatched.push_back({window, previous});
  }
  // Adds what waits to be painted in `window`.
  void Add(HWND window) {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(window, update, FALSE) != NULLREGION) {
      POINT origin{0, 0};
      MapWindowPoints(window, FWindow, &origin, 1);
      OffsetRgn(update, origin.x, origin.y);
      CombineRgn(FRegion, FRegion, update, RGN_OR);
    }
    DeleteObject(update);
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TPaintRegionWatch* self = Current;
    if (message == WM_PAINT) self->Add(window);
    for (const TWatched& w : self->FWatched)
      if (w.Window == window) return CallWindowProcW(w.Previous, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  static inline TPaintRegionWatch* Current = nullptr;
  HWND FWindow;
  HRGN FRegion;
  std::vector<TWatched> FWatched;
};

std::vector<uint32_t> Pixels(TBitmap& bitmap) {
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * bitmap.Width()], bitmap.ScanLine(y),
                static_cast<size_t>(bitmap.Width()) * 4);
  return pixels;
}

int RegionArea(HRGN region) {
  DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  GetRegionData(region, size, data);
  auto* rects = reinterpret_cast<RECT*>(data->Buffer);
  int area = 0;
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    area += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
  return area;
}

class PixelScrolling : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    Fill(30);
    Relayout();
    // Five whole rows and seven pixels of a sixth.
    LayOutRows(5 * kRowHeight + 7);
  }
  // Sizes the grid so that its rows area is that high.
  void LayOutRows(int rowsHeight) { LayOut(Grid->Height() - Rows()->RowsAreaBounds().Height() + rowsHeight); }
  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }
  HWND Site() { return View->GetSite()->Handle(); }
  // Starts from a fresh full layout with that record on top.
  void StartAt(int top) {
    Controller()->SetTopRecordIndex(top);
    Relayout();
    ASSERT_EQ(Controller()->TopRecordIndex(), top);
  }

  // The rows shown, with their records, bounds, indicator cells and where
  // their cells' editors draw.
  struct TRowLayout {
    TcxCustomGridRecord* Record;
    TRect Bounds, Indicator;
    std::vector<TRect> Editors;
    bool operator==(const TRowLayout&) const = default;
  };
  std::vector<TRowLayout> RowLayouts() {
    std::vector<TRowLayout> rows;
    for (int i = 0; i < Rows()->Count(); ++i) {
      TcxCustomGridRecordViewInfo* row = Rows()->FindItem(i);
      if (!row) {
        rows.push_back(TRowLayout{});
        continue;
      }
      TRowLayout layout{row->GridRecord(), row->Bounds,
                        Info()->IndicatorViewInfo()->GetRowItemBounds(row->GridRecord()), {}};
      if (auto* data = dynamic_cast<TcxGridDataRowViewInfo*>(row))
        for (int c = 0; c < data->CellCount(); ++c) {
          TcxGridDataCellViewInfo* cell = data->FindCell(c);
          layout.Editors.push_back(cell && cell->EditViewInfo() ? cell->EditViewInfo()->Bounds : TRect{});
        }
      rows.push_back(layout);
    }
    return rows;
  }

  // What the window shows after `scroll`, rebuilt from a picture of before:
  // the pixels every scroll call moved, and a full paint of the new state
  // wherever the window was invalidated. Equal to a full repaint when the
  // scroll moved the right pixels and invalidated enough.
  struct TShown {
    bool Equal;
    int ScrollCalls;
    int RepaintedArea;
    int ClientArea;
  };
  TShown ShowAfter(const std::function<void()>& scroll) {
    PumpMessages();
    HWND site = Site();
    RECT client;
    GetClientRect(site, &client);
    TRect origin = ClientOnPicture(View->GetSite(), TRect{});
    auto shown = RenderControl(View->GetSite());
    RedrawWindow(site, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    TRecordingWindowScroll scrolls;
    TPaintRegionWatch watch(site);
    scroll();
    HRGN repainted = watch.Region();
    auto expected = RenderControl(View->GetSite());
    HDC dc = shown->Canvas()->Handle();
    for (const TRecordingWindowScroll::TCall& call : scrolls.Calls) {
      TBitmap before;
      before.SetPixelFormat(pf32bit);
      before.SetSize(shown->Width(), shown->Height());
      BitBlt(before.Canvas()->Handle(), 0, 0, shown->Width(), shown->Height(), dc, 0, 0, SRCCOPY);
      // Pixels land anywhere in the client area, clipped to it.
      HRGN clip = CreateRectRgn(origin.Left + client.left, origin.Top + client.top, origin.Left + client.right,
                                origin.Top + client.bottom);
      SelectClipRgn(dc, clip);
      DeleteObject(clip);
      TRect s = call.HasScroll ? call.Scroll : TRect{client.left, client.top, client.right, client.bottom};
      BitBlt(dc, origin.Left + s.Left + call.DX, origin.Top + s.Top + call.DY, s.Width(), s.Height(),
             before.Canvas()->Handle(), origin.Left + s.Left, origin.Top + s.Top, SRCCOPY);
      SelectClipRgn(dc, nullptr);
    }
    HRGN onPicture = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(onPicture, repainted, nullptr, RGN_COPY);
    OffsetRgn(onPicture, origin.Left, origin.Top);
    SelectClipRgn(dc, onPicture);
    BitBlt(dc, 0, 0, shown->Width(), shown->Height(), expected->Canvas()->Handle(), 0, 0, SRCCOPY);
    SelectClipRgn(dc, nullptr);
    DeleteObject(onPicture);
    TShown result{Pixels(*shown) == Pixels(*expected), static_cast<int>(scrolls.Calls.size()),
                  RegionArea(repainted), (client.right - client.left) * (client.bottom - client.top)};
    if (!result.Equal)
      if (const char* out = getenv("TARNEL_GRAPHICS_OUT")) {
        static int failure = 0;
        std::string name = std::string(out) + "/pixel-scroll-" + std::to_string(++failure);
        SavePicture(*shown, name + "-shown.bmp");
        SavePicture(*expected, name + "-expected.bmp");
      }
    return result;
  }
};

TEST_F(PixelScrolling, ScrollingByAFewRecordsKeepsTheLayoutsAFullLayoutMakes) {
  struct Case {
    const char* name;
    int from, to;
    bool offsets;  // shifted, or laid out anew
  };
  // 30 records, five whole rows shown: the last top is 25.
  const Case cases[] = {
      {"one down", 4, 5, true},
      {"one up", 4, 3, true},
      {"three down", 4, 7, true},
      {"three up", 7, 4, true},
      {"more than are shown", 4, 14, false},
      {"more than are shown, back", 14, 4, false},
      {"onto the last top", 24, 25, true},
      {"past the last top, clamped", 23, 29, true},
      {"to the first, clamped", 2, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(c.from);
    TcxCustomGridRecordViewInfo* second = Rows()->FindItem(1);
    TRecordingWindowScroll scrolls;
    Controller()->SetTopRecordIndex(c.to);
    std::vector<TRowLayout> shifted = RowLayouts();
    int visible = Rows()->FullyVisibleRowCount();
    EXPECT_EQ(scrolls.Calls.size(), c.offsets ? 1u : 0u);
    if (c.offsets && c.to == c.from + 1) { EXPECT_EQ(Rows()->FindItem(0), second) << "a kept row keeps its layout"; }
    Relayout();
    EXPECT_EQ(RowLayouts(), shifted);
    EXPECT_EQ(Rows()->FullyVisibleRowCount(), visible);
  }
}

TEST_F(PixelScrolling, RowsTakenForOtherRecordsKeepNothingOfTheirOldOnes) {
  // Rows that leave the area serve the records that come in: neither the
  // old record, a watch on a cell, the mouse state nor the focused cell may
  // stay with them.
  struct Case {
    const char* name;
    int from, to;
    int watchedRow;  // a row whose record leaves
  };
  const Case cases[] = {
      {"three down, shifted", 4, 7, 0},
      {"three up, shifted", 7, 4, 5},
      {"a page down, laid out anew", 4, 14, 0},
      {"a page up, laid out anew", 14, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(c.from);
    Controller()->SetFocusedRecordIndex(c.from + 1);
    Controller()->SetFocusedItem(View->Columns(0));
    Relayout();
    ASSERT_EQ(Controller()->TopRecordIndex(), c.from);
    auto* watched = dynamic_cast<TcxGridDataRowViewInfo*>(Rows()->FindItem(c.watchedRow));
    ASSERT_NE(watched, nullptr);
    const int leaving = watched->GridRecord()->Index();
    TcxGridDataCellViewInfo* cell = watched->Cells(1);
    Info()->AddWatchedCell(cell);
    cell->SetState(gcsHot);

    Controller()->SetTopRecordIndex(c.to);
    ASSERT_EQ(Controller()->TopRecordIndex(), c.to);
    EXPECT_FALSE(Info()->IsCellAlive(cell)) << "the watch on a cell of a row that left";
    // Neither shown nor focused, the record that left is released.
    EXPECT_EQ(View->ViewData()->FindRecord(leaving), nullptr) << "the record that left is still made";
    TcxCustomGridRecord* focused = View->ViewData()->GetRecordByIndex(c.from + 1);
    TcxGridTableDataCellViewInfo* focusedCell = View->Columns(0)->GetFocusedCellViewInfo();
    EXPECT_EQ(focusedCell ? focusedCell->GridRecord() : nullptr, focused->ViewInfo ? focused : nullptr);
    for (int i = 0; i < Rows()->Count(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Rows()->FindItem(i));
      ASSERT_NE(row, nullptr);
      TcxCustomGridRecord* record = row->GridRecord();
      ASSERT_EQ(record, View->ViewData()->GetRecordByIndex(c.to + i));
      EXPECT_EQ(record->ViewInfo, row);
      ASSERT_NE(row->IndicatorItem(), nullptr);
      EXPECT_EQ(row->IndicatorItem()->RowViewInfo(), row);
      const std::string texts[] = {"Name " + std::to_string(c.to + i), "City " + std::to_string((c.to + i) % 3),
                                   "Note " + std::to_string(c.to + i)};
      for (int k = 0; k < row->CellCount(); ++k) {
        TcxGridDataCellViewInfo* shown = row->Cells(k);
        EXPECT_EQ(shown->GridRecord(), record);
        EXPECT_EQ(shown->Text, texts[k]);
        EXPECT_EQ(shown->State(), gcsNormal);
        EXPECT_EQ(shown->Selected(), View->DrawRecordItemSelected(record, View->Columns(k)))
            << "a selection kept from the old record";
      }
    }
  }
}

TEST_F(PixelScrolling, RowsOfTwoHeightsFillTheAreaAsAFullLayoutDoes) {
  // Grouped by "City": group rows are taller than data rows. The rows
  // area ends 3 pixels into the sixth row.
  View->Columns(1)->SetGroupIndex(0);
  View->ViewData()->Expand(false);
  LayOutRows(kGroupRowHeight + 5 * kRowHeight - 3);
  struct Case {
    const char* name;
    int from, to;
  };
  const Case cases[] = {
      // A group row leaves, a shorter data row comes: one more row fits.
      {"a group row scrolled out", 0, 1},
      // A group row comes back: the last row no longer shows at all.
      {"a group row scrolled in", 1, 0},
      {"three rows across a group", 9, 12},
      {"three rows back across a group", 12, 9},
  };
  // The controller keeps a view of unequal rows at the top, so the layout
  // is shifted by hand from one first record to the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info()->FirstRecordIndexOverride = c.from;
    Relayout();
    Info()->FirstRecordIndexOverride = c.to;
    Info()->DoOffset(c.to - c.from, 0, 0);
    std::vector<TRowLayout> shifted = RowLayouts();
    Relayout();
    EXPECT_EQ(RowLayouts(), shifted);
  }
  Info()->FirstRecordIndexOverride = -1;
}

TEST_F(PixelScrolling, RowsOfTwoHeightsGiveTheScrollBarThePageALayoutCounts) {
  // Grouped by "City" and expanded: group rows are taller than data rows,
  // so the page the scroll bar shows comes from a layout.
  View->OptionsView()->SetScrollBars(ssVertical);
  View->Columns(1)->SetGroupIndex(0);
  View->ViewData()->Expand(false);
  LayOutRows(kGroupRowHeight + 5 * kRowHeight - 3);
  TcxControlScrollBar* bar = View->GetSite()->VScrollBar();
  for (int top : {0, 1, 4, 11, 12, 20}) {
    SCOPED_TRACE(top);
    StartAt(top);
    ASSERT_FALSE(View->IsEqualHeightRecords());
    ASSERT_TRUE(bar->Data.Visible);
    EXPECT_EQ(bar->Data.Position, Controller()->TopRecordIndex());
    // A layout made only for counting, asked now, agrees with the rows
    // the view shows.
    const int counted = Controller()->GetVisibleRecordCount(Controller()->TopRecordIndex(), true);
    EXPECT_EQ(counted, Rows()->FullyVisibleRowCount());
    EXPECT_EQ(bar->Data.PageSize, counted);
  }
  // Shifted by a key instead of laid out anew.
  StartAt(4);
  View->DataController()->ChangeFocusedRowIndex(4);
  ASSERT_TRUE(HoldFocus(View->GetSite()));
  PressKey(VK_UP);
  PumpMessages();
  EXPECT_EQ(Controller()->TopRecordIndex(), 3);
  EXPECT_EQ(bar->Data.PageSize, Controller()->GetVisibleRecordCount(3, true));
}

// With cell auto-height a record whose note wraps over several lines is a
// tall row: moved to with the keys it comes into view whole, and the
// scroll bar can reach it.
TEST_F(PixelScrolling, ATallRowOfAutoHeightCellsScrollsFullyIntoView) {
  View->OptionsView()->SetScrollBars(ssVertical);
  View->OptionsView()->SetDataRowHeight(0);
  View->OptionsView()->SetCellAutoHeight(true);
  constexpr int kTall = 9;
  View->DataController()->SetValue(kTall, 2, Variant(std::string("one two three four five six seven eight nine ten eleven twelve")));
  LayOutRows(5 * kRowHeight + 7);
  EXPECT_FALSE(View->IsEqualHeightRecords()) << "rows take the height their cells need";
  StartAt(0);
  View->DataController()->ChangeFocusedRowIndex(0);
  ASSERT_TRUE(HoldFocus(View->GetSite()));
  for (int i = 0; i < kTall; ++i) PressKey(VK_DOWN);
  PumpMessages();
  Relayout();
  ASSERT_EQ(Controller()->FocusedRecordIndex(), kTall);
  auto* tall = dynamic_cast<TcxCustomGridRecordViewInfo*>(View->ViewData()->Records(kTall)->ViewInfo);
  ASSERT_NE(tall, nullptr) << "the focused row is shown";
  const TRect area = Rows()->RowsAreaBounds();
  EXPECT_GT(tall->Bounds.Height(), 2 * kRowHeight) << "the note's lines make the row tall";
  EXPECT_GE(tall->Bounds.Top, area.Top);
  EXPECT_LE(tall->Bounds.Bottom, area.Bottom) << "the whole row is in view";
  TcxControlScrollBar* bar = View->GetSite()->VScrollBar();
  EXPECT_TRUE(bar->Data.Visible);
  EXPECT_EQ(bar->Data.Position, Controller()->TopRecordIndex());
}

TEST_F(PixelScrolling, TheWindowShowsAfterAScrollWhatAFullRepaintShows) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int from, to;
    bool movesPixels;  // or repaints the rows, too few of them kept
  };
  const Case cases[] = {
      {"one down", [] {}, 4, 5, true},
      {"one up", [] {}, 4, 3, true},
      {"three down", [] {}, 4, 7, true},
      {"two up", [] {}, 6, 4, true},
      {"the focused row moving", [this] { View->DataController()->SetFocusedRowIndex(5); }, 4, 5, true},
      {"with the new-item row", [this] { View->OptionsView()->SetNewItemRow(true); }, 4, 6, true},
      // Shifted layouts, but the whole rows are new: a page down or up.
      {"a page down", [] {}, 4, 8, false},
      {"a page up", [] {}, 8, 4, false},
      {"a page down past the focused row", [this] { View->DataController()->SetFocusedRowIndex(5); }, 4, 8, false},
      {"a page down onto the focused row", [this] { View->DataController()->SetFocusedRowIndex(9); }, 4, 8, false},
      {"a page up onto the focused row", [this] { View->DataController()->SetFocusedRowIndex(5); }, 8, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Relayout();
    StartAt(c.from);
    // A row that stays in view keeps its layout.
    TcxCustomGridRecordViewInfo* comesToTop = c.from < c.to ? Rows()->FindItem(c.to - c.from) : nullptr;
    TShown shown = ShowAfter([&] { Controller()->SetTopRecordIndex(c.to); });
    EXPECT_EQ(shown.ScrollCalls, c.movesPixels ? 1 : 0);
    EXPECT_TRUE(shown.Equal);
    EXPECT_LT(shown.RepaintedArea, shown.ClientArea) << "only the rows are repainted";
    if (comesToTop) {
      EXPECT_EQ(Rows()->FindItem(0), comesToTop) << "the layout was shifted";
    }
  }
}

TEST_F(PixelScrolling, KeysAndLineStepsPastTheEdgeMoveThePixels) {
  struct Case {
    const char* name;
    int focused;
    std::function<void()> scroll;
    int top;
  };
  const Case cases[] = {
      {"Down from the last whole row", 8, [] { PressKey(VK_DOWN); }, 5},
      {"Up from the top row", 4, [] { PressKey(VK_UP); }, 3},
      {"a line down", 8, [this] {
         int position = 0;
         Controller()->Scroll(sbVertical, scLineDown, position);
       }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(4);
    View->DataController()->ChangeFocusedRowIndex(c.focused);
    ASSERT_TRUE(HoldFocus(View->GetSite()));
    TShown shown = ShowAfter(c.scroll);
    EXPECT_EQ(Controller()->TopRecordIndex(), c.top);
    EXPECT_EQ(shown.ScrollCalls, 1);
    EXPECT_TRUE(shown.Equal);
  }
}

TEST_F(PixelScrolling, WhereMovedPixelsWouldBeWrongTheWholeViewRepaints) {
  // Columns 240 pixels wide in a narrower site, so they can scroll sideways.
  Grid->SetWidth(200);
  Relayout();
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(8, 8);
  tile.Canvas()->Brush()->SetColor(clYellow);
  tile.Canvas()->FillRect(Rect(0, 0, 8, 4));
  tile.Canvas()->Brush()->SetColor(clAqua);
  tile.Canvas()->FillRect(Rect(0, 4, 8, 8));
  using Bitmaps = TcxGridTableBackgroundBitmaps;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool sideways;
    bool moves;
  };
  auto bitmap = [&](int index) { return [&, index] { View->BackgroundBitmaps()->SetByIndex(index, &tile); }; };
  const Case cases[] = {
      {"plain rows", [] {}, false, true},
      {"plain columns", [] {}, true, true},
      {"the view's background bitmap", bitmap(0), false, false},
      {"a content bitmap", bitmap(Bitmaps::bbContent), false, false},
      {"a group bitmap", bitmap(Bitmaps::bbGroup), false, false},
      {"a footer bitmap, rows", bitmap(Bitmaps::bbFooter), false, false},
      {"a footer bitmap, columns", bitmap(Bitmaps::bbFooter), true, false},
      {"a header bitmap, rows", bitmap(Bitmaps::bbHeader), false, true},
      {"a header bitmap, columns", bitmap(Bitmaps::bbHeader), true, false},
      {"the new-item row's info text, rows", [this] { View->OptionsView()->SetNewItemRow(true); }, false, true},
      {"the new-item row's info text, columns", [this] { View->OptionsView()->SetNewItemRow(true); }, true, false},
      {"the new-item row without info text, columns", [this] {
         View->OptionsView()->SetNewItemRow(true);
         View->OptionsView()->SetNewItemRowInfoText("");
       }, true, true},
  };
  TBitmap none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < View->BackgroundBitmaps()->Count(); ++i) View->BackgroundBitmaps()->SetByIndex(i, &none);
    View->OptionsView()->SetNewItemRow(false);
    View->OptionsView()->SetNewItemRowInfoText(cxGridNewItemRowInfoText);
    Controller()->SetLeftPos(0);
    c.arrange();
    StartAt(4);
    TShown shown = ShowAfter([&] {
      if (c.sideways)
        Controller()->SetLeftPos(30);
      else
        Controller()->SetTopRecordIndex(6);
    });
    EXPECT_EQ(shown.ScrollCalls, c.moves ? 1 : 0);
    EXPECT_TRUE(shown.Equal);
    if (c.moves)
      EXPECT_LT(shown.RepaintedArea, shown.ClientArea);
    else
      EXPECT_EQ(shown.RepaintedArea, shown.ClientArea) << "the whole view repaints";
  }
}

TEST_F(PixelScrolling, TheWheelMovesTheRowsPixelsByTheSystemsLines) {
  // The wheel scrolls only a view that shows its vertical scroll bar.
  View->OptionsView()->SetScrollBars(ssVertical);
  LayOutRows(5 * kRowHeight + 7);
  ASSERT_TRUE(View->GetSite()->GetVScrollBarVisible());
  const int lines = Mouse->WheelScrollLines();
  ASSERT_GT(lines, 0);
  struct Case {
    const char* name;
    int from;
    int notches;  // away from the user (down) when positive
    int top;
  };
  // 30 records, five whole rows shown: the last top is 25.
  const Case cases[] = {
      {"a notch down", 4, 1, 4 + lines},
      {"a notch up", 12, -1, 12 - lines},
      {"two notches down", 4, 2, 4 + 2 * lines},
      {"down onto the last top", 25 - lines, 1, 25},
      {"down past the last top, clamped", 24, 1, 25},
      {"up past the first, clamped", 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(c.from);
    ASSERT_TRUE(HoldFocus(View->GetSite()));
    POINT p{60, Rows()->RowsAreaBounds().Top + 5};
    ClientToScreen(Site(), &p);
    TShown shown = ShowAfter([&] {
      for (int i = 0; i < std::abs(c.notches); ++i)
        SendMessageW(Site(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.notches > 0 ? -WHEEL_DELTA : WHEEL_DELTA)),
                     MAKELPARAM(p.x, p.y));
    });
    EXPECT_EQ(Controller()->TopRecordIndex(), c.top);
    EXPECT_EQ(View->GetSite()->VScrollBar()->Position(), c.top);
    EXPECT_GE(shown.ScrollCalls, 1);
    EXPECT_TRUE(shown.Equal);
    EXPECT_LT(shown.RepaintedArea, shown.ClientArea) << "only strips are repainted";
    std::vector<TRowLayout> scrolled = RowLayouts();
    Relayout();
    EXPECT_EQ(RowLayouts(), scrolled);
  }
}

}  // namespace

