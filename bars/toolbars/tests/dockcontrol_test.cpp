// Dock controls: toolbars in rows and columns, squeezed rows, whole rows
// and the rest of the space, the bands that decide where a drop goes (rows
// of far-edge docks counted from their far side during drags), the dock
// zone, sunken borders, a placed dock turning its toolbars, hiding its bars
// with its window and showing them with the next, its design-time frame and
// size, and double clicks that start customizing.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/toolbars/bardrag.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/barbackgrounds.h"
#include "platform/controls/actions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A shown form with a manager; bars of glyph buttons docked at the top.
struct TDockForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  explicit TDockForm(int width = 800) {
    Form->SetBounds(0, 0, width, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Form->Show();
    PumpMessages();
  }
  TdxDockControl* Top() const { return Manager->Bars()->DockControls(dsTop); }
  TdxBar* AddBar(int buttons, int row = 0, int left = 0, TdxBarDockingStyle style = dsTop) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetRow(row);
    bar->SetDockedLeft(left);
    bar->SetDockedTop(left);
    for (int i = 0; i < buttons; ++i) {
      auto* button = new TdxBarButton(Form.get());
      button->SetBarManager(Manager);
      bar->ItemLinks()->Add(button);
    }
    bar->SetDockingStyle(style);
    bar->SetVisible(true);
    PumpMessages();
    return bar;
  }
  // Makes the top dock's client `width` wide.
  void SetDockWidth(int width) {
    Form->SetBounds(0, 0, Form->Width() - Top()->ClientWidth() + width, Form->Height());
    PumpMessages();
  }
  // Drags a docked bar by its grip (4 pixels in, at mid-height) to a point
  // of `dock`'s client coordinates and drops it there.
  void DragBar(TdxBar* bar, TdxDockControl* dock, TPoint to) {
    TdxBarControl* c = bar->Control();
    TRect margins = c->NonClientMargins();
    TPoint grip{4 - margins.Left, c->Height() / 2 - margins.Top};
    SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.X, grip.Y));
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(grip.X, grip.Y));
    TPoint p = Form->ScreenToClient(dock->ClientToScreen(to));
    PostMessageW(Form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    PostMessageW(Form->Handle(), WM_LBUTTONUP, 0, 0);
    PumpMessages();
    PumpUntil([] { return !dxBarDragging(); }, 3000);
    PumpMessages();
  }
};
} // namespace

TEST(DockControl, AToolbarWithRoomSitsWhereItAsksAndSizesTheDock) {
  TDockForm f(800);
  f.SetDockWidth(750);
  TdxBar* bar = f.AddBar(4, 0, 40);
  TdxBarControl* c = bar->Control();
  EXPECT_EQ(c->Left(), 40);
  EXPECT_EQ(c->Width(), c->GetMaxLength());
  EXPECT_EQ(f.Top()->Height(), c->Height());
  EXPECT_EQ(f.Top()->RowCount(), 1);
  // A sunken border adds a pixel on each side; the toolbar keeps its place
  // in the client area.
  f.Manager->SetSunkenBorder(true);
  f.Top()->RefreshFrames();
  PumpMessages();
  EXPECT_EQ(f.Top()->Height(), c->Height() + 2);
  EXPECT_EQ(f.Top()->ClientHeight(), c->Height());
  EXPECT_EQ(f.Top()->GetTotalSize(), c->Height() + 2);
}

TEST(DockControl, ASqueezedRowKeepsEachToolbarsLeastLength) {
  TDockForm f;
  TdxBar* first = f.AddBar(8, 0, 0);
  TdxBar* second = f.AddBar(8, 0, 400);
  int maxLen = first->Control()->GetMaxLength();
  f.SetDockWidth(maxLen + maxLen / 2);
  TdxBarControl* a = first->Control();
  TdxBarControl* b = second->Control();
  ASSERT_EQ(f.Top()->RowCount(), 1);
  EXPECT_EQ(a->Left(), 0);
  EXPECT_LE(a->Left() + a->Width(), b->Left()) << "no overlap";
  EXPECT_GE(b->Width(), b->GetMinLength());
  EXPECT_EQ(b->Left() + b->Width(), f.Top()->ClientWidth()) << "the cut last toolbar reaches the row's end";
  EXPECT_TRUE(a->Truncated() || b->Truncated());
  EXPECT_TRUE(b->Truncated() ? b->HasMarkButton() : a->HasMarkButton());
  EXPECT_EQ(a->Height(), b->Height()) << "a row is as thick for every toolbar";
}

TEST(DockControl, WholeRowsAndTheRestOfTheSpace) {
  TDockForm f;
  TdxBar* whole = f.AddBar(2, 0, 0);
  whole->SetWholeRow(true);
  TdxBar* other = f.AddBar(2, 0, 300);
  EXPECT_EQ(f.Top()->RowCount(), 2) << "a WholeRow bar never shares its row";
  EXPECT_EQ(whole->Control()->Width(), f.Top()->ClientWidth());
  whole->SetWholeRow(false);
  EXPECT_TRUE(whole->OneOnRow()) << "it kept its row to itself when it docked again";
  whole->SetOneOnRow(false);
  f.Top()->UpdateDock();
  ASSERT_EQ(f.Top()->RowCount(), 1);
  // The first bar stretches to where the second one begins.
  whole->SetUseRestSpace(true);
  PumpMessages();
  EXPECT_EQ(whole->Control()->Left(), 0);
  EXPECT_EQ(whole->Control()->Left() + whole->Control()->Width(), other->Control()->Left());
  EXPECT_EQ(other->Control()->Left(), 300);
}

TEST(DockControl, BandsAcrossARowDecideWhereADropGoes) {
  TDockForm f;
  f.AddBar(2, 0);
  f.AddBar(2, 1);
  TdxDockControl* dock = f.Top();
  ASSERT_EQ(dock->RowCount(), 2);
  int h = dock->GetRowRect(0).Height();
  ASSERT_EQ(dock->GetRowRect(1).Top, h);
  struct TCase {
    const char* name;
    int y;  // client coordinate across the dock
    int row;
    bool newRow;
  } cases[] = {
      {"above the dock: a new first row", -10, 0, true},
      {"the first 9 pixels of a row join it", 8, 0, false},
      {"the next 5 pixels open a row after it", 9, 1, true},
      {"the rest joins the next row", 14, 1, false},
      {"inside the last row", h + 3, 1, false},
      {"the new-row band of the last row", h + 9, 2, true},
      {"below the rows", 2 * h + 5, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool newRow = false;
    EXPECT_EQ(dock->RowAtPos(dock->ClientToScreen(TPoint{50, c.y}), newRow), c.row);
    EXPECT_EQ(newRow, c.newRow);
  }
  // A far-edge dock splits its rows from their far side.
  TdxBar* bottom = f.AddBar(2, 0, 0, dsBottom);
  TdxDockControl* low = f.Manager->Bars()->DockControls(dsBottom);
  ASSERT_EQ(bottom->Control()->Parent(), low);
  int lo = 0, hi = 0;
  low->GetRowZone(0, 1, lo, hi);
  EXPECT_EQ(lo, low->GetRowRect(0).Bottom - 14);
  EXPECT_EQ(hi - lo, 5);
  // The anchor of a new row in front of row 1 is the middle of that band.
  TPoint anchor = dock->ClientToScreen(TPoint{50, 0});
  dock->GetRowZone(0, 1, lo, hi);
  EXPECT_EQ(dock->ScreenToClient(dock->GetRowAnchor(1, true, anchor)).Y, (lo + hi) / 2);
}

TEST(DockControl, ColumnsFollowThePositionAlongTheRow) {
  TDockForm f;
  f.AddBar(2, 0, 0);
  f.AddBar(2, 0, 300);
  TdxDockControl* dock = f.Top();
  ASSERT_EQ(dock->RowCount(), 1);
  ASSERT_EQ(dock->Rows(0)->ColCount(), 2);
  EXPECT_EQ(dock->ColumnAtPos(0, dock->ClientToScreen(TPoint{0, 5})), 0);
  EXPECT_EQ(dock->ColumnAtPos(0, dock->ClientToScreen(TPoint{100, 5})), 1);
  EXPECT_EQ(dock->ColumnAtPos(0, dock->ClientToScreen(TPoint{500, 5})), 2);
  EXPECT_EQ(dock->ColumnAtPos(5, dock->ClientToScreen(TPoint{500, 5})), 0) << "no such row";
  // The dock zone reaches 23 pixels beyond a horizontal dock on every side.
  RECT window{};
  GetWindowRect(dock->Handle(), &window);
  TRect zone = dock->GetDockZone();
  EXPECT_EQ(zone.Left, window.left - TdxDockControl::DropMargin);
  EXPECT_EQ(zone.Top, window.top - TdxDockControl::DropMargin);
  EXPECT_EQ(zone.Bottom, window.bottom + TdxDockControl::DropMargin);
}

TEST(DockControl, APlacedDockTurnsItsToolbarsWithItsAlignment) {
  TDockForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetBarManager(f.Manager);
  PumpMessages();
  EXPECT_EQ(placed->Height(), 0) << "an empty placed dock takes no room at run time";
  TdxBar* bar = f.AddBar(3);
  bar->SetDockControl(placed);
  PumpMessages();
  ASSERT_EQ(bar->Control()->Parent(), placed);
  EXPECT_GT(bar->Control()->Width(), bar->Control()->Height());
  placed->SetAlign(dalLeft);
  PumpMessages();
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_TRUE(bar->Control()->IsVertical());
  EXPECT_GT(bar->Control()->Height(), bar->Control()->Width()) << "the toolbar runs downwards now";
  EXPECT_EQ(placed->Width(), bar->Control()->Width());
  // A placed dock inside the bar's own window never takes the bar.
  auto* inner = new TdxBarDockControl(f.Form.get());
  inner->SetBarManager(f.Manager);
  inner->SetParent(bar->Control());
  EXPECT_FALSE(inner->CanDocking(bar));
  EXPECT_TRUE(placed->CanDocking(bar));
  placed->SetAllowDocking(false);
  EXPECT_FALSE(placed->CanDocking(bar));
}

TEST(DockControl, ADoubleClickStartsCustomizing) {
  TDockForm f;
  dxBarSetCustomizingFormFactory([](TdxBarManager*) -> TCustomForm* { return nullptr; });
  TdxDockControl* dock = f.Top();
  f.Manager->SetCanCustomize(false);
  SendMessageW(dock->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(f.Manager->IsCustomizing());
  f.Manager->SetCanCustomize(true);
  SendMessageW(dock->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(f.Manager->IsCustomizing());
  EXPECT_EQ(dxBarManagerList().GetCustomizingManager(), f.Manager);
  f.Manager->SetCustomizingMode(false);
  dxBarSetCustomizingFormFactory(dxBarMakeCustomizingForm);
  // Clicks never activate a dock.
  EXPECT_EQ(SendMessageW(dock->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.Form->Handle()),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

TEST(DockControl, MovingAToolbarFollowsTheBandsAndColumns) {
  TDockForm f;
  TdxBar* a = f.AddBar(2, 0);
  TdxBar* b = f.AddBar(2, 1);
  TdxBar* c = f.AddBar(2, 2);
  TdxDockControl* dock = f.Top();
  ASSERT_EQ(dock->RowCount(), 3);
  // Into the first 9 pixels of the first row: c joins it at the point.
  dock->MoveBarControl(c->Control(), dock->ClientToScreen(TPoint{300, 3}), TPoint{0, 0});
  ASSERT_EQ(dock->RowCount(), 2);
  EXPECT_EQ(c->Control()->Top(), a->Control()->Top());
  EXPECT_EQ(c->Control()->Left(), 300);
  EXPECT_EQ(dock->ColumnAtPos(0, dock->ClientToScreen(TPoint{200, 3})), 1) << "before c";
  // Into the new-row band of the first row: a gets a row of its own after it.
  dock->MoveBarControl(a->Control(), dock->ClientToScreen(TPoint{0, 10}), TPoint{0, 0});
  ASSERT_EQ(dock->RowCount(), 3);
  EXPECT_LT(c->Control()->Top(), a->Control()->Top());
  EXPECT_LT(a->Control()->Top(), b->Control()->Top());
  // A row that holds a WholeRow bar takes no other.
  b->SetWholeRow(true);
  PumpMessages();
  int rows = dock->RowCount();
  dock->MoveBarControl(c->Control(), dock->ClientToScreen(TPoint{5, b->Control()->Top() + 3}), TPoint{0, 0});
  EXPECT_EQ(dock->RowCount(), rows) << "c left its own row for a new one";
  EXPECT_NE(c->Control()->Top(), b->Control()->Top());
}

TEST(DockControl, TheFormsIdleUpdateReachesTheBarsActions) {
  TDockForm f;
  TdxBar* bar = f.AddBar(1);
  auto* action = new TAction(f.Form.get());
  action->SetCaption("Run");
  action->OnExecute = [](TObject*) {};
  bool allowed = true;
  action->OnUpdate = [&](TObject*) { action->SetEnabled(allowed); };
  TdxBarItem* item = bar->ItemLinks()->Items(0)->Item();
  item->SetAction(action);
  allowed = false;
  f.Form->UpdateActions();
  EXPECT_FALSE(item->Enabled()) << "the top dock updates the actions of the visible bars";
  allowed = true;
  f.Form->UpdateActions();
  EXPECT_TRUE(item->Enabled());
}

TEST(DockControl, TheBackgroundComesFromTheDockTheManagerOrThePainter) {
  TDockForm f;
  f.AddBar(1);
  TdxDockControl* dock = f.Top();
  EXPECT_FALSE(dock->HasComplexBackground());
  auto tile = MakeBitmap(8, 8, clRed, pf24bit);
  f.Manager->Backgrounds()->SetBar(tile.get());
  EXPECT_TRUE(dock->HasComplexBackground());
  auto picture = RenderControl(dock);
  EXPECT_EQ(picture->Canvas()->Pixels(dock->Width() - 2, 1), ColorToRGB(clRed)) << "beyond the bar";
  f.Manager->Backgrounds()->SetBar(nullptr);
  auto own = MakeBitmap(8, 8, clBlue, pf24bit);
  dock->SetBackgroundBitmap(own.get());
  picture = RenderControl(dock);
  EXPECT_EQ(picture->Canvas()->Pixels(dock->Width() - 2, 1), ColorToRGB(clBlue));
  EXPECT_TRUE(dock->DoubleBuffered());
  // Changed through the bitmap itself, the dock follows as well.
  dock->BackgroundBitmap()->Assign(nullptr);
  EXPECT_FALSE(dock->HasComplexBackground());
  EXPECT_FALSE(dock->DoubleBuffered());
  picture = RenderControl(dock);
  EXPECT_NE(picture->Canvas()->Pixels(dock->Width() - 2, 1), ColorToRGB(clBlue));
}

TEST(DockControl, ADockLaidOutLiesOverItsSiblingsButNotWhileDesigning) {
  TDockForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetAlign(dalNone);
  placed->SetBounds(0, 100, 400, 30);
  auto* other = new TdxBarDockControl(f.Form.get());
  other->SetParent(f.Form.get());
  other->SetBarManager(nullptr);
  other->SetAlign(dalNone);
  other->SetBounds(0, 100, 400, 30);
  PumpMessages();
  // The first of two windows in the form's Z order.
  auto upper = [&]() -> TWinControl* {
    for (HWND w = GetTopWindow(f.Form->Handle()); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == placed->Handle()) return placed;
      if (w == other->Handle()) return other;
    }
    return nullptr;
  };
  ASSERT_EQ(upper(), other) << "made later, it lies over the dock";
  f.Manager->SetDesigning(true, false);
  TdxBar* bar = f.AddBar(2);
  bar->SetDockControl(placed);
  PumpMessages();
  ASSERT_EQ(bar->Control()->Parent(), placed);
  EXPECT_EQ(upper(), other);
  f.Manager->SetDesigning(false, false);
  placed->UpdateDock();
  EXPECT_EQ(upper(), placed);
}

TEST(DockControl, APlacedDockFollowsTheManagersColourUntilItHasItsOwn) {
  TDockForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetBarManager(f.Manager);
  EXPECT_TRUE(placed->ParentColor()) << "the manager follows the form's colour";
  f.Manager->SetDockColor(clRed);
  EXPECT_EQ(placed->Color(), clRed);
  EXPECT_FALSE(placed->UseOwnColor());
  placed->SetDockColor(clBlue);
  EXPECT_TRUE(placed->UseOwnColor());
  f.Manager->SetDockColor(clGreen);
  EXPECT_EQ(placed->Color(), clBlue) << "its own colour stays";
  placed->SetUseOwnColor(false);
  EXPECT_EQ(placed->Color(), clGreen);
  f.Manager->SetAutoDockColor(true);
  EXPECT_TRUE(placed->ParentColor());
}

TEST(DockControl, BarsOfAPlacedDockThatLosesItsWindowHideAndComeBackWithIt) {
  TDockForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetBarManager(f.Manager);
  TdxBar* kept = f.AddBar(2);
  kept->SetDockControl(placed);
  TdxBar* freed = f.AddBar(2, 1);
  freed->SetDockControl(placed);
  TdxBar* edge = f.AddBar(2);
  TdxBar* closed = f.AddBar(2, 2);
  closed->SetDockControl(placed);
  closed->SetVisible(false);
  PumpMessages();
  ASSERT_EQ(kept->Control()->Parent(), placed);
  ASSERT_EQ(placed->RowCount(), 2);
  int keptRow = kept->Row();
  // Bars hide only once their windows went with the dock's.
  std::vector<std::string> changes;
  f.Manager->OnBarVisibleChange = [&](TObject*, TdxBar* bar) {
    std::string name = bar == kept ? "kept" : bar == freed ? "freed" : bar == edge ? "edge" : "closed";
    changes.push_back(name + (bar->Visible() ? " shown" : " hidden") +
                      (placed->HandleAllocated() ? " with a dock window" : ""));
  };
  placed->SetParent(nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{"kept hidden", "freed hidden"}));
  EXPECT_EQ(f.Manager->BarsHiddenByDockWindow(), (std::vector<TdxBar*>{kept, freed}));
  EXPECT_FALSE(kept->Control());
  EXPECT_TRUE(edge->Visible()) << "an edge dock's bars are not touched";
  EXPECT_EQ(placed->Height(), 0);
  // A bar freed meanwhile leaves the list.
  delete freed;
  EXPECT_EQ(f.Manager->BarsHiddenByDockWindow(), std::vector<TdxBar*>{kept});
  changes.clear();
  placed->SetParent(f.Form.get());
  PumpMessages();
  EXPECT_EQ(changes, std::vector<std::string>{"kept shown with a dock window"});
  EXPECT_TRUE(f.Manager->BarsHiddenByDockWindow().empty());
  ASSERT_TRUE(kept->Control());
  EXPECT_EQ(kept->Control()->Parent(), placed);
  EXPECT_TRUE(kept->Control()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(kept->Control()->Handle()));
  EXPECT_EQ(kept->Row(), keptRow);
  EXPECT_EQ(placed->Height(), kept->Control()->Height());
  EXPECT_FALSE(closed->Visible()) << "a bar closed before stays closed";

  // The form's window made anew: every bar is back in its dock.
  changes.clear();
  f.Form->RecreateWnd();
  PumpMessages();
  EXPECT_EQ(changes, (std::vector<std::string>{"kept hidden", "kept shown with a dock window"}));
  EXPECT_TRUE(f.Manager->BarsHiddenByDockWindow().empty());
  for (TdxBar* bar : {kept, edge}) {
    ASSERT_TRUE(bar->Control());
    EXPECT_TRUE(bar->Control()->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  }
  EXPECT_EQ(kept->Control()->Parent(), placed);
  EXPECT_EQ(placed->Height(), kept->Control()->Height());
  f.Manager->OnBarVisibleChange = nullptr;
}

TEST(DockControl, AnEmptyPlacedDockKeepsAThinDottedFrameAtDesignTime) {
  struct TCase {
    const char* name;
    bool sunken;
    int border;  // what the frame adds to the client
  } cases[] = {{"plain", false, 0}, {"with a sunken border", true, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDockForm f;
    auto* placed = new TdxBarDockControl(f.Form.get());
    placed->SetBarManager(nullptr);  // it took the form's: its size is its own now
    placed->SetParent(f.Form.get());
    placed->SetSunkenBorder(c.sunken);
    placed->SetHeight(40);
    PumpMessages();
    EXPECT_EQ(placed->Height(), 0) << "no bars: nothing at run time";
    placed->SetDesigning(true);
    placed->SetHeight(40);
    PumpMessages();
    EXPECT_EQ(placed->ClientHeight(), 3) << "still to be seen and picked at design time";
    EXPECT_EQ(placed->Height(), 3 + c.border);
    placed->SetAllowZeroSizeInDesignTime(true);
    EXPECT_EQ(placed->Height(), 0);
    placed->SetAllowZeroSizeInDesignTime(false);
    EXPECT_EQ(placed->Height(), 3 + c.border);
    placed->SetBarManager(f.Manager);
    placed->UpdateDock();
    EXPECT_EQ(placed->Height(), 3 + c.border) << "with a manager as well";
    EXPECT_EQ(placed->GetTotalSize(), 3 + c.border);
    placed->SetDesigning(false);
    placed->UpdateDock();
    EXPECT_EQ(placed->Height(), 0);
  }
  TDockForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetDesigning(true);
  placed->UpdateDock();
  // A dotted frame filled with the dock's colour.
  placed->SetDockColor(clYellow);
  auto picture = RenderControl(placed);
  ASSERT_EQ(picture->Height(), 3);
  int dots = CountColor(*picture, TRect{0, 0, picture->Width(), 1}, clBlack);
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, picture->Width()) << "the edge is dotted, not solid";
  EXPECT_TRUE(AreaHasColor(*picture, TRect{1, 1, picture->Width() - 1, 2}, clYellow));
}

TEST(DockControl, WhileABarIsDraggedAFarEdgeDockCountsItsRowsFromItsFarSide) {
  TDockForm f;
  TdxBar* a = f.AddBar(2, 0, 0, dsBottom);
  TdxBar* b = f.AddBar(2, 1, 0, dsBottom);
  TdxDockControl* dock = f.Manager->Bars()->DockControls(dsBottom);
  ASSERT_EQ(dock->RowCount(), 2);
  int h = b->Control()->Height();
  ASSERT_EQ(b->Control()->Top(), h);
  // Taken out of the first row, `a` leaves the dock a row too thick until
  // it lays out again: counted from the far side, `b`'s row stays where
  // `b` is, so the cursor over `b` joins its row.
  f.DragBar(a, dock, TPoint{200, h + h / 2});
  EXPECT_EQ(dock->RowCount(), 1);
  EXPECT_EQ(a->Control()->Top(), b->Control()->Top());
  EXPECT_GT(a->Control()->Left(), b->Control()->Left());
  EXPECT_EQ(dock->Height(), h);
  // Past the far side of the last row: a new row there.
  f.DragBar(a, dock, TPoint{40, h + 3});
  ASSERT_EQ(dock->RowCount(), 2);
  EXPECT_EQ(b->Control()->Top(), 0);
  EXPECT_EQ(a->Control()->Top(), h) << "the new row lies at the form's edge";
  EXPECT_EQ(a->Row(), 1);
  EXPECT_EQ(dock->Height(), 2 * h);
  // Out of the drag the rows are counted from the near side again.
  EXPECT_EQ(dock->GetRowRect(0).Top, 0);
}
